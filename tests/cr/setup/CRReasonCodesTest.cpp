// Reason codes on a real embedded database: the tool window driven through
// its buttons and fields (new-record defaults, the ledger fields that follow
// Update G/L, the blank subaccount), the combos of one type or both, and the
// New Reason Code dialog opened from a combo with "<Add New>", answered by
// the scripted presenter. Pictures of the window and the dialog go to the
// build's screens folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "CRComboReasonCodes.h"
#include "CRListRows.h"
#include "CRReasonCodeAddFrm.h"
#include "CRReasonCodeBusinessRules.h"
#include "CrRCTFrm.h"
#include "CrRCTFrme.h"
#include "CrToolWindowTestSupport.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "QorScriptedDialogPresenter.h"
#include "QorText.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

using crtest::column;
using crtest::type;

// Each test gets its own seeded database and the suite's one shared storage opened on it. Tests
// either drive the real tool window or call the rules and combos directly, then read the table
// through db, which sees only what was applied.
class CrReasonCodes : public ::testing::Test {
protected:
    // The forms are registered once for the whole suite and taken out again at its end; the last
    // test finds its form classes only because of this.
    static void SetUpTestSuite() { RegisterCrReasonCodeToolForms(); }
    static void TearDownTestSuite() { UnregisterCrReasonCodeToolForms(); }
    void SetUp() override
    {
        // The departments and accounts the ledger combos can pick. 000 and 740 are also what the
        // seeded codes carry, so a test that picks 110 can tell its own value from a seeded one.
        db.execute("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Non-departmental')");
        db.execute("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('110', 'Town Clerk')");
        db.execute(
            "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('001', 'Current "
            "Assets', 'Cash in bank')");
        db.execute(
            "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('740', "
            "'Expenses/Expenditures', "
            "'Bank service charges')");
        // name, type, use G/L, active
        const char* const codes[][4] = {{"Interest earned", "bc", "y", "y"},
                                        {"Bank service charge", "bd", "y", "y"},
                                        {"Wire transfer in", "bc", "n", "y"},
                                        {"Returned deposit", "bd", "n", "y"},
                                        {"Old correction", "bc", "n", "n"}};
        // Keys follow the order of the array, so Interest earned is 1 and Old correction is 5. The
        // tests rely on these numbers, for example when a combo's key is compared with "1".
        int key = 1;
        // A code that uses the ledger gets 000, 740 and 000; the others get nulls. So Bank service
        // charge has an account to show and Wire transfer in has none.
        for (const auto& c : codes)
            db.execute(std::string("insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, "
                                   "REASON_CODE_NAME_UPPER, REASON_CODE_TYPE, USE_GL_YN, ACTIVITY_CODE, ACCOUNT_CODE, "
                                   "SUBACCOUNT_CODE, ACTIVE_YN) values (") +
                       std::to_string(key++) + ", '" + c[0] + "', upper('" + c[0] + "'), '" + c[1] + "', '" + c[2] +
                       "', " + (c[2][0] == 'y' ? "'000', '740', '000'" : "null, null, null") + ", '" + c[3] + "')");
        // Moves the sequence well clear of the seeded keys; the first code a test adds is expected
        // to get key 101.
        db.execute("alter sequence cr_reason_code_ids restart with 100");
        // The classes must be registered before Open, because the storage builds its collections
        // from those registered at that moment.
        RegisterCrListRowClasses(storage);
        RegisterCrReasonCodeClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        // Both combo configurations keep a record count from one use to the next. It is dropped
        // here so that a count from an earlier test's database does not decide how this test's
        // combos are filled.
        CrReasonCodesConfigure().ForgetRecordCount();
        CrReasonCodesNoAddConfigure().ForgetRecordCount();
    }
    void TearDown() override
    {
        // The window goes first, while the storage its list and fields work on is still open.
        crtest::closeToolWindow(window);
        // Some tests leave a new code that was never applied; it is discarded here before the
        // storage closes.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        // The storage outlives this fixture, so the default class is put back for whichever suite
        // opens it next.
        storage.SetCrReasonCodesClass(TDefaultCrReasonCode::Class);
    }
    // The texts in the order the combo lists them, with "<Add New>" as the first one where the
    // combo offers it.
    static std::vector<std::string> Rows(TIncCombo& combo)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < combo.Items().Count(); ++i) rows.push_back(combo.Items()[i]);
        return rows;
    }

    // Members are destroyed in reverse order, so the database outlasts the presenter and the
    // window pointer declared after it.
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    // Puts the scripted presenter in place for the length of a test. It must stay declared after
    // presenter, so that it is undone before the presenter is destroyed.
    TScopedDialogPresenter scoped{presenter};
    // A QPointer turns null by itself when the window is deleted, so it never dangles if the form
    // goes away before TearDown.
    QPointer<TCrRCTForm> window;
};

