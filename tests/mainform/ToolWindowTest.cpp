// Tool windows and popup tool windows over the departments list of a real
// embedded database: modes, save and cancel through the suite storage with
// its model heaps, the failed save, delete, the close refused while editing,
// the shared sort state, the navigation buttons and the inline help pane,
// with stand-ins for the suite shell's list view service and help frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "HeaderClick.h"
#include "KYSViewPopupToolWindowFrm.h"
#include "QORChildFrm.h"
#include "QORQuickSearchFrm.h"
#include "QorBindingManager.h"
#include "QorFormCore.h"
#include "QorFormRegistry.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "SearchTestSupport.h"
#include "TestSupport.h"

namespace {

using searchtest::TDeptListRow;
using searchtest::TDeptRules;
using searchtest::TDeptSearch;
using searchtest::TDeptViewService;

constexpr const char* kToolListFormClass = "TToolTestDeptListForm";

// The suite shell's list view service, as far as the tool windows use it:
// rules of its own over the model it is positioned on, attached to the
// related binding manager.
class ToolListServiceStandIn : public IQorListViewService {
public:
    explicit ToolListServiceStandIn(TQORViewService& service) : service_(service) {}
    ~ToolListServiceStandIn() override { ClearRules(); }
    // Detaches the rules before freeing them, since the binding manager was given a bare pointer.
    // It also ends inserting, and the destructor comes through here too.
    void ClearRules() override
    {
        if (manager_ && rules_) manager_->DetachRules(rules_.get());
        rules_.reset();
        inserting_ = false;
        ++clears;
    }
    // Keeps the present rules when they already stand on the same model object, compared by
    // address and not by key. Otherwise the old rules are detached, new ones built over the model,
    // and those attached. The model must expose its key: the cast to a reference throws if it does
    // not.
    bool PositionOnKey(TCustomModel& model) override
    {
        // Noted before the early return, so repeated positioning on one model is listed as well.
        positioned.push_back(dynamic_cast<IQorExposePK&>(model).PrimaryKeyValue());
        if (rules_ && rules_->DataObject() == &model) return true;
        if (manager_ && rules_) manager_->DetachRules(rules_.get());
        std::unique_ptr<TQORCustomBusinessRules> made = service_.CreateRulesFor(&model);
        // The unchecked cast holds only as long as the view service makes TDeptRules. The reset
        // frees the old rules, which is why they were detached above.
        rules_.reset(static_cast<TDeptRules*>(made.release()));
        if (manager_) manager_->AttachRules(rules_.get());
        return true;
    }
    // Rules that already exist are not attached here, so the manager has to be related before the
    // first positioning.
    void RelateBindingManager(TQORBindingManager* manager) override { manager_ = manager; }
    bool Inserting() const override { return inserting_; }
    void SetInserting(bool inserting) override { inserting_ = inserting; }
    TCustomModel* CurrentModel() const override { return service_.CurrentModel(); }

    std::vector<int32_t> positioned;
    int clears = 0;
    TQORBindingManager* manager_ = nullptr;

private:
    TQORViewService& service_;
    std::unique_ptr<TDeptRules> rules_;
    bool inserting_ = false;
};

// A department window with two edit fields that wires search, view service and list service
// together in its constructor. The order there matters: each of the three is built from the one
// before.
class TToolTestWindow : public TKysViewPopupToolWindowWithNavForm {
public:
    explicit TToolTestWindow(KYDao::TStorage& storage)
    {
        setWindowTitle("  Departments");
        ListCaption = "Departments &List (Double-Click the department you wish to view/edit)";
        auto* form = new QFormLayout(DetailArea());
        edtDeptName = new QLineEdit(DetailArea());
        edtDeptName->setObjectName("edtDeptName");
        edtDeptPrefix = new QLineEdit(DetailArea());
        edtDeptPrefix->setObjectName("edtDeptPrefix");
        form->addRow("Department name", edtDeptName);
        form->addRow("Receipt prefix", edtDeptPrefix);
        OrderBy = "DEP_NAME_UPPER";
        ListHeight = 260;
        SetSearch(std::make_unique<TDeptSearch>(storage));
        SetViewService(std::make_unique<TDeptViewService>(Search()));
        // One page holds all 40 rows, so row counts and the last index do not depend on paging.
        Search()->SetPageSize(5000);
        listService = std::make_unique<ToolListServiceStandIn>(*ViewService());
        BindViewService(listService.get());
        FormBindingManager().AttachUI(this);
        // The class must be registered by then; the fixture does so before its first test.
        UseListForm(kToolListFormClass);
    }
    void FillListItem(QTreeWidgetItem& item) override
    {
        walkedWhileFilling.push_back(ViewService()->Walking() && Filling());
        // The row is counted before it fails, so failAtRow = 3 leaves three entries. Numbers run
        // from the last clearing of the vector, and 0 never matches because the size is at least 1
        // here.
        if (static_cast<int>(walkedWhileFilling.size()) == failAtRow) throw std::runtime_error("row refused");
        searchtest::FillDeptListItem(static_cast<TDeptRules*>(ViewService()->CurrentRules())->Row(), item);
    }
    using TKysViewPopupToolWindowWithNavForm::ItemIndex;

