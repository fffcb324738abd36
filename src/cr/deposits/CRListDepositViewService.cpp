/*
 * Ties the general list service to the deposits code table: a listed row is wrapped in deposit
 * rules, and the second factory makes rules with no row behind them.
 */
#include "CRListDepositViewService.h"

#include "CRDepositBusinessRules.h"
#include "QorCustomModels.h"

TCRListDepositFromListViewService::TCRListDepositFromListViewService(TQORSearch* search, KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctDeposits),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return std::make_unique<TCRDepositBusinessRules>(ModelCast<TCRDeposit>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> { return std::make_unique<TCRDepositBusinessRules>(); }},
          storage)
{
}
