/*
 * Rebuilds the ledger preview of a chosen set of receipts. A selection holds either criteria or a
 * list of keys, and Conditions turns both into where conditions, which Count and
 * CrRefreshReceiptsPass run in the same way. The pass reads all keys first and then refreshes and
 * applies one receipt at a time, so a stop or an error does not cancel those applied before.
 * TCrRefreshCashReceipts sets up the selection for each occasion and hands it to the dialog.
 */
#include "CRRefreshCashReceipts.h"

#include <QCheckBox>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptLoadGLPreview.h"
#include "CRRefreshGLPreviewToolFrm.h"
#include "CRSummaryCodes.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorDialogs.h"
#include "QorIbxModels.h"
#include "QorLockWindow.h"
#include "QorText.h"

namespace {

std::string refreshStatement(const char* head, const std::string& condition)
{
    std::string sql = head;
    if (!qor::TrimmedView(condition).empty()) sql += " where " + condition;
    return sql;
}

// Reads in a transaction of its own, ended without a commit.
template <class Work>
void refreshReadOnly(Work work)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        // Declared inside the try block, so the query is destroyed before either rollback ends the
        // transaction it uses.
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        work(*query);
    } catch (...) {
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
    if (transaction->inTransaction()) transaction->rollback();
}

}  // namespace

TCrRefreshSelection::TCrRefreshSelection()
{
    Criteria.ResetToDefaults();
}

void TCrRefreshSelection::CopyFrom(const TCrRefreshSelection& other)
{
    Criteria.CopyCriteria(other.Criteria);
    Listed = other.Listed;
    Keys = other.Keys;
}

// Criteria give exactly one condition, and a blank one selects every receipt. Keys 7, 8 and 9 give
// "cr_receipt_id in (7,8,9)", with a new condition for each kCrRefreshKeysPerChunk keys. An empty
// key list gives no condition at all, which must stay different from a blank one: it means no
// receipts.
std::vector<std::string> TCrRefreshSelection::Conditions() const
{
    if (!Listed) return {Criteria.WhereClause()};
    std::vector<std::string> chunks;
    for (size_t from = 0; from < Keys.size(); from += kCrRefreshKeysPerChunk) {
        std::string list;
        for (size_t i = from; i < Keys.size() && i < from + kCrRefreshKeysPerChunk; ++i)
            list += (list.empty() ? "" : ",") + std::to_string(Keys[i]);
        chunks.push_back("cr_receipt_id in (" + list + ")");
    }
    return chunks;
}

// Counts receipts found in the table, not keys, so a listed receipt deleted since is left out.
int TCrRefreshSelection::Count() const
{
    int count = 0;
    const std::vector<std::string> conditions = Conditions();
    if (conditions.empty()) return 0;
    refreshReadOnly([&](TQorIbxQuery& query) {
        for (const std::string& condition : conditions) {
            query.prepare(refreshStatement("Select count(*) from cr_receipts ", condition));
            query.open();
            if (!query.eof()) count += query.field(0u).asInt32();
            query.close();
        }
    });
    return count;
}

// The criteria play no part in a listed selection, so their status is not asked for one.
bool TCrRefreshSelection::SelectsImported() const
{
    return !Listed && Criteria.ReceiptStatus == TCrReceiptStatusEnum::esImported;
}

int CrRefreshReceiptsPass(const TCrRefreshSelection& selection, bool refreshDescriptions,
                          const TCrRefreshPassEvents& events)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Refused before the first receipt is read while a receipt is being
    // entered: every receipt's refresh is applied on its own.
    const KYDao::TStorage::TWorkMark work(storage);
    // All keys are collected before the first refresh, so the reading transaction has ended when
    // updates begin.
    std::vector<int32_t> keys;
    refreshReadOnly([&](TQorIbxQuery& query) {
        for (const std::string& condition : selection.Conditions()) {
            query.prepare(refreshStatement("Select cr_receipt_id from cr_receipts ", condition));
            query.open();
            for (; !query.eof(); query.next()) keys.push_back(query.field(0u).asInt32());
            query.close();
        }
    });
    const int count = static_cast<int>(keys.size());
    int done = 0;
    for (const int32_t key : keys) {
        try {
            TCRReceipt* receipt = TCRReceipt::FindCrReceipt(key);
            // Not counted in `done`, though still in the total: of five keys with one gone,
            // progress ends at 4 of 5 and the result is 4.
            if (!receipt) continue;  // gone since the selection
            TCrReceiptLoadGLPreview builder;
            builder.Source = &receipt->CRReceiptDetails();
            builder.Refresh(refreshDescriptions);
            receipt->RecordWarnings();
            // Reported before the updates are applied, so an exception from the callback cancels
            // this receipt's changes.
            if (events.OnProgress) events.OnProgress(done + 1, count, *receipt);
            storage.ApplyUpdates();
        } catch (...) {
            // Drops the changes of the failed receipt only, then ends the pass by passing the
            // error on.
            storage.CancelUpdates();
            throw;
        }
        ++done;
        // Asked only after a receipt has been applied, so cancelling does not leave one half done.
        if (events.Cancelled && events.Cancelled()) break;
    }
    return done;
}

TCrRefreshCashReceipts::TCrRefreshCashReceipts() = default;
TCrRefreshCashReceipts::~TCrRefreshCashReceipts() = default;

void TCrRefreshCashReceipts::RefreshOpenReceipts()
{
    // Keys from an earlier call may remain; they are ignored while Listed is false.
    selection_.Listed = false;
    selection_.Criteria.ResetToDefaults();
    run(false);
}

void TCrRefreshCashReceipts::RefreshImportedReceipts()
{
    // Every imported receipt: the defaults' payment type and department
    // would leave the others without their rows.
    selection_.Listed = false;
    selection_.Criteria.ResetToDefaults();
    selection_.Criteria.PaymentMethodID = 0;
    selection_.Criteria.FilterByDefaultDepartment = false;
    selection_.Criteria.ReceiptStatus = TCrReceiptStatusEnum::esImported;
    run(true);
}

void TCrRefreshCashReceipts::RefreshListedReceipts(const std::vector<int32_t>& keys)
{
    selection_.Criteria.ResetToDefaults();
    selection_.Listed = true;
    selection_.Keys = keys;
    run(true);
}

// Counts first, so an empty selection ends without a question or a dialog. With AskFirst off the
// question is skipped; otherwise any answer but Yes ends here.
void TCrRefreshCashReceipts::run(bool afterImport)
{
    if (selection_.Count() <= 0) return;
    // Released before the question and the dialog, both of which need the clerk to see and use the
    // screen.
    ScreenLock().ReleaseScreenLock();
    if (AskFirst &&
        ShowMsgDialog(Question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    TCRRefreshGLPreviewToolForm dialog;
    if (afterImport) {
        // The lines keep the descriptions the import read from its file.
        dialog.ckbUpdateTranCode()->setChecked(false);
        dialog.RunAutomatic(selection_);
    } else {
        dialog.RunWithConfirmation(selection_);
    }
}

// Must run before the hook is called. Each call builds its own object, so no selection carries
// over.
void RegisterCrRefreshOpenReceipts()
{
    CrRefreshOpenReceiptsHook() = [] {
        TCrRefreshCashReceipts refresh;
        refresh.RefreshOpenReceipts();
    };
}
