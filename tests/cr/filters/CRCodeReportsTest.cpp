// The code-table listings on a real embedded database: the filters' condition
// texts (a table of the edge cases), hostile range values kept inside their
// literals by the report procedures, the filter forms driven offscreen, the
// runners' count and rows for every listing, each standard template printed
// to a PDF and read back, and the payer window's advanced search.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "CRCodeReportRunners.h"
#include "CRMCWQuickSearchFrm.h"
#include "CRComboSummaryCodes.h"
#include "CRComboReportingCats.h"
#include "CrFilterTestDb.h"
#include "FbStatement.h"
#include "IncCombo.h"
#include "QorExceptions.h"
#include "QorFormCore.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorRtmTables.h"
#include "QorText.h"
#include "ReportFixture.h"
#include "TestQorCheckBox.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Builds the upper end of a range as the conditions spell it: the text filled up with Z to 25
// characters, so crZ("D") is D and 24 Zs and takes in every code that starts with D. The text must
// have at most 25 characters, because the subtraction is unsigned and would wrap round.
std::string crZ(const std::string& text)
{
    return text + std::string(25 - text.size(), 'Z');
}

// Runs the command through the shell and collects its standard output until the pipe ends. The
// exit status is dropped and a pipe that can't be opened gives an empty string, so callers notice
// a missing tool only by the text they fail to find.
std::string crTool(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

std::string crTemplate(const std::string& name)
{
    return std::string(QOR_CODE_REPORTS) + "/" + name;
}

// The name is pasted into the SQL of ProcedureRows. It must belong to the same listing as the
// table crTable gives for that kind, since the two row counts are compared.
const char* crProcedure(TCrCodeTableKind kind)
{
    switch (kind) {
        case TCrCodeTableKind::ReportingCats:
            return "cr_rpt_reportingcat_exec";
        case TCrCodeTableKind::PaymentTypes:
            return "cr_rpt_paymenttypes_exec";
        case TCrCodeTableKind::Departments:
            return "cr_rpt_departments_exec";
        case TCrCodeTableKind::SummaryCodes:
            return "cr_rpt_summarycodes_exec";
        case TCrCodeTableKind::Banks:
            return "bb_rpt_banks_exec";
        case TCrCodeTableKind::QuickCodes:
            return "cr_rpt_quickcodes_exec";
    }
    // Reached only by a value outside the enumeration; each listed kind returns inside the switch.
    return "";
}

const char* crTable(TCrCodeTableKind kind)
{
    switch (kind) {
        case TCrCodeTableKind::ReportingCats:
            return "CR_REPORTING_CATS";
        case TCrCodeTableKind::PaymentTypes:
            return "CR_PAYMENT_TYPES";
        case TCrCodeTableKind::Departments:
            return "CR_DEPARTMENTS";
        case TCrCodeTableKind::SummaryCodes:
            return "CR_SUMMARY_CODES";
        case TCrCodeTableKind::Banks:
            return "BB_BANKS";
        case TCrCodeTableKind::QuickCodes:
            return "CR_QUICK_CODES";
    }
    return "";
}

// Adds to the base fixture the rows that the listings need: inactive entries, a name with an
// apostrophe, a bank called n/a and quick codes with and without details. The expected counts and
// printed orders in the tests rest on these rows, so one more row here can change several of them.
class CrCodeReportsDb : public crtest::CrFilterFormsDb {
protected:
    void SetUp() override
    {
        CrFilterFormsDb::SetUp();
        // The statements run in order, and the updates that set a whole table active come before
        // the inserts. The other way round, Old Landfill and Bonds would lose the inactive flag
        // that the Active and Inactive cases count on. Quick code 2 gets no detail row, and
        // customer 3 becomes the one inactive payer.
        for (const char* sql : {
                 "update CR_DEPARTMENTS set ACTIVE_YN = 'y'",
                 "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN, DEPT_PREFIX) values "
                 "(7, 'Old Landfill', 'OLD LANDFILL', 'n', 'L')",
                 "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values "
                 "(8, 'Marina', 'MARINA', 'y')",
                 "update CR_SUMMARY_CODES set ACTIVE_YN = 'y'",
                 "update CR_REPORTING_CATS set ACTIVE_YN = 'y'",
                 "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
                 "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (3, 'Dog Tags', 'Dog tags', 'DOG TAGS', 'y')",
                 "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
                 "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (4, 'Bonds', 'Retired bonds', 'BONDS', 'n')",
                 "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
                 "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (5, 'O''Brien Fund', 'Memorial', 'O''BRIEN FUND', 'y')",
                 "insert into BB_BANKS (BANK_ID, NAME, ROUTING_NBR) values (2, 'Citizens Savings', '041000124')",
                 "insert into BB_BANKS (BANK_ID, NAME) values (3, 'n/a')",
                 "insert into BB_BANKS (BANK_ID, NAME) values (4, 'Zanesville Trust')",
                 "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, BANK_ACCOUNT_NBR, ACTIVE_YN) "
                 "values (2, 'PAYROLL', '100', '7788', 'y')",
                 "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, QUICK_CODE_DESCR_UPPER, "
                 "ACTIVE_YN) values (1, 5, 'Water bill', 'WATER BILL', 'y')",
                 "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, QUICK_CODE_DESCR_UPPER, "
                 "ACTIVE_YN) values (2, 5, 'Building permit', 'BUILDING PERMIT', 'y')",
                 "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, QUICK_CODE_DESCR_UPPER, "
                 "ACTIVE_YN) values (3, 6, 'Property tax', 'PROPERTY TAX', 'y')",
                 "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, "
                 "CR_TRANSACTION_CODE_ID) values (1, 1, 13)",
                 "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, "
                 "CR_TRANSACTION_CODE_ID) values (2, 1, 10)",
                 "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, "
                 "CR_TRANSACTION_CODE_ID) values (3, 3, 40)",
                 "update CR_CUSTOMERS set ACTIVEYN = 'n', CITY = 'Dayton' where CR_CUSTOMER_ID = 3",
             })
            Exec(sql);
        storage.CancelUpdates();
    }

    // The procedure's rows for a condition: count row and rows, both checked
    // against the same condition straight on the table.
    int ProcedureRows(TCrCodeTableKind kind, const std::string& where)
    {
        // The procedures take the condition as a string argument, so its text becomes a literal
        // here, with the apostrophes inside it quoted a second time. The direct query below puts
        // the same condition in as plain SQL.
        const std::string literal = QuotedSql(where);
        // With 'y' the procedure answers its count in NbrofRecords; with 'n' it answers the
        // listing's rows, which the next query counts itself.
        const int counted =
            std::stoi(Value(std::string("select NbrofRecords from ") + crProcedure(kind) + "('y', " + literal + ")"));
        const int rows =
            std::stoi(Value(std::string("select count(*) from ") + crProcedure(kind) + "('n', " + literal + ")"));
        const int direct = std::stoi(Value(std::string("select count(*) from ") + crTable(kind) + " where " + where));
        EXPECT_EQ(counted, rows) << where;
        EXPECT_EQ(rows, direct) << where;
        return rows;
    }

    // Prints the runner's template to a PDF and answers its text.
    template <typename Runner>
    std::string PrintToText(Runner& runner, const std::string& name)
    {
        const std::string pdf = dir.file(name + ".pdf");
        runner.OutputDevice = "Portable Document Format (PDF)";
        // These settings must be in place before Preview, which does the printing. A print dialog
        // would wait for an answer, and a print time taken from the clock could differ from run to
        // run while the pictures stay the same.
        runner.ReportModule().SetPrintDialogShown(false);
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
        runner.ReportModule().SetTextFileName(pdf);
        runner.Preview();
        // An EXPECT and not an ASSERT, because gtest's fatal checks return without a value and
        // this method returns a string.
        EXPECT_TRUE(std::filesystem::exists(pdf)) << name;
        std::filesystem::create_directories(QOR_CODE_REPORTS_SCREENS);
        // Keeps a small picture of page one for a person to look at; the comparison with the
        // committed pictures is the next call.
        crTool("pdftoppm -png -r 50 -f 1 -l 1 -singlefile " + pdf + " " + QOR_CODE_REPORTS_SCREENS + "/" + name);
        ExpectPagesLikeReference(pdf, name);
        // The layout option keeps columns and lines about where they stand on the page, and the
        // dash sends the text to standard output, where crTool reads it.
        return crTool("pdftotext -layout " + pdf + " -");
    }

    // Every page of the PDF looks like its committed picture, and there are
    // as many pages as pictures. A listing's page is mostly blank: at the
    // engine tests' 1 % a band moved by 8 mm or a larger detail font still
    // passed, at 0.1 % (about 230 pixels at 50 dpi) both fail.
    void ExpectPagesLikeReference(const std::string& pdf, const std::string& name)
    {
        const std::string info = crTool("pdfinfo " + pdf);
        const size_t at = info.find("Pages:");
        // Also catches a pdfinfo that didn't run, since its output is then empty. The ASSERT
        // leaves only this helper; PrintToText still goes on to return the text.
        ASSERT_NE(at, std::string::npos) << info;
        // Skips the six characters of "Pages:"; stoi passes over the blanks that follow and stops
        // after the digits.
        const int pages = std::stoi(info.substr(at + 6));
        qortest::ExpectPdfPagesLikePictures(pdf, dir.file(name + "-page"), name, pages, 0.1);
        // Looks for the picture one past the last page: a PDF of two pages must have no picture
        // numbered 3. Without this, a listing that lost its last page would pass, as only printed
        // pages are compared.
        EXPECT_FALSE(std::filesystem::exists(std::string(QOR_REPORTS_FIXTURES) + "/" + name + "-" +
                                             std::to_string(pages + 1) + ".png"))
            << name << " printed fewer pages than its pictures";
    }

    // Looks for each item after the end of the one before it, so an item listed twice must be
    // printed twice. Items match as plain substrings and other text may stand between them; the
    // first one missing ends the check.
    static void ExpectInOrder(const std::string& text, const std::vector<std::string>& items)
    {
        size_t at = 0;
        for (const std::string& item : items) {
            const size_t found = text.find(item, at);
            ASSERT_NE(found, std::string::npos) << item << "\n" << text;
            at = found + item.size();
        }
    }

    // Holds the PDFs and the page files of one test. gtest builds a new fixture object for each
    // test, so equal names in two tests don't meet.
    qortest::TempDir dir;
};

// One row of the condition table: the choices as a user would give them, then the exact condition
// and the exact words for the active choice. The expected text includes the double spaces, so a
// change of spacing alone fails.
struct WhereCase {
    const char* name;
    TCrCodeTableKind kind;
    std::string begin, end;
    TCrActiveChoice active;
    int department;
    std::string expected;
    std::string activeText;
};

// Needs no database: the condition is built from the arguments alone, so this test uses no
// fixture.
TEST(CrCodeTableWhere, ConditionTextsAreExact)
{
    // The padding is counted on the typed text, before apostrophes are doubled: o'brien has 7
    // characters and gets 18 Zs, though its literal is one character longer. An end of 25
    // characters gets none, and the 30 characters of the quick-code case are cut after Y, the
    // 25th. An end of only blanks counts as no end.
    const WhereCase cases[] = {
        {"reporting categories b to d, active", TCrCodeTableKind::ReportingCats, "b", "d", TCrActiveChoice::Active, 0,
         " cr_reporting_cat_id > 0  and Reporting_Cat_Code_Upper >= 'B' and  Reporting_Cat_Code_Upper <= '" + crZ("D") +
             "' and Active_Yn = 'y'",
         "Active"},
        {"departments, no range, all", TCrCodeTableKind::Departments, "", "  ", TCrActiveChoice::All, 0,
         " CR_DEPT_ID > 0 ", ""},
        {"departments, only the end", TCrCodeTableKind::Departments, "", "m", TCrActiveChoice::All, 0,
         " CR_DEPT_ID > 0  and  Dep_Name_Upper <= '" + crZ("M") + "'", ""},
        {"payment types, apostrophe, inactive", TCrCodeTableKind::PaymentTypes, "o'brien", "o'brien",
         TCrActiveChoice::Inactive, 0,
         " cr_payment_type_id > 0  and Payment_Type_Code_Upper >= 'O''BRIEN' and  Payment_Type_Code_Upper <= '" +
             std::string("O''BRIEN") + std::string(18, 'Z') + "' and Active_Yn = 'n'",
         "Inactive"},
        {"summary codes, a full-width end gets no padding", TCrCodeTableKind::SummaryCodes, "", std::string(25, 'w'),
         TCrActiveChoice::Active, 0,
         " cr_summary_id > 0  and  Summary_Code_Upper <= '" + std::string(25, 'W') + "' and Active_Yn = 'y'", "Active"},
        {"banks keep the n/a exclusion; no active choice", TCrCodeTableKind::Banks, "First", "",
         TCrActiveChoice::Active, 0, " name <> 'n/a'  and Upper(Name) >= 'FIRST'", ""},
        {"quick codes of a department, the end cut to 25", TCrCodeTableKind::QuickCodes, "",
         "abcdefghijklmnopqrstuvwxyz0123", TCrActiveChoice::Active, 5,
         " cr_quick_code_id > 0  and  cr_dept_id = 5 and  quick_code_descr_upper <= 'ABCDEFGHIJKLMNOPQRSTUVWXY'", ""},
        {"quick codes without a department", TCrCodeTableKind::QuickCodes, "w", "", TCrActiveChoice::All, 0,
         " cr_quick_code_id > 0  and  quick_code_descr_upper >= 'W'", ""},
    };
    for (const WhereCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a wrong value so that the cases expecting an empty text prove that the
        // function clears it and doesn't just leave it alone.
        std::string activeText = "stale";
        EXPECT_EQ(CrCodeTableWhereText(c.kind, c.begin, c.end, c.active, c.department, &activeText), c.expected);
        EXPECT_EQ(activeText, c.activeText);
    }
}

TEST_F(CrCodeReportsDb, HostileRangeValuesStayInsideTheirLiterals)
{
    // Each value is tried as the beginning and as the end of the range, on every listing. They
    // hold a single apostrophe, a condition that is true for all rows, a second statement and
    // comment marks.
    const char* hostile[] = {"O'Brien", "' or '1'='1", "; delete from cr_departments", "--", "a' --"};
    const TCrCodeTableKind kinds[] = {TCrCodeTableKind::ReportingCats, TCrCodeTableKind::PaymentTypes,
                                      TCrCodeTableKind::Departments,   TCrCodeTableKind::SummaryCodes,
                                      TCrCodeTableKind::Banks,         TCrCodeTableKind::QuickCodes};
    for (const TCrCodeTableKind kind : kinds) {
        for (const char* value : hostile) {
            SCOPED_TRACE(std::string(crTable(kind)) + " " + value);
            // ProcedureRows also compares the procedure with the plain query, so the condition
            // must hold up both as SQL and inside a literal. The beginnings run with department 5
            // and the ends with none, which gives the quick codes both forms of their condition.
            EXPECT_NO_THROW(ProcedureRows(kind, CrCodeTableWhereText(kind, value, "", TCrActiveChoice::All, 5)));
            EXPECT_NO_THROW(ProcedureRows(kind, CrCodeTableWhereText(kind, "", value, TCrActiveChoice::All, 0)));
        }
    }
    // The base rows and the two added in SetUp are still there, so the delete in the third value
    // was only ever compared as text.
    EXPECT_EQ(Value("select count(*) from CR_DEPARTMENTS"), "4");
    // The apostrophe finds its own row and nothing else.
    EXPECT_EQ(ProcedureRows(TCrCodeTableKind::ReportingCats,
                            CrCodeTableWhereText(TCrCodeTableKind::ReportingCats, "o'brien fund", "o'brien fund",
                                                 TCrActiveChoice::All)),
              1);
    // The payers' condition, with an empty one selecting every payer.
    EXPECT_EQ(Value("select NbrofRecords from cr_rpt_customers_exec('y', '')"), "4");
    // The payers build their condition from this criteria object and not with
    // CrCodeTableWhereText, so their quoting has to be tested on its own.
    TCrMCWSearchCriteria criteria;
    criteria.ClearAll();
    criteria.NameFrom = "o'brien";
    criteria.NameTo = "' or '1'='1";
    // No payer lies between these two names. Had the apostrophe ended the literal, the part after
    // "or" would be true for every payer and the count would not be 0.
    EXPECT_EQ(Value("select count(*) from cr_rpt_customers_exec('n', " + QuotedSql(criteria.WhereClause()) + ")"), "0");
    // Only the end changes; beginning and end now name the same payer, and the query must find
    // that one row.
    criteria.NameTo = "o'brien";
    EXPECT_EQ(Value("select CUSTOMER_NAME from cr_rpt_customers_exec('n', " + QuotedSql(criteria.WhereClause()) + ")"),
              "O'Brien Plumbing");
}

TEST_F(CrCodeReportsDb, EveryListingCountsAndReadsItsRows)
{
    // The runners are of different classes, so each is held by a pointer to their common base; the
    // loop uses only what the base offers.
    struct Listing {
        std::unique_ptr<TCRCodeTableReportExec> runner;
        std::string begin, end;
        TCrActiveChoice active;
        int rows;
    };
    // The rows follow from the fixture: five reporting categories less the inactive Bonds give 4,
    // Old Landfill is the one inactive department, and the bank n/a is left out of the banks. For
    // the summary codes s to w, FINES sorts before S, while WATER is still inside because the end
    // is W and 24 Zs.
    Listing listings[] = {
        {std::make_unique<TCRRptReportingCatExec>(crTemplate("ReportingCats.rtm")), "", "", TCrActiveChoice::Active, 4},
        {std::make_unique<TCRRptPaymentTypesExec>(crTemplate("PaymentTypes.rtm")), "c", "", TCrActiveChoice::All, 3},
        {std::make_unique<TCRRptDepartmentExec>(crTemplate("Departments.rtm")), "", "", TCrActiveChoice::Inactive, 1},
        {std::make_unique<TCRRptSummaryCodeExec>(crTemplate("SummaryCodes.rtm")), "s", "w", TCrActiveChoice::All, 2},
        {std::make_unique<TCRRptBanksExec>(crTemplate("Banks.rtm")), "", "", TCrActiveChoice::All, 3},
        {std::make_unique<TCRRptQuickCodesExec>(crTemplate("QuickCodes.rtm")), "", "", TCrActiveChoice::All, 3},
    };
    for (Listing& listing : listings) {
        TCRCodeTableReportExec& runner = *listing.runner;
        SCOPED_TRACE(runner.ProcedureName);
        runner.OutputOptions.WhereText =
            CrCodeTableWhereText(runner.Kind(), listing.begin, listing.end, listing.active);
        // Both statements call the same procedure with the same two parameters; the value of
        // CountOnlyYn decides whether a count row or the listing comes back.
        EXPECT_EQ(runner.CountStatement(),
                  "Select NbrofRecords from " + runner.ProcedureName + "(:CountOnlyYn, :WhereSQL) ");
        EXPECT_EQ(runner.MainStatement(), "Select * from " + runner.ProcedureName + "(:CountOnlyYn, :WhereSQL) ");
        EXPECT_EQ(runner.CountReportRecords(), listing.rows);
        // The count switches the flag only for its own run. If it stayed at "y", the main
        // statement would read the count row in place of the listing.
        EXPECT_EQ(runner.CountOnlyYn(), "n");
        // The count ran with "y" and the condition as it stands.
        EXPECT_EQ(runner.QueryParams().Value("CountOnlyYn"), std::optional<std::string>("y"));
        EXPECT_EQ(runner.QueryParams().Value("WhereSQL"), std::optional<std::string>(runner.OutputOptions.WhereText));
    }
    // A condition longer than the procedures take is refused, never cut.
    TCRRptDepartmentExec runner(crTemplate("Departments.rtm"));
    // The condition is 16 characters over the limit. The extra ones are blanks, which leave it
    // valid SQL, so only its length can be the reason for the refusal.
    runner.OutputOptions.WhereText = " CR_DEPT_ID > 0 " + std::string(kCrCodeReportWhereLimit, ' ');
    try {
        runner.CountReportRecords();
        // Reached only when nothing was thrown. The catch takes the program's own exception type
        // alone, and gtest reports any other as a failure of the test.
        ADD_FAILURE() << "a long condition was taken";
    } catch (const qor::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("The report's filter is too long"), std::string::npos) << e.what();
    }
}

