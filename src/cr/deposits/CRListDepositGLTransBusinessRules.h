#pragma once
// A ledger transaction of a deposit as the cash-management window lists it.
#include <cstdint>
#include <string>

#include "KYDao_cr_views.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

class TCrListDepositGltran : public TCustomCrListDepositGltran, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositGlTrxId(); }
    void DataLoaded() override {}
    // Short date text; empty for zero and for the null date.
    std::string TransactionDateStr() const;
    const TPropertyTable& PublishedProperties() const override;
};

void RegisterCrListDepositGltranClass(KYDao::TStorage& storage);
