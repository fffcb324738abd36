/*
 * Voids receipts, returns deposited ones and books their reversals as new rows in the suite's
 * shared working collections. The rules methods at the end check the receipt's status, then hand
 * their row changes to CrApplyWithFreshNumbers, which applies them as one unit and repeats them
 * when a receipt number or a row lock collides. Inside such a unit the ledger consolidation comes
 * first, then the negated copy of the receipt, the ledger reversal and, for a return, the deposit
 * rows; BeforeApply on the consolidation closes the unit. TCrPendingRowsMark puts the working rows
 * back after a failed attempt.
 */
#include "CRReceiptVoid.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptUtils.h"
#include "FbError.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "QorConversions.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

// Holds the one maker that Register, Available and Create share. As a static inside a function it
// is built on first use, so a registration during program start works whatever the order in which
// source files are initialized. It stays empty until Register runs.
TCrConsolidationFactory::Maker& CrVoidConsolidationMaker()
{
    static TCrConsolidationFactory::Maker maker;
    return maker;
}

constexpr const char* kCrVoidLineBreak = "\r\n";
constexpr size_t kCrVoidLedgerTextWidth = 255;
// A number another workstation takes between our read and our apply is
// rare; a few fresh numbers settle it, an endless race is an error.
constexpr int kCrVoidApplyAttempts = 5;

// Limits a text to the 255 chars used for ledger references and descriptions. Shorter text comes
// back whole, an empty one stays empty; the count is in chars of the std::string, not in displayed
// letters.
std::string CrVoidCut(const std::string& text)
{
    return text.substr(0, kCrVoidLedgerTextWidth);
}

// Builds a condition such as "Cr_Receipt_ID = 7". The column name goes in as it is, so pass only
// literals from the code; the key goes through integerLiteral.
std::string CrVoidKeyFilter(const char* column, int32_t key)
{
    return std::string(column) + " = " + kydao::integerLiteral(key);
}

// The deposit rows that still hold the receipt as not voided.
TCrDepositDetails& CrVoidLiveDepositRows(int32_t receiptId)
{
    // INT32_MAX as the page size makes the first page hold every matching row, so callers can loop
    // over it without paging.
    return *KYDao::SuiteStorage().FetchCrDepositDetailsFirstPage(
        INT32_MAX, CrVoidKeyFilter("Cr_Receipt_ID", receiptId) + " and ReceiptVoidedYn = 'n'",
        CrSortedKeyOrder("CR_DEPOSIT_DETAIL_ID"));
}

// A flag set for the length of a step, back also on an exception.
class CrVoidFlagScope {
public:
    // The value for the end of the scope is the opposite of `during`, not the value found on
    // entry. Use it only for flags that rest at that opposite: with during = true the flag is
    // false afterwards, even if it was true before. For the same reason two scopes on one flag
    // must not be nested.
    CrVoidFlagScope(bool& flag, bool during) : flag_(flag), after_(!during) { flag_ = during; }
    ~CrVoidFlagScope() { flag_ = after_; }
    CrVoidFlagScope(const CrVoidFlagScope&) = delete;
    CrVoidFlagScope& operator=(const CrVoidFlagScope&) = delete;

private:
    // A reference, so the object that owns the flag must outlive the scope.
    bool& flag_;
    bool after_;
};

// Fills a guard message with the deposit's number and date. The text must contain both %d and %s:
// if one is missing, find gives npos and replace throws std::out_of_range instead of producing a
// message.
std::string CrVoidFormatGuard(const char* text, const TCustomCrDeposit& deposit)
{
    std::string message = text;
    message.replace(message.find("%d"), 2, std::to_string(deposit.CrDepositId()));
    message.replace(message.find("%s"), 2, DateToDisplay(qor::DateTime(deposit.CrDepositDate())));
    return message;
}

// Column values straight between two holders: an undo must not run the
// business setters again.
bool CrVoidCopyState(const kydao::TTableState& from, kydao::TTableState& to)
{
    bool changed = false;
    const kydao::TableInfo& info = from.Info();
    for (int i = 0; i < info.columnCount(); ++i) {
        // The column kind decides which accessor holds the value: dates and floats are read as
        // numbers, texts and memos as text, and the remaining kinds as integers.
        switch (info.column(i).kind) {
            case kydao::ColKind::Date:
            case kydao::ColKind::Float:
                if (to.Number(i) == from.Number(i)) continue;
                to.SetColNumber(i, from.Number(i));
                break;
            case kydao::ColKind::Text:
            case kydao::ColKind::Memo:
                if (to.Text(i) == from.Text(i)) continue;
                to.SetColText(i, from.Text(i));
                break;
            default:
                if (to.Int(i) == from.Int(i)) continue;
                to.SetColInt(i, from.Int(i));
                break;
        }
        changed = true;
    }
    return changed;
}

}  // namespace

// --- Consolidation factory ---------------------------------------------------

