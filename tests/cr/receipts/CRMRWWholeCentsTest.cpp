// The receipts window keeps money in the whole cents it shows: a line and
// the cash typed by the clerk with a third decimal, and a line computed
// from its code's rate and quantity (its code of one row or of several),
// are saved as the window showed them, in the receipt and in its line,
// distribution and bank rows, and deposited so, while the
// quantity keeps its four decimals through its cell; and an amount a line
// cannot hold is refused while the cell keeps its amount and the clerk's
// next keys stay in it.
#include "CRMRWFrm.h"

#include <QLineEdit>
#include <QTableView>

#include "CRProcessDeposits.h"
#include "CrReceiptsWindowTest.h"
#include "CrTyping.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorGridView.h"
#include "TestSupport.h"

namespace {

using crtest::kCrMrwAllRights;

class CrReceiptsWholeCents : public crtest::CrReceiptsWindow {
protected:
    QTableView& lines() const { return *frame().cxgCRReceiptDetails()->TableView(); }
    // A receipt (the one started, or a new one) of one line of the code,
    // its quantity typed, paid in cash.
    void typeLineOf(bool started, const char* code, const char* quantity, const char* cash)
    {
        if (!started) {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        }
        ASSERT_NO_FATAL_FAILURE(typeLine(code));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColQuantity, quantity));
        typeCash(cash);
    }
    std::string shown(int column) const
    {
        return qortest::shownCellText(lines(), lines().model()->index(0, column)).toStdString();
    }
    std::string shownAmount() const { return shown(mrwColAmount); }
    // A text the window shows, as the amount it reads.
    static std::string amountOf(const QString& shown) { return TextToCurr(qor::qStringToAnsi(shown)).toString(); }
    static std::string amountOf(const std::string& shown) { return amountOf(QString::fromStdString(shown)); }
    // Amount due, cash, total paid and change as the window shows them.
    std::string shownTotals() const
    {
        return amountOf(frame().lblAmountDue()->text()) + " " + amountOf(frame().edtCashAmountPaid()->text()) + " " +
               amountOf(frame().lblTotalAmountPaid()->text()) + " " + amountOf(frame().lblChangeDue()->text());
    }
    // Saves the receipt without a message; what is stored of it is what the
    // window showed: its amounts, and one line, one distribution and one
    // bank row of the line's amount.
    void saveAndExpectStoredAsShown(int distributions = 1)
    {
        const std::string totals = shownTotals();
        const std::string line = amountOf(shownAmount());
        const int id = receipt().CrReceiptId();
        presenter.Messages.clear();
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
        const std::string key = std::to_string(id);
        const auto stored = [&](const char* column) {
            return AmountOf(std::string("select ") + column + " from CR_RECEIPTS where CR_RECEIPT_ID = " + key);
        };
        EXPECT_EQ(totals, stored("AMOUNT_DUE") + " " + stored("CASH_AMOUNT_PAID") + " " + stored("TOTAL_AMOUNT_PAID") +
                              " " + stored("CHANGE_DUE"));
        EXPECT_EQ("1 " + std::to_string(distributions) + " 1",
                  Value("select (select count(*) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key +
                        ") || ' ' || (select count(*) from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d "
                        "on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = " +
                        key + ") || ' ' || (select count(*) from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + key +
                        ") from RDB$DATABASE"));
        EXPECT_EQ(line, AmountOf("select AMOUNT from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key));
        EXPECT_EQ(line, StoredDistTotal(id));
        EXPECT_EQ(line, StoredBankTotal(id));
    }
    // A flat code of the department: the rate a unit, on WATER.
    void addFlatCode(int id, const char* code, const char* rate)
    {
        AddCode(id, code, 1);
        Exec(std::string("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = ") + rate +
             " where CR_TRANSACTION_CODE_ID = " + std::to_string(id));
        AddCodeRow(id * 10 + 1, id, 1, rate);
    }
};

TEST_F(CrReceiptsWholeCents, ALineAndTheCashTypedWithAThirdDecimalAreSavedInTheCentsTheWindowShowed)
{
    struct Case {
        const char* cash;  // typed after the line's 1.234
        const char* paid;
        const char* change;
    };
    // 1.23 in cash against a line kept as 1.234 was refused for a change
    // below zero that the window showed as $0.00.
    const Case cases[] = {{"1.239", "$1.24", "$0.01"}, {"1.23", "$1.23", "$0.00"}};
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        if (&c != &cases[0]) {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        }
        ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "1.234"));
        typeCash(c.cash);

        EXPECT_EQ(shownAmount(), "$1.23");
        EXPECT_EQ(frame().lblAmountDue()->text().toStdString(), "$1.23");
        EXPECT_EQ(frame().lblTotalAmountPaid()->text().toStdString(), c.paid);
        EXPECT_EQ(frame().lblChangeDue()->text().toStdString(), c.change);
        EXPECT_EQ(amountOf(frame().edtCashAmountPaid()->text()), amountOf(QString::fromLatin1(c.paid)));
        ASSERT_NO_FATAL_FAILURE(saveAndExpectStoredAsShown());
    }
}

