#pragma once
// What the new-database wizard keeps while it lives: the users to be made,
// their group memberships and the passwords typed (in memory only, emptied
// when the module goes), and the steps that write them into the new
// database and, for a database on a server, into the server's accounts.
//
// A database on this computer (no server) is opened by the embedded engine,
// which checks no password and has no accounts to write: only the user,
// group and rights rows are written there.
#include <QObject>
#include <string>

#include "FbAttachment.h"
#include "QorIbxAuthDM.h"
#include "QorIbxUserFrame.h"
#include "StringList.h"

class TQorNewDatabaseDataModule : public QObject {
    Q_OBJECT

public:
    explicit TQorNewDatabaseDataModule(QObject* owner = nullptr);
    ~TQorNewDatabaseDataModule() override;

    TAuthUsers UsersCDS;
    TGroupUsers GroupUsersCDS;
    // USER=password lines of the passwords entered in the wizard.
    qor::StringList PasswordSH;
    const std::string OperatorAccount = "velnor_operator";

    // Offers the server's accounts (not the reserved ones) as users; a
    // server without any gives the single user VELNOR in the program's own
    // administrators' group (CR_ADMINS for the program cr) and in the
    // security administrators' group SY_ADMINS. The
    // local server (embedded engine) has no accounts to list.
    void LoadServerUsers(const std::string& server);
    // The users, in one transaction on the database (the operator account
    // included); names go in as parameters. A name the database cannot
    // store is refused before anything is written.
    void WriteUsers(fb::Attachment& database);
    // The memberships; a group the database lacks is made first. A group
    // code the database cannot store is refused first; other errors are
    // logged only.
    void WriteGroupAssignments(fb::Attachment& database);
    // The server accounts of the users through the security module's
    // tag-aware account sync; nothing for the local server.
    void WriteServerAccounts(const std::string& server, TQorIbxAuthDataModule& security);
    void RunPrivilegeGrantLines(TQorIbxAuthDataModule& security);

    // Accounts the server lists (a test double answers its own).
    virtual std::vector<TServerAccount> ListAccountsOf(const std::string& server);
};
