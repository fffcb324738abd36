// The bank reconciliation model and its manager on a real embedded suite
// database: the candidates a new reconciliation offers by status, the grids,
// save and resume (new items added unselected, earlier marks kept, voided
// checks and deposits dropped), the saved-reconciliation message, finish
// with the finishing procedure's effects, and delete. Totals are checked
// against a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BBBankAccountEntries.h"
#include "BBBanks.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorIbxModels.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// Parses with '.' as the decimal separator whatever the format settings say. A text that does not
// parse is reported as a test failure but does not stop the test, because the ASSERT macros cannot
// be used in a function that returns a value.
qor::Money BankRecMoney(const char* text)
{
    qor::Money amount;
    EXPECT_TRUE(TryTextToMoney(text, '.', amount)) << text;
    return amount;
}

// One call of the manager's OnAskUser handler. The offered buttons are not kept, so tests can
// check only the text and the kind of message.
struct BankRecAsked {
    std::string message;
    TMsgDlgType type;
};

// GoogleTest builds a new fixture for each test, so database, manager and recorded messages start
// fresh. The storage is different: it is a reference to the one suite storage, so whatever SetUp
// changes in it has to be undone in TearDown.
class BankRecManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the Register calls below replace these classes. TearDown puts them back by
        // index, so the order here and there must stay the same, and a class added to one list
        // needs its counterpart in the other.
        savedClasses_ = {&storage.BbBanksClass(), &storage.BbBankAccountsClass(), &storage.BbBankAccountFundsClass(),
                         &storage.BbBankAccountEntriesClass(), &storage.CrOptionsClass()};
        RegisterBankClasses(storage);
        RegisterBankAccountEntryClass(storage);
        RegisterCrOptionClass(storage);
        RegisterCrBankRecClasses(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        db.execute("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First Bank')");
        // GEN carries a last reconciled balance of 1000, which the tests expect as the starting
        // balance of its next reconciliation. PAY, below, has no reconciliation history and serves
        // as the other account.
        db.execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, LAST_RECONCILE_BALANCE, RECONCILE_DONE_YN) values (1, 'GEN', '100', '00', "
            "'10100', '000', 'y', 1000, 'y')");
        db.execute(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN) values (1, 'PAY', '100', '00', '10200', '000', 'y')");
        // Answers OK at once and records the message, so a test can check what was asked, and also
        // that nothing was asked.
        manager.OnAskUser = [this](const std::string& message, TMsgDlgType type, TMsgDlgButtons) {
            asked.push_back({message, type});
            return mrOk;
        };
    }
    void TearDown() override
    {
        // A test may end with models that were never saved. They are dropped before the storage
        // closes, so that they do not reach the next test through the shared storage.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        UnregisterCrBankRecClasses(storage);
        storage.SetBbBanksClass(*savedClasses_[0]);
        storage.SetBbBankAccountsClass(*savedClasses_[1]);
        storage.SetBbBankAccountFundsClass(*savedClasses_[2]);
        storage.SetBbBankAccountEntriesClass(*savedClasses_[3]);
        storage.SetCrOptionsClass(*savedClasses_[4]);
    }

    // The defaults describe a candidate: an unreconciled deposit of GEN with status "d". A test
    // names only what differs. The amount goes into the SQL unquoted, so it must be a plain number
    // and may be negative, as for the returned item.
    void Deposit(int id, const char* date, const char* amount, const char* status = "d", const char* reconciled = "n",
                 const char* code = "GEN")
    {
        db.execute(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, UPDATE_GL_YN) values (" +
            std::to_string(id) + ", 1, '" + code + "', '" + date + "', " + amount + ", '" + status + "', '" +
            reconciled + "', 'y')");
    }
    // The id is the row's key and the number is the check number a user sees. The seeds keep them
    // apart (101 against 1001), so a mix-up of the two shows in the expectations.
    void Entry(int id, int number, const char* date, const char* amount, const char* payTo, const char* status = "Open",
               const char* type = "Check", const char* code = "GEN")
    {
        db.execute(
            "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "BANK_ACCOUNT_ENTRY_NBR, ENTRY_TYPE, ENTRY_STATUS, ENTRY_DATE, PAY_TO, AMOUNT) values (" +
            std::to_string(id) + ", 1, '" + code + "', " + std::to_string(number) + ", '" + type + "', '" + status +
            "', '" + date + "', '" + payTo + "', " + amount + ")");
    }
    // Deposits 1-5 add to the bank (one of each status), 10-14 take from it;
    // 6-9 are not candidates (after the statement, reconciled, voided,
    // another account). Checks 1001 and e-check 1002 are open; the others
    // are cleared, later or voided.
    void SeedCandidates()
    {
        Deposit(1, "2024-03-01", "100.00");
        Deposit(2, "2024-03-05", "50.00", "td");
        Deposit(3, "2024-03-10", "20.00", "cc");
        Deposit(4, "2024-03-12", "10.00", "lb");
        // Dated on the statement date itself, while deposit 6 is one day later. Together they fix
        // the limit: the statement date is still included.
        Deposit(5, "2024-03-31", "5.00", "bc");
        Deposit(6, "2024-04-01", "7.00");
        Deposit(7, "2024-03-02", "8.00", "d", "y");
        Deposit(8, "2024-03-02", "9.00", "v");
        Deposit(9, "2024-03-02", "11.00", "d", "n", "PAY");
        // The only returned item, and the only seed with a negative amount. The other
        // withdrawal-type deposits below are stored positive, so the side a line falls on cannot
        // be taken from the sign alone.
        Deposit(10, "2024-03-03", "-50.00", "n");
        Deposit(11, "2024-03-04", "30.00", "tw");
        Deposit(12, "2024-03-06", "12.00", "dd");
        Deposit(13, "2024-03-07", "13.00", "dv");
        Deposit(14, "2024-03-08", "14.00", "bd");
        Entry(101, 1001, "2024-03-02", "200.00", "ACME Supply");
        Entry(102, 1002, "2024-03-03", "75.50", "Water Works", "Open", "E-Check");
        Entry(103, 1003, "2024-03-03", "1.00", "Cleared Co", "Cleared");
        Entry(104, 1004, "2024-04-03", "2.00", "Later Co");
        Entry(105, 1005, "2024-03-03", "3.00", "Voided Co", "Voided");
        Entry(106, 1006, "2024-03-03", "4.00", "Payroll", "Open", "Check", "PAY");
    }
    // A new reconciliation of GEN for the statement date with its candidates.
    TCRBankReconciliation& StartWithCandidates(const char* ending = "0")
    {
        manager.StartNew("GEN");
        TCRBankReconciliation& rec = *manager.Reconciliation();
        // Has to come before LoadCandidates, because the statement date decides which items are
        // still offered. The ending balance plays no part in that choice; it matters for
        // Difference and IsBalanced.
        rec.SetStatementDate(statementDate.days());
        rec.SetEndingBalance(BankRecMoney(ending));
        manager.LoadCandidates();
        return rec;
    }
    // Marks the lines whose deposit ids or check numbers are given.
    void Select(TCRBankReconciliation& rec, std::vector<int> deposits, std::vector<int64_t> checks)
    {
        // Only sets marks and never clears one, and an id or number without a line is passed over
        // silently. A withdrawal that comes from a deposit has no check number, so it cannot be
        // chosen here and has to be marked by its position.
        TCrBankRecDeposits& d = rec.CrBankRecDeposits();
        for (int i = 0; i < d.Count(); ++i)
            for (int id : deposits)
                if (d.ModelAt(i)->CrDepositId() == id) d.ModelAt(i)->SetSelectedYn("y");
        TCrBankRecWithdrawals& w = rec.CRBankRecWithdrawals();
        for (int i = 0; i < w.Count(); ++i)
            for (int64_t number : checks)
                if (w.ModelAt(i)->CheckNum() == number) w.ModelAt(i)->SetSelectedYn("y");
    }
    std::string Value(const std::string& sql) { return db.value(sql); }
    // "deposit id:selected" of the lines, in order.
    static std::string DepositLines(TCRBankReconciliation& rec)
    {
        std::string text;
        TCrBankRecDeposits& d = rec.CrBankRecDeposits();
        for (int i = 0; i < d.Count(); ++i)
            text += std::to_string(d.ModelAt(i)->CrDepositId()) + ":" + d.ModelAt(i)->SelectedYn() + " ";
        return text;
    }
    // "check number or deposit id:selected" of the lines, in order.
    static std::string WithdrawalLines(TCRBankReconciliation& rec)
    {
        std::string text;
        TCrBankRecWithdrawals& w = rec.CRBankRecWithdrawals();
        for (int i = 0; i < w.Count(); ++i) {
            const auto* line = w.ModelAt(i);
            // A withdrawal line comes either from a check, with a null deposit id, or from a
            // deposit, with a null check number. The prefix keeps the two number ranges apart:
            // "#1001:n" is a check, "d10:n" a deposit.
            text += (line->CrDepositId() == NullInteger ? "#" + std::to_string(line->CheckNum())
                                                        : "d" + std::to_string(line->CrDepositId())) +
                    ":" + line->SelectedYn() + " ";
        }
        return text;
    }
    int32_t SaveAndKey()
    {
        // The manager still holds the reconciliation after a save, so the key can be read from it
        // and used for queries and for reopening.
        manager.SaveReconciliation();
        return manager.Reconciliation()->CrBankReconciliationId();
    }

    // Holds the default format settings for the length of the test. Expected texts such as
    // "3/2/2024" depend on them. As the first member it is destroyed after the database and the
    // manager.
    qor::ScopedFormatSettings format{qor::FormatSettings()};
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCRBankRecManager manager;
    std::vector<BankRecAsked> asked;
    const qor::DateTime statementDate = qor::DateTime::fromDate(2024, 3, 31);

