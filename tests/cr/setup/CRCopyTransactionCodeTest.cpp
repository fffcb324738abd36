// Copying transaction codes between departments on a database made by the
// schema scripts: the warnings that block a copy (and which code is named
// first), three codes copied with new keys and their lines in order, the
// source left as it was, and a database error that leaves nothing copied.
#include "CRCopyTransactionCode.h"

#include <gtest/gtest.h>

#include "CRTransactionCodes.h"
#include "CrCodesTestDb.h"
#include "CrTranCodeSeed.h"
#include "QorConversions.h"

namespace {

using crtest::CrCodesDbTest;
using crtest::SeedTranCode;

// Fixture with source department 5 and target department 6. Besides the seeded codes it counts how
// often a copy asks for the combo cache to be dropped, through a global hook.
class CrCopyTranCodes : public CrCodesDbTest {
protected:
    void SetUp() override
    {
        CrCodesDbTest::SetUp();
        AddSummaryCode(2, "SEWER", "GEN", "100-000-10100.000", "200-000-40100.000");
        AddSummaryCode(3, "CLERKONLY", "GEN", "100-000-10100.000", "100-000-40200.000", 5);
        // Both sequences restart far above the seeded keys, so copied rows can be told from seeded
        // ones by key alone: the first copied code gets 501 and copied lines lie above 50000.
        Exec("alter sequence cr_transaction_codes_ids restart with 500");
        Exec("alter sequence cr_transaction_code_dtls_ids restart with 50000");
        SeedTranCode(db, 10, 5, "Dog", "Dog license", 1, {{1, "5", "Dog fee"}, {2, "2.5", "Dog sewer"}});
        // Cat's lines are seeded with summary code 2 before 1, so a copy that ordered them by
        // summary code instead of by line would be noticed.
        SeedTranCode(db, 11, 5, "Cat", "Cat license", 2, {{2, "40", "Cat sewer"}, {1, "60", "Cat fee"}});
        SeedTranCode(db, 12, 5, "Park", "Park permit", 3, {{1, "0", "Park"}}, false);
        SeedTranCode(db, 13, 5, "Clerk", "Clerk fee", 3, {{3, "0", "Clerk only"}});
        // This code differs from Park only in case and is inactive; it is what blocks copying key
        // 12 into department 6.
        SeedTranCode(db, 20, 6, "park", "Treasurer park", 3, {{1, "0", "Park"}}, false);
        CrPlainTranCodeCacheDropHook() = [this] { ++cacheDrops; };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be cleared before the object goes away, or a
        // later copy would call into a destroyed test.
        CrPlainTranCodeCacheDropHook() = nullptr;
        CrCodesDbTest::TearDown();
    }
    // The order of the keys becomes the order of the job's codes, which sets both the index of the
    // first warning and the order of the new keys.
    TCRCopyTransactionCode Job(int from, int to, std::initializer_list<int> keys)
    {
        TCRCopyTransactionCode job;
        job.FromDepartmentKey = from;
        job.ToDepartmentKey = to;
        for (int key : keys) job.Codes.push_back(TCRTransactionCodeBusinessRules::FindByKey(key));
        return job;
    }
    // Gives the lines as "description:summary code:amount:fund-account", joined by "|" in line-key
    // order. The inner select does the sorting, so that the list is built from rows already in
    // order.
    std::string Lines(const std::string& where)
    {
        return Value(
            "select list(d.DESCR || ':' || d.CR_SUMMARY_ID || ':' || d.AMT_PCT || ':' || d.CREDIT_FUND_CODE || '-' || "
            "d.CREDIT_ACCOUNT_CODE, '|') from (select * from CR_TRANSACTION_CODE_DETAILS join CR_TRANSACTION_CODES "
            "using (CR_TRANSACTION_CODE_ID) where " +
            where + " order by CR_TRANSACTION_CODE_DETAIL_ID) d");
    }
    int cacheDrops = 0;
};

TEST_F(CrCopyTranCodes, WarningsNameTheFirstOffendingCode)
{
    const struct {
        const char* name;
        int from, to;
        std::initializer_list<int> keys;
        std::vector<std::string> warnings;
        int first;
    } cases[] = {
        {"blank from", 0, 6, {10}, {"From and To department cannot be blank."}, -1},
        {"blank to", 5, 0, {10}, {"From and To department cannot be blank."}, -1},
        {"same", 5, 5, {10}, {"From and To department cannot be the same."}, -1},
        {"clean", 5, 6, {10, 11}, {}, -1},
        {"department summary code",
         5,
         6,
         {10, 13, 11},
         {"Transaction code Clerk uses a summary code that is specific to a department."},
         1},
        // The lookup ignores case and finds inactive codes too.
        {"existing inactive code of another case",
         5,
         6,
         {10, 11, 12, 13},
         {"There is an active/inactive Transaction Code for park already in the To Department ",
          "Transaction code Clerk uses a summary code that is specific to a department."},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCRCopyTransactionCode job = Job(c.from, c.to, c.keys);
        job.CheckForWarnings();
        std::vector<std::string> warnings;
        for (int i = 0; i < job.Warnings().count(); ++i) warnings.push_back(job.Warnings()[i]);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(job.FirstWarningIndex(), c.first);
    }
}

TEST_F(CrCopyTranCodes, ThreeCodesGetNewKeysAndTheirLinesInOrderAndTheSourcesStay)
{
    // The target's own "park" would block copying key 12, so it is removed, lines first.
    Exec("delete from CR_TRANSACTION_CODE_DETAILS where CR_TRANSACTION_CODE_ID = 20");
    Exec("delete from CR_TRANSACTION_CODES where CR_TRANSACTION_CODE_ID = 20");
    const std::string before = Lines("CR_DEPT_ID = 5");
    TCRCopyTransactionCode job = Job(5, 6, {11, 10, 12});
    job.CheckForWarnings();
    ASSERT_EQ(job.Warnings().count(), 0);
    job.Execute();

    // One drop for the whole job, not one for each of the three codes.
    EXPECT_EQ(cacheDrops, 1);
    // New keys follow the job's order 11, 10, 12, so Cat gets 501, Dog 502 and Park 503. Park
    // stays inactive in its new department.
    EXPECT_EQ(Value("select list(CR_TRANSACTION_CODE_ID || ':' || TRANS_CODE || ':' || TRANS_CODE_UPPER || ':' || "
                    "CR_CALC_TYPE_ID || ':' || ACTIVE_YN || ':' || CYCLE_CODE_DN || ':' || TRANS_DESCR, '|') from "
                    "(select * from CR_TRANSACTION_CODES where CR_DEPT_ID = 6 order by CR_TRANSACTION_CODE_ID)"),
              "501:Cat:CAT:2:y:01:Cat license|502:Dog:DOG:1:y:01:Dog license|503:Park:PARK:3:n:01:Park permit");
    EXPECT_EQ(Lines("CR_DEPT_ID = 6"),
              "Cat sewer:2:40.0000:200-40100|Cat fee:1:60.0000:100-40000|Dog fee:1:5.0000:100-40000|"
              "Dog sewer:2:2.5000:200-40100|Park:1:0.0000:100-40000");
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODE_DETAILS where CR_TRANSACTION_CODE_DETAIL_ID <= 50000 "
                    "and CR_TRANSACTION_CODE_ID > 500"),
              "0")
        << "every line has a new key";
    EXPECT_EQ(Lines("CR_DEPT_ID = 5"), before);
    // The four are keys 10 to 13, so the copy neither moved nor removed a source code.
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where CR_DEPT_ID = 5"), "4");
}

