// The receipt's quick-code box, driven as the clerk drives it: the lines of
// a quick code are loaded only when the clerk chooses one (a row clicked, a
// row reached with the keys and Return or Tab, a typed text left with Tab).
// A list opened and closed without a choice (Tab, Shift+Tab, Escape, a click
// elsewhere), its rows read again or not, and a text whose completion the
// clerk refused, left with Tab, change nothing the clerk typed,
// and after a department change the box holds no quick code of the
// department before, whether it lists every quick code or types ahead.
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "CRComboQuickCode.h"
#include "CrReceiptsTestDb.h"
#include "CrReceiptsWindowTest.h"
#include "CrTyping.h"
#include "OtherWindows.h"
#include "QORCurrencyEdit.h"
#include "TestSupport.h"

namespace {

using crtest::CrMoney;
using crtest::kCrMrwAllRights;

class CrQuickCodeBox : public crtest::CrReceiptsWindow {
protected:
    void SetUp() override
    {
        crtest::CrReceiptsWindow::SetUp();
        addQuickCode(1, 5, "Parking", 13);  // one NONE line
        addQuickCode(2, 5, "Permits", 10);  // one FLAT line
        addQuickCode(3, 6, "Treasury fee", 13);
        addQuickCode(4, 5, "Parade permit", 10);  // in Parking's look-up too
        CrQuickCodesConfigure().ForgetRecordCount();
    }
    void TearDown() override
    {
        CrQuickCodesConfigure().ForgetRecordCount();
        crtest::CrReceiptsWindow::TearDown();
    }
    void addQuickCode(int id, int department, const std::string& name, int code)
    {
        Exec(
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
            "QUICK_CODE_DESCR_UPPER) values (" +
            std::to_string(id) + ", " + std::to_string(department) + ", '" + name + "', 'y', upper('" + name + "'))");
        Exec(
            "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
            "values (" +
            std::to_string(id) + ", " + std::to_string(id) + ", " + std::to_string(code) + ")");
    }
    // A hundred quick codes more in Parking's department: its box types
    // ahead, once the window is opened again.
    void addZones()
    {
        Exec(
            "execute block as declare i integer = 100; begin while (i < 200) do begin "
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
            "QUICK_CODE_DESCR_UPPER) values (:i, 5, 'Zone ' || :i, 'y', 'ZONE ' || :i); i = i + 1; end end");
        CrQuickCodesConfigure().ForgetRecordCount();
    }
    // The window opened, a hundred quick codes more first when its box is to
    // type ahead.
    void openWithQuickCodes(bool typeAhead)
    {
        if (typeAhead) {
            addZones();
            delete form.data();
        }
        open();
    }
    TIncCombo& quick() const { return *frame().cbQuickCode(); }
    // The look-up a type-ahead box asked for (opening the list, a click
    // into the box, a key), run now rather than after its timer.
    void lookUp()
    {
        if (quick().FillTimer().isActive()) quick().FireFillTimer();
        QApplication::processEvents();
    }
    // Typed with the look-ups between the keys that a clerk's pace lets run.
    void typeQuickCode(const std::string& text)
    {
        QTest::keyClicks(&quick(), QString::fromStdString(text.substr(0, 1)));
        lookUp();
        QTest::keyClicks(&quick(), QString::fromStdString(text.substr(1)));
        lookUp();
    }
    // The payer, Parking chosen, 25.00 on its line and cash 30.
    void typeParkingReceipt()
    {
        receipt().SetCustomerName("Baker, Maria");
        ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
        QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
        typeQuickCode("Parking");
        key(quick(), Qt::Key_Tab);
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "25"));
        typeCash("30");
    }
    // New with the Parking receipt typed, or Edit of the first receipt
    // listed: the window active on a receipt of one line.
    void startReceipt(bool onEdit)
    {
        errors.clear();
        presenter.Messages.clear();
        SetOptions("d", true);  // the cancel that ends a case drops the options held in memory only
        if (onEdit) {
            openRow(0);
            ASSERT_TRUE(run(&TCRMRWForm::btnEditClick)) << ::testing::PrintToString(errors);
        } else {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        }
        ASSERT_NO_FATAL_FAILURE(activate());
        if (!onEdit) {
            ASSERT_NO_FATAL_FAILURE(typeParkingReceipt());
        }
        ASSERT_EQ(receipt().CRReceiptDetails().Count(), 1);
    }
    void clickIntoText(TIncCombo& box)
    {
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(box.hasFocus());
    }
    void clickArrow(TIncCombo& box)
    {
        QTest::mouseClick(&box, Qt::LeftButton, {}, box.ButtonRect().center());
        QApplication::processEvents();
        ASSERT_TRUE(box.ListVisible());
    }
    void clickRow(TIncCombo& box, const char* text)
    {
        const int row = box.IndexOfText(text);
        ASSERT_GE(row, 0) << text;
        QTest::mouseClick(box.ListWindow(), Qt::LeftButton, {}, box.ListWindow()->RowRect(row).center());
        QApplication::processEvents();
    }
    // A key to the open list (the popup has the keyboard), else to the box.
    static void key(TIncCombo& box, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        if (box.ListVisible())
            QTest::keyClick(box.ListWindow(), k, modifiers);
        else
            QTest::keyClick(&box, k, modifiers);
        QApplication::processEvents();
    }
    // The receipt's lines, cash and amount due as shown, and the box.
    std::string shown() const
    {
        std::string s;
        const TCrReceiptDetailEntries& lines = receipt().CRReceiptDetails();
        for (int i = 0; i < lines.Count(); ++i)
            s += lines.ItemAt(i)->TransactionCode() + " " + lines.ItemAt(i)->Amount().toString() + "; ";
        return s + "cash " + frame().edtCashAmountPaid()->text().toStdString() + " due " +
               frame().lblAmountDue()->text().toStdString() + " box " + quick().Text();
    }
};

