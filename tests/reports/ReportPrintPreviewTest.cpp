// The preview's toolbar, keys, zoom steps, find panel, filter-criteria box
// and e-mail, driven through the real window by QTest; modal windows are
// answered by the scripted presenter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <fstream>

#include "QorExceptions.h"
#include "QorMemIniFile.h"
#include "QorPrefsReportEmailExecUnit.h"
#include "QorPrintPreviewUnit.h"
#include "QorReportBuilderDM.h"
#include "QorReportFilters.h"
#include "QorReportPreview.h"
#include "QorScriptedDialogPresenter.h"
#include "QorSearchPreview.h"
#include "ReportFixture.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Both overrides do nothing, so what a test or the preferences object writes stays in memory for
// the whole test. No settings file on disk is read or changed.
class PrintPreviewMemIni : public TQORMemIniFile {
public:
    void UpdateFile() override {}
    void ReloadSections() override {}
};

// Stands in for a report's criteria with one fixed property, Department_In = PARKS, so the filter
// test has something to collect without building a real criteria object.
class PrintPreviewCriteria : public IQorPublishedCriteria {
public:
    std::vector<TQorPublishedProperty> PublishedProperties() const override { return {{"Department_In", "PARKS"}}; }
};

// The fixture template with its sub-report as a drill-down (collapsed
// unless expanded) and, with `filters`, the criteria printed in the title.
std::string printPreviewTemplate(const qortest::TempDir& dir, bool filters)
{
    // Carriage returns are stripped first so that the search strings, which end in a bare newline,
    // match whichever line ends the fixture has. The crlf flag remembers whether to put them back.
    std::string text = qortest::readFile(qortest::ReportFixturePath());
    const bool crlf = text.find("\r\n") != std::string::npos;
    std::erase(text, '\r');
    const std::string master = "      MasterFields = 'RECEIPT'\n";
    const auto at = text.find(master);
    // EXPECT rather than ASSERT, because the fatal form can't be used in a function that returns a
    // value. A failure here means the fixture's wording has changed and the inserted text no
    // longer has its anchor.
    EXPECT_NE(at, std::string::npos);
    text.insert(at + master.size(), "      DrillDownComponent = 'txtReceipt'\n");
    if (filters) {
        const std::string title = "  object Title: TitleBand\n    Height = 8\n";
        const auto t = text.find(title);
        EXPECT_NE(t, std::string::npos);
        // The property name is in lower case and the pipeline name in capitals on purpose:
        // PrintPreviewTemplate relies on this spelling to show that the pipeline line is
        // recognised in any case.
        text.insert(t + title.size(),
                    "    object txtFilters: DBText\n      datapipeline = PPFILTERS\n      DataField = 'FieldValues'\n"
                    "      Left = 120\n      Width = 60\n      Height = 5\n    end\n");
    }
    // The template's own line ends.
    if (crlf)
        for (auto n = text.find('\n'); n != std::string::npos; n = text.find('\n', n + 2)) text.insert(n, "\r");
    // The two variants get different file names, so one test can build both in the same folder
    // without the second overwriting the first.
    const std::string file = dir.file(filters ? "filters.rtm" : "plain.rtm");
    qortest::writeFile(file, text);
    return file;
}

// Returns the object names of the toolbar's widgets from left to right. It relies on the toolbar
// being a nested layout and the first item of the window's layout. Items that hold no widget, such
// as spacers, are skipped, so moving a spacer does not change the result.
std::vector<std::string> printPreviewToolbarOrder(QWidget& preview)
{
    QLayout* layout = preview.layout()->itemAt(0)->layout();
    std::vector<std::string> names;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget()) names.push_back(w->objectName().toStdString());
    return names;
}

}  // namespace