TEST_F(CrReasonCodes, ToolWindowNewCodeDefaultsLedgerFieldsAndBlankSubaccount)
{
    // The first part checks the window in view mode, before anything is edited.
    window = crtest::openToolWindow<TCrRCTForm>(520, 560);
    EXPECT_EQ(window->windowTitle(), "Reason Codes");
    QTreeWidget* list = window->ListView();
    // The tool window lists inactive codes too: all five seeded rows are here, while the combos
    // leave Old correction out.
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(list->headerItem()->text(0), "Reason Code Name");
    EXPECT_EQ(list->headerItem()->text(1), "Reason Code Type");
    // The rows are sorted by name and not by key, so the row numbers used below follow the
    // alphabet: key 2 is row 0 and key 1 is row 1.
    EXPECT_EQ(column(list, 0), (QStringList{"Bank service charge", "Interest earned", "Old correction",
                                            "Returned deposit", "Wire transfer in"}));
    EXPECT_EQ(column(list, 1), (QStringList{"Bank Debit", "Bank Credit", "Bank Credit", "Bank Debit", "Bank Credit"}));
    // Row 2 is Old correction, the one code seeded as inactive.
    EXPECT_EQ(list->topLevelItem(2)->text(2), "Inactive");
    // The view shows the first code's ledger account, which its list row
    // lacks, and follows the code the clerk opens.
    TCrRCTFrame& shown = window->Frame();
    // Reads the fields afresh at each call, in the order name, Update G/L, department, account,
    // subaccount, so one lambda serves after every change of row.
    const auto ledger = [&shown] {
        return std::vector<std::string>{shown.cbReasonCodeName()->text().toStdString(),
                                        shown.ckbUseGLynBool()->isChecked() ? "y" : "n", shown.cbActivityCode()->Text(),
                                        shown.cbAccountCode()->Text(),
                                        shown.edtSubAccountStrBlank()->text().toStdString()};
    };
    // The stored subaccount is 000, and the box shows that value as blank.
    EXPECT_EQ(ledger(), (std::vector<std::string>{"Bank service charge", "y", "000", "740", ""}));
    // Selects the row and then emits the list's double-click signal directly, so no mouse position
    // is involved. The events are processed so that the fields are up to date before they are
    // read.
    const auto open = [&](int row) {
        crtest::pickRow(window.data(), row);
        emit list->itemDoubleClicked(list->topLevelItem(row), 0);
        QApplication::processEvents();
    };
    open(4);
    EXPECT_EQ(ledger()[0], "Wire transfer in");
    EXPECT_EQ(ledger()[1], "n");
    // Trimmed first, so a box holding only blanks also counts as empty.
    EXPECT_TRUE(qor::TrimmedView(ledger()[2]).empty());
    // Going back from a code without a ledger account shows that the fields are filled again and
    // not left empty by the row before.
    open(0);
    EXPECT_EQ(ledger(), (std::vector<std::string>{"Bank service charge", "y", "000", "740", ""}));
    window->Rollout().Expand();
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CrRCTFormView");

    TCrRCTFrame& f = shown;
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    // Mode is 2 while a new code is entered, 1 while an existing one is edited and 0 when the
    // window only shows.
    ASSERT_EQ(window->Mode, 2);
    EXPECT_TRUE(f.ckbUseGLynBool()->isChecked());
    EXPECT_TRUE(f.ckbActiveYnBool()->isChecked());
    EXPECT_TRUE(f.ckbReasonCodeTypeBankCreditBool()->isChecked());
    EXPECT_FALSE(f.ckbReasonCodeTypeBankDebitBool()->isChecked());
    EXPECT_FALSE(f.cbActivityCode()->isReadOnly());
    // Nothing filled: the name and both ledger parts are asked for at once.
    try {
        // Called directly and not through a click on the button, so that the exception reaches the
        // catch below.
        window->actSaveExecute();
        FAIL() << "saved";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(e.Detail().find(kCrReasonNameBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrReasonDeptBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrReasonAccountBlank), std::string::npos);
        // A new code starts as Bank Credit, so the check for a missing type has nothing to report.
        EXPECT_EQ(e.Detail().find(kCrReasonNoType), std::string::npos);
    }
    // The refused save leaves the new code open, and the entries below complete that same record.
    ASSERT_EQ(window->Mode, 2);
    type(f.cbReasonCodeName(), "NSF check fee");
    // Moves the type away from its default, so the stored "bd" proves that the choice was written.
    QTest::mouseClick(f.ckbReasonCodeTypeBankDebitBool(), Qt::LeftButton);
    // Picked from the lists.
    f.cbActivityCode()->SelectItem(f.cbActivityCode()->IndexOfText("110"));
    f.cbAccountCode()->SelectItem(f.cbAccountCode()->IndexOfText("740"));
    // Left blank on purpose: the row read after the save must hold 000 as its subaccount.
    f.edtSubAccountStrBlank()->clear();
    qortest::saveScreenshot(*window, "CrRCTFormNew");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 0);
    EXPECT_EQ(
        db.value("select CR_REASON_CODE_ID || '|' || REASON_CODE_NAME_UPPER || '|' || REASON_CODE_TYPE || '|' "
                 "|| USE_GL_YN || '|' || ACTIVITY_CODE || '|' || ACCOUNT_CODE || '|' || SUBACCOUNT_CODE || '|' || "
                 "ACTIVE_YN from CR_REASON_CODES where REASON_CODE_NAME = 'NSF check fee'"),
        "101|NSF CHECK FEE|bd|y|110|740|000|y");
    // Five seeded codes and the new one; the open list takes it in without being reloaded by the
    // test.
    ASSERT_EQ(list->topLevelItemCount(), 6);

    // Shown blank; clearing Update G/L empties and locks the ledger fields.
    crtest::pickRow(window.data(), 2);  // NSF check fee
    // The list is still sorted by name after the save, which puts the new code between Interest
    // earned and Old correction.
    window->actEditExecute();
    ASSERT_EQ(window->Mode, 1);
    EXPECT_EQ(f.cbReasonCodeName()->text(), "NSF check fee");
    EXPECT_EQ(f.edtSubAccountStrBlank()->text(), "");
    EXPECT_EQ(f.cbAccountCode()->Text(), "740");
    // The code has 110 and 740 at this point, so the empty boxes below come from this click.
    QTest::mouseClick(f.ckbUseGLynBool(), Qt::LeftButton);
    EXPECT_FALSE(f.ckbUseGLynBool()->isChecked());
    EXPECT_EQ(f.cbActivityCode()->Text(), "");
    EXPECT_EQ(f.cbAccountCode()->Text(), "");
    // Locked edits are read-only (greyed), not disabled.
    EXPECT_TRUE(f.cbActivityCode()->isReadOnly());
    EXPECT_TRUE(f.cbAccountCode()->isReadOnly());
    EXPECT_TRUE(f.edtSubAccountStrBlank()->isReadOnly());
    qortest::saveScreenshot(*window, "CrRCTFormNoLedger");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 0);
    // In SQL a null joined to text makes the whole result null. The coalesce turns cleared codes
    // into empty text, so null and empty both give "n||".
    EXPECT_EQ(db.value("select USE_GL_YN || '|' || coalesce(ACTIVITY_CODE, '') || '|' || coalesce(ACCOUNT_CODE, '') "
                       "from CR_REASON_CODES where CR_REASON_CODE_ID = 101"),
              "n||");
}

