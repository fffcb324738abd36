// The suite's fiscal-year cycle and transaction-date dialogs on an embedded
// suite database, with a stand-in for the fiscal-year rule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSCycleCodeDialogFrm.h"
#include "KYSTransactionDateFrm.h"
#include "QORCalendarEdit.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorLockWindow.h"
#include "QorScriptedDialogPresenter.h"
#include "QorTransactionDateRule.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// Runs the two suite questions, AskFiscalYearCycle and AskTransactionDate, against the suite
// storage on a schema database shared by the tests here. The scripted presenter takes the user's
// place: a test queues a lambda first, then asks, and the lambda works the dialog while the
// question is still waiting for its answer. Expectations inside a lambda therefore see the open
// dialog, those after the call see what it returned. Each test inserts the cycles and funds it
// needs, and the date tests install their own rule through the validator factory.
class SuiteDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { suiteDialogsDb_ = new qortest::SchemaDatabase(); }
    static void TearDownTestSuite()
    {
        delete suiteDialogsDb_;
        suiteDialogsDb_ = nullptr;
    }
    void SetUp() override
    {
        // Rows left by an earlier test would change the number of cycles found, and with it
        // whether a dialog opens at all.
        suiteDialogsDb_->execute("delete from GL_CHT_FUNDS");
        suiteDialogsDb_->execute("delete from GL_ACY_CYCLES");
        storage().SetConnectParams(suiteDialogsDb_->params());
        storage().Open();
        storage().FixServerDate(qor::DateTime::fromDate(2026, 7, 15));
    }
    void TearDown() override
    {
        storage().FixServerDate(qor::DateTime());
        storage().Close();
        // The factories set by the tests refer to a vector local to the test body, so none may
        // stay behind for a later test to call.
        SetTransactionDateValidatorFactory({});
    }
    static KYDao::TStorage& storage() { return KYDao::SuiteStorage(); }
    // The texts are put between the quotes as they are, so they must not hold a quote themselves.
    static void cycle(const char* code, const char* description)
    {
        suiteDialogsDb_->execute(std::string("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('") + code +
                                 "', '" + description + "')");
    }
    // The cycle code needs no matching row in GL_ACY_CYCLES; one test relies on that with code
    // "07".
    static void fund(const char* code, const char* cycleCode)
    {
        suiteDialogsDb_->execute(
            std::string("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE, DESCRIPTION) values ('") + code + "', '" +
            cycleCode + "', 'Fund " + code + "')");
    }

    // Declared before the scope that refers to it, so that it is destroyed after that scope.
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    inline static qortest::SchemaDatabase* suiteDialogsDb_ = nullptr;
};

// Stands in for the suite's fiscal-year rule: refuses dates before 2025 and
// flags dates before July 2026 as prior-year.
class SuiteDialogsDateRule : public IQorTransactionDateValidator {
public:
    explicit SuiteDialogsDateRule(std::vector<std::string>& calls) : calls_(calls) {}
    // The call is noted before the date is judged, so refused dates appear in the list too. A
    // refusal leaves the prior-year flag as the call before set it.
    void Validate(const std::string& cycleCode, qor::DateTime date) override
    {
        calls_.push_back(cycleCode + " " + date.isoDate());
        // The lower bound is 1 July 2025: 2024-12-31 throws, 2026-03-31 passes as prior year and
        // 2026-07-15 passes as current.
        if (date < qor::DateTime::fromDate(2025, 7, 1))
            throw qor::Exception("The date is not in the current or prior fiscal year.");
        prior_ = date < qor::DateTime::fromDate(2026, 7, 1);
    }
    bool InPriorYear() const override { return prior_; }

private:
    // A reference, because the factory hands the rule object away and the test still reads the
    // calls after the dialog has closed.
    std::vector<std::string>& calls_;
    bool prior_ = false;
};

}  // namespace

