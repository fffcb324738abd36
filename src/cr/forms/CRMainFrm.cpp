/*
 * Runs the main window of a cash receipts program: side lists, one docked task window with an
 * optional quick search, menus, status bar and the steps around opening and closing a database.
 * Option-file sections fill name=value holders in the same order as the list rows, and a click
 * turns a row back into a form class, view number or template path. EditMode, set through SetMode,
 * and ApplyUserRights together decide what is enabled. A task switch goes through ShowTaskWindow,
 * which asks the old window first. Reports and the dialogs of RunToolDialog run inside a scope
 * that saves and reloads the task window.
 */
#include "CRMainFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "CRAuthenticationDefs.h"
#include "CRBusinessRollupFrm.h"
#include "CRMainWindowContext.h"
#include "KYDao.h"
#include "KYSDataModule.h"
#include "KYSUserRights.h"
#include "KysFormList.h"
#include "QORQuickSearchFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRollupFrm.h"
#include "QorCloseWarningInterface.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDesktop.h"
#include "QorDialogs.h"
#include "QorFormPanel.h"
#include "QorFormRegistry.h"
#include "QorForms.h"
#include "QorIbxDM.h"
#include "QorIbxModels.h"
#include "QorLockWindow.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportTemplates.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorViewBusinessRollupFrm.h"
#include "VelnorIniFiles.h"
#include "ui_CRMainFrm.h"

namespace {

// The hook lives in a function-local static, built on the first call, so another unit's start-up
// code can set it before this unit's own globals exist. While it is empty, captions stay as the
// option file gives them.
std::function<std::string(const std::string&)>& crMainTaskCaptionHook()
{
    static std::function<std::string(const std::string&)> hook;
    return hook;
}

// The steps run in the order they were added. Nothing here removes one, so a step registered twice
// runs twice per open.
std::vector<std::function<void()>>& crMainStorageRegistrations()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

// One step serves both directions: it is called with true to start observing and with false to
// stop.
std::vector<std::function<void(bool)>>& crMainObserverRegistrations()
{
    static std::vector<std::function<void(bool)>> steps;
    return steps;
}

// Read in the constructor of the main window, so a maker set after the window is built has no
// effect on it. An empty maker leaves OptionsSync as it is.
std::function<std::unique_ptr<IQorOptionsSync>()>& crMainOptionsSyncMaker()
{
    static std::function<std::unique_ptr<IQorOptionsSync>()> maker;
    return maker;
}

// Draws the side lists' items as hot links: navy, underlined (not the
// shortcut list), bold under the mouse, greyed when disabled.
class TCRMainListDelegate : public QStyledItemDelegate {
public:
    // enabled may be null, which leaves the rows to the list's own enabled state. The pointer is
    // kept and not a copy, so the holder must outlive the painting, and its changes show at the
    // next repaint. Passing the list as parent gives it ownership of the delegate, which
    // setItemDelegate does not do.
    TCRMainListDelegate(QListWidget* list, bool underline, const qor::StringList* enabled)
        : QStyledItemDelegate(list), list_(list), underline_(underline), enabled_(enabled)
    {
    }
    // Row drawn bold, or -1 for none. TCRMainForm::eventFilter writes it and must then ask the
    // viewport to repaint, as a change here redraws nothing by itself.
    int HotRow = -1;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // initStyleOption copies the item's text and font into this private option. Without it
        // opt.text would be empty, as the view hands over just the general state.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        // The painter is shared with the rest of the view, so the font and pen set for this row
        // are undone by the restore at the end.
        painter->save();
        painter->fillRect(opt.rect, selected ? opt.palette.highlight() : QBrush(Qt::transparent));
        QFont font = opt.font;
        font.setUnderline(underline_);
        font.setBold(index.row() == HotRow);
        painter->setFont(font);
        bool itemEnabled = list_->isEnabled();
        // The row is looked up by position, not by name, and rows past the end of the holder
        // follow the list alone. For rows inside it, a value other than the exact text TRUE greys
        // the item.
        if (enabled_ && index.row() < enabled_->count() && enabled_->count() > 0)
            itemEnabled = itemEnabled && enabled_->valueFromIndex(index.row()) == "TRUE";
        QColor colour = selected ? opt.palette.highlightedText().color() : QColor(0, 0, 128);
        // Decided after the highlight colour, so a disabled row keeps its grey text even while it
        // is selected.
        if (!itemEnabled) colour = opt.palette.color(QPalette::Disabled, QPalette::Text);
        painter->setPen(colour);
        painter->drawText(opt.rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, opt.text);
        if (opt.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(colour, 1, Qt::DotLine));
            // Qt draws a one-pixel outline one pixel beyond the right and bottom edge of the
            // rectangle, so it is shrunk by one to stay inside the row.
            painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    // Wide enough for the name as drawn, with its margins.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QFont font = option.font;
        font.setUnderline(underline_);
        // The 6 pixels are the 4 on the left and 2 on the right that paint takes off: a name 120
        // pixels wide asks for 126. fitSidePanel gets this width through sizeHintForColumn.
        size.setWidth(QFontMetrics(font).horizontalAdvance(index.data().toString()) + 6);
        return size;
    }

private:
    QListWidget* list_;
    bool underline_;
    const qor::StringList* enabled_;
};

// Message 1125: a task chosen by its shortcut is loaded once the list's
// focus change completed.
constexpr int kSelectTaskMessage = 1125;

// Accepts one whole number with blanks around it and nothing else: " 116 " gives 116, while "12a"
// stops after 2 of 3 characters and is refused. stoi throws for text without digits and for a
// number too large for int, and both end as false. value may have been written even when the
// answer is false, so callers must test the answer first.
bool crMainIsInteger(const std::string& text, int& value)
{
    const std::string trimmed = qor::Trimmed(text);
    if (trimmed.empty()) return false;
    try {
        size_t used = 0;
        value = std::stoi(trimmed, &used);
        return used == trimmed.size();
    } catch (...) {
        return false;
    }
}

// Gives an empty string when the folder cannot be worked out, as the failure is held here.
// loadSection then tests the bare option value as a path.
std::string crMainCustomReportsFolder()
{
    std::string folder;
    qor::CallGuarded(
        [&] { folder = qor::reports::CustomReportsFolder(DbFolderService(), DbFolderService().ServerName()); });
    return folder;
}

// The task window keeps its place while a dialog or report runs over the
// main window, and reloads after it, also when it failed.
class TCRMainToolWindowScope {
public:
    // The position is taken here, so the object must be built before the dialog or report starts.
    explicit TCRMainToolWindowScope(TCRMainForm& form) : form_(form) { form_.SaveBeforeToolWindow(); }
    // The reload is guarded because this destructor may run while another exception unwinds, and
    // an exception that escaped from it would end the program.
    ~TCRMainToolWindowScope()
    {
        qor::CallGuarded([this] { form_.ReloadAfterToolWindow(false); });
    }
    // A copy would reload the task window a second time.
    TCRMainToolWindowScope(const TCRMainToolWindowScope&) = delete;
    TCRMainToolWindowScope& operator=(const TCRMainToolWindowScope&) = delete;

private:
    TCRMainForm& form_;
};

// The key code a task's shortcut names in the option file (the platform's
// virtual key codes: letters and digits as their upper-case character
// codes, F1 to F12 as 112 to 123); 0 for other keys.
int crWindowsKeyCode(int qtKey)
{
    // Qt's codes for letters and digits are the upper-case character codes themselves, so P is 80
    // on both sides and passes through unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    // Qt numbers the function keys in one run from a start of its own, so the distance from F1 is
    // moved to 112: F5 gives 112 + 4 = 116, and F24, the last one taken, gives 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

}  // namespace

// The date text follows the mark QORTESTDT directly, in the first argument after the program name;
// substr starts at 9, the length of the mark. Without the mark the answer is a default-built date
// and no error. Text after the mark that converts to day number 0 throws, so a mistyped date is
// reported instead of being ignored.
qor::DateTime CommandLineTestDate(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2 || arguments[1].compare(0, 9, "QORTESTDT") != 0 || arguments[1].size() < 9) return {};
    const std::string text = arguments[1].substr(9, 99);
    const qor::DateTime date = TextToDate(text);
    if (date.days() == 0) throw qor::EConvertError("'" + text + "' is not a valid date");
    return date;
}

