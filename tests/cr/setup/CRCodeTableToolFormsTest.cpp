// The departments and payment methods tool windows on a real embedded
// database, driven through their buttons and fields: New, Edit, Save,
// Cancel, Delete, the list's columns, the navigation buttons, the refused
// save with every message, and the departments window's close question when
// the transmittal roles are incomplete. Pictures of both windows with
// realistic rows go to the build's screens folder.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "CRComboCodeTables.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRMRWToolCodeTableFrms.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CrReceiptBeingEntered.h"
#include "CrToolWindowTestSupport.h"
#include "HeaderClick.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

using crtest::column;
using crtest::RecordFreedWatch;
using crtest::type;

// The window tests insert departments and payment methods by SQL, open the shared storage on that
// database, press a window's buttons and then read the outcome twice: from the list on screen and,
// through db, from the tables. Questions are answered by a scripted presenter, so an answer has to
// be queued before the step that asks. Row numbers in the tests count the sorted list, while the
// keys 1 to 8 follow the order of this table, whose columns are name, receipt prefix and active
// flag. The combo tests at the end use the same rows without a window.
const char* const kCrToolDepartments[][3] = {
    {"Clerk-Treasurer", "C", "y"}, {"Parks and Recreation", "P", "y"}, {"Police", "L", "y"},
    {"Public Works", "W", "y"},    {"Building Permits", "B", "n"},     {"Utilities Billing", "U", "y"},
    {"Cemetery", "E", "y"},        {"Court Fines", "F", "y"},
};

// gtest builds a new object of this class for each test, so the database, the presenter and the
// window pointers start afresh. The storage is only a reference to the program's shared one and
// outlives the test, which is why SetUp points it at the new database and TearDown closes it.
class CrToolForms : public ::testing::Test {
protected:
    // The form classes are registered once for the suite, not per test. The test of the tools
    // right depends on this, as it makes a form from nothing but its class name.
    static void SetUpTestSuite() { RegisterCrCodeTableToolForms(); }
    static void TearDownTestSuite() { UnregisterCrCodeTableToolForms(); }
    void SetUp() override
    {
        // Keys are given by hand so that a test can name a row: 1 is Clerk-Treasurer, 2 Parks and
        // Recreation, 3 Police, up to 8 for Court Fines. The names are pasted between quotes, so a
        // new entry must not contain an apostrophe.
        int key = 1;
        // The upper-case name is filled in as well, because these inserts go past the business
        // rules and the type-ahead condition of the department combo compares that column.
        for (const auto& d : kCrToolDepartments)
            db.execute(std::string("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, NEXT_RCPT_NUM, "
                                   "ACTIVE_YN, CONS_JRNL_ENRIES_YN, DEP_NAME_UPPER, CR_TRANSMITTAL_TYPE_ID) values (") +
                       std::to_string(key++) + ", '" + d[0] + "', '" + d[1] + "', 1001, '" + d[2] + "', 'y', upper('" +
                       d[0] + "'), 0)");
        // Moves the sequence past the keys given by hand, so a department made by a window cannot
        // collide with them. The first key taken after this is 101, which the test of a new
        // department reads back.
        db.execute("alter sequence cr_departments_ids restart with 100");
        // The third text is the key of the payment category: Cash and Check share category 1, Visa
        // has 2 and Lockbox 3. The combo test relies on Lockbox being the one method in category
        // 3.
        const char* const types[][3] = {{"Cash", "Cash at the counter", "1"},
                                        {"Check", "Personal and business checks", "1"},
                                        {"Visa", "Visa credit and debit cards", "2"},
                                        {"Lockbox", "Payments received by the bank", "3"}};
        key = 1;
        for (const auto& t : types)
            db.execute(
                std::string("insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, "
                            "PAYMENT_TYPE_DESCR, ACTIVE_YN, PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (") +
                std::to_string(key++) + ", '" + t[0] + "', '" + t[1] + "', 'y', upper('" + t[0] + "'), " + t[2] + ")");
        db.execute("alter sequence cr_payment_types_ids restart with 100");
        RegisterCrListRowClasses(storage);
        RegisterCrDepartmentClass(storage);
        RegisterCrPaymentTypeClasses(storage);
        // The shared storage may last have been used with another test's database, so the
        // parameters are replaced before it is opened.
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // The windows go first, while the storage behind their rows is still open. Either pointer
        // may be null here, since a test may open one window or none.
        crtest::closeToolWindow(departments);
        crtest::closeToolWindow(payments);
        // Changes that a test left pending, for example after a failed assertion, are dropped
        // before the close so that they do not reach the next test.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        // The combo configurators are shared by the whole program and keep the
        // row count of this test's database (the combo test counts a hundred
        // departments inserted behind the table observers' back); the next
        // test opens another database.
        CrDepartmentsConfigure().ForgetRecordCount();
        CrDepartmentsFreeTextConfigure().ForgetRecordCount();
        CrPaymentTypesConfigure().ForgetRecordCount();
        CrPaymentTypesWithCategoriesConfigure().ForgetRecordCount();
    }
    template <class Window>
    Window* open()
    {
        return crtest::openToolWindow<Window>(520, 620);
    }
    // The user picks a row of the list.
    template <class Window>
    void pick(Window* window, int row)
    {
        // The row counts from the top of the list as it is sorted at this moment. It is not a key,
        // and after a click on a header the same number can be another department.
        crtest::pickRow(window, row);
    }
    // Clicks the box of a check box (its label may be narrower than the row).
    static void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // Members are built from top to bottom and destroyed in reverse, so the database is there
    // before the rest and goes last. The presenter has to stay above scoped, which takes it by
    // reference.
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped{presenter};
    // A QPointer turns null by itself when its window is destroyed, so TearDown can pass it on
    // even after a test has closed the window.
    QPointer<TCRMRWToolDepartmentForm> departments;
    QPointer<TCRMRWToolPaymentTypesForm> payments;
};

