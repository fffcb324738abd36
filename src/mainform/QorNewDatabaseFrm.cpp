/*
 * Takes the wizard from its two pages to a new database with users in it. The constructor ties the
 * server box, the user frame and the data module together, so that picking a server refills the
 * user tables. FillLoginParams creates the database and hands back the login lines; WriteUserList
 * may follow only once the caller has opened that database, since it writes through the shared
 * connection. madeAlias_ links the steps: it is set after a successful creation, and
 * FinishNewDatabase and DiscardNewDatabase do nothing while it is empty.
 */
#include "QorNewDatabaseFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorExceptionReport.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthDM.h"
#include "QorIbxDM.h"
#include "QorIbxUserFrame.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseDM.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWidgetDialogs.h"
#include "QorWizardPages.h"
#include "VelnorIniFiles.h"
#include "ui_QorNewDatabaseFrm.h"
#include "ui_QorWizardFrm.h"

TQORNewDatabaseForm::TQORNewDatabaseForm(QWidget* parent)
    : TQorWizardForm(parent), pages_(std::make_unique<Ui::QorNewDatabasePages>())
{
    setObjectName(QStringLiteral("TQORNewDatabaseForm"));
    setWindowTitle(QStringLiteral("Create a New Database"));
    auto* holder = new QWidget(this);
    holder->hide();
    pages_->setupUi(holder);
    QTabWidget* tabs = Pages();
    tabs->setTabText(0, QStringLiteral("Create a New Database"));
    PlaceInWizardPage(pages_->pnlCreate, tabs->widget(0));
    userPage_ = AddPage(QStringLiteral("UserTabSheet"), QStringLiteral("User Setup"));
    PlaceInWizardPage(pages_->pnlUsers, userPage_);
    pages_->rbImportfromDOS->hide();
    pages_->rbCreateNew->hide();
    ui_->WizardImage->setStyleSheet(QStringLiteral(
        "QLabel#WizardImage { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e7dED6); }"));
    tabs->setCurrentIndex(0);

    // Next asks the page first.
    disconnect(NextAction, &QAction::triggered, this, nullptr);
    // The disconnect above drops the links from this action to the form, those of the base class
    // included. With such a link left, Next could also advance past the check in NextStep.
    connect(NextAction, &QAction::triggered, this, [this] { qor::CallGuarded([this] { NextStep(); }); });

    // Servers: the metadata list, the last selected one chosen.
    qor::StringList servers;
    const int selected = DbAliasService().ReadServerList(servers);
    for (const auto& s : servers) pages_->ServersComboBox->addItem(qor::ansiToQString(s.line));
    if (pages_->ServersComboBox->count() == 0) pages_->ServersComboBox->addItem(QStringLiteral("<local>"));
    pages_->ServersComboBox->setCurrentIndex(selected >= 0 ? selected : 0);
    connect(pages_->ServersComboBox, &QComboBox::activated, this,
            [this] { qor::CallGuarded([this] { ServersComboBoxSelect(); }); });
    connect(pages_->ServersComboBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { qor::CallGuarded([this] { ServersComboBoxExit(); }); });
    connect(pages_->btnBrowseForServer, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnBrowseForServerClick(); }); });
    connect(pages_->edtDataBaseName, &QLineEdit::textChanged, this, [this] { UpdateUI(); });
    connect(tabs, &QTabWidget::currentChanged, this, [this] { UpdateUI(); });

    // The module must exist before the frame gets its table pointers and before ReloadServerUsers,
    // which fills those tables and then has the frame list them.
    module_ = new TQorNewDatabaseDataModule(this);
    TQorIbxUserFrame* frame = pages_->frameUsers;
    frame->SetUserTable(&module_->UsersCDS);
    frame->SetPasswordList(&module_->PasswordSH);
    frame->SetUserGroupsTable(&module_->GroupUsersCDS);
    connect(frame->actInsertUser, &QAction::triggered, this, [this] { UpdateUI(); });
    connect(frame->actGroups, &QAction::triggered, this, [this] { UpdateUI(); });
    connect(frame->actDeleteUser, &QAction::triggered, this, [this] { UpdateUI(); });
    ReloadServerUsers();

    // The groups on offer take the program file's base name as prefix: cr gives CR_ADMINS,
    // CR_PUBLIC and CR_STAFF, each with the value N.
    const std::string p = qor::UpperAscii(qor::Trimmed(FileBaseName(qor::programFilePath())));
    frame->AllGroupsSH.clear();
    for (const char* suffix : {"_ADMINS=N", "_PUBLIC=N", "_STAFF=N"}) frame->AllGroupsSH.add(p + suffix);
    resize(620, 420);
    UpdateUI();
}

