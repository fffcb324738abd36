#pragma once
// Fund balancing of ledger lines: the due-to and due-from lines that make
// every fund of a distribution's lines balance against the fund of the bank
// account the money goes to. The receipt's ledger preview asks the factory
// for the strategy the options choose and the lines of each distribution.
#include <functional>
#include <memory>
#include <string>

#include "Money.h"

class TBBBankAccount;
class TCrReceiptDetailDistEntries;
class TKYSAccumulator;

class TCrBalanceFunds {
public:
    TCrBalanceFunds(TCrReceiptDetailDistEntries& lines, const TBBBankAccount* bankAccount)
        : Lines(lines), BankAccount(bankAccount)
    {
    }
    virtual ~TCrBalanceFunds() = default;
    virtual void AddBalancingRows() = 0;

protected:
    // The lines' amounts by their debit-side fund, in the lines' order.
    void TotalsByFund(TKYSAccumulator& totals) const;
    std::string BankFund() const;
    // Lines of several funds: `add` gets each fund other than the bank
    // account's with its total in cents, grandTotal the cents of all; one
    // fund or none: false, nothing called.
    bool ForOtherFunds(const std::function<void(const std::string& fund, qor::Money total)>& add,
                       qor::Money& grandTotal) const;

    TCrReceiptDetailDistEntries& Lines;
    const TBBBankAccount* BankAccount;
};

// Every fund other than the bank account's gets a due-from line for minus
// its total, and the bank account's fund a due-to line for that total, both
// in cents.
class TCrBalanceFundsDefault : public TCrBalanceFunds {
public:
    using TCrBalanceFunds::TCrBalanceFunds;
    void AddBalancingRows() override;
};

// A shared agency bank account: each other fund's total goes to a due-to
// account held in the line's credit-side fields, and the bank account's cash
// account takes the grand total. The lines it adds are not balanced by
// themselves; what stays out of balance is refused by the ledger checks.
class TCrBalanceFundsAgency : public TCrBalanceFunds {
public:
    using TCrBalanceFunds::TCrBalanceFunds;
    void AddBalancingRows() override;
};

class TCrBalanceAgencyFundsNone : public TCrBalanceFunds {
public:
    using TCrBalanceFunds::TCrBalanceFunds;
    void AddBalancingRows() override {}
};

class TCrBalanceFundsFactory {
public:
    using Maker = std::function<std::unique_ptr<TCrBalanceFunds>(TCrReceiptDetailDistEntries&, const TBBBankAccount*)>;

    // Without shared checking accounts the default balancing; with them the
    // agency balancing for an agency-fund bank account, else none.
    static std::unique_ptr<TCrBalanceFunds> ForBankAccount(TCrReceiptDetailDistEntries& lines,
                                                           const TBBBankAccount* bankAccount);
    // Puts another strategy maker in place of the options' choice (tests);
    // an empty maker restores the choice.
    static void Register(Maker maker);
};
