/*
 * Asks for a database login and turns the answers into name=value lines for the caller. ShowLogin
 * fills the fields, runs the dialog modally and, after OK, writes the list and then applies the
 * placeholder password rule. The alias service is the shared state: the server in the combo is
 * compared with the one the service points at, and the alias list is rebuilt when they differ. OK
 * stores the user name and the servers before the dialog closes.
 */
#include "QorIbxConnectFrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSysInfo>
#include <filesystem>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorMetadataServices.h"
#include "QorStrHolder.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWelcome3Frm.h"
#include "QorWidgetDialogs.h"
#include "QorWindows.h"
#include "VelnorIniFiles.h"
#include "ui_QorIbxConnectFrm.h"

#ifndef QOR_DEVELOPER_MACHINE_NAME
#define QOR_DEVELOPER_MACHINE_NAME ""
#endif

namespace {

constexpr const char* kLoginSection = "IbxLogin";
constexpr const char* kAdministrator = "sysdba";

// Empty when there are no user options or no name is stored; OkButtonClick then stores even the
// administrator's name.
std::string connectRememberedUser()
{
    if (TVelnorIniFile* usr = UserOptions()) return usr->ReadString(kLoginSection, "USERNAME", "");
    return {};
}

// Keeps an edit's text in one case as the user types (the caret stays put).
void connectForceCase(QLineEdit* edit, bool upper)
{
    // textEdited comes only from the user's typing, not from setText, so the setText below does
    // not call this handler again. For the same reason ShowLogin has to upper-case the remembered
    // name itself.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString cased = upper ? text.toUpper() : text.toLower();
        if (cased == text) return;
        // setText moves the caret to the end, so its place is taken first and put back afterwards.
        const int caret = edit->cursorPosition();
        edit->setText(cased);
        edit->setCursorPosition(caret);
    });
}

}  // namespace

// --- TQorFakeSysdba -----------------------------------------------------

void TQorFakeSysdba::ReplacePlaceholderPassword(qor::StringList& list) const
{
    // The comparison is exact and relies on WriteLoginList having lower-cased the name: SYSDBA in
    // the field arrives here as sysdba.
    if (list.value("USERNAME") != kAdministrator) return;
    const std::string placeholder = PlaceholderSysdbaPassword();
    const int at = list.indexOfName("PASSWORD");
    if (at < 0) return;
    if (!placeholder.empty() && list.valueFromIndex(at) == placeholder) {
        TQorOsOptionsService& os = OsOptionsService();
        // The administrator password belongs to one server, so the service is moved to the alias
        // service's server before the password is read.
        if (os.ServerName() != DbAliasService().ServerName()) os.ChangeServer(DbAliasService().ServerName());
        list.setValue("PASSWORD", os.AdministratorPassword);
    } else {
        list.remove(at);
    }
}

// --- TQorIbxConnectForm ---------------------------------------------------

TQorIbxConnectForm::TQorIbxConnectForm(QWidget* parent)
    : TQorSecondaryForm(parent),
      ui_(std::make_unique<Ui::TQorIbxConnectForm>()),
      fakeSysdba_(std::make_unique<TQorFakeSysdba>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui_->FdbServerLocationEdit->setReadOnly(!IsDeveloperMachine());
    connectForceCase(ui_->UsernameEdit, true);
    connectForceCase(ui_->PasswordEdit, false);

    // Runs a handler inside CallGuarded, since the refresh can throw and an exception must not
    // pass through Qt's signal delivery.
    auto guarded = [](auto handler) { return [handler] { qor::CallGuarded(handler); }; };
    // activated fires only for a choice by the user, so code that sets the combo's index has to
    // call RefreshDatabaseList itself.
    connect(ui_->ServersComboBox, &QComboBox::activated, this, guarded([this] { ServersComboBoxSelect(); }));
    connect(ui_->ServersComboBox->lineEdit(), &QLineEdit::editingFinished, this,
            guarded([this] { ServersComboBoxExit(); }));
    connect(ui_->ServerBrowseButton, &QPushButton::clicked, this, guarded([this] { ServerBrowseButtonClick(); }));
    connect(ui_->IbGdbListBox, &QListWidget::itemClicked, this, guarded([this] { IbGdbListBoxClick(); }));
    connect(ui_->DropButton, &QPushButton::clicked, this, guarded([this] { DropButtonClick(); }));
    connect(ui_->OkButton, &QPushButton::clicked, this, [this] {
        // The dialog closes only if CallGuarded returns true; otherwise it stays open for another
        // try.
        if (qor::CallGuarded([this] { OkButtonClick(); })) done(mrOk);
    });
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);
    ui_->ServersComboBox->setFocus();
}

// The header only forward declares the Ui class, and unique_ptr needs its full definition to
// delete it, so the destructor is defined here.
TQorIbxConnectForm::~TQorIbxConnectForm() = default;