// The maker's support pages are settings of the application option file
// ([help] SupportMeetingUrl); the shipped value is a placeholder.
std::string SupportMeetingAddress()
{
    // A null option file and a missing key both end at the same default address.
    TVelnorIniFile* app = AppOptions();
    return app ? app->ReadString("help", "SupportMeetingUrl", "https://support.example.org/meeting")
               : std::string("https://support.example.org/meeting");
}

// Takes effect at the next LoadPrimaryTasks, as captions already listed are not rebuilt here. A
// second call replaces the first hook.
void TCRMainForm::SetTaskCaptionHook(std::function<std::string(const std::string&)> hook)
{
    crMainTaskCaptionHook() = std::move(hook);
}

// A step added while a database is open first runs at the next open.
void TCRMainForm::AddStorageClassRegistration(std::function<void()> step)
{
    crMainStorageRegistrations().push_back(std::move(step));
}

// A step added while observing has missed the add call of the current open, yet it gets the remove
// call at the close, so it must bear a removal without an addition.
void TCRMainForm::AddComboObserverRegistration(std::function<void(bool add)> step)
{
    crMainObserverRegistrations().push_back(std::move(step));
}

void TCRMainForm::SetOptionsSyncMaker(std::function<std::unique_ptr<IQorOptionsSync>()> maker)
{
    crMainOptionsSyncMaker() = std::move(maker);
}

// The base class must have made its own actions before buildCrMenus copies from them, and the
// lists need their delegates before the first fill measures their names. The window starts logged
// out; the first login comes from FormStartupActionExecute.
TCRMainForm::TCRMainForm(QWidget* parent) : TKYSMainForm(parent), ui_(std::make_unique<Ui::TCRMainForm>())
{
    setObjectName(QStringLiteral("CRMainForm"));
    auto* client = new QWidget(this);
    // The design is laid out on a plain child widget that becomes the central widget, so the menu
    // bar and status bar stay with the main window itself.
    ui_->setupUi(client);
    setCentralWidget(client);
    for (QListWidget* list : {lbTasks(), lbTaskShortCuts(), lbSteps(), lbTools(), lbReports(), lbGraphs()}) {
        // eventFilter casts the delegates of these six lists to TCRMainListDelegate without a
        // test, so a list added to its loop must be given this delegate here as well.
        list->setItemDelegate(
            new TCRMainListDelegate(list, list != lbTaskShortCuts(), list == lbSteps() ? &shStepsEnabled : nullptr));
        // Without mouse tracking Qt sends move events just while a button is held. The filter sits
        // on the viewport because that is the widget of a list view that receives the mouse.
        list->setMouseTracking(true);
        list->viewport()->installEventFilter(this);
    }
    // itemClicked comes from the mouse, so the setCurrentRow calls in this class move the
    // highlight without opening a task or a view.
    connect(lbTasks(), &QListWidget::itemClicked, this,
            [this] { qor::CallGuarded([this] { lbTasksClick(lbTasks()); }); });
    connect(lbTaskShortCuts(), &QListWidget::itemClicked, this,
            [this] { qor::CallGuarded([this] { lbTasksClick(lbTaskShortCuts()); }); });
    connect(lbSteps(), &QListWidget::itemClicked, this, [this] { qor::CallGuarded([this] { lbStepsClick(); }); });
    connect(lbTools(), &QListWidget::itemClicked, this, [this] { qor::CallGuarded([this] { lbToolsClick(); }); });
    connect(lbReports(), &QListWidget::itemClicked, this, [this] { qor::CallGuarded([this] { lbReportsClick(); }); });
    connect(lbGraphs(), &QListWidget::itemClicked, this, [this] { qor::CallGuarded([this] { lbGraphsClick(); }); });

    buildCrMenus();

    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setIndent(i < 2 ? 10 : 5);
        statusPanels_[i]->setFrameShape(QFrame::Panel);
        statusPanels_[i]->setFrameShadow(QFrame::Sunken);
        // Panel 0 shows the date, 1 the time, 2 the user and 3 a fixed text. Stretch 1 gives the
        // last panel the width that is left over.
        statusBar()->addWidget(statusPanels_[i], i == 3 ? 1 : 0);
    }
    statusPanels_[0]->setMinimumWidth(110);
    statusPanels_[1]->setMinimumWidth(90);
    statusPanels_[2]->setMinimumWidth(160);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { TimerTimer(); });
    timer_->start();

    // The step that hands a user the report lists and options after each
    // open lives as long as the window.
    if (crMainOptionsSyncMaker()) OptionsSync = crMainOptionsSyncMaker()();
    // The context pointer and the hook are global and hold this window, so the destructor has to
    // take them back.
    SetCRMainWindowContext(this);
    CrSwitchToTaskHook() = [this](const std::string& className) { return SwitchToTask(className); };
    LoadPrimaryTasks();
    ApplyUserRights();
    statusPanels_[0]->setText(qor::ansiToQString(DateToDisplay(qor::DateTime::today())));
    statusPanels_[2]->setText(QStringLiteral("Logged Out"));
    statusPanels_[3]->setText(QStringLiteral("Velnor Cash Receipts - fund accounting for local government"));
    // The graphs page is hidden through its tab and not removed, so lbGraphs still exists for the
    // loops over the side lists and for fitSidePanel.
    ui_->pgcTools->setTabVisible(ui_->pgcTools->indexOf(ui_->tbsGraphs), false);
    fitSidePanel();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->size().height() > 768) resize(1024, 740);
    // Shows the time at once, as the first timeout comes a second later.
    TimerTimer();
}

// Takes down the docked windows while the members of this class still exist. Left to Qt's clean-up
// of child widgets, they would be deleted after this part of the object is gone, when a call back
// into it is no longer valid.
TCRMainForm::~TCRMainForm()
{
    // The globals are cleared just when they still point here, so a main window that has since
    // taken them over keeps them.
    if (CRMainWindowContext() == this) {
        SetCRMainWindowContext(nullptr);
        CrSwitchToTaskHook() = nullptr;
    }
    timer_->stop();
    delete quickSearch_.data();
    if (taskWindow_) {
        UnregisterTaskWindow(taskWindow_);
        delete taskWindow_.data();
    }
}

TQorFormPanel* TCRMainForm::FormPanel() const
{
    return ui_->FormPanel;
}
TQorFormPanel* TCRMainForm::QuickSearchFormPanel() const
{
    return ui_->QuickSearchFormPanel;
}
QLabel* TCRMainForm::WorkspaceLabelGradient() const
{
    return ui_->WorkspaceLabelGradient;
}
QLabel* TCRMainForm::QuickSearchLabelGradient() const
{
    return ui_->QuickSearchLabelGradient;
}
QListWidget* TCRMainForm::lbTasks() const
{
    return ui_->lbTasks;
}
QListWidget* TCRMainForm::lbTaskShortCuts() const
{
    return ui_->lbTaskShortCuts;
}
QListWidget* TCRMainForm::lbSteps() const
{
    return ui_->lbSteps;
}
QListWidget* TCRMainForm::lbTools() const
{
    return ui_->lbTools;
}
QListWidget* TCRMainForm::lbReports() const
{
    return ui_->lbReports;
}
QListWidget* TCRMainForm::lbGraphs() const
{
    return ui_->lbGraphs;
}

// --- Menus -----------------------------------------------------------------------

QAction* TCRMainForm::crAction(const char* name, const QString& caption, QAction* mirror, std::function<void()> handler)
{
    // Text, tip and shortcut are copied once, so later changes to the framework's action do not
    // follow. Its enabled state is not copied here; ApplyUserRights carries it over where it
    // counts. An action without a mirror must bring its own caption, as an empty one then stays
    // empty.
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    // The framework's commands carry the product name in caption and hint.
    action->setText(mirror && caption.isEmpty() ? mirror->text() : caption);
    if (mirror) {
        action->setStatusTip(mirror->statusTip());
        action->setShortcut(mirror->shortcut());
    }
    // Handlers may throw, as FileCloseActionExecute does to refuse, and an exception must not
    // travel through Qt's event loop. That is why the commands run under CallGuarded.
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { qor::CallGuarded(handler); });
    return action;
}

