// The transaction code and reason code reports on an embedded suite
// database: the conditions the criteria and the filters give (a table of
// cases, an apostrophe kept inside its literal), the count and the rows the
// report procedures return for them, the filter forms answered by script,
// the filter description, a condition too long for its procedure, both
// standard templates printed to PDF, read back and compared with their
// committed pictures, and the rates the transaction code listing prints.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>

#include "CRListRows.h"
#include "CRReasonCodeBusinessRules.h"
#include "CRReportSearchCriteria.h"
#include "CRRptReasonCodesExec.h"
#include "CRRptTranCodeExec.h"
#include "CrCodesTestDb.h"
#include "CrTranCodeSeed.h"
#include "IncCombo.h"
#include "QorFormCore.h"
#include "QorListBoxFilterFrame.h"
#include "QorRadioGroup.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorRtmTables.h"
#include "QorText.h"
#include "ReportFixture.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Runs the command through the shell and returns what it writes to standard output, so callers put
// paths in single quotes. If the pipe cannot be opened the result is empty, and the exit status is
// not looked at.
std::string clTool(const std::string& command)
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

std::string clTemplate(const std::string& name)
{
    return std::string(QOR_CODE_REPORTS) + "/" + name;
}

std::string clText(const TQorReportRowSet& rows, int row, const std::string& field)
{
    return FormatValue(rows.value(row, rows.fieldIndex(field)));
}

// Collects one column in row order, so comparing it with a list checks the selection and the
// sorting together.
std::vector<std::string> clColumn(const TQorReportRowSet& rows, const std::string& field)
{
    std::vector<std::string> values;
    for (int i = 0; i < rows.rowCount(); ++i) values.push_back(clText(rows, i, field));
    return values;
}

// An unbound parameter gives "<unset>", which keeps it apart from one bound to an empty text. The
// case without a condition expects "", the refused condition expects "<unset>".
std::string clParam(const TQorReport& runner, const char* name)
{
    return runner.QueryParams().Value(name).value_or("<unset>");
}

// Gives the first property of that name. "<missing>" tells a property that was not published from
// one published without a value, which the cases for all codes expect.
std::string clValue(const std::vector<TQorPublishedProperty>& properties, const std::string& name)
{
    for (const TQorPublishedProperty& p : properties)
        if (p.name == name) return p.value;
    return "<missing>";
}

// Department 5 "Clerk": FLAT (Flat, one line on WATER), O'Brien (None, a
// line on WATER in category "Licenses"), OLD (inactive); department 6
// "Treasurer": TAX (Percent, WATER and SEWER). Reason codes: Bank service
// charge (debit, ledger 000-740.000), Interest earned (credit), O'Brien
// refund (debit), Old correction (credit, inactive).
class CrCodeListReports : public crtest::CrCodesDbTest {
protected:
    void SetUp() override
    {
        // The row classes are registered before the base class sets up the database, and TearDown
        // puts the default reason code class back.
        RegisterCrListRowClasses(storage);
        RegisterCrReasonCodeClass(storage);
        CrCodesDbTest::SetUp();
        // The bank account SEW comes before the summary code that names it. Summary code 2 is used
        // by TAX alone, so the condition on it must select that one code.
        AddBankAccount("SEW", "200", false);
        AddSummaryCode(2, "SEWER", "SEW", "200-000-10100.000", "200-000-40000.000");
        Exec(
            "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
            "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (2, 'Licenses', 'Licenses', 'LICENSES', 'y')");
        Exec("update or insert into GL_CHT_OPTIONS (ORGANIZATION) values ('Velnor County') matching (ORGANIZATION)");
        // The arguments run from id, department, code and description to the calculation type, 1
        // for Flat, 2 for Percent and 3 for None, and the lines. A line holds its summary code,
        // its amount or rate, and its description.
        crtest::SeedTranCode(db, 20, 5, "FLAT", "Flat fee", 1, {{1, "2.50", "Water fee"}});
        crtest::SeedTranCode(db, 21, 5, "O'Brien", "Memorial gift", 3, {{1, "0", "Gift"}});
        // Moves O'Brien's line to the category "Licenses", so that a condition on category 2 has
        // exactly one code to find.
        Exec("update CR_TRANSACTION_CODE_DETAILS set CR_REPORTING_CAT_ID = 2 where CR_TRANSACTION_CODE_ID = 21");
        crtest::SeedTranCode(db, 22, 5, "OLD", "Retired permit", 1, {{1, "5", "Old permit"}}, false);
        // Stored first, listed last: the report orders by department and code.
        crtest::SeedTranCode(db, 19, 6, "TAX", "Property tax", 2, {{1, "60", "Water share"}, {2, "40", "Sewer share"}});
        // Activity 000 and account 740 are the ledger parts that "Bank service charge" is given
        // further down, so they are stored before that code is added.
        Exec(
            "update or insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', "
            "'Non-departmental') matching (ACTIVITY_CODE)");
        Exec(
            "update or insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('740', "
            "'Expenses/Expenditures', 'Bank service charges') matching (ACCOUNT_CODE)");
        // Through the reason code rules, as the tool window adds them.
        TCRReasonCodeBusinessRules::AddReasonCode("Interest earned", "", false, true, false, "", "");
        TCRReasonCodeBusinessRules::AddReasonCode("O'Brien refund", "", true, false, false, "", "");
        TCRReasonCodeBusinessRules::AddReasonCode("Bank service charge", "000", true, false, true, "000", "740");
        TCRReasonCodeBusinessRules::AddReasonCode("Old correction", "", false, true, false, "", "");
        // The code is added like the others and then looked up by name to be made inactive. It is
        // the one reason code that the inactive choice may list.
        CrReasonCodeByName("Old correction")->SetActiveynBool(false);
        // Sends the reason codes held in the storage to the database, where the report procedures
        // read them.
        storage.ApplyUpdates();
    }
    void TearDown() override
    {
        crtest::CrCodesDbTest::TearDown();
        // The class set for these tests would otherwise stay in the storage after them, so the
        // default is put back once the base class has torn down.
        storage.SetCrReasonCodesClass(TDefaultCrReasonCode::Class);
    }

