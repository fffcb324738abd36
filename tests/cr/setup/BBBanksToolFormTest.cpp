// The banks window on a real embedded database, driven through its buttons
// and fields: a bank added with two accounts, an account edited and deleted
// (read back from the database), the fund list that follows the fund combo,
// common cash and the payroll checking account, a new account saved twice
// after a validation error, the questions before a save answered No, the
// help pane, and the window's right. A picture of the window with realistic
// banks goes to the build's screens folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "BBBankAccountFundsDialogs.h"
#include "BBBankBusinessRules.h"
#include "BBBanks.h"
#include "BBBanksFrme.h"
#include "BBBanksToolFrm.h"
#include "CRListRows.h"
#include "CrToolWindowTestSupport.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSUserRights.h"
#include "QOROverviewFrm.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorScriptedDialogPresenter.h"
#include "QorViewService.h"
#include "RightsTestDb.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "bbBankAccountFundsFrm.h"

namespace {

// Seeds two banks with four accounts, points the suite's shared storage at that database and
// drives the window through clicks, keys and direct calls of its handlers. Tests queue dialog
// answers on the presenter before the step that asks, then compare the window's lists and modes
// with rows read back through db. The window's Mode and the frame's AccountMode move separately: 0
// is viewing, 1 editing and 2 adding, so a new account on a stored bank shows Mode 1 with
// AccountMode 2. Rows that the window must see at its start go in before open().
class BBBanksTool : public ::testing::Test {
protected:
    // The form classes are registered once for the whole suite and taken out again afterwards,
    // while the database rows are set up for each test.
    static void SetUpTestSuite() { RegisterBBBanksToolForms(); }
    static void TearDownTestSuite() { UnregisterBBBanksToolForms(); }
    void SetUp() override
    {
        // Fund 100 carries two of the seeded accounts, 300 and 700 carry one each, and 200 appears
        // just in the fund list of GENERAL. Tests rely on these gaps when they pick a fund for a
        // new account.
        const char* const funds[][2] = {
            {"100", "General Fund"}, {"200", "Water Fund"}, {"300", "Sewer Fund"}, {"700", "Tax Agency Fund"}};
        for (const auto& f : funds)
            db.execute(std::string("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION) values ('") + f[0] + "', '" +
                       f[1] + "')");
        db.execute("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Non-departmental')");
        db.execute(
            "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('001', 'Current "
            "Assets', 'Cash in bank')");
        db.execute(
            "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('002', 'Current "
            "Assets', 'Cash - payroll')");
        db.execute(
            "insert into BB_BANKS (BANK_ID, NAME, ROUTING_NBR, DIRECT_DEPOSIT_NAME, DIRECT_DEPOSIT_NBR, "
            "DIRECT_DEPOSIT_CHECK_DIGIT) values (1, 'First National Bank Millbrook', '071000013', 'FNB "
            "MILLBROOK', '07100001', '3')");
        db.execute(
            "insert into BB_BANKS (BANK_ID, NAME, ROUTING_NBR, DIRECT_DEPOSIT_NAME, DIRECT_DEPOSIT_NBR, "
            "DIRECT_DEPOSIT_CHECK_DIGIT) values (2, 'Lakeside Credit Union', '271070801', '<Unknown>', "
            "'<Unknown>', '0')");
        // The rows above and below use hand-written ids 1 and 2. Moving both sequences up to 10
        // keeps the ids they generate later from colliding with those rows.
        db.execute("alter sequence bb_bank_ids restart with 10");
        db.execute("alter sequence bb_bank_account_fund_ids restart with 10");
        // TAX AGENCY is the one account with the agency flag set. PAYROLL shares fund 100 with
        // GENERAL but sits on ledger account 002, so no two seeded accounts have the same fund and
        // ledger account.
        addAccount(1, "GENERAL", "100", "001", "4417720091", "n", 10452);
        addAccount(1, "PAYROLL", "100", "002", "4417720105", "n", 3318);
        addAccount(1, "TAX AGENCY", "700", "001", "4417720113", "y", 1201);
        addAccount(2, "SAVINGS", "300", "001", "880045", "n", 0);
        // GENERAL is the one account seeded with fund rows, 100 and 200. The typing test starts
        // from exactly these two codes.
        db.execute(
            "insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE) values "
            "(1, 1, 'GENERAL', '100')");
        db.execute(
            "insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE) values "
            "(2, 1, 'GENERAL', '200')");
        // The row classes are registered and the connect parameters set before Open. The storage
        // outlives a single test, so it has to be pointed at this test's database each time.
        RegisterCrListRowClasses(storage);
        RegisterBankClasses(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // The window goes first, while the storage it works on is still open. Pending updates are
        // then dropped before Close, and the Active check skips that step when SetUp stopped
        // before Open.
        crtest::closeToolWindow(window);
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
    }
    void addAccount(int bank, const char* code, const char* fund, const char* account, const char* number,
                    const char* agency, int nextCheck)
    {
        // The statement is joined from plain strings, so a value with a single quote in it would
        // break the SQL. Activity and subaccount are fixed at 000, and each account is active with
        // the same reconciliation date and balance.
        db.execute(std::string("insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, "
                               "ACCOUNT_CODE, SUBACCOUNT_CODE, BANK_ACCOUNT_NBR, NEXT_CHECK_NBR, AGENCY_FUND, "
                               "ACTIVE_YN, LAST_RECONCILE_DATE, LAST_RECONCILE_BALANCE) values (") +
                   std::to_string(bank) + ", '" + code + "', '" + fund + "', '000', '" + account + "', '000', '" +
                   number + "', " + std::to_string(nextCheck) + ", '" + agency + "', 'y', '2026-11-30', 184220.17)");
    }
    // Not called from SetUp, because several tests first add options, triggers or referring rows
    // that have to be in the database when the window starts.
    void open() { window = crtest::openToolWindow<TBBBanksToolForm>(); }
    // Shows the bank of that list row.
    void pickBank(int row)
    {
        // Selects the row, then sends a real double-click to its centre. visualItemRect gives
        // viewport coordinates, so the event goes to the viewport and not to the list widget
        // itself.
        crtest::pickRow(window.data(), row);
        QTest::mouseDClick(window->ListView()->viewport(), Qt::LeftButton, {},
                           window->ListView()->visualItemRect(window->ListView()->topLevelItem(row)).center());
        // Runs whatever the double-click left in the event queue before the caller reads the
        // fields.
        QApplication::processEvents();
    }
    // Shows the account of that row of the account list.
    void pickAccount(const QString& code)
    {
        TBBBanksFrame& f = window->Frame();
        f.DetailRollout().Expand();
        // Looks the account up by its exact code in column 0, so callers need not know its row.
        const QList<QTreeWidgetItem*> found = f.lvTool->findItems(code, Qt::MatchExactly, 0);
        // A failed ASSERT returns from this helper alone. The calling test carries on with
        // whatever account was shown before.
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        f.lvTool->setCurrentItem(found.front());
        f.lvToolDblClick();
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        // Clears and fills the field with key events, so the edit signals fire as they do for a
        // user, which setText would not do for textEdited. A read-only field ignores the keys and
        // keeps its text.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Reads the top-level rows in the order shown, so comparing the result with a fixed list also
    // checks the sorting.
    static QStringList column(QTreeWidget* list, int c)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
        return texts;
    }
    // The codes come back in ascending order whatever order they were added in: the common cash
    // test appends 300 before 200 and expects 200, 300. The window must be open, as the pointer is
    // used without a check.
    std::vector<std::string> funds() const { return window->Frame().FundCodes(); }

    qortest::SchemaDatabase db;
    // A reference to the storage shared by the suite, which is why TearDown has to close it
    // instead of leaving that to a destructor.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    // Declared after presenter, so it is destroyed first and the presenter outlives its own
    // installation.
    TScopedDialogPresenter scoped{presenter};
    // A QPointer turns null by itself when the window is destroyed, so TearDown is not left with a
    // dangling address.
    QPointer<TBBBanksToolForm> window;
};

TEST_F(BBBanksTool, AUserWithTheBankRightAddsABankWithTwoAccountsThenEditsAndDeletesOne)
{
    // The granted name is the string that RightName gives for the program cr, so the next check
    // ties the name mapping to the stored right.
    qortest::UserWithRights clerk(db, "treasurer", {"cr_bb_banks_update"});
    EXPECT_TRUE(UserHasRight(TBBBanksToolForm::RightName("cr")));
    open();
    EXPECT_EQ(window->windowTitle(), "Banks");
    QTreeWidget* banks = window->ListView();
    ASSERT_EQ(banks->topLevelItemCount(), 2);
    EXPECT_EQ(column(banks, 0), (QStringList{"First National Bank Millbrook", "Lakeside Credit Union"}));
    EXPECT_EQ(banks->topLevelItem(0)->text(1), "071000013");

    TBBBanksFrame& f = window->Frame();
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 2);
    type(f.edtName, "Riverside Savings Bank");
    type(f.edtRoutingNumber, "211274450");
    // The account is started while the bank itself is still unsaved. The one Save further down has
    // to store both.
    QTest::mouseClick(f.btnNewBankAccount, Qt::LeftButton);
    ASSERT_EQ(f.AccountMode(), 2);
    // A new account starts with these ledger parts already filled in and marked active. Only the
    // fund has to be chosen.
    EXPECT_EQ(f.cbDepart->Text(), "000");
    EXPECT_EQ(f.cbAccount->Text(), "001");
    EXPECT_EQ(f.edtSubAccount->text(), "000");
    EXPECT_TRUE(f.ckbActiveYnBool->isChecked());
    type(f.edtBankAccountCode, "OPERATING");
    type(f.edtBankAccountNumber, "5500123");
    type(f.edtNextCheckNbr, "2001");
    // The enter handler is called by hand before the fund is assigned, because AssignText does not
    // go through the keyboard focus. The other tests that change the fund keep the same order.
    f.cbFundEnter();
    f.cbFund->AssignText("200");
    // The cash-in-bank account of the general account's funds would be shared.
    f.cbAccount->AssignText("002");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    // An unexpected question or message would be the likely reason for staying in another mode, so
    // the last one is printed. The empty check guards back(), which is undefined on an empty
    // container.
    ASSERT_EQ(window->Mode, 0) << (presenter.Messages.empty() ? "" : presenter.Messages.back().Text);
    EXPECT_EQ(f.AccountMode(), 0);
    EXPECT_EQ(db.value("select count(*) from BB_BANKS where NAME = 'Riverside Savings Bank' and ROUTING_NBR = "
                       "'211274450'"),
              "1");
    // The bank's id is generated, so it is read back by name and used in the queries that follow.
    const std::string bankId = db.value("select BANK_ID from BB_BANKS where NAME = 'Riverside Savings Bank'");
    EXPECT_EQ(db.value("select FUND_CODE || '/' || BANK_ACCOUNT_NBR || '/' || NEXT_CHECK_NBR from BB_BANK_ACCOUNTS "
                       "where BANK_ACCOUNT_CODE = 'OPERATING' and BANK_ID = " +
                       bankId),
              "200/5500123/2001");
    // Saving an account also writes its own fund to the fund table: fund 200 on the account gives
    // a row with 200 here.
    EXPECT_EQ(db.value("select FUND_CODE from BB_BANK_ACCOUNT_FUNDS where BANK_ACCOUNT_CODE = 'OPERATING'"), "200");

