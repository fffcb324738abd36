// A new user's first day, from an empty home to the books of the day,
// through the program's own windows (see FirstDayRoad.h).
#include <gtest/gtest.h>

#include "FirstDayRoad.h"

// One FirstDayRoad object carries a whole run of the program through its steps, and each step
// starts from the windows and the database that the one before it left. The order is therefore
// fixed: the deposit, for example, needs the receipts, the bank account and the codes made
// earlier.
TEST(FirstDay, FromAnEmptyHomeThroughTheProgramsOwnWindows)
{
    firstday::FirstDayRoad road;
    // A fatal assertion inside a step returns from that step alone, so the macro is needed to end
    // the test here as well.
    ASSERT_NO_FATAL_FAILURE(road.FirstStart("Town of Elm"));
    ASSERT_NO_FATAL_FAILURE(road.LoadExampleLedger());
    ASSERT_NO_FATAL_FAILURE(road.SetLedgerPreferences());
    ASSERT_NO_FATAL_FAILURE(road.SetUpTheCounter());
    ASSERT_NO_FATAL_FAILURE(road.SetWorkstationPreferences());
    ASSERT_NO_FATAL_FAILURE(road.SetUpCodesAndPayer());
    ASSERT_NO_FATAL_FAILURE(road.EnterTheDaysReceipts());
    ASSERT_NO_FATAL_FAILURE(road.PrintTheCashDrawerReport());
    ASSERT_NO_FATAL_FAILURE(road.VoidAReceipt());
    ASSERT_NO_FATAL_FAILURE(road.ProcessTheDeposit());
    ASSERT_NO_FATAL_FAILURE(road.ReturnACheck());
    ASSERT_NO_FATAL_FAILURE(road.PrintTheDepositReport());
    ASSERT_NO_FATAL_FAILURE(road.ReconcileTheBank());
    ASSERT_NO_FATAL_FAILURE(road.OpenAndCloseEveryTool());
    ASSERT_NO_FATAL_FAILURE(road.QuitAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(road.GiveAClerkHisRights());
    ASSERT_NO_FATAL_FAILURE(road.TheClerkLogsIn());
    ASSERT_NO_FATAL_FAILURE(road.TheClerkTakesAReceipt());
    ASSERT_NO_FATAL_FAILURE(road.TheAdministratorDepositsTheClerksReceipt());
    ASSERT_NO_FATAL_FAILURE(road.ImportUtilityBillingReceipts());
    // Runs last, so the ledger it checks also holds the clerk's receipt and the imported ones.
    ASSERT_NO_FATAL_FAILURE(road.CheckTheBooks());
}
