// The returned-item pages of the cash adjustments window on a real ledger
// database, offscreen: the messages of each page, the search of deposited
// receipts, the new returned-item receipt, the review, and Finish returning
// the chosen receipt or saving the new one (also after a failed apply, which
// must leave nothing for the retry to write twice); under each posting
// option, what a returned check leaves in the ledger and on the bank
// reconciliation's G/L page; with transmittals in use and without, a
// returned receipt on the bank reconciliation and the void in Cash
// Management of a deposit one of whose receipts was returned, and a
// deposit's histories (returned, voided, deposited again, cleared first,
// split over two accounts) through the next statement's new, Save, resume,
// View Report and Finish; and a Window code made in its own window,
// followed through a receipt, a deposit and a new returned item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "BBBankAccountEntries.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CRCMWFrm.h"
#include "CRCMWQuickSearchFrm.h"
#include "CRCatFrm.h"
#include "CRCatNewReceiptFrme.h"
#include "CRComboTranCodes.h"
#include "CRCustomerBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRDepositVoid.h"
#include "CRListRows.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWFrm.h"
#include "CRMRWListViewFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMRWTransWindowFrm.h"
#include "CRMRWTransWindowFrme.h"
#include "CRMTWDetailFrme.h"
#include "CRMTWFrm.h"
#include "CRMainWindowContext.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRUserOption.h"
#include "CrBRTClickLabel.h"
#include "CrBRTFrames.h"
#include "CrBRTFrm.h"
#include "CrBRTGridModel.h"
#include "CrDepositsTestDb.h"
#include "CrMainWindowStandIn.h"
#include "CrPayerTyping.h"
#include "CrTyping.h"
#include "IncCombo.h"
#include "KYSClock.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "RightsTestDb.h"
#include "TestSupport.h"

namespace {

class CrCatReturnItemWindow : public crtest::CrConsolidationDb {
protected:
    void SetUp() override
    {
        CrConsolidationDb::SetUp();
        TCrConsolidationFactory::RegisterLedgerConsolidations();
        clock = std::make_unique<TScopedKysClock>(crtest::kConsolidationToday);
        clerk = std::make_unique<qortest::UserWithRights>(
            db, "clerk",
            std::vector<std::string>{"cr_cash_adjustments", "cr_return_receipts", "cr_upd_current_fiscal_year",
                                     "cr_upd_prior_fiscal_year"});
        smith = Deposited("SMITH", 901);
        jones = Deposited("JONES", 902);
        // FLAT takes 2.50 a unit, as its row. The line grid's code combo
        // reads the codes of this database afresh.
        Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 2.5 where TRANS_CODE = 'FLAT'");
        CrTranCodesConfigure().ClearCodeCache();
        window = new TCRCatForm();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (window) {
            if (window->Entering()) window->btnCancelClick();
            delete window.data();
        }
        clerk.reset();
        clock.reset();
        CrConsolidationDb::TearDown();
    }
    // A receipt of 25.00 (or `amount`) of the payer in deposit `depositId` of GEN.
    int Deposited(const char* payer, int depositId, const char* amount = "25.00")
    {
        const int id = SaveReceipt(TCrReceiptStatusEnum::esDeposited, "d", "d", "NONE", amount, payer);
        // The name the list searches, as the receipts window stores it.
        Exec("update CR_RECEIPTS set CUSTOMER_NAME_UPPER = upper(CUSTOMER_NAME)");
        const std::string key = std::to_string(depositId);
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, CR_DEPT_ID) values (" +
            key + ", 1, 'GEN', '2025-12-10', " + amount + ", 'd', 'n', 5)");
        Exec(
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
            "values (" +
            key + "0, " + key + ", " + std::to_string(id) + ", 'n')");
        return id;
    }
    int Page() const { return window->Pages()->currentIndex(); }
    std::string LastMessage() const
    {
        return presenter.Messages.empty() ? std::string() : presenter.Messages.back().Text;
    }
    // New, Return Item dated today, Next to the reason page.
    void StartReturn()
    {
        window->btnNew()->click();
        window->rbReturnItem()->setChecked(true);
        window->dteTransactionDate()->SetDateValue(crtest::kConsolidationToday);
        window->btnNext()->click();
    }
    // Search on the payer's name; the receipts listed.
    int SearchPayer(const char* payer)
    {
        window->cbPayerName()->AssignText(payer);
        window->btnSearchClick();
        return window->lvReceipts()->topLevelItemCount();
    }
    void Check(int row) { window->lvReceipts()->topLevelItem(row)->setCheckState(0, Qt::Checked); }
    std::string Returned() { return Count("CR_RECEIPTS where CR_ORIG_RECEIPT_RETURNED_ID = " + std::to_string(smith)); }

    std::unique_ptr<qortest::UserWithRights> clerk;
    std::unique_ptr<TScopedKysClock> clock;
    QPointer<TCRCatForm> window;
    int smith = 0, jones = 0;
};

TEST_F(CrCatReturnItemWindow, EachPageRefusesWhatIsMissingAndTheSearchChoosesOneReceipt)
{
    window->btnNew()->click();
    ASSERT_TRUE(window->rbReturnItem()->isEnabled());
    window->rbReturnItem()->setChecked(true);
    EXPECT_TRUE(window->btnNext()->isEnabled());
    EXPECT_FALSE(window->btnFinish()->isEnabled());
    EXPECT_EQ("", window->cbBankAccount()->Text());
    // Page 0 needs the date.
    window->btnNext()->click();
    EXPECT_EQ(0, Page());
    EXPECT_EQ(kCrCatDateFirst, LastMessage());
    window->dteTransactionDate()->SetDateValue(crtest::kConsolidationToday);
    window->btnNext()->click();
    ASSERT_EQ(1, Page()) << LastMessage();
    EXPECT_EQ("Returned Item", window->memReturnReason()->toPlainText());
    // Page 1 needs a reason.
    window->memReturnReason()->setPlainText("  ");
    window->btnNext()->click();
    EXPECT_EQ(1, Page());
    EXPECT_EQ(kCrCatReasonFirst, LastMessage());
    window->memReturnReason()->setPlainText("Bounced check");
    window->btnNext()->click();
    ASSERT_EQ(2, Page());

    // Page 2: a search needs a field; amount and check number warn first.
    window->btnSearchClick();
    EXPECT_EQ(kCrCatSearchFieldFirst, LastMessage());
    window->edtCheckNumber()->setText("1234");
    presenter.QueueAnswer(mrNo);
    window->btnSearchClick();
    EXPECT_EQ(kCrCatSlowSearch, LastMessage());
    EXPECT_EQ(0, window->lvReceipts()->topLevelItemCount());
    presenter.QueueAnswer(mrYes);
    window->btnSearchClick();
    EXPECT_EQ(2, window->lvReceipts()->topLevelItemCount());
    window->edtCheckNumber()->clear();
    ASSERT_EQ(1, SearchPayer("SMITH"));
    QTreeWidgetItem* row = window->lvReceipts()->topLevelItem(0);
    EXPECT_EQ("SMITH", row->text(2).toStdString());
    EXPECT_EQ("Deposited", row->text(3).toStdString());
    window->lvReceipts()->setCurrentItem(row);
    EXPECT_EQ("1234", window->findChild<QLabel*>("lblCheckNumbers")->text().toStdString());

    // Two checked receipts are refused; none asks for a voucher.
    window->cbPayerName()->AssignText("");
    window->dteBeginDate()->SetDateValue(qor::DateTime::fromDate(2020, 1, 1));
    window->btnSearchClick();
    ASSERT_EQ(2, window->lvReceipts()->topLevelItemCount());
    window->btnNext()->click();
    EXPECT_EQ(kCrCatNoneSelected, LastMessage());
    EXPECT_EQ(2, Page());
    Check(0);
    Check(1);
    window->btnNext()->click();
    EXPECT_EQ(kCrCatOneReceiptOnly, LastMessage());
    EXPECT_EQ(2, Page());
    window->lvReceipts()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);

    // One receipt goes straight to the review; Back returns to the search.
    window->btnNext()->click();
    ASSERT_EQ(4, Page());
    ASSERT_NE(nullptr, window->ReturnRules());
    EXPECT_TRUE(window->btnFinish()->isEnabled());
    const std::string summary = window->memSummary()->toPlainText().toStdString();
    EXPECT_NE(std::string::npos, summary.find("A returned receipt will be created: "));
    EXPECT_NE(std::string::npos, summary.find("   Amount: " + CurrToDisplay(qor::Money::parse("-25.00"))));
    EXPECT_NE(std::string::npos, summary.find("A reversing G/L transaction will be added: "));
    window->resize(640, 560);
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CRCatFormReturnReview");
    window->btnBack()->click();
    EXPECT_EQ(2, Page());
    EXPECT_EQ(nullptr, window->ReturnRules());
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CRCatFormReturnSearch");
    // Cancel leaves the receipt as it was.
    window->btnCancel()->click();
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ(0, Page());
    EXPECT_EQ("0", Returned());
}

