/*
 * Takes a bank reconciliation from its start or reopening through saving to its finish or
 * deletion. StartNew and ReopenReconciliation set the current reconciliation, and most other
 * methods do nothing without one. Open checks and deposits become its lines, the Fill methods copy
 * lines into grids, and the Read methods carry the ticks back. Edits stay in the storage's working
 * collections until ApplyUpdates, while the stored procedures commit in transactions of their own.
 * Finishing needs the lock taken through LockBankRec to be still held.
 */
#include "CRBankRecManager.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <climits>
#include <unordered_set>

#include "BBBankAccountEntries.h"
#include "BBBanks.h"
#include "CRBankRecClearChecks.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CrTypes.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Procedures.h"
#include "KYDao_cr_deposits.h"
#include "KYDao_cr_views.h"
#include "KysShortQuery.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

// Passed as the page size to the first-page fetches, so that one page holds every row and no
// paging is needed.
constexpr int32_t kBankRecManagerAllRows = INT32_MAX;

// Deposits that add to the bank balance, and those that take from it.
constexpr const char* kBankRecDepositStatuses = "('d', 'td', 'cc', 'lb', 'bc')";
// No status is in both lists, so an unreconciled deposit is offered as a deposit line or as a
// withdrawal line, not as both.
constexpr const char* kBankRecWithdrawalStatuses = "('n', 'tw', 'dd', 'dv', 'bd')";

// The methods here get their storage from this one place, so changes left pending by one are taken
// up by the ApplyUpdates of another, or dropped by its CancelUpdates.
KYDao::TStorage& BankRecStorage()
{
    return KYDao::SuiteStorage();
}

// The unreconciled deposits of the account dated on or before the statement
// date with one of the statuses.
std::string BankRecDepositCondition(const TCRBankReconciliation& rec, const char* statuses)
{
    return "Bank_Account_Code = " + kydao::textLiteral(rec.BankAccountCode()) +
           " and RECONCILED_YN = " + kydao::textLiteral("n") +
           " and Cr_Deposit_Date <= " + kydao::dateLiteral(qor::DateTime(rec.StatementDate())) + " and Status in " +
           statuses;
}

qor::DateTime BankRecYearBefore(qor::DateTime date)
{
    // Qt moves 29 February to the 28th when the target year has no such day: 29 February 2024
    // gives 28 February 2023.
    return qor::DateTime::fromQDate(date.toQDateTime().date().addYears(-1));
}

bool BankRecReadKey(const TCrBankRecGrid::Cell& cell, int64_t& key)
{
    if (const auto* number = std::get_if<int64_t>(&cell)) {
        key = *number;
        return true;
    }
    // Text counts as a key when all of it is a number once trimmed: " 42 " gives 42, while "42a"
    // and empty text fail. For "42a" the 42 has already been written to key, so callers must go by
    // the result and not by the value.
    const auto* text = std::get_if<std::string>(&cell);
    if (!text) return false;
    const std::string trimmed = qor::Trimmed(*text);
    if (trimmed.empty()) return false;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), key);
    return error == std::errc() && end == trimmed.data() + trimmed.size();
}

// Not on a stored line of the reconciliation: `lines` is the line table,
// `column` its column matched against `outer`. "+ 0" keeps the server on the
// index of the matched column (one probe per candidate) instead of reading
// every line of the reconciliation for each candidate.
std::string BankRecNotOnStoredLine(const char* lines, const char* column, const std::string& outer,
                                   const std::string& key, const char* extra = "")
{
    // The extra text lands inside the subselect, so its conditions must name the line table by the
    // alias l.
    return std::string(" and not exists (select 1 from ") + lines + " l where l." + column + " = " + outer +
           " and l.CR_BANK_RECONCILIATION_ID + 0 = " + key + extra + ")";
}

// The check number of a grid row, from the bank-book entry already loaded.
std::string BankRecGridCheckNumber(const TCustomCrBankRecWithdrawal& line, const TCustomBbBankAccountEntry* entry)
{
    // Zero and NullInteger both stand for a line without a check number and leave the cell empty.
    if (line.CheckNum() == 0 || line.CheckNum() == NullInteger) return {};
    if (entry) return TBBBankAccountEntry::CheckOrEChkNbrOf(*entry);
    // The entry was not found among the loaded ones, so the number kept on the line is shown.
    return std::to_string(line.CheckNum());
}

}  // namespace

// ---------------------------------------------------------------------------
// Grid

void TCrBankRecGrid::SetValue(int row, int column, Cell value)
{
    // A row outside the grid throws from at(). A column beyond the row's end widens the row first:
    // column 5 on a row of three cells makes it six cells long, with default cells in between.
    Row& cells = rows_.at(static_cast<size_t>(row));
    if (column >= static_cast<int>(cells.size())) cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = std::move(value);
}

