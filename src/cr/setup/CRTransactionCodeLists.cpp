/*
 * Connects the transaction-code list to its rules: the base service gets the list definition and
 * two factories, one wrapping the chosen row in TCRTransactionCodeBusinessRules, the other making
 * rules over a new transaction code when a record is added.
 */
#include "CRTransactionCodeLists.h"

#include "CRTransactionCodes.h"
#include "QorCustomModels.h"

TCRListTransactionCodeFromListViewService::TCRListTransactionCodeFromListViewService(TQORSearch* search,
                                                                                     KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctTransactionCodes),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRTransactionCodeBusinessRules::CreateOverRow(*ModelCast<TCRTransactionCode>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRTransactionCodeBusinessRules::CreateWithNewRow();
           }},
          storage)
{
}
