// The receipt editor over a receipt of department 5 on a real embedded
// database: the lines grid's guards and focus rules, the Transaction Window
// on a Window code, the quick-code fill, the clean-up before a save, the
// tab-dependent binding and what the receipt's status shows.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "CRMRWAmountRcvdFrm.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWPayerFrme.h"
#include "CRMRWTransWindowFrm.h"
#include "CRMRWTransWindowFrme.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRUserOption.h"
#include "CrReceiptsTestDb.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorTransactionDateRule.h"
#include "QorUIBinder.h"
#include "QorUIFrame.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

using crtest::CrMoney;

// The storage reopened with the quick codes' own classes, which read their
// lines; the generated ones again afterwards.
class QuickCodeClasses {
public:
    // The classes are registered while the storage is closed, and the reopened storage then works
    // with them. Both tests that use this build it before calling NewReceipt, so they hold no
    // receipt reference across the close and reopen.
    explicit QuickCodeClasses(KYDao::TStorage& storage) : storage_(storage)
    {
        storage_.Close();
        RegisterCrQuickCodeClasses(storage_);
        storage_.Open();
    }
    // Puts the generated classes back without reopening the storage. As a local of the test body,
    // the object is destroyed before TearDown runs, so the fixture's clean-up already finds the
    // generated classes set.
    ~QuickCodeClasses()
    {
        storage_.SetCrQuickCodesClass(TDefaultCrQuickCode::Class);
        storage_.SetCrQuickCodeDetailsClass(TDefaultCrQuickCodeDetail::Class);
    }
    // Not copyable, because the destructor of a copy would put the generated classes back while
    // the original is still in use.
    QuickCodeClasses(const QuickCodeClasses&) = delete;
    QuickCodeClasses& operator=(const QuickCodeClasses&) = delete;

private:
    KYDao::TStorage& storage_;
};

// Runs the editor frame on a receipt without a main window. A test makes a receipt, adds its lines
// and calls open(), which builds the frame and the rules and binds them; it then acts through the
// helpers or the widgets and checks both the grid and the receipt. Dialogs are replaced by static
// runners on the frame class, or answered through the presenter's queue.
class CrMRWDetailFrame : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        crtest::CrReceiptsDbTest::SetUp();
        // The runner belongs to the class and not to one frame, and this lambda captures the
        // fixture, so TearDown has to clear it before the fixture is gone.
        TCRMRWDetailFrame::SetTransactionWindowRunner(
            [this](TCRReceipt&, TCrReceiptDetailEntry& line, bool, qor::Money& total) {
                ++windowRuns;
                windowLine = line.TransactionCode();
                // The total of 25.50 is handed over whatever windowAnswer says, so a test that
                // cancels can prove that the frame ignores it.
                total = CrMoney("10.00") + CrMoney("15.50");
                return windowAnswer;
            });
    }
    void TearDown() override
    {
        // The frame goes first because it was bound to the rules by raw pointer and must not
        // outlive them.
        frame.reset();
        rules.reset();
        // Clears the static runners so that none is left for the next test. Those set by single
        // tests capture locals of the test body by reference, and those locals are already gone
        // here.
        TCRMRWDetailFrame::SetTransactionWindowRunner({});
        TCRMRWDetailFrame::SetCheckDetailsRunner({});
        TCRMRWDetailFrame::SetQuickCodeFill({});
        crtest::CrReceiptsDbTest::TearDown();
    }
    // The editor over the receipt, shown and editing.
    void open(TCRReceipt& r)
    {
        // Kept for codes(), which dereferences it; a test therefore calls open() before codes().
        receipt = &r;
        frame = std::make_unique<TCRMRWDetailFrame>();
        frame->resize(860, 600);
        frame->show();
        // The tests check which widget has the focus, and that needs an active window. The result
        // of the wait below is dropped on purpose: a window that never became active shows up as a
        // failed focus check.
        frame->activateWindow();
        (void)QTest::qWaitForWindowActive(frame.get());
        // An earlier frame was destroyed by the assignment above, so the rules it was bound to can
        // now be replaced when a test opens a second receipt.
        rules = std::make_unique<TCRReceiptBusinessRules>(r);
        frame->BindRules(rules.get());
        // Comes after BindRules, so that the bound controls hear the notice and take up the
        // receipt's values.
        rules->ChangePublisher().RefreshAll();
        frame->SetControlStates(true);
        QApplication::processEvents();
    }
    TQorGridView& grid() const { return *frame->cxgCRReceiptDetails(); }
    QTableView& table() const { return *grid().TableView(); }
    // Reads the codes from the receipt in line order and not from the grid, so a check on them
    // shows what really reached the data.
    std::vector<std::string> codes() const
    {
        std::vector<std::string> out;
        TCrReceiptDetailEntries& lines = receipt->CRReceiptDetails();
        for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.ItemAt(i)->TransactionCode());
        return out;
    }
    void focusCell(int row, int column)
    {
        // The table takes the focus first and the events are processed, so whatever the grid does
        // on being entered is over before the wanted cell is chosen.
        table().setFocus();
        QApplication::processEvents();
        grid().SetFocusedCell(row, column);
        QApplication::processEvents();
    }
    // Types into the cell as the clerk does: the first key opens the cell's
    // editor, the rest go to that editor; the editor is left open.
    QLineEdit* typeIntoCell(int row, int column, const QString& text)
    {
        focusCell(row, column);
        // The text must not be empty and its first character must be Latin-1. For
        // "-10000000000.00" the table gets "-" and the editor that opens gets "10000000000.00".
        QTest::keyClick(&table(), text.at(0).toLatin1());
        QApplication::processEvents();
        // Null when the key opened no line editor, so callers assert on the result before they
        // type on.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) QTest::keyClicks(editor, text.mid(1));
        return editor;
    }

    // Not owned; set by open() and null until then.
    TCRReceipt* receipt = nullptr;
    // Declared before frame, so that even plain member destruction, which runs in reverse order,
    // removes the frame before its rules.
    std::unique_ptr<TCRReceiptBusinessRules> rules;
    std::unique_ptr<TCRMRWDetailFrame> frame;
    // Counts the runs over the whole test, so a second opening is expected as 2.
    int windowRuns = 0;
    std::string windowLine;
    bool windowAnswer = true;
};

