// The fixture template that uses every report-language function and every
// component of the program, printed to PDF; and the designer over it: edit,
// save, reopen, print what its preview showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>

#include "KYSRapFunctions.h"
#include "QorReportComponents.h"
#include "QorReportDesigner.h"
#include "QorReportDevices.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"
#include "QorScriptedDialogPresenter.h"
#include "SyRptColumnCollectionsReportUnit.h"
#include "TestSupport.h"

using namespace qor::reports;
namespace fs = std::filesystem;

namespace {

// Prints one fixture template end to end, then runs the report designer over copies of it. Three
// rows go into a pipeline, the template is loaded and laid out against it, and the outcome is read
// either as page items or as text extracted from a PDF. Functions, components and lookups are
// registered for the whole program, so the fixture sets them up before each test and withdraws
// them afterwards. Questions asked by the report's code are answered by dialogs queued beforehand,
// in the order they appear. The designer tests compare their copy with the untouched fixture.
std::string kysFixturePath()
{
    return std::string(QOR_KYS_REPORTS_FIXTURES) + "/everything.rtm";
}

// Values are appended by position, so the order of addField calls is a contract with the row
// lambda: eleven text fields, then AMOUNT, then ENTRY_ID. Adding a field means changing both
// places.
void kysFixtureFill(TQorReportPipelines& pipes)
{
    auto set = std::make_shared<TQorReportRowSet>();
    for (const char* f : {"PAYEE", "NOTE", "ISSUED", "CLEARED", "CLEARED_YN", "FUND", "ACTIVITY", "ACCOUNT",
                          "SUBACCOUNT", "VOID_YN", "BANK"})
        set->addField(f, ReportFieldType::Text);
    set->addField("AMOUNT", ReportFieldType::Money);
    set->addField("ENTRY_ID", ReportFieldType::Integer);
    // Activity, account and subaccount are the same in each row, so the fund alone tells the
    // account numbers apart: fund 10 prints as 10-200-3000.01 and fund 20 as 20-200-3000.01.
    auto row = [&](const char* payee, const char* note, const char* issued, const char* cleared, const char* yn,
                   const char* fund, const char* voidYn, const char* bank, const char* amount, int64_t entry) {
        set->appendRow({std::string(payee), std::string(note), std::string(issued), std::string(cleared),
                        std::string(yn), std::string(fund), std::string("200"), std::string("3000"), std::string("01"),
                        std::string(voidYn), std::string(bank), qor::Money::parse(amount), entry});
    };
    // "N/A" and the two odd dates are there to be blanked: the PDF test expects none of them in
    // print. The lower-case "y" must still tick the check box.
    row("Acme Supply", "N/A", "12/30/1899", "01/01/0100", "y", "10", "N", "First National", "1234.56", 7);
    // The zero amount covers "0/00" in the split-number column, and "Monthly" is expected in lower
    // case.
    row("Bell Hardware", "Monthly", "03/15/2026", "03/20/2026", "N", "20", "N", "Second Savings", "0", 8);
    // The void check separates the totals. The plain total counts it: 1,234.56 + 0 + 50 =
    // 1,284.56. The total that skips hidden lines stays at 1,234.56, and 1,334.56 would mean the
    // 50 had been added twice.
    row("Voided Co", "", "03/16/2026", "", "T", "10", "Y", "Third Trust", "50", 9);
    pipes.add("ppChecks", "Checks", set);
}

// Runs pdftotext and returns what it writes to standard output, which the final "-" selects;
// -layout keeps words of one printed line together. The quotes pass a path with blanks as one
// argument.
std::string kysFixturePdfText(const std::string& pdf)
{
    std::string text;
    if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        // popen starts a shell, so a missing or failing pdftotext shows up here as a non-zero
        // status and not as a null stream.
        EXPECT_EQ(pclose(p), 0);
    }
    return text;
}

// Texts keep page and item order and empty ones are left out, so comparing two results also
// compares the order of printing.
std::vector<std::string> kysFixtureTexts(const std::vector<ReportPage>& pages)
{
    std::vector<std::string> texts;
    for (const ReportPage& p : pages)
        for (const PageItem& it : p.items)
            if (it.kind == PageItem::Kind::Text && !it.text.empty()) texts.push_back(it.text);
    return texts;
}

class KysReportFixtureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Templates refer to functions and components by name, so both kinds are registered before
        // a definition is loaded. TearDown withdraws them in reverse order.
        RegisterQorRoutines();
        RegisterKysRoutines();
        RegisterQorReportComponents();
        RegisterColumnCollectionsLabel();
        // Entry 7 of the first row is an e-check and entry 8 of the second is not; entry 9 of the
        // void row has no type at all.
        SetBankAccountEntryTypeLookup([](int64_t key) -> std::optional<std::string> {
            if (key == 7) return std::string("E-Check");
            if (key == 8) return std::string("Check");
            return std::nullopt;
        });
        // Answers the starting-label question in code with the first row and column, accepted, so
        // it takes no dialog from the presenter's queue.
        SetStartingLabelDialog([](int, int, int& row, int& column) {
            row = 1;
            column = 1;
            return true;
        });
        kysFixtureFill(pipes);
    }
    void TearDown() override
    {
        // Empty functions replace the test's own, so neither answer stays in force for later
        // tests.
        SetStartingLabelDialog({});
        SetBankAccountEntryTypeLookup({});
        UnregisterColumnCollectionsLabel();
        UnregisterQorReportComponents();
        UnregisterKysRoutines();
        UnregisterQorRoutines();
    }
    // The questions of one run: the notation (the check message shares it:
    // asked once), the options (kept), the batch (cancelled: the default).
    void answerTheRun()
    {
        // Without the reset a second run in the same test would keep the earlier notation, and the
        // first queued dialog would meet the wrong question.
        ResetNotationAskCount();
        presenter.QueueDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Report Notation");
            TQorScriptedDialogPresenter::TypeText(d, "Audit copy");
            TQorScriptedDialogPresenter::ClickButton(d, "OK");
        });
        // OK without a change keeps the options as the dialog opened them, which the PDF test sees
        // as "Detail report".
        presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "btnOK"); });
        presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::PressEscape(d); });
    }
    // The template is read from disk on each call, so after a designer's Save this prints what was
    // really stored.
    std::string printToPdf(const std::string& templatePath, const std::string& name)
    {
        auto def = LoadReportDefinition(templatePath);
        TQorReportLayout layout(def, pipes);
        const std::string pdf = dir.file(name);
        PrintReportToFile(layout, "Portable Document Format (PDF)", pdf, {});
        return kysFixturePdfText(pdf);
    }

    qortest::TempDir dir;
    TQorReportPipelines pipes;
    TQorScriptedDialogPresenter presenter;
    // Initialised from presenter and therefore declared after it.
    TScopedDialogPresenter scoped{presenter};
};

