/*
 * Runs the program's main window: its commands and menus, the one database connection, and the
 * windows other parts register by name. Opening goes from the login dialog in
 * FileOpenActionExecute through OpenConnection to DoAfterOpen; a new database takes the same path
 * with Interactive off and is then closed for a normal login. The connection lives in global data
 * modules that are created in OpenConnection and freed in FreeConnectionModule, while LoginParams,
 * SavedCaption and localAdministrator_ carry the login's details between commands. Handlers run
 * guarded, so their exceptions end in ApplicationEventsException, and FormUpdateUIActionExecute
 * renews the enabled states after a command.
 */
#include "QORMainFrm.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <filesystem>
#include <typeinfo>

#include "FbError.h"
#include "HtmlHlp.h"
#include "IbxSqlScriptInterpreter.h"
#include "KYSViewPopupToolWindowFrm.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDesktop.h"
#include "QorDialogs.h"
#include "QorEditCommands.h"
#include "QorExceptionReport.h"
#include "QorExceptionTracker.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthDM.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorLockWindow.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorPatchFinderDM.h"
#include "QorPatchStatusFrm.h"
#include "QorProgressFrm.h"
#include "QorServerUtils.h"
#include "QorSetControlColors.h"
#include "QorStrHolder.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorTipOfTheDayFrm.h"
#include "QorVelnorMetadataBackupFrm.h"
#include "QorVelnorMetadataRestoreFrm.h"
#include "QorWelcome3Frm.h"
#include "QorWindows.h"
#include "VelnorIniFiles.h"

namespace {

// The static lives inside the function, so it is built on first use whatever the start-up order;
// the setter and the reader share it through the reference. An empty function means that no hook
// is set.
std::function<Qt::KeyboardModifiers()>& mainFormModifiersHook()
{
    static std::function<Qt::KeyboardModifiers()> hook;
    return hook;
}

// Same arrangement for a replacement that starts a patch file; its result tells whether the start
// succeeded.
std::function<bool(const std::string&)>& mainFormPatchLauncher()
{
    static std::function<bool(const std::string&)> launcher;
    return launcher;
}

std::string mainFormProductName()
{
    return VersionInfoValue(ProgramFileName(), "ProductName");
}

// A script that runs with the rights of the database's administrator must be
// the user's own and changeable by nobody else.
bool mainFormTrustedScript(const std::string& fileName)
{
    struct stat st {};
    // lstat looks at the name itself: a symbolic link is reported as a link and fails the
    // regular-file test below, wherever it points.
    if (::lstat(fileName.c_str(), &st) != 0) return false;
    // Mode 0644 passes, 0664 fails on the group's write bit and 0646 on that of the others. A file
    // of another user fails whatever its mode.
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A name nobody has registered gives an empty function, and the command then does nothing.
void mainFormRunEntry(const char* name)
{
    if (auto entry = FindEntryPoint<void()>(name)) entry();
}

}  // namespace

void SetKeyboardModifiersHook(std::function<Qt::KeyboardModifiers()> hook)
{
    mainFormModifiersHook() = std::move(hook);
}

// Without a hook the window system is asked for the keys held at this moment; keyboardModifiers()
// would give the state as of the last event received.
Qt::KeyboardModifiers QueryKeyboardModifiers()
{
    if (mainFormModifiersHook()) return mainFormModifiersHook()();
    return QGuiApplication::queryKeyboardModifiers();
}

void SetPatchLauncher(std::function<bool(const std::string& file)> launcher)
{
    mainFormPatchLauncher() = std::move(launcher);
}

// --- Creation ---------------------------------------------------------------

QAction* TQORMainForm::newAction(const char* name, const char* caption, const char* hint,
                                 void (TQORMainForm::*handler)())
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromUtf8(name));
    // A hint "|long" carries only the long hint: the status line's text.
    std::string h = hint ? hint : "";
    // "|Exit" becomes "Exit"; a null hint has become an empty text above and stays empty.
    if (!h.empty() && h.front() == '|') h.erase(0, 1);
    action->setStatusTip(QString::fromUtf8(h.c_str()));
    // The edit commands pass no handler and are connected by the constructor instead. The guard
    // keeps an exception from travelling through Qt's signal delivery, which is not made for it.
    if (handler)
        connect(action, &QAction::triggered, this,
                [this, handler] { qor::CallGuarded([this, handler] { (this->*handler)(); }); });
    return action;
}