    // A second account of the same bank, from view mode.
    QTest::mouseClick(f.btnNewBankAccount, Qt::LeftButton);
    // The bank is already stored, so the window goes to editing, while the account alone is new.
    EXPECT_EQ(window->Mode, 1);
    type(f.edtBankAccountCode, "CAPITAL PROJECTS");
    f.cbFundEnter();
    f.cbFund->AssignText("300");
    // SAVINGS already holds fund 300 with account 001, so 002 gives this account ledger parts that
    // no other account has.
    f.cbAccount->AssignText("002");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 0);
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = " + bankId), "2");
    QStringList codes = column(f.lvTool, 0);
    // Sorted here so that the check does not depend on where the list puts a row that was just
    // added.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"CAPITAL PROJECTS", "OPERATING"}));

    // Edit: the number changes, the next check number stays read-only.
    pickAccount("OPERATING");
    QTest::mouseClick(f.btnEditBankAccount, Qt::LeftButton);
    EXPECT_EQ(f.AccountMode(), 1);
    EXPECT_TRUE(f.edtNextCheckNbr->isReadOnly());
    EXPECT_FALSE(f.edtBankAccountNumber->isReadOnly());
    type(f.edtBankAccountNumber, "5500999");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 0);
    EXPECT_EQ(db.value("select BANK_ACCOUNT_NBR from BB_BANK_ACCOUNTS where BANK_ACCOUNT_CODE = 'OPERATING'"),
              "5500999");

    // Delete: No keeps it, Yes removes it.
    pickAccount("CAPITAL PROJECTS");
    // The answer must be queued before trigger(), which runs the delete handler, question
    // included, before it returns.
    presenter.QueueAnswer(mrNo);
    f.pmDeleteBankAccount->trigger();
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = " + bankId), "2");
    presenter.QueueAnswer(mrYes);
    f.pmDeleteBankAccount->trigger();
    // Messages collects what was shown over the whole test, so the latest question is read from
    // the back.
    EXPECT_EQ(presenter.Messages.back().Text,
              "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?");
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = " + bankId), "1");
    EXPECT_EQ(column(f.lvTool, 0), (QStringList{"OPERATING"}));
}

