// Old checks before the first reconciliation and the statement-date combo,
// on a real embedded suite database. The question is answered by the
// scripted presenter: its text for 1, 2 and 1,500 checks, what 60 and 90
// days clear, Stop and Do-not-clear, and an account reconciled before.
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "BBBanks.h"
#include "CRBankRecClearChecks.h"
#include "CRClearChecksPromptFrm.h"
#include "CRComboBankRecStatementDates.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QorAnsi.h"
#include "QorDateTime.h"
#include "QorFormatSettings.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// Gives each test its own database with two accounts of bank 1, GEN and PAY, and a presenter that
// answers the dialogs. The storage is shared by the whole suite, so what a test changes in it must
// be undone.
class ClearChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The classes now in the slots are noted before RegisterBankClasses replaces them;
        // TearDown needs them to restore the storage.
        savedBank_ = &storage.BbBanksClass();
        savedAccount_ = &storage.BbBankAccountsClass();
        savedFund_ = &storage.BbBankAccountFundsClass();
        RegisterBankClasses(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        db.execute("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First Bank')");
        db.execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN) values (1, 'GEN', '100', '00', '10100', '000', 'y')");
        db.execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN) values (1, 'PAY', '100', '00', '10200', '000', 'y')");
    }
    void TearDown() override
    {
        // Pending changes are dropped and the storage is closed while the database still exists,
        // since the db member is destroyed only after TearDown. The class slots are put back last,
        // once the storage is closed.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        storage.SetBbBanksClass(*savedBank_);
        storage.SetBbBankAccountsClass(*savedAccount_);
        storage.SetBbBankAccountFundsClass(*savedFund_);
    }
    // `count` entries of the account with the status, `daysOld` days before
    // the statement date of 31 March 2024.
    void AddEntries(int count, int daysOld, const std::string& status = "Open", const std::string& code = "GEN")
    {
        // The loop runs inside the database, so 1,500 entries would still be one call. Entry
        // numbers start at 0 again in each call, and only the generated id tells entries apart. An
        // age of 60 days gives the date 31 January 2024.
        db.execute("execute block as declare i integer = 0; begin while (i < " + std::to_string(count) +
                   ") do begin insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, "
                   "BANK_ACCOUNT_CODE, BANK_ACCOUNT_ENTRY_NBR, ENTRY_TYPE, ENTRY_STATUS, ENTRY_DATE, AMOUNT) values "
                   "(gen_id(bb_bank_account_entry_ids, 1), 1, '" +
                   code + "', :i, 'Check', '" + status + "', dateadd(-" + std::to_string(daysOld) +
                   " day to date '2024-03-31'), 10); i = i + 1; end end");
    }
    int Count(const std::string& status, const std::string& code = "GEN")
    {
        // Reads through the test's own connection and not through the storage, so it sees what was
        // committed.
        return std::stoi(db.value("select count(*) from BB_BANK_ACCOUNT_ENTRIES where ENTRY_STATUS = '" + status +
                                  "' and BANK_ACCOUNT_CODE = '" + code + "'"));
    }
    TBBBankAccount* Account(const std::string& code = "GEN") { return TBBBankAccount::FindByKey(1, code); }
    // Answers the next question by clicking the button, with 90 days chosen first when asked.
    void Answer(const std::string& button, bool ninetyDays = false)
    {
        // The lambda runs later, when the dialog opens, so it holds copies of the button name and
        // the choice. It takes the question's text before the click ends the dialog. A dialog of
        // another class makes the cast throw.
        presenter.QueueDialog([this, button, ninetyDays](QDialog& dialog) {
            auto& form = dynamic_cast<TCRClearChecksPromptForm&>(dialog);
            questions.push_back(qor::qStringToAnsi(form.lblWarning()->text()));
            if (ninetyDays) form.rb90Days()->setChecked(true);
            TQorScriptedDialogPresenter::ClickButton(dialog, button);
        });
    }

    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    // Declared after the presenter, so it is destroyed first, while the presenter it was given
    // still exists.
    TScopedDialogPresenter scoped{presenter};
    std::vector<std::string> questions;
    const qor::DateTime statementDate = qor::DateTime::fromDate(2024, 3, 31);

private:
    const ModelClass* savedBank_ = nullptr;
    const ModelClass* savedAccount_ = nullptr;
    const ModelClass* savedFund_ = nullptr;
};

