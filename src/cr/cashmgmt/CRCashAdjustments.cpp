/*
 * Records a bank credit or debit as a deposit row and, if asked, a ledger transaction, and
 * supplies the posting and unit of work that transfers use too. CheckInput collects the errors
 * first, and with none the rows are buffered and applied together. A posting needs its transaction
 * begun before entries and links are added. The fund totals drive both the account check and the
 * entries, so the two loops must skip the same funds.
 */
#include "CRCashAdjustments.h"

#include <algorithm>

#include "BBBanks.h"
#include "CROptionBusinessRules.h"
#include "CRReasonCodeBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptVoid.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "KYSUtils.h"
#include "KysGLTrxTransactionCameFromUnit.h"
#include "QorExceptions.h"

namespace {

constexpr size_t kCrCashDescriptionWidth = 50;

}  // namespace

// --- Posting -------------------------------------------------------------------

TCustomGlTrxTransaction* TCrCashLedgerPosting::BeginCashTransaction(const std::string& fund, qor::DateTime date,
                                                                    const std::string& description,
                                                                    const std::string& reference)
{
    TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule();
    // Checked before a row is added, so this failure leaves no half-filled transaction behind.
    if (!procedures) throw qor::EAssertionFailed("The ledger procedures are not available");
    // Each step needs the one before: the fund gives the cycle, the cycle and date give the cycle
    // date, and these two give the next number.
    const std::string cycleCode = CycleCodeOfFund(fund);
    const qor::DateTime cycleMDate = procedures->CycleMDateOfDate(cycleCode, date);
    const int32_t number = procedures->NextCycleNumber(cycleCode, cycleMDate);
    TCustomGlTrxTransaction* transaction = KYDao::SuiteStorage().GlTrxTransactionsWorking().AddModel();
    transaction->SetHascomefrom(TKysGLTrxTransactionCameFromUnit::RunningProgramCode());
    transaction->SetTransactionCycleCode(cycleCode);
    transaction->SetTransactionCycleMdate(cycleMDate.days());
    transaction->SetTransactionCycleNbr(number);
    transaction->SetNeedsUiAudit("n");
    transaction->SetTransactionDate(date.days());
    transaction->SetSourceCode("CR");
    transaction->SetReference(reference);
    // A longer description is cut to the width; a shorter one passes whole.
    transaction->SetDescription(description.substr(0, kCrCashDescriptionWidth));
    DepositDate = date;
    // Hands the transaction to the base class, whose NewEntry and AddLinkRow the methods below
    // use. Call this method before them.
    SetTransaction(transaction);
    return transaction;
}

void TCrCashLedgerPosting::AddCashEntry(const std::string& fund, const std::string& activity,
                                        const std::string& account, const std::string& subaccount, qor::Money amount)
{
    // The Debit fields name the account for either side of an entry; the sign of the amount tells
    // the sides apart.
    TCrReceiptDetailDistEntry line;
    line.DebitFund = fund;
    line.DebitActivity = activity;
    line.DebitAccount = account;
    line.DebitSubAccount = subaccount;
    NewEntry(line)->SetAmount(amount);
}

void TCrCashLedgerPosting::LinkCashDeposit(int32_t depositId)
{
    // Each call asks for a new link row, so a transfer calls this twice, once for each of its two
    // deposits.
    AddLinkRow();
    if (LinkRow) LinkRow->SetCrDepositId(depositId);
}

void CrApplyCashEntry(const std::function<TCrCashLedgerPosting*()>& write)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Both marks are set before write runs, so that they stand ahead of the first row it adds.
    const KYDao::TStorage::TWorkMark work(storage);
    TCrPendingRowsMark mark;
    try {
        // The balance check comes before the apply, so an unbalanced posting stops here with
        // nothing sent to the database. A null posting, as for an entry without ledger, skips the
        // check but its deposits are still applied.
        if (TCrCashLedgerPosting* posting = write()) posting->BeforeApply();
        storage.ApplyUpdates();
    } catch (...) {
        // Database work is undone only if the storage had begun its updates; a failure inside
        // write can come before that point. The buffered rows are taken back in either case.
        if (storage.UpdatesBegun()) {
            if (storage.Transaction().inTransaction()) storage.Transaction().rollback();
            storage.AbandonProcedures(false);
        }
        mark.Restore();
        throw;
    }
}