// Creates the actions first and then the menus that hold them. An empty caption asks crAction for
// the mirror's text. Commands that change the connection, such as Open and Close, call
// ApplyUserRights afterwards, since the menus do not follow the connection by themselves.
void TCRMainForm::buildCrMenus()
{
    CRFileOpenAction = crAction("CRFileOpenAction", {}, FileOpenAction, [this] {
        FileOpenActionExecute();
        ApplyUserRights();
    });
    CRFileCloseAction = crAction("CRFileCloseAction", {}, FileCloseAction, [this] {
        FileCloseActionExecute();
        ApplyUserRights();
    });
    CRFileNewAction = crAction("CRFileNewAction", {}, FileNewAction, [this] { FileNewActionExecute(); });
    CRFileExitAction =
        crAction("CRFileExitAction", QStringLiteral("E&xit"), FileExitAction, [this] { FileExitActionExecute(); });
    CRFileAdminEventLogAction = crAction("CRFileAdminEventLogAction", QStringLiteral("Error Log"),
                                         FileAdminEventLogAction, [this] { FileAdminEventLogActionExecute(); });
    CRFileAdminSystemEventEntriesAction =
        crAction("CRFileAdminSystemEventEntriesAction", QStringLiteral("System Event Entries..."),
                 FileAdminSystemEventEntriesAction, [this] { FileAdminSystemEventEntriesActionExecute(); });
    CRFileBackupAction =
        crAction("CRFileBackupAction", {}, FileMaintBackupAction, [this] { FileMaintBackupActionExecute(); });
    CRFileRestoreAction =
        crAction("CRFileRestoreAction", {}, FileMaintRestoreAction, [this] { FileMaintRestoreActionExecute(); });
    CRFileRunSQLScriptAction = crAction("CRFileRunSQLScriptAction", QStringLiteral("Run SQL Script"),
                                        FileMaintRunSQLScriptAction, [this] { FileMaintRunSQLScriptActionExecute(); });
    // The two imports come with their wizards; until then they say so.
    CRFileConvertDOSDataAction =
        crAction("CRFileConvertDOSDataAction", QStringLiteral("Convert QOR Dos Data"), nullptr, [this] {
            RunToolDialog("TCRImportQorDosDataForm", CRFileConvertDOSDataAction->text(), [this] {
                if (!taskWindow_) return;
                // After a confirmed import the database is closed and opened again. A refused
                // close throws, so the open is then skipped. The report list comes last, as it is
                // read for the class of the task window that stands after the open.
                FileCloseActionExecute();
                FileOpenActionExecute();
                RefreshReportList();
            });
        });
    actImportUB = crAction("actImportUB", QStringLiteral("Import QOR UB Receipts"), nullptr,
                           [this] { RunToolDialog("TCRImportDOSUBForm", actImportUB->text(), {}); });
    CREditAdjustPreferences =
        crAction("CREditAdjustPreferences", QStringLiteral("Adjust Preferences..."), EditPreferencesAction, [this] {
            // The program's own preferences form is used when it is registered, otherwise the
            // framework's. RunToolDialog deals with the case that neither exists.
            const char* formClass = FindFormClass("TCRPreferencesForm") ? "TCRPreferencesForm" : kPreferencesFormClass;
            RunToolDialog(formClass, CREditAdjustPreferences->text(), [this] {
                if (taskWindow_) RefreshReportList();
                LoadPrimaryTasks();
            });
            ApplyUserRights();
        });
    CREditCutAction = crAction("CREditCutAction", {}, EditCutAction, [this] { EditCommand(EditCutAction); });
    CREditCopyAction = crAction("CREditCopyAction", {}, EditCopyAction, [this] { EditCommand(EditCopyAction); });
    CREditPasteAction = crAction("CREditPasteAction", {}, EditPasteAction, [this] { EditCommand(EditPasteAction); });
    CREditClearCurrentSelectionAction =
        crAction("CREditClearCurrentSelectionAction", {}, EditDeleteAction, [this] { EditCommand(EditDeleteAction); });
    CREditSelectTextAction =
        crAction("CREditSelectTextAction", {}, EditSelectAllAction, [this] { EditCommand(EditSelectAllAction); });
    CREditUndoLastAction =
        crAction("CREditUndoLastAction", {}, EditUndoAction, [this] { EditCommand(EditUndoAction); });
    CRHelpWelcomeAction =
        crAction("CRHelpWelcomeAction", {}, HelpWelcomeAction, [this] { HelpWelcomeActionExecute(); });
    CRHelpTipOfTheDayAction =
        crAction("CRHelpTipOfTheDayAction", {}, HelpTipOfTheDayAction, [this] { HelpTipOfTheDayActionExecute(); });
    CRHelpAboutAction = crAction("CRHelpAboutAction", {}, HelpAboutAction, [this] { HelpAboutActionExecute(); });
    CRHelpHomePageAction =
        crAction("CRHelpHomePageAction", {}, HelpHomePageAction, [this] { HelpHomePageActionExecute(); });
    CRHelpTopicsAction = crAction("CRHelpTopicsAction", {}, HelpTopicsAction, [this] { HelpTopicsActionExecute(); });
    CRHelpCheckForUpdatesAction = crAction(
        "CRHelpCheckForUpdatesAction", QStringLiteral("Check for Updates..."), HelpCheckForUpdatesAction, [this] {
            // The task window may keep unsaved work: it is asked first.
            if (auto* warning = dynamic_cast<IQorCloseWarning*>(taskWindow_.data());
                warning && taskWindow_->metaObject()->className() != std::string(kStartPageClass)) {
                std::string message;
                // MayClose is asked here whatever the EditMode, while CanCloseTaskWindow skips the
                // question when the mode is 0. On a refusal the window's own message is shown and
                // the update check does not start.
                if (!warning->MayClose(message)) {
                    ShowMsgDialog(message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
                    return;
                }
            }
            HelpCheckForUpdatesActionExecute();
        });
    CRReportsReceiptsRptsAction = crAction("CRReportsReceiptsRptsAction", QStringLiteral("Receipt Reports..."), nullptr,
                                           [this] { ChooseAndViewReport("receiptrpts"); });
    CRReportsReceiptFrmsAction = crAction("CRReportsReceiptFrmsAction", QStringLiteral("Receipt Forms"), nullptr,
                                          [this] { ChooseAndViewReport("receiptfrms"); });
    CRReportsProcessDepositsAction = crAction("CRReportsProcessDepositsAction", QStringLiteral("Process Deposits"),
                                              nullptr, [this] { ChooseAndViewReport("deposits"); });
    CRReportsCashManageAction = crAction("CRReportsCashManageAction", QStringLiteral("Cash Management"), nullptr,
                                         [this] { ChooseAndViewReport("cashmanage"); });
    CRReportsSystemTablesAction = crAction("CRReportsSystemTablesAction", QStringLiteral("System Tables Reports..."),
                                           nullptr, [this] { ChooseAndViewReport("system"); });
    CRReportsCustomAction = crAction("CRReportsCustomAction", QStringLiteral("Custom..."), nullptr,
                                     [this] { ChooseAndViewReport("custom"); });
    HelpJoinMeetingAction = crAction("HelpJoinMeetingAction", QStringLiteral("Join a Support Meeting"), nullptr,
                                     [] { OpenUrl(SupportMeetingAddress()); });
    actOverview = crAction("actOverview", QStringLiteral("Overview"), nullptr, [this] {
        ShowTaskWindow(kStartPageClass);
        ApplyUserRights();
    });

    // The program's own menus take the place of the framework's.
    menuBar()->clear();
    // The menu bar must be emptied before the first addMenu, as a later clear would drop these
    // menus too.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("CRFileMenu"));
    file->addAction(CRFileNewAction);
    file->addAction(CRFileOpenAction);
    file->addAction(CRFileCloseAction);
    file->addSeparator();
    QMenu* admin = file->addMenu(QStringLiteral("&Administration"));
    admin->setObjectName(QStringLiteral("CRAdministrationMenu"));
    admin->addAction(CRFileAdminEventLogAction);
    admin->addAction(CRFileAdminSystemEventEntriesAction);
    QMenu* maintenance = file->addMenu(QStringLiteral("&Maintenance"));
    maintenance->setObjectName(QStringLiteral("CRMaintenanceMenu"));
    maintenance->addAction(CRFileBackupAction);
    maintenance->addAction(CRFileRestoreAction);
    maintenance->addAction(CRFileRunSQLScriptAction);
    QMenu* imports = file->addMenu(QStringLiteral("&Import"));
    imports->setObjectName(QStringLiteral("CRImportMenu"));
    imports->addAction(CRFileConvertDOSDataAction);
    imports->addAction(actImportUB);
    file->addSeparator();
    file->addAction(CRFileExitAction);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("CREditMenu"));
    for (QAction* a : {CREditUndoLastAction, CREditCutAction, CREditCopyAction, CREditPasteAction,
                       CREditClearCurrentSelectionAction, CREditSelectTextAction})
        edit->addAction(a);
    edit->addSeparator();
    edit->addAction(CREditAdjustPreferences);

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("CRReportsMenu"));
    for (QAction* a : {CRReportsReceiptsRptsAction, CRReportsReceiptFrmsAction, CRReportsProcessDepositsAction,
                       CRReportsCashManageAction, CRReportsSystemTablesAction})
        reports->addAction(a);
    reports->addSeparator();
    reports->addAction(CRReportsCustomAction);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("CRHelpMenu"));
    help->addAction(actOverview);
    help->addAction(CRHelpWelcomeAction);
    help->addAction(CRHelpTipOfTheDayAction);
    help->addAction(CRHelpTopicsAction);
    help->addSeparator();
    help->addAction(CRHelpHomePageAction);
    help->addAction(HelpJoinMeetingAction);
    help->addAction(CRHelpCheckForUpdatesAction);
    help->addSeparator();
    help->addAction(CRHelpAboutAction);
}