TEST_F(CrCodeReportsDb, TheNoFilterFlagAndCancelStopTheReport)
{
    TCRRptReportingCatExec runner(crTemplate("ReportingCats.rtm"));
    // With the flag set, the method must return false without opening a dialog. No answer is
    // queued, so a dialog that did open would show in the presenter's Unanswered count.
    runner.SkipFilterForm = true;
    EXPECT_FALSE(runner.TakeFilterChoices());
    EXPECT_EQ(presenter.Unanswered, 0);

    runner.SkipFilterForm = false;
    // The answer is queued first because TakeFilterChoices opens the dialog itself and returns
    // only after it has been answered.
    presenter.QueueDialog([](QDialog& dialog) { TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton"); });
    // A marker value: after Cancel it must still be there, which shows that the options are
    // written only when the form is accepted.
    runner.OutputOptions.WhereText = "kept";
    EXPECT_FALSE(runner.TakeFilterChoices());
    EXPECT_EQ(runner.OutputOptions.WhereText, "kept");

    presenter.QueueDialog([](QDialog& dialog) {
        // The cast to a reference throws if another form is opened, so it also checks which form
        // the runner chose.
        auto& form = dynamic_cast<TCRReportingCatFilterForm&>(dialog);
        EXPECT_EQ(form.lblBeginCode()->text().toStdString(), "Beginning Reporting Category:");
        EXPECT_TRUE(form.ckbToPrinter()->isVisibleTo(&form));
        form.cbBeginCode()->AssignText("d");
        form.rbAllTypes()->setChecked(true);
        // Calls the enter handler directly; it copies the beginning text into the blank ending
        // combo. The test after this one reaches the same handler with the keyboard.
        form.cbEndCodeEnter();
        EXPECT_EQ(form.cbEndCode()->Text(), "d");
        form.ckbToPrinter()->setChecked(true);
        TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
    });
    EXPECT_TRUE(runner.TakeFilterChoices());
    EXPECT_EQ(runner.OutputOptions.WhereText,
              " cr_reporting_cat_id > 0  and Reporting_Cat_Code_Upper >= 'D' and  "
              "Reporting_Cat_Code_Upper <= '" +
                  crZ("D") + "'");
    EXPECT_EQ(runner.OutputOptions.ActiveText, "");
    EXPECT_TRUE(runner.OutputOptions.ToPrinter);
    const auto properties = runner.PublishedProperties();
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].name, "Reporting_Cat_Code_Range");
    // The report prints the range as it was typed, while the condition above holds it in capitals
    // and padded.
    EXPECT_EQ(properties[0].value, "d to d");
    // DOG TAGS is the one category between D and D with its 24 Zs.
    EXPECT_EQ(runner.CountReportRecords(), 1);

    // A re-filter from the preview offers no printer.
    runner.AllowPrinterChoice = false;
    // This answer changes nothing on the form and presses OK, so the checks below see the form's
    // own defaults: Active again and no printer, although the round before chose all types and the
    // printer.
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRCodeTableFilterForm&>(dialog);
        EXPECT_FALSE(form.ckbToPrinter()->isVisibleTo(&form));
        TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
    });
    EXPECT_TRUE(runner.TakeFilterChoices());
    EXPECT_FALSE(runner.OutputOptions.ToPrinter);
    EXPECT_EQ(runner.OutputOptions.ActiveText, "Active");
}

