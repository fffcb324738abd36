/*
 * Holds one application's users, groups, rights and memberships in memory, loads them from the
 * sy_ath_ tables, saves them back, and answers whether the connected user has a right. Loading
 * fills two record sets and three lists of "name=value" lines: right=title, group=right and
 * user=group. The panel operations change that memory and mark records as changed.
 * SaveSecurityData then writes the marked records, deletes stored ones that are no longer in
 * memory, runs the grant statements, brings the server's login accounts into line and loads
 * everything again. Loading and saving do nothing unless the connected user holds sy_admin_auth.
 */
#include "QorIbxAuthDM.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "FbError.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorIbxDM.h"
#include "QorServerUtils.h"
#include "QorStorableText.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

// Not an owner: Init points it at the newest module, and the destructor or a failed constructor
// clears it.
TQorIbxAuthDataModule* currentAuthModule = nullptr;

// The items are joined without quoting, so "A" and "B" give "A,B"; an empty list gives an empty
// text.
std::string joined(const qor::StringList& list)
{
    std::string text;
    for (int i = 0; i < list.count(); ++i) text += (i ? "," : "") + list[i];
    return text;
}

// A server account name as a quoted identifier: upper case, as the server
// stores an unquoted name, with any double quote doubled.
std::string accountIdentifier(const std::string& name)
{
    // For example, the name ab"c with blanks around it becomes "AB""C", outer quotes included, so
    // a quote inside the name cannot end the identifier early.
    std::string id = "\"";
    for (char c : qor::UpperAscii(qor::Trimmed(name))) {
        if (c == '"') id += '"';
        id += c;
    }
    return id + "\"";
}

// Built once, at the first call, and shared by the module's transactions. With read_committed each
// statement sees what others have committed by then, rec_version reads the last committed version
// of a row that is being changed, and nowait makes a lock conflict raise at once instead of
// hanging the window.
const fb::TransactionOptions& moduleTransactionOptions()
{
    static const fb::TransactionOptions options =
        fb::TransactionOptions::fromParams({"read_committed", "rec_version", "nowait"});
    return options;
}

// Commits (or, when that fails, rolls back) an active transaction on the way
// out, whether the work succeeded or not.
struct CommitGuard {
    // The guard is declared before the statements in the methods that use it, so they are
    // destroyed first and the commit comes last.
    fb::Transaction& transaction;
    ~CommitGuard()
    {
        // Methods that commit for themselves arrive here with nothing open.
        if (!transaction.inTransaction()) return;
        // An exception leaving a destructor would end the program, so failures stop here. A caller
        // that must hear of a failed commit has to commit explicitly, as the save methods do.
        try {
            transaction.commit();
        } catch (...) {
            try {
                transaction.rollback();
            } catch (...) {
            }
        }
    }
};

// The member transactions are used again and again, so one still open from earlier work is
// committed before the new start. For the same reason two methods that share a transaction must
// not be nested: the inner one would commit the outer one's work halfway.
void restart(fb::Transaction& transaction)
{
    if (transaction.inTransaction()) transaction.commit();
    transaction.start();
}

}  // namespace

// Both columns are folded to one case, so the values have to come folded too: the user in lower
// case and the right in upper case, as HasRight passes them.
const char* const TQorIbxAuthDataModule::UserRightsSql =
    "Select * from sy_ath_user_rights\r\n"
    " WHERE Lower(User_Code) = :UserCode\r\n"
    "    and Upper(Right_Code) = :RightCode";
// Unlike the rights query, this compares the code exactly as stored.
const char* const TQorIbxAuthDataModule::UserExistsSql = "select * from sy_ath_users WHERE User_Code = :UserCode";
// The answer comes from a selectable procedure; a missing row counts as "not a member", like any
// value other than Y.
const char* const TQorIbxAuthDataModule::AppsSql =
    "select in_suite_group\r\n"
    "  from sy_ath_check_app_groupsyn(:app_code)";
// Each row is one complete statement, which RunPrivilegeGrants executes as it stands.
const char* const TQorIbxAuthDataModule::GrantsListSql =
    "select sql_line\r\n"
    "  from sy_ath_privilege_grants";
// This key marks the accounts made for this database: SyncAccountsToServer writes it into TAGS and
// ListServerAccounts searches for it. After a change of the key, accounts made earlier would no
// longer be listed as this database's own.
const char* const TQorIbxAuthDataModule::AccountTagKey = "QOR_DATABASE";

TQorIbxAuthDataModule::TQorIbxAuthDataModule(QObject* owner)
    : QObject(owner),
      database_(QorIbxDataModule() ? &QorIbxDataModule()->IBDatabase : nullptr),
      appCode_(qor::LowerAscii(FileBaseName(qor::programFilePath())))
{
    // Tested first, because the lines below and Init dereference the pointer.
    if (!database_) throw qor::Exception("There is no open database for the security module");
    // A path without a host is opened by the embedded engine.
    ManagesServerAccounts = !fb::splitDatabaseString(database_->params().database).host.empty();
    Init(owner);
    // A constructor that throws never reaches its destructor, so the catch block has to do the
    // clearing that the destructor would have done.
    try {
        LoadSecurityData();
    } catch (...) {
        // A module that was never made is not the process's module: its
        // error's report must not ask it who is connected.
        if (currentAuthModule == this) currentAuthModule = nullptr;
        throw;
    }
}

// Works on a given attachment, which must outlive the module because just its address is kept.
// Nothing is loaded here; the caller asks for LoadSecurityData when it wants the data.
TQorIbxAuthDataModule::TQorIbxAuthDataModule(fb::Attachment& database, const std::string& appCode, QObject* owner)
    : QObject(owner), database_(&database), appCode_(qor::LowerAscii(appCode))
{
    Init(owner);
}

