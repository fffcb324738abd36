// The receipt editor's dialogs on a real embedded database, driven through
// their widgets with the scripted presenter: the check details (one check
// of the amount due, the pre-fill of what remains, zero and negative rows
// refused, the payments and joined numbers, Cancel), the transaction window
// (empty grid, two cycles, zero rows dropped, the returned-item caption and
// sides, per-receipt deposit accounts) and the line grid's focus rules that
// open it. Pictures go to the build's screens folder.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "CRMRWAmountRcvdFrm.h"
#include "CRMRWTransWindowFrm.h"
#include "CRMRWTransWindowFrme.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetailFocus.h"
#include "CRReceiptDetails.h"
#include "CrReceiptsTestDb.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorBusinessRules.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "TestSupport.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsDbTest;

// Fixture for driving modal dialogs without a user. A test queues a lambda on the presenter before
// the call that opens the dialog; the lambda gets the open dialog, types and clicks in it, and
// must leave it closed. Messages the code asks are collected in presenter.Messages, so a test can
// check them afterwards through Asked().
class CrReceiptDialogs : public CrReceiptsDbTest {
protected:
    // The messages the presenter was asked, in order.
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> texts;
        for (const TMsgDlgRequest& r : presenter.Messages) {
            // A copy is trimmed, so the recorded request stays as it was. Dropping trailing line
            // breaks lets a test compare the result directly with a message constant.
            std::string text = r.Text;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            texts.push_back(text);
        }
        return texts;
    }
    // Types a row's cells through the grid's source, as the cell editors do.
    static void SetCell(TQorGridView& grid, int row, int column, const QVariant& value)
    {
        // The column argument is the grid's own position, while the source is addressed by the
        // column's Binding, so the two must not be mixed. The write leaves the focus alone; tests
        // that want the focus-driven filling call SetFocusedCell around it.
        grid.DataSource()->SetValue(row, grid.Column(column)->Binding, value);
    }
    static QVariant Text(const char* text) { return QVariant(QByteArray(text)); }
    // The text is parsed as money first and handed over as a double, the form the amount cells
    // hold. Tests reading such a cell turn it back with Money::fromDouble before comparing.
    static QVariant Amount(const char* text) { return QVariant(CrMoney(text).toDouble()); }
};

// --- Check details -------------------------------------------------------------------------

TEST_F(CrReceiptDialogs, CheckDetailsOpenWithTheAmountDueAndPreFillWhatRemains)
{
    TCRReceipt& receipt = NewReceipt();
    TAmountRcvdOptions options;
    options.Receipt = &receipt;
    options.Total = CrMoney("125");
    bool seen = false;
    // The lambda has to be queued first, because RunCheckDetails returns only once the dialog is
    // finished. A failed ASSERT inside the lambda leaves just the lambda, so the seen flag, set as
    // its last step, is what tells the test that it ran to the end.
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRMRWAmountRcvdForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Check Details");
        TQorGridView& grid = *form.cxgCRReceiptPayments();
        ASSERT_EQ(grid.DataSource()->RecordCount(), 1);
        // Value() takes the source's index, which is one above the grid column here: the check
        // number is grid column 0 and source index 1, the amount is grid column 1 and source index
        // 2.
        EXPECT_EQ(grid.DataSource()->Value(0, 1).toByteArray(), "");
        EXPECT_EQ(CrMoney("125"), qor::Money::fromDouble(grid.DataSource()->Value(0, 2).toDouble()));
        EXPECT_EQ(form.edtTotalChecks()->CurrencyValue(), CrMoney("125"));
        // 1001 for 100.00, and a second check: entering its amount offers 25.00.
        SetCell(grid, 0, 0, Text("1001"));
        SetCell(grid, 0, 1, Amount("100"));
        grid.SetFocusedCell(0, 0);
        grid.DataSource()->AppendRecord();
        // The offer depends on the focus moving from the number cell into the amount cell of the
        // new row. With 125 due and 100 on the first row, 125 - 100 = 25 is filled in, and the
        // total of the checks is back at 125.
        grid.SetFocusedCell(1, 0);
        grid.SetFocusedCell(1, 1);
        EXPECT_EQ(CrMoney("25"), qor::Money::fromDouble(grid.DataSource()->Value(1, 2).toDouble()));
        EXPECT_EQ(form.edtTotalChecks()->CurrencyValue(), CrMoney("125"));
        form.show();
        qortest::saveScreenshot(form, "CRMRWAmountRcvdForm");
        QTest::mouseClick(form.btnOK(), Qt::LeftButton);
        seen = true;
    });
    ASSERT_TRUE(RunCheckDetails(options));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(Asked().empty());
    // The second check was given no number, so it adds neither text nor a separator to the joined
    // numbers, though it is still stored as a payment of its own below.
    EXPECT_EQ(options.CheckNumbers, "1001");
    EXPECT_EQ(options.Total, CrMoney("125"));
    ASSERT_EQ(options.Payments.ItemCount(), 2);
    EXPECT_EQ(options.Payments.Items(0).CheckNumber, "1001");
    EXPECT_EQ(options.Payments.Items(0).Amount, CrMoney("100"));
    EXPECT_EQ(options.Payments.Items(1).CheckNumber, "");
    EXPECT_EQ(options.Payments.Items(1).Amount, CrMoney("25"));
    EXPECT_EQ(options.PaymentsTotal(), CrMoney("125"));
}

