#pragma once
// The cash-receipts program's main window. It hosts one task window at a
// time (the start page, the payer and code windows, later receipts and
// deposits) in its form panel; beside it the primary tasks and, for the
// task window shown, its views, tools and reports, all read from the
// application option file (App.ism) and filtered by the user's rights. A
// second panel holds the task window's quick search. It carries the
// program's menu commands, the status bar (date, clock, user, notice) and
// the steps the suite runs around opening and closing a database.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KYSClock.h"
#include "KYSMainFrm.h"
#include "QORQuickSearchFrm.h"
#include "QorDateTime.h"
#include "StringList.h"

class QLabel;
class QListWidget;
class QTimer;

class TQorFormPanel;
namespace Ui {
class TCRMainForm;
}

// The report framework reaches the main window through entry points
// (QorFormRegistry.h): "ChooseReport" (the report tree), "RunReportFile"
// (the dispatcher), and this one:
inline constexpr const char* kReportPanelPermitsEntry = "SetReportPanelPermits";

inline constexpr const char* kStartPageClass = "TQOROverviewForm";
inline constexpr const char* kReceiptsWindowClass = "TCRMRWForm";
inline constexpr const char* kNoToolsDefined = "No Tools Defined";
inline constexpr const char* kNoStepsDefined = "No Steps Defined";
inline constexpr const char* kNoReportsDefined = "No Reports Defined";
inline constexpr const char* kCloseWhileEditingText =
    "You are currently editing a record.  If you close the application now, you will lose your changes.  Do you "
    "want to close the application and lose your changes?";

// The test date of the command line: a first argument (after the program's
// name) "QORTESTDT" followed by a date in the short date format (at most 99
// characters) gives that date; 0 without one. A text after "QORTESTDT" that
// is no date raises qor::EConvertError.
qor::DateTime CommandLineTestDate(const std::vector<std::string>& arguments);

// [help] SupportMeetingUrl of the application option file.
std::string SupportMeetingAddress();

class TCRMainForm : public TKYSMainForm {
    Q_OBJECT

public:
    explicit TCRMainForm(QWidget* parent = nullptr);
    ~TCRMainForm() override;

    // --- Controls ----------------------------------------------------------
    TQorFormPanel* FormPanel() const;
    TQorFormPanel* QuickSearchFormPanel() const;
    QLabel* WorkspaceLabelGradient() const;
    QLabel* QuickSearchLabelGradient() const;
    QListWidget* lbTasks() const;
    QListWidget* lbTaskShortCuts() const;
    QListWidget* lbSteps() const;
    QListWidget* lbTools() const;
    QListWidget* lbReports() const;
    QListWidget* lbGraphs() const;
    QLabel* StatusPanel(int index) const { return statusPanels_[index]; }

    // --- Commands (named as the menu's commands) ---------------------------
    QAction* CRFileOpenAction;
    QAction* CRFileCloseAction;
    QAction* CRFileNewAction;
    QAction* CRFileExitAction;
    QAction* CRFileAdminEventLogAction;
    QAction* CRFileAdminSystemEventEntriesAction;
    QAction* CRFileBackupAction;
    QAction* CRFileRestoreAction;
    QAction* CRFileRunSQLScriptAction;
    QAction* CRFileConvertDOSDataAction;
    QAction* actImportUB;
    QAction* CREditAdjustPreferences;
    QAction* CREditCutAction;
    QAction* CREditCopyAction;
    QAction* CREditPasteAction;
    QAction* CREditClearCurrentSelectionAction;
    QAction* CREditSelectTextAction;
    QAction* CREditUndoLastAction;
    QAction* CRHelpWelcomeAction;
    QAction* CRHelpTipOfTheDayAction;
    QAction* CRHelpAboutAction;
    QAction* CRHelpHomePageAction;
    QAction* CRHelpTopicsAction;
    QAction* CRHelpCheckForUpdatesAction;
    QAction* CRReportsReceiptsRptsAction;
    QAction* CRReportsReceiptFrmsAction;
    QAction* CRReportsProcessDepositsAction;
    QAction* CRReportsCashManageAction;
    QAction* CRReportsSystemTablesAction;
    QAction* CRReportsCustomAction;
    QAction* HelpJoinMeetingAction;
    QAction* actOverview;

    // --- Lists read from the option files (name=value lines) ---------------
    qor::StringList shTasks;          // task caption = window class
    qor::StringList shTaskShortcuts;  // shortcut caption = key code
    qor::StringList shTools;          // tool caption = window class
    qor::StringList shSteps;          // view caption = view number
    qor::StringList shStepsEnabled;   // tool caption = TRUE
    qor::StringList shReports;        // report caption = template path
    qor::StringList shReportFilter;   // handed to the report viewer