bool TQorIbxConnectForm::IsDeveloperMachine()
{
    const std::string developer = QOR_DEVELOPER_MACHINE_NAME;
    return !developer.empty() && QSysInfo::machineHostName().toStdString() == developer;
}

QComboBox* TQorIbxConnectForm::ServersComboBox() const
{
    return ui_->ServersComboBox;
}
QListWidget* TQorIbxConnectForm::IbGdbListBox() const
{
    return ui_->IbGdbListBox;
}
QLineEdit* TQorIbxConnectForm::UsernameEdit() const
{
    return ui_->UsernameEdit;
}
QLineEdit* TQorIbxConnectForm::PasswordEdit() const
{
    return ui_->PasswordEdit;
}
QLineEdit* TQorIbxConnectForm::FdbServerLocationEdit() const
{
    return ui_->FdbServerLocationEdit;
}
QPushButton* TQorIbxConnectForm::ServerBrowseButton() const
{
    return ui_->ServerBrowseButton;
}
QPushButton* TQorIbxConnectForm::DropButton() const
{
    return ui_->DropButton;
}
QPushButton* TQorIbxConnectForm::OkButton() const
{
    return ui_->OkButton;
}
QPushButton* TQorIbxConnectForm::CancelButton() const
{
    return ui_->CancelButton;
}

// Resets AdministratorLogin, which ShowLogin reads at its start, and offers the drop button on the
// developer machine alone.
void TQorIbxConnectForm::FormStartupActionExecute()
{
    TQorSecondaryForm::FormStartupActionExecute();
    AdministratorLogin = false;
    THourglassScope hourglass;
    const bool developer = IsDeveloperMachine();
    ui_->DropButton->setVisible(developer);
    ui_->DropButton->setEnabled(developer);
}

// Cheap enough for a UI update, because RefreshDatabaseList returns at once while the combo and
// the alias service name the same server.
void TQorIbxConnectForm::FormUpdateUIActionExecute()
{
    // The combo stays editable in both of its states: a typed server name is
    // what an empty list asks for.
    RefreshDatabaseList(false);
}

void TQorIbxConnectForm::ShowLogin(qor::StringList& list)
{
    // Read before RunPendingStartup, because the startup action resets AdministratorLogin.
    const std::string user = AdministratorLogin ? OsOptionsService().AdministratorUser() : connectRememberedUser();
    ui_->UsernameEdit->setText(qor::ansiToQString(user).toUpper());

    qor::StringList servers;
    const int selected = DbAliasService().ReadServerList(servers);
    ui_->ServersComboBox->clear();
    for (int i = 0; i < servers.count(); ++i) ui_->ServersComboBox->addItem(qor::ansiToQString(servers[i]));
    ui_->ServersComboBox->setCurrentIndex(selected);

    try {
        DbAliasService().ReloadAliasList();
        // Forced, because the combo may already show the service's server, and an unforced call
        // would then return without filling the list.
        RefreshDatabaseList(true);
    } catch (const std::exception&) {
        // The list may stay empty: the user can pick another server.
    }
    setWindowTitle(qor::ansiToQString("Welcome to: " + VersionInfoValue(ProgramFileName(), "ProductName") + " Log In"));
    ui_->PasswordEdit->clear();

    list.clear();
    FormCore().RunPendingStartup();
    if (DialogPresenter().ExecModal(*this) != mrOk) return;
    // The order matters: the placeholder rule works on the USERNAME and PASSWORD lines that this
    // call writes.
    WriteLoginList(list);
    fakeSysdba_->ReplacePlaceholderPassword(list);
}

void TQorIbxConnectForm::WriteLoginList(qor::StringList& list) const
{
    list.clear();
    list.add("USERNAME=" + qor::LowerAscii(qor::qStringToAnsi(ui_->UsernameEdit->text())));
    list.add("PASSWORD=" + qor::qStringToAnsi(ui_->PasswordEdit->text()));
    const std::string alias = SelectedAlias();
    if (alias.empty()) return;
    TQorDbAliasService& aliases = DbAliasService();
    list.add("ALIASHOSTNAME=" + aliases.ServerQualifiedAlias(alias));
    list.add("ALIASHOST=" + aliases.DisplayServerName());
    list.add("ALIASNAME=" + alias);
    // The local server's databases open with the embedded engine, by path.
    list.add("DATABASENAME=" + ServerDatabaseString(aliases.ServerName(), aliases.PathOfAlias(alias)));
}

std::string TQorIbxConnectForm::SelectedAlias() const
{
    // The current item may merely have the focus, so it counts only when it is selected too.
    const QListWidgetItem* item = ui_->IbGdbListBox->currentItem();
    return item && item->isSelected() ? qor::qStringToAnsi(item->text()) : std::string();
}

