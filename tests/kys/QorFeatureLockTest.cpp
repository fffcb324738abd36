// The feature lock between two workstations: two attachments to one
// embedded suite database under different user names. Covers the decision
// table with and without a handler, the takeover in place, release and
// delete by a non-holder, and the insert race on the lock table's unique key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFeatureLock.h"
#include "QorIbxModels.h"
#include "SchemaTestDb.h"

namespace {

struct FeatureLockPrompt {
    std::string reason;
    std::string details;
    std::string holder;
    int result = 0;
};

class FeatureLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What the privilege grants give every user of the database.
        db.execute("grant all on SY_LOCKS to user CLERK_ONE");
        db.execute("grant all on SY_LOCKS to user CLERK_TWO");
        OpenAs(first, "CLERK_ONE");
        OpenAs(second, "CLERK_TWO");
    }
    void TearDown() override
    {
        first.Close();
        second.Close();
    }
    void OpenAs(TQorIbxModelsStorage& storage, const std::string& user)
    {
        fb::ConnectParams params = db.params();
        params.user = user;
        params.password.clear();
        storage.SetConnectParams(params);
        storage.Open();
    }
    std::string Value(const std::string& sql) { return db.value(sql); }
    std::string RowCount() { return Value("select count(*) from SY_LOCKS"); }
    std::string HolderInTable()
    {
        return Value(
            "select lock_by_user from SY_LOCKS where lock_reason_code = 'CR.BankRecon' and "
            "lock_details = 'GEN~3/31/2024'");
    }
    // Records every prompt; answers with `answer` when it is not 0.
    void Record(TQorFeatureLock& lock, std::vector<FeatureLockPrompt>& prompts, int answer = 0)
    {
        lock.OnLockPrompt = [&prompts, answer](TQorFeatureLock& sender, const std::string& reason,
                                               const qor::StringList&, const std::string& holder, int& result) {
            prompts.push_back({reason, sender.LockDetailsText(), holder, result});
            if (answer != 0) result = answer;
        };
    }

    qortest::SchemaDatabase db;
    TQorIbxModelsStorage first;
    TQorIbxModelsStorage second;
    const qor::StringList details{"GEN", "3/31/2024"};
};

TEST(FeatureLockTextTest, ReasonTextsAndDetailsJoinedWithTilde)
{
    EXPECT_EQ(TQorFeatureLock::ReasonText(TQorFeatureLockType::fltNone), "Invalid   Lock Type");
    EXPECT_EQ(TQorFeatureLock::ReasonText(TQorFeatureLockType::fltBankRecon), "CR.BankRecon");
    EXPECT_EQ(TQorFeatureLock::ReasonText(TQorFeatureLockType::fltCheckProcessing), "KYS.CheckProcessing");
    EXPECT_EQ(TQorFeatureLock::ReasonText(static_cast<TQorFeatureLockType>(9)), "Invalid   Lock Type");
}

TEST_F(FeatureLockTest, AFreeLockIsTakenSilentlyAndTheNextReadNamesTheUser)
{
    TQorFeatureLock lock(&first);
    std::vector<FeatureLockPrompt> prompts;
    Record(lock, prompts);
    lock.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(lock.LockDetailsText(), "GEN~3/31/2024");
    EXPECT_EQ(lock.Holder(), "");  // writing leaves the holder to the next read
    EXPECT_TRUE(lock.IsLockForCurrentUser());
    EXPECT_EQ(lock.Holder(), "CLERK_ONE");
    EXPECT_GT(lock.HolderTimeStamp().days(), 40000.0);
    EXPECT_EQ(RowCount(), "1");
    EXPECT_TRUE(lock.ConfirmLockHeld());
    EXPECT_TRUE(prompts.empty());

    // Taking it again by the same user with no question keeps one row.
    lock.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
    EXPECT_EQ(RowCount(), "1");
}

TEST_F(FeatureLockTest, DecisionTableWithTheHandlerAsked)
{
    struct Case {
        const char* holder;  // "", "own" or "other"
        bool lockWhenFree;
        bool confirmOwn;
        int result;
        bool asked;
    };
    const Case cases[] = {
        {"", true, false, mrYes, false},      {"", true, true, mrYes, false},
        {"", false, false, mrNo, true},       {"own", true, false, mrYes, false},
        {"own", false, false, mrYes, false},  {"own", true, true, mrIgnore, true},
        {"own", false, true, mrIgnore, true}, {"other", true, false, mrRetry, true},
        {"other", true, true, mrRetry, true}, {"other", false, false, mrNo, true},
        {"other", false, true, mrNo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.holder) + " " + std::to_string(c.lockWhenFree) + std::to_string(c.confirmOwn));
        db.execute("delete from SY_LOCKS");
        const std::string holder = c.holder;
        if (holder == "own")
            TQorFeatureLock(&first).AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
        if (holder == "other")
            TQorFeatureLock(&second).AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);

        // A second lock object of the same user stands for another workstation
        // of the same user name: its own lock still reaches the handler.
        TQorFeatureLock lock(&first);
        std::vector<FeatureLockPrompt> prompts;
        Record(lock, prompts);
        lock.RefreshLock(TQorFeatureLockType::fltBankRecon, &details);
        EXPECT_EQ(lock.DecideLockAccess(c.lockWhenFree, c.confirmOwn), c.result);
        ASSERT_EQ(prompts.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(prompts[0].reason, "CR.BankRecon");
            EXPECT_EQ(prompts[0].details, "GEN~3/31/2024");
            EXPECT_EQ(prompts[0].holder, holder == "" ? "" : holder == "own" ? "CLERK_ONE" : "CLERK_TWO");
            EXPECT_EQ(prompts[0].result, c.result);
        }
        // Without a handler the table's result stands.
        TQorFeatureLock bare(&first);
        bare.RefreshLock(TQorFeatureLockType::fltBankRecon, &details);
        EXPECT_EQ(bare.DecideLockAccess(c.lockWhenFree, c.confirmOwn), c.result);
    }
}

