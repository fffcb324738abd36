// The program's report-language functions called from template code: their
// registration, the notation asked once a run through the presenter, the
// starting label and label controls, the overflow caption.
#include <gtest/gtest.h>

#include <QDialog>
#include <QSpinBox>

#include "QorRapFunctions.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"
#include "QorScriptedDialogPresenter.h"

using namespace qor::reports;

namespace {

// Eight lines over ppLines; the detail band's code given.
std::shared_ptr<ReportDefinition> rapFunctionsTemplate(const std::string& start, const std::string& detail,
                                                       const std::string& getText, double detailHeight = 6)
{
    // RTM writes an event's code as a string list in parentheses, so the template code is quoted
    // first and then wrapped, ready to follow "OnStartReport = " or a like property name.
    auto list = [](const std::string& code) { return "(\n      " + QuoteRtmText(code) + ")\n"; };
    std::string t = "object ppReport: Report\n  ArchiveFileName = 'Functions'\n  Tag = 1\n  DataPipeline = ppLines\n";
    // An empty argument leaves the property out altogether, so the report then has no handler for
    // that event, not an empty one.
    if (!start.empty()) t += "  OnStartReport = " + list(start);
    t += "  object Detail: DetailBand\n    Height = " + RtmNumberText(detailHeight) + "\n";
    if (!detail.empty()) t += "    BeforePrint = " + list(detail);
    t += "    object txtName: DBText\n      DataField = 'NAME'\n      Width = 40\n      Height = 5\n    end\n";
    // Shows the same field as txtName but carries the user name 'ReportSortOrder'. The starting
    // label test counts on this one staying blank where txtName prints.
    t += "    object txtSort: DBText\n      DataField = 'NAME'\n      UserName = 'ReportSortOrder'\n"
         "      Left = 100\n      Width = 40\n      Height = 5\n    end\n";
    t += "    object lblNote: Label\n      Caption = ''\n      Left = 50\n      Width = 40\n      Height = 5\n";
    if (!getText.empty()) t += "      OnGetText = " + list(getText);
    t += "    end\n  end\nend\n";
    return BuildReportDefinition(ParseRtm(t), "functions.rtm");
}

// Adds the rows Name0, Name1 and so on under "ppLines", the name the template gives as its
// DataPipeline. The two must stay the same or the detail band has no data.
void rapFunctionsFill(TQorReportPipelines& pipes, int rows = 8)
{
    auto set = std::make_shared<TQorReportRowSet>();
    set->addField("NAME", ReportFieldType::Text);
    for (int i = 0; i < rows; ++i) set->appendRow({std::string("Name") + std::to_string(i)});
    pipes.add("ppLines", "Lines", set);
}

// Lays the report out from fresh pipelines and gathers a copy of each page as the layout hands it
// over. The definition belongs to the caller, so a test can still inspect it after the run.
std::vector<ReportPage> rapFunctionsRun(const std::shared_ptr<ReportDefinition>& def, int rows = 8)
{
    TQorReportPipelines pipes;
    rapFunctionsFill(pipes, rows);
    std::vector<ReportPage> pages;
    TQorReportLayout layout(def, pipes);
    layout.run([&](const ReportPage& p) { pages.push_back(p); });
    return pages;
}

// Registers the routines before each test and takes them away after it, so no test depends on
// another one's registration. The shared state is held by reference, so what a template run
// changes there is seen directly.
class RapFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterQorRoutines(); }
    void TearDown() override { UnregisterQorRoutines(); }
    TQorRapSharedState& state = RapSharedState();
};

