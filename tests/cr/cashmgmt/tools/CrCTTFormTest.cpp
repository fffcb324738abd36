// The cash transfer window on a real database, offscreen: the buttons of
// each state, the refusal to close while entering, the fund grid of the to
// account, a transfer saved through the window and a failed save that
// keeps the clerk's input and writes nothing twice.
#include "CrCTTFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "CRCashAdjustments.h"
#include "CRCashTransfers.h"
#include "CrCashFundGrid.h"
#include "CrCashTestDb.h"
#include "CrTyping.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorConversions.h"
#include "TestSupport.h"

namespace {

using crtest::kCashToday;

class CrCashTransferWindow : public crtest::CrCashDbTest {
protected:
    void SetUp() override
    {
        CrCashDbTest::SetUp();
        // GEN takes deposits of fund 100, PAY of funds 100 and 200.
        const char* rows[][2] = {{"1, 1, 'GEN'", "100"}, {"2, 1, 'PAY'", "100"}, {"3, 1, 'PAY'", "200"}};
        for (const auto& r : rows)
            Exec(std::string("insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                             "FUND_CODE) values (") +
                 r[0] + ", '" + r[1] + "')");
        storage.Close();
        storage.Open();
        SetCashOptions(true);
        window = new TCrCTTForm();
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
    // New, today, the amount, GEN fund 100 to PAY.
    void Enter(const char* amount)
    {
        window->btnNew()->click();
        window->dteTransferDate()->SetDateValue(qor::DateTime(kCashToday));
        window->edtAmount()->setText(amount);
        window->cbFromAccount()->AssignText("GEN");
        window->cbFromAccountChange();
        window->cbToAccount()->AssignText("PAY");
        window->cbToAccountChange();
    }

    // GEN has no ledger balance: every transfer warns that it goes negative.
    void AcceptWarning()
    {
        presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "btnYes"); });
    }

    QPointer<TCrCTTForm> window;
};

TEST_F(CrCashTransferWindow, ButtonsFollowTheStateAndClosingWhileEnteringIsRefused)
{
    EXPECT_TRUE(window->btnNew()->isEnabled());
    EXPECT_FALSE(window->btnSave()->isEnabled());
    EXPECT_FALSE(window->btnCancel()->isEnabled());
    EXPECT_TRUE(window->IntroductionHtml().contains(kCrCttIntroduction));
    EXPECT_TRUE(window->IntroductionHtml().contains("background-color:#FAF8CC"));
    EXPECT_TRUE(window->brwIntroduction()->toPlainText().startsWith("The Cash Transfer tool"));
    // The amount takes digits and one decimal point only.
    window->btnNew()->click();
    EXPECT_FALSE(window->btnNew()->isEnabled());
    EXPECT_TRUE(window->btnSave()->isEnabled());
    EXPECT_TRUE(window->chkCreateGL()->isChecked());
    QTest::keyClicks(window->edtAmount(), "-12a3.4.5");
    EXPECT_EQ(window->edtAmount()->text(), "123.45");
    EXPECT_EQ(window->edtAmount()->maxLength(), 13);
    // The from account alone: its fund is chosen, the to account's funds missing.
    window->cbFromAccount()->AssignText("GEN");
    window->cbFromAccountChange();
    EXPECT_EQ(window->cbFromFund()->SelectedKey(), "100");
    EXPECT_TRUE(window->lblYTDBalance()->text().startsWith("YTD Balance: "));
    EXPECT_FALSE(window->close());
    ASSERT_FALSE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Messages.back().Text, kCrCashCloseRefused);
    window->btnCancel()->click();
    EXPECT_TRUE(window->btnNew()->isEnabled());
    EXPECT_EQ(window->edtAmount()->text(), "");
}

TEST_F(CrCashTransferWindow, SavesATransferSpreadOverTheToAccountsFunds)
{
    Enter("100.00");
    ASSERT_EQ(window->FundGrid().RowCount(), 2);
    EXPECT_EQ(window->FundGrid().FundAt(0), "100");
    EXPECT_EQ(window->FundGrid().FundAt(1), "200");
    window->FundGrid().SetAmountAt(0, qor::Money::parse("70.00"));
    window->FundGrid().SetAmountAt(1, qor::Money::parse("30.00"));
    window->resize(640, 560);
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CrCTTForm");
    AcceptWarning();
    try {
        window->btnSaveClick();
    } catch (const EQorDetailedException& e) {
        ADD_FAILURE() << e.Detail();
    }
    EXPECT_EQ(presenter.Messages.size(), 0u) << (presenter.Messages.empty() ? "" : presenter.Messages[0].Text);
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 -100.00", "100-000-10200.000 70.00",
                                        "200-000-10200.000 30.00", "200-100-130.100 -30.00", "100-100-230.200 30.00"}),
              StoredEntries());
    EXPECT_EQ("2", Count("CR_DEPOSITS"));
}

