// The bank reconciliation wizard on a real embedded suite database,
// offscreen: a new reconciliation from the account to Finish, save and
// resume, the start page's delete, the bank page's checks, the close
// question, and the cross-user lock (another workstation is another user
// name on the lock row). Questions are answered by the scripted presenter;
// the report is a recording entry point.
#include "CrBRTFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BBBankAccountEntries.h"
#include "BBBanks.h"
#include "CRBankRecClearChecks.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CRClearChecksPromptFrm.h"
#include "CROptionBusinessRules.h"
#include "CrBRTClickLabel.h"
#include "CrBRTFrames.h"
#include "CrBRTGridModel.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorWarningDialogFrm.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFormatSettings.h"
#include "QorFormRegistry.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

std::string Text(const QLabel* label)
{
    return qor::qStringToAnsi(label->text());
}

// An amount as the window shows it (currency text).
std::string Cur(const char* amount)
{
    // Commas are dropped before parsing, so "1,250.00" and "1250.00" both become the same money
    // value and the same display text. Tests can therefore write amounts either way and still
    // match what the window shows.
    std::string digits;
    for (const char* c = amount; *c; ++c)
        if (*c != ',') digits += *c;
    qor::Money value;
    // A non-fatal check: an amount that can't be parsed is reported with its text and the test
    // runs on.
    EXPECT_TRUE(TryTextToMoney(digits, '.', value)) << amount;
    return CurrToDisplay(value);
}

// The colour is read from the label's style sheet text, so the window has to set it by the literal
// word "green"; a hex value for the same colour would not match.
bool Green(const QLabel* label)
{
    return label->styleSheet().contains("green");
}

bool Red(const QLabel* label)
{
    return label->styleSheet().contains("red");
}