// The binder's control map follows the active tab: leaving the lines for the notes takes
// "crreceiptdetails" out of the map and puts "memo" in.
TEST_F(CrMRWDetailFrame, ControlsByNameAndOnlyTheActiveTabIsBound)
{
    TCRReceipt& r = NewReceipt();
    r.SetMemo("Paid at the counter");
    AddLine(r, "FLAT", CrMoney("5.00"));
    open(r);
    // The controls are looked up by object name, so renaming one in the frame fails here with the
    // missing name in the message.
    for (const char* name : {"edtUIReceiptNbr",
                             "cbCrdeptid",
                             "edtPaymentDate",
                             "edtTransactiondate",
                             "cbQuickCode",
                             "framePayer",
                             "cbCrPaymentTypeId",
                             "edtCashAmountPaid",
                             "edtCheckNumbers",
                             "edtCheckAmountPaid",
                             "lblAmountDue",
                             "lblTotalAmountPaid",
                             "lblChangeDue",
                             "imgVoid",
                             "pgcDetails",
                             "tbsTransactions",
                             "tbsNotes",
                             "tbsGLPreview",
                             "tbsDepositInfo",
                             "cxgCRReceiptDetails",
                             "memMemo",
                             "edtVoidReason",
                             "btnVoidReason2",
                             "edtDocumentNbr",
                             "cxgGLPreview",
                             "btnRefreshGlPreview",
                             "cxgCRDepositInfoForReceipts",
                             "pmRevertDescr",
                             "pmGridFields"})
        EXPECT_NE(frame->findChild<QObject*>(name), nullptr) << name;
    // tabText returns the caption with its "&", which marks the shortcut letter, so the expected
    // text has it too.
    const QStringList captions = {"&Transactions", "Notes", "G/L Preview", "Deposit Info"};
    for (int i = 0; i < captions.size(); ++i) EXPECT_EQ(frame->pgcDetails()->tabText(i), captions[i]);
    EXPECT_EQ(grid().Column(mrwColAmount)->Caption, "Amount");

    EXPECT_EQ(frame->edtUIReceiptNbr()->text().toStdString(), r.UIReceiptNbr());
    EXPECT_FALSE(frame->cbCrdeptid()->Text().empty());
    ASSERT_NE(grid().DataSource(), nullptr);
    EXPECT_EQ(grid().DataSource()->RecordCount(), 1);
    // The notes are not bound while the lines show.
    const qor::StringList& map = frame->Binder().ControlMap();
    // indexOf gives a negative number for a property that is not bound. The map lists the
    // properties in lower case.
    EXPECT_LT(map.indexOf("memo"), 0);
    EXPECT_GE(map.indexOf("crreceiptdetails"), 0);
    frame->pgcDetails()->setCurrentWidget(frame->tbsNotes());
    QApplication::processEvents();
    // The map is fetched from the binder again, since the change of tab has altered what is bound.
    EXPECT_GE(frame->Binder().ControlMap().indexOf("memo"), 0);
    EXPECT_LT(frame->Binder().ControlMap().indexOf("crreceiptdetails"), 0);
    EXPECT_EQ(frame->memMemo()->toPlainText(), "Paid at the counter");
    // Showing the notes does not change the remembered tab, which is still the lines.
    EXPECT_EQ(frame->RememberedTab(), frame->tbsTransactions());
    // The comment keeps at most 1024 characters.
    frame->memMemo()->setPlainText(QString(1100, 'x'));
    EXPECT_EQ(frame->memMemo()->toPlainText().size(), 1024);
    frame->FirstTab();
    EXPECT_EQ(frame->pgcDetails()->currentWidget(), frame->tbsTransactions());
}

// Three empty lines in a row catch a removal loop that skips the line sliding into a deleted
// place. Of six lines two stay: "FLAT", and the blank code with 5.00. A code of spaces counts as
// blank.
TEST_F(CrMRWDetailFrame, CleanUpRemovesEveryEmptyLineAndKeepsABlankCodeWithAnAmount)
{
    TCRReceipt& r = NewReceipt();
    AddLine(r, "", qor::Money());
    AddLine(r, "", qor::Money());
    AddLine(r, "", qor::Money());
    AddLine(r, "FLAT", CrMoney("5.00"));
    AddLine(r, "", CrMoney("5.00"));
    AddLine(r, "  ", qor::Money());
    open(r);
    frame->RemoveEmptyLines();
    EXPECT_EQ(codes(), (std::vector<std::string>{"FLAT", ""}));
    EXPECT_EQ(r.CRReceiptDetails().ItemAt(1)->Amount(), CrMoney("5.00"));
    // The grid's data source has to follow the receipt from six records down to two.
    EXPECT_EQ(grid().DataSource()->RecordCount(), 2);
}