private:
    std::vector<const ModelClass*> savedClasses_;
};

TEST_F(BankRecManagerTest, NewReconciliationOffersTheCandidatesOfItsAccountByStatus)
{
    SeedCandidates();
    TCRBankReconciliation& rec = StartWithCandidates();
    // A new reconciliation counts as changed from the start, since nothing of it has been saved,
    // and as not restored. After a save the two are the other way round.
    EXPECT_TRUE(manager.Changed());
    EXPECT_FALSE(manager.Restored());
    EXPECT_GT(rec.CrBankReconciliationId(), 0);
    EXPECT_EQ(rec.BankAccountCode(), "GEN");
    EXPECT_EQ(rec.BankId(), 1);
    EXPECT_EQ(rec.StartingBalance(), BankRecMoney("1000"));
    EXPECT_EQ(rec.BankrecStatusEnum(), TCrBankRecStatus::brsNew);

    EXPECT_EQ(DepositLines(rec), "1:n 2:n 3:n 4:n 5:n ");
    const TCustomCrBankRecDeposit* first = rec.CrBankRecDeposits().ModelAt(0);
    EXPECT_EQ(first->DepositDescr(), "Deposited Cash Drawers");
    EXPECT_EQ(first->DepositAmt(), BankRecMoney("100"));
    EXPECT_EQ(first->CrBankReconciliationId(), rec.CrBankReconciliationId());
    EXPECT_EQ(rec.CrBankRecDeposits().ModelAt(1)->DepositDescr(), "Transfer/Deposit");

    // Checks first, by number; then the withdrawal-type deposits by date.
    EXPECT_EQ(WithdrawalLines(rec), "#1001:n #1002:n d10:n d11:n d12:n d13:n d14:n ");
    TCrBankRecWithdrawals& w = rec.CRBankRecWithdrawals();
    // The list hands out the base type, while CheckOrEChkNbr is reached through the derived one.
    // The ASSERT that follows ends the test before a null pointer could be used.
    auto* check = dynamic_cast<TCRBankRecWithdrawal*>(w.ModelAt(0));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->BankAccountEntryId(), 101);
    EXPECT_EQ(check->PayTo(), "ACME Supply");
    EXPECT_EQ(check->Amount(), BankRecMoney("200"));
    EXPECT_EQ(check->CheckOrEChkNbr(), "1001");
    EXPECT_EQ(dynamic_cast<TCRBankRecWithdrawal*>(w.ModelAt(1))->CheckOrEChkNbr(), "E1002");
    // A returned item of -50.00 is a withdrawal of 50.00.
    const TCustomCrBankRecWithdrawal* returned = w.ModelAt(2);
    EXPECT_EQ(returned->Amount(), BankRecMoney("50"));
    EXPECT_EQ(returned->PayTo(), "Returned");
    EXPECT_EQ(returned->BankAccountEntryId(), NullInteger);
    EXPECT_EQ(returned->CheckNum(), NullInteger);
    // Status "tw" was stored as a positive 30.00 and stays 30.00, while the returned item's -50.00
    // was turned round. Both end up as positive withdrawals.
    EXPECT_EQ(w.ModelAt(3)->Amount(), BankRecMoney("30"));
    EXPECT_EQ(dynamic_cast<TCRBankRecWithdrawal*>(w.ModelAt(3))->CheckOrEChkNbr(), "");

    // Loading again for a new reconciliation starts the lines afresh.
    manager.LoadCandidates();
    EXPECT_EQ(DepositLines(rec), "1:n 2:n 3:n 4:n 5:n ");
    // Two checks and five deposits of the withdrawal kind. The storage's working list is counted
    // as well, so lines of the first load left behind there would show up as 14.
    EXPECT_EQ(rec.CRBankRecWithdrawals().Count(), 7);
    EXPECT_EQ(storage.CrBankRecWithdrawalsWorking().Count(), 7);

    // An unknown account gives an empty reconciliation.
    manager.StartNew("NONE");
    EXPECT_EQ(manager.Reconciliation()->BankAccountCode(), "");
    EXPECT_EQ(manager.Reconciliation()->StartingBalance(), qor::Money());
}