TEST_F(BBBanksTool, ARefusedAccountDeleteIsUndoneAndReportedAsADeleteFailure)
{
    // The exception is created before the trigger, whose body names it. Just PAYROLL is protected;
    // other accounts could still be deleted.
    db.execute("create exception E_BB_ACCOUNT_IN_USE 'The payroll checks are written on this account.'");
    db.execute(
        "create trigger BB_BANK_ACCOUNTS_KEEP_PAYROLL for BB_BANK_ACCOUNTS before delete as begin if "
        "(old.BANK_ACCOUNT_CODE = 'PAYROLL') then exception E_BB_ACCOUNT_IN_USE; end");
    open();
    pickBank(0);
    pickAccount("PAYROLL");
    presenter.QueueAnswer(mrYes);
    try {
        // Called directly and not through the action's trigger(), because an exception must not
        // travel through Qt's signal delivery. This way it reaches the catch below.
        window->frameBankspmDeleteBankAccountClick();
        FAIL() << "the refused delete passed";
    } catch (const EDeleteException& e) {
        EXPECT_NE(std::string(e.what()).find("The payroll checks are written on this account."), std::string::npos)
            << e.what();
    }
    // After the failure no snapshot may stay open and the window must be back in view mode.
    EXPECT_EQ(window->Snapshots(), 0);
    EXPECT_EQ(window->Mode, 0);
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = 1"), "3");
    // The refused row must still be listed, and the same bank must still be the current one, so
    // the user can carry on from where the delete began.
    EXPECT_EQ(column(window->Frame().lvTool, 0), (QStringList{"GENERAL", "PAYROLL", "TAX AGENCY"}));
    EXPECT_EQ(window->ListView()->currentItem()->text(0), "First National Bank Millbrook");
}