void TQorIbxAuthDataModule::Init(QObject*)
{
    // The holders are created with this module as their owner, so nothing here deletes them by
    // hand.
    auto holder = [this](const char* name) {
        auto* h = new TQorStringHolder(this);
        h->setObjectName(name);
        return h;
    };
    shRights = holder("shRights");
    shGroupRights = holder("shGroupRights");
    shUserGroups = holder("shUserGroups");
    PasswordSH = holder("PasswordSH");
    PermissionsCache = holder("PermissionsCache");
    AppsCache = holder("AppsCache");
    shTemp = holder("shTemp");
    // Separate transactions let a question about a right be asked during other work: restart
    // commits what its own transaction holds, and would otherwise cut a load or save in two.
    auto make = [this] { return std::make_unique<fb::Transaction>(*database_, moduleTransactionOptions()); };
    LoadDataTransaction = make();
    UserRightsIBTransaction = make();
    AppsTransaction = make();
    DBRightsIBTransaction = make();
    trnUsersForRight = make();
    SecurityTransaction = make();
    currentAuthModule = this;
    // Closing the database empties the caches of whichever module is current.
    TQorIbxDataModule::SecurityCacheFlush() = [] {
        // The module is looked up when the callback runs, not captured, so the callback stays
        // valid after this module is gone and then does nothing.
        if (TQorIbxAuthDataModule* module = QorIbxAuthDataModule()) module->EmptyRightCaches();
    };
}

TQorIbxAuthDataModule::~TQorIbxAuthDataModule()
{
    // A module made later may have taken the place already; its registration must survive the end
    // of this one.
    if (currentAuthModule == this) currentAuthModule = nullptr;
    // The transactions roll back what is still open when they go.
}

TQorIbxAuthDataModule* QorIbxAuthDataModule()
{
    return currentAuthModule;
}

// Gives the exception report its line, such as "JOE = AB_EDIT,AB_VIEW". When either module is
// absent it returns false and leaves the caller's text untouched.
bool CurrentUserInformation(std::string& line)
{
    TQorIbxAuthDataModule* auth = QorIbxAuthDataModule();
    TQorIbxDataModule* data = QorIbxDataModule();
    if (!auth || !data) return false;
    const std::string user = auth->ConnectedUser();
    line = user + " = " + auth->RightsOfUser(user);
    return true;
}

std::string TQorIbxAuthDataModule::ConnectedUser()
{
    // If the module works on the main data module's own database, that module already knows the
    // user. For another attachment the name is asked for once and kept.
    if (TQorIbxDataModule* data = QorIbxDataModule(); data && &data->IBDatabase == database_)
        return data->ConnectedUser();
    if (connectedUser_.empty()) {
        // A transaction of its own, so that the question can be put while one of the member
        // transactions is in use.
        fb::Transaction transaction(*database_, moduleTransactionOptions());
        fb::Statement query(transaction);
        // RDB$DATABASE holds exactly one row, which makes it the usual table for selecting a
        // single value.
        query.prepare("select user from RDB$DATABASE");
        query.open();
        connectedUser_ = query.eof() ? std::string() : query.field(0u).asTrimmedString();
        query.close();
        transaction.commit();
    }
    return connectedUser_;
}

bool TQorIbxAuthDataModule::BelongsToApp(const std::string& code) const
{
    // The first two characters of a code name its application: with the application code "ab",
    // "AB_EDIT" belongs and "CD_EDIT" does not. Case is ignored, and a code shorter than two
    // characters is compared as it is. An application code longer than two characters would match
    // nothing.
    return qor::LowerAscii(code.substr(0, 2)) == appCode_;
}

