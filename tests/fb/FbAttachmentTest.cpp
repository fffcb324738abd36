// Connections, transactions and database information against real embedded
// databases.
#include <gtest/gtest.h>

#include <filesystem>

#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"

namespace {

using qortest::TempDatabase;

// Exercises the fb layer against real database files: attachments and their errors, transaction
// options and states, prepared statements, generators and trace hooks. Tests of the database work
// itself share a fixture with one table T, change it through one transaction and then judge the
// result with countRows. That helper opens a transaction of its own for each call, so it counts
// what has been committed and not what another transaction still holds open. Error cases catch
// fb::Error and check how it classifies itself, not just that it was thrown.
int64_t countRows(fb::Attachment& att, const std::string& table)
{
    fb::Transaction tx(att);
    fb::Statement s(tx);
    s.prepare("select count(*) from " + table);
    s.execute();
    return s.field(0u).asInt64();
}

TEST(FbAttachment, CreateAttachAndDropEmbeddedDatabase)
{
    qortest::TempDir dir;
    fb::ConnectParams p;
    p.database = dir.file("made.fdb");
    p.user = "SYSDBA";
    {
        // The creating attachment ends with this block, so what the second one finds below was
        // read from the file on disk.
        fb::Attachment att;
        att.createDatabase(p, 8192);
        EXPECT_TRUE(att.isConnected());
        EXPECT_EQ(att.pageSize(), 8192);
        att.disconnect();
        EXPECT_FALSE(att.isConnected());
        EXPECT_TRUE(std::filesystem::exists(p.database));
    }
    fb::Attachment att;
    att.connect(p);
    EXPECT_GT(att.attachmentId(), 0);
    // On-disk structure 12 came with Firebird 3, so an older engine fails here.
    EXPECT_GE(att.odsVersion().major, 12);
    EXPECT_NE(att.serverVersion().find("Firebird"), std::string::npos) << att.serverVersion();
    // New databases store text as ISO8859_1.
    fb::Transaction tx(att);
    fb::Statement s(tx);
    s.prepare("select rdb$character_set_name from rdb$database");
    s.execute();
    // The system column is a fixed-length CHAR padded with blanks, hence the trimmed read.
    EXPECT_EQ(s.field(0u).asTrimmedString(), "ISO8859_1");
    // Cursor and transaction are finished first, so nothing of this attachment is still open on
    // the database when it is dropped.
    s.close();
    tx.commit();
    att.dropDatabase();
    EXPECT_FALSE(att.isConnected());
    EXPECT_FALSE(std::filesystem::exists(p.database));
}

TEST(FbAttachment, ConnectToMissingFileRaisesError)
{
    qortest::TempDir dir;
    fb::Attachment att;
    fb::ConnectParams p;
    p.database = dir.file("missing.fdb");
    p.user = "SYSDBA";
    try {
        att.connect(p);
        // Reached only when connect did not throw; FAIL records the failure and returns from the
        // test.
        FAIL() << "connected to a missing file";
    } catch (const fb::Error& e) {
        // The message has to name the file, so that a user can tell which database was not found.
        EXPECT_NE(e.message().find("missing.fdb"), std::string::npos) << e.message();
        EXPECT_FALSE(e.gdsCodes().empty());
        EXPECT_NE(e.sqlCode(), 0);
        EXPECT_FALSE(e.isDuplicateValue());
    }
    EXPECT_FALSE(att.isConnected());
}

TEST(FbAttachment, UnreachableServerGivesNetworkError)
{
    fb::Attachment att;
    fb::ConnectParams p;
    p.database = "127.0.0.1/1:/nowhere/x.fdb";  // nothing listens on port 1
    p.user = "SYSDBA";
    p.password = "masterkey";
    try {
        att.connect(p);
        FAIL() << "connected";
    } catch (const fb::Error& e) {
        // Firebird also reports a refused login as -902, so the code alone does not tell the two
        // apart; the two predicates below must.
        EXPECT_EQ(e.sqlCode(), -902) << e.message();
        EXPECT_TRUE(e.isConnectionLost()) << e.message();
        EXPECT_FALSE(e.isLoginError());
    }
}

TEST(FbAttachment, SplitsDatabaseStrings)
{
    // A colon after a single letter belongs to a drive, not to a host: "C:\DATA\X.FDB" stays whole
    // with an empty host, while "srv:C:\DATA\X.FDB" splits at its first colon into srv and the
    // drive path. A port follows the host after a slash.
    struct Case {
        std::string text, host, port, path;
    } cases[] = {
        {"/data/x.fdb", "", "", "/data/x.fdb"},
        {"server:/data/x.fdb", "server", "", "/data/x.fdb"},
        {"10.0.0.5/3051:/data/x.fdb", "10.0.0.5", "3051", "/data/x.fdb"},
        {"C:\\DATA\\X.FDB", "", "", "C:\\DATA\\X.FDB"},
        {"srv:C:\\DATA\\X.FDB", "srv", "", "C:\\DATA\\X.FDB"},
        {"relative.fdb", "", "", "relative.fdb"},
    };
    for (const auto& c : cases) {
        const auto loc = fb::splitDatabaseString(c.text);
        EXPECT_EQ(loc.host, c.host) << c.text;
        EXPECT_EQ(loc.port, c.port) << c.text;
        EXPECT_EQ(loc.path, c.path) << c.text;
        EXPECT_EQ(loc.isLocal(), c.host.empty()) << c.text;
    }
}

TEST(FbTransaction, OptionsFromParameterWords)
{
    auto o = fb::TransactionOptions::fromParams({"read_committed", "rec_version", "nowait"});
    EXPECT_EQ(o.isolation, fb::TransactionOptions::Isolation::ReadCommitted);
    EXPECT_TRUE(o.recVersion);
    EXPECT_FALSE(o.wait);
    EXPECT_FALSE(o.readOnly);
    // Words are matched without regard to case or surrounding blanks, and a value follows its word
    // after "=". The result is a new object, so nothing carries over from the first set.
    o = fb::TransactionOptions::fromParams({"CONCURRENCY", " wait ", "lock_timeout=7", "read"});
    EXPECT_EQ(o.isolation, fb::TransactionOptions::Isolation::Concurrency);
    EXPECT_TRUE(o.wait);
    EXPECT_EQ(o.lockTimeout, 7);
    EXPECT_TRUE(o.readOnly);
    // Spelled with one t the word is unknown, and it throws; if it were skipped, the transaction
    // would run with an isolation nobody asked for.
    EXPECT_THROW(fb::TransactionOptions::fromParams({"read_commited"}), fb::Error);
}

// GoogleTest builds a new fixture for each test, so T starts empty and the row counts expected
// below are absolute.
class FbDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { db.execute("create table T (ID integer not null primary key, NAME varchar(20))"); }
    TempDatabase db;
};

