/*
 * Turns receipt distribution lines into ledger transactions, entries and deposit link rows in the
 * suite storage's working lists. A caller takes a consolidation from the factory, begins a receipt
 * or void transaction, adds or voids lines, links the deposit and ends with BeforeApply, which
 * refuses an unbalanced result. The base class holds the current transaction, those made so far
 * and an index of entries by account. The variants differ in when a transaction starts, which
 * lines share an entry and whether anything is posted. Amounts are signed, so a void subtracts
 * what a posting added.
 */
#include "CRProcessDepositsStrategies.h"

#include <algorithm>
#include <functional>

#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "KYSUtils.h"
#include "KySAccumulator.h"
#include "KysGLTrxTransactionCameFromUnit.h"
#include "QorAmountText.h"
#include "QorConversions.h"
#include "QorText.h"

namespace {

// Entry descriptions are cut to this length in AddDistribution and VoidDistribution.
constexpr size_t kCrConsolidationDescriptionWidth = 255;
constexpr const char* kCrConsolidationSourceCode = "CR";

// Fills only the first marker found, and returns the text unchanged when the marker is absent. A
// message with two different markers needs one call for each.
std::string crConsolidationReplace(std::string text, std::string_view marker, std::string_view value)
{
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

// Set: neither empty nor the one character holding code 0.
bool crConsolidationFundSet(const std::string& fund)
{
    return !fund.empty() && !(fund.size() == 1 && fund[0] == '\0');
}

// Entries belong to a transaction by this three-part key, not by pointer, so all three parts must
// agree; the number alone repeats between cycles.
bool crConsolidationSameKey(const TCustomGlTrxEntry& entry, const TCustomGlTrxTransaction& transaction)
{
    return entry.TransactionCycleCode() == transaction.TransactionCycleCode() &&
           entry.TransactionCycleMdate() == transaction.TransactionCycleMdate() &&
           entry.TransactionCycleNbr() == transaction.TransactionCycleNbr();
}

// The entry lookup and NewEntry read a line's account from its debit fields alone, whatever the
// sign of the amount. Rewriting these four therefore redirects the whole line to another account.
void crConsolidationSetDebitSide(TCrReceiptDetailDistEntry& line, const std::string& fund, const std::string& activity,
                                 const std::string& account, const std::string& subaccount)
{
    line.DebitFund = fund;
    line.DebitActivity = activity;
    line.DebitAccount = account;
    line.DebitSubAccount = subaccount;
}

// A link row carries the transaction's cycle key.
void crConsolidationLinkTo(TCustomCrDepositGlTrx& link, const TCustomGlTrxTransaction& transaction)
{
    link.SetTransactionCycleCode(transaction.TransactionCycleCode());
    link.SetTransactionCycleMdate(transaction.TransactionCycleMdate());
    link.SetTransactionCycleNbr(transaction.TransactionCycleNbr());
}

// The options must be present before any method here runs, since the pointer is dereferenced as it
// is.
const TCROption& crConsolidationOptions()
{
    return *CurrentCrOption();
}

}  // namespace

// --- Base --------------------------------------------------------------------

void TCrConsolidation::SetTransaction(TCustomGlTrxTransaction* transaction)
{
    // Null only ends the current transaction: those made earlier stay listed, so BeforeApply still
    // checks them.
    transaction_ = transaction;
    if (!transaction) return;
    const CycleKey key{transaction->TransactionCycleCode(), transaction->TransactionCycleMdate(),
                       transaction->TransactionCycleNbr()};
    // The index value is the position the transaction is about to take in made_, so size() must be
    // read before the push. Setting a transaction whose key is already known adds nothing.
    if (madeIndex_.try_emplace(key, static_cast<int>(made_.size())).second) made_.push_back(transaction);
}

// The working list can hold entries that this consolidation did not make. They give -1 here, and
// the callers that walk the list use that to leave them alone.
int TCrConsolidation::MadeIndexOf(const TCustomGlTrxEntry& entry) const
{
    const auto it = madeIndex_.find(
        CycleKey{entry.TransactionCycleCode(), entry.TransactionCycleMdate(), entry.TransactionCycleNbr()});
    return it == madeIndex_.end() ? -1 : it->second;
}

// When deposits do the posting, the transaction takes the deposit's date, or the server's day if
// none is set. Otherwise it keeps the receipt's own transaction date.
qor::DateTime TCrConsolidation::TransactionDateFor(TCRReceipt& receipt)
{
    if (crConsolidationOptions().PosttoGLViaDeposits())
        return DepositDate.days() != 0 ? DepositDate : qor::DateTime(KYDao::SuiteStorage().ServerDate().days());
    return qor::DateTime(receipt.TransactionDate());
}

namespace {

// Steps shared by a receipt's and a deposit's new transaction; the cycle
// date comes from the consolidation's `cycleMDateOf`.
TCustomGlTrxTransaction* crConsolidationNewTransaction(
    TCRReceipt& receipt, qor::DateTime transactionDate, bool assertLines,
    const std::function<qor::DateTime(const std::string&, qor::DateTime)>& cycleMDateOf)
{
    // Checked before anything is added: a refused receipt leaves no row behind.
    TCrReceiptDetailEntries& details = receipt.CRReceiptDetails();
    // Missing lines are reported in two ways: the deposit path passes assertLines and gets an
    // assertion, while the receipt path gets a message that names the receipt's number.
    if (details.Count() == 0) {
        if (assertLines) throw qor::EAssertionFailed(kCrReceiptWithoutDetails);
        throw qor::Exception(crConsolidationReplace(kCrReceiptWithoutDetails, "%s", receipt.ReceiptNbrstr()));
    }
    TCrReceiptDetailDistEntries& dists = details.ItemAt(0)->CrReceiptDetailDistEntries();
    if (dists.Count() == 0) {
        if (assertLines) throw qor::EAssertionFailed(kCrReceiptWithoutDistributions);
        throw qor::Exception(crConsolidationReplace(kCrReceiptWithoutDistributions, "%s", receipt.ReceiptNbrstr()));
    }
    // The debit fund of the very first distribution decides the cycle for the whole transaction,
    // including later lines that belong to other funds.
    const std::string cycleCode = CycleCodeOfFund(dists.ItemAt(0)->DebitFund);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule();
    if (!procedures) throw qor::EAssertionFailed("The ledger procedures are not available");
    // The cycle date has to be known first, because the next number is drawn for the pair of cycle
    // code and cycle date.
    const qor::DateTime cycleMDate = cycleMDateOf(cycleCode, transactionDate);
    const int32_t number = procedures->NextCycleNumber(cycleCode, cycleMDate);
    // The row is added only after the cycle date and number are in hand, so an exception from
    // either leaves no half-filled transaction in the working list.
    TCustomGlTrxTransaction* transaction = storage.GlTrxTransactionsWorking().AddModel();
    transaction->SetHascomefrom(TKysGLTrxTransactionCameFromUnit::RunningProgramCode());
    transaction->SetTransactionCycleCode(cycleCode);
    transaction->SetTransactionCycleMdate(cycleMDate.days());
    transaction->SetTransactionCycleNbr(number);
    transaction->SetNeedsUiAudit("n");
    transaction->SetTransactionDate(transactionDate.days());
    transaction->SetSourceCode(kCrConsolidationSourceCode);
    return transaction;
}

}  // namespace

// Remembers the answer per cycle code and calendar day, so a run of many receipts on one day asks
// the ledger procedure once per cycle. The time of day is dropped from the key: 9:00 and 15:00 of
// the same day share one answer. A failed call stores nothing and is tried again next time.
qor::DateTime TCrConsolidation::CycleMDateOf(const std::string& cycleCode, qor::DateTime date)
{
    auto key = std::make_pair(cycleCode, date.datePart().days());
    if (const auto known = cycleMDates_.find(key); known != cycleMDates_.end()) return known->second;
    TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule();
    if (!procedures) throw qor::EAssertionFailed("The ledger procedures are not available");
    const qor::DateTime cycleMDate = procedures->CycleMDateOfDate(cycleCode, date);
    cycleMDates_.emplace(std::move(key), cycleMDate);
    return cycleMDate;
}

// Both conditions are needed. A receipt without lines but with 25.00 due is not "nothing": it goes
// on and is refused for its missing lines. A receipt whose lines add up to zero still has lines
// and is posted.
bool TCrConsolidation::NothingToPost(TCRReceipt& receipt)
{
    return receipt.CRReceiptDetails().Count() == 0 && receipt.AmountDue().isZero();
}

TCustomGlTrxTransaction* TCrConsolidation::NewReceiptTransaction(TCRReceipt& receipt, qor::DateTime date)
{
    // An empty transaction would be posted for it, and a receipt of zero
    // must not stop a deposit run or a save.
    if (NothingToPost(receipt)) return nullptr;
    // The null date is the caller's way of giving no date; any other value is used as it stands.
    const qor::DateTime transactionDate = date.days() != qor::kNullDateDays ? date : TransactionDateFor(receipt);
    return crConsolidationNewTransaction(
        receipt, transactionDate, false,
        [this](const std::string& code, qor::DateTime day) { return CycleMDateOf(code, day); });
}

// The caller may hold a plain deposit row rather than the business class, in which case the
// deposit is looked up by its id. If that finds nothing the list is empty, and
// NewDepositTransaction then refuses the deposit as one without receipts.
std::vector<int32_t> TCrConsolidation::DepositReceiptIds(TCustomCrDeposit& deposit)
{
    auto* model = dynamic_cast<TCRDeposit*>(&deposit);
    if (!model) model = TCRDeposit::FindDeposit(deposit.CrDepositId());
    std::vector<int32_t> ids;
    if (!model) return ids;
    TCrListDepositReceipts& rows = model->DepositReceipts();
    for (int i = 0; i < rows.Count(); ++i) ids.push_back(rows.ModelAt(i)->CrReceiptId());
    return ids;
}

// One receipt stands for the whole deposit: the first in the deposit's list that can be found and
// is deposited or transmitted. Its first distribution gives the cycle, and it gives the date when
// the caller passes none and posting does not go by deposits. Without such a receipt the method
// throws, so it does not return null.
TCustomGlTrxTransaction* TCrConsolidation::NewDepositTransaction(TCustomCrDeposit& deposit, qor::DateTime date)
{
    TCRReceipt* used = nullptr;
    for (const int32_t id : DepositReceiptIds(deposit)) {
        TCRReceipt* receipt = TCRReceipt::FindCrReceipt(id);
        if (!receipt) continue;
        const TCrReceiptStatusEnum status = receipt->CurrentStatus();
        if (status == TCrReceiptStatusEnum::esDeposited || status == TCrReceiptStatusEnum::esTransmitted) {
            used = receipt;
            break;
        }
    }
    if (!used) {
        // The number goes in first; being digits only, it cannot bring in a marker that the second
        // replacement would hit.
        std::string text =
            crConsolidationReplace(kCrDepositWithoutReceipts, "%d", std::to_string(deposit.CrDepositId()));
        throw qor::Exception(crConsolidationReplace(text, "%s", deposit.BankAccountCode()));
    }
    const qor::DateTime transactionDate = date.days() != qor::kNullDateDays ? date : TransactionDateFor(*used);
    return crConsolidationNewTransaction(
        *used, transactionDate, true,
        [this](const std::string& code, qor::DateTime day) { return CycleMDateOf(code, day); });
}

// Entries are indexed by pointer, so the index must be rebuilt after rows are deleted from the
// working list. Where several entries share one account in a transaction, the first in list order
// is the one that later lookups find.
void TCrConsolidation::RebuildEntryIndex()
{
    entries_.clear();
    TGlTrxEntries& rows = KYDao::SuiteStorage().GlTrxEntriesWorking();
    for (int i = 0; i < rows.Count(); ++i) {
        TCustomGlTrxEntry* entry = rows.ModelAt(i);
        const int made = MadeIndexOf(*entry);
        if (made < 0) continue;
        entries_.try_emplace(EntryKey{made_[static_cast<size_t>(made)], entry->FundCode(), entry->ActivityCode(),
                                      entry->AccountCode(), entry->SubaccountCode()},
                             entry);
    }
}

// The transaction is part of the key, so an entry for the same account in an earlier transaction
// is not found and the line gets a new entry in the current one.
TCustomGlTrxEntry* TCrConsolidation::LookUpEntry(const TCrReceiptDetailDistEntry& line)
{
    if (!transaction_) return nullptr;
    const auto it = entries_.find(
        EntryKey{transaction_, line.DebitFund, line.DebitActivity, line.DebitAccount, line.DebitSubAccount});
    return it == entries_.end() ? nullptr : it->second;
}

// This is the point where a variant decides whether lines share an entry. The base joins lines
// with the same fund, activity, account and subaccount; returning null instead makes the caller
// create a separate entry.
TCustomGlTrxEntry* TCrConsolidation::FindEntryForAccount(const TCrReceiptDetailDistEntry& line)
{
    return LookUpEntry(line);
}

// The lookup sees the line with the sign a void will post, for instance -100 for a line of 100.
// The line belongs to the caller, so its amount is put back on the normal path and also when the
// lookup throws.
TCustomGlTrxEntry* TCrConsolidation::FindEntryForAccountForVoid(TCrReceiptDetailDistEntry& line)
{
    const qor::Money amount = line.Amount;
    line.Amount = -amount;
    TCustomGlTrxEntry* entry = nullptr;
    try {
        entry = FindEntryForAccount(line);
    } catch (...) {
        line.Amount = amount;
        throw;
    }
    line.Amount = amount;
    return entry;
}

std::string TCrConsolidation::EntryDescription(TCRReceipt&, const TCrReceiptDetailDistEntry&)
{
    return {};
}

// The same accounts come back on receipt after receipt, so each combination that passed is checked
// once in the life of this object.
void TCrConsolidation::CheckAccountExists(const TCrReceiptDetailDistEntry& line)
{
    auto key = std::make_tuple(line.DebitFund, line.DebitActivity, line.DebitAccount, line.DebitSubAccount);
    if (checkedAccounts_.count(key)) return;
    // Only a found account is remembered: a missing one is refused again.
    TKYAccountUtils::CheckLedgerAccount(line.DebitFund, line.DebitActivity, line.DebitAccount, line.DebitSubAccount);
    checkedAccounts_.insert(std::move(key));
}

// Makes an entry under the current transaction and leaves its amount and description to the
// caller. The transaction date and source code are copied from the transaction as it is now;
// BeforeApply copies them again in case they changed afterwards.
TCustomGlTrxEntry* TCrConsolidation::NewEntry(const TCrReceiptDetailDistEntry& line)
{
    if (!transaction_) throw qor::EAssertionFailed("A ledger transaction must exist before its entries");
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCustomGlTrxEntry* entry = storage.GlTrxEntriesWorking().AddModel();
    // The key is provisional: it tells new rows apart in the working list before they are applied.
    entry->SetEntryId(storage.NextProvisionalGlTrxEntriesKey());
    entry->SetTransactionCycleCode(transaction_->TransactionCycleCode());
    entry->SetTransactionCycleMdate(transaction_->TransactionCycleMdate());
    entry->SetTransactionCycleNbr(transaction_->TransactionCycleNbr());
    entry->SetFundCode(line.DebitFund);
    entry->SetActivityCode(line.DebitActivity);
    entry->SetAccountCode(line.DebitAccount);
    entry->SetSubaccountCode(line.DebitSubAccount);
    entry->SetTransactionDateDn(transaction_->TransactionDate());
    entry->SetSourceCodeDn(transaction_->SourceCode());
    // An account already in the index keeps its first entry, so a variant that makes separate
    // entries does not displace it.
    entries_.try_emplace(
        EntryKey{transaction_, line.DebitFund, line.DebitActivity, line.DebitAccount, line.DebitSubAccount}, entry);
    return entry;
}

// The account is checked before an entry is looked up or made, so a refused account adds no row.
// Two lines of 40 and 60 on one account give a new entry of 40 that then grows to 100; in a
// variant that finds no shared entry they stay two entries.
void TCrConsolidation::AddDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line)
{
    CheckAccountExists(line);
    TCustomGlTrxEntry* entry = FindEntryForAccount(line);
    if (!entry) entry = NewEntry(line);
    entry->SetAmount(entry->Amount() + line.Amount);
    // Each line overwrites the description, so a shared entry ends with the text of the last line
    // added to it.
    entry->SetDescription(EntryDescription(receipt, line).substr(0, kCrConsolidationDescriptionWidth));
}