void TQorIbxConnectForm::ServerComboEntries(qor::StringList& list) const
{
    list.clear();
    for (int i = 0; i < ui_->ServersComboBox->count(); ++i)
        list.add(qor::qStringToAnsi(ui_->ServersComboBox->itemText(i)));
}

void TQorIbxConnectForm::RefreshDatabaseList(bool force)
{
    TQorDbAliasService& aliases = DbAliasService();
    const std::string server = qor::qStringToAnsi(ui_->ServersComboBox->currentText());
    if (!force && aliases.DisplayServerName() == server) return;
    THourglassScope hourglass;
    ui_->ServersComboBox->repaint();
    QSignalBlocker block(ui_->IbGdbListBox);
    ui_->IbGdbListBox->clear();
    ui_->FdbServerLocationEdit->clear();
    try {
        // A blank server field stands for the local server: text of spaces only is passed on as
        // <local>.
        aliases.ChangeServer(qor::Trimmed(server).empty() ? "<local>" : server);
        if (force) aliases.ReloadAliasList();
        qor::StringList names;
        aliases.ListAliasNames(names);
        for (int i = 0; i < names.count(); ++i) ui_->IbGdbListBox->addItem(qor::ansiToQString(names[i]));
        // The rows are read back from the widget, so the index found in them is a row number even
        // if the widget orders them differently from names.
        qor::StringList shown;
        for (int i = 0; i < ui_->IbGdbListBox->count(); ++i)
            shown.add(qor::qStringToAnsi(ui_->IbGdbListBox->item(i)->text()));
        const int index = aliases.SelectedAliasIndex(shown);
        if (index >= 0) {
            ui_->IbGdbListBox->setCurrentRow(index);
            ui_->IbGdbListBox->item(index)->setSelected(true);
            ui_->FdbServerLocationEdit->setText(qor::ansiToQString(aliases.PathOfAlias(shown[index])));
        }
    } catch (...) {
        // Takes the failed server out of the combo, so that the next UI update does not try it
        // again, and passes the same exception on. Text that is not an item gives -1 and nothing
        // is removed.
        const int at = ui_->ServersComboBox->findText(ui_->ServersComboBox->currentText());
        if (at >= 0) ui_->ServersComboBox->removeItem(at);
        throw;
    }
}

// Case and outer spaces do not count: for the alias path C:\Data\Sales.fdb the text
// c:\data\sales.fdb is unchanged, while c:\data\other.fdb is a change. With aliases listed but
// none selected there is nothing to compare with, and the answer is false.
bool TQorIbxConnectForm::LocationChanged() const
{
    const std::string location = qor::Trimmed(qor::qStringToAnsi(ui_->FdbServerLocationEdit->text()));
    if (ui_->IbGdbListBox->count() == 0) return !location.empty();
    const std::string alias = SelectedAlias();
    if (alias.empty()) return false;
    return qor::LowerAscii(location) != qor::LowerAscii(qor::Trimmed(DbAliasService().PathOfAlias(alias)));
}

void TQorIbxConnectForm::ServersComboBoxSelect()
{
    RefreshDatabaseList(false);
}

// Called when the combo's edit finishes, on Enter or loss of focus. A new name that is not blank
// joins the items first, so that RefreshDatabaseList can find and remove it if the server fails.
void TQorIbxConnectForm::ServersComboBoxExit()
{
    QComboBox* combo = ui_->ServersComboBox;
    const QString text = combo->currentText();
    if (!text.trimmed().isEmpty() && combo->findText(text) < 0) {
        QSignalBlocker block(combo);
        combo->addItem(text);
        // Sorting moves rows, so the row to select is looked up by its text afterwards.
        combo->model()->sort(0);
        combo->setCurrentIndex(combo->findText(text));
    }
    RefreshDatabaseList(false);
}

void TQorIbxConnectForm::ServerBrowseButtonClick()
{
    // No network neighbourhood to browse here: the user names the host.
    std::string host;
    if (!QueryText("Browse", "Computer name", host)) return;
    host = qor::Trimmed(host);
    if (host.empty()) return;
    QComboBox* combo = ui_->ServersComboBox;
    const QString name = qor::ansiToQString(host);
    if (combo->findText(name) < 0) combo->insertItem(0, name);
    // Looking the row up by text serves both a name just inserted at row 0 and one already listed
    // further down.
    combo->setCurrentIndex(combo->findText(name));
    RefreshDatabaseList(false);
    UpdateUI();
}

// Stores the alias as the service's selected one before showing its path; text typed into the
// location field is replaced by that path.
void TQorIbxConnectForm::IbGdbListBoxClick()
{
    const std::string alias = SelectedAlias();
    if (alias.empty()) return;
    DbAliasService().StoreSelectedAlias(alias);
    ui_->FdbServerLocationEdit->setText(qor::ansiToQString(DbAliasService().PathOfAlias(alias)));
    UpdateUI();
}