    // Per filled row: whether the view service was walking and the window
    // filling; a row number (from 1) whose fill fails.
    std::vector<bool> walkedWhileFilling;
    int failAtRow = 0;

    QLineEdit* edtDeptName;
    QLineEdit* edtDeptPrefix;
    // As a member of the derived class it is destroyed before the view service held by the base,
    // which it refers to.
    std::unique_ptr<ToolListServiceStandIn> listService;
};

// Shares one database among the tests and gives each its own window on a freshly opened storage.
class ToolWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db_ = new qortest::SchemaDatabase();
        db_->execute(searchtest::FillDepartmentsSql(40));
        for (const std::string& sql : searchtest::RefusingTriggerSql()) db_->execute(sql);
        // The seeded keys are 1 to 40; starting this far above them keeps new numbers from meeting
        // an existing key.
        db_->execute("alter sequence cr_departments_ids restart with 100000");
        RegisterFormClass(TQorFormClass{kToolListFormClass, &searchtest::MakeDeptListForm, false, false, {}, {}});
    }
    static void TearDownTestSuite()
    {
        UnregisterFormClass(kToolListFormClass);
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override { searchtest::OpenDeptStorage(s, db_->params()); }
    void TearDown() override
    {
        // Null when the test opened no window or the window has freed itself. A test that stopped
        // in the middle of an edit leaves Mode at 1 or 2, so it is set back to viewing first. The
        // window goes before the storage its search reads from is closed.
        if (window) {
            window->Mode = 0;
            delete window.data();
        }
        searchtest::CloseDeptStorage(s);
    }
    void open()
    {
        window = new TToolTestWindow(s);
        window->resize(520, 560);
        window->show();
        // Runs the postponed startup now, so that the list is filled when this returns.
        window->FormCore().RunPendingStartup();
        QApplication::processEvents();
    }
    std::string nameInDb(int32_t key) { return searchtest::DeptNameInDb(s, key); }
    // Column 3 holds the key. A row must be current.
    int32_t selectedKey() const { return window->ListView()->currentItem()->text(3).toInt(); }
    // The user picks a row: the list shows, the row is clicked.
    void pick(int row)
    {
        window->Rollout().Expand();
        window->ListView()->setCurrentItem(window->ListView()->topLevelItem(row));
    }

    KYDao::TStorage& s = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped{presenter};
    // Turns null by itself when the window is deleted, which the closing test checks and TearDown
    // relies on.
    QPointer<TToolTestWindow> window;
    static inline qortest::SchemaDatabase* db_ = nullptr;
};

TEST_F(ToolWindow, EditSaveKeepsTheRowByKeyAndPopsTheHeap)
{
    open();
    ASSERT_EQ(window->ListView()->topLevelItemCount(), 40);
    EXPECT_EQ(window->Mode, 0);
    EXPECT_TRUE(window->DataChanged);
    pick(4);
    // Taken before the edit, because the rename moves the row and its position no longer
    // identifies it.
    const int32_t key = selectedKey();
    window->actEditExecute();
    EXPECT_EQ(window->Mode, 1);
    // Editing holds one snapshot; saving or cancelling must bring the count back to 0.
    EXPECT_EQ(window->Snapshots(), 1);
    EXPECT_EQ(window->edtDeptName->text().toStdString(), nameInDb(key));
    // Renamed to sort last: the row is found again by its key.
    window->edtDeptName->setText("ZULU");
    window->actSaveExecute();
    EXPECT_EQ(window->Mode, 0);
    EXPECT_EQ(window->Snapshots(), 0);
    EXPECT_EQ(nameInDb(key), "ZULU");
    EXPECT_EQ(selectedKey(), key);
    // Last of 40 rows, so the selection followed the department from row 4 to its new place.
    EXPECT_EQ(window->ItemIndex(), 39);
    EXPECT_GE(window->listService->clears, 1);
}

