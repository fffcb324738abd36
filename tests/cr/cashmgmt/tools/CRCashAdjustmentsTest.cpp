// Bank credits and debits and cash transfers on a real database: the rows
// they write, the checks in their order, the warnings, and the unit of
// work (a failed apply leaves nothing for the next save).
#include <gtest/gtest.h>

#include <QDate>

#include "BBBanks.h"
#include "CRCashAdjustments.h"
#include "CRCashTransfers.h"
#include "CRReasonCodeBusinessRules.h"
#include "CrCashTestDb.h"
#include "KYDao.h"
#include "KYSClock.h"
#include "Money.h"
#include "QorConversions.h"

namespace {

using crtest::kCashToday;

// Amounts are written as text in the tests, so no expected value passes through a floating-point
// number.
qor::Money CashMoney(const char* text)
{
    return qor::Money::parse(text);
}

// As a vector the list can be compared in one step for count, order and wording, and a failed
// check prints both sides.
std::vector<std::string> CashLines(const qor::StringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i) lines.push_back(list[i]);
    return lines;
}

class CrCashAdjustmentsDb : public crtest::CrCashDbTest {
protected:
    // A bank credit (or debit) on GEN dated today, funds as given.
    void Fill(TCrCashAdjustments& a, const char* reason, const char* amount,
              std::vector<std::pair<const char*, const char*>> funds, bool credit = true)
    {
        // Setting Kind is not enough: while KindMissing stays true, the check still reports a
        // missing kind.
        a.KindMissing = false;
        a.Kind = credit ? TCrDepositStatus::dsBankCredit : TCrDepositStatus::dsBankDebit;
        // The look-up gives null for a code that is not in the database, so GEN must be among the
        // rows the base fixture provides.
        a.BankAccount = TBBBankAccount::LookUpCode("GEN");
        a.ReasonCode = CrReasonCodeByName(reason);
        a.Date = qor::DateTime(kCashToday);
        a.Amount = CashMoney(amount);
        a.UpdateGL = true;
        // Rows are added in the order given, and the same fund may be given twice.
        for (const auto& [fund, total] : funds) a.Funds.AddAmount(fund, CashMoney(total));
    }
};

// One ledger transaction holds a balanced pair of entries for each fund: with 60.00 and 40.00 that
// is four entries adding up to zero, both within each fund and overall.
TEST_F(CrCashAdjustmentsDb, BankCreditWritesTheDepositAndOneBalancedTransactionPerFund)
{
    TCrCashAdjustments a;
    Fill(a, "INTEREST", "100.00", {{"100", "60.00"}, {"200", "40.00"}});
    a.RecordAdjustment();
    ASSERT_TRUE(a.Errors.empty()) << a.Errors.text();
    const std::string id = std::to_string(a.DepositId());
    // The cast fixes two decimals, so the expected text does not depend on the scale of the stored
    // column.
    EXPECT_EQ("bc|100.00|y|GEN", Value("select STATUS || '|' || cast(CR_DEPOSIT_AMOUNT as numeric(18,2)) || '|' || "
                                       "UPDATE_GL_YN || '|' || BANK_ACCOUNT_CODE from CR_DEPOSITS where "
                                       "CR_DEPOSIT_ID = " +
                                       id));
    EXPECT_EQ("Bank Credit - INTEREST|" + id + "|CR",
              Value("select DESCRIPTION || '|' || REFERENCE || '|' || SOURCE_CODE from GL_TRX_TRANSACTIONS"));
    // For a credit the reason code's account 4610 takes the negative side and the bank's cash
    // account 10100 the positive one.
    EXPECT_EQ((std::vector<std::string>{"100-000-4610.000 -60.00", "100-000-10100.000 60.00", "200-000-4610.000 -40.00",
                                        "200-000-10100.000 40.00"}),
              StoredEntries());
    // list() joins all the ids found, so a second link row would show as an extra id.
    EXPECT_EQ(id, Value("select list(CR_DEPOSIT_ID) from CR_DEPOSIT_GL_TRXS"));
}

TEST_F(CrCashAdjustmentsDb, BankDebitAndTheDepositAloneWithoutLedger)
{
    TCrCashAdjustments debit;
    Fill(debit, "CHARGE", "25.00", {{"100", "25.00"}}, false);
    debit.RecordAdjustment();
    ASSERT_TRUE(debit.Errors.empty()) << debit.Errors.text();
    // A debit turns the signs round: cash goes down by 25.00 and the reason code's account 5100
    // goes up by it.
    EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 -25.00", "100-000-5100.000 25.00"}), StoredEntries());
    EXPECT_EQ("Bank Debit - CHARGE", Value("select DESCRIPTION from GL_TRX_TRANSACTIONS"));

    // "Create G/L Transaction" off: the deposit only, no fund needed.
    TCrCashAdjustments plain;
    Fill(plain, "INTEREST", "10.00", {});
    // With the ledger off, the funds are not compared with the amount; otherwise 10.00 against no
    // fund rows would be a mismatch.
    plain.UpdateGL = false;
    plain.RecordAdjustment();
    ASSERT_TRUE(plain.Errors.empty()) << plain.Errors.text();
    // The counts include the debit above: two deposits, but only the debit has a transaction.
    EXPECT_EQ("2", Count("CR_DEPOSITS"));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("n",
              Value("select UPDATE_GL_YN from CR_DEPOSITS where CR_DEPOSIT_ID = " + std::to_string(plain.DepositId())));
}