TEST_F(BankRecManagerTest, TotalsForNoneOneAndTwoItems)
{
    // Amounts are kept as text and go through BankRecMoney, so the expected values are exact
    // decimals. The captions are written out in full because the noun changes with the count:
    // singular for 1, plural for 0 and 2.
    struct Case {
        int items;
        const char* cleared;
        const char* difference;
        const char* unclearedDeposits;
        const char* unclearedWithdrawals;
        const char* depositCaption;
        const char* withdrawalCaption;
        const char* outstandingDepositCaption;
        const char* outstandingWithdrawalCaption;
    };
    // Starting 1000, ending 1100; deposits 60.125 and 40.00, withdrawals
    // 10.005 and 5.00; the first `items` of each kind selected.
    const Case cases[] = {
        {0, "1000", "100", "100.125", "15.005", "0 Deposits (plus):", "0 Checks/Withdrawals (minus):",
         "2 Outstanding Deposits (minus):", "2 Outstanding Withdrawals (plus):"},
        {1, "1050.1250", "49.875", "40", "5", "1 Deposit (plus):", "1 Check/Withdrawal (minus):",
         "1 Outstanding Deposit (minus):", "1 Outstanding Withdrawal (plus):"},
        {2, "1085.1250", "14.875", "0", "0", "2 Deposits (plus):", "2 Checks/Withdrawals (minus):",
         "0 Outstanding Deposits (minus):", "0 Outstanding Withdrawals (plus):"},
    };
    for (const Case& c : cases) {
        // Adds the number of selected items to any failure message, since all cases run through
        // the same expectations.
        SCOPED_TRACE(c.items);
        // Each case gets its own reconciliation. Otherwise the two lines of each kind would pile
        // up from case to case.
        manager.StartNew("GEN");
        TCRBankReconciliation& rec = *manager.Reconciliation();
        rec.SetEndingBalance(BankRecMoney("1100"));
        rec.SetGLBalanceAsOf(BankRecMoney("1200"));
        const char* deposits[] = {"60.125", "40.00"};
        const char* withdrawals[] = {"10.005", "5.00"};
        for (int i = 0; i < 2; ++i) {
            auto* d = dynamic_cast<TCRBankRecDeposit*>(rec.CrBankRecDeposits().AddModel());
            ASSERT_NE(d, nullptr);
            d->SetDepositAmt(BankRecMoney(deposits[i]));
            d->SetSelectedynBool(i < c.items);
            auto* w = dynamic_cast<TCRBankRecWithdrawal*>(rec.CRBankRecWithdrawals().AddModel());
            ASSERT_NE(w, nullptr);
            w->SetAmount(BankRecMoney(withdrawals[i]));
            w->SetSelectedynBool(i < c.items);
            // The test never sets this key; the line takes it from the reconciliation whose list
            // created it.
            EXPECT_EQ(w->CrBankReconciliationId(), rec.CrBankReconciliationId());
        }
        // The cleared deposits are rounded to cents, halves away from zero
        // (60.125 gives 60.13); everything else stays exact.
        const qor::Money depositTotal = c.items == 0   ? qor::Money()
                                        : c.items == 1 ? BankRecMoney("60.13")
                                                       : BankRecMoney("100.13");
        EXPECT_EQ(rec.TotalDepositAmt(), depositTotal);
        EXPECT_EQ(rec.TotalDepositCount(), c.items);
        EXPECT_EQ(rec.TotalWithdrawalCount(), c.items);
        // Starting balance plus cleared deposits minus cleared withdrawals. With one item: 1000 +
        // 60.13 - 10.005 = 1050.125. With two: 1000 + 100.13 - 15.005 = 1085.125. The rounded
        // deposit total goes in, not the exact 60.125.
        EXPECT_EQ(rec.ClearedBalance(), BankRecMoney(c.cleared));
        EXPECT_EQ(rec.TotalWithdrawalAmt(), c.items == 0   ? qor::Money()
                                            : c.items == 1 ? BankRecMoney("10.005")
                                                           : BankRecMoney("15.005"));
        // Ending balance minus cleared balance, so a positive result means money is still to be
        // cleared: 1100 - 1050.125 = 49.875 with one item.
        EXPECT_EQ(rec.Difference(), BankRecMoney(c.difference));
        EXPECT_FALSE(rec.IsBalanced());
        EXPECT_EQ(rec.TotalUnclearedDepositAmt(), BankRecMoney(c.unclearedDeposits));
        EXPECT_EQ(rec.TotalUnclearedWithdrawalAmt(), BankRecMoney(c.unclearedWithdrawals));
        EXPECT_EQ(rec.TotalUnclearedDepositCount(), 2 - c.items);
        // Works from the ledger side: outstanding deposits come off the ledger balance and
        // outstanding withdrawals go back on. With one item selected it is 1200 - 40 + 5 = 1165,
        // which leaves an outstanding difference of 65 against the ending 1100.
        EXPECT_EQ(rec.UnclearedBalance(),
                  BankRecMoney("1200") - BankRecMoney(c.unclearedDeposits) + BankRecMoney(c.unclearedWithdrawals));
        EXPECT_EQ(rec.OutstandingDifference(), rec.UnclearedBalance() - BankRecMoney("1100"));
        EXPECT_EQ(rec.TotalDepositCountCaption(), c.depositCaption);
        EXPECT_EQ(rec.TotalWithdrawalCountCaption(), c.withdrawalCaption);
        EXPECT_EQ(rec.TotalUnclearedDepositCountCaption(), c.outstandingDepositCaption);
        EXPECT_EQ(rec.TotalUnclearedWithdrawalCountCaption(), c.outstandingWithdrawalCaption);
    }
    // Without a selection the cleared balance is the starting balance.
    manager.StartNew("GEN");
    TCRBankReconciliation& empty = *manager.Reconciliation();
    // The same 1000 the account starts with, so the difference is zero and an empty reconciliation
    // is balanced.
    empty.SetEndingBalance(BankRecMoney("1000"));
    EXPECT_EQ(empty.ClearedBalance(), BankRecMoney("1000"));
    EXPECT_TRUE(empty.IsBalanced());
    EXPECT_EQ(empty.TotalDepositCountCaption(), "0 Deposits (plus):");
    // The computed difference can also be read by name through the published properties, not only
    // through its method.
    EXPECT_EQ(empty.PublishedProperties().Find("Difference")->Get(empty).toDouble(), 0.0);
    EXPECT_NE(empty.PublishedProperties().Find("crbankreconciliationid"), nullptr);
}