// Each round starts from one stored check that already covers the 50 due, adds a bad second row,
// has OK refused and then cancels. The options must come back exactly as they went in.
TEST_F(CrReceiptDialogs, CheckDetailsRefuseZeroAndNegativeRowsAndCancelChangesNothing)
{
    TCRReceipt& receipt = NewReceipt();
    struct Case {
        const char* amount;
        const char* message;
    };
    for (const Case& c : {Case{"0", kCrCheckNeedsAmount}, Case{"-5", kCrCheckNotNegative}}) {
        TAmountRcvdOptions options;
        options.Receipt = &receipt;
        options.Total = CrMoney("50");
        options.Payments.Add(std::make_unique<TReceiptPayment>("77", CrMoney("50")));
        options.CheckNumbers = "77";
        // The presenter lives through both rounds. Without clearing, the second round would also
        // see the message of the first and the exact comparison below would fail.
        presenter.Messages.clear();
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TCRMRWAmountRcvdForm&>(dialog);
            TQorGridView& grid = *form.cxgCRReceiptPayments();
            grid.DataSource()->AppendRecord();
            SetCell(grid, 1, 0, Text("78"));
            SetCell(grid, 1, 1, Amount(c.amount));
            QTest::mouseClick(form.btnOK(), Qt::LeftButton);
            // mrNone means OK did not end the dialog. The Cancel click after it is what lets
            // RunCheckDetails return, with false.
            EXPECT_TRUE(form.result() == mrNone) << c.amount;  // still open
            QTest::mouseClick(form.btncancel(), Qt::LeftButton);
        });
        EXPECT_FALSE(RunCheckDetails(options)) << c.amount;
        // Exactly one message is expected, so Cancel must not ask anything of its own about the
        // row that was typed.
        EXPECT_EQ(Asked(), std::vector<std::string>{c.message});
        ASSERT_EQ(options.Payments.ItemCount(), 1);
        EXPECT_EQ(options.Payments.Items(0).Amount, CrMoney("50"));
        EXPECT_EQ(options.CheckNumbers, "77");
        EXPECT_EQ(options.Total, CrMoney("50"));
    }
}