TEST_F(CrCashAdjustmentsDb, CheckInputListsItsErrorsInOrderAndWritesNothing)
{
    // Nothing is filled in, so the five errors arrive together: the check goes on after the first
    // one it finds.
    TCrCashAdjustments empty;
    empty.RecordAdjustment();
    EXPECT_EQ((std::vector<std::string>{kCrAdjMissingKind, kCrAdjMissingBankAccount, kCrAdjMissingReasonCode,
                                        kCrCashMissingDate, kCrCashAmountNotPositive}),
              CashLines(empty.Errors));

    TCrCashAdjustments mismatch;
    // 60.00 and 30.00 make 90.00 against an amount of 100.00.
    Fill(mismatch, "INTEREST", "100.00", {{"100", "60.00"}, {"200", "30.00"}});
    mismatch.RecordAdjustment();
    EXPECT_EQ((std::vector<std::string>{kCrCashGridMismatch}), CashLines(mismatch.Errors));

    // A negative fund would leave the ledger short of the deposit.
    TCrCashAdjustments negative;
    // 120.00 less 20.00 does equal the amount, so the comparison of totals passes and only the
    // check for negative funds can refuse it.
    Fill(negative, "INTEREST", "100.00", {{"100", "120.00"}, {"200", "-20.00"}});
    negative.RecordAdjustment();
    EXPECT_EQ((std::vector<std::string>{kCrCashNegativeFund}), CashLines(negative.Errors));

    // Fund 300 has neither account: both are listed, each once.
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('300', 'Sewer', '01')");
    TCrCashAdjustments missing;
    // The two rows of 50.00 reach the amount, which leaves the missing accounts as the only error;
    // the repeated fund must not repeat them in the message.
    Fill(missing, "INTEREST", "100.00", {{"300", "50.00"}, {"300", "50.00"}});
    missing.RecordAdjustment();
    EXPECT_EQ((std::vector<std::string>{"The following account(s) do not exist: 300-000-10100.000,300-000-4610.000.  "
                                        "They must be added to G/L before you may continue."}),
              CashLines(missing.Errors));
    // Covers all four refused adjustments above, as none of them may leave a row.
    EXPECT_EQ("0", Count("CR_DEPOSITS"));
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
}

TEST_F(CrCashAdjustmentsDb, WarningsOfAFutureDateAndOfADateBeforeTheReconciliation)
{
    Exec("update BB_BANK_ACCOUNTS set LAST_RECONCILE_DATE = '2025-12-20' where BANK_ACCOUNT_CODE = 'GEN'");
    // The reconcile date was changed by SQL, so the storage is reopened to make the account
    // look-up read the new value.
    storage.Close();
    storage.Open();
    TCrCashAdjustments a;
    Fill(a, "INTEREST", "100.00", {{"100", "100.00"}});
    a.CollectWarnings();
    EXPECT_EQ((std::vector<std::string>{kCrCashBeforeReconciled}), CashLines(a.Warnings));
    a.Date = qor::DateTime(kCashToday + 30);
    // The second call starts from an empty list: the earlier warning is gone, because the new date
    // is past the reconciliation, and only the one about the future remains.
    a.CollectWarnings();
    EXPECT_EQ((std::vector<std::string>{kCrCashDateInFuture}), CashLines(a.Warnings));
}

TEST_F(CrCashAdjustmentsDb, AFailedApplyLeavesNothingForTheNextSave)
{
    // The exception must exist before the trigger that raises it. Refusing the ledger entries
    // makes the apply itself fail, after the input checks have passed.
    Exec("create exception cr_cash_test_refused 'refused by the test'");
    Exec(
        "create trigger cr_cash_test_refuse for GL_TRX_ENTRIES before insert as begin exception "
        "cr_cash_test_refused; end");
    TCrCashAdjustments a;
    Fill(a, "INTEREST", "100.00", {{"100", "60.00"}, {"200", "40.00"}});
    // A refused input is reported in Errors, but a failure of the database is thrown to the
    // caller.
    EXPECT_ANY_THROW(a.RecordAdjustment());
    // Rows left in the working sets would be sent again with the next save and store the
    // adjustment twice.
    EXPECT_EQ(0, storage.CrDepositsWorking().Count());
    EXPECT_EQ(0, storage.GlTrxEntriesWorking().Count());
    Exec("drop trigger cr_cash_test_refuse");
    // The same object is recorded again without being refilled, so the failure must also leave its
    // input intact. The counts below are those of one adjustment: two funds with two entries each.
    a.RecordAdjustment();
    EXPECT_EQ("1", Count("CR_DEPOSITS"));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("4", Count("GL_TRX_ENTRIES"));
    EXPECT_EQ("1", Count("CR_DEPOSIT_GL_TRXS"));
}

