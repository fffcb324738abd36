// Bank-book entries against a real suite database: the status and type
// words (exact, with case), the printed check number, the lookup by the
// whole 64-bit key and the payables vouchers and vendors an entry paid.
#include <gtest/gtest.h>

#include "BBBankAccountEntries.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysTestDb.h"
#include "QorExceptions.h"

namespace {

// Each pair is checked both ways, so a word changed on one side of the conversion only, or a value
// given another value's word, fails here.
TEST(BBEntryWordsTest, EveryStatusAndTypeHasItsWordAndBack)
{
    const std::pair<TBBBankAccountEntryStatus, const char*> statuses[] = {
        {TBBBankAccountEntryStatus::esNA, "N/A"},
        {TBBBankAccountEntryStatus::esUnprinted, "Unprinted"},
        {TBBBankAccountEntryStatus::esOpen, "Open"},
        {TBBBankAccountEntryStatus::esCleared, "Cleared"},
        {TBBBankAccountEntryStatus::esVoided, "Voided"},
        {TBBBankAccountEntryStatus::esImported, "Imported"},
        {TBBBankAccountEntryStatus::esUnprocessed, "Unprocessed"}};
    for (const auto& [status, word] : statuses) {
        EXPECT_EQ(TBbConvertEnum::StatusWord(status), word);
        EXPECT_EQ(TBbConvertEnum::StatusFromWord(word), status);
    }
    const std::pair<TBBBankAccountEntryType, const char*> types[] = {
        {TBBBankAccountEntryType::etNA, "N/A"},
        {TBBBankAccountEntryType::etDeposit, "Deposit"},
        {TBBBankAccountEntryType::etWithdrawl, "Withdrawl"},
        {TBBBankAccountEntryType::etCheck, "Check"},
        {TBBBankAccountEntryType::etCharge, "Charge"},
        {TBBBankAccountEntryType::etCredit, "Credit"},
        {TBBBankAccountEntryType::etECheck, "E-Check"}};
    for (const auto& [type, word] : types) {
        EXPECT_EQ(TBbConvertEnum::TypeWord(type), word);
        EXPECT_EQ(TBbConvertEnum::TypeFromWord(word), type);
    }
}

// Matching neither folds case nor trims. The empty word is refused as well, and "Open " fails
// because of its trailing blank alone. The two conversions raise different texts, so a message
// tells which kind of word was bad.
TEST(BBEntryWordsTest, AWordInAnotherCaseIsUnknown)
{
    for (const char* word : {"open", "OPEN", "", "Open "}) {
        try {
            TBbConvertEnum::StatusFromWord(word);
            // Reached only if no exception came. ADD_FAILURE records the failure without leaving
            // the test, so the remaining words are still tried, and the streamed word shows which
            // one passed.
            ADD_FAILURE() << word;
        } catch (const qor::Exception& e) {
            EXPECT_STREQ(e.what(), "unknown EntryStatus in GetEntryStatusCode");
        }
    }
    try {
        TBbConvertEnum::TypeFromWord("e-check");
        ADD_FAILURE();
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), "unknown EntryType in GetEntryTypeCode");
    }
}

// The setters that take an enumerator or a bool store the word or the "y"/"n" flag, and the
// readers turn the stored text back. The entry stands alone here, with no storage behind it.
TEST(BBEntryWordsTest, TheEnumeratedPropertiesWriteTheWordsAndFlags)
{
    TBBBankAccountEntry entry;
    entry.SetEntryStatusCode(TBBBankAccountEntryStatus::esCleared);
    entry.SetEntryTypeCode(TBBBankAccountEntryType::etECheck);
    EXPECT_EQ(entry.EntryStatus(), "Cleared");
    EXPECT_EQ(entry.EntryType(), "E-Check");
    EXPECT_EQ(entry.EntryTypeCode(), TBBBankAccountEntryType::etECheck);
    EXPECT_FALSE(entry.NeedsUiAuditCode());
    entry.SetNeedsUiAuditCode(true);
    entry.SetIsHandWrittenCheck(true);
    EXPECT_EQ(entry.NeedsUiAudit(), "y");
    EXPECT_EQ(entry.IsHandWritten(), "y");
    entry.SetIsHandWrittenCheck(false);
    EXPECT_EQ(entry.IsHandWritten(), "n");
    // The text setter takes the word unchecked, so a bad status shows itself only when
    // EntryStatusCode converts it. Lower-case "open" is enough to make that raise.
    entry.SetEntryStatus("open");
    EXPECT_THROW(entry.EntryStatusCode(), qor::Exception);
    const TPropInfo* prop = GetPropInfo(&entry, "CheckOrEChkNbr");
    ASSERT_NE(prop, nullptr);
    // The type is still E-Check from the steps above, so number 77 prints with the prefix, as
    // "E77". The property is read by name through its getter and not through the method.
    entry.SetBankAccountEntryNbr(77);
    EXPECT_EQ(prop->Get(entry).toByteArray().toStdString(), "E77");
    EXPECT_NE(GetPropInfo(&entry, "BankID"), nullptr);
    EXPECT_NE(GetPropInfo(&entry, "EntryStatusCode"), nullptr);
}

