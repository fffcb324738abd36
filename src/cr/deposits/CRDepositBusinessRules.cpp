/*
 * Finds deposits, derives the values shown for them, and voids a deposit together with the others
 * that share its receipts. A void needs its calls in order: AnyRelatedDeposits gathers the keys,
 * then VoidRelatedDeposits marks each deposit void and has it reopen its receipts. The work record
 * passed along collects the consolidations and keeps a receipt held by two deposits from being
 * reopened twice. A deposit's child lists are fetched on first use and kept until ReleaseLists.
 * Changes are made on the rows in memory; SaveData is the one place here that calls ApplyUpdates.
 */
#include "CRDepositBusinessRules.h"

#include <climits>
#include <map>

#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositDetailBusinessRules.h"
#include "CRListDepositGLTransBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDepositsStrategies.h"
#include "CRPublishedProps.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptCheckDetailBusinessRules.h"
#include "CrDepositGlTrxBusinessRules.h"
#include "CrDepositInfoForReceiptBusinessRules.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"

// Pairs the class name with its factory. The casts to TCRDeposit below succeed only for rows made
// through this class, so RegisterCrDepositClasses has to put it in the storage's slot first.
const ModelClass TCRDeposit::Class{"TCRDeposit", &MakeModel<TCRDeposit>};

namespace {

// The row limit for the FirstPage fetches, so large that the first page holds all the rows.
constexpr int32_t kCrDepositAllRows = INT32_MAX;
// The status code text of a returned receipt.
constexpr const char* kCrReturnedStatusCode = "Returned";

// The column goes into the SQL as it stands, so callers pass fixed names; only the key is turned
// into a literal.
std::string CrDepositKeyFilter(const char* column, int64_t key)
{
    return std::string(column) + " = " + kydao::integerLiteral(key);
}

// An empty flag, or any text other than a single y in either case, counts as no.
bool CrDepositYes(const std::string& flag)
{
    return qor::UpperAscii(flag) == "Y";
}

bool CrDepositTransmittalsUsed()
{
    const TCROption* options = CurrentCrOption();
    // Without a current option record, transmittals count as not used.
    return options && options->UseTransmittalBool();
}

// A row the void of its deposit passes over: voided in its deposit without
// transmittals. With them it still reopens a transmitted receipt whose bank
// deposit was voided, but never one the bank returned: its return reversed
// it.
bool CrDepositRowPassedOver(const TCustomCrListDepositReceipt& row, const TCRReceipt& receipt, bool transmittals)
{
    // Both parts must hold: a returned receipt whose row is not voided still gives false here, so
    // the void does reopen it.
    return CrDepositYes(row.Receiptvoidedyn()) && (!transmittals || receipt.HasBeenReturnedYnBool());
}

// Whether the void of the row's deposit reverses and reopens its receipt.
bool CrDepositRowReopens(const TCustomCrListDepositReceipt& row, bool transmittals)
{
    // Applies the same tests as the loop of ReopenDepositReceipts, without changing anything. The
    // two must stay in step: collectRelated uses this answer to decide whether a reconciled
    // deposit stands in the way of the void.
    const TCRReceipt* receipt = TCRReceipt::FindCrReceipt(row.CrReceiptId());
    return receipt && !CrDepositRowPassedOver(row, *receipt, transmittals) &&
           receipt->CurrentStatus() != TCrReceiptStatusEnum::esNotDeposited;
}

// A receipt of the deposit the bank returned: a return keeps the deposited
// status and marks the receipt returned.
bool CrDepositRowReturned(const TCustomCrListDepositReceipt& row)
{
    // The row's own status settles it without a receipt lookup; the comparison is case-sensitive.
    if (row.StatusCode() == kCrReturnedStatusCode) return true;
    const TCRReceipt* receipt = TCRReceipt::FindCrReceipt(row.CrReceiptId());
    return receipt && receipt->HasBeenReturnedYnBool();
}

}  // namespace