TQORNewDatabaseForm::~TQORNewDatabaseForm()
{
    // An exception leaving a destructor ends the program, so the server list is stored inside
    // CallGuarded.
    qor::CallGuarded([this] {
        qor::StringList servers;
        for (int i = 0; i < pages_->ServersComboBox->count(); ++i)
            servers.add(qor::qStringToAnsi(pages_->ServersComboBox->itemText(i)));
        DbAliasService().StoreServerList(servers, pages_->ServersComboBox->currentIndex());
    });
    // The frame holds pointers to module_'s tables, so its list is cleared while they still exist.
    // Deleting module_ by hand also takes it off the form's children, so Qt does not delete it a
    // second time.
    pages_->frameUsers->ClearList();
    // The passwords typed go with the wizard.
    delete module_;
    module_ = nullptr;
}

QWidget* TQORNewDatabaseForm::TabSheet() const
{
    return Pages()->widget(0);
}
QWidget* TQORNewDatabaseForm::UserTabSheet() const
{
    return userPage_;
}
QComboBox* TQORNewDatabaseForm::ServersComboBox() const
{
    return pages_->ServersComboBox;
}
QLineEdit* TQORNewDatabaseForm::edtDataBaseName() const
{
    return pages_->edtDataBaseName;
}
QLineEdit* TQORNewDatabaseForm::edtOrganization() const
{
    return pages_->edtOrganization;
}
QRadioButton* TQORNewDatabaseForm::rbCreateNew() const
{
    return pages_->rbCreateNew;
}
TQorIbxUserFrame* TQORNewDatabaseForm::frameUsers() const
{
    return pages_->frameUsers;
}
QLabel* TQORNewDatabaseForm::lblLoginNote() const
{
    return pages_->lblLoginNote;
}
QPushButton* TQORNewDatabaseForm::FinishButton() const
{
    return ui_->FinishButton;
}
QPushButton* TQORNewDatabaseForm::NextButton() const
{
    return ui_->NextButton;
}

std::string TQORNewDatabaseForm::ServerName() const
{
    const std::string name = qor::Trimmed(qor::qStringToAnsi(pages_->ServersComboBox->currentText()));
    return name.empty() ? std::string("<local>") : name;
}

void TQORNewDatabaseForm::SelectCreateNew()
{
    pages_->rbCreateNew->setChecked(true);
}

void TQORNewDatabaseForm::ReloadServerUsers()
{
    pages_->frameUsers->ClearList();
    // A server that cannot be asked does not stop the wizard: the error is logged and the frame
    // then lists whatever the tables hold.
    try {
        module_->LoadServerUsers(ServerName());
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "");
    }
    pages_->frameUsers->ReloadList();
    UpdateUI();
}

void TQORNewDatabaseForm::ServersComboBoxSelect()
{
    ReloadServerUsers();
}

void TQORNewDatabaseForm::ServersComboBoxExit()
{
    QComboBox* combo = pages_->ServersComboBox;
    const QString text = combo->currentText().trimmed();
    // findText compares exactly and by case here: with SRV1 in the list, srv1 is added as a new
    // entry.
    if (!text.isEmpty() && combo->findText(text) < 0) {
        combo->addItem(text);
        combo->setCurrentIndex(combo->findText(text));
    }
    ReloadServerUsers();
}

void TQORNewDatabaseForm::btnBrowseForServerClick()
{
    std::string host;
    if (!QueryText("Browse", "Computer name", host)) return;
    host = qor::Trimmed(host);
    if (host.empty()) return;
    QComboBox* combo = pages_->ServersComboBox;
    const QString name = qor::ansiToQString(host);
    if (combo->findText(name) < 0) combo->insertItem(0, name);
    combo->setCurrentIndex(combo->findText(name));
    UpdateUI();
}

void TQORNewDatabaseForm::FormUpdateUIActionExecute()
{
    TQorWizardForm::FormUpdateUIActionExecute();
    // module_ is null until the constructor has made it and again after the destructor has deleted
    // it; an update arriving then ends here.
    if (!module_) return;
    if (Pages()->currentIndex() == 0) {
        NextAction->setEnabled(!qor::Trimmed(qor::qStringToAnsi(pages_->edtDataBaseName->text())).empty());
    } else {
        // A membership left by a deleted user does not count.
        bool member = false;
        // If only ANN has a membership and ANN has been deleted, Find gives null and Finish stays
        // disabled; one row for a user still in UsersCDS is enough to enable it.
        for (const TGroupUserRecord& r : module_->GroupUsersCDS)
            member |= module_->UsersCDS.Find(r.USER_CODE) != nullptr;
        ui_->FinishButton->setEnabled(member);
    }
    pages_->lblLoginNote->setText(
        IsLocalServerName(ServerName())
            ? QStringLiteral("This database is kept on this computer without a database server: its logins are not "
                             "checked by password.")
            : QString());
}