TEST_F(BBBanksTool, AnAccountThatStoredRowsNameIsRefusedBeforeTheQuestion)
{
    // A receipt's bank row and a bank reconciliation name the general account.
    db.execute("insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID) values (1, 1, 0)");
    db.execute(
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, DEPOSIT_AMT) "
        "values (1, 1, 1, 'GENERAL', 25)");
    db.execute(
        "insert into CR_BANK_RECONCILIATIONS (CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "BANK_REC_STATUS) values (1, 1, 'GENERAL', 'c')");
    open();
    pickBank(0);
    TBBBanksFrame& f = window->Frame();
    pickAccount("GENERAL");
    f.pmDeleteBankAccount->trigger();
    // No answer is queued for this delete. A single message means that the refusal came in place
    // of the question and not after it.
    ASSERT_EQ(presenter.Messages.size(), 1u) << "no delete question";
    EXPECT_EQ(presenter.Messages[0].Text,
              "This bank account is used by receipts and bank reconciliations and may not be deleted.  Make it "
              "inactive instead.");
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = 1"), "3");
    EXPECT_EQ(window->Mode, 0);
    // An account nothing names still goes after the question.
    presenter.Messages.clear();
    // With the earlier message cleared, the size of 1 checked below counts the second delete
    // alone.
    pickAccount("TAX AGENCY");
    presenter.QueueAnswer(mrYes);
    f.pmDeleteBankAccount->trigger();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?");
    EXPECT_EQ(column(f.lvTool, 0), (QStringList{"GENERAL", "PAYROLL"}));
    // The two counts work together: two accounts other than TAX AGENCY remain, and two remain in
    // total, so exactly the chosen row went.
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = 1 and BANK_ACCOUNT_CODE <> 'TAX AGENCY'"),
              "2");
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = 1"), "2");
}