std::string TCrBankRecGrid::Text(int row, int column) const
{
    // A column the row does not have gives empty text, so short rows can be read without checking
    // their length. The last return takes what is left to be an integer; another type added to
    // Cell would make std::get throw there.
    const Row& cells = RowAt(row);
    if (column < 0 || column >= static_cast<int>(cells.size())) return {};
    const Cell& cell = cells[static_cast<size_t>(column)];
    if (const auto* text = std::get_if<std::string>(&cell)) return *text;
    if (const auto* date = std::get_if<qor::DateTime>(&cell)) return DateToDisplay(*date);
    if (const auto* money = std::get_if<qor::Money>(&cell)) return CurrToDisplay(*money);
    return std::to_string(std::get<int64_t>(cell));
}

// ---------------------------------------------------------------------------
// Manager

TCRBankRecManager::TCRBankRecManager(TQorIbxModelsStorage* lockStorage)
    : lock_(std::make_unique<TQorFeatureLock>(lockStorage))
{
    // The handler captures this and is held by the lock the manager owns, so the manager must stay
    // at the same address while the lock exists. The unnamed text argument is not passed on.
    lock_->OnLockPrompt = [this](TQorFeatureLock& sender, const std::string&, const qor::StringList& details,
                                 const std::string& holder,
                                 int& result) { ForwardLockPrompt(sender, details, holder, result); };
}

TCRBankRecManager::~TCRBankRecManager() = default;

// Without a handler nothing is shown and the answer is 0.
int TCRBankRecManager::AskUser(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return OnAskUser ? OnAskUser(message, type, buttons) : 0;
}

std::string TCRBankRecManager::ReconciliationKeyText() const
{
    // Reads the current reconciliation without a check, so callers must have made sure that there
    // is one.
    return kydao::integerLiteral(reconciliation_->CrBankReconciliationId());
}

void TCRBankRecManager::StartNew(const std::string& bankAccountCode)
{
    restored_ = false;
    // Comes before the new model is added: it releases the former lock and cancels pending
    // changes, and a cancel after AddModel would take in the new reconciliation too.
    AbandonReconciliation();
    KYDao::TStorage& storage = BankRecStorage();
    auto* rec = dynamic_cast<TCRBankReconciliation*>(storage.CrBankReconciliationsWorking().AddModel());
    if (!rec) throw qor::Exception("The bank reconciliation class is not registered.");
    // The pointer leads to a model in the storage's working collection; the manager does not
    // delete it and must drop it when that collection is emptied.
    reconciliation_ = rec;
    // The key is drawn at once, not at saving, because the candidate lines are given it as soon as
    // they are created.
    rec->SetCrBankReconciliationId(storage.NextGeneratorValue("cr_bank_reconciliation_ids", 1));
    rec->SetStartingBalance(qor::Money());
    // A code that finds no account leaves the reconciliation without a bank and with a starting
    // balance of zero. Otherwise it starts from the balance at which the account was last
    // reconciled.
    if (TBBBankAccount* account = TBBBankAccount::LookUpCode(bankAccountCode)) {
        rec->SetBankId(account->BankId());
        rec->SetBankAccountCode(account->BankAccountCode());
        rec->SetStartingBalance(account->LastReconcileBalance());
    }
    changed_ = true;
}

void TCRBankRecManager::ReopenReconciliation(int32_t key)
{
    // Set before the lookup, so it stays true even when the key is not found and the method
    // throws.
    restored_ = true;
    auto* rec = dynamic_cast<TCRBankReconciliation*>(BankRecStorage().FindCrBankReconciliation(key));
    if (!rec) {
        // Cleared before the throw, so that later calls find no reconciliation instead of working
        // on the previous one.
        reconciliation_ = nullptr;
        throw qor::Exception("The bank reconciliation " + std::to_string(key) + " no longer exists.");
    }
    reconciliation_ = rec;
    // These two calls are made for their effect, their results being dropped: the stored lines
    // have to be there before the candidates are compared with them.
    rec->CRBankRecWithdrawals();
    rec->CrBankRecDeposits();
    LoadCandidateWithdrawals();
    LoadCandidateDeposits();
    rec->ForgetBankAccount();
    // Set last, because the candidate lines added above are part of opening and do not count as a
    // change.
    changed_ = false;
}

void TCRBankRecManager::SaveReconciliation()
{
    if (!reconciliation_) return;
    // Must be set before the apply. On the way back ReopenReconciliation calls the candidate
    // loaders, and these clear all lines, ticks included, of a reconciliation that still has the
    // status brsNew.
    reconciliation_->SetBankrecStatusEnum(TCrBankRecStatus::brsSaved);
    // Read now because the key is needed after the apply, when the object it comes from can no
    // longer be used.
    const int32_t key = reconciliation_->CrBankReconciliationId();
    // Not stored: the G/L page's ledger balance goes over to the
    // reconciliation read back, so the pages keep their figures.
    const qor::Money glBalance = reconciliation_->GLBalanceAsOf();
    BankRecStorage().ApplyUpdates();
    // The apply emptied the working collections: read everything again.
    reconciliation_ = nullptr;
    ReopenReconciliation(key);
    reconciliation_->SetGLBalanceAsOf(glBalance);
}