// --- Transfers ---------------------------------------------------------------

class CrCashTransfersDb : public crtest::CrCashDbTest {
protected:
    // Prepares a transfer from GEN to PAY. FromFund is the one fund that gives the cash, and the
    // rows in Funds are those that receive it.
    void Fill(TCrCashTransfers& t, const char* amount, std::vector<std::pair<const char*, const char*>> funds)
    {
        t.Amount = CashMoney(amount);
        t.Date = qor::DateTime(kCashToday);
        t.FromBankAccount = TBBBankAccount::LookUpCode("GEN");
        t.ToBankAccount = TBBBankAccount::LookUpCode("PAY");
        t.FromFund = "100";
        t.UpdateGL = true;
        for (const auto& [fund, total] : funds) t.Funds.AddAmount(fund, CashMoney(total));
    }
    // Ordered by status, so the deposit into PAY (td) is listed before the withdrawal from GEN
    // (tw), whichever was stored first.
    std::string Deposits()
    {
        return Value(
            "select list(STATUS || ' ' || BANK_ACCOUNT_CODE || ' ' || cast(CR_DEPOSIT_AMOUNT as numeric(18,2)) || "
            "' ' || RECONCILED_YN, '|') from (select * from CR_DEPOSITS order by STATUS)");
    }
};

TEST_F(CrCashTransfersDb, TransferMovesTheCashWithDueFromAndDueToPairs)
{
    TCrCashTransfers t;
    Fill(t, "100.00", {{"100", "70.00"}, {"200", "30.00"}});
    t.RecordTransfer();
    ASSERT_TRUE(t.Errors.empty()) << t.Errors.text();
    // Fund 100 pays 100.00 out of GEN, and PAY receives 70.00 for fund 100 and 30.00 for fund 200.
    // The 30.00 that crosses funds needs the last two entries, so that each fund balances by
    // itself: -100 + 70 + 30 = 0 for fund 100, and 30 - 30 = 0 for fund 200.
    EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 -100.00", "100-000-10200.000 70.00",
                                        "200-000-10200.000 30.00", "200-100-130.100 -30.00", "100-100-230.200 30.00"}),
              StoredEntries());
    EXPECT_EQ("td PAY 100.00 n|tw GEN 100.00 n", Deposits());
    // The transaction refers to the deposit on the receiving side. The id of the other deposit is
    // read back through its status.
    const std::string to = std::to_string(t.ToDepositId());
    EXPECT_EQ(std::string(kCrXferDescription) + "|" + to,
              Value("select DESCRIPTION || '|' || REFERENCE from GL_TRX_TRANSACTIONS"));
    // Linked to the to deposit first, then to the from deposit.
    const std::string from = Value("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tw'");
    EXPECT_EQ(
        to + "," + from,
        Value("select list(CR_DEPOSIT_ID) from (select * from CR_DEPOSIT_GL_TRXS order by CR_DEPOSIT_GL_TRX_ID)"));
}

TEST_F(CrCashTransfersDb, RefusalsAndTheTransferWithoutLedger)
{
    TCrCashTransfers same;
    Fill(same, "100.00", {{"100", "100.00"}});
    // Everything else is valid, so this is the only error to expect.
    same.ToBankAccount = same.FromBankAccount;
    same.RecordTransfer();
    EXPECT_EQ((std::vector<std::string>{kCrXferSameAccount}), CashLines(same.Errors));

    // A code with a quote stays a code: no such account, nothing raised.
    EXPECT_EQ(TBBBankAccount::LookUpCode("X'1"), nullptr);
    EXPECT_EQ(CrReasonCodeByName("X'1"), nullptr);

    // The order differs from that of the adjustments: here the amount is checked first and the
    // date last.
    TCrCashTransfers empty;
    empty.RecordTransfer();
    EXPECT_EQ(
        (std::vector<std::string>{kCrCashAmountNotPositive, kCrXferMissingFrom, kCrXferMissingTo, kCrCashMissingDate}),
        CashLines(empty.Errors));
    EXPECT_EQ("0", Count("CR_DEPOSITS"));

    TCrCashTransfers plain;
    Fill(plain, "80.00", {});
    plain.UpdateGL = false;
    // Without ledger entries neither the giving fund nor any fund rows are needed; the two
    // deposits are still written.
    plain.FromFund.clear();
    plain.RecordTransfer();
    ASSERT_TRUE(plain.Errors.empty()) << plain.Errors.text();
    EXPECT_EQ("td PAY 80.00 n|tw GEN 80.00 n", Deposits());
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
}

