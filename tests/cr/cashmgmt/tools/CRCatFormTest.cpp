// The cash adjustments window on a real database, offscreen: the buttons
// and labels of each state, the G/L part following the reason code, a
// bank credit saved through Finish, the warnings answered, and a failed
// save that keeps the clerk's input.
#include "CRCatFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "CRCashAdjustments.h"
#include "CRListRows.h"
#include "CRReasonCodeAddFrm.h"
#include "CrCashFundGrid.h"
#include "CrCashTestDb.h"
#include "CrRCTFrm.h"
#include "CrRCTFrme.h"
#include "CrToolWindowTestSupport.h"
#include "CrTyping.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorText.h"
#include "TestSupport.h"

namespace {

using crtest::kCashToday;

class CrCashAdjustmentsWindow : public crtest::CrCashDbTest {
protected:
    void SetUp() override
    {
        CrCashDbTest::SetUp();
        for (const char* row : {"1, 1, 'GEN', '100'", "2, 1, 'GEN', '200'"})
            Exec(std::string("insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                             "FUND_CODE) values (") +
                 row + ")");
        storage.Close();
        storage.Open();
        SetCashOptions(true);
        window = new TCRCatForm();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (window) {
            window->btnCancelClick();
            delete window.data();
        }
        CrCashDbTest::TearDown();
    }
    // New, a bank credit of the amount on GEN today with the reason.
    void Enter(const char* reason, const char* amount, double date = kCashToday)
    {
        window->btnNew()->click();
        window->rbBankCredit()->setChecked(true);
        window->dteTransactionDate()->SetDateValue(qor::DateTime(date));
        window->edtAmount()->setText(amount);
        window->cbReasonCode()->AssignText(reason);
        window->cbReasonCodeChange();
        window->cbBankAccount()->AssignText("GEN");
        window->cbBankAccountChange();
    }

    QPointer<TCRCatForm> window;
};

TEST_F(CrCashAdjustmentsWindow, StatesAndTheLedgerPartFollowTheReasonCode)
{
    EXPECT_EQ(window->btnCancel()->text(), "&Close");
    EXPECT_TRUE(window->btnNew()->isEnabled());
    EXPECT_FALSE(window->btnFinish()->isEnabled());
    EXPECT_EQ(window->CycleCode(), "01");
    window->resize(640, 560);
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CRCatFormIdle");
    window->btnNew()->click();
    EXPECT_EQ(window->btnCancel()->text(), "&Cancel");
    EXPECT_FALSE(window->btnFinish()->isEnabled());
    window->rbBankCredit()->setChecked(true);
    EXPECT_TRUE(window->btnFinish()->isEnabled());
    EXPECT_FALSE(window->btnNext()->isEnabled());
    // The credit list holds the credit codes only.
    EXPECT_GE(window->cbReasonCode()->IndexOfText("INTEREST"), 0);
    EXPECT_LT(window->cbReasonCode()->IndexOfText("CHARGE"), 0);
    window->cbReasonCode()->AssignText("INTEREST");
    window->cbReasonCodeChange();
    EXPECT_EQ(window->lblAccount()->text(), "4610");
    window->cbBankAccount()->AssignText("GEN");
    window->cbBankAccountChange();
    EXPECT_TRUE(window->chkCreateGL()->isChecked());
    ASSERT_EQ(window->FundGrid().RowCount(), 2);
    EXPECT_EQ(window->lblAccount()->text(), "");
    // A reason code without G/L turns the G/L part off.
    window->cbReasonCode()->AssignText("NOG");
    window->cbReasonCodeChange();
    EXPECT_FALSE(window->chkCreateGL()->isChecked());
    EXPECT_FALSE(window->FundGrid().Editable());
    // Closing while entering is refused; Cancel ends the entry, the window stays.
    EXPECT_FALSE(window->close());
    ASSERT_FALSE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Messages.back().Text, kCrCashCloseRefused);
    window->btnCancel()->click();
    EXPECT_FALSE(window->Entering());
    EXPECT_TRUE(window->isVisible());
}

// With funds of two fiscal years the window first asks which one: left
// without a choice it does not open; opened, it checks dates against the
// year the clerk chose.
TEST_F(CrCashAdjustmentsWindow, OpensOnlyOnTheFiscalYearTheClerkChose)
{
    AddSecondCycle();
    presenter.QueueDialog([](QDialog& d) { d.close(); });
    EXPECT_THROW({ TCRCatForm refused; }, qor::EAbort);
    presenter.QueueDialog([](QDialog& d) {
        auto* combo = d.findChild<TIncCombo*>("cbCycleCode");
        ASSERT_NE(combo, nullptr);
        combo->SelectByKey("02");
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
    });
    TCRCatForm opened;
    EXPECT_EQ(opened.CycleCode(), "02");
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(CrCashAdjustmentsWindow, FinishSavesTheCreditSpreadOverTheFunds)
{
    Enter("INTEREST", "100.00");
    ASSERT_EQ(window->FundGrid().RowCount(), 2);
    window->FundGrid().SetAmountAt(0, qor::Money::parse("60.00"));
    window->FundGrid().SetAmountAt(1, qor::Money::parse("40.00"));
    window->resize(640, 560);
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CRCatFormEntering");
    window->btnFinishClick();
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ((std::vector<std::string>{"100-000-4610.000 -60.00", "100-000-10100.000 60.00", "200-000-4610.000 -40.00",
                                        "200-000-10100.000 40.00"}),
              StoredEntries());
    EXPECT_EQ("bc", Value("select STATUS from CR_DEPOSITS"));
}

// A reason code made in its own window, its ledger boxes clicked into and
// typed (no pick from the lists), then a bank credit of it finished: the
// credit posts to the account the code showed.
TEST_F(CrCashAdjustmentsWindow, AReasonCodeTypedInItsWindowPostsTheBankCreditToItsAccount)
{
    Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Non-departmental')");
    Exec(
        "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('4610', 'Revenues', "
        "'Interest')");
    Exec("alter sequence cr_reason_code_ids restart with 100");
    // The program's classes of the list rows, as its open gives them.
    RegisterCrListRowClasses(storage);
    RegisterCrReasonCodeToolForms();
    QPointer<TCrRCTForm> codes = crtest::openToolWindow<TCrRCTForm>(520, 560);
    TCrRCTFrame& f = codes->Frame();
    QTest::mouseClick(codes->btnNew, Qt::LeftButton);
    ASSERT_EQ(codes->Mode, 2);
    crtest::type(f.cbReasonCodeName(), "Bank interest");
    for (const auto& [box, keys] : std::vector<std::pair<QLineEdit*, const char*>>{
             {f.cbActivityCode(), "000"}, {f.cbAccountCode(), "4610"}, {f.edtSubAccountStrBlank(), "000"}}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        if (auto* combo = dynamic_cast<TIncCombo*>(box)) combo->CloseDropDown();
        QApplication::setActiveWindow(codes.data());
        box->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 3, box->height() / 2));
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, keys);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QTest::mouseClick(codes->btnSave, Qt::LeftButton);
    ASSERT_EQ(codes->Mode, 0);
    crtest::closeToolWindow(codes.data());
    UnregisterCrReasonCodeToolForms();
    EXPECT_EQ(Value("select ACTIVITY_CODE || '-' || ACCOUNT_CODE || '.' || SUBACCOUNT_CODE from CR_REASON_CODES "
                    "where REASON_CODE_NAME = 'Bank interest'"),
              "000-4610.000");