TEST_F(CrMRWDetailFrame, TypingWithoutADepartmentIsRefused)
{
    TCRReceipt& r = NewReceipt();
    // Both the receipt's key and the combo's text are emptied, and the assertion makes sure the
    // frame then sees no department before the guard itself is tried.
    r.SetCrDeptId(0);
    open(r);
    frame->cbCrdeptid()->AssignText("");
    ASSERT_FALSE(frame->DepartmentEntered());
    table().setFocus();
    QTest::keyClicks(&table(), "F");
    // Asserted and not just expected, because back() on an empty list is undefined.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages.back().Text, kCrRcptNeedDepartment);
    EXPECT_EQ(r.CRReceiptDetails().Count(), 0);
    // The navigator's append button says the same and adds nothing.
    grid().ClickNavigatorButton(7);
    // The messages pile up through the test, so the refusal of the append button is the second.
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages.back().Text, kCrRcptNeedDepartment);
    EXPECT_EQ(r.CRReceiptDetails().Count(), 0);
}

TEST_F(CrMRWDetailFrame, TabOutOfABlankCodeGoesToTheCheckNumbersOrToSave)
{
    TCRReceipt& r = NewReceipt();
    open(r);
    // The button is a child of the frame but lives on the stack. It is destroyed at the end of the
    // test body, before TearDown deletes the frame, and so takes itself off the parent's list and
    // is not deleted twice.
    QPushButton save("Save", frame.get());
    save.show();
    frame->SetAfterGridControl(&save);
    frame->FocusTransactionCodes();
    ASSERT_EQ(r.CRReceiptDetails().Count(), 1) << "the first line is appended on entry";
    // Going from the blank code to the quantity column is what Tab would do. With no code to
    // continue with, the frame sends the focus out of the grid.
    focusCell(0, mrwColTransCode);
    grid().SetFocusedCell(0, mrwColQuantity);
    QApplication::processEvents();
    EXPECT_TRUE(frame->edtCheckNumbers()->hasFocus());

    // Check numbers that cannot take the focus: the focus goes to Save.
    frame->edtCheckNumbers()->setEnabled(false);
    focusCell(0, mrwColTransCode);
    grid().SetFocusedCell(0, mrwColQuantity);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &save);
}

// The lines test three ways of computing: Flat gets its amount from the quantity, Percent gets its
// quantity computed, and a Window code gets its amount from the Transaction Window. Entering a
// computed cell moves the focus on or opens the window.
TEST_F(CrMRWDetailFrame, ComputedCellsAreSkippedAndAWindowCodeOpensTheTransactionWindow)
{
    TCRReceipt& r = NewReceipt();
    AddLine(r, "FLAT", CrMoney("5.00"));
    AddLine(r, "WIN", qor::Money());
    AddLine(r, "PCT", CrMoney("2.00"));
    open(r);
    // A Flat code computes its amount: the focus moves on to the memo.
    focusCell(0, mrwColDescription);
    grid().SetFocusedCell(0, mrwColAmount);
    EXPECT_EQ(grid().FocusedColumn(), mrwColMemo);
    // A Percent code computes its quantity.
    focusCell(2, mrwColTransCode);
    grid().SetFocusedCell(2, mrwColQuantity);
    EXPECT_EQ(grid().FocusedColumn(), mrwColDescription);

    // The Window code's amount: OK with 10.00 and 15.50 gives 25.50 and the
    // next line.
    focusCell(1, mrwColDescription);
    grid().SetFocusedCell(1, mrwColAmount);
    // Checked with no events processed in between: the window has to open within the focus change
    // itself.
    EXPECT_EQ(windowRuns, 1);
    EXPECT_EQ(windowLine, "WIN");
    TCrReceiptDetailEntry& win = *r.CRReceiptDetails().ItemAt(1);
    EXPECT_EQ(win.Amount(), CrMoney("25.50"));
    EXPECT_TRUE(win.WindowWasUsed);
    // After OK the focus goes to the code column of the next line, here row 2.
    EXPECT_EQ(grid().FocusedRow(), 2);
    EXPECT_EQ(grid().FocusedColumn(), mrwColTransCode);

    // Cancel keeps the amount and goes to the description.
    windowAnswer = false;
    win.SetAmount(CrMoney("7.00"));
    focusCell(1, mrwColDescription);
    grid().SetFocusedCell(1, mrwColAmount);
    EXPECT_EQ(windowRuns, 2);
    EXPECT_EQ(win.Amount(), CrMoney("7.00"));
    EXPECT_EQ(grid().FocusedRow(), 1);
    EXPECT_EQ(grid().FocusedColumn(), mrwColDescription);
}

