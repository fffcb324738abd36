// The list/detail rollup window over the departments list view of a real
// embedded database: pages of 40 and 60 rows by the screen's width, the
// look-ahead row, keys that cross pages, sorting, going to a value, and
// saving, cancelling and deleting, also when the apply fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <set>

#include "HeaderClick.h"
#include "QorBusinessRollupFrm.h"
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

constexpr const char* kRollupListFormClass = "TRollupTestDeptListForm";

class TRollupTestForm : public searchtest::TDeptListWindow<TQORBusinessRollupForm> {
public:
    explicit TRollupTestForm(KYDao::TStorage& storage) : storage_(storage)
    {
        ListCaption = "Departments &List (Double-Click the department you wish to view/edit)";
        SetHeaderCaption("Departments");
        auto* form = new QFormLayout(DetailArea());
        edtDeptName = new QLineEdit(DetailArea());
        edtDeptName->setObjectName("edtDeptName");
        edtDeptPrefix = new QLineEdit(DetailArea());
        edtDeptPrefix->setObjectName("edtDeptPrefix");
        form->addRow("Department name", edtDeptName);
        form->addRow("Receipt prefix", edtDeptPrefix);
        SetSearch(std::make_unique<TDeptSearch>(storage));
        SetViewService(std::make_unique<TDeptViewService>(Search()));
        ReverseOnDescending = true;
        UseListForm(kRollupListFormClass);
    }

    void ReloadObjects() override
    {
        ReadFirstPage();
        ViewService()->GoFirst();
    }
    void BindForDisplay() override
    {
        if (TCustomModel* model = ViewService()->CurrentModel()) {
            const auto& row = static_cast<TCustomCrListDepartment&>(*model);
            edtDeptName->setText(QString::fromLatin1(row.DeptName().c_str()));
            edtDeptPrefix->setText(QString::fromLatin1(row.DeptPrefix().c_str()));
        }
    }
    void BindForUpdate() override
    {
        auto& row = static_cast<TDeptRules*>(ViewService()->CurrentRules())->Row();
        row.SetDeptName(edtDeptName->text().toLatin1().toStdString());
        row.SetDeptPrefix(edtDeptPrefix->text().toLatin1().toStdString());
    }
    void ApplyRecordChanges() override
    {
        ++applies;
        if (deleting) {
            deleting = false;
            static_cast<TDeptRules*>(ViewService()->CurrentRules())->DeleteData();
        } else {
            TDeptRules::NextSaveRefused = refuseNextSave;
            refuseNextSave = false;
            ViewService()->CurrentRules()->SaveData();
        }
        storage_.ApplyUpdates();
    }
    void CancelRecordChanges() override
    {
        ++cancels;
        storage_.CancelUpdates();
    }
    void Delete()
    {
        deleting = true;
        actDeleteExecute();
    }
    using TQORBusinessRollupForm::ModelOfItem;

    QLineEdit* edtDeptName;
    QLineEdit* edtDeptPrefix;
    bool refuseNextSave = false;
    bool deleting = false;
    int applies = 0;
    int cancels = 0;

private:
    KYDao::TStorage& storage_;
};

class RollupForm : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db_ = new qortest::SchemaDatabase();
        db_->execute(searchtest::FillDepartmentsSql(kDepartments));
        for (const std::string& sql : searchtest::RefusingTriggerSql()) db_->execute(sql);
        RegisterFormClass(TQorFormClass{kRollupListFormClass, &searchtest::MakeDeptListForm, false, false, {}, {}});
    }
    static void TearDownTestSuite()
    {
        UnregisterFormClass(kRollupListFormClass);
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override
    {
        SetRollupScreenWidthProvider([this](const QWidget*) { return screenWidth; });
        searchtest::OpenDeptStorage(s, db_->params());
    }
    void TearDown() override
    {
        form.reset();
        searchtest::CloseDeptStorage(s);
        SetRollupScreenWidthProvider(nullptr);
        putBackDepartments();
    }
    // The suite shares one database: the next test, whichever it is, finds
    // the departments as the suite made them, however this one renamed or
    // deleted them, and the refusing trigger armed again.
    static void putBackDepartments()
    {
        db_->execute("delete from CR_DEPARTMENTS");
        db_->execute(searchtest::FillDepartmentsSql(kDepartments));
        db_->execute("delete from DEPT_TEST_ALLOW");
    }
    void open()
    {
        form = std::make_unique<TRollupTestForm>(s);
        form->resize(760, 640);
        form->show();
        QApplication::processEvents();
    }
    std::vector<int32_t> listedKeys() const
    {
        std::vector<int32_t> keys;
        for (int i = 0; i < form->ListView()->topLevelItemCount(); ++i)
            keys.push_back(form->ListView()->topLevelItem(i)->text(3).toInt());
        return keys;
    }
    std::string nameInDb(int32_t key) { return searchtest::DeptNameInDb(s, key); }
    int32_t selectedKey() const { return form->ListView()->currentItem()->text(3).toInt(); }

    KYDao::TStorage& s = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped{presenter};
    int screenWidth = 1280;
    std::unique_ptr<TRollupTestForm> form;
    static constexpr int kDepartments = 1000;
    static inline qortest::SchemaDatabase* db_ = nullptr;
};