// Past 100 rows the reporting-category and summary-code lists hold only the
// rows that begin like the typed text: entering the blank ending combo
// copies the beginning text and loads the ending list for it.
TEST_F(CrCodeReportsDb, EnteringTheEndingComboLoadsItsListForTheCopiedText)
{
    // Adds 120 rows to each table, which takes both past the 100-row limit. None of them begins
    // with "zon", so the one row added later for each table is the only match.
    for (int i = 100; i < 220; ++i) {
        const std::string n = std::to_string(i);
        Exec("insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
             "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (" +
             n + ", 'Cat" + n + "', 'Category', 'CAT" + n + "', 'y')");
        AddSummaryCode(i, "SC" + n, "GEN", "100-000-10100.000", "100-000-40000.000");
    }
    // AddSummaryCode is given no active flag, so the codes are set active afterwards; the same
    // update follows the last code for the same reason.
    Exec("update CR_SUMMARY_CODES set ACTIVE_YN = 'y'");
    Exec("insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
         "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (300, 'Zoning', 'Zoning fees', 'ZONING', 'y')");
    AddSummaryCode(300, "ZONING", "GEN", "100-000-10100.000", "100-000-40000.000");
    Exec("update CR_SUMMARY_CODES set ACTIVE_YN = 'y'");
    // Both configurations are reached through functions and not through a form, so they can hold a
    // record count from before the inserts. With such a count the combos would still take the
    // tables for short ones and load them whole.
    CrReportingCatsNoAddConfigure().ForgetRecordCount();
    CrSummaryCodesConfigure().ForgetRecordCount();
    struct Case {
        TCrCodeTableKind kind;
        const char* typed;
        const char* code;  // the row of the copied text
    };
    const Case cases[] = {
        {TCrCodeTableKind::ReportingCats, "zon", "Zoning"},
        {TCrCodeTableKind::SummaryCodes, "zon", "ZONING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TCRCodeTableFilterForm form(c.kind);
        form.ApplyInputOptions({});
        form.show();
        // Qt gives a widget the keyboard focus only in the active window. Without the wait, the
        // focus checks and the Tab key below could fail on a slow display.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        TIncCombo& begin = *form.cbBeginCode();
        TIncCombo& end = *form.cbEndCode();
        ASSERT_NE(end.Engine().ComboList(), nullptr) << "the list is not typed ahead";
        // The starting point for the later check: the row isn't in the ending list yet, so finding
        // it after Tab proves that entering the combo loaded it.
        EXPECT_LT(end.IndexOfText(c.code), 0);
        // The beginning combo's list follows its text; its one row chosen.
        begin.setFocus();
        begin.AssignText(c.typed);
        // Fires the fill timer by hand, so the list is loaded at once and the test needn't wait
        // for the delay after typing.
        begin.FireFillTimer();
        const int at = begin.IndexOfText(c.code);
        ASSERT_GE(at, 0);
        begin.SelectItem(at);
        const std::string chosen = begin.Text();
        // Compared in capitals because the category reads Zoning and the summary code ZONING.
        EXPECT_EQ(qor::UpperAscii(chosen), "ZONING");
        // Tab from the beginning combo into the ending one.
        QTest::keyClick(&begin, Qt::Key_Tab);
        ASSERT_TRUE(end.hasFocus());
        EXPECT_EQ(end.Text(), chosen);
        EXPECT_GE(end.IndexOfText(c.code), 0);
        EXPECT_EQ(end.Items().Count(), begin.Items().Count());
        // An ending already given stays as it is.
        begin.setFocus();
        // The ending combo is left before its text is set, so that the next setFocus really enters
        // it again and runs the handler, this time with a text that isn't blank.
        end.AssignText("Cat1");
        end.setFocus();
        EXPECT_EQ(end.Text(), "Cat1");
    }
}

TEST_F(CrCodeReportsDb, FilterFormsShowTheirMembersControls)
{
    struct Shape {
        TCrCodeTableKind kind;
        const char* beginLabel;
        bool active, detail, department;
        const char* screenshot;
    };
    // The three flags say which optional controls a member shows: the active choice, the detail
    // check box and the department combo. Banks and quick codes have the detail box in place of
    // the active choice.
    const Shape shapes[] = {
        {TCrCodeTableKind::ReportingCats, "Beginning Reporting Category:", true, false, false,
         "TCRReportingCatFilterForm"},
        {TCrCodeTableKind::PaymentTypes, "Beginning Payment Type Code:", true, false, false,
         "TCRPaymentTypeFilterForm"},
        {TCrCodeTableKind::Departments, "Beginning Department:", true, false, false, "TCRDepartmentsFilterform"},
        {TCrCodeTableKind::SummaryCodes, "Beginning Summary Code:", true, false, false, "TCRSummaryCodeFilterForm"},
        {TCrCodeTableKind::Banks, "Beginning Bank Name:", false, true, false, "TBBBankFilterForm"},
        {TCrCodeTableKind::QuickCodes, "Beginning Description:", false, true, true, "TCRQuickCodesFilterForm"},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.beginLabel);
        TCRCodeTableFilterForm form(shape.kind);
        form.ApplyInputOptions({});
        // The visibility checks below depend on this call: isVisible is false for every child of a
        // window that hasn't been shown.
        form.show();
        EXPECT_EQ(form.windowTitle().toStdString(), "Report Filter");
        EXPECT_EQ(form.lblBeginCode()->text().toStdString(), shape.beginLabel);
        EXPECT_EQ(form.pnlActive()->isVisible(), shape.active);
        EXPECT_EQ(form.ckbDetail()->isVisible(), shape.detail);
        EXPECT_EQ(form.cbDepartment()->isVisible(), shape.department);
        EXPECT_TRUE(form.rbActive()->isChecked());
        // The box is checked on all six forms, even where it is hidden. StoreChoices must
        // therefore report detail, and likewise the active text, only for the members that show
        // the control.
        EXPECT_TRUE(form.ckbDetail()->isChecked());
        TCRCodeFilterOutputOptions output;
        form.StoreChoices(output);
        EXPECT_EQ(output.IncludeDetail, shape.detail);
        EXPECT_EQ(output.ActiveText, shape.active ? "Active" : "");
        form.resize(form.sizeHint());
        qortest::saveScreenshot(form, shape.screenshot);
    }
}

