// The fiscal-year date rule with the clock pinned on 15 September 2025 in a
// July-to-June cycle, for every combination of the user's rights and of the
// year a date falls in; the factory of the transaction-date dialog; and the
// list of funds with their cycle codes.
#include "KYSFiscalYear.h"

#include <gtest/gtest.h>

#include "KYAccountUtils.h"
#include "KYSClock.h"
#include "KysTestDb.h"
#include "QorFormatSettings.h"
#include "RightsTestDb.h"

namespace {

using qor::DateTime;
using qortest::KysDbTest;

// Each test runs as a user with chosen rights, asks the rule about dates in cycle "01" and
// compares the outcome with literal dates and texts. Those literals hold only while the pinned
// clock, the July cycle and the format settings of the fixture stay as they are. Check turns a
// refusal into its message, so accepted and refused dates can share one table. The later tests
// read the results an accepted date leaves in the rule, go through the shared dialog factory, and
// reload the shared fund list with Close.
class KysFiscalYearRule : public KysDbTest {
protected:
    void SetUp() override
    {
        KysDbTest::SetUp();
        AddJulyCycle();
    }
    // The rule's message for the date, empty when it accepts the date.
    std::string Check(DateTime date)
    {
        // A new rule for each date, so no result of an earlier date can reach the next one.
        TKYFiscalYearDateValidator rule;
        try {
            rule.Validate("01", date);
        } catch (const EValidationException& e) {
            // Only a validation error becomes text; any other exception leaves Check and fails the
            // test.
            return e.what();
        }
        return {};
    }

