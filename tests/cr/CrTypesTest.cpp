// The cash-receipts enumerations against their stored codes, keys and
// captions: every member's round trip, every default and failure row.
#include <gtest/gtest.h>

#include <string>

#include "CrTypes.h"
#include "QorExceptions.h"

namespace {

using C = TCrConvertEnum;

// Checks the three receipt status conversions against one table. The keys do not follow the order
// of the names: Imported is 1 and Deposited is 2.
TEST(CrConvertEnum, ReceiptStatusKeysCaptionsAndRoundTrip)
{
    struct Case {
        TCrReceiptStatusEnum member;
        int32_t key;
        const char* caption;
    };
    // The last two members have keys of their own, 8 and 9, but no caption of their own. Key 8
    // therefore reads back as esTransmitted while its caption is "All", so a caption cannot be
    // used to find the member.
    const Case cases[] = {
        {TCrReceiptStatusEnum::esAll, 0, "All"},           {TCrReceiptStatusEnum::esDeposited, 2, "Deposited"},
        {TCrReceiptStatusEnum::esImported, 1, "Imported"}, {TCrReceiptStatusEnum::esNotDeposited, 3, "NotDeposited"},
        {TCrReceiptStatusEnum::esPending, 4, "Pending"},   {TCrReceiptStatusEnum::esReconciled, 5, "Reconciled"},
        {TCrReceiptStatusEnum::esVoided, 6, "Voided"},     {TCrReceiptStatusEnum::esReturned, 7, "Returned"},
        {TCrReceiptStatusEnum::esTransmitted, 8, "All"},   {TCrReceiptStatusEnum::esSummary, 9, "All"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C::ReceiptStatusKey(c.member), c.key);
        EXPECT_EQ(C::ReceiptStatusFromKey(c.key), c.member) << c.key;
        EXPECT_EQ(C::ReceiptStatusCaption(c.key), c.caption) << c.key;
    }
    // Keys outside 0 to 9 fall back to esAll instead of failing; 10 is the first one past the
    // table.
    for (int32_t key : {10, -1, 2147483647})
        EXPECT_EQ(C::ReceiptStatusFromKey(key), TCrReceiptStatusEnum::esAll) << key;
    EXPECT_EQ(C::ReceiptStatusCaption(-1), "All");
}

// Deposit statuses are stored as short texts, so the round trip goes through the code, and the
// caption is looked up by code as well.
TEST(CrConvertEnum, DepositStatusCodesCaptionsAndDefaults)
{
    struct Case {
        TCrDepositStatus member;
        const char* code;
        const char* caption;
    };
    const Case cases[] = {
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C::DepositStatusCode(c.member), c.code);
        EXPECT_EQ(C::DepositStatusFromCode(c.code), c.member) << c.code;
        EXPECT_EQ(C::DepositStatusCaption(c.code), c.caption) << c.code;
    }
    // Codes compare exactly: upper case and blanks are unknown codes.
    for (const char* code : {"", "D", "BC", " d", "x"}) {
        // The two lookups treat an unknown code differently. "BC" reads as dsDeposit, yet its
        // caption is "BC" itself and not "Deposited Cash Drawers", so an odd stored code stays
        // visible to the user.
        EXPECT_EQ(C::DepositStatusFromCode(code), TCrDepositStatus::dsDeposit) << code;
        EXPECT_EQ(C::DepositStatusCaption(code), code) << code;
    }
    // The cast makes a value that no enumerator has, which is the way to reach the fallback from
    // member to code.
    EXPECT_EQ(C::DepositStatusCode(static_cast<TCrDepositStatus>(99)), "d");
}

