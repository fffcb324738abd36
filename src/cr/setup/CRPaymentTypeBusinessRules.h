#pragma once
// Payment types ("Payment Method" on screen) and the three payment codes
// ("Payment Method Category") they belong to, which decide how receipts of a
// type are deposited and which status a new receipt gets.
//
// PAYMENT_TYPE_CODE_UPPER follows PAYMENT_TYPE_CODE at every write of the
// code, upper-cased as the lookups upper-case what they look for.
#include <cstdint>
#include <memory>
#include <string_view>

#include "CRCodeTableLists.h"
#include "CrTypes.h"
#include "KYDao_cr_codes.h"
#include "KYSBusinessRules.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}
class TQORUIPublisher;

class TCrPaymentCode : public TCustomCrPaymentCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrPaymentCodeId(); }
    // An unknown id reads as pcCashDrawer.
    TCrPaymentCodesEnum PaymentCodeEnum() const;
    void SetPaymentCodeEnum(TCrPaymentCodesEnum value);
    void DataLoaded() override {}

    // Among the loaded payment codes, else read by key; null when none.
    static TCustomCrPaymentCode* FindByKey(int32_t id);
};

class TCRPaymentType : public TCustomCrPaymentType, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrPaymentTypeId(); }
    TQORUIPublisher* Publisher = nullptr;

    bool ActiveynBool() const;
    void SetActiveynBool(bool value);
    TCrPaymentCodesEnum PaymentCodeEnum() const;
    void SetPaymentCodeEnum(TCrPaymentCodesEnum value);
    void DataLoaded() override {}
    void SetColText(int column, std::string_view value) override;
    const TPropertyTable& PublishedProperties() const override;

    static TCRPaymentType* FindByKey(int32_t id);
    // By code in any letter case (no blank test): the loaded payment types
    // first, then the database; null when none.
    static TCRPaymentType* LookUpByCode(std::string_view code);
    // The default receipt status key of the payment type's payment code; -1
    // for the key -1, an unknown payment type or an unknown payment code.
    static int32_t DefaultStatusOf(int32_t id);
};

// Registers TCRPaymentType and TCrPaymentCode (before the storage opens).
void RegisterCrPaymentTypeClasses(KYDao::TStorage& storage);

inline constexpr const char* kCrCodeBlank = "Code may not be left blank.  Please enter a code.";
inline constexpr const char* kCrDescriptionBlank = "Description may not be left blank.  Please enter a description.";
inline constexpr const char* kCrPaymentCodeBlank = "Payment Code may not be blank.  Please enter a payment code.";
// A payment type that receipts use is not deleted (CrCodeUsage; receipts keep
// 0 for "none", so their column cannot carry a foreign key).
inline constexpr const char* kCrPaymentTypeInUse =
    "This payment method is used by receipts and may not be deleted.  Make it inactive instead.";

class TCRPaymentTypeBusinessRules : public TKYSBusinessRules {
public:
    explicit TCRPaymentTypeBusinessRules(TCRPaymentType& paymentType);
    // A new payment type added to the storage's working collection.
    static std::unique_ptr<TCRPaymentTypeBusinessRules> CreateForNew();
    ~TCRPaymentTypeBusinessRules() override;

    TCRPaymentType& PaymentType() const { return *paymentType_; }
    // Key from "cr_payment_types_ids", active.
    void InitNewItem() override;
    // Code, description and payment code, all at once.
    void CheckAll() override;
    void SaveData() override;
    // Refused while receipts use the payment type; then asks first.
    void DeleteData() override;

private:
    TCRPaymentType* paymentType_;
};

// The payment types member's bound list-view service: the edit rules of the
// chosen payment type.
class TCRListPaymentTypeFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListPaymentTypeFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
