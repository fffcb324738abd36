// The report data module, its preview window and the print dialog, driven
// through their controls; modal windows are answered by the scripted
// presenter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "QorExceptions.h"
#include "QorReportBuilderDM.h"
#include "QorReportDevices.h"
#include "QorReportPreview.h"
#include "QorScriptedDialogPresenter.h"
#include "ReportFixture.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Runs reports through the preview, the print dialog and direct printing, and checks what they
// show, write and refuse. The fixture fills a data module with rows and loads a template, and
// PrintToDevice then opens the preview or writes the pages. Callbacks for the windows are queued
// before the call that opens them and are used in that order, while the presenter's Dialogs list
// tells which windows appeared. Printed PDF files are turned back into text for comparison. The
// last tests use the request checks and the print dialog directly, without a data module.
void previewTestClick(QWidget& window, const char* name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The name must belong to a widget inside the window, since the result of the search is used at
// once. A widget also counts as disabled when a parent of it is.
bool previewTestEnabled(QWidget& window, const char* name)
{
    return window.findChild<QWidget*>(name)->isEnabled();
}

// Gives each test a fresh module with the template loaded and its settings kept in a temporary
// directory. Tests change the module freely, as nothing carries over to the next one.
class ReportPreviewTest : public ::testing::Test {
protected:
    ReportPreviewTest() : config("XDG_CONFIG_HOME", dir.file("config")), scoped(presenter)
    {
        // The pipelines hold the rows the pages are made from; the template only lays them out.
        qortest::FillReportFixture(module.Pipelines());
        module.SetTemplateFile(qortest::ReportFixturePath());
        module.SetPrintDateTime(qortest::ReportFixtureDate());
        module.LoadTemplate();
    }
    // Casting to a reference throws when another kind of window has opened, so a wrong window
    // fails the test instead of being read as a preview.
    static TQorReportPreviewForm& previewOf(QDialog& dialog) { return dynamic_cast<TQorReportPreviewForm&>(dialog); }
    // Returns the text of a PDF file, of the whole file when first is 0. With first 2 and last 3
    // the tool gets -f 2 -l 3; last is ignored unless first is set. The closing dash sends the
    // text to standard output, from where it is returned.
    static std::string pdfText(const std::string& file, int first = 0, int last = 0)
    {
        std::vector<std::string> args{"-layout"};
        if (first) args.insert(args.end(), {"-f", std::to_string(first), "-l", std::to_string(last)});
        args.insert(args.end(), {file, "-"});
        return qortest::RunTool("pdftotext", args);
    }

    // The order of these members matters, as they are constructed from top to bottom. The
    // environment variable needs the directory, the scope needs the presenter, and the module
    // comes last so that it already finds the temporary configuration directory. Destruction runs
    // the other way round.
    qortest::TempDir dir;
    qortest::ScopedEnv config;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
    TQorReportBuilderDataModule module;
};

TEST_F(ReportPreviewTest, BlankDeviceOpensThePreviewAtTheTemplatesZoomAndPagesThrough)
{
    // Expectations inside a callback that is not run would go unnoticed, so the flag proves that
    // it ran.
    bool ran = false;
    presenter.QueueDialog([&](QDialog& dialog) {
        ran = true;
        TQorReportPreviewForm& preview = previewOf(dialog);
        // The module exposes the window only while it is open; after PrintToDevice returns the
        // pointer is null again.
        EXPECT_EQ(module.Preview(), &preview);
        EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
        // Leaves the maximized state so that the size set next takes effect.
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1000, 760);
        preview.show();
        QApplication::processEvents();
        EXPECT_EQ(preview.windowTitle(), "Receipts by Department");
        EXPECT_EQ(preview.pageCount(), 3);
        EXPECT_EQ(preview.zoom(), PreviewZoom::WholePage);                            // "zsWholePage" in the template
        EXPECT_FALSE(preview.findChild<QToolButton*>("btnAutoSearch")->isVisible());  // auto-search off
        EXPECT_FALSE(previewTestEnabled(preview, "btnPrior"));
        EXPECT_FALSE(previewTestEnabled(preview, "btnFirst"));
        qortest::saveScreenshot(preview, "report_preview_whole_page");
        previewTestClick(preview, "btnNext");
        EXPECT_EQ(preview.currentPage(), 2);
        previewTestClick(preview, "btnLast");
        EXPECT_EQ(preview.currentPage(), 3);
        EXPECT_FALSE(previewTestEnabled(preview, "btnNext"));
        previewTestClick(preview, "btnPrior");
        EXPECT_EQ(preview.currentPage(), 2);
        previewTestClick(preview, "btnFirst");
        EXPECT_EQ(preview.currentPage(), 1);
        auto* pageNo = preview.findChild<QSpinBox*>("edtPageNo");
        pageNo->setValue(3);
        // Setting the value from code does not emit editingFinished, which the spin box sends when
        // a user presses Enter or leaves the field.
        emit pageNo->editingFinished();
        EXPECT_EQ(preview.currentPage(), 3);

        // Whole page fits the page into the viewer; page width is wider;
        // 100 % is the page's real size; a percentage scales that.
        const double whole = preview.pixelsPerMm();
        previewTestClick(preview, "btnPageWidth");
        EXPECT_EQ(preview.zoom(), PreviewZoom::PageWidth);
        EXPECT_GT(preview.pixelsPerMm(), whole);
        previewTestClick(preview, "btn100Percent");
        // An inch has 25.4 mm, so at 96 dots per inch 100 % gives 96 / 25.4, about 3.78 pixels per
        // mm, and 50 % gives about 1.89.
        EXPECT_NEAR(preview.pixelsPerMm(), preview.logicalDpiX() / 25.4, 1e-9);
        EXPECT_EQ(preview.findChild<QSpinBox*>("edtZoomPercentage")->value(), 100);
        preview.setZoomPercentage(50);
        EXPECT_NEAR(preview.pixelsPerMm(), preview.logicalDpiX() / 25.4 / 2, 1e-9);
        previewTestClick(preview, "btnPageWidth");
        preview.showPage(1);
        QApplication::processEvents();
        qortest::saveScreenshot(preview, "report_preview_page_width");
        previewTestClick(preview, "btnCancel");
    });
    // A device name made of spaces alone counts as blank and leads to the screen preview.
    module.PrintToDevice("  ");
    EXPECT_TRUE(ran);
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"TQorReportPreviewForm"});
    EXPECT_EQ(module.Preview(), nullptr);
}