TEST_F(ToolWindow, FailedSaveKeepsEditingOrDiscardsEverything)
{
    open();
    pick(2);
    const int32_t key = selectedKey();
    const std::string before = nameInDb(key);
    window->actEditExecute();
    window->edtDeptName->setText("LOST");
    // Makes the database refuse the apply, so the failure comes after the rules have accepted the
    // values.
    TDeptRules::NextSaveRefused = true;
    EXPECT_ANY_THROW(window->actSaveExecute());
    // KeepEditingOnError (the default): still editing, values in place.
    EXPECT_EQ(window->Mode, 1);
    EXPECT_TRUE(window->btnSave->isEnabled());
    EXPECT_TRUE(window->btnCancel->isEnabled());
    EXPECT_EQ(window->edtDeptName->text(), "LOST");
    window->actCancelExecute();
    EXPECT_EQ(window->Snapshots(), 0);

    // From here the same failure must end editing: mode 0 and no snapshot, with no cancel by hand.
    window->KeepEditingOnError = false;
    // Nothing was written, so row 2 is still the department whose key and name were taken above.
    pick(2);
    window->actEditExecute();
    window->edtDeptName->setText("LOST AGAIN");
    TDeptRules::NextSaveRefused = true;
    EXPECT_ANY_THROW(window->actSaveExecute());
    // The cause goes away; a change still buffered would now be written.
    db_->execute("insert into DEPT_TEST_ALLOW values (1)");
    EXPECT_EQ(window->Mode, 0);
    EXPECT_EQ(window->Snapshots(), 0);
    // A later save writes its own change only.
    pick(6);
    const int32_t other = selectedKey();
    window->actEditExecute();
    window->edtDeptName->setText("OTHER");
    window->actSaveExecute();
    EXPECT_EQ(nameInDb(other), "OTHER");
    // The old name proves that "LOST AGAIN" did not travel along with the later save of the other
    // row.
    EXPECT_EQ(nameInDb(key), before);
}

TEST_F(ToolWindow, NewRecordCloseRefusedAndDelete)
{
    open();
    window->actNewExecute();
    EXPECT_EQ(window->Mode, 2);
    EXPECT_TRUE(window->Rollout().Collapsed());
    EXPECT_EQ(window->edtDeptName->text(), "");
    qortest::saveScreenshot(*window, "PopupToolWindowNew");
    // A refused close returns false and leaves the window in mode 2, so the record can still be
    // filled in and saved.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "Cannot close the form when adding a record.  Please save or cancel your "
              "changes before closing the form");
    window->edtDeptName->setText("AAA NEW DEPARTMENT");
    window->edtDeptPrefix->setText("N");
    window->actSaveExecute();
    EXPECT_EQ(window->Mode, 0);
    // The 40 seeded rows and the new one; the delete further down brings the count back to 40 for
    // the next test.
    EXPECT_EQ(window->ListView()->topLevelItemCount(), 41);
    EXPECT_EQ(window->ListView()->findItems("AAA NEW DEPARTMENT", Qt::MatchExactly).size(), 1);

    window->actEditExecute();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(presenter.Messages.back().Text,
              "Cannot close the form when editing a record.  Please save or cancel "
              "your changes before closing the form");
    window->actCancelExecute();

    window->Rollout().Expand();
    pick(0);
    // Whichever department stands first is deleted, so its key has to be read before the row is
    // gone.
    const int32_t key = selectedKey();
    presenter.QueueAnswer(mrYes);
    window->actDeleteExecute();
    EXPECT_EQ(nameInDb(key), "<gone>");
    EXPECT_EQ(window->ListView()->topLevelItemCount(), 40);
    EXPECT_EQ(window->Snapshots(), 0);
    // Refused at the question: a silent abort, nothing deleted.
    pick(0);
    const int32_t kept = selectedKey();
    presenter.QueueAnswer(mrNo);
    // Returns normally after the No. Without a selected row the same action throws EAbort, as the
    // next test shows.
    window->actDeleteExecute();
    EXPECT_NE(nameInDb(kept), "<gone>");
}

