#pragma once
// The storage classes a DOS conversion writes: departments, payers,
// reporting categories, banks, codes and quick codes.
#include "BBBanks.h"
#include "CRCustomerBusinessRules.h"
#include "CRDepartmentBusinessRules.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReportingCatBusinessRules.h"
#include "CRSummaryCodes.h"
#include "KYDao.h"

namespace dosfixture {

inline void RegisterConversionClasses(KYDao::TStorage& storage)
{
    RegisterCrDepartmentClass(storage);
    RegisterCrCustomerClass(storage);
    RegisterCrReportingCatClass(storage);
    RegisterBankClasses(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrQuickCodeClasses(storage);
}

}  // namespace dosfixture
