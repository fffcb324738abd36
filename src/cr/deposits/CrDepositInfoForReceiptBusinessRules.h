#pragma once
// A deposit that holds a given receipt, with its bank and status, as the
// deposit-info view gives it.
#include <cstdint>
#include <string>

#include "KYDao_cr_views.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

class TCrDepositInfoForReceipt : public TCustomCrDepositInfoForReceipt, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositId(); }
    void DataLoaded() override {}
    // Short date text; empty for zero and for the null date.
    std::string CrDepositDateStr() const;
    // "Y"/"N" in any case.
    bool ReconciledYnBool() const;
    const TPropertyTable& PublishedProperties() const override;
};

void RegisterCrDepositInfoForReceiptClass(KYDao::TStorage& storage);
