/*
 * Moves money between two bank accounts as a withdrawal row and a deposit row, with an optional
 * ledger transaction that keeps each fund in balance through due-from and due-to entries.
 * CheckInput runs first and also sets PriorYear, which decides whether starting entries are
 * updated after the apply. CheckLedgerAccounts looks up the accounts that PostTransferToLedger
 * will use, so a change to the entries of one must be made in the other. Two further methods read
 * ledger balances and write nothing.
 */
#include "CRCashTransfers.h"

#include "BBBanks.h"
#include "CROptionBusinessRules.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_Procedures.h"
#include "KYSStoredProcDM.h"
#include "QorConversions.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

// The due-from / due-to sub-account: the option's when set, else the code
// of the other fund.
std::string crXferSubaccount(const std::string& option, const std::string& otherFund)
{
    // An option of blanks only counts as not set. With no option and "02" as the other fund, the
    // sub-account is "02".
    return qor::TrimmedView(option).empty() ? otherFund : option;
}

void crXferReplace(std::string& text, std::string_view marker, std::string_view value)
{
    // Replaces the first occurrence only and leaves the text as it is when the marker is not
    // there.
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
}

TCustomCrDeposit* crXferDeposit(const TCrCashTransfers& transfer, const TBBBankAccount& account,
                                TCrDepositStatus status, int32_t key)
{
    auto* deposit = static_cast<TCustomCrDeposit*>(KYDao::SuiteStorage().CrDepositsWorking().AddModel());
    deposit->SetCrDepositId(key);
    deposit->SetCrDepositDate(transfer.Date.days());
    // Both rows carry the same positive amount; only the status tells the withdrawal from the
    // deposit.
    deposit->SetCrDepositAmount(transfer.Amount);
    deposit->SetStatus(TCrConvertEnum::DepositStatusCode(status));
    deposit->SetReconciledYn("n");
    deposit->SetUpdateGlYn(transfer.UpdateGL ? "y" : "n");
    deposit->SetBankId(account.BankId());
    deposit->SetBankAccountCode(account.BankAccountCode());
    return deposit;
}

}  // namespace

TCrCashTransfers::TCrCashTransfers() = default;
TCrCashTransfers::~TCrCashTransfers() = default;

void TCrCashTransfers::RecordTransfer()
{
    // PriorYear is set afresh here and stays false without UpdateGL, so a transfer that writes no
    // ledger entries never starts the update below.
    CheckInput();
    if (Errors.count() > 0) return;
    // A failed apply throws out of this method, so the starting entries are not touched for a
    // transfer that was not saved.
    CrApplyCashEntry([this] { return WriteTransfer(); });
    // Only now: the update reads the committed entries, this transfer's among them.
    if (PriorYear)
        if (TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule())
            procedures->ShowStartingEntriesProgress("");
}

void TCrCashTransfers::CheckFundDates(qor::StringList& messages)
{
    // The one call serves two uses: CheckInput keeps the messages as errors, while CollectWarnings
    // throws them away and wants only the flag.
    Funds.CheckFiscalYearDates(messages, Date);
    PriorYear = Funds.InPriorYear();
}

void TCrCashTransfers::CheckInput()
{
    Errors.clear();
    PriorYear = false;
    if (!(Amount > qor::Money())) Errors.add(kCrCashAmountNotPositive);
    if (!FromBankAccount) Errors.add(kCrXferMissingFrom);
    if (!ToBankAccount) Errors.add(kCrXferMissingTo);
    if (Date.days() == TQorBlankDate::AsDateTime().days()) Errors.add(kCrCashMissingDate);
    // The codes are compared, not the pointers, so two objects for the same account are caught as
    // well.
    if (FromBankAccount && ToBankAccount && FromBankAccount->BankAccountCode() == ToBankAccount->BankAccountCode())
        Errors.add(kCrXferSameAccount);
    if (UpdateGL) {
        if (qor::TrimmedView(FromFund).empty()) Errors.add(kCrXferMissingFromFund);
        bool negative = false;
        for (int i = 0; i < Funds.KeyCount(); ++i) negative = negative || Funds.TotalAt(i) < qor::Money();
        if (negative) Errors.add(kCrCashNegativeFund);
        if (Funds.SumOfTotals() != Amount) Errors.add(kCrCashGridMismatch);
        // A blank date has its own error already and is not tested against the fiscal years.
        if (Date.days() != TQorBlankDate::AsDateTime().days()) CheckFundDates(Errors);
        // Line breaks become blanks so that each error is a single line; a CR LF pair becomes two
        // blanks.
        for (int i = 0; i < Errors.count(); ++i) {
            std::string text = Errors[i];
            for (char& c : text)
                if (c == '\r' || c == '\n') c = ' ';
            Errors.set(i, text);
        }
        // Accounts are looked up only when nothing else is wrong, so both bank accounts, the fund
        // and the totals are known to be usable by then.
        if (Errors.count() == 0) CheckLedgerAccounts();
    }
}

