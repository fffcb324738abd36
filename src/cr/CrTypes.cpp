/*
 * Converts the cash-receipts enumerations to and from their stored codes, keys and captions
 * through constant tables, one per enumeration. Each conversion searches its table with one of
 * three row finders, by member, code or key, and then takes another column of the row found. The
 * finders answer null for no match, and it is the conversion that decides what this means: a
 * default value or an exception. Nothing here changes at run time, so there is no shared state and
 * no order of calls to keep.
 */
#include "CrTypes.h"

#include <array>

#include "QorExceptions.h"

namespace {

// One row of a conversion table: the member, its stored code or key, and
// the caption of that code.
template <class Enum>
struct CrTypesCodeRow {
    Enum member;
    std::string_view code;
    std::string_view caption;
};

template <class Enum>
struct CrTypesKeyRow {
    Enum member;
    int32_t key;
    std::string_view caption;
};

// Rows are found by comparing values, never by position, so their order is free; here key 2 stands
// before key 1. The array size must follow the rows: too small does not compile, while too large
// adds zero-filled rows without a warning.
constexpr std::array<CrTypesKeyRow<TCrReceiptStatusEnum>, 10> kCrReceiptStatuses{{
    {TCrReceiptStatusEnum::esAll, 0, "All"},
    {TCrReceiptStatusEnum::esDeposited, 2, "Deposited"},
    {TCrReceiptStatusEnum::esImported, 1, "Imported"},
    {TCrReceiptStatusEnum::esNotDeposited, 3, "NotDeposited"},
    {TCrReceiptStatusEnum::esPending, 4, "Pending"},
    {TCrReceiptStatusEnum::esReconciled, 5, "Reconciled"},
    {TCrReceiptStatusEnum::esVoided, 6, "Voided"},
    {TCrReceiptStatusEnum::esReturned, 7, "Returned"},
    {TCrReceiptStatusEnum::esTransmitted, 8, "All"},
    {TCrReceiptStatusEnum::esSummary, 9, "All"},
}};

// Codes are matched whole, so "d" and "dd" are different rows. Several codes differ by one letter
// or by letter order, as "dd", "dv" and "td" do, so a new code has to be checked against all rows.
constexpr std::array<CrTypesCodeRow<TCrDepositStatus>, 13> kCrDepositStatuses{{
    {TCrDepositStatus::dsBankCredit, "bc", "Bank Credit"},
    {TCrDepositStatus::dsBankDebit, "bd", "Bank Debit"},
    {TCrDepositStatus::dsDeposit, "d", "Deposited Cash Drawers"},
    {TCrDepositStatus::dsCreditCard, "cc", "Deposited Credit Cards"},
    {TCrDepositStatus::dsLockBox, "lb", "Deposited Lock Boxes"},
    {TCrDepositStatus::dsDirectDeposit, "dd", "Direct Deposit"},
    {TCrDepositStatus::dsNSFVoid, "n", "Returned"},
    {TCrDepositStatus::dsTranDeposit, "td", "Transfer/Deposit"},
    {TCrDepositStatus::dsTranWithdrawal, "tw", "Transfer/Withdrawal"},
    {TCrDepositStatus::dsVoid, "v", "Voided Deposit"},
    {TCrDepositStatus::dsDirectDepositVoid, "dv", "Void Direct Deposit"},
    {TCrDepositStatus::dsTransmittal, "tr", "Transmittal"},
    {TCrDepositStatus::dsVoidedTransmittal, "vt", "Voided Transmittal"},
}};

constexpr std::array<CrTypesCodeRow<TCrBankRecStatus>, 3> kCrBankRecStatuses{{
    {TCrBankRecStatus::brsNew, "", ""},
    {TCrBankRecStatus::brsSaved, "s", "Saved"},
    {TCrBankRecStatus::brsReconciled, "r", "Reconciled"},
}};

constexpr std::array<CrTypesCodeRow<TCrDefaultDateOptionEnum>, 3> kCrDefaultDateOptions{{
    {TCrDefaultDateOptionEnum::ddBlank, "b", "First time Blank"},
    {TCrDefaultDateOptionEnum::ddLast, "l", "Last"},
    {TCrDefaultDateOptionEnum::ddToday, "t", "Today"},
}};

constexpr std::array<CrTypesKeyRow<TCrPaymentCodesEnum>, 3> kCrPaymentCodes{{
    {TCrPaymentCodesEnum::pcCashDrawer, 1, ""},
    {TCrPaymentCodesEnum::pcCredit, 2, ""},
    {TCrPaymentCodesEnum::pcLockBox, 3, ""},
}};

constexpr std::array<CrTypesKeyRow<TCrTransmittalTypeEnum>, 3> kCrTransmittalTypes{{
    {TCrTransmittalTypeEnum::ttNone, 0, ""},
    {TCrTransmittalTypeEnum::ttReceive, 1, ""},
    {TCrTransmittalTypeEnum::ttSend, 2, ""},
}};

constexpr std::array<CrTypesCodeRow<TCrCashDrawerType>, 5> kCrCashDrawerTypes{{
    {TCrCashDrawerType::cdtCom, "COM", ""},
    {TCrCashDrawerType::cdtLpt, "LPT", ""},
    {TCrCashDrawerType::cdtNone, "NONE", ""},
    {TCrCashDrawerType::cdtReceipt, "RECEIPT", ""},
    {TCrCashDrawerType::cdtUsb, "USB", ""},
}};

constexpr std::array<CrTypesCodeRow<TCrAdjustmentType>, 2> kCrAdjustmentTypes{{
    {TCrAdjustmentType::atBankCredit, "bc", ""},
    {TCrAdjustmentType::atBankDebit, "bd", ""},
}};

// Linear search in which the first match wins. The pointer leads into a constant table of static
// lifetime, so callers may keep it. The null is cast because the deduced return type must be the
// same in both return statements.
template <class Table, class Enum>
const auto* crRowOfMember(const Table& table, Enum member)
{
    for (const auto& row : table)
        if (row.member == member) return &row;
    return static_cast<decltype(&table[0])>(nullptr);
}

// The comparison is exact, without trimming or case folding: "D" or "d " does not find the row
// "d".
template <class Table>
const auto* crRowOfCode(const Table& table, std::string_view code)
{
    for (const auto& row : table)
        if (row.code == code) return &row;
    return static_cast<decltype(&table[0])>(nullptr);
}

// Keys are unique within each table, so the first match is the only one.
template <class Table>
const auto* crRowOfKey(const Table& table, int32_t key)
{
    for (const auto& row : table)
        if (row.key == key) return &row;
    return static_cast<decltype(&table[0])>(nullptr);
}

}  // namespace

