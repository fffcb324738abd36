#pragma once
// The base of the program's main window. It owns the life of the connection
// to the data database: the login loop of the Open command, the connection
// data module with the confirmation of schema updates and their progress,
// the security check after login, closing and shutting down, creating a new
// database, and the maintenance and help commands of the main menu. Every
// list/detail window reads and sets the edit mode through it
// (IQORBusinessRollupFormContext), tool windows and wizards call its hooks.
//
// Its commands are QActions named as the menu's commands ("FileOpenAction",
// ...); a command's failure goes to the application's exception handler,
// which the window installs (exception log, then an error box).
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "QORBusinessRollupInterface.h"
#include "QorApplicationExceptions.h"
#include "QorFormCore.h"
#include "StringList.h"

class QAction;
class QMenu;
class TQorIbxAuthDataModule;
class TQorIbxDataModule;
class TQorProgressForm;
class TQorSetControlColors;
class TQorStringHolder;
class TwoDigitDateFormatScope;

// The step that seeds a user's options after a database was opened
// (descendants set one).
class IQorOptionsSync {
public:
    virtual ~IQorOptionsSync() = default;
    virtual void Synchronize() = 0;
};

// What the main window asks of the new-database form named by
// [General] FileNewFormClass.
class IQorNewDatabaseForm {
public:
    virtual ~IQorNewDatabaseForm() = default;
    // Pre-selects the "Create a New Database" choice.
    virtual void SelectCreateNew() = 0;
    // After OK: fills the login list of the new database; false when the
    // database was not made.
    virtual bool FillLoginParams(qor::StringList& loginParams) = 0;
    // After the new database was opened: writes the users entered.
    virtual void WriteUserList() = 0;
    // The database is complete: it is made ready for everyday work before
    // anyone logs in to it.
    virtual void FinishNewDatabase() = 0;
    // The creation failed part way (the connection already closed): what
    // FillLoginParams made goes again. Raises nothing.
    virtual void DiscardNewDatabase() = 0;
};

// What the main window asks of the SQL script runner after it finished.
class IQorRunSQLScriptForm {
public:
    virtual ~IQorRunSQLScriptForm() = default;
    // The script's errors ask for the backup made before it to be restored.
    virtual bool RestoreRequested() const = 0;
};

// A database kept on this computer is opened by one program at a time: the
// login names the cause in place of the engine's text.
inline constexpr const char* kQorDatabaseOpenElsewhere =
    "Another program on this computer has this database open. A database kept on this computer is opened by one "
    "program at a time: close the database in the other program, or that program, and log in again. Desks that "
    "work at the same time share a database kept by a Firebird server.";

// Registry names of the windows the main window opens by name.
inline constexpr const char* kPreferencesFormClass = "TQorPreferencesForm";
inline constexpr const char* kRunSQLScriptFormClass = "TQorRunSQLScriptWizardForm";
inline constexpr const char* kRestoreFormClass = "TQorVelnorMetadataRestoreForm";
inline constexpr const char* kDefaultFileNewFormClass = "TQORNewDatabaseForm";
// Entry points the help and administration commands call (QorFormRegistry.h):
// void() each; a command without its entry point is disabled.
inline constexpr const char* kSystemEventEntriesEntry = "ShowSystemEventEntries";
inline constexpr const char* kAboutBoxEntry = "ShowAboutBox";
inline constexpr const char* kTipOfTheDayEntry = "ShowTipOfTheDay";
inline constexpr const char* kErrorLogEntry = "ShowErrorLog";

// How the Open command reads the Shift, Ctrl and Alt keys at the moment the
// login dialog returns (QGuiApplication::queryKeyboardModifiers unless
// set; tests set one). An empty function puts the default back.
void SetKeyboardModifiersHook(std::function<Qt::KeyboardModifiers()> hook);
Qt::KeyboardModifiers QueryKeyboardModifiers();

// How a downloaded patch is started (a detached process with no arguments
// unless set; tests set one). Answers whether it started.
void SetPatchLauncher(std::function<bool(const std::string& file)> launcher);

class TQORMainForm : public QMainWindow, public IQORBusinessRollupFormContext, public IQorMainWindowHooks {
    Q_OBJECT

public:
    explicit TQORMainForm(QWidget* parent = nullptr);
    ~TQORMainForm() override;

    TQorFormCore& FormCore() const { return *core_; }
    void UpdateUI() { core_->UpdateUI(); }

    // --- Actions ---------------------------------------------------------
    QAction* FileNewAction;
    QAction* FileOpenAction;
    QAction* FileCloseAction;
    QAction* FileExitAction;
    QAction* FileAdminEventLogAction;
    QAction* FileAdminSystemEventEntriesAction;
    QAction* FileMaintBackupAction;
    QAction* FileMaintRestoreAction;
    QAction* FileMaintRunSQLScriptAction;
    QAction* EditCutAction;
    QAction* EditCopyAction;
    QAction* EditPasteAction;
    QAction* EditDeleteAction;
    QAction* EditSelectAllAction;
    QAction* EditUndoAction;
    QAction* EditPreferencesAction;
    QAction* HelpWelcomeAction;
    QAction* HelpTipOfTheDayAction;
    QAction* HelpAboutAction;
    QAction* HelpHomePageAction;
    QAction* HelpCheckForUpdatesAction;
    QAction* HelpTopicsAction;
    // Never shown: their handlers are lent to the connection module's
    // script events.
    QAction* SchemaBeforeExecuteAction;
    QAction* SchemaAfterExecuteAction;
    QAction* SchemaBeforeStatementAction;
    QAction* SchemaAfterStatementAction;
    QAction* SchemaAfterLoopIteration;