void TCRBankRecManager::AbandonReconciliation()
{
    // The order matters: UnlockReconciliation does nothing once reconciliation_ is null, so
    // clearing the pointer first would leave the lock in place.
    UnlockReconciliation(false);
    BankRecStorage().CancelUpdates();
    reconciliation_ = nullptr;
}

void TCRBankRecManager::FinishReconciliation()
{
    // Without a reconciliation, or when the lock is no longer confirmed as held, the method
    // returns quietly and the finishing procedure is not run.
    if (!reconciliation_ || !HoldsReconciliationLock()) return;
    KYDao::TStorage& storage = BankRecStorage();
    const int32_t key = reconciliation_->CrBankReconciliationId();
    storage.BeginProcedures();
    try {
        storage.ExecCrBankRecFinish(key);
        storage.CommitProcedures(false);
    } catch (...) {
        // A failure here ends the method with reconciliation_ still set and the lock not released,
        // so the user still has the reconciliation open. The transaction is tested first because
        // it may already have ended when the exception arrives.
        if (storage.Transaction().inTransaction()) storage.Transaction().rollback();
        throw;
    }
    // The reconciliation is finished now, whatever follows; a failure of
    // the release or the apply is logged and reported, never swallowed.
    std::exception_ptr failure;
    // Must be called from inside a catch block, since std::current_exception is empty elsewhere.
    // Each failure is logged, but the first one is kept for the caller: if both the release and
    // the apply fail, the release error is thrown at the end.
    auto note = [&failure](const std::exception& e) {
        SaveLogMessage(ExceptionEntryText(e));
        if (!failure) failure = std::current_exception();
    };
    try {
        // Done before the apply, because a successful apply clears reconciliation_ and the unlock
        // would then do nothing.
        UnlockReconciliation(true);
    } catch (const std::exception& e) {
        note(e);
    }
    try {
        storage.ApplyUpdates();
        // Reached when the apply went through; after a failed apply the pointer stays as it was.
        reconciliation_ = nullptr;
    } catch (const std::exception& e) {
        note(e);
    }
    if (failure) std::rethrow_exception(failure);
}

void TCRBankRecManager::DeleteReconciliation(int32_t key)
{
    // The key need not be that of the open reconciliation. Whatever is open is unlocked and its
    // pending changes are cancelled first, so that the ApplyUpdates at the end does not store them
    // along with the deletion.
    UnlockReconciliation(false);
    KYDao::TStorage& storage = BankRecStorage();
    storage.CancelUpdates();
    reconciliation_ = nullptr;
    const std::string where = "CR_BANK_RECONCILIATION_ID = " + kydao::integerLiteral(key);
    // The rows are read in first because the removal below works on models in the working
    // collections, not directly on the tables.
    storage.FetchCrBankRecWithdrawalsFirstPage(kBankRecManagerAllRows, where, "");
    storage.FetchCrBankRecDepositsFirstPage(kBankRecManagerAllRows, where, "");
    storage.FetchCrBankRecGlsummarysFirstPage(kBankRecManagerAllRows, where, "");
    // From the end: every removal is then a removal of the last row.
    auto removeLines = [key](auto& working) {
        // The key is compared row by row because the working collections are shared and may hold
        // lines of another reconciliation.
        for (int i = working.Count() - 1; i >= 0; --i)
            if (working.ModelAt(i)->CrBankReconciliationId() == key) working.DeleteModel(i);
    };
    removeLines(storage.CrBankRecWithdrawalsWorking());
    removeLines(storage.CrBankRecDepositsWorking());
    removeLines(storage.CrBankRecGlsummarysWorking());
    // A reconciliation that is already gone is no error; lines left behind under its key are still
    // removed.
    if (storage.FindCrBankReconciliation(key)) storage.CrBankReconciliationsWorking().DeleteByKey(key);
    // Lines, summary and reconciliation go together or not at all.
    storage.ApplyUpdates();
}

TCrBankReconciliations* TCRBankRecManager::SavedReconciliations()
{
    return BankRecStorage().FetchCrBankReconciliationsFirstPage(
        kBankRecManagerAllRows,
        "BANK_REC_STATUS = " + kydao::textLiteral(TCrConvertEnum::BankRecStatusCode(TCrBankRecStatus::brsSaved)),
        "Bank_Account_Code");
}

bool TCRBankRecManager::HasSavedReconciliations()
{
    TCrBankReconciliations* saved = SavedReconciliations();
    // A fetch that returns null counts as no saved reconciliations.
    return saved && saved->Count() > 0;
}

std::string TCRBankRecManager::BankRecExistsMessage(const std::string& bankAccountCode,
                                                    const std::string& statementDate)
{
    const qor::DateTime date = TextToDate(statementDate);
    // Counts saved reconciliations of the account for exactly this statement date; one for another
    // date, or one already finished, gives no message. Empty text tells the caller that there is
    // nothing to report.
    const int32_t count = KysCount(
        "select count(*) from CR_BANK_RECONCILIATIONS where Bank_Account_Code = " +
        kydao::textLiteral(bankAccountCode) + " and Statement_date = " + kydao::dateLiteral(date) +
        " and Bank_Rec_Status = " + kydao::textLiteral(TCrConvertEnum::BankRecStatusCode(TCrBankRecStatus::brsSaved)));
    return count > 0 ? BankRecExistsText : std::string();
}