TEST_F(RapFunctionsTest, RegisteredInOrderWithSignaturesAndCategory)
{
    const std::vector<std::string> expected = {
        "AssignReportNotation",  "QorTrace", "GetStartingLabel", "SetStartingLabel",    "SetLabelControlsVisible",
        "GetReportLetter",       "InputBox", "Replace",          "ReportPrintingToCSV", "ReportPrintingToExcel",
        "AddDrawCommandToReport"};
    std::vector<std::string> names;
    // The list of functions may hold others as well, so it is narrowed to this category before the
    // order is compared.
    for (const std::string& n : RapFunctionNames())
        if (FindRapFunction(n)->Category() == "QOR Routines") names.push_back(n);
    EXPECT_EQ(names, expected);
    // A function is found by its registered name while its signature is text of its own; parsing
    // the signature shows that the two agree.
    for (const std::string& n : expected) EXPECT_EQ(ParseRapSignature(FindRapFunction(n)->Signature()).name, n);
    EXPECT_EQ(FindRapFunction("Replace")->Signature(),
              "function Replace(const Source: string; const OldString: string;const NewString: string): string;");
}

// The detail height of 250 mm fits once into the 266.7 mm between the margins, so eight rows give
// eight pages and the label asks for the notation on each.
TEST_F(RapFunctionsTest, NotationAskedOncePerRunAgainNextRunNotOnRedraw)
{
    // Eight lines, one per page: the notation is used on every page.
    auto def = rapFunctionsTemplate("", "", "Text := AssignReportNotation", 250);
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // One answer is queued for the whole run, and the count of dialogs below shows that the later
    // pages took the notation from the first.
    presenter.QueueDialog([](QDialog& d) {
        TQorScriptedDialogPresenter::TypeText(d, "Audit copy");
        TQorScriptedDialogPresenter::ClickButton(d, "OK");
    });
    ResetNotationAskCount();
    auto pages = rapFunctionsRun(def);
    ASSERT_GE(pages.size(), 8u);
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
    for (const ReportPage& p : pages) {
        bool found = false;
        for (const PageItem& it : p.items) found = found || it.text == "Audit copy";
        EXPECT_TRUE(found) << p.number;
    }
    // Next run: asked again.
    presenter.QueueDialog([](QDialog& d) {
        TQorScriptedDialogPresenter::TypeText(d, "Second");
        TQorScriptedDialogPresenter::ClickButton(d, "OK");
    });
    ResetNotationAskCount();
    rapFunctionsRun(def);
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_EQ(state.ReportNotation, "Second");
    // A failed re-filter redraws the kept result: not asked.
    ResetNotationAskCount();
    // The run uses the flag up: it is false again afterwards, so the run after that would ask. No
    // answer is queued here, and the dialog count stays at 2.
    state.ReuseNotation = true;
    rapFunctionsRun(def);
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_EQ(state.ReportNotation, "Second");
    EXPECT_FALSE(state.ReuseNotation);
}

TEST_F(RapFunctionsTest, StartingLabelAndLabelControls)
{
    // Paper 279.4 - 2 * 6.35 = 266.7 high, detail 26.67: 10 rows; 2 columns.
    struct Case {
        // The start is counted down the columns: (column - 1) * 10 + row, so row 3 of column 2 is
        // 1 * 10 + 3 = 13.
        int row, column, start;
    };
    for (const Case& c : {Case{3, 2, 13}, Case{1, 1, 1}, Case{10, 1, 10}}) {
        SCOPED_TRACE(c.start);
        std::string detail = "SetLabelControlsVisible(Report, Start, False)";
        // Start is declared in OnStartReport and used in the detail's BeforePrint, so the variable
        // has to outlive the handler that declares it. The height of 26.6 lets ten rows take 266
        // of the 266.7 mm.
        auto def = rapFunctionsTemplate("var Start: integer; GetStartingLabel(Report, Start)", detail, "", 26.6);
        def->columns = 2;
        // Stands in for the dialog: it checks the grid offered, fills in the choice and returns
        // true as if it had been accepted.
        SetStartingLabelDialog([&](int rows, int columns, int& row, int& column) {
            EXPECT_EQ(rows, 10);
            EXPECT_EQ(columns, 2);
            row = c.row;
            column = c.column;
            return true;
        });
        auto pages = rapFunctionsRun(def, 3);
        // The function above refers to the loop's own case, so it is removed before that case goes
        // out of scope.
        SetStartingLabelDialog({});
        // The first start-1 positions print blank, then the three names;
        // the sort-order text never prints.
        std::vector<std::string> texts;
        for (const PageItem& it : pages[0].items)
            if (it.kind == PageItem::Kind::Text && !it.text.empty()) texts.push_back(it.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"Name0", "Name1", "Name2"}));
        // Name0 sits at the chosen position: down the first column, then the second.
        const int pos = c.start - 1;
        // For start 13, pos is 12: column 12 / 10 = 1 and row 12 % 10 = 2. With columns of 101.6
        // mm, Name0 is expected at x = 6.35 + 101.6 = 107.95 and y = 6.35 + 53.2 = 59.55.
        const double colWidth = (215.9 - 2 * 6.35) / 2;
        for (const PageItem& it : pages[0].items)
            if (it.text == "Name0") {
                EXPECT_NEAR(it.x, 6.35 + colWidth * (pos / 10), 1e-6);
                EXPECT_NEAR(it.y, 6.35 + 26.6 * (pos % 10), 1e-6);
            }
        EXPECT_EQ(def->bandsPerRecord, 1);  // the template is as written after the run
        EXPECT_TRUE(def->detail->components[0].visible);
        EXPECT_TRUE(def->detail->components[1].visible);
    }
}

