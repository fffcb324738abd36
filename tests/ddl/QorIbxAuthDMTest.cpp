// Users, groups and rights against a suite database built by the schema
// manager. The embedded engine takes any user name, so each test connects as
// the user it needs. Server accounts are recorded here, not made: the
// statements are checked as text, and the server tests run them for real.
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTreeView>
#include <functional>
#include <memory>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorExceptionReport.h"
#include "QorExceptions.h"
#include "QorForms.h"
#include "QorIbxAuthDM.h"
#include "QorIbxDM.h"
#include "SchemaTestDb.h"

namespace {

// Records the account statements and answers a given account list.
class RecordingAuth : public TQorIbxAuthDataModule {
public:
    RecordingAuth(fb::Attachment& database, const std::string& appCode) : TQorIbxAuthDataModule(database, appCode)
    {
        OnShowException = [this](const std::exception& e) { shown.push_back(e.what()); };
    }
    std::vector<TServerAccount> ListServerAccounts() override
    {
        ++listed;
        return accounts;
    }
    void ExecuteAccountSql(const std::string& sql, bool carriesPassword) override
    {
        statements.push_back(sql);
        sensitive.push_back(carriesPassword);
    }
    std::vector<TServerAccount> accounts;
    std::vector<std::string> statements;
    std::vector<bool> sensitive;
    std::vector<std::string> shown;
    int listed = 0;
};

class AuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schema seeds the programs' rights; these tests make their own.
        for (const char* sql : {
                 "delete from SY_ATH_GROUPS_RIGHTS where GROUP_CODE = 'CR_ADMINS'",
                 "delete from SY_ATH_GROUPS where GROUP_CODE = 'CR_ADMINS'",
                 "delete from SY_ATH_RIGHTS where RIGHT_CODE <> 'sy_admin_auth'",
                 "insert into SY_ATH_RIGHTS values ('cr_edit_receipts', 'Edit receipts')",
                 "insert into SY_ATH_RIGHTS values ('CR_Process_Deposits', 'Process deposits')",
                 "insert into SY_ATH_RIGHTS values ('gl_post', 'Post the ledger')",
                 "insert into SY_ATH_GROUPS values ('CR_CLERKS', 'Clerks')",
                 "insert into SY_ATH_GROUPS values ('cr_managers', 'Managers')",
                 "insert into SY_ATH_GROUPS values ('GL_USERS', 'Ledger')",
                 "insert into SY_ATH_USERS values ('jsmith', 'John', 'Smith')",
                 "insert into SY_ATH_USERS values ('mjones', 'Mary', 'Jones')",
                 "insert into SY_ATH_USERS values ('o''brien', 'Pat', 'O''Brien')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('CR_CLERKS', 'cr_edit_receipts')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('cr_managers', 'CR_Process_Deposits')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('cr_managers', 'cr_edit_receipts')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('GL_USERS', 'gl_post')",
                 "insert into SY_ATH_GROUPS_USERS values ('CR_CLERKS', 'jsmith')",
                 "insert into SY_ATH_GROUPS_USERS values ('GL_USERS', 'jsmith')",
                 "insert into SY_ATH_GROUPS_USERS values ('cr_managers', 'mjones')",
                 "insert into SY_ATH_GROUPS_USERS values ('CR_CLERKS', 'o''brien')",
                 "insert into SY_ATH_GROUPS_USERS values ('GL_USERS', 'o''brien')",
             })
            db.execute(sql);
    }

    // A connection of the user (the embedded engine takes the name as given).
    fb::Attachment& connectAs(const std::string& user)
    {
        auto att = std::make_unique<fb::Attachment>();
        fb::ConnectParams p = db.params();
        p.user = user;
        att->connect(p);
        connections.push_back(std::move(att));
        return *connections.back();
    }

    // The rows as "a,b;c,d;", read by the owner or on a user's connection.
    std::string query(const std::string& sql) { return query(db.attachment(), sql); }
    std::string query(fb::Attachment& on, const std::string& sql)
    {
        fb::Transaction tr(on);
        fb::Statement q(tr);
        q.prepare(sql);
        std::string rows;
        for (q.open(); !q.eof(); q.next()) {
            for (unsigned i = 0; i < q.fieldCount(); ++i) rows += (i ? "," : "") + q.field(i).asTrimmedString();
            rows += ";";
        }
        q.close();
        tr.commit();
        return rows;
    }

    qortest::SchemaDatabase db;
    std::vector<std::unique_ptr<fb::Attachment>> connections;
};

