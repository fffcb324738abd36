// The cash-receipts user options over a user option file of an embedded
// metadata database: defaults, the per-database section, malformed values,
// the drawer type codes, and every writer saving to the database at once.
#include "CRUserOption.h"

#include <gtest/gtest.h>

#include <functional>

#include "CRDepartmentBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "KYDao.h"
#include "MetadataTestDb.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "SchemaTestDb.h"
#include "VelnorIniFiles.h"

namespace {

// Checks that cash-receipts options written through static accessors land as text in an embedded
// database and come back as typed values. The fixture points a user options service at a temporary
// metadata database, assigns user ANN and hands the service's option file to TCRUserOption, whose
// static calls then work on that file. Put stores raw text past the typed writers, and Stored
// queries the table past the readers, so each direction can be tested alone. The last test adds a
// second database, with departments and payment types, to turn stored names into keys.
class CrUserOptions : public ::testing::Test {
protected:
    CrUserOptions()
    {
        // The path must end in a slash here, since the directory's own string is given without
        // relying on one.
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", db.dir().path().string() + "/");
        service.ChangeSuite("KYS");
        service.ChangeServer("<local>");
        service.AppCode = "cr";
        service.AssignUser("ANN");
        TCRUserOption::SetFile(&service.OptionFile());
    }
    // The option file belongs to the service member, which is destroyed after this body runs.
    // Clearing the static pointer first keeps it from outliving the file.
    ~CrUserOptions() override { TCRUserOption::SetFile(nullptr); }
    // The stored value of one key of ANN's options; "" when there is none.
    std::string Stored(const std::string& section, const std::string& ident)
    {
        // The values are pasted into the SQL unescaped, so a section or ident holding an
        // apostrophe would break the query.
        return db.column("select OPT_VALUE from USER_OPTIONS where OPT_USER = 'ANN' and OPT_SECTION = '" + section +
                         "' and OPT_IDENT = '" + ident + "'");
    }
    void Put(const std::string& section, const std::string& ident, const std::string& value)
    {
        service.OptionFile().WriteString(section, ident, value);
    }

