// The cash-receipts rights: each test asks exactly its own right, every
// right exists in a new database (so groups can be given it), and nothing
// is allowed without a security module.
#include <gtest/gtest.h>

#include <string>

#include "CRAuthenticationDefs.h"
#include "QorIbxAuthDM.h"
#include "RightsTestDb.h"

namespace {

// One right name with the function that must ask for exactly that right.
struct CrRightCase {
    const char* right;
    bool (*test)();
};

// Most names follow their function closely, but cr_reconcile_transmittal belongs to
// UserCanReceiveTransmittals and cr_copyrpt_setup to UserCanCopyReports. UserCanUseReceipts has no
// row because more than one right satisfies it, so it is tested separately.
const CrRightCase kCrRightCases[] = {
    {"cr_add_receipts", &UserCanAddReceipts},
    {"cr_edit_receipts", &UserCanEditReceipts},
    {"cr_void_receipts", &UserCanVoidReceipts},
    {"cr_print_receipts", &UserCanPrintReceipts},
    {"cr_return_receipts", &UserCanReturnReceipts},
    {"cr_process_deposits", &UserCanProcessDeposits},
    {"cr_process_transmittals", &UserCanProcessTransmittals},
    {"cr_reconcile_transmittal", &UserCanReceiveTransmittals},
    {"cr_void_transmittal", &UserCanVoidTransmittals},
    {"cr_void_deposits", &UserCanVoidDeposits},
    {"cr_cash_management", &UserCanManageCash},
    {"cr_cash_adjustments", &UserCanAdjustCash},
    {"cr_transfer_cash", &UserCanTransferCash},
    {"cr_manage_bankrec", &UserCanManageBankRec},
    {"cr_manage_customers", &UserCanManageCustomers},
    {"cr_manage_trancode", &UserCanManageTranCodes},
    {"cr_edit_tools", &UserCanEditTools},
    {"cr_refresh_receipts", &UserCanRefreshReceipts},
    {"cr_setup", &UserCanSetup},
    {"cr_view_reports", &UserCanViewReports},
    {"cr_edit_reports", &UserCanEditReports},
    {"cr_customize_reports", &UserCanCustomizeReports},
    {"cr_copyrpt_setup", &UserCanCopyReports},
    {"cr_import_ub", &UserCanImportUB},
};

TEST(CrRightsNoDatabase, EveryTestAnswersFalse)
{
    // The answers below mean something only while no security module exists, so the test stops
    // here if one is still installed.
    ASSERT_EQ(QorIbxAuthDataModule(), nullptr);
    for (const CrRightCase& c : kCrRightCases) EXPECT_FALSE(c.test()) << c.right;
    EXPECT_FALSE(UserCanUseReceipts());
}

TEST(CrRightsNames, NamesForCallersThatNeedThem)
{
    EXPECT_STREQ(RightNameViewReports(), "cr_view_reports");
    EXPECT_STREQ(RightNameEditReceipts(), "cr_edit_receipts");
    EXPECT_STREQ(RightNameProcessDeposits(), "cr_process_deposits");
}

// Each test gets its own fixture object and so its own database; user names need to differ only
// within one test.
class CrRightsTest : public ::testing::Test {
protected:
    qortest::SchemaDatabase db;
};

TEST_F(CrRightsTest, EachTestAsksItsOwnSeededRight)
{
    // The users of all passes go into the same database, so the counter gives them different
    // names: clerk0, clerk1 and so on.
    int n = 0;
    for (const CrRightCase& held : kCrRightCases) {
        // Fails at the group's right row when the schema did not seed the right.
        qortest::UserWithRights user(db, "clerk" + std::to_string(n++), {held.right});
        // The address comparison works because both loops take references into the same array;
        // copies would never compare equal. With cr_add_receipts held, only UserCanAddReceipts may
        // answer true, which also catches two functions that ask for the same right.
        for (const CrRightCase& c : kCrRightCases)
            EXPECT_EQ(c.test(), &c == &held) << "holding " << held.right << ", asking " << c.right;
    }
    // The user of the last pass is out of scope by now, so no right held there can answer for this
    // one.
    qortest::UserWithRights nobody(db, "nobody", {});
    for (const CrRightCase& c : kCrRightCases) EXPECT_FALSE(c.test()) << c.right;
}

TEST_F(CrRightsTest, ReceiptsWindowOpensForAddPrintOrVoid)
{
    struct Case {
        const char* user;
        std::vector<std::string> rights;
        bool use;
    };
    // The editor holds two receipt rights and is still refused, so it is not enough to hold just
    // some right on receipts.
    const Case cases[] = {
        {"adder", {"cr_add_receipts"}, true},
        {"printer", {"cr_print_receipts"}, true},
        {"voider", {"cr_void_receipts"}, true},
        {"editor", {"cr_edit_receipts", "cr_return_receipts"}, false},
    };
    for (const Case& c : cases) {
        qortest::UserWithRights user(db, c.user, c.rights);
        EXPECT_EQ(UserCanUseReceipts(), c.use) << c.user;
    }
    // Only printing: the window opens, but no new receipt.
    qortest::UserWithRights printer(db, "printer2", {"cr_print_receipts"});
    EXPECT_TRUE(UserCanUseReceipts());
    EXPECT_FALSE(UserCanAddReceipts());
}

TEST_F(CrRightsTest, BankWindowRightsAreSeeded)
{
    qortest::UserWithRights user(db, "banker", {"cr_bb_banks_update", "bb_banks_update"}, "bb");
    // These two rights are asked by name through the user's own module, as the table above has no
    // function for them.
    EXPECT_TRUE(user.auth().HasRight("cr_bb_banks_update"));
    EXPECT_TRUE(user.auth().HasRight("bb_banks_update"));
}

}  // namespace