// The base starts no transaction and only insists on a deposit date, where zero days means not
// set. The posting variants call it first, so a run without a date stops before any row is made.
TCustomGlTrxTransaction* TCrConsolidation::BeginReceiptTransaction(TCRReceipt&)
{
    if (DepositDate.days() == 0) throw qor::EAssertionFailed(kCrDepositDateNotSet);
    return nullptr;
}

// Only the first call makes the transaction. Later calls return the same one and ignore their
// receipt, description and date, so several voids can gather in it. The result is null when the
// receipt has nothing to post, and the caller has to expect that.
TCustomGlTrxTransaction* TCrConsolidation::BeginVoidTransaction(TCRReceipt& receipt, std::string_view description,
                                                                qor::DateTime date)
{
    if (!transaction_) {
        SetTransaction(NewReceiptTransaction(receipt, date));
        if (!transaction_) return nullptr;
        transaction_->SetReference(receipt.UIReceiptNbr());
        transaction_->SetDescription(qor::TrimmedView(description).empty() ? kCrVoidedTrxDescription
                                                                           : std::string(description));
    }
    return transaction_;
}

TCustomGlTrxTransaction* TCrConsolidation::BeginVoidDepositTransaction(TCustomCrDeposit& deposit,
                                                                       std::string_view description, qor::DateTime date)
{
    if (!transaction_) {
        // No null check is needed here, unlike for a receipt: NewDepositTransaction either returns
        // a transaction or throws.
        SetTransaction(NewDepositTransaction(deposit, date));
        transaction_->SetReference(std::to_string(deposit.CrDepositId()));
        transaction_->SetDescription(qor::TrimmedView(description).empty() ? kCrVoidedDepositTrxDescription
                                                                           : std::string(description));
    }
    return transaction_;
}

