// The "Quick Codes" tool window on a real embedded database, driven through
// its buttons, fields and grid: the list's columns, New with a line and
// Save, the guard that refuses lines without a department, Edit (the
// department locked) and Delete. Pictures of the list and of a quick code
// with its lines go to the build's screens folder.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "CRComboCodeTables.h"
#include "CRComboTranCodes.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRMTWToolQuickCodeFrm.h"
#include "CRMTWToolQuickCodeFrme.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRUserDefaults.h"
#include "CrCodeTableSupport.h"
#include "CrCodesTestDb.h"
#include "CrToolWindowTestSupport.h"
#include "HeldKeyAndTripleClick.h"
#include "IncCombo.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorGridView.h"
#include "TestSupport.h"

namespace {

using crtest::CrCodesDbTest;

class CrQuickCodeTool : public CrCodesDbTest {
protected:
    static void SetUpTestSuite() { RegisterCrQuickCodeToolForms(); }
    static void TearDownTestSuite() { UnregisterCrQuickCodeToolForms(); }
    void SetUp() override
    {
        CrCodesDbTest::SetUp();
        Exec(
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (7, 'Animal Control', "
            "'ANIMAL CONTROL')");
        Exec("update CR_DEPARTMENTS set ACTIVE_YN = 'y'");
        const char* const codes[][5] = {
            {"1", "7", "DOG", "Dog license", "15"},         {"2", "7", "CAT", "Cat license", "10"},
            {"3", "7", "KENNEL", "Kennel permit", "75"},    {"4", "5", "BIRTH", "Birth certificate", "12"},
            {"5", "5", "DEATH", "Death certificate", "12"}, {"6", "6", "TAX", "Tax payment", "0"},
        };
        for (const auto& c : codes)
            Exec(std::string("insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, "
                             "TRANS_CODE, TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER) values (") +
                 c[0] + ", " + c[1] + ", 1, '" + c[2] + "', '" + c[3] + "', 'y', " + c[4] + ", '" + c[2] + "')");
        const char* const quick[][4] = {
            {"1", "7", "Pet licenses", "y"}, {"2", "5", "Vital records", "y"}, {"3", "7", "Old kennel fees", "n"}};
        for (const auto& q : quick)
            Exec(std::string("insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
                             "QUICK_CODE_DESCR_UPPER) values (") +
                 q[0] + ", " + q[1] + ", '" + q[2] + "', '" + q[3] + "', upper('" + q[2] + "'))");
        for (const char* line : {"1, 1, 1", "2, 1, 2", "3, 2, 4", "4, 2, 5"})
            Exec(std::string("insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, "
                             "CR_TRANSACTION_CODE_ID) values (") +
                 line + ")");
        Exec("alter sequence cr_quick_codes_ids restart with 100");
        Exec("alter sequence cr_quick_code_details_ids restart with 100");
        // The storage makes its collections of the classes registered when it opens.
        storage.Close();
        RegisterCrListRowClasses(storage);
        RegisterCrDepartmentClass(storage);
        RegisterCrQuickCodeClasses(storage);
        storage.Open();
        CrDepartmentsConfigure().ForgetRecordCount();
        CrTranCodesConfigure().ClearCodeCache();
        CrDefaultDepartmentKeyHook() = [] { return 7; };
    }
    void TearDown() override
    {
        crtest::closeToolWindow(window);
        CrCodesDbTest::TearDown();
        storage.SetCrQuickCodesClass(TDefaultCrQuickCode::Class);
        storage.SetCrQuickCodeDetailsClass(TDefaultCrQuickCodeDetail::Class);
        storage.SetCrDepartmentsClass(TDefaultCrDepartment::Class);
    }
    void Open() { window = crtest::openToolWindow<TCRMTWToolQuickCodeForm>(560, 720); }
    void Pick(int row)
    {
        crtest::pickRow(window.data(), row);
        QApplication::processEvents();
    }
    TCRMTWToolQuickCodeFrame& Frame() { return window->frameQuickCodes(); }
    QString Cell(int row, int column)
    {
        QAbstractItemModel* model = Frame().cxgQuickCodeDetails->TableView()->model();
        return model->data(model->index(row, column)).toString();
    }
    // Types a transaction code into a line's first cell.
    void SetCode(int row, const char* code)
    {
        QAbstractItemModel* model = Frame().cxgQuickCodeDetails->TableView()->model();
        model->setData(model->index(row, 0), QString(code));
    }

    // New, a description and Animal Control's KENNEL line; then Clerk
    // completed in the department box, its list closed with Escape, the box
    // still being edited.
    void NewWithClerkCompleted(const QString& description)
    {
        TCRMTWToolQuickCodeFrame& f = Frame();
        QTest::mouseClick(window->btnNew, Qt::LeftButton);
        ASSERT_EQ(2, window->Mode);
        ASSERT_EQ("Animal Control", f.cbCrdeptid->Text());
        QTest::keyClicks(f.edtQuickcodedescr, description);
        f.cxgQuickCodeDetails->ClickNavigatorButton(7);
        SetCode(0, "KENNEL");
        ASSERT_EQ(1, f.cxgQuickCodeDetails->TableView()->model()->rowCount());
        f.cbCrdeptid->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(f.cbCrdeptid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.cbCrdeptid, "Cl");
        ASSERT_EQ("Clerk", f.cbCrdeptid->Text());
        if (f.cbCrdeptid->ListVisible()) QTest::keyClick(f.cbCrdeptid->ListWindow(), Qt::Key_Escape);
        QApplication::processEvents();
        // The list that closed took the activation; the window gets it back.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&f] { return f.cbCrdeptid->hasFocus(); }));
        ASSERT_EQ("Clerk", f.cbCrdeptid->Text());
    }

    QPointer<TCRMTWToolQuickCodeForm> window;
};

TEST_F(CrQuickCodeTool, TheListShowsDepartmentDescriptionAndStatus)
{
    Open();
    QTreeWidget* list = window->ListView();
    ASSERT_EQ(3, list->topLevelItemCount());
    EXPECT_EQ("Department", list->headerItem()->text(0));
    EXPECT_EQ("Description", list->headerItem()->text(1));
    EXPECT_EQ("Status", list->headerItem()->text(2));
    EXPECT_EQ(
        "Animal Control|Old kennel fees|Inactive",
        list->topLevelItem(0)->text(0) + "|" + list->topLevelItem(0)->text(1) + "|" + list->topLevelItem(0)->text(2));
    EXPECT_EQ("Clerk", list->topLevelItem(2)->text(0));
    EXPECT_EQ("Quick Codes", window->windowTitle());
    qortest::saveScreenshot(*window, "CrQuickCodesToolWindowList");
}

TEST_F(CrQuickCodeTool, NewWithALineThenEditAndDelete)
{
    Open();
    TCRMTWToolQuickCodeFrame& f = Frame();
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    EXPECT_EQ(2, window->Mode);
    EXPECT_EQ(2, f.Mode);
    EXPECT_EQ("Animal Control", f.cbCrdeptid->Text());
    EXPECT_FALSE(f.cbCrdeptid->ComboReadOnly());
    EXPECT_TRUE(f.ckbActiveYnBool->isChecked());
    // The column lists the department's codes.
    EXPECT_EQ(3, TKysGridComboColumn::Of(*f.cxgQuickCodeDetails, 0)->ItemCount());
    f.edtQuickcodedescr->clear();
    QTest::keyClicks(f.edtQuickcodedescr, "Kennel and dog");
    f.cxgQuickCodeDetails->ClickNavigatorButton(7);
    SetCode(0, "KENNEL");
    EXPECT_EQ("Kennel permit", Cell(0, 1));
    f.cxgQuickCodeDetails->ClickNavigatorButton(7);
    SetCode(1, "dog");
    EXPECT_EQ("Dog license", Cell(1, 1));
    qortest::saveScreenshot(*window, "CrQuickCodesToolWindowNew");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    EXPECT_EQ(0, window->Mode);
    EXPECT_EQ(0, f.Mode);
    const std::string key =
        Value("select CR_QUICK_CODE_ID from CR_QUICK_CODES where QUICK_CODE_DESCR = 'Kennel and dog'");
    EXPECT_EQ("7|KENNEL AND DOG|y", Value("select CR_DEPT_ID || '|' || QUICK_CODE_DESCR_UPPER || '|' || ACTIVE_YN from "
                                          "CR_QUICK_CODES where CR_QUICK_CODE_ID = " +
                                          key));
    EXPECT_EQ("3,1", Value("select list(CR_TRANSACTION_CODE_ID, ',') from (select CR_TRANSACTION_CODE_ID from "
                           "CR_QUICK_CODE_DETAILS where CR_QUICK_CODE_ID = " +
                           key + " order by CR_QUICK_CODE_DETAIL_ID)"));
    ASSERT_EQ(4, window->ListView()->topLevelItemCount());

    // Edit: the department of a saved quick code stays as it is.
    Pick(2);  // Pet licenses
    window->actEditExecute();
    EXPECT_EQ(1, f.Mode);
    EXPECT_TRUE(f.cbCrdeptid->ComboReadOnly());
    EXPECT_EQ("Pet licenses", f.edtQuickcodedescr->text());
    EXPECT_EQ("DOG", Cell(0, 0));
    EXPECT_EQ("Cat license", Cell(1, 1));
    qortest::saveScreenshot(*window, "CrQuickCodesToolWindow");
    f.edtQuickcodedescr->clear();
    QTest::keyClicks(f.edtQuickcodedescr, "Pet licences");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    EXPECT_EQ("Pet licences", Value("select QUICK_CODE_DESCR from CR_QUICK_CODES where CR_QUICK_CODE_ID = 1"));
    EXPECT_EQ("2", Value("select count(*) from CR_QUICK_CODE_DETAILS where CR_QUICK_CODE_ID = 1"));

    // Delete: No keeps it, Yes removes it with its lines.
    Pick(0);
    EXPECT_EQ("Kennel and dog", window->ListView()->currentItem()->text(1));
    presenter.QueueAnswer(mrNo);
    window->actDeleteExecute();
    EXPECT_EQ("4", Value("select count(*) from CR_QUICK_CODES"));
    presenter.QueueAnswer(mrYes);
    window->actDeleteExecute();
    EXPECT_EQ(presenter.Messages.back().Text, kCrDeleteWarning);
    EXPECT_EQ("3", Value("select count(*) from CR_QUICK_CODES"));
    EXPECT_EQ("0", Value("select count(*) from CR_QUICK_CODE_DETAILS where CR_QUICK_CODE_ID = " + key));
}

TEST_F(CrQuickCodeTool, ThePlusAddsOneLineAndABlankLineIsNeverSaved)
{
    Open();
    TCRMTWToolQuickCodeFrame& f = Frame();
    TQorGridView& grid = *f.cxgQuickCodeDetails;
    QAbstractButton* plus = nullptr;
    for (int i = 0; i < 13; ++i)
        if (QAbstractButton* b = grid.NavigatorButton(i); b->isVisibleTo(window) && b->text() == "+") plus = b;
    ASSERT_NE(plus, nullptr);
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    QTest::keyClicks(f.edtQuickcodedescr, "Dog tags");
    // The clerk enters the grid (its first line appears) and clicks "+" on it.
    grid.TableView()->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_EQ(1, grid.TableView()->model()->rowCount()) << "no second blank line";
    SetCode(0, "DOG");
    QTest::mouseClick(plus, Qt::LeftButton);
    ASSERT_EQ(2, grid.TableView()->model()->rowCount());
    EXPECT_EQ("DOG", Cell(0, 0));
    // The second line is left blank and the quick code saved.
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    EXPECT_EQ(0, window->Mode);
    EXPECT_EQ("1", Value("select list(d.CR_TRANSACTION_CODE_ID) from CR_QUICK_CODE_DETAILS d join CR_QUICK_CODES q "
                         "on q.CR_QUICK_CODE_ID = d.CR_QUICK_CODE_ID where q.QUICK_CODE_DESCR = 'Dog tags'"));
}

// Clerk and Animal Control each have a code RS2 (as Copy Transaction Codes
// makes them), Clerk's with the lower key: a line RS2 on an Animal Control
// quick code, new or opened for Edit, is stored with Animal Control's.
TEST_F(CrQuickCodeTool, ALineTakesTheCodeOfTheQuickCodesDepartment)
{
    for (const char* row : {"8, 5, 'Resume copy'", "9, 7, 'Accented code'"})
        Exec(std::string("insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, TRANS_DESCR, "
                         "CR_CALC_TYPE_ID, TRANS_CODE, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER) values (") +
             row + ", 1, 'RS2', 'y', 4, 'RS2')");
    Open();
    TCRMTWToolQuickCodeFrame& f = Frame();
    const auto addLine = [this, &f](int row) {
        f.cxgQuickCodeDetails->ClickNavigatorButton(7);
        SetCode(row, "RS2");
        EXPECT_EQ("Accented code", Cell(row, 1).toStdString());
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        ASSERT_EQ(0, window->Mode);
    };
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    ASSERT_EQ("Animal Control", f.cbCrdeptid->Text());
    QTest::keyClicks(f.edtQuickcodedescr, "Resume fees");
    ASSERT_NO_FATAL_FAILURE(addLine(0));
    EXPECT_EQ("9", Value("select list(d.CR_TRANSACTION_CODE_ID) from CR_QUICK_CODE_DETAILS d join CR_QUICK_CODES q "
                         "on q.CR_QUICK_CODE_ID = d.CR_QUICK_CODE_ID where q.QUICK_CODE_DESCR = 'Resume fees'"));

    Pick(1);  // Pet licenses: DOG and CAT
    window->actEditExecute();
    ASSERT_EQ("Pet licenses", f.edtQuickcodedescr->text());
    ASSERT_NO_FATAL_FAILURE(addLine(2));
    EXPECT_EQ("1,2,9", Value("select list(CR_TRANSACTION_CODE_ID, ',') from (select CR_TRANSACTION_CODE_ID from "
                             "CR_QUICK_CODE_DETAILS where CR_QUICK_CODE_ID = 1 order by CR_QUICK_CODE_DETAIL_ID)"));
}

// Save while the department box is still being edited, its list closed
// with Escape on another department's name completed: the box is left
// first, as the clerk leaves it, so the department changes and the line of
// the department before goes, as with Tab; that Save stores and refuses
// nothing, for the clerk to see the change. By the keyboard (the focus stays
// in the box, as with the default button) and by a click on Save.
TEST_F(CrQuickCodeTool, SaveWithTheDepartmentBeingEditedLeavesTheBoxFirst)
{
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    TCRMTWToolQuickCodeFrame& f = Frame();
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"Save with the focus in the box", [this] { window->actSaveExecute(); }},
        {"a click on Save", [this] { QTest::mouseClick(window->btnSave, Qt::LeftButton); }},
    };
    for (const auto& [road, save] : saves) {
        SCOPED_TRACE(road);
        ASSERT_NO_FATAL_FAILURE(NewWithClerkCompleted("Kennel fees"));
        const size_t messages = presenter.Messages.size();
        ASSERT_NO_THROW(save());
        QApplication::processEvents();
        EXPECT_EQ(2, window->Mode) << "still adding";
        EXPECT_EQ("Clerk", f.cbCrdeptid->Text());
        EXPECT_EQ(0, f.cxgQuickCodeDetails->TableView()->model()->rowCount()) << "Animal Control's line went";
        EXPECT_EQ("3", Value("select count(*) from CR_QUICK_CODES"));
        EXPECT_EQ(messages, presenter.Messages.size());
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        ASSERT_EQ(0, window->Mode);
    }
}