// New, then the ledger fields clicked into and typed as a clerk does,
// without picking from the lists or selecting first: what the boxes show
// before and after Save, and when the code is opened again, is what is
// stored; a subaccount of 000 is stored 000 and shown blank.
TEST_F(CrReasonCodes, LedgerFieldsTypedAfterAClickAreStoredAsShown)
{
    window = crtest::openToolWindow<TCrRCTForm>(520, 560);
    // A widget takes the keyboard focus only in an active window, and the typing helper asserts
    // that its box has it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    TCrRCTFrame& f = window->Frame();
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 2);
    // The clerk clicks into the box: the focus comes by the mouse, and the
    // click puts the caret where it lands. A list the combo opens on
    // entering is closed first (offscreen, a closing list leaves no window
    // active).
    const auto clickAndType = [this](QLineEdit* box, const char* text) {
        // The first focus may open a combo's list. After the list is closed, the window is made
        // active and the box focused a second time, so the typed keys go to the box.
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        if (auto* combo = dynamic_cast<TIncCombo*>(box)) combo->CloseDropDown();
        QApplication::setActiveWindow(window.data());
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        // A failed ASSERT inside a lambda leaves only the lambda. The callers wrap each call in
        // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
        ASSERT_TRUE(box->hasFocus());
        // Lands a third of the way across the box at half its height, so the caret is set by a
        // real click, with nothing selected by the test.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 3, box->height() / 2));
        QTest::keyClicks(box, text);
        // Leaving by Tab ends the entry as a clerk would, so the box's leaving behaviour is part
        // of what is tested.
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    };
    const auto shown = [&f] {
        return f.cbActivityCode()->Text() + "|" + f.cbAccountCode()->Text() + "|" +
               f.edtSubAccountStrBlank()->text().toStdString();
    };
    // The casts give the list one element type, since the first two boxes are combos and the loop
    // takes plain line edits.
    for (QLineEdit* box : {static_cast<QLineEdit*>(f.cbActivityCode()), static_cast<QLineEdit*>(f.cbAccountCode()),
                           f.edtSubAccountStrBlank()})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString() << ": a new code's box starts empty";
    type(f.cbReasonCodeName(), "Bank interest");
    ASSERT_NO_FATAL_FAILURE(clickAndType(f.cbActivityCode(), "000"));
    ASSERT_NO_FATAL_FAILURE(clickAndType(f.cbAccountCode(), "740"));
    ASSERT_NO_FATAL_FAILURE(clickAndType(f.edtSubAccountStrBlank(), "000"));
    // Before the save the subaccount box still shows the 000 as typed; after it the same value
    // shows as blank.
    EXPECT_EQ(shown(), "000|740|000");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 0) << ::testing::PrintToString(presenter.Messages.size());
    // The brackets make stray blanks at either end of the stored codes visible in the comparison.
    EXPECT_EQ(db.value("select '[' || ACTIVITY_CODE || '|' || ACCOUNT_CODE || '|' || SUBACCOUNT_CODE || ']' from "
                       "CR_REASON_CODES where REASON_CODE_NAME = 'Bank interest'"),
              "[000|740|000]");
    EXPECT_EQ(shown(), "000|740|");
    // Bank interest sorts before Bank service charge, so the new code is the first row.
    crtest::pickRow(window.data(), 0);  // Bank interest
    window->actEditExecute();
    ASSERT_EQ(f.cbReasonCodeName()->text(), "Bank interest");
    EXPECT_EQ(shown(), "000|740|");
    window->actCancelExecute();
}