TEST_F(AuthTest, RightsAndMembershipAreCachedUntilEmptied)
{
    RecordingAuth auth(connectAs("JSMITH"), "cr");
    EXPECT_EQ(QorIbxAuthDataModule(), &auth);
    EXPECT_TRUE(auth.HasRight("cr_edit_receipts"));
    EXPECT_FALSE(auth.HasRight("cr_process_deposits"));
    EXPECT_FALSE(auth.HasRight("sy_admin_auth"));
    EXPECT_TRUE(auth.IsApplicationMember("cr"));
    EXPECT_TRUE(auth.IsApplicationMember("gl"));
    EXPECT_FALSE(auth.IsApplicationMember("ap"));

    // Taken away in the database: the answers come from the caches, in any case.
    db.execute("delete from SY_ATH_GROUPS_USERS where USER_CODE = 'jsmith'");
    EXPECT_TRUE(auth.HasRight("CR_EDIT_RECEIPTS"));
    EXPECT_TRUE(auth.IsApplicationMember("cr"));
    EXPECT_EQ(auth.PermissionsCache->Strings().value("cr_edit_receipts"), "TRUE");
    EXPECT_EQ(auth.PermissionsCache->Strings().value("CR_PROCESS_DEPOSITS"), "FALSE");

    auth.EmptyRightCaches();
    EXPECT_FALSE(auth.HasRight("cr_edit_receipts"));
    EXPECT_FALSE(auth.IsApplicationMember("cr"));
}

TEST_F(AuthTest, RightsOfUserTakesAnyNameAsALiteral)
{
    RecordingAuth auth(connectAs("SYSDBA"), "cr");
    // The apostrophe is part of the name, never of the statement; only this
    // application's rights are listed.
    EXPECT_EQ(auth.RightsOfUser("o'brien"), "cr_edit_receipts");
    // Kept for the module's life.
    EXPECT_EQ(auth.RightsOfUser("mjones"), "cr_edit_receipts");

    RecordingAuth other(connectAs("SYSDBA"), "cr");
    EXPECT_EQ(other.RightsOfUser("x' or '1'='1"), "");

    qor::StringList users;
    other.UsersHoldingRights(users, qor::StringList{"cr_edit_receipts", "gl_post"});
    EXPECT_EQ(users.commaText(), "jsmith,mjones,o'brien");
    other.UsersHoldingRights(users, qor::StringList{"CR_Process_Deposits"});
    EXPECT_EQ(users.commaText(), "mjones");
}

TEST_F(AuthTest, ExceptionReportNamesTheUserAndRights)
{
    // Without a connection data module there is no user line.
    RecordingAuth auth(connectAs("SYSDBA"), "cr");
    std::string line;
    EXPECT_FALSE(CurrentUserInformation(line));
}

// The module of the open database, made as the main window makes it (a
// clerk: nothing to load, so the server's accounts are not asked for).
TEST_F(AuthTest, OnTheConnectionModuleItAnswersTheReportAndFlushesOnClose)
{
    qortest::ScopedProgramOptions program;  // the program is "cr"
    db.execute("insert into SY_ATH_USERS values ('CLERK', 'Cash', 'Clerk')");
    db.execute("insert into SY_ATH_GROUPS_USERS values ('CR_CLERKS', 'CLERK')");
    TQorIbxDataModule data;
    fb::ConnectParams p = db.params();
    p.user = "clerk";
    data.IBDatabase.connect(p);
    {
        TQorIbxAuthDataModule auth;
        EXPECT_EQ(auth.AppCode(), "cr");
        EXPECT_FALSE(auth.UsersCDS.Active());
        EXPECT_TRUE(auth.HasRight("cr_edit_receipts"));
        EXPECT_TRUE(auth.IsApplicationMember("cr"));

        try {
            throw std::runtime_error("report me");
        } catch (const std::exception& e) {
            const std::string report = ExceptionReportText(e, "");
            EXPECT_NE(report.find("\r\nUser Information: CLERK = cr_edit_receipts\r\n\r\n"), std::string::npos)
                << report;
        }
        data.CloseDatabase();
        EXPECT_TRUE(auth.PermissionsCache->Strings().empty());
        EXPECT_TRUE(auth.AppsCache->Strings().empty());
    }
    EXPECT_EQ(QorIbxAuthDataModule(), nullptr);
    // Freed: closing again reaches no module.
    data.CloseDatabase();
}