TEST_F(CrCopyTranCodes, ADatabaseErrorCopiesNothingAndLeavesNothingBuffered)
{
    // The last line of the last code is refused by the server.
    Exec("create exception cr_copy_test_refused 'refused by the test'");
    // Park's only line carries this description, so the refusal comes for key 12, the last code in
    // the job.
    Exec(
        "create trigger cr_copy_test_refuse for CR_TRANSACTION_CODE_DETAILS before insert as begin if (new.DESCR = "
        "'Park') then exception cr_copy_test_refused; end");
    TCRCopyTransactionCode job = Job(5, 6, {10, 11, 12});
    EXPECT_THROW(job.Execute(), std::exception);
    // The hook must stay silent on failure, since no code changed that a combo would have to read
    // again.
    EXPECT_EQ(cacheDrops, 0);
    // The one code is the seeded "park" with key 20, so neither Dog nor Cat was kept.
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where CR_DEPT_ID = 6"), "1");
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODE_DETAILS where CR_TRANSACTION_CODE_ID >= 500"), "0");
    // Nothing of the failed copy waits for the next apply.
    Exec("drop trigger cr_copy_test_refuse");
    // With the trigger gone the server would accept any row still buffered from the failed job, so
    // a leftover would raise the count above 1.
    storage.ApplyUpdates();
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where CR_DEPT_ID = 6"), "1");
}

}  // namespace