TEST_F(CrReceiptsWholeCents, ALineComputedFromItsCodesRateIsSavedInTheCentsTheWindowShowed)
{
    struct Case {
        const char* code;
        const char* quantity;  // typed into the Qty cell
        const char* shown;
    };
    const Case cases[] = {
        {"ACRE", "1.5", "$1.85"},      // 1.851
        {"GALLON", "1234", "$15.43"},  // 15.425: halves away from zero
        {"FLAT", "1.3333", "$3.33"},   // 3.33325
    };
    addFlatCode(30, "ACRE", "1.234");
    addFlatCode(31, "GALLON", "0.0125");
    // The quick code "Acre": one line of ACRE.
    Exec(
        "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
        "QUICK_CODE_DESCR_UPPER) values (1, 5, 'Acre', 'y', 'ACRE')");
    Exec(
        "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
        "values (1, 1, 30)");
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.quantity);
        ASSERT_NO_FATAL_FAILURE(typeLineOf(&c == &cases[0], c.code, c.quantity, "20"));

        EXPECT_EQ(shownAmount(), c.shown);
        EXPECT_EQ(frame().lblAmountDue()->text().toStdString(), c.shown);
        const std::string key = std::to_string(receipt().CrReceiptId());
        ASSERT_NO_FATAL_FAILURE(saveAndExpectStoredAsShown());
        EXPECT_EQ(qor::Money::parse(c.quantity).toString(),
                  AmountOf("select QUANTITY from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key));
    }
    EXPECT_EQ(AmountsWithAFractionOfACent(), std::vector<std::string>{});

    // A quick code's line is one unit at its code's rate, and is saved with
    // its code, distribution and bank row (without them the save was
    // refused: "The GL Preview total debit amount is zero.").
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    frame().cbQuickCode()->SelectByKey("1");
    frame().cbQuickCodeCloseUp();
    QApplication::processEvents();
    ASSERT_EQ(receipt().CRReceiptDetails().Count(), 1);
    EXPECT_EQ(shownAmount(), "$1.23");
    EXPECT_EQ(receipt().CRReceiptDetails().ItemAt(0)->Amount().toString(), "1.2300");
    EXPECT_EQ(receipt().AmountDue().toString(), "1.2300");
    typeCash("20");
    const std::string quick = std::to_string(receipt().CrReceiptId());
    ASSERT_NO_FATAL_FAILURE(saveAndExpectStoredAsShown());
    EXPECT_EQ("30", Value("select CR_TRANSACTION_CODE_ID from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + quick));
    EXPECT_EQ(AmountsWithAFractionOfACent(), std::vector<std::string>{});
}

// A flat code of several rows, each rounded from its own rate, spreads the
// line computed once from the code's total rate: the distribution rows add
// up to the line, the bank row and the G/L preview equal it, and so does the
// deposit of the receipt. (Rows each at their own rate made 1.51 + 1.52 of a
// line of 3.02, and the deposit took 3.03.)
TEST_F(CrReceiptsWholeCents, AFlatCodeOfSeveralRowsSpreadsItsLineSoDistributionsBankAndDepositEqualIt)
{
    struct Case {
        const char* code;
        const char* quantity;
        const char* line;  // the window's amount
        int distributions;
        const char* rows;  // the stored distribution rows, in order
    };
    const Case cases[] = {
        {"TWIN", "1.5", "$3.02", 2, "1.5100 1.5100"},              // 2.0166 x 1.5 = 3.0249
        {"TRIO", "1234", "$46.28", 3, "15.4300 15.4300 15.4200"},  // 0.0375 x 1234 = 46.275
        {"TWIN", "3", "$6.05", 2, "3.0200 3.0300"},                // 6.0498; each row 3.0249
    };
    // Rates as the transaction-code window saves them: the code's total is
    // the sum of its rows.
    addFlatCode(40, "TWIN", "2.0166");
    Exec("update CR_TRANSACTION_CODE_DETAILS set AMT_PCT = 1.0083 where CR_TRANSACTION_CODE_ID = 40");
    AddCodeRow(402, 40, 1, "1.0083");
    addFlatCode(41, "TRIO", "0.0375");
    Exec("update CR_TRANSACTION_CODE_DETAILS set AMT_PCT = 0.0125 where CR_TRANSACTION_CODE_ID = 41");
    AddCodeRow(412, 41, 1, "0.0125");
    AddCodeRow(413, 41, 1, "0.0125");
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.quantity);
        ASSERT_NO_FATAL_FAILURE(typeLineOf(&c == &cases[0], c.code, c.quantity, "100"));
        ASSERT_EQ(shownAmount(), c.line);
        qor::Money debits;
        TCrReceiptDetailDistEntries& preview = receipt().GLPreview();
        for (int i = 0; i < preview.Count(); ++i) debits += preview.ItemAt(i)->DrAmount();
        EXPECT_EQ(amountOf(std::string(c.line)), debits.toString()) << "the G/L preview";

        const int id = receipt().CrReceiptId();
        ASSERT_NO_FATAL_FAILURE(saveAndExpectStoredAsShown(c.distributions));
        EXPECT_EQ(c.rows, Value("select list(AMOUNT, ' ') from (select x.AMOUNT from CR_RECEIPT_DETAIL_DISTS x "
                                "join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where "
                                "d.CR_RECEIPT_ID = " +
                                std::to_string(id) + " order by x.CR_RECEIPT_DETAIL_DIST_ID)"));
    }

    // The ledger's chart for a deposit of fund 100; the due-to and due-from
    // accounts are named, never posted.
    addDepositChart();
    // The quick code "Twin", picked from its list as the clerk picks it, and
    // its line's quantity typed: the line is computed again at the code's
    // rate and spread the same way.
    Exec(
        "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
        "QUICK_CODE_DESCR_UPPER) values (1, 5, 'Twin', 'y', 'TWIN')");
    Exec(
        "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
        "values (1, 1, 40)");
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    TIncCombo& quick = *frame().cbQuickCode();
    QTest::mouseClick(&quick, Qt::LeftButton, {}, quick.ButtonRect().center());
    ASSERT_TRUE(quick.ListVisible());
    const int row = quick.IndexOfText("Twin");
    ASSERT_GE(row, 0);
    QTest::mouseClick(quick.ListWindow(), Qt::LeftButton, {}, quick.ListWindow()->RowRect(row).center());
    QApplication::processEvents();
    ASSERT_EQ(receipt().CRReceiptDetails().Count(), 1);
    ASSERT_EQ(shownAmount(), "$2.02");
    ASSERT_NO_FATAL_FAILURE(activate());  // from the closed list
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColQuantity, "1.5"));
    typeCash("100");
    ASSERT_EQ(shownAmount(), "$3.02");
    const std::string picked = std::to_string(receipt().CrReceiptId());
    ASSERT_NO_FATAL_FAILURE(saveAndExpectStoredAsShown(2));
    EXPECT_EQ("1.5100 1.5100", Value("select list(AMOUNT, ' ') from (select x.AMOUNT from CR_RECEIPT_DETAIL_DISTS x "
                                     "join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID "
                                     "where d.CR_RECEIPT_ID = " +
                                     picked + " order by x.CR_RECEIPT_DETAIL_DIST_ID)"));

    std::vector<int32_t> created;
    ASSERT_NO_THROW(created = depositUndeposited());
    ASSERT_EQ(created.size(), 1u);
    const std::string deposit = std::to_string(created.front());
    EXPECT_EQ("58.3700", AmountOf("select sum(AMOUNT_DUE) from CR_RECEIPTS"));
    EXPECT_EQ("58.3700", AmountOf("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = " + deposit));
    EXPECT_EQ("58.3700", AmountOf("select sum(AMOUNT) from GL_TRX_ENTRIES where ACCOUNT_CODE = '10100'"));
    EXPECT_EQ("0.0000", AmountOf("select coalesce(sum(AMOUNT), 0) from GL_TRX_ENTRIES")) << "balanced";
    EXPECT_EQ(AmountsWithAFractionOfACent(), std::vector<std::string>{});
}