    // Counts, then reads the rows as a run does, without printing.
    template <class Runner>
    int Fetch(Runner& runner)
    {
        // The order matters: the query is prepared, then gets its parameters, and only then is
        // read. One call leaves two FilterInfo rows behind, one for the count and one for the
        // rows.
        runner.PrepareMainQuery();
        runner.AssignQueryParams();
        runner.FetchReportData();
        return runner.RecordCount;
    }

    // Prints the report to a PDF in the test's folder and gives its path.
    template <class Runner>
    std::string PrintToPdf(Runner& runner, const std::string& name)
    {
        // The file name is derived from the report's name, so each print within a test needs a
        // name of its own. The checks below are non-fatal, as a function that returns a value
        // requires, so the path comes back even after a failure.
        const std::string pdf = dir_.file(name + ".pdf");
        runner.OutputDevice = "Portable Document Format (PDF)";
        runner.ReportModule().SetPrintDialogShown(false);
        // A fixed print date keeps the pages equal from day to day, without which they could not
        // be compared with stored pictures.
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
        runner.ReportModule().SetTextFileName(pdf);
        runner.Preview();
        EXPECT_TRUE(runner.RunCompleted) << name;
        EXPECT_TRUE(std::filesystem::exists(pdf)) << name;
        return pdf;
    }

    template <class Runner>
    std::string PrintToText(Runner& runner, const std::string& name)
    {
        const std::string pdf = PrintToPdf(runner, name);
        // A listing's page is mostly blank: 0.1 % of its pixels is about a
        // moved band or a changed font.
        const std::string info = clTool("pdfinfo '" + pdf + "'");
        std::smatch pages;
        EXPECT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
        // Without a match the count is 0 and std::stoi is not called, since it would throw on an
        // empty text. The failure has already been reported by the line above.
        const int count = pages.size() > 1 ? std::stoi(pages[1]) : 0;
        qortest::ExpectPdfPagesLikePictures(pdf, dir_.file(name + "-page"), name, count, 0.1);
        // The comparison goes up to the pages that were printed, so it cannot notice one that is
        // lacking. For a report of one page, a picture whose name ends in "-2.png" must therefore
        // not exist.
        EXPECT_FALSE(std::filesystem::exists(std::string(QOR_REPORTS_FIXTURES) + "/" + name + "-" +
                                             std::to_string(count + 1) + ".png"))
            << name << " printed fewer pages than its pictures";
        return clTool("pdftotext -layout '" + pdf + "' -");
    }

