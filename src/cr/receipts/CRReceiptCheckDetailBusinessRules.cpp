/*
 * Finds the receipt a check row belongs to through its stored receipt id, and hands the row's
 * class to the storage.
 */
#include "CRReceiptCheckDetailBusinessRules.h"

#include "CRReceiptBusinessRules.h"
#include "KYDao.h"

const ModelClass TCrReceiptCheckDetail::Class{"TCrReceiptCheckDetail", &MakeModel<TCrReceiptCheckDetail>};

TCustomCrReceipt* TCrReceiptCheckDetail::CRReceipt() const
{
    return TCRReceipt::FindReceipt(CrReceiptId());
}

void RegisterCrReceiptCheckDetailClass(KYDao::TStorage& storage)
{
    storage.SetCrReceiptCheckDetailsClass(TCrReceiptCheckDetail::Class);
}