// Takes out entries whose lines cancelled each other, such as 50 and -50 on one account, within
// the current transaction. With no current transaction it does nothing.
void TCrConsolidation::RemoveZeroEntries()
{
    if (!transaction_) return;
    TGlTrxEntries& rows = KYDao::SuiteStorage().GlTrxEntriesWorking();
    bool removed = false;
    // Runs from the end because deleting a row moves the later ones down; going forward would skip
    // the row after each deleted one.
    for (int i = rows.Count() - 1; i >= 0; --i) {
        const TCustomGlTrxEntry& entry = *rows.ModelAt(i);
        if (crConsolidationSameKey(entry, *transaction_) && entry.Amount().isZero()) {
            rows.DeleteModel(i);
            removed = true;
        }
    }
    // The index still points at the deleted rows, and a later line for such an account would
    // otherwise be added to an entry that is gone.
    if (removed) RebuildEntryIndex();
}

// Totals the entries by transaction and, within each, by fund, and throws for the first fund that
// is not zero. Checking the funds is enough: if every fund is zero, the transaction is too.
void TCrConsolidation::CheckBalanced()
{
    struct Balance {
        qor::Money sum;
        TKYSAccumulator funds;
    };
    std::vector<Balance> balances(made_.size());
    TGlTrxEntries& rows = KYDao::SuiteStorage().GlTrxEntriesWorking();
    for (int i = 0; i < rows.Count(); ++i) {
        const TCustomGlTrxEntry& entry = *rows.ModelAt(i);
        const int made = MadeIndexOf(entry);
        if (made < 0) continue;
        Balance& balance = balances[static_cast<size_t>(made)];
        balance.sum += entry.Amount();
        balance.funds.AddAmount(entry.FundCode(), entry.Amount());
    }
    for (const Balance& balance : balances) {
        int unbalanced = -1;
        for (int i = 0; i < balance.funds.KeyCount() && unbalanced < 0; ++i)
            if (!balance.funds.TotalAt(i).isZero()) unbalanced = i;
        if (unbalanced < 0) continue;
        // A transaction can add up to zero and still be wrong by fund. With fund 01 at 100 and
        // fund 02 at -100 the sum is zero, so the message shows fund 01's 100. With 100 and -40 it
        // shows the sum, 60, and still names fund 01.
        const qor::Money shown = balance.sum.isZero() ? balance.funds.TotalAt(unbalanced) : balance.sum;
        std::string text = crConsolidationReplace(kCrGlOutOfBalance, "%s", DateToDisplay(DepositDate));
        text = crConsolidationReplace(text, "%m", FormatMoneyText('m', -1, shown));
        throw EGlOutOfBalance(text + "\r\nFund " + balance.funds.KeyAt(unbalanced));
    }
}