TEST_F(BBBanksTool, TheListServiceReportsABankThatVanished)
{
    TBBListBankSearch search;
    // The condition 1=1 lets every bank through, and ordering by NAME puts First National Bank
    // Millbrook at index 0.
    search.ApplyFilter("1=1", "NAME");
    ASSERT_EQ(search.Page()->Count(), 2);
    TBbListBankFromListViewService service(&search);
    TCustomModel* first = search.Page()->ModelAt(0);
    std::unique_ptr<TQORCustomBusinessRules> rules = service.RulesForModel(first);
    auto* bank = dynamic_cast<TBBBankBusinessRules*>(rules.get());
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->Bank().Name(), "First National Bank Millbrook");
    // Rules obtained from the list service give a bank that can be read but not changed.
    EXPECT_TRUE(bank->Bank().IsModelReadOnly());
    // The first rules object is released before the row is deleted, so the next call has to build
    // its rules from a bank that no longer exists.
    rules.reset();
    db.execute("delete from BB_BANKS where BANK_ID = 1");
    try {
        service.RulesForModel(first);
        FAIL() << "a vanished bank gave rules";
    } catch (const EQorViewServiceException& e) {
        // The row is gone by now, so the id and name in the message match the model still held by
        // the search page.
        EXPECT_STREQ(e.what(), "Bank with ID of 1, name of First National Bank Millbrook has been deleted");
    }
}

TEST_F(BBBanksTool, TypingAFundCharacterByCharacterLeavesOnlyTheFinalCode)
{
    open();
    pickBank(0);
    TBBBanksFrame& f = window->Frame();
    pickAccount("GENERAL");
    EXPECT_EQ(funds(), (std::vector<std::string>{"100", "200"}));
    QTest::mouseClick(f.btnEditBankAccount, Qt::LeftButton);
    ASSERT_EQ(f.AccountMode(), 1);
    // Without common cash the combo can be edited. The typing below would have no effect on a
    // read-only combo.
    ASSERT_FALSE(f.cbFund->ComboReadOnly());
    f.cbFund->setFocus();
    f.cbFundEnter();
    f.cbFund->selectAll();
    QTest::keyClick(f.cbFund, Qt::Key_Backspace);
    // The keys pass through 3 and 30 before 300. Neither partial code may stay behind in the fund
    // list.
    QTest::keyClicks(f.cbFund, "300");
    EXPECT_EQ(f.cbFund->Text(), "300");
    // The account's own fund was 100, and 300 takes its place. Fund 200 is left alone because it
    // was not the code in the combo.
    EXPECT_EQ(funds(), (std::vector<std::string>{"200", "300"}));
    // Cancelling must drop the changed fund list as well as the combo's text, so no row for 300
    // reaches the table.
    window->actCancelExecute();
    EXPECT_EQ(f.AccountMode(), 0);
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNT_FUNDS where FUND_CODE = '300'"), "0");
}

