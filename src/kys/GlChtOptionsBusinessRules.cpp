#include "GlChtOptionsBusinessRules.h"

#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "QorExceptions.h"

TCustomGlChtOption& CurrentGlChtOption()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TGlChtOptions* rows = &storage.GlChtOptionsWorking();
    if (rows->Count() != 1) rows = &storage.LoadAllGlChtOptions();
    if (rows->Count() == 0) throw qor::EAssertionFailed("Assertion failure (GlChtOptionsBusinessRules)");
    return *rows->ModelAt(0);
}
