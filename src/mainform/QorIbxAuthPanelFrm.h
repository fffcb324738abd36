#pragma once
// The security administration panels of the preferences dialog: users,
// groups and rights, offered only to a user who holds "sy_admin_auth".
// They edit the security module's loaded model; OK of the dialog saves it
// (users, groups, memberships, grants and, on a server, the accounts),
// Cancel reloads it. Print runs the users and rights report through the
// entry point kUsersRightsReportEntry; without one the Print button stays
// hidden.
#include <memory>
#include <string>

#include "QorCategoryDetailPanelFrm.h"
#include "StringList.h"

namespace Ui {
class QorIbxAuthPanel;
}
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TQorIbxAuthDataModule;

inline constexpr const char* kUsersRightsReportEntry = "PrintUsersRightsReport";

class TQorIbxAuthPanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    TQorIbxAuthPanelForm(QWidget* ownerDialog, const char* rowKind);
    ~TQorIbxAuthPanelForm() override;

    static bool PanelPermits();
    void CommitPanel() override;
    void CancelPanel() override;
    void PrintPanel(QObject* sender) override;

    // Rebuilds the list; the given code (or the first row) becomes selected.
    virtual void Reload(const std::string& select = {}) = 0;
    virtual void SelectionChanged() = 0;
    std::string SelectedCode() const;
    void UpdateActions();

    QTreeWidget* ListView() const;
    QPushButton* NewButton() const;
    QPushButton* EditButton() const;
    QPushButton* DeleteButton() const;
    QPushButton* AssignButton() const;
    QPushButton* RightsButton() const;
    QPushButton* PasswordButton() const;
    QPlainTextEdit* Memo1() const;
    QPlainTextEdit* Memo2() const;
    QAction* actFirst;
    QAction* actPrior;
    QAction* actNext;
    QAction* actLast;

protected:
    TQorIbxAuthDataModule& Module() const;
    void FillList(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& select,
                  bool thirdColumn = false, const std::vector<std::string>& third = {});
    void SetColumns(const QStringList& captions, const std::vector<int>& widths);
    void SetButton(QPushButton* button, const char* caption, const char* hint);
    void showEvent(QShowEvent* event) override;
    void FormUpdateUIActionExecute() override { UpdateActions(); }
    std::unique_ptr<Ui::QorIbxAuthPanel> ui_;

private:
    void selectRow(int row);
};

class TQorIbxAuthUserPanelForm : public TQorIbxAuthPanelForm {
    Q_OBJECT

public:
    explicit TQorIbxAuthUserPanelForm(QWidget* ownerDialog = nullptr);
    void Reload(const std::string& select = {}) override;
    void SelectionChanged() override;
    void NewUserClick();
    void EditUserClick();
    void DeleteUserClick();
    void GroupsClick();
    void PasswordClick();
    QPlainTextEdit* GroupsMemo() const { return Memo1(); }
};

class TQorIbxAuthGroupPanelForm : public TQorIbxAuthPanelForm {
    Q_OBJECT

public:
    explicit TQorIbxAuthGroupPanelForm(QWidget* ownerDialog = nullptr);
    void Reload(const std::string& select = {}) override;
    void SelectionChanged() override;
    void NewGroupClick();
    void EditGroupClick();
    void DeleteGroupClick();
    void UsersClick();
    void RightsClick();
    QPlainTextEdit* UsersMemo() const { return Memo1(); }
    QPlainTextEdit* RightsMemo() const { return Memo2(); }
};

class TQorIbxAuthRightPanelForm : public TQorIbxAuthPanelForm {
    Q_OBJECT

public:
    explicit TQorIbxAuthRightPanelForm(QWidget* ownerDialog = nullptr);
    void Reload(const std::string& select = {}) override;
    void SelectionChanged() override;
    void GroupsClick();
    QPlainTextEdit* GroupsMemo() const { return Memo1(); }
};

void RegisterAuthPanelForms();
void UnregisterAuthPanelForms();