// Must run after the last change to transactions and entries. It brings the date and source code
// copied onto each entry back in line with its transaction, then checks the balance; rows of other
// origin are not touched.
void TCrConsolidation::BeforeApply()
{
    TGlTrxEntries& rows = KYDao::SuiteStorage().GlTrxEntriesWorking();
    for (int i = 0; i < rows.Count(); ++i) {
        TCustomGlTrxEntry& entry = *rows.ModelAt(i);
        const int made = MadeIndexOf(entry);
        if (made < 0) continue;
        const TCustomGlTrxTransaction& transaction = *made_[static_cast<size_t>(made)];
        if (entry.TransactionDateDn() != transaction.TransactionDate())
            entry.SetTransactionDateDn(transaction.TransactionDate());
        if (entry.SourceCodeDn() != transaction.SourceCode()) entry.SetSourceCodeDn(transaction.SourceCode());
    }
    CheckBalanced();
}

// The reverse of AddDistribution: a line of 100 lowers its entry by 100, and a line of -100 raises
// it by 100. The account is not checked here, so a void is not held up by that test.
TCustomGlTrxEntry* TCrConsolidation::VoidDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line)
{
    TCustomGlTrxEntry* entry = FindEntryForAccountForVoid(line);
    if (!entry) entry = NewEntry(line);
    entry->SetAmount(entry->Amount() - line.Amount);
    entry->SetDescription(EntryDescription(receipt, line).substr(0, kCrConsolidationDescriptionWidth));
    return entry;
}

void TCrConsolidation::LinkToDeposit(int32_t) {}

// Hands back a row that has a key but neither a deposit nor a cycle key yet; the callers fill
// those in.
TCustomCrDepositGlTrx* TCrConsolidation::NewLinkRow()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto* link = static_cast<TCustomCrDepositGlTrx*>(storage.CrDepositGlTrxsWorking().AddModel());
    link->SetCrDepositGlTrxId(storage.NextProvisionalCrDepositGlTrxsKey());
    return link;
}