// New, the fields filled, then the real Save: the rules that save apply the
// storage, which frees the new code while they are held; they know it is
// gone when they are let go afterwards.
TEST_F(CrReasonCodes, ASavedNewCodesRulesLeaveItAloneOnceTheApplyFreedIt)
{
    window = crtest::openToolWindow<TCrRCTForm>(520, 560);
    const int rows = window->ListView()->topLevelItemCount();
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 2);
    // The service holds the rules of the record being edited, so they exist only once New has been
    // pressed.
    TCRListFromListViewService& service = window->ListService();
    ASSERT_NE(service.CurrentRules(), nullptr);
    TCustomModel* code = service.CurrentRules()->DataObject();
    ASSERT_NE(code, nullptr);
    ASSERT_NE(code->Collection(), nullptr);
    // Set up before the save, because it has to observe the moment the code leaves its collection
    // while the service still holds the rules.
    crtest::RecordFreedWatch watch(service, *code->Collection());
    TCrRCTFrame& f = window->Frame();
    type(f.cbReasonCodeName(), "NSF check fee");
    f.cbActivityCode()->SelectItem(f.cbActivityCode()->IndexOfText("110"));
    f.cbAccountCode()->SelectItem(f.cbAccountCode()->IndexOfText("740"));
    // Drops anything shown so far, so the count of zero below speaks for the save alone.
    presenter.Messages.clear();
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    // The three flags belong together: the record was freed, the rules were still held afterwards,
    // and they knew that their record was gone.
    EXPECT_TRUE(watch.freed);
    EXPECT_TRUE(watch.rulesHeldAfter);
    EXPECT_TRUE(watch.rulesKnowItIsGone);
    EXPECT_EQ(presenter.Messages.size(), 0u);
    EXPECT_EQ(window->Mode, 0);
    EXPECT_EQ(db.value("select count(*) from CR_REASON_CODES where REASON_CODE_NAME = 'NSF check fee'"), "1");
    EXPECT_EQ(window->ListView()->topLevelItemCount(), rows + 1);
}