TEST_F(FbDatabaseTest, RollbackLeavesNoTraceAndCommitKeeps)
{
    auto& att = db.attachment();
    fb::Transaction tx(att);
    tx.start();
    EXPECT_TRUE(tx.inTransaction());
    att.executeImmediate(tx, "insert into T values (1, 'one')");
    tx.rollback();
    EXPECT_FALSE(tx.inTransaction());
    EXPECT_EQ(countRows(att, "T"), 0);

    att.executeImmediate(tx, "insert into T values (2, 'two')");  // starts it again
    EXPECT_TRUE(tx.inTransaction());
    // Makes row 2 permanent but keeps the transaction active, so the next insert runs without a
    // new start.
    tx.commitRetaining();
    EXPECT_TRUE(tx.inTransaction());
    att.executeImmediate(tx, "insert into T values (3, 'three')");
    // Undoes the work since the retaining commit, which is row 3; row 2 stays, and the final count
    // is 1.
    tx.rollbackRetaining();
    EXPECT_TRUE(tx.inTransaction());
    tx.commit();
    EXPECT_EQ(countRows(att, "T"), 1);
}

TEST_F(FbDatabaseTest, TwoAttachmentsSeeOnlyCommittedData)
{
    fb::Attachment other;
    other.connect(db.params());
    fb::Transaction writer(db.attachment());
    db.attachment().executeImmediate(writer, "insert into T values (1, 'one')");
    // The writer's transaction is still open, so its row is invisible here; the same count after
    // the commit gives 1.
    EXPECT_EQ(countRows(other, "T"), 0);
    writer.commit();
    EXPECT_EQ(countRows(other, "T"), 1);
    EXPECT_NE(other.attachmentId(), db.attachment().attachmentId());
}

