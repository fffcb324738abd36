#include "CRProcessDeposits.h"

#include <algorithm>
#include <climits>

#include "CRDepartmentBusinessRules.h"
#include "CRListReceipts.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsPrefetch.h"
#include "CrApOptionsReadOnce.h"
#include "FbError.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYSUtils.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "QorIbxModels.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

// Receipts read again per statement under the row lock (an IN list stays
// well below the server's limit).
constexpr size_t kProcessDepositsLockChunk = 500;

std::string processDepositsReplace(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// The storage's transaction refuses a row lock at once while the apply runs:
// a receipt another workstation is applying is reported, not waited for.
class ProcessDepositsNoWait {
public:
    explicit ProcessDepositsNoWait(fb::Transaction& transaction)
        : transaction_(transaction), saved_(transaction.options())
    {
        fb::TransactionOptions options = saved_;
        options.wait = false;
        transaction_.setOptions(options);
    }
    ~ProcessDepositsNoWait() { transaction_.setOptions(saved_); }
    ProcessDepositsNoWait(const ProcessDepositsNoWait&) = delete;
    ProcessDepositsNoWait& operator=(const ProcessDepositsNoWait&) = delete;

private:
    fb::Transaction& transaction_;
    fb::TransactionOptions saved_;
};

// The receipt's model refuses changes while the ledger poster reads it.
class ProcessDepositsReadOnly {
public:
    explicit ProcessDepositsReadOnly(TCustomModel& model) : model_(model) { model_.MarkReadOnly(true); }
    ~ProcessDepositsReadOnly() { model_.MarkReadOnly(false); }
    ProcessDepositsReadOnly(const ProcessDepositsReadOnly&) = delete;
    ProcessDepositsReadOnly& operator=(const ProcessDepositsReadOnly&) = delete;

private:
    TCustomModel& model_;
};

}  // namespace

TCRProcessDeposits::TCRProcessDeposits(const TCRMRWSearchCriteria& criteria)
    : criteria_(std::make_unique<TCRMRWSearchCriteria>())
{
    criteria_->CopyCriteria(criteria);
}

TCRProcessDeposits::~TCRProcessDeposits() = default;

void TCRProcessDeposits::dropSelection()
{
    // The rows belong to the storage's heap, which an apply or cancel empties.
    receipts_ = nullptr;
    selected_.reset();
    asRead_.clear();
}

TCrReceiptsList& TCRProcessDeposits::SelectedReceipts()
{
    if (!selected_) {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        receipts_ = storage.FetchCrReceiptsFirstPage(INT32_MAX, criteria_->WhereClause(), "");
        selected_ = std::make_unique<TCrReceiptsList>(*receipts_);
    }
    return *selected_;
}

std::string TCRProcessDeposits::PreferenceSegmentMessage(const std::string& segment, const std::string& purpose,
                                                         const std::string& code)
{
    if (qor::TrimmedView(code).empty()) return FormatWinMessage(kCrPreferenceBlank, {segment, purpose});
    return FormatWinMessage(kCrPreferenceUndefined, {segment, purpose, code});
}

void TCRProcessDeposits::CheckLedgerPreferences()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const TCROption* options = CurrentCrOption();
    if (!options) throw qor::EAssertionFailed("The cash-receipts options are not available");
    qor::StringList messages;
    // Looked up by key with the code as a literal; a blank code is not looked up.
    auto check = [&](const std::string& code, bool activity, const char* segment, const char* purpose) {
        bool found = false;
        if (!qor::TrimmedView(code).empty()) {
            TKysModelHeapScope heap(storage);
            found = activity ? storage.FetchGlChtActivitiesByKey(code)->Count() > 0
                             : storage.FetchGlChtAccountsByKey(code)->Count() > 0;
        }
        if (!found) messages.add(PreferenceSegmentMessage(segment, purpose, code));
    };
    check(options->DueToActivityCodeStr(), true, "Department", "Due To");
    check(options->DueToAccountCodeStr(), false, "Account", "Due To");
    check(options->DueFromActivityCodeStr(), true, "Department", "Due From");
    check(options->DueFromAccountCodeStr(), false, "Account", "Due From");
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList(kCrPreferenceHeading, messages);
}

void TCRProcessDeposits::ChooseRunDepartment()
{
    TCrReceiptsList& receipts = SelectedReceipts();
    if (receipts.ReceiptCount() == 0) return;
    if (TCrTransmittalUtils::UserDepartmentReceives()) {
        Department = TCrTransmittalUtils::CurrentUserDepartment();
        return;
    }
    TCRReceipt* first = receipts.ReceiptAt(0);
    Department = first ? first->Department() : nullptr;
}

void TCRProcessDeposits::CheckSelection()
{
    CheckLedgerPreferences();
    SelectedReceipts().CheckDepositSelection();
    ChooseRunDepartment();
}

