// Server accounts and backups through a running Firebird server. The server
// is named by FB_TEST_SERVER ("127.0.0.1"), its administrator by
// FB_TEST_USER and the password in the file FB_TEST_PASSWORD_FILE (or
// FB_TEST_PASSWORD). Without a server the tests say why and skip, except
// under CI=true, where a missing server fails them. Every account a test
// makes is removed again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "FbServices.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptInterpreter.h"
#include "QorIbxAuthDM.h"
#include "QorServerUtils.h"
#include "ServerTestSupport.h"
#include "TestSupport.h"

namespace {

// A database with the security schema, made where the server can open it
// and reached through the server as its administrator.
class ServerSuiteDb {
public:
    explicit ServerSuiteDb(const qortest::ServerLogin& login) : login_(login)
    {
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
        path_ = dir_.file("suite.fdb");
        database.createDatabase(params(login.user, login.password), 4096, "ISO8859_1", false);
        // Each statement committed, as the schema manager does.
        fb::Transaction transaction(database);
        TIbxSqlScriptInterpreter script;
        script.SetDatabase(database, transaction);
        script.SetFileName(QOR_SECURITY_SCRIPT);
        script.AfterStatement = [&](TIbxSqlScriptInterpreter&) { transaction.commit(); };
        script.Run();
    }
    ~ServerSuiteDb()
    {
        try {
            if (!database.isConnected()) database.connect(params(login_.user, login_.password));
            database.dropDatabase();
        } catch (const std::exception&) {
        }
    }
    fb::ConnectParams params(const std::string& user, const std::string& password) const
    {
        fb::ConnectParams p;
        p.database = login_.host + ":" + path_;
        p.user = user;
        p.password = password;
        return p;
    }
    const std::string& path() const { return path_; }
    const qortest::TempDir& dir() const { return dir_; }
    fb::Attachment database;

private:
    qortest::ServerLogin login_;
    qortest::TempDir dir_;
    std::string path_;
};

// Removes the test's accounts whatever happens.
struct AccountCleanup {
    fb::ServiceManager service;
    std::vector<std::string> names;
    ~AccountCleanup()
    {
        for (const std::string& name : names) {
            try {
                service.deleteUser(name);
            } catch (const std::exception&) {
            }
        }
    }
};

bool canLogIn(const ServerSuiteDb& db, const std::string& user, const std::string& password)
{
    fb::Attachment att;
    try {
        att.connect(db.params(user, password));
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isLoginError()) << e.message();
        return false;
    }
    att.disconnect();
    return true;
}

