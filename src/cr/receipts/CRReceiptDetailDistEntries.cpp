/*
 * Holds the debit and credit parts that a receipt line is split into, and lets them be edited,
 * compared, merged and checked. An account is kept as four texts, which the account number methods
 * join or split on demand through TKYAccountUtils. Summary code and reporting category are kept as
 * ids and looked up again on every read. Assign, Clone and IsSameAs work on one tuple of
 * references to the entry's fields, and the collection builds its copying, merging and equality on
 * those three. Validation of a collection removes zero amounts before it checks what is left.
 */
#include "CRReceiptDetailDistEntries.h"

#include <tuple>

#include "BBBanks.h"
#include "CRPublishedProps.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodeUtils.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "QorExceptions.h"
#include "QorText.h"

const ModelClass TCrReceiptDetailDistEntry::Class{"TCrReceiptDetailDistEntry", &MakeModel<TCrReceiptDetailDistEntry>};

namespace {

void distEntrySplit(std::string_view text, std::string& fund, std::string& activity, std::string& account,
                    std::string& subaccount)
{
    // The four parts are plain strings, so a swapped pair would still compile. Keep the order
    // fund, activity, account, subaccount, the same one the getters pass to AccountText.
    TKYAccountUtils::SplitAccountText(text, fund, activity, account, subaccount);
}

// Every value of an entry, for copying and comparing in one place.
auto distEntryValues(const TCrReceiptDetailDistEntry& e)
{
    return std::tie(e.Amount, e.AmtPct, e.CreditAccount, e.CreditActivity, e.CreditFund, e.CreditSubAccount,
                    e.CrreceiptdetailDistid, e.Crreceiptdetailid, e.CrReportingCatid, e.CrSummaryID, e.DebitAccount,
                    e.DebitActivity, e.DebitFund, e.DebitSubAccount, e.Quantity, e.Memo, e.PerReceiptDepositDebitFund,
                    e.PerReceiptDepositDebitSubAccount, e.PerReceiptDepositDebitActivity,
                    e.PerReceiptDepositDebitAccount, e.PerReceiptDepositCreditFund, e.PerReceiptDepositCreditSubAccount,
                    e.PerReceiptDepositCreditActivity, e.PerReceiptDepositCreditAccount, e.ReturnReceiptDebitFund,
                    e.ReturnReceiptDebitActivity, e.ReturnReceiptDebitAccount, e.ReturnReceiptDebitSubAccount,
                    e.ReturnReceiptCreditFund, e.ReturnReceiptCreditActivity, e.ReturnReceiptCreditAccount,
                    e.ReturnReceiptCreditSubAccount);
}

// The writable twin of the function above, used as the target of an assignment. Tuples are copied
// and compared by position, so both lists must name the same fields in the same order; two swapped
// strings would compile and silently exchange values. A new field has to be added to both, or
// Assign, Clone and IsSameAs pass over it.
auto distEntryValues(TCrReceiptDetailDistEntry& e)
{
    return std::tie(e.Amount, e.AmtPct, e.CreditAccount, e.CreditActivity, e.CreditFund, e.CreditSubAccount,
                    e.CrreceiptdetailDistid, e.Crreceiptdetailid, e.CrReportingCatid, e.CrSummaryID, e.DebitAccount,
                    e.DebitActivity, e.DebitFund, e.DebitSubAccount, e.Quantity, e.Memo, e.PerReceiptDepositDebitFund,
                    e.PerReceiptDepositDebitSubAccount, e.PerReceiptDepositDebitActivity,
                    e.PerReceiptDepositDebitAccount, e.PerReceiptDepositCreditFund, e.PerReceiptDepositCreditSubAccount,
                    e.PerReceiptDepositCreditActivity, e.PerReceiptDepositCreditAccount, e.ReturnReceiptDebitFund,
                    e.ReturnReceiptDebitActivity, e.ReturnReceiptDebitAccount, e.ReturnReceiptDebitSubAccount,
                    e.ReturnReceiptCreditFund, e.ReturnReceiptCreditActivity, e.ReturnReceiptCreditAccount,
                    e.ReturnReceiptCreditSubAccount);
}

}  // namespace

