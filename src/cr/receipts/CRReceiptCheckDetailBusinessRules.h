#pragma once
// A check paid on a receipt (number and amount).
#include <cstdint>

#include "KYDao_cr_receipts.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

class TCrReceiptCheckDetail : public TCustomCrReceiptCheckDetail, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrReceiptCheckDetailId(); }
    void DataLoaded() override {}
    // The receipt of the row; null when it is gone.
    TCustomCrReceipt* CRReceipt() const;
};

void RegisterCrReceiptCheckDetailClass(KYDao::TStorage& storage);
