// The deposit strategies, receipt updaters and ledger posters of a deposit
// run (declared with the consolidations they work with).
#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRListReceipts.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CrDepositGlTrxBusinessRules.h"
#include "KYDao.h"
#include "QorDebug.h"

namespace {

// A link row carries the transaction's cycle key.
void crDepositStrategyLinkTo(TCustomCrDepositGlTrx& link, const TCustomGlTrxTransaction& transaction)
{
    // All three parts are copied together, because the ledger transaction is found again by code,
    // date and number as one key.
    link.SetTransactionCycleCode(transaction.TransactionCycleCode());
    link.SetTransactionCycleMdate(transaction.TransactionCycleMdate());
    link.SetTransactionCycleNbr(transaction.TransactionCycleNbr());
}

using CrDepositStrategyCycleKey = std::tuple<std::string, double, int32_t>;

// The same three parts as a value that can be ordered, so it can key a map or sit in a set. The
// date is compared as an exact double, which holds as long as rows copy it from one another
// unchanged, as crDepositStrategyLinkTo does.
CrDepositStrategyCycleKey crDepositStrategyCycleOf(const TCustomCrDepositGlTrx& link)
{
    return {link.TransactionCycleCode(), link.TransactionCycleMdate(), link.TransactionCycleNbr()};
}

}  // namespace

// --- Deposit strategies --------------------------------------------------------

void TCrDepositStrategy::BeginRun(qor::DateTime depositDate)
{
    DepositDate = depositDate;
}

// Nothing to link by default; TCrDepositPerBank overrides this with the pass over the receipts.
void TCrDepositStrategy::LinkLedgerTransactions(TCrReceiptsList&, const TCrReceiptLinkIds&) {}

// Works in two steps: the id is turned into a payment code, then the code into a status. For
// example, -2 gives pcCredit and so dsCreditCard, while -1, 0 and a positive id with no payment
// type found keep the cash drawer code and end as dsDeposit.
void TCrDepositStrategy::ChooseDepositStatus(int32_t paymentMethodId)
{
    // A positive id is one payment type, whose key says nothing of how it
    // is paid: its payment code decides. -1, -2 and -3 name the codes.
    TCrPaymentCodesEnum code = TCrPaymentCodesEnum::pcCashDrawer;
    if (paymentMethodId > 0) {
        if (const TCRPaymentType* type = TCRPaymentType::FindByKey(paymentMethodId)) code = type->PaymentCodeEnum();
    } else if (paymentMethodId == -2) {
        code = TCrPaymentCodesEnum::pcCredit;
    } else if (paymentMethodId == -3) {
        code = TCrPaymentCodesEnum::pcLockBox;
    }
    switch (code) {
        case TCrPaymentCodesEnum::pcCredit:
            DepositStatus = TCrDepositStatus::dsCreditCard;
            break;
        case TCrPaymentCodesEnum::pcLockBox:
            DepositStatus = TCrDepositStatus::dsLockBox;
            break;
        // Payment codes other than credit and lock box share the plain deposit status.
        default:
            DepositStatus = TCrDepositStatus::dsDeposit;
            break;
    }
    // Tested last so that it overrides the payment code: in a department that sends transmittals,
    // even a credit card run gets dsTransmittal.
    if (TCrTransmittalUtils::UserDepartmentSends()) DepositStatus = TCrDepositStatus::dsTransmittal;
}

// Returns the key of the deposit used last, which changes as receipts are added. Asking before a
// deposit was chosen in the run raises instead of returning a zero key.
int32_t TCrDepositStrategy::CurrentDepositId() const
{
    if (!deposit_) throw qor::EAssertionFailed(kCrDepositNotSet);
    return deposit_->CrDepositId();
}

// Must be called before the first receipt of a run. It forgets the deposits of the previous run;
// otherwise a strategy used twice would add new receipts to deposits it made earlier for the same
// bank account.
void TCrDepositPerBank::BeginRun(qor::DateTime depositDate)
{
    TCrDepositStrategy::BeginRun(depositDate);
    deposit_ = nullptr;
    made_.clear();
    receiptDeposits_.clear();
}

// Searches the deposits made by this run, not the whole working set, so a deposit already there
// for the same account is left alone. Both bank id and account code must match. Returns null when
// the run has no deposit for the account yet, and the caller decides whether to make one.
TCustomCrDeposit* TCrDepositPerBank::RunDepositForBankAccount(int64_t bankId, std::string_view bankAccountCode) const
{
    // A run makes one deposit per bank account: a handful of keys.
    TCrDeposits& working = KYDao::SuiteStorage().CrDepositsWorking();
    for (const int32_t id : made_) {
        TCustomCrDeposit* deposit = working.FindByKey(id);
        if (deposit && deposit->BankId() == bankId && deposit->BankAccountCode() == bankAccountCode) return deposit;
    }
    return nullptr;
}