TEST_F(CrCatReturnItemWindow, FinishReturnsTheChosenReceiptOnceEvenAfterAFailedApply)
{
    StartReturn();
    window->memReturnReason()->setPlainText("Bounced check");
    window->btnNext()->click();
    ASSERT_EQ(1, SearchPayer("SMITH"));
    Check(0);
    window->btnNext()->click();
    ASSERT_EQ(4, Page());
    const std::string transactions = Count("GL_TRX_TRANSACTIONS");

    // The database refuses the returned-item deposit: nothing stays.
    Exec("create exception cr_cat_return_refused 'refused by the test'");
    Exec(
        "create trigger cr_cat_return_refuse for CR_DEPOSITS before insert as begin exception "
        "cr_cat_return_refused; end");
    EXPECT_ANY_THROW(window->btnFinishClick());
    EXPECT_TRUE(window->Entering());
    EXPECT_EQ(4, Page());
    EXPECT_EQ("0", Returned());
    EXPECT_EQ(transactions, Count("GL_TRX_TRANSACTIONS"));
    Exec("drop trigger cr_cat_return_refuse");

    window->btnFinishClick();
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ(0, Page());
    ASSERT_EQ("1", Returned());
    const std::string reversing =
        Value("select CR_RECEIPT_ID from CR_RECEIPTS where CR_ORIG_RECEIPT_RETURNED_ID = " + std::to_string(smith));
    EXPECT_EQ("y", Value("select HASBEENRETURNED_YN from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(smith)));
    EXPECT_EQ("Bounced check",
              Value("select VOID_REASON from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(smith)));
    // One "n" deposit for GEN with minus the receipt, one reversing transaction.
    EXPECT_EQ("GEN -25.0000 2025-12-14",
              Value("select d.BANK_ACCOUNT_CODE || ' ' || d.CR_DEPOSIT_AMOUNT || ' ' || d.CR_DEPOSIT_DATE from "
                    "CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where d.STATUS = "
                    "'n' and t.CR_RECEIPT_ID = " +
                    reversing));
    EXPECT_EQ("1", Count("CR_DEPOSITS where STATUS = 'n'"));
    EXPECT_EQ(std::to_string(std::stoi(transactions) + 1), Count("GL_TRX_TRANSACTIONS"));
    // The reversing transaction is described by the clerk's return reason.
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS where DESCRIPTION = 'Bounced check'"));
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS where DESCRIPTION = 'RETURNED ITEM'"));
    // The returned receipt is no longer offered.
    StartReturn();
    window->btnNext()->click();
    EXPECT_EQ(0, SearchPayer("SMITH"));
}

// The review names what Finish stores: a deposited receipt is reversed,
// so a refund (a receipt of minus 5.00) comes back as plus 5.00 in the
// returned receipt and in cash management.
TEST_F(CrCatReturnItemWindow, TheReviewShowsTheAmountTheReturnStores)
{
    Deposited("REFUND", 903, "-5.00");
    const struct {
        const char* payer;
        const char* returned;
    } cases[] = {{"SMITH", "-25.00"}, {"REFUND", "5.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payer);
        StartReturn();
        window->btnNext()->click();
        ASSERT_EQ(1, SearchPayer(c.payer));
        Check(0);
        window->btnNext()->click();
        ASSERT_EQ(4, Page()) << LastMessage();
        const std::string shown = CurrToDisplay(crtest::CrMoney(c.returned));
        const std::string summary = window->memSummary()->toPlainText().toStdString();
        EXPECT_NE(std::string::npos, summary.find("   Amount: " + shown + "\n")) << summary;
        EXPECT_NE(std::string::npos, summary.find("   Total Amount: " + shown + "\n")) << summary;
        window->btnFinishClick();
        ASSERT_FALSE(window->Entering());
        const std::string original =
            Value(std::string("select CR_RECEIPT_ID from CR_RECEIPTS where CUSTOMER_NAME = '") + c.payer +
                  "' and CR_ORIG_RECEIPT_RETURNED_ID is null");
        const std::string reversing = " from CR_RECEIPTS where CR_ORIG_RECEIPT_RETURNED_ID = " + original;
        EXPECT_EQ(crtest::CrMoney(c.returned), crtest::CrMoney(AmountOf("select AMOUNT_DUE" + reversing).c_str()));
        EXPECT_EQ(crtest::CrMoney(c.returned),
                  crtest::CrMoney(AmountOf("select d.CR_DEPOSIT_AMOUNT from CR_DEPOSITS d join CR_DEPOSIT_DETAILS t "
                                           "on t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where d.STATUS = 'n' and "
                                           "t.CR_RECEIPT_ID = (select CR_RECEIPT_ID" +
                                           reversing + ")")
                                      .c_str()));
    }
}

// The new returned-item receipt of JONES: New, Return Item, "Create a new
// returned item receipt" with the reason "NSF check", Next to its page.
class CrCatNewReceiptWindow : public CrCatReturnItemWindow {
protected:
    void StartNewReceipt(const char* reason = "NSF check")
    {
        StartReturn();
        window->rbNewReceipt()->setChecked(true);
        window->memReturnReason()->setPlainText(reason);
        window->btnNext()->click();
    }
    TCrCatNewReceiptFrame& Frame() const { return *window->NewReceiptFrame(); }
    TCRReceipt& NewReceipt() const { return window->ReturnRules()->Receipt(); }
    // Payment method, check number, the amount typed as the clerk types it
    // and left, one NONE line of -25.00.
    void FillNewReceipt()
    {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.data());
        Frame().cbCrPaymentTypeId()->SelectByKey("6");
        Frame().edtCheckNumbers()->setText("5150");
        crtest::TypeOver(*Frame().edtCheckAmountPaid(), "25.00");
        TypeLine(NewReceipt(), "NONE", crtest::CrMoney("-25.00"));
        QApplication::processEvents();
    }
    // The ledger entries to the account of fund 100 made by the transactions
    // the condition selects, summed.
    std::string LedgerTotal(const std::string& transactions, const char* account)
    {
        return AmountOf(
            "select coalesce(sum(e.AMOUNT), 0) from GL_TRX_ENTRIES e join GL_TRX_TRANSACTIONS t on "
            "t.TRANSACTION_CYCLE_CODE = e.TRANSACTION_CYCLE_CODE and t.TRANSACTION_CYCLE_MDATE = "
            "e.TRANSACTION_CYCLE_MDATE and t.TRANSACTION_CYCLE_NBR = e.TRANSACTION_CYCLE_NBR where " +
            transactions + " and e.FUND_CODE = '100' and e.ACCOUNT_CODE = '" + account + "'");
    }
    // Payment method and check number, then a line as the clerk enters it:
    // "+" under the grid, its code typed, then its quantity or amount (the
    // other left empty); the line is the row'th.
    void EnterLine(const char* code, const char* quantity, const char* amount = "", int row = 0)
    {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.data());
        Frame().cbCrPaymentTypeId()->SelectByKey("6");
        Frame().edtCheckNumbers()->setText("5150");
        TQorGridView& grid = *Frame().cxgCRReceiptDetails();
        QTest::mouseClick(grid.NavigatorButton(7), Qt::LeftButton);
        grid.TableView()->setFocus();
        grid.SetFocusedCell(row, mrwColTransCode);
        QApplication::processEvents();
        // The first key opens the cell's editor, which takes the rest.
        for (const char* key = code; *key; ++key) QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(NewReceipt().CRReceiptDetails().Count(), row + 1);
        ASSERT_EQ(NewReceipt().CRReceiptDetails().ItemAt(row)->TransactionCode(), code);
        if (*quantity) {
            ASSERT_NO_FATAL_FAILURE(crtest::TypeIntoGridCell(grid, row, mrwColQuantity, quantity));
            ASSERT_NO_FATAL_FAILURE(crtest::TypeIntoGridCell(grid, row, mrwColQuantity, ""));
        }
        if (*amount) {
            ASSERT_NO_FATAL_FAILURE(crtest::TypeIntoGridCell(grid, row, mrwColAmount, amount));
        }
    }
};

TEST_F(CrCatNewReceiptWindow, ANewReturnedReceiptIsEnteredReviewedAndSavedOnceEvenAfterAFailedApply)
{
    StartNewReceipt();
    ASSERT_EQ(3, Page()) << LastMessage();
    ASSERT_TRUE(window->NewReceiptBound());
    // A new receipt on the window's date, already a returned item.
    EXPECT_EQ(crtest::kConsolidationToday.days(), NewReceipt().PaymentDate());
    EXPECT_EQ(crtest::kConsolidationToday.days(), NewReceipt().TransactionDate());
    EXPECT_EQ(TCrReceiptStatusEnum::esReturned, NewReceipt().CurrentStatus());
    EXPECT_EQ("NSF check", NewReceipt().VoidReason());
    EXPECT_EQ("Clerk", Frame().cbCrdeptid()->Text());
    EXPECT_EQ(crtest::kConsolidationToday, Frame().edtPaymentDate()->DateValue());
    FillNewReceipt();
    // Leaving the amount made it negative.
    EXPECT_EQ(crtest::CrMoney("-25.00"), TextToCurr(qor::qStringToAnsi(Frame().edtCheckAmountPaid()->text())));
    window->resize(760, 600);
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CRCatFormNewReturnedReceipt");

    window->btnNext()->click();
    ASSERT_EQ(4, Page()) << LastMessage();
    EXPECT_EQ(crtest::CrMoney("-25.00"), NewReceipt().CheckAmountPaid());
    const std::string summary = window->memSummary()->toPlainText().toStdString();
    EXPECT_NE(std::string::npos, summary.find("   Amount: " + CurrToDisplay(crtest::CrMoney("-25.00"))));
    EXPECT_NE(std::string::npos, summary.find("   Total Amount: " + CurrToDisplay(crtest::CrMoney("-25.00"))));
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CRCatFormNewReturnedReview");
    // Back shows the entry again, as typed.
    window->btnBack()->click();
    ASSERT_EQ(3, Page());
    EXPECT_TRUE(window->NewReceiptBound());
    EXPECT_EQ("5150", Frame().edtCheckNumbers()->text().toStdString());
    window->btnNext()->click();
    ASSERT_EQ(4, Page()) << LastMessage();

    // The database refuses the returned-item deposit: nothing stays.
    const std::string transactions = Count("GL_TRX_TRANSACTIONS");
    Exec("create exception cr_cat_new_refused 'refused by the test'");
    Exec("create trigger cr_cat_new_refuse for CR_DEPOSITS before insert as begin exception cr_cat_new_refused; end");
    EXPECT_ANY_THROW(window->btnFinishClick());
    EXPECT_TRUE(window->Entering());
    EXPECT_EQ(4, Page());
    EXPECT_EQ("0", Count("CR_RECEIPTS where VOID_REASON = 'NSF check'"));
    EXPECT_EQ(transactions, Count("GL_TRX_TRANSACTIONS"));
    Exec("drop trigger cr_cat_new_refuse");

    window->btnFinishClick();
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ(0, Page());
    EXPECT_FALSE(window->NewReceiptBound());
    ASSERT_EQ("1", Count("CR_RECEIPTS where VOID_REASON = 'NSF check'"));
    const std::string id = Value("select CR_RECEIPT_ID from CR_RECEIPTS where VOID_REASON = 'NSF check'");
    // Paid back by check in full: no cash, no change.
    EXPECT_EQ("-25.0000 0.0000 -25.0000 -25.0000 0.0000 5150",
              Value("select AMOUNT_DUE || ' ' || CASH_AMOUNT_PAID || ' ' || CHECK_AMOUNT_PAID || ' ' || "
                    "TOTAL_AMOUNT_PAID || ' ' || CHANGE_DUE || ' ' || CHECK_NUMBERS from CR_RECEIPTS where "
                    "CR_RECEIPT_ID = " +
                    id));
    // One "n" deposit per bank account and one transaction.
    EXPECT_EQ("1", Count("CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where "
                         "d.STATUS = 'n' and t.CR_RECEIPT_ID = " +
                         id));
    EXPECT_EQ("-25.0000", StoredBankTotal(std::stoi(id)));
    EXPECT_EQ(std::to_string(std::stoi(transactions) + 1), Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("1", Count("CR_RECEIPTS where CR_RECEIPT_ID = " + id));
}

// A new returned receipt whose one line is 0.00 has nothing to deposit or
// post, as any receipt of zero: Finish stores it with its number and
// without lines, and makes no returned-item deposit and no ledger row,
// whatever the posting option.
TEST_F(CrCatNewReceiptWindow, ANewReturnedReceiptOfZeroIsSavedWithItsNumberAndNothingToDepositOrPost)
{
    for (const char* posting : {"d", "r", "n"}) {
        SCOPED_TRACE(posting);
        Options(posting);
        const std::string reason = std::string("Zero under ") + posting;
        StartNewReceipt(reason.c_str());
        ASSERT_EQ(3, Page()) << LastMessage();
        ASSERT_NO_FATAL_FAILURE(EnterLine("NONE", "", "0"));
        window->btnNext()->click();
        ASSERT_EQ(4, Page()) << LastMessage();
        const std::string transactions = Count("GL_TRX_TRANSACTIONS");
        const std::string deposits = Count("CR_DEPOSITS");
        try {
            window->btnFinishClick();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            window->btnCancelClick();
            continue;
        }
        EXPECT_FALSE(window->Entering());
        const std::string id = Value("select CR_RECEIPT_ID from CR_RECEIPTS where VOID_REASON = '" + reason + "'");
        ASSERT_FALSE(id.empty());
        EXPECT_NE("0", Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + id));
        EXPECT_EQ(std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esReturned)),
                  Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CR_RECEIPT_ID = " + id));
        for (const char* table : {"CR_RECEIPT_DETAILS", "CR_RECEIPT_BANKS", "CR_DEPOSIT_DETAILS"})
            EXPECT_EQ("0", Count(std::string(table) + " where CR_RECEIPT_ID = " + id)) << table;
        EXPECT_EQ(deposits, Count("CR_DEPOSITS"));
        EXPECT_EQ(transactions, Count("GL_TRX_TRANSACTIONS"));
    }
}

// A line computed from the quantity typed into its cell (which keeps its
// four decimals when the clerk passes through it) and a check amount typed
// with a third decimal are saved negated in the whole cents the page
// showed: the receipt, its line and bank rows and the deposit hold what the
// page showed, and no amount stored holds a fraction of a cent.
TEST_F(CrCatNewReceiptWindow, AComputedLineAndATypedCheckAreSavedInTheCentsThePageShowed)
{
    struct Case {
        const char* code;  // FLAT: 2.50 a unit; TWIN: two rows of 1.0083
        const char* quantity;
        const char* shownQuantity;
        const char* check;  // typed
        const char* shown;  // the line and the check, negated
    };
    const Case cases[] = {{"FLAT", "0.402", "0.4020", "1.005", "-1.01"},
                          {"FLAT", "1.07", "1.07", "2.675", "-2.68"},
                          {"FLAT", "1.3333", "1.3333", "3.333", "-3.33"},
                          // 2.0166 x 1.5 = 3.0249: the rows spread the line, not 1.51 + 1.52
                          {"TWIN", "1.5", "1.50", "3.02", "-3.02"}};
    AddCode(40, "TWIN", 1);
    Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 2.0166 where CR_TRANSACTION_CODE_ID = 40");
    AddCodeRow(401, 40, 1, "1.0083");
    AddCodeRow(402, 40, 1, "1.0083");
    CrTranCodesConfigure().ClearCodeCache();
    CrTranCodesSearchConfigure().ClearCodeCache();
    const auto amountOf = [](const QString& shown) { return TextToCurr(qor::qStringToAnsi(shown)).toString(); };
    int entered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        const std::string reason = "NSF check " + std::to_string(++entered);
        StartNewReceipt(reason.c_str());
        ASSERT_EQ(3, Page()) << LastMessage();
        ASSERT_NO_FATAL_FAILURE(EnterLine(c.code, c.quantity));
        crtest::TypeOver(*Frame().edtCheckAmountPaid(), c.check);

        const TQorGridView& grid = *Frame().cxgCRReceiptDetails();
        const QAbstractItemModel& lines = *grid.TableView()->model();
        EXPECT_EQ(qortest::shownCellText(*grid.TableView(), lines.index(0, mrwColQuantity)).toStdString(),
                  c.shownQuantity);
        const std::string line = amountOf(qortest::shownCellText(*grid.TableView(), lines.index(0, mrwColAmount)));
        const std::string check = amountOf(Frame().edtCheckAmountPaid()->text());
        EXPECT_EQ(line, qor::Money::parse(c.shown).toString());
        EXPECT_EQ(check, qor::Money::parse(c.shown).toString());
        window->btnNext()->click();
        ASSERT_EQ(4, Page()) << LastMessage();
        window->btnFinishClick();
        ASSERT_EQ(0, Page());

        const std::string id = Value("select CR_RECEIPT_ID from CR_RECEIPTS where VOID_REASON = '" + reason + "'");
        EXPECT_EQ(Value("select AMOUNT_DUE || ' ' || CHECK_AMOUNT_PAID || ' ' || TOTAL_AMOUNT_PAID from CR_RECEIPTS "
                        "where CR_RECEIPT_ID = " +
                        id),
                  line + " " + check + " " + check);
        EXPECT_EQ(Value("select QUANTITY || ' ' || AMOUNT from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + id),
                  qor::Money::parse(c.quantity).toString() + " " + line);
        EXPECT_EQ(StoredBankTotal(std::stoi(id)), line);
        EXPECT_EQ(StoredDistTotal(std::stoi(id)), line) << "the rows add up to the line, negated with it";
        EXPECT_EQ(Value("select d.CR_DEPOSIT_AMOUNT || '' from CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on "
                        "t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where t.CR_RECEIPT_ID = " +
                        id),
                  line);
    }
    EXPECT_EQ(AmountsWithAFractionOfACent(), std::vector<std::string>{});
}

// A new returned receipt reverses whatever its line's code computes: the
// rows of a flat code's line, spread from the code's rates, carry the
// line's sign as a None line's do, and so do its bank row, its deposit and
// its ledger entries.
TEST_F(CrCatNewReceiptWindow, AFlatLineOfANewReturnedReceiptReversesInItsRowsBankAndLedger)
{
    struct Case {
        const char* code;
        const char* quantity;
        const char* amount;  // typed into a None line
        const char* line;    // as stored, negated
        const char* rows;    // its distribution rows
    };
    const Case cases[] = {{"THIRDS", "2.5", "", "-2.50", "-0.8300 -0.8300 -0.8400"},
                          {"DOZEN", "1", "", "-12.50", "-12.5000"},
                          {"NONE", "", "5.00", "-5.00", "-5.0000"}};
    AddCode(41, "THIRDS", 1);
    AddCodeRow(411, 41, 1, "0.3333");
    AddCodeRow(412, 41, 1, "0.3333");
    AddCodeRow(413, 41, 1, "0.3334");
    AddCode(42, "DOZEN", 1);
    AddCodeRow(421, 42, 1, "12.5");
    Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 1 where CR_TRANSACTION_CODE_ID = 41");
    Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 12.5 where CR_TRANSACTION_CODE_ID = 42");
    CrTranCodesConfigure().ClearCodeCache();
    CrTranCodesSearchConfigure().ClearCodeCache();
    int entered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string reason = "NSF check " + std::to_string(++entered);
        StartNewReceipt(reason.c_str());
        ASSERT_EQ(3, Page()) << LastMessage();
        ASSERT_NO_FATAL_FAILURE(EnterLine(c.code, c.quantity, c.amount));
        crtest::TypeOver(*Frame().edtCheckAmountPaid(), c.line + 1);
        // The G/L preview takes the cash out.
        qor::Money previewCash;
        const TCrReceiptDetailDistEntries& preview = NewReceipt().GLPreview();
        for (int i = 0; i < preview.Count(); ++i)
            if (preview.ItemAt(i)->DebitAccount == "10100") previewCash += preview.ItemAt(i)->Amount;
        EXPECT_EQ(previewCash.toString(), crtest::CrMoney(c.line).toString());
        window->btnNext()->click();
        ASSERT_EQ(4, Page()) << LastMessage();
        window->btnFinishClick();
        ASSERT_EQ(0, Page());

        const std::string id = Value("select CR_RECEIPT_ID from CR_RECEIPTS where VOID_REASON = '" + reason + "'");
        const std::string line = crtest::CrMoney(c.line).toString();
        EXPECT_EQ(AmountOf("select AMOUNT from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + id), line);
        EXPECT_EQ(Value("select list(AMOUNT, ' ') from (select x.AMOUNT from CR_RECEIPT_DETAIL_DISTS x join "
                        "CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where "
                        "d.CR_RECEIPT_ID = " +
                        id + " order by x.CR_RECEIPT_DETAIL_DIST_ID)"),
                  c.rows);
        EXPECT_EQ(StoredBankTotal(std::stoi(id)), line);
        EXPECT_EQ(Value("select d.CR_DEPOSIT_AMOUNT || '' from CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on "
                        "t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where t.CR_RECEIPT_ID = " +
                        id),
                  line);
        // Cash (WATER's debit account) is credited and the revenue debited.
        const std::string posted = "t.DESCRIPTION = '" + reason + "'";
        const std::string reversed = (-crtest::CrMoney(c.line)).toString();
        EXPECT_EQ(LedgerTotal(posted, "10100"), line);
        EXPECT_EQ(LedgerTotal(posted, "40000"), reversed);

        // Its void (as an edit makes it) takes back exactly that; here in a
        // department that merges its entries.
        Department().SetConsjrnlenriesynBool(true);
        std::string number;
        TCRReceipt::FindCrReceipt(std::stoi(id))->VoidUndeposited(number);
        storage.ApplyUpdates();
        const std::string voided = "t.REFERENCE = '" + number + "'";
        EXPECT_EQ(LedgerTotal(voided, "10100"), reversed);
        EXPECT_EQ(LedgerTotal(voided, "40000"), line);
        const int voidId =
            std::stoi(Value("select CR_RECEIPT_ID from CR_RECEIPTS where CR_ORIG_RECEIPT_RETURNED_ID = " + id));
        EXPECT_EQ(StoredDistTotal(voidId), reversed);
        EXPECT_EQ(StoredBankTotal(voidId), reversed);
    }
}

// The new returned receipt's line grid keeps the rules of the receipts
// window: a flat line's amount is its code's (the cell is passed over), and
// a Window line's amount comes from the Transaction Window, which shows the
// code's own row for returning (revenue in Debit Nbr, cash in Credit Nbr).
// The receipt, its rows, bank row, deposit and ledger then reverse together.
TEST_F(CrCatNewReceiptWindow, AFlatAndAWindowLineOfANewReturnedReceiptReverseAsTheGridEntersThem)
{
    StartNewReceipt("NSF window");
    ASSERT_EQ(3, Page()) << LastMessage();
    TQorGridView& grid = *Frame().cxgCRReceiptDetails();
    ASSERT_NO_FATAL_FAILURE(EnterLine("FLAT", "2"));
    grid.SetFocusedCell(0, mrwColAmount);
    QApplication::processEvents();
    EXPECT_NE(grid.FocusedColumn(), mrwColAmount) << "a flat line's amount is not typed";

    ASSERT_NO_FATAL_FAILURE(EnterLine("WIN", "", "", 1));
    std::string shown;
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& transactions = dynamic_cast<TCRMRWTransWindowForm&>(dialog);
        TCRMRWTransWindowFrame& frame = *transactions.frameTransWindow();
        TQorGridView& rows = *frame.cxgCrReceiptDetailDistEntries();
        ASSERT_EQ(rows.DataSource()->RecordCount(), 1);
        shown = frame.CellText(0, twColDebitNbr) + " " + frame.CellText(0, twColCreditNbr);
        rows.DataSource()->SetValue(0, rows.Column(twColAmount)->Binding, QVariant(7.0));
        QTest::mouseClick(transactions.btnOK(), Qt::LeftButton);
    });
    grid.SetFocusedCell(1, mrwColDescription);
    QApplication::processEvents();
    grid.SetFocusedCell(1, mrwColAmount);
    QApplication::processEvents();
    ASSERT_EQ(presenter.Dialogs.size(), 1u) << "the amount opens the Transaction Window";
    EXPECT_EQ(shown, "100-000-40000.000 100-000-10100.000");
    const TCrReceiptDetailEntries& lines = NewReceipt().CRReceiptDetails();
    EXPECT_EQ(lines.ItemAt(0)->Amount(), crtest::CrMoney("-5.00"));
    EXPECT_EQ(lines.ItemAt(1)->Amount(), crtest::CrMoney("-7.00"));
    crtest::TypeOver(*Frame().edtCheckAmountPaid(), "12.00");
    window->btnNext()->click();
    ASSERT_EQ(4, Page()) << LastMessage();
    window->btnFinishClick();
    ASSERT_EQ(0, Page()) << LastMessage();

    const std::string id = Value("select CR_RECEIPT_ID from CR_RECEIPTS where VOID_REASON = 'NSF window'");
    const std::string returned = crtest::CrMoney("-12.00").toString();
    const std::string reversed = crtest::CrMoney("12.00").toString();
    EXPECT_EQ(AmountOf("select CHECK_AMOUNT_PAID from CR_RECEIPTS where CR_RECEIPT_ID = " + id), returned);
    EXPECT_EQ(AmountOf("select sum(AMOUNT) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + id), returned);
    EXPECT_EQ(StoredBankTotal(std::stoi(id)), returned);
    EXPECT_EQ(Value("select d.CR_DEPOSIT_AMOUNT || '' from CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on "
                    "t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where t.CR_RECEIPT_ID = " +
                    id),
              returned);
    // Cash (WATER's debit account) is credited and the revenue debited.
    EXPECT_EQ(LedgerTotal("t.DESCRIPTION = 'NSF window'", "10100"), returned);
    EXPECT_EQ(LedgerTotal("t.DESCRIPTION = 'NSF window'", "40000"), reversed);
}

// What a returned check does to the books under each way of posting, the
// options stored as the preferences store them and the department's
// "consolidate journal entries" as the departments window stores it: a
// receipt of 5.00 saved, deposited by Process Deposits and returned here;
// then a new returned item of a None line of 5.00 and a Flat line of two
// units (5.00). Either way cash is less by what the bank took back, the
// revenue is reversed and the clearing account is back at 0, every ledger
// transaction balances, and the bank reconciliation's G/L page equals the
// statement that the bank side reconciles.
struct CrReturnPostingCase {
    const char* name;
    const char* posting;  // "d" on Process Deposits, "r" per receipt
    bool consolidates;
    bool transmittals = false;      // departments use interdepartmental transmittals
    const char* history = nullptr;  // a row of CrDepositHistories::Histories()
};

void PrintTo(const CrReturnPostingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrCatReturnPosting : public CrCatNewReceiptWindow, public ::testing::WithParamInterface<CrReturnPostingCase> {
protected:
    void SetUp() override
    {
        // The reconciliation's classes take their slots before the storage opens.
        RegisterCrBankRecClasses(storage);
        RegisterBankAccountEntryClass(storage);
        CrCatNewReceiptWindow::SetUp();
        // The fixture's deposits were stored without their ledger rows; an
        // earlier statement cleared them.
        Exec("update CR_DEPOSITS set RECONCILED_YN = 'y'");
    }
    void TearDown() override
    {
        delete reconciliation.data();
        CrCatNewReceiptWindow::TearDown();
        storage.SetBbBankAccountEntriesClass(entries_);
        UnregisterCrBankRecClasses(storage);
    }
    // Edit > Adjust Preferences, the accounts: Post to GL as the case says
    // ("Per Receipt" with the clearing account 000-10300 and its sub left
    // blank), OK; the department's flag as its window saves it.
    void SetUpThePosting(const CrReturnPostingCase& c)
    {
        std::unique_ptr<TCROptionBusinessRules> rules = TCROptionBusinessRules::CreateForPreferences();
        TCROption& row = rules->DataObject();
        if (std::string(c.posting) == "r") {
            row.SetPosttoGLViaReceipts(true);
            row.SetCrClearingActivityCodeStr("000");
            row.SetCrClearingAccountCodeStr("10300");
            row.SetCrClearingSubAcctCodeStrBlank("");
        } else {
            row.SetPosttoGLViaDeposits(true);
        }
        if (c.transmittals) row.SetUseTransmittalYesBool(true);
        rules->CheckOptions();
        for (int i = 0; i < rules->Messages().count(); ++i)
            ASSERT_EQ(rules->Messages()[i].rfind("?", 0), 0u) << rules->Messages()[i];
        rules->StoreOptions();
        Department().SetConsjrnlenriesynBool(c.consolidates);
        // The departments window's transmittal types: the clerk's office
        // sends, the Treasurer receives.
        if (c.transmittals) {
            Department().SetTransmittalRole(TCrTransmittalTypeEnum::ttSend);
            TCRDepartment::FindByKey(6)->SetTransmittalRole(TCrTransmittalTypeEnum::ttReceive);
        }
        storage.ApplyUpdates();
        ASSERT_EQ(Value("select GL_POST_OPTION from CR_OPTIONS"), c.posting);
    }
    // Manage Receipts: 5.00 (or `amount`) on NONE (or `code`) paid by
    // check, saved by the receipt rules as the window saves it.
    void SaveAReceipt(const char* amount = "5.00", const char* payer = "BROWN", const char* code = "NONE")
    {
        TCRReceipt& receipt = CrReceiptsDbTest::NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetReceiptNum(0);
        receipt.SetTransactionDate(crtest::kConsolidationToday.days());
        receipt.SetCustomerName(payer);
        AddLine(receipt, code, crtest::CrMoney(amount));
        receipt.SetCheckNumbers("777");
        receipt.SetCheckAmountPaid(crtest::CrMoney(amount));
        receipt.SetTotalAmountPaid(crtest::CrMoney(amount));
        receipt.SetAmountDue(crtest::CrMoney(amount));
        TCRReceiptBusinessRules rules(receipt, std::make_unique<crtest::ConsolidationTestDateRule>());
        rules.SaveData();
        storage.ApplyUpdates();
    }
    // Process Deposits: the open receipts of the department (`receipts` of
    // them), deposited on 12/12/2025; the deposit's key.
    int ProcessDeposits(int receipts = 1)
    {
        TCRMRWSearchCriteria criteria;
        criteria.DepartmentList = "5";
        criteria.StatusList = std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited));
        return RunDeposits(criteria, receipts);
    }
    // Process Deposits in the Treasurer's office: the receipts the other
    // departments transmitted, as its window selects them.
    int DepositTransmittedReceipts(int receipts = 1)
    {
        TCRUserOption::WriteDefaultDepartment("Treasurer");
        TCRMRWSearchCriteria criteria;
        criteria.ResetForProcessDeposits();
        return RunDeposits(criteria, receipts);
    }
    int RunDeposits(TCRMRWSearchCriteria& criteria, int receipts)
    {
        TCRProcessDeposits run(criteria);
        run.DepositDate = qor::DateTime::fromDate(2025, 12, 12);
        run.CheckSelection();
        EXPECT_EQ(run.SelectedReceipts().ReceiptCount(), receipts);
        run.ProcessAll();
        return run.CreatedDepositIds.empty() ? 0 : run.CreatedDepositIds.front();
    }
    // Return Item, "Return a entered, deposited receipt": the receipt of
    // 5.00 (or `amount`) found by its amount, Finish.
    void ReturnTheDepositedReceipt(const char* amount = "5.00")
    {
        StartReturn();
        window->btnNext()->click();
        ASSERT_EQ(2, Page()) << LastMessage();
        window->edtSearchAmount()->setText(amount);
        presenter.QueueAnswer(mrYes);
        window->btnSearchClick();
        ASSERT_EQ(1, window->lvReceipts()->topLevelItemCount());
        Check(0);
        window->btnNext()->click();
        ASSERT_EQ(4, Page()) << LastMessage();
        window->btnFinishClick();
        ASSERT_FALSE(window->Entering());
    }
    // "Create a new returned item receipt": a None line of 5.00 and a Flat
    // line of two units, the check of 10.00 typed, Finish.
    void EnterANewReturnedItem()
    {
        StartNewReceipt("NSF both");
        ASSERT_EQ(3, Page()) << LastMessage();
        ASSERT_NO_FATAL_FAILURE(EnterLine("NONE", "", "5.00"));
        ASSERT_NO_FATAL_FAILURE(EnterLine("FLAT", "2", "", 1));
        crtest::TypeOver(*Frame().edtCheckAmountPaid(), "10.00");
        window->btnNext()->click();
        ASSERT_EQ(4, Page()) << LastMessage();
        window->btnFinishClick();
        ASSERT_FALSE(window->Entering());
    }
    // The ledger balance of an account of fund 100 over every transaction.
    std::string Balance(const char* account)
    {
        return AmountOf(
            "select coalesce(sum(AMOUNT), 0) from GL_TRX_ENTRIES where FUND_CODE = '100' and ACCOUNT_CODE = '" +
            std::string(account) + "'");
    }
    std::string Unbalanced()
    {
        return Value(
            "select count(*) from (select TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR, "
            "FUND_CODE from GL_TRX_ENTRIES group by 1, 2, 3, 4 having sum(AMOUNT) <> 0)");
    }
    // Cash Management > Bank Reconciliation: GEN's (or `account`'s)
    // statement of `statementDate` to `ending`, from 0.00 when the account
    // was never reconciled (else from its last reconciled balance), every
    // deposit and returned item cleared; on to the G/L page.
    void ReconcileGen(const char* ending, const char* account = "GEN")
    {
        reconciliation = new TCrBRTForm();
        reconciliation->show();
        QApplication::processEvents();
        QTest::mouseClick(reconciliation->btnNext(), Qt::LeftButton);
        TCrBRTBankFrame* bank = reconciliation->BankFrame();
        bank->cbBankAccount()->AssignText(account);
        bank->BankAccountChosen();
        bank->dteStatementDate()->SetDateValue(statementDate);
        if (!bank->edtStartingBalance()->isReadOnly()) bank->edtStartingBalance()->setText("0.00");
        bank->edtEndingBalance()->setText(ending);
        QTest::mouseClick(reconciliation->btnNext(), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(ClearEverythingOnTheReconcilePage());
    }
    // On the reconcile page: Select All on both sides, then on to the G/L page.
    void ClearEverythingOnTheReconcilePage()
    {
        ASSERT_EQ(reconciliation->Pages()->currentIndex(), brtReconcile) << LastMessage();
        QTest::mouseClick(reconciliation->ReconcileFrame()->lblSelectAllDeposits(), Qt::LeftButton);
        QTest::mouseClick(reconciliation->ReconcileFrame()->lblSelectAllWithdrawals(), Qt::LeftButton);
        QTest::mouseClick(reconciliation->btnNext(), Qt::LeftButton);
        ASSERT_EQ(reconciliation->Pages()->currentIndex(), brtGL) << LastMessage();
    }
    static std::string Shown(const QLabel* label) { return qor::qStringToAnsi(label->text()); }
    static std::string Cur(const char* amount) { return CurrToDisplay(crtest::CrMoney(amount)); }

    QPointer<TCrBRTForm> reconciliation;
    qor::DateTime statementDate = qor::DateTime::fromDate(2025, 12, 31);

private:
    const ModelClass& entries_ = storage.BbBankAccountEntriesClass();
};

TEST_P(CrCatReturnPosting, AReturnedCheckTakesItsMoneyOutOfCashAndRevenue)
{
    const CrReturnPostingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SetUpThePosting(c));
    ASSERT_NO_FATAL_FAILURE(SaveAReceipt());
    ASSERT_NE(ProcessDeposits(), 0);
    EXPECT_EQ(Balance("10100"), crtest::CrMoney("5.00").toString());
    ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt());
    // The bank took the 5.00 back: nothing of it is left anywhere.
    EXPECT_EQ(Balance("10100"), qor::Money().toString());
    EXPECT_EQ(Balance("10300"), qor::Money().toString());
    EXPECT_EQ(Balance("40000"), qor::Money().toString());
    EXPECT_EQ(Unbalanced(), "0");

    ASSERT_NO_FATAL_FAILURE(EnterANewReturnedItem());
    EXPECT_EQ(Balance("10100"), crtest::CrMoney("-10.00").toString());
    EXPECT_EQ(Balance("10300"), qor::Money().toString());
    EXPECT_EQ(Balance("40000"), crtest::CrMoney("10.00").toString());
    EXPECT_EQ(Unbalanced(), "0");

    // The bank side: 5.00 in, 5.00 and 10.00 back out.
    ASSERT_NO_FATAL_FAILURE(ReconcileGen("-10.00"));
    EXPECT_EQ(Shown(reconciliation->ReconcileFrame()->lblDifferenceAmt()), Cur("0.00"));
    EXPECT_EQ(Shown(reconciliation->GLFrame()->lblGLBalanceAmt()), Cur("-10.00"));
    EXPECT_EQ(Shown(reconciliation->GLFrame()->lblGLDifferenceAmt()), Cur("0.00"));
}

// A deposit's void is no return: its receipt is open again and waits for
// the next deposit where a saved receipt waits, in the clearing account when
// receipts post per receipt.
TEST_P(CrCatReturnPosting, AVoidedDepositLeavesItsReceiptWhereASavedReceiptWaits)
{
    const CrReturnPostingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SetUpThePosting(c));
    ASSERT_NO_FATAL_FAILURE(SaveAReceipt());
    const int deposit = ProcessDeposits();
    ASSERT_NE(deposit, 0);
    TCRDepositBusinessRules rules(TCRDeposit::FindDeposit(deposit));
    TCRDepositVoid voider(rules);
    voider.AskDate = [](qor::DateTime& date, const std::string&) {
        date = crtest::kConsolidationToday;
        return true;
    };
    voider.DateRule = [] { return std::make_unique<crtest::ConsolidationTestDateRule>(); };
    voider.UpdateStartingEntries = [] {};
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(voider.Execute()) << LastMessage();
    const bool perReceipt = std::string(c.posting) == "r";
    EXPECT_EQ(Balance("10100"), qor::Money().toString());
    EXPECT_EQ(Balance("10300"), (perReceipt ? crtest::CrMoney("5.00") : qor::Money()).toString());
    EXPECT_EQ(Balance("40000"), (perReceipt ? crtest::CrMoney("-5.00") : qor::Money()).toString());
    EXPECT_EQ(Unbalanced(), "0");
}