TCRDeposit::TCRDeposit()
{
    ReleaseLists();
}

TCRDeposit* TCRDeposit::FindDeposit(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    // The working collection comes first, so a deposit being edited is found with its unsaved
    // values instead of a second copy from the database.
    if (TCustomCrDeposit* deposit = storage.CrDepositsWorking().FindByKey(id))
        return dynamic_cast<TCRDeposit*>(deposit);
    // Keys of zero or below are looked for in the working collection only and never cause a
    // database read.
    if (id <= 0) return nullptr;
    return dynamic_cast<TCRDeposit*>(storage.FindCrDeposit(id));
}

TCRDeposit* TCRDeposit::RunDepositForBankAccount(int64_t bankId, std::string_view bankAccountCode)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    // A run holds one deposit per bank account: a handful of rows.
    TCrDeposits& working = storage.CrDepositsWorking();
    for (int i = 0; i < working.Count(); ++i) {
        TCustomCrDeposit* deposit = working.ModelAt(i);
        if (deposit->BankId() == bankId && deposit->BankAccountCode() == bankAccountCode)
            return dynamic_cast<TCRDeposit*>(deposit);
    }
    return nullptr;
}

TCRDeposit* TCRDeposit::LatestTransmittal(std::string_view departmentName)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    std::string name = qor::UpperAscii(std::string(departmentName));
    if (qor::TrimmedView(name).empty()) {
        const TCRDepartment* department = TCrTransmittalUtils::CurrentUserDepartment();
        // With no department for the user the name stays empty, and then only deposits with an
        // empty department name match, those without receipts among them.
        name = department ? qor::UpperAscii(department->DeptName()) : std::string();
    }
    TCrDeposits* rows = storage.FetchCrDepositsFirstPage(
        kCrDepositAllRows,
        "status = " + kydao::textLiteral(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsTransmittal)),
        "cr_deposit_date desc");
    // Newest date first: of the first date the department has rows on, the
    // one made last (the highest key), whatever order the date's rows come in.
    TCRDeposit* latest = nullptr;
    for (int i = 0; rows && i < rows->Count(); ++i) {
        auto* deposit = dynamic_cast<TCRDeposit*>(rows->ModelAt(i));
        if (!deposit) continue;
        // Stops at the first row of an older date once a match is held. With keys 8 and 9 of the
        // department on 4 May and key 7 on 3 May, 8 is taken, 9 replaces it, and 7 ends the loop.
        // Testing this before DeptName also saves reading the receipts of the older deposits.
        if (latest && deposit->CrDepositDate() != latest->CrDepositDate()) break;
        if (qor::UpperAscii(deposit->DeptName()) != name) continue;
        if (!latest || deposit->CrDepositId() > latest->CrDepositId()) latest = deposit;
    }
    return latest;
}

TCrDepositStatus TCRDeposit::StatusEnum() const
{
    return TCrConvertEnum::DepositStatusFromCode(Status());
}

void TCRDeposit::StoreStatusEnum(TCrDepositStatus status)
{
    SetStatus(TCrConvertEnum::DepositStatusCode(status));
}

bool TCRDeposit::ReconciledYnBool() const
{
    return CrDepositYes(ReconciledYn());
}

void TCRDeposit::StoreReconciledYnBool(bool value)
{
    // Lower case matters: ReconciledYnStr compares with "y" exactly, and VoidDeposit filters the
    // returned items on "n".
    SetReconciledYn(value ? "y" : "n");
}

bool TCRDeposit::UpdateGLYnBool() const
{
    return CrDepositYes(UpdateGlYn());
}

void TCRDeposit::StoreUpdateGLYnBool(bool value)
{
    SetUpdateGlYn(value ? "y" : "n");
}

std::string TCRDeposit::StatusStr() const
{
    return TCrConvertEnum::DepositStatusCaption(Status());
}

