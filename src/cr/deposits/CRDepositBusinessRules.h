#pragma once
// A deposit: the item class of cr_deposits, so every deposit the storage
// reads or creates is one. A row stands for every movement of a bank
// account that cash management sees (bank deposits, transmittals, bank
// credits and debits, transfer legs, returned items). Beside its columns it
// gives its receipts, its ledger postings and the bank data the deposit slip
// prints, and the operations that void it and reopen its receipts.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "CrTypes.h"
#include "KYDao_cr_deposits.h"
#include "KYDao_cr_views.h"
#include "KYSBusinessRules.h"
#include "Money.h"
#include "QorDateTime.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}
class TCrConsolidation;
struct TCrDepositVoidWork;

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
    // The filter of the returned-item deposits ("n") of the receipts of the
    // deposits whose key `originalKeys` admits: an SQL condition on
    // "o.CR_DEPOSIT_ID" (`= 12`, `in (select ...)`).
    static std::string ReturnedItemsFilter(const std::string& originalKeys);
    // The latest transmittal ("tr") of the department (upper-cased; blank:
    // the user's department): of its latest date, the one made last; null
    // when there is none.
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

    // Status "vt" for a transmittal, else "v"; reconciled "y". A deposit that
    // was outstanding takes the unreconciled returned items ("n") of its
    // receipts in the same account with it (reconciled "y"); one already
    // reconciled leaves them to the next reconciliation.
    void VoidDeposit();
    // Reverses the ledger posting of every receipt of the deposit into the
    // consolidation (one made for the first receipt when none is given) and
    // gives the receipts back an open status. With `work`, a consolidation
    // made here is handed to it and receipts it reopened already are left.
    void ReopenDepositReceipts(TCrConsolidation* consolidation, qor::DateTime date, TCrDepositVoidWork* work = nullptr);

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

// What one void gathers: the consolidations it made (each checked before
// the apply), the deposits it voided (re-read under a lock at the apply)
// and the receipts it reopened (a receipt held by two deposits is reversed
// once).
struct TCrDepositVoidWork {
    TCrDepositVoidWork();
    ~TCrDepositVoidWork();
    std::vector<std::unique_ptr<TCrConsolidation>> Consolidations;
    std::vector<int32_t> VoidedDeposits;
    std::set<int32_t> ReopenedReceipts;
};

// The rules over one deposit that the cash-management window uses: which
// deposits must be voided with it, the texts of the void questions, the
// void of them all and the deletion of the deposit.
class TCRDepositBusinessRules : public TKYSBusinessRules {
public:
    // Over a new deposit of the working collection, initialized.
    TCRDepositBusinessRules();
    explicit TCRDepositBusinessRules(TCRDeposit* deposit);

    TCRDeposit* Deposit() const { return deposit_; }
    // This deposit and every deposit that shares a receipt with it, directly
    // or through another one, filled by AnyRelatedDeposits.
    std::vector<int32_t> RelatedDepositIds;
    // A deposit sharing a receipt the void would reopen that can not be
    // voided with them (reconciled, or a transmittal received), filled by
    // AnyRelatedDeposits; 0 when there is none.
    int32_t UnvoidableDepositId = 0;

    bool AnyRelatedDeposits();
    // Appends this deposit and, recursively, every unreconciled bank deposit
    // ("d") holding one of its receipts and, for a transmittal, every
    // transmittal ("tr") not yet received holding one; each deposit once.
    void CollectRelatedDeposits(std::vector<int32_t>& list);
    // The returned receipts of the related deposits, summed by bank account.
    void ReturnedReceiptsMessage(std::string& text, qor::Money& total);
    // Voids every related deposit and reverses their receipts in one ledger
    // transaction; AnyRelatedDeposits first.
    void VoidRelatedDeposits(qor::DateTime date, TCrDepositVoidWork* work = nullptr);
    bool BankAccountInactive() const;
    bool RelatedBankAccountInactive(int index);

    // A deposit has no rules of its own.
    void CheckAll() override;
    void SaveData() override;
    // Asks first; anything but Yes leaves the deposit alone.
    void DeleteData() override;

private:
    void collectRelated(std::vector<int32_t>& list, std::set<int32_t>& seen, int32_t& unvoidable);

    TCRDeposit* deposit_;
};

inline constexpr const char* kCrRelatedDepositsNotCollected =
    "AnyRelatedDeposits() needs to be called before calling VoidRelatedDeposits(). VoidRelatedDeposits() should only "
    "be called if AnyRelatedDeposits() returns true.";
inline constexpr const char* kCrDeleteDepositQuestion =
    "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?";

// The amount as the deposit views count it: negative for bank debits,
// transfer withdrawals and voids.
qor::Money CrSignedDepositAmount(TCrDepositStatus status, qor::Money amount);

// The deposit and its small companion classes into their class slots.
void RegisterCrDepositClasses(KYDao::TStorage& storage);
void UnregisterCrDepositClasses(KYDao::TStorage& storage);