std::unique_ptr<TCrConsolidation> TCrConsolidationFactory::Create(TCRDepartment* department, bool forOneReceipt)
{
    // Throws before any row is changed, which is why VoidUndeposited creates its consolidation
    // ahead of its first change to the receipt.
    if (!CrVoidConsolidationMaker()) throw qor::Exception(kCrLedgerReversalNotAvailable);
    return CrVoidConsolidationMaker()(department, forOneReceipt);
}

bool TCrConsolidationFactory::Available()
{
    return static_cast<bool>(CrVoidConsolidationMaker());
}

void TCrConsolidationFactory::Register(Maker maker)
{
    CrVoidConsolidationMaker() = std::move(maker);
}

// Recognizes the collision by the text of the error. Both parts must be there, the constraint name
// and the duplicate value message, so a duplicate in another table or another kind of failure on
// this constraint isn't taken for a number collision. Upper-casing first makes the test
// independent of the server's letter case.
bool CrIsDuplicateReceiptNumber(const std::exception& e)
{
    const std::string upper = qor::UpperAscii(e.what());
    return upper.find("RECEIPTS_CRDEPTID_RECEIPTNUM") != std::string::npos &&
           upper.find("ATTEMPT TO STORE DUPLICATE VALUE") != std::string::npos;
}

// Runs addRows and applies the result, up to five times. The callback may run more than once, so
// it has to take its numbers and create its rows itself; anything prepared outside is reused by
// the next attempt. A collision on attempts 1 to 4 leads to another try, one on attempt 5 reaches
// the caller, and an error of another kind reaches the caller at once.
void CrApplyWithFreshNumbers(const std::function<void()>& addRows)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark work(storage);
    for (int attempt = 1;; ++attempt) {
        // A new mark for each attempt, taken before addRows touches anything, so Restore leads
        // back to the rows as they were when this attempt began.
        TCrPendingRowsMark mark;
        try {
            addRows();
            storage.ApplyUpdates();
            return;
        } catch (const std::exception& e) {
            // Restore comes before the decision to rethrow: the caller gets the exception with the
            // working rows already back, also when no further attempt follows.
            mark.Restore();
            const auto* server = dynamic_cast<const fb::Error*>(&e);
            // A lock conflict counts like a duplicate number, since another workstation may hold
            // the row that numbers are taken from.
            const bool numbering = CrIsDuplicateReceiptNumber(e) || (server && server->isLockConflict());
            if (!numbering || attempt >= kCrVoidApplyAttempts) throw;
        }
    }
}

// Throws for the first new receipt that isn't complete. Complete means a number above 0 and either
// lines or a link to the receipt it copies. A new receipt with number 12 but no lines and no link
// is refused, and so is one with lines but number 0. The caller can name a receipt whose lines
// aren't in the working collection yet through enteredWithLines.
void CrRefuseUnfinishedReceipts(const TCustomCrReceipt* enteredWithLines)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Collected once up front, so the loop over the receipts needs one lookup each instead of a
    // walk through all the lines.
    std::unordered_set<int32_t> withLines;
    TCrReceiptDetails& details = storage.CrReceiptDetailsWorking();
    for (int i = 0; i < details.Count(); ++i)
        withLines.insert(static_cast<TCustomCrReceiptDetail*>(details.ModelAt(i))->CrReceiptId());
    TCrReceipts& receipts = storage.CrReceiptsWorking();
    for (int i = 0; i < receipts.Count(); ++i) {
        const auto* receipt = static_cast<TCustomCrReceipt*>(receipts.ModelAt(i));
        // Rows read from the database are not new: their lines may not be read.
        if (storage.Original(receipt->Info().id).ModelByItemID(receipt->TwinItemID())) continue;
        const bool copiesAnother = !IsNullInteger(receipt->CrOrigReceiptReturnedId());  // a void's or an edit's
        const bool hasLines = withLines.count(receipt->CrReceiptId()) > 0 || receipt == enteredWithLines;
        if (receipt->ReceiptNum() > 0 && (hasLines || copiesAnother)) continue;
        const std::string payer = NullAsEmpty(receipt->CustomerName());
        throw ECrReceiptException(FormatWinMessage(kCrUnfinishedReceipt, {payer, CurrToDisplay(receipt->AmountDue())}));
    }
}

// Saves the transaction's options and switches wait off, so that a row held by another transaction
// raises a lock conflict instead of blocking until the other side finishes. CrIsHeldRow recognizes
// that error. The destructor puts the saved options back, also on an exception.
TCrNoWaitScope::TCrNoWaitScope() : saved_(KYDao::SuiteStorage().Transaction().options())
{
    fb::TransactionOptions options = saved_;
    options.wait = false;
    KYDao::SuiteStorage().Transaction().setOptions(options);
}

TCrNoWaitScope::~TCrNoWaitScope()
{
    KYDao::SuiteStorage().Transaction().setOptions(saved_);
}