TEST_F(BankRecManagerTest, GridsShowTheLinesAndPutTheMarksBackByKey)
{
    SeedCandidates();
    TCRBankReconciliation& rec = StartWithCandidates();
    TCrBankRecGrid grid;
    // The two flags override the marks shown: the first ticks every row, the second clears every
    // row. With both false the rows show the marks of the lines themselves.
    manager.FillWithdrawalGrid(false, false, grid);
    ASSERT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::wcSelected), "n");
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::wcDate), "3/2/2024");
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::wcCheckNumber), "1001");
    EXPECT_EQ(grid.Text(1, TCRBankRecManager::wcCheckNumber), "E1002");
    EXPECT_EQ(grid.Text(2, TCRBankRecManager::wcCheckNumber), "");
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::wcPayTo), "ACME Supply");
    // Cells hold typed values. Value gives the amount as Money, while Text gives what is
    // displayed.
    EXPECT_EQ(std::get<qor::Money>(grid.Value(2, TCRBankRecManager::wcAmount)), BankRecMoney("50"));

    // Rows read back in another order find their lines by the hidden key;
    // a row without a readable key takes the line at its position.
    TCrBankRecGrid edited;
    // Grid rows 6, 0 and 1 are d14, #1001 and #1002, so their positions here no longer match their
    // lines. Read by position alone, the marks would land on the wrong items.
    edited.AppendRow(grid.RowAt(6));
    edited.AppendRow(grid.RowAt(0));
    edited.AppendRow(grid.RowAt(1));
    edited.SetValue(0, TCRBankRecManager::wcSelected, std::string("Y"));
    edited.SetValue(1, TCRBankRecManager::wcSelected, std::string("y"));
    edited.SetValue(2, TCRBankRecManager::wcSelected, std::string(""));
    edited.AppendRow(
        {std::string("y"), qor::DateTime(), std::string(), std::string(), qor::Money(), std::string("no key")});
    // "Y" marks d14, "y" marks #1001, and the empty box leaves #1002 at "n". The row with "no key"
    // is at position 3, and the line at index 3 is d11, so that one is marked. Lines without a
    // row, such as d10, keep what they had.
    manager.ReadWithdrawalGrid(edited);
    EXPECT_EQ(WithdrawalLines(rec), "#1001:y #1002:n d10:n d11:y d12:n d13:n d14:y ");

    manager.FillWithdrawalGrid(true, false, grid);
    // Row 4 is d12, which was not marked before, so the "y" comes from the flag. In the same way
    // row 0 below was marked and shows "n" because of the second flag.
    EXPECT_EQ(grid.Text(4, TCRBankRecManager::wcSelected), "y");
    manager.FillWithdrawalGrid(false, true, grid);
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::wcSelected), "n");
    manager.ReadWithdrawalGrid(grid);
    EXPECT_EQ(rec.TotalWithdrawalCount(), 0);

    // A check voided in the bank book after it became a line is not shown.
    db.execute("update BB_BANK_ACCOUNT_ENTRIES set ENTRY_STATUS = 'Voided' where BANK_ACCOUNT_ENTRY_ID = 101");
    // The SQL above changes only the row in the database. The entry object in the storage does not
    // learn of it, so it is given the same status here.
    storage.FindBbBankAccountEntry(101)->SetEntryStatus("Voided");
    manager.FillWithdrawalGrid(false, false, grid);
    // The line still exists but has no row, so from here on grid rows and lines differ by one
    // position. This is the case the hidden key is needed for.
    ASSERT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::wcCheckNumber), "E1002");

    // Deposits: by position, an empty box is "n", the box read without case.
    manager.FillDepositGrid(false, false, grid);
    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::dcDescription), "Deposited Cash Drawers");
    EXPECT_EQ(grid.Text(0, TCRBankRecManager::dcDate), "3/1/2024");
    grid.SetValue(0, TCRBankRecManager::dcSelected, std::string("Y"));
    grid.SetValue(1, TCRBankRecManager::dcSelected, std::string(""));
    grid.SetValue(4, TCRBankRecManager::dcSelected, std::string("y"));
    manager.ReadDepositGrid(grid);
    EXPECT_EQ(DepositLines(rec), "1:y 2:n 3:n 4:n 5:y ");
    manager.FillDepositGrid(true, false, grid);
    manager.ReadDepositGrid(grid);
    EXPECT_EQ(rec.TotalDepositCount(), 5);
    // All five deposits: 100 + 50 + 20 + 10 + 5.
    EXPECT_EQ(rec.TotalDepositAmt(), BankRecMoney("185"));
}