// Here the form is loaded directly and never run through the presenter. With no receipt in the
// options the row for the amount due is not made, as it is in the first test, yet the form still
// reports the 10 as due.
TEST_F(CrReceiptDialogs, CheckDetailsWithoutAReceiptStartEmpty)
{
    TAmountRcvdOptions options;
    options.Total = CrMoney("10");
    TCRMRWAmountRcvdForm form;
    form.LoadFromOptions(options);
    EXPECT_EQ(form.cxgCRReceiptPayments()->DataSource()->RecordCount(), 0);
    EXPECT_EQ(form.AmountDue(), CrMoney("10"));
}

// --- Transaction window ----------------------------------------------------------------------

class CrTransWindow : public CrReceiptDialogs {
protected:
    // A line of the window code with no distribution yet (the code's own
    // row, at 0, is dropped so that the window opens empty).
    TCrReceiptDetailEntry& WindowLine(TCRReceipt& receipt)
    {
        // The reference is to the line held by the receipt, so after the window has saved, a test
        // reads the new distributions and amount from it directly.
        TCrReceiptDetailEntry& line = AddLine(receipt, "WIN", CrMoney("0"));
        line.CrReceiptDetailDistEntries().ClearModels();
        return line;
    }
    // Rows typed straight into the window's rows (no post).
    static void AddRow(TCRMRWTransWindowForm& form, const char* summary, const char* debit, const char* credit,
                       const char* amount)
    {
        TQorGridView& grid = *form.frameTransWindow()->cxgCrReceiptDetailDistEntries();
        // AppendRecord gives the index of the new row, which the cell writes need. Because no cell
        // is focused in between, the summary code does not fill in the accounts, and both sides
        // stay as the caller passed them, even where they don't belong to the code.
        const int row = grid.DataSource()->AppendRecord();
        SetCell(grid, row, twColSummaryCode, Text(summary));
        SetCell(grid, row, twColDebitNbr, Text(debit));
        SetCell(grid, row, twColCreditNbr, Text(credit));
        SetCell(grid, row, twColAmount, Amount(amount));
    }
};

// The form is used without being shown: SetDetailLine gives it the line, click() runs the OK
// handler at once, and a result still at mrNone shows the refusal.
TEST_F(CrTransWindow, AnEmptyGridIsRefusedAtOK)
{
    TCRReceipt& receipt = NewReceipt();
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    TCRMRWTransWindowForm form(nullptr, &receipt);
    EXPECT_EQ(form.windowTitle(), "Transaction Window");
    form.SetDetailLine(&line);
    form.btnOK()->click();
    EXPECT_EQ(form.result(), mrNone);
    EXPECT_EQ(Asked(), std::vector<std::string>{kCrTransWindowNoRows});
}

TEST_F(CrTransWindow, RowsInTwoCyclesAreRefusedAndStayAsTyped)
{
    // The second cycle is set up before the receipt and the form exist, so the accounts starting
    // with 300 are already known when the window checks its rows.
    AddSecondCycle();
    TCRReceipt& receipt = NewReceipt();
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    TCRMRWTransWindowForm form(nullptr, &receipt);
    form.SetDetailLine(&line);
    AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "10");
    AddRow(form, "WATER", "300-000-10100.000", "300-000-40000.000", "5");
    form.btnOK()->click();
    EXPECT_EQ(form.result(), mrNone);
    ASSERT_FALSE(Asked().empty());
    // The constant is searched for inside the message rather than compared, so the message may
    // carry other text around it.
    EXPECT_NE(Asked().back().find(kCrTransWindowCycles), std::string::npos) << Asked().back();
    EXPECT_EQ(form.frameTransWindow()->RowCount(), 2);
    EXPECT_EQ(form.frameTransWindow()->CellText(1, twColDebitNbr), "300-000-10100.000");
}

