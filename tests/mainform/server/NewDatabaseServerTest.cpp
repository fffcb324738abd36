// The new-database wizard's writing steps against a running server: the
// users of a database on a server get accounts tagged for that database,
// log in with their passwords, are in their groups and hold their grants;
// an account of the same name that another database or the server owns is
// reported by name and left as it was. Every account made is removed again.
#include <gtest/gtest.h>

#include <filesystem>

#include "FbServices.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptInterpreter.h"
#include "QorIbxAuthDM.h"
#include "QorNewDatabaseDM.h"
#include "ServerTestSupport.h"
#include "TestSupport.h"

namespace {

// A database with the security schema on the server, as its administrator.
class NewDbServerSuite {
public:
    explicit NewDbServerSuite(const qortest::ServerLogin& login) : login_(login)
    {
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
        path_ = dir_.file("new.fdb");
        database.createDatabase(params(login.user, login.password), 4096, "ISO8859_1", false);
        fb::Transaction transaction(database);
        TIbxSqlScriptInterpreter script;
        script.SetDatabase(database, transaction);
        script.SetFileName(QOR_SECURITY_SCRIPT);
        script.AfterStatement = [&](TIbxSqlScriptInterpreter&) { transaction.commit(); };
        script.Run();
    }
    ~NewDbServerSuite()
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
    fb::Attachment database;

private:
    qortest::ServerLogin login_;
    qortest::TempDir dir_;
    std::string path_;
};

struct NewDbAccountCleanup {
    fb::ServiceManager service;
    std::vector<std::string> names;
    void removeAll()
    {
        for (const std::string& name : names) {
            try {
                service.deleteUser(name);
            } catch (const std::exception&) {
            }
        }
    }
    ~NewDbAccountCleanup() { removeAll(); }
};

// The first column of every row, joined with "|".
std::string newDbServerColumn(fb::Attachment& db, const std::string& sql)
{
    fb::Transaction t(db);
    t.start();
    fb::Statement q(t);
    q.prepare(sql);
    std::string out;
    for (q.open(); !q.eof(); q.next()) out += (out.empty() ? "" : "|") + q.field(0u).asTrimmedString();
    q.close();
    t.commit();
    return out;
}

}  // namespace

TEST(NewDatabaseServer, UsersGetTaggedAccountsAndAnotherDatabasesAccountIsLeftAlone)
{
    QOR_REQUIRE_SERVER(login);
    NewDbAccountCleanup cleanup{fb::ServiceManager(fb::ServiceParams{login.host, login.user, login.password, ""}),
                                {"QORNEW_ANNE", "QORNEW_SHARED"}};
    cleanup.removeAll();
    // Another organisation's login of the same name as one of the new users.
    cleanup.service.addUser(fb::UserInfo{"QORNEW_SHARED", "theirs1", "Other", "", "Org", false});

    NewDbServerSuite db(login);
    std::vector<std::string> shown;
    TQorNewDatabaseDataModule module;
    module.UsersCDS.Append({"QORNEW_ANNE", "Anne", "Lee", true, true});
    module.UsersCDS.Append({"QORNEW_SHARED", "Mine", "Mine", true, true});
    module.PasswordSH.setValue("QORNEW_ANNE", "anne1");
    module.PasswordSH.setValue("QORNEW_SHARED", "mine1");
    module.GroupUsersCDS.push_back({"QORNEW_ANNE", "CR_ADMINS"});
    {
        TQorIbxAuthDataModule auth(db.database, "cr");
        auth.OnShowException = [&](const std::exception& e) { shown.push_back(e.what()); };
        module.WriteUsers(db.database);
        module.WriteGroupAssignments(db.database);
        module.WriteServerAccounts(login.host, auth);
        module.RunPrivilegeGrantLines(auth);

        const auto accounts = auth.ListServerAccounts();
        ASSERT_EQ(accounts.size(), 1u);
        EXPECT_EQ(accounts[0].UserName, "QORNEW_ANNE");
    }
    // The clash is named; the other database's login still works as before.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("QORNEW_SHARED"), std::string::npos) << shown[0];
    {
        fb::Attachment theirs;
        EXPECT_NO_THROW(theirs.connect(db.params("QORNEW_SHARED", "theirs1")));
    }
    // Anne logs in with her password, is in her group and may read the tables.
    fb::Attachment anne;
    anne.connect(db.params("qornew_anne", "anne1"));
    EXPECT_EQ(newDbServerColumn(anne, "select GROUP_CODE from SY_ATH_GROUPS_USERS where USER_CODE = 'QORNEW_ANNE'"),
              "CR_ADMINS");
    TQorIbxAuthDataModule asAnne(anne, "cr");
    EXPECT_TRUE(asAnne.IsApplicationMember("cr"));
    anne.disconnect();
    EXPECT_EQ(newDbServerColumn(db.database, "select USER_CODE from SY_ATH_USERS order by 1"),
              "QORNEW_ANNE|QORNEW_SHARED|SYSDBA|velnor_operator");
}