TEST_F(BankRecManagerTest, ResumeKeepsTheMarksAndAddsNewItemsUnselected)
{
    SeedCandidates();
    TCRBankReconciliation& rec = StartWithCandidates("1234.56");
    Select(rec, {1, 3}, {1002});
    TCrBankRecGrid accounts;
    accounts.AppendRow({std::string("100-00-10100.000"), BankRecMoney("900.50")});
    accounts.AppendRow({std::string("100-00-10100.001"), BankRecMoney("12.25")});
    // The account text is split into its four parts on reading: "100-00-10100.001" becomes fund
    // 100, activity 00, account 10100 and subaccount 001, each in its own column.
    manager.ReadAccountGrid(accounts);
    const int32_t key = SaveAndKey();

    EXPECT_EQ(Value("select BANK_REC_STATUS || '/' || BANK_ACCOUNT_CODE || '/' || STATEMENT_DATE || '/' || "
                    "ENDING_BALANCE from CR_BANK_RECONCILIATIONS where CR_BANK_RECONCILIATION_ID = " +
                    std::to_string(key)),
              "s/GEN/2024-03-31/1234.5600");
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_DEPOSITS where SELECTED_YN = 'y'"), "2");
    // Every line is saved, selected or not: two checks and five withdrawal-type deposits.
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS"), "7");
    // LIST joins the values in the order the rows reach it, so the inner select sorts them to give
    // the expected text a fixed order.
    EXPECT_EQ(Value("select list(FUND_CODE || ACTIVITY_CODE || ACCOUNT_CODE || SUBACCOUNT_CODE || ':' || AMOUNT) "
                    "from (select * from CR_BANK_REC_GLSUMMARYS order by SUBACCOUNT_CODE)"),
              "1000010100000:900.5000,1000010100001:12.2500");
    EXPECT_TRUE(manager.Restored());
    EXPECT_FALSE(manager.Changed());
    EXPECT_TRUE(manager.HasSavedReconciliations());

    // Recorded since the save: a deposit, a check and a returned item.
    Deposit(20, "2024-03-20", "42.00");
    Entry(120, 1010, "2024-03-21", "17.00", "New Vendor");
    Deposit(21, "2024-03-22", "-8.00", "n");
    // The resume runs through a second manager that is given nothing but the key.
    TCRBankRecManager other;
    other.ReopenReconciliation(key);
    TCRBankReconciliation& resumed = *other.Reconciliation();
    // New items are put after the saved lines, so deposit 20 of 20 March follows deposit 5 of 31
    // March until the lines are read again. The same holds for check 1010 and returned item 21
    // among the withdrawals.
    EXPECT_EQ(DepositLines(resumed), "1:y 2:n 3:y 4:n 5:n 20:n ");
    EXPECT_EQ(WithdrawalLines(resumed), "#1001:n #1002:y d10:n d11:n d12:n d13:n d14:n #1010:n d21:n ");
    EXPECT_EQ(resumed.TotalDepositAmt(), BankRecMoney("120"));
    EXPECT_EQ(resumed.TotalWithdrawalAmt(), BankRecMoney("75.50"));
    EXPECT_EQ(resumed.EndingBalance(), BankRecMoney("1234.56"));

    // Saving the resumed one writes the new lines and rereads them with their keys.
    other.SaveReconciliation();
    // Five saved deposits and one new, and below seven saved withdrawals and two new. A resume
    // that added items already present would give higher counts.
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_DEPOSITS"), "6");
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS"), "9");
    // Each stored line must have a positive key of its own.
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS where CR_BANK_REC_WITHDRAWAL_ID <= 0"), "0");
    // Reread, the lines come in date order.
    EXPECT_EQ(DepositLines(*other.Reconciliation()), "1:y 2:n 3:y 4:n 20:n 5:n ");

    // The account grid is replaced as a whole.
    TCrBankRecGrid one;
    // The amount is given as text this time, where the first grid held Money values.
    // ReadAccountGrid takes both.
    one.AppendRow({std::string("100-00-10100.000"), std::string("5.00")});
    other.ReadAccountGrid(one);
    other.SaveReconciliation();
    EXPECT_EQ(Value("select list(ACCOUNT_CODE || ':' || AMOUNT) from CR_BANK_REC_GLSUMMARYS"), "10100:5.0000");
}