// Finds or makes the run's deposit for the account of this bank total and makes it the current
// one. If three receipts have totals for account A and one of them also for account B, the run
// ends with two deposits: A is made once and found again twice.
TCustomCrDeposit& TCrDepositPerBank::DepositForBankAccount(const TCustomCrReceiptBank& bankTotal)
{
    TCustomCrDeposit* deposit = RunDepositForBankAccount(bankTotal.BankId(), bankTotal.BankAccountCode());
    if (!deposit) {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        deposit = static_cast<TCustomCrDeposit*>(storage.CrDepositsWorking().AddModel());
        // The deposit takes its key from the generator right away, unlike the detail and link
        // rows, which get provisional keys. That key is what made_, the details and the links
        // refer to from here on.
        deposit->SetCrDepositId(storage.NextGeneratorValue("cr_deposits_ids", 1));
        deposit->SetStatus(TCrConvertEnum::DepositStatusCode(DepositStatus));
        deposit->SetCrDepositDate(DepositDate.days());
        deposit->SetBankId(bankTotal.BankId());
        deposit->SetBankAccountCode(bankTotal.BankAccountCode());
        deposit->SetCrDeptId(Department ? Department->CrDeptId() : 0);
        // Only an explicit option of no ledger posting gives "n"; when there are no options the
        // deposit is marked "y".
        const TCROption* options = CurrentCrOption();
        deposit->SetUpdateGlYn(options && options->PosttoGLNone() ? "n" : "y");
        // A new deposit is not reconciled: the bank reconciliation lists it.
        deposit->SetReconciledYn("n");
        // Starts at zero because AddReceiptToDeposits adds each bank total onto it.
        deposit->SetCrDepositAmount(qor::Money());
        // Remembering the key is what lets the next total of this account find the deposit;
        // without it, every total would open a new one.
        made_.push_back(deposit->CrDepositId());
    }
    // Set for a found deposit as well as a new one, so CurrentDepositId follows the total handled
    // last.
    deposit_ = deposit;
    return *deposit;
}

// Spreads one receipt over the run's deposits by its bank totals. A receipt with 100.00 for
// account A and 40.00 for account B raises the two deposits by those amounts and adds one detail
// row to each. A receipt without bank totals, stored or pending, adds nothing.
void TCrDepositPerBank::AddReceiptToDeposits(TCRReceipt& receipt, TCrConsolidation& consolidation)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const int32_t receiptId = receipt.CrReceiptId();
    std::vector<TCustomCrReceiptBank*> totals;
    TCrReceiptBanks& stored = receipt.CrReceiptBanks();
    for (int i = 0; i < stored.Count(); ++i) totals.push_back(stored.ModelAt(i));
    if (totals.empty()) {
        // A receipt saved in the same unit of work (a returned item) has
        // its bank totals only as pending rows.
        TCrReceiptBanks& working = storage.CrReceiptBanksWorking();
        for (int i = 0; i < working.Count(); ++i)
            if (working.ModelAt(i)->CrReceiptId() == receiptId) totals.push_back(working.ModelAt(i));
    }
    // Holds the deposits of the current receipt only, so it starts empty for each one.
    receiptDeposits_.clear();
    for (TCustomCrReceiptBank* total : totals) {
        TCustomCrDeposit& deposit = DepositForBankAccount(*total);
        // Two totals of one receipt can fall to the same account; the deposit is then listed once
        // here, though its amount grows twice and it gets two detail rows.
        if (std::find(receiptDeposits_.begin(), receiptDeposits_.end(), deposit.CrDepositId()) ==
            receiptDeposits_.end())
            receiptDeposits_.push_back(deposit.CrDepositId());
        deposit.SetCrDepositAmount(deposit.CrDepositAmount() + total->DepositAmt());
        auto* detail = static_cast<TCustomCrDepositDetail*>(storage.CrDepositDetailsWorking().AddModel());
        detail->SetCrDepositDetailId(storage.NextProvisionalCrDepositDetailsKey());
        detail->SetCrDepositId(deposit.CrDepositId());
        detail->SetCrReceiptId(receiptId);
        detail->SetReceiptvoidedyn("n");
        // Called once per bank total, so an override must cope with being asked several times for
        // the same deposit.
        LinkDepositToTransaction(deposit, consolidation);
    }
}