// A name another code holds in another letter case is refused at Save as
// the New Reason Code dialog refuses it: on New and on Edit, the record
// stays in edit and nothing is stored. A code renamed to another case of
// its own name is saved, and so is a code whose case twin came with
// imported data, its name kept.
TEST_F(CrReasonCodes, SaveRefusesTheNameOfAnotherCodeInAnotherCase)
{
    // Key 4 is Returned deposit, so keys 4 and 6 now share one upper-case name. The row goes in by
    // SQL, past the rules that would refuse it.
    db.execute(
        "insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_NAME_UPPER, REASON_CODE_TYPE, "
        "USE_GL_YN, ACTIVE_YN) values (6, 'RETURNED DEPOSIT', 'RETURNED DEPOSIT', 'bd', 'n', 'y')");
    struct Case {
        const char* road;
        int row;           // the row edited; -1 for New
        const char* name;  // typed; null: the name shown kept
        bool refused;
    };
    // With six rows sorted by name, row 1 is Interest earned, rows 3 and 4 are the two twins and
    // row 5 is Wire transfer in. The first two cases therefore collide with key 1, and the third
    // edits key 1 itself.
    const Case cases[] = {{"New", -1, "interest EARNED", true},
                          {"Edit of another code", 5, "interest EARNED", true},
                          {"Edit of the code itself", 1, "INTEREST earned", false},
                          {"Edit of a code with an imported twin", 3, nullptr, false}};
    window = crtest::openToolWindow<TCrRCTForm>(520, 560);
    ASSERT_EQ(window->ListView()->topLevelItemCount(), 6);
    TCrRCTFrame& f = window->Frame();
    // A snapshot of every code's key, name and upper-case name in key order, so a refused save
    // that changed any of them would show.
    const auto stored = [this] {
        return db.value(
            "select list(CR_REASON_CODE_ID || ' ' || REASON_CODE_NAME || ' ' || REASON_CODE_NAME_UPPER, "
            "'|') from (select * from CR_REASON_CODES order by CR_REASON_CODE_ID)");
    };
    // The cases share one window and one database. Each must end in mode 0 for the next to start,
    // and a saved rename stays in place for the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        if (c.row < 0) {
            QTest::mouseClick(window->btnNew, Qt::LeftButton);
            // Update G/L is on for a new code, so both ledger parts are filled; the taken name is
            // then the one thing left to refuse.
            f.cbActivityCode()->SelectItem(f.cbActivityCode()->IndexOfText("110"));
            f.cbAccountCode()->SelectItem(f.cbAccountCode()->IndexOfText("740"));
        } else {
            crtest::pickRow(window.data(), c.row);
            window->actEditExecute();
        }
        const int mode = window->Mode;
        ASSERT_NE(mode, 0);
        const std::string before = stored();
        // For the case without a name the shown text is typed again unchanged, so the save runs
        // with the name it already had.
        const std::string name = c.name ? c.name : f.cbReasonCodeName()->text().toStdString();
        type(f.cbReasonCodeName(), QString::fromStdString(name));
        std::string refusal;
        try {
            window->actSaveExecute();
        } catch (const EQorSimpleOrDetailException& e) {
            refusal = e.what();
        }
        if (c.refused) {
            // The message repeats the name as typed, not as the other code stores it: "Reason Code
            // interest EARNED already exists."
            EXPECT_EQ(qor::Trimmed(refusal), "Reason Code " + name + " already exists.");
            EXPECT_EQ(window->Mode, mode);
            EXPECT_EQ(f.cbReasonCodeName()->text().toStdString(), name);
            EXPECT_EQ(stored(), before);
            window->actCancelExecute();
        } else {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(window->Mode, 0);
            // The exact name must be on one row, with the upper-case column in step. The imported
            // twin differs in letter case and so is not counted.
            EXPECT_EQ(db.value("select count(*) from CR_REASON_CODES where REASON_CODE_NAME = '" + name +
                               "' and REASON_CODE_NAME_UPPER = upper(REASON_CODE_NAME)"),
                      "1");
        }
    }
}

