/*
 * Totals journal lines by debit fund and, when more than one fund is involved, appends rows
 * between the bank account's fund and the others. The factory chooses how: a registered maker
 * decides first, otherwise the shared checking option and the bank account's agency flag do. The
 * strategies append to the same collection they total, so the totals must be complete before the
 * first row is added.
 */
#include "CrBalanceFunds.h"

#include "BBBanks.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "KySAccumulator.h"
#include "KysRounding.h"
#include "QorText.h"

namespace {

TCrBalanceFundsFactory::Maker& balanceFundsMaker()
{
    // A function-local static exists from its first use, so a maker can be registered even while
    // other files' globals are still being initialized.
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
        // Only the debit fund is the key; an amount on a line with a blank debit fund is added
        // under the blank key.
        totals.AddAmount(line.DebitFund, line.Amount);
    }
}

void TCrBalanceFundsDefault::AddBalancingRows()
{
    TKYSAccumulator totals;
    TotalsByFund(totals);
    // With a single fund, or no lines at all, there is nothing to settle between funds.
    if (totals.KeyCount() <= 1) return;
    const TCROption* options = CurrentCrOption();
    const std::string bankFund = BankAccount ? BankAccount->FundCode() : std::string();
    for (int i = 0; i < totals.KeyCount(); ++i) {
        const std::string& fund = totals.KeyAt(i);
        if (fund == bankFund) continue;
        // Rounded once and used for both rows, so each pair cancels to the cent. With bank fund 10
        // and totals of 100.00 in fund 10 and 40.00 in fund 20, the pair is -40.00 in fund 20 and
        // 40.00 in fund 10, leaving fund 20 at zero.
        const qor::Money total = TKysRounding::RoundMoneyToCents(totals.TotalAt(i));
        TCrReceiptDetailDistEntry& dueFrom = *Lines.AddEntry();
        dueFrom.DebitFund = fund;
        dueFrom.DebitActivity = options->DueFromActivityCodeStr();
        dueFrom.DebitAccount = options->DueFromAccountCodeStr();
        // A blank subaccount option is filled with the fund on the other side: the bank fund here,
        // the line's fund in the due-to row.
        dueFrom.DebitSubAccount = balanceFundsSubaccount(options->DueFromSubAcctCodeStr(), bankFund);
        dueFrom.Amount = -total;
        TCrReceiptDetailDistEntry& dueTo = *Lines.AddEntry();
        dueTo.DebitFund = bankFund;
        dueTo.DebitActivity = options->DueToActivityCodeStr();
        dueTo.DebitAccount = options->DueToAccountCodeStr();
        dueTo.DebitSubAccount = balanceFundsSubaccount(options->DueToSubAcctCodeStr(), fund);
        dueTo.Amount = total;
    }
}

void TCrBalanceFundsAgency::AddBalancingRows()
{
    TKYSAccumulator totals;
    TotalsByFund(totals);
    if (totals.KeyCount() <= 1) return;
    const TCROption* options = CurrentCrOption();
    const std::string bankFund = BankAccount ? BankAccount->FundCode() : std::string();
    for (int i = 0; i < totals.KeyCount(); ++i) {
        const std::string& fund = totals.KeyAt(i);
        if (fund == bankFund) continue;
        TCrReceiptDetailDistEntry& dueTo = *Lines.AddEntry();
        // These rows fill the credit side and leave the debit fund unset here, one row for each
        // fund other than the bank's.
        dueTo.CreditFund = fund;
        dueTo.CreditActivity = options->DueToActivityCodeStr();
        dueTo.CreditAccount = options->DueToAccountCodeStr();
        dueTo.CreditSubAccount = balanceFundsSubaccount(options->DueToSubAcctCodeStr(), fund);
        dueTo.Amount = -TKysRounding::RoundMoneyToCents(totals.TotalAt(i));
    }
    TCrReceiptDetailDistEntry& cash = *Lines.AddEntry();
    if (BankAccount) {
        cash.DebitFund = BankAccount->FundCode();
        cash.DebitActivity = BankAccount->ActivityCode();
        cash.DebitAccount = BankAccount->AccountCode();
        cash.DebitSubAccount = BankAccount->SubaccountCode();
    }
    // The cash row takes the sum over all funds, the bank's own included: 100.00 and 40.00 give
    // 140.00.
    cash.Amount = TKysRounding::RoundMoneyToCents(totals.SumOfTotals());
}

std::unique_ptr<TCrBalanceFunds> TCrBalanceFundsFactory::ForBankAccount(TCrReceiptDetailDistEntries& lines,
                                                                        const TBBBankAccount* bankAccount)
{
    // A registered maker replaces the whole choice below, and the options are not read.
    if (const Maker& maker = balanceFundsMaker()) return maker(lines, bankAccount);
    const TCROption* options = CurrentCrOption();
    // Missing options count as no shared checking. With shared checking on, an agency bank account
    // gets the agency rows, and another account, or none, gets no rows.
    if (!options || !options->SharedCheckingAcctsBool())
        return std::make_unique<TCrBalanceFundsDefault>(lines, bankAccount);
    if (bankAccount && bankAccount->IsAgencyFund()) return std::make_unique<TCrBalanceFundsAgency>(lines, bankAccount);
    return std::make_unique<TCrBalanceAgencyFundsNone>(lines, bankAccount);
}

void TCrBalanceFundsFactory::Register(Maker maker)
{
    // An empty maker makes ForBankAccount fall back to its built-in choice.
    balanceFundsMaker() = std::move(maker);
}