std::string CrMissingAccountsError(const qor::StringList& texts)
{
    std::vector<std::string> sorted;
    // Funds can share a missing account, so repeats are dropped: B, A, B becomes "A,B" in the
    // message.
    for (int i = 0; i < texts.count(); ++i)
        if (std::find(sorted.begin(), sorted.end(), texts[i]) == sorted.end()) sorted.push_back(texts[i]);
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const std::string& text : sorted) joined += (joined.empty() ? "" : ",") + text;
    std::string message = kCrCashMissingAccounts;
    // The constant must keep its %1. Without it find returns npos and replace throws
    // std::out_of_range.
    message.replace(message.find("%1"), 2, joined);
    return message;
}

// --- Adjustments -----------------------------------------------------------------

TCrCashAdjustments::TCrCashAdjustments() = default;
TCrCashAdjustments::~TCrCashAdjustments() = default;

void TCrCashAdjustments::RecordAdjustment()
{
    CheckInput();
    // The errors stay in Errors and nothing is thrown, so the caller must look there to learn that
    // no deposit was made.
    if (Errors.count() > 0) return;
    CrApplyCashEntry([this] { return WriteAdjustment(); });
}

void TCrCashAdjustments::CheckInput()
{
    Errors.clear();
    if (KindMissing) Errors.add(kCrAdjMissingKind);
    if (!BankAccount) Errors.add(kCrAdjMissingBankAccount);
    if (!ReasonCode) Errors.add(kCrAdjMissingReasonCode);
    if (Date.days() == 0) Errors.add(kCrCashMissingDate);
    if (!(Amount > qor::Money())) Errors.add(kCrCashAmountNotPositive);
    const TCROption* options = CurrentCrOption();
    // Applies only to a ledger entry under shared checking accounts, for a bank account that is
    // not an agency fund and has no cash account funds.
    if (BankAccount && UpdateGL && options && options->SharedCheckingAcctsBool() && !BankAccount->IsAgencyFund() &&
        !BankAccount->HasCashAccountFunds())
        Errors.add(kCrAdjCashFundsMissing);
    // The checks from here on concern the fund grid, which is not used without a ledger entry.
    if (!UpdateGL) return;
    // A negative fund would be left out of the ledger while the deposit
    // keeps the whole amount.
    bool negative = false;
    // The sum check alone would not catch this: 120 and -20 match an amount of 100, yet the
    // posting skips the -20 and would write 120.
    for (int i = 0; i < Funds.KeyCount(); ++i) negative = negative || Funds.TotalAt(i) < qor::Money();
    if (negative) Errors.add(kCrCashNegativeFund);
    if (Funds.SumOfTotals() != Amount) Errors.add(kCrCashGridMismatch);
    if (ReasonCode && Funds.KeyCount() > 0) CheckLedgerAccounts();
}

void TCrCashAdjustments::CollectWarnings()
{
    Warnings.clear();
    // Warnings do not stop RecordAdjustment, which never reads them. A last reconcile date of 0 or
    // less gives no warning.
    if (BankAccount && ReasonCode && BankAccount->LastReconcileDate() > 0 &&
        BankAccount->LastReconcileDate() > Date.days())
        Warnings.add(kCrCashBeforeReconciled);
    if (KYDao::SuiteStorage().ServerDate().days() < Date.days()) Warnings.add(kCrCashDateInFuture);
}