// Each road after Parking was chosen (typed in full, Tab), its line's amount
// typed, a line added by hand and cash typed; in a box that lists every
// quick code and in one that types ahead, where the look-up that opening
// the list (or clicking into the box) asks for runs before the box is left.
TEST_F(CrQuickCodeBox, OnlyAChoiceLoadsTheLinesAndAListClosedWithoutOneChangesNothing)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    QLineEdit* elsewhere = nullptr;
    const auto openByDown = [this] {
        ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
        lookUp();
        key(quick(), Qt::Key_Down);
        ASSERT_TRUE(quick().ListVisible());
    };
    const auto openByArrow = [this] { ASSERT_NO_FATAL_FAILURE(clickArrow(quick())); };
    const auto tab = [this] { key(quick(), Qt::Key_Tab); };
    const auto shiftTab = [this] { key(quick(), Qt::Key_Backtab, Qt::ShiftModifier); };
    const auto escape = [this] { key(quick(), Qt::Key_Escape); };
    const auto clickElsewhere = [&] {
        QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(4, elsewhere->height() / 2));
        QApplication::processEvents();
    };
    const auto upToParade = [this] {
        key(quick(), Qt::Key_Up);
        ASSERT_EQ(quick().Text(), "Parade permit");
    };
    struct Case {
        const char* road;
        std::function<void()> open, close;
        const char* loaded;  // the quick code loaded then, or null: nothing changes
        bool onEdit = false;
        const char* shows = "Parking";  // the box's text when nothing loads
    };
    const Case cases[] = {
        {"Down, Tab", openByDown, tab, nullptr},
        {"Down, Shift+Tab", openByDown, shiftTab, nullptr},
        {"Down, Escape", openByDown, escape, nullptr},
        {"Down, a click elsewhere", openByDown, clickElsewhere, nullptr},
        {"the arrow, Tab", openByArrow, tab, nullptr},
        {"the arrow, Shift+Tab", openByArrow, shiftTab, nullptr},
        {"the arrow, Escape", openByArrow, escape, nullptr},
        {"the arrow, a click elsewhere", openByArrow, clickElsewhere, nullptr},
        {"on Edit of a stored receipt: Down, Tab", openByDown, tab, nullptr, true},
        {"Down, Up onto another quick code, Escape", openByDown,
         [&] {
             ASSERT_NO_FATAL_FAILURE(upToParade());
             escape();
         },
         nullptr},
        {"the arrow, a click on another quick code", openByArrow, [this] { clickRow(quick(), "Parade permit"); },
         "Parade permit"},
        {"Down, Up onto another quick code, Return", openByDown,
         [&] {
             ASSERT_NO_FATAL_FAILURE(upToParade());
             key(quick(), Qt::Key_Return);
         },
         "Parade permit"},
        {"Down, Up onto another quick code, Tab", openByDown,
         [&] {
             ASSERT_NO_FATAL_FAILURE(upToParade());
             tab();
         },
         "Parade permit"},
        {"its first letters typed, the completion refused with Backspace, Tab",
         [this] {
             ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
             QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
             typeQuickCode("Par");
             ASSERT_EQ(quick().Text(), "Parking");
         },
         [&] {
             key(quick(), Qt::Key_Backspace);
             ASSERT_EQ(quick().Text(), "Par");
             ASSERT_TRUE(quick().ListVisible());
             tab();
         },
         nullptr, false, "Par"},
        {"its first letters typed, Tab",
         [this] {
             ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
             QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
             typeQuickCode("Perm");
         },
         tab, "Permits"},
    };
    for (const bool typeAhead : {false, true}) {
        SCOPED_TRACE(typeAhead ? "a hundred quick codes: the box types ahead" : "the box lists every quick code");
        openWithQuickCodes(typeAhead);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.road);
            SetOptions("d", true);  // the cancel below drops the options held in memory only
            if (c.onEdit) {
                openRow(0);
                ASSERT_TRUE(run(&TCRMRWForm::btnEditClick))
                    << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
            } else {
                ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
            }
            elsewhere = frame().edtCashAmountPaid();
            ASSERT_NO_FATAL_FAILURE(activate());
            ASSERT_EQ(quick().Engine().ComboList() != nullptr, typeAhead);
            // Parking typed in full and left with Tab, its line's amount
            // typed, a line added by hand and cash typed.
            ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
            QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
            typeQuickCode("Parking");
            key(quick(), Qt::Key_Tab);
            ASSERT_EQ(receipt().CRReceiptDetails().Count(), 1);
            ASSERT_NO_FATAL_FAILURE(activate());
            ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "25"));
            TypeLine(receipt(), "PCT", CrMoney("15.00"));
            form->BindingManager().RefreshUIs();
            typeCash("40");
            QApplication::processEvents();
            const std::string before = shown();
            ASSERT_EQ(before, "NONE 25.0000; PCT 15.0000; cash 40 due $40.00 box Parking");

            ASSERT_NO_FATAL_FAILURE(activate());
            ASSERT_NO_FATAL_FAILURE(c.open());
            lookUp();
            ASSERT_NO_FATAL_FAILURE(c.close());
            QApplication::processEvents();
            EXPECT_FALSE(quick().ListVisible());
            if (!c.loaded) {
                EXPECT_EQ(shown(), before.substr(0, before.rfind("Parking")) + c.shows);
            } else {
                const std::string lines = shown();
                EXPECT_EQ(lines.substr(0, lines.find("cash")), "FLAT 2.5000; ");
                EXPECT_EQ(quick().Text(), c.loaded);
            }
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            if (c.onEdit) {
                // The copy is stored as the clerk left it.
                const int copy = receipt().CrReceiptId();
                ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
                    << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
                EXPECT_EQ(Col("AMOUNT_DUE", copy) + " " + Col("CASH_AMOUNT_PAID", copy), "40 40");
                EXPECT_EQ(Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(copy)), "2");
            } else {
                ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
            }
        }
    }
}

