// The suite's rights questions against a suite database made by the schema
// manager: users who hold and who lack each kind of right, and no security
// module at all.
#include <gtest/gtest.h>

#include "KYSUserRights.h"
#include "QorIbxAuthDM.h"
#include "RightsTestDb.h"

namespace {

// A fresh database stands in the fixture for each test. Users are created against it inside the
// test body, so their objects end before the database does.
class KysRightsTest : public ::testing::Test {
protected:
    qortest::SchemaDatabase db;
};

TEST(KysRightsNoDatabase, EveryRightIsRefusedAndNobodyIsRestricted)
{
    // The test stops here if a data module is still open, because the answers below would then
    // come from that module's user.
    ASSERT_EQ(QorIbxAuthDataModule(), nullptr);
    EXPECT_FALSE(UserHasRight("sy_admin_auth"));
    EXPECT_FALSE(UserIsAdministrator());
    EXPECT_FALSE(UserMayPostPriorYear());
    EXPECT_FALSE(UserMayPostCurrentYear());
    EXPECT_FALSE(UserHasApPriorPeriodRight());
    // Without a module the user is neither administrator nor restricted, so being restricted is
    // not simply the opposite of being administrator.
    EXPECT_FALSE(UserIsRestricted());
}

TEST_F(KysRightsTest, FiscalYearRightsOfEachProgramCount)
{
    struct Case {
        const char* right;
        bool prior;
        bool current;
        bool apPrior;
    };
    // One right is granted per row. Only ap_prior_period answers two questions, the general
    // prior-year one and the one for ap; the other prior-year rights leave the ap question false.
    const Case cases[] = {
        {"gl_adjust_entry", true, false, false},     {"cr_upd_prior_fiscal_year", true, false, false},
        {"pr_gl_adjust_entry", true, false, false},  {"ap_prior_period", true, false, true},
        {"gl_initial_entry", false, true, false},    {"cr_upd_current_fiscal_year", false, true, false},
        {"pr_gl_initial_entry", false, true, false}, {"ap_current_period", false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Users clerk0 to clerk7 share one database. The object lives for one turn of the loop, so
        // each set of questions is asked while that turn's single right is held.
        qortest::UserWithRights user(db, "clerk" + std::to_string(n++), {c.right});
        EXPECT_EQ(UserMayPostPriorYear(), c.prior) << c.right;
        EXPECT_EQ(UserMayPostCurrentYear(), c.current) << c.right;
        EXPECT_EQ(UserHasApPriorPeriodRight(), c.apPrior) << c.right;
        EXPECT_FALSE(UserIsAdministrator()) << c.right;
        EXPECT_TRUE(UserIsRestricted()) << c.right;
    }
    // Rights are names without regard to case.
    qortest::UserWithRights user(db, "poster", {"gl_adjust_entry"});
    // The right was granted in lower case and is asked for in mixed case.
    EXPECT_TRUE(UserHasRight("GL_Adjust_Entry"));
}

TEST_F(KysRightsTest, AdministratorIsNotRestrictedAndAUserWithoutRightsHoldsNone)
{
    {
        // The inner block ends this user's object before the next user is made.
        qortest::UserWithRights admin(db, "boss", {"sy_admin_auth"});
        EXPECT_TRUE(UserIsAdministrator());
        EXPECT_FALSE(UserIsRestricted());
        // The administrator right does not bring the posting rights with it; those must be granted
        // by name.
        EXPECT_FALSE(UserMayPostPriorYear());
    }
    qortest::UserWithRights nobody(db, "nobody", {});
    EXPECT_FALSE(UserIsAdministrator());
    EXPECT_TRUE(UserIsRestricted());
    EXPECT_FALSE(UserMayPostPriorYear());
    EXPECT_FALSE(UserMayPostCurrentYear());
    // A name no right bears is answered with false instead of an error.
    EXPECT_FALSE(UserHasRight("no_such_right"));
}

TEST(KysRightsNames, DateRightNamesFollowTheProgram)
{
    struct Case {
        const char* app;
        const char* first;
        const char* firstDescr;
        const char* second;
        const char* secondDescr;
    };
    // An empty program name gives the same pair as "gl". Which year comes first depends on the
    // program: "cr" starts with the current year, while "pr" and "ap" start with the prior one, so
    // callers cannot take the first name for the prior-year right.
    const Case cases[] = {
        {"gl", "gl_adjust_entry", "Create adjusting entries.", "gl_initial_entry", "Create initial entries."},
        {"", "gl_adjust_entry", "Create adjusting entries.", "gl_initial_entry", "Create initial entries."},
        {"cr", "cr_upd_current_fiscal_year", "Update current fiscal year", "cr_upd_prior_fiscal_year",
         "Update prior fiscal year"},
        {"pr", "pr_gl_adjust_entry", "Update prior fiscal year", "pr_gl_initial_entry", "Update current fiscal year"},
        {"ap", "ap_prior_period", "Update prior fiscal year", "ap_current_period", "Update prior fiscal year"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstDateRightName(c.app).Name, c.first) << c.app;
        EXPECT_EQ(FirstDateRightName(c.app).Description, c.firstDescr) << c.app;
        EXPECT_EQ(SecondDateRightName(c.app).Name, c.second) << c.app;
        EXPECT_EQ(SecondDateRightName(c.app).Description, c.secondDescr) << c.app;
    }
}

}  // namespace