    // Checks the given keys of a filter list, after emptying it.
    static void Check(TQorListBoxFilterFrame& frame, const std::string& keys)
    {
        frame.ResetToAll();
        frame.CheckKeys(keys);
    }

    qortest::TempDir dir_;
};

// ---------------------------------------------------------------------------
// Transaction codes

struct TranCodeCase {
    const char* name;
    // Changes the criteria of a new runner in place. A case that does nothing here tests the
    // defaults, which select the active codes.
    std::function<void(TCRMTWSearchCriteria&)> choose;
    // Compared character by character, blanks included, with the text bound to WhereSQL. A change
    // in the spacing of the built condition has to be repeated here.
    std::string where;
    std::vector<std::string> codes;  // in the report's order
    std::string activeText;
};

TEST_F(CrCodeListReports, TranCodeCriteriaCountAndSelectTheirCodesInOrder)
{
    // The criteria that belong to a code's lines share this beginning: a code is selected when at
    // least one of its lines meets the condition.
    const std::string sub =
        " cr_transaction_code_id in (select cr_transaction_code_id from "
        "cr_transaction_code_details where ";
    const TranCodeCase cases[] = {
        {"active codes (the default)",
         [](TCRMTWSearchCriteria&) {},
         " Active_Yn = 'y'",
         {"FLAT", "O'Brien", "TAX"},
         "Active"},
        {"inactive codes",
         [](TCRMTWSearchCriteria& c) { c.State = TCRMTWSearchCriteria::Inactive; },
         " Active_Yn = 'n'",
         {"OLD"},
         "Inactive"},
        {"all codes: no condition",
         [](TCRMTWSearchCriteria& c) { c.State = TCRMTWSearchCriteria::All; },
         "",
         {"FLAT", "O'Brien", "OLD", "TAX"},
         ""},
        {"an apostrophe in the range is doubled",
         [](TCRMTWSearchCriteria& c) {
             // Typed in small letters, the bounds are compared in capitals. The end is filled with
             // Z to 25 characters, so it reaches each code that begins with it: O'BRIEN has 7, so
             // 18 are added. The doubled apostrophe counts once.
             c.BeginCode = "o'brien";
             c.EndCode = "o'brien";
         },
         " Trans_Code_Upper >= 'O''BRIEN' and  Trans_Code_Upper <= 'O''BRIEN" + std::string(18, 'Z') +
             "' and  Active_Yn = 'y'",
         {"O'Brien"},
         "Active"},
        {"a hostile end bound stays inside its literal",
         [](TCRMTWSearchCriteria& c) {
             c.State = TCRMTWSearchCriteria::All;
             // The text has 11 characters, so 14 Z fill it to 25. Its four apostrophes are
             // doubled, which keeps the whole text one literal that is compared with the code; no
             // code sorts at or below it, so the list is empty.
             c.EndCode = "' or '1'='1";
         },
         " Trans_Code_Upper <= ''' OR ''1''=''1" + std::string(14, 'Z') + "'",
         {},
         ""},
        {"departments are tested directly",
         [](TCRMTWSearchCriteria& c) {
             c.State = TCRMTWSearchCriteria::All;
             // The key is given with quotes but reaches the condition as a plain number, in (6).
             c.SetDepartmentKeys("'6'");
         },
         " cr_dept_id in (6) ",
         {"TAX"},
         ""},
        {"summary codes through the lines",
         [](TCRMTWSearchCriteria& c) { c.SetSummaryCodeKeys("2"); },
         " Active_Yn = 'y' and " + sub + " cr_summary_id in (2) ) ",
         {"TAX"},
         "Active"},
        {"reporting categories through the lines",
         [](TCRMTWSearchCriteria& c) {
             c.State = TCRMTWSearchCriteria::All;
             c.SetReportingCatKeys("2");
         },
         sub + " cr_reporting_cat_id in (2) ) ",
         {"O'Brien"},
         ""},
        {"calculation types of the codes",
         [](TCRMTWSearchCriteria& c) {
             c.State = TCRMTWSearchCriteria::All;
             c.SetCalcTypeKeys("1");
         },
         sub + " CR_CALC_TYPE_ID in (1) ) ",
         {"FLAT", "OLD"},
         ""},
    };
    // Each case counts first and then fetches, and both must agree with the expected codes.
    // CountOnlyYn is read after each step, because the second assignment overwrites the first.
    for (const TranCodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCRRptTranCodeCodeExec runner(clTemplate("TransactionCodes.rtm"));
        c.choose(runner.Criteria());
        // The count runs with "y", the rows with "n".
        EXPECT_EQ(runner.CountReportRecords(), static_cast<int>(c.codes.size()));
        EXPECT_EQ(clParam(runner, "CountOnlyYn"), "y");
        EXPECT_EQ(runner.CountFlag(), "n");
        EXPECT_EQ(clParam(runner, "WhereSQL"), c.where);
        EXPECT_EQ(Fetch(runner), static_cast<int>(c.codes.size()));
        EXPECT_EQ(clParam(runner, "CountOnlyYn"), "n");
        // The order is by department name and then by code, so TAX of the Treasurer comes after
        // all of the Clerk's codes although it has the lowest id.
        EXPECT_EQ(clColumn(runner.ReportData(), "TRANS_CODE"), c.codes);
        EXPECT_EQ(clValue(runner.PublishedProperties(), "Active_Or_Inactive"), c.activeText);
    }
    // After all the conditions have run, the four stored codes must still be there: none of the
    // texts may act as a statement of its own.
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES"), "4");
}

