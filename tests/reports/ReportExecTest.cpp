// The runner bases without a database: the statements of the procedure
// protocol, packet sizes, the sort index, parameter names, the auto-search
// sequence of a re-filter, the criteria table, the progress window, the
// checked-list frame and the control positions.
#include "QorReportExec.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "QorControlPositions.h"
#include "QorExceptions.h"
#include "QorListBoxFilterFrame.h"
#include "QorRapFunctions.h"
#include "QorReportBuilderDM.h"
#include "QorReportProgressFrm.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// A runner whose steps only log themselves.
class ReportExecLoggingRunner : public TQorMainCommonExec {
public:
    ReportExecLoggingRunner() : TQorMainCommonExec("none.rtm") {}
    // One word per step in call order, so a test can compare the whole sequence of a re-filter as
    // one vector. RunRefilter is the only step that also sets a result or throws.
    std::vector<std::string> Log;
    // Accept and Complete are two separate ways for a re-filter to fall short: the first goes back
    // through the reference argument, the second into RunCompleted. Both must be true for the new
    // result to stand.
    bool Accept = true;
    bool Complete = true;
    bool Fail = false;
    void KeepResultsBeforeRefilter() override { Log.push_back("keep"); }
    void RestoreKeptResults() override { Log.push_back("restore"); }
    void DiscardKeptResults() override { Log.push_back("discard"); }
    // The step is logged before it can throw, so a failed re-filter still shows between "keep" and
    // what follows. On the throw neither accepted nor RunCompleted is written, and the caller goes
    // on with the values it had.
    void RunRefilter(bool& accepted) override
    {
        Log.push_back("refilter");
        if (Fail) throw std::runtime_error("lost connection");
        accepted = Accept;
        RunCompleted = Complete;
    }
    bool AskFilterChoices() override { return false; }
    std::vector<TQorPublishedProperty> PublishedProperties() const override { return Published; }
    std::vector<TQorPublishedProperty> Published;
};

// Cells are compared as formatted text, which spares the tests from naming the type a cell is
// stored in.
std::string reportExecCell(const TQorReportRowSet& rows, int row, int field)
{
    return FormatValue(rows.value(row, field));
}

TEST(ReportExecStatements, CountAndMainStatementsOfTheProtocol)
{
    ReportExecLoggingRunner runner;
    runner.ProcedureName = "cr_rpt_receipts_exec";
    EXPECT_EQ(runner.CountField, "count(*)");
    EXPECT_EQ(runner.DataName, "DBREPORT");
    // Without parameters: no parentheses; the count ends in one blank, the main statement in none.
    EXPECT_EQ(runner.CountStatement(), "Select count(*) from cr_rpt_receipts_exec ");
    EXPECT_EQ(runner.MainStatement(), "Select * from cr_rpt_receipts_exec");
    // Parameters made of blanks only count as none, so no empty parentheses appear.
    runner.ProcedureParams = "  ";
    EXPECT_EQ(runner.MainStatement(), "Select * from cr_rpt_receipts_exec");
    // With parameters both statements end in one blank, unlike the main statement without them.
    // CountField goes into the count statement alone; the main statement keeps its "*".
    runner.ProcedureParams = ":countonlyyn, :debitsql, :creditsql, :wheresql";
    runner.CountField = "NbrofRecords";
    EXPECT_EQ(runner.CountStatement(),
              "Select NbrofRecords from cr_rpt_receipts_exec(:countonlyyn, :debitsql, :creditsql, :wheresql) ");
    EXPECT_EQ(runner.MainStatement(),
              "Select * from cr_rpt_receipts_exec(:countonlyyn, :debitsql, :creditsql, :wheresql) ");
    // Own statements are used word for word and win over ProcedureName, ProcedureParams and
    // CountField, which are all still set from the lines above.
    runner.OwnMainSQL = "select * from cr_transmittals where x = :A";
    runner.OwnCountSQL = "select count(*) from cr_transmittals where x = :A";
    EXPECT_EQ(runner.MainStatement(), runner.OwnMainSQL);
    EXPECT_EQ(runner.CountStatement(), runner.OwnCountSQL);
    EXPECT_EQ(runner.ReportPipeline().name(), "ppDBReport");
    EXPECT_EQ(runner.ReportPipeline().userName(), "DBREPORT");
}