TEST_F(CrToolForms, DepartmentsListEditSaveAndCancel)
{
    departments = open<TCRMRWToolDepartmentForm>();
    QTreeWidget* list = departments->ListView();
    // Inactive departments are listed too, so all eight rows of the table appear.
    ASSERT_EQ(list->topLevelItemCount(), 8);
    EXPECT_EQ(list->headerItem()->text(0), "Department Name");
    EXPECT_EQ(list->headerItem()->text(1), "Receipt Prefix");
    EXPECT_EQ(list->headerItem()->text(2), "Status");
    // The list is sorted by name, not by key: Building Permits was inserted fifth but stands
    // first. It is also the one inactive department, which the status checks use.
    EXPECT_EQ(column(list, 0).first(), "Building Permits");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Inactive");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Active");
    qortest::saveScreenshot(*departments, "CrDepartmentsToolWindowList");

    // By name the rows run Building Permits, Cemetery, Clerk-Treasurer, Court Fines, Parks and
    // Recreation, so row 4 is the department with key 2 that the query after the save reads.
    pick(departments.data(), 4);  // Parks and Recreation
    departments->actEditExecute();
    TCRMRWToolDepartmentFrame& f = departments->Frame();
    EXPECT_EQ(f.edtDeptname()->text(), "Parks and Recreation");
    EXPECT_EQ(f.edtNextrcptnum()->text(), "1001");
    EXPECT_TRUE(f.ckbActiveYnBool()->isChecked());
    // Transmittals are off: the type is not editable.
    EXPECT_FALSE(f.cbCrTransmittalTypeId()->isEnabled() && !f.cbCrTransmittalTypeId()->isReadOnly());
    type(f.edtDeptname(), "Parks Department");
    type(f.edtReceiptcaption(), "City of Springfield Parks");
    // The box was checked, so one click turns it off and the save has to store "n".
    tick(f.ckbActiveYnBool());
    QTest::mouseClick(departments->btnSave, Qt::LeftButton);
    // Mode is 0 while the list is browsed, 1 during an edit and 2 during New. Zero after the click
    // shows that the save went through and ended the edit.
    EXPECT_EQ(departments->Mode, 0);
    // The values are read by SQL, so the stored row is checked and not the storage's working copy.
    // In SQL a null joined with || makes the whole text null, so one comparison also shows that
    // none of the four columns is null.
    EXPECT_EQ(db.value("select DEPT_NAME || '|' || DEP_NAME_UPPER || '|' || RECEIPT_CAPTION || '|' || ACTIVE_YN "
                       "from CR_DEPARTMENTS where CR_DEPT_ID = 2"),
              "Parks Department|PARKS DEPARTMENT|City of Springfield Parks|n");
    EXPECT_TRUE(column(list, 0).contains("Parks Department"));

    // Cancel leaves the stored row as it was.
    pick(departments.data(), 0);
    // Row 0 is still Building Permits, because the renamed Parks Department sorts behind Court
    // Fines.
    departments->actEditExecute();
    type(f.edtDeptname(), "Never Saved");
    QTest::mouseClick(departments->btnCancel, Qt::LeftButton);
    EXPECT_EQ(departments->Mode, 0);
    EXPECT_EQ(db.value("select count(*) from CR_DEPARTMENTS where DEPT_NAME = 'Never Saved'"), "0");
}