TEST_F(ToolWindow, EmptyListSortStateNavigationAndClose)
{
    open();
    qortest::saveScreenshot(*window, "PopupToolWindowView");
    // A click on a column header sorts. The sort state is shared: the
    // first click on column 0 sorts ascending, the second descending.
    PopupToolWindowSortState() = TQorPopupSortState{};
    QTreeWidget& list = *window->ListView();
    qortest::clickHeader(list, 0);
    EXPECT_TRUE(PopupToolWindowSortState().ListSortAscending);
    // Not strictly less: many departments carry the same name, so neighbours may be equal.
    EXPECT_LE(list.topLevelItem(0)->text(0), list.topLevelItem(1)->text(0));
    qortest::clickHeader(list, 0);
    EXPECT_FALSE(PopupToolWindowSortState().ListSortAscending);
    EXPECT_GE(list.topLevelItem(0)->text(0), list.topLevelItem(1)->text(0));
    qortest::clickHeader(list, 3);
    // The state was descending after the second click; a click on another column starts ascending
    // again.
    EXPECT_TRUE(PopupToolWindowSortState().ListSortAscending);

    pick(0);
    // Refreshes the buttons for row 0, where there is nothing before it to go to.
    window->EnableNavButtons();
    EXPECT_FALSE(window->frameNav().sbFirst->isEnabled());
    EXPECT_FALSE(window->frameNav().sbPrior->isEnabled());
    EXPECT_TRUE(window->frameNav().sbNext->isEnabled());
    window->frameNavsbLastClick();
    EXPECT_EQ(window->ItemIndex(), 39);
    EXPECT_FALSE(window->frameNav().sbNext->isEnabled());
    EXPECT_FALSE(window->frameNav().sbLast->isEnabled());
    window->frameNavsbPriorClick();
    EXPECT_EQ(window->ItemIndex(), 38);

    // Nothing matches the filter: Edit and the roll-out are disabled, Delete
    // asks for a row.
    window->Filter = "DEP_NAME_UPPER = 'NONE'";
    window->ReloadList();
    // Entering view mode sets the buttons again, now for an empty list.
    window->SwitchEditing(false);
    EXPECT_FALSE(window->btnEdit->isEnabled());
    EXPECT_FALSE(window->Rollout().Panel().isEnabled());
    EXPECT_FALSE(window->frameNav().sbFirst->isEnabled());
    EXPECT_THROW(window->actDeleteExecute(), qor::EAbort);
    EXPECT_EQ(presenter.Messages.back().Text, "Please click on a record to delete.");

    // In view mode the window closes and frees itself.
    EXPECT_TRUE(window->close());
    // Closing only schedules the deletion. Sending the deferred-delete events carries it out here,
    // so the pointer can be checked at once.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ToolWindow, FillingWalksThePageAndDropsTheFlagsAlsoWhenARowFails)
{
    open();
    // Opening has already filled the list once; those entries must not count.
    window->walkedWhileFilling.clear();
    window->ReloadList();
    // Each of the 40 rows was filled exactly once, with both flags set.
    EXPECT_EQ(window->walkedWhileFilling, std::vector<bool>(40, true));
    EXPECT_FALSE(window->ViewService()->Walking());
    EXPECT_FALSE(window->Filling());

    window->walkedWhileFilling.clear();
    window->failAtRow = 3;
    EXPECT_THROW(window->FillListView(), std::runtime_error);
    // Rows 1 to 3 were tried and the fill stopped there, since the exception goes through to the
    // caller.
    EXPECT_EQ(window->walkedWhileFilling.size(), 3u);
    EXPECT_FALSE(window->ViewService()->Walking());
    EXPECT_FALSE(window->Filling());
    window->failAtRow = 0;
}

// The suite shell's inline help frame, as far as the tool window holds it.
class ToolHelpFrameStandIn : public IQorInlineHelpAnchor {
public:
    explicit ToolHelpFrameStandIn(QWidget* parent) : frame_(new QWidget(parent)) { frame_->resize(200, 100); }
    QWidget* Frame() override { return frame_; }
    bool AnchorDown() const override { return down_; }
    void SetAnchorDown(bool down) override { down_ = down; }
    int AnchorWidth() const override { return 20; }
    void AnchorClicked() override { frame_->resize(down_ ? 200 : 20, 100); }

private:
    QWidget* frame_;
    bool down_ = true;
};

TEST_F(ToolWindow, InlineHelpWidensAndNarrowsTheWindowAndHtmlText)
{
    TKYSViewPopupToolWindowInlineHelpForm help;
    help.resize(600, 400);
    ToolHelpFrameStandIn frame(&help);
    help.SetInlineHelpFrame(&frame);
    // The frame starts open at 200, but the window is narrowed to its folded width: 600 - 200 + 20
    // = 420.
    EXPECT_EQ(help.width(), 600 - 200 + 20);
    // Puts the frame into the folded state by hand, so that the first toggle starts from there and
    // widens 420 back to 600.
    frame.SetAnchorDown(false);
    frame.AnchorClicked();
    help.ToggleInlineHelp();  // down again: the pane opens
    EXPECT_TRUE(frame.AnchorDown());
    EXPECT_EQ(help.width(), 420 + 200 - 20);
    help.ToggleInlineHelp();
    EXPECT_EQ(help.width(), 600 - 200 + 20);
    help.close();

    QTextBrowser browser;
    TQorHtmlUtils html(&browser);
    html.ShowHelpText("<b>Departments</b> group receipts.");
    // Read as plain text, so the tags must have been taken as markup and not shown.
    EXPECT_TRUE(browser.toPlainText().contains("Departments group receipts."));
    EXPECT_EQ(TQorHtmlUtils::HelpPage("x"),
              "<html><head><style type=\"text/css\">body {padding:0;margin:0;background-color:#F5F6CE;"
              "font-family:arial;font-size:11px;} </style></head><body>x</body></html>");
}

// Adds a single criteria field and leaves the building of the condition to the base class.
class TToolQuickSearchPanel : public TCRQuickSearchForm {
public:
    TToolQuickSearchPanel()
    {
        auto* form = new QFormLayout(CriteriaArea());
        edtName = new QLineEdit(CriteriaArea());
        edtName->setObjectName("edtName");
        form->addRow("Name begins with", edtName);
    }
    QLineEdit* edtName;
};

TEST(QuickSearchPanel, ConditionButtonsAndRelatedForm)
{
    TToolQuickSearchPanel panel;
    std::string condition;
    panel.BuildCondition(condition);
    // With no criterion added the condition is one that holds for every row, so it can stand in a
    // WHERE clause as it is.
    EXPECT_EQ(condition, "1=1");
    EXPECT_EQ(panel.Title(), "Quick Search");
    EXPECT_EQ(panel.DefaultSearchButton(), panel.btnSearch);
    // Caught by hand because the message is compared too, not only the exception type.
    try {
        panel.btnSearchClick();
        ADD_FAILURE() << "no assertion";
    } catch (const qor::EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Related form for TCRQuickSearchForm not set");
    }
    // The child window that names a panel class keeps the panel and is its
    // related form.
    auto owner = std::make_unique<TQORChildForm>();
    std::string className = "x";
    owner->QuickSearchFormClassName(className);
    // The plain child window names no panel class, which it reports by clearing the text.
    EXPECT_EQ(className, "");
    owner->AttachQuickSearchForm(&panel);
    EXPECT_EQ(panel.RelatedForm(), owner.get());
    EXPECT_EQ(owner->QuickSearchForm(), &panel);
    // The same click that failed above passes now that the related form is set.
    EXPECT_NO_THROW(panel.btnSearchClick());
    {
        // This panel replaces the first and dies while attached; the owner must then hold null,
        // not a dangling pointer. The first panel has to be attached again afterwards.
        TToolQuickSearchPanel gone;
        owner->AttachQuickSearchForm(&gone);
    }
    EXPECT_EQ(owner->QuickSearchForm(), nullptr);
    owner->AttachQuickSearchForm(&panel);
    panel.DisableButtons(true);
    EXPECT_FALSE(panel.btnSearch->isEnabled());
    EXPECT_FALSE(panel.btnAdvanced->isEnabled());
    // DisableButtons leaves the criteria alone; EnableControlsOf switches those, for the area it
    // is given.
    EXPECT_TRUE(panel.edtName->isEnabled());
    TQORQuickSearchForm::EnableControlsOf(panel.CriteriaArea(), false);
    EXPECT_FALSE(panel.edtName->isEnabled());
    TQORQuickSearchForm::EnableControlsOf(panel.CriteriaArea(), true);
    panel.DisableButtons(false);
    panel.edtName->setText("ALPHA");
    panel.resize(260, 120);
    panel.show();
    QApplication::processEvents();
    qortest::saveScreenshot(panel, "QuickSearchPanel");
}

}  // namespace