// --- Rights --------------------------------------------------------------------

void TCRMainForm::ApplyUserRights()
{
    // Works out the state of commands and lists afresh from the connection, the user's rights,
    // EditMode and the framework's own actions. It can be repeated at will, and has to be called
    // after a step that changes one of these. Where a framework action is read, that action must
    // be up to date first.
    const bool connected = DatabaseConnected();
    const bool viewReports = UserCanViewReports();
    CRHelpTipOfTheDayAction->setVisible(!TipsDisabled);
    CRFileOpenAction->setEnabled(true);
    CRFileExitAction->setEnabled(true);
    CRFileCloseAction->setEnabled(connected);
    CRFileAdminSystemEventEntriesAction->setEnabled(connected && FileAdminSystemEventEntriesAction->isEnabled());
    CRFileBackupAction->setEnabled(connected);
    CRFileRestoreAction->setEnabled(MayRestore() && FileMaintRestoreAction->isEnabled());
    // The imports write receipts beside the task window's: none while it
    // enters or edits a record.
    const bool browsing = EditMode != 1 && EditMode != 2;
    CRFileConvertDOSDataAction->setEnabled(browsing && UserHasRight("sy_admin_auth"));
    CRFileRunSQLScriptAction->setEnabled(MayRunSQLScript() && FileMaintRunSQLScriptAction->isEnabled());
    actImportUB->setEnabled(browsing && UserHasRight("cr_import_ub"));
    CRHelpCheckForUpdatesAction->setEnabled(MayCheckForUpdates());
    CRHelpWelcomeAction->setEnabled(HelpWelcomeAction->isEnabled());
    CRHelpAboutAction->setEnabled(HelpAboutAction->isEnabled());
    CRHelpHomePageAction->setEnabled(HelpHomePageAction->isEnabled());
    CRHelpTopicsAction->setEnabled(HelpTopicsAction->isEnabled());
    CRFileAdminEventLogAction->setEnabled(FileAdminEventLogAction->isEnabled());
    // A clerk who takes receipts reaches the receipts window through the
    // task list, whether or not he may view reports.
    const bool tasks = connected && (viewReports || UserCanUseReceipts()) && EditMode == 0 && !HasSecondaryWindow();
    // The task lists need EditMode 0 exactly, while browsing above rules out just 1 and 2: a mode
    // of 3 would leave the imports and the report list open but lock the task lists. They are
    // locked as well while a secondary window is open.
    lbTasks()->setEnabled(tasks);
    lbTaskShortCuts()->setEnabled(tasks);
    for (QAction* a : {CRReportsReceiptsRptsAction, CRReportsReceiptFrmsAction, CRReportsProcessDepositsAction,
                       CRReportsCashManageAction, CRReportsSystemTablesAction})
        a->setEnabled(viewReports);
    // The task window's report list runs the same reports as the menu.
    lbReports()->setEnabled(viewReports && browsing);
    CRReportsCustomAction->setEnabled(viewReports && EditMode == 0);
    // A new database is made through the welcome dialog's path, not from the menu.
    CRFileNewAction->setVisible(false);
    // The entry point is looked up at run time and may be missing; then nothing is passed on. The
    // middle argument is negated: it is true for a user without sy_admin_auth.
    if (auto permits = FindEntryPoint<void(bool, bool, bool)>(kReportPanelPermitsEntry))
        permits(UserHasRight("cr_customize_reports"), !UserHasRight("sy_admin_auth"), UserHasRight("cr_copyrpt_setup"));
}

// --- Option-file lists ---------------------------------------------------------

void TCRMainForm::LoadPrimaryTasks()
{
    // A value reads caption&class, optionally followed by &shortcut caption&key code. For instance
    // Payers&TPayersForm&P&80 adds Payers=TPayersForm to shTasks and P=80 to shTaskShortcuts. The
    // current row is noted first, because clearing the list loses it.
    const int selected = lbTasks()->currentRow();
    shTasks.clear();
    shTaskShortcuts.clear();
    lbTasks()->clear();
    lbTaskShortCuts()->clear();
    TVelnorIniFile* app = AppOptions();
    // Without an option file the task lists stay empty.
    if (!app) return;
    qor::StringList values;
    app->ReadSectionValues("CRPrimaryTasks", values);
    for (int i = 0; i < values.count(); ++i) {
        qor::StringList items;
        SplitList(values.valueFromIndex(i), "&", items);
        if (items.empty()) continue;
        std::string caption = items[0];
        if (caption == "Process Deposits" && crMainTaskCaptionHook()) caption = crMainTaskCaptionHook()(caption);
        // An entry without a class, or with one that IsFormClassAllowed refuses, is left out of
        // the holder and the list together. This keeps row i of lbTasks on entry i of shTasks.
        if (items.count() < 2 || !IsFormClassAllowed(items[1])) continue;
        shTasks.add(caption + "=" + items[1]);
        lbTasks()->addItem(qor::ansiToQString(caption));
        if (items.count() >= 4) {
            // A key code that is not a number would fail at every key
            // press; it is left out once here instead.
            int code = 0;
            if (!crMainIsInteger(items[3], code)) {
                WriteLog("CRPrimaryTasks: the shortcut key of \"" + caption + "\" is not a number: " + items[3]);
                // The task itself was added above and stays in the list; its shortcut alone is
                // dropped.
                continue;
            }
            shTaskShortcuts.add(items[2] + "=" + std::to_string(code));
            lbTaskShortCuts()->addItem(qor::ansiToQString(items[2]));
        }
    }
    // The row comes back by number, not by name, and is dropped when the list has become too
    // short. The row of the shortcut list is not restored here.
    if (selected >= 0 && selected < lbTasks()->count()) lbTasks()->setCurrentRow(selected);
    fitSidePanel();
}

void TCRMainForm::fitSidePanel()
{
    // The side panel takes the width of its longest task, view, tool or
    // report name, so that none is cut: at least its designed width, at most
    // a third of a 1024-pixel screen. The shortcut column shows only when a
    // task has a shortcut. Measured from the names and the margins around
    // each list, as the pages not shown are not laid out yet.
    constexpr int kDesignedWidth = 230;
    constexpr int kWidest = 340;
    lbTaskShortCuts()->setVisible(lbTaskShortCuts()->count() > 0);
    const auto names = [](QListWidget* list) {
        // sizeHintForColumn asks the delegate for the widest row, and the frame counts on both
        // sides. An empty list asks for no width.
        return list->count() > 0 ? list->sizeHintForColumn(0) + 2 * list->frameWidth() : 0;
    };
    const auto across = [](const QLayout* layout) {
        return layout ? layout->contentsMargins().left() + layout->contentsMargins().right() : 0;
    };
    // isHidden reports what setVisible asked for, even before the main window is shown. isVisible
    // would still be false in the constructor's call, and the 60 pixels for the shortcut column
    // would be missed.
    int needed = names(lbTasks()) + across(ui_->layTasks) + (lbTaskShortCuts()->isHidden() ? 0 : 60);
    // A page's list may need its scroll bar beside the names.
    QStyle* style = ui_->pgcTools->style();
    const int pageChrome = across(ui_->layTools) + across(ui_->laySteps) +
                           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ui_->pgcTools) +
                           style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbSteps()) + 4;
    for (QListWidget* list : {lbSteps(), lbTools(), lbReports(), lbGraphs()})
        needed = std::max(needed, names(list) + pageChrome);
    // When 200 pixels are needed the panel gets 230, for 290 it gets 290, and for 400 it stops at
    // 340.
    ui_->LeftPanel->setFixedWidth(std::clamp(needed, kDesignedWidth, kWidest));
}

