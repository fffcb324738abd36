#pragma once
// The receiving of a transmittal: the row the receiving department records
// (cash, checks and card amounts counted, who received it and when) against
// the transmittal deposit, with the balance still unaccounted for. Saving
// marks the transmittal reconciled and writes both in one apply.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CRDepositBusinessRules.h"
#include "KYDao_cr_deposits.h"
#include "KYSBusinessRules.h"
#include "Money.h"
#include "QorExposePkInterface.h"
#include "StringList.h"

namespace KYDao {
class TStorage;
}

class TCrDepositRecTransmittal : public TCustomCrDepositRecTransmittal, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositRecTransmittalId(); }
    // The publisher of the rules editing the row (not owned).
    TQORUIPublisher* Publisher = nullptr;

    // The transmittal deposit, read by key on first use when not given.
    TCRDeposit* Transmittal();
    void SetTransmittal(TCRDeposit* deposit);
    qor::Money BalanceAmt() const { return balance_; }

    // Currency texts; TransmittalAmt is empty without a deposit.
    std::string TransmittalAmt();
    std::string Balance() const;
    std::string CashAndChecks() const;
    std::string TotalCashStr() const;
    std::string TotalChecksStr() const;
    std::string TotalCreditCardStr() const;
    std::string ReceivedDateStr() const;

    // Totals 0, received today by the logged-on user, stamped now.
    void InitRow();
    // One "Property=message" line per failure; true when any was added.
    bool Validate(qor::StringList& messages) const;

    void SetColMoney(int column, qor::Money value) override;
    void DataLoaded() override {}
    const TPropertyTable& PublishedProperties() const override;

private:
    void recomputeBalance();

    TCRDeposit* transmittal_ = nullptr;
    qor::Money balance_;
};

void RegisterCrDepositRecTransmittalClass(KYDao::TStorage& storage);

inline constexpr const char* kCrTransmittalAlreadyReconciled =
    "This transmittal has already been reconciled by another user.";
inline constexpr const char* kCrTransmittalHeldByAnotherUser =
    "Another user is working on this transmittal.  Nothing was saved; please try again in a moment.";
// Inside the apply's transaction: the transmittal read again under a row
// lock; one another user reconciled meanwhile raises
// kCrTransmittalAlreadyReconciled, one another user holds (is receiving it
// now) kCrTransmittalHeldByAnotherUser, so no transmittal is received twice.
void CrRefuseReconciledTransmittal(int32_t depositId);
// Applies the storage with that check first; a refused or failed apply
// rolls back and leaves nothing of the save buffered.
void CrApplyTransmittalReceipt(int32_t depositId, const std::function<void()>& bufferChanges);

class TCrDepositRecTransmittalBusinessRules : public TKYSBusinessRules {
public:
    explicit TCrDepositRecTransmittalBusinessRules(TCrDepositRecTransmittal* row);
    // A new row in the working collection, initialised at once.
    static std::unique_ptr<TCrDepositRecTransmittalBusinessRules> CreateWithNewRow();
    ~TCrDepositRecTransmittalBusinessRules() override;

    TCrDepositRecTransmittal* Row() const { return row_; }
    TCRDeposit* Transmittal() const { return row_ ? row_->Transmittal() : nullptr; }
    // Ignored without a row.
    void SetTransmittal(TCRDeposit* deposit);

    void InitNewItem() override;
    // The field errors go to the screens; any of them abandons the save
    // silently.
    void CheckAll() override;
    // The transmittal marked reconciled and the row written in one apply.
    void SaveData() override;
    void DeleteData() override;

private:
    TCrDepositRecTransmittal* row_;
};
