#pragma once
// Fund balancing of journal entries: the due-to and due-from entries that
// make every fund of a set of entries balance, chosen by the bank account of
// the distribution. The receipt's ledger preview asks the factory for the
// strategy; the deposit layer registers the real strategies. Until then the
// factory gives the strategy that adds nothing, right for one fund (a
// receipt over several funds is then refused by its per-fund balance test,
// never saved unbalanced).
#include <functional>
#include <memory>

class TBBBankAccount;
class TCrReceiptDetailDistEntries;

class TCrBalanceFunds {
public:
    TCrBalanceFunds(TCrReceiptDetailDistEntries& lines, const TBBBankAccount* bankAccount)
        : Lines(lines), BankAccount(bankAccount)
    {
    }
    virtual ~TCrBalanceFunds() = default;
    virtual void AddBalancingRows() = 0;

protected:
    TCrReceiptDetailDistEntries& Lines;
    const TBBBankAccount* BankAccount;
};

class TCrBalanceAgencyFundsNone : public TCrBalanceFunds {
public:
    using TCrBalanceFunds::TCrBalanceFunds;
    void AddBalancingRows() override {}
};

class TCrBalanceFundsFactory {
public:
    using Maker = std::function<std::unique_ptr<TCrBalanceFunds>(TCrReceiptDetailDistEntries&, const TBBBankAccount*)>;

    static std::unique_ptr<TCrBalanceFunds> ForBankAccount(TCrReceiptDetailDistEntries& lines,
                                                           const TBBBankAccount* bankAccount);
    // Replaces the strategy maker; an empty maker restores the one that adds nothing.
    static void Register(Maker maker);
};