TEST_F(CrTransWindow, TheRowAndClosingChecksListEveryMessageAndKeepTheRows)
{
    TCRReceipt& receipt = NewReceipt();
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    {
        // The row being posted: both sides alike and no amount.
        TCRMRWTransWindowForm form(nullptr, &receipt);
        form.SetDetailLine(&line);
        AddRow(form, "WATER", "100-000-10100.000", "100-000-10100.000", "0");
        // The focus makes this the row being posted, so OK runs the row's own checks first. Both
        // faults come back in a single message, which is why the size is 1 while two texts are
        // looked for.
        form.frameTransWindow()->cxgCrReceiptDetailDistEntries()->SetFocusedCell(0, twColAmount);
        form.btnOK()->click();
        EXPECT_EQ(form.result(), mrNone);
        ASSERT_EQ(Asked().size(), 1u);
        EXPECT_NE(Asked()[0].find("The Debit Nbr may not match the Credit Nbr."), std::string::npos) << Asked()[0];
        EXPECT_NE(Asked()[0].find("You must enter an amount before you may save this line."), std::string::npos);
        EXPECT_EQ(form.frameTransWindow()->CellText(0, twColCreditNbr), "100-000-10100.000");
    }
    // Shared checking: the two sides of a row must share a fund.
    SetOptions("n", true);
    presenter.Messages.clear();
    TCRMRWTransWindowForm form(nullptr, &receipt);
    form.SetDetailLine(&line);
    // The debit starts with 100 and the credit with 200, which sets the two sides in different
    // funds. The amount is 3 and the sides differ, so the two checks of the first part have
    // nothing to object to.
    AddRow(form, "WATER", "100-000-10100.000", "200-000-40000.000", "3");
    form.btnOK()->click();
    EXPECT_EQ(form.result(), mrNone);
    ASSERT_FALSE(Asked().empty());
    EXPECT_NE(Asked().back().find("Your debit and credit account numbers must be in the same fund."), std::string::npos)
        << Asked().back();
    EXPECT_EQ(form.frameTransWindow()->RowCount(), 1);
}

// The rows are 10, 0, 0.1 and 0.2. Added as doubles, 0.1 and 0.2 do not give exactly 0.3, so
// comparing with 10.3 checks that the sum is made in money. Saving then keeps three of the four
// rows, in the order typed.
TEST_F(CrTransWindow, ZeroRowsAreDroppedAndTheTotalIsExact)
{
    TCRReceipt& receipt = NewReceipt();
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    TCRMRWTransWindowForm form(nullptr, &receipt);
    form.SetDetailLine(&line);
    AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "10");
    AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "0");
    AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "0.1");
    AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "0.2");
    EXPECT_EQ(form.RowsTotal(), CrMoney("10.3"));
    // SaveRows is called directly, so OK and its checks are not part of this test.
    form.SaveRows();
    TCrReceiptDetailDistEntries& dists = line.CrReceiptDetailDistEntries();
    ASSERT_EQ(dists.Count(), 3);
    EXPECT_EQ(dists.ItemAt(0)->Amount, CrMoney("10"));
    // A window row has a fixed amount, and it is stored in both Amount and AmtPct. The quantity is
    // not typed in the window; it is taken from the line.
    EXPECT_EQ(dists.ItemAt(0)->AmtPct, CrMoney("10"));
    EXPECT_EQ(dists.ItemAt(0)->Summarycode(), "WATER");
    EXPECT_EQ(dists.ItemAt(0)->DebitAccntNbr(), "100-000-10100.000");
    EXPECT_EQ(dists.ItemAt(0)->CreditAccntNbr(), "100-000-40000.000");
    EXPECT_EQ(dists.ItemAt(0)->Quantity, line.Quantity());
}

