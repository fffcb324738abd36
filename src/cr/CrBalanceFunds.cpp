#include "CrBalanceFunds.h"

namespace {

TCrBalanceFundsFactory::Maker& balanceFundsMaker()
{
    static TCrBalanceFundsFactory::Maker maker;
    return maker;
}

}  // namespace

std::unique_ptr<TCrBalanceFunds> TCrBalanceFundsFactory::ForBankAccount(TCrReceiptDetailDistEntries& lines,
                                                                        const TBBBankAccount* bankAccount)
{
    if (const Maker& maker = balanceFundsMaker()) return maker(lines, bankAccount);
    return std::make_unique<TCrBalanceAgencyFundsNone>(lines, bankAccount);
}

void TCrBalanceFundsFactory::Register(Maker maker)
{
    balanceFundsMaker() = std::move(maker);
}