void TQorIbxAuthDataModule::ShowException(const std::exception& e)
{
    // A handler replaces the dialog completely. Either way the method returns normally, so the
    // caller decides whether to go on after the message.
    if (OnShowException) {
        OnShowException(e);
        return;
    }
    ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// ---------------------------------------------------------------------------
// Questions about the connected user

bool TQorIbxAuthDataModule::HasRight(const std::string& right)
{
    qor::StringList& cache = PermissionsCache->Strings();
    // An answer found here is given without asking the database, so a change made to the rights
    // meanwhile stays unseen until EmptyRightCaches runs.
    if (const int i = cache.indexOfName(right); i >= 0) return cache.valueFromIndex(i) == "TRUE";

    fb::Transaction& transaction = *UserRightsIBTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    fb::Statement query(transaction);
    query.prepare(UserRightsSql, fb::ParamStyle::Named);
    query.param("UserCode").set(qor::LowerAscii(ConnectedUser()));
    query.param("RightCode").set(qor::UpperAscii(right));
    query.open();
    const bool result = !query.eof();
    // A refusal is remembered as well as a grant, so a right the user lacks does not need a query
    // each time a window asks for it.
    cache.add(qor::UpperAscii(right) + "=" + (result ? "TRUE" : "FALSE"));
    query.close();
    return result;
}

// Works like HasRight, with its own cache and transaction, but the application code is passed on
// and remembered in the spelling given.
bool TQorIbxAuthDataModule::IsApplicationMember(const std::string& appCode)
{
    qor::StringList& cache = AppsCache->Strings();
    if (const int i = cache.indexOfName(appCode); i >= 0) return cache.valueFromIndex(i) == "TRUE";

    fb::Transaction& transaction = *AppsTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    fb::Statement query(transaction);
    query.prepare(AppsSql, fb::ParamStyle::Named);
    query.param("app_code").set(appCode);
    query.open();
    // The end of the result is tested first, because without a row there is no field to read.
    const bool result = !query.eof() && query.field("IN_SUITE_GROUP").asString() == "Y";
    cache.add(appCode + "=" + (result ? "TRUE" : "FALSE"));
    query.close();
    return result;
}

std::string TQorIbxAuthDataModule::RightsOfUser(const std::string& user)
{
    if (UserRightsCache.empty()) {
        fb::Transaction& transaction = *LoadDataTransaction;
        restart(transaction);
        CommitGuard guard{transaction};
        fb::Statement query(transaction);
        // The user's name is a literal, never SQL of its own.
        query.prepare("Select * from sy_ath_user_rights WHERE User_Code = " + QuotedSql(user) + " order by Right_Code");
        for (query.open(); !query.eof(); query.next()) {
            const std::string right = query.field("RIGHT_CODE").asTrimmedString();
            // The table holds the rights of several applications; those with another prefix are
            // left out.
            if (BelongsToApp(right)) UserRightsCache.add(right);
        }
        query.close();
    }
    return joined(UserRightsCache);
}

void TQorIbxAuthDataModule::UsersHoldingRights(qor::StringList& target, const qor::StringList& rights)
{
    target.clear();
    std::string list;
    // The rights become a list of literals, so A and B give in ('A','B'). The caller must pass at
    // least one right, since the server rejects an empty "in ()".
    for (int i = 0; i < rights.count(); ++i) list += (i ? "," : "") + QuotedSql(rights[i]);
    fb::Transaction& transaction = *trnUsersForRight;
    restart(transaction);
    // The method only reads, so there is nothing to commit. As with CommitGuard, it is declared
    // before the query, which is therefore destroyed first, and its destructor lets nothing out.
    struct Rollback {
        fb::Transaction& t;
        ~Rollback()
        {
            try {
                if (t.inTransaction()) t.rollback();
            } catch (...) {
            }
        }
    } rollback{transaction};
    fb::Statement query(transaction);
    query.prepare("Select * from sy_ath_all_user_rights aur where aur.right_code in (" + list + ") order by user_code");
    for (query.open(); !query.eof(); query.next()) {
        const std::string user = query.field("USER_CODE").asTrimmedString();
        // A user holding two of the rights comes back in two rows but is listed once. The target
        // keeps the query's order by user code.
        if (target.indexOf(user) < 0) target.add(user);
    }
    query.close();
}

void TQorIbxAuthDataModule::EmptyRightCaches()
{
    // Drops the remembered answers of HasRight and IsApplicationMember, so the next question goes
    // to the database. The users, groups and memberships loaded for the panel stay.
    PermissionsCache->Strings().clear();
    AppsCache->Strings().clear();
}

// ---------------------------------------------------------------------------
// Loading

void TQorIbxAuthDataModule::LoadSecurityData()
{
    // The connection is tested first because HasRight needs it for its query. A user without the
    // right gets no message, and the data in memory stays as it was.
    if (!database_->isConnected() || !HasRight("sy_admin_auth")) return;
    // Each load empties its own target first, so panel changes not yet saved are lost here. The
    // users must be in place before the server's accounts are compared with them at the end.
    LoadUsers();
    LoadGroups();
    LoadRights();
    LoadGroupRights();
    LoadUserGroups();
    // An embedded database has no server accounts to read (its security
    // database may belong to a running server, which locks it).
    if (ManagesServerAccounts) SyncUsersFromServer();
}

void TQorIbxAuthDataModule::LoadUsers()
{
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    // Opening the set is what allows a later save: SaveUsers leaves at once while the set is not
    // active. Otherwise a module that had loaded nothing would find every stored user missing from
    // memory and delete them.
    UsersCDS.Open();
    UsersCDS.EmptyDataSet();
    fb::Statement query(transaction);
    // Reserved accounts stay out of the panel; deleting, saving and the account comparison skip
    // them as well.
    query.prepare("Select * from sy_ath_users where Lower(User_Code) not in (" + ReservedDbUserList() +
                  ") order by User_Code");
    // The two false flags mean that a record fresh from the table is neither changed nor new, so a
    // save passes it over until the panel marks it.
    for (query.open(); !query.eof(); query.next())
        UsersCDS.Append(TAuthUserRecord{query.field("USER_CODE").asTrimmedString(),
                                        query.field("FIRST_NAME").asTrimmedString(),
                                        query.field("LAST_NAME").asTrimmedString(), false, false});
    query.close();
}

void TQorIbxAuthDataModule::LoadGroups()
{
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    GroupsCDS.Open();
    GroupsCDS.EmptyDataSet();
    fb::Statement query(transaction);
    // The administrators' group is not offered for editing; SaveGroups and RemoveGroup spare it in
    // turn.
    query.prepare("Select * from sy_ath_groups WHERE Group_Code <> 'sy_admins' order by Group_Code");
    for (query.open(); !query.eof(); query.next()) {
        const std::string code = query.field("GROUP_CODE").asTrimmedString();
        if (!BelongsToApp(code)) continue;
        // A stored "ab_staff" becomes "AB_STAFF" and starts out as changed, while a stored
        // "AB_STAFF" starts out unchanged.
        const std::string upper = qor::UpperAscii(code);
        // A code stored in lower case is saved again in upper case.
        GroupsCDS.Append(TAuthGroupRecord{upper, query.field("GROUP_NAME").asTrimmedString(), upper != code, false});
    }
    query.close();
}

void TQorIbxAuthDataModule::LoadRights()
{
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    std::vector<std::pair<std::string, std::string>> rights;
    fb::Statement query(transaction);
    // The right that opens this module's own loading and saving is not among those the panel can
    // hand out.
    query.prepare("Select * from sy_ath_rights WHERE right_code <> 'sy_admin_auth' order by Right_Code");
    for (query.open(); !query.eof(); query.next()) {
        const std::string code = query.field("RIGHT_CODE").asTrimmedString();
        if (BelongsToApp(code)) rights.emplace_back(code, query.field("RIGHT_NAME").asTrimmedString());
    }
    query.close();
    // The server sorts by the column's own rules, so the order is settled again here without
    // regard to case. The sort is stable: codes that differ only in case keep the query's order.
    std::stable_sort(rights.begin(), rights.end(), [](const auto& a, const auto& b) {
        return qor::compareText(qor::UpperAscii(a.first), qor::UpperAscii(b.first)) < 0;
    });
    qor::StringList& lines = shRights->Strings();
    lines.clear();
    for (const auto& [code, name] : rights) lines.add(code + "=" + name);
}

void TQorIbxAuthDataModule::LoadGroupRights()
{
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    qor::StringList& lines = shGroupRights->Strings();
    lines.clear();
    fb::Statement query(transaction);
    query.prepare("Select * from SY_ATH_GROUPS_RIGHTS");
    for (query.open(); !query.eof(); query.next()) {
        // Group codes are held in upper case in GroupsCDS, and SaveGroupRights compares them
        // character by character, so the lines must use the same spelling.
        const std::string group = qor::UpperAscii(query.field("GROUP_CODE").asTrimmedString());
        if (!BelongsToApp(group)) continue;
        const std::string line = group + "=" + query.field("RIGHT_CODE").asTrimmedString();
        // Rows whose group differs only in case fall together once folded: "ab_x" and "AB_X" with
        // the same right give one line.
        if (lines.indexOf(line) < 0) lines.add(line);
    }
    query.close();
}

void TQorIbxAuthDataModule::LoadUserGroups()
{
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    qor::StringList& lines = shUserGroups->Strings();
    lines.clear();
    fb::Statement query(transaction);
    query.prepare("Select * from SY_ATH_GROUPS_USERS Order By User_Code, Group_Code");
    for (query.open(); !query.eof(); query.next()) {
        const std::string group = qor::UpperAscii(query.field("GROUP_CODE").asTrimmedString());
        // The line is "user=group", with the user spelled as in the table, because SaveUserGroups
        // looks for exactly that spelling. Repeated memberships are kept here and dropped when
        // saving.
        if (BelongsToApp(group)) lines.add(query.field("USER_CODE").asTrimmedString() + "=" + group);
    }
    query.close();
}

// ---------------------------------------------------------------------------
// Saving

void TQorIbxAuthDataModule::SaveSecurityData()
{
    THourglassScope hourglass;
    // Without the right the call ends silently and nothing is written.
    if (!HasRight("sy_admin_auth")) return;
    // Both checks come before the first write. The saves below commit one by one, so a text
    // refused halfway would leave the earlier tables already changed.
    CheckStorableUsers(UsersCDS);
    CheckStorableGroups(GroupsCDS);
    // Users and groups go first, so that they exist before the membership and right rows that name
    // them. SaveGroups must also precede SaveGroupRights, which clears the changed flag both of
    // them test.
    SaveUsers();
    SaveGroups();
    SaveUserGroups();
    SaveGroupRights();
    RunPrivilegeGrants();
    // This has to happen before the reload, since SyncUsersFromServer empties the entered
    // passwords that the accounts are made with.
    if (ManagesServerAccounts) SyncUsersToServer();
    // Reading everything back replaces the changed records and their flags with what is really
    // stored.
    LoadSecurityData();
}

void TQorIbxAuthDataModule::DeleteUsersNotIn(fb::Transaction& transaction, const TAuthUsers& users)
{
    // The codes are collected first and deleted after the query is closed, so no rows vanish under
    // an open cursor. The work belongs to the caller's transaction and is not committed here.
    std::vector<std::string> gone;
    {
        fb::Statement query(transaction);
        query.prepare("select * from sy_ath_users");
        for (query.open(); !query.eof(); query.next()) {
            const std::string code = query.field("USER_CODE").asTrimmedString();
            // Absence from memory is the sign of deletion; a reserved user is absent because
            // LoadUsers leaves it out, and so needs the second test.
            if (!users.Find(code) && !IsReservedDbUser(code)) gone.push_back(code);
        }
        query.close();
    }
    fb::Statement remove(transaction);
    remove.prepare("delete from sy_ath_users WHERE User_Code = :UserCode", fb::ParamStyle::Named);
    for (const std::string& code : gone) {
        remove.param("UserCode").set(code);
        remove.execute();
    }
}

void TQorIbxAuthDataModule::CheckStorableUsers(const TAuthUsers& users)
{
    for (const TAuthUserRecord& user : users.Rows()) {
        // SaveUsers writes changed records only, so the others need no check. The check's result
        // is not read, which means a refused text can stop the save only by an exception.
        if (!user.IsChanged) continue;
        qor::CheckStorableText("User Code", user.USER_CODE);
        qor::CheckStorableText("First Name", user.FIRST_NAME);
        qor::CheckStorableText("Last Name", user.LAST_NAME);
    }
}

void TQorIbxAuthDataModule::CheckStorableGroups(const TAuthGroups& groups)
{
    for (const TAuthGroupRecord& group : groups.Rows()) {
        if (!group.IsChanged) continue;
        qor::CheckStorableText("Group Code", group.Group_Code);
        qor::CheckStorableText("Group Name", group.Group_Name);
    }
}

void TQorIbxAuthDataModule::SaveUsers()
{
    if (!UsersCDS.Active()) return;
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};

    DeleteUsersNotIn(transaction, UsersCDS);

    fb::Statement exists(transaction), insert(transaction), update(transaction);
    exists.prepare(UserExistsSql, fb::ParamStyle::Named);
    insert.prepare(
        "insert into sy_ath_users (User_Code, First_Name, Last_Name) values(:UserCode, :FirstName, :LastName)",
        fb::ParamStyle::Named);
    update.prepare("update sy_ath_users set First_Name = :FirstName, Last_Name = :LastName WHERE User_Code = :UserCode",
                   fb::ParamStyle::Named);
    for (const TAuthUserRecord& user : UsersCDS.Rows()) {
        if (IsReservedDbUser(user.USER_CODE) || !user.IsChanged) continue;
        bool isNew = false;
        // A record can be new in memory and still have a row by now, for instance one added by
        // somebody else since the load. New without a row is inserted, new with a row is updated,
        // and a record that is not new is updated without looking.
        if (user.IsNew) {
            exists.param("UserCode").set(user.USER_CODE);
            exists.open();
            isNew = exists.eof();
            exists.close();
        }
        // Both statements take the same three parameters, so one block fills whichever was chosen.
        fb::Statement& write = isNew ? insert : update;
        write.param("UserCode").set(user.USER_CODE);
        write.param("FirstName").set(user.FIRST_NAME);
        write.param("LastName").set(user.LAST_NAME);
        write.execute();
    }
    // Committed here rather than by the guard, so that a failure reaches the caller. The other
    // save methods end the same way.
    transaction.commit();
}