// The same keys load the same quick code whether the box lists every quick
// code or types ahead, at any typing speed: a name typed whole, or its
// beginning, then Tab as the next key (the look-up still waiting for its
// timer) or after the look-up ran; "Park" typed whole over Parking is Park,
// and "Permit" is PERMIT beside Permits, which begins with the letters as
// typed.
TEST_F(CrQuickCodeBox, TheSameKeysLoadTheSameQuickCodeAtAnySpeed)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    addQuickCode(5, 5, "Park", 10);    // one FLAT line
    addQuickCode(6, 5, "PERMIT", 13);  // one NONE line
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    struct Case {
        const char* road;
        const char* held;  // the quick code chosen first, or null
        const char* typed;
        bool lookedUp;  // the look-up ran after the last letter, before Tab
        const char* loaded;
        const char* line;
        bool onEdit;
    };
    const Case cases[] = {
        {"Parking typed whole, Tab at once", nullptr, "Parking", false, "Parking", "NONE", false},
        {"on Edit: Parking typed whole, Tab at once", nullptr, "Parking", false, "Parking", "NONE", true},
        {"its beginning, Tab at once", nullptr, "Perm", false, "Permits", "FLAT", false},
        {"its beginning, the look-up run, Tab", nullptr, "Perm", true, "Permits", "FLAT", false},
        {"Park typed whole over Parking, Tab at once", "Parking", "Park", false, "Park", "FLAT", false},
        {"Park typed whole over Parking, the look-up run, Tab", "Parking", "Park", true, "Park", "FLAT", false},
        {"Permit typed whole beside Permits, Tab at once", nullptr, "Permit", false, "PERMIT", "NONE", false},
        {"on Edit: Permit typed whole, the look-up run, Tab", nullptr, "Permit", true, "PERMIT", "NONE", true},
        {"Permit typed whole over Permits, Tab at once", "Permits", "Permit", false, "PERMIT", "NONE", false},
        // Blanks after the letters are no part of the name.
        {"PARK and a blank, Tab at once", nullptr, "PARK ", false, "Park", "FLAT", false},
        {"on Edit: Permit and a blank over Permits, the look-up run, Tab", "Permits", "Permit ", true, "PERMIT", "NONE",
         true},
    };
    for (const bool typeAhead : {false, true}) {
        SCOPED_TRACE(typeAhead ? "a hundred quick codes: the box types ahead" : "the box lists every quick code");
        openWithQuickCodes(typeAhead);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.road);
            errors.clear();
            SetOptions("d", true);  // the cancel below drops the options held in memory only
            if (c.onEdit) {
                openRow(0);
                ASSERT_TRUE(run(&TCRMRWForm::btnEditClick)) << ::testing::PrintToString(errors);
            } else {
                ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
                receipt().SetCustomerName("Baker, Maria");
            }
            ASSERT_NO_FATAL_FAILURE(activate());
            ASSERT_EQ(quick().Engine().ComboList() != nullptr, typeAhead);
            if (c.held) {
                ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
                QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
                typeQuickCode(c.held);
                key(quick(), Qt::Key_Tab);
                ASSERT_EQ(quick().Text(), c.held);
                ASSERT_NO_FATAL_FAILURE(activate());
            }
            ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
            lookUp();  // the look-up the click asked for
            QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(&quick(), c.typed);
            if (c.lookedUp) lookUp();
            key(quick(), Qt::Key_Tab);
            EXPECT_EQ(quick().Text(), c.loaded);
            const std::string lines = shown();
            EXPECT_EQ(lines.substr(0, lines.find(' ')), c.line) << lines;
            EXPECT_EQ(receipt().CRReceiptDetails().Count(), 1) << lines;
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
        }
    }
}