    // The expected messages spell dates as 7/1/2025, so they depend on these settings and not on
    // those of the machine.
    qor::ScopedFormatSettings usDates{qor::FormatSettings{}};
    TScopedKysClock clock{DateTime::fromDateTime(2025, 9, 15, 10, 30, 0)};
};

// The texts are compared whole, line breaks included. A year is shown with its last day,
// 6/30/2026, while FiscalCycleDates below returns the day after the last one as the close.
const std::string kFyRuleOutside =
    "The date you have entered is invalid.  Transactions can only be dated for the current or prior fiscal year."
    "\n\r\n\rCurrent Fiscal Year: 7/1/2025 to 6/30/2026\n\rPrior Fiscal Year: 7/1/2024 to 6/30/2025";
// The date named is the first one refused: 15 September 2025 plus 366 days is 9/16/2026.
const std::string kFyRuleAhead =
    "The date you have entered is invalid.  Transactions can not be dated more than one year in advance.\n"
    "Please enter a date before 9/16/2026";
const std::string kFyRuleNoRights =
    "You do not have rights to create journal entries.  You must have gl_adjust_entry and/or gl_initial_entry "
    "rights to continue.";
const std::string kFyRuleCurrentOnly =
    "The date you have entered is invalid.  Transactions can only be dated for the current fiscal year.\n"
    "Current Fiscal Year: 7/1/2025 to 6/30/2026";
const std::string kFyRulePriorOnly =
    "The date you have entered is invalid.  Transactions can only be dated for the prior fiscal year.\n"
    "Prior Fiscal Year: 7/1/2024 to 6/30/2025";

TEST_F(KysFiscalYearRule, EveryCombinationOfRightsAndYears)
{
    const DateTime current = DateTime::fromDate(2025, 10, 1);
    const DateTime prior = DateTime::fromDate(2025, 3, 1);
    // Past the current year but within 365 days of today, so the user's rights decide and not the
    // limit on advance dates.
    const DateTime nextYear = DateTime::fromDate(2026, 8, 1);
    const DateTime lastAllowed = DateTime::fromDate(2026, 9, 15);  // today + 365
    const DateTime tooFar = DateTime::fromDate(2026, 9, 16);       // today + 366
    const DateTime tooOld = DateTime::fromDate(2024, 3, 1);
    const std::string ok;
    // The gl_ rights open both years and the year ahead, while a cr_upd_ right opens just its own
    // year. A user without rights gets the rights message for the current and prior year, but the
    // current-year message for a date ahead.
    const struct {
        const char* user;
        std::vector<std::string> rights;
        std::string current, prior, nextYear, lastAllowed;
    } cases[] = {
        {"nobody", {}, kFyRuleNoRights, kFyRuleNoRights, kFyRuleCurrentOnly, kFyRuleCurrentOnly},
        {"currentonly", {"cr_upd_current_fiscal_year"}, ok, kFyRuleCurrentOnly, kFyRuleCurrentOnly, kFyRuleCurrentOnly},
        {"prioronly", {"cr_upd_prior_fiscal_year"}, kFyRulePriorOnly, ok, kFyRulePriorOnly, kFyRulePriorOnly},
        {"both", {"gl_initial_entry", "gl_adjust_entry"}, ok, ok, ok, ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        qortest::UserWithRights user(*db, c.user, c.rights);
        EXPECT_EQ(Check(current), c.current);
        EXPECT_EQ(Check(prior), c.prior);
        EXPECT_EQ(Check(nextYear), c.nextYear);
        EXPECT_EQ(Check(lastAllowed), c.lastAllowed);
        // The same answer for all four users: rights do not lift the two outer limits, and a user
        // without rights sees these messages instead of the one about rights.
        EXPECT_EQ(Check(tooFar), kFyRuleAhead);
        EXPECT_EQ(Check(tooOld), kFyRuleOutside);
    }
}

TEST_F(KysFiscalYearRule, ResultsOfAnAcceptedDate)
{
    qortest::UserWithRights user(*db, "both", {"gl_initial_entry", "gl_adjust_entry"});
    TKYFiscalYearDateValidator rule;
    // The last day of the prior year still belongs to the cycle date that opened it, 7/1/2024.
    rule.Validate("01", DateTime::fromDate(2025, 6, 30));
    EXPECT_TRUE(rule.InPriorYear());
    EXPECT_TRUE(rule.InCurrentOrPriorYear());
    EXPECT_EQ(rule.DateCycleMDate(), DateTime::fromDate(2024, 7, 1));
    // Validating again replaces the earlier results. The date is accepted although it lies in
    // neither year, so acceptance does not imply InCurrentOrPriorYear.
    rule.Validate("01", DateTime::fromDate(2026, 8, 1));
    EXPECT_FALSE(rule.InPriorYear());
    EXPECT_FALSE(rule.InCurrentOrPriorYear());
    EXPECT_EQ(rule.DateCycleMDate(), DateTime::fromDate(2026, 7, 1));

    // The transaction-date dialog reaches the rule through its factory.
    EXPECT_EQ(CreateTransactionDateValidator(), nullptr);
    InstallFiscalYearDateValidatorFactory();
    std::unique_ptr<IQorTransactionDateValidator> dialogRule = CreateTransactionDateValidator();
    ASSERT_NE(dialogRule, nullptr);
    dialogRule->Validate("01", DateTime::fromDate(2025, 3, 1));
    EXPECT_TRUE(dialogRule->InPriorYear());
    EXPECT_THROW(dialogRule->Validate("01", DateTime::fromDate(2024, 3, 1)), EValidationException);
    // The factory outlives this test; left installed, it would break the null check above when the
    // test is repeated.
    SetTransactionDateValidatorFactory({});

    // The account utilities answer the cycle dates through the same rule.
    DateTime open, close;
    bool inPrior = false;
    TKYAccountUtils::FiscalCycleDates("01", DateTime::fromDate(2025, 3, 1), open, inPrior, close);
    EXPECT_EQ(open, DateTime::fromDate(2024, 7, 1));
    EXPECT_EQ(close, DateTime::fromDate(2025, 7, 1));
    EXPECT_TRUE(inPrior);
    EXPECT_THROW(TKYAccountUtils::FiscalCycleDates("01", DateTime::fromDate(2024, 3, 1), open, inPrior, close),
                 EValidationException);
    // A blank cycle code is not an error: it gives the default date and false.
    TKYAccountUtils::FiscalCycleDates(" ", DateTime::fromDate(2025, 3, 1), open, inPrior, close);
    EXPECT_EQ(open, DateTime());
    EXPECT_FALSE(inPrior);
}

TEST_F(KysFiscalYearRule, FundListKnowsWhetherSeveralFiscalYearsAreKept)
{
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE) values ('100', '01')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE) values ('200', '01')");
    TKysTestFiscalYear& funds = KysTestFiscalYear();
    // Drops rows loaded earlier, so the next load sees the two funds just inserted.
    funds.Close();
    EXPECT_EQ(funds.OnlyCycleCode(), "");  // does not load
    // This call loads the list, which is why OnlyCycleCode answers right after it. Two funds
    // sharing cycle "01" count as one fiscal year.
    EXPECT_FALSE(funds.HasSeveralFiscalYears());
    EXPECT_EQ(funds.OnlyCycleCode(), "01");
    EXPECT_EQ(funds.CycleCodeFor("200"), "01");
    EXPECT_EQ(funds.CycleCodeFor("999"), "");
    ASSERT_EQ(funds.Rows().size(), 2u);
    EXPECT_EQ(funds.Rows()[0].FiscalYearDescr, "July to June");

    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('02', 'Calendar')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE) values ('300', '02')");
    // Fund 300 brings a second cycle, but the answer stays false until Close forces a new load.
    EXPECT_FALSE(funds.HasSeveralFiscalYears());  // answered once per load
    funds.Close();
    EXPECT_TRUE(funds.HasSeveralFiscalYears());
    EXPECT_EQ(funds.CycleCodeFor("300"), "02");
    // Leaves no rows of this test in the shared list.
    funds.Close();
}

}  // namespace