void TQorIbxAuthDataModule::SaveGroups()
{
    if (!GroupsCDS.Active()) return;
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};

    std::vector<std::string> gone;
    {
        fb::Statement query(transaction);
        // The selection is limited to this application's prefix; groups of other applications are
        // missing from memory too and must not be taken for deleted ones.
        query.prepare("select * from sy_ath_groups where SubStr(Lower(Group_Code), 1, 2) = :AppBaseName",
                      fb::ParamStyle::Named);
        query.param("AppBaseName").set(appCode_);
        for (query.open(); !query.eof(); query.next()) {
            const std::string code = query.field("GROUP_CODE").asTrimmedString();
            // The name sy_admins begins with "sy", so this test matters when the application code
            // is itself "sy": LoadGroups leaves that group out, and it would look deleted.
            if (qor::LowerAscii(qor::Trimmed(code)) != "sy_admins" && !GroupsCDS.Find(qor::UpperAscii(code)))
                gone.push_back(qor::UpperAscii(code));
        }
        query.close();
    }
    fb::Statement remove(transaction);
    remove.prepare("delete from sy_ath_groups WHERE Upper(Group_Code) = :GroupCode", fb::ParamStyle::Named);
    for (const std::string& code : gone) {
        remove.param("GroupCode").set(code);
        remove.execute();
    }

    fb::Statement insert(transaction), update(transaction);
    insert.prepare("insert into sy_ath_groups (Group_Code, Group_Name) values(:GroupCode, :GroupName)",
                   fb::ParamStyle::Named);
    // The condition ignores the stored case while the new value is in upper case, so updating
    // "ab_staff" also respells it as "AB_STAFF". Both uses of the parameter are filled by one set
    // call.
    update.prepare(
        "update sy_ath_groups set Group_Name = :GroupName, Group_Code = :GroupCode WHERE Upper(Group_Code) = "
        ":GroupCode",
        fb::ParamStyle::Named);
    for (const TAuthGroupRecord& group : GroupsCDS.Rows()) {
        if (!group.IsChanged) continue;
        fb::Statement& write = group.IsNew ? insert : update;
        write.param("GroupCode").set(group.Group_Code);
        write.param("GroupName").set(group.Group_Name);
        write.execute();
    }
    transaction.commit();
}