// Shows the name part of the entries in holder order and skips none, so that row i stays entry i:
// the click handlers fetch the value from the holder by row number. A filter belongs where the
// holder is filled, not here.
void TCRMainForm::fillListBox(QListWidget* list, const qor::StringList& holder)
{
    list->clear();
    for (int i = 0; i < holder.count(); ++i) list->addItem(qor::ansiToQString(holder.nameAt(i)));
    fitSidePanel();
}

// The key decides where an entry goes, by containing Tools, Steps or Reports. Tools and steps are
// taken from the application file alone, so the user's file can add reports but no forms or views.
// Entries are appended; LoadRelatedItems clears the holders first and calls this once per file.
void TCRMainForm::loadSection(const qor::StringList& values, bool fromUserFile)
{
    for (int i = 0; i < values.count(); ++i) {
        const std::string key = values.nameAt(i);
        const std::string value = values.valueFromIndex(i);
        if (!fromUserFile && key.find("Tools") != std::string::npos) {
            // A value such as Post Batch&TPostForm becomes the entry Post Batch=TPostForm.
            const std::string caption = BeforeFirst(value, "&");
            const std::string formClass = AfterLastChar(value, '&');
            if (!IsFormClassAllowed(formClass)) continue;
            shTools.add(caption + "=" + formClass);
            shStepsEnabled.add(caption + "=TRUE");
        }
        if (!fromUserFile && key.find("Steps") != std::string::npos) {
            const std::string caption = BeforeFirst(value, "&");
            const std::string view = AfterLastChar(value, '&');
            int number = 0;
            // The permission is asked of the window in taskWindow_, so that has to be set before
            // the lists load. A view without a number, or a window of another kind, is listed
            // without the question.
            auto* rollup = taskWindow_ ? dynamic_cast<TCRBusinessRollupForm*>(taskWindow_.data()) : nullptr;
            if (crMainIsInteger(view, number) && rollup && !rollup->ViewPermitted(number)) continue;
            shSteps.add(caption + "=" + view);
        }
        // The choice of folder below groups as (user file or standard path) ? reports root :
        // custom folder, so IsStandardReportPath is not called for the user's own entries.
        if (key.find("Reports") != std::string::npos) {
            // The application file's templates lie under the standard tree
            // or in the custom folder; the user's own lists name paths
            // under the reports root.
            const std::string path = fromUserFile || qor::reports::IsStandardReportPath(value, true)
                                         ? qor::reports::ReportsRootFolder() + value
                                         : crMainCustomReportsFolder() + value;
            // The overload with an error code does not throw, so a path that cannot be examined
            // counts as missing and the entry is skipped. The caption is then taken from the
            // template's path and not from the option key.
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) continue;
            shReports.add(qor::reports::ReportTemplateCaption(path, !fromUserFile) + "=" + path);
        }
    }
}

void TCRMainForm::LoadRelatedItems(const std::string& className)
{
    // The class name doubles as the section name in both option files. The application's entries
    // are loaded first, so the user's own reports follow the supplied ones.
    ui_->pgcTools->setCurrentWidget(className == kStartPageClass ? ui_->tbsReports : ui_->tbsSteps);
    shTools.clear();
    shSteps.clear();
    shStepsEnabled.clear();
    shReports.clear();
    if (TVelnorIniFile* app = AppOptions()) {
        qor::StringList values;
        app->ReadSectionValues(className, values);
        loadSection(values, false);
    }
    // The user's options are read just while a database is open. A failure there is held by
    // CallGuarded and leaves what the application file gave.
    if (DatabaseConnected()) {
        qor::CallGuarded([&] {
            qor::StringList values;
            UserOptionsService().OptionFile().ReadSectionValues(className, values);
            qor::reports::OrderReportListLines(values);
            loadSection(values, true);
        });
    }
    // An empty holder gets one placeholder entry, so that the list shows a text. The click
    // handlers compare the item's text with the same constants and do nothing for it, so a new
    // placeholder needs a matching test there.
    if (shTools.empty()) shTools.add(std::string(kNoToolsDefined) + "=NOFORM");
    if (shSteps.empty()) shSteps.add(std::string(kNoStepsDefined) + "=");
    if (shReports.empty()) shReports.add(std::string(kNoReportsDefined) + "=NOREPORT");
    fillListBox(lbTools(), shTools);
    fillListBox(lbSteps(), shSteps);
    fillListBox(lbReports(), shReports);
    // With no data module the report list is shown empty, without even its placeholder.
    if (!QorIbxDataModule()) lbReports()->clear();
}

void TCRMainForm::RefreshReportList()
{
    // Reads the user's section for the class of the open task window, with the path rule and
    // missing-file test that loadSection applies to that file. The holder is cleared before the
    // guarded read, so a read that fails at the start ends with the placeholder and not with old
    // rows.
    if (!taskWindow_) return;
    shReports.clear();
    qor::CallGuarded([&] {
        qor::StringList values;
        UserOptionsService().OptionFile().ReadSectionValues(taskWindow_->metaObject()->className(), values);
        qor::reports::OrderReportListLines(values);
        for (int i = 0; i < values.count(); ++i) {
            if (values.nameAt(i).find("Reports") == std::string::npos) continue;
            const std::string path = qor::reports::ReportsRootFolder() + values.valueFromIndex(i);
            std::error_code ec;
            if (std::filesystem::exists(path, ec))
                shReports.add(qor::reports::ReportTemplateCaption(path, false) + "=" + path);
        }
    });
    if (shReports.empty()) shReports.add(std::string(kNoReportsDefined) + "=NOREPORT");
    fillListBox(lbReports(), shReports);
}

// --- Task windows ----------------------------------------------------------------