// On a screen narrower than the whole bar (a maximized preview on an
// 800-pixel screen), the bar takes a second row: every button is shown
// whole, and none lies over the page.
TEST_F(ReportPreviewTest, TheButtonBarWrapsOnANarrowScreenAndCutsNoButton)
{
    presenter.QueueDialog([](QDialog& dialog) {
        TQorReportPreviewForm& preview = previewOf(dialog);
        // The optional controls are all switched on, which makes the bar as wide as this test can
        // get it.
        preview.setAutoSearchVisible(true);
        preview.setEmailVisible(true);
        preview.setTextSearchVisible(true);
        preview.setFilterCriteriaVisible(true);
        preview.show();
        // Wide; maximized on the test's 800-pixel screen; as narrow as a
        // clerk may make it.
        for (const int width : {1400, 0, 520}) {
            preview.setWindowState(width ? Qt::WindowNoState : Qt::WindowMaximized);
            if (width) preview.resize(width, 700);
            QApplication::processEvents();
            if (width) {
                // A minimum width above the one asked for would show here, so 520 has to be
                // reachable.
                EXPECT_EQ(preview.width(), width);
            }
            const QWidget* viewer = preview.findChild<QWidget*>("sbxViewer");
            int rows = 0;
            // Starts far above the window so that the first control opens row one. A later control
            // opens a new row only when its top is more than 10 pixels below the lowest top so
            // far, which lets controls of unequal height share a row. Tops of 4, 6, 4 and 40 count
            // as two rows.
            int lastTop = -100;
            for (const char* name :
                 {"btnPrint", "btnEmail", "btnAutoSearch", "btnFind", "btnWholePage", "btnPageWidth", "btn100Percent",
                  "btnZoomIn", "btnZoomOut", "edtZoomPercentage", "btnFirst", "btnPrior", "edtPageNo", "btnNext",
                  "btnLast", "btnCancel", "ckbShowFilterCriteria"}) {
                const QWidget* w = preview.findChild<QWidget*>(name);
                ASSERT_NE(w, nullptr) << name;
                EXPECT_TRUE(w->isVisible()) << name;
                EXPECT_GE(w->width(), w->sizeHint().width()) << name << " at " << width;
                // Geometry is relative to the parent widget, so these comparisons hold for
                // controls placed directly in the preview.
                EXPECT_TRUE(preview.rect().contains(w->geometry())) << name << " at " << width;
                EXPECT_LE(w->geometry().bottom(), viewer->geometry().top()) << name << " at " << width;
                if (w->geometry().top() > lastTop + 10) ++rows;
                lastTop = std::max(lastTop, w->geometry().top());
            }
            // Works both ways: the bar must stay on one row at 1400 and must wrap at the two other
            // sizes.
            EXPECT_EQ(rows == 1, width == 1400) << rows << " rows at " << width;
            if (!width) qortest::saveScreenshot(preview, "report_preview_narrow");
        }
        preview.reject();
    });
    module.PrintToDevice("Screen");
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"TQorReportPreviewForm"});
}

