/*
 * Runs the whole conversion of a DOS cash receipts folder against an embedded database, first
 * through the execution unit and then through the wizard. A test writes tab-separated .ASC files
 * into a temporary folder, reads them into the DOS storage, converts them and checks the result
 * with SQL and the event log. Reading must come before converting, because the conversion takes
 * its rows from that storage. Questions and messages go to a scripted presenter, so an answer has
 * to be queued before the call that asks. The wizard tests drive the same steps by clicking
 * through the pages and filling the grids.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <filesystem>

#include "BBBanks.h"
#include "CRCustomerBusinessRules.h"
#include "CRDepartmentBusinessRules.h"
#include "CRImportQorDosDataExecUnit.h"
#include "CRImportQorDosDataFrm.h"
#include "CRImportQorDosDataReceipts.h"
#include "CRImportStatsFrme.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailsIO.h"
#include "CRRefreshCashReceipts.h"
#include "CRReportingCatBusinessRules.h"
#include "CRSummaryCodes.h"
#include "DosConversionClasses.h"
#include "DosFixtureFolder.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "KYSFiscalYear.h"
#include "KYSLoggers.h"
#include "QorAnsi.h"
#include "QorCXGDataSource.h"
#include "QorFormCore.h"
#include "QorFormatSettings.h"
#include "QorGridView.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "ui_CRImportQorDosDataFrm.h"

namespace {

using dosfixture::Receipt;

// A town converted from a DOS folder written by the test into an embedded
// suite database with fund 100 of cycle "01", payment type 1 and the
// department and reporting category with key 0.
class CRDosReceiptsTest : public ::testing::Test {
protected:
    // The database rows come first and run from parent to child: the fund names cycle 01 and the
    // subaccounts name fund 100. The persistent classes are registered before the storage opens,
    // and the presenter goes in last, once there is a storage for the tests to work with.
    void SetUp() override
    {
        db.execute("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')");
        db.execute("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')");
        // These accounts match the ones in the summary codes of the failure test further down:
        // debit 100-000-101.000, credits 100-000-400.000 and 100-000-401.000.
        for (const char* account : {"101", "400", "401"})
            db.execute(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                                   "SUBACCOUNT_CODE, DESCRIPTION) values ('100', '000', '") +
                       account + "', '000', 'Account')");
        // "update or insert ... matching" gives the same row with key 0 whether or not the schema
        // already brought one, where a plain insert could hit a duplicate key.
        db.execute(
            "update or insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
            "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (0, 'n/a', 'n/a', 'N/A', 'y') matching "
            "(CR_REPORTING_CAT_ID)");
        db.execute(
            "update or insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, NEXT_RCPT_NUM, ACTIVE_YN, "
            "DEP_NAME_UPPER, CR_TRANSMITTAL_TYPE_ID) values (0, 'n/a', '', 1, 'y', 'N/A', 0) matching (CR_DEPT_ID)");
        db.execute(
            "update or insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, "
            "ACTIVE_YN, PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (1, 'Cash', 'Cash drawer', 'y', 'CASH', "
            "1) matching (CR_PAYMENT_TYPE_ID)");
        // Generated keys start above those the tests insert by hand, payment type 1 here and bank
        // 1 in the wizard test, so the conversion can add rows without a key collision.
        db.execute("alter sequence cr_payment_types_ids restart with 10");
        db.execute("alter sequence bb_bank_ids restart with 100");
        dosfixture::RegisterConversionClasses(storage);
        RegisterCrPaymentTypeClasses(storage);
        RegisterCrReceiptClasses(storage);
        RegisterCrReceiptDetailClasses(storage);
        RegisterCrOptionClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        KysTestFiscalYear().Close();
        presenter_ = std::make_unique<TScopedDialogPresenter>(answers);
    }
    // The presenter is released while the answers it uses still exist. Updates left pending by a
    // failed test are dropped before the close, since the storage is only referenced here and not
    // owned by the fixture.
    void TearDown() override
    {
        presenter_.reset();
        KysTestFiscalYear().Close();
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
    }

    std::filesystem::path data() const { return dir_.path() / "DATA"; }
    // The DOS folder with the town's codes and these receipt rows.
    void writeReceipts(const std::vector<Receipt>& receipts, const std::vector<std::string>& trans)
    {
        // The town goes first because it writes receipt files of its own; the two files written
        // below must be the ones that remain.
        dosfixture::WriteTown(dir_.path(), 0);
        std::vector<std::string> lines{dosfixture::ReceiptHeader()};
        for (const Receipt& r : receipts) lines.push_back(dosfixture::ReceiptRow(r));
        dosfixture::WriteAsc(data() / "RECEIPTS.ASC", lines);
        std::vector<std::string> t{dosfixture::TransHeader()};
        t.insert(t.end(), trans.begin(), trans.end());
        dosfixture::WriteAsc(data() / "TRANSACT.ASC", t);
    }
    // Fills the storage that exec was built on. The receipt switch has to be set before the files
    // are read, and a test that changes a file must call this again.
    void read()
    {
        dos.ReadReceiptFiles = true;
        dos.SetPath(data().string());
        dos.ReadAllFiles();
    }
    // Every step, receipts included, with the imported receipts refreshed.
    void convert(double from = 0, double to = 0)
    {
        // A limit of 0 leaves that side of the date range open: convert() takes receipts of any
        // date, and convert(Day(2024, 1, 1), 0) takes everything from 2024 on.
        exec.ImportReceipts = true;
        exec.ReceiptDateFrom = from;
        exec.ReceiptDateTo = to;
        // The refresh selects by imported status only. With the payment method or default
        // department filter left on, receipts of other drawers or departments could miss their
        // distributions and bank rows, which the town test checks for all of them.
        exec.OnReceiptsConverted = [] {
            TCrRefreshSelection selection;
            selection.Criteria.ResetToDefaults();
            selection.Criteria.PaymentMethodID = 0;
            selection.Criteria.FilterByDefaultDepartment = false;
            selection.Criteria.ReceiptStatus = TCrReceiptStatusEnum::esImported;
            CrRefreshReceiptsPass(selection, false);
        };
        exec.ConvertAll();
    }

    // Rows of one query come back joined by commas, which is why expected texts below read like
    // "1:...,2:...".
    std::string Value(const std::string& sql) { return dosfixture::Value(db.attachment(), sql); }
    std::vector<std::string> Entries(const std::string& subCategory)
    {
        return dosfixture::Entries(db.attachment(), subCategory);
    }
    static double Day(int y, int m, int d) { return qor::DateTime::fromDate(y, m, d).days(); }

    // Default format settings hold for the whole test, since expected texts such as "$1.25" and
    // "12/31/2025" depend on them and not on the machine's locale.
    qor::ScopedFormatSettings us_{qor::FormatSettings{}};
    qortest::TempDir dir_;
    qortest::SchemaDatabase db;
    // Declaration order matters from here on: the logger is built on the storage, and exec on both
    // dos and the logger, so each must be declared before its user.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TStorageLogger logger{storage};
    TDosCRStorage dos;
    TCRImportQorDosDataExec exec{dos, logger};
    TQorScriptedDialogPresenter answers;
    std::unique_ptr<TScopedDialogPresenter> presenter_;
};

// A valid cash receipt of 10.00, from which each test case departs in a field or two. The system
// date lies two days after the transaction date, so the stamp check can tell which of them was
// stored.
Receipt dosReceipt(const std::string& number, const std::string& dept = "01")
{
    Receipt r;
    r.Prefix = "C";
    r.Number = number;
    r.Dept = dept;
    r.AccntDate = r.TransDate = "03/02/2025";
    r.SystemDate = "03/04/2025";
    r.Name[0] = "Payer " + number;
    r.AmountDue = "10.00";
    r.CashAmt = "10.00";
    return r;
}

// With its defaults the line amounts to 10.00 and so balances a plain dosReceipt. An empty code
// makes it a memo row, which carries text for a line and is no line itself.
std::string dosLine(const std::string& number, const std::string& code, const std::string& descr = "Permit",
                    const std::string& amount = "10.00", const std::string& qty = "1")
{
    return dosfixture::TransRow(number, "C", code, descr, qty, amount);
}

TEST_F(CRDosReceiptsTest, SplitCityStateZipAndMemoLineTexts)
{
    // The city ends at the comma, but a state is only taken when a blank follows it: "Town,OH"
    // gives the city alone. All that comes after the state is the zip, inner blank included, as in
    // "10001 1234".
    struct Case {
        const char* text;
        const char* city;
        const char* state;
        const char* zip;
    } cases[] = {{"Town, OH 44000", "Town", "OH", "44000"},
                 {"Town", "Town", "", ""},
                 {"Town,OH", "Town", "", ""},
                 {"Big Town,  NY 10001 1234", "Big Town", "NY", "10001 1234"},
                 {"", "", "", ""}};
    for (const Case& c : cases) {
        const auto out = TCRImportQorDosDataReceiptsExec::SplitCityStateZip(c.text);
        EXPECT_EQ(out.City, c.city) << c.text;
        EXPECT_EQ(out.State, c.state) << c.text;
        EXPECT_EQ(out.Zip, c.zip) << c.text;
    }
    // The amount in parentheses is negative and keeps that form in the memo. Amount and quantity
    // go in front of the note, each on its own line.
    EXPECT_EQ(TCRImportQorDosDataReceiptsExec::MemoLineText({"1", "", "Note", "2", "C", "(3.50)"}),
              "Amount: ($3.50)\nQty: 2\nNote");
    // An unreadable quantity and an empty amount add no line, so only the note is left.
    EXPECT_EQ(TCRImportQorDosDataReceiptsExec::MemoLineText({"1", "", "Note", "x", "C", ""}), "Note");
}

TEST_F(CRDosReceiptsTest, ReceiptEdgeCasesAreConvertedOrRefusedWithTheirReason)
{
    std::vector<Receipt> rs;
    // Only an amount with a check number counts as a check. The 5.00 without one joins the 2.00 of
    // Cash$, which gives 7.00 cash, 10.00 check and 17.00 in total.
    Receipt mixed = dosReceipt("1");  // a check, an amount without check, and Cash$
    mixed.Checks[0] = "501";
    mixed.Amounts[0] = "10.00";
    mixed.Amounts[1] = "5.00";
    mixed.CashAmt = "2.00";
    mixed.Name[3] = "Town, OH 44000";
    rs.push_back(mixed);
    Receipt negative = dosReceipt("2");  // negative amount and negative Cash$ count for nothing
    negative.Checks[0] = "77";
    negative.Amounts[0] = "-4.00";
    negative.CashAmt = "(3.00)";
    // The town has no payment type for this drawer yet, so this receipt makes "Cash Drawer 3" and
    // receipt 3 must reuse it.
    negative.Drawer = "3";
    rs.push_back(negative);
    Receipt drawer3 = dosReceipt("3");  // finds the payment type receipt 2 made
    drawer3.Drawer = "3";
    drawer3.SystemDate = "not a date";
    drawer3.Name[0] = "Payer 3 of the Long Name Company Inc";  // stored cut, with a word
    rs.push_back(drawer3);
    rs.push_back(dosReceipt("4"));        // memo rows only
    rs.push_back(dosReceipt("5", "09"));  // unknown department
    rs.push_back(dosReceipt("6"));        // unknown transaction code
    rs.push_back(dosReceipt("7"));        // no detail rows
    Receipt undated = dosReceipt("8");    // unreadable date: out of any range with a start
    undated.TransDate = "13/45/2025";
    rs.push_back(undated);
    Receipt early = dosReceipt("9");
    early.TransDate = "12/31/2023";
    rs.push_back(early);
    // The file order of these rows matters. A memo row belongs to the coded row before it, and
    // "Lead note" has none before it. Receipt 6 has a good line ahead of the bad one, to show that
    // a failure refuses the whole receipt and not just the line.
    writeReceipts(rs, {
                          dosLine("1", "", "Lead note", "", ""),
                          dosLine("1", "T1"),
                          dosLine("1", "", "b note", "", ""),
                          dosLine("1", "", "A note", "1.25", "3"),
                          dosLine("1", "T2", "Water", "5.00", "2"),
                          dosLine("2", "T1"),
                          dosLine("3", "T1"),
                          dosLine("4", "", "Only a note", "", ""),
                          dosLine("5", "T1"),
                          dosLine("6", "T1"),
                          dosLine("6", "T8"),
                          dosLine("8", "T1"),
                          dosLine("9", "T1"),
                      });
    read();
    convert(Day(2024, 1, 1), 0);
    TCRImportQorDosDataReceiptsExec& step = *exec.Receipts();
    // The nine receipts split three ways: 1 to 4 are imported, 5 to 7 fail, and 8 and 9 fall
    // outside the date range. Those last two count as processed but neither as imported nor as
    // failed.
    EXPECT_EQ(step.RowsTotal, 9);
    EXPECT_EQ(step.RowsProcessed, 9);
    EXPECT_EQ(step.RowsImported, 4);
    EXPECT_EQ(step.RowsFailed, 3);

    // Each receipt becomes one text of its fields. Receipt 2 is stored with zero totals and no
    // check number, since its negative amounts are ignored, and receipt 4, which has no lines, has
    // no cycle and shows "-".
    EXPECT_EQ(Value("select r.RECEIPT_NUM || ':' || d.DEPT_NAME || ':' || r.CASH_AMOUNT_PAID || ':' || "
                    "r.CHECK_AMOUNT_PAID || ':' || r.TOTAL_AMOUNT_PAID || ':' || cast(coalesce(r.CHECK_NUMBERS, '') as "
                    "varchar(100)) || ':' || p.PAYMENT_TYPE_CODE || ':' || r.CR_RECEIPT_STATUS_CODE_ID || ':' || "
                    "coalesce(r.CITY, '') || '/' || coalesce(r.STATE, '') || '/' || coalesce(r.ZIPCODE, '') || ':' || "
                    "r.MODIFIEDBY || ':' || coalesce(r.CYCLE_CODE_DN, '-') from "
                    "CR_RECEIPTS r join CR_DEPARTMENTS d on d.CR_DEPT_ID = r.CR_DEPT_ID join CR_PAYMENT_TYPES p on "
                    "p.CR_PAYMENT_TYPE_ID = r.CR_PAYMENT_TYPE_ID order by r.RECEIPT_NUM"),
              "1:Clerk:7.0000:10.0000:17.0000:501:Cash:1:Town/OH/44000:JD:01,"
              "2:Clerk:0.0000:0.0000:0.0000::Cash Drawer 3:1://:JD:01,"
              "3:Clerk:10.0000:0.0000:10.0000::Cash Drawer 3:1://:JD:01,"
              "4:Clerk:10.0000:0.0000:10.0000::Cash:1://:JD:-");
    // One row proves that receipt 3 found the type made for receipt 2 and did not add a second.
    EXPECT_EQ(Value("select count(*) from CR_PAYMENT_TYPES where PAYMENT_TYPE_CODE_UPPER = 'CASH DRAWER 3'"), "1");
    // Neither the 5.00 without a number nor check 77 with its negative amount leaves a check row.
    EXPECT_EQ(Value("select CHECK_NUMBER || ':' || AMOUNT from CR_RECEIPT_CHECK_DETAILS"), "501:10.0000");
    // The DOS stamp is kept; an unreadable one leaves the time of the conversion.
    EXPECT_EQ(Value("select RECEIPT_NUM || ':' || cast(STAMP as date) from CR_RECEIPTS where RECEIPT_NUM in (1, 2) "
                    "order by 1"),
              "1:2025-03-04,2:2025-03-04");
    EXPECT_EQ(Value("select cast(STAMP as date) from CR_RECEIPTS where RECEIPT_NUM = 3"),
              Value("select current_date from rdb$database"));

    // Lines: the leading memo row goes in front of the first line's memo;
    // two memo rows of one code in ascending text order; memo rows only: no line.
    EXPECT_EQ(Value("select t.TRANS_CODE || ':' || l.DESCRIPTION || ':' || l.QUANTITY || ':' || l.AMOUNT || ':' || "
                    "cast(coalesce(l.MEMO, '') as varchar(500)) from CR_RECEIPT_DETAILS l join CR_RECEIPTS r on "
                    "r.CR_RECEIPT_ID = "
                    "l.CR_RECEIPT_ID join CR_TRANSACTION_CODES t on t.CR_TRANSACTION_CODE_ID = "
                    "l.CR_TRANSACTION_CODE_ID where r.RECEIPT_NUM = 1 order by l.CR_RECEIPT_DETAIL_ID"),
              "T1:Permit:1.0000:10.0000:Lead note\nAmount: $1.25\nQty: 3\nA note\nb note,"
              "T2:Water:2.0000:5.0000:");
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS l join CR_RECEIPTS r on r.CR_RECEIPT_ID = "
                    "l.CR_RECEIPT_ID where r.RECEIPT_NUM = 4"),
              "0");
    // Warnings go with receipts that were still imported, 1 and 3. The three errors match
    // RowsFailed, and the receipts outside the date range leave no entry at all.
    EXPECT_EQ(Entries("Import Receipts"),
              (std::vector<std::string>{
                  "W|Extra comments for receipt, added to first line  for DOS Department/Receipt Number: 01/1",
                  "W|Customer name cut to 30 characters: 'Payer 3 of the Long Name Company Inc' for DOS "
                  "Department/Receipt Number: 01/3",
                  "E|Code '09' not found in mapper: 'Department'. for DOS Department/Receipt Number: 09/5",
                  "E|Code '01/T8' not found in mapper: 'TranCode'. for DOS Department/Receipt Number: 01/6",
                  "E|Receipt has no detail records, cannot convert  for DOS Department/Receipt Number: 01/7"}));
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS where RECEIPT_NUM in (5, 6, 7, 8, 9)"), "0");
    // The cut comes after exactly 30 characters, even inside a word: "Company Inc" is left as
    // "Compa".
    EXPECT_EQ(Value("select CUSTOMER_NAME from CR_RECEIPTS where RECEIPT_NUM = 3"), "Payer 3 of the Long Name Compa");
}

TEST_F(CRDosReceiptsTest, TownRunConvertsEveryReceiptWithItsDistributionsAndStatistics)
{
    dosfixture::WriteTown(dir_.path(), 500);
    // An earlier run's log and data go.
    db.execute(
        "insert into SY_EVT_ENTRIES (ENTRY_ID, ENTRY_CATEGORY, ENTRY_SUBCATEGORY, ENTRY_TYPE, "
        "ENTRY_DESCRIPTION) values (gen_id(sy_evt_entries_id, 1), 'Import QOR CR', 'Old', 'I', 'old run')");
    db.execute("insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME) values (900, 'Old payer')");
    read();
    std::vector<int> steps;
    // The callback comes many times within a step, so a number is noted only when it changes. A
    // step that ran twice or out of order would show in the list.
    exec.OnProgress = [&](TCRImportQorDosData& step) {
        if (steps.empty() || steps.back() != step.StepNumber) steps.push_back(step.StepNumber);
    };
    convert(Day(2024, 1, 1), Day(2025, 12, 31));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // A conversion without failures must ask nothing; no answer is queued here.
    EXPECT_EQ(answers.Messages.size(), 0u);
    EXPECT_EQ(Entries("Old"), std::vector<std::string>{});
    EXPECT_EQ(Value("select count(*) from CR_CUSTOMERS where CR_CUSTOMER_ID = 900"), "0");
    // The erase at the start must spare the department and the reporting category with key 0,
    // although it clears the other old data.
    EXPECT_EQ(Value("select count(*) from CR_DEPARTMENTS where CR_DEPT_ID = 0"), "1");
    EXPECT_EQ(Value("select count(*) from CR_REPORTING_CATS where CR_REPORTING_CAT_ID = 0"), "1");

    TCRImportQorDosDataReceiptsExec& step = *exec.Receipts();
    EXPECT_EQ(step.RowsProcessed, 500);
    // The other 50 receipts are dated before the range starts. They are skipped without being
    // counted as failures.
    EXPECT_EQ(step.RowsImported, 450);
    EXPECT_EQ(step.RowsFailed, 0);
    EXPECT_EQ(Value("select count(*) || ':' || count(distinct CR_DEPT_ID) || ':' || count(distinct "
                    "CR_PAYMENT_TYPE_ID) || ':' || min(cast(STAMP as date)) || ':' || max(cast(STAMP as date)) from "
                    "CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 1"),
              "450:3:3:2025-01-16:2025-01-16");
    // Every town receipt has two lines, so 450 receipts give 900.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS"), "900");
    // A fourth of 500 is 125, and 25 of those are among the 50 skipped receipts.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_CHECK_DETAILS"), "100");  // every fourth, less the 2019 ones
    // The name is compared in the database's single-byte form, so a wrong conversion of the
    // accented letter on the way from the file would bring the count to 0.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS where CUSTOMER_NAME = 'MU\xD1OZ, ANA'"), "64");
    // Every receipt of every department and drawer has its distributions and bank rows.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS l where not exists (select 1 from "
                    "CR_RECEIPT_DETAIL_DISTS x where x.CR_RECEIPT_DETAIL_ID = l.CR_RECEIPT_DETAIL_ID)"),
              "0");
    // Two lines of 10 and 5 make 15 per receipt. The coalesce turns a missing sum into 0, so a
    // receipt without bank rows is counted here; a null would never compare as different and would
    // hide it.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS r where 15 <> (select coalesce(sum(b.DEPOSIT_AMT), 0) from "
                    "CR_RECEIPT_BANKS b where b.CR_RECEIPT_ID = r.CR_RECEIPT_ID)"),
              "0");

    std::vector<TDosStatisticsRow> rows;
    // The result tells whether any step had errors: false here, true in the summary code test
    // below.
    EXPECT_FALSE(exec.FillStatistics(rows));
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.TableName + (r.AnyErrors ? ":Yes" : ":No"));
    EXPECT_EQ(names, (std::vector<std::string>{"Departments:No", "Customers:No", "Banks:No", "Summary Codes:No",
                                               "Transaction Codes:No", "QuickCodes:No", "Receipts:No"}));
}

// Both answers run on the same database. The second round can follow the first because a run
// erases the converted data before it starts.
TEST_F(CRDosReceiptsTest, SummaryCodeFailuresAskAndNoStopsTheRest)
{
    for (int answer : {mrNo, mrYes}) {
        dosfixture::WriteTown(dir_.path(), 20);
        // S8 and S9 name banks BX and BY, which are not among the town's, and make the two errors.
        // CAT has neither bank nor accounts and is no error. This file has to be written after the
        // town, which brings a SUMMARY.ASC of its own.
        dosfixture::WriteAsc(data() / "SUMMARY.ASC",
                             {"SummaryCode\tDescription\tDebit#\tCredit#\tBankCode\tEnd",
                              "S1\tGeneral cash\t100-000-101.000\t100-000-400.000\tB1\t.",
                              "S2\tWater cash\t100-000-101.000\t100-000-401.000\tB2\t.", "S8\tLost\t\t\tBX\t.",
                              "S9\tLost\t\t\tBY\t.", "CAT\tPermits\t\t\t\t."});
        read();
        answers.Messages.clear();
        // The question comes up inside ConvertAll, so its answer must already be waiting.
        answers.QueueAnswer(answer);
        // A fresh execution unit for each round keeps the statistics of the first answer out of
        // the second. It has no date limits, so all 20 receipts qualify.
        TCRImportQorDosDataExec run{dos, logger};
        run.ImportReceipts = true;
        run.ConvertAll();
        ASSERT_EQ(answers.Messages.size(), 1u);
        EXPECT_EQ(answers.Messages[0].Text, "There were 2 errors converting summary codes.  Do you wish to continue?");
        std::vector<TDosStatisticsRow> rows;
        EXPECT_TRUE(run.FillStatistics(rows));
        // Summary codes are step 4 of 7. After No the statistics end there, and transaction codes
        // and receipts stay at 0.
        EXPECT_EQ(rows.size(), answer == mrNo ? 4u : 7u);
        EXPECT_EQ(rows[3].TableName, "Summary Codes");
        EXPECT_TRUE(rows[3].AnyErrors);
        EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES"), answer == mrNo ? "0" : "6");
        EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), answer == mrNo ? "0" : "20");
    }
}

TEST_F(CRDosReceiptsTest, AFailingEraseChangesNothing)
{
    dosfixture::WriteTown(dir_.path(), 12);
    read();
    convert();
    const std::string before = Value(
        "select (select count(*) from CR_RECEIPTS) || ':' || (select count(*) from CR_RECEIPT_DETAILS) || ':' || "
        "(select count(*) from CR_RECEIPT_DETAIL_DISTS) || ':' || (select count(*) from CR_CUSTOMERS) || ':' || "
        "(select count(*) from CR_TRANSACTION_CODES) || ':' || (select count(*) from CR_DEPARTMENTS) from "
        "rdb$database");
    // 12 receipts with two lines each. This makes sure there is something to erase; with empty
    // tables the comparison further down would hold without proving anything.
    EXPECT_EQ(before.substr(0, 6), "12:24:");
    // A table of another module that holds on to a payer: the payers cannot go.
    db.execute("create exception E_DOS_PIN 'payers are kept'");
    // The trigger lets the erase fail at the payers, after which every count has to be what it was
    // before. That only holds when the whole erase is undone as one unit.
    db.execute("create trigger T_DOS_PIN for CR_CUSTOMERS before delete as begin exception E_DOS_PIN; end");
    try {
        exec.EraseCashReceiptsData();
        FAIL() << "the erase went through";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Erasing cr_customers failed"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Value("select (select count(*) from CR_RECEIPTS) || ':' || (select count(*) from CR_RECEIPT_DETAILS) "
                    "|| ':' || (select count(*) from CR_RECEIPT_DETAIL_DISTS) || ':' || (select count(*) from "
                    "CR_CUSTOMERS) || ':' || (select count(*) from CR_TRANSACTION_CODES) || ':' || (select count(*) "
                    "from CR_DEPARTMENTS) from rdb$database"),
              before);
    // ConvertAll stops there too, and writes its closing entry.
    EXPECT_THROW(exec.ConvertAll(), std::exception);
    // A new run clears the log of earlier ones, so this single entry belongs to the run that
    // failed.
    EXPECT_EQ(Entries("Finished").size(), 1u);
}

TEST_F(CRDosReceiptsTest, DepositsAndOwnReceiptsAreSeen)
{
    EXPECT_FALSE(exec.HasDeposits());
    EXPECT_FALSE(exec.HasOwnReceipts());
    dosfixture::WriteTown(dir_.path(), 3);
    read();
    convert();
    EXPECT_FALSE(exec.HasOwnReceipts()) << "imported receipts are not the user's own";
    // Status 3 stands for any receipt that no longer has the imported status 1; one such receipt
    // is enough.
    db.execute("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = 3 where RECEIPT_NUM = 1");
    EXPECT_TRUE(exec.HasOwnReceipts());
}

// --- The wizard -----------------------------------------------------------------------

std::string wizardPage(TCRImportQorDosDataForm& w)
{
    return w.Pages()->currentWidget()->objectName().toStdString();
}

// Reads through the table's model, so the test sees the texts the grid shows, turned back into
// single-byte text to compare with names as they stand in the DOS files.
std::vector<std::string> gridColumn(TQorGridView& grid, int column)
{
    QAbstractItemModel* model = grid.findChild<QTableView*>()->model();
    std::vector<std::string> out;
    for (int r = 0; r < model->rowCount(); ++r)
        out.push_back(qor::qStringToAnsi(model->data(model->index(r, column)).toString()));
    return out;
}

// ASSERT_TRUE only leaves this helper, not the test that called it. The test goes on, though it is
// marked as failed.
void setGridCell(TQorGridView& grid, int row, int column, const std::string& text)
{
    QAbstractItemModel* model = grid.findChild<QTableView*>()->model();
    ASSERT_TRUE(model->setData(model->index(row, column), QString::fromStdString(text)));
}

// Several rounds, because handling one event may post another, such as a layout or a close that
// follows a message.
void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST_F(CRDosReceiptsTest, WizardConvertsACopiedFolderWithoutTheExportTool)
{
    db.execute("insert into BB_BANKS (BANK_ID, NAME) values (1, 'Savings and Loan')");
    // This account sits on ledger account 100-000-101-000 and is the one picked as GEN for bank
    // code B1 later on.
    db.execute(
        "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'GEN', '100', '000', '101', '000', 'y', 'n')");
    dosfixture::WriteTown(dir_.path(), 60);
    const std::string dataOnly = (dir_.path() / "half").string();
    std::filesystem::create_directories(dir_.path() / "half" / "data");
    // The default date range follows the server date. With 2025 fixed, it runs from the start of
    // the year before to the end of this one, 1/1/2024 to 12/31/2025.
    storage.FixServerDate(qor::DateTime::fromDate(2025, 6, 1));

    TCRImportQorDosDataForm w;
    w.show();
    answers.QueueAnswer(mrOk);  // the remembered default folder has neither DATA nor EXE
    TQorFormCore::Of(&w)->RunPendingStartup();
    settle();
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Text, kDosNoDataExe);
    EXPECT_EQ(w.Controls().lstTables->count(), 8);
    EXPECT_EQ(w.Controls().edtBeginDate->text().toStdString(), "1/1/2024");
    EXPECT_EQ(w.Controls().edtEndDate->text().toStdString(), "12/31/2025");
    EXPECT_FALSE(w.NextButton()->isEnabled());

    // A folder with DATA (lower case) but no EXE, then the town's folder.
    answers.QueueAnswer(mrOk);
    std::string pick = dataOnly;
    // Stands in for the folder dialog. It holds pick by reference, so changing the variable is
    // enough for the next browse to return another folder.
    w.ChooseFolder = [&](const std::string&) { return pick; };
    w.btnBrowseClick();
    EXPECT_EQ(answers.Messages.back().Text, kDosNoExe);
    EXPECT_FALSE(w.NextButton()->isEnabled());
    pick = dir_.path().string();
    const size_t asked = answers.Messages.size();
    w.btnBrowseClick();
    EXPECT_EQ(answers.Messages.size(), asked);
    EXPECT_TRUE(w.NextButton()->isEnabled());
    qortest::saveScreenshot(w, "dos_conversion_folder");

    // No export tool here: the panel names what is missing, the files are read all the same.
    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsExport");
    EXPECT_TRUE(w.Controls().pnlExportError->isVisible());
    EXPECT_FALSE(w.Controls().btnExportDOSCR->isVisible());
    // The first 44 characters are the fixed part of the message; the path behind them differs from
    // machine to machine.
    EXPECT_EQ(w.Controls().lblExportError->text().toStdString().substr(0, 44),
              "DOS Data cannot be exported. File not found:");
    EXPECT_TRUE(w.BackButton()->isEnabled());
    qortest::saveScreenshot(w, "dos_conversion_export");
    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsBankGrid");
    // B9 is used by no summary code and stays out.
    EXPECT_EQ(gridColumn(*w.Controls().grdBanks, 0), (std::vector<std::string>{"FIRST BANK", "SECOND BANK"}));
    // Only FIRST BANK is matched to an existing bank. SECOND BANK is left open on purpose, so that
    // the conversion has to create it.
    setGridCell(*w.Controls().grdBanks, 0, 1, "Savings and Loan");
    EXPECT_FALSE(w.BackButton()->isEnabled());
    qortest::saveScreenshot(w, "dos_conversion_banks");

    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsBankAcctGrid");
    EXPECT_EQ(gridColumn(*w.Controls().grdBankAccts, 0), (std::vector<std::string>{"B1", "B2"}));
    // The bank chosen on the page before shows up beside its code, and the unmatched one stays
    // empty.
    EXPECT_EQ(gridColumn(*w.Controls().grdBankAccts, 2), (std::vector<std::string>{"Savings and Loan", ""}));
    setGridCell(*w.Controls().grdBankAccts, 0, 3, "GEN");
    qortest::saveScreenshot(w, "dos_conversion_accounts");
    // Back to the banks and on again keeps the choices.
    ASSERT_TRUE(w.BackButton()->isEnabled());
    w.BackButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsBankGrid");
    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsBankAcctGrid");
    setGridCell(*w.Controls().grdBankAccts, 0, 3, "GEN");

    bool shot = false;
    // The wizard's own handler is kept and called first, so its progress display goes on working
    // while the test looks on.
    auto progress = w.Exec().OnProgress;
    w.Exec().OnProgress = [&](TCRImportQorDosData& step) {
        progress(step);
        // Row 30 of 60 in the receipts step is certainly in the middle of the run. The flag keeps
        // this to one picture, and its check after the run proves that the moment was reached.
        if (!shot && step.StepNumber == 7 && step.RowsProcessed == 30) {
            shot = true;
            EXPECT_FALSE(w.CancelButton()->isEnabled());
            qortest::saveScreenshot(w, "dos_conversion_progress");
        }
    };
    // The conversion runs to its end within this click, which is why the next check already finds
    // the statistics page.
    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsStats");
    EXPECT_TRUE(shot);
    EXPECT_EQ(w.Controls().StatsFrame->lvStats()->topLevelItemCount(), 7);
    EXPECT_FALSE(w.Controls().StatsFrame->HasErrors);
    EXPECT_FALSE(w.CancelButton()->isEnabled());
    settle();
    qortest::saveScreenshot(w, "dos_conversion_statistics");
    // The default range leaves out 6 of the 60 receipts, one in ten as in the town test.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "54");
    // Refreshed after the conversion, the lines keep the descriptions of the
    // file, not their codes' ("T1 fee", "T2 fee").
    EXPECT_EQ(Value("select list(s, ' ') from (select DESCRIPTION || '=' || count(*) as s from CR_RECEIPT_DETAILS "
                    "group by DESCRIPTION order by 1)"),
              "Permit=54 Water=54");
    // S1 gets the account chosen in the grid. S2 had no choice, so its account is named from the
    // bank code and the bank's name.
    EXPECT_EQ(Value("select SUMMARY_CODE || ':' || BANK_ACCOUNT_CODE from CR_SUMMARY_CODES order by 1"),
              "S1:GEN,S2:B2 - SECOND BANK");
    // The bank inserted by the test and the new SECOND BANK; matching FIRST BANK must not add a
    // third.
    EXPECT_EQ(Value("select count(*) from BB_BANKS"), "2");
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS r where 15 <> (select coalesce(sum(b.DEPOSIT_AMT), 0) from "
                    "CR_RECEIPT_BANKS b where b.CR_RECEIPT_ID = r.CR_RECEIPT_ID)"),
              "0");
    // The reading page, as it was left.
    w.Pages()->setCurrentWidget(w.Pages()->findChild<QWidget*>("tbsProcessDOS"));
    settle();
    qortest::saveScreenshot(w, "dos_conversion_reading");
    w.Pages()->setCurrentWidget(w.Pages()->findChild<QWidget*>("tbsStats"));

    // Finish with failures asks about the report once; after viewing it, nothing.
    w.Controls().StatsFrame->HasErrors = true;
    answers.QueueAnswer(mrNo);
    const size_t before = answers.Messages.size();
    w.FinishButton()->click();
    ASSERT_EQ(answers.Messages.size(), before + 1);
    EXPECT_EQ(answers.Messages.back().Text, kDosRejectedRows);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    w.ReportViewed = true;
    w.FinishButton()->click();
    EXPECT_EQ(answers.Messages.size(), before + 1);
}

// Each wizard in its own block is gone before the next one opens on the same database. The third
// has to start clean, so the deposit and the receipts are deleted first.
TEST_F(CRDosReceiptsTest, WizardStopsOnDepositsOwnReceiptsMissingFilesAndCancel)
{
    dosfixture::WriteTown(dir_.path(), 6);
    {
        // Own receipts: No closes the window.
        read();
        convert();
        db.execute("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = 3");
        TCRImportQorDosDataForm w;
        answers.QueueAnswer(mrNo);
        // Showing the window may bring more than one message, so the position is noted beforehand
        // and the first new message is checked, not the last.
        const size_t first = answers.Messages.size();
        w.show();
        settle();
        ASSERT_GT(answers.Messages.size(), first);
        EXPECT_EQ(answers.Messages[first].Text, kDosHasReceipts);
        EXPECT_FALSE(w.isVisible());
    }
    {
        // The receipts with status 3 are still there, so this also shows that deposits are
        // reported ahead of own receipts.
        db.execute("insert into CR_DEPOSITS (CR_DEPOSIT_ID, STATUS) values (1, 'o')");
        TCRImportQorDosDataForm w;
        answers.QueueAnswer(mrOk);
        const size_t first = answers.Messages.size();
        w.show();
        settle();
        ASSERT_GT(answers.Messages.size(), first);
        EXPECT_EQ(answers.Messages[first].Text, kDosHasDeposits);
        EXPECT_FALSE(w.isVisible());
        db.execute("delete from CR_DEPOSITS");
        db.execute("delete from CR_RECEIPTS");
    }
    std::filesystem::remove(data() / "TRANSACT.ASC");
    TCRImportQorDosDataForm w;
    w.show();
    answers.QueueAnswer(mrOk);
    TQorFormCore::Of(&w)->RunPendingStartup();
    w.ChooseFolder = [&](const std::string&) { return dir_.path().string(); };
    w.btnBrowseClick();
    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsExport");
    // A missing .ASC file: the message, and back on the export page.
    answers.QueueAnswer(mrOk);
    w.NextButton()->click();
    EXPECT_EQ(wizardPage(w), "tbsExport");
    EXPECT_EQ(answers.Messages.back().Text,
              std::string(kDosFilesNotFound) + "\n" + (dir_.path() / "DATA").string() + "/TRANSACT.ASC");
    // "Display banks not in use" shows B9 too.
    dosfixture::WriteReceiptFiles(data(), 3);
    w.Controls().chkDisplayBanksNotInUse->setChecked(true);
    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsBankGrid");
    EXPECT_EQ(gridColumn(*w.Controls().grdBanks, 0),
              (std::vector<std::string>{"FIRST BANK", "MU\xD1OZ,", "SECOND BANK"}));
    // Cancel: No stays, Yes closes with Cancel.
    answers.QueueAnswer(mrNo);
    w.CancelButton()->click();
    EXPECT_TRUE(w.isVisible());
    answers.QueueAnswer(mrYes);
    w.CancelButton()->click();
    EXPECT_TRUE(w.CancelRequested);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0") << "nothing was converted";
}

// A file the reading refuses closes the wizard with a message that names
// the file, the line and the field, and nothing is converted.
TEST_F(CRDosReceiptsTest, WizardNamesTheFileLineAndFieldOfABadFile)
{
    dosfixture::WriteTown(dir_.path(), 3);
    dosfixture::WriteAsc(data() / "DEPTCODE.ASC", {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tClerk\tC\t100",
                                                   "02\tWater\tW\t1e9"});
    TCRImportQorDosDataForm w;
    w.show();
    answers.QueueAnswer(mrOk);  // the remembered default folder has neither DATA nor EXE
    TQorFormCore::Of(&w)->RunPendingStartup();
    w.ChooseFolder = [&](const std::string&) { return dir_.path().string(); };
    w.btnBrowseClick();
    w.NextButton()->click();
    ASSERT_EQ(wizardPage(w), "tbsExport");
    answers.QueueAnswer(mrOk);
    w.NextButton()->click();
    settle();
    const std::string text = answers.Messages.back().Text;
    // Finding the text at position 0 means the message starts with it. The folder part differs on
    // each run, so the message is checked in pieces.
    EXPECT_EQ(text.rfind("Error on file ", 0), 0u) << text;
    EXPECT_NE(text.find("DEPTCODE.ASC: Field 'NextRcptNumb' holds '1e9', which is no whole receipt number\nLine 3 of "),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("/DEPTCODE.ASC")) << text;
    EXPECT_FALSE(w.isVisible());
    // Water is the department of the refused row; it must not have reached the database.
    EXPECT_EQ(Value("select count(*) from CR_DEPARTMENTS where DEPT_NAME = 'Water'"), "0");
}

}  // namespace
