// The cash-receipts runner base over a test procedure of an embedded suite
// database: the procedure protocol (count and main statements, parameters
// bound as strings), the packet fetch with Cancel, the sorted rows, preview
// to a PDF with the side tables, no rows, the designer, and the re-filter
// from the preview that keeps and restores the previous result.
#include "CRRptMainCommonExec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>

#include "FbStatement.h"
#include "KYDao.h"
#include "KYSAccountLabels.h"
#include "QorDialogs.h"
#include "QorReportBuilderDM.h"
#include "QorReportPreview.h"
#include "QorReportProgressFrm.h"
#include "QorRtmTables.h"
#include "QorScriptedDialogPresenter.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// The folder comes from a definition given at compile time, so the tests do not depend on the
// working directory.
std::string crRunnerFixture()
{
    return std::string(QOR_CR_REPORTS_FIXTURES) + "/runner.rtm";
}

// Runs a command through the shell and returns what it writes to standard output, read in blocks
// until the end. The tools must be on the path of the machine that runs the tests.
std::string crRunnerTool(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        // pclose() returns the exit status, so a tool that is absent or fails is reported together
        // with its command.
        EXPECT_EQ(::pclose(pipe), 0) << command;
    }
    return output;
}

// Returns the value as display text, so the tests can compare numbers, strings and empty values in
// the same way.
std::string crRunnerText(const TQorReportRowSet& rows, int row, const std::string& field)
{
    return FormatValue(rows.value(row, rows.fieldIndex(field)));
}

// A runner of the test procedure: its filter form is a queue of choices
// (a WHERE text, or none for a cancelled form).
class TCrTestRunner : public TCRRptMainCommonExec {
public:
    explicit TCrTestRunner(const std::string& templateFile = crRunnerFixture()) : TCRRptMainCommonExec(templateFile)
    {
        // The procedure, its parameters and the count column must match what SetUp() creates, as
        // both statements are put together from these texts.
        ProcedureName = "test_rpt_receipts";
        ProcedureParams = ":CountOnlyYn, :WhereSQL";
        CountField = "NbrofRecords";
        DataName = "Receipts";
        // With this device Preview() writes a file instead of opening a window; the re-filter test
        // switches to "Screen".
        OutputDevice = "Portable Document Format (PDF)";
        // The print dialog would wait for an answer, and a fixed date keeps the printed pages the
        // same from run to run.
        ReportModule().SetPrintDialogShown(false);
        ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
    }

    std::string WhereSQL;
    std::string Department_In;
    std::string Payer_Range;
    std::string Notes;
    // No value stands for a cancelled form, whereas an empty string is an accepted form without a
    // condition.
    std::deque<std::optional<std::string>> FilterChoices;
    // Runs before the next choice is taken, so a test can look at the runner's state while the
    // form would be open.
    std::function<void()> OnFilterForm;

    // One procedure serves both statements, so the flag is "y" just for the count. The base method
    // binds it through AssignQueryParams().
    int CountReportRecords() override
    {
        countOnly_ = "y";
        // Its destructor puts the flag back after the base call returns or throws; otherwise the
        // main statement would run in count mode and return no data rows.
        struct Back {
            std::string& flag;
            ~Back() { flag = "n"; }
        } back{countOnly_};
        return TCRRptMainCommonExec::CountReportRecords();
    }
    void AssignQueryParams() override
    {
        // The base goes first, so the two values set here are the ones that reach the procedure.
        TCRRptMainCommonExec::AssignQueryParams();
        QueryParams().Set("CountOnlyYn", countOnly_);
        QueryParams().Set("WhereSQL", WhereSQL);
    }
    bool TakeFilterChoices() override
    {
        if (OnFilterForm) OnFilterForm();
        // Both an empty queue and a cancelled entry return false and leave WhereSQL and
        // Department_In untouched.
        if (FilterChoices.empty()) return false;
        const std::optional<std::string> choice = FilterChoices.front();
        FilterChoices.pop_front();
        if (!choice) return false;
        WhereSQL = *choice;
        // A marker rather than a real department list: it lets a test see in the criteria table
        // that the new choice arrived there.
        Department_In = WhereSQL.empty() ? "" : "chosen";
        return true;
    }
    // These become the rows of the criteria table in this order, with "Payer_Range" turned into
    // "Payer Range:" and empty values left out.
    std::vector<TQorPublishedProperty> PublishedProperties() const override
    {
        return {{"Department_In", Department_In}, {"Notes", Notes}, {"Payer_Range", Payer_Range}};
    }

private:
    std::string countOnly_ = "n";
};