TEST_F(BBBanksTool, CommonCashTakesTheFundsFromTheCashAccountFundsDialog)
{
    // Inserted before open() so that the option is in place when the window starts.
    db.execute("insert into AP_OPTIONS (USE_COMMON_CASH, DEFAULT_BANK_ACCOUNT_CODE) values ('y', 'GENERAL')");
    open();
    pickBank(1);
    TBBBanksFrame& f = window->Frame();
    QTest::mouseClick(f.btnNewBankAccount, Qt::LeftButton);
    type(f.edtBankAccountCode, "POOLED CASH");
    f.cbAccount->AssignText("002");
    // Unchecked "Use Due To/From": the fund is fixed and blank.
    EXPECT_FALSE(f.ckbAgencyFund->isChecked());
    EXPECT_TRUE(f.cbFund->ComboReadOnly());
    EXPECT_EQ(f.cbFund->Text(), "");
    EXPECT_TRUE(f.btnCashAccountFunds->isEnabled());
    // Each click flips the pair: checked frees the fund combo and disables the funds button,
    // unchecked does the opposite. Going there and back shows that neither control gets stuck.
    f.ckbAgencyFund->click();
    EXPECT_TRUE(f.ckbAgencyFund->isChecked());
    EXPECT_FALSE(f.cbFund->ComboReadOnly());
    EXPECT_FALSE(f.btnCashAccountFunds->isEnabled());
    f.ckbAgencyFund->click();
    EXPECT_TRUE(f.cbFund->ComboReadOnly());
    EXPECT_TRUE(f.btnCashAccountFunds->isEnabled());

    // The steps are queued first because the dialog runs inside the click below and has to be
    // filled and accepted from there. The cast to a reference throws if some other dialog appears.
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TBBBankAccountFundsBaseForm&>(dialog);
        EXPECT_TRUE(form.Editable());
        TQORCXGDataSource* source = form.cxgBankAccountFunds->DataSource();
        // The fund code belongs in column 1. The codes are appended in descending order, so the
        // check after the dialog also covers the sorting.
        for (const char* fund : {"300", "200"}) source->SetValue(source->AppendRecord(), 1, QByteArray(fund));
        form.accept();
    });
    QTest::mouseClick(f.btnCashAccountFunds, Qt::LeftButton);
    EXPECT_EQ(funds(), (std::vector<std::string>{"200", "300"}));
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ASSERT_EQ(window->Mode, 0) << (presenter.Messages.empty() ? "" : presenter.Messages.back().Text);
    // One row is stored for each fund from the dialog, although the account's own fund is blank.
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNT_FUNDS where BANK_ACCOUNT_CODE = 'POOLED CASH'"), "2");
    EXPECT_EQ(db.value("select AGENCY_FUND from BB_BANK_ACCOUNTS where BANK_ACCOUNT_CODE = 'POOLED CASH'"), "n");
}

TEST_F(BBBanksTool, ThePayrollCheckingAccountShowsThePayrollFundAndNoDueToFrom)
{
    db.execute("insert into AP_OPTIONS (USE_COMMON_CASH, DEFAULT_BANK_ACCOUNT_CODE) values ('y', 'GENERAL')");
    // PAYROLL is made the payroll checking account, not shared, with payroll fund 100.
    db.execute(
        "insert into PR_OPTIONS (PR_CHECKING_BANK_ACCOUNT_CODE, SHARED_CHECKING_ACCTS_YN, PR_FUND_CODE) values "
        "('PAYROLL', 'n', '100')");
    open();
    pickBank(0);
    TBBBanksFrame& f = window->Frame();
    pickAccount("PAYROLL");
    // Common cash blanks the fund of an ordinary account, as the test before this one shows. The
    // payroll checking account keeps showing 100 and offers no funds dialog.
    EXPECT_EQ(f.cbFund->Text(), "100");
    EXPECT_FALSE(f.btnCashAccountFunds->isEnabled());
    QTest::mouseClick(f.btnEditBankAccount, Qt::LeftButton);
    // Starting an edit does not unlock anything here: the check box stays disabled and the fund
    // stays fixed.
    EXPECT_FALSE(f.ckbAgencyFund->isEnabled());
    EXPECT_FALSE(f.ckbAgencyFund->isChecked());
    EXPECT_TRUE(f.cbFund->ComboReadOnly());
    EXPECT_EQ(f.cbFund->Text(), "100");
    window->actCancelExecute();
}