TEST_F(CrCashTransfersDb, AZeroRowIsIgnoredAndANegativeBalanceWarns)
{
    // The two figures make a balance of 50.00, so moving 80.00 out takes the account to -30.00,
    // the amount named in the warning.
    SetBalance("100-000-10100.000", "20.00", "30.00");
    TCrCashTransfers t;
    // The zero row for fund 200 must produce no entries, neither a receipt nor a pair between the
    // funds, which leaves just the two cash entries of fund 100.
    Fill(t, "80.00", {{"100", "80.00"}, {"200", "0"}});
    t.CollectWarnings();
    EXPECT_EQ((std::vector<std::string>{"This adjustment for account 100-000-10100.000 will cause the account balance "
                                        "to go negative by " +
                                        CurrToDisplay(CashMoney("-30.00")) + "."}),
              CashLines(t.Warnings));
    t.RecordTransfer();
    ASSERT_TRUE(t.Errors.empty()) << t.Errors.text();
    EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 -80.00", "100-000-10200.000 80.00"}), StoredEntries());
    EXPECT_EQ("50.0000", TCrCashTransfers::LedgerBalanceOfFund("GEN", "100").toString());
}

TEST_F(CrCashTransfersDb, PriorYearTransferIsInTheStartingEntriesAfterTheApply)
{
    // The update reads the database's own date: this test runs at the real
    // date, with its fiscal year and the one before.
    const QDate today = QDate::currentDate();
    // The fiscal year is named after the year of its July 1: a day in June 2026 gives 2025, one in
    // July 2026 gives 2026.
    const int year = today.month() >= 7 ? today.year() : today.year() - 1;
    // Both years may or may not be there already, depending on the day the test runs, so each row
    // is updated or inserted.
    for (int y : {year - 1, year})
        Exec("update or insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '" +
             std::to_string(y) + "-07-01', '" + std::to_string(y + 1) + "-07-01') matching (CYCLE_CODE, OPEN_MDATE)");
    const qor::DateTime now = qor::DateTime::fromQDate(today);
    TScopedKysClock realClock(now);
    // The program's clock and the storage's server date must name the same day as the database, or
    // they would disagree on which year is the prior one.
    storage.FixServerDate(now);
    TCrCashTransfers t;
    Fill(t, "100.00", {{"100", "100.00"}});
    // With year 2025 this is 31 March 2025, inside the fiscal year from 1 July 2024 to 30 June
    // 2025.
    t.Date = qor::DateTime::fromQDate(QDate(year, 3, 31));  // in the fiscal year before
    t.CollectWarnings();
    EXPECT_TRUE(t.PriorYear);
    // Stops the test before the first warning is read from an empty list. Only that first one is
    // compared, so others may follow it.
    ASSERT_FALSE(t.Warnings.empty());
    EXPECT_EQ(kCrXferPriorYear, t.Warnings[0]);
    t.RecordTransfer();
    ASSERT_TRUE(t.Errors.empty()) << t.Errors.text();
    // The current year's starting entries carry the prior year's transfer.
    EXPECT_EQ("-100", Value("select cast(STARTING_ENTRY as numeric(18,4)) from GL_ACY_AMOUNTS where "
                            "CYCLE_MDATE = '" +
                            std::to_string(year) + "-07-01' and ACCOUNT_CODE = '10100' and FUND_CODE = '100'"));
}

TEST_F(CrCashTransfersDb, AFailedApplyLeavesNothingForTheNextSave)
{
    Exec("create exception cr_xfer_test_refused 'refused by the test'");
    Exec(
        "create trigger cr_xfer_test_refuse for GL_TRX_ENTRIES before insert as begin exception "
        "cr_xfer_test_refused; end");
    TCrCashTransfers t;
    Fill(t, "100.00", {{"100", "70.00"}, {"200", "30.00"}});
    // The trigger refuses the ledger entries, so neither the two deposits nor their links may stay
    // behind for the second attempt.
    EXPECT_ANY_THROW(t.RecordTransfer());
    Exec("drop trigger cr_xfer_test_refuse");
    t.RecordTransfer();
    // The figures of a single transfer: two deposits, one transaction with three cash entries and
    // one pair between the funds, and a link for each deposit. Anything left from the failed
    // attempt would raise them.
    EXPECT_EQ("2", Count("CR_DEPOSITS"));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("5", Count("GL_TRX_ENTRIES"));
    EXPECT_EQ("2", Count("CR_DEPOSIT_GL_TRXS"));
}

}  // namespace