// The refused save must leave the new record open, since the same record is then completed and
// saved. That saved row is in turn the one the delete works on.
TEST_F(CrToolForms, DepartmentsNewRefusedThenSavedAndDeleted)
{
    departments = open<TCRMRWToolDepartmentForm>();
    TCRMRWToolDepartmentFrame& f = departments->Frame();
    QTest::mouseClick(departments->btnNew, Qt::LeftButton);
    EXPECT_EQ(departments->Mode, 2);
    EXPECT_EQ(f.edtNextrcptnum()->text(), "1");
    EXPECT_TRUE(f.ckbActiveYnBool()->isChecked());
    EXPECT_TRUE(f.ckbConsjrnlenriesynBool()->isChecked());
    // New proposes 1, which is a valid number. Typing 0 brings up the third message together with
    // those for the blank name and the blank prefix.
    type(f.edtNextrcptnum(), "0");
    // The action is called directly and not through the button, so that the exception arrives
    // here. Qt does not support exceptions that leave an event handler, as one thrown during a
    // simulated click would.
    try {
        departments->actSaveExecute();
        FAIL() << "saved";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(e.Detail().find(kCrDeptNameBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrDeptPrefixBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrDeptNextNumber), std::string::npos);
    }
    // The window is still in New with the refused record, and the table holds just the eight
    // departments of SetUp.
    EXPECT_EQ(departments->Mode, 2);
    EXPECT_EQ(db.value("select count(*) from CR_DEPARTMENTS"), "8");

    type(f.edtDeptname(), "Animal Control");
    type(f.edtDeptprefix(), "a");
    // The field changes the letter while it is typed: "a" goes in, "A" is shown, and "A" is what
    // the query below finds stored.
    EXPECT_EQ(f.edtDeptprefix()->text(), "A");
    type(f.edtNextrcptnum(), "500");
    qortest::saveScreenshot(*departments, "CrDepartmentsToolWindowNew");
    QTest::mouseClick(departments->btnSave, Qt::LeftButton);
    EXPECT_EQ(departments->Mode, 0);
    // Besides the typed values this checks what New supplied: key 101 from the sequence, active,
    // journal entries consolidated, and transmittal type 0.
    EXPECT_EQ(db.value("select CR_DEPT_ID || '|' || DEPT_PREFIX || '|' || NEXT_RCPT_NUM || '|' || ACTIVE_YN || '|' || "
                       "CONS_JRNL_ENRIES_YN || '|' || CR_TRANSMITTAL_TYPE_ID from CR_DEPARTMENTS where DEPT_NAME = "
                       "'Animal Control'"),
              "101|A|500|y|y|0");
    QTreeWidget* list = departments->ListView();
    // The saved department joins the list without the window being opened again, and it becomes
    // the current row.
    ASSERT_EQ(list->topLevelItemCount(), 9);
    EXPECT_EQ(list->currentItem()->text(0), "Animal Control");

    // Delete: No keeps it, Yes removes it.
    pick(departments.data(), 0);
    // Animal Control sorts before Building Permits, so the row 0 just picked is the new
    // department. The count after the No is therefore still nine.
    presenter.QueueAnswer(mrNo);
    departments->actDeleteExecute();
    EXPECT_EQ(db.value("select count(*) from CR_DEPARTMENTS"), "9");
    // Answering No leaves the row picked, so the second Delete works on the same department
    // without a new pick.
    presenter.QueueAnswer(mrYes);
    departments->actDeleteExecute();
    EXPECT_EQ(presenter.Messages.back().Text, kCrDeleteRecordsQuestion);
    EXPECT_EQ(db.value("select count(*) from CR_DEPARTMENTS where DEPT_NAME = 'Animal Control'"), "0");
    EXPECT_EQ(list->topLevelItemCount(), 8);
}

// The department just saved is the list's row, so the moves are those of
// its place: none for the only department (the first one, on an empty
// list), only backwards for the last.
TEST_F(CrToolForms, TheSavedDepartmentIsTheListsRowAndTheMovesAreItsPlaces)
{
    // Starts from an empty list, so the first New has to work without a current row.
    db.execute("delete from CR_DEPARTMENTS");
    departments = open<TCRMRWToolDepartmentForm>();
    TCRMRWToolDepartmentFrame& f = departments->Frame();
    TQorNavigationFrame& nav = departments->frameNav();
    // Writes the enabled state of first, prior, next and last as four digits at the moment of the
    // call. "1100" means that only first and prior can be pressed.
    const auto moves = [&] {
        std::string on;
        for (QAbstractButton* b : {nav.sbFirst, nav.sbPrior, nav.sbNext, nav.sbLast}) on += b->isEnabled() ? '1' : '0';
        return on;
    };
    QTreeWidget* list = departments->ListView();
    // The order of these cases matters, because the first department is still there for the
    // second. Treasurer is alone in the list and has nowhere to go, "0000"; Zoning sorts behind it
    // and is the last of two, "1100".
    const struct {
        const char* name;
        const char* prefix;
        const char* moves;
    } saved[] = {{"Treasurer", "T", "0000"}, {"Zoning", "Z", "1100"}};
    for (const auto& d : saved) {
        QTest::mouseClick(departments->btnNew, Qt::LeftButton);
        type(f.edtDeptname(), d.name);
        type(f.edtDeptprefix(), d.prefix);
        type(f.edtNextrcptnum(), "1");
        QTest::mouseClick(departments->btnSave, Qt::LeftButton);
        ASSERT_EQ(departments->Mode, 0) << d.name;
        // A missing current row ends the test here instead of being dereferenced on the next line.
        ASSERT_NE(list->currentItem(), nullptr) << d.name;
        EXPECT_EQ(list->currentItem()->text(0), d.name);
        EXPECT_EQ(f.edtDeptname()->text(), d.name);
        EXPECT_EQ(moves(), d.moves) << d.name;
    }
}