TEST_F(SuiteDialogsTest, NoOrOneCycleAnswersAtOnce)
{
    // Preset so that the empty result below proves the call wrote to it.
    std::string code = "xx";
    // A screen lock left pending is released before the question.
    ScreenLock().LockScreen();
    // Locked twice, so the count has to fall from 2 to 0 and not merely by one.
    ScreenLock().LockScreen();
    EXPECT_EQ(AskFiscalYearCycle(code), mrOk);
    EXPECT_EQ(code, "");
    EXPECT_EQ(ScreenLock().LockCount(), 0);
    cycle("01", "Calendar Year");
    fund("100", "01");
    // Two funds of the same cycle still make one cycle, so there is nothing to ask.
    fund("200", "01");
    EXPECT_EQ(AskFiscalYearCycle(code), mrOk);
    EXPECT_EQ(code, "01");
    EXPECT_TRUE(presenter.Dialogs.empty());
}

TEST_F(SuiteDialogsTest, SeveralCyclesAskAndABlankChoiceIsRefused)
{
    cycle("01", "Calendar Year");
    cycle("02", "July - June");
    fund("100", "02");
    fund("200", "01");
    fund("300", "02");
    fund("400", "07");  // a cycle without its ledger row shows no description
    presenter.QueueDialog([this](QDialog& d) {
        auto& dialog = dynamic_cast<TKYSCycleCodeDialogForm&>(d);
        // Four funds name three different cycles, since "02" comes twice.
        EXPECT_EQ(dialog.CycleCount, 3);
        TIncCombo& combo = *dialog.cbCycleCode();
        // The keys stand in the order in which the funds first name them: fund 100 gives "02", 200
        // gives "01", 300 repeats "02" and 400 gives "07". They are not sorted by cycle code.
        EXPECT_EQ(combo.Keys(), (std::vector<std::string>{"02", "01", "07"}));
        EXPECT_EQ(combo.Text(), "");
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->isVisible());
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
        // mrNone means that OK did not close the dialog.
        EXPECT_EQ(d.result(), mrNone);
        // Guards the index below; a failure here leaves only the lambda, not the test.
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, "You must enter a cycle code to continue.");
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtWarning);
        // Row 1 is the key "01" of the list above, which is the code the call must return.
        combo.SelectItem(1);
        EXPECT_EQ(combo.Text(), "Calendar Year");
        qortest::showActiveWindow(d);
        qortest::saveScreenshot(d, "cycle_code_dialog");
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
    });
    std::string code;
    EXPECT_EQ(AskFiscalYearCycle(code), mrOk);
    EXPECT_EQ(code, "01");
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"KYSCycleCodeDialogForm"});
}