bool CrIsHeldRow(const std::exception& e)
{
    const auto* server = dynamic_cast<const fb::Error*>(&e);
    return server && server->isLockConflict();
}

// --- Pending rows mark -------------------------------------------------------

struct TCrPendingRowsMark::Table {
    // Points to the live working collection, which is not owned here and must outlive the mark.
    kydao::TTableModels* rows;
    struct Row {
        // Rows are remembered by sync key rather than by pointer, because a row may be deleted and
        // created again before Restore looks for it.
        int32_t syncKey;
        kydao::TableStatePtr values;
    };
    std::vector<Row> before;
};

// Takes a copy of every row in the twelve collections listed below. The cost grows with the number
// of loaded rows, and Restore can only put back what is listed: code that runs under
// CrApplyWithFreshNumbers and changes a further table needs that table added here.
TCrPendingRowsMark::TCrPendingRowsMark()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    kydao::TTableModels* touched[] = {
        &storage.CrReceiptsWorking(),
        &storage.CrReceiptDetailsWorking(),
        &storage.CrReceiptDetailDistsWorking(),
        &storage.CrReceiptBanksWorking(),
        &storage.CrReceiptCheckDetailsWorking(),
        &storage.CrReceiptsWarningsWorking(),
        &storage.CrDepositsWorking(),
        &storage.CrDepositDetailsWorking(),
        &storage.CrDepositGlTrxsWorking(),
        &storage.GlTrxTransactionsWorking(),
        &storage.GlTrxEntriesWorking(),
        &storage.CrDepartmentsWorking(),
    };
    for (kydao::TTableModels* rows : touched) {
        Table table{rows, {}};
        for (int i = 0; i < rows->Count(); ++i) {
            kydao::TTableModel* row = rows->ModelAt(i);
            // A separate state object is needed because the row's own state is changed in place;
            // keeping a pointer to it would save the new values along with the old.
            auto values = std::make_shared<kydao::TTableState>(row->Info());
            CrVoidCopyState(*row->GetModelState(), *values);
            table.before.push_back({row->SyncKeyID(), std::move(values)});
        }
        tables_.push_back(std::move(table));
    }
}

// Defined here because Table is only complete in this file, and destroying the list of tables
// needs the complete type.
TCrPendingRowsMark::~TCrPendingRowsMark() = default;

// Works in two passes per table. The first brings each saved row back to its saved values, adding
// it again if it was deleted. The second looks at the rows that were not there at the mark: one
// with a stored original takes the stored values, one without was added by the failed attempt and
// is removed.
void TCrPendingRowsMark::Restore()
{
    for (Table& table : tables_) {
        kydao::TTableModels& rows = *table.rows;
        auto restore = [](kydao::TTableModel& row, const kydao::TTableState& values) {
            if (CrVoidCopyState(values, *row.GetModelState())) row.NotifyChanged();
        };
        std::vector<int32_t> kept;
        for (const Table::Row& saved : table.before) {
            auto* row = static_cast<kydao::TTableModel*>(rows.FindBySyncKey(saved.syncKey));
            if (!row) {
                // Deleted since the mark: back in, as the same row.
                row = rows.AddModel();
                row->SetSyncKeyID(saved.syncKey);
            }
            restore(*row, *saved.values);
            kept.push_back(saved.syncKey);
        }
        // Runs from the end because DeleteModel(i) moves later rows down; going backwards, the
        // indexes still to be visited stay valid.
        for (int i = rows.Count() - 1; i >= 0; --i) {
            kydao::TTableModel* row = rows.ModelAt(i);
            if (std::find(kept.begin(), kept.end(), row->SyncKeyID()) != kept.end()) continue;
            // Read since the mark: its stored values; added since: out.
            const auto* twin = static_cast<kydao::TTableModel*>(
                KYDao::SuiteStorage().Original(row->Info().id).FindBySyncKey(row->SyncKeyID()));
            if (twin)
                restore(*row, *const_cast<kydao::TTableModel*>(twin)->GetModelState());
            else
                rows.DeleteModel(i);
        }
    }
}

// --- Reversal operations -----------------------------------------------------

