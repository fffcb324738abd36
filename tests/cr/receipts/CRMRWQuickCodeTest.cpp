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

#include "CRComboQuickCode.h"
#include "CrReceiptsWindowTest.h"
#include "CrTyping.h"
#include "QORCurrencyEdit.h"
#include "TestSupport.h"

namespace {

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
        if (typeAhead) {
            addZones();
            delete form.data();
        }
        open();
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

// The department changed after a quick code was loaded: the box shows and
// keeps no quick code of the department before, and offers the new one's.
TEST_F(CrQuickCodeBox, AfterADepartmentChangeTheBoxHoldsNoQuickCodeOfTheOtherDepartment)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    for (const bool typeAhead : {false, true}) {
        SCOPED_TRACE(typeAhead ? "a hundred quick codes: the box types ahead" : "the box lists every quick code");
        if (typeAhead) {
            addZones();
            delete form.data();
        }
        SetOptions("d", true);  // the cancel below drops the options held in memory only
        open();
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
// letters typed over Clerk and their rows read: the box left without a
// choice shows and holds Clerk again, the quick code, line, amount and cash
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
        receipt().SetCustomerName("Baker, Maria");
        ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
        QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
        typeQuickCode("Parking");
        key(quick(), Qt::Key_Tab);
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "25"));
        typeCash("30");
        const std::string before = shown();
        ASSERT_EQ(before, "NONE 25.0000; cash 30 due $25.00 box Parking");

        // The letters come before their rows, as at a clerk's pace.
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(clickIntoText(department()));
        QTest::keyClick(&department(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&department(), "Util");
        department().FireFillTimer();
        QApplication::processEvents();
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