bool TCRProcessDeposits::HasReceiptWarnings()
{
    // Both tables have a receipt key: the criteria name the list's.
    const std::string where = criteria_->WhereClause("cr_list_receipts");
    std::string sql =
        "select first 1 cr_receipts_warnings.cr_receipt_warning_id from cr_list_receipts join cr_receipts_warnings "
        "on cr_list_receipts.cr_receipt_id = cr_receipts_warnings.cr_receipt_id ";
    if (!where.empty()) sql += " where " + where;
    std::unique_ptr<TQorIbxQuery> query = KYDao::SuiteStorage().CreateQuery();
    query->prepare(sql);
    query->open();
    const bool any = !query->eof();
    query->close();
    return any;
}

bool TCRProcessDeposits::AllReceiptsFromUserDepartment()
{
    TCrReceiptsList& receipts = SelectedReceipts();
    if (receipts.ReceiptCount() == 0 || !TCrTransmittalUtils::UserDepartmentSends()) return true;
    const TCRDepartment* user = TCrTransmittalUtils::CurrentUserDepartment();
    const int32_t userId = user ? user->CrDeptId() : 0;
    for (int i = 0; i < receipts.ReceiptCount(); ++i) {
        const TCRReceipt* receipt = receipts.ReceiptAt(i);
        if (receipt && receipt->CrDeptId() != userId) return false;
    }
    return true;
}

void TCRProcessDeposits::NotifyProgress()
{
    if (OnProgress) OnProgress(*this, Percent);
}

bool TCRProcessDeposits::NotifyError(const std::exception& error)
{
    bool abort = false;
    if (OnError) OnError(*this, error, abort);
    return abort;
}

void TCRProcessDeposits::addCreatedDeposit(int32_t depositId)
{
    if (createdIndex_.insert(depositId).second) CreatedDepositIds.push_back(depositId);
}

void TCRProcessDeposits::checkReceiptLines(TCRReceipt& receipt)
{
    // Also without ledger posting, where no consolidation looks at the lines.
    TCrReceiptDetailEntries& details = receipt.CRReceiptDetails();
    if (details.Count() == 0)
        throw ECrProcessDepositException(
            processDepositsReplace(kCrReceiptWithoutDetails, "%s", receipt.ReceiptNbrstr()));
    if (details.ItemAt(0)->CrReceiptDetailDistEntries().Count() == 0)
        throw ECrProcessDepositException(
            processDepositsReplace(kCrReceiptWithoutDistributions, "%s", receipt.ReceiptNbrstr()));
}

void TCRProcessDeposits::BuildDepositsAndPostings()
{
    TCrReceiptsList& receipts = SelectedReceipts();
    const int count = receipts.ReceiptCount();
    if (count == 0) return;

    // What the run read: the row-lock check in the apply compares with it.
    asRead_.clear();
    asRead_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TCRReceipt* receipt = receipts.ReceiptAt(i);
        if (!receipt) throw qor::EAssertionFailed("The selected receipts need their class");
        asRead_.emplace_back(receipt->CrReceiptId(),
                             ReadState{receipt->CrReceiptStatusCodeId(), receipt->HasbeenreturnedYn()});
    }

    // The receipts' lines and distributions in a few statements, and the
    // payables options (read for every bank total) at most once.
    std::vector<int32_t> ids;
    ids.reserve(asRead_.size());
    for (const auto& [id, state] : asRead_) ids.push_back(id);
    const TCrReceiptDetailPrefetch lines(ids);
    const TCrApOptionsReadOnce apOptions;

    if (!Department) ChooseRunDepartment();
    // A run without a date is dated today: its deposits, ledger transactions
    // and receipts all take the same day.
    if (DepositDate.days() == 0) DepositDate = qor::DateTime(KYDao::SuiteStorage().ServerDate().days());
    std::unique_ptr<TCrDepositStrategy> deposits =
        TCrDepositFactory::ForDepartment(Department, criteria_->PaymentMethodID);
    std::unique_ptr<TCrConsolidation> consolidation = TCrConsolidationFactory::ForDepartment(Department, false);
    consolidation->DepositDate = DepositDate;
    std::unique_ptr<TCrPostToGL> poster = TCrPostToGLFactory::ForCaller(*this);
    std::unique_ptr<TCrUpdateReceipt> updater;

    deposits->BeginRun(DepositDate);
    for (int i = 0; i < count; ++i) {
        TCRReceipt& receipt = *receipts.ReceiptAt(i);
        Percent = static_cast<float>(i + 1) / static_cast<float>(count) * 100.0f;
        // A receipt of zero without lines has nothing to deposit or post: it
        // is only marked deposited with the others (it has no bank total,
        // and may come before any deposit of the run exists).
        const bool posts = !TCrConsolidation::NothingToPost(receipt);
        if (posts) checkReceiptLines(receipt);
        TCrUpdateReceiptFactory::Prepare(updater, receipt, *deposits);
        if (posts) consolidation->BeginReceiptTransaction(receipt);
        deposits->AddReceiptToDeposits(receipt, *consolidation);
        if (posts) {
            ProcessDepositsReadOnly readOnly(receipt);
            poster->PostReceipt(receipt, *consolidation);
        }
        updater->SetReceipt(&receipt);
        updater->UpdateStatus();
        if (posts) consolidation->LinkToDeposit(deposits->CurrentDepositId());
        NotifyProgress();
        // Every deposit this receipt went into, not only its last bank
        // total's: each needs its slip.
        for (const int32_t depositId : deposits->ReceiptDepositIds()) addCreatedDeposit(depositId);
        if (!posts) continue;
        addCreatedDeposit(deposits->CurrentDepositId());
        if (consolidation->LinkRow)
            ReceiptLinkIds.emplace_back(std::to_string(updater->Receipt()->CrReceiptId()),
                                        consolidation->LinkRow->CrDepositGlTrxId());
    }
    if (!ReceiptLinkIds.empty()) deposits->LinkLedgerTransactions(receipts, ReceiptLinkIds);
    deposits->FinishRun();
    consolidation->RemoveZeroEntries();
    // Every transaction of the run, and every fund within each, must balance:
    // the handler hears of it first, but an unbalanced run is never applied.
    try {
        consolidation->BeforeApply();
    } catch (const EGlOutOfBalance& e) {
        NotifyError(e);
        throw;
    }
    Percent = 100;
    NotifyProgress();
}