TEST_F(AuthTest, LoadShowsThisApplicationOnly)
{
    RecordingAuth auth(connectAs("sysdba"), "CR");
    auth.accounts = {{"JSMITH", "", ""}, {"NEWBIE", "New", ""}, {"SYSDBA", "", ""}};
    auth.LoadSecurityData();

    std::string users;
    for (const auto& u : auth.UsersCDS.Rows())
        users += u.USER_CODE + "/" + u.FIRST_NAME + "/" + u.LAST_NAME + (u.IsNew ? "/new" : "") +
                 (u.IsChanged ? "/changed" : "") + ";";
    // The server's names replace the table's; an account the table lacks is new.
    EXPECT_EQ(users, "NEWBIE/New/NEWBIE/new/changed;jsmith/JSMITH/JSMITH;mjones/Mary/Jones;o'brien/Pat/O'Brien;");

    std::string groups;
    for (const auto& g : auth.GroupsCDS.Rows()) groups += g.Group_Code + (g.IsChanged ? "*" : "") + ";";
    EXPECT_EQ(groups, "CR_CLERKS;CR_MANAGERS*;");
    EXPECT_EQ(auth.shRights->Strings().text(),
              "cr_edit_receipts=Edit receipts\r\nCR_Process_Deposits=Process deposits\r\n");
    EXPECT_EQ(auth.shGroupRights->Strings().text(),
              "CR_CLERKS=cr_edit_receipts\r\nCR_MANAGERS=CR_Process_Deposits\r\nCR_MANAGERS=cr_edit_receipts\r\n");
    EXPECT_EQ(auth.shUserGroups->Strings().text(), "jsmith=CR_CLERKS\r\nmjones=CR_MANAGERS\r\no'brien=CR_CLERKS\r\n");

    qor::StringList list;
    EXPECT_EQ(auth.GroupsOfUser("jsmith", list), "CR_CLERKS");
    EXPECT_EQ(auth.UsersOfGroup("CR_CLERKS", list), "jsmith,o'brien");
    EXPECT_EQ(auth.RightsOfGroup("CR_MANAGERS", list), "CR_Process_Deposits,cr_edit_receipts");
    EXPECT_EQ(auth.GroupsWithRight("cr_edit_receipts", list), "CR_CLERKS,CR_MANAGERS");
}

TEST_F(AuthTest, LoadNeedsTheAdministrationRight)
{
    RecordingAuth auth(connectAs("jsmith"), "cr");
    auth.LoadSecurityData();
    EXPECT_FALSE(auth.UsersCDS.Active());
    EXPECT_EQ(auth.listed, 0);
}