TEST_F(RollupForm, PagesOfFortyAndSixtyCrossedByArrowKeysEveryRowOnce)
{
    for (int width : {1024, 1280}) {
        SCOPED_TRACE(width);
        screenWidth = width;
        open();
        const int size = width > 1024 ? 60 : 40;
        ASSERT_EQ(form->ListView()->topLevelItemCount(), size);
        EXPECT_TRUE(form->AtFirstPage());
        EXPECT_FALSE(form->AtLastPage());
        form->SelectListRow(0);

        // Down arrow through every row: each department once, in name order.
        std::vector<int32_t> seen{selectedKey()};
        for (int i = 1; i < 1000; ++i) {
            QTest::keyClick(form->ListView(), Qt::Key_Down);
            seen.push_back(selectedKey());
        }
        EXPECT_EQ(std::set<int32_t>(seen.begin(), seen.end()).size(), 1000u);
        EXPECT_TRUE(form->AtLastPage());
        EXPECT_FALSE(form->actNextRecord->isEnabled());
        // Up arrow back to the first row crosses the same pages backwards.
        std::vector<int32_t> back{selectedKey()};
        for (int i = 1; i < 1000; ++i) {
            QTest::keyClick(form->ListView(), Qt::Key_Up);
            back.push_back(selectedKey());
        }
        EXPECT_EQ(std::vector<int32_t>(back.rbegin(), back.rend()), seen);
        EXPECT_TRUE(form->AtFirstPage());
        EXPECT_FALSE(form->actPriorRecord->isEnabled());

        form->actLastPageExecute();
        EXPECT_TRUE(form->AtLastPage());
        EXPECT_EQ(selectedKey(), seen.back());
        form->actFirstPageExecute();
        EXPECT_EQ(selectedKey(), seen.front());
        form.reset();
    }
}

// Sorting is the clerk's click on a column header.
TEST_F(RollupForm, AHeaderClickSortsTogglesAndRefusesAColumnWithoutSortFields)
{
    open();
    QTreeWidget& list = *form->ListView();
    const std::vector<int32_t> byName = listedKeys();
    qortest::clickHeader(list, 0);  // a first click sorts ascending
    EXPECT_TRUE(RollupSortState().Ascending);
    EXPECT_EQ(listedKeys(), byName);
    qortest::clickHeader(list, 0);  // the same column again: descending
    EXPECT_FALSE(RollupSortState().Ascending);
    EXPECT_EQ(form->SortFields, "DEP_NAME_UPPER DESC ");
    EXPECT_GE(list.topLevelItem(0)->text(0).toStdString(), list.topLevelItem(1)->text(0).toStdString());
    EXPECT_EQ(list.topLevelItem(0)->text(0).left(4), "BETA");
    qortest::clickHeader(list, 3);
    EXPECT_TRUE(RollupSortState().Ascending);
    EXPECT_EQ(listedKeys().front(), 1);
    EXPECT_EQ(listedKeys()[59], 60);
    qortest::clickHeader(list, 1);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "Cannot sort by Prefix");
    EXPECT_EQ(listedKeys().front(), 1);  // the order stays
    qortest::clickHeader(list, 0);
    EXPECT_TRUE(RollupSortState().Ascending);
    EXPECT_EQ(listedKeys(), byName);
}

TEST_F(RollupForm, GoingToAValueOnThePageBeforeAndAfterIt)
{
    open();
    // On the page: the row is selected.
    form->GoToValue(QVariant(QByteArray("ALPHA 002")), false);
    EXPECT_EQ(form->ListView()->currentItem()->text(0).left(9), "ALPHA 002");
    // After the page (-1): the page that ends before the value's successor.
    form->GoToValue(QVariant(QByteArray("BETA 030")), false);
    EXPECT_TRUE(form->ListView()->currentItem()->text(0).startsWith("BETA 030"));
    // Before the page (-2): the page read from the value on.
    form->GoToValue(QVariant(QByteArray("ALPHA 010")), false);
    EXPECT_EQ(form->ListView()->topLevelItem(0)->text(0), "ALPHA 010");
    EXPECT_EQ(form->ListView()->currentItem()->text(0), "ALPHA 010");
    EXPECT_FALSE(form->AtFirstPage());
}