TEST_F(BankRecManagerTest, ResumeDropsChecksVoidedSinceTheSaveWithAMessage)
{
    SeedCandidates();
    TCRBankReconciliation& rec = StartWithCandidates();
    Select(rec, {}, {1001, 1002});
    const int32_t key = SaveAndKey();
    EXPECT_TRUE(asked.empty());
    // Only the database row is changed, after the save. The reopen has to find this out by itself.
    db.execute("update BB_BANK_ACCOUNT_ENTRIES set ENTRY_STATUS = 'Voided' where BANK_ACCOUNT_ENTRY_ID = 101");

    manager.ReopenReconciliation(key);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(asked[0].message,
              "The following checks were voided since the bank reconciliation was started, and have been removed "
              "from the list of checks: \n\rCheck 1001, Pay To: ACME Supply, Amount: $200.00\r\n");
    // The row is already gone after the reopen, before anything is saved again.
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS where BANK_ACCOUNT_ENTRY_ID = 101"), "0");
    TCRBankReconciliation& resumed = *manager.Reconciliation();
    EXPECT_EQ(WithdrawalLines(resumed), "#1002:y d10:n d11:n d12:n d13:n d14:n ");
    EXPECT_EQ(resumed.TotalWithdrawalAmt(), BankRecMoney("75.50"));
    manager.SaveReconciliation();
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS"), "6");

    // Nothing voided: nothing asked.
    manager.ReopenReconciliation(key);
    // The count is still the 1 from the first reopen, because the voided check no longer has a
    // saved line that could be reported.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(BankRecManagerTest, ResumeDropsDepositsVoidedWithinTheYear)
{
    SeedCandidates();
    Deposit(30, "2023-03-30", "3.00");  // a year and a day before the statement
    Deposit(31, "2023-03-31", "4.00");  // the same date a year before
    TCRBankReconciliation& rec = StartWithCandidates();
    Select(rec, {1, 30}, {});
    const int32_t key = SaveAndKey();
    // All three are voided, but only 1 and 31 are dropped on the reopen. Deposit 30 lies one day
    // outside the year before the statement date, so it stays in the list and keeps its mark.
    db.execute("update CR_DEPOSITS set STATUS = 'v' where CR_DEPOSIT_ID in (1, 30, 31)");

    manager.ReopenReconciliation(key);
    TCRBankReconciliation& resumed = *manager.Reconciliation();
    EXPECT_EQ(DepositLines(resumed), "30:y 2:n 3:n 4:n 5:n ");
    // Deposits 1 and 30 were selected. With the 100.00 of deposit 1 gone, only the 3.00 remains.
    EXPECT_EQ(resumed.TotalDepositAmt(), BankRecMoney("3"));
    manager.SaveReconciliation();
    EXPECT_EQ(Value("select list(CR_DEPOSIT_ID) from (select CR_DEPOSIT_ID from CR_BANK_REC_DEPOSITS order by 1)"),
              "2,3,4,5,30");
}

TEST_F(BankRecManagerTest, ExistsMessageCountsSavedReconciliationsOnly)
{
    manager.StartNew("GEN");
    manager.Reconciliation()->SetStatementDate(statementDate.days());
    const int32_t key = SaveAndKey();
    const std::string exists = "A bank reconciliation already exists for this bank account and statement date.";
    EXPECT_EQ(manager.BankRecExistsMessage("GEN", "3/31/2024"), exists);
    EXPECT_EQ(manager.BankRecExistsMessage("GEN", "3/30/2024"), "");
    EXPECT_EQ(manager.BankRecExistsMessage("PAY", "3/31/2024"), "");
    // A code with quotes in it is compared as a plain value and matches no account.
    EXPECT_EQ(manager.BankRecExistsMessage("GEN' or ''='", "3/31/2024"), "");
    // With account and date unchanged, only the status moves from "s" to "r". A finished
    // reconciliation no longer counts as an existing one.
    db.execute("update CR_BANK_RECONCILIATIONS set BANK_REC_STATUS = 'r' where CR_BANK_RECONCILIATION_ID = " +
               std::to_string(key));
    EXPECT_EQ(manager.BankRecExistsMessage("GEN", "3/31/2024"), "");
    manager.AbandonReconciliation();
    EXPECT_FALSE(manager.HasSavedReconciliations());
}

TEST_F(BankRecManagerTest, FinishRunsTheProcedureAndReleasesTheLock)
{
    SeedCandidates();
    TCRBankReconciliation& rec = StartWithCandidates("850");
    // FinishReconciliation does its work only while this manager holds the lock, so it is taken
    // first. The lock text is the account code and the ISO date joined by "~".
    manager.LockBankRec("GEN", statementDate);
    EXPECT_EQ(Value("select LOCK_DETAILS from SY_LOCKS"), "GEN~2024-03-31");
    // 1000 + 100 - 200 - 50 (the returned item) = 850.
    Select(rec, {1}, {1001});
    TCrBankRecWithdrawals& w = rec.CRBankRecWithdrawals();
    // Index 2 is the returned item d10, after the two checks. It has no check number, so Select
    // cannot reach it.
    w.ModelAt(2)->SetSelectedYn("y");
    ASSERT_TRUE(rec.IsBalanced());
    const int32_t key = SaveAndKey();

    manager.FinishReconciliation();
    EXPECT_EQ(manager.Reconciliation(), nullptr);
    EXPECT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS where CR_BANK_RECONCILIATION_ID = " +
                    std::to_string(key)),
              "r");
    // Deposit 7 was seeded as reconciled. The finish adds deposit 1 and returned item 10, the two
    // that were selected.
    EXPECT_EQ(Value("select list(CR_DEPOSIT_ID) from (select CR_DEPOSIT_ID from CR_DEPOSITS where RECONCILED_YN = "
                    "'y' order by 1)"),
              "1,7,10");
    EXPECT_EQ(Value("select list(ENTRY_STATUS) from (select ENTRY_STATUS from BB_BANK_ACCOUNT_ENTRIES where "
                    "BANK_ACCOUNT_ENTRY_ID in (101, 102) order by BANK_ACCOUNT_ENTRY_ID)"),
              "Cleared,Open");
    // The ending balance and statement date move to the account, where the next reconciliation
    // finds its starting balance.
    EXPECT_EQ(Value("select LAST_RECONCILE_BALANCE || '/' || RECONCILE_DONE_YN || '/' || LAST_RECONCILE_DATE from "
                    "BB_BANK_ACCOUNTS where BANK_ACCOUNT_CODE = 'GEN'"),
              "850.0000/y/2024-03-31");
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
    EXPECT_FALSE(manager.HasSavedReconciliations());

    // The next reconciliation starts from the finished one.
    manager.StartNew("GEN");
    // With a later statement date, deposit 6 of 1 April and check 1004 of 3 April become
    // candidates. Items 1, 10 and 1001 are settled and no longer offered, and what was left
    // unselected comes back.
    manager.Reconciliation()->SetStatementDate(qor::DateTime::fromDate(2024, 4, 30).days());
    manager.LoadCandidates();
    EXPECT_EQ(manager.Reconciliation()->StartingBalance(), BankRecMoney("850"));
    EXPECT_EQ(DepositLines(*manager.Reconciliation()), "2:n 3:n 4:n 5:n 6:n ");
    EXPECT_EQ(WithdrawalLines(*manager.Reconciliation()), "#1002:n #1004:n d11:n d12:n d13:n d14:n ");
}

