#pragma once
// The suite storage of the receipt benchmarks: the classes a receipt reads
// (options, banks, codes, departments, payment types, receipts) in their
// slots as the program registers them (a receipt finds its payment type
// through the business class), opened on the benchmark's database, and
// closed without writing.
#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRSummaryCodes.h"
#include "FbAttachment.h"
#include "KYDao.h"

namespace bench {

inline void OpenCrReceiptStorage(const fb::ConnectParams& params)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterCrOptionClass(storage);
    RegisterBankClasses(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    RegisterCrReceiptClasses(storage);
    storage.SetConnectParams(params);
    storage.Open();
}

inline void CloseCrReceiptStorage()
{
    KYDao::SuiteStorage().CancelUpdates();
    KYDao::SuiteStorage().Close();
}

}  // namespace bench