    QMenu* FileMenu;
    QMenu* EditMenu;
    QMenu* HelpMenu;

    // --- State -------------------------------------------------------------
    // On at creation and never cleared: the tip command then does nothing.
    bool TipsDisabled = true;
    std::string SavedCaption;
    QPointer<TQorProgressForm> ProgressForm;
    bool PresetCreateNew = true;
    // The schema the connection module brings up to date ("vaq" when empty).
    std::string SchemaId;
    bool SecurityEnabled = true;
    // Handed to the connection module: an old on-disk structure is then an
    // error instead of a warning.
    bool StrictOdsCheck = false;
    // The login list of the current database (memory only).
    qor::StringList LoginParams;
    // False only while a database just made by File New is opened.
    bool Interactive = true;
    // The next login dialog pre-fills the administrator's user name.
    bool AdministratorLogin = false;
    // The user of this session's last login to a database on this computer
    // when he belongs to its administrators' group, else empty: the restore
    // of a database on this computer, which no password guards, is his.
    const std::string& LocalAdministrator() const { return localAdministrator_; }
    std::unique_ptr<IQorOptionsSync> OptionsSync;
    std::string WelcomeFormClassLabel;
    std::string FileNewFormClassLabel;
    TQorStringHolder* URLStrHolder;
    TQorStringHolder* DisplayStrHolder;
    std::string HelpFile;

    // --- Operations ----------------------------------------------------------
    virtual void ApplyProductName();
    virtual void DoBeforeOpen() {}
    virtual void DoAfterOpen();
    virtual void DoClose();
    virtual void DoShutDown();
    virtual void OpenConnection(bool applySchemaUpdates);
    void SetRollupMode(int mode) override { mode_ = mode; }
    int RollupMode() const override { return mode_; }
    virtual bool SecondaryFormsLoaded() const { return false; }
    virtual bool MayRunSQLScript() const;
    void ApplyTaskFormChanges() override {}
    void CancelTaskFormChanges() override {}

    bool IsFormClassAllowed(const std::string& className) const;
    // No database is connected and the server's guardian is installed here.
    bool MayCheckForUpdates() const;
    bool MayRestore() const;
    // The database of the current connection module is connected.
    bool DatabaseConnected() const;

    // Re-opens the login dialog, with the administrator's name unless
    // `wParam` is 1; queued by a refused schema update.
    void ReopenAsAdministrator(int wParam);
    void PostReopenAsAdministrator(int wParam);

    // Called by the connection module before the first schema script runs.
    void ConfirmSchemaUpgrade(TQorIbxDataModule& module, bool& allow);
    // The text of that confirmation (revisions as the module holds them).
    static std::string SchemaUpgradeText(TQorIbxDataModule& module, bool administrator);

    // Closes the database and frees the connection and security modules.
    void FreeConnectionModule();
    // The program was asked to end (a signal, see QorEndRequests.h): the
    // window closes as a Close would, but asks no one; the edit in progress
    // is given up unsaved and the databases are detached.
    void CloseOnEndRequest();
    bool EndRequested() const { return endRequested_; }
    void RememberLastDatabase();

    // The exception handler the window installs: the exception log, then an
    // error box.
    static void ApplicationEventsException(std::exception_ptr error);
    // A help request (command and data as the help call takes them);
    // answers whether it was handled here.
    bool ApplicationEventsHelp(unsigned command, long long data);

    // --- Command handlers (raise; the actions hand failures to the
    // application's exception handler) --------------------------------------
    virtual void FileNewActionExecute();
    virtual void FileOpenActionExecute();
    virtual void FileCloseActionExecute();
    virtual void FileExitActionExecute();
    virtual void FileAdminEventLogActionExecute();
    virtual void FileAdminSystemEventEntriesActionExecute();
    virtual void FileMaintBackupActionExecute();
    virtual void FileMaintRestoreActionExecute();
    virtual void FileMaintRunSQLScriptActionExecute();
    virtual void EditPreferencesActionExecute();
    virtual void HelpWelcomeActionExecute();
    virtual void HelpTipOfTheDayActionExecute();
    virtual void HelpAboutActionExecute();
    virtual void HelpHomePageActionExecute();
    virtual void HelpCheckForUpdatesActionExecute();
    virtual void HelpTopicsActionExecute();
    void EditCommand(QAction* action);

    void SchemaBeforeExecuteActionExecute();
    void SchemaAfterExecuteActionExecute();
    void SchemaBeforeStatementActionExecute() {}
    void SchemaAfterStatementActionExecute();
    void SchemaAfterLoopIterationExecute();

protected:
    virtual void FormStartupActionExecute();
    virtual void FormUpdateUIActionExecute();
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* newAction(const char* name, const char* caption, const char* hint, void (TQORMainForm::*handler)());
    void buildMenus();

    TQorFormCore* core_;
    int mode_ = 0;
    // The last open was refused by the security check: the login asks again.
    bool loginRefused_ = false;
    bool endRequested_ = false;
    std::string localAdministrator_;
    std::unique_ptr<TQorSetControlColors> screenColors_;
    std::unique_ptr<TwoDigitDateFormatScope> dateFormat_;
    qor::ApplicationExceptionHandler savedHandler_;
};
