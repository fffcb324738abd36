/*
 * Voids a deposit or transmittal, together with the deposits that share its receipts, as one unit.
 * Execute first runs the refusals and questions, which change nothing, then asks for the date and
 * hands over to voidAndApply. That step buffers the void, checks the date, locks and compares the
 * deposit rows, and applies everything in one transaction; a failure rolls back and restores the
 * buffered rows. The related deposits are found through the shared rules object, so
 * AnyRelatedDeposits has to run before the checks and the question that read its results.
 */
#include "CRDepositVoid.h"

#include "CRDepositBusinessRules.h"
#include "CRListReceipts.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptVoid.h"
#include "FbError.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYSFiscalYear.h"
#include "KYSStoredProcDM.h"
#include "KYSTransactionDateFrm.h"
#include "KYSUtils.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorIbxModels.h"
#include "QorStrUtils.h"
#include "QorTransactionDateRule.h"

namespace {

// The text must contain "%d"; without it the search finds no position and the replace throws.
std::string CrVoidChangedText(int32_t depositId)
{
    std::string text = kCrVoidDepositChanged;
    text.replace(text.find("%d"), 2, std::to_string(depositId));
    return text;
}

// The deposits as the void read them, read again under a row lock in the
// apply's transaction: a deposit another user changed meanwhile (voided it,
// reconciled it) refuses the whole void, so no deposit is reversed twice.
void CrVoidRefuseChangedDeposits(const std::vector<int32_t>& ids)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    for (const int32_t id : ids) {
        // Compared with the rows as they were read, since the working rows already carry the
        // void's own new status. A deposit with no such row has nothing to compare and is passed
        // over.
        const TCustomCrDeposit* read = storage.CrDepositsOriginal().FindByKey(id);
        if (!read) continue;
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery();
        // Starts as false so that a deleted row, a changed row and a row locked by someone else
        // all end in the same refusal.
        bool same = false;
        try {
            // The lock lasts until the transaction ends, so status and reconciliation can not
            // change between this check and the apply. It must therefore run after BeginUpdates.
            query->prepare("select STATUS, RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                           kydao::integerLiteral(id) + " with lock");
            query->open();
            same = !query->eof() && query->field(0u).asTrimmedString() == read->Status() &&
                   query->field(1u).asTrimmedString() == read->ReconciledYn();
            query->close();
        } catch (const fb::Error& e) {
            // A lock conflict means another user is working on the deposit and counts as changed;
            // other database errors go up as they are.
            if (!e.isLockConflict()) throw;
        }
        if (!same) throw qor::Exception(CrVoidChangedText(id));
    }
}

// Whether a transmittal's receipts still wait for it, or one was reconciled
// or deposited since (then the date text and key of the deposit holding the
// last such receipt): such a transmittal can not be voided.
enum class CrTransmittalReceipts { Open, Reconciled, Deposited };

// One reconciled receipt decides at once, even after deposited ones: rows deposited, deposited,
// reconciled give Reconciled. The two texts are filled in only for Deposited. A transmittal
// without rows is Open.
CrTransmittalReceipts CrTransmittalReceiptsState(TCRDeposit& transmittal, std::string& dateText, std::string& key)
{
    TCrListDepositReceipts& rows = transmittal.DepositReceipts();
    const TCRListDepositReceipt* lastDeposited = nullptr;
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = dynamic_cast<const TCRListDepositReceipt*>(rows.ModelAt(i));
        if (!row) throw qor::EAssertionFailed("The deposit receipt rows need their class");
        if (row->IsReconciled()) return CrTransmittalReceipts::Reconciled;
        if (row->IsDeposited()) lastDeposited = row;
    }
    if (!lastDeposited) return CrTransmittalReceipts::Open;
    lastDeposited->DepositDateAndKey(dateText, key);
    return CrTransmittalReceipts::Deposited;
}

