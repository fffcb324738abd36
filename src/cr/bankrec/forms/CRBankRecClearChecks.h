#pragma once
// Old checks before the first reconciliation of a bank account: counts the
// bank book's open entries dated sixty days or more before the statement
// date and, when there are any, asks whether to clear them (60 or 90 days
// old), leave them outstanding or stop the reconciliation.
//
// The clearing is committed at once in a transaction of its own and is not
// undone when the reconciliation is later cancelled: the question says so.
#include <cstdint>
#include <string>
#include <utility>

#include "QorDateTime.h"

class TBBBankAccount;

class TCrBankRecClearChecks {
public:
    TCrBankRecClearChecks(TBBBankAccount* bankAccount, qor::DateTime statementDate);

    // What the reconciliation manager offers when the wizard leaves the bank
    // page: true at once without an account or for one reconciled before;
    // otherwise RunClearing for the account and statement date.
    static bool OfferFor(TBBBankAccount* bankAccount, qor::DateTime statementDate);

    // True: go on with the reconciliation.
    bool RunClearing();
    bool HasOldOpenChecks();
    // The dialog's answer and the day count (60 or 90 on Yes, else 0).
    std::pair<int, int> AskAboutOldChecks(int32_t count);
    void ClearChecksBefore();

    // The question for that many checks, numbers with the locale's
    // thousands separator.
    static std::string OldChecksQuestion(int32_t count);

    TBBBankAccount* BankAccount() const { return bankAccount_; }
    qor::DateTime StatementDate() const { return statementDate_; }
    int DayCount() const { return dayCount_; }
    void SetDayCount(int days) { dayCount_ = days; }
    int32_t OldCheckCount() const { return oldCheckCount_; }

private:
    std::string EntriesCondition(int days) const;

    TBBBankAccount* bankAccount_;
    qor::DateTime statementDate_;
    int dayCount_ = 0;
    int32_t oldCheckCount_ = 0;
};