TEST(SecurityServer, AccountsFollowTheUsersTableAndLeaveForeignAccountsAlone)
{
    QOR_REQUIRE_SERVER(login);
    AccountCleanup cleanup{fb::ServiceManager(fb::ServiceParams{login.host, login.user, login.password, ""}),
                           {"QORTEST_ANNE", "QORTEST_BOB", "QORTEST_FOREIGN"}};
    for (const std::string& name : cleanup.names) {
        try {
            cleanup.service.deleteUser(name);
        } catch (const std::exception&) {
        }
    }
    // Another organisation's account on the same server.
    cleanup.service.addUser(fb::UserInfo{"QORTEST_FOREIGN", "foreign-pw", "Other", "", "Org", false});

    ServerSuiteDb db(login);
    db.database.executeImmediate("insert into SY_ATH_RIGHTS values ('cr_edit_receipts', 'Edit receipts')");
    db.database.executeImmediate("insert into SY_ATH_GROUPS values ('CR_CLERKS', 'Clerks')");
    db.database.executeImmediate("insert into SY_ATH_GROUPS_RIGHTS values ('CR_CLERKS', 'cr_edit_receipts')");

    std::vector<std::string> shown;
    {
        TQorIbxAuthDataModule auth(db.database, "cr");
        auth.OnShowException = [&](const std::exception& e) { shown.push_back(e.what()); };
        auth.LoadSecurityData();
        ASSERT_TRUE(auth.UsersCDS.Active());
        EXPECT_FALSE(auth.UsersCDS.Find("QORTEST_FOREIGN"));
        auth.UsersCDS.Append({"qortest_anne", "Anne", "Lee", true, true});
        auth.UsersCDS.Append({"qortest_bob", "Bob", "Ray", true, true});
        auth.PasswordSH->Strings().add("QORTEST_ANNE=it's-anne");
        auth.AssignGroupsToUser("qortest_anne", qor::StringList{"qortest_anne=CR_CLERKS"});
        auth.SaveSecurityData();
        ASSERT_TRUE(shown.empty()) << shown.front();

        // Anne got an account of this database; Bob, without a password, none.
        const auto accounts = auth.ListServerAccounts();
        ASSERT_EQ(accounts.size(), 1u);
        EXPECT_EQ(accounts[0].UserName, "QORTEST_ANNE");
        EXPECT_EQ(accounts[0].FirstName, "Anne");
        // The reload found the account again under the table's spelling.
        EXPECT_TRUE(auth.UsersCDS.Find("qortest_anne"));
        EXPECT_FALSE(auth.UsersCDS.Find("QORTEST_ANNE"));
    }
    EXPECT_TRUE(canLogIn(db, "qortest_anne", "it's-anne"));
    EXPECT_FALSE(canLogIn(db, "qortest_anne", "wrong"));
    EXPECT_FALSE(canLogIn(db, "qortest_bob", "anything"));

    // Anne, connected with her own account, holds her group's right.
    {
        fb::Attachment anne;
        anne.connect(db.params("qortest_anne", "it's-anne"));
        TQorIbxAuthDataModule auth(anne, "cr");
        EXPECT_TRUE(auth.HasRight("cr_edit_receipts"));
        EXPECT_TRUE(auth.IsApplicationMember("cr"));
        EXPECT_FALSE(auth.HasRight("sy_admin_auth"));
    }

    // A new password; then Anne is removed and her account goes with her.
    {
        TQorIbxAuthDataModule auth(db.database, "cr");
        auth.OnShowException = [&](const std::exception& e) { shown.push_back(e.what()); };
        auth.LoadSecurityData();
        auth.PasswordSH->Strings().add("QORTEST_ANNE=second");
        auth.SaveSecurityData();
        EXPECT_TRUE(canLogIn(db, "qortest_anne", "second"));
        EXPECT_FALSE(canLogIn(db, "qortest_anne", "it's-anne"));

        auth.RemoveUser("qortest_anne");
        auth.SaveSecurityData();
        EXPECT_TRUE(auth.ListServerAccounts().empty());
        ASSERT_TRUE(shown.empty()) << shown.front();
    }
    EXPECT_FALSE(canLogIn(db, "qortest_anne", "second"));
    // The other organisation's account is still there.
    EXPECT_TRUE(canLogIn(db, "qortest_foreign", "foreign-pw"));
}

TEST(SecurityServer, BackupAndRestoreThroughTheServerGiveTheSameRows)
{
    QOR_REQUIRE_SERVER(login);
    ServerSuiteDb db(login);
    db.database.executeImmediate("insert into SY_ATH_USERS values ('jsmith', 'John', 'O''Neil')");
    db.database.disconnect();

    TQorBackupRestore br;
    br.Protocol = TCP;
    br.ServerName = login.host;
    br.DatabasePath = db.path();
    br.UserName = login.user;
    br.Password = login.password;
    br.BackupFile = db.dir().file("suite.fbk");
    bool backedUp = false, restored = false;
    br.OnBackupFinished = [&](TQorBackupRestore&) { backedUp = true; };
    br.OnRestoreDone = [&](TQorBackupRestore&) { restored = true; };
    br.RunBackup();
    EXPECT_TRUE(backedUp);

    db.database.connect(db.params(login.user, login.password));
    db.database.executeImmediate("delete from SY_ATH_USERS where USER_CODE = 'jsmith'");
    db.database.disconnect();
    br.RunRestore();
    EXPECT_TRUE(restored);

    db.database.connect(db.params(login.user, login.password));
    fb::Transaction tr(db.database);
    fb::Statement q(tr);
    q.prepare("select USER_CODE, LAST_NAME from SY_ATH_USERS order by USER_CODE");
    std::string rows;
    for (q.open(); !q.eof(); q.next()) rows += q.field(0u).asString() + "/" + q.field(1u).asString() + ";";
    q.close();
    tr.commit();
    EXPECT_EQ(rows, "SYSDBA/SYSDBA;jsmith/O'Neil;");
}

TEST(SecurityServer, ALocalServerIsSeen)
{
    QOR_REQUIRE_SERVER(login);
    if (login.host != "127.0.0.1" && login.host != "localhost") GTEST_SKIP() << "the test server is not local";
    (void)login;
    EXPECT_TRUE(LocalServerRunning());
}

}  // namespace