// Only the first page has a condition. The name is trimmed, upper-cased and written back, so the
// field shows the form that CreateNewDatabase will use: " my db1 " becomes MY DB1 and passes,
// while A-B is refused at the hyphen. An empty name would pass the loop; it is the update that
// keeps Next disabled for it.
bool TQORNewDatabaseForm::MayLeavePage()
{
    if (Pages()->currentIndex() != 0) return true;
    const std::string name = qor::UpperAscii(qor::Trimmed(qor::qStringToAnsi(pages_->edtDataBaseName->text())));
    pages_->edtDataBaseName->setText(qor::ansiToQString(name));
    for (char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_') continue;
        ShowMsgDialog("You may only use letters, numbers, spaces or underscores in your database name.",
                      TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        pages_->edtDataBaseName->setFocus();
        return false;
    }
    return true;
}

void TQORNewDatabaseForm::NextStep()
{
    if (!MayLeavePage()) return;
    NextActionExecute();
    UpdateUI();
}

void TQORNewDatabaseForm::CreateDatabaseOn(const std::string& server, const std::string& alias)
{
    TQorDbAliasService& aliases = DbAliasService();
    // The alias list must be that of the chosen server before HasAlias is asked. A name already
    // taken raises before madeAlias_ is set, so DiscardNewDatabase does not drop the database that
    // was there before.
    aliases.ChangeServer(server);
    aliases.ReloadAliasList();
    if (aliases.HasAlias(alias, true))
        throw qor::Exception("A database named " + alias + " already exists on " + aliases.DisplayServerName() + ".");
    TQorDbFolderService folders;
    folders.ChangeSuite(aliases.SuiteCode());
    folders.ChangeServer(aliases.DisplayServerName());
    // Made without forced writes; FinishNewDatabase turns them on.
    if (folders.SuiteFolders() || !IsLocalServerName(server)) {
        // A real server takes this way with or without suite folders, the local one only when
        // SuiteFolders answers true. madeAlias_ is set after the call, so a creation that throws
        // leaves it unchanged.
        aliases.CreateAliasDatabase(alias, false);
        madeAlias_ = alias;
        return;
    }
    // No alias folder on this computer yet: the database goes to the
    // program's data folder, created by the embedded engine.
    const std::string path = DataFolderSetting() + alias + ".fdb";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The file is made before its alias, so a failure here leaves no alias pointing to a missing
    // file.
    aliases.CreateDatabaseFile(path, "sysdba", {}, false);
    aliases.AddAlias(alias, path, true);
    aliases.ReloadAliasList();
    madeAlias_ = alias;
}

int TQORNewDatabaseForm::CreateNewDatabase(qor::StringList& loginList)
{
    THourglassScope hourglass;
    pages_->edtDataBaseName->setEnabled(false);
    ui_->FinishButton->setEnabled(false);
    ui_->CancelButton->setEnabled(false);
    const std::string server = ServerName();
    const std::string alias = qor::UpperAscii(qor::Trimmed(qor::qStringToAnsi(pages_->edtDataBaseName->text())));
    CreateDatabaseOn(server, alias);
    TQorDbAliasService& aliases = DbAliasService();
    TQorOsOptionsService& os = OsOptionsService();
    os.ChangeSuite(aliases.SuiteCode());
    os.ChangeServer(aliases.DisplayServerName());
    // Cleared only now: if the creation throws, the caller's list is still as it was.
    loginList.clear();
    loginList.add("DATABASENAME=" + ServerDatabaseString(aliases.ServerName(), aliases.PathOfAlias(alias)));
    loginList.add("USERNAME=" + os.AdministratorUser());
    if (!IsLocalServerName(server)) loginList.add("PASSWORD=" + os.AdministratorPassword);
    loginList.add("ALIASHOSTNAME=" + aliases.ServerQualifiedAlias(alias));
    loginList.add("ALIASHOST=" + aliases.DisplayServerName());
    loginList.add("ALIASNAME=" + alias);
    return 1;
}

bool TQORNewDatabaseForm::FillLoginParams(qor::StringList& loginParams)
{
    // CreateNewDatabase answers 1 or throws, so a failure reaches the caller as an exception and
    // not as false.
    return CreateNewDatabase(loginParams) == 1;
}

void TQORNewDatabaseForm::WriteUserList()
{
    StoreUsers();
}

void TQORNewDatabaseForm::FinishNewDatabase()
{
    if (madeAlias_.empty()) return;
    DbAliasService().SetAliasForcedWrites(madeAlias_, true);
}

void TQORNewDatabaseForm::DiscardNewDatabase()
{
    if (madeAlias_.empty()) return;
    const std::string alias = madeAlias_;
    // Cleared before the drop, so that a second call does nothing even if this one fails.
    madeAlias_.clear();
    try {
        DbAliasService().DiscardAliasDatabase(alias);
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "The new database " + alias + " could not be removed after its creation failed.");
    }
}

