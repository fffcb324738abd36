/*
 * Looks up a receipt-status row by key; a row already in the working collection wins over the
 * storage's own lookup.
 */
#include "CRReceiptStatusCodeBusinessRules.h"

#include "KYDao.h"
#include "KYDao_StorageLookups.h"

TCustomCrReceiptStatusCode* TCRReceiptStatusCode::FindByKey(int32_t key)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (TCustomCrReceiptStatusCode* loaded = storage.CrReceiptStatusCodesWorking().FindByKey(key)) return loaded;
    return storage.FindCrReceiptStatusCode(key);
}