void TQorIbxConnectForm::showEvent(QShowEvent* event)
{
    TQorSecondaryForm::showEvent(event);
    if (!ui_->UsernameEdit->text().trimmed().isEmpty() && ui_->PasswordEdit->isEnabled()) ui_->PasswordEdit->setFocus();
}

// Throws on OK when the password is blank and the name is the administrator's, whatever its case
// and outer spaces. Other accounts may go on with a blank password, and this rule does not hold up
// Cancel.
bool TQorIbxConnectForm::CloseQuery(int modalResult)
{
    if (modalResult == mrOk && ui_->PasswordEdit->text().trimmed().isEmpty() &&
        qor::Trimmed(qor::LowerAscii(qor::qStringToAnsi(ui_->UsernameEdit->text()))) == kAdministrator)
        throw qor::Exception("You must enter the SYSDBA password before continuing.");
    return TQorSecondaryForm::CloseQuery(modalResult);
}

// The alias for a typed path comes first, because the refresh changes the selection that the login
// list is later written from.
void TQorIbxConnectForm::OkButtonClick()
{
    TQorDbAliasService& aliases = DbAliasService();
    if (LocationChanged()) {
        const std::string location = qor::Trimmed(qor::qStringToAnsi(ui_->FdbServerLocationEdit->text()));
        std::error_code ec;
        // The error_code form does not throw: a missing file or a folder gives false, and the
        // typed location is then ignored.
        if (std::filesystem::is_regular_file(location, ec)) {
            // For the user dev and the file sales.fdb the alias is Tmp-dev-sales; stem drops the
            // folder and the extension.
            const std::string name = "Tmp-" + WindowsUserName() + "-" + std::filesystem::path(location).stem().string();
            aliases.AddAlias(name, location, true);
            aliases.StoreSelectedAlias(name);
            // The new alias is the one the login list names.
            RefreshDatabaseList(true);
        }
    }

    const std::string entered = qor::qStringToAnsi(ui_->UsernameEdit->text());
    if (TVelnorIniFile* usr = UserOptions()) {
        // An administrator login does not replace a remembered ordinary name. With clerk stored,
        // OK as the administrator leaves clerk; with nothing stored, the administrator's name is
        // written.
        if (connectRememberedUser().empty() ||
            qor::UpperAscii(qor::Trimmed(entered)) !=
                qor::UpperAscii(qor::Trimmed(OsOptionsService().AdministratorUser())))
            usr->WriteString(kLoginSection, "USERNAME", qor::LowerAscii(entered));
    }

    qor::StringList servers;
    ServerComboEntries(servers);
    // Stores the entries and the current row, the two things ShowLogin asks ReadServerList for.
    aliases.StoreServerList(servers, ui_->ServersComboBox->currentIndex());
    AlignServiceServers();
}

void TQorIbxConnectForm::DropButtonClick()
{
    const std::string alias = SelectedAlias();
    if (alias.empty()) return;
    TQorDbAliasService& aliases = DbAliasService();
    // The row and its neighbour are read before the drop, as the refresh at the end rebuilds the
    // list. With row 2 selected, row 1 becomes the stored alias; row 0 has no row above it, and
    // the stored choice is left as it is.
    const int row = ui_->IbGdbListBox->currentRow();
    if (row > 0 && !LocationChanged())
        aliases.StoreSelectedAlias(qor::qStringToAnsi(ui_->IbGdbListBox->item(row - 1)->text()));
    aliases.DropAliasDatabase(alias);
    aliases.ReloadAliasList();
    RefreshDatabaseList(true);
}

// --- TQorStrHolderDataModule ---------------------------------------------

TQorStrHolderDataModule::TQorStrHolderDataModule()
    : OptionsStrHolder(std::make_unique<TQorStringHolder>()),
      ServersStrHolder(std::make_unique<TQorStringHolder>()),
      PathsStrHolder(std::make_unique<TQorStringHolder>()),
      UsersStrHolder(std::make_unique<TQorStringHolder>()),
      RolesStrHolder(std::make_unique<TQorStringHolder>())
{
}

TQorStrHolderDataModule::~TQorStrHolderDataModule() = default;

// --- Registration ----------------------------------------------------------

void RegisterLoginFormClasses()
{
    RegisterFormClass(QorFormClassOf<TQorIbxConnectForm>());
    RegisterFormClass(QorFormClassOf<TQorWelcome3Form>());
}

void UnregisterLoginFormClasses()
{
    // Forms are taken out by name, so these strings have to be the names the classes were
    // registered under.
    UnregisterFormClass("TQorIbxConnectForm");
    UnregisterFormClass("TQorWelcome3Form");
}