void TCrCashTransfers::CollectWarnings()
{
    Warnings.clear();
    const bool blankDate = Date.days() == TQorBlankDate::AsDateTime().days();
    // Only the receiving account's last reconcile date is compared with the transfer date.
    if (ToBankAccount && !blankDate && ToBankAccount->LastReconcileDate() > Date.days())
        Warnings.add(kCrCashBeforeReconciled);
    if (KYDao::SuiteStorage().ServerDate().days() < Date.days()) Warnings.add(kCrCashDateInFuture);
    if (!UpdateGL || !FromBankAccount) return;
    // The date messages are dropped here because CheckInput reports them as errors; the call is
    // made for PriorYear.
    qor::StringList ignored;
    CheckFundDates(ignored);
    if (PriorYear) Warnings.add(kCrXferPriorYear);
    // A blank fund has no balance to read (its cycle is none); CheckInput
    // refuses it with its own message.
    if (qor::TrimmedView(FromFund).empty()) return;
    qor::Money budget, entry, encumbrance, starting;
    TKYAccountUtils::AccountBalances(FromFund, FromBankAccount->ActivityCode(), FromBankAccount->AccountCode(),
                                     FromBankAccount->SubaccountCode(), budget, entry, encumbrance, starting);
    // The balance left after the transfer: starting 500 and entries 200 less an amount of 800 give
    // -100 and a warning, while an amount of 700 leaves 0 and gives none. Budget and encumbrance
    // play no part.
    const qor::Money after = starting + entry - Amount;
    if (after < qor::Money()) {
        std::string text = kCrXferGoesNegative;
        crXferReplace(text, "%1",
                      TKYAccountUtils::AccountText(FromFund, FromBankAccount->ActivityCode(),
                                                   FromBankAccount->AccountCode(), FromBankAccount->SubaccountCode()));
        crXferReplace(text, "%2", CurrToDisplay(after));
        Warnings.add(text);
    }
}

void TCrCashTransfers::CheckLedgerAccounts()
{
    MissingAccounts.clear();
    if (!FromBankAccount || !ToBankAccount) return;
    const TCROption* options = CurrentCrOption();
    auto check = [this](const std::string& fund, const std::string& activity, const std::string& account,
                        const std::string& subaccount) {
        const std::string text = TKYAccountUtils::AccountText(fund, activity, account, subaccount);
        if (!TKYAccountUtils::AccountExists(text)) MissingAccounts.add(text);
    };
    // The paying account is checked once, outside the loop, because the posting takes the whole
    // amount from it in a single entry.
    check(FromFund, FromBankAccount->ActivityCode(), FromBankAccount->AccountCode(), FromBankAccount->SubaccountCode());
    for (int i = 0; i < Funds.KeyCount(); ++i) {
        if (!(Funds.TotalAt(i) > qor::Money())) continue;
        const std::string& fund = Funds.KeyAt(i);
        check(fund, ToBankAccount->ActivityCode(), ToBankAccount->AccountCode(), ToBankAccount->SubaccountCode());
        // Money that stays in the paying fund creates no debt between funds, so it needs no due
        // accounts.
        if (fund == FromFund || !options) continue;
        check(fund, options->DueFromActivityCodeStr(), options->DueFromAccountCodeStr(),
              crXferSubaccount(options->DueFromSubAcctCodeStr(), FromFund));
        // The due-to account belongs to the paying fund. With a fixed option sub-account it is the
        // same for each receiving fund and may be listed repeatedly; CrMissingAccountsError drops
        // the repeats.
        check(FromFund, options->DueToActivityCodeStr(), options->DueToAccountCodeStr(),
              crXferSubaccount(options->DueToSubAcctCodeStr(), fund));
    }
    if (MissingAccounts.count() > 0) Errors.add(CrMissingAccountsError(MissingAccounts));
}