bool TCRMainForm::CanCloseTaskWindow()
{
    // Answers true without asking when there is no task window or EditMode is 0, and also when the
    // window does not implement IQorCloseWarning. A refusal is shown to the user here, so callers
    // add no message: ShowTaskWindow just returns, and FileCloseActionExecute throws EAbort.
    if (!taskWindow_ || EditMode == 0) return true;
    auto* warning = dynamic_cast<IQorCloseWarning*>(taskWindow_.data());
    std::string message;
    if (!warning || warning->MayClose(message)) return true;
    ShowMsgDialog(message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return false;
}

// Takes one of two roads. As a tool, the class is created as a dialog, run modally and destroyed
// while the task window stays. Otherwise it replaces the task window in FormPanel. An empty
// className creates nothing and just refreshes the rights. When the old window refuses to close,
// the method returns with that window still in place, so a normal return does not prove that the
// switch took place.
void TCRMainForm::ShowTaskWindow(const std::string& className, bool asTool, bool keepQuickSearch)
{
    // Held by pointer so that it can be left out for a tool, whose modal run would otherwise keep
    // the wait cursor up for as long as the dialog is open.
    std::unique_ptr<THourglassScope> hourglass;
    if (!asTool) hourglass = std::make_unique<THourglassScope>();
    if (!className.empty()) {
        // Checked before the old window is touched, so an unknown name leaves the current task in
        // place.
        if (!FindFormClass(className)) throw qor::Exception("Class " + className + " not found");
        if (asTool) {
            std::unique_ptr<QWidget> tool(CreateFormByName(className, this));
            auto* dialog = qobject_cast<QDialog*>(tool.get());
            if (!dialog) throw qor::Exception("Class " + className + " is not a tool window");
            // The dialog lines up with the right edge of the main window: 10 pixels inside it when
            // maximized, otherwise 40 beyond it and 40 above the top. With the right edge at 1023
            // and a dialog 400 wide, x becomes 613 or 663.
            const QRect frame = geometry();
            if (isMaximized())
                dialog->move(frame.right() - 10 - dialog->width(), frame.top() + 10);
            else
                dialog->move(frame.right() + 40 - dialog->width(), frame.top() - 40);
            if (QListWidgetItem* item = lbTools()->currentItem()) dialog->setWindowTitle(item->text());
            // The tool ends here, with its modal run: a tool window that
            // deleted itself on close would be deleted twice.
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            DialogPresenter().ExecModal(*dialog);
        } else {
            if (taskWindow_) {
                if (!CanCloseTaskWindow()) return;
                // The window is unregistered and undocked while it still exists, and taskWindow_
                // is cleared before close, so code that runs during the closing finds no task
                // window.
                QWidget* old = taskWindow_;
                UnregisterTaskWindow(old);
                FormPanel()->ShowDockedForm(nullptr);
                taskWindow_.clear();
                old->close();
                if (Redirecting)
                    old->deleteLater();  // the caller is that window
                else
                    delete old;
            }
            TQorScreenLockScope lock;
            QWidget* form = CreateFormByName(className, FormPanel());
            if (!form) throw qor::Exception("Class " + className + " not found");
            // Set before the lists load, because loadSection asks this window which views are
            // permitted.
            taskWindow_ = form;
            RegisterTaskWindow(form);
            LoadPrimaryTasks();
            LoadRelatedItems(className);
            // Unless it is to be kept, the old search goes before the new window names the search
            // it wants. A kept search is attached to the new window below, if that window names a
            // search class.
            if (quickSearch_ && !keepQuickSearch) ShowQuickSearch({});
            ApplyUserRights();
            WorkspaceLabelGradient()->setText(QStringLiteral("  ") + form->windowTitle());
            if (auto* child = dynamic_cast<TQORChildForm*>(form)) {
                std::string quickSearchClass;
                child->QuickSearchFormClassName(quickSearchClass);
                if (!quickSearchClass.empty()) {
                    if (!keepQuickSearch) ShowQuickSearch(quickSearchClass);
                    if (quickSearch_) child->AttachQuickSearchForm(quickSearch_);
                }
            }
            FormPanel()->ShowDockedForm(form);
            if (auto* rollup = dynamic_cast<TCRBusinessRollupForm*>(form)) {
                // Marks the default view in the list but does not run it, as OnViewClick is called
                // from the click handler. The list was filled by LoadRelatedItems above, and a row
                // outside it is ignored.
                const int view = rollup->DefaultViewIndex();
                if (view >= 0 && view < lbSteps()->count()) lbSteps()->setCurrentRow(view);
            }
        }
        if (taskWindow_) taskWindow_->show();
    }
    ApplyUserRights();
}

void TCRMainForm::ShowQuickSearch(const std::string& className)
{
    // The old search is undocked and deleted first, also for an empty className, which is the way
    // to have no search at all.
    if (quickSearch_) {
        QuickSearchFormPanel()->ShowDockedForm(nullptr);
        delete quickSearch_.data();
        quickSearch_.clear();
    }
    if (className.empty()) {
        QuickSearchLabelGradient()->setText(QStringLiteral("  Related Tasks:"));
        QuickSearchFormPanel()->setMinimumHeight(0);
        return;
    }
    QWidget* form = CreateFormByName(className, QuickSearchFormPanel());
    auto* search = qobject_cast<TQORQuickSearchForm*>(form);
    if (!search) {
        // A form of the wrong kind is deleted before the throw, as nothing else would hold it but
        // its panel. The former search is already gone by then.
        delete form;
        throw qor::Exception("Class " + className + " is not a quick search");
    }
    quickSearch_ = search;
    if (search->btnSearch) search->btnSearch->setDefault(false);
    // Keeps the panel at least as high as the search asks for; the empty case above sets the
    // minimum back to 0.
    QuickSearchFormPanel()->setMinimumHeight(search->sizeHint().height());
    QuickSearchFormPanel()->ShowDockedForm(search);
    QuickSearchLabelGradient()->setText(QStringLiteral("  ") + qor::ansiToQString(search->Title()));
    search->show();
}

void TCRMainForm::ShowStartPage()
{
    // Without a registered start page the current window stays. A start page that is not among the
    // tasks gives row -1, which clears the highlight.
    if (!FindFormClass(kStartPageClass)) return;
    ShowTaskWindow(kStartPageClass);
    if (lbTasks()->isEnabled()) selectTaskRow(taskRowOf(kStartPageClass));
}

// Compares class names without regard to case; the first match wins. The answer is -1 when the
// class is not listed, for example because LoadPrimaryTasks left it out.
int TCRMainForm::taskRowOf(const std::string& className) const
{
    for (int i = 0; i < shTasks.count(); ++i)
        if (qor::LowerAscii(shTasks.valueFromIndex(i)) == qor::LowerAscii(className)) return i;
    return -1;
}

void TCRMainForm::selectTaskRow(int row)
{
    lbTasks()->setCurrentRow(row);
    if (row < lbTaskShortCuts()->count()) lbTaskShortCuts()->setCurrentRow(row);
}

void TCRMainForm::RedirectToTask(const std::string& className)
{
    // The flag tells ShowTaskWindow that the call may come from the task window itself. The old
    // window is then removed by deleteLater, once control is back in the event loop, and not while
    // one of its own methods is still running. Clear resets the flag in its destructor, so an
    // exception from ShowTaskWindow cannot leave it set.
    Redirecting = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{Redirecting};
    ShowTaskWindow(className);
    if (const int row = taskRowOf(className); row >= 0) selectTaskRow(row);
}

bool TCRMainForm::SwitchToTask(const std::string& className)
{
    // True means that the class exists and the switch was queued, not that it took place: the task
    // window may still refuse to close.
    if (!FindFormClass(className)) return false;
    // The calling task window goes with the switch: it happens after the
    // caller's handler has returned.
    QPointer<TCRMainForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, className] {
            if (self) qor::CallGuarded([&] { self->RedirectToTask(className); });
        },
        Qt::QueuedConnection);
    return true;
}

void TCRMainForm::OpenReceiptsWindow(int64_t payerKey, int64_t receiptKey)
{
    RedirectToTask(kReceiptsWindowClass);
    // The receipts window filters itself by payer or receipt.
    if (auto filter = FindEntryPoint<void(QWidget*, int64_t, int64_t)>("FilterReceiptsWindow"))
        if (taskWindow_) filter(taskWindow_, payerKey > 0 ? payerKey : 0, receiptKey > 0 ? receiptKey : 0);
}

void TCRMainForm::ShowSecondaryWindow(const std::string& className, const std::string& keyFilter)
{
    // taskWindow_ keeps pointing to the first window while the secondary one takes its place in
    // the panel. SaveBeforeToolWindow therefore still reaches the first window and keeps its
    // position for the return in CancelTaskForms.
    EnsureNoSecondaryWindow();
    if (!className.empty()) {
        THourglassScope hourglass;
        SaveBeforeToolWindow();
        TQorScreenLockScope lock;
        QWidget* form = CreateFormByName(className, FormPanel());
        if (!form) throw qor::Exception("Class " + className + " not found");
        RegisterTaskWindow(form);
        LoadRelatedItems(className);
        ApplyUserRights();
        WorkspaceLabelGradient()->setText(QStringLiteral("  ") + form->windowTitle());
        FormPanel()->ShowDockedForm(form);
        form->show();
        if (auto* rollup = dynamic_cast<TKYSViewBusinessRollupForm*>(form)) rollup->ShowAsSecondary(keyFilter);
    }
    ApplyUserRights();
    // Has to follow ApplyUserRights, which sets the state of this list itself.
    lbTasks()->setEnabled(false);
}

void TCRMainForm::CancelTaskForms()
{
    // Undoes ShowSecondaryWindow. Edit mode ends first, then the secondary windows are released,
    // and the first window gets back its title, quick search, lists and place in the panel. The
    // lists must be loaded again, as those of the secondary window had replaced them.
    SetMode(0);
    lbTasks()->setEnabled(true);
    FormPanel()->ShowDockedForm(nullptr);
    QWidget* first = ReleaseSecondaryWindows();
    ShowQuickSearch({});
    // SetMode has already applied the rights, but before the release, when HasSecondaryWindow
    // could still keep the task lists locked. They are worked out again now.
    ApplyUserRights();
    if (!first) return;
    WorkspaceLabelGradient()->setText(QStringLiteral("  ") + first->windowTitle());
    if (auto* child = dynamic_cast<TQORChildForm*>(first)) {
        std::string quickSearchClass;
        child->QuickSearchFormClassName(quickSearchClass);
        if (!quickSearchClass.empty()) {
            ShowQuickSearch(quickSearchClass);
            if (quickSearch_) child->AttachQuickSearchForm(quickSearch_);
        }
    }
    LoadRelatedItems(first->metaObject()->className());
    FormPanel()->ShowDockedForm(first);
    // Comes last, once the window is docked again, and answers the position kept by
    // SaveBeforeToolWindow.
    if (auto* rollup = dynamic_cast<TQORBusinessRollupForm*>(first)) rollup->RefreshAfterToolWindow();
}