TEST_F(KysReportFixtureTest, EveryFunctionAndComponentPrintsToPdf)
{
    answerTheRun();
    const std::string text = printToPdf(kysFixturePath(), "everything.pdf");
    // Notation, options and batch make three; a fourth would mean that the check message had asked
    // for its own text.
    EXPECT_EQ(presenter.Dialogs.size(), 3u);
    for (const char* expected : {"Check Register - Audit copy",
                                 "Message: Audit copy",
                                 "Batch B-1 letter []",
                                 "Payroll Summary",
                                 "Output: screen",
                                 "Detail report",
                                 "ACME SUPPLY",
                                 "BELL HARDWARE",
                                 "monthly",
                                 "____________",
                                 "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS AND 56 CENTS",
                                 "1234/56",
                                 "0/00",
                                 "10-200-3000.01",
                                 "20-200-3000.01",
                                 "E-Check",
                                 "Paper",
                                 "03/15/2026",
                                 "03/20/2026",
                                 "1,284.56",
                                 "Continued..."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Blanked texts, the hidden sort order and the void check (whose amount
    // only the plain total counts) do not print.
    for (const char* absent : {"N/A", "n/a", "12/30/1899", "01/01/0100", "sort", "VOIDED", "Third Trust", "1,334.56"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_NE(text.find("Checks printed"), std::string::npos);
    // The search for the total starts at its caption, because the first check's own amount is also
    // 1,234.56 and could satisfy a search from the top.
    const size_t shown = text.find("Checks printed");
    EXPECT_NE(text.find("1,234.56", shown), std::string::npos);

    // The check boxes read Y/N: y is ticked, N is not; the printing device
    // is seen by the code.
    answerTheRun();
    // The second run reads page items instead of a PDF, since the state of a check box is not
    // found in extracted text.
    auto def = LoadReportDefinition(kysFixturePath());
    TQorReportLayout layout(def, pipes);
    // The device is set before the run because the template's code looks at it: the line that read
    // "Output: screen" in the PDF must now read "Output: file".
    layout.setPrintDevice(true, "Excel File");
    std::vector<ReportPage> pages;
    layout.run([&](const ReportPage& p) { pages.push_back(p); });
    std::vector<bool> checks;
    for (const PageItem& it : pages[0].items)
        if (it.kind == PageItem::Kind::CheckBox) checks.push_back(it.checked);
    // Two boxes for three rows: "y" of the first, "N" of the second, and none for the void check,
    // which does not print.
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
    const auto texts = kysFixtureTexts(pages);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Output: file"), texts.end());
}

TEST_F(KysReportFixtureTest, DesignerEditsSavesAndPrintsWhatItsPreviewShows)
{
    // Save writes to the file the designer was opened on, so it works on a copy and the fixture
    // stays available for comparison.
    const std::string copy = dir.file("register.rtm");
    fs::copy_file(kysFixturePath(), copy);
    // Settings kept under XDG_CONFIG_HOME go to the temporary directory and not to the account
    // running the tests.
    qortest::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
    // The notation of this run is known: the preview asks nothing of it.
    RapSharedState().ReportNotation = "Audit copy";
    RapSharedState().NotationAskCount = 1;

    // The designer gets a pointer to the pipelines. They belong to the fixture object and so
    // outlive this local form.
    TQorReportDesignerForm designer(copy, &pipes);
    // Palette pages, and the functions by category.
    auto* palette = designer.findChild<QTabWidget*>("tbPalette");
    ASSERT_NE(palette, nullptr);
    std::vector<std::string> pages;
    for (int i = 0; i < palette->count(); ++i) pages.push_back(palette->tabText(i).toStdString());
    EXPECT_EQ(pages, (std::vector<std::string>{"Standard Components", "Velnor Components", "Payroll Components"}));
    auto* functions = designer.findChild<QTreeWidget*>("tvFunctions");
    ASSERT_EQ(functions->topLevelItemCount(), 2);
    EXPECT_EQ(functions->topLevelItem(0)->text(0), "QOR Routines");
    EXPECT_EQ(functions->topLevelItem(0)->childCount(), 11);
    EXPECT_EQ(functions->topLevelItem(1)->childCount(), 7);

    // ASSERT and not EXPECT, because the property calls that follow act on whatever is selected.
    ASSERT_TRUE(designer.SelectObject("lblTitle"));
    EXPECT_EQ(designer.SelectedEvents(), std::vector<std::string>{"OnGetText"});
    EXPECT_TRUE(designer.SetSelectedProperty("Caption", "Check Journal"));
    ASSERT_TRUE(designer.SelectObject("txtPayee"));
    EXPECT_TRUE(designer.SetSelectedProperty("DataField", "BANK"));
    // A refused value must leave the property alone; the comparison of the saved file further down
    // would show a changed Width.
    EXPECT_FALSE(designer.SetSelectedProperty("Width", "wide"));
    EXPECT_NE(designer.Message().find("not a valid number"), std::string::npos);
    EXPECT_EQ(designer.CheckCode(), "");
    ASSERT_GT(designer.RefreshPreview(), 0);
    designer.show();
    // Lets the form lay out and paint itself before the screenshot is taken.
    QApplication::processEvents();
    qortest::saveScreenshot(designer, "TQorReportDesignerForm");
    // Taken before saving, to be held against the pages printed from the reopened file.
    const std::vector<std::string> previewTexts = kysFixtureTexts(designer.PreviewPages());
    ASSERT_TRUE(designer.Save());
    EXPECT_FALSE(designer.Modified());
    designer.hide();

    // The file: the caption still on line 2; everything but the two edits
    // as it was.
    const std::string saved = qortest::readFile(copy);
    EXPECT_EQ(saved.substr(0, saved.find("\r\n", saved.find("\r\n") + 2)),
              "object ppReport: Report\r\n  ArchiveFileName = 'Check Register&GL'");
    // The expected file is the untouched fixture with the two edits applied to its model.
    // Components are children of bands, hence the two loops, and comparing whole files catches a
    // change to anything else.
    RtmObject expected = LoadRtmFile(kysFixturePath());
    for (RtmObject& band : expected.children)
        for (RtmObject& c : band.children) {
            if (c.name == "lblTitle") c.set("Caption", RtmValue::Text("Check Journal"));
            if (c.name == "txtPayee") c.set("DataField", RtmValue::Text("BANK"));
        }
    EXPECT_EQ(saved, WriteRtm(expected));

    // Reopened and printed: the new caption and field, as the preview showed.
    auto def = LoadReportDefinition(copy);
    TQorReportLayout layout(def, pipes);
    std::vector<ReportPage> printed;
    layout.run([&](const ReportPage& p) { printed.push_back(p); });
    // Must come before answerTheRun, which resets the notation count and would make the report ask
    // again.
    EXPECT_EQ(kysFixtureTexts(printed), previewTexts);
    answerTheRun();
    const std::string text = printToPdf(copy, "journal.pdf");
    // (the title's code puts the notation after "Register", no longer there)
    EXPECT_NE(text.find("Check Journal\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Check Register"), std::string::npos);
    // The payee text now shows the bank, in capitals as the payee was before, so changing the
    // field left the text's other treatment in place.
    EXPECT_NE(text.find("FIRST NATIONAL"), std::string::npos);
    EXPECT_EQ(text.find("ACME SUPPLY"), std::string::npos);
}

TEST_F(KysReportFixtureTest, DesignerPaletteMenusAndCodeChecks)
{
    const std::string copy = dir.file("register.rtm");
    fs::copy_file(kysFixturePath(), copy);
    qortest::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
    TQorReportDesignerForm designer(copy, &pipes);

    // New components go on the selected band with what the engine needs.
    ASSERT_TRUE(designer.SelectObject("Summary"));
    // A new component is named after its class with a number added, and becomes the selected
    // object. Its data field is PAYEE, the first field of the pipeline.
    EXPECT_EQ(designer.AddComponent("QORDBCalc"), "QORDBCalc1");
    EXPECT_TRUE(designer.SelectedObject()->flag("SkipInvisibleDetailLines"));
    EXPECT_EQ(designer.SelectedObject()->text("DataField"), "PAYEE");
    designer.ClickMenuItem("DoNotSkipInvisibleDetailLines");
    // True is passed as the fallback, so false can only come from a value the menu item stored and
    // not from a missing property. The checks on Caption and LowerCase below use the same device.
    EXPECT_FALSE(designer.SelectedObject()->flag("SkipInvisibleDetailLines", true));
    EXPECT_EQ(designer.AddComponent("SyRptColumnCollectionsLabel"), "SyRptColumnCollectionsLabel1");
    EXPECT_EQ(designer.SelectedObject()->text("Caption", "x"), "");
    ASSERT_TRUE(designer.SelectObject("txtNote"));
    // Upper and lower case exclude each other: choosing one must also switch the other off.
    designer.ClickMenuItem("UpperCase");
    EXPECT_TRUE(designer.SelectedObject()->flag("UpperCase"));
    EXPECT_FALSE(designer.SelectedObject()->flag("LowerCase", true));
    designer.DeleteSelected();
    // SelectObject returns false for a name that is no longer in the template, and the code check
    // after it shows that no remaining event depends on the deleted text.
    EXPECT_FALSE(designer.SelectObject("txtNote"));
    EXPECT_EQ(designer.CheckCode(), "");

    // Code that does not compile names the file, object, line and column.
    ASSERT_TRUE(designer.SelectObject("Detail"));
    // The expression lacks its right operand. SetEventCode takes it as it is; the error comes from
    // CheckCode, and RefreshPreview then reports 0.
    designer.SetEventCode("BeforePrint", "Detail.Visible := 1 +");
    const std::string message = designer.CheckCode();
    EXPECT_NE(message.find("register.rtm("), std::string::npos) << message;
    EXPECT_NE(message.find("Detail.BeforePrint (column"), std::string::npos) << message;
    EXPECT_EQ(designer.RefreshPreview(), 0);

    // Closing with changes asks; No leaves the file alone.
    presenter.QueueAnswer(mrNo);
    designer.done(QDialog::Accepted);
    EXPECT_EQ(presenter.Messages.size(), 1u);
    // Nothing was saved in this test, so after No the copy must still equal the fixture despite
    // the edits above.
    EXPECT_EQ(qortest::readFile(copy), qortest::readFile(kysFixturePath()));
}

}  // namespace
