#pragma once
// The dialogs of the security administration: a user (name, password,
// first and last name), a group (code and name) and a new password. The
// user dialog also serves the new-database wizard's user list. Passwords
// live only in the dialogs' fields and in the caller's in-memory list.
#include <memory>
#include <string>

#include "QorCustomDialogFrm.h"
#include "QorIbxAuthDM.h"

namespace Ui {
class QorIbxAuthUserClient;
class QorIbxAuthGroupClient;
class QorIbxAuthPasswordClient;
}  // namespace Ui
class QLineEdit;

// The placeholder both password fields show when a user is modified: left
// as it is, the stored password stays unchanged.
inline constexpr const char* kUnchangedPasswordText = "BkseSogx";

class TQorIbxAuthUserForm : public TQorCustomDialogForm {
    Q_OBJECT

public:
    explicit TQorIbxAuthUserForm(QWidget* parent = nullptr);
    ~TQorIbxAuthUserForm() override;

    bool AddMode = true;
    // The users a new name must not be among (not owned; may be null).
    const TAuthUsers* UserTable = nullptr;

    QLineEdit* UserNameEditBox() const;
    QLineEdit* PasswordEditBox() const;
    QLineEdit* ConfirmPasswordEditBox() const;
    QLineEdit* FirstNameEditBox() const;
    QLineEdit* LastNameEditBox() const;

protected:
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::QorIbxAuthUserClient> client_;
};

class TQorIbxAuthGroupForm : public TQorCustomDialogForm {
    Q_OBJECT

public:
    explicit TQorIbxAuthGroupForm(QWidget* parent = nullptr);
    ~TQorIbxAuthGroupForm() override;

    bool AddMode = true;
    // The program's base name in lower case: a group code starts with its
    // first two letters.
    std::string AppCode;
    // The groups a new code must not be among (not owned; may be null).
    const TAuthGroups* GroupTable = nullptr;

    QLineEdit* GroupCodeEditBox() const;
    QLineEdit* GroupNameEditBox() const;

protected:
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::QorIbxAuthGroupClient> client_;
};

class TQorIbxAuthPasswordDialogForm : public TQorCustomDialogForm {
    Q_OBJECT

public:
    explicit TQorIbxAuthPasswordDialogForm(QWidget* parent = nullptr);
    ~TQorIbxAuthPasswordDialogForm() override;

    QLineEdit* Edit1() const;
    QLineEdit* Edit2() const;

protected:
    // OK is enabled exactly when both fields hold the same text.
    void FormUpdateUIActionExecute() override;

private:
    std::unique_ptr<Ui::QorIbxAuthPasswordClient> client_;
};

// Shows the user dialog (add or modify mode). On OK the results are set:
// blank first and last names become the user name; Password is empty when
// the placeholder was left. Answers true only for OK.
bool ShowUserDialog(bool addMode, std::string& userCode, std::string& firstName, const TAuthUsers* userTable,
                    std::string& password, std::string& lastName);
// Shows the group dialog; `groupTable` is tested for a new code's
// duplicate. A blank name becomes the code. Answers true only for OK.
bool ShowGroupDialog(bool addMode, std::string& groupCode, std::string& groupName,
                     const TAuthGroups* groupTable = nullptr);
// The program's application code: its base name in lower case.
std::string AuthApplicationCode();