// Runs the suite storage with the business row class in place of the one registered before, and
// puts the former class back afterwards so that the change does not outlive the test.
class BBBankAccountEntriesTest : public qortest::KysDbTest {
protected:
    void SetUp() override
    {
        // The storage takes its row classes when it opens.
        saved_ = &storage.BbBankAccountEntriesClass();
        // Registration replaces the storage's row class, so the former one has to be noted in
        // saved_ first; otherwise TearDown would put back the wrong class.
        RegisterBankAccountEntryClass(storage);
        qortest::KysDbTest::SetUp();
    }
    void TearDown() override
    {
        storage.SetBbBankAccountEntriesClass(*saved_);
        qortest::KysDbTest::TearDown();
    }
    // Inserts straight into the table and not through the storage, so a test that looks the entry
    // up has to read it from the database. Bank 1, account CHK and status Open are fixed. The type
    // goes into the SQL literal as it is and may hold no apostrophe.
    void AddEntry(int64_t id, int64_t nbr, const std::string& type)
    {
        Exec(
            "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "BANK_ACCOUNT_ENTRY_NBR, ENTRY_TYPE, ENTRY_STATUS, ENTRY_DATE, AMOUNT) values (" +
            std::to_string(id) + ", 1, 'CHK', " + std::to_string(nbr) + ", '" + type + "', 'Open', '2024-03-01', 10)");
    }

private:
    // Points at a class object owned elsewhere; the fixture only remembers it and never frees it.
    const ModelClass* saved_ = nullptr;
};

TEST_F(BBBankAccountEntriesTest, CheckNumbersAndTheLookupByTheWholeKey)
{
    // The key is 4294967301, whose low 32 bits are 5, the key of the other entry. A lookup that
    // cut the key to 32 bits would find the E-Check row instead. Both rows carry number 1205, so
    // the number alone would not show the mix-up.
    const int64_t bigKey = (int64_t{1} << 32) + 5;
    AddEntry(5, 1205, "E-Check");
    AddEntry(bigKey, 1205, "Check");

    TCustomBbBankAccountEntry* check = TBBBankAccountEntry::EntryByKey(bigKey);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->BankAccountEntryId(), bigKey);
    // The lookup returns the base row type. The cast succeeds only if the row was made by the
    // class registered in SetUp.
    auto* entry = dynamic_cast<TBBBankAccountEntry*>(check);
    ASSERT_NE(entry, nullptr) << "the storage makes the business class";
    EXPECT_EQ(entry->CheckOrEChkNbr(), "1205");
    EXPECT_EQ(entry->EntryStatusCode(), TBBBankAccountEntryStatus::esOpen);

    TCustomBbBankAccountEntry* echeck = TBBBankAccountEntry::EntryByKey(5);
    ASSERT_NE(echeck, nullptr);
    // The static form takes the base row, so no cast is needed to get the printed number.
    EXPECT_EQ(TBBBankAccountEntry::CheckOrEChkNbrOf(*echeck), "E1205");
    EXPECT_EQ(TBBBankAccountEntry::EntryByKey(6), nullptr);

    // A loaded entry is found in the working collection before any read.
    auto* added = storage.BbBankAccountEntriesWorking().AddModel();
    added->SetBankAccountEntryId(900);
    added->SetBankAccountEntryNbr(31);
    // Key 900 has no row in the table, and comparing pointers shows that the added object itself
    // comes back.
    EXPECT_EQ(TBBBankAccountEntry::EntryByKey(900), added);
}

TEST_F(BBBankAccountEntriesTest, VouchersAndVendorsOfTheEntry)
{
    AddEntry(7, 300, "Check");
    AddEntry(8, 301, "Check");
    auto* paid = dynamic_cast<TBBBankAccountEntry*>(TBBBankAccountEntry::EntryByKey(7));
    auto* unpaid = dynamic_cast<TBBBankAccountEntry*>(TBBBankAccountEntry::EntryByKey(8));
    ASSERT_NE(paid, nullptr);
    ASSERT_NE(unpaid, nullptr);
    // An entry that paid nothing gives empty collections, not null ones; the calls use the result
    // without a check.
    EXPECT_EQ(unpaid->Vouchers()->Count(), 0);
    EXPECT_EQ(unpaid->ApVendors()->Count(), 0);

    Exec("insert into AP_VENDORS (VENDOR_ID) values (41)");
    Exec(
        "insert into AP_VOUCHERS (VOUCHER_ID, VENDOR_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (51, 41, 1, "
        "'CHK', 'paid')");
    Exec(
        "insert into AP_VOUCHERS (VOUCHER_ID, VENDOR_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (52, 41, 1, "
        "'CHK', 'open')");
    // Vouchers 51 and 52 share vendor, bank and account, but only 51 gets a link row to entry 7.
    // The count of one below therefore shows that a matching bank and account do not make a
    // voucher belong to an entry.
    Exec("insert into AP_VOUCHER_CHECKS (VOUCHER_ID, BANK_ACCOUNT_ENTRY_ID) values (51, 7)");
    // The paid entry is asked for its vouchers for the first time here, after the rows are in, so
    // the result does not depend on whether an earlier answer would be kept.
    TApVouchers* vouchers = paid->Vouchers();
    ASSERT_EQ(vouchers->Count(), 1);
    EXPECT_EQ(vouchers->ModelAt(0)->VoucherId(), 51);
    TApVendors* vendors = paid->ApVendors();
    ASSERT_EQ(vendors->Count(), 1);
    EXPECT_EQ(vendors->ModelAt(0)->VendorId(), 41);
    // Entry 8 has the same bank and account as entry 7 but no link row, so it stays without
    // vouchers.
    EXPECT_EQ(unpaid->Vouchers()->Count(), 0);
}

}  // namespace