TEST(PrintPreviewTemplate, PrintsFiltersByAnyCaseOfThePipelineLine)
{
    qortest::TempDir dir;
    EXPECT_FALSE(TemplatePrintsFilters(""));
    EXPECT_FALSE(TemplatePrintsFilters("   "));  // no file system access
    // The fixture as it stands has no object on the filters pipeline. A blank path gives the same
    // answer, but a named file that does not exist throws, as the last check shows.
    EXPECT_FALSE(TemplatePrintsFilters(qortest::ReportFixturePath()));
    EXPECT_TRUE(TemplatePrintsFilters(printPreviewTemplate(dir, true)));
    EXPECT_FALSE(TemplatePrintsFilters(printPreviewTemplate(dir, false)));
    EXPECT_THROW(TemplatePrintsFilters(dir.file("missing.rtm")), qor::EInOutError);
}

class PrintPreviewTest : public ::testing::Test {
protected:
    // Feeds the module the fixture's data, template and a fixed print date, so page contents don't
    // depend on the day of the run. The mail settings point at the in-memory options, which a test
    // may fill before it opens the preview.
    PrintPreviewTest() : config("XDG_CONFIG_HOME", dir.file("config")), scoped(presenter)
    {
        qortest::FillReportFixture(module.Pipelines());
        module.SetTemplateFile(qortest::ReportFixturePath());
        module.SetPrintDateTime(qortest::ReportFixtureDate());
        module.EmailSettingsFile = &options;
    }
    // Opens the preview and runs the script in it, at a fixed size.
    void inPreview(const std::function<void(TQorReportPreviewForm&)>& script)
    {
        bool ran = false;
        presenter.QueueDialog([&](QDialog& dialog) {
            // Set by the handler and checked after PrintToDevice. Without it, a preview that never
            // opened would skip the script, and the test would pass with none of its checks made.
            ran = true;
            // A cast to a reference throws when the dialog is of another type, so the script can't
            // go on with the wrong window.
            auto& preview = dynamic_cast<TQorReportPreviewForm&>(dialog);
            // The window state is cleared before the resize, since a maximised window would not
            // keep the fixed size. Handling the pending events then lets the layout settle before
            // the script measures zoom or sends clicks.
            preview.setWindowState(Qt::WindowNoState);
            preview.resize(1100, 760);
            preview.show();
            QApplication::processEvents();
            script(preview);
            // A script may close the window itself, as the Escape check does. Only a preview that
            // is still open is rejected here, which lets the modal call return.
            if (preview.isVisible()) preview.reject();
        });
        module.PrintToDevice("Screen");
        EXPECT_TRUE(ran);
    }

    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. The folder must exist before the environment override that uses it, the presenter
    // before its scoped registration, and the options before the module, which holds a pointer to
    // them.
    qortest::TempDir dir;
    qortest::ScopedEnv config;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
    PrintPreviewMemIni options;
    TQorReportBuilderDataModule module;
};

TEST_F(PrintPreviewTest, ToolbarOrderHintsAndPictures)
{
    inPreview([](TQorReportPreviewForm& preview) {
        // The whole list is compared at once, so a button that is added, removed or moved fails
        // here, as does a renamed object.
        EXPECT_EQ(printPreviewToolbarOrder(preview),
                  (std::vector<std::string>{"btnPrint", "btnEmail", "btnAutoSearch", "btnFind", "btnWholePage",
                                            "btnPageWidth", "btn100Percent", "btnZoomIn", "btnZoomOut",
                                            "edtZoomPercentage", "btnFirst", "btnPrior", "edtPageNo", "btnNext",
                                            "btnLast", "btnCancel", "ckbShowFilterCriteria"}));
        const std::pair<const char*, const char*> hints[] = {
            {"btnWholePage", "Whole Page (Ctrl-1)"}, {"btnPageWidth", "Page Width (Ctrl-2)"},
            {"btn100Percent", "100% (Ctrl-3)"},      {"btnPrint", "Print (Ctrl-P)"},
            {"btnFirst", "First Page (Ctrl-Home)"},  {"btnNext", "Next Page (Ctrl-PgDn)"},
            {"btnLast", "Last Page (Ctrl-End)"},     {"btnPrior", "Prior Page (Ctrl-PgUp)"},
            {"btnCancel", "Close (Escape)"},         {"btnAutoSearch", "Filter Data (Ctrl-A)"},
            {"btnEmail", "Email (Ctrl-E)"},          {"btnFind", "Show the Find Text Toolbar (Ctrl-F)"},
            {"btnZoomIn", "Zoom In (Ctrl-I)"},       {"btnZoomOut", "Zoom Out (Ctrl-O)"},
        };
        for (const auto& [name, hint] : hints) {
            auto* b = preview.findChild<QToolButton*>(name);
            // In a lambda the fatal check leaves only the lambda. That is enough to keep the next
            // line from using a null button, and inPreview still closes the window.
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->toolTip().toStdString(), hint);
        }
        for (const char* name : {"btnAutoSearch", "btnZoomIn", "btnZoomOut"})
            EXPECT_FALSE(preview.findChild<QToolButton*>(name)->icon().isNull()) << name;
        EXPECT_EQ(preview.findChild<QToolButton*>("btnZoomIn")->text(), "in");
        EXPECT_EQ(preview.findChild<QToolButton*>("btnZoomOut")->text(), "out");
        // The fixture does not print the criteria.
        EXPECT_FALSE(preview.filterCriteriaVisible());
        qortest::saveScreenshot(preview, "print_preview_toolbar");
    });
}