TEST_F(CrCodeListReports, TranCodeStatementsAndATooLongConditionThatNeverRuns)
{
    TCRRptTranCodeCodeExec runner(clTemplate("TransactionCodes.rtm"));
    // The count and the rows come from the same procedure with the same condition; the flag
    // decides which of the two it gives. That keeps the number and the listing in step.
    EXPECT_EQ(runner.CountStatement(), "Select NbrofRecords from cr_rpt_trancodes_exec(:CountOnlyYn, :WhereSQL) ");
    EXPECT_EQ(runner.MainStatement(), "Select * from cr_rpt_trancodes_exec(:CountOnlyYn, :WhereSQL) ");
    EXPECT_EQ(runner.DataName, "TranCodes");
    EXPECT_EQ(runner.SortFields, "dep_name_upper, trans_code_upper");
    // With 16100 characters in one bound the whole condition is longer still. The exception must
    // come before anything is bound, and the count flag must be back at "n" for a later run.
    runner.Criteria().BeginCode = std::string(16100, 'a');
    EXPECT_THROW(runner.CountReportRecords(), ECrReportCriteriaTooLong);
    EXPECT_EQ(clParam(runner, "WhereSQL"), "<unset>");
    EXPECT_EQ(runner.CountFlag(), "n");
}

TEST_F(CrCodeListReports, TranCodeFilterChoicesReachTheRunAndTheDescription)
{
    TCRRptTranCodeCodeExec runner(clTemplate("TransactionCodes.rtm"));
    // Turned off before the form opens, this hides the form's printer box, which the script
    // checks. The reason code test leaves it alone and finds the box visible.
    runner.AllowPrinterChoice = false;
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRTransactionCodesFilterForm&>(dialog);
        // Runs the work the form has put off until after it opens, so the checks below see its
        // starting values and the later choices are not overwritten by them.
        form.FormCore().RunPendingStartup();
        EXPECT_EQ(form.windowTitle().toStdString(), "Report Filter");
        EXPECT_TRUE(form.rgSummaryDetail()->isVisibleTo(&form));
        EXPECT_FALSE(form.ckbToPrinter()->isVisibleTo(&form));
        // Opens on the active codes, with the detail.
        EXPECT_EQ(form.rgStatus()->ItemIndex(), 0);
        EXPECT_EQ(form.rgSummaryDetail()->ItemIndex(), 1);
        Check(*form.frameDepartments(), "5");
        // The keys were checked from code, so the list's click handler is called by hand for the
        // form to take notice of them.
        form.frameDepartments()->lbItemsClick();
        form.edtBeginTranCode()->AssignText("f");
        form.edtEndTranCode()->AssignText("p");
        // Index 1 is Inactive. FLAT, O'Brien and OLD all belong to department 5 and lie between F
        // and P, so it is the status that leaves OLD as the single row.
        form.rgStatus()->SetItemIndex(1);
        form.rgSummaryDetail()->SetItemIndex(0);
        form.OKButton()->click();
    });
    ASSERT_TRUE(runner.TakeFilterChoices());
    EXPECT_TRUE(runner.InputOptions.ShowDetailSummary);
    EXPECT_FALSE(runner.InputOptions.AllowToPrinter);
    // The output options point at the runner's own criteria and hold no second set, so what the
    // form chose is what the run uses.
    EXPECT_EQ(runner.OutputOptions.Criteria, &runner.Criteria());
    EXPECT_EQ(runner.Criteria().State, TCRMTWSearchCriteria::Inactive);
    EXPECT_EQ(Fetch(runner), 1);
    EXPECT_EQ(clParam(runner, "WhereSQL"), " Trans_Code_Upper >= 'F' and  Trans_Code_Upper <= 'P" +
                                               std::string(24, 'Z') + "' and  cr_dept_id in (5)  and  Active_Yn = 'n'");
    EXPECT_EQ(clColumn(runner.ReportData(), "TRANS_CODE"), std::vector<std::string>{"OLD"});
    // One FilterInfo row per assignment (count and rows); the last is printed.
    const TQorReportRowSet& info = runner.FilterInfo();
    ASSERT_EQ(info.rowCount(), 2);
    EXPECT_EQ(clText(info, 1, "Detail"), "N");
    EXPECT_FALSE(runner.PrintDirect);
    const auto properties = runner.PublishedProperties();
    std::vector<std::string> lines;
    for (const TQorPublishedProperty& p : properties) lines.push_back(p.name + "=" + p.value);
    // Here the criteria without a value are kept in the list. The department shows by its name
    // although the condition uses its key, and the range keeps the small letters that were typed.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Transaction_Code_Range=f to p", "Departments=Clerk", "Summary_Codes=",
                                        "Reporting_Categories=", "Calculation_Types=", "Active_Or_Inactive=Inactive"}));

    // Cancel: no run, the choices stay.
    presenter.QueueDialog([](QDialog& dialog) { TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton"); });
    EXPECT_FALSE(runner.TakeFilterChoices());
    EXPECT_EQ(runner.Criteria().State, TCRMTWSearchCriteria::Inactive);
}

TEST_F(CrCodeListReports, TranCodeListingPrintsTheCodesByDepartmentWithTheirLinesWhenAsked)
{
    // The same codes are printed twice, with and without their lines, each under its own name
    // because each has its own set of pictures.
    for (const bool detail : {true, false}) {
        SCOPED_TRACE(detail);
        TCRRptTranCodeCodeExec runner(clTemplate("TransactionCodes.rtm"));
        runner.Criteria().State = TCRMTWSearchCriteria::All;
        runner.OutputOptions.DetailChecked = detail;
        // No form is used here, so the text for the Departments line is supplied directly. It is
        // only printed: the criteria hold no department, and all four codes are listed.
        runner.OutputOptions.ScreenValues.add("DEPARTMENTNAMES=Clerk, Treasurer");
        const std::string text = PrintToText(runner, detail ? "TransactionCodes" : "TransactionCodesNoDetail");
        EXPECT_EQ(clText(runner.FilterInfo(), runner.FilterInfo().rowCount() - 1, "Detail"), detail ? "Y" : "N");
        qortest::ExpectInOrder(text, {"Transaction Code Listing",
                                      "Page 1 of 1",
                                      "Department:",
                                      "Clerk",
                                      "FLAT",
                                      "Flat fee",
                                      "Flat",
                                      "O'Brien",
                                      "Memorial gift",
                                      "None",
                                      "OLD",
                                      "Retired permit",
                                      "Department:",
                                      "Treasurer",
                                      "TAX",
                                      "Property tax",
                                      "Percent",
                                      "Total Listed:",
                                      "4",
                                      "Departments:",
                                      "Clerk, Treasurer"});
        EXPECT_EQ(text.find("Active Or Inactive"), std::string::npos) << text;
        // Compares two truth values, so the line's text must be present with the detail and absent
        // without it.
        EXPECT_EQ(text.find("Sewer share") != std::string::npos, detail) << text;
        if (detail)
            qortest::ExpectInOrder(
                text, {"FLAT", "Water fee", "Fees", "WATER", "100-000-10100.000", "100-000-40000.000", "2.50",
                       "O'Brien", "Gift", "Licenses", "TAX", "Water share", "60.00", "Sewer share", "SEWER",
                       "200-000-10100.000", "40.00"});
    }
}

struct RateCase {
    const char* descr;  // the line's description, unique on the page
    const char* stored;
    const char* printed;
};

TEST_F(CrCodeListReports, TranCodeListingPrintsEachRateWithTheDecimalsItHolds)
{
    // The printed rate has at least two decimals and as many more as the stored value needs: 5
    // becomes 5.00, 1.234 stays as it is and 0.0125 keeps all four. Thousands are separated, as in
    // 1,234.5678.
    const RateCase cases[] = {
        {"Meter rate", "1.2345", "1.2345"},
        {"Late rate", "0.0125", "0.0125"},
        {"Third share", "33.3333", "33.3333"},
        {"Tenths rate", "1.234", "1.234"},
        {"Whole fee", "5", "5.00"},
        {"Half fee", "0.5", "0.50"},
        {"Large fee", "1234.5678", "1,234.5678"},
        {"Round fee", "1234", "1,234.00"},
    };
    std::vector<crtest::TCrSeedLine> lines;
    // Every rate becomes a line of the same code on summary code 1. Only the description tells the
    // lines apart on the page, so it must be unique.
    for (const RateCase& c : cases) lines.push_back({1, c.stored, c.descr});
    crtest::SeedTranCode(db, 23, 6, "RATES", "Metered rates", 1, lines);

    TCRRptTranCodeCodeExec runner(clTemplate("TransactionCodes.rtm"));
    runner.Criteria().State = TCRMTWSearchCriteria::All;
    runner.OutputOptions.DetailChecked = true;
    const std::string text = clTool("pdftotext -layout '" + PrintToPdf(runner, "TransactionCodeRates") + "' -");
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.descr);
        const size_t at = text.find(c.descr);
        ASSERT_NE(at, std::string::npos) << text;
        const size_t begin = text.rfind('\n', at) + 1;  // npos + 1 is 0
        // Cuts out the one printed line that holds the description. On the last line find gives
        // npos, and substr then stops at the end of the text.
        const std::string line = text.substr(begin, text.find('\n', at) - begin);
        // The amount is the line's last column.
        EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), c.printed) << line;
    }
}