// The box being typed into, its list open, keeps its text and row when
// another window comes up over the receipt and goes: the message refusing
// a letter the database cannot store, or a window the clerk switches to and
// back from. "Per" completed to Permits, or its completion refused; the
// list shows again, and Tab then takes what the box held.
TEST_F(CrQuickCodeBox, TheBoxKeepsItsTextAndRowWhileAnotherWindowComesAndGoes)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    struct Road {
        const char* name;
        bool refusal;  // else the switch to another window and back
    };
    const Road roads[] = {{"a letter refused, its message over the window", true}, {"another window and back", false}};
    struct Case {
        const char* typed;
        bool refuseCompletion;  // Backspace after the letters
        const char* held;       // the box before and after the other window
        const char* selected;
        const char* line;  // the line Tab loads then, or null: none
    };
    const Case cases[] = {
        {"Per", false, "Permits", "mits", "FLAT"},
        {"Per", true, "Per", "", nullptr},
    };
    for (const bool typeAhead : {false, true}) {
        SCOPED_TRACE(typeAhead ? "a hundred quick codes: the box types ahead" : "the box lists every quick code");
        openWithQuickCodes(typeAhead);
        for (const Road& road : roads) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(road.name) + ": " + c.held);
                errors.clear();
                presenter.Messages.clear();
                SetOptions("d", true);  // the cancel below drops the options held in memory only
                ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
                receipt().SetCustomerName("Baker, Maria");
                ASSERT_NO_FATAL_FAILURE(activate());
                ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
                lookUp();
                typeQuickCode(c.typed);
                if (c.refuseCompletion) key(quick(), Qt::Key_Backspace);
                ASSERT_EQ(quick().Text(), c.held);
                ASSERT_EQ(quick().selectedText().toStdString(), c.selected);
                ASSERT_TRUE(quick().ListVisible());
                const int row = quick().ItemIndex();
                if (road.refusal) {
                    const qortest::MessageOverWindow messages(presenter, *form);
                    // The key reaches the open list, which hands it to the box.
                    qortest::typeLetters(quick().ListWindow(), QString::fromUtf8("\u03C0"));
                    ASSERT_EQ(texts().size(), 1u);
                    EXPECT_EQ(texts().front().rfind("Quick Code holds characters the database cannot store: ", 0), 0u)
                        << texts().front();
                } else {
                    ASSERT_NO_FATAL_FAILURE(qortest::SwitchToAnotherWindowAndBack(*form));
                }
                // The list shows again once the window is active.
                EXPECT_TRUE(QTest::qWaitFor([this] { return quick().ListVisible(); }, 1000)) << "the list shows again";
                EXPECT_EQ(quick().Text(), c.held);
                EXPECT_EQ(quick().selectedText().toStdString(), c.selected);
                EXPECT_EQ(quick().ItemIndex(), row);
                EXPECT_EQ(receipt().CRReceiptDetails().Count(), 0) << "nothing chosen yet";
                key(quick(), Qt::Key_Tab);
                const std::string lines = shown();
                EXPECT_EQ(lines.substr(0, lines.find(' ')), c.line ? c.line : "cash") << lines;
                EXPECT_EQ(quick().Text(), c.held);
                EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
                ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
            }
        }
    }
}