// No link is made while receipts are added; this strategy joins deposits to transactions later, in
// LinkLedgerTransactions.
void TCrDepositPerBank::LinkDepositToTransaction(TCustomCrDeposit&, TCrConsolidation&) {}

// Joins the run's deposits to the ledger transactions of their receipts. For each bank total it
// finds the run's deposit, follows receiptLinkIds to an existing link row, and copies that row's
// cycle key into a new link for the deposit. If receipt 12 maps to link 7 and link 7 belongs to
// deposit 50, a second total of that receipt in deposit 51 gets its own link to the same
// transaction. A total with a step that finds nothing is passed over without an error.
void TCrDepositPerBank::LinkLedgerTransactions(TCrReceiptsList& receipts, const TCrReceiptLinkIds& receiptLinkIds)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Keyed once for the whole pass: the bank totals by receipt, the
    // transactions' references by cycle key, the links by key, and which
    // deposit is joined to which transaction already, and so to which
    // transaction's reference (each bank total of each receipt asks both).
    std::unordered_map<int32_t, std::vector<TCustomCrReceiptBank*>> banksOf;
    TCrReceiptBanks& banks = storage.CrReceiptBanksWorking();
    for (int i = 0; i < banks.Count(); ++i) banksOf[banks.ModelAt(i)->CrReceiptId()].push_back(banks.ModelAt(i));
    std::map<CrDepositStrategyCycleKey, std::string> referenceOf;
    TGlTrxTransactions& transactions = storage.GlTrxTransactionsWorking();
    for (int i = 0; i < transactions.Count(); ++i) {
        const TCustomGlTrxTransaction& t = *transactions.ModelAt(i);
        // The first transaction with a given cycle key supplies the reference; later duplicates
        // are ignored.
        referenceOf.try_emplace({t.TransactionCycleCode(), t.TransactionCycleMdate(), t.TransactionCycleNbr()},
                                t.Reference());
    }
    std::set<std::pair<int32_t, CrDepositStrategyCycleKey>> joined;
    std::set<std::pair<int32_t, std::string>> joinedReferences;
    // Keeps both sets in step. Each link, whether read or newly added, must go through here, or
    // later totals would not see it and would add it again.
    auto join = [&](int32_t depositId, const CrDepositStrategyCycleKey& cycle) {
        joined.emplace(depositId, cycle);
        const auto ref = referenceOf.find(cycle);
        // A transaction not among the working rows has no known reference, so its link is
        // remembered by cycle key alone.
        if (ref != referenceOf.end()) joinedReferences.emplace(depositId, ref->second);
    };
    TCrDepositGlTrxs& links = storage.CrDepositGlTrxsWorking();
    std::unordered_map<int32_t, TCustomCrDepositGlTrx*> linkById;
    // Links already in the working set are entered first, so that the pass does not repeat them.
    for (int i = 0; i < links.Count(); ++i) {
        TCustomCrDepositGlTrx* link = links.ModelAt(i);
        linkById.try_emplace(link->CrDepositGlTrxId(), link);
        join(link->CrDepositId(), crDepositStrategyCycleOf(*link));
    }
    std::unordered_map<std::string, int32_t> linkIdOf;
    // The receipt key arrives as text, and the first link id given for a receipt wins.
    for (const auto& [receiptId, linkId] : receiptLinkIds) linkIdOf.try_emplace(receiptId, linkId);

    for (int r = 0; r < receipts.ReceiptCount(); ++r) {
        TCRReceipt* receipt = receipts.ReceiptAt(r);
        if (!receipt) continue;
        const auto bankRows = banksOf.find(receipt->CrReceiptId());
        if (bankRows == banksOf.end()) continue;
        // This is the displayed number, compared with the transaction's reference; the lookup in
        // linkIdOf below uses the receipt's key instead. The two must not be exchanged.
        const std::string number = receipt->UIReceiptNbr();
        for (const TCustomCrReceiptBank* total : bankRows->second) {
            const TCustomCrDeposit* deposit = RunDepositForBankAccount(total->BankId(), total->BankAccountCode());
            if (!deposit) continue;
            const int32_t depositId = deposit->CrDepositId();
            // Linked already to a transaction with the receipt's number.
            if (joinedReferences.count({depositId, number})) continue;
            const auto mapped = linkIdOf.find(std::to_string(receipt->CrReceiptId()));
            if (mapped == linkIdOf.end()) continue;
            const auto source = linkById.find(mapped->second);
            if (source == linkById.end()) continue;
            const CrDepositStrategyCycleKey cycle = crDepositStrategyCycleOf(*source->second);
            // One link joins a deposit to a transaction: a run of one
            // transaction would otherwise link it again for every bank
            // total, and the deposit would show each entry as often.
            if (joined.count({depositId, cycle})) continue;
            auto* link = static_cast<TCustomCrDepositGlTrx*>(links.AddModel());
            link->SetCrDepositGlTrxId(storage.NextProvisionalCrDepositGlTrxsKey());
            link->SetCrDepositId(depositId);
            link->SetTransactionCycleCode(std::get<0>(cycle));
            link->SetTransactionCycleMdate(std::get<1>(cycle));
            link->SetTransactionCycleNbr(std::get<2>(cycle));
            // Recorded at once, so the next total or receipt of this deposit and transaction is
            // skipped.
            join(depositId, cycle);
            SendTrace("Added:" + number + " to " + std::to_string(depositId));
        }
    }
}

