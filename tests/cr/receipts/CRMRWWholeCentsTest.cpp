// The receipts window keeps money in the whole cents it shows: a line and
// the cash typed by the clerk with a third decimal are saved as the window
// showed them, in the receipt and in its line, distribution and bank rows;
// and an amount a line cannot hold is refused while the cell keeps its
// amount and the clerk's next keys stay in it.
#include "CRMRWFrm.h"

#include <QLineEdit>
#include <QTableView>

#include "CrReceiptsWindowTest.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorGridView.h"

namespace {

using crtest::kCrMrwAllRights;

class CrReceiptsWholeCents : public crtest::CrReceiptsWindow {
protected:
    // The window on the clerk's new receipt, active as the clerk's is.
    void startNewReceipt()
    {
        open();
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    }
    TCRMRWDetailFrame& frame() const { return *form->frameReceipt(); }
    QTableView& lines() const { return *frame().cxgCRReceiptDetails()->TableView(); }
    // The first line on the code NONE, typed.
    void typeNoneLine()
    {
        frame().FocusTransactionCodes();
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), "NONE");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(receipt().CRReceiptDetails().Count(), 1);
    }
    // Types into the line's cell as the clerk does: the first key opens the
    // cell's editor, the rest go to that editor, Tab leaves it.
    void typeIntoCell(int column, const char* text)
    {
        lines().setFocus();
        frame().cxgCRReceiptDetails()->SetFocusedCell(0, column);
        QApplication::processEvents();
        QTest::keyClicks(&lines(), QString::fromLatin1(text).left(1));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor)) << "the cell's editor is open";
        QTest::keyClicks(editor, QString::fromLatin1(text).mid(1));
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
    }
    std::string shownAmount() const { return lines().model()->index(0, mrwColAmount).data().toString().toStdString(); }
    // A text the window shows, as the amount it reads.
    static std::string amountOf(const QString& shown) { return TextToCurr(qor::qStringToAnsi(shown)).toString(); }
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
        ASSERT_NO_FATAL_FAILURE(typeNoneLine());
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "1.234"));
        TQORCurrencyEdit* cash = frame().edtCashAmountPaid();
        cash->setFocus();
        cash->selectAll();
        QTest::keyClicks(cash, c.cash);
        QTest::keyClick(cash, Qt::Key_Tab);
        QApplication::processEvents();

        EXPECT_EQ(shownAmount(), "$1.23");
        EXPECT_EQ(frame().lblAmountDue()->text().toStdString(), "$1.23");
        EXPECT_EQ(frame().lblTotalAmountPaid()->text().toStdString(), c.paid);
        EXPECT_EQ(frame().lblChangeDue()->text().toStdString(), c.change);
        EXPECT_EQ(amountOf(cash->text()), amountOf(QString::fromLatin1(c.paid)));
        const std::string shown = amountOf(frame().lblAmountDue()->text()) + " " + amountOf(cash->text()) + " " +
                                  amountOf(frame().lblTotalAmountPaid()->text()) + " " +
                                  amountOf(frame().lblChangeDue()->text());
        const std::string line = amountOf(QString::fromStdString(shownAmount()));
        const int id = receipt().CrReceiptId();

        presenter.Messages.clear();
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
        const std::string key = std::to_string(id);
        const auto stored = [&](const char* column) {
            return AmountOf(std::string("select ") + column + " from CR_RECEIPTS where CR_RECEIPT_ID = " + key);
        };
        EXPECT_EQ(shown, stored("AMOUNT_DUE") + " " + stored("CASH_AMOUNT_PAID") + " " + stored("TOTAL_AMOUNT_PAID") +
                             " " + stored("CHANGE_DUE"));
        // One line, one distribution and one bank row, each of the line's amount.
        EXPECT_EQ("1 1 1",
                  Value("select (select count(*) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key +
                        ") || ' ' || (select count(*) from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d "
                        "on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = " +
                        key + ") || ' ' || (select count(*) from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + key +
                        ") from RDB$DATABASE"));
        EXPECT_EQ(line, AmountOf("select AMOUNT from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key));
        EXPECT_EQ(line, StoredDistTotal(id));
        EXPECT_EQ(line, StoredBankTotal(id));
    }
}

TEST_F(CrReceiptsWholeCents, AnAmountALineCannotHoldIsRefusedAndTheCellKeepsItsAmountAndTheNextKeys)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    ASSERT_NO_FATAL_FAILURE(typeNoneLine());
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
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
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