TEST_F(CrMRWDetailFrame, TheQuickCodeFillsTheLinesAndFocusesQtyOrAmount)
{
    TCRReceipt& r = NewReceipt();
    std::vector<std::string> fill;
    // Replaces the real fill. It holds fill by reference, so each case below just changes the
    // vector and need not install a new function.
    TCRMRWDetailFrame::SetQuickCodeFill([&fill](TCRReceipt& target, int32_t key) {
        // The lines are cleared first, so a second quick code replaces the first one's lines; key
        // 0 clears them and adds none.
        target.CRReceiptDetails().ClearModels();
        if (key == 0) return;
        for (const std::string& code : fill) {
            TCrReceiptDetailEntry& line = *target.CRReceiptDetails().AddLine();
            line.SetTransactionCode(code);
        }
    });
    open(r);
    struct Case {
        std::vector<std::string> codes;
        int column;
    };
    // The first line's code decides the column: a Flat code computes its amount, so the clerk
    // enters the quantity, and a Percent code computes its quantity, so the clerk enters the
    // amount.
    for (const Case& c : {Case{{"FLAT", "PCT"}, mrwColQuantity}, Case{{"PCT", "FLAT"}, mrwColAmount}}) {
        fill = c.codes;
        // Keys and items run in parallel: the key "1" at index 0 belongs to "Water bill" at index
        // 0.
        frame->cbQuickCode()->Keys() = {"1"};
        frame->cbQuickCode()->Items().Clear();
        frame->cbQuickCode()->Items().Add("Water bill");
        frame->cbQuickCode()->SelectItem(0);
        // Called directly in place of a list closing; the next test goes through the real list.
        frame->cbQuickCodeCloseUp();
        QApplication::processEvents();
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(grid().FocusedRow(), 0);
        EXPECT_EQ(grid().FocusedColumn(), c.column) << c.codes.front();
    }
    // After the receipt is applied the combo is emptied, though the lines came from a quick code.
    frame->AfterApply();
    EXPECT_EQ(frame->cbQuickCode()->Text(), "");
}