// Needs no database, since the question is built from the count alone. One check takes the
// singular, and from 1,000 up the separator of the current format settings appears.
TEST(ClearChecksQuestionTest, CountsAndTheLocaleThousandsSeparator)
{
    qor::FormatSettings german;
    german.thousandSeparator = '.';
    const std::string tail =
        " older than sixty days.  These can be cleared now, before you reconcile this bank account.";
    EXPECT_EQ(TCrBankRecClearChecks::OldChecksQuestion(1), "You have 1 open check" + tail);
    EXPECT_EQ(TCrBankRecClearChecks::OldChecksQuestion(2), "You have 2 open checks" + tail);
    EXPECT_EQ(TCrBankRecClearChecks::OldChecksQuestion(1500), "You have 1,500 open checks" + tail);
    // The new settings hold from here to the end of the test, so the same 1500 now reads "1.500".
    qor::ScopedFormatSettings scoped(german);
    EXPECT_EQ(TCrBankRecClearChecks::OldChecksQuestion(1500), "You have 1.500 open checks" + tail);
    EXPECT_EQ(TCrBankRecClearChecks::OldChecksQuestion(1234567), "You have 1.234.567 open checks" + tail);
}

TEST_F(ClearChecksTest, NoOldCheckAsksNothing)
{
    // Each group misses by one condition only: a day too young, already cleared, or on the other
    // account.
    AddEntries(3, 59);
    AddEntries(2, 200, "Cleared");
    AddEntries(2, 200, "Open", "PAY");
    TCrBankRecClearChecks clearing(Account(), statementDate);
    EXPECT_TRUE(clearing.RunClearing());
    EXPECT_TRUE(presenter.Dialogs.empty());
    EXPECT_EQ(clearing.OldCheckCount(), 0);
    // Without an account there is nothing to look for, so the answer is no.
    TCrBankRecClearChecks none(nullptr, statementDate);
    EXPECT_FALSE(none.HasOldOpenChecks());
}

// Do-not-clear lets the reconciliation go on and leaves the checks open, so the second question
// counts the first check again: one of 60 days and one of 61 make two.
TEST_F(ClearChecksTest, OneAndTwoOldChecksAreNamedInTheQuestion)
{
    AddEntries(1, 60);
    Answer("Button1");
    TCrBankRecClearChecks one(Account(), statementDate);
    EXPECT_TRUE(one.RunClearing());
    ASSERT_EQ(questions.size(), 1u);
    // The 32 characters end just after "than"; the plural below needs 33.
    EXPECT_EQ(questions[0].substr(0, 32), "You have 1 open check older than");
    EXPECT_EQ(Count("Open"), 1);  // left outstanding

    AddEntries(1, 61);
    Answer("Button1");
    TCrBankRecClearChecks two(Account(), statementDate);
    EXPECT_TRUE(two.RunClearing());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].substr(0, 33), "You have 2 open checks older than");
}

TEST_F(ClearChecksTest, SixtyDaysClearsWhatWasCountedAndNinetyLeavesTheYounger)
{
    // On GEN, 4 + 3 + 2 = 9 checks are at least 60 days old and 2 of them at least 90; the 5 of 10
    // days stay open throughout. The 6 on PAY show that the other account is left alone.
    AddEntries(4, 60);
    AddEntries(3, 89);
    AddEntries(2, 90);
    AddEntries(5, 10);
    AddEntries(6, 120, "Open", "PAY");

    Answer("btnYes", true);
    TCrBankRecClearChecks ninety(Account(), statementDate);
    EXPECT_TRUE(ninety.RunClearing());
    // The count is made before the user picks the days, so it stays 9 although only 2 are cleared.
    // Of the 14 entries, 12 remain open.
    EXPECT_EQ(ninety.OldCheckCount(), 9);  // counted with sixty days
    EXPECT_EQ(ninety.DayCount(), 90);
    EXPECT_EQ(Count("Cleared"), 2);
    EXPECT_EQ(Count("Open"), 12);
    EXPECT_EQ(Count("Open", "PAY"), 6);

    Answer("btnYes");
    TCrBankRecClearChecks sixty(Account(), statementDate);
    EXPECT_TRUE(sixty.RunClearing());
    // The 2 cleared in the first run no longer count, which leaves 4 + 3 = 7; clearing them brings
    // the total to 9.
    EXPECT_EQ(sixty.OldCheckCount(), 7);
    EXPECT_EQ(sixty.DayCount(), 60);
    EXPECT_EQ(Count("Cleared"), 9);
    EXPECT_EQ(Count("Open"), 5);
    // Committed at once: another attachment sees it, whatever the storage does next.
    storage.CancelUpdates();
    EXPECT_EQ(Count("Cleared"), 9);
}

// A false result tells the caller not to reconcile. Closing the dialog without a button must count
// as Stop, and no number of days is kept.
TEST_F(ClearChecksTest, StopOrClosingStopsTheReconciliationAndClearsNothing)
{
    AddEntries(2, 100);
    Answer("btnNo");
    TCrBankRecClearChecks stop(Account(), statementDate);
    EXPECT_FALSE(stop.RunClearing());
    EXPECT_EQ(stop.DayCount(), 0);
    presenter.QueueDialog([](QDialog& dialog) { dialog.reject(); });
    TCrBankRecClearChecks closed(Account(), statementDate);
    EXPECT_FALSE(closed.RunClearing());
    EXPECT_EQ(Count("Open"), 2);
}