// Runs the same three checks for each of three enumerations: the round trip, unknown codes, and a
// member value outside the enumeration.
TEST(CrConvertEnum, BankRecStatusDefaultDateAndCashDrawerCodes)
{
    struct BankRec {
        TCrBankRecStatus member;
        const char* code;
        const char* caption;
    };
    for (const BankRec& c :
         {BankRec{TCrBankRecStatus::brsNew, "", ""}, BankRec{TCrBankRecStatus::brsSaved, "s", "Saved"},
          BankRec{TCrBankRecStatus::brsReconciled, "r", "Reconciled"}}) {
        EXPECT_EQ(C::BankRecStatusCode(c.member), c.code);
        // This caption is looked up by member, unlike the deposit status and default date
        // captions, which take the stored code.
        EXPECT_EQ(C::BankRecStatusCaption(c.member), c.caption);
        EXPECT_EQ(C::BankRecStatusFromCode(c.code), c.member) << c.code;
    }
    // The comparison is case-sensitive: "s" is Saved, but "S" is unknown and reads as brsNew.
    for (const char* code : {"S", "R", "x"})
        EXPECT_EQ(C::BankRecStatusFromCode(code), TCrBankRecStatus::brsNew) << code;
    EXPECT_EQ(C::BankRecStatusCode(static_cast<TCrBankRecStatus>(7)), "");
    EXPECT_EQ(C::BankRecStatusCaption(static_cast<TCrBankRecStatus>(7)), "");

    struct DateOption {
        TCrDefaultDateOptionEnum member;
        const char* code;
        const char* caption;
    };
    for (const DateOption& c : {DateOption{TCrDefaultDateOptionEnum::ddBlank, "b", "First time Blank"},
                                DateOption{TCrDefaultDateOptionEnum::ddLast, "l", "Last"},
                                DateOption{TCrDefaultDateOptionEnum::ddToday, "t", "Today"}}) {
        EXPECT_EQ(C::DefaultDateOptionCode(c.member), c.code);
        EXPECT_EQ(C::DefaultDateOptionFromCode(c.code), c.member) << c.code;
        EXPECT_EQ(C::DefaultDateOptionCaption(c.code), c.caption) << c.code;
    }
    for (const char* code : {"", "T", "z"}) {
        EXPECT_EQ(C::DefaultDateOptionFromCode(code), TCrDefaultDateOptionEnum::ddBlank) << code;
        // An unknown code gets the caption of the default option here; it is not echoed as an
        // unknown deposit status is.
        EXPECT_EQ(C::DefaultDateOptionCaption(code), "First time Blank") << code;
    }
    EXPECT_EQ(C::DefaultDateOptionCode(static_cast<TCrDefaultDateOptionEnum>(5)), "b");

    struct Drawer {
        TCrCashDrawerType member;
        const char* code;
    };
    for (const Drawer& c :
         {Drawer{TCrCashDrawerType::cdtCom, "COM"}, Drawer{TCrCashDrawerType::cdtLpt, "LPT"},
          Drawer{TCrCashDrawerType::cdtNone, "NONE"}, Drawer{TCrCashDrawerType::cdtReceipt, "RECEIPT"},
          Drawer{TCrCashDrawerType::cdtUsb, "USB"}}) {
        EXPECT_EQ(C::CashDrawerTypeCode(c.member), c.code);
        EXPECT_EQ(C::CashDrawerTypeFromCode(c.code), c.member) << c.code;
    }
    // The whole code must match, case included: "com" differs from "COM" in case and "COM1" has a
    // character too many, so both read as cdtNone.
    for (const char* code : {"", "com", "Usb", "COM1"})
        EXPECT_EQ(C::CashDrawerTypeFromCode(code), TCrCashDrawerType::cdtNone) << code;
    EXPECT_EQ(C::CashDrawerTypeCode(static_cast<TCrCashDrawerType>(9)), "NONE");
}

// Covers two enumerations that fall back to a default and one, the transmittal type, that throws.
TEST(CrConvertEnum, PaymentCodesAdjustmentsAndTransmittalTypes)
{
    struct Payment {
        TCrPaymentCodesEnum member;
        int32_t key;
    };
    for (const Payment& c : {Payment{TCrPaymentCodesEnum::pcCashDrawer, 1}, Payment{TCrPaymentCodesEnum::pcCredit, 2},
                             Payment{TCrPaymentCodesEnum::pcLockBox, 3}}) {
        EXPECT_EQ(C::PaymentCodeKey(c.member), c.key);
        EXPECT_EQ(C::PaymentCodeFromKey(c.key), c.member) << c.key;
    }
    // 0 and 4 lie just outside the valid keys 1 to 3. The fallback is the cash drawer in both
    // directions, so an unknown member is given key 1.
    for (int32_t key : {0, 4, -1}) EXPECT_EQ(C::PaymentCodeFromKey(key), TCrPaymentCodesEnum::pcCashDrawer) << key;
    EXPECT_EQ(C::PaymentCodeKey(static_cast<TCrPaymentCodesEnum>(8)), 1);

    EXPECT_EQ(C::AdjustmentCode(TCrAdjustmentType::atBankCredit), "bc");
    EXPECT_EQ(C::AdjustmentCode(TCrAdjustmentType::atBankDebit), "bd");
    // Adjustments are checked in one direction only, from member to code, and a value outside the
    // enumeration counts as a debit.
    EXPECT_EQ(C::AdjustmentCode(static_cast<TCrAdjustmentType>(4)), "bd");

    struct Transmittal {
        TCrTransmittalTypeEnum member;
        int32_t key;
    };
    for (const Transmittal& c :
         {Transmittal{TCrTransmittalTypeEnum::ttNone, 0}, Transmittal{TCrTransmittalTypeEnum::ttReceive, 1},
          Transmittal{TCrTransmittalTypeEnum::ttSend, 2}}) {
        EXPECT_EQ(C::TransmittalTypeKey(c.member), c.key);
        EXPECT_EQ(C::TransmittalTypeFromKey(c.key), c.member) << c.key;
    }
    // The only conversions that fail.
    for (int32_t key : {3, -1}) {
        // The exception is caught by hand because its text is checked too. ADD_FAILURE is reached
        // only when nothing was thrown, and an exception of another type leaves the test body and
        // fails the test.
        try {
            C::TransmittalTypeFromKey(key);
            ADD_FAILURE() << key;
        } catch (const qor::Exception& e) {
            EXPECT_EQ(e.message(), "Unknown transmittal type id: " + std::to_string(key));
        }
    }
    // The opposite direction throws as well, and its message says "enum" where the other says
    // "id", so the two can be told apart.
    try {
        C::TransmittalTypeKey(static_cast<TCrTransmittalTypeEnum>(3));
        ADD_FAILURE();
    } catch (const qor::Exception& e) {
        EXPECT_EQ(e.message(), "Unknown transmittal type enum: 3");
    }
}

}  // namespace
