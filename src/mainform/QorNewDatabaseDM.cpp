/*
 * Holds the users, passwords and group memberships gathered for a new database and writes them to
 * the database and its server. LoadServerUsers fills the user table from the server's accounts or
 * offers a default user; WriteUsers and WriteGroupAssignments then store the tables in the
 * database, and WriteServerAccounts creates the logins. The three lists are shared by these steps,
 * so order matters: WriteUsers may add the operator with its password, which WriteServerAccounts
 * later looks up. Some failures reach the caller while others are only logged, depending on the
 * step.
 */
#include "QorNewDatabaseDM.h"

#include <algorithm>

#include "FbServices.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorDebug.h"
#include "QorExceptionReport.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorMetadataServices.h"
#include "QorServerUtils.h"
#include "QorStorableText.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

// Ignores case and surrounding blanks, so " velnor" equals "VELNOR".
bool newDbSameName(const std::string& a, const std::string& b)
{
    return qor::UpperAscii(qor::Trimmed(a)) == qor::UpperAscii(qor::Trimmed(b));
}

// Reads see the latest committed record versions, and a lock conflict fails at once instead of
// waiting for the other transaction.
fb::TransactionOptions newDbTransactionOptions()
{
    return fb::TransactionOptions::fromParams({"read_committed", "rec_version", "nowait"});
}

}  // namespace

TQorNewDatabaseDataModule::TQorNewDatabaseDataModule(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("QorNewDatabaseDataModule"));
    UsersCDS.Open();
}

TQorNewDatabaseDataModule::~TQorNewDatabaseDataModule()
{
    PasswordSH.clear();
    UsersCDS.Close();
    GroupUsersCDS.clear();
}

// A local server gives an empty list without any connection being made. Otherwise the suite and
// server are set first, because the administrator's name and password used for the service
// connection are read from that object afterwards.
std::vector<TServerAccount> TQorNewDatabaseDataModule::ListAccountsOf(const std::string& server)
{
    std::vector<TServerAccount> accounts;
    if (IsLocalServerName(server)) return accounts;
    TQorOsOptionsService os;
    os.ChangeSuite(DbAliasService().SuiteCode());
    os.ChangeServer(server);
    fb::ServiceManager service(fb::ServiceParams{server, os.AdministratorUser(), os.AdministratorPassword, {}});
    for (const fb::UserInfo& user : service.listUsers())
        accounts.push_back(TServerAccount{user.name, user.firstName, user.lastName});
    return accounts;
}

// Brings the user table in line with the server: accounts are added or refreshed, rows without an
// account are removed, and an empty result gets the default user. For a local server no accounts
// are listed, so all earlier rows go and the default user is offered.
void TQorNewDatabaseDataModule::LoadServerUsers(const std::string& server)
{
    const std::vector<TServerAccount> accounts = ListAccountsOf(server);
    std::vector<std::string> listed;
    for (const TServerAccount& account : accounts) {
        if (IsReservedDbUser(account.UserName)) continue;
        // The guard is inside the loop, so an account that fails is logged and the next ones are
        // still taken.
        try {
            TAuthUserRecord* row = nullptr;
            for (TAuthUserRecord& r : UsersCDS.Rows())
                if (r.USER_CODE == account.UserName) row = &r;
            if (!row) row = &UsersCDS.Append(TAuthUserRecord{account.UserName, {}, {}, true, true});
            // Missing names fall back to the account name: ANNA without a first name is shown with
            // the first name ANNA.
            row->FIRST_NAME = account.FirstName.empty() ? account.UserName : account.FirstName;
            row->LAST_NAME = account.LastName.empty() ? account.UserName : account.LastName;
            listed.push_back(qor::UpperAscii(account.UserName));
        } catch (const std::exception& e) {
            WriteExceptionLog(e, "");
        }
    }
    // The codes are collected first because deleting while walking over Rows() would change the
    // container under the loop.
    std::vector<std::string> gone;
    for (const TAuthUserRecord& r : UsersCDS.Rows())
        if (std::find(listed.begin(), listed.end(), qor::UpperAscii(r.USER_CODE)) == listed.end())
            gone.push_back(r.USER_CODE);
    for (const std::string& code : gone) UsersCDS.Delete(code);
    if (UsersCDS.RecordCount() == 0) {
        // The offered first user administers this program (a group of
        // another application would not let him log in here) and its
        // security: he is the one who gives the next users their rights and
        // runs the maintenance scripts.
        UsersCDS.Append(TAuthUserRecord{"VELNOR", "VELNOR", "VELNOR", true, true});
        // A reload (another server chosen, the server box left) offers him
        // again: his memberships are not doubled.
        for (const std::string& group :
             {qor::UpperAscii(qor::Trimmed(FileBaseName(qor::programFilePath()))) + "_ADMINS", std::string("SY_ADMINS")}) {
            const bool known = std::any_of(GroupUsersCDS.begin(), GroupUsersCDS.end(), [&](const TGroupUserRecord& r) {
                return r.USER_CODE == "VELNOR" && r.GROUP_CODE == group;
            });
            if (!known) GroupUsersCDS.push_back(TGroupUserRecord{"VELNOR", group});
        }
    }
}

