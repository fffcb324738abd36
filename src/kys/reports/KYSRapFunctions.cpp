/*
 * Implements the suite's functions of the report language as one small class each, with a
 * signature and an execute method. Arguments are read from call.values by position, and var
 * parameters and results are written back to the same array. The notation functions keep their
 * answers in RapSharedState, so a text or choice asked for once can serve later calls.
 * Registration hands over a factory per name, and the bank entry lookup is installed separately
 * from outside.
 */
#include "KYSRapFunctions.h"

#include <algorithm>

#include "KYAccountUtils.h"
#include "KYSDetailTotalReportOptionsFrm.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorReportData.h"
#include "QorReportModel.h"
#include "QorText.h"
#include "QorWidgetDialogs.h"

namespace qor::reports {

namespace {

BankAccountEntryTypeLookup& kysRapEntryLookup()
{
    static BankAccountEntryTypeLookup lookup;
    return lookup;
}

class TmyCurrencytoEnglish : public TmyKYSRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "function CurrencyToEnglish(Amount: currency; BlankIfZero: boolean): string;";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        const qor::Money amount = RapMoney(call.values[0]);
        // The result takes the slot after the last parameter: two parameters sit at 0 and 1, the
        // result at 2.
        call.values[2] = amount.isZero() ? std::string() : AmountInWords(amount);
    }
};

// Asks for the message only while NotationAskCount is 0; after that, calls return the stored text.
// A set ReuseNotation skips the question as well, and the flag is used up by that call.
class TmyAssignCheckMessage : public TmyKYSRoutinesFunction {
public:
    std::string Signature() const override { return "function AssignCheckMessage(IsVoucher: boolean): string;"; }
    void ExecuteFunction(TQorRapCall& call) override
    {
        TQorRapSharedState& st = RapSharedState();
        const bool voucher = RapBoolean(call.values[0]);
        if (!st.ReuseNotation && st.NotationAskCount == 0) {
            st.ReportNotation = voucher
                                    ? AskTextDialog("Enter Advice Message",
                                                    "If you would like to add an advice message, please enter it now.",
                                                    TMsgDlgButtons{TMsgDlgBtn::mbOK}, "N")
                                    : AskTextDialog("Enter Check Message",
                                                    "If you would like to add a check message, please enter it now.",
                                                    TMsgDlgButtons{TMsgDlgBtn::mbOK}, "N");
            ++st.NotationAskCount;
        } else {
            // Counts a reused notation as asked: with the flag set and a count of 0, the count
            // becomes 1, so the next call does not ask although the flag is off by then.
            st.NotationAskCount = std::max(st.NotationAskCount, 1);
        }
        call.values[1] = st.ReportNotation;
        st.ReuseNotation = false;
    }
};

// Either replays the last answers or asks and remembers them. The notation is the same shared
// field that AssignCheckMessage returns, so the two functions see each other's text.
class TmyReportDetailTotalOptions : public TmyKYSRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure ReportDetailTotalOptions(var ReportNotation: string; var Detail, Totals: boolean);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        TQorRapSharedState& st = RapSharedState();
        if (st.ReuseNotation) {
            call.values[0] = st.ReportNotation;
            call.values[1] = st.DetailChoice;
            call.values[2] = st.TotalsChoice;
        } else {
            std::string notation = RapText(call.values[0]);
            bool detail = RapBoolean(call.values[1]), totals = RapBoolean(call.values[2]);
            RunDetailTotalOptionsDialog(notation, detail, totals);
            st.ReportNotation = notation;
            st.DetailChoice = detail;
            st.TotalsChoice = totals;
            call.values[0] = notation;
            call.values[1] = detail;
            call.values[2] = totals;
        }
        // The flag covers one call; the next one asks again unless it is set anew.
        st.ReuseNotation = false;
    }
};

// Formats the amount with two decimals and cuts it at the point: 1234.5 becomes "1234.50", then
// "1234" and "50".
class TmySplitNumber : public TmyKYSRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure SplitNumber(OrigNumber: currency; var LeftPart, RightPart: string);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        const std::string text = FormatValue(RapMoney(call.values[0]), "0.00");
        const size_t dot = text.find('.');
        call.values[1] = dot == std::string::npos ? text : text.substr(0, dot);
        call.values[2] = dot == std::string::npos ? std::string("00") : text.substr(dot + 1);
        RapSharedState().ReuseNotation = false;
    }
};

class TmyShowHideLines : public TmyKYSRoutinesFunction {
public:
    std::string Signature() const override { return "procedure ShowHideLines(ABand: TppBand; ShowThem: boolean);"; }
    void ExecuteFunction(TQorRapCall& call) override
    {
        ReportBand& band = RapBand(call.values[0]);
        const bool show = RapBoolean(call.values[1]);
        // Only line components directly in this band are touched; the others keep their
        // visibility.
        for (ReportComponent& c : band.components)
            if (c.kind == ComponentKind::Line) call.Change(c.visible, show);
    }
};

class TmyFormatAccountNumber : public TmyKYSRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure FormatAccountNumber(Fund, Activity, Account, SubAccount: string; var AccntNbr: string);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        call.values[4] = TKYAccountUtils::AccountText(RapText(call.values[0]), RapText(call.values[1]),
                                                      RapText(call.values[2]), RapText(call.values[3]));
    }
};

class TmyIsECheck : public TmyKYSRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure IsECheck(BankAccountEntryID: integer; var IsECheck: boolean);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        // Without a lookup or for an unknown key the type stays empty and the answer is false. The
        // test for an installed lookup matters, since calling an empty std::function throws.
        std::optional<std::string> type;
        if (kysRapEntryLookup()) type = kysRapEntryLookup()(RapInteger(call.values[0]));
        call.values[1] = type && *type == "E-Check";
    }
};

// Used for unregistering, so these names must match the ones registered below.
const char* const kysRapNames[] = {"CurrencyToEnglish", "AssignCheckMessage", "ReportDetailTotalOptions",
                                   "SplitNumber",       "ShowHideLines",      "FormatAccountNumber",
                                   "IsECheck"};

template <typename T>
void kysRapRegister(const char* name)
{
    // The factory makes a new object whenever it is called, so values that must last between calls
    // belong in the shared state, not in a member.
    RegisterRapFunction(name, [] { return std::make_unique<T>(); });
}

}  // namespace

void SetBankAccountEntryTypeLookup(BankAccountEntryTypeLookup lookup)
{
    kysRapEntryLookup() = std::move(lookup);
}

void RegisterKysRoutines()
{
    kysRapRegister<TmyCurrencytoEnglish>("CurrencyToEnglish");
    kysRapRegister<TmyAssignCheckMessage>("AssignCheckMessage");
    kysRapRegister<TmyReportDetailTotalOptions>("ReportDetailTotalOptions");
    kysRapRegister<TmySplitNumber>("SplitNumber");
    kysRapRegister<TmyShowHideLines>("ShowHideLines");
    kysRapRegister<TmyFormatAccountNumber>("FormatAccountNumber");
    kysRapRegister<TmyIsECheck>("IsECheck");
    RapSharedState().DetailChoice = false;
    RapSharedState().TotalsChoice = false;
}

void UnregisterKysRoutines()
{
    for (const char* n : kysRapNames) UnregisterRapFunction(n);
}

}  // namespace qor::reports