bool TCRBankRecManager::OfferOldCheckClearing()
{
    // True means go on, as in OfferFor. An account that is missing or of another class becomes
    // null in the cast below and gives true there as well.
    if (!reconciliation_) return true;
    return TCrBankRecClearChecks::OfferFor(dynamic_cast<TBBBankAccount*>(reconciliation_->bbBankAccount()),
                                           qor::DateTime(reconciliation_->StatementDate()));
}

// ---------------------------------------------------------------------------
// Candidates

void TCRBankRecManager::LoadCandidates()
{
    LoadCandidateDeposits();
    LoadCandidateWithdrawals();
}

void TCRBankRecManager::LoadCandidateDeposits()
{
    if (!reconciliation_) return;
    TCRBankReconciliation& rec = *reconciliation_;
    // The status decides how much happens. A reconciled one is left untouched, a new one has its
    // lines rebuilt from nothing, and a saved one keeps its lines and ticks and gains what is
    // missing.
    const TCrBankRecStatus status = rec.BankrecStatusEnum();
    if (status == TCrBankRecStatus::brsReconciled) return;
    KYDao::TStorage& storage = BankRecStorage();
    TCrBankRecDeposits& lines = rec.CrBankRecDeposits();
    // Deposits already on a line of a saved reconciliation are not offered
    // again: the query leaves out the stored lines, the set any line added
    // since.
    std::unordered_set<int32_t> onLines;
    // Clearing first lets this run again for a new reconciliation, for instance after another
    // statement date, without keeping lines chosen for the old date. Ticks made so far are lost
    // with the lines.
    if (status == TCrBankRecStatus::brsNew)
        lines.ClearModels();
    else
        for (int i = 0, n = lines.Count(); i < n; ++i) onLines.insert(lines.ModelAt(i)->CrDepositId());
    std::string where = BankRecDepositCondition(rec, kBankRecDepositStatuses);
    if (status == TCrBankRecStatus::brsSaved)
        where += BankRecNotOnStoredLine("CR_BANK_REC_DEPOSITS", "CR_DEPOSIT_ID", "CR_DEPOSITS.CR_DEPOSIT_ID",
                                        ReconciliationKeyText());
    TCrDeposits* candidates = storage.FetchCrDepositsFirstPage(kBankRecManagerAllRows, where, "cr_deposit_date");
    for (int i = 0, n = candidates ? candidates->Count() : 0; i < n; ++i) {
        const TCustomCrDeposit* deposit = candidates->ModelAt(i);
        // Say deposit 7 is on a stored line and deposit 8 was added since the last save. The query
        // leaves out 7 and returns 8 and 9, the set skips 8, and 9 becomes a line.
        if (onLines.count(deposit->CrDepositId())) continue;
        TCustomCrBankRecDeposit* line = lines.AddModel();
        line->SetCrBankReconciliationId(rec.CrBankReconciliationId());
        line->SetCrDepositId(deposit->CrDepositId());
        line->SetSelectedYn("n");
        line->SetDepositDate(deposit->CrDepositDate());
        line->SetDepositDescr(TCrConvertEnum::DepositStatusCaption(deposit->Status()));
        line->SetDepositAmt(deposit->CrDepositAmount());
    }
    // From here on lines are removed, not added, and a new reconciliation has no stored lines to
    // tidy up.
    if (status != TCrBankRecStatus::brsSaved) return;

    // Deposits voided within the year before the statement lose their lines.
    const qor::DateTime statementDate(rec.StatementDate());
    // The year is measured on Cr_Deposit_Date, with both ends included: a statement of 30 June
    // 2024 covers deposits dated 30 June 2023 to 30 June 2024.
    const std::string voidedWhere =
        "Bank_Account_Code = " + kydao::textLiteral(rec.BankAccountCode()) +
        " and Status = " + kydao::textLiteral(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsVoid)) +
        " and Cr_Deposit_Date between " + kydao::dateLiteral(BankRecYearBefore(statementDate)) + " and " +
        kydao::dateLiteral(statementDate);
    TCrDeposits* voided = storage.FetchCrDepositsFirstPage(kBankRecManagerAllRows, voidedWhere, "");
    std::unordered_set<int32_t> voidedIds;
    for (int i = 0, n = voided ? voided->Count() : 0; i < n; ++i) voidedIds.insert(voided->ModelAt(i)->CrDepositId());
    // Walks from the end, so that a deletion does not shift the lines still to be looked at.
    if (!voidedIds.empty())
        for (int i = lines.Count() - 1; i >= 0; --i)
            if (voidedIds.count(lines.ModelAt(i)->CrDepositId())) lines.DeleteModel(i);

    // So do the returned items that the void of an outstanding deposit took
    // off the reconciliation with it: reconciled, though no finished
    // statement cleared them. A return whose receipt only sat in a voided
    // deposit once (and was deposited again) is still the bank's to show.
    const std::string returned = kydao::textLiteral(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsNSFVoid));
    // A row must pass three tests: it is marked reconciled, it is on a withdrawal line of this
    // reconciliation, and it is not on a ticked line of a finished one. The last test keeps
    // returns that a finished statement really cleared.
    TCrDeposits* marked = storage.FetchCrDepositsFirstPage(
        kBankRecManagerAllRows,
        "Bank_Account_Code = " + kydao::textLiteral(rec.BankAccountCode()) + " and Status = " + returned +
            " and RECONCILED_YN = " + kydao::textLiteral("y") +
            " and exists (select 1 from CR_BANK_REC_WITHDRAWALS l where l.CR_DEPOSIT_ID = CR_DEPOSITS.CR_DEPOSIT_ID "
            "and l.CR_BANK_RECONCILIATION_ID + 0 = " +
            ReconciliationKeyText() +
            ") and not exists (select 1 from CR_BANK_REC_WITHDRAWALS f join CR_BANK_RECONCILIATIONS b on "
            "b.CR_BANK_RECONCILIATION_ID = f.CR_BANK_RECONCILIATION_ID where f.CR_DEPOSIT_ID = "
            "CR_DEPOSITS.CR_DEPOSIT_ID and lower(f.SELECTED_YN) = 'y' and b.BANK_REC_STATUS = " +
            kydao::textLiteral(TCrConvertEnum::BankRecStatusCode(TCrBankRecStatus::brsReconciled)) + ")",
        "");
    std::unordered_set<int32_t> markedIds;
    for (int i = 0, n = marked ? marked->Count() : 0; i < n; ++i) markedIds.insert(marked->ModelAt(i)->CrDepositId());
    if (markedIds.empty()) return;
    TCrBankRecWithdrawals& withdrawals = rec.CRBankRecWithdrawals();
    for (int i = withdrawals.Count() - 1; i >= 0; --i) {
        const TCustomCrBankRecWithdrawal* line = withdrawals.ModelAt(i);
        // A null entry id marks a line made from a deposit. Lines made from a check are kept,
        // whatever their deposit id.
        if (line->BankAccountEntryId() == NullInteger && markedIds.count(line->CrDepositId()))
            withdrawals.DeleteModel(i);
    }
}