// One Save gesture is one Save, however it is given: with another
// department completed in the box being edited, a double or triple click on
// Save, Save's mnemonic, Return on the default button (either of them held
// until the keyboard repeats it) or a click stops every Save it starts, with
// the line seen to go and nothing stored or said; the clerk's next click on
// Save stores the quick code once.
TEST_F(CrQuickCodeTool, OneSaveGestureIsOneSave)
{
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    TCRMTWToolQuickCodeFrame& f = Frame();
    QPushButton* save = window->btnSave;
    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"a double click on Save",
         [this, save] {
             QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                                save->mapTo(window.data(), save->rect().center()));
         }},
        {"Alt+S",
         [&f] {
             QTest::keyClick(f.cbCrdeptid, Qt::Key_S, Qt::AltModifier);
             QTest::qWait(300);  // the button's animated click
         }},
        {"Return on the default button", [&f] { QTest::keyClick(f.cbCrdeptid, Qt::Key_Return); }},
        {"a click on Save", [save] { QTest::mouseClick(save, Qt::LeftButton); }},
        {"a triple click on Save",
         [this, save] {
             qortest::tripleClick(window->windowHandle(), save->mapTo(window.data(), save->rect().center()));
         }},
        {"Alt+S held", [this] { qortest::holdKey(window->windowHandle(), Qt::Key_S, Qt::AltModifier); }},
        {"Return held", [this] { qortest::holdKey(window->windowHandle(), Qt::Key_Return); }},
    };
    int stored = 3;
    for (const auto& [gesture, give] : gestures) {
        SCOPED_TRACE(gesture);
        ASSERT_NO_FATAL_FAILURE(NewWithClerkCompleted(QString("Fee %1").arg(stored)));
        const size_t messages = presenter.Messages.size();
        give();
        QApplication::processEvents();
        ASSERT_TRUE(window) << "the window closed";
        EXPECT_EQ(2, window->Mode) << "still adding";
        EXPECT_EQ("Clerk", f.cbCrdeptid->Text());
        EXPECT_EQ(0, f.cxgQuickCodeDetails->TableView()->model()->rowCount()) << "Animal Control's line went";
        EXPECT_EQ(std::to_string(stored), Value("select count(*) from CR_QUICK_CODES"));
        EXPECT_EQ(messages, presenter.Messages.size());
        // The clerk's next Save acts, once.
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        ++stored;
        EXPECT_EQ(0, window->Mode);
        EXPECT_EQ(std::to_string(stored), Value("select count(*) from CR_QUICK_CODES"));
        EXPECT_EQ("5", Value(std::string("select CR_DEPT_ID from CR_QUICK_CODES where QUICK_CODE_DESCR = 'Fee ") +
                             std::to_string(stored - 1) + "'"));
        EXPECT_EQ(messages, presenter.Messages.size());
        if (window->Mode != 0) QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    }
}

TEST_F(CrQuickCodeTool, LinesNeedADepartment)
{
    Open();
    TCRMTWToolQuickCodeFrame& f = Frame();
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    f.cbCrdeptid->AssignText("");
    const size_t before = presenter.Messages.size();
    f.cxgQuickCodeDetails->ClickNavigatorButton(7);
    ASSERT_EQ(before + 1, presenter.Messages.size());
    EXPECT_EQ(kCrQuickCodeNeedsDepartment, presenter.Messages.back().Text);
    EXPECT_EQ(0, f.cxgQuickCodeDetails->TableView()->model()->rowCount());
    // Typing into the grid is refused the same way.
    QTest::keyClick(f.cxgQuickCodeDetails->TableView(), Qt::Key_D);
    EXPECT_EQ(before + 2, presenter.Messages.size());
    // Saving without department or description: one message with both.
    try {
        window->actSaveExecute();
        FAIL() << "saved";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(e.Detail().find(kCrQuickCodeDeptBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrQuickCodeDescrBlank), std::string::npos);
    }
    EXPECT_EQ(2, window->Mode);
    QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    EXPECT_EQ(0, f.Mode);
    EXPECT_EQ("3", Value("select count(*) from CR_QUICK_CODES"));
}

}  // namespace