TEST_F(FbDatabaseTest, LockConflictBetweenAttachments)
{
    db.execute("insert into T values (1, 'one')");
    fb::Attachment other;
    other.connect(db.params());
    fb::Transaction first(db.attachment());
    fb::Transaction second(other);  // read committed, no wait
    // The first transaction stays open and holds its change to the row. Since the second does not
    // wait, its update raises an error at once; with waiting, this single thread would block on
    // itself.
    db.attachment().executeImmediate(first, "update T set NAME = 'a' where ID = 1");
    try {
        other.executeImmediate(second, "update T set NAME = 'b' where ID = 1");
        FAIL() << "no conflict";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message();
        EXPECT_FALSE(e.isDuplicateValue());
    }
}

TEST_F(FbDatabaseTest, DisconnectRollsBackAndStatementsPrepareAgainAfterReconnect)
{
    auto& att = db.attachment();
    fb::Transaction tx(att);
    fb::Statement insert(tx);
    insert.prepare("insert into T (ID, NAME) values (?, ?)");
    insert.param(0u).set(1);
    insert.param(1u).set("kept");
    insert.execute();
    // The prepared insert survives the commit: new parameters are enough to run it again, and that
    // execution starts the next transaction.
    tx.commit();
    insert.param(0u).set(2);
    insert.param(1u).set("lost");
    insert.execute();
    fb::Statement cursor(tx);
    cursor.prepare("select ID from T");
    cursor.execute();
    EXPECT_TRUE(cursor.isOpen());

    att.disconnect();  // active transaction and open cursor
    EXPECT_FALSE(tx.inTransaction());
    EXPECT_FALSE(cursor.isOpen());
    // Without a connection the statement throws instead of doing nothing.
    EXPECT_THROW(insert.execute(), fb::Error);

    att.connect(db.params());
    // No second prepare is called: the statement object prepares itself again on the new
    // connection.
    insert.param(0u).set(3);
    insert.param(1u).set("again");
    insert.execute();
    tx.commit();
    // Rows 1 and 3; row 2 was uncommitted at the disconnect and was rolled back.
    EXPECT_EQ(countRows(att, "T"), 2);
}

// A COMMIT or ROLLBACK sent as a statement ends the transaction in the
// engine; the transaction is then inactive and the next statement starts it.
TEST_F(FbDatabaseTest, CommitOrRollbackStatementEndsTheTransaction)
{
    auto& att = db.attachment();
    fb::Transaction tx(att);
    fb::Statement insert(tx);
    insert.prepare("insert into T (ID) values (?)");
    fb::Statement ending(tx);
    // rows is the running total after each case, not the change: ids 1 to 4 are inserted in turn,
    // 1 and 3 are committed, 2 and 4 rolled back, which gives 1, 1, 2, 2.
    struct Case {
        const char* sql;
        bool prepared;
        int rows;
    };
    int id = 0;
    for (const Case& c :
         {Case{"commit", true, 1}, Case{"rollback", true, 1}, Case{"commit", false, 2}, Case{"rollback", false, 2}}) {
        SCOPED_TRACE(std::string(c.sql) + (c.prepared ? " prepared" : " immediate"));
        // The id also moves on after a rollback, so no case can meet the primary key of an earlier
        // one.
        insert.param(0u).set(++id);
        insert.execute();
        if (c.prepared) {
            ending.prepare(c.sql);
            ending.execute();
        } else {
            att.executeImmediate(tx, c.sql);
        }
        EXPECT_FALSE(tx.inTransaction());
        // A commit with no active transaction is an error, which shows that the object noticed the
        // end made through SQL.
        EXPECT_THROW(tx.commit(), fb::Error);
        EXPECT_EQ(countRows(att, "T"), c.rows);
    }
    insert.param(0u).set(++id);
    insert.execute();
    EXPECT_TRUE(tx.inTransaction());
    tx.commit();
    // Ids 1, 3 and 5 remain.
    EXPECT_EQ(countRows(att, "T"), 3);
    db.execute("commit");
}