qor::Money CrSignedDepositAmount(TCrDepositStatus status, qor::Money amount)
{
    // An amount of 50.00 on a void gives -50.00. A voided transmittal has a status of its own,
    // falls to the default and keeps its sign.
    switch (status) {
        case TCrDepositStatus::dsBankDebit:
        case TCrDepositStatus::dsTranWithdrawal:
        case TCrDepositStatus::dsVoid:
            return -amount;
        default:
            return amount;
    }
}

qor::Money TCRDeposit::CrDepositAmountNbr() const
{
    return CrSignedDepositAmount(StatusEnum(), CrDepositAmount());
}

std::string TCRDeposit::BankNameStr() const
{
    const TBBBank* bank = TBBBank::FindByKey(BankId());
    return bank ? bank->Name() : std::string();
}

std::string TCRDeposit::BankRoutingNbrStr() const
{
    const TBBBank* bank = TBBBank::FindByKey(BankId());
    return bank ? bank->RoutingNumber() : std::string();
}

std::string TCRDeposit::BankAccountNumber() const
{
    const TBBBankAccount* account = TBBBankAccount::LookUpCode(BankAccountCode());
    return account ? account->BankAccountNumber() : std::string();
}

std::string TCRDeposit::DeptName()
{
    // Not const, because the first call may fetch the receipts. They come ordered by Receipt_Num,
    // which decides whose department is given.
    TCrListDepositReceipts& receipts = DepositReceipts();
    return receipts.Count() > 0 ? receipts.ModelAt(0)->DeptName() : std::string();
}

bool TCRDeposit::IsReceivedTransmittal() const
{
    // For a transmittal the reconciled flag means that it was received.
    return StatusEnum() == TCrDepositStatus::dsTransmittal && ReconciledYnBool();
}

TCrListDepositReceipts& TCRDeposit::DepositReceipts()
{
    // The filter takes the key, bank and account code as they are at the first call. If one of
    // them changes later, the kept list still belongs to the old values until ReleaseLists.
    if (!receipts_)
        receipts_ = KYDao::SuiteStorage().FetchCrListDepositReceiptsFirstPage(
            kCrDepositAllRows,
            CrDepositKeyFilter("CR_DEPOSIT_ID", CrDepositId()) + " and " + CrDepositKeyFilter("Bank_ID", BankId()) +
                " and Bank_Account_code = " + kydao::textLiteral(BankAccountCode()),
            "Receipt_Num");
    return *receipts_;
}

TCrListDepositGlentries* TCRDeposit::GLPreview()
{
    // Null is a valid result, so a separate flag records that the lookup was made. It is set
    // before the lookup, and a deposit without a ledger link is then not searched for again.
    if (glPreviewRead_) return glPreview_;
    glPreviewRead_ = true;
    const TCustomCrDepositGlTrx* link = TCrDepositGlTrx::FirstLinkOfDeposit(CrDepositId());
    if (!link) return nullptr;
    // The link gives the code, date and number of the transaction cycle; all three are needed to
    // narrow the entries to that one posting.
    glPreview_ = KYDao::SuiteStorage().FetchCrListDepositGlentriesFirstPage(
        kCrDepositAllRows,
        " " + CrDepositKeyFilter("cr_deposit_id", CrDepositId()) +
            " and Transaction_Cycle_Code = " + kydao::textLiteral(link->TransactionCycleCode()) +
            " and Transaction_Cycle_MDate = " + kydao::dateLiteral(qor::DateTime(link->TransactionCycleMdate())) +
            " and " + CrDepositKeyFilter("Transaction_Cycle_Nbr", link->TransactionCycleNbr()),
        "Fund_Code, Activity_Code, Account_Code, SubAccount_Code");
    return glPreview_;
}

TCrListDepositGltrans& TCRDeposit::GLTrans()
{
    if (!glTrans_)
        glTrans_ = KYDao::SuiteStorage().FetchCrListDepositGltransFirstPage(
            kCrDepositAllRows, CrDepositKeyFilter("CR_DEPOSIT_ID", CrDepositId()), "Transaction_Date");
    return *glTrans_;
}