// Without a current transaction there is no cycle key to copy, so no row is made and LinkRow stays
// as it was.
void TCrConsolidation::AddLinkRow()
{
    if (!Transaction()) return;
    LinkRow = NewLinkRow();
    crConsolidationLinkTo(*LinkRow, *Transaction());
}

TCustomCrDepositGlTrx* TCrConsolidation::LinkReturnedItemDeposit(TCustomCrDeposit& deposit)
{
    // A link row that is not tied to a deposit yet, such as the one made together with a receipt's
    // transaction, is taken over. One that already names a deposit is left as it is and a new row
    // is made.
    if (!LinkRow || LinkRow->CrDepositId() != 0) LinkRow = NewLinkRow();
    LinkRow->SetCrDepositId(deposit.CrDepositId());
    if (!Transaction()) throw qor::EAssertionFailed(kCrLinkNeedsTransaction);
    crConsolidationLinkTo(*LinkRow, *Transaction());
    return LinkRow;
}

// --- Kinds -------------------------------------------------------------------

TCustomGlTrxTransaction* TCrConsolidationNone::NewReceiptTransaction(TCRReceipt& receipt, qor::DateTime date)
{
    TCustomGlTrxTransaction* transaction = TCrConsolidation::NewReceiptTransaction(receipt, date);
    // LinkRow still points at the previous receipt's row in this case. The deposit run calls
    // LinkToDeposit only for receipts that post, so that row keeps its own deposit.
    if (!transaction) return nullptr;
    // Each transaction gets its own link row straight away; LinkToDeposit fills in the deposit
    // once it is known.
    LinkRow = NewLinkRow();
    crConsolidationLinkTo(*LinkRow, *transaction);
    return transaction;
}

// No line shares an entry in this variant, even when two lines of one receipt have the same
// account.
TCustomGlTrxEntry* TCrConsolidationNone::FindEntryForAccount(const TCrReceiptDetailDistEntry&)
{
    return nullptr;
}

std::string TCrConsolidationNone::EntryDescription(TCRReceipt& receipt, const TCrReceiptDetailDistEntry& line)
{
    // Since entries are not shared, each can carry the customer's name, or the line's memo when
    // there is no name.
    return receipt.CustomerName().empty() ? line.Memo : receipt.CustomerName();
}

// Starts a new transaction for each receipt that posts, replacing the current one, so the entries
// that follow belong to this receipt alone. The earlier ones stay in the list that BeforeApply
// checks.
TCustomGlTrxTransaction* TCrConsolidationNone::BeginReceiptTransaction(TCRReceipt& receipt)
{
    TCrConsolidation::BeginReceiptTransaction(receipt);
    // A receipt with nothing to post leaves the current transaction as it is.
    TCustomGlTrxTransaction* transaction = NewReceiptTransaction(receipt, qor::DateTime(qor::kNullDateDays));
    if (!transaction) return Transaction();
    SetTransaction(transaction);
    Transaction()->SetDescription(std::string(kCrDepositTrxDescription) + " - " + receipt.CustomerName());
    Transaction()->SetReference(receipt.UIReceiptNbr());
    return Transaction();
}

void TCrConsolidationNone::LinkToDeposit(int32_t depositId)
{
    if (LinkRow) LinkRow->SetCrDepositId(depositId);
}

// The first receipt that posts opens the transaction, and the following receipts join it. Receipts
// of 10, 20 and 30 on one account thus end as a single entry of 60. The texts are general and the
// reference is blank because the transaction stands for no single receipt.
TCustomGlTrxTransaction* TCrConsolidationByAccount::BeginReceiptTransaction(TCRReceipt& receipt)
{
    TCrConsolidation::BeginReceiptTransaction(receipt);
    if (!Transaction()) {
        // A receipt with nothing to post begins none; the next one does.
        SetTransaction(NewReceiptTransaction(receipt, qor::DateTime(qor::kNullDateDays)));
        if (!Transaction()) return nullptr;
        Transaction()->SetReference("");
        Transaction()->SetDescription(kCrDepositTrxDescription);
    }
    return Transaction();
}

// True only if all four parts of the line's debit account match its summary's bank account; a line
// without a bank account is not cash.
bool TCrConsolidationPostPerReceipt::IsCashAccount(const TCrReceiptDetailDistEntry& line)
{
    const TBBBankAccount* bank = line.SummaryBankAccount();
    return bank && bank->FundCode() == line.DebitFund && bank->ActivityCode() == line.DebitActivity &&
           bank->AccountCode() == line.DebitAccount && bank->SubaccountCode() == line.DebitSubAccount;
}

namespace {

// The fund is left out on purpose of the comparison: the options name the clearing account without
// one, so a clearing line matches in whichever fund it is posted.
bool crConsolidationIsClearing(const std::string& activity, const std::string& account, const std::string& subaccount)
{
    const TCROption& options = crConsolidationOptions();
    return activity == options.CrClearingActivityCodeStr() && account == options.CrClearingAccountCodeStr() &&
           subaccount == options.CrClearingSubAcctCodeStr();
}

}  // namespace

bool TCrConsolidationPostPerReceipt::IsClearingAccount(const TCrReceiptDetailDistEntry& line)
{
    return crConsolidationIsClearing(line.DebitActivity, line.DebitAccount, line.DebitSubAccount);
}

// A blank subaccount in the options matches any subaccount on the line. It has to, because
// MoveClearingToDeposit then writes the other fund's code there: with a blank option, a due line
// with subaccount "02" must still be recognized.
bool TCrConsolidationPostPerReceipt::IsDueToOrDueFromAccount(const TCrReceiptDetailDistEntry& line)
{
    const TCROption& options = crConsolidationOptions();
    auto matches = [&](const std::string& activity, const std::string& account, const std::string& subaccount) {
        return line.DebitActivity == activity && line.DebitAccount == account &&
               (qor::TrimmedView(subaccount).empty() || line.DebitSubAccount == subaccount);
    };
    return matches(options.DueToActivityCodeStr(), options.DueToAccountCodeStr(), options.DueToSubAcctCodeStr()) ||
           matches(options.DueFromActivityCodeStr(), options.DueFromAccountCodeStr(), options.DueFromSubAcctCodeStr());
}