TEST_F(CrTransWindow, AReturnedItemExtendsTheCaptionAndSwapsTheSummarySides)
{
    TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esReturned);
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    TCRMRWTransWindowForm form(nullptr, &receipt);
    // The caption is checked before a line is set, so it follows from the receipt's status alone.
    EXPECT_EQ(form.windowTitle(), "Transaction Window - for returning an item");
    form.SetDetailLine(&line);
    TQorGridView& grid = *form.frameTransWindow()->cxgCrReceiptDetailDistEntries();
    const int row = grid.DataSource()->AppendRecord();
    // The order matters: focus the code, type it, then move on. Leaving the code cell is what
    // looks it up and fills the sides. On a normal receipt WATER debits 10100 and credits 40000;
    // on a returned one they trade places.
    grid.SetFocusedCell(row, twColSummaryCode);
    SetCell(grid, row, twColSummaryCode, Text("WATER"));
    grid.SetFocusedCell(row, twColDebitNbr);
    EXPECT_EQ(form.frameTransWindow()->CellText(row, twColCreditNbr), "100-000-10100.000");
    EXPECT_EQ(form.frameTransWindow()->CellText(row, twColDebitNbr), "100-000-40000.000");
    // Both sides known: on to the amount.
    EXPECT_EQ(grid.FocusedColumn(), twColAmount);
    SetCell(grid, row, twColAmount, Amount("-20"));
    AddRow(form, "SEWER", "200-000-40000.000", "200-000-10100.000", "-12.75");
    AddRow(form, "WATER", "100-000-40000.000", "100-000-10100.000", "-3.5");
    for (int r = 0; r < grid.DataSource()->RecordCount(); ++r) SetCell(grid, r, twColReportingCat, Text("FEES"));
    form.show();
    qortest::saveScreenshot(form, "CRMRWTransWindowFormReturned");
}

TEST_F(CrTransWindow, ASummaryCodeFillsTheSidesOfANormalReceipt)
{
    TCRReceipt& receipt = NewReceipt();
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    TCRMRWTransWindowForm form(nullptr, &receipt);
    form.SetDetailLine(&line);
    TQorGridView& grid = *form.frameTransWindow()->cxgCrReceiptDetailDistEntries();
    int row = grid.DataSource()->AppendRecord();
    grid.SetFocusedCell(row, twColSummaryCode);
    // Typed in lower case on purpose: the code must be found as WATER all the same.
    SetCell(grid, row, twColSummaryCode, Text("water"));
    grid.SetFocusedCell(row, twColDebitNbr);
    EXPECT_EQ(form.frameTransWindow()->CellText(row, twColDebitNbr), "100-000-10100.000");
    EXPECT_EQ(form.frameTransWindow()->CellText(row, twColCreditNbr), "100-000-40000.000");
    // An unknown code changes nothing.
    SetCell(grid, row, twColAmount, Amount("4"));
    row = grid.DataSource()->AppendRecord();
    grid.SetFocusedCell(row, twColSummaryCode);
    SetCell(grid, row, twColSummaryCode, Text("NOPE"));
    grid.SetFocusedCell(row, twColDebitNbr);
    EXPECT_EQ(form.frameTransWindow()->CellText(row, twColDebitNbr), "");
    // With both sides still empty the focus is not passed on to the amount but stays on the debit
    // cell, where the account has to be typed.
    EXPECT_EQ(grid.FocusedColumn(), twColDebitNbr);
}

// The test follows one row of 12.5 through saving, through the account change that posting makes,
// and through two reloads. The deposit account is stored beside the real accounts, and the option
// in force decides which of them the window displays.
TEST_F(CrTransWindow, PostingPerReceiptStoresAndShowsTheDepositAccounts)
{
    SetOptions("r", false);
    TCRReceipt& receipt = NewReceipt();
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    {
        TCRMRWTransWindowForm form(nullptr, &receipt);
        form.SetDetailLine(&line);
        AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "12.5");
        form.SaveRows();
    }
    ASSERT_EQ(line.CrReceiptDetailDistEntries().Count(), 1);
    TCrReceiptDetailDistEntry& entry = *line.CrReceiptDetailDistEntries().ItemAt(0);
    // The bank side goes to the clearing account at posting; the bank
    // account it replaces is the deposit account.
    EXPECT_EQ(entry.PerReceiptDepositCreditAccntNbr(), "100-000-10100.000");
    // The credit side, 40000, is not replaced by a clearing account, so it has no deposit account
    // to keep.
    EXPECT_EQ(entry.PerReceiptDepositDebitAccntNbr(), "");
    // Shown again: the deposit account in place of the clearing account.
    entry.SetDebitAccntNbr("100-000-10300.000");
    TCRMRWTransWindowForm again(nullptr, &receipt);
    again.SetDetailLine(&line);
    EXPECT_EQ(again.frameTransWindow()->CellText(0, twColDebitNbr), "100-000-10100.000");
    EXPECT_EQ(again.frameTransWindow()->CellText(0, twColCreditNbr), "100-000-40000.000");
    // Without posting per receipt the stored accounts show.
    SetOptions("n", false);
    TCRMRWTransWindowForm plain(nullptr, &receipt);
    plain.SetDetailLine(&line);
    // The entry still carries its deposit account; only the option has changed, and that is enough
    // to show 10300 again.
    EXPECT_EQ(plain.frameTransWindow()->CellText(0, twColDebitNbr), "100-000-10300.000");
}