// Here the link is made while receipts are added, from the transaction of the consolidation.
// Repeated calls for one deposit write to the same row, since DepositLinkRow returns the existing
// link. Without a transaction no row is created.
void TCrDepositPerBankConsolidated::LinkDepositToTransaction(TCustomCrDeposit& deposit, TCrConsolidation& consolidation)
{
    const TCustomGlTrxTransaction* transaction = consolidation.Transaction();
    if (!transaction) return;
    crDepositStrategyLinkTo(TCrProcessDepositUtils::DepositLinkRow(deposit), *transaction);
}

// Returns the first link of the deposit, or adds one. A new row has no cycle key yet, so the
// caller has to fill it in.
TCustomCrDepositGlTrx& TCrProcessDepositUtils::DepositLinkRow(const TCustomCrDeposit& deposit)
{
    if (TCustomCrDepositGlTrx* link = TCrDepositGlTrx::FirstLinkOfDeposit(deposit.CrDepositId())) return *link;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto* link = static_cast<TCustomCrDepositGlTrx*>(storage.CrDepositGlTrxsWorking().AddModel());
    link->SetCrDepositGlTrxId(storage.NextProvisionalCrDepositGlTrxsKey());
    link->SetCrDepositId(deposit.CrDepositId());
    return *link;
}

// Without a department the plain per-bank strategy is used. The caller owns the strategy; the
// department is only pointed to and must outlive it. BeginRun still has to be called before
// receipts are added.
std::unique_ptr<TCrDepositStrategy> TCrDepositFactory::ForDepartment(TCRDepartment* department, int32_t paymentMethodId)
{
    std::unique_ptr<TCrDepositStrategy> strategy;
    if (department && department->ConsjrnlenriesynBool())
        strategy = std::make_unique<TCrDepositPerBankConsolidated>();
    else
        strategy = std::make_unique<TCrDepositPerBank>();
    strategy->Department = department;
    strategy->ChooseDepositStatus(paymentMethodId);
    return strategy;
}

// --- Receipt updaters ------------------------------------------------------------

void TCrUpdateReceiptDefault::UpdateStatus()
{
    if (TCRReceipt* receipt = Receipt()) receipt->ChangeStatus(TCrReceiptStatusEnum::esDeposited);
}

void TCrUpdateReceiptSendTransmittal::UpdateStatus()
{
    if (TCRReceipt* receipt = Receipt()) receipt->ChangeStatus(TCrReceiptStatusEnum::esTransmitted);
}

// The base class is built before wrapped_ takes over the pointer, so the strategy can still be
// read from the argument. The null test there lets a missing updater reach the check in the body
// instead of being dereferenced.
TCrUpdateReceiptDecorator::TCrUpdateReceiptDecorator(std::unique_ptr<TCrUpdateReceipt> wrapped)
    : TCrUpdateReceipt(wrapped ? wrapped->DepositStrategy() : nullptr), wrapped_(std::move(wrapped))
{
    if (!wrapped_) throw qor::EAssertionFailed("A receipt updater decorator needs an updater to wrap");
}

// The wrapped updater changes the status first, then the date is set on the same receipt. Without
// a receipt or a strategy the status step still runs, but no date is written.
void TCrUpdateReceiptSetTrxDate::UpdateStatus()
{
    TCrUpdateReceiptDecorator::UpdateStatus();
    TCRReceipt* receipt = Wrapped().Receipt();
    const TCrDepositStrategy* strategy = Wrapped().DepositStrategy();
    if (!receipt || !strategy) return;
    // The ledger transaction of a run without a date is dated today; the
    // receipt must say the same.
    const double date =
        strategy->DepositDate.days() != 0 ? strategy->DepositDate.days() : KYDao::SuiteStorage().ServerDate().days();
    receipt->SetTransactionDate(date);
}