// Only cash and clearing lines are joined by account. Other lines, revenue for example, keep an
// entry each.
TCustomGlTrxEntry* TCrConsolidationPostPerReceipt::FindEntryForAccount(const TCrReceiptDetailDistEntry& line)
{
    if (IsCashAccount(line) || IsClearingAccount(line)) return TCrConsolidation::FindEntryForAccount(line);
    return nullptr;
}

TCustomGlTrxTransaction* TCrConsolidationPostPerReceipt::BeginReceiptTransaction(TCRReceipt& receipt)
{
    TCrConsolidation::BeginReceiptTransaction(receipt);
    if (!Transaction()) {
        // Passing the deposit date overrides TransactionDateFor, which would pick the receipt's
        // own date while posting goes by receipts.
        SetTransaction(
            NewReceiptTransaction(receipt, DepositDate.days() != 0 ? DepositDate : qor::DateTime(qor::kNullDateDays)));
        if (!Transaction()) return nullptr;
        Transaction()->SetReference("");
        Transaction()->SetDescription(kCrDepositTrxDescription);
    }
    return Transaction();
}

TCustomGlTrxEntry* TCrConsolidationPostPerReceipt::VoidDistribution(TCRReceipt& receipt,
                                                                    TCrReceiptDetailDistEntry& line)
{
    // The account and sign may be changed below, so the work is done on a copy and the receipt's
    // own line stays as it was saved.
    TCrReceiptDetailDistEntries scratch;
    TCrReceiptDetailDistEntry& copy = *scratch.AddEntry();
    copy.Assign(line);
    const TCROption& options = crConsolidationOptions();
    const TCrReceiptStatusEnum status = receipt.CurrentStatus();
    // Take a deposit's void with a line of 100 that records a bank account as its deposit credit
    // side, and a revenue line of -100. The first posts -100 to the bank, the second 100 to
    // clearing, and the revenue itself is not reversed. A clearing line without a recorded bank
    // account has its sign turned, so the subtraction adds it back to clearing. Due-to and
    // due-from lines are reversed on their own accounts.
    if (status == TCrReceiptStatusEnum::esDeposited) {
        // The deposit moved the clearing side to the bank. A deposit's void
        // takes the other lines to the clearing account, where the reopened
        // receipt waits for its next deposit; a returned item reverses them
        // where the save posted them (the revenue).
        if (crConsolidationFundSet(line.PerReceiptDepositCreditFund))
            crConsolidationSetDebitSide(copy, line.PerReceiptDepositCreditFund, line.PerReceiptDepositCreditActivity,
                                        line.PerReceiptDepositCreditAccount, line.PerReceiptDepositCreditSubAccount);
        else if (!ReturningItem && IsClearingAccount(copy))
            copy.Amount = -copy.Amount;
        else if (!ReturningItem && !IsDueToOrDueFromAccount(copy))
            crConsolidationSetDebitSide(copy, line.DebitFund, options.CrClearingActivityCodeStr(),
                                        options.CrClearingAccountCodeStr(), options.CrClearingSubAcctCodeStr());
    }
    // A returned item's clearing lines were posted to cash by AddDistribution, so voiding them
    // must go to the same place.
    if (status == TCrReceiptStatusEnum::esReturned && IsClearingAccount(copy)) ClearingToCash(copy, line);
    return TCrConsolidation::VoidDistribution(receipt, copy);
}

void TCrConsolidationPostPerReceipt::AddDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line)
{
    // Its deposit is made with it, so a returned item never waits in the
    // clearing account for a deposit run.
    if (!ReturningItem || !IsClearingAccount(line)) {
        TCrConsolidation::AddDistribution(receipt, line);
        return;
    }
    TCrReceiptDetailDistEntries scratch;
    TCrReceiptDetailDistEntry& copy = *scratch.AddEntry();
    copy.Assign(line);
    ClearingToCash(copy, line);
    TCrConsolidation::AddDistribution(receipt, copy);
}

// Changes the copy's account in one of two ways: to the deposit credit account recorded on the
// line, unless that is the clearing account itself, or else to the summary's bank account. The
// second way keeps the line's own fund rather than the bank's. With neither at hand, the copy
// stays on the clearing account.
void TCrConsolidationPostPerReceipt::ClearingToCash(TCrReceiptDetailDistEntry& copy,
                                                    const TCrReceiptDetailDistEntry& line)
{
    // A preview line diverted again remembers the clearing account itself.
    if (crConsolidationFundSet(line.PerReceiptDepositCreditFund) &&
        !crConsolidationIsClearing(line.PerReceiptDepositCreditActivity, line.PerReceiptDepositCreditAccount,
                                   line.PerReceiptDepositCreditSubAccount)) {
        crConsolidationSetDebitSide(copy, line.PerReceiptDepositCreditFund, line.PerReceiptDepositCreditActivity,
                                    line.PerReceiptDepositCreditAccount, line.PerReceiptDepositCreditSubAccount);
    } else if (const TBBBankAccount* bank = line.SummaryBankAccount()) {
        crConsolidationSetDebitSide(copy, line.DebitFund, bank->ActivityCode(), bank->AccountCode(),
                                    bank->SubaccountCode());
    }
}

void TCrConsolidationPostPerReceipt::LinkToDeposit(int32_t depositId)
{
    // The link row is made on the first call and reused afterwards, so with several receipts in
    // one transaction it names the deposit passed last.
    if (!LinkRow && Transaction()) AddLinkRow();
    if (LinkRow) LinkRow->SetCrDepositId(depositId);
}