std::string TCrReceiptDetailDistEntry::DebitAccntNbr() const
{
    return TKYAccountUtils::AccountText(DebitFund, DebitActivity, DebitAccount, DebitSubAccount);
}

void TCrReceiptDetailDistEntry::SetDebitAccntNbr(std::string_view text)
{
    distEntrySplit(text, DebitFund, DebitActivity, DebitAccount, DebitSubAccount);
}

std::string TCrReceiptDetailDistEntry::CreditAccntNbr() const
{
    return TKYAccountUtils::AccountText(CreditFund, CreditActivity, CreditAccount, CreditSubAccount);
}

void TCrReceiptDetailDistEntry::SetCreditAccntNbr(std::string_view text)
{
    distEntrySplit(text, CreditFund, CreditActivity, CreditAccount, CreditSubAccount);
}

std::string TCrReceiptDetailDistEntry::PerReceiptDepositDebitAccntNbr() const
{
    // The header declares these members as fund, subaccount, activity, account, so follow the
    // argument order used here and not the order of declaration.
    return TKYAccountUtils::AccountText(PerReceiptDepositDebitFund, PerReceiptDepositDebitActivity,
                                        PerReceiptDepositDebitAccount, PerReceiptDepositDebitSubAccount);
}

void TCrReceiptDetailDistEntry::SetPerReceiptDepositDebitAccntNbr(std::string_view text)
{
    distEntrySplit(text, PerReceiptDepositDebitFund, PerReceiptDepositDebitActivity, PerReceiptDepositDebitAccount,
                   PerReceiptDepositDebitSubAccount);
}

std::string TCrReceiptDetailDistEntry::PerReceiptDepositCreditAccntNbr() const
{
    return TKYAccountUtils::AccountText(PerReceiptDepositCreditFund, PerReceiptDepositCreditActivity,
                                        PerReceiptDepositCreditAccount, PerReceiptDepositCreditSubAccount);
}

void TCrReceiptDetailDistEntry::SetPerReceiptDepositCreditAccntNbr(std::string_view text)
{
    distEntrySplit(text, PerReceiptDepositCreditFund, PerReceiptDepositCreditActivity, PerReceiptDepositCreditAccount,
                   PerReceiptDepositCreditSubAccount);
}

std::string TCrReceiptDetailDistEntry::Summarycode() const
{
    // The code is not stored in the entry. It comes from the row that CrSummaryID points to, and
    // is empty when there is no such row.
    const TCRSummaryCode* summary = SummaryCodeRow();
    return summary ? summary->SummaryCode() : std::string();
}

// Only the id of the row found is kept, so a code that is not found is lost and does not read back
// as typed.
void TCrReceiptDetailDistEntry::SetSummarycode(std::string_view code)
{
    const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByCode(code);
    CrSummaryID = summary ? summary->CrSummaryId() : 0;
}

std::string TCrReceiptDetailDistEntry::ReportingCat() const
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The working rows are asked first and the storage only when they lack the id, so a row found
    // among the working ones wins. An id known to neither reads as empty text.
    TCustomCrReportingCat* row = storage.CrReportingCatsWorking().FindByKey(CrReportingCatid);
    if (!row) row = storage.FindCrReportingCat(CrReportingCatid);
    return row ? row->ReportingCatCode() : std::string();
}

void TCrReceiptDetailDistEntry::SetReportingCat(std::string_view code)
{
    // The search compares with the upper-case column, so the typed code must be raised first:
    // "abc" looks for "ABC". Reading the property afterwards gives the code as the row spells it.
    const std::string upper = qor::UpperAscii(std::string(code));
    auto* row =
        static_cast<TCustomCrReportingCat*>(kydao::FindRow(KYDao::SuiteStorage().EnumerateCrReportingCatsFirstPage(
            1, "Reporting_Cat_Code_Upper = " + kydao::textLiteral(upper), "Reporting_Cat_Code_Upper")));
    // No match stores 0, which replaces any category set before.
    CrReportingCatid = row ? row->CrReportingCatId() : 0;
}