// The order matters: the actions exist before the menus and the product name use them, and the
// links, class labels and help file are set before FormUpdateUIActionExecute derives the enabled
// states from them.
TQORMainForm::TQORMainForm(QWidget* parent)
    : QMainWindow(parent),
      URLStrHolder(new TQorStringHolder(this)),
      DisplayStrHolder(new TQorStringHolder(this)),
      core_(new TQorFormCore(*this))
{
    setObjectName(QStringLiteral("TQORMainForm"));
    connect(core_->FormStartupAction(), &QAction::triggered, this, [this] { FormStartupActionExecute(); });
    connect(core_->FormUpdateUIAction(), &QAction::triggered, this, [this] { FormUpdateUIActionExecute(); });

    // Commands.
    FileNewAction = newAction("FileNewAction", "Create a &New <productname>...", "|Create a new <productname>",
                              &TQORMainForm::FileNewActionExecute);
    FileOpenAction = newAction("FileOpenAction", "&Open an Existing <productname>...",
                               "|Open an existing <productname>", &TQORMainForm::FileOpenActionExecute);
    FileCloseAction = newAction("FileCloseAction", "C&lose the Currently Open <productname>",
                                "|Close the currently open <productname>", &TQORMainForm::FileCloseActionExecute);
    FileExitAction = newAction("FileExitAction", "E&xit", "|Exit <productname>", &TQORMainForm::FileExitActionExecute);
    FileAdminEventLogAction = newAction("FileAdminEventLogAction", "Error Log", "|View the error log",
                                        &TQORMainForm::FileAdminEventLogActionExecute);
    FileAdminSystemEventEntriesAction =
        newAction("FileAdminSystemEventEntriesAction", "System Event Entries...", "|Print the system event entries",
                  &TQORMainForm::FileAdminSystemEventEntriesActionExecute);
    FileMaintBackupAction = newAction("FileMaintBackupAction", "Backup your <productname> Data...",
                                      "|Backup your <productname> data", &TQORMainForm::FileMaintBackupActionExecute);
    FileMaintRestoreAction =
        newAction("FileMaintRestoreAction", "Restore your <productname> Data...", "|Restore your <productname> data",
                  &TQORMainForm::FileMaintRestoreActionExecute);
    FileMaintRunSQLScriptAction = newAction("FileMaintRunSQLScriptAction", "Run SQL Script", "|Run an SQL script",
                                            &TQORMainForm::FileMaintRunSQLScriptActionExecute);
    EditCutAction = newAction("EditCutAction", "&Cut Selected Text", "|Cut the selected text", nullptr);
    EditCopyAction = newAction("EditCopyAction", "C&opy Selected Text", "|Copy the selected text", nullptr);
    EditPasteAction = newAction("EditPasteAction", "&Paste From Clipboard", "|Paste from the clipboard", nullptr);
    EditDeleteAction =
        newAction("EditDeleteAction", "C&lear Current Selection", "|Clear the current selection", nullptr);
    EditSelectAllAction =
        newAction("EditSelectAllAction", "&Select all Available Text", "|Select all available text", nullptr);
    EditUndoAction = newAction("EditUndoAction", "&Undo Last Action", "|Undo the last action", nullptr);
    // These six share one handler that is told which action fired, because the target is whatever
    // control has the focus at that moment.
    for (QAction* edit :
         {EditCutAction, EditCopyAction, EditPasteAction, EditDeleteAction, EditSelectAllAction, EditUndoAction})
        connect(edit, &QAction::triggered, this,
                [this, edit] { qor::CallGuarded([this, edit] { EditCommand(edit); }); });
    EditCutAction->setShortcut(QKeySequence::Cut);
    EditCopyAction->setShortcut(QKeySequence::Copy);
    EditPasteAction->setShortcut(QKeySequence::Paste);
    EditUndoAction->setShortcut(QKeySequence::Undo);
    EditPreferencesAction = newAction("EditPreferencesAction", "Adjust Preferences...", "|Adjust your preferences",
                                      &TQORMainForm::EditPreferencesActionExecute);
    HelpWelcomeAction = newAction("HelpWelcomeAction", "Welcome to <productname>", "|Welcome to <productname>",
                                  &TQORMainForm::HelpWelcomeActionExecute);
    HelpTipOfTheDayAction = newAction("HelpTipOfTheDayAction", "<productname> Tip of the Day...",
                                      "|Show a <productname> tip", &TQORMainForm::HelpTipOfTheDayActionExecute);
    HelpAboutAction = newAction("HelpAboutAction", "About <productname>", "|About <productname>",
                                &TQORMainForm::HelpAboutActionExecute);
    HelpHomePageAction = newAction("HelpHomePageAction", "<productname> Home Page on the Web",
                                   "|Visit the <productname> home page", &TQORMainForm::HelpHomePageActionExecute);
    HelpCheckForUpdatesAction =
        newAction("HelpCheckForUpdatesAction", "Check for Updates...", "|Check for <productname> updates",
                  &TQORMainForm::HelpCheckForUpdatesActionExecute);
    HelpTopicsAction = newAction("HelpTopicsAction", "Topic Search...", "|Search the <productname> help topics",
                                 &TQORMainForm::HelpTopicsActionExecute);
    HelpTopicsAction->setShortcut(QKeySequence::HelpContents);
    // The schema actions appear in no menu. During a schema script the data module's events call
    // the same handler methods directly, as connected in OpenConnection.
    SchemaBeforeExecuteAction = newAction("SchemaBeforeExecuteAction", "SchemaBeforeExecuteAction", nullptr,
                                          &TQORMainForm::SchemaBeforeExecuteActionExecute);
    SchemaAfterExecuteAction = newAction("SchemaAfterExecuteAction", "SchemaAfterExecuteAction", nullptr,
                                         &TQORMainForm::SchemaAfterExecuteActionExecute);
    SchemaBeforeStatementAction = newAction("SchemaBeforeStatementAction", "SchemaBeforeStatementAction", nullptr,
                                            &TQORMainForm::SchemaBeforeStatementActionExecute);
    SchemaAfterStatementAction = newAction("SchemaAfterStatementAction", "SchemaAfterStatementAction", nullptr,
                                           &TQORMainForm::SchemaAfterStatementActionExecute);
    SchemaAfterLoopIteration = newAction("SchemaAfterLoopIteration", "SchemaAfterLoopIteration", nullptr,
                                         &TQORMainForm::SchemaAfterLoopIterationExecute);
    buildMenus();
    statusBar();  // the commands' hints show there

    // The previous handler is kept so that the destructor can put it back.
    savedHandler_ = qor::SetApplicationExceptionHandler(&TQORMainForm::ApplicationEventsException);

    OptionsSync.reset();
    StrictOdsCheck = false;
    SchemaId.clear();
    SecurityEnabled = true;
    PresetCreateNew = true;
    // Has to follow the creation of the actions, since it replaces the mark in texts that already
    // exist.
    ApplyProductName();
    dateFormat_ = std::make_unique<TwoDigitDateFormatScope>();
    screenColors_ = std::make_unique<TQorSetControlColors>();
    StartLocalServer();
    // While this is set HelpTipOfTheDayActionExecute returns at once, also when the start-up
    // action calls it.
    TipsDisabled = true;
    LoginParams.clear();
    if (TVelnorIniFile* app = AppOptions())
        if (app->ReadBool("Internet", "DisableUpdates", false)) HelpCheckForUpdatesAction->setVisible(false);
    RegisterInstallFolder(ProgramFileName());
    HelpFile = ProgramHelpFileName();
    const QString title = qor::ansiToQString(mainFormProductName());
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    // Without an options file there are no links and the welcome label is left alone, but the
    // class for new databases still gets its default.
    if (TVelnorIniFile* app = AppOptions()) {
        qor::StringList links;
        app->ReadSectionValues("URLs", links);
        URLStrHolder->SetStrings(links);
        WelcomeFormClassLabel = app->ReadString("General", "WelcomeFormClass", "");
        FileNewFormClassLabel = app->ReadString("General", "FileNewFormClass", kDefaultFileNewFormClass);
    } else {
        FileNewFormClassLabel = kDefaultFileNewFormClass;
    }
    resize(800, 560);
    FormUpdateUIActionExecute();
    // The title without a database. OpenConnection puts the alias in front of it, so "office"
    // gives "office - " and this text, and DoClose returns to it.
    SavedCaption = qor::qStringToAnsi(windowTitle());
}

