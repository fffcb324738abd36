// The service manager, embedded: backup and restore, server version, forced
// writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "FbServices.h"
#include "FbStatement.h"
#include "FbTestSupport.h"

namespace {

// The fields are host, user, password and role, in that order.
fb::ServiceParams embedded()
{
    return fb::ServiceParams{"", "SYSDBA", "masterkey", ""};
}

// Flattens each row to one text so two databases can be compared as plain vectors; ORDER BY makes
// the order repeatable. A null reads as empty text, so row 2 of the backup test becomes
// "2||-0.0001|".
std::vector<std::string> readRows(fb::Attachment& att)
{
    fb::Transaction tx(att);
    fb::Statement s(tx);
    s.prepare("select ID, NAME, AMOUNT, NOTE from T order by ID");
    std::vector<std::string> rows;
    // open() already stands on the first row, so eof() is tested before the first read and an
    // empty table gives an empty vector.
    for (s.open(); !s.eof(); s.next())
        rows.push_back(s["ID"].asString() + "|" + s["NAME"].asString() + "|" + s["AMOUNT"].asString() + "|" +
                       s["NOTE"].asString());
    return rows;
}

TEST(FbServices, BackupThenRestoreGivesTheSameRows)
{
    qortest::TempDatabase db;
    db.execute(
        "create table T (ID integer not null primary key, NAME varchar(20), AMOUNT numeric(18,4),"
        " NOTE blob sub_type text)");
    // Puts a non-ASCII byte in both a VARCHAR and a text blob, since a backup must carry both
    // unchanged.
    db.execute("insert into T values (1, 'Caf\xE9', 12.5, 'memo \xE9')");
    db.execute("insert into T values (2, null, -0.0001, null)");
    const auto before = readRows(db.attachment());
    // Stops here if the rows are missing; otherwise two empty results would compare as equal
    // later.
    ASSERT_EQ(before.size(), 2u);

    fb::ServiceManager svc(embedded());
    const std::string backupFile = db.dir().file("copy.fbk");
    std::vector<std::string> lines;
    svc.backup(db.path(), backupFile, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(std::filesystem::exists(backupFile));
    EXPECT_FALSE(lines.empty());

    const std::string restored = db.dir().file("restored.fdb");
    lines.clear();
    // The options are the replace flag and the page size; 16384 is checked on the restored copy
    // below.
    svc.restore(backupFile, restored, fb::RestoreOptions{false, 16384},
                [&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(lines.empty());
    fb::Attachment copy;
    fb::ConnectParams p = db.params();
    p.database = restored;
    copy.connect(p);
    EXPECT_EQ(readRows(copy), before);
    EXPECT_EQ(copy.pageSize(), 16384);
    // Lets go of the file before it is restored over; the same object connects again afterwards.
    copy.disconnect();

    // Without replace an existing file is kept; with it the file is rebuilt.
    EXPECT_THROW(svc.restore(backupFile, restored), fb::Error);
    svc.restore(backupFile, restored, fb::RestoreOptions{true, 0});
    copy.connect(p);
    EXPECT_EQ(readRows(copy), before);
    // Firebird drops the database of the current connection, so copy must still be attached here.
    copy.dropDatabase();
}

TEST(FbServices, BackupOfMissingDatabaseRaisesAndServerVersionAnswers)
{
    qortest::TempDir dir;
    fb::ServiceManager svc(embedded());
    std::vector<fb::TraceEvent> trace;
    svc.setTraceHook([&](const fb::TraceEvent& e) { trace.push_back(e); });
    EXPECT_THROW(svc.backup(dir.file("none.fdb"), dir.file("none.fbk")), fb::Error);
    // The hook must also report calls that end in an error, as the failed backup is the only one
    // so far.
    EXPECT_FALSE(trace.empty());
    EXPECT_NE(svc.serverVersion().find("3."), std::string::npos) << svc.serverVersion();
}

// A database made without forced writes gets them while a connection is
// open on it; the open connection and a new one both see them.
TEST(FbServices, ForcedWritesGoOnForADatabaseInUse)
{
    qortest::TempDir dir;
    fb::ConnectParams p;
    p.database = dir.file("fast.fdb");
    p.user = "SYSDBA";
    fb::Attachment open;
    // The last argument switches forced writes off, which the next check confirms before the
    // service changes them.
    open.createDatabase(p, 4096, "ISO8859_1", false);
    EXPECT_FALSE(open.forcedWrites());
    fb::ServiceManager svc(embedded());
    svc.setForcedWrites(p.database, true);
    // The open attachment must report the new state, not the one it was created with.
    EXPECT_TRUE(open.forcedWrites());
    fb::Attachment later;
    later.connect(p);
    EXPECT_TRUE(later.forcedWrites());
    // Firebird refuses to drop a database that others are attached to, so the second connection
    // leaves first.
    later.disconnect();
    open.dropDatabase();
}

}  // namespace