INSTANTIATE_TEST_SUITE_P(EachPosting, CrCatReturnPosting,
                         ::testing::Values(CrReturnPostingCase{"OnProcessDeposits", "d", false},
                                           CrReturnPostingCase{"OnProcessDepositsConsolidated", "d", true},
                                           CrReturnPostingCase{"PerReceipt", "r", false},
                                           CrReturnPostingCase{"PerReceiptConsolidated", "r", true}),
                         [](const ::testing::TestParamInfo<CrReturnPostingCase>& info) { return info.param.name; });

// A receipt the bank returned (Cash Adjustments > Return Item), on the bank
// side and after its deposit is voided in Cash Management as a clerk does
// it: the deposit's row double-clicked, Void Deposit, Yes at the warning,
// OK at the G/L date. Without transmittals the clerk's office deposits its
// receipts; with them it transmits them and the Treasurer deposits them.
class CrReturnedThenVoided : public CrCatReturnPosting {
protected:
    static void SetUpTestSuite() { RegisterCrCashManagementForms(); }
    static void TearDownTestSuite() { UnregisterCrCashManagementForms(); }
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        CrCatReturnPosting::SetUp();
        clerk.reset();
        clerk = std::make_unique<qortest::UserWithRights>(
            db, "cashier",
            std::vector<std::string>{"cr_cash_management", "cr_add_receipts", "cr_void_deposits", "cr_cash_adjustments",
                                     "cr_return_receipts", "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"});
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
    }
    void TearDown() override
    {
        delete cash.data();
        delete quick.data();
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        CrCatReturnPosting::TearDown();
    }
    // Tools > Cash Management (a reconciled deposit listed by Reconciled
    // "All" and Search), the deposit's row double-clicked to its detail,
    // Void Deposit clicked; Yes at the question, OK at the date (nothing
    // answered when the void is to be refused before any question).
    void VoidInCashManagement(int deposit, bool reconciled = false, bool refused = false)
    {
        cash = new TCRCMWForm();
        cash->resize(1000, 700);
        quick = new TCRCMWQuickSearchForm();
        cash->AttachQuickSearchForm(quick);
        cash->show();
        QApplication::processEvents();
        if (reconciled) {
            quick->cbReconciled()->SelectByKey("All");
            QTest::mouseClick(quick->btnSearch, Qt::LeftButton);
            QApplication::processEvents();
        }
        QTreeWidget* list = cash->ListView();
        const QList<QTreeWidgetItem*> rows = list->findItems(QString::number(deposit), Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        const QPoint middle = list->visualItemRect(rows.front()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
        QApplication::processEvents();
        ASSERT_TRUE(cash->btnVoid()->isVisible());
        ASSERT_TRUE(cash->btnVoid()->isEnabled());
        presenter.Messages.clear();
        if (!refused) {
            presenter.QueueAnswer(mrYes);
            presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "OKButton"); });
        }
        QTest::mouseClick(cash->btnVoid(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The receipts to the bank, as the departments take them there; the
    // bank deposit's key.
    int ToTheBank(int receipts)
    {
        if (!GetParam().transmittals) return ProcessDeposits(receipts);
        const int transmittal = ProcessDeposits(receipts);
        EXPECT_EQ(Value("select STATUS from CR_DEPOSITS where CR_DEPOSIT_ID = " + std::to_string(transmittal)), "tr");
        return DepositTransmittedReceipts(receipts);
    }
    // BROWN's 5.00 and GREEN's 7.00 to the bank in one deposit (its key in
    // `deposit`).
    void DepositBoth()
    {
        ASSERT_NO_FATAL_FAILURE(SetUpThePosting(GetParam()));
        ASSERT_NO_FATAL_FAILURE(SaveAReceipt("5.00", "BROWN"));
        ASSERT_NO_FATAL_FAILURE(SaveAReceipt("7.00", "GREEN"));
        deposit = ToTheBank(2);
        ASSERT_NE(deposit, 0);
    }
    // Both deposited, and BROWN's returned.
    void DepositBothAndReturnBrown()
    {
        ASSERT_NO_FATAL_FAILURE(DepositBoth());
        ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt());
    }
    // The receipts a void reopened to the bank again: with transmittals
    // they are transmitted still, and the Treasurer deposits them.
    int DepositReopened(int receipts)
    {
        return GetParam().transmittals ? DepositTransmittedReceipts(receipts) : ProcessDeposits(receipts);
    }
    // The deposit voided and Cash Management closed; GREEN, reopened by the
    // void, deposited again. Cash holds GREEN's 7.00.
    void VoidAndDepositGreenAgain()
    {
        ASSERT_NO_FATAL_FAILURE(VoidInCashManagement(deposit));
        delete cash.data();
        ASSERT_NE(DepositReopened(1), 0);
        ASSERT_EQ(Balance("10100"), crtest::CrMoney("7.00").toString());
    }
    // The reconciliation begun, saved with Save, and its window closed.
    void SaveGenAndClose(const char* ending)
    {
        ASSERT_NO_FATAL_FAILURE(ReconcileGen(ending));
        QTest::mouseClick(reconciliation->btnFinishLater(), Qt::LeftButton);
        ASSERT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS"), "s") << LastMessage();
        QTest::mouseClick(reconciliation->btnCancel(), Qt::LeftButton);
        delete reconciliation.data();
    }
    // Bank Reconciliation, the saved statement resumed, on to its
    // reconcile page.
    void ResumeToTheReconcilePage()
    {
        reconciliation = new TCrBRTForm();
        reconciliation->show();
        QApplication::processEvents();
        reconciliation->StartFrame()->rbResume()->setChecked(true);
        QTest::mouseClick(reconciliation->btnNext(), Qt::LeftButton);
        ASSERT_EQ(reconciliation->Pages()->currentIndex(), brtBank) << LastMessage();
        QTest::mouseClick(reconciliation->btnNext(), Qt::LeftButton);
        ASSERT_EQ(reconciliation->Pages()->currentIndex(), brtReconcile) << LastMessage();
    }
    // The saved statement of GEN resumed, every item cleared; on to the G/L
    // page.
    void ResumeGen()
    {
        ASSERT_NO_FATAL_FAILURE(ResumeToTheReconcilePage());
        ASSERT_NO_FATAL_FAILURE(ClearEverythingOnTheReconcilePage());
    }
    // The amounts of the reconcile page's grid, in amount order.
    std::vector<std::string> Offered(TCrBRTGridModel& rows, int amountColumn)
    {
        std::vector<std::string> amounts;
        for (int row = 0; row < rows.rowCount(); ++row) amounts.push_back(rows.Grid().Text(row, amountColumn));
        std::sort(amounts.begin(), amounts.end());
        return amounts;
    }
    std::vector<std::string> WithdrawalsOffered()
    {
        return Offered(reconciliation->ReconcileFrame()->Withdrawals(), TCRBankRecManager::wcAmount);
    }
    std::vector<std::string> DepositsOffered()
    {
        return Offered(reconciliation->ReconcileFrame()->Deposits(), TCRBankRecManager::dcAmount);
    }
    // The reconcile page and the G/L page balance, on a G/L balance of `cash`.
    void ExpectBothPagesBalance(const char* cash)
    {
        EXPECT_EQ(Shown(reconciliation->ReconcileFrame()->lblDifferenceAmt()), Cur("0.00"));
        EXPECT_EQ(Shown(reconciliation->GLFrame()->lblGLBalanceAmt()), Cur(cash));
        EXPECT_EQ(Shown(reconciliation->GLFrame()->lblGLDifferenceAmt()), Cur("0.00"));
    }
    std::string StatusOf(const char* payer)
    {
        return Value(
            "select s.STATUS_CODE || ' ' || r.HASBEENRETURNED_YN from CR_RECEIPTS r join CR_RECEIPT_STATUS_CODES s "
            "on s.CR_RECEIPT_STATUS_CODE_ID = r.CR_RECEIPT_STATUS_CODE_ID where r.CUSTOMER_NAME = '" +
            std::string(payer) + "' and r.CR_ORIG_RECEIPT_RETURNED_ID is null");
    }

    crtest::TCrMainWindowStandIn mainWindow;
    QPointer<TCRCMWForm> cash;
    QPointer<TCRCMWQuickSearchForm> quick;
    int deposit = 0;
};