TEST_F(BBBanksTool, ANewAccountSavedTwiceAfterAValidationErrorAddsOneRow)
{
    open();
    pickBank(1);
    TBBBanksFrame& f = window->Frame();
    QTest::mouseClick(f.btnNewBankAccount, Qt::LeftButton);
    f.cbFundEnter();
    f.cbFund->AssignText("300");
    try {
        // Called directly so that the validation error reaches the catch. The code field has been
        // left blank on purpose.
        window->actSaveExecute();
        FAIL() << "an account without a code was saved";
    } catch (const EQorSimpleOrDetailException& e) {
        // The message and its detail are joined, so the check holds whichever of the two carries
        // the text.
        const std::string text = std::string(e.what()) + e.Detail();
        EXPECT_NE(text.find("code may not be blank"), std::string::npos) << text;
    }
    EXPECT_EQ(window->Mode, 1);
    EXPECT_EQ(f.AccountMode(), 2);
    // The account begun before the error must still be there, since the second save has to finish
    // that one and not start another.
    TBBBankAccount* first = f.NewAccount();
    ASSERT_NE(first, nullptr);
    type(f.edtBankAccountCode, "MONEY MARKET");
    window->actSaveExecute();
    EXPECT_EQ(window->Mode, 0);
    // SAVINGS plus the new account makes 2. A row left over from the failed save would make it 3.
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = 2"), "2");
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = 2 and BANK_ACCOUNT_CODE = 'MONEY "
                       "MARKET'"),
              "1");
}

TEST_F(BBBanksTool, TheSharedCashAccountQuestionAndTheFourChangeWarningsAnsweredNoKeepEditing)
{
    // Gives GENERAL a summary code that names it, ready for the second half of the test, where its
    // ledger parts change.
    db.execute(
        "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, SUMMARY_CODE, BANK_ACCOUNT_CODE) values (1, 'TAXES', "
        "'GENERAL')");
    open();
    pickBank(0);
    TBBBanksFrame& f = window->Frame();

    // A new due-to/from account on the tax agency's cash account.
    QTest::mouseClick(f.btnNewBankAccount, Qt::LeftButton);
    type(f.edtBankAccountCode, "AGENCY 2");
    // With the box checked, fund 700 and the default parts 000, 001 and 000, the new account
    // matches TAX AGENCY exactly, which brings up the question.
    f.ckbAgencyFund->setChecked(true);
    f.cbFundEnter();
    f.cbFund->AssignText("700");
    presenter.QueueAnswer(mrNo);
    // Answering No ends the save without an exception, so the call needs no try block and the
    // window simply stays in edit mode.
    window->actSaveExecute();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_NE(presenter.Messages[0].Text.find("with bank account code TAX AGENCY"), std::string::npos)
        << presenter.Messages[0].Text;
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(window->Mode, 1);
    EXPECT_EQ(db.value("select count(*) from BB_BANK_ACCOUNTS where BANK_ACCOUNT_CODE = 'AGENCY 2'"), "0");
    // The unfinished account is dropped here so that the next part starts from view mode.
    window->actCancelExecute();

    // The general account moved to other ledger parts: four warnings, all asked.
    pickAccount("GENERAL");
    QTest::mouseClick(f.btnEditBankAccount, Qt::LeftButton);
    f.cbFundEnter();
    // Each of the four ledger parts gets a new value: fund 100 to 300, department 000 to 010,
    // account 001 to 003 and subaccount 000 to 001.
    f.cbFund->AssignText("300");
    f.cbDepart->AssignText("010");
    f.cbAccount->AssignText("003");
    type(f.edtSubAccount, "001");
    presenter.Messages.clear();
    // Four answers are needed because a No does not cut the series short: the remaining warnings
    // are still asked.
    for (int i = 0; i < 4; ++i) presenter.QueueAnswer(mrNo);
    window->actSaveExecute();
    ASSERT_EQ(presenter.Messages.size(), 4u);
    // Searches the messages in any order for the wording of three parts. The fourth warning is
    // covered by the count above.
    for (const char* part : {"department", "account", "subaccount"})
        EXPECT_TRUE(std::any_of(presenter.Messages.begin(), presenter.Messages.end(), [part](const TMsgDlgRequest& m) {
            return m.Text.find(std::string("using the ") + part + " for") != std::string::npos;
        })) << part;
    EXPECT_EQ(window->Mode, 1);
    EXPECT_EQ(f.AccountMode(), 1);
    // The value is fund 100 joined to activity 000, so the stored account still has its old ledger
    // parts.
    EXPECT_EQ(db.value("select FUND_CODE || ACTIVITY_CODE from BB_BANK_ACCOUNTS where BANK_ACCOUNT_CODE = "
                       "'GENERAL'"),
              "100000");
    window->actCancelExecute();
}