// The quick code picked from its list as the clerk picks it, with the real
// fill: the fill sets the combo up again (its rows are cleared) and the grid
// takes the focus while the list is still shown. Each pick loads the lines
// once, with no error; closing the list with nothing chosen leaves the lines.
TEST_F(CrMRWDetailFrame, PickingAQuickCodeFromItsListLoadsItsLinesOnce)
{
    Exec(
        "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
        "QUICK_CODE_DESCR_UPPER) values (1, 5, 'Water bill', 'y', 'WATER BILL')");
    Exec(
        "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
        "QUICK_CODE_DESCR_UPPER) values (2, 5, 'Sewer bill', 'y', 'SEWER BILL')");
    int detail = 1;
    // Pairs of quick code and transaction code key. Codes 10 and 13 give quick code 1 the lines
    // FLAT and NONE; 11, 16 and 13 give quick code 2 the lines PCT, XFER and NONE. The detail keys
    // run from 1 to 5.
    for (const auto& [quickCode, code] : std::vector<std::pair<int, int>>{{1, 10}, {1, 13}, {2, 11}, {2, 16}, {2, 13}})
        Exec(
            "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
            "values (" +
            std::to_string(detail++) + ", " + std::to_string(quickCode) + ", " + std::to_string(code) + ")");
    // Created after the inserts, so the reopened storage reads its quick codes from tables that
    // already hold them.
    const QuickCodeClasses quickCodes(storage);
    std::vector<int32_t> fills;
    // Notes the key and then runs the receipt's real load, so the test can count the calls and
    // still see the true lines.
    TCRMRWDetailFrame::SetQuickCodeFill([&fills](TCRReceipt& target, int32_t key) {
        fills.push_back(key);
        target.LoadQuickCode(key);
    });
    TCRReceipt& r = NewReceipt();
    open(r);
    TIncCombo& quick = *frame->cbQuickCode();
    const auto typeAndEnter = [&](const char* typed) {
        quick.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The text of the previous pick is selected, so that the typed letters replace it and are
        // not added to it.
        quick.Engine().SelectAll();
        QTest::keyClicks(&quick, typed);
        // A failed ASSERT leaves just this lambda and not the whole test, which is also why the
        // lambda has to return nothing.
        ASSERT_TRUE(quick.ListVisible());
        QTest::keyClick(quick.ListWindow(), Qt::Key_Return);
    };

    struct Case {
        const char* road;
        std::function<void()> pick;
        // The keys the fill must be called with, in order; empty when the pick must not call it at
        // all.
        std::vector<int32_t> fills;
        std::vector<std::string> codes;
    };
    // The cases run on one open editor and build on each other: "zz" matches no quick code, so the
    // third case expects the lines that the second one loaded.
    const Case cases[] = {
        {"a click on the quick code's row",
         [&] {
             QTest::mouseClick(&quick, Qt::LeftButton, {}, quick.ButtonRect().center());
             ASSERT_TRUE(quick.ListVisible());
             const int row = quick.IndexOfText("Water bill");
             // Stops before RowRect is asked for a row of -1 when the text is not in the list.
             ASSERT_GE(row, 0);
             QTest::mouseClick(quick.ListWindow(), Qt::LeftButton, {}, quick.ListWindow()->RowRect(row).center());
         },
         {1},
         {"FLAT", "NONE"}},
        {"its first letters and Enter", [&] { typeAndEnter("se"); }, {2}, {"PCT", "XFER", "NONE"}},
        {"a text of no quick code and Enter", [&] { typeAndEnter("zz"); }, {}, {"PCT", "XFER", "NONE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        fills.clear();
        EXPECT_NO_THROW(c.pick());
        QApplication::processEvents();
        // Comparing the whole list catches a double load, since {1, 1} differs from {1}.
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(codes(), c.codes);
        EXPECT_FALSE(quick.ListVisible());
        // front() is evaluated just when the check fails, and then the list is not empty.
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
    }
}

TEST_F(CrMRWDetailFrame, StatusShowsTheVoidImageAndTheDepositInfoAndCheckPaymentsLockTheCheckAmount)
{
    TCRReceipt& voided = NewReceipt(TCrReceiptStatusEnum::esVoided);
    open(voided);
    EXPECT_TRUE(frame->imgVoid()->isVisible());
    // The tab is hidden and not removed, so indexOf still finds it and isTabVisible can be asked.
    EXPECT_FALSE(frame->pgcDetails()->isTabVisible(frame->pgcDetails()->indexOf(frame->tbsDepositInfo())));
    EXPECT_TRUE(frame->edtVoidReason()->isReadOnly());
    // The frame is taken down before the next receipt is made, so it is not still showing the old
    // one at that time.
    frame.reset();

    TCRReceipt& deposited = NewReceipt(TCrReceiptStatusEnum::esDeposited);
    open(deposited);
    EXPECT_FALSE(frame->imgVoid()->isVisible());
    EXPECT_TRUE(frame->pgcDetails()->isTabVisible(frame->pgcDetails()->indexOf(frame->tbsDepositInfo())));
    frame.reset();

    TCRReceipt& r = NewReceipt();
    AddLine(r, "FLAT", CrMoney("125.00"));
    open(r);
    EXPECT_FALSE(frame->edtCheckAmountPaid()->isReadOnly());
    qor::Money dueSeen;
    TCRMRWDetailFrame::SetCheckDetailsRunner(
        [&dueSeen](TCRReceipt*, qor::Money due, qor::Money& total, std::string& numbers) {
            // Keeps the amount due that the frame passes in, to check it against the line's
            // 125.00.
            dueSeen = due;
            total = CrMoney("125.00");
            numbers = "1001,1002";
            return true;
        });
    QTest::mouseClick(frame->btnCheckDetails(), Qt::LeftButton);
    EXPECT_EQ(dueSeen, CrMoney("125.00"));
    EXPECT_EQ(frame->edtCheckNumbers()->text(), "1001,1002");
    EXPECT_EQ(r.CheckNumbers(), "1001,1002");
    EXPECT_EQ(r.CheckAmountPaid(), CrMoney("125.00"));
    // The amount now comes from the checks entered in the details, so it is locked against typing
    // that would make the two differ.
    EXPECT_TRUE(frame->edtCheckAmountPaid()->isReadOnly());
    // Displaying the record again drops the check payments; refreshing the control states then
    // makes the amount editable once more.
    frame->DisplayRecord();
    frame->RefreshControlMetadata(frame.get());
    EXPECT_FALSE(frame->edtCheckAmountPaid()->isReadOnly());
}

TEST_F(CrMRWDetailFrame, PicturesOfACashAndCheckReceiptOnEachTab)
{
    TCRReceipt& r = NewReceipt(TCrReceiptStatusEnum::esDeposited);
    r.SetCustomerName("Jane Doe");
    r.SetAddress1("12 Elm St");
    r.SetAddress2("Apt 4");
    r.SetCity("Millbrook");
    r.SetState("MI");
    r.SetZipcode("49001-1234");
    r.SetMemo("Water and sewer, March");
    r.SetDocumentnbr("INV-2031");
    // Typed as a clerk types them, on a flat code of 2.50 a unit.
    Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 2.5 where CR_TRANSACTION_CODE_ID = 10");
    TCrReceiptDetailEntry& flat = TypeLine(r, "FLAT", CrMoney("10.00"));
    // Four units at 2.50 give 10.00, the amount the line was typed with, so the total due stays
    // 10.00 + 40.00 + 15.00 = 65.00.
    flat.SetQuantity(CrMoney("4"));
    TypeLine(r, "PCT", CrMoney("40.00"));
    TypeLine(r, "NONE", CrMoney("15.00"));
    // Check numbers first: typed onto a cash-only receipt they move the cash
    // to the check amount.
    const qor::Money due = r.CRReceiptDetails().TotalAmount();
    r.SetCheckNumbers("1001,1002");
    r.SetCheckAmountPaid(CrMoney("45.00"));
    // The cash is what the checks leave open: 65.00 less 45.00 is the 20.00 checked below.
    r.SetCashAmountPaid(due - CrMoney("45.00"));
    r.SetAmountDue(due);
    r.SetTotalAmountPaid(due);
    r.SetChangeDue(qor::Money());
    open(r);
    frame->resize(900, 620);
    QApplication::processEvents();
    EXPECT_EQ(frame->lblAmountDue()->text(), "$65.00");
    EXPECT_EQ(frame->lblChangeDue()->text(), "$0.00");
    EXPECT_EQ(frame->edtCashAmountPaid()->text(), "20.00");
    // Quantities show as counts, not as the currency text the grid holds.
    QTableView* table = frame->cxgCRReceiptDetails()->TableView();
    EXPECT_EQ(qortest::shownCellText(*table, table->model()->index(0, mrwColQuantity)), "4.00");
    (void)qortest::saveScreenshot(*frame, "CRMRWDetailFrame");
    const std::pair<QWidget*, const char*> tabs[] = {{frame->tbsNotes(), "CRMRWDetailFrameNotes"},
                                                     {frame->tbsGLPreview(), "CRMRWDetailFrameGLPreview"},
                                                     {frame->tbsDepositInfo(), "CRMRWDetailFrameDepositInfo"}};
    for (const auto& [tab, picture] : tabs) {
        // The tab is switched and the events are processed before each picture, because a tab is
        // bound when it becomes active.
        frame->pgcDetails()->setCurrentWidget(tab);
        QApplication::processEvents();
        (void)qortest::saveScreenshot(*frame, picture);
    }
    // The G/L preview shows the receipt's distributions; Refresh sits just
    // above the tab's bottom edge.
    ASSERT_NE(frame->cxgGLPreview()->DataSource(), nullptr);
    EXPECT_GT(frame->cxgGLPreview()->DataSource()->RecordCount(), 0);
    // QRect's bottom() is y + height - 1. On a tab 200 high, whose last pixel row is 199, the
    // button must end at 198, which leaves one row free beneath it.
    EXPECT_EQ(frame->btnRefreshGlPreview()->geometry().bottom(), frame->tbsGLPreview()->height() - 2);
}

// A receipt typed through the editor's own dialogs: the quick code's lines,
// the Window code's split in the real Transaction Window, an amount typed
// in the grid and two checks in the real check details, all answered
// through their widgets; the window's push then stores the checks.
TEST_F(CrMRWDetailFrame, AReceiptEnteredInTheEditorReachesTheReceiptRules)
{
    Exec(
        "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
        "QUICK_CODE_DESCR_UPPER) values (1, 5, 'Water bill', 'y', 'WATER BILL')");
    int detail = 1;
    // The keys of FLAT, WIN and NONE, in the order the lines are expected in.
    for (int code : {10, 12, 13})
        Exec(
            "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
            "values (" +
            std::to_string(detail++) + ", 1, " + std::to_string(code) + ")");
    // Done before the storage is reopened below, so the new price of 2.50 a unit is in the table
    // when the codes are read.
    Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 2.5 where TRANS_CODE = 'FLAT'");
    const QuickCodeClasses quickCodes(storage);
    TCRMRWDetailFrame::SetTransactionWindowRunner({});
    TCRReceipt& r = NewReceipt();
    r.SetCustomerName("Jane Doe");
    open(r);
    const auto cellValue = [](const char* amount) { return QVariant(CrMoney(amount).toDouble()); };

    // The quick code, picked as the clerk picks it.
    TIncCombo& quick = *frame->cbQuickCode();
    const auto& keys = quick.Keys();
    // The row is found by its key, and its distance from the start of the keys is the index
    // SelectItem needs. The assertion keeps the end position from being used as a row.
    const auto at = std::find(keys.begin(), keys.end(), "1");
    ASSERT_NE(at, keys.end());
    quick.SelectItem(static_cast<int>(at - keys.begin()));
    frame->cbQuickCodeCloseUp();
    QApplication::processEvents();
    ASSERT_EQ(codes(), (std::vector<std::string>{"FLAT", "WIN", "NONE"}));
    EXPECT_EQ(grid().FocusedColumn(), mrwColQuantity) << "a flat code takes its quantity";

    // The Window code's amount opens the real window on the code's own row:
    // 10.00 there, and a second row of 15.50.
    presenter.QueueDialog([&](QDialog& dialog) {
        // A cast to a reference throws when a different dialog turns up, so the answer cannot go
        // to the wrong window.
        auto& window = dynamic_cast<TCRMRWTransWindowForm&>(dialog);
        TQorGridView& rows = *window.frameTransWindow()->cxgCrReceiptDetailDistEntries();
        TQORCXGDataSource& source = *rows.DataSource();
        // The window starts with a single row, the code's own. The second row is appended below,
        // and its returned index is used to fill it.
        ASSERT_EQ(source.RecordCount(), 1);
        source.SetValue(0, rows.Column(twColAmount)->Binding, cellValue("10.00"));
        const int row = source.AppendRecord();
        source.SetValue(row, rows.Column(twColSummaryCode)->Binding, QByteArray("WATER"));
        source.SetValue(row, rows.Column(twColDebitNbr)->Binding, QByteArray("100-000-10100.000"));
        source.SetValue(row, rows.Column(twColCreditNbr)->Binding, QByteArray("100-000-40000.000"));
        source.SetValue(row, rows.Column(twColAmount)->Binding, cellValue("15.50"));
        QTest::mouseClick(window.btnOK(), Qt::LeftButton);
    });
    focusCell(1, mrwColDescription);
    grid().SetFocusedCell(1, mrwColAmount);
    QApplication::processEvents();
    ASSERT_EQ(presenter.Dialogs.size(), 1u);
    TCrReceiptDetailEntry& win = *r.CRReceiptDetails().ItemAt(1);
    EXPECT_EQ(win.Amount(), CrMoney("25.50"));
    EXPECT_TRUE(win.WindowWasUsed);
    // Both rows of the split are kept behind the line, whose amount is their sum: 10.00 + 15.50.
    EXPECT_EQ(win.CrReceiptDetailDistEntries().Count(), 2);
    EXPECT_EQ(grid().FocusedRow(), 2);

    // The last line's amount typed in the grid.
    grid().DataSource()->SetValue(2, grid().Column(mrwColAmount)->Binding, cellValue("9.50"));
    QApplication::processEvents();
    EXPECT_EQ(r.CRReceiptDetails().ItemAt(2)->Amount(), CrMoney("9.50"));
    const qor::Money due = r.CRReceiptDetails().TotalAmount();
    // The flat line's 2.50, the window's 25.50 and the typed 9.50.
    EXPECT_EQ(due, CrMoney("37.50"));

    // Cancel in the check details keeps the check amount the clerk's.
    presenter.QueueDialog([](QDialog& dialog) {
        QTest::mouseClick(dynamic_cast<TCRMRWAmountRcvdForm&>(dialog).btncancel(), Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnCheckDetails(), Qt::LeftButton);
    // A cancelled dialog leaves no payments behind, so the check amount is not locked.
    EXPECT_TRUE(frame->CheckPaymentsTotal().isZero());
    EXPECT_FALSE(frame->edtCheckAmountPaid()->isReadOnly());

    // Two checks: 1001 for 20.00, and the second offered what remains.
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRMRWAmountRcvdForm&>(dialog);
        TQorGridView& checks = *form.cxgCRReceiptPayments();
        ASSERT_EQ(checks.DataSource()->RecordCount(), 1);
        EXPECT_EQ(form.AmountDue(), CrMoney("37.50"));
        checks.DataSource()->SetValue(0, checks.Column(0)->Binding, QByteArray("1001"));
        checks.DataSource()->SetValue(0, checks.Column(1)->Binding, cellValue("20.00"));
        checks.SetFocusedCell(0, 0);
        checks.DataSource()->AppendRecord();
        checks.SetFocusedCell(1, 0);
        checks.DataSource()->SetValue(1, checks.Column(0)->Binding, QByteArray("1002"));
        // The second check gets no amount from the test. Moving from its number to its amount
        // makes the form offer the rest: 37.50 less 20.00 is 17.50.
        checks.SetFocusedCell(1, 1);
        QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnCheckDetails(), Qt::LeftButton);
    // The presenter counts all dialogs of the test: the Transaction Window, the cancelled check
    // details and this one.
    ASSERT_EQ(presenter.Dialogs.size(), 3u);
    TAmountRcvdOptions& options = frame->AmountRcvdOptions();
    ASSERT_EQ(options.Payments.ItemCount(), 2);
    EXPECT_EQ(options.Payments.Items(1).Amount, CrMoney("17.50"));
    EXPECT_EQ(frame->edtCheckNumbers()->text(), "1001,1002");
    EXPECT_EQ(r.CheckNumbers(), "1001,1002");
    EXPECT_EQ(r.CheckAmountPaid(), CrMoney("37.50"));
    EXPECT_TRUE(frame->edtCheckAmountPaid()->isReadOnly());
    rules->ChangePublisher().RefreshAll();
    QApplication::processEvents();
    (void)qortest::saveScreenshot(*frame, "CRMRWDetailFrameEntered");

    // The window's push: the checks become the receipt's check rows.
    frame->UpdateRecord();
    // The collection is the suite storage's own and may hold checks of other receipts, so the loop
    // picks out this receipt's rows by key. The cast gives null for a row of another class, which
    // is skipped.
    TCustomModels& stored = KYDao::SuiteStorage().CrReceiptCheckDetailsWorking();
    std::vector<std::pair<std::string, qor::Money>> rows;
    for (int i = 0; i < stored.Count(); ++i) {
        auto* row = dynamic_cast<TCustomCrReceiptCheckDetail*>(stored.ModelAt(i));
        if (row && row->CrReceiptId() == r.CrReceiptId()) rows.emplace_back(row->CheckNumber(), row->Amount());
    }
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, qor::Money>>{{"1001", CrMoney("20.00")},
                                                                     {"1002", CrMoney("17.50")}}));

    // The options go with the rules' notice, on display and on New.
    const qor::StringList notice{"famountrcvdoptions"};
    // The notice names the changed property in lower case, and on hearing it the frame empties its
    // payments and check numbers.
    frame->RefreshControls(nullptr, &notice);
    EXPECT_EQ(frame->AmountRcvdOptions().Payments.ItemCount(), 0);
    EXPECT_TRUE(frame->CheckPaymentNumbers().empty());
}

TEST_F(CrMRWDetailFrame, NewRecordShowsTheLinesFocusesWhatIsMissingAndWarnsWithoutAnEndorsementPrinter)
{
    TCRReceipt& r = NewReceipt();
    open(r);
    // Starts on the notes so that the return to the lines is really NewRecord's doing.
    frame->pgcDetails()->setCurrentWidget(frame->tbsNotes());
    qortest::TempDir dir;
    TVelnorIniFile user(dir.file("user.ini"), "Usr");
    // The options keep a pointer to this local file object. The Restore object is declared after
    // it and so destroyed first, which takes the pointer back even when an assertion ends the test
    // early.
    TCRUserOption::SetFile(&user);
    struct Restore {
        ~Restore() { TCRUserOption::SetFile(nullptr); }
    } restore;
    TCRUserOption::WriteEndorseChecks(true);
    // Checks are to be endorsed but no printer is named, which is the state that brings up the
    // warning.
    TCRUserOption::WriteEndorsementPrinter("");
    frame->NewRecord();
    EXPECT_EQ(frame->pgcDetails()->currentWidget(), frame->tbsTransactions());
    EXPECT_EQ(QApplication::focusWidget(), frame->framePayer()->cbCustomerName()) << "department and date given";
    ASSERT_FALSE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Messages.back().Text, kCrRcptEndorseWarning);
    TCRUserOption::WriteEndorseChecks(false);
    // Endorsing is now off, so this count must not grow during the two further NewRecord calls.
    const size_t shown = presenter.Messages.size();

    frame->edtPaymentDate()->clear();
    frame->NewRecord();
    EXPECT_EQ(QApplication::focusWidget(), frame->edtPaymentDate());
    // The date is still empty from the step before, so this also shows that a missing department
    // comes ahead of a missing date.
    frame->cbCrdeptid()->AssignText("");
    frame->NewRecord();
    EXPECT_EQ(QApplication::focusWidget(), frame->cbCrdeptid());
    EXPECT_EQ(presenter.Messages.size(), shown) << "no warning while checks are not endorsed";
}

}  // namespace