void TQorIbxAuthDataModule::SaveUserGroups()
{
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    fb::Statement remove(transaction), insert(transaction);
    // A changed user's memberships are deleted and written anew. The prefix condition limits that
    // to this application, so memberships in other applications survive.
    remove.prepare(
        "delete from sy_ath_groups_users WHERE User_Code = :UserCode and Upper(SubStr(Lower(Group_Code), 1, 2)) = "
        ":AppBaseName",
        fb::ParamStyle::Named);
    insert.prepare("insert into sy_ath_groups_users (Group_Code, User_Code) values(:GroupCode,:UserCode)",
                   fb::ParamStyle::Named);
    const qor::StringList& lines = shUserGroups->Strings();
    for (const TAuthUserRecord& user : UsersCDS.Rows()) {
        if (IsReservedDbUser(user.USER_CODE) || !user.IsChanged) continue;
        remove.param("UserCode").set(user.USER_CODE);
        // The statement's expression yields upper case ("ab_x" gives "ab", then "AB"), so the code
        // has to be passed in upper case.
        remove.param("AppBaseName").set(qor::UpperAscii(appCode_));
        remove.execute();
        // A membership given twice is stored once.
        std::set<std::string> written;
        for (int i = 0; i < lines.count(); ++i) {
            if (lines.nameAt(i) != user.USER_CODE) continue;
            const std::string group = lines.valueFromIndex(i);
            if (!written.insert(group).second) continue;
            insert.param("GroupCode").set(group);
            insert.param("UserCode").set(user.USER_CODE);
            insert.execute();
        }
    }
    transaction.commit();
}

void TQorIbxAuthDataModule::SaveGroupRights()
{
    fb::Transaction& transaction = *LoadDataTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    fb::Statement remove(transaction), exists(transaction), insert(transaction);
    // The rights of a changed group are replaced as a whole: the old rows go and the lines in
    // memory are inserted. Groups that were not changed keep their rows.
    remove.prepare("delete from sy_ath_groups_rights WHERE Upper(Group_Code) = :GroupCode", fb::ParamStyle::Named);
    exists.prepare(
        "Select * from sy_ath_groups_Rights WHERE Upper(Group_Code) = :GroupCode and Right_Code = :RightCode",
        fb::ParamStyle::Named);
    insert.prepare("insert into sy_ath_groups_Rights (Group_Code, Right_Code) values(:GroupCode,:RightCode)",
                   fb::ParamStyle::Named);
    const qor::StringList& lines = shGroupRights->Strings();
    for (TAuthGroupRecord& group : GroupsCDS.Rows()) {
        if (!group.IsChanged) continue;
        remove.param("GroupCode").set(group.Group_Code);
        remove.execute();
        group.IsChanged = false;
        for (int i = 0; i < lines.count(); ++i) {
            if (lines.nameAt(i) != group.Group_Code) continue;
            const std::string right = lines.valueFromIndex(i);
            exists.param("GroupCode").set(group.Group_Code);
            exists.param("RightCode").set(right);
            // The transaction sees its own inserts, so a right listed twice for the group is found
            // the second time and stored once.
            exists.open();
            const bool found = !exists.eof();
            exists.close();
            if (found) continue;
            insert.param("GroupCode").set(group.Group_Code);
            insert.param("RightCode").set(right);
            insert.execute();
        }
    }
    transaction.commit();
}

