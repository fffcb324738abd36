// Database events between two attachments of one process.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "FbEvents.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"

namespace {

using namespace std::chrono_literals;

class FbEventsTest : public ::testing::Test {
protected:
    // Joins all names into one EXECUTE BLOCK, so they are posted by a single statement: {"a", "b"}
    // becomes begin post_event 'a'; post_event 'b'; end. Names are pasted between quotes
    // unescaped, so they must not contain an apostrophe.
    void post(const std::vector<std::string>& names)
    {
        std::string body;
        for (const auto& n : names) body += "post_event '" + n + "'; ";
        db.execute("execute block as begin " + body + "end");
    }
    // Collects reports until `expected` names were seen or a few seconds passed.
    std::map<std::string, int> collect(fb::EventListener& listener, size_t expected)
    {
        // The size of this map counts distinct names, not posts; repeated posts only raise the
        // count of their name.
        std::map<std::string, int> seen;
        // Fifty rounds of 100 ms give up after about five seconds, and the caller then compares
        // whatever arrived.
        for (int round = 0; round < 50 && seen.size() < expected; ++round) {
            listener.waitForPending(100ms);
            for (const auto& e : listener.takePending()) seen[e.name] += e.count;
        }
        return seen;
    }
    qortest::TempDatabase db;
};

TEST_F(FbEventsTest, EventPostedByOneAttachmentReachesAnother)
{
    fb::Attachment other;
    other.connect(db.params());
    fb::EventListener listener(other, {"cr_receipts", "cr_deposits", "unused"});
    // Atomic because the worker thread raises it while the test thread reads it.
    std::atomic<int> prompts{0};
    listener.setOnPending([&] { ++prompts; });
    listener.registerEvents();
    EXPECT_TRUE(listener.isRegistered());
    EXPECT_FALSE(listener.waitForPending(300ms));  // registering reports nothing

    post({"cr_receipts", "cr_receipts", "cr_deposits"});
    // Three posts but two distinct names, hence 2.
    auto seen = collect(listener, 2);
    EXPECT_EQ(seen["cr_receipts"], 2);
    EXPECT_EQ(seen["cr_deposits"], 1);
    EXPECT_EQ(seen.count("unused"), 0u);
    for (int i = 0; i < 100 && prompts.load() == 0; ++i) std::this_thread::sleep_for(10ms);  // runs on the worker
    // Both names may come in one report, so a single prompt is enough.
    EXPECT_GE(prompts.load(), 1);

    // Registered again after each report: the next commit arrives too.
    post({"cr_deposits"});
    seen = collect(listener, 1);
    EXPECT_EQ(seen["cr_deposits"], 1);

    // An uncommitted post is not delivered; names are case-sensitive.
    fb::Transaction tx(db.attachment());
    db.attachment().executeImmediate(tx, "execute block as begin post_event 'cr_receipts'; end");
    tx.rollback();
    post({"CR_RECEIPTS"});
    // One silent wait covers both the rolled-back post and the upper-case name.
    EXPECT_FALSE(listener.waitForPending(300ms));

    listener.unregisterEvents();
    EXPECT_FALSE(listener.isRegistered());
    post({"cr_receipts"});
    EXPECT_FALSE(listener.waitForPending(300ms));
}

TEST_F(FbEventsTest, MoreNamesThanOneBlockHoldsAndDisconnectUnregisters)
{
    std::vector<std::string> names;
    // A Firebird event block takes at most 15 names, so twenty need more than one; table_16 and
    // table_19 lie beyond the first fifteen.
    for (int i = 0; i < 20; ++i) names.push_back("table_" + std::to_string(i));
    fb::EventListener listener(db.attachment(), names);
    listener.registerEvents();
    post({"table_0", "table_16", "table_19"});
    auto seen = collect(listener, 3);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen["table_16"], 1);
    EXPECT_EQ(seen["table_19"], 1);

    // Disconnecting under a live registration must end it; the listener object itself stays
    // usable.
    db.attachment().disconnect();
    EXPECT_FALSE(listener.isRegistered());
    db.attachment().connect(db.params());
    // The same listener and its list of names serve the new connection once it is registered
    // again.
    listener.registerEvents();
    post({"table_7"});
    seen = collect(listener, 1);
    EXPECT_EQ(seen["table_7"], 1);
}

}  // namespace
