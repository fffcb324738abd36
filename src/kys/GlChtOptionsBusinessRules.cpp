/*
 * Finds the chart options row in the suite storage; the throwing lookup builds on the one that may
 * return null.
 */
#include "GlChtOptionsBusinessRules.h"

#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "QorExceptions.h"

TCustomGlChtOption* FindGlChtOption()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TGlChtOptions* rows = &storage.GlChtOptionsWorking();
    // Several loaded rows force a full load just as none does.
    if (rows->Count() != 1) rows = &storage.LoadAllGlChtOptions();
    return rows->Count() > 0 ? rows->ModelAt(0) : nullptr;
}

TCustomGlChtOption& CurrentGlChtOption()
{
    TCustomGlChtOption* row = FindGlChtOption();
    if (!row) throw qor::EAssertionFailed("Assertion failure (GlChtOptionsBusinessRules)");
    return *row;
}