TEST_F(BBBanksTool, TheHelpKeyTogglesThePaneAndTheWindowsWidth)
{
    open();
    TQorInlineHelpFrame& help = window->HelpFrame();
    EXPECT_FALSE(help.PaneShown());
    EXPECT_NE(help.WantedAddress().find("ManageBanksGeneral.htm"), std::string::npos) << help.WantedAddress();
    const int closed = window->width();
    // The anchor's width is taken before the pane opens, because the open pane takes the anchor's
    // place. The window therefore grows by the expanded width less the anchor.
    const int anchor = help.sbHelpAnchor->sizeHint().width();
    window->ToggleInlineHelp();
    EXPECT_TRUE(help.PaneShown());
    EXPECT_EQ(window->width(), closed + help.ExpandedWidth() - anchor);
    // QRect::right() is the left edge plus the width minus one, so a pane flush with the window's
    // edge ends at width() - 1.
    EXPECT_EQ(help.geometry().right(), window->width() - 1);
    window->ToggleInlineHelp();
    EXPECT_FALSE(help.PaneShown());
    EXPECT_EQ(window->width(), closed);
}

TEST_F(BBBanksTool, TheRightFollowsTheProgramAndTheWindowIsRegistered)
{
    // The program's code is lowered and put before bb_banks_update, except for bb itself, which
    // does not get the prefix twice.
    const struct {
        const char* program;
        const char* right;
    } cases[] = {{"cr", "cr_bb_banks_update"},
                 {"CR", "cr_bb_banks_update"},
                 {"bb", "bb_banks_update"},
                 {"ap", "ap_bb_banks_update"}};
    for (const auto& c : cases) EXPECT_EQ(TBBBanksToolForm::RightName(c.program), c.right) << c.program;
    EXPECT_NE(FindFormClass("TBBBanksToolForm"), nullptr);
    EXPECT_NE(FindFormClass("TBBBanksToolListForm"), nullptr);
    // This test grants no right to a user, so the registered form can be found but may not be
    // opened.
    EXPECT_FALSE(IsFormClassAllowed("TBBBanksToolForm"));
}

TEST_F(BBBanksTool, PictureOfTheWindowWithABankAndItsAccounts)
{
    open();
    window->resize(720, 700);
    // The bank is picked while its list is still on show, since pickBank double-clicks a visible
    // row.
    pickBank(0);
    TBBBanksFrame& f = window->Frame();
    pickAccount("GENERAL");
    EXPECT_EQ(f.edtName->text(), "First National Bank Millbrook");
    EXPECT_EQ(f.edtRoutingNumber->text(), "071000013");
    EXPECT_EQ(f.lblBankID->text(), "1");
    EXPECT_EQ(f.edtBankAccountCode->text(), "GENERAL");
    EXPECT_EQ(f.edtNextCheckNbr->text(), "10452");
    f.DetailRollout().Expand();
    EXPECT_EQ(column(f.lvTool, 0), (QStringList{"GENERAL", "PAYROLL", "TAX AGENCY"}));
    // Row 2 is TAX AGENCY, whose stored agency flag y appears as Yes.
    EXPECT_EQ(f.lvTool->topLevelItem(2)->text(2), "Yes");
    f.lvTool->setCurrentItem(f.lvTool->topLevelItem(0));
    window->Rollout().Collapse();
    // Lets the collapse take effect in the layout before the window is made smaller, and the
    // second call does the same for the new size before the picture is taken.
    QApplication::processEvents();
    window->resize(720, 600);
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "BBBanksToolWindow");
}

}  // namespace