// Works on the model without a window, to separate the plain Y/N field from the boolean property
// that also looks after the ledger fields.
TEST_F(CrReasonCodes, ModelReadsWithoutSideEffectsAndWritesTheLedgerState)
{
    auto rules = TCRReasonCodeBusinessRules::CreateWithNewRow();
    TCRReasonCode& code = rules->Code();
    code.SetUseGLynBool(true);
    code.SetActivityCode("110");
    code.SetAccountCode("740");
    // Writing the plain field leaves the department, the account and the locks as they were; only
    // the boolean setter clears and locks.
    code.SetUseGlYn("n");
    // Reading changes nothing.
    EXPECT_FALSE(code.UseGLynBool());
    EXPECT_EQ(code.ActivityCode(), "110");
    EXPECT_FALSE(code.IsPropertyLocked("ActivityCode"));
    // Back to "y" first, so that the false written next is a real change from true.
    code.SetUseGlYn("y");
    code.SetUseGLynBool(false);
    EXPECT_EQ(code.ActivityCode(), "");
    EXPECT_TRUE(code.IsPropertyLocked("ActivityCode"));
    EXPECT_TRUE(code.IsPropertyLocked("SubAccountStrBlank"));
    // Turning the ledger on again unlocks the fields and writes "y".
    code.SetUseGLynBool(true);
    EXPECT_FALSE(code.IsPropertyLocked("AccountCode"));
    EXPECT_EQ(code.UseGlYn(), "y");

    // The type: writing false changes nothing; both set ends "bc".
    code.SetReasonCodeTypeBankDebitBool(true);
    code.SetReasonCodeTypeBankCreditBool(false);
    EXPECT_EQ(code.ReasonCodeType(), "bd");
    // Blanks are stored as 000, and 000 reads back as empty; any other value, such as 010, passes
    // through both ways unchanged.
    code.SetSubAccountStrBlank("  ");
    EXPECT_EQ(code.SubaccountCode(), "000");
    EXPECT_EQ(code.SubAccountStrBlank(), "");
    code.SetSubAccountStrBlank("010");
    EXPECT_EQ(code.SubAccountStrBlank(), "010");
    code.SetReasonCodeName("Petty Cash");
    EXPECT_EQ(code.ReasonCodeNameUpper(), "PETTY CASH");
}