std::string TCrReceiptDetailDistEntry::AccountStr() const
{
    // The lookup takes the four debit parts separately, while the text shown is the joined number,
    // three spaces and the description. The credit side plays no part.
    const TCustomGlChtSubaccount* account =
        TGlChtSubaccount::FindAccount(DebitFund, DebitActivity, DebitAccount, DebitSubAccount);
    return DebitAccntNbr() + "   " + (account ? account->Description() : std::string("Account not found"));
}

TCRSummaryCode* TCrReceiptDetailDistEntry::SummaryCodeRow() const
{
    return TCRSummaryCodeBusinessRules::FindByKey(CrSummaryID);
}

// Goes from the entry to its summary code row and on to that row's bank account. Null means that
// either step found nothing, so a caller cannot tell a missing summary code from one without a
// bank account.
TBBBankAccount* TCrReceiptDetailDistEntry::SummaryBankAccount() const
{
    const TCRSummaryCode* summary = SummaryCodeRow();
    return summary ? summary->BbBankAccount() : nullptr;
}

void TCrReceiptDetailDistEntry::Assign(TCustomModel& source)
{
    if (auto* entry = dynamic_cast<TCrReceiptDetailDistEntry*>(&source)) {
        // The cast to const picks the read-only tuple for the right side. Assigning one tuple of
        // references to another copies the values behind them, ids included, so the target takes
        // over the identity of the source as well.
        distEntryValues(*this) = distEntryValues(static_cast<const TCrReceiptDetailDistEntry&>(*entry));
        // The tuple writes the fields directly, so the change has to be announced here, once for
        // the whole copy.
        NotifyChanged();
        return;
    }
    // A source of another class is left to the base class.
    TCustomModel::Assign(source);
}

// The row ids and the per-receipt and return accounts count too: two entries with equal amounts
// and accounts but different CrreceiptdetailDistid are not the same.
bool TCrReceiptDetailDistEntry::IsSameAs(const TCustomModel& other) const
{
    const auto* entry = dynamic_cast<const TCrReceiptDetailDistEntry*>(&other);
    return entry && TCustomModel::IsSameAs(other) && distEntryValues(*this) == distEntryValues(*entry);
}

std::unique_ptr<TCrReceiptDetailDistEntry> TCrReceiptDetailDistEntry::Clone() const
{
    auto copy = std::make_unique<TCrReceiptDetailDistEntry>();
    // Copies the fields without going through Assign, so no change is announced. The copy is owned
    // by the caller until it is handed to a collection, as MergeFrom does with Adopt.
    distEntryValues(*copy) = distEntryValues(*this);
    return copy;
}

bool TCrReceiptDetailDistEntry::Validate(qor::StringList& messages)
{
    qor::StringList columnMessages;
    // The result covers the column checks alone. The messages added further down do not change it,
    // so a caller must look at the list as well.
    const bool result = CheckFields(&columnMessages);
    for (int i = 0; i < columnMessages.count(); ++i) messages.add(columnMessages[i]);
    // Without the test for empty text, an entry with neither account filled in would be reported
    // as having two equal ones.
    if (!DebitAccntNbr().empty() && DebitAccntNbr() == CreditAccntNbr())
        messages.add("The Debit Nbr may not match the Credit Nbr.");
    if (qor::TrimmedView(Summarycode()).empty())
        messages.add("You must enter a summary code before you may save this line.");
    if (AmtPct.isZero()) messages.add("You must enter an amount before you may save this line.");
    // An account may be left blank when the summary code has one of its own for that side, so
    // these two checks need the summary row and are skipped without it. With a blank debit and a
    // summary code that has only a debit account, just the credit side can be reported.
    if (const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByCode(Summarycode())) {
        if (qor::TrimmedView(DebitAccntNbr()).empty() && summary->DebitAcntNbr().empty())
            messages.add("You must enter a debit account number before you may save this line.");
        if (qor::TrimmedView(CreditAccntNbr()).empty() && summary->CreditAcntNbr().empty())
            messages.add("You must enter a credit account number before you may save this line.");
    }
    return result;
}

