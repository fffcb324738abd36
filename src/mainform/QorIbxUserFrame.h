#pragma once
// The user list of the new-database wizard: the users to be made, each
// with its groups, edited through the user dialog and the assignment
// dialog. It works on tables and a password list it does not own.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "QorIbxAuthDM.h"
#include "StringList.h"

namespace Ui {
class QorIbxUserFrame;
}
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// One group membership of a user being set up.
struct TGroupUserRecord {
    std::string USER_CODE;
    std::string GROUP_CODE;
};
using TGroupUsers = std::vector<TGroupUserRecord>;

class TQorIbxUserFrame : public QWidget {
    Q_OBJECT

public:
    explicit TQorIbxUserFrame(QWidget* parent = nullptr);
    ~TQorIbxUserFrame() override;

    void SetUserTable(TAuthUsers* table);
    void SetUserGroupsTable(TGroupUsers* table);
    // USER=password lines.
    void SetPasswordList(qor::StringList* list) { passwords_ = list; }

    void ClearList();
    // Rebuilds the list; the given user (or the first) becomes selected.
    void ReloadList(const std::string& selectUser = {});
    void ShowUserInfo(const std::string& userCode = {});
    // The selected user's code; empty without a selection.
    std::string SelectedUser() const;

    void actFirstUserExecute();
    void actPriorUserExecute();
    void actNextUserExecute();
    void actLastUserExecute();
    void actInsertUserExecute();
    void actEditUserExecute();
    void actDeleteUserExecute();
    void actGroupsExecute();
    void UpdateActions();

    // The selected user's group codes, and the assignable groups (CODE=N).
    qor::StringList ThisUsersGroupsSH;
    qor::StringList AllGroupsSH;

    QTreeWidget* UserListView() const;
    QPlainTextEdit* GroupsMemo() const;
    QPushButton* GroupsButton() const;
    QAction* actFirstUser;
    QAction* actPriorUser;
    QAction* actNextUser;
    QAction* actLastUser;
    QAction* actInsertUser;
    QAction* actEditUser;
    QAction* actDeleteUser;
    QAction* actGroups;

private:
    void selectRow(int row);
    std::unique_ptr<Ui::QorIbxUserFrame> ui_;
    TAuthUsers* users_ = nullptr;
    TGroupUsers* groupUsers_ = nullptr;
    qor::StringList* passwords_ = nullptr;
};

// Sets USER=password in the list (the name upper-cased); an empty password
// removes the entry.
void SetPasswordEntry(qor::StringList& list, const std::string& user, const std::string& password);