TEST_F(CrReasonCodes, CombosOfOneTypeOrBothAndTheValidator)
{
    TIncCombo credits, debits, both, filter;
    CrReasonCodesConfigure().SetUpComboForType(credits, TCrAdjustmentType::atBankCredit);
    CrReasonCodesConfigure().SetUpComboForType(debits, TCrAdjustmentType::atBankDebit);
    CrReasonCodesConfigure().SetUpComboAllTypes(both);
    CrReasonCodesNoAddConfigure().SetUpComboForType(filter, TCrAdjustmentType::atBankCredit);
    // Old correction is also a Bank Credit, but it is inactive and so is not offered.
    EXPECT_EQ(Rows(credits), (std::vector<std::string>{"<Add New>", "Interest earned", "Wire transfer in"}));
    EXPECT_EQ(Rows(debits), (std::vector<std::string>{"<Add New>", "Bank service charge", "Returned deposit"}));
    EXPECT_EQ(Rows(both), (std::vector<std::string>{"<Add New>", "Bank service charge", "Interest earned",
                                                    "Returned deposit", "Wire transfer in"}));
    EXPECT_EQ(Rows(filter), (std::vector<std::string>{"Interest earned", "Wire transfer in"}));
    // The tag tells which type a combo was set up for: 1 for credit, 2 for debit, 0 for both.
    EXPECT_EQ(CrReasonComboTag(credits), 1);
    EXPECT_EQ(CrReasonComboTag(debits), 2);
    EXPECT_EQ(CrReasonComboTag(both), 0);
    // Index 0 is "<Add New>", so the first real code, Interest earned with key 1, is at index 1.
    EXPECT_EQ(credits.Keys()[1], "1");
    EXPECT_NE(credits.Engine().ComboAdd(), nullptr);
    EXPECT_EQ(filter.Engine().ComboAdd(), nullptr);

    // A code only in the working collection is valid though no list holds it.
    TQorComboValidate* validate = credits.Engine().ComboValidate();
    ASSERT_NE(validate, nullptr);
    // Asked before and after the add, so the change of answer can come only from the code added in
    // between. That code is never applied; TearDown discards it.
    EXPECT_FALSE(validate->IsValueCached(credits.Engine(), "Escheat refund"));
    TCRReasonCodeBusinessRules::AddReasonCode("Escheat refund", "", false, true, false, "", "");
    EXPECT_TRUE(validate->IsValueCached(credits.Engine(), "Escheat refund"));
}

TEST_F(CrReasonCodes, AddNewFromADebitComboOpensTheDialogWithBankDebit)
{
    TIncCombo debits;
    CrReasonCodesConfigure().SetUpComboForType(debits, TCrAdjustmentType::atBankDebit);
    // Counts the close-up events, which should come to one for the whole add, although the dialog
    // refuses the first OK.
    int closedUp = 0;
    debits.OnCloseUp = [&closedUp](TIncCombo&) { ++closedUp; };
    TQorComboAdd* add = debits.Engine().ComboAdd();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->ExistsInDatabase(debits.Engine(), "Check printing charge"));
    // The stored name is Bank service charge, so the lookup ignores letter case.
    EXPECT_TRUE(add->ExistsInDatabase(debits.Engine(), "BANK SERVICE CHARGE"));

    // The refusal raised by the OK click is collected here, so the test can read its text after
    // the dialog has closed.
    qor::TScopedRecordingExceptionHandler errors;
    // The answer and the dialog's script are queued before CreateRecord, which uses them in turn:
    // first the question, then the dialog.
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& d) {
        // A cast to a reference throws if some other dialog was opened, so the script cannot run
        // against the wrong form.
        auto& form = dynamic_cast<TCRReasonCodeAddForm&>(d);
        TCrRCTFrame& f = *form.Frame();
        EXPECT_EQ(form.windowTitle(), "New Reason Code");
        EXPECT_EQ(f.lblActivityCode()->text(), "Department Code:");
        EXPECT_EQ(f.cbReasonCodeName()->text(), "Check printing charge");
        EXPECT_TRUE(f.ckbReasonCodeTypeBankDebitBool()->isChecked());
        EXPECT_FALSE(f.ckbReasonCodeTypeBankCreditBool()->isChecked());
        EXPECT_TRUE(f.ckbActiveYnBool()->isChecked());
        EXPECT_FALSE(f.ckbActiveYnBool()->isEnabled());
        // Update G/L without a ledger account: refused, the dialog stays.
        f.ckbUseGLynBool()->setChecked(true);
        form.findChild<QPushButton*>("btnOK")->click();
        EXPECT_NE(d.result(), mrOk);
        f.cbActivityCode()->AssignText("000");
        f.cbAccountCode()->AssignText("740");
        (void)qortest::saveScreenshot(form, "CRReasonCodeAddForm");
        form.findChild<QPushButton*>("btnOK")->click();
    });
    int key = 0;
    EXPECT_TRUE(add->CreateRecord(debits.Engine(), "Check printing charge", key));
    ASSERT_FALSE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Messages[0].Text, "Add new reason code \"Check printing charge\" ?");
    // Both missing ledger parts arrive in one message, and the second OK adds none.
    ASSERT_EQ(errors.Messages.size(), 1u);
    EXPECT_NE(errors.Messages[0].find(kCrReasonDeptBlank), std::string::npos);
    EXPECT_NE(errors.Messages[0].find(kCrReasonAccountBlank), std::string::npos);
    EXPECT_EQ(key, 101);
    EXPECT_EQ(debits.Engine().Text(), "Check printing charge");
    EXPECT_EQ(debits.Engine().SelectedKey(), "101");
    // The combo has already taken the new name and key by now, as if the code had been picked from
    // its list.
    EXPECT_EQ(closedUp, 1);
    // Written with the caller's next apply.
    EXPECT_EQ(db.value("select count(*) from CR_REASON_CODES where CR_REASON_CODE_ID = 101"), "0");
    storage.ApplyUpdates();
    // The subaccount was never filled in the dialog and is stored as 000. The type is the debit
    // combo's own.
    EXPECT_EQ(db.value("select REASON_CODE_NAME_UPPER || '|' || REASON_CODE_TYPE || '|' || USE_GL_YN || '|' || "
                       "ACTIVITY_CODE || '|' || ACCOUNT_CODE || '|' || SUBACCOUNT_CODE || '|' || ACTIVE_YN from "
                       "CR_REASON_CODES where CR_REASON_CODE_ID = 101"),
              "CHECK PRINTING CHARGE|bd|y|000|740|000|y");
}

