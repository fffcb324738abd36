#pragma once
// The security model of the suite, kept in the data database: users
// (sy_ath_users), security groups (sy_ath_groups), named rights
// (sy_ath_rights), the groups of each user and the rights of each group.
// The module answers the program's questions about the connected user
// (does the user hold a right, is the user a member of a group of this
// application) and, for an administrator, loads the model for editing,
// writes it back, runs the privilege grants the database lists and keeps the
// server's user accounts in step with the users table.
//
// A group or right belongs to this application when the first two letters of
// its code, lower-cased, equal the application code (the program's base
// name in lower case). The right "sy_admin_auth", the group "sy_admins" and
// the reserved database users are never shown or changed.
//
// Server accounts: several organisations' databases may share one server,
// and the server has accounts of its own. The module therefore creates,
// changes, lists and deletes only the accounts it made for this database:
// each carries the user tag QOR_DATABASE with the database's own tag (table
// sy_ath_account_tag). Accounts are managed with CREATE/ALTER/DROP USER and
// read from SEC$USERS on the module's connection, which needs an
// administrator of the server. Names go to the server as quoted upper-case
// identifiers and every other text as a literal; statements that carry a
// password are hidden from the SQL trace.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorStrHolder.h"
#include "StringList.h"

// One row of the users being edited.
struct TAuthUserRecord {
    std::string USER_CODE;   // 30
    std::string FIRST_NAME;  // 30
    std::string LAST_NAME;   // 30
    bool IsChanged = false;
    bool IsNew = false;
};

// One row of the groups being edited.
struct TAuthGroupRecord {
    std::string Group_Code;  // 30
    std::string Group_Name;  // 20
    bool IsChanged = false;
    bool IsNew = false;
};

// The rows of one edited table, kept in the order of their code (the
// dataset's index); lookups by code are exact.
template <class Record, std::string Record::*Code>
class TAuthTable {
public:
    bool Active() const { return active_; }
    void Open() { active_ = true; }
    void Close()
    {
        rows_.clear();
        active_ = false;
    }
    void EmptyDataSet() { rows_.clear(); }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<Record>& Rows() const { return rows_; }
    std::vector<Record>& Rows() { return rows_; }
    Record* Find(const std::string& code)
    {
        for (Record& r : rows_)
            if (r.*Code == code) return &r;
        return nullptr;
    }
    const Record* Find(const std::string& code) const { return const_cast<TAuthTable*>(this)->Find(code); }
    // Inserts at the row's place in code order.
    Record& Append(Record row)
    {
        auto it = rows_.begin();
        while (it != rows_.end() && (*it).*Code <= row.*Code) ++it;
        return *rows_.insert(it, std::move(row));
    }
    bool Delete(const std::string& code)
    {
        for (auto it = rows_.begin(); it != rows_.end(); ++it)
            if ((*it).*Code == code) {
                rows_.erase(it);
                return true;
            }
        return false;
    }

private:
    std::vector<Record> rows_;
    bool active_ = false;
};

using TAuthUsers = TAuthTable<TAuthUserRecord, &TAuthUserRecord::USER_CODE>;
using TAuthGroups = TAuthTable<TAuthGroupRecord, &TAuthGroupRecord::Group_Code>;

// An account of the server as the module sees it.
struct TServerAccount {
    std::string UserName;
    std::string FirstName;
    std::string LastName;
};

class TQorIbxAuthDataModule : public QObject {
public:
    // On the connection of the process's connection data module; becomes
    // the process's QorIbxAuthDataModule() and loads the model at once when
    // the user is an administrator.
    explicit TQorIbxAuthDataModule(QObject* owner = nullptr);
    // On a given connection (it must outlive the module), with the
    // application code given (lower-cased here).
    TQorIbxAuthDataModule(fb::Attachment& database, const std::string& appCode, QObject* owner = nullptr);
    ~TQorIbxAuthDataModule() override;
    TQorIbxAuthDataModule(const TQorIbxAuthDataModule&) = delete;
    TQorIbxAuthDataModule& operator=(const TQorIbxAuthDataModule&) = delete;

    // --- Questions about the connected user ---------------------------------
    bool HasRight(const std::string& right);
    bool IsApplicationMember(const std::string& appCode);
    // The user's rights of this application, joined by ",".
    std::string RightsOfUser(const std::string& user);
    // Every user holding any of the rights, each once, in user order.
    void UsersHoldingRights(qor::StringList& target, const qor::StringList& rights);
    void EmptyRightCaches();