TEST_F(CrTransWindow, ReadOnlyDisablesTheGridAndOK)
{
    TCRReceipt& receipt = NewReceipt();
    TCRMRWTransWindowForm form(nullptr, &receipt);
    // No line has been set at this point, so read-only mode must not depend on one.
    form.SetReadOnly(true);
    EXPECT_FALSE(form.btnOK()->isEnabled());
    EXPECT_FALSE(form.frameTransWindow()->cxgCrReceiptDetailDistEntries()->isEnabled());
}

// --- The line grid's focus rules --------------------------------------------------------------

class CrDetailFocus : public CrTransWindow {
protected:
    // A grid over the receipt's lines with the editor's column names.
    void Bind(TCRReceipt& receipt)
    {
        grid = std::make_unique<TQorGridView>();
        // Bindings count from 1 while grid positions count from 0: the code is position 0 and
        // binding 1, the amount position 3 and binding 4. The properties added to the source below
        // must keep the same order as these columns, or a cell would show another field.
        int handle = 0;
        for (const char* name :
             {"cxgcDetails_TransactionCode", "cxgcDetails_Description", "cxgcDetails_Quantity", "cxgcDetails_Amount"})
            grid->AddColumn(name, name)->Binding = ++handle;
        grid->ApplyColumns();
        rules = std::make_unique<TQORBusinessRules>(&receipt);
        source = new TQORCXGDataSource(grid.get());
        for (const char* name : {"transactioncode", "description", "quantity", "amount"})
            source->ColumnProperties().add(name);
        // The source gets its rules and its lines before the grid is given the source. Both refer
        // to the receipt, so the receipt has to outlive them.
        source->SetBusinessRules(rules.get());
        source->SetCollection(&receipt.CRReceiptDetails());
        grid->SetDataSource(source);
    }
    std::unique_ptr<TQorGridView> grid;
    std::unique_ptr<TQORBusinessRules> rules;
    TQORCXGDataSource* source = nullptr;
};