TEST_F(BankRecManagerTest, FinishWithoutTheLockDoesNothing)
{
    // Nothing is seeded, so the cleared balance is the starting 1000 and equals the ending
    // balance. The missing lock is then the only thing that can hold the finish back.
    TCRBankReconciliation& rec = StartWithCandidates("1000");
    (void)rec;
    const int32_t key = SaveAndKey();
    manager.FinishReconciliation();
    EXPECT_NE(manager.Reconciliation(), nullptr);
    EXPECT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS where CR_BANK_RECONCILIATION_ID = " +
                    std::to_string(key)),
              "s");
}

TEST_F(BankRecManagerTest, AFailedApplyAfterFinishIsLoggedAndRaisedAndTheReconciliationStaysFinished)
{
    qortest::TempDir logDir;
    const std::string savedLog = LogFileName();
    // Sends the log to a temporary folder so it can be searched afterwards. The old name is put
    // back right after the call; EXPECT_THROW does not end the test on a failure, so that line is
    // always reached.
    SetLogFileName(logDir.file("bankrec.log"));
    SeedCandidates();
    StartWithCandidates("1000");
    manager.LockBankRec("GEN", statementDate);
    const int32_t key = SaveAndKey();
    // A line that the database refuses (its deposit does not exist).
    TCustomCrBankRecWithdrawal* bad = manager.Reconciliation()->CRBankRecWithdrawals().AddModel();
    // The line is added after the save, so it is still pending when the finish applies updates.
    // Deposit 99999 does not exist, and the foreign key refuses the row.
    bad->SetBankId(1);
    bad->SetBankAccountCode("GEN");
    bad->SetCrDepositId(99999);
    EXPECT_THROW(manager.FinishReconciliation(), std::exception);
    SetLogFileName(savedLog);
    // The procedure's result stands although the later apply failed: the status is "r" and the
    // lock is gone. The manager, however, keeps its reconciliation, unlike after a finish that
    // succeeds.
    EXPECT_EQ(Value("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS where CR_BANK_RECONCILIATION_ID = " +
                    std::to_string(key)),
              "r");
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
    EXPECT_NE(manager.Reconciliation(), nullptr);
    EXPECT_NE(qortest::readFile(logDir.file("bankrec.log")).find("CR_BRWD_DEPOSIT_FK"), std::string::npos);
}

TEST_F(BankRecManagerTest, DeleteRemovesLinesSummaryAndReconciliationTogether)
{
    SeedCandidates();
    TCRBankReconciliation& rec = StartWithCandidates();
    Select(rec, {1}, {1001});
    TCrBankRecGrid accounts;
    accounts.AppendRow({std::string("100-00-10100.000"), BankRecMoney("900.50")});
    manager.ReadAccountGrid(accounts);
    const int32_t key = SaveAndKey();
    // PAY has one candidate of each kind, deposit 9 and check 1006. The manager now holds this
    // reconciliation and its lock, while the delete below names the one of GEN.
    manager.StartNew("PAY");
    manager.Reconciliation()->SetStatementDate(statementDate.days());
    manager.LoadCandidates();
    const int32_t otherKey = SaveAndKey();
    manager.LockBankRec("PAY", statementDate);

    // A refusal of the database leaves everything as it was.
    db.execute("create exception BANKREC_TEST_REFUSED 'refused'");
    // The trigger sits on the reconciliation table, not on the line tables. The counts below
    // therefore show that the lines and the summary survive when the reconciliation row itself is
    // refused.
    db.execute(
        "create trigger BANKREC_TEST_NO_DELETE for CR_BANK_RECONCILIATIONS before delete as begin exception "
        "BANKREC_TEST_REFUSED; end");
    const std::string ofKey = " where CR_BANK_RECONCILIATION_ID = " + std::to_string(key);
    EXPECT_THROW(manager.DeleteReconciliation(key), std::exception);
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_DEPOSITS" + ofKey), "5");
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS" + ofKey), "7");
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_GLSUMMARYS" + ofKey), "1");
    db.execute("drop trigger BANKREC_TEST_NO_DELETE");
    // Drops whatever the refused delete may have left pending in the storage, so the second
    // attempt starts clean.
    storage.CancelUpdates();

    manager.DeleteReconciliation(key);
    // The manager lets go of its current reconciliation even though that was PAY's and the deleted
    // key was GEN's.
    EXPECT_EQ(manager.Reconciliation(), nullptr);
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_DEPOSITS" + ofKey), "0");
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS" + ofKey), "0");
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_GLSUMMARYS"), "0");
    // The other account's reconciliation keeps its lines.
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_DEPOSITS"), "1");
    EXPECT_EQ(Value("select count(*) from CR_BANK_REC_WITHDRAWALS"), "1");
    EXPECT_EQ(Value("select list(CR_BANK_RECONCILIATION_ID) from CR_BANK_RECONCILIATIONS"), std::to_string(otherKey));
    // The deleting manager's own lock row went with its reconciliation.
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
}