// Makes the database's user table match UsersCDS in a single transaction, committed after the last
// row. Errors are not caught here, so the caller learns of them.
void TQorNewDatabaseDataModule::WriteUsers(fb::Attachment& database)
{
    if (!UsersCDS.Active()) return;
    bool hasOperator = false;
    for (const TAuthUserRecord& r : UsersCDS.Rows()) hasOperator |= newDbSameName(r.USER_CODE, OperatorAccount);
    if (!hasOperator) {
        UsersCDS.Append(TAuthUserRecord{OperatorAccount, OperatorAccount, OperatorAccount, true, true});
        // Stored under the upper-cased name, the same key WriteServerAccounts uses to find the
        // operator's password.
        PasswordSH.setValue(qor::UpperAscii(OperatorAccount), OperatorAccountPassword());
    }
    // Comes before the transaction starts, so that a refused user table leaves the database
    // untouched.
    TQorIbxAuthDataModule::CheckStorableUsers(UsersCDS);
    fb::Transaction transaction(database, newDbTransactionOptions());
    transaction.start();
    TQorIbxAuthDataModule::DeleteUsersNotIn(transaction, UsersCDS);
    // Names reach the statement as parameters, never as its text.
    fb::Statement insert(transaction), update(transaction);
    // rdb$database holds exactly one row, so the select yields one new user, or none if the code
    // is already present. The casts give the parameters a type, which Firebird cannot infer in a
    // select list.
    insert.prepare(
        "insert into sy_ath_users (User_Code, First_Name, Last_Name) "
        "select cast(:UserCode as varchar(30)), cast(:FirstName as varchar(30)), cast(:LastName as varchar(30)) "
        "  from rdb$database "
        " where not exists(select user_code from sy_ath_users where user_code = :UserCode) ",
        fb::ParamStyle::Named);
    update.prepare("update sy_ath_users set First_Name = :FirstName, Last_Name = :LastName WHERE User_Code = :UserCode",
                   fb::ParamStyle::Named);
    for (const TAuthUserRecord& user : UsersCDS.Rows()) {
        // The operator's row is written although its name is reserved: the
        // suite's programs log in with it.
        const bool isOperator = newDbSameName(user.USER_CODE, OperatorAccount);
        // An unchanged row needs no write, and a reserved name is skipped unless it is the
        // operator's.
        if ((IsReservedDbUser(user.USER_CODE) && !isOperator) || !user.IsChanged) continue;
        // Both statements use the same three parameter names, so the lines below fill either one.
        fb::Statement& write = user.IsNew ? insert : update;
        write.param("UserCode").set(user.USER_CODE);
        write.param("FirstName").set(user.FIRST_NAME);
        write.param("LastName").set(user.LAST_NAME);
        write.execute();
    }
    transaction.commit();
}