TCRReceipt* TCrReceiptUtils::MakeReversingReceipt(TCRReceipt& receipt, const std::string& reason, qor::DateTime date,
                                                  std::string& reversingNumber)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto& reversing = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
    // CopyValues has to come first, since everything below replaces copied values. The key in
    // particular must change before child rows are attached to it.
    reversing.CopyValues(receipt);
    if (date.days() != 0) reversing.SetTransactionDate(date.days());
    if (!reason.empty()) reversing.SetVoidReason(reason);
    reversing.SetCrReceiptId(storage.NextGeneratorValue("cr_receipts_ids", 1));
    reversing.SetReceiptNum(TakeNextReceiptNumber(reversing.CrDeptId()));
    // Returned is the starting status and the memo below suits a return; VoidUndeposited replaces
    // both after this call.
    reversing.ChangeStatus(TCrReceiptStatusEnum::esReturned);
    reversing.SetHasbeenreturnedYn("n");
    // This link also lets the reversing receipt pass CrRefuseUnfinishedReceipts without counting
    // its lines.
    reversing.SetCrOrigReceiptReturnedId(receipt.CrReceiptId());
    reversing.SetAmountDue(-receipt.AmountDue());
    reversing.SetChangeDue(-receipt.ChangeDue());
    reversing.SetCashAmountPaid(-receipt.CashAmountPaid());
    reversing.SetCheckAmountPaid(-receipt.CheckAmountPaid());
    reversing.SetElectronicAmountPaid(-receipt.ElectronicAmountPaid());
    reversing.SetTotalAmountPaid(-receipt.TotalAmountPaid());
    reversing.SetMemo(kCrDepositedOriginallyBy + receipt.UIReceiptNbr());
    // Read only after the new number is set; before that it would still reflect the number copied
    // from the original.
    reversingNumber = reversing.UIReceiptNbr();

    const int32_t oldKey = receipt.CrReceiptId();
    const int32_t newKey = reversing.CrReceiptId();
    // The stored rows as read (a copy of each list: adding clones to the
    // working collections must not disturb the walk).
    auto snapshot = [](kydao::TTableModels& rows) {
        std::vector<kydao::TTableModel*> list;
        for (int i = 0; i < rows.Count(); ++i) list.push_back(rows.ModelAt(i));
        return list;
    };
    const auto checks = snapshot(*storage.FetchCrReceiptCheckDetailsFirstPage(
        INT32_MAX, CrVoidKeyFilter("cr_receipt_id", oldKey), CrSortedKeyOrder("CR_RECEIPT_CHECK_DETAIL_ID")));
    for (kydao::TTableModel* model : checks) {
        auto* row = static_cast<TCustomCrReceiptCheckDetail*>(storage.CrReceiptCheckDetailsWorking().AddModel());
        row->CopyValues(*model);
        // The check rows keep their copied values apart from the two keys; unlike bank rows and
        // lines, no amount is negated here.
        row->SetCrReceiptCheckDetailId(storage.NextProvisionalCrReceiptCheckDetailsKey());
        row->SetCrReceiptId(newKey);
    }
    const auto banks = snapshot(receipt.CrReceiptBanks());
    // Each copied distribution names the copy of its bank row.
    std::unordered_map<int32_t, int32_t> bankCopyOf;
    for (kydao::TTableModel* model : banks) {
        auto* row = static_cast<TCustomCrReceiptBank*>(storage.CrReceiptBanksWorking().AddModel());
        row->CopyValues(*model);
        row->SetCrReceiptsBanksId(storage.NextProvisionalCrReceiptBanksKey());
        row->SetCrReceiptId(newKey);
        row->SetDepositAmt(-row->DepositAmt());
        bankCopyOf[static_cast<TCustomCrReceiptBank*>(model)->CrReceiptsBanksId()] = row->CrReceiptsBanksId();
    }
    const auto details = snapshot(*storage.FetchCrReceiptDetailsFirstPage(
        INT32_MAX, CrVoidKeyFilter("cr_receipt_id", oldKey), CrSortedKeyOrder("CR_RECEIPT_DETAIL_ID")));
    for (kydao::TTableModel* model : details) {
        const auto& detail = static_cast<TCustomCrReceiptDetail&>(*model);
        // Fetched before the new line is added, and as a snapshot, because the clones go into
        // working collections too.
        const auto dists = snapshot(*storage.FetchCrReceiptDetailDistsFirstPage(
            INT32_MAX, CrVoidKeyFilter("cr_receipt_detail_id", detail.CrReceiptDetailId()),
            CrSortedKeyOrder("CR_RECEIPT_DETAIL_DIST_ID")));
        auto* row = static_cast<TCustomCrReceiptDetail*>(storage.CrReceiptDetailsWorking().AddModel());
        row->CopyValues(*model);
        row->SetCrReceiptDetailId(storage.NextProvisionalCrReceiptDetailsKey());
        row->SetCrReceiptId(newKey);
        row->SetAmount(-row->Amount());
        for (kydao::TTableModel* distModel : dists) {
            auto* dist = static_cast<TCustomCrReceiptDetailDist*>(storage.CrReceiptDetailDistsWorking().AddModel());
            dist->CopyValues(*distModel);
            dist->SetCrReceiptDetailDistId(storage.NextProvisionalCrReceiptDetailDistsKey());
            dist->SetCrReceiptDetailId(row->CrReceiptDetailId());
            dist->SetAmount(-dist->Amount());
            const auto bank = bankCopyOf.find(dist->CrReceiptsBanksId());
            // A distribution whose bank row was not among the copied ones gets a null key, so the
            // copy never points at a bank row of the original receipt.
            dist->SetCrReceiptsBanksId(bank != bankCopyOf.end() ? bank->second : NullInteger);
        }
    }
    return &reversing;
}