TCustomGlTrxTransaction* TCrConsolidationPostPerReceiptSingleReceipt::BeginReceiptTransaction(TCRReceipt& receipt)
{
    TCrConsolidationPostPerReceipt::BeginReceiptTransaction(receipt);
    // The shared setup leaves the reference blank and the description general. With one receipt
    // both can name it: the customer if there is one, otherwise a text such as "- Receipt: 1045"
    // after the usual description.
    if (TCustomGlTrxTransaction* transaction = Transaction()) {
        const std::string number = receipt.UIReceiptNbr();
        transaction->SetDescription(std::string(kCrDepositTrxDescription) + (receipt.CustomerName().empty()
                                                                                 ? " - Receipt: " + number
                                                                                 : " - " + receipt.CustomerName()));
        transaction->SetReference(number);
    }
    return Transaction();
}

TCustomGlTrxTransaction* TCrConsolidationDoNotUpdateGL::NewReceiptTransaction(TCRReceipt& receipt, qor::DateTime date)
{
    // Ordinary receipts make no transaction here; only a void does. The flag is raised by the two
    // void methods below.
    return voiding_ ? TCrConsolidationPostPerReceipt::NewReceiptTransaction(receipt, date) : nullptr;
}

TCustomGlTrxEntry* TCrConsolidationDoNotUpdateGL::FindEntryForAccount(const TCrReceiptDetailDistEntry& line)
{
    return voiding_ ? TCrConsolidationPostPerReceipt::FindEntryForAccount(line) : nullptr;
}

std::string TCrConsolidationDoNotUpdateGL::EntryDescription(TCRReceipt&, const TCrReceiptDetailDistEntry&)
{
    return {};
}

void TCrConsolidationDoNotUpdateGL::AddDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line)
{
    // A transaction exists here only after a void has begun, so lines of an ordinary receipt are
    // dropped.
    if (Transaction()) TCrConsolidationPostPerReceipt::AddDistribution(receipt, line);
}

TCustomGlTrxTransaction* TCrConsolidationDoNotUpdateGL::BeginReceiptTransaction(TCRReceipt&)
{
    return nullptr;
}

TCustomGlTrxTransaction* TCrConsolidationDoNotUpdateGL::BeginVoidTransaction(TCRReceipt& receipt,
                                                                             std::string_view description,
                                                                             qor::DateTime date)
{
    // The flag must be raised before the base method runs, because that calls
    // NewReceiptTransaction, which returns null while the flag is down.
    voiding_ = true;
    return TCrConsolidationPostPerReceipt::BeginVoidTransaction(receipt, description, date);
}

TCustomGlTrxTransaction* TCrConsolidationDoNotUpdateGL::BeginVoidDepositTransaction(TCustomCrDeposit& deposit,
                                                                                    std::string_view description,
                                                                                    qor::DateTime date)
{
    // Here the flag is needed for what follows the new transaction: shared cash and clearing
    // entries, and the link to the deposit.
    voiding_ = true;
    return TCrConsolidationPostPerReceipt::BeginVoidDepositTransaction(deposit, description, date);
}

void TCrConsolidationDoNotUpdateGL::LinkToDeposit(int32_t depositId)
{
    if (voiding_) TCrConsolidationPostPerReceipt::LinkToDeposit(depositId);
}

void TCrConsolidationGlNone::AddDistribution(TCRReceipt&, TCrReceiptDetailDistEntry&) {}

// Returning null without setting a transaction keeps this variant free of ledger rows; callers
// must accept null from its begin and void methods.
TCustomGlTrxTransaction* TCrConsolidationGlNone::BeginReceiptTransaction(TCRReceipt&)
{
    return nullptr;
}

TCustomGlTrxTransaction* TCrConsolidationGlNone::BeginVoidTransaction(TCRReceipt&, std::string_view, qor::DateTime)
{
    return nullptr;
}

TCustomGlTrxEntry* TCrConsolidationGlNone::VoidDistribution(TCRReceipt&, TCrReceiptDetailDistEntry&)
{
    return nullptr;
}

TCustomGlTrxTransaction* TCrConsolidationGlNone::BeginVoidDepositTransaction(TCustomCrDeposit&, std::string_view,
                                                                             qor::DateTime)
{
    return nullptr;
}

// Replaces the base version, which throws when there is no transaction, as is the case throughout
// this variant.
TCustomCrDepositGlTrx* TCrConsolidationGlNone::LinkReturnedItemDeposit(TCustomCrDeposit&)
{
    return nullptr;
}

// --- Factory -----------------------------------------------------------------

std::unique_ptr<TCrConsolidation> TCrConsolidationFactory::ForDepartment(TCRDepartment* department, bool singleReceipt)
{
    // The posting option is decided first, then the department. Whether a single receipt is being
    // handled matters only when receipts post; when deposits post, the presence of a department
    // and its journal setting decide.
    const TCROption& options = crConsolidationOptions();
    if (options.PosttoGLNone()) return std::make_unique<TCrConsolidationGlNone>();
    if (options.PosttoGLViaReceipts()) {
        // A sending department's receipts post nothing when saved, yet this variant can still post
        // a void.
        if (department && TCrTransmittalUtils::UserDepartmentSends())
            return std::make_unique<TCrConsolidationDoNotUpdateGL>();
        if (singleReceipt) return std::make_unique<TCrConsolidationPostPerReceiptSingleReceipt>();
        return std::make_unique<TCrConsolidationPostPerReceipt>();
    }
    if (!department) return std::make_unique<TCrConsolidationPostPerReceiptSingleReceipt>();
    if (TCrTransmittalUtils::UserDepartmentSends()) return std::make_unique<TCrConsolidationGlNone>();
    if (department->ConsjrnlenriesynBool()) return std::make_unique<TCrConsolidationByAccount>();
    return std::make_unique<TCrConsolidationNone>();
}