// The department changed after a quick code was loaded: the box shows and
// keeps no quick code of the department before, and offers the new one's.
TEST_F(CrQuickCodeBox, AfterADepartmentChangeTheBoxHoldsNoQuickCodeOfTheOtherDepartment)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    for (const bool typeAhead : {false, true}) {
        SCOPED_TRACE(typeAhead ? "a hundred quick codes: the box types ahead" : "the box lists every quick code");
        SetOptions("d", true);  // the cancel below drops the options held in memory only
        openWithQuickCodes(typeAhead);
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_EQ(quick().Engine().ComboList() != nullptr, typeAhead);
        ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
        // The rows of the first letters come as the clerk types on.
        QTest::keyClicks(&quick(), "Par");
        quick().FireFillTimer();
        QTest::keyClicks(&quick(), "k");
        QApplication::processEvents();
        ASSERT_TRUE(quick().ListVisible());
        key(quick(), Qt::Key_Return);
        ASSERT_EQ(shown(), "NONE 0.0000; cash 0.00 due $0.00 box Parking");

        ASSERT_NO_FATAL_FAILURE(activate());
        TIncCombo& department = *frame().cbCrdeptid();
        ASSERT_NO_FATAL_FAILURE(clickIntoText(department));
        QTest::keyClick(&department, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&department, "Treasurer");
        key(department, Qt::Key_Tab);
        ASSERT_EQ(receipt().CrDeptId(), 6);
        EXPECT_EQ(quick().Text(), "");
        EXPECT_FALSE(quick().HasSelectedKey());
        for (int i = 0; i < quick().Items().Count(); ++i)
            EXPECT_NE(quick().Items()[i], "Parking") << "a row of Clerk's";
        // A line and an amount refresh the editor: still nothing of Clerk's.
        TypeLine(receipt(), "PCT", CrMoney("15.00"));
        form->BindingManager().RefreshUIs();
        typeCash("15");
        EXPECT_EQ(quick().Text(), "");
        EXPECT_FALSE(quick().HasSelectedKey());
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
        ASSERT_NO_FATAL_FAILURE(clickArrow(quick()));
        quick().FireFillTimer();
        QApplication::processEvents();
        std::vector<std::string> offered;
        for (int i = 0; i < quick().Items().Count(); ++i) offered.push_back(quick().Items()[i]);
        EXPECT_EQ(offered, std::vector<std::string>{"Treasury fee"});
        key(quick(), Qt::Key_Escape);
        EXPECT_EQ(quick().Text(), "");
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
        ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
    }
}