    Enter("Bank interest", "100.00");
    ASSERT_EQ(window->FundGrid().RowCount(), 2);
    window->FundGrid().SetAmountAt(0, qor::Money::parse("100.00"));
    window->btnFinishClick();
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ((std::vector<std::string>{"100-000-4610.000 -100.00", "100-000-10100.000 100.00"}), StoredEntries());
}

// A bank debit whose reason code is made on the spot: "<Add New>" chosen in
// the Reason Code box (its row clicked in the list, or typed up to its first
// character and left), Yes at the question, the New Reason Code dialog
// filled and OK: the box shows and chooses the new code, and Finish saves the
// debit on it without asking again.
TEST_F(CrCashAdjustmentsWindow, AReasonCodeAddedOnTheSpotIsTheChosenRowAndFinishSavesOnIt)
{
    struct Case {
        const char* road;
        const char* name;
        std::function<void(TIncCombo& reason)> choose;
    };
    const Case cases[] = {
        {"its row clicked in the list", "Wire fee",
         [](TIncCombo& reason) {
             QTest::mouseClick(&reason, Qt::LeftButton, {}, reason.ButtonRect().center());
             ASSERT_TRUE(reason.ListVisible());
             ASSERT_EQ(reason.Items()[0], "<Add New>");
             QTest::mouseClick(reason.ListWindow(), Qt::LeftButton, {}, reason.ListWindow()->RowRect(0).center());
         }},
        {"its first character typed, then Tab", "Courier fee",
         [](TIncCombo& reason) {
             reason.setFocus(Qt::TabFocusReason);
             QApplication::processEvents();
             QTest::keyClicks(&reason, "<");
             ASSERT_EQ(reason.Text(), "<Add New>");
             QTest::keyClick(&reason, Qt::Key_Tab);
         }},
    };
    Exec("alter sequence cr_reason_code_ids restart with 100");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    int debits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        QTest::mouseClick(window->btnNew(), Qt::LeftButton);
        QTest::mouseClick(window->rbBankDebit(), Qt::LeftButton);
        ASSERT_TRUE(window->rbBankDebit()->isChecked());
        window->dteTransactionDate()->SetDateValue(qor::DateTime(kCashToday));
        window->edtAmount()->setText("12.00");
        window->cbBankAccount()->AssignText("GEN");
        window->cbBankAccountChange();
        TIncCombo& reason = *window->cbReasonCode();
        presenter.Messages.clear();
        presenter.QueueAnswer(mrYes);
        const std::string name = c.name;
        presenter.QueueDialog([name](QDialog& d) {
            TCrRCTFrame& f = *dynamic_cast<TCRReasonCodeAddForm&>(d).Frame();
            f.cbReasonCodeName()->setText(QString::fromStdString(name));
            f.ckbUseGLynBool()->setChecked(true);
            f.cbActivityCode()->AssignText("000");
            f.cbAccountCode()->AssignText("5100");
            d.findChild<QPushButton*>("btnOK")->click();
        });
        ASSERT_NO_FATAL_FAILURE(c.choose(reason));
        QApplication::processEvents();
        // The dialog gone, the window is the clerk's again, its focus back
        // in the box.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
        if (!QApplication::focusWidget()) reason.setFocus(Qt::ActiveWindowFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, "Add new reason code");
        EXPECT_EQ(reason.Text(), c.name);
        const std::string key = reason.ChosenKey();
        ASSERT_NE(key, "");
        EXPECT_EQ(reason.Items()[reason.ItemIndex()], c.name);
        EXPECT_EQ(window->lblAccount()->text().toStdString(), "5100");

        ASSERT_EQ(window->FundGrid().RowCount(), 2);
        window->FundGrid().SetAmountAt(0, qor::Money::parse("12.00"));
        QTest::mouseClick(window->btnFinish(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(presenter.Messages.size(), 1u) << presenter.Messages.back().Text;
        EXPECT_FALSE(window->Entering());
        EXPECT_EQ(Value("select count(*) from CR_DEPOSITS where STATUS = 'bd'"), std::to_string(++debits));
        EXPECT_EQ(
            Value("select REASON_CODE_NAME || ' ' || ACCOUNT_CODE from CR_REASON_CODES where CR_REASON_CODE_ID = " +
                  key),
            std::string(c.name) + " 5100");
        EXPECT_EQ(Value("select count(*) from GL_TRX_ENTRIES where ACCOUNT_CODE = '5100' and AMOUNT = 12"),
                  std::to_string(debits));
    }
}

// A listed reason code typed in part, its completion shown, and the box
// left: the code the box shows is taken, with no question about the part
// typed before the caret.
TEST_F(CrCashAdjustmentsWindow, AReasonCodeTypedInPartAndLeftIsTheCodeItShows)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    QTest::mouseClick(window->btnNew(), Qt::LeftButton);
    QTest::mouseClick(window->rbBankDebit(), Qt::LeftButton);
    TIncCombo& reason = *window->cbReasonCode();
    reason.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(&reason, "CH");
    ASSERT_EQ(reason.Text(), "CHARGE");
    ASSERT_EQ(reason.Engine().TextBeforeSelection(), "CH");
    presenter.QueueAnswer(mrNo);
    QTest::keyClick(&reason, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
    EXPECT_EQ(reason.Text(), "CHARGE");
    EXPECT_EQ(reason.ChosenKey(), "2");
}

// Reason codes whose names differ only by case (imported data may hold
// them): the one the box holds is shown, and its account is posted.
TEST_F(CrCashAdjustmentsWindow, TheReasonCodeTheBoxHoldsIsPostedBesideItsCaseTwin)
{
    for (const char* row : {"4, 'Cafe deposit', '5100', 'CAFE DEPOSIT'", "5, 'CAFE DEPOSIT', '4610', 'CAFE DEPOSIT'"})
        Exec(std::string("insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, ACCOUNT_CODE, "
                         "REASON_CODE_NAME_UPPER, REASON_CODE_TYPE, USE_GL_YN, ACTIVITY_CODE, SUBACCOUNT_CODE, "
                         "ACTIVE_YN) values (") +
             row + ", 'bc', 'y', '000', '000', 'y')");
    struct Case {
        const char* name;
        const char* key;
        const char* account;
    };
    const Case cases[] = {{"CAFE DEPOSIT", "5", "4610"}, {"Cafe deposit", "4", "5100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.name, "100.00");
        ASSERT_EQ(window->cbReasonCode()->ChosenKey(), c.key);
        window->cbReasonCodeChange();
        EXPECT_EQ(window->lblAccount()->text().toStdString(), c.account);
        ASSERT_EQ(window->FundGrid().RowCount(), 2);
        window->FundGrid().SetAmountAt(0, qor::Money::parse("100.00"));
        window->btnFinishClick();
        ASSERT_FALSE(window->Entering());
        EXPECT_EQ(
            Value("select t.DESCRIPTION || ' ' || e.ACCOUNT_CODE from GL_TRX_TRANSACTIONS t join GL_TRX_ENTRIES e "
                  "on e.TRANSACTION_CYCLE_CODE = t.TRANSACTION_CYCLE_CODE and e.TRANSACTION_CYCLE_MDATE = "
                  "t.TRANSACTION_CYCLE_MDATE and e.TRANSACTION_CYCLE_NBR = t.TRANSACTION_CYCLE_NBR where "
                  "e.AMOUNT < 0 and t.REFERENCE = (select max(CR_DEPOSIT_ID) from CR_DEPOSITS)"),
            std::string("Bank Credit - ") + c.name + " " + c.account);
    }
}

// A bank debit on PAY, an account without fund rows, with "Create G/L
// Transaction" ticked: the funds question is asked when the account is
// chosen, or at Finish; Yes, fund 100 and OK store the fund and the debit
// goes on to be stored with its ledger transaction. (Once the answer was
// read through the account the funds' apply had let go of.)
TEST_F(CrCashAdjustmentsWindow, AFundSetUpAtTheQuestionLetsTheDebitBeStored)
{
    struct Case {
        const char* road;
        bool askedAtFinish;
    };
    const Case cases[] = {{"the Bank Account box", false}, {"Finish", true}};
    const std::string question =
        "You must setup bank account fund(s) for PAY before you may save this record.  Do you wish to edit them now?";
    Exec("alter sequence bb_bank_account_fund_ids restart with 100");
    int debits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        Exec("delete from BB_BANK_ACCOUNT_FUNDS where BANK_ACCOUNT_CODE = 'PAY'");
        window->btnNew()->click();
        window->rbBankDebit()->setChecked(true);
        window->dteTransactionDate()->SetDateValue(qor::DateTime(kCashToday));
        window->edtAmount()->setText("12.00");
        window->cbReasonCode()->AssignText("CHARGE");
        window->cbReasonCodeChange();
        presenter.Messages.clear();
        if (c.askedAtFinish) {
            window->cbBankAccount()->AssignText("PAY");
            window->chkCreateGL()->setChecked(true);
            AnswerFundsQuestionWith("100");
        } else {
            window->cbBankAccount()->AssignText("GEN");
            ASSERT_TRUE(window->chkCreateGL()->isChecked());
            AnswerFundsQuestionWith("100");
            window->cbBankAccount()->AssignText("PAY");
            ASSERT_EQ(presenter.Messages.size(), 1u) << presenter.Messages.back().Text;
            EXPECT_EQ(window->cbBankAccount()->Text(), "PAY");
            ASSERT_EQ(window->FundGrid().RowCount(), 1);
        }
        window->btnFinishClick();
        ASSERT_EQ(presenter.Messages.size(), 1u) << presenter.Messages.back().Text;
        EXPECT_EQ(presenter.Messages[0].Text, question);
        EXPECT_FALSE(window->Entering());
        EXPECT_EQ(Value("select count(*) from CR_DEPOSITS where STATUS = 'bd' and BANK_ACCOUNT_CODE = 'PAY'"),
                  std::to_string(++debits));
        EXPECT_EQ(Value("select list(FUND_CODE) from BB_BANK_ACCOUNT_FUNDS where BANK_ACCOUNT_CODE = 'PAY'"), "100");
        EXPECT_EQ(Value("select count(*) from GL_TRX_ENTRIES where ACCOUNT_CODE = '10200' and AMOUNT = -12"),
                  std::to_string(debits));
    }
}

TEST_F(CrCashAdjustmentsWindow, WarningsMayBeAcceptedAndAFailedSaveKeepsTheInput)
{
    // A future date: the warning dialog, Yes saves.
    Enter("INTEREST", "25.00", kCashToday + 10);
    window->FundGrid().SetAmountAt(0, qor::Money::parse("25.00"));
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "btnYes"); });
    window->btnFinishClick();
    EXPECT_EQ("1", Count("CR_DEPOSITS"));

    // The grid short of the amount: one error, nothing written, input kept.
    Enter("INTEREST", "50.00");
    window->FundGrid().SetAmountAt(0, qor::Money::parse("30.00"));
    try {
        window->btnFinishClick();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(qor::Trimmed(e.what()), kCrCashGridMismatch);
    }
    EXPECT_TRUE(window->Entering());
    EXPECT_EQ(window->edtAmount()->text(), "50.00");

    // The apply fails, then succeeds: one adjustment.
    Exec("create exception cr_cat_test_refused 'refused by the test'");
    Exec(
        "create trigger cr_cat_test_refuse for CR_DEPOSITS before insert as begin exception cr_cat_test_refused; "
        "end");
    window->FundGrid().SetAmountAt(0, qor::Money::parse("50.00"));
    EXPECT_ANY_THROW(window->btnFinishClick());
    EXPECT_TRUE(window->Entering());
    Exec("drop trigger cr_cat_test_refuse");
    window->btnFinishClick();
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ("2", Count("CR_DEPOSITS"));
    EXPECT_EQ("2", Count("GL_TRX_TRANSACTIONS"));
}