    // --- State -------------------------------------------------------------
    int EditMode = 0;  // 0 view, 1 edit, 2 new
    qor::DateTime TestDate;
    bool Redirecting = false;

    // --- Operations ----------------------------------------------------------
    QWidget* TaskWindow() const { return taskWindow_; }
    TQORQuickSearchForm* QuickSearchWindow() const { return quickSearch_; }
    void ShowTaskWindow(const std::string& className, bool asTool = false, bool keepQuickSearch = false);
    void ShowQuickSearch(const std::string& className);
    void ShowStartPage();
    void RedirectToTask(const std::string& className);
    // RedirectToTask once the caller's handler has returned; false for a
    // class that is not registered.
    bool SwitchToTask(const std::string& className);
    void OpenReceiptsWindow(int64_t payerKey, int64_t receiptKey);
    void ShowSecondaryWindow(const std::string& className, const std::string& keyFilter);
    void ViewReport(const std::string& templatePath, const std::string& mode, const qor::StringList& filters);
    bool CanCloseTaskWindow();
    void SelectTaskByShortcut(int index);
    // Selects the task at the index in both lists and loads it (message 1125).
    void SelectTaskByIndex(int index);
    void LoadPrimaryTasks();
    void LoadRelatedItems(const std::string& className);
    void RefreshReportList();
    void ApplyUserRights();
    void SetMode(int mode);
    void CancelTaskForms();
    void SaveBeforeToolWindow();
    void ReloadAfterToolWindow(bool switchToViews);
    // The time shown in the status bar (the clock's tick).
    void TimerTimer();
    // A dialog over the main window (preferences, the imports): the task
    // window keeps its place meanwhile and reloads after it; a class that is
    // not there yet is reported as not implemented under the caption.
    void RunToolDialog(const std::string& formClass, const QString& caption, const std::function<void()>& onConfirmed);
    // Report actions: the selection window on a category, then the viewer.
    void ChooseAndViewReport(const std::string& category);

    // Framework hooks.
    void SetRollupMode(int mode) override { SetMode(mode); }
    void CancelTaskFormChanges() override { CancelTaskForms(); }
    void ApplyTaskFormChanges() override {}
    void PrepareForToolWindow() override { SaveBeforeToolWindow(); }
    void RefreshAfterToolWindow(bool always) override { ReloadAfterToolWindow(always); }
    void PageUpPressed(int& key) override;
    void PageDownPressed(int& key) override;
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoClose() override;
    void DoShutDown() override;
    void FileCloseActionExecute() override;

    // The caption a task of "CRPrimaryTasks" gets ("Process Deposits" reads
    // "Process Transmittals" for a department that sends transmittals).
    // Set by the transmittal utilities; the caption unchanged when unset.
    static void SetTaskCaptionHook(std::function<std::string(const std::string&)> hook);
    // Registration of the business classes into the storage's slots, run
    // before each open completes, and of the combo observers after it
    // (and their removal at close). Each program part adds its own.
    static void AddStorageClassRegistration(std::function<void()> step);
    static void AddComboObserverRegistration(std::function<void(bool add)> step);
    // What makes the window's options-synchronisation step, run by the
    // framework after every open (the reports part sets it).
    static void SetOptionsSyncMaker(std::function<std::unique_ptr<IQorOptionsSync>()> maker);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormStartupActionExecute() override;

private:
    QAction* crAction(const char* name, const QString& caption, QAction* mirror, std::function<void()> handler);
    void buildCrMenus();
    void loadSection(const qor::StringList& values, bool fromUserFile);
    void lbTasksClick(QListWidget* list);
    void lbStepsClick();
    void lbToolsClick();
    void lbReportsClick();
    void lbGraphsClick();
    void fillListBox(QListWidget* list, const qor::StringList& holder);
    void fitSidePanel();
    // The row of the task whose window class is named (-1: none), and the
    // same row selected in both task lists.
    int taskRowOf(const std::string& className) const;
    void selectTaskRow(int row);
    void observeCombos(bool add);

    std::unique_ptr<Ui::TCRMainForm> ui_;
    QPointer<QWidget> taskWindow_;
    QPointer<TQORQuickSearchForm> quickSearch_;
    QLabel* statusPanels_[4] = {};
    QTimer* timer_;
    bool observing_ = false;
    bool startPageShown_ = false;
    // While a database is open under a test date, the suite's rules take it
    // for today too (the fiscal-year rule, the receipts' default dates).
    std::unique_ptr<TScopedKysClock> testClock_;
};
