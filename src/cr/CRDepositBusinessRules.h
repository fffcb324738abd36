#pragma once
// A deposit: the item class of cr_deposits, so every deposit the storage
// reads or creates is one. A row stands for every movement of a bank
// account that cash management sees (bank deposits, transmittals, bank
// credits and debits, transfer legs, returned items). Beside its columns it
// gives its receipts, its ledger postings and the bank data the deposit slip
// prints, and the operations that void it and reopen its receipts.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "CrTypes.h"
#include "KYDao_cr_deposits.h"
#include "KYDao_cr_views.h"
#include "Money.h"
#include "QorDateTime.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}
class TCrConsolidation;

class TCRDeposit : public TCustomCrDeposit, public IQorExposePK {
public:
    static const ModelClass Class;
    TCRDeposit();

    int32_t PrimaryKeyValue() const override { return CrDepositId(); }
    void DataLoaded() override {}
    const TPropertyTable& PublishedProperties() const override;

    // The deposit of the working collection with that key, else read from
    // the database; null when there is none.
    static TCRDeposit* FindDeposit(int32_t id);
    // The first working deposit of that bank and exactly that account code
    // (the deposit run empties the collection before it starts).
    static TCRDeposit* RunDepositForBankAccount(int64_t bankId, std::string_view bankAccountCode);
    // The latest transmittal ("tr") of the department (upper-cased; blank:
    // the user's department); null when there is none.
    static TCRDeposit* LatestTransmittal(std::string_view departmentName);

    TCrDepositStatus StatusEnum() const;
    void StoreStatusEnum(TCrDepositStatus status);
    // "Y"/"N" read in any case, stored lower-case.
    bool ReconciledYnBool() const;
    void StoreReconciledYnBool(bool value);
    bool UpdateGLYnBool() const;
    void StoreUpdateGLYnBool(bool value);
    // "Yes" exactly for "y".
    std::string ReconciledYnStr() const { return ReconciledYn() == "y" ? "Yes" : "No"; }
    std::string StatusStr() const;
    // The amount, negated for bank debits, transfer withdrawals and voids.
    qor::Money CrDepositAmountNbr() const;
    std::string BankNameStr() const;
    std::string BankRoutingNbrStr() const;
    std::string BankAccountNumber() const;
    // The department of the first receipt; empty without receipts.
    std::string DeptName();
    bool IsReceivedTransmittal() const;

    // Read on first use and kept until ReleaseLists; they live on the
    // storage's model heap.
    TCrListDepositReceipts& DepositReceipts();
    // Null when the deposit has no ledger link.
    TCrListDepositGlentries* GLPreview();
    TCrListDepositGltrans& GLTrans();
    TCrDepositRecTransmittals& ReconciledTransmittalInfo();
    void ReleaseLists();

private:
    TCrListDepositReceipts* receipts_ = nullptr;
    TCrListDepositGlentries* glPreview_ = nullptr;
    bool glPreviewRead_ = false;
    TCrListDepositGltrans* glTrans_ = nullptr;
    TCrDepositRecTransmittals* recTransmittals_ = nullptr;
};

// The deposit and its small companion classes into their class slots.
void RegisterCrDepositClasses(KYDao::TStorage& storage);
void UnregisterCrDepositClasses(KYDao::TStorage& storage);