TEST_F(CrCodeReportsDb, TheQuickCodeFilterFollowsItsDepartment)
{
    TCRQuickCodesFilterForm form;
    form.ApplyInputOptions({});
    // The user's default department, with its codes.
    EXPECT_EQ(form.cbDepartment()->Text(), "Clerk");
    EXPECT_TRUE(form.cbBeginCode()->isEnabled());
    // Water bill belongs to department 5 and Property tax to department 6, so the list was loaded
    // for the department shown and not for all.
    EXPECT_GE(form.cbBeginCode()->IndexOfText("Water bill"), 0);
    EXPECT_LT(form.cbBeginCode()->IndexOfText("Property tax"), 0);
    form.cbBeginCode()->AssignText("water bill");
    TCRCodeFilterOutputOptions output;
    form.StoreChoices(output);
    EXPECT_EQ(output.WhereText,
              " cr_quick_code_id > 0  and  cr_dept_id = 5 and  quick_code_descr_upper >= 'WATER BILL'");
    EXPECT_EQ(output.DepartmentText, "Clerk");
    // Department 5 has two quick codes; Building permit sorts before the beginning WATER BILL,
    // which leaves one.
    EXPECT_EQ(ProcedureRows(TCrCodeTableKind::QuickCodes, output.WhereText), 1);

    // No department: the range is emptied and disabled, and no department
    // condition goes in.
    form.cbDepartment()->AssignText("");
    // Assigning the text stands for the choice; the handler is then called as it would be when the
    // list closes, and it is what empties and disables the range.
    form.cbDepartmentCloseUp();
    EXPECT_FALSE(form.cbBeginCode()->isEnabled());
    EXPECT_FALSE(form.cbEndCode()->isEnabled());
    EXPECT_EQ(form.cbBeginCode()->Text(), "");
    // Uses the same output object again, so the department name from the first call must be
    // overwritten with an empty text.
    form.StoreChoices(output);
    EXPECT_EQ(output.WhereText, " cr_quick_code_id > 0 ");
    EXPECT_EQ(output.DepartmentText, "");
}