TEST(ReportExecStatements, PacketSizesRoundHalvesToEven)
{
    // The sizes follow count / 200, rounded with halves to the even number and raised to at least
    // 1. So 300 gives 1.5 and becomes 2, 500 gives 2.5 and also becomes 2, 700 gives 3.5 and
    // becomes 4. Rounding halves up would turn 500 into 3 and 900 into 5.
    const std::pair<int, int> cases[] = {{0, 1},   {1, 1},   {100, 1}, {299, 1},     {300, 2},
                                         {500, 2}, {700, 4}, {900, 4}, {100000, 500}};
    for (const auto& [count, packet] : cases) EXPECT_EQ(TQorMainCommonExec::PacketSize(count), packet) << count;
}

TEST(ReportExecStatements, SortFieldsBecomeTheIndex)
{
    struct Case {
        const char* sortFields;
        const char* fields;
        const char* descending;
        std::vector<IndexField> index;
    };
    // Commas part the list into groups and semicolons part a group into fields; a "desc" covers
    // its whole group. In "a;b desc, c" both a and b therefore sort descending while c stays
    // ascending. Both separators come out as ";" in the field names.
    const Case cases[] = {
        {"cr_deposit_date desc", "cr_deposit_date", "cr_deposit_date", {{"cr_deposit_date", true}}},
        {"Name", "Name", "", {{"Name", false}}},
        {"dep_name_upper, trans_code_upper",
         "dep_name_upper;trans_code_upper",
         "",
         {{"dep_name_upper", false}, {"trans_code_upper", false}}},
        {"a;b desc, c", "a;b;c", "a;b", {{"a", true}, {"b", true}, {"c", false}}},
        // A blank after ";" does not cut the second field off.
        {"dep_name_upper; Quick_Code_Descr_Upper",
         "dep_name_upper;Quick_Code_Descr_Upper",
         "",
         {{"dep_name_upper", false}, {"Quick_Code_Descr_Upper", false}}},
        {"", "", "", {}},
    };
    for (const Case& c : cases) {
        // A new runner for each case, so that no index left by the case before can satisfy the
        // checks.
        ReportExecLoggingRunner runner;
        runner.SortFields = c.sortFields;
        runner.ApplySortOrder();
        EXPECT_EQ(runner.IndexFieldNames(), c.fields) << c.sortFields;
        EXPECT_EQ(runner.IndexDescFields(), c.descending) << c.sortFields;
        // This has to stop the test on a difference, because the loop below reads SortIndex at
        // positions taken from the expected list.
        ASSERT_EQ(runner.SortIndex().size(), c.index.size()) << c.sortFields;
        for (size_t i = 0; i < c.index.size(); ++i) {
            EXPECT_EQ(runner.SortIndex()[i].name, c.index[i].name);
            EXPECT_EQ(runner.SortIndex()[i].descending, c.index[i].descending);
        }
    }
}

TEST(ReportExecStatements, ParameterNamesOutsideLiterals)
{
    // Names are unique without regard to case and keep their first spelling: three markers, the
    // third being the first in lower case, give two names.
    EXPECT_EQ(TQorReportQueryParams::NamesIn("Select * from p(:CountOnlyYn, :WhereSQL, :countonlyyn) "),
              (std::vector<std::string>{"CountOnlyYn", "WhereSQL"}));
    // A colon inside quotes starts no parameter, neither in ':no' nor in '::'; only :A is left.
    EXPECT_EQ(TQorReportQueryParams::NamesIn("select ':no' from t where a = :A and b = '::'"),
              (std::vector<std::string>{"A"}));
    TQorReportQueryParams params;
    params.Reset("select * from p(:CountOnlyYn, :WhereSQL)");
    // Set and Value both find a name in whatever case it is written. A parameter the statement has
    // but nobody set answers nullopt, while setting a name the statement lacks throws.
    params.Set("countonlyyn", "y");
    EXPECT_EQ(params.Value("COUNTONLYYN"), std::optional<std::string>("y"));
    EXPECT_EQ(params.Value("WhereSQL"), std::nullopt);
    EXPECT_THROW(params.Set("Other", "x"), qor::Exception);
}