TEST_F(FeatureLockTest, YesTakesOverInTheSameRowAndTheLoserIsToldNo)
{
    TQorFeatureLock mine(&first);
    std::vector<FeatureLockPrompt> minePrompts;
    Record(mine, minePrompts);
    mine.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);

    TQorFeatureLock theirs(&second);
    std::vector<FeatureLockPrompt> theirPrompts;
    Record(theirs, theirPrompts, mrYes);
    theirs.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
    ASSERT_EQ(theirPrompts.size(), 1u);
    EXPECT_EQ(theirPrompts[0].result, mrRetry);
    EXPECT_EQ(theirPrompts[0].holder, "CLERK_ONE");
    EXPECT_EQ(RowCount(), "1");
    EXPECT_EQ(HolderInTable(), "CLERK_TWO");

    EXPECT_FALSE(mine.ConfirmLockHeld());
    ASSERT_EQ(minePrompts.size(), 1u);
    EXPECT_EQ(minePrompts[0].result, mrNo);
    EXPECT_EQ(minePrompts[0].holder, "CLERK_TWO");
    EXPECT_TRUE(theirs.ConfirmLockHeld());

    // The loser deletes nothing and cannot release what it no longer holds.
    mine.DeleteLockRow();
    mine.ReleaseLockUnchecked();
    EXPECT_EQ(HolderInTable(), "CLERK_TWO");
    try {
        mine.ReleaseOwnLock();
        FAIL() << "released another user's lock";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), "CR.BankRecon:GEN~3/31/2024Currently locked by CLERK_TWO");
    }
    EXPECT_EQ(RowCount(), "1");

    // Without a handler the refused lock stops silently and writes nothing.
    TQorFeatureLock bare(&first);
    EXPECT_THROW(bare.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false), qor::EAbort);
    EXPECT_EQ(HolderInTable(), "CLERK_TWO");

    theirs.ReleaseOwnLock();
    EXPECT_EQ(RowCount(), "0");
    theirs.ReleaseOwnLock();  // free: nothing more
    EXPECT_EQ(RowCount(), "0");
}

TEST_F(FeatureLockTest, EmptyDetailsGiveAnEmptyTextAndTheHolderIsComparedWithCase)
{
    TQorFeatureLock lock(&first);
    lock.AcquireLock(TQorFeatureLockType::fltCheckProcessing, qor::StringList{}, true, false);
    EXPECT_EQ(lock.LockDetailsText(), "");
    EXPECT_EQ(Value("select '[' || lock_details || ']' from SY_LOCKS where lock_reason_code = 'KYS.CheckProcessing'"),
              "[]");
    lock.RefreshLock(TQorFeatureLockType::fltCheckProcessing);
    EXPECT_EQ(lock.Holder(), "CLERK_ONE");

    db.execute("update SY_LOCKS set lock_by_user = 'clerk_one'");
    EXPECT_FALSE(lock.IsLockForCurrentUser());
    EXPECT_EQ(lock.Holder(), "clerk_one");
}

// Lets the other workstation take the lock between the update that found no
// row and the insert.
class FeatureLockRacingInsert : public TQorFeatureLock {
public:
    FeatureLockRacingInsert(TQorIbxModelsStorage* storage, TQorFeatureLock& rival, const qor::StringList& details)
        : TQorFeatureLock(storage), rival_(rival), details_(details)
    {
    }

protected:
    bool InsertLockRow() override
    {
        if (!raced_) {
            raced_ = true;
            rival_.AcquireLock(TQorFeatureLockType::fltBankRecon, details_, true, false);
        }
        return TQorFeatureLock::InsertLockRow();
    }

private:
    TQorFeatureLock& rival_;
    qor::StringList details_;
    bool raced_ = false;
};