// Leaves the updater that fits the user's department: an existing one of the right kind is kept,
// anything else is replaced. When posting goes through deposits, the result is wrapped so the
// receipt also gets its transaction date.
void TCrUpdateReceiptFactory::Prepare(std::unique_ptr<TCrUpdateReceipt>& updater, TCRReceipt&,
                                      TCrDepositStrategy& depositStrategy)
{
    const bool sends = TCrTransmittalUtils::UserDepartmentSends();
    const bool wanted = updater && (sends ? dynamic_cast<TCrUpdateReceiptSendTransmittal*>(updater.get()) != nullptr
                                          : dynamic_cast<TCrUpdateReceiptDefault*>(updater.get()) != nullptr);
    // A wrapped updater from an earlier call is neither of the two kinds, so it is rebuilt here;
    // the date wrapper therefore never piles up from receipt to receipt.
    if (!wanted) {
        if (sends)
            updater = std::make_unique<TCrUpdateReceiptSendTransmittal>(&depositStrategy);
        else
            updater = std::make_unique<TCrUpdateReceiptDefault>(&depositStrategy);
    }
    const TCROption* options = CurrentCrOption();
    if (options && options->PosttoGLViaDeposits())
        updater = std::make_unique<TCrUpdateReceiptSetTrxDate>(std::move(updater));
}

// --- Ledger posters ----------------------------------------------------------------

void TCrPostToGLDefault::PostReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation)
{
    // Each line of the receipt's ledger preview goes into the consolidation, which gathers the
    // entries; nothing is written here.
    TCrReceiptDetailDistEntries& preview = receipt.GLPreview();
    for (int i = 0; i < preview.Count(); ++i) consolidation.AddDistribution(receipt, *preview.ItemAt(i));
}

// Walks the same preview as PostReceipt, so voiding covers the same lines as posting.
void TCrPostToGLDefault::VoidReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation)
{
    TCrReceiptDetailDistEntries& preview = receipt.GLPreview();
    for (int i = 0; i < preview.Count(); ++i) consolidation.VoidDistribution(receipt, *preview.ItemAt(i));
}

// Used when receipts post to the ledger themselves. It does not post the preview again but goes
// through the distributions of each receipt line to move the clearing amounts to the deposit. The
// scratch list is shared by all lines of one receipt and dropped at the end.
void TCrPostToGLReceiptAtDeposit::PostReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation)
{
    TCrReceiptDetailDistEntries scratch;
    TCrReceiptDetailEntries& details = receipt.CRReceiptDetails();
    for (int i = 0; i < details.Count(); ++i) {
        TCrReceiptDetailDistEntries& dists = details.ItemAt(i)->CrReceiptDetailDistEntries();
        for (int j = 0; j < dists.Count(); ++j)
            MoveClearingToDeposit(consolidation, scratch, receipt, *dists.ItemAt(j));
    }
}

// The order of the tests matters. No posting wins over everything, then a department that sends
// transmittals posts nothing, even if receipts post themselves; only after that does the receipt
// option choose the poster. Without options, a department that does not send gets the default
// poster.
std::unique_ptr<TCrPostToGL> TCrPostToGLFactory::ForDepositRun()
{
    const TCROption* options = CurrentCrOption();
    if (options && options->PosttoGLNone()) return std::make_unique<TCrPostToGLNone>();
    if (TCrTransmittalUtils::UserDepartmentSends()) return std::make_unique<TCrPostToGLNone>();
    if (options && options->PosttoGLViaReceipts()) return std::make_unique<TCrPostToGLReceiptAtDeposit>();
    return std::make_unique<TCrPostToGLDefault>();
}

// A single receipt asks only whether posting is switched off; neither transmittals nor the way of
// posting change the choice here.
std::unique_ptr<TCrPostToGL> TCrPostToGLFactory::ForReceipt()
{
    const TCROption* options = CurrentCrOption();
    if (options && options->PosttoGLNone()) return std::make_unique<TCrPostToGLNone>();
    return std::make_unique<TCrPostToGLDefault>();
}

// The ForCaller overloads choose by the type of the caller alone; the object itself is not used.
std::unique_ptr<TCrPostToGL> TCrPostToGLFactory::ForCaller(const TCRPostOneReceipt&)
{
    return ForReceipt();
}

std::unique_ptr<TCrPostToGL> TCrPostToGLFactory::ForCaller(const TCRReceiptBusinessRules&)
{
    return ForReceipt();
}

// The deposit run is the one caller here whose poster depends on transmittals and on posting
// through receipts.
std::unique_ptr<TCrPostToGL> TCrPostToGLFactory::ForCaller(const TCRProcessDeposits&)
{
    return ForDepositRun();
}