// The storage works as a second database user whose rights change between two parts: first New
// cannot take a key, then the key is given but the row is refused on saving. After both failures
// the window must be in a state from which it can be closed.
TEST_F(CrToolForms, AFailedNewOrSaveLeavesTheDepartmentsWindowToBeClosed)
{
    // A clerk whose database grants the tables but not the generators: New
    // cannot take the department's key.
    db.execute(
        "execute block as declare r varchar(63); begin for select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
        "where RDB$SYSTEM_FLAG = 0 into r do execute statement 'grant all on ' || r || ' to CLERK'; end");
    // Procedures are granted along with the tables, so that New is stopped by the generator and
    // not by a procedure the clerk may not run.
    db.execute(
        "execute block as declare p varchar(63); begin for select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES "
        "where RDB$SYSTEM_FLAG = 0 into p do execute statement 'grant execute on procedure ' || p || ' to CLERK'; "
        "end");
    // The storage has to be reopened to connect as the clerk. The db object keeps its own user, so
    // it can still change grants and count rows further down.
    storage.Close();
    fb::ConnectParams clerk = db.params();
    clerk.user = "CLERK";
    storage.SetConnectParams(clerk);
    storage.Open();
    departments = open<TCRMRWToolDepartmentForm>();
    // Stays empty if New does not throw. The search for the generator's name then finds nothing,
    // so the check fails in that case as well.
    std::string refusal;
    try {
        departments->actNewExecute();
    } catch (const std::exception& e) {
        refusal = e.what();
    }
    EXPECT_NE(refusal.find("CR_DEPARTMENTS_IDS"), std::string::npos) << refusal;
    // The window is back where it was: New again, no record half made, and
    // it closes.
    EXPECT_EQ(departments->Mode, 0);
    EXPECT_TRUE(departments->btnNew->isEnabled());
    EXPECT_FALSE(departments->btnSave->isEnabled());
    // A ninth row would be the unfinished record left behind in the list.
    EXPECT_EQ(departments->ListView()->topLevelItemCount(), 8);
    // Earlier messages are dropped so that the loop below sees just what the close brings up, and
    // an answer is queued so that a question would not go unanswered.
    presenter.Messages.clear();
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(departments->close());
    for (const auto& m : presenter.Messages) EXPECT_EQ(m.Text.find("Cannot close"), std::string::npos) << m.Text;
    // Lets the events left by the close be handled before the next window is opened.
    QApplication::processEvents();

    // The key given but the row refused: after the failed save the entry
    // stays, and Cancel ends it.
    db.execute("grant usage on generator CR_DEPARTMENTS_IDS to CLERK");
    // Takes back the right to insert and nothing else. The clerk can still read the departments,
    // so the window opens with its list and New succeeds; the refusal comes with the save.
    db.execute("revoke insert on CR_DEPARTMENTS from CLERK");
    // The new connection works with the changed rights. The parameters still name the clerk, so
    // they need not be set again.
    storage.Close();
    storage.Open();
    departments = open<TCRMRWToolDepartmentForm>();
    TCRMRWToolDepartmentFrame& f = departments->Frame();
    QTest::mouseClick(departments->btnNew, Qt::LeftButton);
    ASSERT_EQ(departments->Mode, 2);
    type(f.edtDeptname(), "Animal Control");
    type(f.edtDeptprefix(), "A");
    type(f.edtNextrcptnum(), "500");
    refusal.clear();
    try {
        departments->actSaveExecute();
    } catch (const std::exception& e) {
        refusal = e.what();
    }
    EXPECT_NE(refusal.find("CR_DEPARTMENTS"), std::string::npos) << refusal;
    // The failed save keeps the entry open with its text, so the user can try again or cancel.
    EXPECT_EQ(departments->Mode, 2);
    EXPECT_EQ(f.edtDeptname()->text(), "Animal Control");
    // A click on a disabled button would do nothing, so the button's state is required before the
    // click.
    ASSERT_TRUE(departments->btnCancel->isEnabled());
    QTest::mouseClick(departments->btnCancel, Qt::LeftButton);
    EXPECT_EQ(departments->Mode, 0);
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(departments->close());
    // Counted through db: neither the failed New nor the refused save left a department.
    EXPECT_EQ(db.value("select count(*) from CR_DEPARTMENTS"), "8");
}

// A click on a column header of the departments list sorts it; the same
// column again turns the order round, another starts ascending. The row
// picked afterwards is the department shown.
TEST_F(CrToolForms, AClickOnAColumnHeaderSortsTheDepartmentsAndASecondClickTurnsTheOrder)
{
    departments = open<TCRMRWToolDepartmentForm>();
    QTreeWidget* list = departments->ListView();
    // The sort state is reached through a free function and lives outside this window, so an order
    // from earlier use could still be in it. Without the reset the first click below might count
    // as a second one and sort descending.
    PopupToolWindowSortState() = TQorPopupSortState{};
    // The order of the prefixes B, C, E, F, L, P, U, W. Clerk-Treasurer comes before Cemetery here
    // and after it by name, so the two sort orders cannot be mistaken for each other.
    const QStringList byPrefix{"Building Permits", "Clerk-Treasurer",      "Cemetery",          "Court Fines",
                               "Police",           "Parks and Recreation", "Utilities Billing", "Public Works"};
    QStringList byPrefixDescending = byPrefix;
    // No two departments share a prefix, so the descending order is the exact reverse.
    std::reverse(byPrefixDescending.begin(), byPrefixDescending.end());
    const QStringList byName{"Building Permits",     "Cemetery", "Clerk-Treasurer", "Court Fines",
                             "Parks and Recreation", "Police",   "Public Works",    "Utilities Billing"};
    // Column 1 twice gives ascending, then descending. The click on column 0 after that must start
    // ascending again and not take over the turned order.
    const struct {
        int column;
        QStringList names;
    } clicks[] = {{1, byPrefix}, {1, byPrefixDescending}, {0, byName}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(list->headerItem()->text(click.column).toStdString());
        qortest::clickHeader(*list, click.column);
        EXPECT_EQ(column(list, 0), click.names);
    }
    // Status: the inactive department last, then first.
    qortest::clickHeader(*list, 2);
    // Seven departments have the same status, so only the place of the single inactive one is
    // checked. "Active" sorts before "Inactive", which puts it last.
    EXPECT_EQ(column(list, 0).last(), "Building Permits");
    qortest::clickHeader(*list, 2);
    EXPECT_EQ(column(list, 0).first(), "Building Permits");

    // The list is now in another order than when the window opened. The edit must open the
    // department standing on row 1 now, not the one that stood there before.
    pick(departments.data(), 1);
    departments->actEditExecute();
    EXPECT_EQ(departments->Frame().edtDeptname()->text(), list->topLevelItem(1)->text(0));
    // Ends the edit, so that TearDown closes a window that is not in the middle of an entry.
    departments->actCancelExecute();
}