TEST_F(CrCodeReportsDb, EachListingPrintsItsRowsInOrderWithItsCriteria)
{
    {
        TCRRptDepartmentExec runner(crTemplate("Departments.rtm"));
        // The range texts only feed the printed line "c to t". The rows are selected by WhereText,
        // so the two have to be given the same values.
        runner.OutputOptions.BeginText = "c";
        runner.OutputOptions.EndText = "t";
        runner.OutputOptions.WhereText = CrCodeTableWhereText(
            TCrCodeTableKind::Departments, "c", "t", TCrActiveChoice::Active, 0, &runner.OutputOptions.ActiveText);
        const std::string text = PrintToText(runner, "CodeReportDepartments");
        ExpectInOrder(text, {"Department Listing", "Page 1 of 1", "Clerk", "Marina", "Treasurer", "Total Listed:", "3",
                             "Department Code Range:", "c to t", "Active Or Inactive:", "Active"});
        // Old Landfill lies inside c to t, so only the active condition keeps it out.
        EXPECT_EQ(text.find("Old Landfill"), std::string::npos) << text;
    }
    {
        TCRRptReportingCatExec runner(crTemplate("ReportingCats.rtm"));
        runner.OutputOptions.WhereText = CrCodeTableWhereText(
            TCrCodeTableKind::ReportingCats, "", "", TCrActiveChoice::All, 0, &runner.OutputOptions.ActiveText);
        const std::string text = PrintToText(runner, "CodeReportReportingCats");
        // The names are in alphabetical order although the ids are not: Bonds has id 4 and Dog
        // Tags id 3. The total of 5 includes the inactive Bonds, as all types are asked for.
        ExpectInOrder(text, {"Reporting Category Listing", "Bonds", "Dog Tags", "Fees", "Licenses", "O'Brien Fund",
                             "Total Listed:", "5"});
    }
    {
        TCRRptPaymentTypesExec runner(crTemplate("PaymentTypes.rtm"));
        runner.OutputOptions.WhereText = CrCodeTableWhereText(
            TCrCodeTableKind::PaymentTypes, "", "", TCrActiveChoice::Active, 0, &runner.OutputOptions.ActiveText);
        const std::string text = PrintToText(runner, "CodeReportPaymentTypes");
        ExpectInOrder(text, {"Payment Type Listing", "Cash", "Check", "Visa", "Total Listed:", "3"});
    }
    {
        TCRRptSummaryCodeExec runner(crTemplate("SummaryCodes.rtm"));
        runner.OutputOptions.WhereText = CrCodeTableWhereText(
            TCrCodeTableKind::SummaryCodes, "", "", TCrActiveChoice::All, 0, &runner.OutputOptions.ActiveText);
        const std::string text = PrintToText(runner, "CodeReportSummaryCodes");
        ExpectInOrder(text, {"Summary Code Listing", "FINES", "SEWER", "WATER", "Debit:", "10100", "Credit:", "40000"});
    }
    {
        TCRRptCustomersExec runner(crTemplate("Customers.rtm"));
        // The payer runner selects by its Criteria and not by a WhereText. ClearAll comes first,
        // since it would undo a status set before it.
        runner.Criteria.ClearAll();
        runner.Criteria.StatusIndex = TCrMCWSearchCriteria::ActiveOnly;
        // Supplies the value for the printed criteria line. It doesn't select rows; that is done
        // by StatusIndex above, and the two must agree.
        runner.OutputOptions.ScreenValues.add("ACTIVEINACTIVEALL=Active");
        const std::string text = PrintToText(runner, "CodeReportCustomers");
        ExpectInOrder(text, {"Payer Listing", "Abbott Farms", "Baker, Susan", "O'Brien Plumbing", "Total Listed:", "3",
                             "Active Or Inactive:", "Active"});
        EXPECT_EQ(text.find("Cole Hardware"), std::string::npos) << text;
    }
}

