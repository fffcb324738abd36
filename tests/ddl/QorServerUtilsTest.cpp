// Database locations, reserved users, the server's programs, and backup and
// restore through the service manager (embedded: a local location).
#include <gtest/gtest.h>

#include <filesystem>

#include "FbStatement.h"
#include "FbTestSupport.h"
#include "QorServerUtils.h"

namespace {

// Checks that database locations split and join consistently, that reserved user names are
// recognised, that server programs are found, and that backups restore the same rows. The location
// cases are a table of inputs with their expected parts. The program tests plant small files in a
// temporary folder and point the search there, while the backup tests run the real service on
// temporary files and watch the callbacks, the Errors list and the exceptions.
struct SplitCase {
    const char* location;
    const char* protocol;
    const char* server;
    const char* path;
    TProtocol kind;
};

TEST(DatabaseLocations, SplitsEveryForm)
{
    const SplitCase cases[] = {
        {"\\\\fileserver\\data\\city.fdb", "net", "fileserver", "data\\city.fdb", NamedPipe},
        {"novell@sys:data/city.fdb", "spx", "novell", "sys:data/city.fdb", SPX},
        {"C:\\data\\city.fdb", "loc", "", "C:\\data\\city.fdb", Local},
        {"/var/lib/data/city.fdb", "loc", "", "/var/lib/data/city.fdb", Local},
        {"  dbhost:/var/lib/city.fdb  ", "tcp", "dbhost", "/var/lib/city.fdb", TCP},
        {"127.0.0.1/3051:/srv/c.fdb", "tcp", "127.0.0.1/3051", "/srv/c.fdb", TCP},
        {"", "loc", "", "", Local},
    };
    for (const SplitCase& c : cases) {
        std::string protocol, server, path;
        SplitDatabaseUrlText(c.location, protocol, server, path);
        EXPECT_EQ(protocol, c.protocol) << c.location;
        EXPECT_EQ(server, c.server) << c.location;
        EXPECT_EQ(path, c.path) << c.location;
        // Starts as TCP, so a Local, SPX or NamedPipe row passes only if the call really writes
        // the kind.
        TProtocol kind = TCP;
        SplitDatabaseUrl(c.location, server, path, kind);
        EXPECT_EQ(kind, c.kind) << c.location;
    }
}

TEST(DatabaseLocations, JoinsEveryFormAndRoundTrips)
{
    EXPECT_EQ(JoinDatabaseUrl(TCP, " dbhost ", " /srv/c.fdb "), "dbhost:/srv/c.fdb");
    EXPECT_EQ(JoinDatabaseUrl(SPX, "novell", "sys:c.fdb"), "novell@sys:c.fdb");
    EXPECT_EQ(JoinDatabaseUrl(NamedPipe, "fs", "d\\c.fdb"), "\\\\fs\\d\\c.fdb");
    EXPECT_EQ(JoinDatabaseUrl(Local, "ignored", "/srv/c.fdb"), "/srv/c.fdb");
    EXPECT_EQ(JoinDatabaseUrlText("TCP/IP", "h", "p"), "h:p");
    // A protocol text that is not known gives an empty location, not an exception or a guess.
    EXPECT_EQ(JoinDatabaseUrlText("xnet", "h", "p"), "");
    // For NamedPipe the joined text is \\srv\/a/b.fdb, so splitting must end the server at the
    // first backslash after it and leave the slash in the path. Local is the one kind that does
    // not return its server, because joining drops it.
    for (TProtocol kind : {TCP, SPX, NamedPipe, Local}) {
        std::string server, path;
        TProtocol back = TCP;
        SplitDatabaseUrl(JoinDatabaseUrl(kind, "srv", "/a/b.fdb"), server, path, back);
        EXPECT_EQ(back, kind);
        EXPECT_EQ(path, "/a/b.fdb");
        EXPECT_EQ(server, kind == Local ? "" : "srv");
    }
}

TEST(DatabaseLocations, PointsServiceAtTheServer)
{
    fb::ServiceParams params;
    // The host starts filled to show that it is replaced. The later local path must clear it
    // again, or the service call would still go to dbhost.
    params.host = "old";
    PointServiceAtDatabase("dbhost:/srv/c.fdb", params);
    EXPECT_EQ(params.host, "dbhost");
    PointServiceAtDatabase("/srv/c.fdb", params);
    EXPECT_EQ(params.host, "");
}

TEST(ReservedUsers, NamesInAnyCaseAndBlanks)
{
    for (const char* name : {"sysdba", "  SysDBA ", "VELNOR_METADATA", "velnor_operator", "Public"})
        EXPECT_TRUE(IsReservedDbUser(name)) << name;
    // The whole name has to match: a longer name such as sysdba2 is free, and a blank inside the
    // name is not ignored as blanks around it are.
    for (const char* name : {"", "jsmith", "sysdba2", "pub lic"}) EXPECT_FALSE(IsReservedDbUser(name)) << name;
    EXPECT_EQ(ReservedDbUserList(), "'sysdba','velnor_metadata','public','velnor_operator'");
}

TEST(ServerPrograms, FoundInTheSearchedFolders)
{
    qortest::TempDir dir;
    const std::string bin = dir.file("bin");
    std::filesystem::create_directories(bin);
    // Setting permissions replaces the whole mode, so each planted file is readable, writable and
    // executable by its owner alone.
    auto program = [&](const std::string& name) {
        qortest::writeFile(bin + "/" + name, "#!/bin/sh\n");
        std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
    };
    // The folder list stays in force for the later lookups, so the test ends by setting an empty
    // one. The first lookups run while the folder is still empty and must give empty strings, not
    // errors.
    SetServerProgramFolders({bin});
    EXPECT_EQ(FirebirdGuardianFile(), "");
    EXPECT_FALSE(FirebirdGuardianPresent());
    EXPECT_EQ(FirebirdBinFolder(), "");
    EXPECT_EQ(FirebirdInstanceFolder("DefaultInstance"), "");
    EXPECT_FALSE(FirebirdInstancePresent("DefaultInstance"));

    program("fbguard");
    program("gbak");
    program("firebird");
    EXPECT_EQ(FirebirdGuardianFile(), bin + "/fbguard");
    EXPECT_TRUE(FirebirdGuardianPresent());
    EXPECT_EQ(FirebirdBinFolder(), bin + "/");
    // An instance laid out as <folder>/bin/fbguard.
    EXPECT_EQ(FirebirdInstanceFolder("DefaultInstance"), dir.path().string() + "/");
    EXPECT_TRUE(FirebirdInstancePresent("DefaultInstance"));
    EXPECT_EQ(FirebirdInstanceFolder("Other"), "");
    // The fbguard planted in the same folder does not count as the Interbase guardian.
    EXPECT_EQ(InterbaseGuardianFile(), "");
    SetServerProgramFolders({});
}

TEST(ServerPrograms, LocalServerAnswersAsTheSocketDoes)
{
    // Whatever the machine runs, asking twice agrees and starting does nothing.
    const bool running = LocalServerRunning();
    StartLocalServer();
    EXPECT_EQ(LocalServerRunning(), running);
}

// A local location goes to the embedded engine's service manager.
TEST(BackupRestore, RoundTripGivesTheSameRows)
{
    qortest::TempDatabase db;
    db.execute("create table T (ID integer not null primary key, NAME varchar(20))");
    db.execute("insert into T values (1, 'O''Brien')");
    db.execute("insert into T values (2, 'second')");
    // The test's own connection is closed before the service works on the file. This matters most
    // for the restore, which replaces the database and cannot do so while it is in use.
    db.attachment().disconnect();

    TQorBackupRestore br;
    br.Protocol = Local;
    br.DatabasePath = db.path();
    br.UserName = "SYSDBA";
    br.Password = "masterkey";
    br.BackupFile = db.dir().file("city.fbk");
    // Counters rather than flags, so an event fired twice fails as well as one that never fires.
    int finished = 0, restored = 0;
    br.OnBackupFinished = [&](TQorBackupRestore& sender) {
        EXPECT_EQ(&sender, &br);
        ++finished;
    };
    br.OnRestoreDone = [&](TQorBackupRestore&) { ++restored; };
    br.RunBackup();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(br.Errors.empty());
    // A missing file makes file_size throw and an empty one fails the check. Either way the test
    // stops before it deletes the rows.
    ASSERT_TRUE(std::filesystem::file_size(br.BackupFile) > 0);

    // Restore over a changed database: the backup's rows come back.
    db.attachment().connect(db.params());
    // Without this delete the row check at the end would pass even if the restore had done
    // nothing.
    db.execute("delete from T");
    db.attachment().disconnect();
    br.RunRestore();
    EXPECT_EQ(restored, 1);

    db.attachment().connect(db.params());
    fb::Transaction tr(db.attachment());
    fb::Statement q(tr);
    q.prepare("select ID, NAME from T order by ID");
    std::string rows;
    // Builds one text from the ordered rows, id and name parted by a colon, so a lost, extra or
    // altered row shows in a single comparison.
    for (q.open(); !q.eof(); q.next()) rows += q.field(0u).asString() + ":" + q.field(1u).asString() + ";";
    q.close();
    tr.commit();
    EXPECT_EQ(rows, "1:O'Brien;2:second;");
    EXPECT_TRUE(br.CanRestore());
}

TEST(BackupRestore, FailuresRaiseWithTheServersLinesAndFireNothing)
{
    qortest::TempDir dir;
    TQorBackupRestore br;
    br.Protocol = Local;
    br.DatabasePath = dir.file("missing.fdb");
    br.UserName = "SYSDBA";
    br.BackupFile = dir.file("x.fbk");
    // One flag serves both events, since neither may fire in a failed run.
    bool fired = false;
    br.OnBackupFinished = [&](TQorBackupRestore&) { fired = true; };
    br.OnRestoreDone = [&](TQorBackupRestore&) { fired = true; };
    try {
        br.RunBackup();
        // FAIL records the failure and returns from the test, so a run that wrongly succeeds never
        // reaches the checks in the handler.
        FAIL() << "a backup of a missing database succeeded";
    } catch (const TQorBackupRestoreException& e) {
        EXPECT_EQ(e.Summary(), TQorBackupRestore::BackupFailedMessage);
        EXPECT_FALSE(e.Detail().empty());
        EXPECT_FALSE(br.Errors.empty());
    }
    br.BackupFile = dir.file("missing.fbk");
    try {
        br.RunRestore();
        FAIL() << "a restore of a missing backup succeeded";
    } catch (const TQorBackupRestoreException& e) {
        EXPECT_EQ(e.Summary(), TQorBackupRestore::RestoreFailedMessage);
    }
    EXPECT_FALSE(fired);
}

}  // namespace