// A quantity keeps its four decimals through its cell: shown whole,
// started on whole in its editor, and the same after the clerk only passed
// through it.
TEST_F(CrReceiptsWholeCents, TheQtyCellShowsAndKeepsTheQuantitysFourDecimals)
{
    struct Case {
        const char* name;
        const char* typed;  // into the Qty cell; nothing: F2 and Tab
        const char* quantity;
        const char* shownQuantity;
        const char* shownAmount;
    };
    const Case cases[] = {
        {"typed", "1.3333", "1.3333", "1.3333", "$3.33"},
        {"passed_through", "", "1.3333", "1.3333", "$3.33"},
        {"typed_whole", "2", "2.0000", "2.00", "$5.00"},
        {"whole_passed_through", "", "2.0000", "2.00", "$5.00"},
    };
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    ASSERT_NO_FATAL_FAILURE(typeLine("FLAT"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!*c.typed) {
            QLineEdit* editor = crtest::OpenGridCell(*frame().cxgCRReceiptDetails(), 0, mrwColQuantity, {});
            ASSERT_TRUE(editor) << "F2 opens the cell's editor";
            EXPECT_EQ(editor->text().toStdString(), c.shownQuantity);
            QTest::keyClick(editor, Qt::Key_Tab);
            QApplication::processEvents();
        } else {
            ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColQuantity, c.typed));
        }
        EXPECT_EQ(receipt().CRReceiptDetails().ItemAt(0)->Quantity().toString(), c.quantity);
        EXPECT_EQ(shown(mrwColQuantity), c.shownQuantity);
        EXPECT_EQ(shownAmount(), c.shownAmount);
    }
}

