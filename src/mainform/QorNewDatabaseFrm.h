#pragma once
// The new-database wizard of the File New command: the server, the
// database's name and the organisation on the first page, the users and
// their groups on the second. After OK the main window asks it to create
// the database (the login list), opens the database (the schema manager
// brings it to the current revision) and asks it to write the users.
//
// A database on the local server is created by the embedded engine in the
// suite's alias folder, or in the program's data folder when the local
// metadata database names none; it needs no server and no administrator.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QORMainFrm.h"
#include "QorWizardFrm.h"

namespace Ui {
class QorNewDatabasePages;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TQorIbxUserFrame;
class TQorNewDatabaseDataModule;

class TQORNewDatabaseForm : public TQorWizardForm, public IQorNewDatabaseForm {
    Q_OBJECT

public:
    explicit TQORNewDatabaseForm(QWidget* parent = nullptr);
    ~TQORNewDatabaseForm() override;

    // --- IQorNewDatabaseForm ---------------------------------------------------
    void SelectCreateNew() override;
    bool FillLoginParams(qor::StringList& loginParams) override;
    void WriteUserList() override;
    // Forced writes on: the database was made without them, which spares
    // its creation a wait for the disk at every statement.
    void FinishNewDatabase() override;
    // Drops the database this wizard made, and its alias; a failure to do
    // so is logged (the error of the creation is the one to show).
    void DiscardNewDatabase() override;

    // Creates the database and fills the login list; 1 on success (a
    // failure raises).
    int CreateNewDatabase(qor::StringList& loginList);
    // Writes users, memberships, (on a server) accounts, and the grants.
    void StoreUsers();

    virtual bool MayLeavePage();
    virtual void StoreOrganizationName(const std::string&) {}

    void ReloadServerUsers();
    void ServersComboBoxSelect();
    void ServersComboBoxExit();
    void btnBrowseForServerClick();
    void NextStep();
    // The server named in the combo ("<local>" for this computer).
    std::string ServerName() const;

    TQorNewDatabaseDataModule& DataModule() const { return *module_; }
    QWidget* TabSheet() const;
    QWidget* UserTabSheet() const;
    QComboBox* ServersComboBox() const;
    QLineEdit* edtDataBaseName() const;
    QLineEdit* edtOrganization() const;
    QRadioButton* rbCreateNew() const;
    TQorIbxUserFrame* frameUsers() const;
    QLabel* lblLoginNote() const;
    QPushButton* FinishButton() const;
    QPushButton* NextButton() const;

protected:
    void FormUpdateUIActionExecute() override;

private:
    void CreateDatabaseOn(const std::string& server, const std::string& alias);

    std::unique_ptr<Ui::QorNewDatabasePages> pages_;
    QWidget* userPage_ = nullptr;
    TQorNewDatabaseDataModule* module_ = nullptr;
    std::string madeAlias_;  // the alias of the database this wizard made
};

void RegisterNewDatabaseForm();
void UnregisterNewDatabaseForm();

// What a test (or any run without a person) enters in the wizard.
struct TNewDatabaseEntry {
    struct User {
        std::string Code;
        std::string FirstName;
        std::string LastName;
        std::string Password;
        std::vector<std::string> Groups;
    };
    std::string Server = "<local>";
    std::string DatabaseName;
    std::string Organization;
    // Replace the users the wizard offers.
    std::vector<User> Users;
    // A picture of each page is saved under this name + "_1"/"_2" (empty: none).
    std::function<void(QWidget& page, const std::string& suffix)> OnPage;
};

// Fills the wizard shown (the dialog the presenter got) from the entry and
// finishes it; the form stays open when a page refuses.
void FillNewDatabaseWizard(QDialog& dialog, const TNewDatabaseEntry& entry);
