// A new user's first day, from an empty home to the books of the day,
// through the program's own windows (see FirstDayRoad.h).
#include <gtest/gtest.h>

#include "FirstDayRoad.h"

TEST(FirstDay, FromAnEmptyHomeThroughTheProgramsOwnWindows)
{
    firstday::FirstDayRoad road;
    ASSERT_NO_FATAL_FAILURE(road.FirstStart("Town of Elm"));
    ASSERT_NO_FATAL_FAILURE(road.LoadExampleLedger());
    ASSERT_NO_FATAL_FAILURE(road.SetLedgerPreferences());
    // Further stretches of the day follow here as steps of the road: the
    // department, payment methods and default payment method, the bank
    // account, summary, transaction and quick codes, a payer, five receipts
    // with cash, checks and change, a void, a returned check, the deposit
    // and its slip, the bank reconciliation, and every tool window closed.
    ASSERT_NO_FATAL_FAILURE(road.QuitAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(road.CheckTheBooks());
}