int32_t TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum value)
{
    const auto* row = crRowOfMember(kCrReceiptStatuses, value);
    return row ? row->key : 0;
}

// An unknown key does not survive a round trip: 42 becomes esAll, which ReceiptStatusKey writes
// back as 0.
TCrReceiptStatusEnum TCrConvertEnum::ReceiptStatusFromKey(int32_t key)
{
    const auto* row = crRowOfKey(kCrReceiptStatuses, key);
    return row ? row->member : TCrReceiptStatusEnum::esAll;
}

// Takes the stored key directly; an unknown key gets the same caption as esAll, in line with
// ReceiptStatusFromKey.
std::string TCrConvertEnum::ReceiptStatusCaption(int32_t key)
{
    const auto* row = crRowOfKey(kCrReceiptStatuses, key);
    return std::string(row ? row->caption : "All");
}

// Every enumeration member has a row, so the fallback "d" is reached only by a value cast from
// outside the enumeration.
std::string TCrConvertEnum::DepositStatusCode(TCrDepositStatus value)
{
    const auto* row = crRowOfMember(kCrDepositStatuses, value);
    return std::string(row ? row->code : "d");
}

// An unknown code such as "xx" becomes dsDeposit and would be written back as "d".
// DepositStatusCaption keeps "xx" visible instead, so the two answers differ for such a code.
TCrDepositStatus TCrConvertEnum::DepositStatusFromCode(std::string_view code)
{
    const auto* row = crRowOfCode(kCrDepositStatuses, code);
    return row ? row->member : TCrDepositStatus::dsDeposit;
}

std::string TCrConvertEnum::DepositStatusCaption(std::string_view code)
{
    const auto* row = crRowOfCode(kCrDepositStatuses, code);
    return std::string(row ? row->caption : code);
}