void TQorIbxAuthDataModule::RunPrivilegeGrants()
{
    fb::Transaction& transaction = *DBRightsIBTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    std::vector<std::string> grants;
    {
        fb::Statement list(transaction);
        list.prepare(GrantsListSql);
        // The statements are read to the end before the first one runs, so the list's cursor is
        // not open while privileges change.
        for (list.open(); !list.eof(); list.next()) grants.push_back(list.field(0u).asString());
        list.close();
    }
    // A failed line does not stop the others; the user hears of the
    // failures once, not once per table.
    int failed = 0;
    std::string firstFailure;
    for (const std::string& line : grants) {
        try {
            database_->executeImmediate(transaction, line);
        } catch (const std::exception& e) {
            WriteLog(line + "\r\n" + e.what());
            // Only the first failure is kept for the message: with three failures the counter is
            // 0, 1 and 2 at this test, and just the first stores its text. The log gets them all.
            if (failed++ == 0) firstFailure = line + "\r" + e.what();
        }
    }
    // Committed before the message appears, so no transaction stays open while the user reads it.
    transaction.commit();
    if (failed > 0)
        ShowException(
            qor::Exception(PrivilegeGrantsFailedMessage(failed, static_cast<int>(grants.size()), firstFailure)));
}

std::string TQorIbxAuthDataModule::PrivilegeGrantsFailedMessage(int failed, int total, const std::string& firstFailure)
{
    // With 2 failures out of 40 statements the text reads "2 of 40 grant statements failed".
    return FormatWinMessage(
        "The users' rights to the database were not all given: %1 of %2 grant statements failed. Each failure is "
        "written to the log file. The first was:\r\r%3",
        {std::to_string(failed), std::to_string(total), firstFailure});
}

// ---------------------------------------------------------------------------
// Panel operations on the loaded data

std::string TQorIbxAuthDataModule::GroupsOfUser(const std::string& user, qor::StringList& target)
{
    // The answer goes out twice, as a list and as joined text. The target must not be the holder's
    // own list, because it is emptied before the lines are read; this goes for the three methods
    // below too.
    target.clear();
    const qor::StringList& lines = shUserGroups->Strings();
    for (int i = 0; i < lines.count(); ++i)
        if (lines.nameAt(i) == user && BelongsToApp(lines.valueFromIndex(i))) target.add(lines.valueFromIndex(i));
    return joined(target);
}

std::string TQorIbxAuthDataModule::UsersOfGroup(const std::string& group, qor::StringList& target)
{
    target.clear();
    // Reads the same "user=group" lines from the other side: the group is matched and the user
    // collected.
    const qor::StringList& lines = shUserGroups->Strings();
    for (int i = 0; i < lines.count(); ++i)
        if (lines.valueFromIndex(i) == group) target.add(lines.nameAt(i));
    return joined(target);
}

std::string TQorIbxAuthDataModule::RightsOfGroup(const std::string& group, qor::StringList& target)
{
    target.clear();
    const qor::StringList& lines = shGroupRights->Strings();
    for (int i = 0; i < lines.count(); ++i)
        if (lines.nameAt(i) == group) target.add(lines.valueFromIndex(i));
    return joined(target);
}

std::string TQorIbxAuthDataModule::GroupsWithRight(const std::string& right, qor::StringList& target)
{
    target.clear();
    // The right is the value part here and the group the name part, so the prefix test applies to
    // the name.
    const qor::StringList& lines = shGroupRights->Strings();
    for (int i = 0; i < lines.count(); ++i)
        if (lines.valueFromIndex(i) == right && BelongsToApp(lines.nameAt(i))) target.add(lines.nameAt(i));
    return joined(target);
}

void TQorIbxAuthDataModule::RemoveHolderEntries(qor::StringList& holder, const std::string& text,
                                                const std::string& part)
{
    // Any text other than "VALUE" selects the name part.
    const bool byValue = part == "VALUE";
    for (int i = holder.count() - 1; i >= 0; --i)
        if ((byValue ? holder.valueFromIndex(i) : holder.nameAt(i)) == text) holder.remove(i);
}

void TQorIbxAuthDataModule::RemoveGroup(const std::string& group)
{
    const std::string code = qor::Trimmed(group);
    if (code.empty() || qor::LowerAscii(code) == "sy_admins") return;
    // Nothing is deleted in the database yet; SaveGroups deletes the stored groups that it no
    // longer finds in this set. The lines naming the group go as well, so that no later save
    // writes them back.
    GroupsCDS.Delete(group);
    RemoveHolderEntries(shUserGroups->Strings(), group, "VALUE");
    RemoveHolderEntries(shGroupRights->Strings(), group, "NAME");
}

void TQorIbxAuthDataModule::RemoveUser(const std::string& user)
{
    // An empty or reserved name is ignored without a message.
    if (qor::Trimmed(user).empty() || IsReservedDbUser(user)) return;
    // The next save deletes the row because the record is gone, and SyncAccountsToServer drops the
    // login for the same reason if it carries this database's tag.
    UsersCDS.Delete(user);
    RemoveHolderEntries(shUserGroups->Strings(), user, "NAME");
}

