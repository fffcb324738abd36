// The grid helpers on a real grid view over customers of the suite storage:
// edit and view mode, the first row of an empty grid, the add guard, Tab
// from a blank last cell and the memo window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "KYDao.h"
#include "KYDao_cr_codes.h"
#include "QorCXGDataSource.h"
#include "QorDevExGridUtils.h"
#include "QorGridMemoEditFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// Fixture with one grid view wired to a data source over the working customers. The window owns
// the layout, view and button as Qt children, while the source and the helpers are plain members.
// Tests reach rows through the source and change the grid through the view or the helpers.
class QorDevExGridUtilsTest : public ::testing::Test {
protected:
    QorDevExGridUtilsTest() : scope_(presenter) {}
    void SetUp() override
    {
        storage().SetConnectParams(db.params());
        storage().Open();
        auto* layout = new QVBoxLayout(&window);
        view = new TQorGridView(&window);
        // Bindings 1 and 2 follow the order in which customername and city are added to the source
        // below, so the two lists must change together.
        view->AddColumn("Name", "Name", TQorGridEditorKind::Text, 160)->Binding = 1;
        view->AddColumn("City", "City", TQorGridEditorKind::Text, 120)->Binding = 2;
        // An invisible third column makes the last visible column (index 1) differ from the last
        // column (index 2).
        view->AddColumn("Hidden", "Hidden", TQorGridEditorKind::Text, 60)->Visible = false;
        view->ApplyColumns();
        source.ColumnProperties().add("customername");
        source.ColumnProperties().add("city");
        source.SetCollection(&storage().CrCustomersWorking());
        view->SetDataSource(&source);
        save = new QPushButton("&Save", &window);
        layout->addWidget(view);
        layout->addWidget(save);
        window.resize(420, 240);
        utils.AttachTableView(view);
        utils.FocusTarget = save;
    }
    void TearDown() override
    {
        // The source is declared after the window and so is destroyed before it and the view.
        // Detaching here keeps the view from holding a pointer to a dead source, and from reading
        // rows while the storage closes.
        view->SetDataSource(nullptr);
        storage().CancelUpdates();
        storage().Close();
    }
    static KYDao::TStorage& storage() { return KYDao::SuiteStorage(); }
    void AddCustomer(const char* name, const char* city)
    {
        TCustomCrCustomer* c = storage().CrCustomersWorking().AddModel();
        c->SetCustomerName(name);
        c->SetCity(city);
        // The model was added straight to the collection, not through the source, so the
        // collection is set again for the grid to pick up the new row.
        source.SetCollection(&storage().CrCustomersWorking());
    }

    qortest::SchemaDatabase db;
    TQorScriptedDialogPresenter presenter;
    // Built from the presenter, so it has to stay declared after it: members are destroyed in
    // reverse order, and the scope ends while its presenter still exists.
    TScopedDialogPresenter scope_;
    QWidget window;
    TQorGridView* view = nullptr;
    QPushButton* save = nullptr;
    TQORCXGDataSource source;
    TQorDevExGridUtils utils;
};

TEST_F(QorDevExGridUtilsTest, ViewModeAndBackRestoresTheOptionsOfTheAttachment)
{
    TQorGridEditOptions own = view->EditOptions();
    own.newItemRowVisible = true;
    own.deleting = false;
    view->SetEditOptions(own);
    // SetUp attached the view before these options were set. Attaching again makes them the ones
    // that edit mode restores.
    utils.AttachTableView(view);
    EXPECT_TRUE(utils.IsEditMode());
    utils.ApplyEditMode(false);
    EXPECT_FALSE(utils.IsEditMode());
    EXPECT_EQ(TQorShowEditButtons::Never, view->EditOptions().showEditButtons);
    EXPECT_FALSE(view->EditOptions().newItemRowVisible);
    EXPECT_FALSE(view->EditOptions().inserting);
    // Changed in between: edit mode still gives back what was attached.
    TQorGridEditOptions changed = view->EditOptions();
    changed.appending = true;
    changed.deleting = true;
    // These edits are lost on purpose: deleting is true here but comes back false, as it was at
    // the attachment.
    view->SetEditOptions(changed);
    utils.ApplyEditMode(true);
    EXPECT_EQ(own, view->EditOptions());
    EXPECT_EQ(1, utils.LastVisibleColumn());
}

// The row count runs 0, 1, 1: view mode adds nothing, edit mode adds one row, and the next call
// finds the grid no longer empty. The added row also gets the focus in its first column.
TEST_F(QorDevExGridUtilsTest, EnteringAnEmptyGridAddsARowOnlyInEditMode)
{
    utils.ApplyEditMode(false);
    utils.AppendRowIfEmpty(true);
    EXPECT_EQ(0, source.RecordCount());
    utils.ApplyEditMode(true);
    utils.AppendRowIfEmpty(false);
    EXPECT_EQ(1, source.RecordCount());
    utils.AppendRowIfEmpty(true);
    EXPECT_EQ(1, source.RecordCount());
    EXPECT_EQ(0, view->FocusedRow());
    EXPECT_EQ(0, view->FocusedColumn());
}