// An exception leaving a destructor would end the program, so a failed close is swallowed here.
// The old exception handler comes back last, so that errors reported while the modules are freed
// still reach this form's handler.
TQORMainForm::~TQORMainForm()
{
    try {
        FreeConnectionModule();
    } catch (...) {
    }
    OptionsSync.reset();
    dateFormat_.reset();
    qor::SetApplicationExceptionHandler(savedHandler_);
}

// The menus hold the form's own QAction objects, so later changes of text or enabled state show
// here without touching the menus again.
void TQORMainForm::buildMenus()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addAction(FileNewAction);
    FileMenu->addAction(FileOpenAction);
    FileMenu->addAction(FileCloseAction);
    FileMenu->addSeparator();
    QMenu* admin = FileMenu->addMenu(QStringLiteral("&Administration"));
    admin->setObjectName(QStringLiteral("AdministrationMenu"));
    admin->addAction(FileAdminEventLogAction);
    admin->addAction(FileAdminSystemEventEntriesAction);
    QMenu* maintenance = FileMenu->addMenu(QStringLiteral("&Maintenance"));
    maintenance->setObjectName(QStringLiteral("MaintenanceMenu"));
    maintenance->addAction(FileMaintBackupAction);
    maintenance->addAction(FileMaintRestoreAction);
    maintenance->addAction(FileMaintRunSQLScriptAction);
    FileMenu->addSeparator();
    FileMenu->addAction(FileExitAction);

    EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    for (QAction* a :
         {EditUndoAction, EditCutAction, EditCopyAction, EditPasteAction, EditDeleteAction, EditSelectAllAction})
        EditMenu->addAction(a);
    EditMenu->addSeparator();
    EditMenu->addAction(EditPreferencesAction);

    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->addAction(HelpWelcomeAction);
    HelpMenu->addAction(HelpTipOfTheDayAction);
    HelpMenu->addAction(HelpTopicsAction);
    HelpMenu->addSeparator();
    HelpMenu->addAction(HelpHomePageAction);
    HelpMenu->addAction(HelpCheckForUpdatesAction);
    HelpMenu->addSeparator();
    HelpMenu->addAction(HelpAboutAction);
}

void TQORMainForm::ApplyProductName()
{
    const QString product = qor::ansiToQString(mainFormProductName());
    for (QAction* action : findChildren<QAction*>()) {
        // findChildren also descends into the menus and other children; the parent test limits the
        // change to actions the form itself owns.
        if (action->parent() != this) continue;
        action->setText(action->text().replace(QStringLiteral("<productname>"), product));
        action->setStatusTip(action->statusTip().replace(QStringLiteral("<productname>"), product));
    }
}

// --- Start-up and update ----------------------------------------------------

void TQORMainForm::FormStartupActionExecute()
{
    // Guarded on its own, so a failed size check does not keep the tip from showing. With no
    // screen to ask, the size is taken as 800 by 600, the same numbers the check demands.
    qor::CallGuarded([this] {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize(800, 600);
        RequireScreenSize(800, size.width(), 600, size.height());
    });
    if (TipsAtStartup()) qor::CallGuarded([this] { HelpTipOfTheDayActionExecute(); });
}

void TQORMainForm::FormUpdateUIActionExecute()
{
    HelpHomePageAction->setEnabled(!URLStrHolder->Strings().value("Home").empty());
    HelpWelcomeAction->setEnabled(!WelcomeFormClassLabel.empty());
    // The action's data serves as a "checked" flag: unset it reads as 0, so the disk is asked for
    // the help file once and not at every update. A HelpFile changed after that is not noticed.
    if (HelpTopicsAction->data().toInt() == 0) {
        HelpTopicsAction->setData(1);
        std::error_code ec;
        // With the error code a failed lookup counts as a missing file instead of throwing.
        HelpTopicsAction->setEnabled(std::filesystem::exists(HelpFile, ec));
    }
    // Commands whose windows come from other parts of the program are
    // offered only once those are there.
    EditPreferencesAction->setEnabled(FindFormClass(kPreferencesFormClass) != nullptr);
    FileAdminSystemEventEntriesAction->setEnabled(static_cast<bool>(FindEntryPoint<void()>(kSystemEventEntriesEntry)));
    FileAdminEventLogAction->setEnabled(static_cast<bool>(FindEntryPoint<void()>(kErrorLogEntry)));
    HelpAboutAction->setEnabled(static_cast<bool>(FindEntryPoint<void()>(kAboutBoxEntry)));
    FileNewAction->setEnabled(FindFormClass(FileNewFormClassLabel) != nullptr);
    FileMaintRunSQLScriptAction->setEnabled(FindFormClass(kRunSQLScriptFormClass) != nullptr);
    FileMaintRestoreAction->setEnabled(FindFormClass(kRestoreFormClass) != nullptr);
}