TEST_F(ReportPreviewTest, TemplateZoomSettingsAndUnknownValues)
{
    // Settings match without regard to case or surrounding spaces. An unknown one ends at page
    // width as well, so only the returned flag tells it from a real page width setting.
    const struct {
        const char* setting;
        bool known;
        PreviewZoom zoom;
    } cases[] = {{"ZSPAGEWIDTH", true, PreviewZoom::PageWidth},
                 {" zsWholePage ", true, PreviewZoom::WholePage},
                 {"ZS100PERCENT", true, PreviewZoom::Percent100},
                 {"ZS200PERCENT", false, PreviewZoom::PageWidth},
                 {"", false, PreviewZoom::PageWidth}};
    for (const auto& c : cases) {
        // Reset for each case, so that no zoom is left over from the one before.
        PreviewZoom zoom = PreviewZoom::PageWidth;
        EXPECT_EQ(TemplateZoomSetting(c.setting, zoom), c.known) << c.setting;
        EXPECT_EQ(zoom, c.zoom) << c.setting;
    }
    // A template with an unknown zoom keeps the preview at page width.
    const std::string rtm = dir.file("zoom.rtm");
    std::string text = qortest::readFile(qortest::ReportFixturePath());
    // The 13 is the length of 'zsWholePage' with both quotes. If the fixture template lost that
    // text, find would return npos and replace would throw.
    text.replace(text.find("'zsWholePage'"), 13, "'zsHuge'");
    qortest::writeFile(rtm, text);
    module.SetTemplateFile(rtm);
    module.LoadTemplate();
    presenter.QueueDialog([](QDialog& dialog) { EXPECT_EQ(previewOf(dialog).zoom(), PreviewZoom::PageWidth); });
    module.PrintToDevice("Screen");
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
}