class CrRptRunnerTest : public ::testing::Test {
protected:
    // Points the settings folder into the temporary directory, so a test neither reads nor changes
    // the user's own configuration.
    CrRptRunnerTest() : config("XDG_CONFIG_HOME", dir.file("config")), scoped(presenter) {}

    void SetUp() override
    {
        db.execute(
            "create table test_rpt_data (ID integer not null primary key, NAME varchar(40), DEPT varchar(10), "
            "AMOUNT numeric(18,4))");
        // In count mode the procedure returns a single row with NbrofRecords filled; otherwise one
        // row per record with that column null. WhereSQL is pasted into the inner statement, so it
        // has to be a valid condition or empty.
        db.execute(
            "create procedure test_rpt_receipts (CountOnlyYn varchar(1), WhereSQL varchar(2000)) "
            "returns (NbrofRecords integer, ID integer, NAME varchar(40), DEPT varchar(10), AMOUNT numeric(18,4)) "
            "as declare variable cond varchar(2100); "
            "begin "
            "  cond = ''; "
            "  if (coalesce(WhereSQL, '') <> '') then cond = ' where ' || WhereSQL; "
            "  if (CountOnlyYn = 'y') then begin "
            "    execute statement 'select count(*) from test_rpt_data' || cond into :NbrofRecords; "
            "    suspend; "
            "  end else "
            "    for execute statement 'select ID, NAME, DEPT, AMOUNT from test_rpt_data' || cond "
            "      into :ID, :NAME, :DEPT, :AMOUNT do suspend; "
            "end");
        // Two rows for each department, with amounts that differ, so that sorting and filtering
        // give results that can be told apart.
        const char* rows[] = {"1, 'Ada Lovelace', 'PARKS', 125.50", "2, 'Brian O''Brien', 'CLERK', 40",
                              "3, 'Carla Diaz', 'PARKS', 980.25",   "4, 'Dev Patel', 'WATER', 15.75",
                              "5, 'Erin Walsh', 'CLERK', 310",      "6, 'Frank Moreau', 'WATER', 77.10"};
        for (const char* row : rows) db.execute(std::string("insert into test_rpt_data values (") + row + ")");
        // The storage is opened after the table, the procedure and the rows exist.
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // The labels were opened on the storage, so they are closed first. The storage is shared
        // by the whole process and must not stay connected to a database that goes away with the
        // fixture.
        CloseKYSAccountLabels();
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
    }

    void AddOrganisation(const std::string& city, const std::string& state, const std::string& zip)
    {
        // Removes the former row first, so that repeated calls, as in the loop over cities, leave
        // one organisation.
        db.execute("delete from GL_CHT_OPTIONS");
        db.execute(
            "insert into GL_CHT_OPTIONS (ORGANIZATION, LEDGER_FLAVOR, SCHOOL_FID, COMPANY_ADDRESS, COMPANY_CITY, "
            "COMPANY_STATE, COMPANY_ZIPCODE, ALLOWBACKFILLBUDGETYN, UNIT_TYPE, COUNTY_NAME) values ('Town of "
            "Millbrook', 'SL', '04521', '12 Main Street', " +
            QuotedSql(city) + ", " + QuotedSql(state) + ", " + QuotedSql(zip) + ", 'n', 'to', 'Summit')");
        storage.CancelUpdates();
    }
    void AddFooterMessage(const std::string& templateFile)
    {
        // Uses the runner's own function for the name, so the stored key agrees with what the
        // runner looks up for this template.
        const std::string name = TCRRptMainCommonExec::ReportMessageFileName(templateFile);
        db.execute(
            "insert into SY_RPT_MSG_REPORTS (REPORT_ID, REPORT_FILENAME, REPORT_FILENAME_UPPER, SOURCEAPP) values "
            "(1, " +
            QuotedSql(name) + ", " + QuotedSql(qor::UpperAscii(name)) + ", 'CR')");
        // The header is inserted before the footer and has the higher id; the result is expected
        // to list the footer first. Each message type becomes a field of one row.
        db.execute(
            "insert into SY_RPT_MSG_DETAILS (MESSAGE_ID, REPORT_ID, MESSAGE_TYPE, MESSAGE_DESC) values (2, 1, "
            "'Header', 'Printed for the council')");
        db.execute(
            "insert into SY_RPT_MSG_DETAILS (MESSAGE_ID, REPORT_ID, MESSAGE_TYPE, MESSAGE_DESC) values (1, 1, "
            "'Footer', 'Receipts are subject to audit.')");
    }
    void AddManyRows(int count)
    {
        // The ids start at 100, clear of the six fixed rows: a count of 700 fills 100 to 799. One
        // block does it all on the server instead of one statement per row.
        db.execute("execute block as declare i integer = 100; begin while (i < " + std::to_string(100 + count) +
                   ") do begin insert into test_rpt_data values (:i, 'Payer ' || :i, 'BULK', :i); i = i + 1; end end");
    }