// Voids each entry of the receipt's ledger preview through the consolidation and returns the
// transaction that holds the result. Without a consolidation it creates one for the receipt's
// department and begins the void transaction itself; a consolidation that is passed in must
// already have its transaction begun. The result can be null, as it is for a null receipt, and
// callers test it before setting texts.
TCustomGlTrxTransaction* TCrReceiptUtils::ReverseLedgerPosting(TCRReceipt* receipt, TCrConsolidation* consolidation)
{
    if (!receipt) return nullptr;
    std::unique_ptr<TCrConsolidation> own;
    if (!consolidation) {
        own = TCrConsolidationFactory::Create(receipt->Department(), false);
        own->CreateGLTransactionForVoid(*receipt, "", qor::DateTime(qor::kNullDateDays));
        consolidation = own.get();
    }
    TCrReceiptDetailDistEntries& preview = receipt->GLPreview();
    for (int i = 0; i < preview.Count(); ++i) consolidation->Void(*receipt, *preview.ItemAt(i));
    return consolidation->Transaction();
}

void TCrReceiptUtils::MarkDepositRowsVoided(TCRReceipt& receipt)
{
    TCrDepositDetails& rows = CrVoidLiveDepositRows(receipt.CrReceiptId());
    for (int i = 0; i < rows.Count(); ++i) rows.ModelAt(i)->SetReceiptvoidedyn("y");
}

// Adds a returned-item deposit for each bank deposit that held the old receipt, links it to the
// reversing receipt and has the consolidation post it. One receipt can sit in several deposits,
// for example a transmittal and a bank deposit; then only the bank deposit gets a counterpart.
void TCrReceiptUtils::AddReturnedItemDeposits(TCRReceipt& oldReceipt, TCRReceipt& reversing,
                                              TCrConsolidation& consolidation)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrDepositDetails& rows = CrVoidLiveDepositRows(oldReceipt.CrReceiptId());
    // The keys are copied out first because the loop below adds rows to the deposit details while
    // it runs.
    std::vector<int32_t> depositKeys;
    for (int i = 0; i < rows.Count(); ++i) depositKeys.push_back(rows.ModelAt(i)->CrDepositId());
    const TCROption* options = CurrentCrOption();
    for (const int32_t key : depositKeys) {
        TCRDeposit* deposit = TCRDeposit::FindDeposit(key);
        if (!deposit) continue;
        // A transmittal only handed the receipt to the receiving department;
        // the bank deposit that holds it too is what the bank takes back.
        const TCrDepositStatus status = deposit->StatusEnum();
        if (status == TCrDepositStatus::dsTransmittal || status == TCrDepositStatus::dsVoidedTransmittal) continue;
        auto* nsf = static_cast<TCustomCrDeposit*>(storage.CrDepositsWorking().AddModel());
        nsf->CopyValues(*deposit);
        nsf->SetCrDepositId(storage.NextGeneratorValue("cr_deposits_ids", 1));
        nsf->SetStatus(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsNSFVoid));
        nsf->SetCrDepositDate(reversing.TransactionDate());
        // Only the option to post nothing to the ledger sets "n"; missing options count as
        // posting.
        nsf->SetUpdateGlYn(options && options->PosttoGLNone() ? "n" : "y");
        // The original may be reconciled already; the bank has yet to show
        // the return, so the next reconciliation must offer it.
        nsf->SetReconciledYn("n");
        auto* link = static_cast<TCustomCrDepositDetail*>(storage.CrDepositDetailsWorking().AddModel());
        link->SetCrReceiptId(reversing.CrReceiptId());
        link->SetCrDepositId(nsf->CrDepositId());
        // Marked as voided from the start, so CrVoidLiveDepositRows doesn't take this link for a
        // deposit that still holds a live receipt.
        link->SetReceiptvoidedyn("y");
        // Only the part of the receipt that went to this deposit's bank account is taken back.
        // With 60.00 for one account and 40.00 for another, a deposit to the first gets -60.00. It
        // is set before the posting call, which is given this row.
        nsf->SetCrDepositAmount(-oldReceipt.TotalForBankAccount(deposit->BankId(), deposit->BankAccountCode()));
        consolidation.CreateCrDepositGLTrxForReturnedItem(*nsf);
    }
}

// --- Receipt operations ------------------------------------------------------