// --- Questions ------------------------------------------------------------------

bool TQORMainForm::DatabaseConnected() const
{
    // A module can exist without an open connection, for instance while OpenConnection is still
    // setting it up, so both are tested.
    TQorIbxDataModule* module = QorIbxDataModule();
    return module && module->IBDatabase.isConnected();
}

bool TQORMainForm::MayRunSQLScript() const
{
    return DatabaseConnected();
}

bool TQORMainForm::IsFormClassAllowed(const std::string& className) const
{
    // The leading colons call the free function; without them the method would call itself without
    // end.
    return ::IsFormClassAllowed(className);
}

bool TQORMainForm::MayCheckForUpdates() const
{
    return !DatabaseConnected() && FirebirdGuardianPresent();
}

bool TQORMainForm::MayRestore() const
{
    return !DatabaseConnected() && FirebirdGuardianPresent();
}

// --- Open ---------------------------------------------------------------------------

void TQORMainForm::PostReopenAsAdministrator(int wParam)
{
    // Queued, so it runs from the event loop and not inside the caller. ConfirmSchemaUpgrade posts
    // it while the data module is still opening, and the reopening closes and deletes that very
    // module. With the form as context, the call is dropped if the form goes first.
    QMetaObject::invokeMethod(
        this, [this, wParam] { qor::CallGuarded([this, wParam] { ReopenAsAdministrator(wParam); }); },
        Qt::QueuedConnection);
}

void TQORMainForm::ReopenAsAdministrator(int wParam)
{
    // Exactly 1 asks for an ordinary login; other values, such as the 0 from ConfirmSchemaUpgrade,
    // ask for the administrator.
    AdministratorLogin = wParam != 1;
    FileOpenActionExecute();
}