// A quantity is a count: its editor shows "1.00", never money.
TEST_F(CrMRWDetailFrame, TheQtyEditorShowsACountAndTakesOne)
{
    TCRReceipt& r = NewReceipt();
    AddLine(r, "NONE", CrMoney("5.00")).SetQuantity(CrMoney("1"));
    open(r);
    focusCell(0, mrwColQuantity);
    // Opens the cell's editor without a key press, so its starting text can be read before it is
    // typed over.
    table().edit(table().currentIndex());
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->displayText().toStdString(), "1.00");
    // Selected so that "3" replaces the text; typed at its end it would make "1.003".
    editor->selectAll();
    QTest::keyClicks(editor, "3");
    // Tab commits the editor; until then the new quantity need not have reached the receipt.
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(r.CRReceiptDetails().ItemAt(0)->Quantity(), CrMoney("3"));
    EXPECT_TRUE(presenter.Messages.empty());
}

// An amount beyond what a line holds is refused with a word and the line
// keeps its amount; the largest it holds is taken and shown whole.
TEST_F(CrMRWDetailFrame, ALineRefusesAnAmountItCannotHoldAndShowsTheLargestWhole)
{
    TCRReceipt& r = NewReceipt();
    AddLine(r, "NONE", CrMoney("5.00"));
    open(r);
    struct Case {
        const char* typed;
        // The line's amount after the entry; for a refused one it is the amount the line had
        // before.
        const char* kept;
        bool refused;
    };
    // The limit is 9,999,999,999.99 either way, so 10000000000.00 is one cent too much and its
    // negative is refused as well. The accepted amount comes last because it overwrites the 5.00
    // that the refusals must keep.
    const Case cases[] = {
        {"12345678901234.56", "5.00", true},
        {"10000000000.00", "5.00", true},
        {"-10000000000.00", "5.00", true},
        {"9999999999.99", "9999999999.99", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so that exactly one message can be expected from each refusal.
        presenter.Messages.clear();
        QLineEdit* editor = typeIntoCell(0, mrwColAmount, QString::fromLatin1(c.typed));
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(r.CRReceiptDetails().ItemAt(0)->Amount(), CrMoney(c.kept));
        if (c.refused) {
            ASSERT_EQ(presenter.Messages.size(), 1u);
            EXPECT_EQ(presenter.Messages.back().Text,
                      "A receipt line may hold at most $9,999,999,999.99.  Please check the amount and enter it "
                      "again.");
        } else {
            EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.back().Text;
        }
    }
    // The cell shows the largest amount with its margins to spare, and the
    // lines still fit the editor at its width beside the task list.
    frame->resize(740, 600);
    QApplication::processEvents();
    // A visible scroll bar would mean that the columns no longer fit at this width.
    EXPECT_FALSE(table().horizontalScrollBar()->isVisible());
    const QModelIndex cell = table().model()->index(0, mrwColAmount);
    const QString shown = cell.data(Qt::DisplayRole).toString();
    EXPECT_EQ(shown.toStdString(), "$9,999,999,999.99");
    // Qt's styles put this margin on both sides of an item's text. A cell leaving less than twice
    // that beside the text would cut it short, so the check below adds two margins here plus two
    // more pixels' worth already counted in them.
    const int margin = table().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table()) + 1;
    EXPECT_LE(table().fontMetrics().horizontalAdvance(shown) + 2 * margin, table().visualRect(cell).width());
    // Tab left the amount for the memo's editor; the clerk leaves it.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != &table())
        QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
}

