// The service manager, embedded: backup and restore, server version. User
// accounts need a server (FB_TEST_SERVER names its host).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FbEvents.h"
#include "FbServices.h"
#include "FbStatement.h"
#include "FbTestSupport.h"

namespace {

fb::ServiceParams embedded()
{
    return fb::ServiceParams{"", "SYSDBA", "masterkey", ""};
}

std::vector<std::string> readRows(fb::Attachment& att)
{
    fb::Transaction tx(att);
    fb::Statement s(tx);
    s.prepare("select ID, NAME, AMOUNT, NOTE from T order by ID");
    std::vector<std::string> rows;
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
    db.execute("insert into T values (1, 'Caf\xE9', 12.5, 'memo \xE9')");
    db.execute("insert into T values (2, null, -0.0001, null)");
    const auto before = readRows(db.attachment());
    ASSERT_EQ(before.size(), 2u);

    fb::ServiceManager svc(embedded());
    const std::string backupFile = db.dir().file("copy.fbk");
    std::vector<std::string> lines;
    svc.backup(db.path(), backupFile, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(std::filesystem::exists(backupFile));
    EXPECT_FALSE(lines.empty());

    const std::string restored = db.dir().file("restored.fdb");
    lines.clear();
    svc.restore(backupFile, restored, fb::RestoreOptions{false, 16384},
                [&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(lines.empty());
    fb::Attachment copy;
    fb::ConnectParams p = db.params();
    p.database = restored;
    copy.connect(p);
    EXPECT_EQ(readRows(copy), before);
    EXPECT_EQ(copy.pageSize(), 16384);
    copy.disconnect();

    // Without replace an existing file is kept; with it the file is rebuilt.
    EXPECT_THROW(svc.restore(backupFile, restored), fb::Error);
    svc.restore(backupFile, restored, fb::RestoreOptions{true, 0});
    copy.connect(p);
    EXPECT_EQ(readRows(copy), before);
    copy.dropDatabase();
}

TEST(FbServices, BackupOfMissingDatabaseRaisesAndServerVersionAnswers)
{
    qortest::TempDir dir;
    fb::ServiceManager svc(embedded());
    std::vector<fb::TraceEvent> trace;
    svc.setTraceHook([&](const fb::TraceEvent& e) { trace.push_back(e); });
    EXPECT_THROW(svc.backup(dir.file("none.fdb"), dir.file("none.fbk")), fb::Error);
    EXPECT_FALSE(trace.empty());
    EXPECT_NE(svc.serverVersion().find("3."), std::string::npos) << svc.serverVersion();
}

struct ServerLogin {
    std::string host, user, password, role;
};

std::optional<ServerLogin> serverLogin()
{
    const char* host = std::getenv("FB_TEST_SERVER");
    if (!host || !*host) return std::nullopt;
    auto env = [](const char* name, const char* fallback) {
        const char* v = std::getenv(name);
        return std::string(v ? v : fallback);
    };
    return ServerLogin{host, env("FB_TEST_USER", "SYSDBA"), env("FB_TEST_PASSWORD", "masterkey"),
                       env("FB_TEST_ROLE", "")};
}

// Needs a running server: FB_TEST_SERVER="127.0.0.1", with FB_TEST_USER and
// FB_TEST_PASSWORD of an administrator (default SYSDBA/masterkey), FB_TEST_ROLE
// when it needs one (RDB$ADMIN).
TEST(FbServicesServer, UserAccounts)
{
    const char* host = std::getenv("FB_TEST_SERVER");
    if (!host || !*host) GTEST_SKIP() << "FB_TEST_SERVER is not set: no server to manage users on";
    const char* user = std::getenv("FB_TEST_USER");
    const char* password = std::getenv("FB_TEST_PASSWORD");
    const char* role = std::getenv("FB_TEST_ROLE");
    fb::ServiceManager svc(
        fb::ServiceParams{host, user ? user : "SYSDBA", password ? password : "masterkey", role ? role : ""});
    const std::string name = "QORTEST_USER";
    try {
        svc.deleteUser(name);
    } catch (const fb::Error&) {
    }
    svc.addUser(fb::UserInfo{name, "secret1", "First", "", "Last", false});
    auto find = [&]() -> std::optional<fb::UserInfo> {
        for (const auto& u : svc.listUsers())
            if (u.name == name) return u;
        return std::nullopt;
    };
    auto found = find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->firstName, "First");
    EXPECT_EQ(found->lastName, "Last");
    svc.modifyUser(fb::UserInfo{name, "", "Changed", "", "Last", false});
    EXPECT_EQ(find()->firstName, "Changed");

    // The account logs in through the server.
    qortest::TempDir dir;
    fb::Attachment att;
    fb::ConnectParams p{std::string(host) + ":" + dir.file("nope.fdb"), name, "wrong", "", "ISO8859_1", 3};
    try {
        att.connect(p);
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isLoginError()) << e.message();
    }
    svc.deleteUser(name);
    EXPECT_FALSE(find());
}

// Through the server: create, events over the network, shutdown and online.
TEST(FbServicesServer, RemoteDatabaseEventsAndShutdown)
{
    const auto login = serverLogin();
    if (!login) GTEST_SKIP() << "FB_TEST_SERVER is not set: no server to connect to";
    qortest::TempDir dir;
    const std::string path = dir.file("remote.fdb");
    fb::ConnectParams p{login->host + ":" + path, login->user, login->password, login->role, "ISO8859_1", 3};
    fb::Attachment att;
    att.createDatabase(p);
    att.executeImmediate("create table T (ID integer)");
    fb::Attachment listenerSide;
    listenerSide.connect(p);
    fb::EventListener listener(listenerSide, {"t_changed"});
    listener.registerEvents();
    att.executeImmediate("execute block as begin post_event 't_changed'; end");
    ASSERT_TRUE(listener.waitForPending(std::chrono::seconds(5)));
    const auto got = listener.takePending();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "t_changed");
    listenerSide.disconnect();
    att.disconnect();

    fb::ServiceManager svc(fb::ServiceParams{login->host, login->user, login->password, login->role});
    auto shutdownMode = [&] {
        fb::Transaction tx(att);
        fb::Statement s(tx);
        s.prepare("select mon$shutdown_mode from mon$database");
        s.open();
        return s.field(0u).asInt32();
    };
    svc.shutdownDatabase(path, 0);
    att.connect(p);  // an administrator still may
    EXPECT_NE(shutdownMode(), 0);
    att.disconnect();
    svc.bringOnline(path);
    att.connect(p);
    EXPECT_EQ(shutdownMode(), 0);
    att.dropDatabase();
}

}  // namespace