TEST_F(PrintPreviewTest, KeysWorkFromTheWindowAndItsControls)
{
    inPreview([&](TQorReportPreviewForm& preview) {
        QWidget* viewer = preview.findChild<QWidget*>("sbxViewer");
        // Keys are sent to the scrolling viewer rather than to the window, so the shortcuts must
        // work while a child control receives the key.
        QTest::keyClick(viewer, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(preview.zoom(), PreviewZoom::WholePage);
        QTest::keyClick(viewer, Qt::Key_2, Qt::ControlModifier);
        EXPECT_EQ(preview.zoom(), PreviewZoom::PageWidth);
        QTest::keyClick(viewer, Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(preview.zoom(), PreviewZoom::Percent100);
        EXPECT_EQ(preview.calculatedZoom(), 100);
        // Zoom steps of exactly ten points of the calculated zoom, shown in
        // the percentage edit.
        QTest::keyClick(viewer, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(preview.calculatedZoom(), 90);
        QTest::keyClick(viewer, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(preview.calculatedZoom(), 80);
        QTest::keyClick(viewer, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(preview.calculatedZoom(), 90);
        EXPECT_EQ(preview.findChild<QSpinBox*>("edtZoomPercentage")->value(), 90);
        QTest::keyClick(viewer, Qt::Key_2, Qt::ControlModifier);
        // The page-width zoom depends on the size of the window, so it is measured here rather
        // than written as a number. The button must add ten to that calculated value, not to the
        // last percentage that was set by hand.
        const int width = preview.calculatedZoom();
        QTest::mouseClick(preview.findChild<QToolButton*>("btnZoomIn"), Qt::LeftButton);
        EXPECT_EQ(preview.calculatedZoom(), width + 10);

        // Walks the three pages of the fixture: End goes to 3, PageUp to 2, Home to 1 and PageDown
        // to 2. Each step starts from the page the step before it left.
        QTest::keyClick(viewer, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 3);
        QTest::keyClick(viewer, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 2);
        QTest::keyClick(viewer, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 1);
        QTest::keyClick(viewer, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 2);

        // Ctrl-F opens the find panel with the focus in its edit; the keys
        // still work from the panel's check boxes.
        auto* find = preview.findChild<QToolButton*>("btnFind");
        QTest::keyClick(viewer, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(preview.findToolbarVisible());
        EXPECT_EQ(find->toolTip(), "Hide the Find Text Toolbar (Ctrl-F)");
        EXPECT_EQ(QApplication::focusWidget(), preview.findChild<QLineEdit*>("edtSearch"));
        auto* caseBox = preview.findChild<QCheckBox*>("ckbCaseSensitive");
        QTest::keyClick(caseBox, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(preview.zoom(), PreviewZoom::WholePage);
        // Sent from a radio button inside the panel that is about to close: the same key that
        // opened the panel must hide it and turn the button's hint back.
        QTest::keyClick(preview.findChild<QRadioButton*>("rbCurrPage"), Qt::Key_F, Qt::ControlModifier);
        EXPECT_FALSE(preview.findToolbarVisible());
        EXPECT_EQ(find->toolTip(), "Show the Find Text Toolbar (Ctrl-F)");

        // Ctrl-P opens the print dialog (cancelled here); Ctrl-A does nothing
        // while the report has no auto-search.
        presenter.QueueDialog([](QDialog& dialog) { TQorScriptedDialogPresenter::PressEscape(dialog); });
        QTest::keyClick(viewer, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(presenter.Dialogs.back(), "TQorReportPrintDialog");
        // The hook would count each filter dialog about to be created. A count still at zero after
        // Ctrl-A shows that the key was ignored, not merely that no dialog was seen.
        int filters = 0;
        module.OnBeforeAutoSearchDialogCreate = [&] { ++filters; };
        QTest::keyClick(viewer, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(filters, 0);
        // Escape closes, with Ctrl held too.
        QTest::keyClick(viewer, Qt::Key_Escape, Qt::ControlModifier);
        EXPECT_EQ(preview.result(), QDialog::Rejected);
        EXPECT_FALSE(preview.isVisible());
    });
}

// The steps build on each other: the message count, the check boxes and the last search carry over
// from one block to the next. Reordering them changes the expected numbers.
TEST_F(PrintPreviewTest, FindWithAndWithoutHitsAndTheOptionsInStep)
{
    inPreview([&](TQorReportPreviewForm& preview) {
        preview.ShowHideFindToolbar();
        TQorSearchPreview& panel = preview.searchPanel();
        auto* edit = preview.findChild<QLineEdit*>("edtSearch");
        auto* findButton = preview.findChild<QPushButton*>("btnSearch");

        // No hit at all: the message, and the focus back in the edit.
        edit->setText("Nobody Here");
        QTest::mouseClick(findButton, Qt::LeftButton);
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, "No data was found that matches the selected criteria.");
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtInformation);
        EXPECT_EQ(QApplication::focusWidget(), edit);

        // The last receipt's payer is on the last page; Find goes there.
        edit->setText("payer 12");
        QTest::mouseClick(findButton, Qt::LeftButton);
        EXPECT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(preview.currentPage(), 3);
        ASSERT_NE(preview.textSearch().CurrentHit(), nullptr);
        qortest::saveScreenshot(preview, "print_preview_find");

        // Case sensitive: "payer" is not "Payer".
        preview.findChild<QCheckBox*>("ckbCaseSensitive")->click();
        EXPECT_TRUE(panel.Settings.CaseSensitive);
        // The edit still holds "payer 12", which was found a moment ago. With case sensitivity on
        // it has no hit, so a second message appears. The box is then cleared again so that the
        // next searches are loose.
        QTest::mouseClick(findButton, Qt::LeftButton);
        EXPECT_EQ(presenter.Messages.size(), 2u);
        preview.findChild<QCheckBox*>("ckbCaseSensitive")->click();

        // Whole word: "Payer 1" is not the start of "Payer 10"; Show All
        // lists every hit.
        edit->setText("Payer 1");
        // The box stays ticked until the end of the test, where a last click clears it and the
        // menu must follow.
        preview.findChild<QCheckBox*>("ckbShowAll")->click();
        QTest::mouseClick(findButton, Qt::LeftButton);
        const size_t loose = preview.textSearch().Hits().size();
        EXPECT_EQ(loose, 4u);  // Payer 1, 10, 11, 12
        EXPECT_EQ(preview.findChild<QListWidget*>("lbxResults")->count(), 4);
        // Only this option changes between the two searches, so the fall from 4 hits to 1 comes
        // from it alone: 10, 11 and 12 go on after the "1" and no longer match.
        preview.findChild<QCheckBox*>("ckbWholeWord")->click();
        QTest::mouseClick(findButton, Qt::LeftButton);
        EXPECT_EQ(preview.textSearch().Hits().size(), 1u);

        // The popup menu and the controls stay in step.
        QMenu* menu = panel.SearchMenu();
        // Finds a menu entry by its caption and gives null when there is none. The cast gives both
        // return statements the same type, which a lambda without a declared return type needs.
        auto item = [&](const char* caption) {
            for (QAction* a : menu->actions())
                if (a->text() == caption) return a;
            return static_cast<QAction*>(nullptr);
        };
        EXPECT_TRUE(item("Show All")->isChecked());
        EXPECT_TRUE(item("Whole Word")->isChecked());
        EXPECT_FALSE(item("Case Sensitive")->isChecked());
        EXPECT_TRUE(item("Start search on first page")->isChecked());
        // From the menu to the panel: triggering the entry must change the setting and the
        // control. The radio button further down tests the other direction, from the control to
        // the setting and the menu.
        item("Case Sensitive")->trigger();
        EXPECT_TRUE(panel.Settings.CaseSensitive);
        EXPECT_TRUE(preview.findChild<QCheckBox*>("ckbCaseSensitive")->isChecked());
        item("Start search on current page")->trigger();
        EXPECT_TRUE(panel.Settings.FromCurrentPage);
        EXPECT_TRUE(preview.findChild<QRadioButton*>("rbCurrPage")->isChecked());
        preview.findChild<QRadioButton*>("rbFirstPage")->click();
        EXPECT_FALSE(panel.Settings.FromCurrentPage);
        EXPECT_TRUE(item("Start search on first page")->isChecked());
        preview.findChild<QCheckBox*>("ckbShowAll")->click();
        EXPECT_FALSE(item("Show All")->isChecked());
    });
}

TEST_F(PrintPreviewTest, FindNextGoesOnFromTheCurrentHit)
{
    inPreview([&](TQorReportPreviewForm& preview) {
        preview.ShowHideFindToolbar();
        auto* edit = preview.findChild<QLineEdit*>("edtSearch");
        edit->setText("O'Neil");
        std::vector<std::pair<int, int>> seen;
        // Each call to findText moves on by one hit. The loop ends when nothing is found or the
        // same hit comes back, and 20 turns cap it in case neither happens. A search that wrapped
        // to the first hit would collect more than 12 entries and fail the count.
        for (int i = 0; i < 20 && preview.findText(); ++i) {
            const TextSearchHit* hit = preview.textSearch().CurrentHit();
            if (!seen.empty() && seen.back() == std::pair{hit->page, hit->item}) break;
            seen.emplace_back(hit->page, hit->item);
        }
        EXPECT_EQ(seen.size(), 12u);  // every receipt once, in page order
        // Pairs compare by page first and then by item, so a sorted list means the hits came in
        // reading order.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // From the current page: a search begun on page 3 finds nothing on
        // pages 1 and 2.
        preview.searchPanel().Settings.FromCurrentPage = true;
        // The page has to be shown before the search starts, since the current page is the
        // search's starting point.
        preview.showPage(3);
        edit->setText("Payer 1");
        ASSERT_TRUE(preview.findText());
        EXPECT_EQ(preview.textSearch().CurrentHit()->page, 3);
    });
}

TEST_F(PrintPreviewTest, FilterCriteriaBoxExpandsAndCollapsesTheDrillDowns)
{
    TQorReportFilters criteria(module);
    PrintPreviewCriteria runner;
    // Collected before the preview opens, so the criteria are there when the report is built. Both
    // objects belong to the test's scope and outlive the preview.
    criteria.CollectCriteria(&runner);
    module.SetTemplateFile(printPreviewTemplate(dir, true));
    module.LoadTemplate();
    inPreview([&](TQorReportPreviewForm& preview) {
        auto* box = preview.findChild<QCheckBox*>("ckbShowFilterCriteria");
        EXPECT_TRUE(preview.filterCriteriaVisible());
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->text(), "Show &Filter Criteria");
        // Counts the items on all pages whose text contains the given string. Pages are numbered
        // from 1, and an item counts once however often the string occurs in it. The pages are
        // read afresh on each call, so it can be used before and after a click.
        auto itemsWith = [&](const std::string& text) {
            int n = 0;
            for (int p = 1; p <= preview.pageCount(); ++p)
                for (const PageItem& item : preview.page(p).items) n += item.text.find(text) != std::string::npos;
            return n;
        };
        // The drill-down starts collapsed, as the template says.
        EXPECT_EQ(itemsWith("FEE-"), 0);
        // The box opens ticked although the drill-downs are collapsed. The first click therefore
        // only clears it and changes nothing on the pages, and it takes the second to expand them.
        QTest::mouseClick(box, Qt::LeftButton);  // unchecked: collapse
        EXPECT_EQ(itemsWith("FEE-"), 0);
        QTest::mouseClick(box, Qt::LeftButton);  // checked: expand
        EXPECT_EQ(itemsWith("FEE-"), 12);
        // Expanding rebuilds the pages, and the preview must be on page 1 afterwards.
        EXPECT_EQ(preview.currentPage(), 1);
        qortest::saveScreenshot(preview, "print_preview_filter_criteria");
    });
    // A template that does not feed ppFilters hides the box.
    module.SetTemplateFile(printPreviewTemplate(dir, false));
    module.LoadTemplate();
    inPreview([](TQorReportPreviewForm& preview) { EXPECT_FALSE(preview.filterCriteriaVisible()); });
}

TEST_F(PrintPreviewTest, CtrlEMailsThePdfToTheSmtpServer)
{
    qortest::SmtpTestServer server;
    // Writes through the same in-memory options that the fixture gave the module, so the preview
    // reads these values when it mails. WriteSettings must therefore come before inPreview.
    TQorPrefsReportEmailExec prefs(false, &options);
    prefs.HostServer = "localhost";
    prefs.Username = "clerk@town.example";
    prefs.Password = "s3cret";
    prefs.PortNumber = server.port;
    prefs.UseTLS = true;
    prefs.CCToSelf = true;
    prefs.WriteSettings();
    bool shown = false;
    // Takes the place of the mail dialog. It first checks what the program has filled in, then
    // adds what a user would enter; returning true sends the mail and false cancels it.
    module.EmailDialog = [&](TQorReportEmailSettings& s) {
        shown = true;
        EXPECT_EQ(s.Subject, "Receipts by Department");
        EXPECT_EQ(s.Body, "The report is attached to this email.");
        EXPECT_EQ(s.FromAddress, "clerk@town.example");
        EXPECT_EQ(s.BlindCarbonCopy, "clerk@town.example");
        EXPECT_EQ(s.ReportFormat, "Portable Document Format (PDF)");
        s.Recipients = "mayor@town.example";
        // The connection uses TLS, so the client is given the test server's own CA file to check
        // the certificate against.
        s.CaFile = server.caFile;
        return true;
    };
    inPreview([&](TQorReportPreviewForm& preview) {
        QTest::keyClick(preview.findChild<QWidget*>("sbxViewer"), Qt::Key_E, Qt::ControlModifier);
    });
    EXPECT_TRUE(shown);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "The email has been sent.");
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtConfirmation);
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    // One recipient was typed in, and CCToSelf adds the sender's address as a blind copy, which
    // makes two envelope recipients for a single message.
    EXPECT_EQ(messages[0]["rcpt"].toArray().size(), 2);  // the recipient and the blind copy to self
    const std::string text = messages[0]["data"].toString().toStdString();
    // The attachment takes its name from the report's caption, with the format's extension in
    // capitals.
    EXPECT_NE(text.find("filename=\"Receipts by Department.PDF\""), std::string::npos);
}

// Template code that fails while the preview is open (here a division by
// zero once the filter brings a receipt 13) shows its error with the
// template's line; the preview keeps its pages and goes on.
TEST_F(PrintPreviewTest, ErrorInTemplateCodeShowsItsLineAndThePreviewGoesOn)
{
    std::string text = qortest::readFile(qortest::ReportFixturePath());
    std::erase(text, '\r');
    const std::string detail = "  object Detail: DetailBand\n    Height = 6\n";
    ASSERT_NE(text.find(detail), std::string::npos);
    // The added code divides by the receipt number less 13. Receipt 12 gives a divisor of -1 and
    // prints normally, while receipt 13 gives 0 and raises the error. The report can so be opened
    // first and made to fail later.
    text.insert(text.find(detail) + detail.size(),
                "    BeforePrint = (\n      'var Share: integer;'\n"
                "      'Share := 1000000 div (Receipts.RECEIPT - 13)')\n");
    const size_t code = text.find("'Share := ");
    // Line numbers start at 1, so the line is the count of newlines before the code, plus one.
    // Working it out from the text keeps the test right when lines are added to the fixture above
    // this place.
    const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(code), '\n')) + 1;
    const std::string file = dir.file("share.rtm");
    qortest::writeFile(file, text);
    module.SetTemplateFile(file);
    // Auto-search must be on for the filter button to act; in the keys test, where it is not set,
    // Ctrl-A does nothing.
    module.SetAutoSearch(true);
    inPreview([&](TQorReportPreviewForm& preview) {
        EXPECT_EQ(preview.pageCount(), 3);
        // The row goes straight into the pipeline while the preview is open, after its three pages
        // were made. The click on the filter button is what makes the report run again and reach
        // it.
        module.Pipelines()
            .find("ppReceipts")
            ->rowSet()
            .appendRow({std::string("WATER"), int64_t(13), std::string("Payer 13"), qor::Money::fromCents(500),
                        std::string(), false});
        QTest::mouseClick(preview.findChild<QToolButton*>("btnAutoSearch"), Qt::LeftButton);
        ASSERT_EQ(presenter.Messages.size(), 1u);
        const std::string& message = presenter.Messages[0].Text;
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
        // The message must name the file, the object and event, and the line. The text stops after
        // "column ", so the exact column is left open.
        EXPECT_NE(
            message.find("share.rtm, Detail.BeforePrint: Division by zero (line " + std::to_string(line) + ", column "),
            std::string::npos)
            << message;
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.pageCount(), 3);
        // Moving from page 1 to page 2 shows that the preview still responds after the error and
        // that the old pages can still be shown.
        QTest::mouseClick(preview.findChild<QToolButton*>("btnNext"), Qt::LeftButton);
        EXPECT_EQ(preview.currentPage(), 2);
    });
}

TEST_F(PrintPreviewTest, AttachmentIsNamedAfterTheCaptionWithoutTheLedgerFlavours)
{
    std::string text = qortest::readFile(qortest::ReportFixturePath());
    const std::string caption = "ArchiveFileName = 'Receipts by Department'";
    ASSERT_NE(text.find(caption), std::string::npos);
    // The new caption holds a slash, which can't be part of a file name, and a suffix that starts
    // at "&". The slash becomes "_" and all from the "&" on is cut, which leaves "Receipts
    // List_Daily".
    text.replace(text.find(caption), caption.size(), "ArchiveFileName = 'Receipts List/Daily&SL,PS'");
    const std::string file = dir.file("list.rtm");
    qortest::writeFile(file, text);
    module.SetTemplateFile(file);
    std::string attachment;
    module.EmailDialog = [&](TQorReportEmailSettings& s) {
        // The name is taken while the dialog is open, then false cancels it, so the test needs no
        // server. The name has no extension at this stage.
        attachment = s.FileName;
        return false;
    };
    inPreview([&](TQorReportPreviewForm& preview) {
        QTest::keyClick(preview.findChild<QWidget*>("sbxViewer"), Qt::Key_E, Qt::ControlModifier);
    });
    EXPECT_EQ(attachment, "Receipts List_Daily");
}

TEST_F(PrintPreviewTest, WithoutServerTheMailProgramGetsTheReportAndNoSentMessage)
{
    // A server name of blanks means the workstation's mail program; the
    // program fills neither subject nor body. Cancelling the dialog sends
    // nothing.
    options.WriteString(kEmailSettingsSection, "HostServer", "   ");
    bool shown = false;
    module.EmailDialog = [&](TQorReportEmailSettings& s) {
        shown = true;
        EXPECT_EQ(s.Subject, "");
        EXPECT_EQ(s.Body, "");
        EXPECT_EQ(s.HostAddress, "");
        return false;
    };
    inPreview([&](TQorReportPreviewForm& preview) {
        QTest::mouseClick(preview.findChild<QToolButton*>("btnEmail"), Qt::LeftButton);
    });
    EXPECT_TRUE(shown);
    // Cancelling must be silent, with neither the sent message nor an error.
    EXPECT_TRUE(presenter.Messages.empty());
}