// The navigator moves only where there is a line to go to.
TEST_F(CrMRWDetailFrame, TheNavigatorMovesOnlyWhereThereIsALine)
{
    TCRReceipt& r = NewReceipt();
    AddLine(r, "NONE", CrMoney("5.00"));
    open(r);
    struct Case {
        int lines;
        // The focused line, counted from 0.
        int focused;
        bool backward;  // |< and <
        bool forward;   // > and >|
    };
    // On the first of two lines just forward is open, on the last just backward, in the middle
    // both. The line counts must not fall from case to case, because the loop below adds lines and
    // never removes them.
    const Case cases[] = {{1, 0, false, false}, {2, 0, false, true}, {2, 1, true, false}, {3, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, on line " + std::to_string(c.focused));
        while (r.CRReceiptDetails().Count() < c.lines) AddLine(r, "NONE", CrMoney("1.00"));
        // The lines were added to the receipt behind the grid's back, so the grid has to be told
        // before its records are counted.
        rules->ChangePublisher().RefreshAll();
        QApplication::processEvents();
        ASSERT_EQ(grid().DataSource()->RecordCount(), c.lines);
        focusCell(c.focused, mrwColDescription);
        // The frame's controls take their states again, as after every
        // change the receipt announces.
        frame->RefreshControlMetadata(frame.get());
        QApplication::processEvents();
        // Buttons 0 and 2 go backward, 3 and 5 forward. The number is added to the message to tell
        // which one failed.
        for (int button : {0, 2}) EXPECT_EQ(grid().NavigatorButton(button)->isEnabled(), c.backward) << button;
        for (int button : {3, 5}) EXPECT_EQ(grid().NavigatorButton(button)->isEnabled(), c.forward) << button;
    }
}
