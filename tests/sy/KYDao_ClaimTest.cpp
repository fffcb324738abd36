// The claim a window holds on the suite storage while the user types, and
// what another window's refused work leaves behind: nothing of its bracket,
// and reads that see what other workstations commit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KYDaoWriteUpdates.h"
#include "KYDao_CrTestDb.h"
#include "QorExceptions.h"

namespace {

constexpr const char* kClaimText = "A receipt is being entered.";

class StorageClaim : public qortest::CrDbTest {
protected:
    void TearDown() override
    {
        s.ReleaseWork(&owner);
        Exec("delete from CR_DEPARTMENT_TRNSMTTL_TYPES where CR_TRANSMITTAL_TYPE_ID >= 70");
        qortest::CrDbTest::TearDown();
    }
    // A row another workstation writes and commits.
    static void OtherWorkstationAdds(int id)
    {
        Exec("insert into CR_DEPARTMENT_TRNSMTTL_TYPES values (" + std::to_string(id) + ", 'OTHER', 'Other')");
    }
    // The rows of the test as the storage reads them (a list's read).
    int64_t StorageReads()
    {
        std::unique_ptr<TQorIbxQuery> query = s.CreateQuery();
        query->prepare("select count(*) from CR_DEPARTMENT_TRNSMTTL_TYPES where CR_TRANSMITTAL_TYPE_ID >= 70");
        query->open();
        const int64_t count = query->field(0u).asInt64();
        query->close();
        return count;
    }
    // A row the bracket itself writes, never committed.
    void BracketAdds()
    {
        s.Database().executeImmediate(s.Transaction(),
                                      "insert into CR_DEPARTMENT_TRNSMTTL_TYPES values (70, 'MINE', 'Mine')");
    }

    int owner = 0;
};

// A bracket refused by the claim, or rolled back by its caller after a
// refusal of its own, ends as if it had never begun: its work is gone, the
// automatic rollback is on again, and every later read sees the rows other
// workstations commit (a list read just after the refusal included).
TEST_F(StorageClaim, ARefusedBracketEndsAsIfItNeverBeganAndLaterReadsSeeOtherWorkstations)
{
    const struct {
        const char* name;
        bool claimed;
        std::function<void()> bracket;
    } cases[] = {
        {"applied under the claim", true,
         [this] {
             s.BeginUpdates();
             BracketAdds();
             s.ApplyUpdates();
         }},
        {"written without commit under the claim", true,
         [this] {
             s.BeginUpdates();
             BracketAdds();
             KYDao::WriteUpdatesWithoutCommit(s);
         }},
        {"procedures committed under the claim", true,
         [this] {
             s.BeginProcedures();
             BracketAdds();
             s.CommitProcedures(true);
         }},
        {"rolled back by the caller, then abandoned", false,
         [this] {
             s.BeginUpdates();
             BracketAdds();
             s.Transaction().rollback();
             s.AbandonProcedures(false);
             throw qor::Exception("This transmittal has already been reconciled by another user.");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.claimed) s.ClaimWork(&owner, kClaimText);
        std::string refusal;
        try {
            c.bracket();
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        s.ReleaseWork(&owner);
        EXPECT_FALSE(refusal.empty());
        EXPECT_FALSE(s.UpdatesBegun());
        EXPECT_FALSE(s.Transaction().inTransaction());
        EXPECT_EQ(s.AutoStopAction(), TAutoStopAction::saRollback);

        EXPECT_EQ(StorageReads(), 0);
        OtherWorkstationAdds(71);
        EXPECT_EQ(StorageReads(), 1);
        OtherWorkstationAdds(72);
        EXPECT_EQ(StorageReads(), 2);
        EXPECT_EQ(Count("select count(*) from CR_DEPARTMENT_TRNSMTTL_TYPES where CR_TRANSMITTAL_TYPE_ID = 70"), 0);
        Exec("delete from CR_DEPARTMENT_TRNSMTTL_TYPES where CR_TRANSMITTAL_TYPE_ID >= 70");
    }
}

}  // namespace