void TCRProcessDeposits::refuseChangedReceipts()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unordered_map<int32_t, const ReadState*> read;
    read.reserve(asRead_.size());
    for (const auto& [id, state] : asRead_) read.emplace(id, &state);

    // Receipts whose row differs from what the run read, or is missing.
    std::unordered_set<int32_t> changed;
    auto lockRows = [&](size_t from, size_t to) {
        std::string ids;
        for (size_t i = from; i < to; ++i) {
            if (!ids.empty()) ids += ", ";
            ids += kydao::integerLiteral(asRead_[i].first);
        }
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery();
        query->prepare(
            "select CR_RECEIPT_ID, CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN from CR_RECEIPTS where "
            "CR_RECEIPT_ID in (" +
            ids + ") with lock");
        query->open();
        std::unordered_set<int32_t> seen;
        for (; !query->eof(); query->next()) {
            const int32_t id = query->field(0u).asInt32();
            seen.insert(id);
            const auto it = read.find(id);
            if (it == read.end()) continue;
            const int32_t status = query->field(1u).isNull() ? 0 : query->field(1u).asInt32();
            if (status != it->second->status ||
                qor::Trimmed(query->field(2u).asString()) != qor::Trimmed(it->second->returned))
                changed.insert(id);
        }
        query->close();
        for (size_t i = from; i < to; ++i)
            if (!seen.count(asRead_[i].first)) changed.insert(asRead_[i].first);
    };
    for (size_t from = 0; from < asRead_.size(); from += kProcessDepositsLockChunk) {
        const size_t to = std::min(asRead_.size(), from + kProcessDepositsLockChunk);
        bool held = false;
        try {
            lockRows(from, to);
        } catch (const fb::Error& e) {
            if (!e.isLockConflict()) throw;
            held = true;
        }
        if (!held && changed.empty()) continue;
        // The first receipt, in the run's order, that another workstation
        // changed or holds; a held chunk is locked row by row to find it.
        int32_t refused = 0;
        for (size_t i = from; i < to && refused == 0; ++i) {
            const int32_t id = asRead_[i].first;
            if (held && !changed.count(id)) {
                try {
                    lockRows(i, i + 1);
                } catch (const fb::Error& e) {
                    if (!e.isLockConflict()) throw;
                    refused = id;
                }
            }
            if (changed.count(id)) refused = id;
        }
        // A conflict that no single row shows again still refuses the run.
        if (refused == 0) refused = asRead_[from].first;
        const TCRReceipt* receipt = TCRReceipt::FindCrReceipt(refused);
        const std::string number = receipt ? receipt->UIReceiptNbr() : std::to_string(refused);
        throw ECrProcessDepositException(processDepositsReplace(kCrReceiptChangedByOtherUser, "%s", number));
    }
}

void TCRProcessDeposits::ProcessAll()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Refused at once, before the run makes a row, while a receipt is being
    // entered; and no receipt begins while the run is under way.
    const KYDao::TStorage::TWorkMark work(storage);
    try {
        BuildDepositsAndPostings();
        if (!asRead_.empty()) {
            ProcessDepositsNoWait noWait(storage.Transaction());
            storage.BeginUpdates();
            refuseChangedReceipts();
            storage.ApplyUpdates();
        }
    } catch (...) {
        if (storage.Transaction().inTransaction()) storage.Transaction().rollback();
        storage.CancelUpdates();
        dropSelection();
        throw;
    }
    dropSelection();
}