std::string TCrConvertEnum::BankRecStatusCode(TCrBankRecStatus value)
{
    const auto* row = crRowOfMember(kCrBankRecStatuses, value);
    return std::string(row ? row->code : "");
}

std::string TCrConvertEnum::BankRecStatusCaption(TCrBankRecStatus value)
{
    const auto* row = crRowOfMember(kCrBankRecStatuses, value);
    return std::string(row ? row->caption : "");
}

// A code without a row, including an upper-case "S", reads as a new reconciliation rather than
// raising an error.
TCrBankRecStatus TCrConvertEnum::BankRecStatusFromCode(std::string_view code)
{
    const auto* row = crRowOfCode(kCrBankRecStatuses, code);
    return row ? row->member : TCrBankRecStatus::brsNew;
}

std::string TCrConvertEnum::DefaultDateOptionCode(TCrDefaultDateOptionEnum value)
{
    const auto* row = crRowOfMember(kCrDefaultDateOptions, value);
    return std::string(row ? row->code : "b");
}

TCrDefaultDateOptionEnum TCrConvertEnum::DefaultDateOptionFromCode(std::string_view code)
{
    const auto* row = crRowOfCode(kCrDefaultDateOptions, code);
    return row ? row->member : TCrDefaultDateOptionEnum::ddBlank;
}

// The fallback caption is that of ddBlank, the member DefaultDateOptionFromCode gives for the same
// unknown code, so caption and member agree. Change both together.
std::string TCrConvertEnum::DefaultDateOptionCaption(std::string_view code)
{
    const auto* row = crRowOfCode(kCrDefaultDateOptions, code);
    return std::string(row ? row->caption : "First time Blank");
}

int32_t TCrConvertEnum::PaymentCodeKey(TCrPaymentCodesEnum value)
{
    const auto* row = crRowOfMember(kCrPaymentCodes, value);
    return row ? row->key : 1;
}

// Keys start at 1 here, so a key of 0 has no row and gives pcCashDrawer, whose key 1 is also the
// fallback of PaymentCodeKey.
TCrPaymentCodesEnum TCrConvertEnum::PaymentCodeFromKey(int32_t key)
{
    const auto* row = crRowOfKey(kCrPaymentCodes, key);
    return row ? row->member : TCrPaymentCodesEnum::pcCashDrawer;
}

int32_t TCrConvertEnum::TransmittalTypeKey(TCrTransmittalTypeEnum value)
{
    const auto* row = crRowOfMember(kCrTransmittalTypes, value);
    // A value outside the enumeration has no name of its own; its ordinal stands for it.
    if (!row) throw qor::Exception("Unknown transmittal type enum: " + std::to_string(static_cast<int>(value)));
    return row->key;
}

// Key 0 is a real row, ttNone, and does not raise. A key such as 3 raises "Unknown transmittal
// type id: 3", so callers must be ready for the exception.
TCrTransmittalTypeEnum TCrConvertEnum::TransmittalTypeFromKey(int32_t key)
{
    const auto* row = crRowOfKey(kCrTransmittalTypes, key);
    if (!row) throw qor::Exception("Unknown transmittal type id: " + std::to_string(key));
    return row->member;
}

std::string TCrConvertEnum::CashDrawerTypeCode(TCrCashDrawerType value)
{
    const auto* row = crRowOfMember(kCrCashDrawerTypes, value);
    return std::string(row ? row->code : "NONE");
}

// A lower-case "com" finds no row and therefore means no drawer.
TCrCashDrawerType TCrConvertEnum::CashDrawerTypeFromCode(std::string_view code)
{
    const auto* row = crRowOfCode(kCrCashDrawerTypes, code);
    return row ? row->member : TCrCashDrawerType::cdtNone;
}

// The two codes are also deposit status codes: atBankCredit gives "bc", which
// DepositStatusFromCode reads as dsBankCredit. A change to a code in one table has to be made in
// the other.
std::string TCrConvertEnum::AdjustmentCode(TCrAdjustmentType value)
{
    const auto* row = crRowOfMember(kCrAdjustmentTypes, value);
    return std::string(row ? row->code : "bd");
}