TCrDepositRecTransmittals& TCRDeposit::ReconciledTransmittalInfo()
{
    if (!recTransmittals_)
        recTransmittals_ = KYDao::SuiteStorage().FetchCrDepositRecTransmittalsFirstPage(
            kCrDepositAllRows, CrDepositKeyFilter("CR_DEPOSIT_ID", CrDepositId()), "received_date desc");
    return *recTransmittals_;
}

void TCRDeposit::ReleaseLists()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const bool open = storage.CollectionsOpen();
    // Lists are handed back only while the collections are open; otherwise the pointers are just
    // dropped. Either way they end up null and the next accessor call fetches anew, so a list
    // reference taken earlier must not be used after this.
    for (const void* list : {static_cast<const void*>(receipts_), static_cast<const void*>(glPreview_),
                             static_cast<const void*>(glTrans_), static_cast<const void*>(recTransmittals_)})
        if (list && open) storage.ReleaseHeapObject(list);
    receipts_ = nullptr;
    glPreview_ = nullptr;
    glPreviewRead_ = false;
    glTrans_ = nullptr;
    recTransmittals_ = nullptr;
}

// The text of originalKeys is pasted in directly after the column and must bring its own operator.
// Example: deposit 12 holds receipt 100, and receipt 140 on deposit 15 names 100 as the one it
// reverses. With "= 12", o finds receipt 100, r finds 140, and t gives deposit 15, which is kept
// if its status is that of a returned item.
std::string TCRDeposit::ReturnedItemsFilter(const std::string& originalKeys)
{
    // A returned item's deposit row holds the reversing receipt, which names
    // the receipt it reverses; that receipt's rows name its deposits.
    return "Status = " + kydao::textLiteral(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsNSFVoid)) +
           " and CR_DEPOSIT_ID in (select t.CR_DEPOSIT_ID from CR_DEPOSIT_DETAILS t join CR_RECEIPTS r on "
           "r.CR_RECEIPT_ID = t.CR_RECEIPT_ID join CR_DEPOSIT_DETAILS o on o.CR_RECEIPT_ID = "
           "r.CR_ORIG_RECEIPT_RETURNED_ID where o.CR_DEPOSIT_ID " +
           originalKeys + ")";
}

// --- Void ---------------------------------------------------------------------------

void TCRDeposit::VoidDeposit()
{
    // Read before the flag is set below; afterwards it would be true for any deposit, and the
    // returned items would never be taken along.
    const bool cleared = ReconciledYnBool();
    StoreStatusEnum(StatusEnum() == TCrDepositStatus::dsTransmittal ? TCrDepositStatus::dsVoidedTransmittal
                                                                    : TCrDepositStatus::dsVoid);
    StoreReconciledYnBool(true);
    // A deposit the bank already counted stays counted on its statement, so
    // the bank has still to show its returns: they stay on the next
    // reconciliation.
    if (cleared) return;
    // An outstanding deposit leaves the reconciliation, and the bank's
    // returns of its receipts with it: a return offered without its deposit
    // would take money the ledger never counted off the bank side.
    TCrDeposits* returns = KYDao::SuiteStorage().FetchCrDepositsFirstPage(
        kCrDepositAllRows,
        ReturnedItemsFilter("= " + kydao::integerLiteral(CrDepositId())) +
            " and RECONCILED_YN = " + kydao::textLiteral("n") + " and " + CrDepositKeyFilter("Bank_ID", BankId()) +
            " and Bank_Account_Code = " + kydao::textLiteral(BankAccountCode()),
        "");
    // A return marked here no longer matches the unreconciled filter. A null result counts as no
    // rows.
    for (int i = 0, n = returns ? returns->Count() : 0; i < n; ++i) returns->ModelAt(i)->SetReconciledYn("y");
}

