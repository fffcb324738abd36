/*
 * Builds the text of an SQL condition from the search fields, one comparison for each field that
 * is set, joined by "and". Open fields add nothing, so with all of them open the result is an
 * empty string. The text has no "where" of its own; the caller has to supply it, and only when
 * there is a condition. WhereClause works from the fields alone and changes none of them, so it
 * can be called again for the other bank column.
 */
#include "CRCMWSearchCriteria.h"

#include <algorithm>

#include "CRMRWSearchCriteria.h"
#include "CrTypes.h"
#include "KYDao_DomainValidates.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

// These widths set how far the end bounds of the bank name and bank account ranges are padded.
constexpr size_t kCmwBankNameWidth = 30;
constexpr size_t kCmwBankAccountWidth = 25;

bool cmwSet(std::string_view text)
{
    // Text made up of blanks only counts as not entered.
    return !qor::TrimmedView(text).empty();
}

bool cmwDateSet(qor::DateTime date)
{
    return static_cast<int64_t>(date.days()) != 0;
}

// The end of a range reaches every text that begins with the one entered.
std::string cmwEndBound(std::string_view text, size_t width)
{
    // Cut to the width first, then filled up with Z. With width 30, "First" becomes "First" and 25
    // times Z, so "FIRST" style names that go on after the entered text still sort at or below the
    // bound.
    std::string bound(text.substr(0, std::min(text.size(), width)));
    bound.resize(width, 'Z');
    return bound;
}

// Each item a known deposit status code (quoted or not), written again by
// the status literal writer.
std::string cmwStatusList(std::string_view list)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        // The last item has no comma after it, so it runs to the end of the list. An empty item,
        // as after a trailing comma, is not skipped but raises the error below.
        std::string_view item =
            qor::TrimmedView(list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
        if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'')
            item = qor::TrimmedView(item.substr(1, item.size() - 2));
        const std::string code(item);
        // The code is turned into a status and back, and must come out unchanged. This catches an
        // unknown code even if the conversion gives it some default status. The list 'bc', bd
        // passes as the two items bc and bd.
        if (code.empty() || TCrConvertEnum::DepositStatusCode(TCrConvertEnum::DepositStatusFromCode(code)) != code)
            throw ECrMRWListError("The deposit status list \"" + std::string(list) +
                                  "\" may only hold deposit status codes separated by commas.");
        AppendSeparated(out, CrDepositStatusDomainToSql(code), ",");
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

void TCRCMWSearchCriteria::CopyFrom(const TCRCMWSearchCriteria& other)
{
    // The fields are assigned one by one because a QObject cannot be copied. A field added to the
    // class has to be added here and in ResetToDefault as well.
    if (&other == this) return;
    Depositstatus = other.Depositstatus;
    BeginDepositDate = other.BeginDepositDate;
    EndDepositDate = other.EndDepositDate;
    Reconciled = other.Reconciled;
    BeginDepositNbr = other.BeginDepositNbr;
    EndDepositNbr = other.EndDepositNbr;
    BeginBank = other.BeginBank;
    EndBank = other.EndBank;
    BeginBankAcnt = other.BeginBankAcnt;
    EndBankAcnt = other.EndBankAcnt;
    DepositStatusList = other.DepositStatusList;
    UserList = other.UserList;
}

void TCRCMWSearchCriteria::ResetToDefault()
{
    // The constructor relies on this for its starting state. With these values WhereClause yields
    // one condition only, RECONCILED_YN for "n".
    Depositstatus = "b";
    BeginDepositDate = EndDepositDate = qor::DateTime();
    Reconciled = "No";
    BeginDepositNbr = EndDepositNbr = 0;
    for (std::string* text : {&BeginBank, &EndBank, &BeginBankAcnt, &EndBankAcnt, &DepositStatusList, &UserList})
        text->clear();
}

std::string TCRCMWSearchCriteria::WhereClause(bool bankNameColumn) const
{
    // The lists are checked first, so a bad one returns no condition at all.
    const std::string statuses = cmwSet(DepositStatusList) ? cmwStatusList(DepositStatusList) : std::string();
    const std::string users = cmwSet(UserList) ? CrMrwUserList(UserList) : std::string();

    std::string w;
    const auto add = [&w](const std::string& condition) { AppendSeparated(w, condition, " and "); };
    const std::string status = qor::Trimmed(Depositstatus);
    // Both an empty status and "b" mean any status, so neither may reach the SQL as a value.
    if (!status.empty() && status != "b") add(" status = " + CrDepositStatusDomainToSql(status));
    if (cmwDateSet(BeginDepositDate)) add(" cr_deposit_date >= " + SyOptionalDateValueToSql(BeginDepositDate));
    if (cmwDateSet(EndDepositDate)) add(" cr_deposit_date <= " + SyOptionalDateValueToSql(EndDepositDate));
    // Only these two exact spellings filter; another text leaves both kinds of deposits in.
    if (Reconciled == "Yes") add(" RECONCILED_YN = " + SyAllYnDomainToSql("y"));
    if (Reconciled == "No") add(" RECONCILED_YN = " + SyAllYnDomainToSql("n"));
    if (BeginDepositNbr != 0) add(" CR_DEPOSIT_ID >= " + SyKeyValueToSql(BeginDepositNbr));
    if (EndDepositNbr != 0) add(" CR_DEPOSIT_ID <= " + SyKeyValueToSql(EndDepositNbr));
    const std::string bankColumn = bankNameColumn ? " BANK_NAME " : " NAME ";
    if (cmwSet(BeginBank)) add(bankColumn + " >= " + SyAllNameDomainToSql(BeginBank));
    // The begin bound is used as entered and only the end bound is padded. A range from "First" to
    // "First" therefore also takes in names that continue with capitals after it.
    if (cmwSet(EndBank)) add(bankColumn + " <= " + SyAllNameDomainToSql(cmwEndBound(EndBank, kCmwBankNameWidth)));
    if (cmwSet(BeginBankAcnt)) add(" BANK_ACCOUNT_CODE >= " + SyAllNameDomainToSql(BeginBankAcnt));
    if (cmwSet(EndBankAcnt))
        add(" BANK_ACCOUNT_CODE <= " + SyAllNameDomainToSql(cmwEndBound(EndBankAcnt, kCmwBankAccountWidth)));
    // The list condition is added beside the single status, not in place of it, so a deposit must
    // meet both when both are set.
    if (!statuses.empty()) add("STATUS in (" + statuses + ") ");
    if (!users.empty()) add("DEPOSIT_OWNER_UPPER in (" + users + ") ");
    return w;
}