    // Members are built in this order before the constructor body and destroyed in reverse, so the
    // service goes before the database it writes to.
    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase db;
    TQorINIOptionsService service{&TQorMetadataUserINIFile::Create};
};

TEST_F(CrUserOptions, DefaultsOfMissingKeys)
{
    EXPECT_EQ(TCRUserOption::ReadDefaultDepartment(), "");
    EXPECT_EQ(TCRUserOption::ReadCashDrawerType(), TCrCashDrawerType::cdtNone);
    EXPECT_EQ(TCRUserOption::ReadPrintReceiptOption(), TCrPrintReceiptOption::proAsk);
    EXPECT_EQ(TCRUserOption::ReadReceiptCopies(), 1);
    EXPECT_FALSE(TCRUserOption::ReadEndorseChecks());
    EXPECT_FALSE(TCRUserOption::ReadShowAdvancedGL());
    EXPECT_EQ(TCRUserOption::ReadCashDrawerPortNumber(), 0);
    // Readers never save.
    EXPECT_EQ(db.column("select count(*) from USER_OPTIONS"), "0");
}

TEST_F(CrUserOptions, MalformedValuesReadAsTheirDefaults)
{
    // The codes are matched with their case: "Always" falls back to proAsk, although "always" is
    // what the writer stores for proAlways.
    Put("ReceiptOptions", "Print", "Always");
    Put("ReceiptOptions", "NbrofReceipts", "two");
    Put("ReceiptOptions", "EndorseCheck", "yes");
    // No digits are picked out of the text: "COM2" gives 0, not 2.
    Put("CashDrawer", "PORT", "COM2");
    Put("CashDrawer", "Type", "SERIAL");
    EXPECT_EQ(TCRUserOption::ReadPrintReceiptOption(), TCrPrintReceiptOption::proAsk);
    EXPECT_EQ(TCRUserOption::ReadReceiptCopies(), 1);
    EXPECT_FALSE(TCRUserOption::ReadEndorseChecks());
    EXPECT_EQ(TCRUserOption::ReadCashDrawerPortNumber(), 0);
    EXPECT_EQ(TCRUserOption::ReadCashDrawerType(), TCrCashDrawerType::cdtNone);
    // Overwrites the malformed value under the same key, showing that a valid code is then
    // honoured.
    Put("ReceiptOptions", "Print", "never");
    // The flag is read as a number: "2" is true because it is not zero, while "yes" above is no
    // number and reads as the default, false.
    Put("ReceiptOptions", "EndorseCheck", "2");
    EXPECT_EQ(TCRUserOption::ReadPrintReceiptOption(), TCrPrintReceiptOption::proNever);
    EXPECT_TRUE(TCRUserOption::ReadEndorseChecks());
}

TEST_F(CrUserOptions, EveryWriterReachesTheMetadataDatabase)
{
    struct Writer {
        std::function<void()> write;
        const char* section;
        const char* ident;
        const char* stored;
    };
    // One row per writer, with the exact text expected in the table. Flags are stored as "1" or
    // "0"; the row written with false expects "0", which differs from the "" that Stored gives for
    // a missing key.
    const Writer writers[] = {
        {[] { TCRUserOption::WriteDefaultDepartment("Clerk"); }, "DBAlias", "Default_Department", "Clerk"},
        {[] { TCRUserOption::WriteDefaultPaymentType("Cash"); }, "DBAlias", "Default_Payment_Type", "Cash"},
        {[] { TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtUsb); }, "CashDrawer", "Type", "USB"},
        {[] { TCRUserOption::WriteCashDrawerDriver("P1"); }, "CashDrawer", "Driver", "P1"},
        {[] { TCRUserOption::WriteCashDrawerPrinter("OPOS Driver"); }, "CashDrawer", "Printer", "OPOS Driver"},
        {[] { TCRUserOption::WriteCashDrawerDLL("/opt/drawer.so"); }, "CashDrawer", "DLL", "/opt/drawer.so"},
        {[] { TCRUserOption::WriteCashDrawerOpenSignal("27,112"); }, "CashDrawer", "OPENSIGNAL", "27,112"},
        {[] { TCRUserOption::WriteCashDrawerPort("2"); }, "CashDrawer", "PORT", "2"},
        {[] { TCRUserOption::WriteReceiptPrinter("Front"); }, "Printers", "Receipt", "Front"},
        {[] { TCRUserOption::WriteEndorsementPrinter("Back"); }, "Printers", "Endorsement", "Back"},
        {[] { TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption::proAlways); }, "ReceiptOptions", "Print",
         "always"},
        {[] { TCRUserOption::WriteReceiptCopies(3); }, "ReceiptOptions", "NbrofReceipts", "3"},
        {[] { TCRUserOption::WriteEndorsementText("For deposit only"); }, "ReceiptOptions", "EndorsementText",
         "For deposit only"},
        {[] { TCRUserOption::WriteEndorseChecks(true); }, "ReceiptOptions", "EndorseCheck", "1"},
        {[] { TCRUserOption::WriteEndorsePrintOrganization(true); }, "ReceiptOptions", "EndorsePrintOrganization", "1"},
        {[] { TCRUserOption::WriteEndorsePrintDeptDepositName(true); }, "ReceiptOptions", "EndorsePrintDeptDepositName",
         "1"},
        {[] { TCRUserOption::WriteEndorsePrintBankName(true); }, "ReceiptOptions", "EndorsePrintBankName", "1"},
        {[] { TCRUserOption::WriteEndorsePrintBankAccount(false); }, "ReceiptOptions", "EndorsePrintBankAccount", "0"},
        {[] { TCRUserOption::WriteEndorsePrintDateTime(true); }, "ReceiptOptions", "EndorsePrintDateTime", "1"},
        {[] { TCRUserOption::WriteEndorsePrintReceiptNbr(true); }, "ReceiptOptions", "EndorsePrintReceiptNbr", "1"},
        {[] { TCRUserOption::WriteShowAdvancedGL(true); }, "Other", "ShowAdvancedGL", "1"},
    };
    // The table is queried right after each write, with no save call between, so a writer that
    // only kept its value in memory would fail here.
    for (const Writer& w : writers) {
        w.write();
        EXPECT_EQ(Stored(w.section, w.ident), w.stored) << w.section << "." << w.ident;
    }
    EXPECT_EQ(TCRUserOption::ReadCashDrawerType(), TCrCashDrawerType::cdtUsb);
    EXPECT_EQ(TCRUserOption::ReadCashDrawerPortNumber(), 2);
    EXPECT_EQ(TCRUserOption::ReadReceiptCopies(), 3);
    // A drawer type outside the enumeration stores "NONE".
    TCRUserOption::WriteCashDrawerType(static_cast<TCrCashDrawerType>(42));
    // "USB" was stored under this key before, so "NONE" shows that the unknown type was written
    // and not merely skipped.
    EXPECT_EQ(Stored("CashDrawer", "Type"), "NONE");
}

TEST_F(CrUserOptions, DefaultsByNameAndCodeBecomeKeys)
{
    EXPECT_EQ(AliasSectionName(), "DBAlias");
    // Separate from the fixture's database: the option names stay in that one, while the
    // departments and payment types they refer to are looked up here.
    qortest::SchemaDatabase suite;
    suite.execute(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, NEXT_RCPT_NUM, ACTIVE_YN, "
        "DEP_NAME_UPPER, CR_TRANSMITTAL_TYPE_ID) values (4, 'Clerk', 'C', 1, 'y', 'CLERK', 0)");
    suite.execute(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)");
    // The storage is held by reference and is not the test's own, so what is opened on it here has
    // to be closed again before the test ends.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    storage.SetConnectParams(suite.params());
    storage.Open();
    // No default department has been written yet; 0 stands for no key.
    EXPECT_EQ(TCRUserOption::DefaultDepartmentKey(), 0);
    // Written in another case than the stored 'Clerk' and 'Cash', yet the lookups below must still
    // find keys 4 and 6.
    TCRUserOption::WriteDefaultDepartment("clerk");
    TCRUserOption::WriteDefaultPaymentType("CASH");
    EXPECT_EQ(TCRUserOption::DefaultDepartmentKey(), 4);
    EXPECT_EQ(TCRUserOption::DefaultPaymentTypeKey(), 6);
    // The result is dereferenced unchecked, so this has to run while the option still names an
    // existing department.
    EXPECT_EQ(TCrTransmittalUtils::CurrentUserDepartment()->CrDeptId(), 4);
    // A department that no longer carries the name.
    TCRUserOption::WriteDefaultDepartment("Clerk's Office");
    // The key follows the name now stored: a key remembered from the earlier lookup would still
    // give 4.
    EXPECT_EQ(TCRUserOption::DefaultDepartmentKey(), 0);
    storage.CancelUpdates();
    // Must come before the closing brace, where the local suite database that the storage is
    // connected to is destroyed.
    storage.Close();
}

}  // namespace