// Row 0 is the window line and row 1 a flat one, which gives the focus somewhere to go after OK.
// The rows of 10, 0 and 15.5 make the line's amount 25.5 and leave two distributions.
TEST_F(CrDetailFocus, TheAmountOfAWindowLineOpensTheWindowAndOKSetsTheTotal)
{
    TCRReceipt& receipt = NewReceipt();
    TCrReceiptDetailEntry& line = WindowLine(receipt);
    AddLine(receipt, "FLAT", CrMoney("2.5"));
    Bind(receipt);
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRMRWTransWindowForm&>(dialog);
        // A row left at 0 is dropped at save.
        AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "10");
        AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "0");
        AddRow(form, "WATER", "100-000-10100.000", "100-000-40000.000", "15.5");
        form.show();
        form.frameTransWindow()->cxgCrReceiptDetailDistEntries()->SetFocusedCell(2, twColAmount);
        qortest::saveScreenshot(form, "CRMRWTransWindowForm");
        QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    });
    // The tests place the focus and then call the rule by hand. The call returns after the queued
    // dialog has closed, so its effects can be checked on the next lines.
    grid->SetFocusedCell(0, 3);
    TCrReceiptDetailFocus::HandleDetailCellFocus(&receipt, *grid, "");
    EXPECT_EQ(line.Amount(), CrMoney("25.5"));
    EXPECT_TRUE(line.WindowWasUsed);
    EXPECT_EQ(line.CrReceiptDetailDistEntries().Count(), 2);
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(grid->FocusedColumn(), 0);

    // Cancel keeps the amount and goes to the description, wherever the
    // grid puts it.
    presenter.QueueDialog([](QDialog& dialog) {
        QTest::mouseClick(dynamic_cast<TCRMRWTransWindowForm&>(dialog).btnCancel(), Qt::LeftButton);
    });
    grid->SetFocusedCell(0, 3);
    TCrReceiptDetailFocus::HandleDetailCellFocus(&receipt, *grid, "");
    EXPECT_EQ(line.Amount(), CrMoney("25.5"));
    EXPECT_EQ(line.CrReceiptDetailDistEntries().Count(), 2);
    EXPECT_EQ(grid->FocusedColumn(), 1);
    // Counts both calls, which shows that the window opens again for a line that already has an
    // amount and distributions.
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
}

TEST_F(CrDetailFocus, ACellTheCodeDoesNotUseIsPassedOver)
{
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "FLAT", CrMoney("2.5"));
    AddLine(receipt, "NONE", CrMoney("5"));
    Bind(receipt);
    // A flat code's amount is computed: the focus moves on to the next row.
    grid->SetFocusedCell(0, 3);
    TCrReceiptDetailFocus::HandleDetailCellFocus(&receipt, *grid, "");
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(grid->FocusedColumn(), 0);
    // A None code's amount is typed.
    grid->SetFocusedCell(1, 3);
    TCrReceiptDetailFocus::HandleDetailCellFocus(&receipt, *grid, "");
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(grid->FocusedColumn(), 3);
    // Without a receipt nothing happens.
    grid->SetFocusedCell(0, 3);
    TCrReceiptDetailFocus::HandleDetailCellFocus(nullptr, *grid, "");
    EXPECT_EQ(grid->FocusedColumn(), 3);
    EXPECT_TRUE(presenter.Dialogs.empty());
}

TEST_F(CrDetailFocus, HiddenColumnsArePassedOverBothWays)
{
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "PCT", CrMoney("2"));
    AddLine(receipt, "NONE", CrMoney("5"));
    Bind(receipt);
    // A percent code computes its quantity: backwards over the hidden
    // description to the code, forwards on to the amount.
    grid->Column(1)->Visible = false;
    grid->SetFocusedCell(0, 2);
    // The last argument, true, asks for the move backwards; the calls that leave it out go
    // forwards. Hiding a column does not renumber the others, so the amount is still column 3 with
    // the description hidden.
    TCrReceiptDetailFocus::HandleDetailCellFocus(&receipt, *grid, "", -1, {}, true);
    EXPECT_EQ(grid->FocusedColumn(), 0);
    grid->SetFocusedCell(0, 2);
    TCrReceiptDetailFocus::HandleDetailCellFocus(&receipt, *grid, "");
    EXPECT_EQ(grid->FocusedColumn(), 3);
    // With the amount hidden too, the next cell is on the next row.
    grid->Column(3)->Visible = false;
    // Quantity is computed, the amount is hidden, and so the row has no cell left to stop on. The
    // search goes on at the start of row 1.
    grid->SetFocusedCell(0, 2);
    TCrReceiptDetailFocus::HandleDetailCellFocus(&receipt, *grid, "");
    EXPECT_EQ(grid->FocusedRow(), 1);
    EXPECT_EQ(grid->FocusedColumn(), 0);
}

}  // namespace