// A receipt the bank returned leaves the bank once: one returned item of
// the bank deposit's account and department, one withdrawal on the
// reconciliation, and the bank side agrees with the ledger. A transmittal
// that also holds the receipt moved no money at the bank.
TEST_P(CrReturnedThenVoided, AReturnedReceiptLeavesTheBankOnce)
{
    ASSERT_NO_FATAL_FAILURE(SetUpThePosting(GetParam()));
    ASSERT_NO_FATAL_FAILURE(SaveAReceipt("5.00", "BROWN"));
    deposit = ToTheBank(1);
    ASSERT_NE(deposit, 0);
    ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt());
    const std::string account = "BANK_ID || ' ' || BANK_ACCOUNT_CODE || ' ' || coalesce(CR_DEPT_ID, 0)";
    EXPECT_EQ(
        Value("select list(" + account + " || ' ' || CR_DEPOSIT_AMOUNT, ' | ') from CR_DEPOSITS where STATUS = 'n'"),
        Value("select " + account +
              " || ' -5.0000' from CR_DEPOSITS where CR_DEPOSIT_ID = " + std::to_string(deposit)));
    EXPECT_EQ(Balance("10100"), qor::Money().toString());

    ASSERT_NO_FATAL_FAILURE(ReconcileGen("0.00"));
    EXPECT_EQ(DepositsOffered(), std::vector<std::string>{Cur("5.00")});
    EXPECT_EQ(WithdrawalsOffered(), std::vector<std::string>{Cur("5.00")});
    ExpectBothPagesBalance("0.00");
}