// Save clicked while Department, the window's first control, is still
// being edited (Save takes no focus): the box is left as the clerk leaves it
// before the receipt is read. Letters of no department, or another
// department's first letters whose completion was refused, put Clerk back
// and the receipt is stored whole. Another department's name completed
// changes the department as Tab does, and the window drops the lines it had
// for Clerk: that click stores and refuses nothing, so the clerk sees the
// change; the next one acts. Whether the box lists every department or
// types ahead, on New and on Edit.
TEST_F(CrQuickCodeBox, SaveWithTheDepartmentBeingEditedLeavesTheBoxFirst)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    struct Case {
        const char* road;
        const char* letters;
        bool refuse;          // the completion taken back with Backspace
        const char* becomes;  // the department the box then names, or null: Clerk stays
        bool typeAheadOnly;   // the whole list refuses letters that begin no department
        bool onEditToo;       // an Edit that saves comes last: the list row edited is the stored receipt
    };
    const Case cases[] = {
        {"Treasurer's first letters completed", "Tr", false, "Treasurer", false, true},
        {"letters of no department", "Xy", false, nullptr, true, true},
        {"Utilities' first letters, the completion refused", "Util", true, nullptr, true, false},
    };
    for (const bool typeAhead : {false, true}) {
        SCOPED_TRACE(typeAhead ? "a hundred departments: the box types ahead" : "the box lists every department");
        if (typeAhead) {
            AddTypeAheadDepartments();
            delete form.data();
        }
        open();
        for (const bool onEdit : {false, true}) {
            for (const Case& c : cases) {
                if ((c.typeAheadOnly && !typeAhead) || (onEdit && !c.onEditToo)) continue;
                SCOPED_TRACE(std::string(onEdit ? "Edit: " : "New: ") + c.road);
                ASSERT_NO_FATAL_FAILURE(startReceipt(onEdit));
                TIncCombo& department = *frame().cbCrdeptid();
                ASSERT_EQ(department.Engine().ComboList() != nullptr, typeAhead);
                ASSERT_EQ(department.Text(), "Clerk");
                const std::string receipts = Count("CR_RECEIPTS");

                ASSERT_NO_FATAL_FAILURE(activate());
                ASSERT_NO_FATAL_FAILURE(clickIntoText(department));
                QTest::keyClick(&department, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(&department, c.letters);
                if (department.FillTimer().isActive()) department.FireFillTimer();  // a wait
                QApplication::processEvents();
                if (c.refuse) key(department, Qt::Key_Backspace);
                ASSERT_EQ(department.Text(), c.becomes ? c.becomes : c.letters);
                ASSERT_TRUE(department.ListVisible());
                key(department, Qt::Key_Escape);  // once: the list closes, the box keeps its text
                ASSERT_FALSE(department.ListVisible());
                form->activateWindow();  // the list that closed took the activation
                ASSERT_TRUE(QTest::qWaitFor([&department] { return department.hasFocus(); }));
                const int id = receipt().CrReceiptId();
                const bool saved = run(&TCRMRWForm::actSaveExecute);
                EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
                ASSERT_TRUE(saved) << ::testing::PrintToString(errors);
                if (!c.becomes) {
                    EXPECT_EQ(Col("CR_DEPT_ID", id) + " " + Col("AMOUNT_DUE", id), "5 25");
                    EXPECT_EQ(Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)), "1");
                    if (!onEdit) {
                        EXPECT_EQ(Col("CASH_AMOUNT_PAID", id), "30");
                    }
                    continue;
                }
                // The department changed, as with Tab: the lines went, and
                // nothing was stored or refused.
                EXPECT_EQ(department.Text(), c.becomes);
                EXPECT_EQ(receipt().CrDeptId(), 6);
                EXPECT_EQ(receipt().CRReceiptDetails().Count(), 0);
                EXPECT_EQ(Count("CR_RECEIPTS"), receipts);
                // The next click acts: a receipt without lines is refused.
                EXPECT_FALSE(run(&TCRMRWForm::actSaveExecute));
                EXPECT_EQ(Count("CR_RECEIPTS"), receipts);
                ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
                EXPECT_EQ(Count("CR_RECEIPTS"), receipts);
            }
        }
    }
}

