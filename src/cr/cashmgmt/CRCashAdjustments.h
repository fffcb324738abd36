#pragma once
// What the bank did to an account without a receipt: a bank credit (such as
// interest) or a bank debit (such as a charge). Each becomes one
// CR_DEPOSITS row ("bc"/"bd") and, when asked, one ledger transaction that
// balances fund by fund between the reason code's account and the bank
// account's cash account. The cash transfers share the posting and the
// unit of work defined here.
#include <functional>
#include <memory>
#include <string>

#include "CRProcessDepositsStrategies.h"
#include "CrTypes.h"
#include "KySAccumulator.h"
#include "Money.h"
#include "QorDateTime.h"
#include "StringList.h"

class TBBBankAccount;
class TCRReasonCode;

inline constexpr const char* kCrAdjMissingKind = "You must select Bank Credit or Bank Debit.";
inline constexpr const char* kCrAdjMissingBankAccount = "You must enter a Bank Account.";
inline constexpr const char* kCrAdjMissingReasonCode = "You must enter a Reason Code.";
inline constexpr const char* kCrCashMissingDate = "You must enter a date.";
inline constexpr const char* kCrCashAmountNotPositive = "You must enter an amount greater than zero.";
inline constexpr const char* kCrAdjCashFundsMissing =
    "You must setup the cash account funds for this bank before you may continue.";
inline constexpr const char* kCrCashGridMismatch = "The amount from the grid must match the amount to spread.";
inline constexpr const char* kCrCashNegativeFund = "You may not enter an amount less than zero.";
inline constexpr const char* kCrCashMissingAccounts =
    "The following account(s) do not exist: %1.  They must be added to G/L before you may continue.";
inline constexpr const char* kCrCashBeforeReconciled = "Date is before the last reconciled date for the selected bank.";
inline constexpr const char* kCrCashDateInFuture = "Date is in the future.";

// The ledger side of a cash adjustment or transfer: one transaction of a
// fund's cycle, entries added one by one (never merged), link rows to the
// deposits. BeforeApply checks that every fund balances.
class TCrCashLedgerPosting : public TCrConsolidation {
public:
    TCustomGlTrxTransaction* BeginCashTransaction(const std::string& fund, qor::DateTime date,
                                                  const std::string& description, const std::string& reference);
    void AddCashEntry(const std::string& fund, const std::string& activity, const std::string& account,
                      const std::string& subaccount, qor::Money amount);
    void LinkCashDeposit(int32_t depositId);
};

// One unit of work: `write` adds the rows and gives its posting (null
// without one), the posting checks its balance, the storage applies. Any failure takes every row the
// attempt added out of the working collections again, so a later save never
// writes them twice, and passes the error on.
void CrApplyCashEntry(const std::function<TCrCashLedgerPosting*()>& write);

// Sorted, each text once, joined by "," into kCrCashMissingAccounts.
std::string CrMissingAccountsError(const qor::StringList& texts);

class TCrCashAdjustments {
public:
    TCrCashAdjustments();
    ~TCrCashAdjustments();

    qor::DateTime Date{0};
    TCrDepositStatus Kind = TCrDepositStatus::dsBankCredit;
    bool KindMissing = true;
    qor::Money Amount;
    TBBBankAccount* BankAccount = nullptr;
    TKYSAccumulator Funds;
    bool UpdateGL = false;
    TCRReasonCode* ReasonCode = nullptr;
    qor::StringList Errors;
    qor::StringList Warnings;
    qor::StringList MissingAccounts;

    // CheckInput; with errors nothing more (the caller reads them), else
    // WriteAdjustment and the apply as one unit of work.
    void RecordAdjustment();
    void CheckInput();
    void CollectWarnings();
    void CheckLedgerAccounts();
    // The deposit row and, with UpdateGL, its transaction (buffered only);
    // the posting, or null.
    TCrCashLedgerPosting* WriteAdjustment();
    // The key of the deposit the last WriteAdjustment made.
    int32_t DepositId() const { return depositId_; }

private:
    void PostAdjustmentToLedger(int32_t depositId);

    int32_t depositId_ = 0;
    std::unique_ptr<TCrCashLedgerPosting> posting_;
};