TEST_F(CrToolForms, DepartmentsNavigationAndTheCloseQuestion)
{
    // Transmittals are switched on before the window is opened. SetUp gave the departments
    // transmittal type 0, so none sends or receives and the close has something to ask about.
    db.execute("update CR_OPTIONS set USE_TRANSMITTALS_YN = 'y'");
    departments = open<TCRMRWToolDepartmentForm>();
    pick(departments.data(), 0);
    // The navigation handlers are called directly. From Building Permits on row 0 the next row is
    // Cemetery, and the last is Utilities Billing.
    departments->frameNavsbNextClick();
    EXPECT_EQ(departments->ListView()->currentItem()->text(0), "Cemetery");
    departments->frameNavsbLastClick();
    EXPECT_EQ(departments->ListView()->currentItem()->text(0), "Utilities Billing");
    departments->frameNavsbFirstClick();
    EXPECT_EQ(departments->ListView()->currentItem()->text(0), "Building Permits");

    // No department sends or receives: the window asks; No keeps it open.
    presenter.QueueAnswer(mrNo);
    // QWidget::close returns false when the window refuses the close, so the same window can be
    // closed again with the other answer.
    EXPECT_FALSE(departments->close());
    ASSERT_FALSE(presenter.Messages.empty());
    std::string problems;
    // The expected question is built from the same check the problems come from, so it follows the
    // wording of that check. The literal comparison after it pins down the beginning.
    TCrTransmittalUtils::VerifyDepartmentRoles(problems);
    EXPECT_EQ(presenter.Messages.back().Text, CrDepartmentCloseQuestion(problems));
    // 66 characters are the 65 of the first sentence and the line feed behind it.
    EXPECT_EQ(presenter.Messages.back().Text.substr(0, 66),
              "There must be at least one department setup to send transmittals.\n");
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(departments->close());
}

TEST_F(CrToolForms, PaymentMethodsNewEditAndDelete)
{
    payments = open<TCRMRWToolPaymentTypesForm>();
    payments->resize(540, 400);
    QTreeWidget* list = payments->ListView();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), "Payment Method Code");
    // Sorted by code, so Lockbox comes before Visa although it was inserted after it.
    EXPECT_EQ(column(list, 0), (QStringList{"Cash", "Check", "Lockbox", "Visa"}));
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Cash at the counter");
    TCRMRWToolPaymentTypesFrame& f = payments->Frame();
    // The three seeded categories.
    EXPECT_EQ(f.cbCRPaymentCodeID()->Keys().size(), 3u);

    QTest::mouseClick(payments->btnNew, Qt::LeftButton);
    EXPECT_EQ(payments->Mode, 2);
    EXPECT_TRUE(f.ckbActiveynBool()->isChecked());
    type(f.edtPaymenttypecode(), "MasterCard");
    type(f.edtPaymenttypedescr(), "MasterCard credit cards");
    // Saving without a category is refused with its message.
    EXPECT_THROW(payments->actSaveExecute(), EQorSimpleOrDetailException);
    // "2" is the key of a category, and the query below finds it in CR_PAYMENT_CODE_ID. The
    // refused save left the entry open, so the category is the one thing still to be added.
    f.cbCRPaymentCodeID()->ShowKeyOrText("2");
    qortest::saveScreenshot(*payments, "CrPaymentMethodsToolWindowNew");
    QTest::mouseClick(payments->btnSave, Qt::LeftButton);
    EXPECT_EQ(payments->Mode, 0);
    EXPECT_EQ(
        db.value("select CR_PAYMENT_TYPE_ID || '|' || PAYMENT_TYPE_CODE_UPPER || '|' || CR_PAYMENT_CODE_ID || '|' "
                 "|| ACTIVE_YN from CR_PAYMENT_TYPES where PAYMENT_TYPE_CODE = 'MasterCard'"),
        "101|MASTERCARD|2|y");
    ASSERT_EQ(list->topLevelItemCount(), 5);

    // MasterCard was sorted in between Lockbox and Visa, so rows 0 and 1 are still Cash and Check.
    pick(payments.data(), 0);  // Cash
    payments->actEditExecute();
    EXPECT_EQ(f.edtPaymenttypecode()->text(), "Cash");
    EXPECT_TRUE(f.ckbActiveynBool()->isChecked());
    EXPECT_TRUE(f.ckbActiveynBool()->isEnabled());
    tick(f.ckbActiveynBool());
    EXPECT_FALSE(f.ckbActiveynBool()->isChecked());
    QTest::mouseClick(payments->btnSave, Qt::LeftButton);
    EXPECT_EQ(db.value("select ACTIVE_YN from CR_PAYMENT_TYPES where CR_PAYMENT_TYPE_ID = 1"), "n");
    // The list row shows the new status right after the save, without the window being reopened.
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Inactive");
    payments->Rollout().Expand();
    // The pending events are handled first, so that the picture is taken of the expanded window.
    QApplication::processEvents();
    qortest::saveScreenshot(*payments, "CrPaymentMethodsToolWindow");

    pick(payments.data(), 1);  // Check
    presenter.QueueAnswer(mrYes);
    payments->actDeleteExecute();
    EXPECT_EQ(db.value("select count(*) from CR_PAYMENT_TYPES where PAYMENT_TYPE_CODE = 'Check'"), "0");
    // Five rows after MasterCard was added, less Check, make four.
    EXPECT_EQ(list->topLevelItemCount(), 4);
}