TEST_F(ReportPreviewTest, PrintButtonOffersTheTwelveDevicesAndPrintsTheChosenPagesToAFile)
{
    const std::string base = dir.file("fromPreview");
    // This callback is still running when its click opens the print dialog, which takes the next
    // callback. The two must therefore be queued in this order.
    presenter.QueueDialog([&](QDialog& preview) {
        // The page on screen is what the dialog's current page choice refers to, so page 2 is the
        // one expected in the file.
        previewOf(preview).showPage(2);
        previewTestClick(preview, "btnPrint");
    });
    presenter.QueueDialog([&](QDialog& dialog) {
        auto* devices = dialog.findChild<QComboBox*>("cbDevice");
        ASSERT_EQ(devices->count(), 12);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(devices->itemText(i).toStdString(), ReportFileDevices()[static_cast<size_t>(i)].name);
        auto* toFile = dialog.findChild<QCheckBox*>("chkPrintToFile");
        // With no printers the box is already ticked and disabled; with printers it has to be
        // ticked here.
        if (toFile->isEnabled()) toFile->setChecked(true);
        EXPECT_TRUE(toFile->isChecked());
        // Copies apply to a printer only.
        EXPECT_FALSE(previewTestEnabled(dialog, "spnCopies"));
        devices->setCurrentText("Portable Document Format (PDF)");
        dialog.findChild<QLineEdit*>("edtFileName")->setText(QString::fromStdString(base));
        dialog.findChild<QRadioButton*>("rbCurrentPage")->setChecked(true);
        dialog.show();
        qortest::saveScreenshot(dialog, "report_print_dialog");
        previewTestClick(dialog, "btnOK");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    module.PrintToDevice("Screen");
    EXPECT_EQ(presenter.Dialogs, (std::vector<std::string>{"TQorReportPreviewForm", "TQorReportPrintDialog"}));
    // The file got the device's extension and only the page on screen.
    const std::string text = pdfText(base + ".PDF");
    EXPECT_NE(text.find("Page 2 of 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("Page 1 of 3"), std::string::npos);
    // pdftotext ends each page with a form feed, so one form feed means one page.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
}

TEST_F(ReportPreviewTest, PrinterGetsThePagesAskedForAsTheFileDeviceShowsThem)
{
    const std::string printed = dir.file("printer.pdf");
    // Sends the printer's output to a file, so that it can be compared with the PDF device's.
    module.SetPrinterOutputFile(printed);
    // With no dialog to ask, the request is used just as it is set below.
    module.SetPrintDialogShown(false);
    module.PrintRequest().range = PrintPageRange::Pages;
    // The report has three pages, so 9 matches none and pages 2 and 3 remain.
    module.PrintRequest().pages = "2-3, 9";
    module.PrintToDevice("Printer");
    // The request stays with the module between calls, so the page list has to be lifted before
    // the full file is made.
    module.PrintRequest().range = PrintPageRange::All;
    module.SetTextFileName(dir.file("all.pdf"));
    module.PrintToDevice("Portable Document Format (PDF)");
    // The printer's file holds two pages and the other one three, so only pages 2 and 3 of the
    // latter are read.
    EXPECT_EQ(pdfText(printed), pdfText(dir.file("all.pdf"), 2, 3));
    EXPECT_TRUE(presenter.Dialogs.empty());

    // Unknown devices and requests the dialog would refuse fail plainly.
    EXPECT_THROW(module.PrintToDevice("Fax"), qor::Exception);
    // A file name of spaces counts as missing, and with no dialog to ask for another the call
    // throws.
    module.SetTextFileName("  ");
    EXPECT_THROW(module.PrintToDevice("Text File"), qor::Exception);
}

TEST_F(ReportPreviewTest, FilterButtonRemakesThePagesAfterTheFirstEvent)
{
    module.SetAutoSearch(true);
    int searches = 0;
    // Keeps the module's own handler so that the replacement can still call it. The replacement
    // holds this variable by reference, so it must outlive the printing below.
    auto standard = module.OnBeforeAutoSearchDialogCreate;
    module.OnBeforeAutoSearchDialogCreate = [&] {
        ++searches;
        if (searches > 1) {
            // The runner's filter: fewer receipts.
            TQorReportPipelines fewer;
            qortest::FillReportFixture(fewer, 4);
            // Changes the rows in the module's own pipeline, where the remade pages will pick them
            // up.
            module.Pipelines().find("ppReceipts")->setRows(fewer.find("ppReceipts")->rows());
        }
        // Has to come after the rows are replaced, or the pages would be remade from the old ones.
        standard();
    };
    presenter.QueueDialog([&](QDialog& dialog) {
        TQorReportPreviewForm& preview = previewOf(dialog);
        EXPECT_EQ(searches, 1);  // fired before the first pages: only ends the first event
        // This callback does not show the window itself, so the test asks whether the button was
        // hidden explicitly; isVisible would also depend on the window being shown.
        EXPECT_FALSE(preview.findChild<QToolButton*>("btnAutoSearch")->isHidden());
        EXPECT_EQ(preview.pageCount(), 3);
        // Page 3 no longer exists once the report shrinks to one page, so the preview has to
        // return to page 1.
        preview.showPage(3);
        previewTestClick(preview, "btnAutoSearch");
        EXPECT_EQ(searches, 2);
        EXPECT_EQ(preview.pageCount(), 1);
        EXPECT_EQ(preview.currentPage(), 1);
    });
    module.PrintToDevice("Screen");
    EXPECT_EQ(presenter.Dialogs.size(), 1u);

    // Without the switch the standard handler leaves the pages alone.
    TQorReportBuilderDataModule plain;
    plain.SetAutoSearch(false);
    // Called twice because the first event never remakes pages and the second is the one that
    // could. This module has no template and no preview, and the test passes if neither call
    // throws.
    plain.ppReportBeforeAutoSearchDialogCreate();
    plain.ppReportBeforeAutoSearchDialogCreate();
}

TEST_F(ReportPreviewTest, DesignerOpensOverTheTemplateAndTheModuleStartsWithTheStandardSettings)
{
    EXPECT_FALSE(module.AutoSearch());
    EXPECT_TRUE(module.TextSearch());
    EXPECT_TRUE(module.EmailEnabled());
    EXPECT_TRUE(module.AllowPrintToFile());
    // The path starts in the temporary directory, which shows that the module took the environment
    // variable set by the fixture.
    EXPECT_EQ(module.DesignerSettings(), dir.file("config") + "/Velnor/RBuilder11.ini");
    // The directory exists before anything has been saved to it.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("config") + "/Velnor"));
    EXPECT_TRUE(module.Definition().twoPass);

    // The designer opens modally over the template; closed unchanged, the
    // template stays as loaded.
    presenter.QueueDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "TQorReportDesignerForm");
        d.accept();
    });
    module.OpenDesigner();
    // Closing the designer without changes must not raise a question or an error.
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Dialogs.size(), 1u);

    module.ClearTemplate();
    // Clearing leaves a blank definition that can still be used, with a paper size and a detail
    // band, not a null one.
    EXPECT_EQ(module.Definition().paperName, "Letter");
    EXPECT_NE(module.Definition().detail, nullptr);

    TQorReportBuilderDataModule missing;
    missing.SetTemplateFile(dir.file("none.rtm"));
    EXPECT_THROW(missing.LoadTemplate(), qor::EInOutError);
}

