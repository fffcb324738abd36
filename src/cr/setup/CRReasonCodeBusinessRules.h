#pragma once
// Reason codes: why a bank account was credited or debited outside a
// deposit, and optionally the ledger account the adjustment posts against.
// The business class the storage makes for cr_reason_codes rows, its rules,
// the lookup by name and the add used by the New Reason Code dialog.
//
// REASON_CODE_NAME_UPPER follows the name whenever the name is written.
// Reading UseGLynBool changes nothing; writing it enables or disables the
// ledger fields (emptied when disabled).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "CRCodeTableLists.h"
#include "CrCodeTableRules.h"
#include "KYDao_Models.h"
#include "QorExposePkInterface.h"
#include "StringList.h"

namespace KYDao {
class TStorage;
}
class TQORUIPublisher;

class TCRReasonCode : public TCustomCrReasonCode, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrReasonCodeId(); }
    void SetColText(int column, std::string_view value) override;
    void DataLoaded() override;
    const TPropertyTable& PublishedProperties() const override;

    // Set once the model holds its data (loaded, or a new model of the rules).
    bool DataInitialized() const { return dataInitialized_; }
    void MarkDataInitialized();
    // The publisher of the rules that edit the code (not owned); may be null.
    TQORUIPublisher* Publisher = nullptr;

    bool ReasonCodeTypeBankCreditBool() const { return ReasonCodeType() == "bc"; }
    // True makes the code a bank credit; false changes nothing.
    void SetReasonCodeTypeBankCreditBool(bool value);
    bool ReasonCodeTypeBankDebitBool() const { return ReasonCodeType() == "bd"; }
    void SetReasonCodeTypeBankDebitBool(bool value);
    bool UseGLynBool() const;
    void SetUseGLynBool(bool value);
    bool UseGLBool() const { return UseGLynBool(); }
    bool ActiveynBool() const;
    void SetActiveynBool(bool value);
    // The subaccount shown blank for "000"; a blank one is stored as "000".
    std::string SubAccountStrBlank() const;
    void SetSubAccountStrBlank(std::string_view value);
    // The first three characters of the subaccount, "000" when empty.
    std::string SubaccountCodeText() const;

    // The ledger fields' editable state follows UseGLBool.
    void SyncLedgerFieldState();

private:
    void setLedgerFieldsEnabled(bool enabled);
    void announce(std::initializer_list<const char*> properties);
    bool dataInitialized_ = false;
};

// Makes the storage create TCRReasonCode for cr_reason_codes rows.
void RegisterCrReasonCodeClass(KYDao::TStorage& storage);

// The first code of the working collection with that upper-case name, else
// the first row read with it; null when none.
TCRReasonCode* CrReasonCodeByName(std::string_view name);

// Whether a code other than the one of that key holds the name in any letter
// case; a stored code that had the name already (but for case) keeps it.
bool CrReasonCodeNameTaken(std::string_view name, int32_t key);

// The code of that key: loaded, else read; null when none.
TCRReasonCode* CrReasonCodeByKey(int32_t key);

// What a reason code must hold before it is saved: a name, with Update G/L
// an activity and an account, and a type. The messages, in that order.
qor::StringList CrReasonCodeProblems(std::string_view name, bool useGL, std::string_view activity,
                                     std::string_view account, bool bankCredit, bool bankDebit);

class TCRReasonCodeBusinessRules : public TCrCodeTableRules {
public:
    explicit TCRReasonCodeBusinessRules(TCRReasonCode& row);
    ~TCRReasonCodeBusinessRules() override;
    static std::unique_ptr<TCRReasonCodeBusinessRules> CreateOverRow(TCRReasonCode& row);
    // Rules over a new code added to the storage's working collection.
    static std::unique_ptr<TCRReasonCodeBusinessRules> CreateWithNewRow();

    TCRReasonCode& Code() const { return static_cast<TCRReasonCode&>(*Row()); }

    // The real key from the generator, Update G/L, Active and Bank Credit.
    void InitNewItem() override;
    // Every failed check in one exception; a name another code holds in any
    // letter case is refused as the add refuses it.
    void CheckAll() override;
    // Asks first; on Yes the code goes at the next apply.
    void DeleteData() override;

    // Adds a code to the working collection (written with the caller's next
    // apply) and answers its key; "Reason Code %1 already exists." when a
    // code of that name, in any letter case, exists.
    static int32_t AddReasonCode(std::string_view name, std::string_view activity, bool bankDebit, bool bankCredit,
                                 bool useGL, std::string_view subaccount, std::string_view account);
};

inline constexpr const char* kCrReasonNameBlank =
    "Reason Code Name may not be left blank.  Please enter a reason code name.";
inline constexpr const char* kCrReasonDeptBlank =
    "Department Code may not be left blank.  Please enter a department code.";
inline constexpr const char* kCrReasonAccountBlank =
    "Account Code may not be left blank.  Please enter an account code.";
inline constexpr const char* kCrReasonNoType =
    "You must check Bank Credit or Bank Debit before you may save this record.";
inline constexpr const char* kCrReasonExists = "Reason Code %1 already exists.";

// The editable rules of the row chosen in the list, read from the table.
class TCRListReasonCodeFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListReasonCodeFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