void TCRMainForm::SetMode(int mode)
{
    // Modes 1 and 2 mean that a record is being entered or edited; other values count as browsing.
    // EditMode has to be set before ApplyUserRights runs, as that reads it.
    TKYSMainForm::SetRollupMode(mode);
    EditMode = mode;
    const bool browsing = mode != 1 && mode != 2;
    ui_->pgcTools->setFocusPolicy(browsing ? Qt::StrongFocus : Qt::NoFocus);
    // The views too: a view may be a search, which would move the task
    // window off the record.
    for (QListWidget* w : {lbTasks(), lbTaskShortCuts(), lbSteps(), lbTools(), lbReports(), lbGraphs()})
        w->setEnabled(browsing);
    CRReportsCustomAction->setEnabled(browsing);
    CREditAdjustPreferences->setEnabled(browsing);
    // ApplyUserRights is not called in modes 1 and 2, so the imports are switched off here by
    // hand.
    if (!browsing) {
        CRFileConvertDOSDataAction->setEnabled(false);
        actImportUB->setEnabled(false);
    }
    if (quickSearch_) {
        quickSearch_->setEnabled(browsing);
        quickSearch_->DisableButtons(!browsing);
    }
    // The loop above enabled the lists without regard to rights; this call narrows the task and
    // report lists again.
    if (browsing) ApplyUserRights();
}

void TCRMainForm::SaveBeforeToolWindow()
{
    // Without a task window, or with one of another kind, the cast gives null and nothing is kept.
    if (auto* rollup = dynamic_cast<TQORBusinessRollupForm*>(taskWindow_.data())) rollup->KeepPositionForToolWindow();
}

void TCRMainForm::ReloadAfterToolWindow(bool switchToViews)
{
    // Counterpart of SaveBeforeToolWindow. The task list is read again too, as the preferences
    // dialog also ends here.
    if (auto* rollup = dynamic_cast<TQORBusinessRollupForm*>(taskWindow_.data())) rollup->RefreshAfterToolWindow();
    if (switchToViews) ui_->pgcTools->setCurrentWidget(ui_->tbsSteps);
    LoadPrimaryTasks();
}

void TCRMainForm::PageUpPressed(int& key)
{
    // Setting key to 0 tells the caller that the key is used up. It stays unchanged unless the
    // rollup's list has the focus and a prior page is available, so Page Up keeps its usual
    // meaning elsewhere, for example in a text field.
    auto* rollup = dynamic_cast<TCRBusinessRollupForm*>(taskWindow_.data());
    if (rollup && rollup->ListView() && rollup->ListView()->hasFocus() && rollup->actPriorPage->isEnabled()) {
        rollup->actPriorPage->trigger();
        key = 0;
    }
}

void TCRMainForm::PageDownPressed(int& key)
{
    // Mirror image of PageUpPressed with the next page; the two should change together.
    auto* rollup = dynamic_cast<TCRBusinessRollupForm*>(taskWindow_.data());
    if (rollup && rollup->ListView() && rollup->ListView()->hasFocus() && rollup->actNextPage->isEnabled()) {
        rollup->actNextPage->trigger();
        key = 0;
    }
}

// --- Lists ---------------------------------------------------------------------------

void TCRMainForm::lbTasksClick(QListWidget* list)
{
    const int index = list->currentRow();
    if (index < 0 || index >= shTasks.count()) return;
    // ShowTaskWindow rebuilds the task lists through LoadPrimaryTasks, which loses the row of the
    // shortcut list. The highlight is therefore set before the switch and once more after it.
    selectTaskRow(index);
    ShowTaskWindow(shTasks.valueFromIndex(index));
    selectTaskRow(index);
}

void TCRMainForm::lbStepsClick()
{
    QListWidgetItem* item = lbSteps()->currentItem();
    if (!item || item->text() == kNoStepsDefined || !taskWindow_) return;
    auto* rollup = dynamic_cast<TCRBusinessRollupForm*>(taskWindow_.data());
    // The window can refuse the click through ViewClickAllowed, and OnViewClick may be unset;
    // calling an empty function would throw.
    if (!rollup || !rollup->ViewClickAllowed() || !rollup->OnViewClick) return;
    THourglassScope hourglass;
    int view = 0;
    // The view comes from the holder by row number. An entry without a usable number opens view 0,
    // and the reset is needed because crMainIsInteger may already have written part of a number.
    if (!crMainIsInteger(shSteps.valueFromIndex(lbSteps()->currentRow()), view)) view = 0;
    rollup->OnViewClick(this, view);
}

void TCRMainForm::lbToolsClick()
{
    const int index = lbTools()->currentRow();
    QListWidgetItem* item = lbTools()->currentItem();
    if (!item || item->text() == kNoToolsDefined || index >= shTools.count()) return;
    const std::string formClass = shTools.valueFromIndex(index);
    if (formClass.empty()) return;
    // An option file may name a class that is not registered. Such a tool gives a message here
    // instead of the exception that ShowTaskWindow would throw.
    if (formClass != "NOFORM" && FindFormClass(formClass))
        ShowTaskWindow(formClass, true);
    else
        ShowNotImplemented(qor::qStringToAnsi(item->text()));
}

void TCRMainForm::lbReportsClick()
{
    const int index = lbReports()->currentRow();
    QListWidgetItem* item = lbReports()->currentItem();
    // The right to view reports is tested again at the click and does not rest on the list being
    // disabled.
    if (!item || item->text() == kNoReportsDefined || index >= shReports.count() || !UserCanViewReports()) return;
    const std::string path = shReports.valueFromIndex(index);
    if (!path.empty()) ViewReport(path, "VIEW", shReportFilter);
}

void TCRMainForm::lbGraphsClick()
{
    QListWidgetItem* item = lbGraphs()->currentItem();
    if (!item || item->text() == QStringLiteral("No Graphs Available") || !taskWindow_) return;
    if (auto* rollup = dynamic_cast<TCRBusinessRollupForm*>(taskWindow_.data())) rollup->ChartPicked();
}

void TCRMainForm::SelectTaskByShortcut(int index)
{
    // Moving the focus first lets the field being typed in do its focus-out work. If another
    // widget still has the focus although this window is active, the focus was not given up and
    // the task stays. In an inactive window setFocus cannot take effect yet, so a missing focus is
    // not read as a refusal there.
    if (lbTasks()->isEnabled() && lbTasks()->focusPolicy() != Qt::NoFocus) {
        lbTasks()->setFocus();
        if (!lbTasks()->hasFocus() && QApplication::focusWidget() != nullptr && isActiveWindow()) return;
    }
    QMetaObject::invokeMethod(
        this, [this, index] { qor::CallGuarded([this, index] { SelectTaskByIndex(index); }); }, Qt::QueuedConnection);
}

void TCRMainForm::SelectTaskByIndex(int index)
{
    // Runs from the event queue, so the list may have been disabled or shortened since the key was
    // pressed.
    if (!lbTasks()->isEnabled() || index < 0 || index >= lbTasks()->count()) return;
    lbTasks()->setCurrentRow(index);
    lbTasksClick(lbTasks());
}

// --- Dialogs over the main window -------------------------------------------------

void TCRMainForm::RunToolDialog(const std::string& formClass, const QString& caption,
                                const std::function<void()>& onConfirmed)
{
    // The scope lasts to the end of the method, past onConfirmed, so the task window is reloaded
    // after the confirmed work. It is reloaded as well when the user cancels or the form class is
    // missing.
    const TCRMainToolWindowScope toolWindow(*this);
    if (!FindFormClass(formClass)) {
        ShowNotImplemented(qor::qStringToAnsi(caption));
        return;
    }
    if (RunModalForm(
            [&] { return std::unique_ptr<QDialog>(qobject_cast<QDialog*>(CreateFormByName(formClass, this))); })) {
        UpdateUI();
        if (onConfirmed) onConfirmed();
    }
}

// --- Reports ----------------------------------------------------------------------

void TCRMainForm::ViewReport(const std::string& templatePath, const std::string& mode, const qor::StringList& filters)
{
    const TCRMainToolWindowScope toolWindow(*this);
    // The dispatcher: template, mode, skip the filter form, print directly.
    auto run = FindEntryPoint<void(const std::string&, const std::string&, bool, bool)>("RunReportFile");
    // The viewer is found by name at run time; where none is registered the user gets a message
    // and no report.
    if (!run) {
        ShowNotImplemented("Report viewer");
        return;
    }
    (void)filters;  // the main window's filter list is always empty
    run(templatePath, mode, false, false);
}