void TCRReceipt::VoidUndeposited(std::string& reversingNumber)
{
    reversingNumber.clear();
    const TCROption* options = CurrentCrOption();
    const bool returned = CurrentStatus() == TCrReceiptStatusEnum::esReturned;
    // The consolidation first: when the ledger cannot be reversed, the
    // receipt must stay exactly as it is.
    std::unique_ptr<TCrConsolidation> consolidation;
    // A returned receipt has its posting reversed whatever the posting option says; other receipts
    // only when posting goes through receipts. Otherwise consolidation stays null and the ledger
    // steps below are skipped.
    if ((options && options->PosttoGLViaReceipts()) || returned) {
        consolidation = TCrConsolidationFactory::Create(Department(), false);
        consolidation->CreateGLTransactionForVoid(*this, "", qor::DateTime(qor::kNullDateDays));
    }
    // The payment amounts stay as they are while the void changes the row.
    const CrVoidFlagScope voiding(Voiding, true);

    // A returned receipt keeps its returned status; only its reversing copy becomes voided.
    if (!returned) ChangeStatus(TCrReceiptStatusEnum::esVoided);
    RemoveWarnings();
    TCustomGlTrxTransaction* transaction =
        consolidation ? TCrReceiptUtils::ReverseLedgerPosting(this, consolidation.get()) : nullptr;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const std::string voidedBy = kCrVoidedBy + storage.ConnectedUser();
    std::string number;
    TCRReceipt* reversing = TCrReceiptUtils::MakeReversingReceipt(*this, voidedBy, storage.ServerDate(), number);
    reversing->ChangeStatus(TCrReceiptStatusEnum::esVoided);
    reversing->SetMemo(kCrVoidOfReceipt + UIReceiptNbr() + kCrVoidLineBreak + voidedBy);
    if (options && options->PosttoGLViaDeposits()) reversing->SetTransactionDate(0);
    SetMemo(kCrReceiptVoidedBy + number + kCrVoidLineBreak + voidedBy);
    reversingNumber = number;
    // Comes after the reversing receipt's memo has been replaced, because the ledger description
    // is taken from it.
    if (transaction) {
        transaction->SetReference(CrVoidCut(reversing->UIReceiptNbr()));
        transaction->SetDescription(CrVoidCut(reversing->Memo()));
    }
    if (consolidation) consolidation->BeforeApply();
}

// Fills this receipt as a fresh copy of a voided one, with its own key and the given status. The
// number is set to 0, so the receipt needs a real number before CrRefuseUnfinishedReceipts will
// accept it. The caller must have read the old receipt's check rows into the working collection,
// since only those are copied.
void TCRReceipt::CopyFromVoided(TCRReceipt& oldReceipt, TCrReceiptStatusEnum status)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The copied amounts stay as they are.
    const CrVoidFlagScope copying(AutoCalculateAmounts, false);
    CopyValues(oldReceipt);
    SetCrReceiptId(storage.NextGeneratorValue("cr_receipts_ids", 1));
    SetReceiptNum(0);
    ChangeStatus(status);
    SetHasbeenreturnedYn("n");
    SetCrOrigReceiptReturnedId(oldReceipt.CrReceiptId());
    SetVoidReason("");
    CRReceiptDetails().Assign(oldReceipt.CRReceiptDetails());
    // The check rows the caller read for the old receipt, as rows of this one.
    TCrReceiptCheckDetails& checks = storage.CrReceiptCheckDetailsWorking();
    // Collected before any copy is added, so the loop that adds rows doesn't walk over a growing
    // collection.
    std::vector<kydao::TTableModel*> old;
    for (int i = 0; i < checks.Count(); ++i)
        if (checks.ModelAt(i)->CrReceiptId() == oldReceipt.CrReceiptId()) old.push_back(checks.ModelAt(i));
    for (kydao::TTableModel* model : old) {
        auto* row = static_cast<TCustomCrReceiptCheckDetail*>(checks.AddModel());
        row->CopyValues(*model);
        row->SetCrReceiptId(CrReceiptId());
        row->SetCrReceiptCheckDetailId(storage.NextGeneratorValue("cr_receipt_check_details_ids", 1));
    }
    // A transmitted receipt is tied to the total it has now: the copied distribution becomes the
    // required total and is no longer free to change.
    if (status == TCrReceiptStatusEnum::esTransmitted) {
        RequiredTotal = TotalDistribution();
        TotalIsFree = false;
    }
}

// Throws when a transmitted receipt still sits in a transmittal or a bank deposit, with a message
// for each case. Deposits of other statuses, such as voided ones, don't block, and receipts that
// aren't transmitted pass at once. Rows are checked in key order, so with several deposits the
// first blocking one decides the message.
void TCRReceipt::GuardTransmittedReceipt()
{
    if (CurrentStatus() != TCrReceiptStatusEnum::esTransmitted) return;
    TCrDepositDetails& rows = *KYDao::SuiteStorage().FetchCrDepositDetailsFirstPage(
        INT32_MAX, CrVoidKeyFilter("cr_receipt_id", CrReceiptId()), CrSortedKeyOrder("CR_DEPOSIT_DETAIL_ID"));
    for (int i = 0; i < rows.Count(); ++i) {
        const TCRDeposit* deposit = TCRDeposit::FindDeposit(rows.ModelAt(i)->CrDepositId());
        if (!deposit) continue;
        switch (deposit->StatusEnum()) {
            case TCrDepositStatus::dsTransmittal:
                if (deposit->ReconciledYnBool())
                    throw ECrReceiptException(CrVoidFormatGuard(kCrGuardReconciledTransmittal, *deposit));
                throw ECrReceiptException(CrVoidFormatGuard(kCrGuardOpenTransmittal, *deposit));
            case TCrDepositStatus::dsDeposit:
                throw ECrReceiptException(CrVoidFormatGuard(kCrGuardBankDeposit, *deposit));
            default:
                break;
        }
    }
}