// New or Edit, a field typed, then the real Cancel: the rules over the
// record go before the storage's cancel lets go of it (their destructors
// read it), and the window is back to browsing its list.
TEST_F(CrToolForms, ACancelledRecordsRulesGoBeforeTheStorageLetsGoOfIt)
{
    struct Case {
        const char* name;
        bool edit;
        bool departments;
    };
    const Case cases[] = {
        {"a new department", false, true},
        {"a department edited", true, true},
        {"a new payment method", false, false},
        {"a payment method edited", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Base class pointers let the same steps run on both windows. They belong to the window
        // opened in this turn and must not be used once it is closed at the end of the turn.
        TKYSViewPopupToolWindowForm* window = nullptr;
        TCRListFromListViewService* service = nullptr;
        QLineEdit* field = nullptr;
        if (c.departments) {
            departments = open<TCRMRWToolDepartmentForm>();
            window = departments.data();
            service = &departments->ListService();
            field = departments->Frame().edtDeptname();
        } else {
            payments = open<TCRMRWToolPaymentTypesForm>();
            window = payments.data();
            service = &payments->ListService();
            field = payments->Frame().edtPaymenttypecode();
        }
        // Counted before New, so that a row added for the new record and not taken away again
        // would show up in the comparison after Cancel.
        const int rows = window->ListView()->topLevelItemCount();
        if (c.edit) {
            // Row 1 is a stored row in either list: Cemetery among the departments, Check among
            // the payment methods.
            pick(window, 1);
            QTest::mouseClick(window->btnEdit, Qt::LeftButton);
        } else {
            QTest::mouseClick(window->btnNew, Qt::LeftButton);
        }
        ASSERT_EQ(window->Mode, c.edit ? 1 : 2);
        ASSERT_NE(service->CurrentRules(), nullptr);
        TCustomModel* record = service->CurrentRules()->DataObject();
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->Collection(), nullptr);
        // The watch has to be in place before Cancel, as it notes what happens during it. The
        // record pointer must not be used after the click, because a new record is freed by then.
        RecordFreedWatch watch(*service, *record->Collection());
        type(field, "Never Saved");
        presenter.Messages.clear();
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        // A new record is among the rows the cancel lets go of; an edited
        // one was read before the edit's model heap and stays.
        EXPECT_TRUE(watch.freed || c.edit);
        EXPECT_FALSE(watch.rulesHeld);
        // Cancel drops the typed text without a question, and no error was shown either.
        EXPECT_EQ(presenter.Messages.size(), 0u);
        EXPECT_EQ(window->Mode, 0);
        EXPECT_EQ(window->ListView()->topLevelItemCount(), rows);
        EXPECT_EQ(db.value("select count(*) from CR_DEPARTMENTS where DEPT_NAME = 'Never Saved'"), "0");
        EXPECT_EQ(db.value("select count(*) from CR_PAYMENT_TYPES where PAYMENT_TYPE_CODE = 'Never Saved'"), "0");
        // Both pointers are passed in each turn; the window not opened in this turn is simply a
        // null pointer. Closing here gives the next case a window of its own.
        crtest::closeToolWindow(departments);
        crtest::closeToolWindow(payments);
    }
}