TEST_F(BankRecManagerTest, LockPromptIsForwardedWithCodeAndDate)
{
    manager.StartNew("GEN");
    manager.LockBankRec("GEN", statementDate);
    std::vector<std::string> prompts;
    // The handler answers through result, which the lock reads after the call. The holder is the
    // database user the lock row belongs to.
    manager.OnLockPrompt = [&prompts](TQorFeatureLock&, const std::string& code, qor::DateTime date,
                                      const std::string& holder, int& result) {
        prompts.push_back(code + "|" + date.isoDate() + "|" + holder);
        result = mrNo;
    };
    // Our own lock asked about again: the prompt comes, and No refuses silently.
    EXPECT_THROW(manager.LockBankRec("GEN", statementDate), qor::EAbort);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "GEN|2024-03-31|SYSDBA");
    // The refused second request does not cost the manager the lock it already had. Abandoning the
    // reconciliation is what releases it.
    EXPECT_TRUE(manager.HoldsReconciliationLock());
    manager.AbandonReconciliation();
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");
    EXPECT_TRUE(manager.OfferOldCheckClearing());
}

// Two workstations whose short date formats differ reconcile the same
// account for the same statement date: one holds the lock, the other is
// refused. A lock row an earlier build wrote under this workstation's short
// date text is held too, and taking it over moves it to the new key.
TEST_F(BankRecManagerTest, OneLockAcrossDateFormatsAndOldShortDateRowsAreHeld)
{
    // The second user needs rights on the lock table before it can see or take a lock there.
    db.execute("grant all on SY_LOCKS to user CLERK_TWO");
    // A storage of its own gives the other workstation its own connection and user, so the two
    // managers meet only in the database.
    TQorIbxModelsStorage otherWorkstation;
    fb::ConnectParams params = db.params();
    params.user = "CLERK_TWO";
    params.password.clear();
    otherWorkstation.SetConnectParams(params);
    otherWorkstation.Open();
    TCRBankRecManager other(&otherWorkstation);
    std::vector<std::string> prompts;
    int answer = 0;
    auto record = [&prompts, &answer](TQorFeatureLock&, const std::string& code, qor::DateTime date,
                                      const std::string& holder, int& result) {
        // The result is recorded as it arrives, before an answer replaces it, so the tests see the
        // preset value. While answer is 0 that preset, mrRetry, stays, and the lock attempt ends
        // in EAbort.
        prompts.push_back(code + "|" + date.isoDate() + "|" + holder + "|" + std::to_string(result));
        if (answer != 0) result = answer;
    };
    other.OnLockPrompt = record;
    manager.OnLockPrompt = record;

    manager.LockBankRec("GEN", statementDate);
    EXPECT_EQ(Value("select LOCK_DETAILS from SY_LOCKS"), "GEN~2024-03-31");
    {
        // Under these settings the statement date reads 31.03.2024. The lock text uses the ISO
        // date instead, so both workstations look for the same row and the second one is refused.
        qor::FormatSettings german;
        german.shortDateFormat = "dd.MM.yyyy";
        german.dateSeparator = '.';
        qor::ScopedFormatSettings scoped(german);
        EXPECT_THROW(other.LockBankRec("GEN", statementDate), qor::EAbort);
    }
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "GEN|2024-03-31|SYSDBA|" + std::to_string(mrRetry));
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "1");
    EXPECT_TRUE(manager.HoldsReconciliationLock());
    manager.Lock().ReleaseLockUnchecked();
    EXPECT_EQ(Value("select count(*) from SY_LOCKS"), "0");

    // A lock an earlier build took under the short date text.
    db.execute(
        "insert into SY_LOCKS (lock_by_user, lock_reason_code, lock_details) values ('CLERK_TWO', 'CR.BankRecon', "
        "'GEN~3/31/2024')");
    prompts.clear();
    // The old text matches the short date format in force here, so the row counts as a lock held
    // by someone else. The refusal leaves it exactly as it was, old text included.
    EXPECT_THROW(manager.LockBankRec("GEN", statementDate), qor::EAbort);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "GEN|2024-03-31|CLERK_TWO|" + std::to_string(mrRetry));
    EXPECT_EQ(Value("select lock_by_user || ' ' || lock_details from SY_LOCKS"), "CLERK_TWO GEN~3/31/2024");
    // Taken over, it is one row under the new key.
    answer = mrYes;
    manager.LockBankRec("GEN", statementDate);
    // LIST would show a second row if the old one had stayed beside the new. The single entry
    // proves that user and key were both moved.
    EXPECT_EQ(Value("select list(lock_by_user || ' ' || lock_details) from SY_LOCKS"), "SYSDBA GEN~2024-03-31");
    EXPECT_TRUE(manager.HoldsReconciliationLock());
    otherWorkstation.Close();
}

}  // namespace