TEST_F(CrReasonCodes, TheDialogRefusesATakenNameAndACodeWithoutAType)
{
    TIncCombo both;
    CrReasonCodesConfigure().SetUpComboAllTypes(both);
    qor::TScopedRecordingExceptionHandler errors;
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TCRReasonCodeAddForm&>(d);
        TCrRCTFrame& f = *form.Frame();
        // The "<Add New>" entry is not taken as a name, and a combo over both types gives no type
        // to start with.
        EXPECT_EQ(f.cbReasonCodeName()->text(), "");
        EXPECT_FALSE(f.ckbReasonCodeTypeBankDebitBool()->isChecked());
        EXPECT_FALSE(f.ckbReasonCodeTypeBankCreditBool()->isChecked());
        // The name belongs to key 1 in another case and no type is chosen, so the single refusal
        // must carry both messages.
        f.cbReasonCodeName()->setText("interest EARNED");
        form.findChild<QPushButton*>("btnOK")->click();
        EXPECT_NE(d.result(), mrOk);
        form.findChild<QPushButton*>("btnCancel")->click();
    });
    int key = 0;
    EXPECT_FALSE(both.Engine().ComboAdd()->CreateRecord(both.Engine(), "<Add New>", key));
    // Without a typed name the question leaves out the quoted name and the question mark.
    EXPECT_EQ(presenter.Messages[0].Text, "Add new reason code");
    ASSERT_EQ(errors.Messages.size(), 1u);
    EXPECT_NE(errors.Messages[0].find(kCrReasonNoType), std::string::npos);
    EXPECT_NE(errors.Messages[0].find("Reason Code interest EARNED already exists."), std::string::npos);

    // The add itself refuses the taken name too.
    try {
        TCRReasonCodeBusinessRules::AddReasonCode("WIRE TRANSFER IN", "", false, true, false, "", "");
        // FAIL records the failure and returns from the test; it does not throw, so the catch
        // below cannot swallow it.
        FAIL() << "added";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Reason Code WIRE TRANSFER IN already exists.");
    }
    // No: nothing asked further, nothing added.
    presenter.QueueAnswer(mrNo);
    EXPECT_FALSE(both.Engine().ComboAdd()->CreateRecord(both.Engine(), "Other", key));
    // The one dialog counted is the cancelled one from above; after a No the second request opens
    // none.
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
}

TEST_F(CrReasonCodes, TheToolWindowOpensOnlyWithTheToolsRight)
{
    // The test grants no right, so the form is refused although it is registered.
    EXPECT_FALSE(IsFormClassAllowed("TCrRCTForm"));
    EXPECT_NE(FindFormClass("TCRRCTListviewForm"), nullptr);
    EXPECT_NE(FindFormClass("TCRReasonCodeAddForm"), nullptr);
}

}  // namespace