TEST_F(FeatureLockTest, TheInsertRaceLeavesOneRowAndTheLoserGetsRetry)
{
    TQorFeatureLock rival(&second);
    FeatureLockRacingInsert loser(&first, rival, details);
    std::vector<FeatureLockPrompt> prompts;
    Record(loser, prompts);
    EXPECT_THROW(loser.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false), qor::EAbort);
    EXPECT_EQ(RowCount(), "1");
    EXPECT_EQ(HolderInTable(), "CLERK_TWO");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].result, mrRetry);
    EXPECT_EQ(prompts[0].holder, "CLERK_TWO");

    // Answering Yes then takes the row over, as for any lock of another user.
    db.execute("delete from SY_LOCKS");
    TQorFeatureLock rival2(&second);
    FeatureLockRacingInsert taker(&first, rival2, details);
    std::vector<FeatureLockPrompt> takerPrompts;
    Record(taker, takerPrompts, mrYes);
    taker.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
    EXPECT_EQ(RowCount(), "1");
    EXPECT_EQ(HolderInTable(), "CLERK_ONE");
    ASSERT_EQ(takerPrompts.size(), 1u);
    EXPECT_EQ(takerPrompts[0].result, mrRetry);
}

// Workstation A reads the lock as free, workstation B's insert commits, then
// A writes: A's write must not take B's row. A reads again and the table
// decides, with the question a lock held by another user asks.
TEST_F(FeatureLockTest, AWriteAfterAnotherWorkstationTookTheLockLeavesOneHolder)
{
    TQorFeatureLock a(&first);
    std::vector<FeatureLockPrompt> prompts;
    Record(a, prompts);
    a.RefreshLock(TQorFeatureLockType::fltBankRecon, &details);
    ASSERT_EQ(a.Holder(), "");
    ASSERT_EQ(a.DecideLockAccess(true, false), mrYes);

    TQorFeatureLock b(&second);
    b.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);

    a.WriteLockRow();
    EXPECT_EQ(RowCount(), "1");
    EXPECT_EQ(HolderInTable(), "CLERK_TWO");
    EXPECT_TRUE(b.ConfirmLockHeld());
    EXPECT_FALSE(a.IsLockForCurrentUser());
    EXPECT_EQ(a.DecideLockAccess(true, false), mrRetry);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].holder, "CLERK_TWO");
}

// A take-over confirmed against a holder who let go meanwhile is decided
// again on what the lock is now: free, so it is simply taken; a take-over
// confirmed against a holder who still holds moves the row in place.
TEST_F(FeatureLockTest, ATakeOverIsWrittenOnlyOverTheHolderTheUserWasAskedAbout)
{
    TQorFeatureLock b(&second);
    b.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);

    TQorFeatureLock a(&first);
    std::vector<FeatureLockPrompt> prompts;
    a.OnLockPrompt = [&](TQorFeatureLock& sender, const std::string&, const qor::StringList&,
                         const std::string& holder, int& result) {
        prompts.push_back({"", sender.LockDetailsText(), holder, result});
        if (prompts.size() == 1) b.ReleaseOwnLock();  // B lets go while A is asked
        result = mrYes;
    };
    a.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].holder, "CLERK_TWO");
    EXPECT_EQ(RowCount(), "1");
    EXPECT_EQ(HolderInTable(), "CLERK_ONE");

    // B, left behind by a workstation that stopped, is taken over in place.
    db.execute("update SY_LOCKS set lock_by_user = 'CLERK_TWO'");
    a.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(RowCount(), "1");
    EXPECT_EQ(HolderInTable(), "CLERK_ONE");
}

TEST_F(FeatureLockTest, TheRaceIsRecognisedByTheUniqueKeyTextAndName)
{
    db.execute("insert into SY_LOCKS (lock_reason_code, lock_details, lock_by_user) values ('A', 'B', 'C')");
    try {
        db.execute("insert into SY_LOCKS (lock_reason_code, lock_details, lock_by_user) values ('A', 'B', 'D')");
        FAIL() << "a second row of one lock was stored";
    } catch (const std::exception& e) {
        EXPECT_TRUE(IsFeatureLockRaceError(e)) << e.what();
    }
    EXPECT_FALSE(IsFeatureLockRaceError(qor::Exception("violation of PRIMARY or UNIQUE KEY constraint \"OTHER_UK\"")));
    EXPECT_FALSE(IsFeatureLockRaceError(qor::Exception("SY_LOCKS_REASON_DETAILS_UK")));
}

TEST_F(FeatureLockTest, AFailedStatementIsRolledBackAndRaised)
{
    TQorFeatureLock lock(&first);
    const qor::StringList tooLong{std::string(300, 'x')};
    EXPECT_ANY_THROW(lock.AcquireLock(TQorFeatureLockType::fltBankRecon, tooLong, true, false));
    EXPECT_EQ(RowCount(), "0");
    // The lock object goes on working after the failure.
    lock.AcquireLock(TQorFeatureLockType::fltBankRecon, details, true, false);
    EXPECT_EQ(RowCount(), "1");
}

}  // namespace