TEST_F(AuthTest, SaveWritesTheEditsAndKeepsTheAdministrators)
{
    RecordingAuth auth(connectAs("SYSDBA"), "cr");
    auth.accounts = {{"JSMITH", "John", "Smith"}, {"MJONES", "Mary", "Jones"}, {"OTHERAPP", "", ""}};
    auth.LoadSecurityData();
    // OTHERAPP came from the server as a new user: drop it again in the panel.
    auth.RemoveUser("OTHERAPP");
    auth.RemoveUser("mjones");
    auth.RemoveUser("SYSDBA");      // refused
    auth.RemoveGroup("sy_admins");  // refused
    auth.UsersCDS.Append({"anne", "Anne", "Lee", true, true});
    auth.UsersCDS.Append({"bob", "Bob", "Ray", true, true});
    auth.PasswordSH->Strings().add("ANNE=se'cret");
    auth.AssignGroupsToUser("anne", qor::StringList{"anne=CR_CLERKS", "anne=CR_CLERKS"});
    auth.GroupsCDS.Append({"CR_AUDIT", "Audit", true, true});
    auth.AssignRightsToGroup("CR_AUDIT", qor::StringList{"CR_AUDIT=CR_Process_Deposits"});
    auth.SaveSecurityData();

    EXPECT_EQ(query("select USER_CODE from SY_ATH_USERS order by USER_CODE"), "SYSDBA;anne;bob;jsmith;o'brien;");
    // The lower-case group was rewritten in upper case with its links; the
    // administrators' group and right are untouched.
    EXPECT_EQ(query("select GROUP_CODE from SY_ATH_GROUPS order by GROUP_CODE"),
              "CR_AUDIT;CR_CLERKS;CR_MANAGERS;GL_USERS;sy_admins;");
    EXPECT_EQ(query("select GROUP_CODE, RIGHT_CODE from SY_ATH_GROUPS_RIGHTS order by 1, 2"),
              "CR_AUDIT,CR_Process_Deposits;CR_CLERKS,cr_edit_receipts;CR_MANAGERS,CR_Process_Deposits;"
              "CR_MANAGERS,cr_edit_receipts;GL_USERS,gl_post;sy_admins,sy_admin_auth;");
    EXPECT_EQ(query("select GROUP_CODE, USER_CODE from SY_ATH_GROUPS_USERS order by 2, 1"),
              "sy_admins,SYSDBA;CR_CLERKS,anne;CR_CLERKS,jsmith;GL_USERS,jsmith;CR_CLERKS,o'brien;GL_USERS,o'brien;");

    // Accounts: the removed user's account goes, the new user with a password
    // gets one tagged for this database, the one without gets none.
    ASSERT_EQ(auth.statements.size(), 4u) << ::testing::PrintToString(auth.statements);
    EXPECT_EQ(auth.statements[0], "DROP USER \"OTHERAPP\"");
    EXPECT_EQ(auth.statements[1], "DROP USER \"MJONES\"");
    EXPECT_EQ(auth.statements[2],
              "CREATE USER \"ANNE\" PASSWORD 'se''cret' FIRSTNAME 'Anne' MIDDLENAME '' LASTNAME "
              "'Lee' TAGS (QOR_DATABASE = '" +
                  auth.AccountTag() + "')");
    EXPECT_TRUE(auth.sensitive[2]);
    EXPECT_EQ(auth.statements[3], "ALTER USER \"JSMITH\" FIRSTNAME 'John' MIDDLENAME '' LASTNAME 'Smith'");
    EXPECT_FALSE(auth.sensitive[3]);
    EXPECT_TRUE(auth.shown.empty()) << auth.shown.front();

    // Reloaded after the save.
    EXPECT_TRUE(auth.UsersCDS.Find("anne"));
    EXPECT_FALSE(auth.UsersCDS.Find("anne")->IsChanged);
}