void TCRBankRecManager::LoadCandidateWithdrawals()
{
    if (!reconciliation_) return;
    TCRBankReconciliation& rec = *reconciliation_;
    const TCrBankRecStatus status = rec.BankrecStatusEnum();
    if (status == TCrBankRecStatus::brsReconciled) return;
    KYDao::TStorage& storage = BankRecStorage();
    TCrBankRecWithdrawals& lines = rec.CRBankRecWithdrawals();

    // Entries and deposits already on a line of a saved reconciliation are
    // not offered again: the queries leave out the stored lines, the sets
    // any line added since.
    std::unordered_set<int64_t> entriesOnLines;
    std::unordered_set<int32_t> depositsOnLines;
    if (status == TCrBankRecStatus::brsNew) {
        lines.ClearModels();
    } else {
        // Runs before the sets are built, so that they describe the lines that remain. It commits
        // its own deletion and may show the user a message, so even loading candidates can do
        // both.
        DropVoidedCheckLines();
        for (int i = 0, n = lines.Count(); i < n; ++i) {
            const TCustomCrBankRecWithdrawal* line = lines.ModelAt(i);
            // A line stands for a check when it has an entry id and for a deposit otherwise, so
            // its source goes into exactly one of the two sets.
            if (line->BankAccountEntryId() != NullInteger)
                entriesOnLines.insert(line->BankAccountEntryId());
            else
                depositsOnLines.insert(line->CrDepositId());
        }
    }

    // Checks from the bank book.
    std::string tail = " from bb_bank_account_entries where Entry_Status = " +
                       kydao::textLiteral(TBbConvertEnum::StatusWord(TBBBankAccountEntryStatus::esOpen)) +
                       " and Entry_Date <= " + kydao::dateLiteral(qor::DateTime(rec.StatementDate())) +
                       " and Bank_ID = " + kydao::integerLiteral(rec.BankId()) +
                       " and Bank_Account_Code = " + kydao::textLiteral(rec.BankAccountCode());
    // Appended before the fetch, as a further condition on the same where clause.
    if (status == TCrBankRecStatus::brsSaved)
        tail += BankRecNotOnStoredLine("CR_BANK_REC_WITHDRAWALS", "BANK_ACCOUNT_ENTRY_ID",
                                       "bb_bank_account_entries.BANK_ACCOUNT_ENTRY_ID", ReconciliationKeyText());
    // Sorted by entry number, so newly added checks come in that order, ahead of the deposits that
    // are added below by date.
    TBbBankAccountEntries* entries =
        storage.FetchBbBankAccountEntriesFirstPageBySql(tail, kBankRecManagerAllRows, "bank_account_entry_nbr");
    for (int i = 0, n = entries ? entries->Count() : 0; i < n; ++i) {
        const TCustomBbBankAccountEntry* entry = entries->ModelAt(i);
        if (entriesOnLines.count(entry->BankAccountEntryId())) continue;
        TCustomCrBankRecWithdrawal* line = lines.AddModel();
        line->SetCrBankReconciliationId(rec.CrBankReconciliationId());
        line->SetBankId(entry->BankId());
        line->SetBankAccountCode(entry->BankAccountCode());
        // Check lines carry an entry id and no deposit id, deposit lines the reverse. The sets
        // above, the removal of returned items and the withdrawal grid all rely on this.
        line->SetCrDepositId(NullInteger);
        line->SetSelectedYn("n");
        line->SetWithdrawalDate(entry->EntryDate());
        line->SetBankAccountEntryId(entry->BankAccountEntryId());
        line->SetCheckNum(entry->BankAccountEntryNbr());
        line->SetPayTo(entry->PayTo());
        line->SetAmount(entry->Amount());
    }

    // Withdrawal-type deposits.
    std::string where = BankRecDepositCondition(rec, kBankRecWithdrawalStatuses);
    // The extra condition applies the same test as the set above: a stored line blocks a deposit
    // when it has no bank-book entry.
    if (status == TCrBankRecStatus::brsSaved)
        where += BankRecNotOnStoredLine("CR_BANK_REC_WITHDRAWALS", "CR_DEPOSIT_ID", "CR_DEPOSITS.CR_DEPOSIT_ID",
                                        ReconciliationKeyText(), " and l.BANK_ACCOUNT_ENTRY_ID is null");
    TCrDeposits* deposits = storage.FetchCrDepositsFirstPage(kBankRecManagerAllRows, where, "cr_deposit_date");
    const std::string returned = TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsNSFVoid);
    for (int i = 0, n = deposits ? deposits->Count() : 0; i < n; ++i) {
        const TCustomCrDeposit* deposit = deposits->ModelAt(i);
        if (depositsOnLines.count(deposit->CrDepositId())) continue;
        TCustomCrBankRecWithdrawal* line = lines.AddModel();
        line->SetCrBankReconciliationId(rec.CrBankReconciliationId());
        line->SetBankId(deposit->BankId());
        line->SetBankAccountCode(deposit->BankAccountCode());
        line->SetCrDepositId(deposit->CrDepositId());
        line->SetSelectedYn("n");
        line->SetWithdrawalDate(deposit->CrDepositDate());
        line->SetBankAccountEntryId(NullInteger);
        line->SetCheckNum(NullInteger);
        line->SetPayTo(TCrConvertEnum::DepositStatusCaption(deposit->Status()));
        // The sign is turned for returned items alone: a deposit amount of -25.00 becomes a
        // withdrawal of 25.00, while the other statuses keep their amount as it is.
        line->SetAmount(deposit->Status() == returned ? -deposit->CrDepositAmount() : deposit->CrDepositAmount());
    }
}