// Fixture with a schema database of its own for each test, while the storage is one object shared
// by the suite. SetUp therefore points the storage at this database and swaps in the bank classes,
// and TearDown puts back what it found. Tests drive the window by clicks and then check the
// labels, the scripted messages and the rows in the database.
class BankRecWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the Register calls below replace these classes. TearDown restores them by
        // position, so the order here and the indexes there must change together.
        savedClasses_ = {&storage.BbBanksClass(), &storage.BbBankAccountsClass(), &storage.BbBankAccountFundsClass(),
                         &storage.BbBankAccountEntriesClass(), &storage.CrOptionsClass()};
        RegisterBankClasses(storage);
        RegisterBankAccountEntryClass(storage);
        RegisterCrOptionClass(storage);
        RegisterCrBankRecClasses(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        db.execute("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National Bank')");
        // GEN was reconciled before; PAY never was.
        db.execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, LAST_RECONCILE_BALANCE, RECONCILE_DONE_YN) values (1, 'GEN', '100', '00', "
            "'10100', '000', 'y', 1000, 'y')");
        db.execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, LAST_RECONCILE_BALANCE, RECONCILE_DONE_YN) values (1, 'PAY', '100', '00', "
            "'10200', '000', 'y', 0, 'n')");
        // Both accounts get the same items: deposits of 1,250.00 + 480.25 + 312.40 = 2,042.65 and
        // checks of 845.10 + 129.99 + 2,300.00 = 3,275.09. Many expected totals in the tests rest
        // on these sums, so a changed amount has to be carried through to them.
        for (const char* code : {"GEN", "PAY"}) {
            Deposit(code, "2024-03-01", "1250.00");
            Deposit(code, "2024-03-05", "480.25", "td");
            Deposit(code, "2024-03-18", "312.40", "cc");
            Entry(code, "2024-03-02", "845.10", "Tri-County Office Supply");
            Entry(code, "2024-03-09", "129.99", "City Water Department");
            Entry(code, "2024-03-21", "2300.00", "Hendricks Paving Co.");
        }
        // The callback captures this fixture, so TearDown must unregister it before the fixture is
        // destroyed.
        RegisterEntryPoint<void(int, const std::string&)>(
            kCrBrtReportEntry, std::function<void(int, const std::string&)>(
                                   [this](int key, const std::string& mode) { reports.emplace_back(key, mode); }));
    }
    void TearDown() override
    {
        // The window goes first, while the storage it works on is still open. A test that never
        // opened one, or whose window is already deleted, leaves a null pointer here, and deleting
        // null does nothing.
        delete window.data();
        UnregisterEntryPoint(kCrBrtReportEntry);
        // A failed ASSERT can end a test at any step, so pending updates are cancelled before the
        // shared storage is closed.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        UnregisterCrBankRecClasses(storage);
        // The indexes follow the order in which SetUp filled the list.
        storage.SetBbBanksClass(*savedClasses_[0]);
        storage.SetBbBankAccountsClass(*savedClasses_[1]);
        storage.SetBbBankAccountFundsClass(*savedClasses_[2]);
        storage.SetBbBankAccountEntriesClass(*savedClasses_[3]);
        storage.SetCrOptionsClass(*savedClasses_[4]);
    }

    void Deposit(const char* code, const char* date, const char* amount, const char* status = "d")
    {
        // The arguments are joined into the SQL text, so the amount must be a plain number such as
        // 1250.00. A thousands comma, which Cur and Mark accept, would split it into two values
        // here.
        db.execute(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, UPDATE_GL_YN) values (" +
            std::to_string(++depositId_) + ", 1, '" + code + "', '" + date + "', " + amount + ", '" + status +
            "', 'n', 'y')");
    }
    void Entry(const char* code, const char* date, const char* amount, const char* payTo)
    {
        // Raised ahead of the statement because the id is used twice in it. The first check gets
        // id 1 and number 5001; PAY's first check, the fourth one seeded, gets id 4 and number
        // 5004.
        ++entryId_;
        db.execute(
            "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "BANK_ACCOUNT_ENTRY_NBR, ENTRY_TYPE, ENTRY_STATUS, ENTRY_DATE, PAY_TO, AMOUNT) values (" +
            std::to_string(entryId_) + ", 1, '" + code + "', " + std::to_string(5000 + entryId_) + ", 'Check', 'Open', '" +
            date + "', '" + payTo + "', " + amount + ")");
    }
    // Posts to fund 100, activity 00 with a fixed date inside the statement month, so only the
    // account, subaccount and amount vary between calls.
    void Ledger(const char* account, const char* sub, const char* amount)
    {
        db.execute(
            "insert into GL_TRX_ENTRIES (ENTRY_ID, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, "
            "TRANSACTION_DATE_DN, AMOUNT) values (" +
            std::to_string(++ledgerId_) + ", '100', '00', '" + account + "', '" + sub + "', date '2024-03-15', " +
            amount + ")");
    }

    void Open()
    {
        // A second Open in a test stands for starting the wizard again: the old window is
        // destroyed and the new one has just what was written to the database.
        delete window.data();
        window = new TCrBRTForm();
        window->show();
        QApplication::processEvents();
    }
    int Page() const { return window->Pages()->currentIndex(); }
    // A real mouse click, so a disabled button ignores it and the page stays as it is.
    void Next() { QTest::mouseClick(window->btnNext(), Qt::LeftButton); }
    void Back() { QTest::mouseClick(window->btnBack(), Qt::LeftButton); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Closing can bring up the save question while the click is being handled, so a test that
    // expects it must queue the answer before this call.
    void Close() { QTest::mouseClick(window->btnCancel(), Qt::LeftButton); }
    // Page 1 for a new reconciliation of the account.
    void NewStatement(const char* code, const char* ending, const char* starting = nullptr)
    {
        TCrBRTBankFrame* bank = window->BankFrame();
        bank->cbBankAccount()->AssignText(code);
        // AssignText is followed by an explicit call to the handler for a chosen account. This has
        // to come before the balances are typed, because the account decides whether the starting
        // balance is filled in and read-only (GEN, 1,000.00) or open for entry (PAY).
        bank->BankAccountChosen();
        bank->dteStatementDate()->SetDateValue(statementDate);
        // Null leaves the starting balance as the choice of account set it.
        if (starting) bank->edtStartingBalance()->setText(starting);
        bank->edtEndingBalance()->setText(ending);
    }
    // Marks the rows of the grid that show the amounts.
    static void Mark(TCrBRTGridModel& grid, int amountColumn, const std::vector<std::string>& amounts)
    {
        // Rows are matched by their displayed amount, so two rows with the same amount would both
        // be marked, and an amount that is not in the grid is passed over silently. Marks are only
        // added here; rows marked earlier stay marked.
        for (int row = 0; row < grid.rowCount(); ++row)
            for (const std::string& amount : amounts)
                if (grid.Grid().Text(row, amountColumn) == Cur(amount.c_str())) grid.SetChecked(row, true);
    }
    std::string Value(const std::string& sql) { return db.value(sql); }
    std::string LastMessage() const
    {
        return presenter.Messages.empty() ? std::string() : presenter.Messages.back().Text;
    }
    // The texts of the messages asked since `from`.
    std::vector<std::string> MessagesSince(size_t from) const
    {
        // Pass the message count taken just before the action under test; if nothing was asked
        // since, the result is empty.
        std::vector<std::string> texts;
        for (size_t i = from; i < presenter.Messages.size(); ++i) texts.push_back(presenter.Messages[i].Text);
        return texts;
    }
    // A saved reconciliation of GEN: marks on the first deposit and check.
    void SaveGen()
    {
        // Leaves the database with one GEN reconciliation in status "s" for the statement date, no
        // open window, and one deposit and one check selected. The ASSERTs end only this helper:
        // after a failure here the calling test still goes on.
        Open();
        Next();
        NewStatement("GEN", "3000.00");
        Next();
        ASSERT_EQ(Page(), brtReconcile);
        Mark(window->ReconcileFrame()->Deposits(), TCRBankRecManager::dcAmount, {"1,250.00"});
        Mark(window->ReconcileFrame()->Withdrawals(), TCRBankRecManager::wcAmount, {"845.10"});
        // The save comes right before the close, so no unsaved marks are left and no answer is
        // queued for a close question.
        Click(window->btnFinishLater());
        ASSERT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS where BANK_ACCOUNT_CODE = 'GEN'"), "s");
        Close();
        ASSERT_FALSE(window->isVisible());
    }

    // Declared first, so the default formats are in place before the other members are built and
    // last until those are gone. The amounts and dates the tests expect are formatted under the
    // same settings as the window's.
    qor::ScopedFormatSettings format{qor::FormatSettings()};
    qortest::SchemaDatabase db;
    // A reference to the suite's shared storage, not a copy; whatever a test changes on it must be
    // undone in TearDown.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    // Must stay below the presenter, since members are initialised in declaration order and this
    // one takes it as its argument.
    TScopedDialogPresenter scoped{presenter};
    // Turns null by itself when the form is deleted, which lets Open and TearDown delete it
    // without further checks.
    QPointer<TCrBRTForm> window;
    std::vector<std::pair<int, std::string>> reports;
    // Lies on or after the date of every item the tests insert, the latest being the deposit of
    // 2024-03-29.
    const qor::DateTime statementDate = qor::DateTime::fromDate(2024, 3, 31);

private:
    std::vector<const ModelClass*> savedClasses_;
    // The counters are raised before use, so ids start at 1 and follow insertion order; queries
    // that sort by id return items in the order a test created them.
    int depositId_ = 0;
    int entryId_ = 0;
    int ledgerId_ = 0;
};