// ---------------------------------------------------------------------------
// Reason codes

struct ReasonCodeCase {
    const char* name;
    std::string begin, end;
    // This is the object name of a radio button, which the script looks up in the form, and not
    // its caption.
    const char* radio;  // the active choice's button
    std::string where;
    std::vector<std::string> names;  // in the report's order
    std::string activeText;
};

TEST_F(CrCodeListReports, ReasonCodeFilterChoicesCountAndSelectTheirCodes)
{
    const ReasonCodeCase cases[] = {
        {"active codes",
         "",
         "",
         "rbActive",
         " CR_REASON_CODE_ID > 0  and Active_Yn = 'y'",
         {"Bank service charge", "Interest earned", "O'Brien refund"},
         "Active"},
        {"inactive codes",
         "",
         "",
         "rbInactive",
         " CR_REASON_CODE_ID > 0  and Active_Yn = 'n'",
         {"Old correction"},
         "Inactive"},
        {"all codes",
         "",
         "",
         "rbAllTypes",
         " CR_REASON_CODE_ID > 0 ",
         {"Bank service charge", "Interest earned", "O'Brien refund", "Old correction"},
         ""},
        {"an apostrophe in the range is doubled",
         "o'brien refund",
         "o'brien refund",
         "rbAllTypes",
         " CR_REASON_CODE_ID > 0  and REASON_CODE_NAME_UPPER >= 'O''BRIEN REFUND' and  REASON_CODE_NAME_UPPER <= "
         "'O''BRIEN REFUND" +
             std::string(36, 'Z') + "'",
         {"O'Brien refund"},
         ""},
        {"b to i, the end padded to 50",
         "b",
         "i",
         "rbActive",
         " CR_REASON_CODE_ID > 0  and REASON_CODE_NAME_UPPER >= 'B' and  REASON_CODE_NAME_UPPER <= 'I" +
             std::string(49, 'Z') + "' and Active_Yn = 'y'",
         {"Bank service charge", "Interest earned"},
         "Active"},
    };
    for (const ReasonCodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCRRptReasonCodeExec runner(clTemplate("ReasonCodes.rtm"));
        presenter.QueueDialog([&c](QDialog& dialog) {
            auto& form = dynamic_cast<TCRReasonCodeFilterForm&>(dialog);
            EXPECT_TRUE(form.ckbToPrinter()->isVisibleTo(&form));
            form.cbBeginCode()->AssignText(c.begin);
            form.cbEndCode()->AssignText(c.end);
            dialog.findChild<QRadioButton*>(c.radio)->setChecked(true);
            // Checking the printer box must show up as PrintDirect after the run, which is tested
            // below together with the rows.
            form.ckbToPrinter()->setChecked(true);
            form.OKButton()->click();
        });
        ASSERT_TRUE(runner.TakeFilterChoices());
        EXPECT_TRUE(runner.InputOptions.AllowToPrinter);
        EXPECT_EQ(runner.CountReportRecords(), static_cast<int>(c.names.size()));
        EXPECT_EQ(clParam(runner, "CountOnlyYn"), "y");
        EXPECT_EQ(clParam(runner, "WhereSQL"), c.where);
        EXPECT_EQ(Fetch(runner), static_cast<int>(c.names.size()));
        EXPECT_EQ(clParam(runner, "CountOnlyYn"), "n");
        EXPECT_TRUE(runner.PrintDirect);
        EXPECT_EQ(clColumn(runner.ReportData(), "REASON_CODE_NAME"), c.names);
        const auto properties = runner.PublishedProperties();
        // The size is asserted first because the next lines index into the list; a shorter one
        // would be read past its end.
        ASSERT_EQ(properties.size(), 2u);
        EXPECT_EQ(properties[0].name, "Reason_Code_Range");
        // The description repeats the range as it was typed, without capitals or filling: "b to
        // i". With both ends open it is published with an empty value.
        EXPECT_EQ(properties[0].value, c.begin.empty() ? "" : c.begin + " to " + c.end);
        EXPECT_EQ(properties[1].name, "Active_Or_Inactive");
        EXPECT_EQ(properties[1].value, c.activeText);
    }
    EXPECT_EQ(Value("select count(*) from CR_REASON_CODES"), "4");
}

