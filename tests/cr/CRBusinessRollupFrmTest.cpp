// A small cash-receipts list window with two views over the departments list
// view of a real embedded database: switching views, the list view service
// following the list, the row found again after a save (with its warning),
// the three positionings after a delete, a refused delete shown with the
// seeded delete text by the suite's exception handler, a secondary window
// filtered to one key, and the paging keys.
#include "CRBusinessRollupFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "CRMainWindowContext.h"
#include "CrMainWindowStandIn.h"
#include "KysExceptionHandler.h"
#include "QorApplicationExceptions.h"
#include "QorDebug.h"
#include "QorFormRegistry.h"
#include "QorScriptedDialogPresenter.h"
#include "QorUIFrame.h"
#include "SchemaTestDb.h"
#include "SearchTestSupport.h"
#include "TestSupport.h"

namespace {

using searchtest::TDeptListRow;
using searchtest::TDeptRules;
using searchtest::TDeptSearch;
using searchtest::TDeptViewService;

constexpr const char* kCrViewListFormClass = "TCrViewTestDeptListForm";

using CrViewMainWindowStandIn = crtest::TCrMainWindowStandIn;

// A department window with two detail views in a stacked widget. CurrentView, ViewAt and ShowView
// give the base form access to that stack, so its view switching works on these frames. The fields
// are public for the tests to type into and read from.
class TCrViewTestDeptForm : public searchtest::TDeptListWindow<TCRBusinessRollupForm> {
public:
    explicit TCrViewTestDeptForm(KYDao::TStorage& storage)
    {
        ListCaption = "Departments &List (Double-Click the department you wish to view/edit)";
        SetHeaderCaption("Departments");
        auto* layout = new QVBoxLayout(DetailArea());
        views = new QStackedWidget(DetailArea());
        // A maximum vertical policy together with the stretch below keeps the views at their
        // preferred height at the top of the detail area.
        views->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        layout->addWidget(views);
        layout->addStretch(1);
        auto* general = new TQORUIFrame(views);
        general->setObjectName("fraGeneral");
        auto* generalForm = new QFormLayout(general);
        edtDeptName = new QLineEdit(general);
        edtDeptName->setObjectName("edtDeptName");
        edtDeptPrefix = new QLineEdit(general);
        edtDeptPrefix->setObjectName("edtDeptPrefix");
        generalForm->addRow("Department name", edtDeptName);
        generalForm->addRow("Receipt prefix", edtDeptPrefix);
        auto* status = new TQORUIFrame(views);
        status->setObjectName("fraStatus");
        auto* statusForm = new QFormLayout(status);
        edtActiveYn = new QLineEdit(status);
        edtActiveYn->setObjectName("edtActiveYn");
        lblDeptName = new QLineEdit(status);
        // This edit has the same object name as the one in the first view, but sits in another
        // frame. The tests expect both to show the same department name, including one typed but
        // not yet saved.
        lblDeptName->setObjectName("edtDeptName");
        statusForm->addRow("Active (y/n)", edtActiveYn);
        statusForm->addRow("Department name", lblDeptName);
        views->addWidget(general);
        views->addWidget(status);
        // The search has to be set first, because the view service and the list service below are
        // both built on Search().
        SetSearch(std::make_unique<TDeptSearch>(storage));
        SetViewService(std::make_unique<TDeptViewService>(Search()));
        // The factory is a local made without a search, used just to create the rules for one
        // model. It is gone when the lambda returns, so the rules must not refer back to it.
        BindListService(std::make_unique<TQorViewListViewService>(Search(), [](TCustomModel* model) {
            TDeptViewService factory(nullptr);
            return factory.CreateRulesFor(model);
        }));
        // Only the first view is attached here, which is the page a stacked widget shows at the
        // start. The second gets its values when OnViewClick switches to it.
        BindingManager().AttachUI(general);
        UseListForm(kCrViewListFormClass);
    }

