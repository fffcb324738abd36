// Ledger account text built, split and checked against the chart, the
// account's balances and cycle dates, and the account-part captions by
// ledger flavour.
#include "KYAccountUtils.h"

#include <gtest/gtest.h>

#include "KYDao_Models.h"
#include "KYSAccountLabels.h"
#include "KYSUtils.h"
#include "KysTestDb.h"

namespace {

using qor::DateTime;
using qor::Money;
using qortest::KysDbTest;

// Parts are trimmed before joining. An account whose parts are all zeros, or all blank, becomes an
// empty text, but one real part is enough to write the rest out: fund 100 alone gives "100--.".
TEST(KysAccountText, BuildingTheText)
{
    const struct {
        const char *fund, *activity, *account, *sub, *text;
    } cases[] = {
        {"000", "00", "0000", "000", ""},
        {"100", "00", "0000", "000", "100-00-0000.000"},
        {" 100 ", " 00", "4110 ", "001", "100-00-4110.001"},
        {"", "", "", "", ""},
        {"  ", " ", "", "", ""},
        {"0", "0", "", "0", "0-0-.0"},  // an empty part is no zero
        {"100", "", "", "", "100--."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKYAccountUtils::AccountText(c.fund, c.activity, c.account, c.sub), c.text) << c.fund << c.activity;
    // The plain builder has no such rule: it joins whatever it gets, so blanks give the bare
    // separators and zeros stay zeros.
    EXPECT_EQ(LedgerAccountText("", "", "", ""), "--.");
    EXPECT_EQ(LedgerAccountText("000", "00", "0000", "000"), "000-00-0000.000");
}

// Each part before the subaccount needs its separator. "100-00-4110" has no point, so the account
// stays empty, and a text without separators gives no parts at all. The subaccount ends at a blank
// or a dash, which cuts off a description or "-9". Blanks around the separators are dropped.
TEST(KysAccountText, SplittingTheText)
{
    const struct {
        const char* text;
        const char *fund, *activity, *account, *sub;
    } cases[] = {
        {"100-00-4110.000   Cash in bank", "100", "00", "4110", "000"},
        {" 100 - 00 - 4110 . 001 ", "100", "00", "4110", "001"},
        {"1000041100", "", "", "", ""},
        {"100-00-4110", "100", "00", "", ""},
        {"100-00-4110.000-9", "100", "00", "4110", "000"},
        {"100-", "100", "", "", ""},
        {"--.", "", "", "", ""},
        {"", "", "", "", ""},
        {"   ", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The outputs start as "x" so that a part which is missing has to be set to empty and
        // cannot merely be left as it was.
        std::string f = "x", a = "x", acc = "x", s = "x";
        TKYAccountUtils::SplitAccountText(c.text, f, a, acc, s);
        EXPECT_EQ(f, c.fund);
        EXPECT_EQ(a, c.activity);
        EXPECT_EQ(acc, c.account);
        EXPECT_EQ(s, c.sub);
    }
}

// Uses no fixture, so no database is opened for it. The lookups answer with empty values instead
// of raising.
TEST(KysAccountText, WithoutADatabaseLookupsAnswerEmpty)
{
    EXPECT_EQ(CycleCodeOfFund("100"), "");
    // Started at values the call must overwrite: the opening date becomes zero, the closing date
    // the blank date and the flag false.
    DateTime open(5.0), close(5.0);
    bool prior = true;
    TKYAccountUtils::FiscalCycleDates("01", DateTime::fromDate(2025, 1, 1), open, prior, close);
    EXPECT_EQ(open, DateTime(0.0));
    EXPECT_EQ(close, TQorBlankDate::AsDateTime());
    EXPECT_FALSE(prior);
}

// Sets up a chart with exactly one complete account, 100-00-4110.000, so that each test can go
// wrong in one chosen part.
class KysAccountDb : public KysDbTest {
protected:
    void SetUp() override
    {
        KysDbTest::SetUp();
        AddJulyCycle();
        Exec("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE) values ('100', '01')");
        Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE) values ('00')");
        Exec("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE) values ('4110')");
        Exec(
            "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) "
            "values ('100', '00', '4110', '000', 'Property taxes')");
    }
};

TEST_F(KysAccountDb, LookupsByKeyAnswerEmptyForMissingRows)
{
    // The code is trimmed before the lookup; a code of blanks only finds nothing and raises no
    // error.
    EXPECT_EQ(CycleCodeOfFund(" 100 "), "01");
    EXPECT_EQ(CycleCodeOfFund("999"), "");
    EXPECT_EQ(CycleCodeOfFund("  "), "");
    EXPECT_TRUE(TKYAccountUtils::AccountExists("100-00-4110.000   Property taxes"));
    EXPECT_FALSE(TKYAccountUtils::AccountExists("100-00-4110.001"));
    EXPECT_EQ(TKYAccountUtils::AccountDescription("100-00-4110.000"), "Property taxes");
    // Without the point and subaccount the text does not split into a full key, so the answer is
    // empty.
    EXPECT_EQ(TKYAccountUtils::AccountDescription("100-00-4110"), "");
}

// The parts are checked in the order fund, activity, account, and the whole account last. Each
// step has its own exception type, so the caller can tell what is missing.
TEST_F(KysAccountDb, CheckingAnAccountNamesTheFirstMissingPart)
{
    const char* tail =
        "\" has not been created on the database.  Please enter this account number in G/L and try again.";
    try {
        // Both the fund 101 and the activity 99 are missing, yet only the fund is reported, as it
        // is checked first.
        TKYAccountUtils::CheckLedgerAccount("101", "99", "4110", "000");
        // FAIL ends the test at once. The catch takes only the expected type, so another exception
        // would escape and fail the test too.
        FAIL();
    } catch (const EFundCodeNotFound& e) {
        EXPECT_EQ(std::string(e.what()), std::string("A G/L Entry is being made to a account that does not exist.  The "
                                                     "fund code \"101\" for account \"101-99-4110.000") +
                                             tail);
    }
    EXPECT_THROW(TKYAccountUtils::CheckLedgerAccount("100", "99", "4110", "000"), EActivityCodeNotFound);
    try {
        TKYAccountUtils::CheckLedgerAccount("100", "00", "5000", "000");
        FAIL();
    } catch (const EAccountCodeNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("The account code \"5000\" for account \"100-00-5000.000"),
                  std::string::npos);
    }
    try {
        // Fund, activity and account each exist on their own; only the combination with subaccount
        // 009 does not, so this message names the whole account and no single part.
        TKYAccountUtils::CheckLedgerAccount("100", "00", "4110", "009");
        FAIL();
    } catch (const EAccountNotFound& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A G/L Entry is being made to a account that does not exist: 100-00-4110.009.  Please enter this "
                  "account number in G/L and try again.");
    }
    EXPECT_NO_THROW(TKYAccountUtils::CheckLedgerAccount("100", "00", "4110", "000"));
    // An account added in the storage and not yet saved counts.
    TCustomGlChtSubaccount* added = storage.GlChtSubaccountsWorking().AddModel();
    added->SetFundCode("100");
    added->SetActivityCode("00");
    added->SetAccountCode("4110");
    added->SetSubaccountCode("002");
    EXPECT_NO_THROW(TKYAccountUtils::CheckLedgerAccount("100", "00", "4110", "002"));
}