TEST_F(CrCodeListReports, ReasonCodeListingPrintsTheCodesByName)
{
    TCRRptReasonCodeExec runner(clTemplate("ReasonCodes.rtm"));
    EXPECT_EQ(runner.MainStatement(), "Select * from cr_rpt_reasoncode_exec(:CountOnlyYn, :WhereSQL) ");
    EXPECT_EQ(runner.SortFields, "Reason_Code_Name_Upper");
    // Stands in for the form: an open range and no active choice. The condition is then just the
    // one on the id, so the inactive code is listed too and the total is 4.
    runner.OutputOptions.WhereText = CrReasonCodeWhereText("", "", "");
    runner.OutputOptions.ActiveText = "";
    const std::string text = PrintToText(runner, "ReasonCodes");
    qortest::ExpectInOrder(text, {"Reason Code Listing", "Page 1 of 1", "Bank service charge", "Bank Debit", "000",
                                  "740", "000", "Interest earned", "Bank Credit", "O'Brien refund", "Bank Debit",
                                  "Old correction", "Bank Credit", "n", "Total Listed:", "4"});
    // A criterion without a value must not print its label either. Both the active text and the
    // range are empty here.
    EXPECT_EQ(text.find("Active Or Inactive"), std::string::npos) << text;
    EXPECT_EQ(text.find("Reason Code Range"), std::string::npos) << text;
}

TEST_F(CrCodeListReports, BothReportsAreRegisteredUnderTheirTemplatesKeys)
{
    RegisterCRCodeListReportRunners();
    const std::pair<const char*, const char*> templates[] = {{"CR_RPT_TRANCODE_EXEC", "TransactionCodes.rtm"},
                                                             {"CR_RPT_REASONCODE_EXEC", "ReasonCodes.rtm"}};
    for (const auto& [key, file] : templates) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(static_cast<bool>(FindReportRunner(key)));
        // With -c, grep prints the number of matching lines, so "0" would mean that the template
        // does not carry the key in a caption. The key has to be the same in both places for a
        // template to find its runner.
        EXPECT_NE(clTool("grep -c \"Caption = '" + std::string(key) + "'\" '" + clTemplate(file) + "'"), "0\n");
    }
}

}  // namespace