void TCRBankRecManager::DropVoidedCheckLines()
{
    if (!reconciliation_) return;
    KYDao::TStorage& storage = BankRecStorage();
    TCrBankRecVoidedChecks* voided = storage.FetchCrBankRecVoidedChecksBySql(
        " from CR_BANK_REC_VOIDED_CHECKS where CR_BANK_RECONCILIATION_ID = " + ReconciliationKeyText());
    // With nothing voided, neither the procedure nor the message is needed.
    if (!voided || voided->Count() == 0) return;
    std::string text;
    std::unordered_set<int32_t> dropped;
    for (int i = 0; i < voided->Count(); ++i) {
        const TCustomCrBankRecVoidedCheck* check = voided->ModelAt(i);
        text += "Check " + std::to_string(check->BankAccountEntryNbr()) + ", Pay To: " + check->PayTo() +
                ", Amount: " + CurrToDisplay(check->Amount()) + "\r\n";
        // Text and keys are gathered before the procedure runs, because the lines they describe
        // are gone from the database afterwards.
        dropped.insert(check->CrBankRecWithdrawalId());
    }
    storage.BeginProcedures();
    try {
        storage.ExecCrDelVoidChksFrmBnkRec(reconciliation_->CrBankReconciliationId());
        // Committed here and not with the user's next save, so abandoning the reconciliation later
        // does not bring these lines back.
        storage.CommitProcedures(false);
    } catch (...) {
        if (storage.Transaction().inTransaction()) storage.Transaction().rollback();
        throw;
    }
    // The lines are gone from the database; the loaded ones must not count
    // in the totals any more.
    if (reconciliation_->WithdrawalLinesLoaded()) {
        TCrBankRecWithdrawals& lines = reconciliation_->CRBankRecWithdrawals();
        for (int i = lines.Count() - 1; i >= 0; --i)
            if (dropped.count(lines.ModelAt(i)->CrBankRecWithdrawalId())) lines.DeleteModel(i);
    }
    // Shown last, once the deletion is done; the message informs and its answer is not used.
    AskUser(std::string(VoidedChecksText) + "\n\r" + text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// ---------------------------------------------------------------------------
// Grids

const char* TCRBankRecManager::GridCheck(const TCrBankRecGrid& grid, int row, int column)
{
    // Reduces whatever text the cell holds to "y" or "n", so the lines get no other value from a
    // grid.
    return CrBankRecYes(qor::Trimmed(grid.Text(row, column))) ? "y" : "n";
}

void TCRBankRecManager::FillDepositGrid(bool selectAll, bool unselectAll, TCrBankRecGrid& grid)
{
    grid.Clear();
    if (!reconciliation_) return;
    const TCrBankRecDeposits& lines = reconciliation_->CrBankRecDeposits();
    grid.Reserve(lines.Count());
    for (int i = 0, n = lines.Count(); i < n; ++i) {
        const TCustomCrBankRecDeposit* line = lines.ModelAt(i);
        // selectAll wins when both flags are set. The flags affect the grid alone: the lines keep
        // their ticks until ReadDepositGrid is called.
        const bool checked = selectAll ? true : unselectAll ? false : CrBankRecYes(line->SelectedYn());
        grid.AppendRow({std::string(checked ? "y" : "n"), qor::DateTime(line->DepositDate()), line->DepositDescr(),
                        line->DepositAmt()});
    }
}

void TCRBankRecManager::ReadDepositGrid(const TCrBankRecGrid& grid)
{
    if (!reconciliation_) return;
    TCrBankRecDeposits& lines = reconciliation_->CrBankRecDeposits();
    // Rows and lines are matched by position, so the grid must still be in the order
    // FillDepositGrid gave it, with no lines added or removed in between. The shorter of the two
    // sets the limit.
    for (int row = 0, n = std::min(grid.RowCount(), lines.Count()); row < n; ++row)
        lines.ModelAt(row)->SetSelectedYn(GridCheck(grid, row, dcSelected));
}

void TCRBankRecManager::FillWithdrawalGrid(bool selectAll, bool unselectAll, TCrBankRecGrid& grid)
{
    grid.Clear();
    if (!reconciliation_) return;
    KYDao::TStorage& storage = BankRecStorage();
    const TCrBankRecWithdrawals& lines = reconciliation_->CRBankRecWithdrawals();
    // The bank-book entries of the stored lines in one read; new lines came
    // from entries read just before.
    storage.FetchBbBankAccountEntriesFirstPageBySql(
        " from CR_BANK_REC_WITHDRAWALS w join bb_bank_account_entries on bb_bank_account_entries.BANK_ACCOUNT_ENTRY_ID "
        "= w.BANK_ACCOUNT_ENTRY_ID where w.CR_BANK_RECONCILIATION_ID = " +
            ReconciliationKeyText(),
        kBankRecManagerAllRows, "");
    // Looks in the shared working collection and not just in the rows fetched above, so entries
    // read by LoadCandidateWithdrawals for lines not yet saved can be found too.
    const TBbBankAccountEntries& entries = storage.BbBankAccountEntriesWorking();
    const std::string voided = TBbConvertEnum::StatusWord(TBBBankAccountEntryStatus::esVoided);
    grid.Reserve(lines.Count());
    for (int i = 0, n = lines.Count(); i < n; ++i) {
        const TCustomCrBankRecWithdrawal* line = lines.ModelAt(i);
        const TCustomBbBankAccountEntry* entry =
            line->BankAccountEntryId() == NullInteger ? nullptr : entries.FindByKey(line->BankAccountEntryId());
        if (entry && entry->EntryStatus() == voided) continue;
        const bool checked = selectAll ? true : unselectAll ? false : CrBankRecYes(line->SelectedYn());
        grid.AppendRow({std::string(checked ? "y" : "n"), qor::DateTime(line->WithdrawalDate()),
                        BankRecGridCheckNumber(*line, entry), line->PayTo(), line->Amount(),
                        static_cast<int64_t>(line->CrBankRecWithdrawalId())});
    }
}

void TCRBankRecManager::ReadWithdrawalGrid(const TCrBankRecGrid& grid)
{
    if (!reconciliation_) return;
    TCrBankRecWithdrawals& lines = reconciliation_->CRBankRecWithdrawals();
    for (int row = 0, n = grid.RowCount(); row < n; ++row) {
        int64_t key = 0;
        const TCrBankRecGrid::Row& cells = grid.RowAt(row);
        TCustomCrBankRecWithdrawal* line = nullptr;
        // An unreadable key finds nothing by key: a provisional key may well be -1.
        if (wcKey < static_cast<int>(cells.size()) && BankRecReadKey(cells[wcKey], key) && key >= INT32_MIN &&
            key <= INT32_MAX)
            line = lines.FindByKey(static_cast<int32_t>(key));
        // The position is used when the key is missing, unreadable, outside the 32-bit range or
        // not found among the lines. Since voided lines leave no row, position is the weaker match
        // and comes second.
        if (!line && row < lines.Count()) line = lines.ModelAt(row);
        if (line) line->SetSelectedYn(GridCheck(grid, row, wcSelected));
    }
}

void TCRBankRecManager::FillAccountGrid(TCrBankRecGrid& grid)
{
    grid.Clear();
    if (!reconciliation_) return;
    // These rows come from a balance query on the reconciliation and not from its lines, so they
    // have no tick; a null result leaves the grid empty.
    TCrBankrecGlaccountBalResultSet* rows = reconciliation_->LoadGLBalances();
    for (int i = 0, n = rows ? rows->Count() : 0; i < n; ++i) {
        const TCrBankrecGlaccountBalResult* row = rows->Items(i);
        grid.AppendRow({row->AccountNbr, row->Amount});
    }
}

void TCRBankRecManager::ReadAccountGrid(const TCrBankRecGrid& grid)
{
    if (!reconciliation_) return;
    KYDao::TStorage& storage = BankRecStorage();
    TCrBankRecGlsummarys& working = storage.CrBankRecGlsummarysWorking();
    TCrBankRecGlsummarys* stored = storage.FetchCrBankRecGlsummarysFirstPage(
        kBankRecManagerAllRows, "CR_BANK_RECONCILIATION_ID = " + ReconciliationKeyText(), "");
    // The summary is replaced as a whole: the stored rows are deleted by key, the models in memory
    // are dropped, and the grid then supplies one new row for each of its own. Reading the grid
    // twice therefore does not double the summary.
    for (int i = 0, n = stored ? stored->Count() : 0; i < n; ++i) working.DeleteByKey(*stored->ModelAt(i));
    working.ClearModels();
    for (int row = 0, n = grid.RowCount(); row < n; ++row) {
        auto* line = dynamic_cast<TCrBankRecGlsummary*>(working.AddModel());
        if (!line) throw qor::Exception("The bank reconciliation class is not registered.");
        line->SetCrBankReconciliationId(reconciliation_->CrBankReconciliationId());
        line->SetAccountNbr(grid.Text(row, acAccountNbr));
        const TCrBankRecGrid::Row& cells = grid.RowAt(row);
        qor::Money amount;
        if (acAmount < static_cast<int>(cells.size())) {
            // An amount held as money is taken as it is. Other cells are parsed from their text,
            // and a row too short to have the column keeps the default amount.
            if (const auto* money = std::get_if<qor::Money>(&cells[acAmount]))
                amount = *money;
            else
                amount = TextToCurr(grid.Text(row, acAmount));
        }
        line->SetAmount(amount);
    }
}

// ---------------------------------------------------------------------------
// Lock

void TCRBankRecManager::LockBankRec(const std::string& bankAccountCode, qor::DateTime statementDate)
{
    // The date as the same text on every workstation, whatever its date
    // format. Earlier builds wrote it in the workstation's short date
    // format: a lock under that text is still held.
    const qor::StringList details{bankAccountCode, statementDate.isoDate()};
    const std::string shortDate = DateToDisplay(statementDate);
    // For 31 March 2024 the details hold 2024-03-31, and a workstation that shows 3/31/2024 passes
    // that as the former text. Where the short format is already the ISO one, both texts are equal
    // and the former list stays empty.
    lock_->SetFormerDetails(shortDate == details[1] ? qor::StringList() : qor::StringList{bankAccountCode, shortDate});
    lock_->AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, true);
}

void TCRBankRecManager::RenewBankRecLock()
{
    // Calls the lock directly because UnlockReconciliation would skip the release without a
    // reconciliation. Account and statement date are both part of the lock's details, so a change
    // to either needs a new lock.
    lock_->ReleaseLockUnchecked();
    if (reconciliation_)
        LockBankRec(reconciliation_->BankAccountCode(), qor::DateTime(reconciliation_->StatementDate()));
}

void TCRBankRecManager::UnlockReconciliation(bool validate)
{
    // Callers must unlock before they clear reconciliation_, or the lock stays where it is.
    if (!reconciliation_) return;
    // Finishing passes true; abandoning and deleting pass false and use the unchecked release.
    if (validate)
        lock_->ReleaseOwnLock();
    else
        lock_->ReleaseLockUnchecked();
}

bool TCRBankRecManager::HoldsReconciliationLock()
{
    return lock_->ConfirmLockHeld();
}

void TCRBankRecManager::ForwardLockPrompt(TQorFeatureLock& sender, const qor::StringList& details,
                                          const std::string& holder, int& result)
{
    // Without a handler, result keeps the value it came in with.
    if (!OnLockPrompt) return;
    const std::string code = details.count() > 0 ? details[0] : std::string();
    // Stays at its default when the detail is missing or is not an ISO date, as with a lock held
    // under the short date text 3/31/2024.
    qor::DateTime date;
    if (details.count() > 1) {
        const QDate parsed = QDate::fromString(QString::fromStdString(details[1]), Qt::ISODate);
        if (parsed.isValid()) date = qor::DateTime::fromQDate(parsed);
    }
    OnLockPrompt(sender, code, date, holder, result);
}