TEST(ReportPrintDialogTest, RequestsAreCheckedAndFileNamesCompleted)
{
    // Each row lists the pages out of six that a request should print. The list 1,3,5-12 gives 1,
    // 3, 5 and 6, since the loop stops at 6. Spaces around numbers are ignored, while a reversed
    // range, a word or an empty list selects nothing.
    const struct {
        PrintPageRange range;
        const char* pages;
        int current;
        const char* wanted;  // of pages 1..6
    } ranges[] = {
        {PrintPageRange::All, "", 1, "123456"},
        {PrintPageRange::CurrentPage, "", 4, "4"},
        {PrintPageRange::Pages, "1,3,5-12", 1, "1356"},
        {PrintPageRange::Pages, " 2 - 3 ", 1, "23"},
        {PrintPageRange::Pages, "3-2", 1, ""},
        {PrintPageRange::Pages, "x", 1, ""},
        {PrintPageRange::Pages, "", 1, ""},
    };
    for (const auto& c : ranges) {
        TQorPrintRequest r;
        r.range = c.range;
        r.pages = c.pages;
        // The current page matters only for the current page range; the list and all-page rows
        // leave it at 1.
        r.currentPage = c.current;
        std::string wanted;
        for (int p = 1; p <= 6; ++p)
            if (PrintRequestWantsPage(r, p)) wanted += std::to_string(p);
        EXPECT_EQ(wanted, c.wanted) << c.pages;
    }

    TQorPrintRequest r;
    r.toFile = true;
    r.device = "Lotus 123 File";
    EXPECT_EQ(CheckPrintRequest(r, 3), "Please enter the name of the file to print to.");
    r.fileName = " /tmp/out ";
    // An empty message means the request is accepted. The check also edits the request in place:
    // the name loses its spaces and, having no extension, gets the device's, so " /tmp/out "
    // becomes "/tmp/out.WK1".
    EXPECT_EQ(CheckPrintRequest(r, 3), "");
    EXPECT_EQ(r.fileName, "/tmp/out.WK1");
    r.fileName = "/tmp/out.123";
    EXPECT_EQ(CheckPrintRequest(r, 3), "");
    // An extension already given is kept, even where it differs from the device's own.
    EXPECT_EQ(r.fileName, "/tmp/out.123");
    // The file name is still good here, so the refusal can only come from the device.
    r.device = "Fax";
    EXPECT_EQ(CheckPrintRequest(r, 3), "Please choose the type of file to print to.");
    r.device = "Comma Separated Values";
    r.range = PrintPageRange::Pages;
    // Both pages lie beyond a report of three, so nothing would be printed.
    r.pages = "4-5";
    EXPECT_EQ(CheckPrintRequest(r, 3),
              "Enter page numbers and/or page ranges separated by commas.  For example, 1,3,5-12.  The report has 3 "
              "pages.");
    // A count of 0 stands for unknown, and the same list passes because it cannot be held against
    // a last page.
    EXPECT_EQ(CheckPrintRequest(r, 0), "");  // page count not known yet
    TQorPrintRequest printer;
    EXPECT_EQ(CheckPrintRequest(printer, 3), "There is no printer to print to.  Print to a file instead.");

    // Pairs of name and pattern split by bars become Qt's form, joined by two semicolons. A
    // lower-case copy of the pattern is added so that files match in either case.
    EXPECT_EQ(QtFileFilter("BMP Files|*.BMP|JPEG Files|*.JPG").toStdString(),
              "BMP Files (*.BMP *.bmp);;JPEG Files (*.JPG *.jpg)");
    // A pattern without letters has no second form, so it is not repeated.
    EXPECT_EQ(QtFileFilter("Quattro Files|*.WQ1|All Files|*.*").toStdString(),
              "Quattro Files (*.WQ1 *.wq1);;All Files (*.*)");
}

