#pragma once
// A receipt of a deposit: which deposit holds which receipt, and whether the
// receipt was voided out of it.
#include <cstdint>

#include "KYDao_cr_deposits.h"
#include "Money.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

class TCRDepositDetail : public TCustomCrDepositDetail, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositDetailId(); }
    void DataLoaded() override {}
    // Read in any case; stored lower-case.
    bool ReceiptvoidedBool() const;
    void StoreReceiptvoidedBool(bool value);
    // The amount due of the receipt; zero when the receipt is gone.
    qor::Money ReceiptAmt() const;
    const TPropertyTable& PublishedProperties() const override;
};

void RegisterCrDepositDetailClass(KYDao::TStorage& storage);