TEST_F(CrCodeReportsDb, BanksAndQuickCodesPrintTheirDetailsWhenAsked)
{
    for (const bool detail : {true, false}) {
        SCOPED_TRACE(detail);
        TCRRptBanksExec banks(crTemplate("Banks.rtm"));
        // The flag changes only what is printed below each entry. The same condition is used in
        // both rounds, so the banks and quick codes themselves must appear either way.
        banks.OutputOptions.IncludeDetail = detail;
        banks.OutputOptions.WhereText = CrCodeTableWhereText(TCrCodeTableKind::Banks, "", "", TCrActiveChoice::All);
        const std::string text = PrintToText(banks, detail ? "CodeReportBanks" : "CodeReportBanksNoDetail");
        ExpectInOrder(text, {"Bank Listing", "Citizens Savings", "041000124", "First National", "Zanesville Trust"});
        EXPECT_EQ(text.find("n/a"), std::string::npos) << text;
        // Compares two booleans, so one line checks both rounds: the account must be there with
        // details and must be missing without them.
        EXPECT_EQ(text.find("PAYROLL") != std::string::npos, detail) << text;
        // The order shows that each account stands under its own bank: PAYROLL comes after
        // Citizens Savings and before First National.
        if (detail) ExpectInOrder(text, {"Citizens Savings", "PAYROLL", "7788", "First National", "GEN"});

        TCRRptQuickCodesExec quick(crTemplate("QuickCodes.rtm"));
        quick.OutputOptions.IncludeDetail = detail;
        quick.OutputOptions.WhereText =
            CrCodeTableWhereText(TCrCodeTableKind::QuickCodes, "", "", TCrActiveChoice::All);
        const std::string codes = PrintToText(quick, detail ? "CodeReportQuickCodes" : "CodeReportQuickCodesNoDetail");
        // "Department:" is listed twice because the codes are grouped: a second heading must
        // follow the Clerk's codes. Building permit must be printed even though it has no details.
        ExpectInOrder(codes, {"Quick Code Listing", "Department:", "Clerk", "Building permit", "Water bill",
                              "Department:", "Treasurer", "Property tax"});
        EXPECT_EQ(codes.find("Tax payments") != std::string::npos, detail) << codes;
        if (detail) ExpectInOrder(codes, {"Water bill", "NONE", "FLAT", "Property tax", "TAX"});
    }
}