TEST_F(FbDatabaseTest, ExecuteImmediateFailureRollsBackItsOwnTransaction)
{
    try {
        db.execute("insert into NO_SUCH_TABLE values (1)");
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_TRUE(e.isUnknownObject());
        EXPECT_NE(e.message().find("NO_SUCH_TABLE"), std::string::npos) << e.message();
    }
    // The same helper works straight after the failure, so the failed call left nothing behind
    // that blocks the next.
    db.execute("insert into T values (1, 'x')");
    EXPECT_EQ(countRows(db.attachment(), "T"), 1);
}

TEST_F(FbDatabaseTest, GeneratorValues)
{
    db.execute("create generator GEN_T");
    auto& att = db.attachment();
    fb::Transaction tx(att);
    // The default step is 1. The name is matched without regard to case, so "gen_t" moves the same
    // generator from 1 to 2, a step of 10 gives 12, and a step of 0 reads the value without moving
    // it.
    EXPECT_EQ(att.genId(tx, "GEN_T"), 1);
    EXPECT_EQ(att.genId(tx, "gen_t"), 2);
    EXPECT_EQ(att.genId(tx, "GEN_T", 10), 12);
    EXPECT_EQ(att.genId(tx, "GEN_T", 0), 12);
    tx.commit();
    fb::Transaction tx2(att);
    EXPECT_EQ(att.genId(tx2, "GEN_T"), 13);  // the statement outlives its first transaction
    EXPECT_THROW(att.genId(tx2, "GEN_T; drop table T"), fb::Error);
    EXPECT_THROW(att.genId(tx2, "NO_SUCH_GEN"), fb::Error);
}

TEST_F(FbDatabaseTest, TraceHookSeesStatementsAndFlagsPasswords)
{
    // The hook keeps a reference to this vector, while the attachment belongs to the fixture and
    // outlives the test body. The hook must therefore be cleared before the test returns.
    std::vector<fb::TraceEvent> events;
    auto& att = db.attachment();
    att.setTraceHook([&](const fb::TraceEvent& e) { events.push_back(e); });
    fb::Transaction tx(att);
    fb::Statement s(tx);
    s.prepare("select NAME from T where ID = ?");
    s.param(0u).set(1);
    s.execute();
    s.close();
    // Flagged for the word in its text, without setSensitive; no row has ID 0, so nothing changes.
    att.executeImmediate(tx, "update T set NAME = 'password' where ID = 0");
    fb::Statement secret(tx);
    // Set before prepare, because the Prepare event already carries the flag. The text below has
    // no telling word, so the flag can come from this call alone.
    secret.setSensitive(true);
    secret.prepare("select 1 from rdb$database");
    int extra = 0;
    // Added after the other statements have run, so the commit is the one event it counts.
    const int id = att.addTraceHook([&](const fb::TraceEvent&) { ++extra; });
    tx.commit();
    att.setTraceHook({});
    EXPECT_EQ(extra, 1);  // the commit, seen beside the primary hook
    att.removeTraceHook(id);
    // Runs with both hooks gone: extra stays at 1.
    db.execute("delete from T");
    EXPECT_EQ(extra, 1);

    // Returns the first event of that kind with exactly that text, or null. The pointers go into
    // the vector, and stay valid because no hook adds to it any more.
    auto find = [&](fb::TraceKind kind, const std::string& text) -> const fb::TraceEvent* {
        for (const auto& e : events)
            if (e.kind == kind && e.text == text) return &e;
        return nullptr;
    };
    ASSERT_TRUE(find(fb::TraceKind::Prepare, "select NAME from T where ID = ?"));
    ASSERT_TRUE(find(fb::TraceKind::Execute, "select NAME from T where ID = ?"));
    EXPECT_FALSE(find(fb::TraceKind::Execute, "select NAME from T where ID = ?")->sensitive);
    ASSERT_TRUE(find(fb::TraceKind::Transaction, "Start transaction"));
    ASSERT_TRUE(find(fb::TraceKind::Transaction, "Commit"));
    const auto* pw = find(fb::TraceKind::Statement, "update T set NAME = 'password' where ID = 0");
    ASSERT_TRUE(pw);
    EXPECT_TRUE(pw->sensitive);
    const auto* marked = find(fb::TraceKind::Prepare, "select 1 from rdb$database");
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->sensitive);
}

}  // namespace