void TQORMainForm::FileOpenActionExecute()
{
    THourglassScope hourglass;
    // The open database is closed before the login is asked, so cancelling the dialog leaves the
    // program without one.
    FileCloseActionExecute();
    TQorIbxConnectForm dialog;
    Interactive = true;
    // The destructor renews the enabled states on every way out, an exception included.
    struct UpdateAtEnd {
        TQORMainForm* form;
        ~UpdateAtEnd() { form->FormUpdateUIActionExecute(); }
    } updateAtEnd{this};
    for (;;) {
        // Set in each round because OpenConnection resets the flag: after a failed administrator
        // login the dialog comes back as an ordinary one.
        dialog.AdministratorLogin = AdministratorLogin;
        dialog.ShowLogin(LoginParams);
        // Empty parameters end the command; otherwise the loop goes on until a login succeeds or
        // an error leaves it.
        if (LoginParams.empty()) break;
        try {
            const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
            // Holding Shift, Ctrl and Alt together while the login is confirmed opens the database
            // without schema updates. Two of the three are not enough, since the masked keys must
            // equal the whole set.
            const bool applySchemaUpdates = (QueryKeyboardModifiers() & all) != all;
            loginRefused_ = false;
            OpenConnection(applySchemaUpdates);
            // A user outside the application's groups may log in as another.
            if (loginRefused_) continue;
            if (DatabaseConnected()) DoAfterOpen();
        } catch (const fb::Error& e) {
            // Exactly a login or connection error of the client: show it and
            // ask again; anything more specific ends the command.
            if (typeid(e) != typeid(fb::Error)) throw;
            if (e.isDatabaseOpenElsewhere())
                ShowMsgDialog(kQorDatabaseOpenElsewhere, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            else
                qor::HandleApplicationException(std::current_exception());
            continue;
        }
        break;
    }
}

// Creates the data modules, opens the database and checks the user's membership. It has three
// outcomes: an open connection, a refused user with everything closed again and loginRefused_ set,
// or an exception with both modules deleted.
void TQORMainForm::OpenConnection(bool applySchemaUpdates)
{
    // Draws the window at once, because the work below keeps the event loop from doing it.
    repaint();
    auto* module = new TQorIbxDataModule(this);
    module->StrictStructureCheck = StrictOdsCheck;
    // Both belong to a single login: the flag has served the dialog by now, and the local
    // administrator has to be established anew by this connection.
    AdministratorLogin = false;
    localAdministrator_.clear();
    THourglassScope hourglass;
    try {
        module->SchemaId = SchemaId.empty() ? std::string("vaq") : SchemaId;
        // The question, the switch and the progress events are connected before OpenDatabase, so
        // that they are in place for whatever it runs.
        module->OnConfirmSchemaUpdate = [this](TQorIbxDataModule& m, bool& allow) { ConfirmSchemaUpgrade(m, allow); };
        module->SchemaUpdatesEnabled = applySchemaUpdates;
        module->BeforeStatementAction().OnExecute = [this](TQorAction&) { SchemaBeforeStatementActionExecute(); };
        module->AfterStatementAction().OnExecute = [this](TQorAction&) { SchemaAfterStatementActionExecute(); };
        module->BeforeExecutionAction().OnExecute = [this](TQorAction&) { SchemaBeforeExecuteActionExecute(); };
        module->AfterExecutionAction().OnExecute = [this](TQorAction&) { SchemaAfterExecuteActionExecute(); };
        module->AfterLoopIteration().OnExecute = [this](TQorAction&) { SchemaAfterLoopIterationExecute(); };
        module->OpenDatabase(LoginParams);
        DoBeforeOpen();
        const std::string caption = LoginParams.value("ALIASHOSTNAME") + " - " + SavedCaption;
        if (SecurityEnabled) {
            // Not kept in a variable of the form: later code reaches it through
            // QorIbxAuthDataModule, and FreeConnectionModule deletes it along with the data
            // module.
            auto* security = new TQorIbxAuthDataModule(this);
            if (security->HasRight("sy_admin_auth") || security->IsApplicationMember(security->AppCode())) {
                setWindowTitle(qor::ansiToQString(caption));
                // The embedded engine opens a database without a server.
                if (security->HasRight("sy_admin_auth") &&
                    fb::splitDatabaseString(module->IBDatabase.params().database).host.empty())
                    localAdministrator_ = module->ConnectedUser();
            } else {
                ShowMsgDialog(
                    "Your user name has not been assigned to a Security Group.\rPlease contact your System "
                    "Administrator.",
                    TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
                // This deletes both modules, so neither local pointer may be used afterwards. The
                // flag makes the loop in FileOpenActionExecute ask for another login.
                FileCloseActionExecute();
                loginRefused_ = true;
            }
        } else {
            setWindowTitle(qor::ansiToQString(caption));
        }
    } catch (const std::exception& e) {
        // Logged while the exception is at hand, then both modules go so that the next attempt
        // starts without remains; deleting a null one does nothing. The rethrow leaves it to the
        // caller whether to ask again.
        WriteExceptionLog(e, "");
        delete QorIbxAuthDataModule();
        delete QorIbxDataModule();
        throw;
    }
}

// Answers through the allow flag. An ordinary user gets a refusal, an explanation and a queued
// administrator login. The administrator is asked, except while a new database is being made:
// Interactive is off then and the update is allowed without a question.
void TQORMainForm::ConfirmSchemaUpgrade(TQorIbxDataModule& module, bool& allow)
{
    ScreenLock().ReleaseScreenLock();
    // Letter case and outer blanks do not count, so "SYSDBA " matches as well.
    const bool administrator = qor::LowerAscii(qor::Trimmed(module.ConnectedUser())) == "sysdba";
    const std::string text = SchemaUpgradeText(module, administrator);
    if (!administrator) {
        allow = false;
        ShowMsgDialog(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK});
        PostReopenAsAdministrator(0);
        return;
    }
    if (Interactive)
        allow = ShowMsgDialog(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
    else
        allow = true;
}

// Data at 12 and a script at 14 read "from revision 12 to revision 14". When both are at 14 the
// patches tell them apart, such as "14 patch 2" and "14 patch 5". With both at 0 the text names no
// numbers.
std::string TQORMainForm::SchemaUpgradeText(TQorIbxDataModule& module, bool administrator)
{
    std::string from = std::to_string(module.DataRevision);
    std::string to = std::to_string(module.ScriptRevision);
    if (module.DataRevision == module.ScriptRevision) {
        from += " patch " + std::to_string(module.DataPatchRevision);
        to += " patch " + std::to_string(module.ScriptPatchRevision);
    }
    const std::string tail = administrator ? "You should always backup your data before performing an update.\r\r"
                                             "Would you like to update your data now?"
                                           : "You must login as SYSDBA in order to update your data.";
    if (module.DataRevision == 0 && module.ScriptRevision == 0)
        return "Your data must be updated before it can be used within this application.\r\r" + tail;
    return FormatWinMessage(
               "Your data must be updated from revision %1 to revision %2 before it can be used within "
               "this application.\r\r",
               {from, to}) +
           tail;
}

// --- Schema script progress -----------------------------------------------------

void TQORMainForm::SchemaBeforeExecuteActionExecute()
{
    TQorIbxDataModule* module = QorIbxDataModule();
    // A window left from an earlier run goes first, so that two are not shown at once.
    delete ProgressForm;
    ProgressForm = new TQorProgressForm(this);
    if (module) {
        // With equal revisions only patches are applied, so the steps run over the patch numbers,
        // for example from 2 to 5; otherwise they run over the revisions.
        if (module->DataRevision == module->ScriptRevision)
            ProgressForm->BeginSteps(module->DataPatchRevision, module->ScriptPatchRevision);
        else
            ProgressForm->BeginSteps(module->DataRevision, module->ScriptRevision);
    }
    ProgressForm->show();
    // Paints immediately instead of waiting for an event loop that the running script may not give
    // a turn.
    ProgressForm->repaint();
}

void TQORMainForm::SchemaAfterStatementActionExecute()
{
    if (ProgressForm) ProgressForm->NextStep();
}

void TQORMainForm::SchemaAfterLoopIterationExecute()
{
    // Both are tested because the text comes from the module while the window shows it; without
    // either there is nothing to report.
    if (ProgressForm && QorIbxDataModule()) ProgressForm->ShowStepDetail(QorIbxDataModule()->SchemaProgressText());
}

void TQORMainForm::SchemaAfterExecuteActionExecute()
{
    std::unique_ptr<TQorIbxAuthDataModule> grants;
    TQorIbxAuthDataModule* previous = QorIbxAuthDataModule();
    // During a normal opening the security module does not exist yet, so a temporary one is made
    // for the grants. It is freed on return, before OpenConnection creates the lasting one. If one
    // exists already, no grants are run here.
    if (SecurityEnabled && !previous) grants = std::make_unique<TQorIbxAuthDataModule>();
    // The window is removed before the grants run, so a failure there does not leave it on the
    // screen.
    if (ProgressForm) {
        ProgressForm->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        ProgressForm->hide();
        delete ProgressForm;
    }
    if (grants) grants->RunPrivilegeGrants();
}

// --- After open, close, shut-down -----------------------------------------------

void TQORMainForm::DoAfterOpen()
{
    TQorIbxDataModule* module = QorIbxDataModule();
    if (!module) return;
    // Only a newly created database comes here with Interactive off. The script's name is
    // relative, so it is looked for in the current working directory.
    if (!Interactive) {
        const std::string script = "on_filenew.sql";
        std::error_code ec;
        if (std::filesystem::exists(script, ec)) {
            if (mainFormTrustedScript(script)) {
                // The script needs an active transaction, but one that is already running is used
                // as it is.
                if (!module->IBTransaction.inTransaction()) module->IBTransaction.start();
                try {
                    RunSqlScriptFile(module->IBDatabase, module->IBTransaction,
                                     std::filesystem::absolute(script, ec).string());
                } catch (...) {
                    // A script that committed itself before it failed has no
                    // transaction left to roll back; its own error goes on.
                    try {
                        if (module->IBTransaction.inTransaction()) module->IBTransaction.rollback();
                    } catch (const std::exception& rollbackError) {
                        WriteExceptionLog(rollbackError, "");
                    }
                    // Passed on so that FileNewActionExecute discards the half-made database; a
                    // failed rollback was only logged and does not replace this error.
                    throw;
                }
                // The script may have ended with a commit of its own.
                if (module->IBTransaction.inTransaction()) module->IBTransaction.commit();
            } else {
                WriteLog(
                    "on_filenew.sql is not run: it must be a regular file of this user that nobody else may "
                    "change");
            }
        }
    }
    // The option services switch to the connected user before the synchronizer runs; DoClose sets
    // them back to no user.
    const std::string user = module->ConnectedUser();
    UserOptionsService().AssignUser(user);
    SuiteUserOptionsService().AssignUser(user);
    if (OptionsSync) OptionsSync->Synchronize();
}

// May be called with nothing open, as the open and new commands do: DoClose then returns at once
// and only the enabled states are renewed.
void TQORMainForm::FileCloseActionExecute()
{
    THourglassScope hourglass;
    DoClose();
    FormUpdateUIActionExecute();
}

void TQORMainForm::DoClose()
{
    if (!QorIbxDataModule()) return;
    FreeConnectionModule();
    setWindowTitle(qor::ansiToQString(SavedCaption));
    UserOptionsService().AssignUser("");
    SuiteUserOptionsService().AssignUser("");
}

// Frees the connection alone. The caption and the option users stay as they are, unlike in
// DoClose, because the window is about to go.
void TQORMainForm::DoShutDown()
{
    FreeConnectionModule();
}

// Must run while the data module still exists, since the path is read from its parameters. Without
// a module or user options nothing is written.
void TQORMainForm::RememberLastDatabase()
{
    TQorIbxDataModule* module = QorIbxDataModule();
    if (!module) return;
    if (TVelnorIniFile* usr = UserOptions())
        usr->WriteString("Startup", "LastOpenDataBase", module->IBDatabase.params().database);
}

// The order is fixed: the path is remembered, the database closed, the data module deleted, and
// then the security module. An exception from CloseDatabase reaches the caller with both modules
// still alive, so a later call can try again. With no data module nothing happens.
void TQORMainForm::FreeConnectionModule()
{
    if (TQorIbxDataModule* module = QorIbxDataModule()) {
        RememberLastDatabase();
        module->CloseDatabase();
        delete module;
        if (TQorIbxAuthDataModule* security = QorIbxAuthDataModule()) {
            try {
                delete security;
            } catch (...) {
                qor::HandleApplicationException(std::current_exception());
            }
        }
    }
}

// Normally close() does the work, as closeEvent frees the connection; the last test finds a module
// only when that did not succeed.
void TQORMainForm::CloseOnEndRequest()
{
    endRequested_ = true;
    // Whatever would still ask (a message, a dialog) answers as cancelled
    // at once: no one is there to answer.
    QCoreApplication::exit(0);
    close();
    // A close refused all the same must not leave the databases attached.
    if (QorIbxDataModule()) qor::CallGuarded([this] { DoShutDown(); });
}

void TQORMainForm::FileExitActionExecute()
{
    close();
}

void TQORMainForm::closeEvent(QCloseEvent* event)
{
    THourglassScope hourglass;
    // A failing shut-down is reported, but the window still closes. Unguarded, the exception would
    // also pass through Qt's event delivery.
    qor::CallGuarded([this] { DoShutDown(); });
    QMainWindow::closeEvent(event);
}

// --- New database and welcome ---------------------------------------------------

void TQORMainForm::FileNewActionExecute()
{
    // The inner block makes sure that the form is destroyed and the scope guards have run before
    // the login dialog opens at the end.
    bool completed = false;
    {
        FileCloseActionExecute();
        // The form has this window as parent but belongs to the unique_ptr, which deletes it at
        // the end of the block and so takes it off the parent's list.
        std::unique_ptr<QWidget> form(CreateFormByName(FileNewFormClassLabel, this));
        struct UpdateAtEnd {
            TQORMainForm* form;
            ~UpdateAtEnd() { form->FormUpdateUIActionExecute(); }
        } updateAtEnd{this};
        auto* dialog = qobject_cast<QDialog*>(form.get());
        auto* wizard = dynamic_cast<IQorNewDatabaseForm*>(form.get());
        // An unknown class gives null and fails here too, since both casts of a null pointer are
        // null.
        if (!dialog || !wizard)
            throw qor::Exception("The class " + FileNewFormClassLabel + " cannot create a database.");
        // The preset is used once: the welcome window's "open existing" choice turns it off for
        // the next new-database command, and the following line turns it on again.
        if (PresetCreateNew) wizard->SelectCreateNew();
        PresetCreateNew = true;
        if (DialogPresenter().ExecModal(*dialog) == mrOk) {
            // However the block is left, Interactive comes back on and the new database is closed.
            // The closing is guarded because an exception must not leave a destructor.
            struct InteractiveAgain {
                TQORMainForm* form;
                ~InteractiveAgain()
                {
                    form->Interactive = true;
                    qor::CallGuarded([this] { form->FileCloseActionExecute(); });
                }
            } interactiveAgain{this};
            if (wizard->FillLoginParams(LoginParams)) {
                // Turned off only around the opening, where it silences the update question and
                // lets DoAfterOpen run the new-database script.
                Interactive = false;
                try {
                    // Updates are applied whatever keys are held, unlike in the open command.
                    OpenConnection(true);
                    if (DatabaseConnected()) DoAfterOpen();
                    repaint();
                    wizard->WriteUserList();
                    wizard->FinishNewDatabase();
                } catch (...) {
                    // A half-made database would be offered at the next login.
                    qor::CallGuarded([this] { FileCloseActionExecute(); });
                    // Comes after the closing, so that this form no longer holds the database open
                    // when the wizard discards it.
                    wizard->DiscardNewDatabase();
                    throw;
                }
            }
        }
        // Also reached when the dialog was cancelled, so the login follows in that case too; only
        // an exception skips it.
        completed = true;
    }
    if (completed) FileOpenActionExecute();
}

// A window of another class, or none, ends the command silently. If neither choice is checked
// after OK, nothing further happens.
void TQORMainForm::HelpWelcomeActionExecute()
{
    std::unique_ptr<QWidget> form(CreateFormByName(WelcomeFormClassLabel, this));
    struct UpdateAtEnd {
        TQORMainForm* form;
        ~UpdateAtEnd() { form->FormUpdateUIActionExecute(); }
    } updateAtEnd{this};
    auto* welcome = dynamic_cast<TQorWelcome3Form*>(form.get());
    if (!welcome) return;
    if (DialogPresenter().ExecModal(*welcome) != mrOk) return;
    if (welcome->CreateNewRadioButton()->isChecked()) {
        PresetCreateNew = true;
        FileNewActionExecute();
    } else if (welcome->OpenExistingRadioButton()->isChecked()) {
        PresetCreateNew = false;
        FileOpenActionExecute();
    }
}

// --- Maintenance -------------------------------------------------------------------

void TQORMainForm::FileMaintRunSQLScriptActionExecute()
{
    const std::filesystem::path folder = std::filesystem::current_path();
    // Refreshes the form and returns to the old working folder on every way out, the early return
    // included. It is declared before the dialog, so the dialog is destroyed first. Guard and
    // error code keep exceptions inside the destructor.
    struct Restore {
        TQORMainForm* form;
        std::filesystem::path folder;
        ~Restore()
        {
            qor::CallGuarded([this] { form->RefreshAfterToolWindow(false); });
            std::error_code ec;
            std::filesystem::current_path(folder, ec);
        }
    } restore{this, folder};
    PrepareForToolWindow();
    std::unique_ptr<QWidget> form(CreateFormByName(kRunSQLScriptFormClass, this));
    auto* dialog = qobject_cast<QDialog*>(form.get());
    if (!dialog) return;
    if (DialogPresenter().ExecModal(*dialog) == mrOk) {
        auto* runner = dynamic_cast<IQorRunSQLScriptForm*>(form.get());
        // The restore is offered for a closed database, so the connection goes first.
        if (runner && runner->RestoreRequested()) {
            FileCloseActionExecute();
            FileMaintRestoreActionExecute();
        }
        FormUpdateUIActionExecute();
    }
}

void TQORMainForm::FileMaintBackupActionExecute()
{
    TQorVelnorMetadataBackupForm form(this);
    // LoginParams survives DoClose, so a backup started after closing still gets the values of the
    // last login.
    form.AliasName = LoginParams.value("ALIASNAME");
    form.ServerName = LoginParams.value("ALIASHOST");
    form.UserName = LoginParams.value("USERNAME");
    form.Password = LoginParams.value("PASSWORD");
    DialogPresenter().ExecModal(form);
}

void TQORMainForm::FileMaintRestoreActionExecute()
{
    const std::filesystem::path folder = std::filesystem::current_path();
    std::unique_ptr<QWidget> form;
    {
        // The inner block ends the hourglass before the dialog is shown; only the creation runs
        // under it.
        THourglassScope hourglass;
        form.reset(CreateFormByName(kRestoreFormClass, nullptr));
    }
    // The name is empty unless the last login was an administrator's on a database without a host.
    if (auto* restore = dynamic_cast<TQorVelnorMetadataRestoreForm*>(form.get()))
        restore->LocalAdministrator = localAdministrator_;
    auto* dialog = qobject_cast<QDialog*>(form.get());
    if (dialog && DialogPresenter().ExecModal(*dialog) == mrOk) FormUpdateUIActionExecute();
    std::error_code ec;
    // A folder changed while the dialog was open is undone here; a failure to go back is ignored.
    std::filesystem::current_path(folder, ec);
}

// --- Administration and help --------------------------------------------------------

void TQORMainForm::FileAdminEventLogActionExecute()
{
    THourglassScope hourglass;
    mainFormRunEntry(kErrorLogEntry);
    FormUpdateUIActionExecute();
}

void TQORMainForm::FileAdminSystemEventEntriesActionExecute()
{
    mainFormRunEntry(kSystemEventEntriesEntry);
}

void TQORMainForm::EditPreferencesActionExecute()
{
    std::unique_ptr<QWidget> form(CreateFormByName(kPreferencesFormClass, this));
    if (auto* dialog = qobject_cast<QDialog*>(form.get())) DialogPresenter().ExecModal(*dialog);
    FormUpdateUIActionExecute();
}

void TQORMainForm::HelpTipOfTheDayActionExecute()
{
    if (TipsDisabled) return;
    THourglassScope hourglass;
    mainFormRunEntry(kTipOfTheDayEntry);
    FormUpdateUIActionExecute();
}

void TQORMainForm::HelpAboutActionExecute()
{
    THourglassScope hourglass;
    mainFormRunEntry(kAboutBoxEntry);
    FormUpdateUIActionExecute();
}

void TQORMainForm::HelpHomePageActionExecute()
{
    THourglassScope hourglass;
    OpenUrl(URLStrHolder->Strings().value("Home"));
    FormUpdateUIActionExecute();
}

void TQORMainForm::HelpTopicsActionExecute()
{
    HtmlHelp(this, HelpFile, HH_DISPLAY_TOC);
}

// An active window with inline help has it toggled, and the help file opens in addition. Command 1
// adds ">Popup" to the path and becomes a context call, command 11 becomes a topic call, and other
// commands pass unchanged with their data.
bool TQORMainForm::ApplicationEventsHelp(unsigned command, long long data)
{
    if (auto* inline_ = dynamic_cast<IQorInlineHelp*>(QApplication::activeWindow())) inline_->ToggleInlineHelp();
    std::string path = HelpFile;
    unsigned helpCommand = command;
    if (command == 1) {
        path += ">Popup";
        helpCommand = HH_HELP_CONTEXT;
    } else if (command == 11) {
        helpCommand = HH_DISPLAY_TOPIC;
    }
    HtmlHelp(this, path, helpCommand, data);
    return true;
}

void TQORMainForm::HelpCheckForUpdatesActionExecute()
{
    if (ShowMsgDialog("All Velnor applications should be closed before proceeding with the update.\r\nYou should "
                      "always backup your data before performing an update.  \r\n\r\nDo you wish to continue?",
                      TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    const bool tracking = qor::ExceptionTracking();
    if (tracking) qor::SetExceptionTracking(false);
    // Tracking is turned on again at every exit, the early returns and exceptions included, but
    // only if it was on before.
    struct TrackingAgain {
        bool on;
        ~TrackingAgain()
        {
            if (on) qor::SetExceptionTracking(true);
        }
    } trackingAgain{tracking};
    THourglassScope hourglass;
    std::string patchFile;
    RunUpdateCheck(&TQORPatchStatusForm::CreateShown, patchFile);
    FormUpdateUIActionExecute();
    std::error_code ec;
    // No patch, or a path that names no existing file, ends the command without a message.
    if (patchFile.empty() || !std::filesystem::exists(patchFile, ec)) return;
    // Stored before the question, so the patch is kept when the user answers No.
    StorePatchInUpdatesFolder(patchFile);
    if (ShowMsgDialog("The patch has been downloaded successfully.  Do you wish to apply the patch now?",
                      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    // The database is closed before the patch starts. A detached process goes on running after
    // this program has ended.
    FileCloseActionExecute();
    const bool started = mainFormPatchLauncher() ? mainFormPatchLauncher()(patchFile)
                                                 : QProcess::startDetached(qor::ansiToQString(patchFile), {});
    // Thrown before the exit, so after a failed start the program stays open, though without its
    // database.
    if (!started) throw qor::Exception("The patch " + patchFile + " could not be started.");
    FileExitActionExecute();
}

// --- Edit commands -------------------------------------------------------------------

void TQORMainForm::EditCommand(QAction* action)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return;
    // A control with rules for its text takes the command itself: the
    // edit's own slots would change the text behind those rules.
    if (auto* commands = dynamic_cast<IQorEditCommands*>(focused)) {
        if (action == EditCutAction)
            commands->EditCut();
        else if (action == EditCopyAction)
            commands->EditCopy();
        else if (action == EditPasteAction)
            commands->EditPaste();
        else if (action == EditDeleteAction)
            commands->EditClear();
        else if (action == EditSelectAllAction)
            commands->EditSelectAll();
        else if (action == EditUndoAction)
            commands->EditUndo();
        return;
    }
    // A combo box that cannot be edited has no line edit; the null then fails the casts below and
    // the command does nothing.
    if (auto* combo = qobject_cast<QComboBox*>(focused)) focused = combo->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused)) {
        if (action == EditSelectAllAction) spin->selectAll();
        // The spin box keeps its line edit protected, so it is found as a child widget.
        focused = spin->findChild<QLineEdit*>();
    }
    // del() without a selection removes the character right of the cursor, while the text editors
    // further down remove only a selection.
    if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
        if (action == EditCutAction)
            edit->cut();
        else if (action == EditCopyAction)
            edit->copy();
        else if (action == EditPasteAction)
            edit->paste();
        else if (action == EditDeleteAction)
            edit->del();
        else if (action == EditSelectAllAction)
            edit->selectAll();
        else if (action == EditUndoAction && edit->isUndoAvailable())
            edit->undo();
        return;
    }
    // QTextEdit and QPlainTextEdit share these method names but no base class that declares them,
    // so a generic lambda serves both.
    auto text = [&](auto* editor) {
        if (action == EditCutAction)
            editor->cut();
        else if (action == EditCopyAction)
            editor->copy();
        else if (action == EditPasteAction)
            editor->paste();
        else if (action == EditDeleteAction)
            editor->textCursor().removeSelectedText();
        else if (action == EditSelectAllAction)
            editor->selectAll();
        else if (action == EditUndoAction && editor->document()->isUndoAvailable()) {
            editor->undo();
            // Clearing the stacks leaves a single step of undo: neither an older change nor a redo
            // is available until the text changes again.
            editor->document()->clearUndoRedoStacks();
        }
    };
    if (auto* edit = qobject_cast<QTextEdit*>(focused))
        text(edit);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        text(plain);
}

// --- Exceptions ----------------------------------------------------------------------

void TQORMainForm::ApplicationEventsException(std::exception_ptr error)
{
    // The pointer is rethrown to get at the exception for the log. Something that is not a
    // std::exception is left out of the log but still shown, since the message is made from the
    // pointer itself.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "");
    } catch (...) {
    }
    ShowMsgDialog(qor::ExceptionText(error), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}
