// The metadata database of a running server and the alias databases on it.
// FB_TEST_SERVER names the server; FB_TEST_PASSWORD_FILE holds SYSDBA's
// password and FB_TEST_METADATA_PASSWORD_FILE the velnor_metadata
// account's (scripts/fb-server.sh start makes both, and the metadata
// database). Skipped with the reason when no server is given, failed under CI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "FbStatement.h"
#include "QorDebug.h"
#include "QorMetadataServices.h"
#include "SchemaTestDb.h"
#include "ServerTestSupport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The host and the two passwords the tests work with: `sysdba` for direct statements on the
// server, `metadata` for the account the services log in with.
struct Server {
    std::string host, sysdba, metadata;
};

// An unset and an empty FB_TEST_SERVER both give nullopt. The password files are read only after
// that check, so a run without a server doesn't need them.
std::optional<Server> server()
{
    const char* host = std::getenv("FB_TEST_SERVER");
    if (!host || !*host) return std::nullopt;
    return Server{host, qortest::secretFromFile("FB_TEST_PASSWORD_FILE"),
                  qortest::secretFromFile("FB_TEST_METADATA_PASSWORD_FILE")};
}

// A macro because FAIL and GTEST_SKIP return from the function they stand in; inside a helper they
// would end only the helper and the test would go on. It also declares `s` in the test's own
// scope.
#define REQUIRE_METADATA_SERVER(s)                                                       \
    const auto s = server();                                                             \
    if (!s) {                                                                            \
        if (std::getenv("CI")) FAIL() << "CI runs without FB_TEST_SERVER";               \
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no server with a metadata database"; \
    }

class MetadataServer : public ::testing::Test {
protected:
    // Without a server this returns quietly and leaves `login` empty; REQUIRE_METADATA_SERVER in
    // the test body then skips or fails. The cleanup also runs before the test, as an aborted run
    // can leave 'tst' rows behind.
    void SetUp() override
    {
        if (!(login = server())) return;
        setenv("VELNOR_METADATA_PASSWORD", login->metadata.c_str(), 1);
        cleanup();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped test, where there is nothing to clean up and `login`
        // must not be dereferenced.
        if (!login) return;
        cleanup();
        unsetenv("VELNOR_METADATA_PASSWORD");
        unsetenv("VELNOR_FACTORY_SYSDBA_PASSWORD");
    }
    // Runs statements on the server's metadata database as SYSDBA.
    void metadata(const std::string& sql)
    {
        fb::Attachment a;
        a.connect({login->host + ":velnor_metadata.fdb", "SYSDBA", login->sysdba, "", "ISO8859_1", 3});
        a.executeImmediate(sql);
        a.disconnect();
    }
    void cleanup()
    {
        // Each entry is a table with its suite column, giving for example "delete from DB_ALIASES
        // where ALIAS_SUITE = 'tst'". Rows of other suites stay untouched.
        for (const char* t :
             {"DB_ALIASES where ALIAS_SUITE", "DB_ARCHIVES where ALIAS_SUITE", "DB_FOLDERS where FOLDER_SUITE"})
            metadata(std::string("delete from ") + t + " = 'tst'");
    }
    template <class Service>
    void point(Service& service)
    {
        // The suite is set first because ChangeServer is the call that reaches the server: with a
        // wrong password it throws.
        service.ChangeSuite("tst");
        service.ChangeServer(login->host);
    }
    std::optional<Server> login;
};

TEST_F(MetadataServer, TheMetadataAccountReadsAndWritesThroughTheServices)
{
    REQUIRE_METADATA_SERVER(s);
    TQorDbAliasService aliases;
    point(aliases);
    // Holds only because SetUp has deleted the suite's rows.
    EXPECT_EQ(aliases.Aliases.Count(), 0);
    aliases.AddAlias("SrvMain", "/data/srv.fdb", true);
    aliases.ReloadAliasList();
    EXPECT_EQ(aliases.ServerQualifiedPath("SrvMain"), s->host + ":/data/srv.fdb");
    aliases.RemoveAlias("SrvMain", true);
    aliases.ReloadAliasList();
    EXPECT_EQ(aliases.Aliases.Count(), 0);
    EXPECT_FALSE(MetadataStorage().Active());

    TQorOsOptionsService os;
    point(os);
    EXPECT_EQ(os.FolderSeparator, "/");
}

TEST_F(MetadataServer, AWrongMetadataPasswordIsRefusedByTheServer)
{
    REQUIRE_METADATA_SERVER(s);
    // Replaces the password SetUp has put there, before the service makes its first connection.
    setenv("VELNOR_METADATA_PASSWORD", "wrong-one", 1);
    TQorDbAliasService aliases;
    aliases.ChangeSuite("tst");
    EXPECT_THROW(aliases.ChangeServer(s->host), fb::Error);
    EXPECT_FALSE(MetadataStorage().Active());
}

// A new install: no environment, a machine option file made by the script
// the program ships, and the metadata account as the server's setup made it.
TEST_F(MetadataServer, AFreshInstallReachesTheMetadataDatabaseWithTheShippedSettings)
{
    REQUIRE_METADATA_SERVER(s);
    // Takes away what SetUp has set, so the password has to come from the option file opened
    // below.
    unsetenv("VELNOR_METADATA_PASSWORD");
    qortest::ScopedProgramOptions program;
    program.OpenFreshMachineOptions();
    qortest::TempDir logs;
    // The log name outlives this test, so it is kept and put back before `logs` goes out of scope.
    const std::string savedLog = LogFileName();
    SetLogFileName(logs.file("cr.log"));
    TQorDbAliasService aliases;
    point(aliases);
    aliases.AddAlias("Fresh", "/data/fresh.fdb", true);
    aliases.ReloadAliasList();
    EXPECT_EQ(aliases.ServerQualifiedPath("Fresh"), s->host + ":/data/fresh.fdb");
    aliases.RemoveAlias("Fresh", true);
    SetLogFileName(savedLog);
    // Never written to the log.
    const std::string log = fs::exists(logs.file("cr.log")) ? qortest::readFile(logs.file("cr.log")) : "";
    EXPECT_EQ(log.find(MetadataPassword()), std::string::npos);
}

// Alias databases made, backed up, restored and dropped by the server.
class AliasDatabasesOnServer : public MetadataServer {
protected:
    // The base SetUp comes first: it fills `login`, and its cleanup would delete the DB_FOLDERS
    // row inserted here.
    void SetUp() override
    {
        MetadataServer::SetUp();
        if (!login) return;
        // The server writes the databases and backups into this folder.
        fs::permissions(dir.path(), fs::perms::all);
        fs::create_directories(dir.path() / "arch");
        fs::permissions(dir.path() / "arch", fs::perms::all);
        // The trailing slash matters, as file names are appended directly: folder + "SrvMain.fdb".
        folder = dir.path().string() + "/";
        metadata("insert into DB_FOLDERS values ('tst', '" + folder + "', '" + folder + "arch/', '', '')");
    }
    fb::ConnectParams sysdbaOn(const std::string& path) const
    {
        return {login->host + ":" + path, "SYSDBA", login->sysdba, "", "ISO8859_1", 3};
    }
    // Connects and disconnects for each statement, so that no attachment of the test is left open
    // when a restore or drop follows.
    void execute(const std::string& path, const std::string& sql)
    {
        fb::Attachment a;
        a.connect(sysdbaOn(path));
        a.executeImmediate(sql);
        a.disconnect();
    }
    // Joins the values in ascending order without a separator: rows 1 and 3 give "13".
    std::string rows(const std::string& path)
    {
        fb::Attachment a;
        a.connect(sysdbaOn(path));
        std::string out;
        {
            // The inner block ends the statement and the transaction before the attachment
            // disconnects.
            fb::Transaction t(a);
            fb::Statement q(t);
            q.prepare("select N from T order by N");
            for (q.open(); !q.eof(); q.next()) out += q.field(0).asString();
            q.close();
            t.commit();
        }
        a.disconnect();
        return out;
    }
    // The OS options row must hold SYSDBA's password for the administrator's work.
    bool administratorKnown()
    {
        TQorOsOptionsService os;
        point(os);
        return os.AdministratorPassword == login->sysdba;
    }
    qortest::TempDir dir;
    std::string folder;
};

// Use after REQUIRE_METADATA_SERVER, since administratorKnown dereferences `login`.
#define REQUIRE_ADMINISTRATOR()                                                                            \
    if (!administratorKnown()) {                                                                           \
        if (std::getenv("CI")) FAIL() << "OS_OPTIONS does not hold the server's SYSDBA password";          \
        GTEST_SKIP() << "OS_OPTIONS does not hold this server's SYSDBA password (a server started before " \
                        "the metadata setup, with a longer password)";                                     \
    }

TEST_F(AliasDatabasesOnServer, BackupRestoreAndAFailedRestoreLeavesTheLiveDatabase)
{
    REQUIRE_METADATA_SERVER(s);
    REQUIRE_ADMINISTRATOR();
    TQorDbAliasService aliases;
    point(aliases);
    aliases.CreateAliasDatabase("SrvMain");
    const std::string live = aliases.PathOfAlias("SrvMain");
    ASSERT_EQ(live, folder + "SrvMain.fdb");
    execute(live, "create table T (N integer)");
    execute(live, "insert into T values (1)");

    TQorDbArchiveService archives;
    point(archives);
    // The backup holds row 1 only; row 2 is inserted afterwards, so its absence after the restore
    // shows that the data came from the archive.
    archives.MakeBackup("SrvMain", "server backup", "");
    execute(live, "insert into T values (2)");
    archives.ReloadArchives();
    const TQorDbArchive* made = nullptr;
    // MakeBackup chooses the stamp, so it is looked up in the list. `made` points into that list
    // and is used before the next ReloadArchives.
    for (int i = 0; i < archives.Archives.Count(); ++i)
        if (archives.Archives.ArchiveAt(i).Suite == "tst") made = &archives.Archives.ArchiveAt(i);
    ASSERT_NE(made, nullptr);
    archives.RestoreArchive("SrvMain", made->Stamp);
    EXPECT_EQ(rows(live), "1");

    // A broken archive: the live database keeps its data and stays online.
    execute(live, "insert into T values (3)");
    const std::string broken = folder + "arch/broken.fbk";
    qortest::writeFile(broken, "no backup at all");
    const qor::DateTime stamp = qor::DateTime::fromDateTime(2024, 2, 3, 4, 5, 6);
    // Recorded by hand with a fixed stamp, so that RestoreArchive finds the unusable file under
    // it.
    archives.RecordArchive("SrvMain", broken, "broken", stamp);
    archives.ReloadArchives();
    EXPECT_THROW(archives.RestoreArchive("SrvMain", stamp), std::exception);
    EXPECT_EQ(rows(live), "13");
    int trials = 0;
    // Counts the files beginning with "SrvMain-" that a failed restore might leave beside the live
    // database. "SrvMain.fdb" doesn't match, because a dot follows the name.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("SrvMain-", 0) == 0) ++trials;
    EXPECT_EQ(trials, 0);

    aliases.DropAliasDatabase("SrvMain");
    EXPECT_FALSE(fs::exists(live));
}

// Passes its passwords directly, so it doesn't need the OS options row. With both passwords wrong
// the drop throws and the file stays; once the factory password is right, the same call succeeds.
TEST_F(AliasDatabasesOnServer, AWrongAdministratorPasswordFallsBackToTheFactoryOne)
{
    REQUIRE_METADATA_SERVER(s);
    TQorDbAliasService aliases;
    point(aliases);
    const std::string path = folder + "Dropped.fdb";
    aliases.CreateDatabaseFile(path, "SYSDBA", s->sysdba);
    setenv("VELNOR_FACTORY_SYSDBA_PASSWORD", "also-wrong", 1);
    EXPECT_THROW(aliases.DropDatabaseFile(path, "sysdba", "wrong"), fb::Error);
    EXPECT_TRUE(fs::exists(path));
    setenv("VELNOR_FACTORY_SYSDBA_PASSWORD", s->sysdba.c_str(), 1);
    aliases.DropDatabaseFile(path, "sysdba", "wrong");
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
