#pragma once
// The login dialog: the database server, one of the suite's database
// aliases on it (from the server's metadata database), the user name and
// the password. On OK it hands the main window the login list:
//   USERNAME=, PASSWORD=, and with a selected alias ALIASHOSTNAME=,
//   ALIASHOST=, ALIASNAME=, DATABASENAME=
// The list lives in memory only; nothing of it but the user name is stored.
#include <memory>
#include <string>

#include "QorSecondaryFrm.h"
#include "StringList.h"

namespace Ui {
class TQorIbxConnectForm;
}
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TQorStringHolder;

// The administrator may log in with a placeholder password (a setting)
// instead of the server's administrator password, which the metadata
// database of the server keeps.
class TQorFakeSysdba {
public:
    // For the USERNAME "sysdba" only: the placeholder password becomes the
    // server's stored administrator password; any other password of that
    // account is taken out of the list. An empty placeholder setting
    // matches nothing.
    void ReplacePlaceholderPassword(qor::StringList& list) const;
};

class TQorIbxConnectForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorIbxConnectForm(QWidget* parent = nullptr);
    ~TQorIbxConnectForm() override;

    // Set by the main window before each showing: pre-fill the
    // administrator's user name.
    bool AdministratorLogin = false;

    // Fills the dialog, clears `list`, shows the dialog modally (through the
    // dialog presenter) and, on OK, writes the login list and applies the
    // placeholder rule. The list stays empty after Cancel.
    void ShowLogin(qor::StringList& list);

    // The computer's name equals the developer machine name of the build
    // (empty in a normal build, which then never matches).
    static bool IsDeveloperMachine();

    QComboBox* ServersComboBox() const;
    QListWidget* IbGdbListBox() const;
    QLineEdit* UsernameEdit() const;
    QLineEdit* PasswordEdit() const;
    QLineEdit* FdbServerLocationEdit() const;
    QPushButton* ServerBrowseButton() const;
    QPushButton* DropButton() const;
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;

    // Refreshes the database list from the combo's server when the alias
    // service points elsewhere, or always when forced. A server that cannot
    // be reached is taken out of the combo and the error raised.
    void RefreshDatabaseList(bool force);
    // The location field differs from the selected alias's path, or holds a
    // path while the list is empty.
    bool LocationChanged() const;
    // The alias selected in the list ("" when none).
    std::string SelectedAlias() const;

    // Event handlers (public so that the window's owner and tests can drive them).
    void ServersComboBoxSelect();
    void ServersComboBoxExit();
    void ServerBrowseButtonClick();
    void IbGdbListBoxClick();
    void OkButtonClick();
    void DropButtonClick();

protected:
    void FormStartupActionExecute() override;
    void FormUpdateUIActionExecute() override;
    bool CloseQuery(int modalResult) override;
    void showEvent(QShowEvent* event) override;

private:
    void WriteLoginList(qor::StringList& list) const;
    void ServerComboEntries(qor::StringList& list) const;

    std::unique_ptr<Ui::TQorIbxConnectForm> ui_;
    std::unique_ptr<TQorFakeSysdba> fakeSysdba_;
};

// The string holders made once at program start (all empty); the main
// window hands them to the login dialog.
class TQorStrHolderDataModule {
public:
    TQorStrHolderDataModule();
    ~TQorStrHolderDataModule();
    TQorStrHolderDataModule(const TQorStrHolderDataModule&) = delete;
    TQorStrHolderDataModule& operator=(const TQorStrHolderDataModule&) = delete;
    std::unique_ptr<TQorStringHolder> OptionsStrHolder, ServersStrHolder, PathsStrHolder, UsersStrHolder,
        RolesStrHolder;
};

// Registers the login and welcome dialogs by class name (program start) and
// takes them out again (program end).
void RegisterLoginFormClasses();
void UnregisterLoginFormClasses();