TEST_F(CrReceiptsWholeCents, AnAmountALineCannotHoldIsRefusedAndTheCellKeepsItsAmountAndTheNextKeys)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "5"));
    ASSERT_EQ(receipt().CRReceiptDetails().ItemAt(0)->Amount().toString(), "5.0000");

    // The program's error dialog takes the focus while it shows, as it does
    // on the clerk's screen, and is closed with OK.
    std::vector<std::string> shown;
    const auto answer = [&shown](QDialog& d) {
        d.show();
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d);
        QApplication::processEvents();
        shown.push_back(d.findChild<QLabel*>("lblUserError")->text().toStdString());
        d.done(mrOk);
    };
    presenter.QueueDialog(answer);
    presenter.QueueDialog(answer);  // a second one would be one too many
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "10000000000"));
    ASSERT_NO_FATAL_FAILURE(activate());
    QApplication::processEvents();
    EXPECT_EQ(shown, std::vector<std::string>{"A receipt line may hold at most $9,999,999,999.99.  Please check the "
                                              "amount and enter it again."});
    EXPECT_EQ(receipt().CRReceiptDetails().ItemAt(0)->Amount().toString(), "5.0000");
    EXPECT_EQ(shownAmount(), "$5.00");
    EXPECT_EQ(lines().currentIndex().column(), mrwColAmount) << "the clerk stays on the amount";

    // The clerk's next keys are the amount's.
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(receipt().CRReceiptDetails().ItemAt(0)->Amount().toString(), "7.0000");
    EXPECT_EQ(receipt().CRReceiptDetails().ItemAt(0)->Memo, "");
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