TCrCashLedgerPosting* TCrCashTransfers::WriteTransfer()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Without this a transfer with UpdateGL off would return the posting of an earlier call.
    posting_.reset();
    // The withdrawal starts on a provisional key, and its link row is given that same key below.
    // Both bank accounts must be set, as CheckInput makes sure.
    TCustomCrDeposit* from = crXferDeposit(*this, *FromBankAccount, TCrDepositStatus::dsTranWithdrawal,
                                           storage.NextProvisionalCrDepositsKey());
    // The to deposit's key is final at once: the transaction refers to it.
    toDepositId_ = storage.NextGeneratorValue("cr_deposits_ids", 1);
    crXferDeposit(*this, *ToBankAccount, TCrDepositStatus::dsTranDeposit, toDepositId_);
    if (UpdateGL) PostTransferToLedger(toDepositId_, from->CrDepositId());
    return posting_.get();
}

void TCrCashTransfers::PostTransferToLedger(int32_t toDepositId, int32_t fromDepositId)
{
    const TCROption* options = CurrentCrOption();
    posting_ = std::make_unique<TCrCashLedgerPosting>();
    // The paying fund decides the cycle of the transaction, and the receiving deposit's key
    // becomes its reference.
    posting_->BeginCashTransaction(FromFund, Date, kCrXferDescription, std::to_string(toDepositId));
    const TBBBankAccount& x = *FromBankAccount;
    const TBBBankAccount& y = *ToBankAccount;
    // Example: 100 leaves fund 01, with 60 for fund 01 and 40 for fund 02. The bank entries are
    // -100 and 60 in fund 01 and 40 in fund 02, which leaves fund 01 at -40 and fund 02 at 40.
    posting_->AddCashEntry(FromFund, x.ActivityCode(), x.AccountCode(), x.SubaccountCode(), -Amount);
    for (int i = 0; i < Funds.KeyCount(); ++i) {
        const qor::Money total = Funds.TotalAt(i);
        if (!(total > qor::Money())) continue;
        posting_->AddCashEntry(Funds.KeyAt(i), y.ActivityCode(), y.AccountCode(), y.SubaccountCode(), total);
    }
    // The due entries close that gap: -40 due-from in fund 02 and 40 due-to in fund 01 bring both
    // funds to zero. Without an option row there are no accounts to use and the loop does not run.
    for (int i = 0; i < Funds.KeyCount() && options; ++i) {
        const qor::Money total = Funds.TotalAt(i);
        const std::string& fund = Funds.KeyAt(i);
        if (!(total > qor::Money()) || fund == FromFund) continue;
        posting_->AddCashEntry(fund, options->DueFromActivityCodeStr(), options->DueFromAccountCodeStr(),
                               crXferSubaccount(options->DueFromSubAcctCodeStr(), FromFund), -total);
        posting_->AddCashEntry(FromFund, options->DueToActivityCodeStr(), options->DueToAccountCodeStr(),
                               crXferSubaccount(options->DueToSubAcctCodeStr(), fund), total);
    }
    // Both deposits are linked to the one transaction, the receiving one first.
    posting_->LinkCashDeposit(toDepositId);
    posting_->LinkCashDeposit(fromDepositId);
}

qor::Money TCrCashTransfers::LedgerBalanceAsOf(const std::string& bankAccountCode, qor::DateTime date)
{
    const TCROption* options = CurrentCrOption();
    // The query gets "y" only when checking accounts are shared and this account is not the
    // payroll checking account; that one is read as an unshared account.
    std::string shared = options && options->SharedCheckingAcctsBool() ? "y" : "n";
    if (shared == "y")
        if (const TCustomPrOption* payroll = PayrollOptionRow();
            payroll && payroll->PrCheckingBankAccountCode() == bankAccountCode)
            shared = "n";
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrBankrecGlaccountBalResultSet* rows = storage.SelectCrBankrecGlaccountBal(shared, bankAccountCode, date, "n");
    qor::Money sum;
    for (int i = 0; i < rows->Count(); ++i) sum += rows->Items(i)->Amount;
    // The result set goes back to the storage once summed, so its rows must not be read after
    // this. With no rows the sum is zero.
    storage.ReleaseHeapObject(rows);
    return sum;
}

qor::Money TCrCashTransfers::LedgerBalanceOfFund(const std::string& bankAccountCode, const std::string& fund)
{
    const TBBBankAccount* account = TBBBankAccount::LookUpCode(bankAccountCode);
    // An unknown bank account code gives zero, which the caller cannot tell from a true zero
    // balance.
    if (!account) return {};
    qor::Money budget, entry, encumbrance, starting;
    TKYAccountUtils::AccountBalances(fund, account->ActivityCode(), account->AccountCode(), account->SubaccountCode(),
                                     budget, entry, encumbrance, starting);
    // The same starting plus entry figure that CollectWarnings uses, before an amount is taken
    // off. Unlike LedgerBalanceAsOf it covers one fund and takes no date.
    return starting + entry;
}