// Reverses a deposited receipt: a negated copy, the ledger reversal, the voided deposit rows and
// the returned-item deposits. The caller must pass a consolidation whose void transaction has
// begun, and calls BeforeApply afterwards. An empty reason leaves the receipt's existing void
// reason in use, for the copy as well.
void TCRReceipt::ReturnItem(TCrConsolidation* consolidation, const std::string& reason, qor::DateTime date)
{
    if (!reason.empty()) SetVoidReason(reason);
    if (!consolidation) throw qor::EAssertionFailed(kCrReturnItemNeedsConsolidation);
    std::string number;
    TCRReceipt* reversing = TCrReceiptUtils::MakeReversingReceipt(*this, VoidReason(), date, number);
    TCustomGlTrxTransaction* transaction = consolidation->Transaction();
    if (transaction) {
        if (date.days() != 0) transaction->SetTransactionDate(date.days());
        transaction->SetReference(CrVoidCut(number));
    }
    {
        // The flag covers only the ledger reversal and is false again before the deposits are
        // added, also if the reversal throws.
        const CrVoidFlagScope returning(consolidation->ReturningItem, true);
        TCrReceiptUtils::ReverseLedgerPosting(this, consolidation);
    }
    TCrReceiptUtils::MarkDepositRowsVoided(*this);
    TCrReceiptUtils::AddReturnedItemDeposits(*this, *reversing, *consolidation);
    SetMemo(kCrReversedBy + number);
    SetHasbeenreturnedYn("y");
    // Back to the transaction date the receipt had before a change made
    // since it was read. Reading sets the prior date to day 0: a receipt
    // returned as read keeps its date rather than losing it.
    if (PriorTransactionDate != 0) SetTransactionDate(PriorTransactionDate);
}

// Puts a receipt back among the undeposited ones after its deposit was voided: it reverses the
// posting, marks the deposit rows and chooses a status. The payment type's default status is set
// first. If the deposit's status is dsVoid and transmittals are in use, the department's role
// overrides it: a sending department gets esTransmitted, another or a missing department
// esNotDeposited.
void TCRReceipt::ReopenAfterDepositVoid(TCrConsolidation* consolidation, TCrDepositStatus depositStatus)
{
    TCrReceiptUtils::ReverseLedgerPosting(this, consolidation);
    TCrReceiptUtils::MarkDepositRowsVoided(*this);
    // A payment type or code that no longer exists would leave the receipt
    // with no status at all, out of every list: it counts as not deposited.
    const int32_t key = TCRPaymentType::DefaultStatusOf(CrPaymentTypeId());
    if (key > 0)
        SetCrReceiptStatusCodeId(key);
    else
        ChangeStatus(TCrReceiptStatusEnum::esNotDeposited);
    const TCROption* options = CurrentCrOption();
    if (depositStatus == TCrDepositStatus::dsVoid && options && options->UseTransmittalBool()) {
        const TCRDepartment* department = Department();
        const bool sends = department && department->TransmittalRole() == TCrTransmittalTypeEnum::ttSend;
        ChangeStatus(sends ? TCrReceiptStatusEnum::esTransmitted : TCrReceiptStatusEnum::esNotDeposited);
    }
}

// --- Rules -------------------------------------------------------------------

bool TCRReceiptBusinessRules::VoidOrReturn(TCrConsolidation* consolidation)
{
    TCRReceipt& receipt = Receipt();
    const TCrReceiptStatusEnum status = receipt.CurrentStatus();
    const bool undeposited =
        status == TCrReceiptStatusEnum::esNotDeposited || status == TCrReceiptStatusEnum::esPending;
    if (!undeposited && status != TCrReceiptStatusEnum::esDeposited) return false;
    KYDao::TStorage& storage = KYDao::SuiteStorage();

    std::string reason, number;
    qor::DateTime date;
    if (!undeposited) {
        reason = kCrReturnedItemReason;
        date = storage.ServerDate();
        // Asked before the apply loop starts, so a repeated attempt uses the same answer instead
        // of asking the user again.
        if (!AskVoidReason || !AskVoidReason(reason, date)) return false;
    }
    CrApplyWithFreshNumbers([&] {
        if (undeposited) {
            receipt.VoidUndeposited(number);
            return;
        }
        std::unique_ptr<TCrConsolidation> own;
        TCrConsolidation* used = consolidation;
        if (!used) {
            own = TCrConsolidationFactory::Create(receipt.Department(), false);
            used = own.get();
        }
        // The reversal belongs to the fiscal cycle of the return date, not of
        // the receipt's own date: a return in another fiscal year would
        // otherwise be booked in the receipt's year under the return's date.
        used->CreateGLTransactionForVoid(receipt, kCrReturnedItemDescription,
                                         date.days() != 0 ? date : qor::DateTime(qor::kNullDateDays));
        receipt.ReturnItem(used, reason, date);
        used->BeforeApply();
    });
    return true;
}