void TCrCashAdjustments::CheckLedgerAccounts()
{
    MissingAccounts.clear();
    if (!BankAccount || !ReasonCode) return;
    auto check = [this](const std::string& fund, const std::string& activity, const std::string& account,
                        const std::string& subaccount) {
        const std::string text = TKYAccountUtils::AccountText(fund, activity, account, subaccount);
        if (!TKYAccountUtils::AccountExists(text)) MissingAccounts.add(text);
    };
    for (int i = 0; i < Funds.KeyCount(); ++i) {
        // The same test as in PostAdjustmentToLedger, so accounts are looked up only for funds
        // that will get entries.
        if (!(Funds.TotalAt(i) > qor::Money())) continue;
        const std::string& fund = Funds.KeyAt(i);
        check(fund, BankAccount->ActivityCode(), BankAccount->AccountCode(), BankAccount->SubaccountCode());
        check(fund, ReasonCode->ActivityCode(), ReasonCode->AccountCode(), ReasonCode->SubaccountCode());
    }
    if (MissingAccounts.count() > 0) Errors.add(CrMissingAccountsError(MissingAccounts));
}

TCrCashLedgerPosting* TCrCashAdjustments::WriteAdjustment()
{
    // Cleared first, so that an adjustment without ledger returns null and not the posting of an
    // earlier call. The returned posting stays owned by this object until the next call or its
    // destruction.
    posting_.reset();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto* deposit = static_cast<TCustomCrDeposit*>(storage.CrDepositsWorking().AddModel());
    // The key is drawn from the generator now because the transaction uses it as its reference and
    // the link row points to it.
    depositId_ = storage.NextGeneratorValue("cr_deposits_ids", 1);
    deposit->SetCrDepositId(depositId_);
    deposit->SetCrDepositDate(Date.days());
    deposit->SetCrDepositAmount(Amount);
    deposit->SetStatus(TCrConvertEnum::DepositStatusCode(Kind));
    deposit->SetUpdateGlYn(UpdateGL ? "y" : "n");
    // BankAccount must be set here, and ReasonCode too when UpdateGL is on; CheckInput refuses
    // input without them.
    deposit->SetBankId(BankAccount->BankId());
    deposit->SetBankAccountCode(BankAccount->BankAccountCode());
    if (UpdateGL) PostAdjustmentToLedger(depositId_);
    return posting_.get();
}

void TCrCashAdjustments::PostAdjustmentToLedger(int32_t depositId)
{
    posting_ = std::make_unique<TCrCashLedgerPosting>();
    const bool credit = Kind == TCrDepositStatus::dsBankCredit;
    // One transaction carries all the funds, and the first fund in the grid decides its cycle,
    // even if that fund's total is zero.
    const std::string firstFund = Funds.KeyCount() > 0 ? Funds.KeyAt(0) : std::string();
    posting_->BeginCashTransaction(
        firstFund, Date, std::string(credit ? "Bank Credit" : "Bank Debit") + " - " + ReasonCode->ReasonCodeName(),
        std::to_string(depositId));
    for (int i = 0; i < Funds.KeyCount(); ++i) {
        const qor::Money total = Funds.TotalAt(i);
        if (!(total > qor::Money())) continue;
        const std::string& fund = Funds.KeyAt(i);
        // For 100 in one fund, a credit writes -100 to the reason account and 100 to the bank
        // account; a debit writes -100 to the bank account and 100 to the reason account. Either
        // way the fund adds up to zero and the negative entry comes first.
        const qor::Money reasonSide = credit ? -total : total;
        if (credit)
            posting_->AddCashEntry(fund, ReasonCode->ActivityCode(), ReasonCode->AccountCode(),
                                   ReasonCode->SubaccountCode(), reasonSide);
        posting_->AddCashEntry(fund, BankAccount->ActivityCode(), BankAccount->AccountCode(),
                               BankAccount->SubaccountCode(), -reasonSide);
        if (!credit)
            posting_->AddCashEntry(fund, ReasonCode->ActivityCode(), ReasonCode->AccountCode(),
                                   ReasonCode->SubaccountCode(), reasonSide);
    }
    posting_->LinkCashDeposit(depositId);
}
