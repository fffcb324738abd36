/*
 * Runs the import steps that turn a DOS data folder into database rows, and checks the rows,
 * counters and log entries they leave. The conversion tests write tab-separated .ASC files, load
 * them with readAll, then run steps that share one dos storage, one maps object and one logger.
 * The maps carry results forward, so the banks step comes before the summary codes that look up
 * its accounts. Stored rows are read back with SQL, and log entries are compared as text, E for an
 * error and W for a warning.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BBBanks.h"
#include "CRCustomerBusinessRules.h"
#include "CRDepartmentBusinessRules.h"
#include "CRImportQorDosDataTranCodes.h"
#include "CRImportQorDosDataUnit.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReportingCatBusinessRules.h"
#include "CRSummaryCodes.h"
#include "DosConversionClasses.h"
#include "DosFixtureFolder.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "KYSFiscalYear.h"
#include "KYSLoggers.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// A DOS data folder written by the test (CR LF lines, Windows-1252 bytes),
// read by the DOS storage and converted into an embedded suite database with
// funds 100 and 200 of cycle "01".
class CRDosConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir_.path() / "DATA");
        db.execute("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')");
        db.execute("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')");
        db.execute("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('200', 'Water', '01')");
        // New bank accounts take the lowest fund of the chart.
        for (const char* fund : {"200", "100"})
            db.execute(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                                   "SUBACCOUNT_CODE, DESCRIPTION) values ('") +
                       fund + "', '000', '101', '000', 'Cash')");
        // Keeps the sequence's numbers at 100 and up, clear of the BANK_ID 1 that a test inserts
        // by hand.
        db.execute("alter sequence bb_bank_ids restart with 100");
        dosfixture::RegisterConversionClasses(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        KysTestFiscalYear().Close();
        logger.SetCategory("DOS Conversion");
    }
    // The storage is held by reference and not owned, so pending updates are dropped and it is
    // closed here, while db still exists; members are destroyed only after TearDown.
    void TearDown() override
    {
        KysTestFiscalYear().Close();
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
    }

    std::string data() const { return (dir_.path() / "DATA").string() + "/"; }
    void put(const std::string& name, std::initializer_list<std::string> lines)
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        qortest::writeFile(data() + name, text);
    }
    // A TRANCODE.ASC row: up to six lines of summary code, reporting code,
    // amount, debit and credit.
    struct Line {
        std::string sum, cat, amt, debit, credit;
    };
    // Five fixed columns are followed by seven groups of six, 47 in all. The groups go by kind and
    // not by line: Debit#1 to Debit#6 come first, and LdgrSumCode6 is last.
    static std::string tranHeader()
    {
        std::string h = "DeptCode\tTranCode\tTranDescrip\tTotalAmt/Pct\tCalcType";
        for (const char* col :
             {"Debit#", "Description", "BankCode#", "DeptSumCode", "Credit#", "Amt/Pct#", "LdgrSumCode"})
            for (int i = 1; i <= 6; ++i) h += std::string("\t") + col + std::to_string(i);
        return h;
    }
    // Builds one row in the column order of tranHeader, so the two must change together. All six
    // fields of one kind are written before the next kind begins: the credit account of a second
    // line lands in column 5 + 4 * 6 + 2 = 31.
    static std::string tranRow(const std::string& dept, const std::string& code, const std::string& total,
                               const std::string& calc, std::vector<Line> lines)
    {
        // Pads with empty lines up to six; a seventh would be dropped here without a word.
        lines.resize(6);
        std::string r = dept + "\t" + code + "\t" + code + " fee\t" + total + "\t" + calc;
        for (int col = 0; col < 7; ++col)
            for (const Line& l : lines) {
                // The description is made up only when there is a summary code, so an unused line
                // stays blank in all seven fields and is not taken for a real one.
                const std::string values[7] = {
                    l.debit, l.sum.empty() ? "" : l.sum + " line", "", l.cat, l.credit, l.amt, l.sum};
                r += "\t" + values[col];
            }
        return r + "\tx";  // a last column nobody reads, so no field is cut at the line's end
    }

    // Call it after the last put: the files are read here in one go, and the steps then take their
    // rows from dos.
    void readAll()
    {
        put("crpass", {"CR PASS"});
        dos.SetPath(data());
        dos.ReadAllFiles();
    }
    template <class Step>
    Step& run(Step& step)
    {
        step.Run();
        return step;
    }

    // Gives the whole result as one string with commas between rows, so a query for several rows
    // needs one text column and an order by.
    std::string Value(const std::string& sql) { return dosfixture::Value(db.attachment(), sql); }
    std::vector<std::string> Entries(const std::string& subCategory)
    {
        return dosfixture::Entries(db.attachment(), subCategory);
    }

    // The code files of a small town: two departments, payers and banks, summary
    // codes (one without bank code: a reporting category), transaction codes
    // with their lines and quick codes, with the faults a real export carries.
    void putTownFiles()
    {
        put("DEPTCODE.ASC", {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tClerk\tC\t100", "02\tWater\tW\tx7"});
        // N2 has no direction or house number, so only the street remains as its address. The
        // escape \xD1 ends before O because O is no hex digit; a letter from A to F there would be
        // taken into it.
        put("NAMES.ASC",
            {"NameCode\tName-Line1\tName-Line2\tStreet Name\tDirection\tAddress\tCity\tState\tZipCode\tPhone",
             "N1\tFIRST BANK\t\tMain St\tN\t12\tTown\tOH\t44000\t555-1000",
             "N2\tMU\xD1OZ,\tANA\tOak Ave\t\t\tTown\tOH\t44001\t0"});
        put("BANKS.ASC", {"BankCode\tNameCode\tAccount#", "B1\tN1\t1234", "B2\tN9\t5678", "B3\tN1\t9999"});
        // Accounts come in two spellings, with separators for S1 and as nine plain digits for S2
        // and S9. The closing dot column keeps the empty bank code of CAT from being the last
        // field of its line.
        put("SUMMARY.ASC",
            {"SummaryCode\tDescription\tDebit#\tCredit#\tBankCode\tEnd",
             "S1\tGeneral cash\t100-000-101.000\t100-000-400.000\tB1\t.", "S2\tWater cash\t200000101\t200000400\tB2\t.",
             "CAT\tPermits\t\t\t\t.", "S9\tLost bank\t100000101\t100000400\tBX\t."});
        // The S7 line of T6 sits between two good S1 lines, to show what happens to lines after a
        // bad one. T4 and T5 both have no lines and differ in calculation type, F against W.
        put("TRANCODE.ASC",
            {tranHeader(),
             tranRow("01", "T1", "25", "F",
                     {{"S1", "CAT", "20", "", "100-000-401.000"}, {"S2", "FEE2", "5", "", "200000401"}}),
             tranRow("02", "T1", "10", "F", {{"S2", "", "10", "", ""}}),
             tranRow("01", "t1", "99", "F", {{"S1", "", "99", "", ""}}),
             tranRow("01", "T3", "0", "N", {{"S1", "", "1", "", ""}, {"S1", "", "1", "", ""}}),
             tranRow("01", "T4", "0", "F", {}), tranRow("02", "T5", "0", "W", {}),
             tranRow("01", "T6", "7", "P",
                     {{"S1", "", "100", "", ""}, {"S7", "", "1", "", ""}, {"S1", "", "2", "", ""}}),
             tranRow("01", "T7", "", "F", {{"S1", "", "1", "", ""}})});
        // Both Q1 rows name T1, so only the department tells which T1 is meant. Q2 repeats the
        // description of the first Q1 in capitals.
        put("QUIKCODE.ASC", {"DeptCode\tQuickCode\tCodeDescrip\tTranCode", "01\tQ1\tDog license\tT1",
                             "02\tQ1\tWater bill\tT1", "01\tQ2\tDOG LICENSE\tT1", "01\tQ3\tOld fee\tT9"});
    }

    qortest::TempDir dir_;
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TStorageLogger logger{storage};
    TDosCRStorage dos;
    // Shared by the steps of one test: the banks step fills BankAccountResults, which the summary
    // step looks up by DOS bank code.
    TDosConversionMaps maps;
};

// Runs the six steps in turn over the town files, then checks table by table. The order matters:
// quick codes need converted transaction codes, those need summary codes, and those need the bank
// accounts.
TEST_F(CRDosConversionTest, TownFolderConvertsEveryTableWithEachRowOrFailureLogged)
{
    putTownFiles();
    readAll();
    TCRImportQorDosDataDepartmentsExec departments(dos, maps, logger);
    TCRImportQorDosDataStandardNamesExec names(dos, maps, logger);
    TCRImportQorDosDataBanksExec banks(dos, maps, logger);
    TCRImportQorDosDatasmryCodesExec summaries(dos, maps, logger);
    TCRImportQorDosDataTranCodesExec trans(dos, maps, logger);
    TCRImportQorDosDataQuickCodesExec quicks(dos, maps, logger);
    int progress = 0;
    for (TCRImportQorDosData* step :
         std::initializer_list<TCRImportQorDosData*>{&departments, &names, &banks, &summaries, &trans, &quicks}) {
        step->OnProgress = [&](TCRImportQorDosData&) { ++progress; };
        step->Run();
        EXPECT_EQ(storage.CrDepartmentsWorking().Count(), 0) << "the storage keeps no saved rows";
    }
    // A floor and not an exact count: the six files hold 2 + 2 + 3 + 4 + 8 + 4 = 23 data rows.
    EXPECT_GE(progress, 20);

    // Departments: a next number that is no number starts at 1.
    EXPECT_EQ(Value("select DEPT_NAME || ':' || DEPT_PREFIX || ':' || NEXT_RCPT_NUM || ':' || ACTIVE_YN || ':' || "
                    "DEP_NAME_UPPER from CR_DEPARTMENTS order by CR_DEPT_ID"),
              "Clerk:C:100:y:CLERK,Water:W:1:y:WATER");
    EXPECT_EQ(departments.RowsImported, 2);
    // Payers: Windows-1252 bytes kept; the address from number, direction and street.
    EXPECT_EQ(Value("select CUSTOMER_NAME || ':' || ADDRESS1 || ':' || ZIPCODE from CR_CUSTOMERS order by 1"),
              "FIRST BANK:12 N Main St:44000,MU\xD1OZ, ANA:Oak Ave:44001");
    // N1 is the first payer of the file and so holds the lowest customer id; the lower-case key
    // shows that the name map ignores case.
    EXPECT_EQ(maps.Name1.KeyOf("first bank"), std::stoi(Value("select min(CR_CUSTOMER_ID) from CR_CUSTOMERS")));
    // Banks: B3 is used by no summary code; B2 has no standard name and goes by its name code.
    EXPECT_EQ(banks.RowsImported, 2);
    EXPECT_EQ(banks.RowsProcessed, 2);
    EXPECT_EQ(Value("select NAME from BB_BANKS order by BANK_ID"), "FIRST BANK,N9");
    // The account code joins the DOS bank code and the bank name. Fund 100 is taken though SetUp
    // inserts 200 first, so the choice does not hang on insertion order.
    EXPECT_EQ(Value("select BANK_ACCOUNT_CODE || ':' || FUND_CODE || '-' || ACTIVITY_CODE || '-' || ACCOUNT_CODE || "
                    "'.' || SUBACCOUNT_CODE from BB_BANK_ACCOUNTS order by 1"),
              "B1 - FIRST BANK:100-000-001.000,B2 - N9:100-000-001.000");
    EXPECT_EQ(maps.BankAccountResults.ValueOf("b1"), "B1 - FIRST BANK");
    // Summary codes with their bank accounts and accounts; CAT became a category; S9 failed.
    EXPECT_EQ(Value("select SUMMARY_CODE || ':' || BANK_ACCOUNT_CODE || ':' || CYCLE_CODE_DN || ':' || "
                    "DEBIT_FUND_CODE || '-' || DEBIT_ACTIVITY_CODE || '-' || DEBIT_ACCOUNT_CODE || '.' || "
                    "DEBIT_SUBACCOUNT_CODE || ':' || CREDIT_ACCOUNT_CODE from CR_SUMMARY_CODES order by 1"),
              "S1:B1 - FIRST BANK:01:100-000-101.000:400,S2:B2 - N9:01:200-000-101.000:400");
    // The id filter leaves out the fixed category 0. FEE2 has no summary row of its own; it is
    // made from the reporting code on the second line of T1 and so has an empty description.
    EXPECT_EQ(Value("select REPORTING_CAT_CODE || ':' || REPORTING_CAT_DESCR from CR_REPORTING_CATS where "
                    "CR_REPORTING_CAT_ID > 0 order by "
                    "CR_REPORTING_CAT_ID"),
              "CAT:Permits,FEE2:");
    // Lines without a department summary code point to category 0, which a
    // fresh database holds (out of every list).
    EXPECT_EQ(Value("select REPORTING_CAT_CODE || ':' || REPORTING_CAT_DESCR || ':' || ACTIVE_YN from "
                    "CR_REPORTING_CATS where CR_REPORTING_CAT_ID = 0"),
              "n/a:(None):n");
    // One line of Water's T1, two of T3 and the one kept line of T6 give 4; both lines of Clerk's
    // T1 name a category.
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODE_DETAILS where CR_REPORTING_CAT_ID = 0"), "4");
    EXPECT_EQ(Value("select count(*) from CR_LIST_REPORTING_CATS where CR_REPORTING_CAT_ID = 0"), "0");
    // Only S9 fails: a blank bank code, as in CAT, makes a category, while a code that no bank row
    // has, such as BX, is an error.
    EXPECT_EQ(summaries.RowsFailed, 1);
    EXPECT_EQ(summaries.QuestionErrors, 1);
    EXPECT_EQ(Entries("Import Summary Codes"),
              std::vector<std::string>{"E|Dos Bank Account Code BX not found.: DOS SummeryCode: Dos Bank Account "
                                       "Code BX not found.: S9"});

    // Transaction codes: T1 of each department is its own code; "t1" repeats
    // the first and is dropped; T3 (none, two lines) became a window code;
    // T4 has no lines and is inactive, T5 (window) stays active; T6 lost its
    // lines from the unknown S7 on; T7 has no total. A line without a credit
    // account of its own stores none (its summary code gives it).
    EXPECT_EQ(Value("select d.DEPT_NAME || ':' || t.TRANS_CODE || ':' || t.CR_CALC_TYPE_ID || ':' || t.ACTIVE_YN || "
                    "':' || t.TOTAL_AMT_PCT || ':' || coalesce(t.CYCLE_CODE_DN, '') from CR_TRANSACTION_CODES t join "
                    "CR_DEPARTMENTS d on d.CR_DEPT_ID = t.CR_DEPT_ID order by t.CR_TRANSACTION_CODE_ID"),
              "Clerk:T1:1:y:25.0000:01,Water:T1:1:y:10.0000:01,Clerk:T3:4:y:0.0000:01,Clerk:T4:1:n:0.0000:,"
              "Water:T5:4:y:0.0000:,Clerk:T6:2:y:7.0000:01");
    // The nine digits 200000401 split by threes into fund 200, activity 000 and account 401. T6
    // keeps only its first line: the good S1 line with amount 2 stands after the unknown S7 and is
    // not stored.
    EXPECT_EQ(
        Value("select t.TRANS_CODE || ':' || s.SUMMARY_CODE || ':' || coalesce(c.REPORTING_CAT_CODE, '-') || "
              "':' || l.AMT_PCT || ':' || coalesce(l.CREDIT_FUND_CODE || '-' || l.CREDIT_ACCOUNT_CODE, 'none') from "
              "CR_TRANSACTION_CODE_DETAILS l join CR_TRANSACTION_CODES t on t.CR_TRANSACTION_CODE_ID = "
              "l.CR_TRANSACTION_CODE_ID join CR_SUMMARY_CODES s on s.CR_SUMMARY_ID = l.CR_SUMMARY_ID left join "
              "CR_REPORTING_CATS c on c.CR_REPORTING_CAT_ID = l.CR_REPORTING_CAT_ID order by "
              "l.CR_TRANSACTION_CODE_DETAIL_ID"),
        "T1:S1:CAT:20.0000:100-401,T1:S2:FEE2:5.0000:200-401,T1:S2:n/a:10.0000:none,T3:S1:n/a:1.0000:none,"
        "T3:S1:n/a:1.0000:none,T6:S1:n/a:100.0000:none");
    // Six of the eight rows are stored as codes, T6 among them although it lost lines; t1 and T7
    // are not.
    EXPECT_EQ(trans.RowsImported, 6);
    EXPECT_EQ(trans.RowsFailed, 2);
    EXPECT_EQ(trans.QuestionErrors, 2);
    // The parentheses around the vector are needed: EXPECT_EQ is a macro, braces do not protect a
    // comma from it, and the one between the two strings would split the argument. Lists with one
    // entry get by without.
    EXPECT_EQ(Entries("Import Transaction Codes"),
              (std::vector<std::string>{
                  "W|Repeated transaction code not converted for DOS Department/Transaction Code: 01/t1",
                  "E|'' is not a valid amount:  for DOS Department/Transaction Code: '' is not a valid amount: 01/T7"}))
        << "a blank total is no number";
    EXPECT_EQ(Entries("Import Transaction Code Details"),
              std::vector<std::string>{"E|DOS Ldgr SumCode:'S7' not found while importing TranCodeDetails  for DOS "
                                       "Department/Transaction Code: 01/T6"});
    // Only T4 is reported: T5 has no lines either, but a window code may be without them.
    EXPECT_EQ(Entries("Cleanup Transaction Codes"),
              std::vector<std::string>{
                  "W|Transaction Code Details not found for Transaction Code:'T4'. Setting to Inactive."});
    EXPECT_EQ(Entries("Correct Calculation Type"),
              std::vector<std::string>{"W|Transaction Code:'T3'. was set to a calculation type of none, but had more "
                                       "than one entry.  Code has been changed to window calculation type."});

    // Quick codes: Q1 of each department goes to its department's T1; the
    // repeated description is dropped; Q3's transaction code was never converted.
    EXPECT_EQ(Value("select q.QUICK_CODE_DESCR || ':' || d.DEPT_NAME || ':' || coalesce(t.TRANS_CODE || '/' || "
                    "td.DEPT_NAME, '-') from CR_QUICK_CODES q join CR_DEPARTMENTS d on d.CR_DEPT_ID = q.CR_DEPT_ID "
                    "left join CR_QUICK_CODE_DETAILS l on l.CR_QUICK_CODE_ID = q.CR_QUICK_CODE_ID left join "
                    "CR_TRANSACTION_CODES t on t.CR_TRANSACTION_CODE_ID = l.CR_TRANSACTION_CODE_ID left join "
                    "CR_DEPARTMENTS td on td.CR_DEPT_ID = t.CR_DEPT_ID order by q.CR_QUICK_CODE_ID"),
              "Dog license:Clerk:T1/Clerk,Water bill:Water:T1/Water,Old fee:Clerk:-");
    EXPECT_EQ(Entries("Import Quick Codes"),
              std::vector<std::string>{
                  "W|Repeated quick code description not converted for DOS Department/Quick Code: 01/DOG LICENSE"});
    // Q2 is reported a second time here: its master was dropped as a repeat, so its detail finds
    // nothing to hang on. Q3 kept its master and lacks only the transaction code T9.
    EXPECT_EQ(Entries("Import Quick Code Details"),
              (std::vector<std::string>{"E|Master record not found for DOS Department/Quick Code: 01/DOG LICENSE",
                                        "E|Tran Code not found for DOS Department/Quick Code: 01/Old fee"}));
    EXPECT_EQ(quicks.RowsImported, 4);
    EXPECT_EQ(quicks.RowsFailed, 2);
}

// Covers what can be chosen before the banks step: a suite bank for a DOS bank, and an existing
// account for a DOS account.
TEST_F(CRDosConversionTest, BankChoicesGoByTheShownNameAndAChosenAccountIsNotMade)
{
    db.execute("insert into BB_BANKS (BANK_ID, NAME) values (1, 'Savings and Loan')");
    db.execute(
        "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'GEN', '100', '000', '10100', '000', 'y', 'n')");
    put("NAMES.ASC", {"NameCode\tName-Line1\tName-Line2\tStreet Name\tDirection\tAddress\tCity\tState\tZipCode\tPhone",
                      "N1\tCITY BANK\t\t\t\t\t\t\t\t0"});
    put("BANKS.ASC", {"BankCode\tNameCode\tAccount#", "B1\tN9\t11", "B2\tN1\t22", "B3\tN1\t33", "B4\tN1\t44"});
    put("SUMMARY.ASC", {"SummaryCode\tDescription\tDebit#\tCredit#\tBankCode\tEnd", "S1\ta\t\t\tB1\t.",
                        "S2\tb\t\t\tB2\t.", "S3\tc\t\t\tB3\t.", "S4\td\t\t\tB4\t."});
    // The steps run here do not convert these three, but a bare header each gives the read a
    // folder with all six code files.
    for (const char* f : {"DEPTCODE.ASC", "TRANCODE.ASC", "QUIKCODE.ASC"}) put(f, {"DeptCode"});
    readAll();
    // B1 has no standard name: the grid shows "N9", and that is what the user chose for.
    maps.BankNameChoices.AddValue("N9", "savings and loan");
    // The key here is the DOS bank code, while the bank choice above is keyed by the shown name.
    maps.BankAccountChoices.AddValue("B4", "GEN");
    TCRImportQorDosDataBanksExec banks(dos, maps, logger);
    banks.Run();
    // B1 lands in the existing bank because the choice matches its name whatever the case. GEN
    // still has no number: choosing it for B4 does not write 44 into it.
    EXPECT_EQ(Value("select b.NAME || ':' || a.BANK_ACCOUNT_CODE || ':' || coalesce(a.BANK_ACCOUNT_NBR, '-') from "
                    "BB_BANK_ACCOUNTS "
                    "a join BB_BANKS b on b.BANK_ID = a.BANK_ID order by 1"),
              "CITY BANK:B2 - CITY BANK:22,CITY BANK:B3 - CITY BANK:33,Savings and Loan:B1 - N9:11,Savings and "
              "Loan:GEN:-");
    EXPECT_EQ(Value("select count(*) from BB_BANKS"), "2") << "two DOS banks of one name share one bank";
    // B1 to B3 each make an account; B4 is processed but takes GEN, so nothing is made for it.
    EXPECT_EQ(banks.RowsImported, 3);
    EXPECT_EQ(banks.RowsProcessed, 4);
    EXPECT_EQ(maps.BankAccountResults.ValueOf("B4"), "GEN");

    // A summary code whose bank has no account falls back on the default with a warning.
    TCRImportQorDosDatasmryCodesExec summaries(dos, maps, logger);
    // Blanks the result the banks step stored for B3, so that S3 finds its bank but no account.
    maps.BankAccountResults.AddValue("B3", "");
    summaries.DefaultBankId = 1;
    summaries.DefaultBankAccountCode = "GEN";
    summaries.Run();
    EXPECT_EQ(summaries.RowsImported, 4);
    // S3 has blank debit and credit accounts, yet gets cycle 01, the cycle of fund 100 under which
    // GEN stands.
    EXPECT_EQ(Value("select BANK_ACCOUNT_CODE || ':' || CYCLE_CODE_DN from CR_SUMMARY_CODES where SUMMARY_CODE = "
                    "'S3'"),
              "GEN:01");
    EXPECT_EQ(
        Entries("Import Summary Codes"),
        std::vector<std::string>{"W|Dos Bank Account Code B3 not found.  Switched to GEN. for dos summary code S3"});
}

// A name longer than its column is stored cut, and every cut is a warning
// entry naming the DOS row: nothing is cut without a word.
TEST_F(CRDosConversionTest, LongDepartmentAndPayerNamesAreCutWithAWarningEach)
{
    // The part that is kept, up to and including the word "and", is exactly 30 characters long.
    put("DEPTCODE.ASC", {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tClerk\tC\t100",
                         "02\tDepartment of Public Works and Streets\tW\t7"});
    // The two name columns are joined with a space before the cut: 8 + 1 + 9 + 1 + 11 = 30
    // characters end after STONECUTTER.
    put("NAMES.ASC",
        {"NameCode\tName-Line1\tName-Line2\tStreet Name\tDirection\tAddress\tCity\tState\tZipCode\tPhone",
         "N1\tFIRST BANK\t\tMain St\tN\t12\tTown\tOH\t44000\t0",
         "N2\tMARGARET ELIZABETH\tSTONECUTTER-WILLIAMS\tOak Ave\t\t\tTown\tOH\t44001\t0"});
    put("BANKS.ASC", {"BankCode\tNameCode\tAccount#"});
    put("SUMMARY.ASC", {"SummaryCode\tDescription\tDebit#\tCredit#\tBankCode"});
    put("TRANCODE.ASC", {tranHeader()});
    put("QUIKCODE.ASC", {"DeptCode\tQuickCode\tCodeDescrip\tTranCode"});
    readAll();
    TCRImportQorDosDataDepartmentsExec departments(dos, maps, logger);
    TCRImportQorDosDataStandardNamesExec names(dos, maps, logger);
    departments.Run();
    names.Run();
    EXPECT_EQ(Value("select DEPT_NAME from CR_DEPARTMENTS order by CR_DEPT_ID"),
              "Clerk,Department of Public Works and");
    EXPECT_EQ(Value("select CUSTOMER_NAME from CR_CUSTOMERS order by CR_CUSTOMER_ID"),
              "FIRST BANK,MARGARET ELIZABETH STONECUTTER");
    // The warning quotes the full name from before the cut, so the lost part can still be found in
    // the log.
    EXPECT_EQ(Entries("Import Departments"),
              std::vector<std::string>{"W|Department name cut to 30 characters: 'Department of Public Works and "
                                       "Streets' for DOS Department: 02"});
    EXPECT_EQ(Entries("Import Customers"),
              std::vector<std::string>{"W|Customer name cut to 30 characters: 'MARGARET ELIZABETH "
                                       "STONECUTTER-WILLIAMS' for DOS Customer: N2"});
    EXPECT_EQ(departments.RowsImported + names.RowsImported, 4);
}

TEST_F(CRDosConversionTest, FailureTextsAndKeysFollowTheEntryRules)
{
    struct Case {
        const char* k1;
        const char* k2;
        const char* k3;
        const char* keys;
    } cases[] = {{"01", "T1", "", "01/T1"}, {"01", "", "X", "01/X"}, {"", "", "", ""}, {"A", "B", "C", "A/B/C"}};
    // Empty keys are left out together with their slash, so a blank in the middle gives 01/X and
    // not 01//X.
    for (const Case& c : cases) EXPECT_EQ(TCRImportQorDosData::JoinKeys(c.k1, c.k2, c.k3), c.keys);
    // Without a key the closing colon goes, since nothing follows it; with a key, a colon and a
    // space come between.
    EXPECT_EQ(TCRImportQorDosData::FailureText(qor::Exception("Bad row:"), ""), "Bad row");
    EXPECT_EQ(TCRImportQorDosData::FailureText(qor::Exception("Bad row"), "01/T1"), "Bad row: 01/T1");
    // %3 has no value in the list and stays in the text as it is.
    EXPECT_EQ(DosFormatText("Code %1 to %2, %3", {"A", "B"}), "Code A to B, %3");
}

}  // namespace