void TCRDeposit::ReopenDepositReceipts(TCrConsolidation* consolidation, qor::DateTime date, TCrDepositVoidWork* work)
{
    // Stays null when the caller passes a consolidation, and the caller then finishes that one.
    std::unique_ptr<TCrConsolidation> own;
    const bool transmittals = CrDepositTransmittalsUsed();
    TCrListDepositReceipts& rows = DepositReceipts();
    for (int i = 0; i < rows.Count(); ++i) {
        const TCustomCrListDepositReceipt& row = *rows.ModelAt(i);
        TCRReceipt* receipt = TCRReceipt::FindCrReceipt(row.CrReceiptId());
        if (!receipt || CrDepositRowPassedOver(row, *receipt, transmittals)) continue;
        // The receipt was reopened through another deposit of the same void; a second pass would
        // reverse its posting twice.
        if (work && work->ReopenedReceipts.count(receipt->CrReceiptId()) > 0) continue;
        // Made at the first row that gets this far. The parameter is then pointed at it, so the
        // rows after it join the same transaction and a deposit makes one consolidation at most.
        if (!consolidation) {
            own = TCrConsolidationFactory::ForReopenedReceipt(*receipt, false);
            consolidation = own.get();
            consolidation->BeginVoidTransaction(*receipt, kCrVoidedDepositTrxDescription, date);
            // The link row ties the ledger transaction to this deposit, so one is added if
            // starting the void transaction left none.
            if (!consolidation->LinkRow) consolidation->AddLinkRow();
            if (TCustomGlTrxTransaction* transaction = consolidation->Transaction()) transaction->SetReference("");
            if (consolidation->LinkRow) consolidation->LinkRow->SetCrDepositId(CrDepositId());
        }
        // An open receipt has no deposit to undo.
        if (receipt->CurrentStatus() == TCrReceiptStatusEnum::esNotDeposited) continue;
        // The status passed is the deposit's present one. VoidRelatedDeposits calls VoidDeposit
        // first, so the receipt is told of a void or a voided transmittal, not of the status
        // before it.
        receipt->ReopenAfterDepositVoid(consolidation, StatusEnum());
        if (work) work->ReopenedReceipts.insert(receipt->CrReceiptId());
    }
    if (!own) return;
    own->LinkToDeposit(CrDepositId());
    // With a work record, ownership moves to it and BeforeApply is left to its holder; without
    // one, nobody else has the consolidation, so it is called here.
    if (work)
        work->Consolidations.push_back(std::move(own));
    else
        own->BeforeApply();
}

// --- Rules ---------------------------------------------------------------------------

TCrDepositVoidWork::TCrDepositVoidWork() = default;
// Defined here because the header only forward-declares TCrConsolidation, and destroying the
// unique_ptrs needs the complete type.
TCrDepositVoidWork::~TCrDepositVoidWork() = default;

namespace {

TCRDeposit* CrDepositNewWorking()
{
    auto* deposit = dynamic_cast<TCRDeposit*>(KYDao::SuiteStorage().CrDepositsWorking().AddModel());
    // The storage creates rows of the class in its slot, so the cast fails when
    // RegisterCrDepositClasses has not run.
    if (!deposit) throw qor::EAssertionFailed("The deposit class is not registered");
    return deposit;
}

bool CrDepositAccountInactive(const TCustomCrDeposit& deposit)
{
    const TBBBankAccount* account = TBBBankAccount::FindByKey(deposit.BankId(), deposit.BankAccountCode());
    // An account that is not found does not count as inactive.
    return account && !account->ActiveYnBool();
}

}  // namespace

TCRDepositBusinessRules::TCRDepositBusinessRules() : TCRDepositBusinessRules(CrDepositNewWorking())
{
    // Only a new deposit gets initial values; the constructor that takes a deposit leaves its
    // columns alone.
    InitNewItem();
}

TCRDepositBusinessRules::TCRDepositBusinessRules(TCRDeposit* deposit) : TKYSBusinessRules(deposit), deposit_(deposit) {}

