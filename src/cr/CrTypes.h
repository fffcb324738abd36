#pragma once
// The cash-receipts enumerations and their stored codes. Receipt, deposit
// and bank-reconciliation states and a few settings are kept in columns and
// user options as short codes or as keys of small code tables; the other
// programs of the suite share those columns, so the codes, keys and captions
// below are a contract with stored data. Codes compare exactly (case counts:
// the database codes are lower case, the cash-drawer codes upper case).
//
// Every conversion is total (an unknown code, key or member gives the
// default of its table) except the two transmittal-type conversions, which
// raise qor::Exception.
#include <cstdint>
#include <string>
#include <string_view>

// Status of a receipt, stored as CR_RECEIPT_STATUS_CODE_ID. The first two
// real statuses run opposite to their keys (esDeposited is key 2).
enum class TCrReceiptStatusEnum {
    esAll,  // no row: any status, in filters and combos
    esDeposited,
    esImported,
    esNotDeposited,
    esPending,
    esReconciled,
    esVoided,
    esReturned,
    esTransmitted,
    esSummary
};

// Kind and state of a cr_deposits row (its STATUS column).
enum class TCrDepositStatus {
    dsBankCredit,
    dsBankDebit,
    dsDeposit,
    dsCreditCard,
    dsLockBox,
    dsDirectDeposit,
    dsNSFVoid,
    dsTranDeposit,
    dsTranWithdrawal,
    dsVoid,
    dsDirectDepositVoid,
    dsTransmittal,
    dsVoidedTransmittal
};

enum class TCrBankRecStatus { brsNew, brsSaved, brsReconciled };

// How the date of a new receipt is defaulted (cr_options.DefaultDateOption).
enum class TCrDefaultDateOptionEnum { ddBlank, ddLast, ddToday };

// Payment code of a payment type, stored as CR_PAYMENT_CODE_ID.
enum class TCrPaymentCodesEnum { pcCashDrawer, pcCredit, pcLockBox };

// A three-way filter choice; never stored.
enum class TCrYesNoAll { ynaYes, ynaNo, ynaAll };

// Transmittal role of a department, stored as CR_TRANSMITTAL_TYPE_ID.
enum class TCrTransmittalTypeEnum { ttNone, ttReceive, ttSend };

// Cash drawer of a workstation, stored in the user options as an upper-case code.
enum class TCrCashDrawerType { cdtCom, cdtLpt, cdtNone, cdtReceipt, cdtUsb };

// Kind of a cash adjustment; its code is also the reason-code type.
enum class TCrAdjustmentType { atBankCredit, atBankDebit };

// Pure conversions between the enumerations and their codes, keys and captions.
class TCrConvertEnum {
public:
    TCrConvertEnum() = delete;

    static int32_t ReceiptStatusKey(TCrReceiptStatusEnum value);
    static TCrReceiptStatusEnum ReceiptStatusFromKey(int32_t key);
    static std::string ReceiptStatusCaption(int32_t key);

    static std::string DepositStatusCode(TCrDepositStatus value);
    static TCrDepositStatus DepositStatusFromCode(std::string_view code);
    // An unknown code is its own caption.
    static std::string DepositStatusCaption(std::string_view code);

    static std::string BankRecStatusCode(TCrBankRecStatus value);
    static std::string BankRecStatusCaption(TCrBankRecStatus value);
    static TCrBankRecStatus BankRecStatusFromCode(std::string_view code);

    static std::string DefaultDateOptionCode(TCrDefaultDateOptionEnum value);
    static TCrDefaultDateOptionEnum DefaultDateOptionFromCode(std::string_view code);
    static std::string DefaultDateOptionCaption(std::string_view code);

    static int32_t PaymentCodeKey(TCrPaymentCodesEnum value);
    static TCrPaymentCodesEnum PaymentCodeFromKey(int32_t key);

    // Raise "Unknown transmittal type enum: %s" / "Unknown transmittal type id: <key>".
    static int32_t TransmittalTypeKey(TCrTransmittalTypeEnum value);
    static TCrTransmittalTypeEnum TransmittalTypeFromKey(int32_t key);

    static std::string CashDrawerTypeCode(TCrCashDrawerType value);
    static TCrCashDrawerType CashDrawerTypeFromCode(std::string_view code);

    static std::string AdjustmentCode(TCrAdjustmentType value);
};