// Walks a new reconciliation of PAY through all the pages. The marks first leave a difference,
// then are corrected to zero, and Finish must update the deposits, the checks, the bank account
// and the lock row together.
TEST_F(BankRecWizard, NewReconciliationToAZeroDifferenceAndFinish)
{
    // An old open check of the never-reconciled account brings the question.
    Entry("PAY", "2023-11-15", "60.00", "Old Vendor");
    Ledger("10200", "000", "2500.00");
    // A second subaccount of the same account. It must stay out of the G/L balance until the box
    // for subaccounts is ticked.
    Ledger("10200", "001", "42.00");
    Open();
    EXPECT_EQ(window->windowTitle(), "Bank Reconciliation");
    EXPECT_TRUE(window->StartFrame()->rbStartNew()->isChecked());
    EXPECT_FALSE(window->StartFrame()->rbResume()->isEnabled());
    EXPECT_FALSE(window->btnBack()->isEnabled());
    EXPECT_FALSE(window->btnFinishLater()->isEnabled());
    qortest::saveScreenshot(*window, "CrBRTFormStart");
    Next();
    ASSERT_EQ(Page(), brtBank);
    TCrBRTBankFrame* bank = window->BankFrame();
    // Choosing the account alone, with no date or balances yet, is enough for the state checked in
    // the next lines.
    bank->cbBankAccount()->AssignText("PAY");
    bank->BankAccountChosen();
    // Never reconciled: the starting balance is the clerk's to enter.
    EXPECT_FALSE(bank->edtStartingBalance()->isReadOnly());
    EXPECT_FALSE(window->btnBack()->isEnabled());
    EXPECT_TRUE(window->btnFinishLater()->isEnabled());
    NewStatement("PAY", "3395.16", "5000.00");
    qortest::saveScreenshot(*window, "CrBRTFormBank");
    std::string question;
    // Queued before Next because the question comes up inside that click, which is also why the
    // local string can be captured by reference. The cast to a reference throws if some other
    // dialog appears.
    presenter.QueueDialog([&question](QDialog& dialog) {
        question = qor::qStringToAnsi(dynamic_cast<TCRClearChecksPromptForm&>(dialog).lblWarning()->text());
        qortest::saveScreenshot(dialog, "CrBRTOldChecksQuestion");
        TQorScriptedDialogPresenter::ClickButton(dialog, "Button1");
    });
    Next();
    ASSERT_EQ(Page(), brtReconcile);
    EXPECT_FALSE(question.empty());
    // For a new reconciliation the lock row exists once the bank page has been left.
    EXPECT_EQ(Value("select LOCK_BY_USER from SY_LOCKS"), "SYSDBA");

    TCrBRTReconcileFrame* reconcile = window->ReconcileFrame();
    EXPECT_EQ(reconcile->Deposits().rowCount(), 3);
    // The three seeded checks and the one of 60.00 from 2023: with this answer to the question the
    // old check stays in the list.
    EXPECT_EQ(reconcile->Withdrawals().rowCount(), 4);
    EXPECT_EQ(Text(reconcile->lblDepositsFooter()), Cur("2042.65"));
    // 3,275.09 for the seeded checks + 60.00 for the old one.
    EXPECT_EQ(Text(reconcile->lblWithdrawalsFooter()), Cur("3335.09"));
    EXPECT_TRUE(Red(reconcile->lblDifferenceAmt()));
    // 5,000.00 + 2,042.65 - 845.10 - 2,300.00 - 60.00 against 3,395.16.
    QTest::mouseClick(reconcile->lblSelectAllDeposits(), Qt::LeftButton);
    // Cleared so far: 5,000.00 + 2,042.65 - 3,205.10 = 3,837.55, which is 442.39 away from the
    // statement. That gap is the card deposit of 312.40 marked too soon plus the unmarked water
    // bill of 129.99.
    Mark(reconcile->Withdrawals(), TCRBankRecManager::wcAmount, {"845.10", "2,300.00", "60.00"});
    EXPECT_TRUE(Red(reconcile->lblDifferenceAmt())) << Text(reconcile->lblDifferenceAmt());
    EXPECT_NE(Text(reconcile->lblDifferenceAmt()), Cur("0"));
    qortest::saveScreenshot(*window, "CrBRTFormReconcileRed");
    // The card deposit has not reached the bank; the water bill has cleared.
    Mark(reconcile->Withdrawals(), TCRBankRecManager::wcAmount, {"129.99"});
    // Mark can't remove a mark, so all deposits are unselected and the two that cleared are marked
    // again. The balance becomes 5,000.00 + 1,730.25 - 3,335.09 = 3,395.16.
    QTest::mouseClick(reconcile->lblUnselectAllDeposits(), Qt::LeftButton);
    Mark(reconcile->Deposits(), TCRBankRecManager::dcAmount, {"1,250.00", "480.25"});
    EXPECT_EQ(Text(reconcile->lblClearedBalanceAmt()), Cur("3395.16"));
    EXPECT_EQ(Text(reconcile->lblDifferenceAmt()), Cur("0.00"));
    EXPECT_TRUE(Green(reconcile->lblDifferenceAmt()));
    qortest::saveScreenshot(*window, "CrBRTFormReconcileGreen");

    Next();
    ASSERT_EQ(Page(), brtGL);
    TCrBRTReconcileGLFrame* gl = window->GLFrame();
    // Asserted, since the next check reads row 0.
    ASSERT_EQ(gl->Accounts().rowCount(), 1);
    EXPECT_EQ(gl->Accounts().Grid().Text(0, TCRBankRecManager::acAccountNbr), "100-00-10200.000");
    EXPECT_EQ(Text(gl->lblGLBalanceAmt()), Cur("2500.00"));
    gl->chkIncludeSubAccounts()->click();
    EXPECT_EQ(gl->Accounts().rowCount(), 2);
    EXPECT_EQ(Text(gl->lblGLBalanceAmt()), Cur("2542.00"));
    qortest::saveScreenshot(*window, "CrBRTFormGL");

    Next();
    ASSERT_EQ(Page(), brtSummary);
    TCrBRTReconcileSmryFrame* summary = window->SummaryFrame();
    EXPECT_TRUE(window->btnFinish()->isEnabled());
    EXPECT_TRUE(Green(summary->lblSmryDifferenceAmt()));
    EXPECT_TRUE(summary->chkPrintReport()->isChecked());
    // With no difference there is nothing to adjust, so the description stays empty and can't be
    // edited.
    EXPECT_TRUE(summary->edtAdjustDescription()->isReadOnly());
    EXPECT_TRUE(summary->edtAdjustDescription()->text().isEmpty());
    qortest::saveScreenshot(*window, "CrBRTFormSummary");
    const size_t asked = presenter.Messages.size();
    Click(window->btnFinish());
    // Comparing the texts with an empty list, not just the count, makes a failure print the
    // unexpected messages.
    EXPECT_EQ(MessagesSince(asked), std::vector<std::string>{});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), mrOk);

    const std::string key = Value("select CR_BANK_RECONCILIATION_ID from CR_BANK_RECONCILIATIONS");
    EXPECT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS"), "r");
    // The inner query sorts by id, so the marks read in order of insertion: 1,250.00 and 480.25
    // are reconciled and the 312.40 left unmarked stays open.
    EXPECT_EQ(Value("select list(RECONCILED_YN) from (select RECONCILED_YN from CR_DEPOSITS where BANK_ACCOUNT_CODE "
                    "= 'PAY' order by CR_DEPOSIT_ID)"),
              "y,y,n");
    EXPECT_EQ(Value("select list(ENTRY_STATUS) from (select ENTRY_STATUS from BB_BANK_ACCOUNT_ENTRIES where "
                    "BANK_ACCOUNT_CODE = 'PAY' order by BANK_ACCOUNT_ENTRY_ID)"),
              "Cleared,Cleared,Cleared,Cleared");
    // Seeded as 0 and "n"; Finish carries the statement's ending balance over as the last
    // reconciled one. The cast fixes two decimals so that the joined text can be compared.
    EXPECT_EQ(Value("select cast(LAST_RECONCILE_BALANCE as numeric(18,2)) || RECONCILE_DONE_YN from BB_BANK_ACCOUNTS "
                    "where BANK_ACCOUNT_CODE = 'PAY'"),
              "3395.16y");
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
    // The print box was left ticked, so Finish itself calls the report once, with the id of the
    // reconciliation just stored.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::to_string(reports[0].first), key);
    EXPECT_EQ(reports[0].second, "VIEW");
}