void TQorIbxAuthDataModule::AssignGroupsToUser(const std::string& user, const qor::StringList& lines)
{
    qor::StringList& holder = shUserGroups->Strings();
    RemoveHolderEntries(holder, user, "NAME");
    for (int i = 0; i < lines.count(); ++i) {
        // These are whole "user=group" lines, stored as given.
        holder.add(lines[i]);
        MarkUserChanged(lines.nameAt(i));
    }
    // Marked even when no lines were given, since taking away a user's last group must be saved
    // too.
    MarkUserChanged(user);
}

void TQorIbxAuthDataModule::AssignUsersToGroup(const std::string& group, const qor::StringList& lines)
{
    qor::StringList& holder = shUserGroups->Strings();
    // The users who leave the group are saved too.
    for (int i = 0; i < holder.count(); ++i)
        if (holder.valueFromIndex(i) == group) MarkUserChanged(holder.nameAt(i));
    // Removed only after the marking above, which reads the leaving users from these very lines.
    RemoveHolderEntries(holder, group, "VALUE");
    for (int i = 0; i < lines.count(); ++i) {
        // Here the user is the value part of the given line; its name part is not used.
        const std::string user = lines.valueFromIndex(i);
        holder.add(user + "=" + group);
        MarkUserChanged(user);
    }
}

void TQorIbxAuthDataModule::AssignGroupsToRight(const std::string& right, const qor::StringList& lines)
{
    qor::StringList& holder = shGroupRights->Strings();
    for (int i = holder.count() - 1; i >= 0; --i)
        if (holder.valueFromIndex(i) == right) {
            // Marked before the removal, because afterwards the index points to another line. This
            // way the groups that lose the right are saved as well as those that gain it.
            MarkGroupChanged(holder.nameAt(i));
            holder.remove(i);
        }
    for (int i = 0; i < lines.count(); ++i) {
        // As in AssignUsersToGroup, the value part counts: it names the group, and the stored line
        // is built from it.
        const std::string group = lines.valueFromIndex(i);
        holder.add(group + "=" + right);
        MarkGroupChanged(group);
    }
}

void TQorIbxAuthDataModule::AssignRightsToGroup(const std::string& group, const qor::StringList& lines)
{
    qor::StringList& holder = shGroupRights->Strings();
    RemoveHolderEntries(holder, group, "NAME");
    for (int i = 0; i < lines.count(); ++i) {
        // Whole "group=right" lines are expected, and their name part tells which group to mark.
        holder.add(lines[i]);
        MarkGroupChanged(lines.nameAt(i));
    }
}

void TQorIbxAuthDataModule::MarkUserChanged(const std::string& user)
{
    // A name that is not in the set, such as a reserved user, is passed over.
    if (TAuthUserRecord* r = UsersCDS.Find(user)) r->IsChanged = true;
}

void TQorIbxAuthDataModule::MarkGroupChanged(const std::string& group)
{
    if (TAuthGroupRecord* r = GroupsCDS.Find(group)) r->IsChanged = true;
}

void TQorIbxAuthDataModule::MarkGroupUsersChanged(const std::string& group)
{
    // The users are copied into a list of their own first, and only then marked.
    qor::StringList users;
    UsersOfGroup(group, users);
    for (const auto& user : users) MarkUserChanged(user.line);
}

void TQorIbxAuthDataModule::MarkRightUsersChanged(const std::string& right)
{
    // Follows a right to its groups and from there to their users. A group found twice does no
    // harm, since marking again changes nothing.
    qor::StringList groups;
    const qor::StringList& lines = shGroupRights->Strings();
    for (int i = 0; i < lines.count(); ++i)
        if (lines.valueFromIndex(i) == right) groups.add(lines.nameAt(i));
    for (const auto& group : groups) MarkGroupUsersChanged(group.line);
}