TEST_F(AuthTest, PrivilegeGrantsGoOnPastAFailingLineAndSayItOnce)
{
    qortest::TempDir logDir;
    const std::string savedLog = LogFileName();
    SetLogFileName(logDir.file("grants.log"));
    db.execute("create table GRANT_A (X integer)");
    db.execute("create table GRANT_B (X integer)");
    db.execute(
        "recreate view SY_ATH_PRIVILEGE_GRANTS (SQL_LINE) as "
        "select cast('grant select on GRANT_A to user JSMITH' as varchar(200)) from rdb$database union all "
        "select cast('grant select on NO_SUCH_TABLE to user JSMITH' as varchar(200)) from rdb$database union all "
        "select cast('grant select on GRANT_B to user JSMITH' as varchar(200)) from rdb$database union all "
        "select cast('grant select on NOR_THIS_ONE to user JSMITH' as varchar(200)) from rdb$database");
    RecordingAuth auth(connectAs("SYSDBA"), "cr");
    auth.RunPrivilegeGrants();
    SetLogFileName(savedLog);

    // One message for both failures: how many, and the first with its error.
    ASSERT_EQ(auth.shown.size(), 1u) << ::testing::PrintToString(auth.shown);
    const std::string& shown = auth.shown.front();
    EXPECT_EQ(shown.rfind("The users' rights to the database were not all given: 2 of 4 grant statements failed.", 0),
              0u)
        << shown;
    EXPECT_NE(shown.find("grant select on NO_SUCH_TABLE to user JSMITH\runsuccessful metadata update"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("NOR_THIS_ONE"), std::string::npos) << shown;
    // Each failure is in the log with its error.
    const std::string log = qortest::readFile(logDir.file("grants.log"));
    for (const char* table : {"NO_SUCH_TABLE", "NOR_THIS_ONE"}) {
        const size_t at = log.find(std::string("grant select on ") + table + " to user JSMITH");
        ASSERT_NE(at, std::string::npos) << table << "\n" << log;
        EXPECT_NE(log.find(table, at + 20), std::string::npos) << "the error names " << table << "\n" << log;
    }
    EXPECT_EQ(query("select distinct trim(RDB$RELATION_NAME) from RDB$USER_PRIVILEGES where RDB$USER = 'JSMITH' "
                    "order by 1"),
              "GRANT_A;GRANT_B;");
}

// The administrator the new-database wizard makes: a user of the
// administrators' group, given the database by its owner. Logged in on his
// own, he gives a new group its rights and a clerk that group; the grants
// he runs then must not fail for want of the grant option.
TEST_F(AuthTest, TheWizardsAdministratorGivesAClerkTheDatabase)
{
    db.execute("insert into SY_ATH_USERS values ('VELNOR', 'VELNOR', 'VELNOR')");
    db.execute("insert into SY_ATH_GROUPS_USERS values ('sy_admins', 'VELNOR')");
    {
        RecordingAuth owner(connectAs("SYSDBA"), "cr");
        owner.RunPrivilegeGrants();
        ASSERT_TRUE(owner.shown.empty()) << owner.shown.front();
    }
    // The owner gives the administrators the grant option, no one else.
    EXPECT_EQ(query("select distinct trim(RDB$USER) || ':' || RDB$GRANT_OPTION from RDB$USER_PRIVILEGES where "
                    "RDB$RELATION_NAME = 'CR_RECEIPTS' and RDB$USER in ('VELNOR', 'JSMITH') order by 1"),
              "JSMITH:0;VELNOR:1;");

    RecordingAuth auth(connectAs("velnor"), "cr");
    auth.ManagesServerAccounts = false;  // a database on this computer
    auth.LoadSecurityData();
    ASSERT_TRUE(auth.UsersCDS.Active());
    auth.GroupsCDS.Append({"CR_COUNTER", "Counter", true, true});
    auth.AssignRightsToGroup("CR_COUNTER", qor::StringList{"CR_COUNTER=cr_edit_receipts"});
    auth.UsersCDS.Append({"CLERK1", "Clerk", "One", true, true});
    auth.AssignGroupsToUser("CLERK1", qor::StringList{"CLERK1=CR_COUNTER"});
    auth.SaveSecurityData();
    EXPECT_TRUE(auth.shown.empty()) << auth.shown.size() << " messages, the first: " << auth.shown.front();

    EXPECT_EQ(query("select GROUP_CODE from SY_ATH_GROUPS_USERS where USER_CODE = 'CLERK1'"), "CR_COUNTER;");
    // The clerk's privileges come from the administrator, without the grant
    // option; the administrator gave himself nothing.
    EXPECT_EQ(query("select distinct trim(RDB$GRANTOR) || ':' || RDB$GRANT_OPTION from RDB$USER_PRIVILEGES where "
                    "RDB$USER = 'CLERK1'"),
              "VELNOR:0;");
    EXPECT_EQ(query("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'VELNOR' and RDB$GRANTOR = 'VELNOR'"),
              "0;");
    EXPECT_EQ(query(connectAs("clerk1"), "select count(*) from CR_RECEIPTS"), "0;");
}

// Two administrators, each of whom has run the grants, and the clerks they
// gave the database. One leaves the administrators' group: the grants that
// follow withdraw his grant option, the rest of his privileges stay, and
// nobody else's privileges change, what he gave them included. The engine
// lets only the owner (here SYSDBA) withdraw the option another user gave:
// the remaining administrator's run withdraws his own, the owner's the rest.
TEST_F(AuthTest, AnAdministratorWhoLeavesTheGroupCanGrantNothingAfterTheGrants)
{
    for (const char* sql : {"insert into SY_ATH_USERS values ('VELNOR', 'VELNOR', 'VELNOR')",
                            "insert into SY_ATH_USERS values ('MGR', 'Mark', 'Green')",
                            "insert into SY_ATH_GROUPS_USERS values ('sy_admins', 'VELNOR')",
                            "insert into SY_ATH_GROUPS_USERS values ('sy_admins', 'MGR')",
                            "insert into SY_ATH_GROUPS_USERS values ('cr_managers', 'MGR')"})
        db.execute(sql);
    auto runGrantsAs = [&](const char* user) {
        RecordingAuth auth(connectAs(user), "cr");
        auth.RunPrivilegeGrants();
        EXPECT_TRUE(auth.shown.empty()) << user << ": " << auth.shown.front();
    };
    for (const char* user : {"SYSDBA", "velnor", "mgr"}) runGrantsAs(user);
    const std::string others =
        "select trim(RDB$USER) || ':' || trim(RDB$GRANTOR) || ':' || trim(RDB$PRIVILEGE) || RDB$GRANT_OPTION || ':' || "
        "trim(RDB$RELATION_NAME) from RDB$USER_PRIVILEGES where RDB$USER <> 'MGR' order by 1";
    const std::string his =
        "select distinct trim(RDB$GRANTOR) || ':' || trim(RDB$PRIVILEGE) || ':' || "
        "trim(RDB$RELATION_NAME) from RDB$USER_PRIVILEGES where RDB$USER = 'MGR' order by 1";
    const std::string hisGrantOptions =
        "select distinct trim(RDB$GRANTOR) from RDB$USER_PRIVILEGES where RDB$USER = "
        "'MGR' and RDB$GRANT_OPTION = 1 order by 1";
    const std::string othersBefore = query(others);
    const std::string hisBefore = query(his);
    // What he gave: the clerks' privileges and VELNOR's grant option.
    ASSERT_NE(othersBefore.find("JSMITH:MGR:S0:CR_RECEIPTS;"), std::string::npos);
    ASSERT_NE(othersBefore.find("VELNOR:MGR:S1:CR_RECEIPTS;"), std::string::npos);
    ASSERT_EQ(query(hisGrantOptions), "SYSDBA;VELNOR;");

    db.execute("delete from SY_ATH_GROUPS_USERS where USER_CODE = 'MGR' and GROUP_CODE = 'sy_admins'");
    const struct {
        const char* runner;
        const char* grantOptionsLeft;
    } runs[] = {{"velnor", "SYSDBA;"}, {"SYSDBA", ""}};
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string("the grants run by ") + run.runner);
        runGrantsAs(run.runner);
        EXPECT_EQ(query(hisGrantOptions), run.grantOptionsLeft);
        EXPECT_EQ(query(his), hisBefore);
        // Thousands of rows: a difference is named, not printed whole.
        EXPECT_TRUE(query(others) == othersBefore) << "the other users' privileges changed";
    }

    // He grants nothing, and still works with the database.
    fb::Attachment& mgr = connectAs("mgr");
    try {
        mgr.executeImmediate("grant select on CR_RECEIPTS to user NEWCOMER");
        ADD_FAILURE() << "MGR gave NEWCOMER a privilege";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("no grant option"), std::string::npos) << e.what();
    }
    EXPECT_EQ(query(mgr, "select count(*) from CR_RECEIPTS"), "0;");
    EXPECT_EQ(query("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'NEWCOMER'"), "0;");
}