// A deposit of two receipts, 5.00 of BROWN and 7.00 of GREEN, whose 5.00
// the bank returned, then voided: the question names the returned amount,
// the returned receipt stays as its return left it, only GREEN's 7.00 is
// reversed and reopened, and cash and revenue are back at 0.00.
TEST_P(CrReturnedThenVoided, TheVoidOfTheDepositLeavesTheReturnedReceiptAlone)
{
    ASSERT_NO_FATAL_FAILURE(DepositBothAndReturnBrown());
    ASSERT_EQ(StatusOf("BROWN"), "Deposited y");
    ASSERT_EQ(StatusOf("GREEN"), "Deposited n");

    qor::TScopedRecordingExceptionHandler handler;
    ASSERT_NO_FATAL_FAILURE(VoidInCashManagement(deposit));
    EXPECT_EQ(handler.Messages, std::vector<std::string>{});
    ASSERT_EQ(presenter.Messages.size(), 1u) << LastMessage();
    EXPECT_EQ(presenter.Messages[0].Text,
              "WARNING, This deposit contains receipt(s) that have been returned. Voiding the Deposit will REOPEN "
              "the receipts that were not returned and CANNOT be undone. \n\r\n\rDeposit amount is : " +
                  Cur("12.00") + "\n\rReceipts have been returned for: \r\nbank account GEN, for " + Cur("5.00") +
                  "\r\n\r\nG/L entries will be created for the deposit minus the returned amount: " + Cur("7.00") +
                  ". \n\r\n\rAre you sure you want to continue?");
    EXPECT_EQ(Value("select STATUS || '/' || RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                    std::to_string(deposit)),
              "v/y");

    // The returned receipt stays as its return left it; GREEN is open again
    // (with transmittals, transmitted to the Treasurer still).
    EXPECT_EQ(StatusOf("BROWN"), "Deposited y");
    EXPECT_EQ(StatusOf("GREEN"), GetParam().transmittals ? "Transmitted n" : "Open n");
    // The void reverses GREEN's 7.00 only: the bank holds nothing.
    const std::string voided = "t.DESCRIPTION = 'VOIDED DEPOSIT FROM CASH RECEIPTS'";
    EXPECT_EQ(LedgerTotal(voided, "10100"), crtest::CrMoney("-7.00").toString());
    EXPECT_EQ(LedgerTotal(voided, "40000"), crtest::CrMoney("7.00").toString());
    EXPECT_EQ(Balance("10100"), qor::Money().toString());
    EXPECT_EQ(Balance("40000"), qor::Money().toString());
    EXPECT_EQ(Unbalanced(), "0");
}

// The void takes the returned item off the bank reconciliation with the
// deposit: GREEN deposited again, the items offered add up to the ledger's
// cash and both pages balance.
TEST_P(CrReturnedThenVoided, TheVoidTakesTheReturnedItemOffTheReconciliation)
{
    ASSERT_NO_FATAL_FAILURE(DepositBothAndReturnBrown());
    ASSERT_NO_FATAL_FAILURE(VoidAndDepositGreenAgain());

    ASSERT_NO_FATAL_FAILURE(ReconcileGen("7.00"));
    EXPECT_EQ(DepositsOffered(), std::vector<std::string>{Cur("7.00")});
    EXPECT_EQ(WithdrawalsOffered(), std::vector<std::string>{});
    ExpectBothPagesBalance("7.00");
}

// A reconciliation saved while the deposit and its returned item were
// outstanding, resumed after the void: both lose their lines, the deposit
// made again is added, and it balances as a new one would.
TEST_P(CrReturnedThenVoided, ASavedReconciliationResumedAfterTheVoidDropsTheReturnedItem)
{
    ASSERT_NO_FATAL_FAILURE(DepositBothAndReturnBrown());
    ASSERT_NO_FATAL_FAILURE(SaveGenAndClose("7.00"));
    ASSERT_NO_FATAL_FAILURE(VoidAndDepositGreenAgain());

    ASSERT_NO_FATAL_FAILURE(ResumeGen());
    EXPECT_EQ(DepositsOffered(), std::vector<std::string>{Cur("7.00")});
    EXPECT_EQ(WithdrawalsOffered(), std::vector<std::string>{});
    ExpectBothPagesBalance("7.00");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTransmittals, CrReturnedThenVoided,
                         ::testing::Values(CrReturnPostingCase{"WithoutTransmittals", "d", false, false},
                                           CrReturnPostingCase{"WithTransmittals", "d", false, true}),
                         [](const ::testing::TestParamInfo<CrReturnPostingCase>& info) { return info.param.name; });

// One statement at the end of a history: the bank account, the bank's real
// ending balance, the deposits and withdrawals it offers and the ledger's
// cash. Without the cash only the withdrawals offered are looked at.
struct CrHistoryStatement {
    const char* account;
    const char* ending;
    std::vector<const char*> deposits;
    std::vector<const char*> withdrawals;
    const char* cash = nullptr;
};

// A deposit's history up to the bank reconciliation, and each statement
// that follows it taken through new, Save, resume, View Report and Finish:
// every item offered once and cleared, the statement and the ledger agree.
class CrDepositHistories : public CrReturnedThenVoided {
public:
    struct History {
        const char* name;
        void (CrDepositHistories::*steps)();
        std::vector<CrHistoryStatement> statements;
    };
    static const std::vector<History>& Histories()
    {
        static const std::vector<History> histories = {
            {"ReturnedThenVoidedThenDepositedAgain",
             &CrDepositHistories::ReturnedThenVoided,
             {{"GEN", "7.00", {"7.00"}, {}, "7.00"}}},
            {"VoidedThenDepositedAgainThenReturned",
             &CrDepositHistories::VoidedThenReturned,
             {{"GEN", "0.00", {"12.00"}, {"5.00", "7.00"}, "0.00"}}},
            {"ClearedThenReturnedThenVoided",
             &CrDepositHistories::ClearedThenReturnedThenVoided,
             {{"GEN", "0.00", {}, {"5.00", "7.00"}, "0.00"}}},
            // GEN's deposit, never voided, is cleared with the return.
            {"SplitOverTwoAccountsTheVoidBesideAClearedDepositRefused",
             &CrDepositHistories::SplitWithTheVoidBesideAClearedDepositRefused,
             {{"GEN", "0.00", {"9.00"}, {"9.00"}, "0.00"}, {"SEW", "0.00", {}, {"9.00"}, "0.00"}}},
        };
        return histories;
    }
    // The history's cases, without and with transmittals.
    static std::vector<CrReturnPostingCase> Cases()
    {
        std::vector<CrReturnPostingCase> cases;
        for (const History& history : Histories()) {
            cases.push_back({"WithoutTransmittals", "d", false, false, history.name});
            cases.push_back({"WithTransmittals", "d", false, true, history.name});
        }
        return cases;
    }

    // BROWN's 5.00 and GREEN's 7.00 deposited, BROWN returned, the deposit
    // voided and GREEN deposited again.
    void ReturnedThenVoided()
    {
        ASSERT_NO_FATAL_FAILURE(DepositBothAndReturnBrown());
        ASSERT_NO_FATAL_FAILURE(VoidAndDepositGreenAgain());
    }
    // Both deposited, the deposit voided, both deposited again and returned.
    void VoidedThenReturned()
    {
        ASSERT_NO_FATAL_FAILURE(DepositBoth());
        ASSERT_NO_FATAL_FAILURE(VoidInCashManagement(deposit));
        delete cash.data();
        ASSERT_NE(DepositReopened(2), 0);
        ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt("5.00"));
        ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt("7.00"));
    }
    // Both deposited and cleared on a finished statement, both returned,
    // then the deposit voided from Reconciled "All".
    void ClearedThenReturnedThenVoided()
    {
        ASSERT_NO_FATAL_FAILURE(DepositBoth());
        ASSERT_NO_FATAL_FAILURE(FinishAnEarlierStatement("GEN", "12.00"));
        ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt("5.00"));
        ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt("7.00"));
        ASSERT_NO_FATAL_FAILURE(VoidInCashManagement(deposit, true));
        ASSERT_EQ(DepositState(deposit), "v/y") << LastMessage();
    }
    // WHITE's SPLIT receipt of 9.00 deposited in GEN and SEW; SEW's deposit
    // cleared on a finished statement; GEN's void refused, for it would
    // reopen the receipt whose SEW part the bank counted; the receipt
    // returned.
    void SplitWithTheVoidBesideAClearedDepositRefused()
    {
        ASSERT_NO_FATAL_FAILURE(SetUpThePosting(GetParam()));
        ASSERT_NO_FATAL_FAILURE(SaveAReceipt("9.00", "WHITE", "SPLIT"));
        ASSERT_NE(ToTheBank(1), 0);
        const int gen = std::stoi(
            Value("select CR_DEPOSIT_ID from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'GEN' and STATUS = 'd' and "
                  "RECONCILED_YN = 'n'"));
        const std::string sew =
            Value("select CR_DEPOSIT_ID from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'SEW' and STATUS = 'd'");
        ASSERT_NO_FATAL_FAILURE(FinishAnEarlierStatement("SEW", "9.00"));
        ASSERT_NO_FATAL_FAILURE(VoidInCashManagement(gen, false, true));
        EXPECT_EQ(LastMessage(), "This deposit can not be voided because its receipts are also in deposit " + sew +
                                     ", bank account SEW, which has been reconciled in bank reconciliation.");
        ASSERT_EQ(DepositState(gen), "d/n");
        delete cash.data();
        ASSERT_NO_FATAL_FAILURE(ReturnTheDepositedReceipt("9.00"));
    }