// A double click on Save (a tool button, which takes no focus) with
// Treasurer completed in the box being edited is one Save: the department
// changes and the lines go, nothing is stored or refused; the clerk's next
// Save acts, refusing the receipt without lines. On New and Edit.
TEST_F(CrQuickCodeBox, ADoubleClickOnSaveIsOneSave)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    open();
    QToolButton* save = form->btnSave();
    const QPoint at = save->mapTo(form.data(), save->rect().center());
    for (const bool onEdit : {false, true}) {
        SCOPED_TRACE(onEdit ? "Edit" : "New");
        ASSERT_NO_FATAL_FAILURE(startReceipt(onEdit));
        TIncCombo& department = *frame().cbCrdeptid();
        const std::string receipts = Count("CR_RECEIPTS");
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(clickIntoText(department));
        QTest::keyClick(&department, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&department, "Tr");
        QApplication::processEvents();
        ASSERT_EQ(department.Text(), "Treasurer");
        key(department, Qt::Key_Escape);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&department] { return department.hasFocus(); }));
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_EQ(department.Text(), "Treasurer");
        EXPECT_EQ(receipt().CRReceiptDetails().Count(), 0);
        EXPECT_EQ(Count("CR_RECEIPTS"), receipts);
        EXPECT_FALSE(run(&TCRMRWForm::actSaveExecute)) << "the next Save acts: a receipt without lines is refused";
        EXPECT_EQ(Count("CR_RECEIPTS"), receipts);
        ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
    }
}

// A hundred departments more: the receipt's department box types ahead.
class CrReceiptDepartmentTypedOver : public CrQuickCodeBox {
protected:
    void SetUp() override
    {
        CrQuickCodeBox::SetUp();
        AddTypeAheadDepartments();
    }
    TIncCombo& department() const { return *frame().cbCrdeptid(); }
    // Up or Down in the open list until the box shows the row.
    void reach(Qt::Key k, const char* row)
    {
        for (int i = 0; i < 5 && department().Text() != row; ++i) key(department(), k);
        ASSERT_EQ(department().Text(), row);
    }
};