TEST_F(AuthTest, SchemaGrantsEveryUserTheDatabase)
{
    RecordingAuth auth(connectAs("SYSDBA"), "cr");
    auth.RunPrivilegeGrants();
    EXPECT_TRUE(auth.shown.empty()) << auth.shown.front();
    EXPECT_EQ(query("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'O''BRIEN' and RDB$RELATION_NAME = "
                    "'SY_ATH_USERS' and RDB$PRIVILEGE = 'S'"),
              "1;");
    // The granted user reads the rights tables.
    EXPECT_NE(query(connectAs("o'brien"), "select count(*) from SY_ATH_USER_RIGHTS"), "0;");
}

TEST_F(AuthTest, PanelOperationsMarkWhatTheSaveWrites)
{
    RecordingAuth auth(connectAs("SYSDBA"), "cr");
    auth.LoadSecurityData();
    for (auto& u : auth.UsersCDS.Rows()) u.IsChanged = false;
    for (auto& g : auth.GroupsCDS.Rows()) g.IsChanged = false;

    auth.AssignUsersToGroup("CR_CLERKS", qor::StringList{"CR_CLERKS=mjones"});
    // jsmith and o'brien left the group, mjones joined: all three are saved.
    EXPECT_TRUE(auth.UsersCDS.Find("jsmith")->IsChanged);
    EXPECT_TRUE(auth.UsersCDS.Find("o'brien")->IsChanged);
    EXPECT_TRUE(auth.UsersCDS.Find("mjones")->IsChanged);

    auth.AssignGroupsToRight("cr_edit_receipts", qor::StringList{"cr_edit_receipts=CR_CLERKS"});
    EXPECT_TRUE(auth.GroupsCDS.Find("CR_MANAGERS")->IsChanged);
    qor::StringList list;
    EXPECT_EQ(auth.GroupsWithRight("cr_edit_receipts", list), "CR_CLERKS");

    auth.RemoveGroup("CR_CLERKS");
    EXPECT_FALSE(auth.GroupsCDS.Find("CR_CLERKS"));
    EXPECT_EQ(auth.UsersOfGroup("CR_CLERKS", list), "");
    EXPECT_EQ(auth.RightsOfGroup("CR_CLERKS", list), "");

    EXPECT_TRUE(TQorIbxAuthDataModule::IsValidCodeText(" CR_Clerks_2 "));
    EXPECT_FALSE(TQorIbxAuthDataModule::IsValidCodeText("cr clerks"));
    EXPECT_FALSE(TQorIbxAuthDataModule::IsValidCodeText("   "));
    EXPECT_FALSE(TQorIbxAuthDataModule::IsValidCodeText("x'y"));
}