protected:
    void SetUp() override
    {
        CrReturnedThenVoided::SetUp();
        // What the report prints of the reconciliation: its figures, read
        // from the reconciliation the window holds.
        RegisterEntryPoint<void(int, const std::string&)>(
            kCrBrtReportEntry, std::function<void(int, const std::string&)>([this](int key, const std::string&) {
                const auto* rec = dynamic_cast<TCRBankReconciliation*>(storage.FindCrBankReconciliation(key));
                ASSERT_NE(rec, nullptr);
                printed.push_back({rec->TotalDepositCountCaption(), rec->TotalWithdrawalCountCaption(),
                                   CurrToDisplay(rec->Difference())});
            }));
    }
    void TearDown() override
    {
        UnregisterEntryPoint(kCrBrtReportEntry);
        CrReturnedThenVoided::TearDown();
    }
    // The account's statement of 12/13/2025 to `ending`, every item
    // cleared, finished.
    void FinishAnEarlierStatement(const char* account, const char* ending)
    {
        statementDate = qor::DateTime::fromDate(2025, 12, 13);
        ASSERT_NO_FATAL_FAILURE(ReconcileGen(ending, account));
        statementDate = qor::DateTime::fromDate(2025, 12, 31);
        ASSERT_NO_FATAL_FAILURE(Finish());
    }
    // On to the summary page, Finish.
    void Finish()
    {
        QTest::mouseClick(reconciliation->btnNext(), Qt::LeftButton);
        ASSERT_EQ(reconciliation->Pages()->currentIndex(), brtSummary) << LastMessage();
        ASSERT_TRUE(reconciliation->btnFinish()->isEnabled())
            << Shown(reconciliation->SummaryFrame()->lblSmryDifferenceAmt());
        QTest::mouseClick(reconciliation->btnFinish(), Qt::LeftButton);
        ASSERT_FALSE(reconciliation->isVisible()) << LastMessage();
        delete reconciliation.data();
    }
    std::string DepositState(int id)
    {
        return Value("select STATUS || '/' || RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                     std::to_string(id));
    }
    static std::vector<std::string> Amounts(const std::vector<const char*>& amounts)
    {
        std::vector<std::string> shown;
        for (const char* amount : amounts) shown.push_back(Cur(amount));
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    // The statement new, saved, resumed, printed and finished.
    void ReconcileThroughEveryStep(const CrHistoryStatement& s)
    {
        const std::string account = s.account;
        const auto offered = [&](const char* step) {
            EXPECT_EQ(WithdrawalsOffered(), Amounts(s.withdrawals)) << step;
            if (!s.cash) return;
            EXPECT_EQ(DepositsOffered(), Amounts(s.deposits)) << step;
            EXPECT_EQ(Shown(reconciliation->ReconcileFrame()->lblDifferenceAmt()), Cur("0.00")) << step;
        };
        ASSERT_NO_FATAL_FAILURE(ReconcileGen(s.ending, s.account));
        offered("new");
        if (s.cash) ExpectBothPagesBalance(s.cash);

        QTest::mouseClick(reconciliation->btnFinishLater(), Qt::LeftButton);
        ASSERT_EQ(Value("select list(BANK_REC_STATUS) from CR_BANK_RECONCILIATIONS where BANK_ACCOUNT_CODE = '" +
                        account + "' and STATEMENT_DATE = '2025-12-31'"),
                  "s")
            << LastMessage();
        offered("Save");
        QTest::mouseClick(reconciliation->btnCancel(), Qt::LeftButton);
        delete reconciliation.data();

        ASSERT_NO_FATAL_FAILURE(ResumeToTheReconcilePage());
        offered("resume");
        QTest::mouseClick(reconciliation->btnNext(), Qt::LeftButton);
        ASSERT_EQ(reconciliation->Pages()->currentIndex(), brtGL) << LastMessage();
        if (s.cash) ExpectBothPagesBalance(s.cash);

        printed.clear();
        presenter.QueueAnswer(mrYes);
        QTest::mouseClick(reconciliation->btnPreview(), Qt::LeftButton);
        ASSERT_EQ(printed.size(), 1u) << LastMessage();
        const size_t checks = s.withdrawals.size(), deposits = s.deposits.size();
        EXPECT_EQ(printed[0][1], std::to_string(checks) +
                                     (checks == 1 ? " Check/Withdrawal (minus):" : " Checks/Withdrawals (minus):"));
        if (s.cash) {
            EXPECT_EQ(printed[0],
                      (std::vector<std::string>{
                          std::to_string(deposits) + (deposits == 1 ? " Deposit (plus):" : " Deposits (plus):"),
                          printed[0][1], Cur("0.00")}));
        }
        offered("View Report");

        ASSERT_NO_FATAL_FAILURE(Finish());
        EXPECT_EQ(Value("select list(BANK_REC_STATUS) from CR_BANK_RECONCILIATIONS where BANK_ACCOUNT_CODE = '" +
                        account + "' and STATEMENT_DATE = '2025-12-31'"),
                  "r");
        // Every bank item of the account is cleared: only a transmittal, which
        // never reaches the bank, stays outstanding.
        EXPECT_EQ(
            Count("CR_DEPOSITS where BANK_ACCOUNT_CODE = '" + account + "' and RECONCILED_YN = 'n' and STATUS <> 'tr'"),
            "0");
    }

    // Per report run: the deposit and withdrawal captions and the difference.
    std::vector<std::vector<std::string>> printed;
};

TEST_P(CrDepositHistories, EachStatementAfterTheHistoryOffersEveryItemOnceAndBalancesThroughFinish)
{
    const std::string name = GetParam().history;
    const auto history =
        std::find_if(Histories().begin(), Histories().end(), [&name](const History& h) { return name == h.name; });
    ASSERT_NE(history, Histories().end());
    ASSERT_NO_FATAL_FAILURE((this->*history->steps)());
    for (const CrHistoryStatement& statement : history->statements) {
        SCOPED_TRACE(statement.account);
        ASSERT_NO_FATAL_FAILURE(ReconcileThroughEveryStep(statement));
    }
}

INSTANTIATE_TEST_SUITE_P(EachHistory, CrDepositHistories, ::testing::ValuesIn(CrDepositHistories::Cases()),
                         [](const ::testing::TestParamInfo<CrReturnPostingCase>& info) {
                             return std::string(info.param.history) + "_" + info.param.name;
                         });

// A Window code made in Manage Transaction Codes, as a clerk makes it, on
// its way through the books: a receipt of it in Manage Receipts whose
// amount the Transaction Window gives, Process Deposits, and a new returned
// item of it; under posting by deposit and per receipt.
class CrWindowCodeRoad : public CrCatReturnPosting {
protected:
    static void SetUpTestSuite()
    {
        RegisterCrTranCodeWindows();
        RegisterCrReceiptListForms();
        RegisterCrReceiptsWindowForms();
    }
    static void TearDownTestSuite()
    {
        UnregisterCrReceiptsWindowForms();
        UnregisterCrTranCodeWindows();
    }
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrCustomerClass(storage);
        RegisterCrQuickCodeClasses(storage);
        CrCatReturnPosting::SetUp();
        clerk.reset();
        clerk = std::make_unique<qortest::UserWithRights>(
            db, "manager",
            std::vector<std::string>{"cr_manage_trancode", "cr_add_receipts", "cr_cash_adjustments",
                                     "cr_return_receipts", "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"});
        TCRUserOption::WriteDefaultPaymentType("Cash");
        TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption::proNever);
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
    }
    void TearDown() override
    {
        delete codes.data();
        delete receipts.data();
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        CrCatReturnPosting::TearDown();
        storage.SetCrQuickCodesClass(TDefaultCrQuickCode::Class);
        storage.SetCrQuickCodeDetailsClass(TDefaultCrQuickCodeDetail::Class);
    }
    static void ShowActive(QWidget& shown)
    {
        shown.show();
        shown.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    }
    // Manage Transaction Codes, the code's row opened from the list.
    void OpenTheCode()
    {
        delete codes.data();
        codes = new TCRMTWForm();
        codes->resize(900, 640);
        ASSERT_NO_FATAL_FAILURE(ShowActive(*codes));
        QTreeWidget& list = *codes->ListView();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(1) == "Web") {
                codes->SelectListRow(i);
                list.setCurrentItem(list.topLevelItem(i));
            }
        QTest::keyClick(&list, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(codes->Frame().edtTranscode()->text(), "Web");
    }
    // New, code "Web", the box ticked, one line of WATER at 0.00, Save.
    void MakeTheWindowCode()
    {
        codes = new TCRMTWForm();
        codes->resize(900, 640);
        ASSERT_NO_FATAL_FAILURE(ShowActive(*codes));
        TCRMTWDetailFrame& frame = codes->Frame();
        QTest::mouseClick(codes->btnNew, Qt::LeftButton);
        QTest::keyClicks(frame.edtTranscode(), "Web");
        QTest::keyClicks(frame.edtTransdescr(), "Web payments");
        QTest::mouseClick(frame.ckbCalcTypeWindow(), Qt::LeftButton, {}, QPoint(8, 8));
        frame.ckbCalcTypeWindow()->setFocus();
        QTest::keyClick(frame.ckbCalcTypeWindow(), Qt::Key_Tab);
        QApplication::processEvents();
        TQorGridView& grid = *frame.cxgCRTransactionCodeDetails();
        for (const char* text : {"WATER", "", "", "", "0"}) {
            if (*text) QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        ASSERT_EQ(grid.TableView()->model()->rowCount(), 1);
        QTest::mouseClick(codes->btnSave, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(mainWindow.Mode, 0) << LastMessage();
    }
    // The Transaction Window on the line: the accounts its row shows, and
    // the amount given there, OK.
    void AnswerTheTransactionWindow(const char* amount)
    {
        presenter.QueueDialog([this, amount](QDialog& dialog) {
            auto& transactions = dynamic_cast<TCRMRWTransWindowForm&>(dialog);
            TCRMRWTransWindowFrame& frame = *transactions.frameTransWindow();
            TQorGridView& rows = *frame.cxgCrReceiptDetailDistEntries();
            ASSERT_EQ(rows.DataSource()->RecordCount(), 1);
            shownRow = frame.CellText(0, twColDebitNbr) + " " + frame.CellText(0, twColCreditNbr);
            rows.DataSource()->SetValue(0, rows.Column(twColAmount)->Binding,
                                        QVariant(crtest::CrMoney(amount).toDouble()));
            QTest::mouseClick(transactions.btnOK(), Qt::LeftButton);
        });
    }
    // Manage Receipts, New: a line of "Web" typed, Tab on to its amount,
    // which the Transaction Window gives; the cash typed; Save.
    void SaveAReceiptOfTheCode(const char* amount)
    {
        receipts = new TCRMRWForm();
        receipts->resize(1100, 760);
        ASSERT_NO_FATAL_FAILURE(ShowActive(*receipts));
        receipts->actNewExecute();
        ASSERT_NE(receipts->ReceiptRules(), nullptr);
        TCRMRWDetailFrame& frame = *receipts->frameReceipt();
        frame.FocusTransactionCodes();
        QApplication::processEvents();
        for (const char* key = "Web"; *key; ++key) QTest::keyClick(QApplication::focusWidget(), *key);
        AnswerTheTransactionWindow(amount);
        for (int tab = 0; tab < 4 && presenter.Dialogs.empty(); ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        ASSERT_EQ(presenter.Dialogs.size(), 1u) << "the amount opens the Transaction Window";
        crtest::TypeOver(*frame.edtCashAmountPaid(), amount);
        receipts->actSaveExecute();
        ASSERT_FALSE(receipts->Editing()) << LastMessage();
    }
    std::string CodeKey()
    {
        return Value("select CR_TRANSACTION_CODE_ID from CR_TRANSACTION_CODES where TRANS_CODE = 'Web'");
    }

    crtest::TCrMainWindowStandIn mainWindow;
    QPointer<TCRMTWForm> codes;
    QPointer<TCRMRWForm> receipts;
    std::string shownRow;
};

TEST_P(CrWindowCodeRoad, AWindowCodeMadeInItsWindowIsTypedInTheTransactionWindowDepositedAndReturned)
{
    ASSERT_NO_FATAL_FAILURE(SetUpThePosting(GetParam()));
    ASSERT_NO_FATAL_FAILURE(MakeTheWindowCode());
    EXPECT_EQ(Value("select t.CR_CALC_TYPE_DESC || ' ' || c.CR_DEPT_ID from CR_TRANSACTION_CODES c join "
                    "CR_CALC_TYPES t on t.CR_CALC_TYPE_ID = c.CR_CALC_TYPE_ID where c.TRANS_CODE = 'Web'"),
              "Window 5");
    ASSERT_NO_FATAL_FAILURE(OpenTheCode());
    EXPECT_TRUE(codes->Frame().ckbCalcTypeWindow()->isChecked());
    // Closing the window drops the code lists' cache: the grids see the code.
    delete codes.data();

    ASSERT_NO_FATAL_FAILURE(SaveAReceiptOfTheCode("7.00"));
    EXPECT_EQ(shownRow, "100-000-10100.000 100-000-40000.000") << "the code's own line";
    const std::string line = "CR_RECEIPT_DETAILS where CR_TRANSACTION_CODE_ID = " + CodeKey();
    EXPECT_EQ(AmountOf("select sum(AMOUNT) from " + line), crtest::CrMoney("7.00").toString());
    EXPECT_EQ(AmountOf("select sum(d.AMOUNT) from CR_RECEIPT_DETAIL_DISTS d join CR_RECEIPT_DETAILS l on "
                       "l.CR_RECEIPT_DETAIL_ID = d.CR_RECEIPT_DETAIL_ID where l.CR_TRANSACTION_CODE_ID = " +
                       CodeKey()),
              crtest::CrMoney("7.00").toString());
    ASSERT_NE(ProcessDeposits(), 0);
    EXPECT_EQ(Balance("10100"), crtest::CrMoney("7.00").toString());
    EXPECT_EQ(Balance("10300"), qor::Money().toString());
    EXPECT_EQ(Balance("40000"), crtest::CrMoney("-7.00").toString());
    EXPECT_EQ(Unbalanced(), "0");

    // Cash Adjustments, a new returned item of 3.00 on the code.
    StartNewReceipt("NSF web");
    ASSERT_EQ(3, Page()) << LastMessage();
    ASSERT_NO_FATAL_FAILURE(EnterLine("Web", "", ""));
    AnswerTheTransactionWindow("3.00");
    TQorGridView& grid = *Frame().cxgCRReceiptDetails();
    grid.SetFocusedCell(0, mrwColDescription);
    QApplication::processEvents();
    grid.SetFocusedCell(0, mrwColAmount);
    QApplication::processEvents();
    ASSERT_EQ(presenter.Dialogs.size(), 2u) << "the amount opens the Transaction Window";
    EXPECT_EQ(shownRow, "100-000-40000.000 100-000-10100.000") << "the code's line, reversed";
    crtest::TypeOver(*Frame().edtCheckAmountPaid(), "3.00");
    window->btnNext()->click();
    ASSERT_EQ(4, Page()) << LastMessage();
    window->btnFinishClick();
    ASSERT_EQ(0, Page()) << LastMessage();
    EXPECT_EQ(AmountOf("select sum(AMOUNT) from " + line), crtest::CrMoney("4.00").toString());
    EXPECT_EQ(Balance("10100"), crtest::CrMoney("4.00").toString());
    EXPECT_EQ(Balance("10300"), qor::Money().toString());
    EXPECT_EQ(Balance("40000"), crtest::CrMoney("-4.00").toString());
    EXPECT_EQ(Unbalanced(), "0");
}

INSTANTIATE_TEST_SUITE_P(ByDepositAndPerReceipt, CrWindowCodeRoad,
                         ::testing::Values(CrReturnPostingCase{"OnProcessDeposits", "d", false},
                                           CrReturnPostingCase{"PerReceipt", "r", false}),
                         [](const ::testing::TestParamInfo<CrReturnPostingCase>& info) { return info.param.name; });

TEST_F(CrCatNewReceiptWindow, BackFromTheNewReceiptAsksAndReturnsWhereItCameFrom)
{
    StartNewReceipt();
    ASSERT_EQ(3, Page()) << LastMessage();
    const int working = storage.CrReceiptsWorking().Count();
    // No keeps the entry.
    presenter.QueueAnswer(mrNo);
    window->btnBack()->click();
    EXPECT_EQ(kCrCatBackDeletesReceipt, LastMessage());
    EXPECT_EQ(3, Page());
    EXPECT_TRUE(window->NewReceiptBound());
    // Yes drops the receipt and goes back to the reason page it came from.
    presenter.QueueAnswer(mrYes);
    window->btnBack()->click();
    EXPECT_EQ(1, Page());
    EXPECT_FALSE(window->NewReceiptBound());
    EXPECT_EQ(nullptr, window->ReturnRules());
    EXPECT_EQ(working - 1, storage.CrReceiptsWorking().Count());

    // Reached from the search (no receipt checked, Yes to a voucher), Back
    // returns to the search.
    window->rbSearchDeposited()->setChecked(true);
    window->btnNext()->click();
    ASSERT_EQ(2, Page());
    ASSERT_EQ(1, SearchPayer("SMITH"));
    presenter.QueueAnswer(mrYes);
    window->btnNext()->click();
    EXPECT_EQ(kCrCatNoneSelected, LastMessage());
    ASSERT_EQ(3, Page());
    EXPECT_TRUE(window->NewReceiptBound());
    presenter.QueueAnswer(mrYes);
    window->btnBack()->click();
    EXPECT_EQ(2, Page());
    EXPECT_FALSE(window->NewReceiptBound());

    // Cancel on the new receipt leaves nothing behind.
    presenter.QueueAnswer(mrYes);
    window->btnNext()->click();
    ASSERT_EQ(3, Page());
    window->btnCancel()->click();
    EXPECT_FALSE(window->Entering());
    EXPECT_FALSE(window->NewReceiptBound());
    EXPECT_EQ(working - 1, storage.CrReceiptsWorking().Count());
    EXPECT_EQ("0", Count("CR_RECEIPTS where VOID_REASON = 'NSF check'"));
}

// The new returned-item receipt's payer: a payer chosen and a city typed
// over its own, then the names' list opened, moved onto another payer and
// let go with Escape, and the box left with Tab. The payer chosen and the
// typed city stay, and Finish stores them.
class CrCatNewReceiptPayer : public CrCatNewReceiptWindow {
protected:
    void SetUp() override
    {
        RegisterCrCustomerClass(storage);
        CrCatNewReceiptWindow::SetUp();
        Exec(crtest::kPayersAroundCarter);
        // The window lists the payers of its opening.
        delete window.data();
        window = new TCRCatForm();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        CrCatNewReceiptWindow::TearDown();
        storage.SetCrCustomersClass(TDefaultCrCustomer::Class);
    }
};

TEST_F(CrCatNewReceiptPayer, ANameListMovedInAndLetGoKeepsThePayerAndTheTypedCity)
{
    StartNewReceipt();
    ASSERT_EQ(3, Page()) << LastMessage();
    TCRMRWPayerFrame& payer = *Frame().framePayer();
    ASSERT_NO_FATAL_FAILURE(crtest::ChoosePayerAndTypeCity(payer, "Carter, Ann", "Wyomissing"));
    ASSERT_NO_FATAL_FAILURE(crtest::LookAtAnotherPayer(payer, Qt::Key_Down));
    EXPECT_EQ(crtest::NameStreetCity(payer), "Carter, Ann|3 Ash Court|Wyomissing");
    FillNewReceipt();
    window->btnNext()->click();
    ASSERT_EQ(4, Page()) << LastMessage();
    window->btnFinishClick();
    ASSERT_EQ(0, Page()) << LastMessage();
    EXPECT_EQ("Carter, Ann|3 Ash Court|Wyomissing",
              Value("select CUSTOMER_NAME || '|' || ADDRESS1 || '|' || CITY from CR_RECEIPTS where VOID_REASON = "
                    "'NSF check'"));
}

TEST_F(CrCatNewReceiptWindow, TheNewReceiptIsCheckedBeforeTheReview)
{
    StartNewReceipt();
    ASSERT_EQ(3, Page()) << LastMessage();
    // No payment method and no line: refused, the page and the input stay.
    Frame().edtCheckNumbers()->setText("5150");
    EXPECT_ANY_THROW(window->actNextExecute());
    EXPECT_EQ(3, Page());
    EXPECT_TRUE(window->NewReceiptBound());
    EXPECT_EQ("5150", Frame().edtCheckNumbers()->text().toStdString());
    EXPECT_EQ("0", Count("CR_RECEIPTS where VOID_REASON = 'NSF check'"));
}

// A hundred departments more: the new receipt's department box types ahead.
// Another department's first letters typed over Clerk after the check
// number and amount, their rows read, the completion refused, and Tab: the
// box holds Clerk again, the check number and amount stay, a line typed then
// takes Clerk's code, and Next and Finish store the receipt in Clerk.
TEST_F(CrCatNewReceiptWindow, TheDepartmentBoxLeftWithAnotherDepartmentsFirstLettersKeepsTheReceipt)
{
    AddTypeAheadDepartments();
    delete window.data();
    window = new TCRCatForm();
    window->show();
    QApplication::processEvents();
    for (const char* letters : {"Tre", "Util"}) {
        SCOPED_TRACE(letters);
        const std::string reason = std::string("NSF check ") + letters;
        StartNewReceipt(reason.c_str());
        ASSERT_EQ(3, Page()) << LastMessage();
        TIncCombo& department = *Frame().cbCrdeptid();
        ASSERT_NE(department.Engine().ComboList(), nullptr) << "a type-ahead box";
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
        Frame().cbCrPaymentTypeId()->SelectByKey("6");
        crtest::TypeOver(*Frame().edtCheckNumbers(), "5150");
        crtest::TypeOver(*Frame().edtCheckAmountPaid(), "25.00");
        department.setFocus();
        QTest::keyClick(&department, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&department, letters);
        department.FireFillTimer();
        QApplication::processEvents();
        // The rows bring the completion, which is refused.
        ASSERT_NE(department.Text(), letters);
        QTest::keyClick(department.ListVisible() ? static_cast<QWidget*>(department.ListWindow()) : &department,
                        Qt::Key_Backspace);
        QApplication::processEvents();
        ASSERT_EQ(department.Text(), letters);
        QTest::keyClick(department.ListVisible() ? static_cast<QWidget*>(department.ListWindow()) : &department,
                        Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(department.Text(), "Clerk");
        EXPECT_EQ(department.ChosenKey(), "5");
        EXPECT_EQ(NewReceipt().CrDeptId(), 5);
        EXPECT_EQ(Frame().edtCheckNumbers()->text().toStdString(), "5150");
        EXPECT_EQ(NewReceipt().CheckAmountPaid(), crtest::CrMoney("-25.00"));
        ASSERT_NO_FATAL_FAILURE(EnterLine("NONE", "", "25.00"));
        window->btnNext()->click();
        ASSERT_EQ(4, Page()) << LastMessage();
        ASSERT_NO_THROW(window->btnFinishClick()) << LastMessage();
        EXPECT_FALSE(window->Entering());
        const std::string id = Value("select CR_RECEIPT_ID from CR_RECEIPTS where VOID_REASON = '" + reason + "'");
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(Value("select CR_DEPT_ID || ' ' || CHECK_NUMBERS || ' ' || CHECK_AMOUNT_PAID from CR_RECEIPTS "
                        "where CR_RECEIPT_ID = " +
                        id),
                  "5 5150 -25.0000");
        EXPECT_EQ(Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + id), "1");
        EXPECT_EQ(StoredBankTotal(std::stoi(id)), "-25.0000");
    }
}

// The search's amount is whole cents: a third decimal is rounded, halves
// away from zero, when the box is left, and the receipts of that amount
// are found.
TEST_F(CrCatReturnItemWindow, TheSearchAmountIsTakenInWholeCentsWhenLeft)
{
    struct Case {
        const char* typed;
        const char* shown;
        int found;  // SMITH and JONES paid 25.00
    };
    const Case cases[] = {{"24.995", "25.00", 2}, {"25.004", "25.00", 2}, {"25.005", "25.01", 0}, {"25", "25", 2}};
    StartReturn();
    window->btnNext()->click();
    ASSERT_EQ(2, Page());
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        crtest::TypeOver(*window->edtSearchAmount(), c.typed);
        EXPECT_EQ(window->edtSearchAmount()->text().toStdString(), c.shown);
        presenter.QueueAnswer(mrYes);
        window->btnSearchClick();
        EXPECT_EQ(kCrCatSlowSearch, LastMessage());
        EXPECT_EQ(window->lvReceipts()->topLevelItemCount(), c.found);
    }
}

TEST_F(CrCatReturnItemWindow, AnEmptyEndDateTakesTheBeginDate)
{
    StartReturn();
    window->btnNext()->click();
    ASSERT_EQ(2, Page());
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.data());
    const qor::DateTime begin = qor::DateTime::fromDate(2025, 11, 1);
    window->dteBeginDate()->SetDateValue(begin);
    window->dteEndDate()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(begin, window->dteEndDate()->DateValue());
    // A date already there stays.
    const qor::DateTime end = qor::DateTime::fromDate(2025, 12, 1);
    window->dteBeginDate()->setFocus();
    window->dteEndDate()->SetDateValue(end);
    window->dteEndDate()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(end, window->dteEndDate()->DateValue());
}