TEST_F(CrCodeReportsDb, ThePayerFilterFillsTheCriteriaAndThePayerWindowUsesIt)
{
    {
        TCRCustomerFilterForm form;
        TCRCustomerFilterInputOptions input;
        // This option decides the form's title: Report Filter when it is set, Payer Filter in the
        // block below, where the defaults are used.
        input.PayerReport = true;
        form.ApplyInputOptions(input);
        form.show();
        // Runs the form's postponed startup work now, so that it can't come later and disturb the
        // values entered below.
        form.FormCore().RunPendingStartup();
        EXPECT_EQ(form.windowTitle().toStdString(), "Report Filter");
        EXPECT_TRUE(form.rbActive()->isChecked());
        form.cbBeginName()->AssignText("b");
        form.cbEndNameEnter();
        EXPECT_EQ(form.cbEndName()->Text(), "b");
        form.cbEndName()->AssignText("o'brien");
        form.rbAllTypes()->setChecked(true);
        TCrMCWSearchCriteria criteria;
        TCRCustomerFilterOutputOptions output;
        // The output only points to the criteria. StoreChoices writes through the pointer, so the
        // object has to live at least as long as the output is used.
        output.Criteria = &criteria;
        form.StoreChoices(output);
        EXPECT_EQ(output.ScreenValues.value("ACTIVEINACTIVEALL"), "");
        EXPECT_EQ(output.ScreenValues.value("CBBEGINNAME"), "b");
        EXPECT_EQ(output.ScreenValues.value("CBENDNAME"), "o'brien");
        EXPECT_EQ(criteria.StatusIndex, TCrMCWSearchCriteria::AllPayers);
        // From b to the padded o'brien come Baker, Cole Hardware and O'Brien Plumbing; Abbott
        // Farms sorts before B. Cole Hardware is inactive and counts because all types were
        // chosen.
        EXPECT_EQ(Value("select count(*) from cr_rpt_customers_exec('n', " + QuotedSql(criteria.WhereClause()) + ")"),
                  "3");
        form.resize(form.sizeHint());
        qortest::saveScreenshot(form, "TCRCustomerFilterForm");
    }
    {
        TCRCustomerFilterForm form;
        form.ApplyInputOptions({});
        EXPECT_EQ(form.windowTitle().toStdString(), "Payer Filter");
        EXPECT_FALSE(form.ckbToPrinter()->isVisibleTo(&form) && form.ckbToPrinter()->isEnabled());
    }
    // The payer window's Advanced button: the filter answered by a script.
    RegisterCodeReportRunners();
    // The dispatcher finds a runner by its procedure name in capitals, so a listing that isn't
    // registered under its key fails here by name.
    for (const char* key :
         {"CR_RPT_CUSTOMERS_EXEC", "CR_RPT_REPORTINGCAT_EXEC", "CR_RPT_PAYMENTTYPES_EXEC", "CR_RPT_DEPARTMENTS_EXEC",
          "CR_RPT_SUMMARYCODES_EXEC", "BB_RPT_BANKS_EXEC", "CR_RPT_QUICKCODES_EXEC"})
        EXPECT_TRUE(static_cast<bool>(FindReportRunner(key))) << key;
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRCustomerFilterForm&>(dialog);
        EXPECT_EQ(form.windowTitle().toStdString(), "Payer Filter");
        form.rbAllTypes()->setChecked(true);
        TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
    });
    TCRMCWQuickSearchForm search;
    // Gives the window a customer name beforehand, so that the check after the click shows that
    // the advanced search empties it.
    search.cbCustomerName()->AssignText("Abbott Farms");
    EXPECT_TRUE(search.btnAdvanced->isVisibleTo(&search));
    search.btnAdvancedClick();
    EXPECT_EQ(search.cbCustomerName()->Text(), "");
    // An empty active choice shows "All".
    EXPECT_EQ(search.cbStatus()->Text(), "All");
    // The hook is reached through a free function and outlives this test, so it is cleared for the
    // tests that run after it.
    CrPayerFilterDialogHook() = nullptr;
}

}  // namespace