void CrVoidRefuse(const std::string& text)
{
    ShowMsgDialog(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

}  // namespace

// Sets the usual dialog, date rule and starting-entries update; a caller can replace each of them
// before Execute.
TCRDepositVoid::TCRDepositVoid(TCRDepositBusinessRules& rules) : rules_(rules)
{
    AskDate = [](qor::DateTime& date, const std::string& cycle) { return AskTransactionDate(date, cycle); };
    DateRule = [] { return std::make_unique<TKYFiscalYearDateValidator>(); };
    UpdateStartingEntries = [] {
        if (TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule())
            procedures->ShowStartingEntriesProgress("");
    };
}

TCRDepositVoid::~TCRDepositVoid() = default;

// Returns false when there is no deposit, a check refuses or the user declines, all before any
// change is made. Exceptions are left to the caller.
bool TCRDepositVoid::Execute()
{
    TCRDeposit* deposit = rules_.Deposit();
    if (!deposit) return false;
    // Refused before the questions while a receipt is being entered.
    KYDao::SuiteStorage().RefuseClaimedWork();
    // A deposit voided since the list was read is not voided again.
    const TCrDepositStatus status = deposit->StatusEnum();
    if (status == TCrDepositStatus::dsVoid || status == TCrDepositStatus::dsVoidedTransmittal)
        throw qor::Exception(CrVoidChangedText(deposit->CrDepositId()));
    if (rules_.BankAccountInactive() && ShowMsgDialog(kCrVoidInactiveBankQuestion, TMsgDlgType::mtConfirmation,
                                                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return false;
    if (status == TCrDepositStatus::dsTransmittal && !transmittalMayBeVoided()) return false;
    // Fills in the related and unvoidable deposits that relatedMayBeVoided and Question read, so
    // it can not be moved below them.
    const bool related = rules_.AnyRelatedDeposits();
    if (!relatedMayBeVoided()) return false;
    if (ShowMsgDialog(Question(), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return false;
    const std::string cycle = cycleCode();
    // The server's date is what the dialog starts from, not the workstation's.
    date_ = KYDao::SuiteStorage().ServerDate();
    if (!AskDate || !AskDate(date_, cycle)) return false;
    voidAndApply(related, cycle);
    // Reached only after a successful apply, since voidAndApply raises otherwise.
    if (inPriorYear_ && UpdateStartingEntries) UpdateStartingEntries();
    return true;
}

// Execute calls this for transmittals only. Each refusal shows its own message, so the caller just
// stops.
bool TCRDepositVoid::transmittalMayBeVoided()
{
    std::string dateText, key;
    switch (CrTransmittalReceiptsState(*rules_.Deposit(), dateText, key)) {
        case CrTransmittalReceipts::Open:
            return true;
        case CrTransmittalReceipts::Reconciled:
            CrVoidRefuse(kCrVoidTransmittalReconciled);
            return false;
        case CrTransmittalReceipts::Deposited:
            CrVoidRefuse(FormatWinMessage(kCrVoidTransmittalDeposited, {dateText, key}));
            return false;
    }
    return false;
}

// After AnyRelatedDeposits: refused when a deposit sharing the receipts can
// not be voided with this one, for the void would reopen receipts it still
// holds. Each transmittal voided with it must pass the transmittal's own
// refusals too.
bool TCRDepositVoid::relatedMayBeVoided()
{
    const TCRDeposit& deposit = *rules_.Deposit();
    const bool transmittal = deposit.StatusEnum() == TCrDepositStatus::dsTransmittal;
    // Zero means that no sharing deposit stands in the way. Otherwise the message depends on which
    // kind of deposit is being voided and which kind blocks it.
    if (rules_.UnvoidableDepositId != 0) {
        const TCRDeposit* other = TCRDeposit::FindDeposit(rules_.UnvoidableDepositId);
        const std::vector<std::string> named{std::to_string(rules_.UnvoidableDepositId),
                                             other ? other->BankAccountCode() : std::string()};
        if (!transmittal)
            CrVoidRefuse(FormatWinMessage(kCrVoidRelatedDepositReconciled, named));
        else if (other && other->StatusEnum() == TCrDepositStatus::dsTransmittal)
            CrVoidRefuse(FormatWinMessage(kCrVoidRelatedTransmittalReceived, named));
        else  // a bank deposit of its receipts, reconciled
            CrVoidRefuse(kCrVoidTransmittalReconciled);
        return false;
    }
    // Looks for further transmittals among the related deposits. The selected one is left out
    // because transmittalMayBeVoided has already checked it; the first that is not open refuses
    // the void.
    for (const int32_t id : rules_.RelatedDepositIds) {
        TCRDeposit* other = TCRDeposit::FindDeposit(id);
        if (id == deposit.CrDepositId() || !other || other->StatusEnum() != TCrDepositStatus::dsTransmittal) continue;
        std::string dateText, key;
        const CrTransmittalReceipts state = CrTransmittalReceiptsState(*other, dateText, key);
        if (state == CrTransmittalReceipts::Open) continue;
        const std::vector<std::string> named{std::to_string(id), other->BankAccountCode(), dateText, key};
        CrVoidRefuse(FormatWinMessage(state == CrTransmittalReceipts::Reconciled ? kCrVoidRelatedTransmittalReconciled
                                                                                 : kCrVoidRelatedTransmittalDeposited,
                                      named));
        return false;
    }
    return true;
}

// Builds one of four texts: for several transmittals, for several deposits, for one deposit with
// returned receipts, or the plain warning. The totals shown leave out returned receipts: deposits
// of 300.00 and 200.00 with 50.00 returned show 450.00.
std::string TCRDepositVoid::Question()
{
    TCRDeposit& deposit = *rules_.Deposit();
    std::string returned;
    qor::Money returnedTotal;
    // The list can include the selected deposit itself, so more than one id is needed before
    // others are named.
    if (rules_.RelatedDepositIds.size() > 1) {
        // Transmittals post nothing to the ledger: their question names
        // each transmittal and promises no G/L entries.
        const bool transmittals = deposit.StatusEnum() == TCrDepositStatus::dsTransmittal;
        std::string list;
        qor::Money sum;
        for (size_t i = 0; i < rules_.RelatedDepositIds.size(); ++i) {
            const TCRDeposit* related = TCRDeposit::FindDeposit(rules_.RelatedDepositIds[i]);
            if (!related) continue;
            if (!list.empty()) list += std::string(", ") + "\n";
            list += (transmittals ? "Transmittal " : "Deposit ") + std::to_string(related->CrDepositId()) +
                    ", bank account " + related->BankAccountCode() + ", for " +
                    CurrToDisplay(related->CrDepositAmount());
            // Asked by position in RelatedDepositIds, so the loop must keep the original index
            // even when a deposit is not found.
            if (rules_.RelatedBankAccountInactive(static_cast<int>(i)))
                list += std::string(10, ' ') + "BANK IS INACTIVE";
            sum = sum + related->CrDepositAmount();
        }
        rules_.ReturnedReceiptsMessage(returned, returnedTotal);
        if (transmittals)
            return "Warning: This transmittal contains a receipt that has multiple banks. The following transmittals "
                   "will need to be voided: \n\n" +
                   list + "\n\n" + returned + "Their receipts, for a total amount of " +
                   CurrToDisplay(sum - returnedTotal) + ", will be open to be sent again. No G/L entries are created "
                   "for transmittals. \n\nDo you want to continue and void these transmittals?";
        return "Warning: This deposit contains a receipt that has multiple banks. The following deposits will need to "
               "be voided: \n\n" +
               list + "\n\n" + returned + "G/L entries for each deposit will be created for a total amount of " +
               CurrToDisplay(sum - returnedTotal) + ". " + "\n\n" +
               "It may be easier to use the return receipt tool to adjust a deposited receipt. Do you " +
               "want to continue and void these deposits?";
    }
    rules_.ReturnedReceiptsMessage(returned, returnedTotal);
    // No returned receipts, so the amounts need no explaining and the plain warning is enough.
    if (returned.empty()) return kCrVoidDepositQuestion;
    return std::string(
               "WARNING, This deposit contains receipt(s) that have been returned. Voiding the Deposit will "
               "REOPEN the receipts that were not returned and CANNOT be undone. \n\r\n\rDeposit amount is : ") +
           CurrToDisplay(deposit.CrDepositAmount()) + "\n\r" + returned +
           "G/L entries will be created for the deposit minus the returned amount: " +
           CurrToDisplay(deposit.CrDepositAmount() - returnedTotal) + ". " + "\n\r" + "\n\r" +
           "Are you sure you want to continue?";
}

// Takes the cycle from the debit fund of the first distribution on the first line of the first
// receipt. An empty result, when one of these is missing, still lets the void go on, but
// voidAndApply then skips the fiscal-year rule.
std::string TCRDepositVoid::cycleCode()
{
    TCrListDepositReceipts& rows = rules_.Deposit()->DepositReceipts();
    if (rows.Count() == 0) return {};
    TCRReceipt* receipt = TCRReceipt::FindCrReceipt(rows.ModelAt(0)->CrReceiptId());
    if (!receipt) return {};
    TCrReceiptDetailEntries& lines = receipt->CRReceiptDetails();
    if (lines.Count() == 0) return {};
    TCrReceiptDetailDistEntries& dists = lines.ItemAt(0)->CrReceiptDetailDistEntries();
    return dists.Count() > 0 ? CycleCodeOfFund(dists.ItemAt(0)->DebitFund) : std::string();
}

// Buffers the void first and applies it last; any exception on the way goes through the one
// handler below, which takes everything back.
void TCRDepositVoid::voidAndApply(bool related, const std::string& cycle)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark underway(storage);
    TCrPendingRowsMark mark;
    try {
        // Collects the voided deposit keys and the ledger consolidations. It has to live until the
        // apply, because the row check and BeforeApply both read it.
        TCrDepositVoidWork work;
        TCRDeposit& deposit = *rules_.Deposit();
        if (related) {
            rules_.VoidRelatedDeposits(date_, &work);
        } else {
            // The deposit is voided before its receipts are reopened, and its key is noted so that
            // the row check covers it.
            deposit.VoidDeposit();
            work.VoidedDeposits.push_back(deposit.CrDepositId());
            deposit.ReopenDepositReceipts(nullptr, date_, &work);
        }
        inPriorYear_ = false;
        // The date is checked after the void was buffered; a date the rule rejects by raising is
        // undone by the handler below.
        if (!cycle.empty() && DateRule) {
            std::unique_ptr<IQorTransactionDateValidator> rule = DateRule();
            rule->Validate(cycle, date_);
            inPriorYear_ = rule->InPriorYear();
        }
        for (const auto& consolidation : work.Consolidations) consolidation->BeforeApply();
        // A deposit or receipt row another workstation holds refuses the
        // void at once: the window must not wait for it without limit.
        const TCrNoWaitScope noWait;
        // Opens the transaction that the row locks, the comparison and the apply share.
        storage.BeginUpdates();
        CrVoidRefuseChangedDeposits(work.VoidedDeposits);
        try {
            storage.ApplyUpdates();
        } catch (const std::exception& e) {
            // A row held by another user during the apply is reported like a changed deposit;
            // other errors keep their own text.
            if (CrIsHeldRow(e)) throw qor::Exception(CrVoidChangedText(rules_.Deposit()->CrDepositId()));
            throw;
        }
    } catch (...) {
        // A failure before BeginUpdates, such as a rejected date, has no transaction to roll back,
        // so only the buffered rows are restored.
        if (storage.UpdatesBegun()) {
            if (storage.Transaction().inTransaction()) storage.Transaction().rollback();
            storage.AbandonProcedures(false);
        }
        // Done in either case, or the half-made void would stay among the pending rows and be
        // written by a later apply.
        mark.Restore();
        inPriorYear_ = false;
        throw;
    }
}
