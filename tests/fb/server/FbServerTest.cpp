// Tests that need a running Firebird server (see ServerTestSupport.h for how
// the login is handed over); skipped with the reason when there is none,
// failed under CI.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

#include <cstdlib>
#include <optional>

#include "FbEvents.h"
#include "FbServices.h"
#include "FbStatement.h"
#include "FbTestSupport.h"

namespace {

TEST(FbServicesServer, UserAccounts)
{
    QOR_REQUIRE_SERVER(srv);
    const auto* login = &srv;
    fb::ServiceManager svc(fb::ServiceParams{login->host, login->user, login->password, login->role});
    const std::string name = "QORTEST_USER";
    // Removes an account left behind by an earlier run; the error raised when there is none is
    // expected and ignored.
    try {
        svc.deleteUser(name);
    } catch (const fb::Error&) {
    }
    svc.addUser(fb::UserInfo{name, "secret1", "First", "", "Last", false});
    // Asks the server for the list on each call, so every find() shows the accounts as they are at
    // that moment.
    auto find = [&]() -> std::optional<fb::UserInfo> {
        for (const auto& u : svc.listUsers())
            if (u.name == name) return u;
        return std::nullopt;
    };
    auto found = find();
    // Must hold before found is dereferenced below.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->firstName, "First");
    EXPECT_EQ(found->lastName, "Last");
    svc.modifyUser(fb::UserInfo{name, "", "Changed", "", "Last", false});
    EXPECT_EQ(find()->firstName, "Changed");

    // The account logs in through the server.
    qortest::TempDir dir;
    fb::Attachment att;
    // Both the password and the file are wrong on purpose: the server has to refuse the login
    // rather than report a missing database.
    fb::ConnectParams p{login->host + ":" + dir.file("nope.fdb"), name, "wrong", "", "ISO8859_1", 3};
    try {
        att.connect(p);
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isLoginError()) << e.message();
    }
    // Cleans up the account, and the check after it proves that deletion works.
    svc.deleteUser(name);
    EXPECT_FALSE(find());
}

// Through the server: create, events over the network, shutdown and online.
TEST(FbServicesServer, RemoteDatabaseEventsAndShutdown)
{
    QOR_REQUIRE_SERVER(srv);
    const auto* login = &srv;
    qortest::TempDir dir;
    // The path is made on this machine but opened by the server, so both must see the same
    // directory.
    const std::string path = dir.file("remote.fdb");
    fb::ConnectParams p{login->host + ":" + path, login->user, login->password, login->role, "ISO8859_1", 3};
    fb::Attachment att;
    att.createDatabase(p);
    att.executeImmediate("create table T (ID integer)");
    fb::Attachment listenerSide;
    listenerSide.connect(p);
    fb::EventListener listener(listenerSide, {"t_changed"});
    listener.registerEvents();
    // Firebird delivers events only on commit, so this form without a transaction has to commit by
    // itself.
    att.executeImmediate("execute block as begin post_event 't_changed'; end");
    ASSERT_TRUE(listener.waitForPending(std::chrono::seconds(5)));
    const auto got = listener.takePending();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "t_changed");
    listenerSide.disconnect();
    // Both connections are closed before the shutdown, so none of this test's own stands in its
    // way.
    att.disconnect();

    fb::ServiceManager svc(fb::ServiceParams{login->host, login->user, login->password, login->role});
    // Captures att by reference and needs it connected when called. Each call starts a new
    // transaction, because Firebird's monitoring tables show one fixed snapshot per transaction.
    auto shutdownMode = [&] {
        fb::Transaction tx(att);
        fb::Statement s(tx);
        s.prepare("select mon$shutdown_mode from mon$database");
        s.open();
        return s.field(0u).asInt32();
    };
    // The service takes the bare path, as the host was already given in its parameters;
    // attachments use host:path.
    svc.shutdownDatabase(path, 0);
    att.connect(p);  // an administrator still may
    EXPECT_NE(shutdownMode(), 0);
    att.disconnect();
    svc.bringOnline(path);
    att.connect(p);
    // Mode 0 means the database is fully online again.
    EXPECT_EQ(shutdownMode(), 0);
    att.dropDatabase();
}

}  // namespace