TEST_F(RollupForm, EditSaveCancelAndCloseRefusedWhileEditing)
{
    open();
    form->SelectListRow(5);
    const int32_t key = selectedKey();
    form->ListDoubleClicked();
    EXPECT_TRUE(form->Rollout().Collapsed());
    form->actEditExecute();
    EXPECT_EQ(form->RollupMode(), 1);
    std::string message;
    EXPECT_FALSE(form->MayClose(message));
    EXPECT_EQ(message,
              "Cannot open a new task when editing a record.  Please save or cancel your changes before "
              "closing the form");
    // Another spelling of the same upper-case name keeps the row's place.
    const QString renamed = form->edtDeptName->text().left(1) + form->edtDeptName->text().mid(1).toLower();
    form->edtDeptName->setText(renamed);
    form->actSaveExecute();
    EXPECT_EQ(form->RollupMode(), 0);
    ASSERT_EQ(form->ListView()->topLevelItemCount(), 60);
    ASSERT_NE(form->ListView()->currentItem(), nullptr);
    EXPECT_TRUE(form->MayClose(message));
    EXPECT_EQ(nameInDb(key), renamed.toStdString());
    // The list position is kept: the same page, the same row.
    EXPECT_EQ(selectedKey(), key);

    form->actEditExecute();
    form->edtDeptName->setText("NOT SAVED");
    form->actCancelExecute();
    EXPECT_EQ(form->RollupMode(), 0);
    EXPECT_EQ(nameInDb(key), renamed.toStdString());
    EXPECT_EQ(form->edtDeptName->text(), renamed);

    form->actNewExecute();
    EXPECT_EQ(form->RollupMode(), 2);
    EXPECT_FALSE(form->MayClose(message));
    EXPECT_EQ(message,
              "Cannot open a new task when adding a record.  Please save or cancel your changes before "
              "closing the form");
    EXPECT_EQ(form->edtDeptName->text(), "");
    form->actCancelExecute();
    EXPECT_EQ(form->RollupMode(), 0);
}

// The main window as far as a docked task form uses it.
class RollupContextStandIn : public IQORBusinessRollupFormContext {
public:
    void SetRollupMode(int mode) override { mode_ = mode; }
    int RollupMode() const override { return mode_; }
    void CancelTaskFormChanges() override { calls.push_back("cancel"); }
    void ApplyTaskFormChanges() override { calls.push_back("apply"); }
    std::vector<std::string> calls;

private:
    int mode_ = 0;
};

TEST_F(RollupForm, ATaskFormLeavesSaveAndCancelToTheMainWindow)
{
    RollupContextStandIn context;
    QWidget formPanel;
    open();
    form->Context = &context;
    form->CreateAsTaskForm(&formPanel);
    EXPECT_EQ(form->parentWidget(), &formPanel);
    EXPECT_TRUE(form->actCancel->isEnabled());
    for (QAction* off : {form->actNew, form->actDelete, form->actNextRecord, form->actPriorPage})
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();

    form->SelectListRow(2);
    const int32_t key = selectedKey();
    const std::string name = nameInDb(key);
    form->edtDeptName->setText("NOT THROUGH THE WINDOW");
    form->actSaveExecute();
    form->actCancelExecute();
    EXPECT_EQ(context.calls, (std::vector<std::string>{"apply", "cancel"}));
    EXPECT_EQ(form->applies + form->cancels, 0);
    EXPECT_EQ(nameInDb(key), name);
    form->setParent(nullptr);
}

TEST_F(RollupForm, AFailedSaveLeavesNothingBufferedForTheNextSave)
{
    open();
    form->SelectListRow(2);
    const int32_t failedKey = selectedKey();
    const std::string before = nameInDb(failedKey);
    form->actEditExecute();
    form->edtDeptName->setText("LOST CHANGE");
    form->refuseNextSave = true;
    EXPECT_ANY_THROW(form->actSaveExecute());
    // The cause goes away; a change still buffered would now be written.
    db_->execute("insert into DEPT_TEST_ALLOW values (1)");
    // Back in view mode with the list reloaded, the changes discarded.
    EXPECT_EQ(form->RollupMode(), 0);
    EXPECT_EQ(form->cancels, 1);
    EXPECT_EQ(form->ListView()->topLevelItemCount(), 60);

    form->SelectListRow(7);
    const int32_t otherKey = selectedKey();
    form->actEditExecute();
    form->edtDeptName->setText("ALPHA OTHER");
    form->actSaveExecute();
    EXPECT_EQ(nameInDb(otherKey), "ALPHA OTHER");
    EXPECT_EQ(nameInDb(failedKey), before);

    // With KeepEditingOnError the window stays in edit mode.
    form->KeepEditingOnError = true;
    form->SelectListRow(3);
    form->actEditExecute();
    db_->execute("delete from DEPT_TEST_ALLOW");
    form->refuseNextSave = true;
    EXPECT_ANY_THROW(form->actSaveExecute());
    EXPECT_EQ(form->RollupMode(), 1);
    EXPECT_TRUE(form->actSave->isEnabled());
    form->actCancelExecute();
}

TEST_F(RollupForm, DeleteAsksAndRemovesTheDepartment)
{
    open();
    form->SelectListRow(1);
    const int32_t key = selectedKey();
    presenter.QueueAnswer(mrYes);
    form->Delete();
    EXPECT_EQ(nameInDb(key), "<gone>");
    const std::vector<int32_t> keys = listedKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0);
}

TEST_F(RollupForm, ScreenshotsExpandedAndCollapsedInEditMode)
{
    open();
    form->SelectListRow(3);
    qortest::saveScreenshot(*form, "RollupFormList");
    form->ListDoubleClicked();
    form->actEditExecute();
    QApplication::processEvents();
    qortest::saveScreenshot(*form, "RollupFormEdit");
    form->actCancelExecute();
}

}  // namespace