// New, a field typed, then the real Save: the rules that save apply the
// storage themselves, so they are still held when the apply frees the new
// record, and are let go only afterwards. They know the record is gone and
// leave it alone (their destructors clear the record's publisher only while
// it lives); the window is back to browsing with the saved row.
TEST_F(CrToolForms, ASavedNewRecordsRulesLeaveItAloneOnceTheApplyFreedIt)
{
    struct Case {
        const char* name;
        bool departments;
        // A count that has to be 1 after the save, so it shows both that the record was stored and
        // that it was stored once.
        const char* stored;
    };
    const Case cases[] = {
        {"a new department", true, "select count(*) from CR_DEPARTMENTS where DEPT_NAME = 'Animal Control'"},
        {"a new payment method", false, "select count(*) from CR_PAYMENT_TYPES where PAYMENT_TYPE_CODE = 'MasterCard'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKYSViewPopupToolWindowForm* window = nullptr;
        TCRListFromListViewService* service = nullptr;
        if (c.departments) {
            departments = open<TCRMRWToolDepartmentForm>();
            window = departments.data();
            service = &departments->ListService();
        } else {
            payments = open<TCRMRWToolPaymentTypesForm>();
            window = payments.data();
            service = &payments->ListService();
        }
        const int rows = window->ListView()->topLevelItemCount();
        QTest::mouseClick(window->btnNew, Qt::LeftButton);
        ASSERT_EQ(window->Mode, 2);
        ASSERT_NE(service->CurrentRules(), nullptr);
        TCustomModel* record = service->CurrentRules()->DataObject();
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->Collection(), nullptr);
        RecordFreedWatch watch(*service, *record->Collection());
        // The record must pass the rules, or the save would be refused and nothing freed. A
        // department needs a name and a prefix, while its number would also pass with the default
        // of 1; a payment method needs code, description and category.
        if (c.departments) {
            TCRMRWToolDepartmentFrame& f = departments->Frame();
            type(f.edtDeptname(), "Animal Control");
            type(f.edtDeptprefix(), "a");
            type(f.edtNextrcptnum(), "500");
        } else {
            TCRMRWToolPaymentTypesFrame& f = payments->Frame();
            type(f.edtPaymenttypecode(), "MasterCard");
            type(f.edtPaymenttypedescr(), "MasterCard credit cards");
            f.cbCRPaymentCodeID()->ShowKeyOrText("2");
        }
        presenter.Messages.clear();
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        EXPECT_TRUE(watch.freed);
        // The reverse of the cancel: here the rules outlive the record, so they are still held
        // after it has been freed and must know that it is gone.
        EXPECT_TRUE(watch.rulesHeldAfter);
        EXPECT_TRUE(watch.rulesKnowItIsGone);
        EXPECT_EQ(presenter.Messages.size(), 0u);
        EXPECT_EQ(window->Mode, 0);
        EXPECT_EQ(db.value(c.stored), "1");
        EXPECT_EQ(window->ListView()->topLevelItemCount(), rows + 1);
        crtest::closeToolWindow(departments);
        crtest::closeToolWindow(payments);
    }
}

// While a receipt is being entered in the receipts window, New, Edit and
// Delete are refused before they touch a row: the receipt's save stores
// nothing of them, and once it is saved the window works again.
TEST_F(CrToolForms, WhileAReceiptIsEnteredNewEditAndDeleteAreRefusedBeforeTheyTouchARow)
{
    payments = open<TCRMRWToolPaymentTypesForm>();
    pick(payments.data(), 1);  // Check
    {
        // The braces set the life of the entry. The receipt counts as being entered until it is
        // saved at the end of the block, and New is tried again only after that.
        crtest::ReceiptBeingEntered entry([] {});
        // Pointers to methods of the common base class, so that one loop can run the three
        // actions.
        const struct {
            const char* name;
            void (TQorPopupToolWindowForm::*action)();
        } actions[] = {{"new", &TQorPopupToolWindowForm::actNewExecute},
                       {"edit", &TQorPopupToolWindowForm::actEditExecute},
                       {"delete", &TQorPopupToolWindowForm::actDeleteExecute}};
        for (const auto& a : actions) {
            SCOPED_TRACE(a.name);
            // Delete would ask first.
            if (std::string(a.name) == "delete") presenter.QueueAnswer(mrYes);
            std::string refusal;
            try {
                ((*payments).*a.action)();
            } catch (const std::exception& e) {
                refusal = e.what();
            }
            // The refusal comes before anything else, so the Yes queued for Delete is not needed,
            // and the window stays in browsing mode after each of the three.
            EXPECT_EQ(refusal, kCrMrwReceiptBeingEntered);
            EXPECT_EQ(payments->Mode, 0);
        }
        // Saving the receipt is part of the check: a payment method created, changed or deleted in
        // spite of the refusal could be stored along with it, and the query after the block would
        // show that.
        entry.Save();
    }
    EXPECT_EQ(db.value("select list(PAYMENT_TYPE_CODE) from (select PAYMENT_TYPE_CODE from CR_PAYMENT_TYPES order "
                       "by 1)"),
              "Cash,Check,Lockbox,Visa");
    // After the receipt is saved the same window, still open, accepts New again.
    QTest::mouseClick(payments->btnNew, Qt::LeftButton);
    EXPECT_EQ(payments->Mode, 2);
    payments->actCancelExecute();
    EXPECT_EQ(payments->Mode, 0);
}