// The Amount box takes whole cents, as the fund grid shows them: a third
// decimal is rounded, halves away from zero, when the box is left, and the
// credit is spread and saved in those cents.
TEST_F(CrCashAdjustmentsWindow, TheAmountIsTakenInWholeCentsWhenLeft)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"5.555", "5.56"}, {"0.125", "0.13"}, {"12.3449", "12.34"}, {"7.5", "7.5"}};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Enter("INTEREST", "");
        crtest::TypeOver(*window->edtAmount(), c.typed);
        EXPECT_EQ(window->edtAmount()->text().toStdString(), c.shown);
        // The clerk passes through the first fund's amount: it takes what is
        // left to spread, as the grid shows it.
        ASSERT_NO_FATAL_FAILURE(crtest::TypeIntoGridCell(*window->cxgFunds(), 0, 1, ""));
        EXPECT_EQ(window->FundGrid().AmountAt(0).toString(), qor::Money::parse(c.shown).toString());
        EXPECT_NO_THROW(window->btnFinishClick());
        EXPECT_FALSE(window->Entering());
        EXPECT_EQ(Value("select CR_DEPOSIT_AMOUNT || '' from CR_DEPOSITS where CR_DEPOSIT_ID = (select "
                        "max(CR_DEPOSIT_ID) from CR_DEPOSITS)"),
                  qor::Money::parse(c.shown).toString());
    }
    EXPECT_EQ(AmountsWithAFractionOfACent(), std::vector<std::string>{});
}

}  // namespace