// Stores the memberships, creating groups that do not exist yet. An unstorable group code is
// thrown to the caller by the check up front; a failure in the database work afterwards is logged
// and not passed on.
void TQorNewDatabaseDataModule::WriteGroupAssignments(fb::Attachment& database)
{
    // Refused before the statements built below run, and not only logged:
    // the new database would be left without these memberships.
    for (const TGroupUserRecord& row : GroupUsersCDS)
        if (UsersCDS.Find(row.USER_CODE)) qor::CheckStorableText("Group Code", row.GROUP_CODE);
    try {
        fb::Transaction transaction(database, newDbTransactionOptions());
        transaction.start();
        // Existing codes are upper-cased first so that the comparisons below match: a stored
        // "sales" becomes "SALES" and is found for a listed " Sales ", instead of a second group
        // being added.
        database.executeImmediate(transaction, "Update sy_ath_groups set Group_Code = Upper(Group_Code)");
        fb::Statement group(transaction), member(transaction);
        group.prepare(
            "insert into sy_ath_groups (Group_Code, Group_Name) "
            "select cast(:GroupCode as varchar(30)), cast(:GroupName as varchar(20)) from rdb$database "
            " where not exists(select group_code from sy_ath_groups where group_code = :GroupCode)",
            fb::ParamStyle::Named);
        // A membership held twice in the list is written once: one double
        // must not cost every membership of the new database.
        member.prepare(
            "insert into sy_ath_groups_users (Group_Code, User_Code) "
            "select cast(:GroupCode as varchar(30)), cast(:UserCode as varchar(30)) from rdb$database "
            " where not exists(select 1 from sy_ath_groups_users where group_code = :GroupCode and user_code = :UserCode)",
            fb::ParamStyle::Named);
        for (const TGroupUserRecord& row : GroupUsersCDS) {
            // A user deleted in the wizard keeps its rows here; they have no user to join.
            if (!UsersCDS.Find(row.USER_CODE)) continue;
            const std::string code = qor::UpperAscii(qor::Trimmed(row.GROUP_CODE));
            group.param("GroupCode").set(code);
            // The name parameter is cast to varchar(20) and a longer text would fail: a code of 25
            // characters stays whole as the code, but its first 20 serve as the name.
            group.param("GroupName").set(code.substr(0, 20));
            group.execute();
            member.param("GroupCode").set(code);
            member.param("UserCode").set(row.USER_CODE);
            member.execute();
        }
        // A single commit covers the group and membership rows, so an error in any of them means
        // this commit is not reached.
        transaction.commit();
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "");
    }
}

// Creates or updates the server logins for the listed users, then the operator's. A local server
// is left alone.
void TQorNewDatabaseDataModule::WriteServerAccounts(const std::string& server, TQorIbxAuthDataModule& security)
{
    if (IsLocalServerName(server)) return;
    // Works on a copy, so the suite account's password set below does not enter PasswordSH.
    qor::StringList passwords = PasswordSH;
    // If VELNOR is among the users, any password entered for it is replaced by the suite account's
    // own.
    for (const TAuthUserRecord& r : UsersCDS.Rows())
        if (newDbSameName(r.USER_CODE, "VELNOR")) passwords.setValue("VELNOR", SuiteAccountPassword());
    security.SyncAccountsToServer(UsersCDS, passwords);
    // The operator account is the server's, shared by its databases: made
    // when missing, never changed.
    const std::string operatorPassword = passwords.value(qor::UpperAscii(OperatorAccount));
    // An empty password means WriteUsers did not supply one and none was entered, so no operator
    // account is attempted.
    if (operatorPassword.empty() || security.ServerAccountExists(OperatorAccount)) return;
    try {
        // CREATE USER takes no parameters, so the values are put into the text through QuotedSql.
        // The name is upper-cased because a double-quoted identifier keeps its case.
        security.ExecuteAccountSql(
            "CREATE USER \"" + qor::UpperAscii(OperatorAccount) + "\" PASSWORD " + QuotedSql(operatorPassword) +
                " FIRSTNAME " + QuotedSql(OperatorAccount) + " LASTNAME " + QuotedSql(OperatorAccount) + " TAGS (" +
                TQorIbxAuthDataModule::AccountTagKey + " = " + QuotedSql(security.AccountTag()) + ")",
            true);
    } catch (const std::exception& e) {
        // The failure goes to the handler if one is set, else to the log; unless the handler
        // itself throws, the caller carries on without the operator account.
        if (security.OnShowException)
            security.OnShowException(e);
        else
            WriteExceptionLog(e, "");
    }
}

void TQorNewDatabaseDataModule::RunPrivilegeGrantLines(TQorIbxAuthDataModule& security)
{
    security.RunPrivilegeGrants();
}