bool TCRDepositBusinessRules::AnyRelatedDeposits()
{
    RelatedDepositIds.clear();
    CollectRelatedDeposits(RelatedDepositIds);
    // The list starts with this deposit itself, so a lone deposit gives one key and false. The
    // keys stay in RelatedDepositIds even then, and VoidRelatedDeposits works with a single one.
    return RelatedDepositIds.size() > 1;
}

void TCRDepositBusinessRules::CollectRelatedDeposits(std::vector<int32_t>& list)
{
    // Keys the caller already put in the list count as seen, so the search neither repeats them
    // nor follows their receipts.
    std::set<int32_t> seen(list.begin(), list.end());
    UnvoidableDepositId = 0;
    collectRelated(list, seen, UnvoidableDepositId);
}

// Walks depth first from receipt to deposit. If 12 shares a receipt with 15, and 15 shares another
// with 18, the list becomes 12, 15, 18, although 12 and 18 have none in common.
void TCRDepositBusinessRules::collectRelated(std::vector<int32_t>& list, std::set<int32_t>& seen, int32_t& unvoidable)
{
    if (!deposit_) return;
    const int32_t id = deposit_->CrDepositId();
    list.push_back(id);
    // Marked before its receipts are followed: 15 finds 12 again through the shared receipt, and
    // without the mark the two would call each other without end.
    seen.insert(id);
    // A receipt split over two bank accounts lies in a transmittal of each
    // when it was sent: they are voided together, as its bank deposits are.
    std::string statuses =
        "deposit_status = " + kydao::textLiteral(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsDeposit));
    // Decided anew at each step by the deposit in hand: a transmittal leads to bank deposits and
    // transmittals, any other deposit to bank deposits only.
    if (deposit_->StatusEnum() == TCrDepositStatus::dsTransmittal)
        statuses = "(" + statuses + " or deposit_status = " +
                   kydao::textLiteral(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsTransmittal)) + ")";
    const bool transmittals = CrDepositTransmittalsUsed();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrListDepositReceipts& rows = deposit_->DepositReceipts();
    for (int i = 0; i < rows.Count(); ++i) {
        const TCustomCrListDepositReceipt& row = *rows.ModelAt(i);
        TCrDepositInfoForReceipts* others = storage.FetchCrDepositInfoForReceiptsFirstPage(
            kCrDepositAllRows,
            " " + CrDepositKeyFilter("Cr_Receipt_ID", row.CrReceiptId()) + " and " + statuses +
                " and cr_deposit_id <> " + kydao::integerLiteral(id),
            "");
        for (int k = 0; others && k < others->Count(); ++k) {
            const TCustomCrDepositInfoForReceipt& info = *others->ModelAt(k);
            const int32_t other = info.CrDepositId();
            if (seen.count(other) > 0) continue;
            // Reconciled by the bank or received from the sender, the other
            // deposit keeps its part of the receipt: reopening the receipt
            // would count that part twice.
            if (CrDepositYes(info.ReconciledYn())) {
                // Only the first such deposit is kept, and only when the void would reopen the
                // shared receipt; if the receipt stays as it is, nothing is counted twice. The
                // deposit is not added to the list in either case.
                if (unvoidable == 0 && CrDepositRowReopens(row, transmittals)) unvoidable = other;
                continue;
            }
            // The temporary rules object serves only to recurse; results go through the references
            // into the first caller's list. A deposit that is not found makes a null one, which
            // returns at once.
            TCRDepositBusinessRules rules(TCRDeposit::FindDeposit(other));
            rules.collectRelated(list, seen, unvoidable);
        }
    }
}