// The question left without a choice (Escape, the close box, or a letter
// that begins no cycle and then the close box) is a cancel: no cycle and no
// error, whichever row the combo held before it was blanked.
TEST_F(SuiteDialogsTest, AQuestionLeftWithoutAChoiceIsACancel)
{
    // Two cycles in use, so that the question is really asked.
    cycle("01", "Calendar Year");
    cycle("02", "July - June");
    fund("100", "02");
    fund("200", "01");
    struct Case {
        const char* name;
        std::function<void(QDialog&, TIncCombo&)> leave;
    };
    const Case cases[] = {
        {"Escape", [](QDialog&, TIncCombo& combo) { QTest::keyClick(&combo, Qt::Key_Escape); }},
        {"the close box", [](QDialog& d, TIncCombo&) { d.close(); }},
        {"a letter of no cycle, then the close box",
         [](QDialog& d, TIncCombo& combo) {
             // Neither "Calendar Year" nor "July - June" begins with x, so the combo must stay
             // blank.
             QTest::keyClicks(&combo, "x");
             EXPECT_EQ(combo.Text(), "");
             d.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One queued lambda answers one question, so each round queues its own.
        presenter.QueueDialog([&c](QDialog& d) {
            TIncCombo& combo = *dynamic_cast<TKYSCycleCodeDialogForm&>(d).cbCycleCode();
            qortest::showActiveWindow(d);
            combo.setFocus();
            QApplication::processEvents();
            c.leave(d, combo);
        });
        // Both start at values the call must overwrite; an untouched result would read as OK with
        // cycle "xx".
        std::string code = "xx";
        int result = mrOk;
        EXPECT_NO_THROW(result = AskFiscalYearCycle(code));
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(code, "");
    }
    // Covers all three rounds: leaving is not answered with the warning that a blank OK gets.
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(SuiteDialogsTest, TransactionDateStartsAtTheServerDateAndRefusesABlankDate)
{
    std::vector<std::string> ruleCalls;
    // The rule is made anew whenever the factory is called, but each one writes to the same list.
    SetTransactionDateValidatorFactory([&] { return std::make_unique<SuiteDialogsDateRule>(ruleCalls); });
    presenter.QueueDialog([this](QDialog& d) {
        auto& dialog = dynamic_cast<TKYSTransactionDateForm&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Transaction Date"));
        EXPECT_EQ(dialog.edtTransactionDate()->DateValue(), qor::DateTime::fromDate(2026, 7, 15));
        qortest::showActiveWindow(d);
        qortest::saveScreenshot(d, "transaction_date_dialog");
        dialog.edtTransactionDate()->clear();
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
        // The blank date is refused while the dialog stays open, so the same dialog can be given a
        // date and confirmed again.
        EXPECT_EQ(d.result(), mrNone);
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, "You may not leave the G/L Transaction Date blank.");
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
        // With no cycle any date passes without the rule.
        dialog.edtTransactionDate()->SetDateValue(qor::DateTime::fromDate(2019, 1, 2));
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
    });
    qor::DateTime date;
    EXPECT_TRUE(AskTransactionDate(date, ""));
    EXPECT_EQ(date, qor::DateTime::fromDate(2019, 1, 2));
    // The rule would have refused 2019, so the accepted date and the empty list together show that
    // it was not asked.
    EXPECT_TRUE(ruleCalls.empty());

    // Closed without OK: no date.
    presenter.QueueDialog([](QDialog& d) { d.close(); });
    EXPECT_FALSE(AskTransactionDate(date, "01"));
}

TEST_F(SuiteDialogsTest, TransactionDateFollowsTheFiscalYearRule)
{
    std::vector<std::string> ruleCalls;
    SetTransactionDateValidatorFactory([&] { return std::make_unique<SuiteDialogsDateRule>(ruleCalls); });
    // Takes the exception the rule throws during the OK click, so that its message can be compared
    // inside the lambda.
    qor::TScopedRecordingExceptionHandler handler;
    presenter.QueueDialog([&](QDialog& d) {
        TQORCalendarEdit& edit = *dynamic_cast<TKYSTransactionDateForm&>(d).edtTransactionDate();
        // Outside the allowed years: the rule's error, the dialog stays open.
        edit.SetDateValue(qor::DateTime::fromDate(2024, 12, 31));
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
        EXPECT_EQ(d.result(), mrNone);
        EXPECT_EQ(handler.Messages, std::vector<std::string>{"The date is not in the current or prior fiscal year."});
        // Prior year: No keeps the dialog open, Yes closes it.
        edit.SetDateValue(qor::DateTime::fromDate(2026, 3, 31));
        // The answer must be queued before the click, because the click itself asks the question.
        presenter.QueueAnswer(mrNo);
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
        EXPECT_EQ(d.result(), mrNone);
        // Still one message: the rule's refusal went to the exception handler, not to the
        // presenter.
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text,
                  "This transaction will be recorded in a prior year, is this date correct?");
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(presenter.Messages[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
        presenter.QueueAnswer(mrYes);
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
    });
    qor::DateTime date;
    EXPECT_TRUE(AskTransactionDate(date, "02"));
    EXPECT_EQ(date, qor::DateTime::fromDate(2026, 3, 31));
    // 2026-03-31 stands twice because each click on OK asks the rule again, also after a No.
    EXPECT_EQ(ruleCalls, (std::vector<std::string>{"02 2024-12-31", "02 2026-03-31", "02 2026-03-31"}));

    // A current-year date asks nothing.
    presenter.Messages.clear();
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "OKButton"); });
    EXPECT_TRUE(AskTransactionDate(date, "02"));
    // The variable still held 2026-03-31 when the question was asked, so the dialog starts at the
    // server date and not at the date handed in.
    EXPECT_EQ(date, qor::DateTime::fromDate(2026, 7, 15));
    EXPECT_TRUE(presenter.Messages.empty());
}