// Returns a deposited receipt with a reason and date the caller already has, without asking.
// Returns false for any other status. Unlike VoidOrReturn it uses the consolidation made for
// returned items and the caller's reason, cut to ledger width, when it begins the transaction.
bool TCRReceiptBusinessRules::ReturnDepositedReceipt(const std::string& reason, qor::DateTime date)
{
    TCRReceipt& receipt = Receipt();
    if (receipt.CurrentStatus() != TCrReceiptStatusEnum::esDeposited) return false;
    CrApplyWithFreshNumbers([&] {
        // A fresh consolidation on every attempt: the rows of a failed
        // attempt are gone, and so is the transaction it began.
        std::unique_ptr<TCrConsolidation> consolidation = TCrConsolidationFactory::ForReturnedItem(receipt);
        consolidation->BeginVoidTransaction(receipt, CrVoidCut(reason),
                                            date.days() != 0 ? date : qor::DateTime(qor::kNullDateDays));
        receipt.ReturnItem(consolidation.get(), reason, date);
        consolidation->BeforeApply();
    });
    return true;
}

// Stores a newly entered returned item together with its ledger posting. Account warnings stop it
// before a number is taken or a row is added.
void TCRReceiptBusinessRules::SaveReturnedItem()
{
    TCRReceipt& receipt = Receipt();
    qor::StringList messages;
    receipt.CollectAccountWarnings(messages);
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", messages);
    // The receipt and its posting are one apply: a failed posting or apply
    // leaves neither, and the wizard's input stays for a retry that stores
    // every row once. The posting's deposit strategy fills only deposits it
    // makes, so deposits read in or pending from other work stay as they are.
    CrApplyWithFreshNumbers([&] {
        // Taken inside the callback, so a repeated attempt gets a new number rather than colliding
        // on the same one again.
        receipt.SetReceiptNum(TCrReceiptUtils::TakeNextReceiptNumber(receipt.CrDeptId()));
        receipt.EnteredAsReturnedItem = true;
        receipt.SaveTransactions();
        receipt.SaveCheckDetails();
        PostReturnedItem();
    });
}

// Posts the entered receipt and places it in a returned-item deposit. It runs inside the apply of
// SaveReturnedItem, after the number is set, because the ledger reference is built from it. The
// strategy and the consolidation work in step: begin both, add the receipt, execute the posting,
// link the two, then finish both.
void TCRReceiptBusinessRules::PostReturnedItem()
{
    TCRReceipt& receipt = Receipt();
    std::unique_ptr<TCrConsolidation> consolidation = TCrConsolidationFactory::CreateForReturnedItem(receipt);
    // Its returned-item deposit is made here, and no deposit run will take it.
    consolidation->ReturningItem = true;
    std::unique_ptr<TCrPostToGL> poster = TCrPostToGLFactory::Create(*this);
    std::unique_ptr<TCrDepositStrategy> strategy =
        TCrDepositFactory::Create(receipt.Department(), receipt.CrPaymentTypeId());
    consolidation->DepositDate = qor::DateTime(receipt.PaymentDate());
    strategy->BeginUpdate(qor::DateTime(receipt.TransactionDate()));
    // Set before AddReceipt, so that the deposit made for this receipt carries the returned-item
    // status.
    strategy->DepositStatus = TCrDepositStatus::dsNSFVoid;
    consolidation->BeginReceiptTransaction(receipt);
    strategy->AddReceipt(receipt, *consolidation);
    {
        struct ReadOnlyScope {
            TCRReceipt& receipt;
            // Lifts the read-only mark also when the posting throws; otherwise the receipt would
            // stay locked for the retry.
            ~ReadOnlyScope() { receipt.MarkReadOnly(false); }
        } readOnly{receipt};
        receipt.MarkReadOnly(true);
        poster->Execute(receipt, *consolidation);
    }
    // A returned receipt of zero without lines has no bank row, so no
    // deposit, and no transaction to link to one.
    if (!TCrConsolidation::NothingToPost(receipt)) consolidation->LinkToDeposit(strategy->CurrentDepositId());
    if (TCustomGlTrxTransaction* transaction = consolidation->Transaction()) {
        transaction->SetDescription(CrVoidCut(receipt.VoidReason()));
        transaction->SetReference(CrVoidCut(receipt.UIReceiptNbr()));
    }
    strategy->FinishUpdate();
    consolidation->BeforeApply();
}