TEST_F(ClearChecksTest, AnAccountReconciledBeforeIsNotAsked)
{
    AddEntries(2, 100);
    db.execute("update BB_BANK_ACCOUNTS set RECONCILE_DONE_YN = 'y' where BANK_ACCOUNT_CODE = 'GEN'");
    // True here means that the reconciliation may go on, not that a question was asked. The
    // account is already marked as reconciled, so its two old checks stay open.
    EXPECT_TRUE(TCrBankRecClearChecks::OfferFor(Account(), statementDate));
    EXPECT_TRUE(TCrBankRecClearChecks::OfferFor(nullptr, statementDate));
    EXPECT_TRUE(presenter.Dialogs.empty());
    EXPECT_EQ(Count("Open"), 2);

    // The answer is queued only now, after the calls that must not ask. PAY has not been
    // reconciled before, so it gets the one question of this test.
    Answer("btnYes");
    AddEntries(1, 100, "Open", "PAY");
    EXPECT_TRUE(TCrBankRecClearChecks::OfferFor(Account("PAY"), statementDate));
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
    EXPECT_EQ(Count("Cleared", "PAY"), 1);
}

TEST_F(ClearChecksTest, TheQuestionLooksLikeAQuestion)
{
    TCRClearChecksPromptForm form;
    form.lblWarning()->setText(qor::ansiToQString(TCrBankRecClearChecks::OldChecksQuestion(1500)));
    EXPECT_EQ(form.windowTitle(), "Confirmation");
    EXPECT_EQ(form.btnYes()->text(), "Clear Checks");
    EXPECT_EQ(form.btnNo()->text(), "Stop Reconcile");
    EXPECT_EQ(form.Button1()->text(), "Do not clear checks");
    EXPECT_TRUE(form.rb60Days()->isChecked());
    // The controls are looked up by object name, so renaming one in the form fails here.
    for (const char* name : {"imgWarning", "lblWarning", "Label1", "btnYes", "btnNo", "Button1", "rgClearChecks"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    form.show();
    EXPECT_FALSE(qortest::saveScreenshot(form, "CRClearChecksPromptForm").empty());
}

TEST_F(ClearChecksTest, StatementDatesOnePerDateNewestFirst)
{
    const auto addRec = [this](int id, const std::string& code, const std::string& date, const std::string& status) {
        db.execute(
            "insert into CR_BANK_RECONCILIATIONS (CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "STATEMENT_DATE, STARTING_BALANCE, ENDING_BALANCE, BANK_REC_STATUS, ADJUSTING_AMOUNT, "
            "ADJUSTING_DESCR) values (" +
            std::to_string(id) + ", 1, '" + code + "', '" + date + "', 0, 0, '" + status + "', 0, '')");
    };
    // The dates go in out of order, records 2 and 4 share one date, and record 5 belongs to
    // another account. Three dates must come out of the five records.
    addRec(1, "GEN", "2024-01-31", "r");
    addRec(2, "GEN", "2024-03-31", "s");
    addRec(3, "GEN", "2024-02-29", "");
    addRec(4, "GEN", "2024-03-31", "s");
    addRec(5, "PAY", "2024-04-30", "r");

    // The old entry shows that the fill replaces the list and does not add to it.
    std::vector<std::string> keys{"stale"};
    TCrComboConfigureBankRecStatementDates::FillStatementDates("GEN", nullptr, keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"3/31/2024", "2/29/2024", "1/31/2024"}));

    TIncCombo combo;
    CrBankRecStatementDatesConfigure().SetUpCombo("GEN", &combo);
    const TIncComboEngine& e = combo.Engine();
    EXPECT_EQ(e.Items().Texts(), (std::vector<std::string>{"3/31/2024;Saved", "2/29/2024;", "1/31/2024;Reconciled"}));
    EXPECT_EQ(e.Keys(), keys);
    EXPECT_TRUE(e.DropDownOptions.Titles);
    EXPECT_EQ(e.DropDownOptions.TitleText, "Statement Date;Status");
    EXPECT_EQ(e.DropDownOptions.ColWidths, "20;25");
    EXPECT_EQ(e.DropDownOptions.Width, 250);
    // The list must keep the order it was filled in: sorted as text, 1/31/2024 would come before
    // 3/31/2024 and the newest date would no longer be first.
    EXPECT_FALSE(e.DropDownOptions.Sorted);
    EXPECT_FALSE(e.CanBeBlank);

    // The same combo is set up again for an account with no reconciliations, so the three earlier
    // items must disappear.
    CrBankRecStatementDatesConfigure().SetUpCombo("NONE", &combo);
    EXPECT_EQ(combo.Engine().Items().Count(), 0);
    EXPECT_FALSE(combo.Engine().CanBeBlank);
    QWidget plain;
    CrBankRecStatementDatesConfigure().SetUpCombo("GEN", &plain);  // not a combo: nothing happens
}

}  // namespace