void TQORNewDatabaseForm::StoreUsers()
{
    THourglassScope hourglass;
    TQorIbxDataModule* connection = QorIbxDataModule();
    if (!connection || !connection->IBDatabase.isConnected())
        throw qor::Exception("The new database is not open: its users cannot be written.");
    fb::Attachment& database = connection->IBDatabase;
    // Users go before memberships, and both before accounts and grants; an exception from one step
    // skips the rest.
    module_->WriteUsers(database);
    module_->WriteGroupAssignments(database);
    std::unique_ptr<TQorIbxAuthDataModule> own;
    // The program's security module is used when there is one. Otherwise a temporary one is built
    // on the same attachment; own deletes it on return, while security is only a borrowed pointer.
    TQorIbxAuthDataModule* security = QorIbxAuthDataModule();
    if (!security) {
        own = std::make_unique<TQorIbxAuthDataModule>(database, FileBaseName(qor::programFilePath()));
        security = own.get();
    }
    std::string server = ServerName();
    if (server == "<local>") server = "localhost";
    module_->WriteServerAccounts(server, *security);
    module_->RunPrivilegeGrantLines(*security);
    security->EmptyRightCaches();
    StoreOrganizationName(qor::qStringToAnsi(pages_->edtOrganization->text()));
}

void RegisterNewDatabaseForm()
{
    RegisterFormClass(QorFormClassOf<TQORNewDatabaseForm>());
}

void UnregisterNewDatabaseForm()
{
    UnregisterFormClass("TQORNewDatabaseForm");
}

void FillNewDatabaseWizard(QDialog& dialog, const TNewDatabaseEntry& entry)
{
    auto& form = dynamic_cast<TQORNewDatabaseForm&>(dialog);
    QComboBox* combo = form.ServersComboBox();
    const QString server = qor::ansiToQString(entry.Server);
    if (combo->findText(server) < 0) combo->addItem(server);
    combo->setCurrentIndex(combo->findText(server));
    // setCurrentIndex does not emit activated, so the users of the chosen server have to be loaded
    // here, before the entry's own users replace them below.
    form.ReloadServerUsers();
    form.edtDataBaseName()->setText(qor::ansiToQString(entry.DatabaseName));
    form.edtOrganization()->setText(qor::ansiToQString(entry.Organization));
    if (entry.OnPage) entry.OnPage(*form.TabSheet(), "1");
    // click() does nothing on a disabled button, so a blank name leaves the wizard on the first
    // page, as a refused one does; the check below then ends the run.
    form.NextButton()->click();
    if (form.Pages()->currentWidget() != form.UserTabSheet()) return;
    TQorNewDatabaseDataModule& module = form.DataModule();
    if (!entry.Users.empty()) {
        module.UsersCDS.EmptyDataSet();
        module.GroupUsersCDS.clear();
        module.PasswordSH.clear();
        for (const TNewDatabaseEntry::User& user : entry.Users) {
            module.UsersCDS.Append(TAuthUserRecord{user.Code, user.FirstName.empty() ? user.Code : user.FirstName,
                                                   user.LastName.empty() ? user.Code : user.LastName, true, true});
            SetPasswordEntry(module.PasswordSH, user.Code, user.Password);
            for (const std::string& group : user.Groups)
                module.GroupUsersCDS.push_back(TGroupUserRecord{user.Code, qor::UpperAscii(group)});
        }
        // The tables were filled directly, without the frame's actions, so its list and the Finish
        // button have to be refreshed by hand.
        form.frameUsers()->ReloadList();
        form.UpdateUI();
    }
    if (entry.OnPage) entry.OnPage(*form.UserTabSheet(), "2");
    // Finish is enabled only if a listed user belongs to a group; otherwise this click has no
    // effect and the form stays open.
    form.FinishButton()->click();
}