class ReportExecAutoSearch : public ::testing::Test {
protected:
    // The shared state belongs to the process and not to a test, so it is cleared before and after
    // each one; otherwise a notation or a count would leak into the next test.
    ReportExecAutoSearch() : config("XDG_CONFIG_HOME", dir.file("config")) { ClearRapSharedState(); }
    // This body runs before the members are destroyed, so the runner's own destructor still comes
    // after this clearing.
    ~ReportExecAutoSearch() override { ClearRapSharedState(); }
    // Must stay declared before config, whose constructor takes a path from it: members are built
    // in the order of declaration, whatever the initialiser list says. Destruction runs the other
    // way, so the runner goes first and the directory last.
    qortest::TempDir dir;
    qortest::ScopedEnv config;
    ReportExecLoggingRunner runner;
};

TEST_F(ReportExecAutoSearch, FirstEventOfARunDoesNothing)
{
    // The flag starts true, and the first event does no more than turn it off. The tests below set
    // it to false by hand to start from where that event leaves the runner.
    EXPECT_TRUE(runner.SkipNextAutoSearch);
    runner.ReportModule().OnBeforeAutoSearchDialogCreate();
    EXPECT_TRUE(runner.Log.empty());
    EXPECT_FALSE(runner.SkipNextAutoSearch);
}

TEST_F(ReportExecAutoSearch, RefilterKeepsAndRestoresWhenNotAcceptedOrCancelled)
{
    struct Case {
        bool accept, complete;
        std::vector<std::string> log;
        bool reuse;
    };
    // Restoring does not replace discarding: the kept result is dropped at the end in all three
    // cases, and "restore" comes before it when the new result does not stand. ReuseNotation
    // becomes true in just those cases that restore.
    const Case cases[] = {
        {true, true, {"keep", "refilter", "discard"}, false},
        {false, true, {"keep", "refilter", "restore", "discard"}, true},
        {true, false, {"keep", "refilter", "restore", "discard"}, true},
    };
    for (const Case& c : cases) {
        // Runner and shared state live through the whole loop. Without this reset the third case
        // could pass on the ReuseNotation that the second one left true.
        ClearRapSharedState();
        // Starts away from zero, so the zero expected below can only come from the handler.
        RapSharedState().NotationAskCount = 3;
        runner.Log.clear();
        runner.SkipNextAutoSearch = false;
        runner.Accept = c.accept;
        runner.Complete = c.complete;
        runner.HandleAutoSearchRefilter();
        EXPECT_EQ(runner.Log, c.log);
        EXPECT_EQ(RapSharedState().ReuseNotation, c.reuse);
        EXPECT_EQ(RapSharedState().NotationAskCount, 0);
    }
}

TEST_F(ReportExecAutoSearch, AFailedRefilterRestoresAndDiscardsTheKeptResult)
{
    runner.SkipNextAutoSearch = false;
    runner.Fail = true;
    // The exception reaches the caller with its own type, and by then the clean-up has run: the
    // log holds both "restore" and "discard".
    EXPECT_THROW(runner.HandleAutoSearchRefilter(), std::runtime_error);
    EXPECT_EQ(runner.Log, (std::vector<std::string>{"keep", "refilter", "restore", "discard"}));
}

TEST_F(ReportExecAutoSearch, DestroyingARunnerClearsTheStoredNotation)
{
    RapSharedState().ReportNotation = "Draft";
    {
        // The fixture's runner is still alive here; the end of this inner runner alone empties the
        // notation. A runner that goes out of scope thus clears it for the others too.
        ReportExecLoggingRunner other;
    }
    EXPECT_EQ(RapSharedState().ReportNotation, "");
}

