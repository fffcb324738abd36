// The fiscal-cycle procedures of a database built by the schema scripts, as
// the stored-procedure module calls them: cycle dates inside, at the edges
// of and beyond the stored fiscal years, transaction numbers that never
// repeat (also between two connections), and the starting-entries update.
#include "KYSStoredProcDM.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "FbError.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KysTestDb.h"

namespace {

using qor::DateTime;
using qortest::KysDbTest;

DateTime procDate(int y, int m, int d)
{
    return DateTime::fromDate(y, m, d);
}

class KysCycleProcedures : public KysDbTest {};

TEST_F(KysCycleProcedures, CurrentAndPriorYearOfADate)
{
    AddJulyCycle();
    const struct {
        DateTime date;
        DateTime curOpen, curClose, priorOpen, priorClose;
    } cases[] = {
        // Inside the stored current year, and on its last day.
        {procDate(2025, 10, 15), procDate(2025, 7, 1), procDate(2026, 7, 1), procDate(2024, 7, 1),
         procDate(2025, 7, 1)},
        {procDate(2026, 6, 30), procDate(2025, 7, 1), procDate(2026, 7, 1), procDate(2024, 7, 1), procDate(2025, 7, 1)},
        // In the prior year: its prior year lies before the stored years.
        {procDate(2024, 8, 1), procDate(2024, 7, 1), procDate(2025, 7, 1), procDate(2023, 7, 1), procDate(2024, 7, 1)},
        // Beyond the stored years: whole years of twelve months.
        {procDate(2026, 7, 1), procDate(2026, 7, 1), procDate(2027, 7, 1), procDate(2025, 7, 1), procDate(2026, 7, 1)},
        {procDate(2028, 1, 1), procDate(2027, 7, 1), procDate(2028, 7, 1), procDate(2026, 7, 1), procDate(2027, 7, 1)},
        {procDate(2022, 6, 30), procDate(2021, 7, 1), procDate(2022, 7, 1), procDate(2020, 7, 1), procDate(2021, 7, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.isoDate());
        DateTime open, close;
        procedures->CurrentCycleDates("01", c.date, open, close);
        EXPECT_EQ(open, c.curOpen);
        EXPECT_EQ(close, c.curClose);
        EXPECT_EQ(procedures->CycleMDateOfDate("01", c.date + 0.75), c.curOpen);  // time of day ignored
        procedures->PriorCycleDates("01", c.date, open, close);
        EXPECT_EQ(open, c.priorOpen);
        EXPECT_EQ(close, c.priorClose);
    }
}

TEST_F(KysCycleProcedures, ACycleWithoutYearsFailsAndLeavesTheStorageTransactionAlone)
{
    AddJulyCycle();
    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('02', 'Calendar')");
    storage.Transaction().start();
    DateTime open, close;
    try {
        procedures->CurrentCycleDates("02", procDate(2025, 1, 1), open, close);
        FAIL() << "no error";
    } catch (const fb::Error& e) {
        EXPECT_NE(std::string(e.what()).find("The fiscal cycle \"02\" has no fiscal year"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(storage.Transaction().inTransaction());
    storage.Transaction().rollback();
}

TEST_F(KysCycleProcedures, NumbersOfACycleDateNeverRepeat)
{
    AddJulyCycle();
    // An earlier transaction of the cycle date is on file with number 41.
    Exec(
        "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR) "
        "values ('01', '2025-07-01', 41)");
    EXPECT_EQ(procedures->NextCycleNumber("01", procDate(2025, 7, 1)), 42);
    EXPECT_EQ(procedures->NextCycleNumber("01", procDate(2025, 7, 1)), 43);
    // Each cycle date counts on its own.
    EXPECT_EQ(procedures->NextCycleNumber("01", procDate(2024, 7, 1)), 1);
    // Taken for good: nothing was saved, yet the counter is committed.
    EXPECT_EQ(Value("select LAST_NBR from GL_ACY_CYCLE_NBRS where CYCLE_MDATE = '2025-07-01'"), "43");
}

TEST_F(KysCycleProcedures, AnotherUserWaitsForTheCounterAndGetsTheNextNumber)
{
    AddJulyCycle();
    for (const char* mdate : {"2025-07-01", "2024-07-01"}) {
        SCOPED_TRACE(mdate);
        // Another user takes a number and holds his transaction open (for a
        // new counter the row is his uncommitted insert).
        fb::Attachment other;
        other.connect(db->params());
        fb::TransactionOptions waiting;
        waiting.wait = true;
        fb::Transaction held(other, waiting);
        held.start();
        fb::Statement call(held);
        call.prepare(std::string("execute procedure GL_ACY_GEN_CYCLE_NBRS('01', '") + mdate + "', 1)");
        call.execute();
        const int32_t first = call.field("CYCLE_NBR").asInt32();

        std::future<int32_t> second = std::async(std::launch::async, [&] {
            return procedures->NextCycleNumber("01", DateTime::fromQDate(QDate::fromString(mdate, Qt::ISODate)));
        });
        EXPECT_EQ(second.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        held.commit();
        EXPECT_EQ(second.get(), first + 1);
    }
}

TEST_F(KysCycleProcedures, StartingEntriesTakeThePriorYearsClosingAmounts)
{
    // Years around the server's date: the current one began 100 days ago.
    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'Rolling')");
    Exec(
        "insert into GL_ACY_CYCLE_YEARS select '01', current_date - 100, dateadd(12 month to current_date - 100) "
        "from rdb$database");
    Exec(
        "insert into GL_ACY_CYCLE_YEARS select '01', dateadd(-12 month to current_date - 100), current_date - 100 "
        "from rdb$database");
    const std::string prior = "dateadd(-12 month to current_date - 100)";
    const std::string current = "current_date - 100";
    // Account A: a starting entry and two postings in the prior year, a stale current row.
    Exec(
        "insert into GL_ACY_AMOUNTS (CYCLE_CODE, CYCLE_MDATE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, STARTING_ENTRY, ENTRY, BUDGET) select '01', " +
        prior + ", '100', '00', '1010', '000', 100, 0, 500 from rdb$database");
    Exec(
        "insert into GL_ACY_AMOUNTS (CYCLE_CODE, CYCLE_MDATE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, STARTING_ENTRY, ENTRY, BUDGET) select '01', " +
        current + ", '100', '00', '1010', '000', 7, 3, 900 from rdb$database");
    Exec(
        "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR) "
        "select '01', " +
        prior + ", 1 from rdb$database");
    int entry = 0;
    for (const char* line : {"'100', '00', '1010', '000', 25.50", "'100', '00', '1010', '000', -5.25",
                             "'200', '00', '4110', '001', -12.34"})
        Exec(
            "insert into GL_TRX_ENTRIES (ENTRY_ID, TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
            "TRANSACTION_CYCLE_NBR, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, AMOUNT) select " +
            std::to_string(++entry) + ", '01', " + prior + ", 1, " + line + " from rdb$database");

    fb::Attachment worker;
    worker.connect(db->params());
    TKYSStoredProcDataModule::RunStartingEntriesUpdate(worker);

    const std::string amounts = "select STARTING_ENTRY from GL_ACY_AMOUNTS where CYCLE_MDATE = " + current;
    EXPECT_EQ(Value(amounts + " and FUND_CODE = '100'"), "120.25");
    // The current row keeps its other figures.
    EXPECT_EQ(Value("select BUDGET + ENTRY from GL_ACY_AMOUNTS where FUND_CODE = '100' and CYCLE_MDATE = " + current),
              "903");
    // An account with postings only gets a current row.
    EXPECT_EQ(Value(amounts + " and FUND_CODE = '200' and SUBACCOUNT_CODE = '001'"), "-12.34");
    // Running it again changes nothing.
    TKYSStoredProcDataModule::RunStartingEntriesUpdate(worker);
    EXPECT_EQ(Value("select count(*) from GL_ACY_AMOUNTS"), "3");
    EXPECT_EQ(Value(amounts + " and FUND_CODE = '100'"), "120.25");
}

}  // namespace
