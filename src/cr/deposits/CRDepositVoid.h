#pragma once
// Voiding the deposit selected in the cash-management window ("Vo&id
// Deposit"): the questions, the transaction date, and the void of the
// deposit and of every deposit sharing a receipt with it, written by one
// apply. The window calls it and reloads its list afterwards; every question
// goes through the dialog presenter.
#include <functional>
#include <memory>
#include <string>

#include "QorDateTime.h"

class TCRDepositBusinessRules;
class IQorTransactionDateValidator;

inline constexpr const char* kCrVoidInactiveBankQuestion =
    "The deposit to be voided is deposited in an inactive bank account.  Are you sure you wish to continue?";
inline constexpr const char* kCrVoidTransmittalReconciled =
    "This transmittal can not be voided because the receipts have been reconciled in bank reconciliation.";
inline constexpr const char* kCrVoidTransmittalDeposited =
    "This transmittal can not be voided because the receipts have been deposited on %1, item number %2";
// The void would reopen receipts another deposit or transmittal still holds
// and that one can not be voided with it: %1 its number, %2 its bank
// account.
inline constexpr const char* kCrVoidRelatedDepositReconciled =
    "This deposit can not be voided because its receipts are also in deposit %1, bank account %2, which has been "
    "reconciled in bank reconciliation.";
inline constexpr const char* kCrVoidRelatedTransmittalReceived =
    "This transmittal can not be voided because its receipts are also in transmittal %1, bank account %2, which has "
    "been received.";
inline constexpr const char* kCrVoidRelatedTransmittalReconciled =
    "This transmittal can not be voided because its receipts are also in transmittal %1, bank account %2, whose "
    "receipts have been reconciled in bank reconciliation.";
inline constexpr const char* kCrVoidRelatedTransmittalDeposited =
    "This transmittal can not be voided because its receipts are also in transmittal %1, bank account %2, whose "
    "receipts have been deposited on %3, item number %4";
inline constexpr const char* kCrVoidDepositQuestion =
    "WARNING, Voiding a Deposit will REOPEN receipts and CANNOT be undone.  Are you sure you want to continue?";
inline constexpr const char* kCrVoidDepositChanged =
    "Deposit %d has been changed by another user.  Nothing was voided.";

class TCRDepositVoid {
public:
    explicit TCRDepositVoid(TCRDepositBusinessRules& rules);
    ~TCRDepositVoid();

    // The transaction date dialog (AskTransactionDate unless replaced).
    std::function<bool(qor::DateTime& date, const std::string& cycleCode)> AskDate;
    // The fiscal-year rule of the date (TKYFiscalYearDateValidator unless
    // replaced).
    std::function<std::unique_ptr<IQorTransactionDateValidator>()> DateRule;
    // Runs after a voided date in the prior fiscal year was applied (the
    // starting-entries update with its progress window unless replaced).
    std::function<void()> UpdateStartingEntries;

    // The steps of the button; true when a void was applied. A refusal of
    // the apply (a deposit changed by another user, a ledger error) raises
    // after every buffered change of the void was taken back.
    bool Execute();

    // The void question of the deposit (after AnyRelatedDeposits).
    std::string Question();
    qor::DateTime Date() const { return date_; }
    bool InPriorYear() const { return inPriorYear_; }

private:
    bool transmittalMayBeVoided();
    bool relatedMayBeVoided();
    std::string cycleCode();
    void voidAndApply(bool related, const std::string& cycle);

    TCRDepositBusinessRules& rules_;
    qor::DateTime date_;
    bool inPriorYear_ = false;
};