// A height of zero cannot be divided into the page, so the row count falls back to ten and the run
// must still end normally.
TEST_F(RapFunctionsTest, LabelRowsOfABandWithoutHeightAreTen)
{
    auto def = rapFunctionsTemplate("", "SetLabelControlsVisible(Report, 1, True)", "", 0);
    EXPECT_EQ(RapLabelRows(*def), 10);
    EXPECT_NO_THROW(rapFunctionsRun(def, 2));
}

TEST_F(RapFunctionsTest, TextFunctionsAndTheOverflowCaption)
{
    struct Case {
        const char* code;
        const char* text;
    };
    // Each piece of code sets Text in the label's OnGetText. The last one names a letter that does
    // not exist and expects empty text, not an error.
    const Case cases[] = {
        {"Text := Replace('a-b-c', '-', '+')", "a+b+c"},
        {"if ReportPrintingToCSV(Report) or ReportPrintingToExcel(Report) then Text := 'file' else Text := 'no'", "no"},
        {"QorTrace('x'); Text := 'traced'", "traced"},
        {"GetReportLetter('/nowhere/x.rtm', Text)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto def = rapFunctionsTemplate("", "", c.code);
        auto pages = rapFunctionsRun(def, 1);
        bool found = false;
        // Matching by component name means that an empty text also has to come from a label item
        // on the page; a missing item leaves found false.
        for (const PageItem& it : pages[0].items)
            if (it.component && it.component->name == "lblNote") found = it.text == c.text;
        EXPECT_TRUE(found);
    }
    // The caption box: 20 x 10 mm at the right edge of the print position.
    auto def = rapFunctionsTemplate("", "AddDrawCommandToReport('', Report)", "");
    auto pages = rapFunctionsRun(def, 1);
    const PageItem* drawn = nullptr;
    for (const PageItem& it : pages[0].items)
        if (it.text == "Continued...") drawn = &it;
    // The checks below read through the pointer, so the test stops here if the caption was not
    // drawn.
    ASSERT_NE(drawn, nullptr);
    EXPECT_DOUBLE_EQ(drawn->width, 20);
    EXPECT_DOUBLE_EQ(drawn->height, 10);
    // Paper width less the right margin and the box itself: 215.9 - 6.35 - 20 = 189.55 mm.
    EXPECT_NEAR(drawn->x, 215.9 - 6.35 - 20, 1e-9);
}

TEST_F(RapFunctionsTest, InputBoxGivesTheDefaultWhenCancelled)
{
    auto def = rapFunctionsTemplate("", "", "Text := InputBox('Caption', 'Prompt', 'fallback')");
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // Escape closes the dialog without accepting it, so the third argument of InputBox must come
    // back as the text.
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::PressEscape(d); });
    auto pages = rapFunctionsRun(def, 1);
    bool found = false;
    for (const PageItem& it : pages[0].items) found = found || it.text == "fallback";
    EXPECT_TRUE(found);
}

}  // namespace