// Save and View Report leave the summary page's figures as the G/L page
// found them: the reconciliation read back after the save keeps its G/L
// balance.
TEST_F(BankRecWizard, SaveAndViewReportLeaveTheSummaryFiguresAsTheyWere)
{
    // Equal to the ending balance below, so the G/L difference on the summary page is zero.
    Ledger("10200", "000", "37.25");
    Open();
    Next();
    // Every item of PAY cleared: 1,269.69 + 2,042.65 - 3,275.09.
    NewStatement("PAY", "37.25", "1269.69");
    Next();
    ASSERT_EQ(Page(), brtReconcile) << LastMessage();
    QTest::mouseClick(window->ReconcileFrame()->lblSelectAllDeposits(), Qt::LeftButton);
    QTest::mouseClick(window->ReconcileFrame()->lblSelectAllWithdrawals(), Qt::LeftButton);
    Next();
    Next();
    ASSERT_EQ(Page(), brtSummary);
    // Collects three amounts and the colour of the difference in one list, so that the page can be
    // compared as a whole after each action. Any label that isn't green counts as "red". The
    // labels are found by object name, so renaming one in the form breaks this lookup.
    const auto figures = [this] {
        std::vector<std::string> shown;
        for (const char* name : {"lblSmryGLBalanceAmt", "lblSmryOutstandingBalanceAmt", "lblSmryGLDifferenceAmt"})
            shown.push_back(Text(window->findChild<QLabel*>(name)));
        shown.push_back(Green(window->findChild<QLabel*>("lblSmryGLDifferenceAmt")) ? "green" : "red");
        return shown;
    };
    const std::vector<std::string> before = figures();
    // Pins the figures to real values first; otherwise the later comparisons would also pass if
    // the labels had been wrong from the start.
    ASSERT_EQ(before, (std::vector<std::string>{Cur("37.25"), Cur("37.25"), Cur("0.00"), "green"}));

    // The box starts ticked, so this click clears it.
    window->SummaryFrame()->chkPrintReport()->click();
    Click(window->btnFinishLater());
    ASSERT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS"), "s");
    EXPECT_EQ(figures(), before) << "after Save";
    // View Report asks to save first even though a save has just been made, so a Yes must be
    // waiting.
    presenter.QueueAnswer(mrYes);
    Click(window->btnPreview());
    EXPECT_EQ(LastMessage(), kCrBrtSaveBeforePreview);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(figures(), before) << "after View Report";
}