const TPropertyTable& TCrReceiptDetailDistEntry::PublishedProperties() const
{
    // Built on the first call and shared by all entries from then on, so the accessors must work
    // on the entry passed to them and hold nothing of a particular one.
    static const TPropertyTable table = [] {
        using C = TCrReceiptDetailDistEntry;
        TPropertyTable t;
        // The inner functions capture the member pointer by value because they live on in the
        // table after this helper is gone. Amounts pass through a double in both directions.
        auto money = [&t](const char* name, qor::Money C::*field) {
            t.Add(MakeProp<C>(
                name, TTypeKind::tkFloat, "Currency", [field](const C& m) { return QVariant((m.*field).toDouble()); },
                [field](C& m, const QVariant& v) { m.*field = qor::Money::fromDouble(v.toDouble()); }));
        };
        auto integer = [&t](const char* name, int32_t C::*field) {
            t.Add(MakeProp<C>(
                name, TTypeKind::tkInteger, "Integer",
                [field](const C& m) { return QVariant(static_cast<qlonglong>(m.*field)); },
                [field](C& m, const QVariant& v) { m.*field = static_cast<int32_t>(v.toLongLong()); }));
        };
        // The bytes of the string are passed on as they are, with no change of encoding.
        auto text = [&t](const char* name, std::string C::*field) {
            t.Add(MakeProp<C>(
                name, TTypeKind::tkLString, "string",
                [field](const C& m) { return QVariant(QByteArray::fromStdString(m.*field)); },
                [field](C& m, const QVariant& v) { m.*field = v.toByteArray().toStdString(); }));
        };
        money("Amount", &C::Amount);
        money("AmtPct", &C::AmtPct);
        money("Quantity", &C::Quantity);
        integer("CrreceiptdetailDistid", &C::CrreceiptdetailDistid);
        integer("Crreceiptdetailid", &C::Crreceiptdetailid);
        integer("CrReportingCatid", &C::CrReportingCatid);
        integer("CrSummaryID", &C::CrSummaryID);
        text("Memo", &C::Memo);
        // These are the single parts of the same accounts that DebitAccntNbr and CreditAccntNbr
        // publish joined, so writing one form changes what the other reads. The per-receipt
        // accounts are published in joined form only, and the return accounts not at all.
        for (auto [name, field] :
             std::initializer_list<std::pair<const char*, std::string C::*>>{{"CreditAccount", &C::CreditAccount},
                                                                             {"CreditActivity", &C::CreditActivity},
                                                                             {"CreditFund", &C::CreditFund},
                                                                             {"CreditSubAccount", &C::CreditSubAccount},
                                                                             {"DebitAccount", &C::DebitAccount},
                                                                             {"DebitActivity", &C::DebitActivity},
                                                                             {"DebitFund", &C::DebitFund},
                                                                             {"DebitSubAccount", &C::DebitSubAccount}})
            text(name, field);
        t.Add(CrStringProp<C>("DebitAccntNbr", &C::DebitAccntNbr, &C::SetDebitAccntNbr));
        t.Add(CrStringProp<C>("CreditAccntNbr", &C::CreditAccntNbr, &C::SetCreditAccntNbr));
        t.Add(CrStringProp<C>("PerReceiptDepositDebitAccntNbr", &C::PerReceiptDepositDebitAccntNbr,
                              &C::SetPerReceiptDepositDebitAccntNbr));
        t.Add(CrStringProp<C>("PerReceiptDepositCreditAccntNbr", &C::PerReceiptDepositCreditAccntNbr,
                              &C::SetPerReceiptDepositCreditAccntNbr));
        t.Add(CrStringProp<C>("Summarycode", &C::Summarycode, &C::SetSummarycode));
        t.Add(CrStringProp<C>("ReportingCat", &C::ReportingCat, &C::SetReportingCat));
        // Given no setter, as it is put together from the debit parts and a lookup.
        t.Add(CrStringProp<C>("AccountStr", &C::AccountStr));
        // Both sides derive from the one signed Amount and have no setter: an Amount of -12.50
        // shows 0 here and 12.50 under CrAmount.
        t.Add(MakeProp<C>("DrAmount", TTypeKind::tkFloat, "Currency",
                          [](const C& m) { return QVariant(m.DrAmount().toDouble()); }));
        t.Add(MakeProp<C>("CrAmount", TTypeKind::tkFloat, "Currency",
                          [](const C& m) { return QVariant(m.CrAmount().toDouble()); }));
        return t;
    }();
    return table;
}