    // --- Administration -----------------------------------------------------
    void LoadSecurityData();
    // Nothing is written when a changed user or group holds a text the
    // database cannot store.
    void SaveSecurityData();
    void CloseSecurityData() {}
    std::string GroupsOfUser(const std::string& user, qor::StringList& target);
    std::string UsersOfGroup(const std::string& group, qor::StringList& target);
    std::string RightsOfGroup(const std::string& group, qor::StringList& target);
    std::string GroupsWithRight(const std::string& right, qor::StringList& target);
    void RemoveGroup(const std::string& group);
    void RemoveUser(const std::string& user);
    void AssignGroupsToUser(const std::string& user, const qor::StringList& lines);
    void AssignUsersToGroup(const std::string& group, const qor::StringList& lines);
    void AssignGroupsToRight(const std::string& right, const qor::StringList& lines);
    void AssignRightsToGroup(const std::string& group, const qor::StringList& lines);
    void MarkUserChanged(const std::string& user);
    void MarkGroupChanged(const std::string& group);
    void MarkGroupUsersChanged(const std::string& group);
    void MarkRightUsersChanged(const std::string& right);
    // Runs every line of sy_ath_privilege_grants in one transaction; a line
    // that fails is logged and the next one runs, and the failures are
    // shown once at the end (PrivilegeGrantsFailedMessage).
    void RunPrivilegeGrants();
    static std::string PrivilegeGrantsFailedMessage(int failed, int total, const std::string& firstFailure);
    // Deletes from sy_ath_users every user that is neither in `users` nor reserved.
    static void DeleteUsersNotIn(fb::Transaction& transaction, const TAuthUsers& users);
    // The statements that write users and groups are built outside the table
    // layer: a changed row's text the database cannot store is refused as the
    // table layer refuses it, before anything is written.
    static void CheckStorableUsers(const TAuthUsers& users);
    static void CheckStorableGroups(const TAuthGroups& groups);

    // --- Server accounts ----------------------------------------------------
    // Off for a database the embedded engine opened (no server, no
    // accounts): saving then writes the tables only.
    bool ManagesServerAccounts = true;
    // The accounts this database made, in name order (SEC$USERS).
    virtual std::vector<TServerAccount> ListServerAccounts();
    // Runs one account statement (CREATE/ALTER/DROP USER) and commits it.
    virtual void ExecuteAccountSql(const std::string& sql, bool carriesPassword);
    // Whether the server has an account of that name, whoever made it
    // (false when the server cannot be asked).
    virtual bool ServerAccountExists(const std::string& name);
    void SyncUsersFromServer();
    void SyncUsersToServer();
    // Writes the accounts of `users` (passwords as USER=password lines):
    // this database's accounts are changed, missing ones created with the
    // tag, and those of the tag no longer in `users` dropped. An account of
    // the same name that another database or the server owns is reported
    // by name and left alone.
    void SyncAccountsToServer(const TAuthUsers& users, const qor::StringList& passwords);
    // This database's account tag (made by the schema).
    std::string AccountTag();

    // --- Data -----------------------------------------------------------------
    TAuthUsers UsersCDS;
    TAuthGroups GroupsCDS;
    TQorStringHolder* shRights;       // code=name, this application's rights
    TQorStringHolder* shGroupRights;  // GROUP=right
    TQorStringHolder* shUserGroups;   // user=GROUP
    TQorStringHolder* PasswordSH;     // USER=password, filled by the user panel
    TQorStringHolder* PermissionsCache;
    TQorStringHolder* AppsCache;
    TQorStringHolder* shTemp;
    const std::string& AppCode() const { return appCode_; }
    // The connected user as the server spells it.
    std::string ConnectedUser();
    fb::Attachment& Database() { return *database_; }

    // How a skipped error (a grant line, a server account) is shown: the
    // application's handler when set, else an error box.
    std::function<void(const std::exception&)> OnShowException;

    // Statement texts.
    static const char* const UserRightsSql;
    static const char* const UserExistsSql;
    static const char* const AppsSql;
    static const char* const GrantsListSql;
    static const char* const AccountTagKey;

    // True when the trimmed text is not empty and holds only A-Z, a-z, 0-9 and "_".
    static bool IsValidCodeText(const std::string& text);
    // Deletes every line whose name (or value, when part is "VALUE") equals the text exactly.
    static void RemoveHolderEntries(qor::StringList& holder, const std::string& text, const std::string& part);

private:
    void Init(QObject* owner);
    bool BelongsToApp(const std::string& code) const;
    void ShowException(const std::exception& e);
    std::unique_ptr<fb::Transaction> NewTransaction();
    void LoadUsers();
    void LoadGroups();
    void LoadRights();
    void LoadGroupRights();
    void LoadUserGroups();
    void SaveUsers();
    void SaveGroups();
    void SaveUserGroups();
    void SaveGroupRights();

    fb::Attachment* database_;
    std::string appCode_;
    std::string connectedUser_;
    qor::StringList UserRightsCache;
    std::unique_ptr<fb::Transaction> LoadDataTransaction;
    std::unique_ptr<fb::Transaction> UserRightsIBTransaction;
    std::unique_ptr<fb::Transaction> AppsTransaction;
    std::unique_ptr<fb::Transaction> DBRightsIBTransaction;
    std::unique_ptr<fb::Transaction> trnUsersForRight;
    std::unique_ptr<fb::Transaction> SecurityTransaction;
};

// The process's security module; null while no database is open.
TQorIbxAuthDataModule* QorIbxAuthDataModule();

// "<user> = <rights>" for the exception report, when a database and its
// security module are open; false otherwise.
bool CurrentUserInformation(std::string& line);