// Resumes what SaveGen stored, after one more deposit has reached the account, and checks that the
// old marks return, the new deposit is unmarked, and closing without a change leaves the saved
// record alone.
TEST_F(BankRecWizard, SavedWorkIsResumedWithItsMarksAndNewItemsUnselected)
{
    SaveGen();
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
    Deposit("GEN", "2024-03-29", "77.00");
    Open();
    TCrBRTStartFrame* start = window->StartFrame();
    EXPECT_TRUE(start->rbResume()->isEnabled());
    ASSERT_EQ(start->SavedRecs().rowCount(), 1);
    EXPECT_EQ(start->cxgSavedRecs()->FocusedRow(), 0);
    EXPECT_EQ(start->SavedRecs().Grid().Text(0, 0), "GEN");
    // A double click resumes the row as Next does.
    QTableView* table = start->cxgSavedRecs()->TableView();
    // visualRect gives viewport coordinates, so the clicks below go to the viewport and not to the
    // table itself.
    const QPoint cell = table->visualRect(table->model()->index(0, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(Page(), brtBank) << LastMessage() << " " << presenter.Messages.size();
    EXPECT_TRUE(start->rbResume()->isChecked());
    // A resumed reconciliation is locked on leaving the start page, a page earlier than a new one.
    EXPECT_EQ(Value("select LOCK_BY_USER from SY_LOCKS"), "SYSDBA");
    TCrBRTBankFrame* bank = window->BankFrame();
    EXPECT_EQ(bank->cbBankAccount()->Text(), "GEN");
    EXPECT_TRUE(bank->cbBankAccount()->ComboReadOnly());
    EXPECT_TRUE(bank->edtStartingBalance()->isReadOnly());
    EXPECT_EQ(bank->dteStatementDate()->DateValue().days(), statementDate.days());
    EXPECT_EQ(bank->edtEndingBalance()->CurrencyValue(), qor::Money::fromUnits(3000));
    Next();
    ASSERT_EQ(Page(), brtReconcile);
    TCrBRTGridModel& deposits = window->ReconcileFrame()->Deposits();
    ASSERT_EQ(deposits.rowCount(), 4);
    // Amount and mark of each row are joined in grid order, so a single comparison covers the
    // marks, the amounts and the order of the rows.
    std::string marks;
    for (int row = 0; row < deposits.rowCount(); ++row)
        marks += deposits.Grid().Text(row, TCRBankRecManager::dcAmount) + (deposits.Checked(row) ? ":y " : ":n ");
    EXPECT_EQ(marks, Cur("1250") + ":y " + Cur("480.25") + ":n " + Cur("312.40") + ":n " + Cur("77") + ":n ");
    TCrBRTGridModel& checks = window->ReconcileFrame()->Withdrawals();
    int checked = 0;
    for (int row = 0; row < checks.rowCount(); ++row) checked += checks.Checked(row) ? 1 : 0;
    // Of the three checks only the one of 845.10 was marked before the save.
    EXPECT_EQ(checked, 1);
    // No change since the resume: closing asks nothing and drops the lock row.
    const size_t asked = presenter.Messages.size();
    Close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(presenter.Messages.size(), asked);
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
    EXPECT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS"), "s");
}

// Covers the two uses of the saved list: Next refuses to resume when no row is current, and
// deleting acts only after a Yes. Once the last saved row is gone the page falls back to starting
// a new reconciliation.
TEST_F(BankRecWizard, StartPageDeletesWithItsQuestionAndNeedsARowToResume)
{
    SaveGen();
    Open();
    TCrBRTStartFrame* start = window->StartFrame();
    qortest::saveScreenshot(*window, "CrBRTFormStartResume");
    // Resume with no row chosen.
    start->rbResume()->setChecked(true);
    // The grid puts its focus on the first row by itself, so the current index has to be cleared
    // to get the state without a row.
    start->cxgSavedRecs()->TableView()->setCurrentIndex(QModelIndex());
    Next();
    EXPECT_EQ(Page(), brtMain);
    EXPECT_NE(LastMessage().find(kCrBrtResumeFirst), std::string::npos) << LastMessage();
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");

    // Gives the grid a row again for the delete to act on. The first click is answered No and must
    // leave the record in place.
    start->cxgSavedRecs()->SetFocusedCell(0, 0);
    presenter.QueueAnswer(mrNo);
    start->cxgSavedRecs()->ClickNavigatorButton(8);
    EXPECT_EQ(LastMessage(), kCrBrtDeleteQuestion);
    EXPECT_EQ(Value("select count(*) from CR_BANK_RECONCILIATIONS"), "1");
    presenter.QueueAnswer(mrYes);
    start->cxgSavedRecs()->ClickNavigatorButton(8);
    EXPECT_EQ(Value("select count(*) from CR_BANK_RECONCILIATIONS"), "0");
    // The deposit rows stored with the reconciliation must go along with it.
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_DEPOSITS"), "0");
    EXPECT_EQ(start->SavedRecs().rowCount(), 0);
    EXPECT_TRUE(start->rbStartNew()->isChecked());
    EXPECT_FALSE(start->rbResume()->isEnabled());
}

// Takes the bank page through blank input, a statement that already exists and a switch of
// account, checking after each what Next allows and which lock rows are left.
TEST_F(BankRecWizard, BankPageChecksItsInputAndAnotherAccountStartsAfresh)
{
    SaveGen();
    Open();
    window->StartFrame()->rbStartNew()->setChecked(true);
    Next();
    ASSERT_EQ(Page(), brtBank);
    // Both blanks are reported together; Save and View Report wait.
    Next();
    EXPECT_EQ(Page(), brtBank);
    // Kept as one string because both reminders must be in the same message.
    const std::string both = LastMessage();
    EXPECT_NE(both.find(kCrBrtBankAccountFirst), std::string::npos) << both;
    EXPECT_NE(both.find(kCrBrtStatementDateFirst), std::string::npos) << both;

    // A statement already saved for the account.
    NewStatement("GEN", "100.00");
    Next();
    EXPECT_EQ(Page(), brtBank);
    EXPECT_NE(LastMessage().find(TCRBankRecManager::BankRecExistsText), std::string::npos) << LastMessage();
    EXPECT_FALSE(window->btnFinishLater()->isEnabled());
    EXPECT_FALSE(window->btnPreview()->isEnabled());
    // The refused statement must not leave a lock row behind.
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
    // Reconciled before: the starting balance is the last reconciled one, read-only.
    EXPECT_TRUE(window->BankFrame()->edtStartingBalance()->isReadOnly());
    // The seeded LAST_RECONCILE_BALANCE of GEN.
    EXPECT_EQ(window->BankFrame()->edtStartingBalance()->CurrencyValue(), qor::Money::fromUnits(1000));

    // Another account drops the reconciliation begun for GEN.
    NewStatement("PAY", "100.00");
    EXPECT_EQ(window->Manager().Reconciliation()->BankAccountCode(), "PAY");
    EXPECT_FALSE(window->BankFrame()->edtStartingBalance()->isReadOnly());
    Next();
    EXPECT_EQ(Page(), brtReconcile);
    // The details name PAY, and the count below shows it is the single lock row, so nothing is
    // left over from GEN.
    EXPECT_NE(Value("select LOCK_DETAILS from SY_LOCKS").find("PAY"), std::string::npos);
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "1");
    presenter.QueueAnswer(mrNo);
    Close();
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
}

// Runs the same unsaved work through the three answers to the close question: Yes stores it and
// closes, No closes without storing, Cancel keeps the window and its lock.
TEST_F(BankRecWizard, CloseQuestionSavesAbandonsOrStays)
{
    // The expected count is text because Value returns the column as a string.
    const struct {
        int answer;
        bool staysOpen;
        const char* saved;
    } cases[] = {{mrYes, false, "1"}, {mrNo, false, "0"}, {mrCancel, true, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each round needs an empty table: the record saved by the Yes round has the same account
        // and statement date, and the bank page would refuse to start it again.
        db.execute("delete from CR_BANK_REC_DEPOSITS");
        db.execute("delete from CR_BANK_REC_WITHDRAWALS");
        db.execute("delete from CR_BANK_RECONCILIATIONS");
        Open();
        Next();
        NewStatement("GEN", "2000.00");
        Next();
        ASSERT_EQ(Page(), brtReconcile);
        // This mark is the unsaved work, and after a Yes it must be found in the stored deposit
        // row as well.
        Mark(window->ReconcileFrame()->Deposits(), TCRBankRecManager::dcAmount, {"480.25"});
        presenter.QueueAnswer(c.answer);
        Close();
        EXPECT_EQ(LastMessage(), kCrBrtSaveBeforeClose);
        EXPECT_EQ(window->isVisible(), c.staysOpen);
        EXPECT_EQ(Value("select count(*) from CR_BANK_RECONCILIATIONS"), c.saved);
        EXPECT_EQ(Value("select count(*) from SY_LOCKS"), c.staysOpen ? "1" : "0");
        if (std::string(c.saved) == "1") {
            EXPECT_EQ(Value("select SELECTED_YN from CR_BANK_REC_DEPOSITS where DEPOSIT_AMT = 480.25"), "y");
        }
        // After Cancel the work is still unsaved, so the question comes again and needs its own
        // answer before the window closes.
        if (c.staysOpen) {
            presenter.QueueAnswer(mrNo);
            Close();
            EXPECT_FALSE(window->isVisible());
        }
    }
}

// Moves the lock row between two users by direct updates while the wizard is open. It checks that
// a foreign lock is respected, that it can be taken over with a Yes, and that once the lock is
// lost no action writes to the reconciliation.
TEST_F(BankRecWizard, NothingIsWrittenOnceTheLockWasTakenOver)
{
    SaveGen();
    // Another workstation holds the lock of the saved reconciliation.
    Open();
    window->StartFrame()->rbResume()->setChecked(true);
    Next();
    ASSERT_EQ(Page(), brtBank);
    db.execute("update SY_LOCKS set LOCK_BY_USER = 'CLERK2'");
    Close();
    // Closing must not remove a lock row that now belongs to another user. The rest of the test
    // starts from this foreign lock, hence the ASSERT.
    ASSERT_EQ(Value("select LOCK_BY_USER from SY_LOCKS"), "CLERK2");

    Open();
    window->StartFrame()->rbResume()->setChecked(true);
    presenter.QueueDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Warning");
        qortest::saveScreenshot(dialog, "CrBRTLockWarning");
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnNo");
    });
    Next();
    EXPECT_EQ(Page(), brtMain);
    // After No the manager holds no reconciliation, so nothing half loaded is left for a later
    // Next.
    EXPECT_EQ(window->Manager().Reconciliation(), nullptr);
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
    EXPECT_EQ(Value("select LOCK_BY_USER from SY_LOCKS"), "CLERK2");

    // Yes takes the lock over.
    presenter.QueueDialog([](QDialog& dialog) { TQorScriptedDialogPresenter::ClickButton(dialog, "btnYes"); });
    Next();
    ASSERT_EQ(Page(), brtBank);
    EXPECT_EQ(Value("select LOCK_BY_USER from SY_LOCKS"), "SYSDBA");
    Next();
    ASSERT_EQ(Page(), brtReconcile);
    // Never saved: the count of selected deposits near the end would be 2 instead of 1 if this
    // mark reached the database.
    Mark(window->ReconcileFrame()->Deposits(), TCRBankRecManager::dcAmount, {"480.25"});

    // And is taken back: every guarded action shows ERROR and writes nothing.
    db.execute("update SY_LOCKS set LOCK_BY_USER = 'CLERK2'");
    // Counts the messages captioned ERROR from the given position and checks that each one offers
    // OK without Cancel and names the new holder. Other messages, such as the save question before
    // View Report, are not counted.
    const auto errorBoxes = [this](size_t from) {
        int count = 0;
        for (size_t i = from; i < presenter.Messages.size(); ++i) {
            const TMsgDlgRequest& m = presenter.Messages[i];
            if (m.Caption == "ERROR") {
                ++count;
                EXPECT_TRUE(m.Buttons.contains(TMsgDlgBtn::mbOK));
                EXPECT_FALSE(m.Buttons.contains(TMsgDlgBtn::mbCancel));
                EXPECT_NE(m.Text.find("currently locked by CLERK2"), std::string::npos) << m.Text;
                EXPECT_NE(m.Text.find("has been overridden"), std::string::npos) << m.Text;
            }
        }
        return count;
    };
    // The position is taken anew before each action, so the counts belong to one action and don't
    // add up.
    size_t from = presenter.Messages.size();
    Next();
    EXPECT_EQ(Page(), brtReconcile);
    EXPECT_EQ(errorBoxes(from), 1);
    EXPECT_FALSE(window->GLPageVisited());
    from = presenter.Messages.size();
    Click(window->btnFinishLater());
    EXPECT_EQ(errorBoxes(from), 1);
    from = presenter.Messages.size();
    // View Report first asks to save; the Yes leads into the guarded save, which shows the error,
    // and no report follows.
    presenter.QueueAnswer(mrYes);
    Click(window->btnPreview());
    EXPECT_EQ(errorBoxes(from), 1);
    EXPECT_TRUE(reports.empty());
    from = presenter.Messages.size();
    // Called directly instead of through the button, because the wizard is still on the reconcile
    // page. This path shows two error boxes and then closes the window.
    window->FinishClick();
    EXPECT_EQ(errorBoxes(from), 2);
    EXPECT_FALSE(window->isVisible());
    // The one selected row is the 1,250.00 deposit stored by SaveGen.
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_DEPOSITS where SELECTED_YN = 'y'"), "1");
    EXPECT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS"), "s");
    // The other workstation's lock row stays.
    EXPECT_EQ(Value("select LOCK_BY_USER from SY_LOCKS"), "CLERK2");
}

