#pragma once
// The link of a deposit to a ledger transaction (its cycle code, month date
// and number).
#include <cstdint>

#include "KYDao_cr_deposits.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

class TCrDepositGlTrx : public TCustomCrDepositGlTrx, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositGlTrxId(); }
    void DataLoaded() override {}
    // The first link of the deposit among the working rows (links not yet
    // written come first), else the first one stored; null for id 0 or none.
    static TCustomCrDepositGlTrx* FirstLinkOfDeposit(int32_t depositId);
};

void RegisterCrDepositGlTrxClass(KYDao::TStorage& storage);