    void FillListItem(QTreeWidgetItem& item) override
    {
        // Counts the rows filled while the view service is not walking the page; the count is
        // taken before the base class fills the row, and a test expects it to stay 0.
        if (!ViewService()->Walking()) ++RowsFilledOutsideTheWalk;
        searchtest::TDeptListWindow<TCRBusinessRollupForm>::FillListItem(item);
    }
    QWidget* CurrentView() override { return views->currentWidget(); }
    QWidget* ViewAt(int index) override { return views->widget(index); }
    void ShowView(int index) override { views->setCurrentIndex(index); }

    using TCRBusinessRollupForm::ListCount;
    using TCRBusinessRollupForm::SelectedIndex;

    QStackedWidget* views;
    QLineEdit* edtDeptName;
    QLineEdit* edtDeptPrefix;
    QLineEdit* edtActiveYn;
    QLineEdit* lblDeptName;
    int RowsFilledOutsideTheWalk = 0;
};

class CrViewWindow : public ::testing::Test {
protected:
    // The window refers to its list form by class name, so the class is registered once before the
    // first test opens a window.
    static void SetUpTestSuite()
    {
        TQorFormClass listForm;
        listForm.ClassName = kCrViewListFormClass;
        listForm.Create = &searchtest::MakeDeptListForm;
        RegisterFormClass(listForm);
    }
    static void TearDownTestSuite() { UnregisterFormClass(kCrViewListFormClass); }
    void SetUp() override
    {
        db = std::make_unique<qortest::SchemaDatabase>();
        // The departments are inserted before the storage is opened on the same connection
        // parameters, so the storage finds them there.
        db->execute(searchtest::FillDepartmentsSql(200));
        // Reports a width of 1280 whatever the real screen is, so the layout does not vary with
        // the machine.
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
        searchtest::OpenDeptStorage(s, db->params());
        // The old log name and the old handler are kept because both are global and later suites
        // need them back.
        savedLog = LogFileName();
        SetLogFileName(logDir.file("cr.log"));
        savedHandler = qor::SetApplicationExceptionHandler(KysApplicationExceptionHandler());
    }
    void TearDown() override
    {
        // The window goes first, as it uses the storage and the main window context. The storage
        // is then closed while its database still exists, and the database goes last.
        form.reset();
        qor::SetApplicationExceptionHandler(savedHandler);
        SetLogFileName(savedLog);
        searchtest::CloseDeptStorage(s);
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        db.reset();
    }
    void open()
    {
        form = std::make_unique<TCrViewTestDeptForm>(s);
        form->resize(760, 640);
        form->show();
        // Lets the pending show and layout events run, so the tests meet a window that is already
        // laid out.
        QApplication::processEvents();
    }
    // An action as the event loop runs it: what escapes goes to the handler.
    void run(void (TCRBusinessRollupForm::*action)())
    {
        qor::CallGuarded([&] { ((*form).*action)(); });
    }
    // The key is read from the text of column 3. The row must exist: topLevelItem returns null
    // outside the list, so selectedKey needs a selected row.
    int32_t keyAt(int row) const { return form->ListView()->topLevelItem(row)->text(3).toInt(); }
    int32_t selectedKey() const { return keyAt(form->SelectedIndex()); }
    int32_t listServiceKey() const { return ListRowKey(*form->ListService()->CurrentModel()); }
    std::string Log() const
    {
        // Binary mode reads the log byte for byte. A log that was never written gives an empty
        // string.
        std::ifstream in(LogFileName(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<qortest::SchemaDatabase> db;
    // The storage is shared by the suite; SetUp opens it on the test's own database and TearDown
    // closes it again.
    KYDao::TStorage& s = KYDao::SuiteStorage();
    CrViewMainWindowStandIn mainWindow;
    TQorScriptedDialogPresenter presenter;
    // Declared after the presenter it refers to, so it is destroyed before it.
    TScopedDialogPresenter scoped{presenter};
    qortest::TempDir logDir;
    std::string savedLog;
    qor::ApplicationExceptionHandler savedHandler;
    std::unique_ptr<TCrViewTestDeptForm> form;
};

TEST_F(CrViewWindow, TheMainWindowHoldsTheModeAndTheListServiceFollowsTheList)
{
    open();
    EXPECT_EQ(form->Context, &mainWindow);
    EXPECT_TRUE(form->ReverseOnDescending);
    EXPECT_EQ(form->DefaultViewIndex(), -1);
    EXPECT_EQ(form->ShownView(), form->ListForm());
    // One page holds 60 of the 200 departments, so there are further pages to turn to.
    ASSERT_EQ(form->ListCount(), 60);
    // Every row is filled while the service walks the page, and the walk ends
    // with the fill.
    EXPECT_EQ(form->RowsFilledOutsideTheWalk, 0);
    EXPECT_FALSE(form->ViewService()->Walking());
    // The first row, one in between and the last row of the 60, so that an offset at either end of
    // the page would show.
    for (int row : {0, 7, 59}) {
        SCOPED_TRACE(row);
        form->SelectListRow(row);
        form->ShowCurrent();
        EXPECT_EQ(listServiceKey(), keyAt(row));
    }
    // Enter on a row opens it, as a double-click does.
    form->SelectListRow(4);
    QTest::keyClick(form->ListView(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(form->Rollout().Collapsed());
    EXPECT_EQ(form->ShownView(), form.get());
    EXPECT_EQ(listServiceKey(), keyAt(4));
    // Column 0 of the list holds the name, which must be the one the detail shows after the row is
    // opened.
    EXPECT_EQ(form->edtDeptName->text(), form->ListView()->topLevelItem(4)->text(0));
    form->actEditExecute();
    // Editing sets the mode in the main window and the form reads it back from there, so the two
    // cannot disagree; cancelling returns it to 0.
    EXPECT_EQ(mainWindow.Mode, 1);
    EXPECT_EQ(form->ModeFromMainWindow(), 1);
    run(&TCRBusinessRollupForm::actCancelExecute);
    EXPECT_EQ(mainWindow.Mode, 0);
}

TEST_F(CrViewWindow, SwitchingViewsRebindsTheRulesAndKeepsWhatWasTyped)
{
    open();
    EXPECT_TRUE(form->ViewClickAllowed());
    form->SelectListRow(2);
    form->OnViewClick(nullptr, 1);
    EXPECT_TRUE(form->Rollout().Collapsed()) << "a view shows the detail";
    EXPECT_EQ(form->views->currentIndex(), 1);
    EXPECT_EQ(form->edtActiveYn->text(), "y");
    EXPECT_EQ(form->lblDeptName->text(), form->ListView()->topLevelItem(2)->text(0));
    qortest::saveScreenshot(*form, "cr_view_window_status_view");

    form->OnViewClick(nullptr, 0);
    form->actEditExecute();
    // The name is typed in view 0 and never saved. It must appear in view 1 and again back in view
    // 0, which works only if each switch stores the typed values before the other view is filled.
    form->edtDeptName->setText("RENAMED WHILE EDITING");
    form->OnViewClick(nullptr, 1);
    EXPECT_EQ(form->lblDeptName->text(), "RENAMED WHILE EDITING") << "typed values go into the rules first";
    form->OnViewClick(nullptr, 0);
    EXPECT_EQ(form->edtDeptName->text(), "RENAMED WHILE EDITING");
    // The valid indexes are 0 and 1, so -1 and 5 lie on either side of the range.
    form->OnViewClick(nullptr, -1);
    form->OnViewClick(nullptr, 5);
    EXPECT_EQ(form->views->currentIndex(), 0) << "no such view: nothing changes";
    run(&TCRBusinessRollupForm::actCancelExecute);
    // After the cancel the database still has the name the list shows, so the typed name got no
    // further than the rules.
    EXPECT_EQ(searchtest::DeptNameInDb(s, keyAt(2)), form->ListView()->topLevelItem(2)->text(0).toStdString());
}

TEST_F(CrViewWindow, ASavedRowThatLeavesThePageIsReportedUnlessQuiet)
{
    // Both passes use the same database, so the second starts with the renamed row of the first
    // already stored. Each pass opens a new window.
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        open();
        form->QuietRepositioning = quiet;
        form->SelectListRow(3);
        // The key is taken before the save, since afterwards the row is no longer on the page to
        // read it from.
        const int32_t moved = selectedKey();
        form->ShowCurrent();
        form->actEditExecute();
        form->edtDeptName->setText(quiet ? "ZZ QUIET" : "ZZ LOUD");
        // Emptied just before the save, so the messages counted below come from this save alone.
        presenter.Messages.clear();
        run(&TCRBusinessRollupForm::actSaveExecute);
        EXPECT_EQ(searchtest::DeptNameInDb(s, moved), quiet ? "ZZ QUIET" : "ZZ LOUD");
        EXPECT_EQ(mainWindow.Mode, 0);
        if (quiet) {
            EXPECT_TRUE(presenter.Messages.empty());
        } else {
            ASSERT_EQ(presenter.Messages.size(), 1u);
            EXPECT_EQ(presenter.Messages[0].Text, kSavedRowOffPageText);
            // With the saved row gone from the page, the selection falls back to the first row.
            EXPECT_EQ(form->SelectedIndex(), 0);
        }
        // A row that stays on the page is found again by its key.
        form->SelectListRow(5);
        const int32_t kept = selectedKey();
        form->ShowCurrent();
        form->actEditExecute();
        // Changing only the prefix leaves the row on its page, so the same key must be selected
        // after the save and no message appears.
        form->edtDeptPrefix->setText("K");
        presenter.Messages.clear();
        run(&TCRBusinessRollupForm::actSaveExecute);
        EXPECT_TRUE(presenter.Messages.empty());
        EXPECT_EQ(selectedKey(), kept);
        form.reset();
    }
}

TEST_F(CrViewWindow, TheThreeDeletePositionings)
{
    // With 1 the selection goes to the row before the deleted one, or stays at 0 when the first
    // was deleted. With 2 it keeps its index, where the following row has moved up. With 0 it goes
    // to the top, from row 4 to row 0.
    const struct {
        int positioning;
        int deletedRow;
        int expectedRow;
    } cases[] = {{1, 2, 1}, {1, 0, 0}, {2, 2, 2}, {0, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.positioning);
        open();
        form->DeletePositioning = c.positioning;
        form->SelectListRow(c.deletedRow);
        const int32_t gone = selectedKey();
        // The expected key has to be read before the delete, when rows from the deleted one on
        // still sit one place lower. For {2, 2, 2} the row shown at 2 afterwards is now at 3; for
        // {1, 2, 1} row 1 does not move.
        const int32_t expected = keyAt(c.expectedRow < c.deletedRow ? c.expectedRow : c.expectedRow + 1);
        presenter.QueueAnswer(mrYes);
        run(&TCRBusinessRollupForm::actDeleteExecute);
        EXPECT_EQ(searchtest::DeptNameInDb(s, gone), "<gone>");
        EXPECT_EQ(form->SelectedIndex(), c.expectedRow);
        EXPECT_EQ(selectedKey(), expected);
        form.reset();
    }
}

TEST_F(CrViewWindow, ARefusedDeleteShowsTheSeededTextAndLeavesDatabaseAndStorageAsBefore)
{
    open();
    form->DeletePositioning = 1;
    form->SelectListRow(6);
    const int32_t used = selectedKey();
    // The summary code refers to the department, which makes the database refuse the delete. It is
    // inserted directly, past the storage.
    db->execute("insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, CR_DEPT_ID, SUMMARY_CODE, ACTIVE_YN) values (1, " +
                std::to_string(used) + ", 'WATER', 'y')");
    QString shown;
    // Two things are scripted in advance: the answer to the confirmation, and then the error
    // dialog that the handler shows.
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([&](QDialog& dialog) {
        dialog.show();
        // The text is copied out while the dialog is open, because its label cannot be read after
        // the dialog has gone.
        shown = dialog.findChild<QLabel*>("lblUserError")->text();
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
    });
    run(&TCRBusinessRollupForm::actDeleteExecute);

    EXPECT_EQ(shown.toStdString(),
              "This department cannot be deleted because summary codes still belong to it. Delete its summary codes "
              "first.");
    EXPECT_NE(searchtest::DeptNameInDb(s, used), "<gone>");
    EXPECT_EQ(form->SelectedIndex(), 6) << "the list stays at the row";
    EXPECT_EQ(selectedKey(), used);
    // Nothing of the delete is left buffered for the next apply.
    EXPECT_NO_THROW(s.ApplyUpdates());
    EXPECT_NE(searchtest::DeptNameInDb(s, used), "<gone>");
    std::string log = Log();
    size_t reports = 0;
    // Counts the reports by a line taken to occur once in each. Searching on from at + 1 steps
    // past the match just found; exactly one report means the error was not logged twice.
    for (size_t at = log.find("Operating System: "); at != std::string::npos;
         at = log.find("Operating System: ", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u);
}

TEST_F(CrViewWindow, ASecondaryWindowShowsItsOneRecordCollapsedWithoutNavigation)
{
    open();
    form->ShowAsSecondary("CR_DEPT_ID = 42");
    EXPECT_EQ(form->ListCount(), 1);
    EXPECT_TRUE(form->Rollout().Collapsed());
    EXPECT_EQ(listServiceKey(), 42);
    EXPECT_EQ(form->edtDeptName->text().toStdString(), searchtest::DeptNameInDb(s, 42));
    EXPECT_TRUE(form->edtDeptName->isVisible()) << "the collapsed list shows the detail";
    // With a single record there is nowhere to go, so all six navigation actions must be disabled.
    for (QAction* a : {form->actPriorRecord, form->actNextRecord, form->actNextPage, form->actPriorPage,
                       form->actFirstPage, form->actLastPage})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    qortest::saveScreenshot(*form, "cr_view_window_secondary");
    form.reset();

    // Opened while the main window edits: the record opens for editing.
    open();
    // The mode is set before the window is shown as secondary, because that call decides whether
    // the record opens for editing.
    mainWindow.Mode = 1;
    form->ShowAsSecondary("CR_DEPT_ID = 43");
    EXPECT_TRUE(form->actSave->isEnabled());
    EXPECT_EQ(listServiceKey(), 43);
}

TEST_F(CrViewWindow, PageKeysPageTheListOnlyWhileItHasTheFocus)
{
    open();
    qortest::saveScreenshot(*form, "cr_view_window_list");
    form->activateWindow();
    form->ListView()->setFocus();
    QApplication::processEvents();
    // The paging keys depend on the focus, so without it the checks below would prove nothing and
    // the test stops.
    ASSERT_TRUE(form->ListView()->hasFocus());
    form->SelectListRow(10);
    const int32_t firstOfPage = keyAt(0);
    QTest::keyClick(form->ListView(), Qt::Key_PageDown);
    // The key in row 0 identifies the page: it changes on Page Down and is the same again after
    // Page Up.
    EXPECT_NE(keyAt(0), firstOfPage);
    EXPECT_FALSE(form->AtFirstPage());
    QTest::keyClick(form->ListView(), Qt::Key_PageUp);
    EXPECT_EQ(keyAt(0), firstOfPage);
    EXPECT_TRUE(form->AtFirstPage());

    // Page Down in the detail leaves the list alone.
    form->SelectListRow(1);
    form->Rollout().Collapse();
    // The focus is now in the detail, so the same key press must leave the page and its first row
    // unchanged.
    form->edtDeptName->setFocus();
    QTest::keyClick(form->edtDeptName, Qt::Key_PageDown);
    EXPECT_EQ(keyAt(0), firstOfPage);
    EXPECT_TRUE(form->AtFirstPage());
}

}  // namespace