TEST_F(CrToolForms, TheToolWindowsOpenOnlyWithTheToolsRight)
{
    // No security module is open: nobody holds "cr_edit_tools".
    EXPECT_FALSE(IsFormClassAllowed("TCRMRWToolDepartmentForm"));
    EXPECT_FALSE(IsFormClassAllowed("TCRMRWToolPaymentTypesForm"));
    // Making a form by name does not ask for the right: the form comes back although the check
    // above denied it. Code that opens windows has to ask IsFormClassAllowed itself.
    QWidget* made = CreateFormByName("TCRMRWToolPaymentTypesForm");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TCRMRWToolPaymentTypesForm*>(made), nullptr);
    delete made;
}

// --- Combos -------------------------------------------------------------------------

TEST_F(CrToolForms, DepartmentCombosListActiveRowsOrTypeAheadFromAHundred)
{
    TIncCombo combo;
    TCrComboConfigureDepartments& plain = CrDepartmentsConfigure();
    // The configurator is shared and keeps its row count. The rows here are inserted by SQL, which
    // it does not notice, so the count is dropped before each combo is set up.
    plain.ForgetRecordCount();
    plain.SetUpCombo(combo);
    // 8 departments, one inactive: 7 rows, sorted.
    EXPECT_EQ(combo.Keys().size(), 7u);
    EXPECT_EQ(combo.Engine().Style, TComboStyle::csIncSearch);

    // Adds keys 9 to 99, which are 91 inactive departments. With the eight of SetUp that makes 99,
    // one short of the number at which the combo changes its style.
    db.execute(
        "execute block as declare i integer = 9; begin while (i <= 99) do begin "
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, NEXT_RCPT_NUM, ACTIVE_YN, "
        "DEP_NAME_UPPER, CR_TRANSMITTAL_TYPE_ID) values (:i, 'Zone ' || :i, 'Z', 1, 'n', 'ZONE ' || :i, 0); "
        "i = i + 1; end end");
    plain.ForgetRecordCount();
    TIncCombo ninetyNine;
    plain.SetUpCombo(ninetyNine);
    // The inactive rows count towards the limit but are not listed, so 99 departments still give
    // the same seven rows.
    EXPECT_EQ(ninetyNine.Keys().size(), 7u);
    db.execute(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, NEXT_RCPT_NUM, ACTIVE_YN, "
        "DEP_NAME_UPPER, CR_TRANSMITTAL_TYPE_ID) values (100, 'Zoo', 'Z', 1, 'y', 'ZOO', 0)");
    plain.ForgetRecordCount();
    TIncCombo hundred;
    plain.SetUpCombo(hundred);
    EXPECT_EQ(plain.RecordCount, 100);
    EXPECT_EQ(hundred.Engine().Style, TComboStyle::csIncSearchEdit);
    TCrComboListDepartments typeAhead;
    TQorAddNewDecorator decorated(std::make_unique<TCrComboListDepartments>());
    // The typed "zo" matches the upper-case names ZONE 9 to ZONE 99 and ZOO. The decorator puts
    // its own row with key -1 in front, giving 1 + 91 + 1 = 93. The zones are inactive, so the
    // type-ahead list does not leave such rows out.
    decorated.LoadRows(hundred.Engine(), hundred.Items(), "zo");
    ASSERT_GE(hundred.Items().Count(), 2);
    EXPECT_EQ(hundred.Keys().front(), "-1");
    EXPECT_EQ(hundred.Keys().size(), 93u);  // "<Add New>", 91 zones and the zoo
    // An apostrophe in the typed text is doubled, so that it stays inside the SQL literal. A text
    // of blanks gives a comparison instead of a like pattern.
    EXPECT_EQ(TCrComboListDepartments::Condition("O'B"), "Dep_Name_Upper like 'O''B%'");
    EXPECT_EQ(TCrComboListDepartments::Condition(" "), "Dep_Name_Upper > ''");
    EXPECT_EQ(typeAhead.TextOfKey(3), "Police");
}

TEST_F(CrToolForms, PaymentTypeCombosWithAndWithoutCategoryRows)
{
    // Lockbox is the one method of its category. Making it inactive shows that the row for the
    // whole category is listed even without an active method in it.
    db.execute("update CR_PAYMENT_TYPES set ACTIVE_YN = 'n' where PAYMENT_TYPE_CODE = 'Lockbox'");
    std::vector<std::string> rows, keys;
    FillPaymentTypeLists(&rows, &keys, false);
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(rows.front(), "Cash;Cash at the counter");
    // The same vectors are passed again and six keys are expected, not nine: the call replaces the
    // contents instead of adding to them.
    FillPaymentTypeLists(&rows, &keys, true);
    // Category rows come after the methods and carry negative keys, so they cannot be mistaken for
    // the key of a payment method.
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "-1", "-2", "-3"}));
    EXPECT_EQ(rows.back(), "All lock boxes;All lock boxes");
    TIncCombo combo;
    CrPaymentTypesWithCategoriesConfigure().SetUpCombo(combo);
    EXPECT_EQ(combo.Keys().size(), 6u);
    // The code is cut to 25 characters and the description to 50: 25 + 1 for the semicolon + 50 =
    // 76. The next line confirms the 25, as the character at index 24 is the last "c" before the
    // semicolon.
    EXPECT_EQ(CrComboCodeRow(std::string(30, 'c'), std::string(80, 'd')).size(), 76u);
    EXPECT_EQ(CrComboCodeRow(std::string(30, 'c'), "d").substr(24), "c;d");
}

}  // namespace