TEST_F(CrCatReturnItemWindow, APriorYearReturnIsBookedInTheFiscalYearOfTheReturnDate)
{
    const qor::DateTime returned = qor::DateTime::fromDate(2025, 6, 30);  // the fiscal year before
    window->btnNew()->click();
    window->rbReturnItem()->setChecked(true);
    window->dteTransactionDate()->SetDateValue(returned);
    presenter.QueueAnswer(mrYes);
    window->btnNext()->click();
    ASSERT_EQ(1, Page()) << LastMessage();
    EXPECT_TRUE(window->PriorYear());
    window->btnNext()->click();
    ASSERT_EQ(1, SearchPayer("SMITH"));
    Check(0);
    window->btnNext()->click();
    ASSERT_EQ(4, Page());
    const std::string transactions = Count("GL_TRX_TRANSACTIONS");
    window->btnFinishClick();
    ASSERT_EQ("1", Returned());
    ASSERT_EQ(std::to_string(std::stoi(transactions) + 1), Count("GL_TRX_TRANSACTIONS"));
    // The reversal is dated and numbered in the year of the return date, as
    // are its entries and the returned-item deposit.
    EXPECT_EQ("2024-07-01",
              Value("select TRANSACTION_CYCLE_MDATE from GL_TRX_TRANSACTIONS where TRANSACTION_DATE = '2025-06-30'"));
    EXPECT_EQ("0", Count("GL_TRX_ENTRIES e join GL_TRX_TRANSACTIONS t on t.TRANSACTION_CYCLE_CODE = "
                         "e.TRANSACTION_CYCLE_CODE and t.TRANSACTION_CYCLE_MDATE = e.TRANSACTION_CYCLE_MDATE and "
                         "t.TRANSACTION_CYCLE_NBR = e.TRANSACTION_CYCLE_NBR where t.TRANSACTION_DATE = '2025-06-30' "
                         "and e.TRANSACTION_CYCLE_MDATE <> '2024-07-01'"));
    EXPECT_EQ("1", Count("CR_DEPOSITS where STATUS = 'n' and CR_DEPOSIT_DATE = '2025-06-30'"));
}

}  // namespace