TEST(ReportPrintDialogTest, DialogKeepsItsRequestRefusesBadOnesAndBrowsesWithTheDevicesFilter)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // The dialog is driven without being run modally, and the 5 is the page count its page lists
    // are checked against.
    TQorReportPrintDialog dialog({"Front Desk", "Back Office"}, 5);
    TQorPrintRequest in;
    in.printer = "Back Office";
    in.copies = 3;
    in.range = PrintPageRange::Pages;
    in.pages = "2-4";
    in.toFile = true;
    in.device = "Quattro File";
    in.fileName = "/tmp/x.wq1";
    dialog.setRequest(in);
    // Reading the request back at once shows that every control keeps what was put into it. The
    // extension .wq1 also stays in lower case.
    const TQorPrintRequest out = dialog.request();
    EXPECT_EQ(out.printer, "Back Office");
    EXPECT_EQ(out.copies, 3);
    EXPECT_EQ(out.range, PrintPageRange::Pages);
    EXPECT_EQ(out.pages, "2-4");
    EXPECT_TRUE(out.toFile);
    EXPECT_EQ(out.device, "Quattro File");
    EXPECT_EQ(out.fileName, "/tmp/x.wq1");

    // Browse: the save dialog gets the device's filter and extension.
    presenter.QueueDialog([](QDialog& d) {
        auto& files = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(files.nameFilters(), (QStringList{"Quattro Files (*.WQ1 *.wq1)", "All Files (*.*)"}));
        EXPECT_EQ(files.defaultSuffix(), "WQ1");
        // Chooses a file by code, as a user would by clicking.
        files.selectFile("/tmp/chosen.WQ1");
        // accept is protected in QFileDialog, so it is invoked by name. The direct connection runs
        // it before the callback returns.
        QMetaObject::invokeMethod(&files, "accept", Qt::DirectConnection);
    });
    previewTestClick(dialog, "btnBrowse");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edtFileName")->text(), "/tmp/chosen.WQ1");

    // A page list the report cannot print keeps the dialog open with a message.
    dialog.findChild<QLineEdit*>("edtPages")->setText("7-9");
    // Starts from a known result, so that the check after the click shows that OK did not accept
    // the dialog.
    dialog.setResult(QDialog::Rejected);
    previewTestClick(dialog, "btnOK");
    // Exactly one message, and an ASSERT because the refusal is the point of this step.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Page 5 is the last one of the report, so the list is just within range.
    dialog.findChild<QLineEdit*>("edtPages")->setText("5");
    previewTestClick(dialog, "btnOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Printing to the printer enables copies and disables the file controls.
    dialog.findChild<QCheckBox*>("chkPrintToFile")->setChecked(false);
    // The reverse of printing to a file, where the copies field is disabled.
    EXPECT_TRUE(previewTestEnabled(dialog, "spnCopies"));
    EXPECT_FALSE(previewTestEnabled(dialog, "cbDevice"));
    EXPECT_FALSE(previewTestEnabled(dialog, "edtFileName"));

    // Without printers only a file can be printed to.
    TQorReportPrintDialog none({}, 1);
    EXPECT_TRUE(none.findChild<QCheckBox*>("chkPrintToFile")->isChecked());
    // Ticked and locked, so that no one can switch to a printer that is not there.
    EXPECT_FALSE(none.findChild<QCheckBox*>("chkPrintToFile")->isEnabled());
}

}  // namespace