    // Members are built in this order and destroyed in reverse: the folder comes before the
    // setting that points into it, and the presenter before the scope that installs it.
    qortest::TempDir dir;
    qortest::ScopedEnv config;
    qortest::SchemaDatabase db;
    // A reference to the suite's one shared storage, not a storage of this fixture, which is why
    // TearDown() has to close it.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
};

TEST_F(CrRptRunnerTest, CountAndMainStatementsBindEveryParameterAsAString)
{
    TCrTestRunner runner;
    // The closing blank belongs to the expected text of both statements.
    EXPECT_EQ(runner.CountStatement(), "Select NbrofRecords from test_rpt_receipts(:CountOnlyYn, :WhereSQL) ");
    EXPECT_EQ(runner.MainStatement(), "Select * from test_rpt_receipts(:CountOnlyYn, :WhereSQL) ");

    // A value with an apostrophe reaches the procedure through the literal
    // writer and a parameter, never pasted into the statement.
    runner.WhereSQL = "NAME = " + QuotedSql("Brian O'Brien") + " or DEPT = 'WATER'";
    // Three rows match: Frank with 77.10, Brian with 40 and Dev with 15.75, so the descending
    // order differs from the order of their ids.
    runner.SortFields = "AMOUNT desc";
    runner.RunAsSubReport();
    EXPECT_EQ(runner.RecordCount, 3);
    ASSERT_EQ(runner.ReportData().rowCount(), 3);
    EXPECT_EQ(crRunnerText(runner.ReportData(), 0, "NAME"), "Frank Moreau");
    EXPECT_EQ(crRunnerText(runner.ReportData(), 2, "NAME"), "Dev Patel");
    EXPECT_TRUE(runner.RunCompleted);
    EXPECT_FALSE(runner.NoRecords);
    EXPECT_EQ(runner.ReportPipeline().userName(), "Receipts");
    // The traced text shows the bound values between quotes without doubling the ones inside, so
    // it is for reading and cannot be run as it stands. The 'n' also shows that the count flag was
    // put back.
    EXPECT_EQ(runner.TracedSQL(*runner.MainQuery),
              "Select * from test_rpt_receipts('n', 'NAME = 'Brian O''Brien' or DEPT = 'WATER'') ");
    // A run as a sub-report shows no progress window.
    EXPECT_EQ(runner.ProgressForm(), nullptr);
    // The run must end its read transaction, even though the rows stay in memory.
    EXPECT_FALSE(runner.RunTransaction->inTransaction());
}