TEST_F(QorDevExGridUtilsTest, TheAddGuardRefusesANewRowWhileTheCurrentOneIsBlank)
{
    TQorDevExGridUtils unattached;
    EXPECT_TRUE(unattached.CanAddRow());
    EXPECT_TRUE(utils.CanAddRow());  // no rows
    AddCustomer("", "");
    EXPECT_FALSE(utils.CanAddRow());
    AddCustomer("Adams", "");
    EXPECT_TRUE(utils.CanAddRow());  // no focused row: the last row decides
    // With a focused row, that row decides instead of the last one: row 0 is blank and refuses,
    // row 1 holds "Adams" and allows.
    view->SetFocusedCell(0, 1);
    EXPECT_FALSE(utils.CanAddRow());
    view->SetFocusedCell(1, 0);
    EXPECT_TRUE(utils.CanAddRow());
    // The callback has the final word on blankness: row 1 has a name, yet it counts as blank once
    // the callback says so.
    utils.OnTestRow = [](int, bool& blank) { blank = true; };
    EXPECT_FALSE(utils.CanAddRow());
    utils.OnTestRow = nullptr;

    // Through the navigator: the window's add guard keeps the blank row single.
    view->OnNavigatorButtonClick = [this](TQorGridView&, int, bool& handled) { handled = !utils.CanAddRow(); };
    // On blank row 0 the handler reports the click as handled, so the count stays at 2. From
    // filled row 1 it leaves the click to the navigator, which adds the third row.
    view->SetFocusedCell(0, 0);
    view->ClickNavigatorButton(7);
    EXPECT_EQ(2, source.RecordCount());
    view->SetFocusedCell(1, 0);
    view->ClickNavigatorButton(7);
    EXPECT_EQ(3, source.RecordCount());
}

TEST_F(QorDevExGridUtilsTest, TabFromTheLastCellOfABlankRowMovesToTheFocusTarget)
{
    window.show();
    window.activateWindow();
    // hasFocus() is true only in the active window, so without this wait the last check could fail
    // for reasons unrelated to the helper.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    AddCustomer("Adams", "Salem");
    AddCustomer("", "");
    view->TableView()->setFocus();
    view->SetFocusedCell(0, 1);
    // Row 0 is filled, so Tab in its last column leaves the focus alone. The calls below change
    // one condition at a time until blank row, last column and Tab all hold.
    utils.HandleGridKey(Qt::Key_Tab, 1);
    EXPECT_FALSE(save->hasFocus());
    view->SetFocusedCell(1, 0);
    utils.HandleGridKey(Qt::Key_Tab, 0);  // not the last column
    EXPECT_FALSE(save->hasFocus());
    utils.HandleGridKey(Qt::Key_Return, 1);
    EXPECT_FALSE(save->hasFocus());
    utils.HandleGridKey(Qt::Key_Tab, 1);
    // Lets a focus change that is still queued take effect before the check.
    QApplication::processEvents();
    EXPECT_TRUE(save->hasFocus());
    (void)qortest::saveScreenshot(window, "QorDevExGridUtils");
}

TEST_F(QorDevExGridUtilsTest, TheMemoWindowPostsOnOkAndLeavesTheCellOnCancel)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    AddCustomer("Adams", "Salem");
    view->SetFocusedCell(0, 1);
    QLineEdit editor;
    editor.setText("Salem");
    // What reaches the cell: the grid's data source hands it to the rules.
    std::vector<int> posted;
    QObject::connect(&source, &TQORCXGDataSource::CellEdited, [&](int row) { posted.push_back(row); });
    // Dialog handlers are queued before the call that opens the window, as that call returns only
    // once the dialog has closed. The cast to a reference throws if some other dialog turns up.
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TQorGridMemoEditForm&>(d);
        EXPECT_EQ("Memo", form.windowTitle());
        EXPECT_EQ("Salem", form.Memo()->toPlainText());
        // Position 5 is the end of "Salem", so typing continues after the existing text.
        EXPECT_EQ(5, form.Memo()->textCursor().position());
        form.Memo()->setPlainText("Changed");
        form.reject();
    });
    utils.EditMemoCell(&editor);
    EXPECT_EQ("Salem", editor.text());
    EXPECT_TRUE(posted.empty());

    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TQorGridMemoEditForm&>(d);
        // Clearing the memo and pressing OK is a real edit: the editor becomes empty and row 0 is
        // posted exactly once.
        form.Memo()->setPlainText("");
        (void)qortest::saveScreenshot(form, "QorGridMemoEditForm");
        form.findChild<QPushButton*>("btnOK")->click();
    });
    utils.EditMemoCell(&editor);
    EXPECT_EQ("", editor.text());
    EXPECT_EQ(std::vector<int>{0}, posted);

    std::string text = "note";
    presenter.QueueDialog([](QDialog& d) {
        EXPECT_EQ("Remarks", d.windowTitle());
        d.accept();
    });
    // OK without a change still returns true and leaves the text as it was, so the result tells
    // how the window was closed, not whether the text differs.
    EXPECT_TRUE(ShowGridMemoForm("Remarks", text));
    EXPECT_EQ("note", text);
}

}  // namespace
