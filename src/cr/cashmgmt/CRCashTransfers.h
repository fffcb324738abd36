#pragma once
// A transfer of money from one bank account to another: a transfer
// withdrawal ("tw") on the from account, a transfer deposit ("td") on the
// to account and, when asked, one ledger transaction that moves the cash
// from one fund of the from account to the funds of the to account, with
// due-from and due-to pairs where the funds differ.
#include <memory>
#include <string>

#include "CRCashAdjustments.h"

inline constexpr const char* kCrXferMissingFrom = "You must enter a From Bank Account.";
inline constexpr const char* kCrXferMissingTo = "You must enter a To Bank Account.";
inline constexpr const char* kCrXferSameAccount = "The from and to bank accounts may not be the same.";
inline constexpr const char* kCrXferMissingFromFund = "You must enter the from bank account fund.";
inline constexpr const char* kCrXferPriorYear =
    "This transaction will be recorded in a prior year, is this date correct?";
inline constexpr const char* kCrXferGoesNegative =
    "This adjustment for account %1 will cause the account balance to go negative by %2.";
inline constexpr const char* kCrXferDescription = "Cash Transfer from cash receipts";

class TCrCashTransfers {
public:
    TCrCashTransfers();
    ~TCrCashTransfers();

    qor::Money Amount;
    qor::DateTime Date;  // blank at creation
    TBBBankAccount* FromBankAccount = nullptr;
    TBBBankAccount* ToBankAccount = nullptr;
    std::string FromFund;
    TKYSAccumulator Funds;  // amount per fund of the to account
    bool UpdateGL = false;
    bool PriorYear = false;
    qor::StringList Errors;
    qor::StringList Warnings;
    qor::StringList MissingAccounts;

    // CheckInput; with errors nothing more; else the rows and the apply as
    // one unit of work, then (prior year only) the starting entries.
    void RecordTransfer();
    void CheckInput();
    void CollectWarnings();
    void CheckLedgerAccounts();
    // Both deposits and, with UpdateGL, the transaction (buffered only);
    // the posting, or null.
    TCrCashLedgerPosting* WriteTransfer();
    int32_t ToDepositId() const { return toDepositId_; }

    // The ledger balance of the account's cash at the date.
    static qor::Money LedgerBalanceAsOf(const std::string& bankAccountCode, qor::DateTime date);
    // Starting entry plus entries of the account's cash account in the fund,
    // in the fund's current cycle; 0 without such an account.
    static qor::Money LedgerBalanceOfFund(const std::string& bankAccountCode, const std::string& fund);

private:
    void PostTransferToLedger(int32_t toDepositId, int32_t fromDepositId);
    void CheckFundDates(qor::StringList& messages);

    int32_t toDepositId_ = 0;
    std::unique_ptr<TCrCashLedgerPosting> posting_;
};