// A from account without fund rows: the funds question, Yes, fund 100 and
// OK store the fund, the fund is chosen as the account's only one and the
// transfer is stored. (Once the answer was read through the account the
// funds' apply had let go of.)
TEST_F(CrCashTransferWindow, AFundSetUpAtTheQuestionLetsTheTransferBeStored)
{
    Exec("delete from BB_BANK_ACCOUNT_FUNDS where BANK_ACCOUNT_CODE = 'GEN'");
    window->btnNew()->click();
    ASSERT_TRUE(window->chkCreateGL()->isChecked());
    window->dteTransferDate()->SetDateValue(qor::DateTime(kCashToday));
    window->edtAmount()->setText("100.00");
    AnswerFundsQuestionWith("100");
    window->cbFromAccount()->AssignText("GEN");
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "You must setup bank account fund(s) for GEN before you may save this record.  Do you wish to edit them "
              "now?");
    EXPECT_EQ(window->cbFromAccount()->Text(), "GEN");
    EXPECT_EQ(window->cbFromFund()->Text(), "100");
    window->cbToAccount()->AssignText("PAY");
    ASSERT_EQ(window->FundGrid().RowCount(), 2);
    window->FundGrid().SetAmountAt(0, qor::Money::parse("100.00"));
    AcceptWarning();
    window->btnSaveClick();
    EXPECT_EQ(presenter.Messages.size(), 1u) << presenter.Messages.back().Text;
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ("2", Count("CR_DEPOSITS"));
    EXPECT_EQ(Value("select list(FUND_CODE) from BB_BANK_ACCOUNT_FUNDS where BANK_ACCOUNT_CODE = 'GEN'"), "100");
    EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 -100.00", "100-000-10200.000 100.00"}), StoredEntries());
}

TEST_F(CrCashTransferWindow, AFailedSaveKeepsTheInputAndTheRetryWritesOneTransfer)
{
    Exec("create exception cr_ctt_test_refused 'refused by the test'");
    Exec(
        "create trigger cr_ctt_test_refuse for GL_TRX_ENTRIES before insert as begin exception cr_ctt_test_refused; "
        "end");
    Enter("100.00");
    window->FundGrid().SetAmountAt(0, qor::Money::parse("100.00"));
    AcceptWarning();
    EXPECT_ANY_THROW(window->btnSaveClick());
    EXPECT_TRUE(window->Entering());
    EXPECT_EQ(window->edtAmount()->text(), "100.00");
    EXPECT_EQ(window->FundGrid().AmountAt(0).toString(), "100.0000");
    Exec("drop trigger cr_ctt_test_refuse");
    AcceptWarning();
    window->btnSaveClick();
    EXPECT_FALSE(window->Entering());
    EXPECT_EQ("2", Count("CR_DEPOSITS"));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("2", Count("GL_TRX_ENTRIES"));

    // A total that differs from the amount: one exception, nothing written.
    Enter("50.00");
    window->FundGrid().SetAmountAt(0, qor::Money::parse("20.00"));
    AcceptWarning();
    EXPECT_ANY_THROW(window->btnSaveClick());
    EXPECT_EQ("2", Count("CR_DEPOSITS"));
}

// A From account of two funds and its fund left blank, never chosen or
// chosen and then deleted with the keys: Save gives the window's own
// message and stores nothing.
TEST_F(CrCashTransferWindow, ABlankFromFundIsRefusedWithTheWindowsMessage)
{
    struct Case {
        const char* name;
        Qt::Key key;  // Qt::Key_unknown: never chosen
    };
    const Case cases[] = {{"never chosen", Qt::Key_unknown},
                          {"deleted with Delete", Qt::Key_Delete},
                          {"deleted with Backspace", Qt::Key_Backspace}};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->btnNew()->click();
        window->dteTransferDate()->SetDateValue(qor::DateTime(kCashToday));
        window->edtAmount()->setText("10.00");
        window->cbFromAccount()->AssignText("PAY");
        window->cbFromAccountChange();
        window->cbToAccount()->AssignText("GEN");
        window->cbToAccountChange();
        TIncCombo* fund = window->cbFromFund();
        ASSERT_EQ(fund->Text(), "");
        if (c.key != Qt::Key_unknown) {
            fund->SelectByKey("100");
            window->cbFromFundChange();
            ASSERT_EQ(fund->Text(), "100");
            fund->setFocus();
            QApplication::processEvents();
            QTest::keyClick(fund, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(fund, c.key);
            ASSERT_EQ(fund->Text(), "");
        }
        try {
            window->btnSaveClick();
            ADD_FAILURE() << "saved";
        } catch (const EQorDetailedException& e) {
            EXPECT_NE(e.Detail().find(kCrXferMissingFromFund), std::string::npos) << e.Detail();
        }
        EXPECT_TRUE(window->Entering());
        EXPECT_EQ("0", Count("CR_DEPOSITS"));
        EXPECT_EQ("0", Count("GL_TRX_ENTRIES"));
        window->btnCancelClick();
    }
}

// The Amount box takes whole cents: a third decimal is rounded, halves
// away from zero, when the box is left, and the transfer of those cents is
// spread and saved.
TEST_F(CrCashTransferWindow, TheAmountIsTakenInWholeCentsWhenLeft)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* fund100;
        const char* fund200;
    };
    const Case cases[] = {{"5.555", "5.56", "3.00", "2.56"}, {"0.125", "0.13", "0.13", "0"}};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Enter("");
        crtest::TypeOver(*window->edtAmount(), c.typed);
        EXPECT_EQ(window->edtAmount()->text().toStdString(), c.shown);
        window->FundGrid().SetAmountAt(0, qor::Money::parse(c.fund100));
        window->FundGrid().SetAmountAt(1, qor::Money::parse(c.fund200));
        AcceptWarning();
        EXPECT_NO_THROW(window->btnSaveClick());
        EXPECT_FALSE(window->Entering());
        // The deposits out of GEN and into PAY.
        const std::string stored = qor::Money::parse(c.shown).toString();
        EXPECT_EQ(Value("select min(CR_DEPOSIT_AMOUNT) || ' ' || max(CR_DEPOSIT_AMOUNT) from CR_DEPOSITS where "
                        "CR_DEPOSIT_ID > (select max(CR_DEPOSIT_ID) - 2 from CR_DEPOSITS)"),
                  stored + " " + stored);
    }
    EXPECT_EQ(AmountsWithAFractionOfACent(), std::vector<std::string>{});
}

}  // namespace
