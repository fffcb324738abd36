// The receipt's quick-code box, driven as the clerk drives it: the lines of
// a quick code are loaded only when the clerk chooses one (a row clicked, a
// row reached with the keys and Return, a typed text left with Tab). A list
// opened and closed without a choice (Escape, a click elsewhere) changes
// nothing the clerk typed, and after a department change the box holds no
// quick code of the department before, whether it lists every quick code
// or types ahead.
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
    TIncCombo& quick() const { return *frame().cbQuickCode(); }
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
    static void key(TIncCombo& box, Qt::Key k)
    {
        if (box.ListVisible())
            QTest::keyClick(box.ListWindow(), k);
        else
            QTest::keyClick(&box, k);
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

TEST_F(CrQuickCodeBox, OnlyAChoiceLoadsTheLinesAndAListClosedWithoutOneChangesNothing)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    QLineEdit* elsewhere = nullptr;
    const auto openByDown = [this] {
        ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
        key(quick(), Qt::Key_Down);
        ASSERT_TRUE(quick().ListVisible());
    };
    const auto openByArrow = [this] { ASSERT_NO_FATAL_FAILURE(clickArrow(quick())); };
    const auto escape = [this] { key(quick(), Qt::Key_Escape); };
    const auto clickElsewhere = [&] {
        QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(4, elsewhere->height() / 2));
        QApplication::processEvents();
    };
    struct Case {
        const char* road;
        std::function<void()> open, close;
        const char* loaded;  // the lines then, or null: nothing changes
    };
    const Case cases[] = {
        {"Down, Escape", openByDown, escape, nullptr},
        {"the arrow, Escape", openByArrow, escape, nullptr},
        {"Down, a click elsewhere", openByDown, clickElsewhere, nullptr},
        {"the arrow, a click elsewhere", openByArrow, clickElsewhere, nullptr},
        {"Down, Down onto another quick code, Escape", openByDown,
         [&] {
             key(quick(), Qt::Key_Down);
             ASSERT_EQ(quick().Text(), "Permits");
             escape();
         },
         nullptr},
        {"the arrow, a click on another quick code", openByArrow, [this] { clickRow(quick(), "Permits"); },
         "FLAT 2.5000; "},
        {"Down, Down onto another quick code, Return", openByDown,
         [this] {
             key(quick(), Qt::Key_Down);
             key(quick(), Qt::Key_Return);
         },
         "FLAT 2.5000; "},
        {"its first letters typed, Tab",
         [this] {
             ASSERT_NO_FATAL_FAILURE(clickIntoText(quick()));
             QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(&quick(), "Perm");
             QApplication::processEvents();
         },
         [this] { key(quick(), Qt::Key_Tab); }, "FLAT 2.5000; "},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        SetOptions("d", true);  // the cancel below drops the options held in memory only
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        elsewhere = frame().edtCashAmountPaid();
        ASSERT_NO_FATAL_FAILURE(activate());
        // Parking picked from its list, its line's amount typed, a line
        // added by hand and cash typed.
        ASSERT_NO_FATAL_FAILURE(clickArrow(quick()));
        ASSERT_NO_FATAL_FAILURE(clickRow(quick(), "Parking"));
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
        ASSERT_NO_FATAL_FAILURE(c.close());
        QApplication::processEvents();
        EXPECT_FALSE(quick().ListVisible());
        if (!c.loaded) {
            EXPECT_EQ(shown(), before);
        } else {
            const std::string lines = shown();
            EXPECT_EQ(lines.substr(0, lines.find("cash")), c.loaded);
            EXPECT_EQ(quick().Text(), "Permits");
        }
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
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
            Exec(
                "execute block as declare i integer = 100; begin while (i < 200) do begin "
                "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
                "QUICK_CODE_DESCR_UPPER) values (:i, 5, 'Zone ' || :i, 'y', 'ZONE ' || :i); i = i + 1; end end");
            CrQuickCodesConfigure().ForgetRecordCount();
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

}  // namespace