bool TQorIbxAuthDataModule::IsValidCodeText(const std::string& text)
{
    // Blanks at the ends are forgiven, those inside are not: " AB_1 " passes, while "AB 1", "AB-1"
    // and an empty text fail.
    const std::string t = qor::Trimmed(text);
    if (t.empty()) return false;
    // The ranges are spelled out so that the result does not depend on the locale, as isalnum
    // would.
    return std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// ---------------------------------------------------------------------------
// Server accounts

std::string TQorIbxAuthDataModule::AccountTag()
{
    fb::Transaction& transaction = *SecurityTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    fb::Statement query(transaction);
    query.prepare("select ACCOUNT_TAG from SY_ATH_ACCOUNT_TAG");
    query.open();
    const std::string tag = query.eof() ? std::string() : query.field(0u).asTrimmedString();
    query.close();
    // Without a tag this database's accounts could not be told from those of others on the same
    // server, so the account work stops here.
    if (tag.empty()) throw qor::Exception("This database has no account tag: its server accounts cannot be managed");
    return tag;
}

std::vector<TServerAccount> TQorIbxAuthDataModule::ListServerAccounts()
{
    // Read before the restart below, because AccountTag uses the same transaction and commits it
    // on its way out.
    const std::string tag = AccountTag();
    fb::Transaction& transaction = *SecurityTransaction;
    restart(transaction);
    CommitGuard guard{transaction};
    fb::Statement query(transaction);
    // The key and the value must match in the same attribute row, so accounts tagged by another
    // database stay out of the list, as do those without a tag.
    query.prepare(
        "select u.SEC$USER_NAME, u.SEC$FIRST_NAME, u.SEC$LAST_NAME\r\n"
        "  from SEC$USERS u\r\n"
        " where exists (select 1 from SEC$USER_ATTRIBUTES a\r\n"
        "                where a.SEC$USER_NAME = u.SEC$USER_NAME and a.SEC$KEY = ? and a.SEC$VALUE = ?)\r\n"
        " order by u.SEC$USER_NAME");
    query.param(0u).set(std::string(AccountTagKey));
    query.param(1u).set(tag);
    std::vector<TServerAccount> accounts;
    for (query.open(); !query.eof(); query.next())
        accounts.push_back(TServerAccount{query.field(0u).asTrimmedString(), query.field(1u).asTrimmedString(),
                                          query.field(2u).asTrimmedString()});
    query.close();
    return accounts;
}

void TQorIbxAuthDataModule::ExecuteAccountSql(const std::string& sql, bool carriesPassword)
{
    // The flag tells the attachment that the statement's text contains a password.
    database_->executeImmediate(sql, carriesPassword);
}

void TQorIbxAuthDataModule::SyncUsersFromServer()
{
    std::vector<TServerAccount> accounts;
    try {
        accounts = ListServerAccounts();
    } catch (const std::exception& e) {
        // When the accounts cannot be read, the users loaded from the table stay as they are.
        ShowException(e);
        return;
    }
    PasswordSH->Strings().clear();
    for (const TServerAccount& account : accounts) {
        if (IsReservedDbUser(account.UserName)) continue;
        // The server spells names in upper case; the table may not.
        TAuthUserRecord* record = nullptr;
        for (TAuthUserRecord& r : UsersCDS.Rows())
            if (qor::UpperAscii(r.USER_CODE) == qor::UpperAscii(account.UserName)) record = &r;
        if (!record) {
            // An account without a row becomes a record that is both new and changed, so the next
            // save inserts it. The pointer is used right away, before another append could move
            // the records.
            record = &UsersCDS.Append(TAuthUserRecord{account.UserName, {}, {}, true, true});
        }
        // The server's names replace those from the table; an account without a first or last name
        // shows its user name there instead.
        record->FIRST_NAME = account.FirstName.empty() ? account.UserName : account.FirstName;
        record->LAST_NAME = account.LastName.empty() ? account.UserName : account.LastName;
    }
}

bool TQorIbxAuthDataModule::ServerAccountExists(const std::string& name)
{
    try {
        fb::Transaction& transaction = *SecurityTransaction;
        restart(transaction);
        CommitGuard guard{transaction};
        fb::Statement query(transaction);
        query.prepare("select 1 from SEC$USERS where SEC$USER_NAME = ?");
        // Folded the same way as in accountIdentifier, so the name tested is the one CREATE USER
        // would use. The tag plays no part: accounts of any origin count.
        query.param(0u).set(qor::UpperAscii(qor::Trimmed(name)));
        query.open();
        const bool found = !query.eof();
        query.close();
        return found;
    } catch (const std::exception&) {
        // Here false may also mean that the question failed. The CREATE USER that follows is then
        // refused by the server if the name is taken.
        return false;
    }
}

void TQorIbxAuthDataModule::SyncUsersToServer()
{
    SyncAccountsToServer(UsersCDS, PasswordSH->Strings());
}

void TQorIbxAuthDataModule::SyncAccountsToServer(const TAuthUsers& users, const qor::StringList& passwords)
{
    std::vector<TServerAccount> accounts;
    std::string tag;
    // Both answers are needed before anything is changed: with an incomplete list, existing
    // accounts would be taken for missing ones.
    try {
        tag = AccountTag();
        accounts = ListServerAccounts();
    } catch (const std::exception& e) {
        ShowException(e);
        return;
    }
    auto inTable = [&users](const std::string& name) {
        for (const TAuthUserRecord& r : users.Rows())
            if (qor::UpperAscii(r.USER_CODE) == qor::UpperAscii(name)) return true;
        return false;
    };
    for (auto it = accounts.rbegin(); it != accounts.rend(); ++it) {
        // The list contains only accounts with this database's tag, so logins made elsewhere are
        // not candidates for dropping.
        if (IsReservedDbUser(it->UserName) || inTable(it->UserName)) continue;
        // One account that cannot be dropped is reported, and the rest still get their turn.
        try {
            ExecuteAccountSql("DROP USER " + accountIdentifier(it->UserName), false);
        } catch (const std::exception& e) {
            ShowException(e);
        }
    }
    for (const TAuthUserRecord& user : users.Rows()) {
        if (IsReservedDbUser(user.USER_CODE)) continue;
        const std::string upper = qor::UpperAscii(qor::Trimmed(user.USER_CODE));
        const bool existing = std::any_of(accounts.begin(), accounts.end(), [&](const TServerAccount& a) {
            return qor::UpperAscii(a.UserName) == upper;
        });
        // Passwords are looked up under the trimmed upper-case name, so whoever enters one must
        // store it under that name.
        const int p = passwords.indexOfName(upper);
        const bool hasPassword = p >= 0 && !passwords.valueFromIndex(p).empty();
        // A user without an account gets one only once a password has been entered; an empty
        // password counts as none.
        if (!existing && !hasPassword) continue;
        if (!existing && ServerAccountExists(upper)) {
            // Another organisation's login, or one the server keeps: never taken over.
            ShowException(qor::Exception("The server already has an account named " + upper +
                                         " that this database did not make; it was left unchanged."));
            continue;
        }
        // A new user joe gives CREATE USER "JOE" PASSWORD '...' FIRSTNAME '...' MIDDLENAME ''
        // LASTNAME '...' TAGS (...). If the account exists it is ALTER USER without the tag, and
        // without the password part when none was entered, which leaves the old password in force.
        std::string sql = (existing ? "ALTER USER " : "CREATE USER ") + accountIdentifier(user.USER_CODE);
        if (hasPassword) sql += " PASSWORD " + QuotedSql(passwords.valueFromIndex(p));
        sql += " FIRSTNAME " + QuotedSql(user.FIRST_NAME) + " MIDDLENAME '' LASTNAME " + QuotedSql(user.LAST_NAME);
        // An existing account needs no tag here, as it was listed by that very tag.
        if (!existing) sql += " TAGS (" + std::string(AccountTagKey) + " = " + QuotedSql(tag) + ")";
        try {
            ExecuteAccountSql(sql, hasPassword);
        } catch (const std::exception& e) {
            // An account that could not be made or changed must not pass unseen.
            ShowException(e);
        }
    }
}