TEST_F(CrRptRunnerTest, PreviewWritesTheSortedRowsWithCriteriaOptionsLabelsAndMessages)
{
    // The organisation, labels and message must be in place before the runner is constructed,
    // because its side tables are already filled by then.
    AddOrganisation("Millbrook", "OH", "44101");
    OpenKYSAccountLabels(storage);
    AddFooterMessage(crRunnerFixture());
    TCrTestRunner runner;
    const std::string pdf = dir.file("runner.pdf");
    runner.ReportModule().SetTextFileName(pdf);
    runner.SortFields = "DEPT, AMOUNT desc";
    // Leaves out Dev Patel with 15.75, whose absence is checked in the text below.
    runner.WhereSQL = "AMOUNT > 20";
    // Here the text is for the criteria page only and does not restrict the rows; WhereSQL alone
    // does that.
    runner.Department_In = "'CLERK','PARKS','WATER'";
    // The blank after "A" is deliberate: the page is expected to show "A to M".
    runner.Payer_Range = TQorReportFilters::FormatRange("A ", "M");
    runner.Preview();

    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The layout option keeps the text in its place on the page, so the order of names in the
    // output follows the printed rows; the final "-" sends it to standard output.
    const std::string text = crRunnerTool("pdftotext -layout " + pdf + " -");
    // Clerk before parks before water, the larger amount first in each.
    const char* order[] = {"Erin Walsh", "Brian O'Brien", "Carla Diaz", "Ada Lovelace", "Frank Moreau"};
    size_t at = 0;
    for (const char* name : order) {
        // Each search starts where the previous name was found, so a name printed too early is not
        // found and the test stops.
        const size_t found = text.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << "\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("Dev Patel"), std::string::npos);
    for (const char* expected : {"Town of Millbrook", "Millbrook, OH 44101",
                                 "Fund Code:", "Function Code:", "Department:", "'CLERK','PARKS','WATER'",
                                 "Payer Range:", "A to M", "Receipts are subject to audit."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // One criteria row each; the empty Notes is left out.
    ASSERT_EQ(runner.CriteriaTable().Table().rowCount(), 2);
    // Notes lies between the two filled properties, so the payer range moves up to row 1.
    EXPECT_EQ(crRunnerText(runner.CriteriaTable().Table(), 1, "FieldNames"), "Payer Range:");
    EXPECT_TRUE(presenter.Messages.empty());
    std::filesystem::create_directories(QOR_CR_REPORTS_SCREENS);
    // Turns the first page into a small picture for looking at; the test compares nothing with it.
    crRunnerTool("pdftoppm -png -r 60 -f 1 -l 1 -singlefile " + pdf + " " + QOR_CR_REPORTS_SCREENS + "/CRRptRunnerPdf");
}

TEST_F(CrRptRunnerTest, NoRowsShowTheMessageAndPrintNothing)
{
    TCrTestRunner runner;
    const std::string pdf = dir.file("none.pdf");
    runner.ReportModule().SetTextFileName(pdf);
    // A condition that is never true, so the count returns 0.
    runner.WhereSQL = "1 = 0";
    runner.Preview();
    EXPECT_EQ(runner.RecordCount, 0);
    EXPECT_TRUE(runner.NoRecords);
    // Finding nothing still counts as a finished run, unlike a cancelled one.
    EXPECT_TRUE(runner.RunCompleted);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "No records were found that match the specified criteria.");
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtInformation);
    // The run ends before the template is loaded, so no output file can appear either.
    EXPECT_FALSE(runner.ReportModule().HasTemplate());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(CrRptRunnerTest, CancelAfterTheFirstPacketKeepsThatPacketAndShowsNothing)
{
    AddManyRows(700);
    TCrTestRunner runner;
    runner.WhereSQL = "DEPT = 'BULK'";
    const std::string pdf = dir.file("cancelled.pdf");
    runner.ReportModule().SetTextFileName(pdf);
    int stepsSeen = 0;
    // The progress form exists only while Preview() runs. A timer of zero length fires when
    // Preview() first handles events, at which point the form is there to connect to.
    QTimer::singleShot(0, [&] {
        TQorReportProgressForm* form = runner.ProgressForm();
        ASSERT_NE(form, nullptr);
        // The form is the context object, so the connection ends with it and the lambda cannot run
        // on a form that is gone.
        QObject::connect(form->ProgressBar(), &QProgressBar::valueChanged, form, [&runner, form, &stepsSeen] {
            ++stepsSeen;
            // Waits until the first packet has arrived; a click during the count would end the run
            // with no rows to check.
            if (form->CancelButton()->isEnabled() && runner.ReportData().rowCount() > 0) form->CancelButton()->click();
        });
    });
    runner.Preview();
    // This number comes from the count statement, so it is the full 700 although the fetch stopped
    // after one packet.
    EXPECT_EQ(runner.RecordCount, 700);
    EXPECT_EQ(TQorMainCommonExec::PacketSize(700), 4);
    EXPECT_FALSE(runner.RunCompleted);
    // Four rows, exactly the packet size for 700 records: the click takes effect before a second
    // packet is added.
    EXPECT_EQ(runner.ReportData().rowCount(), 4);
    EXPECT_GT(stepsSeen, 0);
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(runner.ProgressForm(), nullptr);
}

TEST_F(CrRptRunnerTest, DesignOpensTheDesignerAlsoWithoutRows)
{
    TCrTestRunner runner;
    runner.WhereSQL = "1 = 0";
    // The handler replaces the user in the designer; accepting it lets Design() return.
    presenter.QueueDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "TQorReportDesignerForm");
        d.accept();
    });
    runner.Design();
    EXPECT_TRUE(runner.NoRecords);
    // In contrast to a preview, the template is loaded even without rows and no message appears,
    // since a layout can be edited without data.
    EXPECT_TRUE(runner.ReportModule().HasTemplate());
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
}

