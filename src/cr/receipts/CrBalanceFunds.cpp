/*
 * Sums a distribution's ledger lines by debit fund and appends the lines that settle the other
 * funds against the bank account's fund. ForBankAccount picks the strategy, and AddBalancingRows
 * then writes into the same Lines collection the totals were read from. Both strategies that write
 * lines go through ForOtherFunds, which finishes its totals before it hands out the first fund, so
 * the added lines do not feed back into the sums.
 */
#include "CrBalanceFunds.h"

#include "BBBanks.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "KySAccumulator.h"
#include "KysRounding.h"
#include "QorText.h"

namespace {

// Held in a function-local static, so it is constructed at first use whatever the order of static
// initialization. An empty maker leaves the choice to the options.
TCrBalanceFundsFactory::Maker& balanceFundsMaker()
{
    static TCrBalanceFundsFactory::Maker maker;
    return maker;
}

// The subaccount option, or the fund standing in for a blank one.
std::string balanceFundsSubaccount(const std::string& option, const std::string& fund)
{
    return qor::TrimmedView(option).empty() ? fund : option;
}

}  // namespace

void TCrBalanceFunds::TotalsByFund(TKYSAccumulator& totals) const
{
    for (int i = 0; i < Lines.Count(); ++i) {
        const TCrReceiptDetailDistEntry& line = *Lines.ItemAt(i);
        totals.AddAmount(line.DebitFund, line.Amount);
    }
}

std::string TCrBalanceFunds::BankFund() const
{
    return BankAccount ? BankAccount->FundCode() : std::string();
}

// With bank fund 01 and lines of 100.00 in fund 01 and 30.00 in fund 02, `add` is called once,
// with 02 and 30.00, and grandTotal becomes 130.00: the bank's own fund is skipped in the calls
// but counted in the sum. On false grandTotal keeps the value it came with.
bool TCrBalanceFunds::ForOtherFunds(const std::function<void(const std::string&, qor::Money)>& add,
                                    qor::Money& grandTotal) const
{
    TKYSAccumulator totals;
    TotalsByFund(totals);
    if (totals.KeyCount() <= 1) return false;
    const std::string bankFund = BankFund();
    for (int i = 0; i < totals.KeyCount(); ++i)
        if (totals.KeyAt(i) != bankFund) add(totals.KeyAt(i), TKysRounding::RoundMoneyToCents(totals.TotalAt(i)));
    // Rounded once over the sum, not added up from the rounded fund totals, so the two can differ
    // where amounts carry fractions of a cent.
    grandTotal = TKysRounding::RoundMoneyToCents(totals.SumOfTotals());
    return true;
}

void TCrBalanceFundsDefault::AddBalancingRows()
{
    const TCROption* options = CurrentCrOption();
    const std::string bankFund = BankFund();
    qor::Money grandTotal;
    ForOtherFunds(
        [&](const std::string& fund, qor::Money total) {
            TCrReceiptDetailDistEntry& dueFrom = *Lines.AddEntry();
            dueFrom.DebitFund = fund;
            dueFrom.DebitActivity = options->DueFromActivityCodeStr();
            dueFrom.DebitAccount = options->DueFromAccountCodeStr();
            // A blank subaccount option makes each line of the pair name the other side. For 30.00
            // in fund 02 and bank fund 01, fund 02 gets -30.00 with subaccount 01 and fund 01 gets
            // 30.00 with subaccount 02; the pair adds up to zero.
            dueFrom.DebitSubAccount = balanceFundsSubaccount(options->DueFromSubAcctCodeStr(), bankFund);
            dueFrom.Amount = -total;
            TCrReceiptDetailDistEntry& dueTo = *Lines.AddEntry();
            dueTo.DebitFund = bankFund;
            dueTo.DebitActivity = options->DueToActivityCodeStr();
            dueTo.DebitAccount = options->DueToAccountCodeStr();
            dueTo.DebitSubAccount = balanceFundsSubaccount(options->DueToSubAcctCodeStr(), fund);
            dueTo.Amount = total;
        },
        grandTotal);
}

void TCrBalanceFundsAgency::AddBalancingRows()
{
    const TCROption* options = CurrentCrOption();
    qor::Money grandTotal;
    const bool several = ForOtherFunds(
        [&](const std::string& fund, qor::Money total) {
            TCrReceiptDetailDistEntry& dueTo = *Lines.AddEntry();
            dueTo.CreditFund = fund;
            dueTo.CreditActivity = options->DueToActivityCodeStr();
            dueTo.CreditAccount = options->DueToAccountCodeStr();
            // Here a blank option takes the line's own fund, as there is no partner line per fund
            // to point to.
            dueTo.CreditSubAccount = balanceFundsSubaccount(options->DueToSubAcctCodeStr(), fund);
            dueTo.Amount = -total;
        },
        grandTotal);
    // With one fund or none there is nothing to settle, and grandTotal was not filled, so no cash
    // line may follow.
    if (!several) return;
    TCrReceiptDetailDistEntry& cash = *Lines.AddEntry();
    if (BankAccount) {
        cash.DebitFund = BankAccount->FundCode();
        cash.DebitActivity = BankAccount->ActivityCode();
        cash.DebitAccount = BankAccount->AccountCode();
        cash.DebitSubAccount = BankAccount->SubaccountCode();
    }
    cash.Amount = grandTotal;
}

std::unique_ptr<TCrBalanceFunds> TCrBalanceFundsFactory::ForBankAccount(TCrReceiptDetailDistEntries& lines,
                                                                        const TBBBankAccount* bankAccount)
{
    // A registered maker is asked before the options are read, so its choice holds whatever they
    // say.
    if (const Maker& maker = balanceFundsMaker()) return maker(lines, bankAccount);
    const TCROption* options = CurrentCrOption();
    if (!options || !options->SharedCheckingAcctsBool())
        return std::make_unique<TCrBalanceFundsDefault>(lines, bankAccount);
    if (bankAccount && bankAccount->IsAgencyFund()) return std::make_unique<TCrBalanceFundsAgency>(lines, bankAccount);
    return std::make_unique<TCrBalanceAgencyFundsNone>(lines, bankAccount);
}

void TCrBalanceFundsFactory::Register(Maker maker)
{
    balanceFundsMaker() = std::move(maker);
}