// After Parking's line, its amount and the cash, another department's first
// letters typed over Clerk, their rows read and the completion they bring
// refused: the box left without a choice shows and holds Clerk again, the
// quick code, line, amount and cash
// stay, and Save stores the receipt in Clerk with its line. Utilities
// reached in the list and left with Tab changes the department; the
// <Add New> row taken, in a box that adds no department, is no choice.
TEST_F(CrReceiptDepartmentTypedOver, LeftWithoutAChoiceItKeepsItsDepartmentAndTheLines)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    open();
    struct Case {
        const char* road;
        std::function<void()> leave;
        int32_t held;  // the receipt's department after it: 5 keeps everything
    };
    const Case cases[] = {
        {"Tab", [this] { key(department(), Qt::Key_Tab); }, 5},
        {"Shift+Tab", [this] { key(department(), Qt::Key_Backtab, Qt::ShiftModifier); }, 5},
        {"Escape, Escape",
         [this] {
             key(department(), Qt::Key_Escape);
             ASSERT_FALSE(department().ListVisible());
             key(department(), Qt::Key_Escape);
             key(department(), Qt::Key_Tab);
         },
         5},
        {"a click elsewhere",
         [this] {
             QLineEdit* cash = frame().edtCashAmountPaid();
             QTest::mouseClick(cash, Qt::LeftButton, {}, QPoint(4, cash->height() / 2));
             QApplication::processEvents();
         },
         5},
        {"Down to Utilities, Tab",
         [this] {
             ASSERT_NO_FATAL_FAILURE(reach(Qt::Key_Down, "Utilities"));
             key(department(), Qt::Key_Tab);
         },
         99},
        {"Up to <Add New>, Return",
         [this] {
             ASSERT_NO_FATAL_FAILURE(reach(Qt::Key_Up, "<Add New>"));
             key(department(), Qt::Key_Return);
             key(department(), Qt::Key_Tab);
         },
         5},
        {"Down, Up to <Add New>, Tab",
         [this] {
             key(department(), Qt::Key_Down);
             ASSERT_NO_FATAL_FAILURE(reach(Qt::Key_Up, "<Add New>"));
             key(department(), Qt::Key_Tab);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        errors.clear();
        presenter.Messages.clear();
        SetOptions("d", true);  // the cancel below drops the options held in memory only
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NE(department().Engine().ComboList(), nullptr) << "a type-ahead box";
        ASSERT_NO_FATAL_FAILURE(typeParkingReceipt());
        const std::string before = shown();
        ASSERT_EQ(before, "NONE 25.0000; cash 30 due $25.00 box Parking");

        // The letters come before their rows, as at a clerk's pace; the
        // completion their rows bring is refused.
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(clickIntoText(department()));
        QTest::keyClick(&department(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&department(), "Util");
        department().FireFillTimer();
        QApplication::processEvents();
        ASSERT_EQ(department().Text(), "Utilities");
        key(department(), Qt::Key_Backspace);
        ASSERT_EQ(department().Text(), "Util");
        ASSERT_TRUE(department().ListVisible()) << "the letters open the list";
        ASSERT_NO_FATAL_FAILURE(c.leave());
        QApplication::processEvents();
        EXPECT_FALSE(department().ListVisible());
        EXPECT_EQ(receipt().CrDeptId(), c.held);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
        if (c.held != 5) {
            // A department change, as the window makes it: the lines go.
            EXPECT_EQ(department().Text(), "Utilities");
            EXPECT_EQ(receipt().CRReceiptDetails().Count(), 0);
            ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
            continue;
        }
        EXPECT_EQ(department().Text(), "Clerk");
        EXPECT_EQ(department().KeyOrText(), "5");
        EXPECT_EQ(department().ChosenKey(), "5");
        EXPECT_EQ(shown(), before);
        const int id = receipt().CrReceiptId();
        if (!run(&TCRMRWForm::actSaveExecute)) {
            ADD_FAILURE() << "refused: " << ::testing::PrintToString(errors);
            ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
            continue;
        }
        EXPECT_EQ(Col("CR_DEPT_ID", id) + " " + Col("AMOUNT_DUE", id) + " " + Col("CASH_AMOUNT_PAID", id), "5 25 30");
        EXPECT_EQ(Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)), "1");
    }
}

}  // namespace