void TCRDepositBusinessRules::ReturnedReceiptsMessage(std::string& text, qor::Money& total)
{
    text.clear();
    total = qor::Money();
    std::vector<std::string> codes;
    std::map<std::string, qor::Money> sums;
    // Works on the keys of the last AnyRelatedDeposits; before that call the text is empty and the
    // total zero.
    for (const int32_t id : RelatedDepositIds) {
        TCRDeposit* deposit = TCRDeposit::FindDeposit(id);
        if (!deposit) continue;
        TCrListDepositReceipts& rows = deposit->DepositReceipts();
        for (int i = 0; i < rows.Count(); ++i) {
            const TCustomCrListDepositReceipt& row = *rows.ModelAt(i);
            if (!CrDepositRowReturned(row)) continue;
            total = total + row.DepositAmt();
            // The map sums by account while codes keeps the order in which accounts were first
            // met. Rows of 40 on B, 25 on A and 10 on B give a line for B with 50, then one for A
            // with 25, and a total of 75.
            auto [it, added] = sums.try_emplace(row.BankAccountCode(), qor::Money());
            if (added) codes.push_back(row.BankAccountCode());
            it->second = it->second + row.DepositAmt();
        }
    }
    if (codes.empty()) return;
    std::string lines;
    for (const std::string& code : codes) {
        if (!lines.empty()) lines += "\r\n";
        lines += "bank account " + code + ", for " + CurrToDisplay(sums[code]);
    }
    text = "Receipts have been returned for: \r\n" + lines + "\r\n" + "\r\n";
}

void TCRDepositBusinessRules::VoidRelatedDeposits(qor::DateTime date, TCrDepositVoidWork* work)
{
    // Thrown before anything is changed. UnvoidableDepositId is not consulted here, so a caller
    // that must stop on it looks first.
    if (RelatedDepositIds.empty()) throw qor::EAssertionFailed(kCrRelatedDepositsNotCollected);
    TCrDepositVoidWork own;
    // Both cases run through the same record: the caller's, or a local one that lasts for this
    // call.
    TCrDepositVoidWork& done = work ? *work : own;
    // Transmittals posted nothing: each reopens its receipts as when voided
    // alone, with no ledger reversal, a receipt they share once.
    std::unique_ptr<TCrConsolidation> consolidation;
    // The status of the starting deposit decides for the whole group, and it has to be read before
    // the loop, where VoidDeposit changes it.
    if (deposit_->StatusEnum() != TCrDepositStatus::dsTransmittal) {
        consolidation = TCrConsolidationFactory::ForVoidDeposit();
        consolidation->BeginVoidDepositTransaction(*deposit_, "", date);
    }
    for (const int32_t id : RelatedDepositIds) {
        TCRDeposit* deposit = TCRDeposit::FindDeposit(id);
        if (!deposit) continue;
        // Voided first, because ReopenDepositReceipts passes the deposit's new status on to the
        // receipts.
        deposit->VoidDeposit();
        done.VoidedDeposits.push_back(id);
        deposit->ReopenDepositReceipts(consolidation.get(), date, &done);
    }
    // Handed over only after the loop, which still uses the pointer for each deposit.
    if (consolidation) done.Consolidations.push_back(std::move(consolidation));
    // A caller that gave a work record has to call BeforeApply on its consolidations itself.
    if (!work)
        for (const auto& made : own.Consolidations) made->BeforeApply();
}

bool TCRDepositBusinessRules::BankAccountInactive() const
{
    return deposit_ && CrDepositAccountInactive(*deposit_);
}

bool TCRDepositBusinessRules::RelatedBankAccountInactive(int index)
{
    // The deposits of the last AnyRelatedDeposits: the question asks for
    // each of them, and collecting again would read them all once more.
    if (RelatedDepositIds.empty()) AnyRelatedDeposits();
    // The index is a position in RelatedDepositIds, where this deposit comes first. A lone deposit
    // gives false even if its account is inactive; BankAccountInactive answers for that one.
    if (RelatedDepositIds.size() <= 1 || index < 0 || index >= static_cast<int>(RelatedDepositIds.size())) return false;
    const TCRDeposit* deposit = TCRDeposit::FindDeposit(RelatedDepositIds[static_cast<size_t>(index)]);
    return deposit && CrDepositAccountInactive(*deposit);
}

void TCRDepositBusinessRules::CheckAll()
{
    // Clears the errors of an earlier check and adds none.
    ErrorList().clear();
}

void TCRDepositBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    // Comes after the base class has saved, so that its changes are part of what is applied.
    KYDao::SuiteStorage().ApplyUpdates();
}

void TCRDepositBusinessRules::DeleteData()
{
    // Without a deposit the question is not asked.
    if (!deposit_ || PoseQuestion(kCrDeleteDepositQuestion, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const int32_t id = deposit_->CrDepositId();
    storage.FetchCrDepositsByKey(id);
    storage.CrDepositsWorking().DeleteByKey(id);
    // The row is gone, so the pointer must not outlive it. BankAccountInactive and the search for
    // related deposits take null as no deposit; VoidRelatedDeposits does not test for it.
    deposit_ = nullptr;
}

// --- Published properties -------------------------------------------------------------

const TPropertyTable& TCRDeposit::PublishedProperties() const
{
    using R = TCRDeposit;
    // Built once, at the first call, and shared by all deposits. The captured object is needed
    // only while building, to reach the base table; the getters are given their own deposit.
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrDeposit::PublishedProperties();
        t.Add(CrBoolProp<R>("ReconciledYnBool", &R::ReconciledYnBool, &R::StoreReconciledYnBool));
        t.Add(CrBoolProp<R>("UpdateGLYnBool", &R::UpdateGLYnBool, &R::StoreUpdateGLYnBool));
        // Properties added without a store method, like this one, can only be read.
        t.Add(CrStringProp<R>("ReconciledYnStr", &R::ReconciledYnStr));
        t.Add(CrStringProp<R>("StatusStr", &R::StatusStr));
        t.Add(CrStringProp<R>("BankNameStr", &R::BankNameStr));
        // Read from the deposit's receipts on first use.
        t.Add(MakeProp<R>("DeptName", TTypeKind::tkLString, "string", [](const R& r) {
            // The getter receives a const deposit, but DeptName may have to fetch and keep the
            // receipts; the cast permits just that.
            return QVariant(QByteArray::fromStdString(const_cast<R&>(r).DeptName()));
        }));
        t.Add(CrStringProp<R>("BankRoutingNbrStr", &R::BankRoutingNbrStr));
        t.Add(CrStringProp<R>("BankAccountNumber", &R::BankAccountNumber));
        // Shows the signed amount, so a void appears negative here while the CrDepositAmount
        // column keeps its stored sign.
        t.Add(MakeProp<R>("CrDepositAmountNbr", TTypeKind::tkFloat, "Currency",
                          [](const R& r) { return QVariant(r.CrDepositAmountNbr().toDouble()); }));
        return t;
    }();
    return table;
}

// Has to run before the storage makes deposits: FindDeposit gives null for rows of another class,
// and a new rules object throws.
void RegisterCrDepositClasses(KYDao::TStorage& storage)
{
    storage.SetCrDepositsClass(TCRDeposit::Class);
    RegisterCrDepositDetailClass(storage);
    RegisterCrDepositGlTrxClass(storage);
    RegisterCrListDepositGltranClass(storage);
    RegisterCrReceiptCheckDetailClass(storage);
    RegisterCrDepositInfoForReceiptClass(storage);
}

void UnregisterCrDepositClasses(KYDao::TStorage& storage)
{
    // Puts the default classes back slot by slot. A class added to the registration above needs
    // its line here too, or its slot keeps the special class.
    storage.SetCrDepositsClass(TDefaultCrDeposit::Class);
    storage.SetCrDepositDetailsClass(TDefaultCrDepositDetail::Class);
    storage.SetCrDepositGlTrxsClass(TDefaultCrDepositGlTrx::Class);
    storage.SetCrListDepositGltransClass(TDefaultCrListDepositGltran::Class);
    storage.SetCrReceiptCheckDetailsClass(TDefaultCrReceiptCheckDetail::Class);
    storage.SetCrDepositInfoForReceiptsClass(TDefaultCrDepositInfoForReceipt::Class);
}