TEST_F(ReportExecAutoSearch, CriteriaJoinedInOneRowOrOneRowEach)
{
    // These names cover the rules for labels: underscores become blanks, a closing "_In" is
    // dropped, blanks at the ends are cut and a colon is added. "Notes" has no value and must
    // leave no trace.
    runner.Published = {{"Receipt_Date_Range", "01/01/2026 to 01/31/2026"},
                        {"Notes", ""},
                        {"Department_In", "'PARKS','WATER'"},
                        {"_Odd_", "x"}};
    TQorReportFilters& criteria = runner.CriteriaTable();
    EXPECT_EQ(criteria.Pipeline().name(), "ppFilters");
    EXPECT_EQ(criteria.Pipeline().userName(), "Filters");
    EXPECT_FALSE(criteria.Pipeline().visible());
    ASSERT_TRUE(criteria.JoinedRow());
    criteria.CollectCriteria(&runner);
    EXPECT_TRUE(criteria.Pipeline().visible());
    ASSERT_EQ(criteria.Table().rowCount(), 1);
    // In a joined row all labels share one cell and all values the next, parted by line breaks, so
    // line n of one belongs to line n of the other. An empty value has to drop out of both or the
    // lines would shift.
    EXPECT_EQ(reportExecCell(criteria.Table(), 0, 0), "Receipt Date Range:\r\nDepartment:\r\nOdd:");
    EXPECT_EQ(reportExecCell(criteria.Table(), 0, 1), "01/01/2026 to 01/31/2026\r\n'PARKS','WATER'\r\nx");

    criteria.SetJoinedRow(false);
    criteria.CollectCriteria(&runner);
    // Collecting again replaces the rows and does not add to them: four criteria less the empty
    // one make 3, where the old joined row would have made it 4.
    ASSERT_EQ(criteria.Table().rowCount(), 3);
    EXPECT_EQ(reportExecCell(criteria.Table(), 1, 0), "Department:");
    EXPECT_EQ(reportExecCell(criteria.Table(), 1, 1), "'PARKS','WATER'");

    // Kept across a re-filter: the snapshot comes back whole.
    const std::string file = dir.file("criteria.snap");
    criteria.SaveSnapshot(file);
    // Collecting from null empties the table. That makes the check after LoadSnapshot meaningful,
    // since the rows can then only come from the file.
    criteria.CollectCriteria(nullptr);
    EXPECT_EQ(criteria.Table().rowCount(), 0);
    // A snapshot file that does not exist is no error and leaves the table as it is.
    criteria.LoadSnapshot(dir.file("missing.snap"));
    EXPECT_EQ(criteria.Table().rowCount(), 0);
    criteria.LoadSnapshot(file);
    ASSERT_EQ(criteria.Table().rowCount(), 3);
    EXPECT_EQ(reportExecCell(criteria.Table(), 2, 0), "Odd:");
}

TEST(ReportExecCriteria, FormatRange)
{
    // Each bound is trimmed, not the result, so a range open at one end keeps the blank next to
    // "to". Only when both bounds are blank does the word itself go.
    EXPECT_EQ(TQorReportFilters::FormatRange("", "B"), " to B");
    EXPECT_EQ(TQorReportFilters::FormatRange(" A ", " B "), "A to B");
    EXPECT_EQ(TQorReportFilters::FormatRange("  ", " "), "");
    EXPECT_EQ(TQorReportFilters::FormatRange("A", ""), "A to ");
}

TEST(ReportExecProgress, TotalsStepsAndCancel)
{
    TQorReportProgressForm form;
    EXPECT_EQ(form.windowTitle(), "Report Progress");
    EXPECT_EQ(form.RunState(), TQorReportProgressForm::Running);
    EXPECT_EQ(form.ProgressBar()->value(), 0);
    EXPECT_TRUE(form.lblCount()->text().isEmpty());
    EXPECT_FALSE(form.lblVelnor()->text().contains("Velnor"));

    form.SetRecordTotal(TQorReportProgressForm::HiddenTotal);
    // A child widget counts as visible only once its window is shown. Without this call the check
    // for the hidden label would prove nothing and the later one for the visible label would fail.
    form.show();
    EXPECT_EQ(form.RecordTotal(), 100);
    EXPECT_FALSE(form.lblRecord()->isVisible());
    form.SetRecordTotal(TQorReportProgressForm::CalculatingTotal);
    EXPECT_EQ(form.RecordTotal(), 0);
    EXPECT_TRUE(form.lblRecord()->isVisible());
    EXPECT_EQ(form.lblRecord()->text(), "Calculating number of records...");
    form.LockCancel(true);
    EXPECT_FALSE(form.CancelButton()->isEnabled());
    form.reject();  // Escape while locked changes nothing
    EXPECT_EQ(form.RunState(), TQorReportProgressForm::Running);

    form.SetRecordTotal(702);
    EXPECT_EQ(form.lblRecord()->text(), "Record:");
    EXPECT_EQ(form.ProgressBar()->maximum(), 702);
    EXPECT_EQ(form.ProgressBar()->value(), 0);
    // StepBar moves by the step size and not by one: two steps of 4 give 8, and the label shows
    // the bar's value against the total.
    form.SetBarStepSize(4);
    form.StepBar();
    form.StepBar();
    EXPECT_EQ(form.ProgressBar()->value(), 8);
    EXPECT_EQ(form.lblCount()->text(), "8 of 702");
    // A disabled button ignores click(), so without unlocking first the state would stay Running.
    form.LockCancel(false);
    qortest::saveScreenshot(form, "QorReportProgressForm");
    form.CancelButton()->click();
    EXPECT_EQ(form.RunState(), TQorReportProgressForm::Cancelled);
}