namespace {

// A payer form whose saved filter comes from a string in the test. RestoreFilter reads through the
// overridden method, so any text can be played back without a filter being stored first.
class CrSavedTextPayerForm : public TCRCustomerFilterForm {
public:
    std::string Saved;
    // Ignores the name of the filter; each restore gets whatever Saved holds at that moment.
    void ReadSavedFilterValues(const std::string&, std::string& text) override { text = Saved; }
};

// A saved payer filter that names none of the three status choices (an older
// or damaged one) filters every payer, and shows that choice: saved again,
// it reads back the same.
TEST_F(CrCodeReportsDb, APayerFilterSavedWithoutItsStatusShowsEveryPayerAndReadsBackTheSame)
{
    CrSavedTextPayerForm form;
    TCRCustomerFilterInputOptions input;
    input.PayerReport = true;
    form.ApplyInputOptions(input);
    form.show();
    form.FormCore().RunPendingStartup();
    // The text gives names and values for the range alone and has no ACTIVEINACTIVEALL entry,
    // which is the case under test.
    form.Saved = "CBBEGINNAME=b&CBENDNAME=o'brien";
    form.RestoreFilter("Kept");
    EXPECT_TRUE(form.rbAllTypes()->isChecked());
    std::string first, second;
    // The round trip: what the form shows is captured, restored as if it had been saved, and
    // captured again. Both texts are equal only if the status the form fell back to is written in
    // a form that it can read.
    form.CaptureScreenValues(first);
    form.Saved = first;
    form.RestoreFilter("Kept");
    form.CaptureScreenValues(second);
    EXPECT_EQ(second, first);
    TCrMCWSearchCriteria criteria;
    TCRCustomerFilterOutputOptions output;
    output.Criteria = &criteria;
    form.StoreChoices(output);
    // The choice shown and the criteria used for the search must agree: the restored filter
    // selects all payers and not just the active ones.
    EXPECT_EQ(criteria.StatusIndex, TCrMCWSearchCriteria::AllPayers);
}

}  // namespace