void TCRMainForm::ChooseAndViewReport(const std::string& category)
{
    // The report tree opened on the category's node: answers whether a
    // template was chosen.
    auto choose = FindEntryPoint<bool(const std::string&, bool, std::string&)>("ChooseReport");
    if (!choose) {
        ShowNotImplemented("Report selection");
        return;
    }
    std::string chosen;
    // A cancelled choice and an empty path both open nothing. The task window's position is saved
    // in ViewReport, so not until a template has been chosen.
    if (choose(category, true, chosen) && !chosen.empty()) ViewReport(chosen, "VIEW", {});
}

// --- Opening and closing ---------------------------------------------------------

void TCRMainForm::DoBeforeOpen()
{
    TKYSMainForm::DoBeforeOpen();
    // Runs at each open, after the framework's own preparation. The steps are not guarded here: an
    // exception from one leaves this method, and the steps after it do not run.
    for (const auto& step : crMainStorageRegistrations()) step();
}

void TCRMainForm::DoAfterOpen()
{
    TKYSMainForm::DoAfterOpen();

    ShowStartPage();
    ApplyUserRights();
    if (KYSDataModule() && KYSDataModule()->Storage()) {
        // The storage answers the test date as today's from now on.
        KYDao::TStorage* storage = KYSDataModule()->Storage();
        storage->FixServerDate(TestDate);
        // The former clock has to end before now is read and before the next one starts. Without
        // this reset the assignment below would build the new clock first and destroy the old one
        // after it.
        testClock_.reset();
        if (TestDate.days() != 0) {
            const qor::DateTime now = qor::DateTime::now();
            // The test date is joined with the real time of day: at 10:30 the clock starts at
            // 10:30 on the test date.
            testClock_ = std::make_unique<TScopedKysClock>(TestDate.datePart() + (now - now.datePart()));
        }
        statusPanels_[0]->setText(qor::ansiToQString(DateToDisplay(storage->ServerDate())));
        statusPanels_[2]->setText(qor::ansiToQString(storage->ConnectedUser()));
    }
    observeCombos(true);
}

void TCRMainForm::observeCombos(bool add)
{
    // Repeated calls in the same direction do nothing, so the steps are not added twice. They are
    // guarded one by one, so a step that fails does not keep the others from running.
    if (add == observing_) return;
    observing_ = add;
    for (const auto& step : crMainObserverRegistrations()) qor::CallGuarded([&] { step(add); });
}

void TCRMainForm::DoClose()
{
    // The removal is called just while an alerter exists. The flag is reset in either case, so
    // that the next open adds the observers again.
    if (KYSDataModule() && KYSDataModule()->Alerter()) observeCombos(false);
    observing_ = false;
    // The task window is unregistered, undocked and deleted before the framework's DoClose runs,
    // so it cannot use what is closed there.
    if (taskWindow_) {
        UnregisterTaskWindow(taskWindow_);
        FormPanel()->ShowDockedForm(nullptr);
        delete taskWindow_.data();
        taskWindow_.clear();
    }
    // The task window went with whatever it was editing: the next login
    // finds the window browsing.
    SetMode(0);
    ShowQuickSearch({});
    TKYSMainForm::DoClose();
    // Ends the test clock before today is read for the status bar below.
    testClock_.reset();
    ShowStartPage();
    ApplyUserRights();
    statusPanels_[0]->setText(qor::ansiToQString(DateToDisplay(qor::DateTime::today())));
    statusPanels_[2]->setText(QStringLiteral("Logged Out"));
}

void TCRMainForm::DoShutDown()
{
    // The pointers are not cleared by hand after the deletes: they are guarded and turn null with
    // the forms, so the destructor finds nothing left to delete.
    if (quickSearch_) {
        QuickSearchFormPanel()->ShowDockedForm(nullptr);
        delete quickSearch_.data();
    }
    if (taskWindow_) {
        UnregisterTaskWindow(taskWindow_);
        FormPanel()->ShowDockedForm(nullptr);
        delete taskWindow_.data();
    }
    // Does nothing when DoClose ran before, as that has already reset the flag.
    observeCombos(false);
    TKYSMainForm::DoShutDown();
}

void TCRMainForm::FileCloseActionExecute()
{
    // Every road that closes the database (Close, Open, the welcome dialog,
    // a new database, a restore) comes here first: a record being entered
    // or edited refuses it before anything closes, and stays as typed.
    if (!CanCloseTaskWindow()) throw qor::EAbort("Operation aborted");
    // Reached when the window agreed. The refusal above is an exception and not a plain return, so
    // that a caller's next step, such as the reopening after a data conversion, is skipped too.
    TKYSMainForm::FileCloseActionExecute();
}

void TCRMainForm::TimerTimer()
{
    // Takes the system's clock, also while a test date is set. The time 13:05:09 shows as 1:05:09
    // PM.
    statusPanels_[1]->setText(QTime::currentTime().toString(QStringLiteral("h:mm:ss AP")));
}

// --- Window events ---------------------------------------------------------------

void TCRMainForm::FormStartupActionExecute()
{
    TKYSMainForm::FormStartupActionExecute();
    // A user with no database yet meets the welcome dialog, which leads to
    // creating one; everyone else logs in.
    bool anyDatabase = true;
    // anyDatabase starts as true, so a failure while reading the aliases leads to the login and
    // not to the welcome dialog.
    qor::CallGuarded([&] {
        DbAliasService().ReloadAliasList();
        anyDatabase = DbAliasService().Aliases.Count() > 0;
    });
    if (!anyDatabase && FindFormClass(WelcomeFormClassLabel))
        qor::CallGuarded([this] { HelpWelcomeActionExecute(); });
    else
        qor::CallGuarded([this] { FileOpenActionExecute(); });
    ApplyUserRights();
    repaint();
}

void TCRMainForm::showEvent(QShowEvent* event)
{
    TKYSMainForm::showEvent(event);
    // Applies to the first show alone, so a window hidden and shown again keeps its task. The flag
    // is set before the guarded call, so a start page that fails is not tried again at the next
    // show.
    if (!startPageShown_ && !taskWindow_) {
        startPageShown_ = true;
        qor::CallGuarded([this] {
            ShowStartPage();
            UpdateUI();
            ApplyUserRights();
        });
    }
}

void TCRMainForm::closeEvent(QCloseEvent* event)
{
    // Asked to end, the edit is given up without a question.
    if ((EditMode == 1 || EditMode == 2) && EndRequested()) SetMode(0);
    // After an end request the mode is already 0 and the question is skipped. An answer other than
    // Yes ignores the event, and the window stays open with the record still being edited.
    if (EditMode == 1 || EditMode == 2) {
        TMsgDlgRequest request;
        request.Caption = "Warning";
        request.Text = kCloseWhileEditingText;
        request.Type = TMsgDlgType::mtWarning;
        request.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
        if (DialogPresenter().ShowMessage(request).ModalResult != mrYes) {
            event->ignore();
            return;
        }
        // With the mode back at 0, CanCloseTaskWindow no longer asks, so the user is not stopped a
        // second time.
        SetMode(0);
    }
    TKYSMainForm::closeEvent(event);
}

bool TCRMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Hot-tracking of the side lists: the item under the mouse is bold and
    // the cursor a pointing hand.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) {
        for (QListWidget* list : {lbTasks(), lbTaskShortCuts(), lbSteps(), lbTools(), lbReports(), lbGraphs()}) {
            if (watched != list->viewport()) continue;
            auto* delegate = static_cast<TCRMainListDelegate*>(list->itemDelegate());
            // Leaving the list, or pointing below its last item, gives -1, as indexAt then returns
            // an invalid index. This takes away the bold and the hand.
            int row = -1;
            if (event->type() == QEvent::MouseMove)
                row = list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
            // Repaints just when the row changes, since move events arrive for small steps within
            // the same item.
            if (row != delegate->HotRow) {
                delegate->HotRow = row;
                list->viewport()->update();
            }
            list->viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QWidget*>(watched) &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        // Qt offers a key press that was not accepted to the parent widgets in turn. Acting at the
        // focus widget alone makes one press count once. With a modifier held, as in Ctrl+P, the
        // key is left alone.
        if (watched == target && key->modifiers() == Qt::NoModifier && lbTasks()->isEnabled()) {
            for (int i = 0; i < shTaskShortcuts.count(); ++i) {
                int code = 0;
                // The P key arrives as 80 and matches a shortcut stored as 80. Returning true
                // stops the key here, so the focus widget does not get it as well.
                if (crMainIsInteger(shTaskShortcuts.valueFromIndex(i), code) && code == crWindowsKeyCode(key->key())) {
                    SelectTaskByShortcut(i);
                    return true;
                }
            }
        }
    }
    return TKYSMainForm::eventFilter(watched, event);
}