TEST(ReportExecListBoxFrame, CheckKeysTextsAndAll)
{
    TQorListBoxFilterFrame frame;
    int changes = 0;
    frame.OnSelectionChange = [&](QObject*) { ++changes; };
    EXPECT_TRUE(frame.rbAll()->isChecked());
    frame.AddCaptionWithKey("Parks", "10");
    frame.AddCaptionWithKey("Clerk's Office", "20");
    frame.AddCaptionWithKey("Water", "30");

    // A quoted key list selects the items with those keys, switches from "all" to "selected" and
    // enables the list in one call.
    frame.CheckKeys("'10','30'");
    EXPECT_TRUE(frame.rbSelected()->isChecked());
    EXPECT_TRUE(frame.lbItems()->isEnabled());
    std::string text;
    frame.CheckedKeys(text);
    EXPECT_EQ(text, "'10','30'");
    frame.CheckedItemTexts(text);
    EXPECT_EQ(text, "'Parks','Water'");
    frame.QuoteValues = false;
    frame.CheckedItemTexts(text);
    EXPECT_EQ(text, "Parks,Water");
    EXPECT_EQ(frame.CheckedKeysList().count(), 2);
    EXPECT_EQ(frame.CheckedKeysList()[1], "30");
    frame.QuoteValues = true;

    // An item selected straight in the list counts like one set through CheckKeys. The texts come
    // in list order, not in order of selection, and the apostrophe in the caption is doubled
    // inside the quotes.
    frame.lbItems()->item(1)->setSelected(true);
    frame.CheckedItemTexts(text);
    EXPECT_EQ(text, "'Parks','Clerk''s Office','Water'");

    // A blank key list means "all" and not "none": the selection is emptied and the list disabled.
    frame.CheckKeys("  ");
    EXPECT_TRUE(frame.rbAll()->isChecked());
    EXPECT_FALSE(frame.lbItems()->isEnabled());
    EXPECT_TRUE(frame.lbItems()->selectedItems().isEmpty());
    EXPECT_GE(changes, 2);
    frame.Clear();
    EXPECT_EQ(frame.lbItems()->count(), 0);
    EXPECT_EQ(frame.ItemKeys().count(), 0);
}

TEST(ReportExecControlPositions, CaptureFindAndRefuse)
{
    QWidget form;
    form.setObjectName("frmFilter");
    auto* panel = new QFrame(&form);
    panel->setObjectName("pnlDates");
    panel->setGeometry(10, 20, 200, 60);
    auto* edit = new QLabel(panel);
    edit->setObjectName("lblBeginDate");
    edit->setGeometry(5, 6, 70, 18);
    TQorControlPositions positions;
    // The form itself is captured too, so form, panel and label make 3, with a parent before its
    // child: the panel stands at position 1.
    positions.CaptureLayout(&form);
    EXPECT_EQ(positions.Count(), 3);
    // The search ignores case and outer blanks, and names are stored in capitals. Positions are
    // relative to the parent: Left is 5, not the 15 it would be on the form.
    const TQorControlPosition& label = positions.PositionByName(" lblbegindate ");
    EXPECT_EQ(label.Name, "LBLBEGINDATE");
    EXPECT_EQ(label.Left, 5);
    EXPECT_EQ(label.Top, 6);
    EXPECT_EQ(label.Width, 70);
    EXPECT_EQ(label.Height, 18);
    EXPECT_EQ(positions.PositionAt(1)->Name, "PNLDATES");
    EXPECT_EQ(positions.PositionAt(3), nullptr);
    EXPECT_EQ(positions.PositionAt(-1), nullptr);
    // A second capture adds to the first and does not look for duplicates: the label is already
    // there, yet the count goes from 3 to 4.
    positions.CaptureLayout(edit);
    EXPECT_EQ(positions.Count(), 4);
    try {
        // Lookup by name throws where lookup by position answers null, and the message repeats the
        // name as it was asked for, not in capitals.
        positions.PositionByName("edtMissing");
        FAIL();
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), "Control Position edtMissing not found");
    }
}

}  // namespace