TEST_F(KysAccountDb, BalancesOfTheCurrentCycleYear)
{
    // With the date fixed at 1 September 2025 the current year of the July cycle began on
    // 2025-07-01, the date of the first amounts row.
    storage.FixServerDate(DateTime::fromDate(2025, 9, 1));
    Exec(
        "insert into GL_ACY_AMOUNTS (CYCLE_CODE, CYCLE_MDATE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, BUDGET, ENTRY, ENCUMBRANCE, STARTING_ENTRY) "
        "values ('01', '2025-07-01', '100', '00', '4110', '000', 1000, 250.5, 75, 12.25)");
    Exec(
        "insert into GL_ACY_AMOUNTS (CYCLE_CODE, CYCLE_MDATE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, BUDGET) values ('01', '2024-07-01', '100', '00', '4110', '001', 5)");
    Money budget, entry, encumbrance, starting;
    TKYAccountUtils::AccountBalances("100", "00", "4110", "000", budget, entry, encumbrance, starting);
    EXPECT_EQ(budget, Money::fromUnits(1000));
    EXPECT_EQ(entry, Money::parse("250.5"));
    EXPECT_EQ(encumbrance, Money::fromUnits(75));
    EXPECT_EQ(starting, Money::parse("12.25"));
    // A row only in the prior year is not this year's.
    budget = Money::fromUnits(1);
    TKYAccountUtils::AccountBalances("100", "00", "4110", "001", budget, entry, encumbrance, starting);
    EXPECT_TRUE(budget.isZero() && entry.isZero() && encumbrance.isZero() && starting.isZero());
    // Puts an empty date in place of the fixed one. The checks above are EXPECT ones, which carry
    // on after a failure, so this line is reached even then.
    storage.FixServerDate(DateTime());
}

TEST_F(KysAccountDb, CaptionsFollowTheLedgerFlavour)
{
    OpenKYSAccountLabels(storage);
    // Without an options row the labels object still exists, but its captions are empty.
    EXPECT_EQ(KYSAccountLabels()->LongFundCaption, "");
    Exec("insert into GL_CHT_OPTIONS (ORGANIZATION, LEDGER_FLAVOR) values ('Town', 'PS')");
    // The labels take the flavour when they are opened, so they are opened again after the row is
    // inserted.
    OpenKYSAccountLabels(storage);
    const TKYSAccountLabels& ps = *KYSAccountLabels();
    EXPECT_EQ(ps.ShortFundCaptionWithColon, "Cmpy:");
    EXPECT_EQ(ps.FundsListTitle, "Companies Master List");
    // The captions are joined so that a single comparison shows each of them to be empty under
    // this flavour.
    EXPECT_EQ(ps.ManageFundsCaption, "Manage Companies");
    EXPECT_EQ(ps.ShortDepartmentCaption + ps.LongAccountCaption + ps.LongSubAccountCaptionWithColon +
                  ps.ActivitiesListTitle + ps.FundEquityAccountCaption,
              "");

    Exec("update GL_CHT_OPTIONS set LEDGER_FLAVOR = 'SL'");
    storage.CancelUpdates();
    // The options row was loaded with flavour PS. Clearing both the working and the original rows
    // makes the next opening read the table again and find SL.
    storage.GlChtOptionsWorking().ClearModels();
    storage.GlChtOptionsOriginal().ClearModels();
    OpenKYSAccountLabels(storage);
    const TKYSAccountLabels& sl = *KYSAccountLabels();
    EXPECT_EQ(sl.LongAccountCaptionWithColon, "Transaction + \r\nMajor Class/Object Code:");
    EXPECT_EQ(sl.FundEquitySubaccountCaption, "Fund Equity ESP Object Code:");
    // This title was filled under PS, so its being empty shows that nothing is carried over from
    // the flavour before.
    EXPECT_EQ(sl.FundsListTitle, "");
    CloseKYSAccountLabels();
    // After closing, the accessor returns null, so the references taken above may no longer be
    // used.
    EXPECT_EQ(KYSAccountLabels(), nullptr);
}

}  // namespace