// Users and groups are written by statements built outside the table layer:
// a changed name the database cannot hold is refused as that layer refuses
// it, naming the field and the characters, before any of the save is
// written (the removal below included) and before any account is touched.
TEST_F(AuthTest, SaveRefusesNamesTheDatabaseCannotHoldAndWritesNothing)
{
    const auto ansi = [](const char* utf8) { return qor::qStringToAnsi(QString::fromUtf8(utf8)); };
    struct Case {
        const char* what;
        std::function<void(RecordingAuth&)> edit;
        const char* refusal;
    };
    const Case cases[] = {
        {"a new user's first name",
         [&](RecordingAuth& a) {
             a.UsersCDS.Append({"lnowak", ansi("\u0141ukasz"), "Nowak", true, true});
         },
         "First Name holds characters the database cannot store: \u0141."},
        {"an edited last name",
         [&](RecordingAuth& a) {
             TAuthUserRecord* user = a.UsersCDS.Find("jsmith");
             user->LAST_NAME = ansi("\u015amith");
             user->IsChanged = true;
         },
         "Last Name holds characters the database cannot store: \u015a."},
        // Longer than its column once held as bytes.
        {"a new group's name",
         [&](RecordingAuth& a) {
             a.GroupsCDS.Append({"CR_BOOKS", ansi("Ksi\u0119gowo\u015b\u0107"), true, true});
         },
         "Group Name holds characters the database cannot store: \u0119 \u015b \u0107."},
    };
    const std::string users = query("select * from SY_ATH_USERS order by USER_CODE");
    const std::string groups = query("select * from SY_ATH_GROUPS order by GROUP_CODE");
    const std::string members = query("select * from SY_ATH_GROUPS_USERS order by 1, 2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingAuth auth(connectAs("SYSDBA"), "cr");
        auth.accounts = {{"JSMITH", "John", "Smith"}, {"MJONES", "Mary", "Jones"}};
        auth.LoadSecurityData();
        auth.RemoveUser("mjones");
        c.edit(auth);
        std::string error;
        try {
            auth.SaveSecurityData();
        } catch (const qor::Exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, ansi(c.refusal));
        EXPECT_EQ(query("select * from SY_ATH_USERS order by USER_CODE"), users);
        EXPECT_EQ(query("select * from SY_ATH_GROUPS order by GROUP_CODE"), groups);
        EXPECT_EQ(query("select * from SY_ATH_GROUPS_USERS order by 1, 2"), members);
        EXPECT_TRUE(auth.statements.empty()) << ::testing::PrintToString(auth.statements);
    }
}

TEST(FitLastListColumn, FillsTheWidthLessTheScrollBarAllowance)
{
    QTreeView view;
    QStandardItemModel model(3, 3);
    view.setModel(&model);
    view.resize(400, 300);
    view.setColumnWidth(0, 100);
    view.setColumnWidth(1, 50);
    view.show();
    FitLastListColumn(&view);
    EXPECT_EQ(view.columnWidth(2), 400 - 150 - 4);
    EXPECT_TRUE(view.updatesEnabled());

    model.setRowCount(500);  // the rows need the vertical scroll bar now
    FitLastListColumn(&view);
    EXPECT_EQ(view.columnWidth(2), 400 - 150 - 21);
    FitLastListColumn(nullptr);
}

}  // namespace