TEST_F(CrRptRunnerTest, AutoSearchFromThePreviewKeepsAsksAndRestores)
{
    TCrTestRunner runner;
    // Overrides the PDF device of the constructor, so that Preview() opens the window with the
    // filter button.
    runner.OutputDevice = "Screen";
    runner.WhereSQL = "DEPT = 'PARKS'";
    runner.Notes = "first";
    // 1: the form is cancelled; 2: the new choice finds nothing; 3: water.
    runner.FilterChoices = {std::nullopt, std::string("1 = 0"), std::string("DEPT = 'WATER'")};
    std::vector<std::string> keptModes;
    // While the filter form is open, the former result must lie in two files, ready to be
    // restored, and the printer choice must be off.
    runner.OnFilterForm = [&] {
        struct stat info {};
        ASSERT_EQ(::stat(runner.KeptDataFile.c_str(), &info), 0);
        // The permission bits are recorded as a decimal number: octal 600 is 6 times 64, or 384,
        // which means read and write for the owner alone.
        keptModes.push_back(std::to_string(info.st_mode & 0777));
        EXPECT_EQ(::stat(runner.KeptCriteriaFile.c_str(), &info), 0);
        EXPECT_FALSE(runner.AllowPrinterChoice);
    };
    std::vector<int> pageRows;
    std::vector<std::string> firstPayers;
    std::vector<std::string> keptFiles;
    presenter.QueueAnswer(mrOk);  // the no-records warning of the second re-filter
    presenter.QueueDialog([&](QDialog& dialog) {
        // A cast to a reference throws if another dialog turns up, so the handler cannot go on
        // with the wrong window.
        auto& preview = dynamic_cast<TQorReportPreviewForm&>(dialog);
        auto* filter = preview.findChild<QToolButton*>("btnAutoSearch");
        ASSERT_NE(filter, nullptr);
        // Taken once at the start and once after each press, which gives four entries in each
        // list.
        auto snapshot = [&] {
            firstPayers.push_back(crRunnerText(runner.ReportData(), 0, "NAME"));
            pageRows.push_back(runner.ReportData().rowCount());
            EXPECT_EQ(preview.currentPage(), 1);
        };
        snapshot();
        for (int press = 0; press < 3; ++press) {
            // Goes to the last page before filtering, so that where there are several pages the
            // check for page 1 proves a return to the start.
            preview.showPage(preview.pageCount());
            filter->click();
            snapshot();
            // Both names must be empty again after each press, whether the old result was restored
            // or replaced.
            keptFiles.push_back(runner.KeptDataFile + runner.KeptCriteriaFile);
        }
        qortest::saveScreenshot(preview, "CRRptRunnerPreview");
    });
    runner.Preview();

    EXPECT_FALSE(runner.SkipNextAutoSearch);
    // The cancelled form and the search without hits both bring back the parks rows; the third
    // choice shows water, with Dev Patel first by id.
    EXPECT_EQ(firstPayers, (std::vector<std::string>{"Ada Lovelace", "Ada Lovelace", "Ada Lovelace", "Dev Patel"}));
    // Each department has two rows, so the counts show that nothing was lost or added, and the
    // names tell the results apart.
    EXPECT_EQ(pageRows, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(keptModes, (std::vector<std::string>{"384", "384", "384"}));  // 0600
    EXPECT_EQ(keptFiles, (std::vector<std::string>{"", "", ""}));
    // One message for three presses: cancelling is silent, and the search without hits gives a
    // warning here, where a first preview gives an information.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(presenter.Messages[0].Text, "No records were found that match the specified criteria.");
    // The criteria of the water rows.
    EXPECT_EQ(crRunnerText(runner.CriteriaTable().Table(), 0, "FieldValues"), "chosen");
}

TEST_F(CrRptRunnerTest, SideTablesWithoutOrganisationLabelsOrMessages)
{
    TCrTestRunner runner;
    // Without an organisation there is still one row with all its fields empty, so a template can
    // refer to them.
    ASSERT_EQ(runner.Options().rowCount(), 1);
    for (const ReportField& field : runner.Options().fields())
        EXPECT_EQ(crRunnerText(runner.Options(), 0, field.name), "") << field.name;
    EXPECT_EQ(runner.Options().fields().size(), 11u);
    TQorReportRowSet& labels = runner.ReportTables().TableByName("ReportLabels").Rows();
    ASSERT_EQ(labels.rowCount(), 1);
    EXPECT_EQ(labels.fields().size(), 16u);
    // With 16 fields, index 15 is the last; checking one in the middle and the last one pins the
    // order of the list.
    EXPECT_EQ(labels.fields()[4].name, "ShortFundCaptionWithColon");
    EXPECT_EQ(labels.fields()[15].name, "LongSubAccountCaptionWithColon");
    EXPECT_EQ(runner.ReportMessages().rowCount(), 0);
    ASSERT_EQ(runner.ReportMessages().fields().size(), 1u);
    // Without messages the table has no rows but keeps one placeholder field, and its pipeline is
    // hidden, while the labels stay visible.
    EXPECT_EQ(runner.ReportMessages().fields()[0].name, "NoMsgs");
    EXPECT_FALSE(runner.ReportMessagesPipeline().visible());
    EXPECT_TRUE(runner.ReportModule().Pipelines().find("ppDBReportLabels")->visible());
    EXPECT_FALSE(runner.CriteriaTable().JoinedRow());
}

TEST_F(CrRptRunnerTest, OrganisationCityStateAndZipCode)
{
    struct Case {
        const char* city;
        const char* state;
        const char* zip;
        const char* cityStZip;
        const char* cityField;
    };
    // "n/a" counts as empty. The parts are joined as city, comma, state, zip code: without a state
    // the text is "Millbrook, 44101", without a city the comma stays, and with nothing at all the
    // text is empty.
    const Case cases[] = {
        {"Millbrook", "OH", "44101", "Millbrook, OH 44101", "Millbrook"},
        {"n/a", "OH", "44101", ", OH 44101", ""},
        {"Millbrook", "", "44101", "Millbrook, 44101", "Millbrook"},
        {"n/a", "n/a", "n/a", "", ""},
    };
    for (const Case& c : cases) {
        AddOrganisation(c.city, c.state, c.zip);
        // A new runner for each case, because the options are read when it is constructed.
        TCrTestRunner runner;
        EXPECT_EQ(crRunnerText(runner.Options(), 0, "CompanyCitySTZip"), c.cityStZip) << c.city << c.state;
        EXPECT_EQ(crRunnerText(runner.Options(), 0, "CompanyCity"), c.cityField);
        EXPECT_EQ(crRunnerText(runner.Options(), 0, "Organization"), "Town of Millbrook");
        // The leading zero must survive, so the value is handled as text and not as a number.
        EXPECT_EQ(crRunnerText(runner.Options(), 0, "School_FID"), "04521");
        // A field the organisation row does not supply stays empty instead of being left out.
        EXPECT_EQ(crRunnerText(runner.Options(), 0, "Endorse_Bank_Name"), "");
    }
}

TEST_F(CrRptRunnerTest, LabelsAndMessagesOfTheTemplate)
{
    AddOrganisation("Millbrook", "OH", "44101");
    OpenKYSAccountLabels(storage);
    AddFooterMessage(crRunnerFixture());
    TCrTestRunner runner;
    TQorReportRowSet& labels = runner.ReportTables().TableByName("ReportLabels").Rows();
    // The captions come from the suite's account labels, which is why a department caption can
    // read "Function"; the variants with a colon add it to the same kind of text.
    EXPECT_EQ(crRunnerText(labels, 0, "ShortDepartmentCaption"), "Function");
    EXPECT_EQ(crRunnerText(labels, 0, "LongFundCaptionWithColon"), "Fund Code:");
    EXPECT_TRUE(runner.ReportMessagesPipeline().visible());
    ASSERT_EQ(runner.ReportMessages().rowCount(), 1);
    ASSERT_EQ(runner.ReportMessages().fields().size(), 2u);
    EXPECT_EQ(runner.ReportMessages().fields()[0].name, "Footer");
    // The header text is wrapped in line breaks, one before it and two after, which are part of
    // the stored value and give it space on the page.
    EXPECT_EQ(crRunnerText(runner.ReportMessages(), 0, "Header"), "\r\nPrinted for the council\r\n\r\n");
}

}  // namespace