// --- The entries of one line ------------------------------------------------------------

TCrReceiptDetailDistEntry* TCrReceiptDetailDistEntries::ItemAt(int index) const
{
    // The cast rests on the constructor, which names TCrReceiptDetailDistEntry as the class of
    // this collection's models.
    return static_cast<TCrReceiptDetailDistEntry*>(ModelAt(index));
}

TCrReceiptDetailDistEntry* TCrReceiptDetailDistEntries::AddEntry()
{
    return static_cast<TCrReceiptDetailDistEntry*>(AddModel());
}

void TCrReceiptDetailDistEntries::Assign(TCustomModels& source)
{
    // The old entries go first, so the source must be another collection; this one would be empty
    // before it could be copied.
    ClearModels();
    for (int i = 0; i < source.Count(); ++i) AddEntry()->Assign(*source.ModelAt(i));
}

bool CrSameModelsInAnyOrder(const TCustomModels& left, const TCustomModels& right)
{
    // The cheap count test comes first and rules out lists where one merely has extra models.
    if (left.Count() != right.Count()) return false;
    for (int i = 0; i < left.Count(); ++i) {
        bool found = false;
        // The inner loop stops at the first match, so lists in the same order compare quickly,
        // while differently ordered ones can take up to left times right comparisons.
        for (int j = 0; j < right.Count() && !found; ++j) found = left.ModelAt(i)->IsSameAs(*right.ModelAt(j));
        if (!found) return false;
    }
    return true;
}

bool TCrReceiptDetailDistEntries::Equals(const TCrReceiptDetailDistEntries& other) const
{
    return CrSameModelsInAnyOrder(*this, other);
}

TCrReceiptDetailDistEntry* TCrReceiptDetailDistEntries::FindBySummary(const TCrReceiptDetailDistEntry& entry) const
{
    // The first match in list order wins. Entries without a summary code all carry the id 0 and
    // therefore match each other.
    for (int i = 0; i < Count(); ++i)
        if (ItemAt(i)->CrSummaryID == entry.CrSummaryID) return ItemAt(i);
    return nullptr;
}

void TCrReceiptDetailDistEntries::MergeFrom(const TCrReceiptDetailDistEntries& source, int option)
{
    // Checked before the loop, so a wrong option leaves the list untouched.
    if (option < moOverwriteSameSummary || option > moAppendAll) throw qor::EAssertionFailed("Unknown merge option");
    for (int i = 0; i < source.Count(); ++i) {
        TCrReceiptDetailDistEntry& entry = *source.ItemAt(i);
        // With summaries 5 and 7 here and 7 and 9 in the source, option 0 gives 5, 7, 9 with the 7
        // overwritten; option 1 or 2 gives 5, 7, 7, 9. The search also sees entries appended
        // earlier in the same merge. The source must be another list, since its count is read
        // again on every pass.
        TCrReceiptDetailDistEntry* same = option == moOverwriteSameSummary ? FindBySummary(entry) : nullptr;
        if (same)
            same->Assign(entry);
        else
            Adopt(entry.Clone());
    }
}

void TCrReceiptDetailDistEntries::RemoveZeroAmounts()
{
    // Runs from the end because a deletion moves later entries down: for 0, 0, 5 it keeps index 2,
    // then deletes 1 and 0. Counting upwards would skip the second zero.
    for (int i = Count() - 1; i >= 0; --i)
        if (ItemAt(i)->Amount.isZero()) DeleteModel(i);
}

bool TCrReceiptDetailDistEntries::Validate(qor::StringList& messages)
{
    // Removal comes first so that entries about to disappear add no messages.
    RemoveZeroAmounts();
    for (int i = 0; i < Count(); ++i) ItemAt(i)->Validate(messages);
    // The answer comes from the list and not from the entries' own results, so pass it in empty; a
    // message already there makes this false.
    return messages.count() == 0;
}