// Checks the prompt text for three result codes: mrRetry ends in the question to override, mrNo
// tells that the user's own lock was overridden, and mrIgnore mentions another location of the
// same user. An empty user name reads as "not locked".
TEST_F(BankRecWizard, LockPromptLines)
{
    // Formatted by the same display routine, so the expected text follows the format settings in
    // force.
    const std::string date = DateToDisplay(statementDate);
    EXPECT_EQ(TCrBRTForm::LockPromptText("GEN", statementDate, "CLERK2", mrRetry),
              "This Bank Rec for GEN on " + date +
                  "  is * currently locked by CLERK2. *\r\nYou cannot continue until this lock is released or "
                  "overridden.\r\n \r\n ** YOU SHOULD NOT OVERRIDE THIS LOCK  **  unless you are confident\r\n"
                  "         this warning is due to an Invalid or Aborted Lock\r\n \r\nIf you continue, their lock "
                  "will be released, their currently *open/unsaved work will be lost*\r\n   the lock ownership will "
                  "be transfered to you, and the saved Bank Rec will be opened/displayed.\r\n \r\nDo you wish to "
                  "Override this LOCK and Continue?");
    EXPECT_EQ(TCrBRTForm::LockPromptText("GEN", statementDate, "", mrNo),
              "This Bank Rec for GEN on " + date +
                  "  is * not locked *\r\n \r\nYour lock for this bank reconciliation has been overridden and may "
                  "have modified values. \r\nPlease close and re-open the bank reconciliation wizard to ensure that "
                  "the bank reconciliation is still in balance.");
    // Both sides are cut to 120 characters, so this compares the opening lines and not the rest of
    // the prompt.
    EXPECT_EQ(TCrBRTForm::LockPromptText("GEN", statementDate, "SYSDBA", mrIgnore).substr(0, 120),
              ("This Bank Rec for GEN on " + date +
               "  is * currently locked by SYSDBA. *\r\nYou may have Bank Rec open at another location.\r\n \r\n")
                  .substr(0, 120));
}

// The form has to be reachable by its class name after the tool is registered and unknown again
// after it is unregistered.
TEST_F(BankRecWizard, RegisteredByClassNameAsADialog)
{
    RegisterCrBankRecTool();
    ASSERT_NE(FindFormClass("TCrBRTForm"), nullptr);
    QWidget* form = CreateFormByName("TCrBRTForm");
    EXPECT_NE(qobject_cast<QDialog*>(form), nullptr);
    // This form was never stored in the fixture's window pointer, so TearDown would not delete it.
    delete form;
    UnregisterCrBankRecTool();
    EXPECT_EQ(FindFormClass("TCrBRTForm"), nullptr);
}

}  // namespace