// Unlike ForDepartment, this does not ask whether the user's department sends its receipts: a
// returned item is posted either way. A receipt without a department gets separate transactions.
std::unique_ptr<TCrConsolidation> TCrConsolidationFactory::ForReturnedItem(TCRReceipt& receipt)
{
    const TCROption& options = crConsolidationOptions();
    if (options.PosttoGLNone()) return std::make_unique<TCrConsolidationGlNone>();
    if (options.PosttoGLViaReceipts()) return std::make_unique<TCrConsolidationPostPerReceipt>();
    const TCRDepartment* department = receipt.Department();
    if (department && department->ConsjrnlenriesynBool()) return std::make_unique<TCrConsolidationByAccount>();
    return std::make_unique<TCrConsolidationNone>();
}

std::unique_ptr<TCrConsolidation> TCrConsolidationFactory::ForReopenedReceipt(TCRReceipt& receipt, bool singleReceipt)
{
    // A transmitted receipt is reopened without ledger entries whatever the options say; any other
    // status follows the usual choice for its department.
    if (receipt.CurrentStatus() == TCrReceiptStatusEnum::esTransmitted)
        return std::make_unique<TCrConsolidationGlNone>();
    return ForDepartment(receipt.Department(), singleReceipt);
}

// A deposit can hold receipts of several departments, so no department setting is asked. Both
// posting variants gather the whole void in one transaction.
std::unique_ptr<TCrConsolidation> TCrConsolidationFactory::ForVoidDeposit()
{
    const TCROption& options = crConsolidationOptions();
    if (options.PosttoGLNone()) return std::make_unique<TCrConsolidationGlNone>();
    if (options.PosttoGLViaReceipts()) return std::make_unique<TCrConsolidationPostPerReceipt>();
    return std::make_unique<TCrConsolidationByAccount>();
}

void TCrConsolidationFactory::RegisterLedgerConsolidations()
{
    // Makes ForDepartment the registered way to create a consolidation. The function captures
    // nothing, so it does not depend on the lifetime of any object.
    Register([](TCRDepartment* department, bool forOneReceipt) { return ForDepartment(department, forOneReceipt); });
}

// --- Clearing move -----------------------------------------------------------

void TCrPostToGLReceiptAtDeposit::MoveClearingToDeposit(TCrConsolidation& consolidation,
                                                        TCrReceiptDetailDistEntries& lines, TCRReceipt& receipt,
                                                        const TCrReceiptDetailDistEntry& d)
{
    // Moves a receipt's amount from clearing to the bank. For 100 with the bank in fund 01 and the
    // receipt in fund 02, it posts 100 to the bank in 01 and -100 to clearing in 02. Two due lines
    // follow: 100 due from in 02 and -100 due to in 01. Each fund then adds up to zero, as
    // CheckBalanced demands.
    const TCROption& options = crConsolidationOptions();
    // Each line goes both into the caller's list and to the consolidation, so the list shows what
    // was posted.
    auto add = [&](const std::string& fund, const std::string& activity, const std::string& account,
                   const std::string& subaccount, qor::Money amount) -> TCrReceiptDetailDistEntry& {
        TCrReceiptDetailDistEntry& line = *lines.AddEntry();
        crConsolidationSetDebitSide(line, fund, activity, account, subaccount);
        line.Amount = amount;
        line.AmtPct = d.AmtPct;
        line.CrSummaryID = d.CrSummaryID;
        line.Memo.clear();
        consolidation.AddDistribution(receipt, line);
        return line;
    };
    std::string qFund, rFund;
    bool paired = false;
    if (crConsolidationFundSet(d.PerReceiptDepositDebitFund)) {
        qFund = add(d.PerReceiptDepositDebitFund, d.PerReceiptDepositDebitActivity, d.PerReceiptDepositDebitAccount,
                    d.PerReceiptDepositDebitSubAccount, d.Amount)
                    .DebitFund;
        rFund = add(d.CreditFund, options.CrClearingActivityCodeStr(), options.CrClearingAccountCodeStr(),
                    options.CrClearingSubAcctCodeStr(), -d.Amount)
                    .DebitFund;
        paired = true;
    }
    if (crConsolidationFundSet(d.PerReceiptDepositCreditFund)) {
        qFund = add(d.PerReceiptDepositCreditFund, d.PerReceiptDepositCreditActivity, d.PerReceiptDepositCreditAccount,
                    d.PerReceiptDepositCreditSubAccount, d.Amount)
                    .DebitFund;
        // A line without a credit fund gives up its clearing amount in its own debit fund.
        rFund = add(d.CreditFund.empty() ? d.DebitFund : d.CreditFund, options.CrClearingActivityCodeStr(),
                    options.CrClearingAccountCodeStr(), options.CrClearingSubAcctCodeStr(), -d.Amount)
                    .DebitFund;
        paired = true;
    }
    // Within one fund the bank and clearing lines already cancel out, and due lines are needed
    // only between two funds.
    if (!paired || qFund == rFund) return;
    const std::string dueFromSub = options.DueFromSubAcctCodeStr();
    const std::string dueToSub = options.DueToSubAcctCodeStr();
    // With no due subaccount in the options, each due line carries the other fund's code as its
    // subaccount, so it shows which fund it is owed by or to.
    add(rFund, options.DueFromActivityCodeStr(), options.DueFromAccountCodeStr(),
        qor::TrimmedView(dueFromSub).empty() ? qFund : dueFromSub, d.Amount);
    add(qFund, options.DueToActivityCodeStr(), options.DueToAccountCodeStr(),
        qor::TrimmedView(dueToSub).empty() ? rFund : dueToSub, -d.Amount);
}
