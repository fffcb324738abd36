// The cash-receipts main window over embedded metadata and suite databases:
// the task, view, tool and report lists read from the application option
// file and filtered by rights, opening and closing a database (suite
// modules, status bar, test date, class slots), task windows with at most
// one secondary window, the close question while editing, and the start-up
// pieces (test date of the command line).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "BBBanks.h"
#include "CRMainFrm.h"
#include "KYSClock.h"
#include "CRPreferencesFrm.h"
#include "CRProgramRegistration.h"
#include "CRRefreshGLPreviewToolFrm.h"
#include "KYDao.h"
#include "KYSAccountLabels.h"
#include "KYSDataModule.h"
#include "KYSStoredProcDM.h"
#include "KysFormList.h"
#include "LoginScript.h"
#include "MetadataTestDb.h"
#include "QORChildFrm.h"
#include "QOROverviewFrm.h"
#include "QorBusinessRollupFrm.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorFormPanel.h"
#include "QorFormRegistry.h"
#include "QorFrameworkWindows.h"
#include "QorIbxAuthDM.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseFrm.h"
#include "QorPrefsReportEmailFrm.h"
#include "QorReportPreferencesPanelUnit.h"
#include "QorScriptedDialogPresenter.h"
#include "QorSysPrefReportCopyFrm.h"
#include "QorText.h"
#include "QorWelcome3Frm.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// A task window a test can name in the option file.
class TCRMainStandInTask : public TQORChildForm {
public:
    explicit TCRMainStandInTask(QWidget* parent = nullptr) : TQORChildForm(parent)
    {
        // The title is checked later: the workspace label shows it, and the error about a second
        // secondary window names it for both windows. Changing it breaks those expectations.
        setWindowTitle(QStringLiteral("Stand-in Task"));
    }
};

// Nothing in the class itself refuses. The fixture registers it with a MayOpen that answers false,
// and that is what keeps it out of the task and tool lists.
class TCRMainRefusedTask : public TQORChildForm {
public:
    explicit TCRMainRefusedTask(QWidget* parent = nullptr) : TQORChildForm(parent) {}
};

// A task window that counts the main window's reloads after a tool.
class TCRMainReloadCountingTask : public TQORBusinessRollupForm {
public:
    explicit TCRMainReloadCountingTask(QWidget* parent = nullptr) : TQORBusinessRollupForm(parent) {}
    // Empty bodies, because this window holds no list and no record; the tests look at the two
    // counters and at the edit mode.
    void FillListItem(QTreeWidgetItem&) override {}
    void ReloadObjects() override {}
    void ApplyRecordChanges() override {}
    void CancelRecordChanges() override {}
    // Counted apart from the reloads, since the two part ways when a tool is cancelled: the main
    // window has then asked the task to keep its place (kept is 1) but has not reloaded it
    // (reloads is 0).
    void KeepPositionForToolWindow() override { ++kept; }
    void RefreshAfterToolWindow() override { ++reloads; }
    int kept = 0;
    int reloads = 0;
};

// Main window fixture with one suite database known under the alias "Main" and one ordinary user,
// anne, in the group CR_CLERKS. The group starts without rights; a test that needs some inserts
// them before the login. No database is open when a test begins: queueLogin only prepares the
// answer to the login dialog, and the test then triggers File > Open.
class CRMainForm : public ::testing::Test {
protected:
    CRMainForm()
    {
        program.OpenFreshMachineOptions();
        // The data path is written before the metadata services are moved to the local server
        // below, so that they work on this test's metadata database. The value ends with a slash,
        // as a folder path does here.
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", meta.dir().path().string() + "/");
        OpenUserOptions(userDir.file("user.ini"));
        // The log file name is global to the program. It is kept here and put back in the
        // destructor, so that later tests do not log into this test's folder.
        savedLog = LogFileName();
        SetLogFileName(userDir.file("cr.log"));
        // The four services are moved together to the same suite and server; the alias below is
        // then written for that pair.
        for (TQorMetadataService* s : std::initializer_list<TQorMetadataService*>{
                 &DbAliasService(), &OsOptionsService(), &AppOptionsService(), &UserOptionsService()}) {
            s->ChangeSuite("KYS");
            s->ChangeServer("<local>");
        }
        // The alias list is reloaded after the write so that the login dialog can offer "Main".
        // queueLogin takes the first match for that name without checking that there is one.
        DbAliasService().WriteAlias("Main", suite.path(), true);
        DbAliasService().ReloadAliasList();
        // anne is tied to her rights through the group: tests change what she may do by changing
        // the rows of CR_CLERKS in SY_ATH_GROUPS_RIGHTS, not by touching her own row.
        suite.execute("insert into SY_ATH_GROUPS (GROUP_CODE) values ('CR_CLERKS')");
        suite.execute("insert into SY_ATH_USERS (USER_CODE) values ('anne')");
        suite.execute("insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CR_CLERKS', 'anne')");
        RegisterFormClass(QorFormClassOf<TCRMainStandInTask>("TCRMainStandInTask"));
        // Registered by hand rather than through QorFormClassOf, because the entry needs its own
        // MayOpen. It answers false whoever is logged in, so the class is refused even without a
        // database.
        TQorFormClass refused;
        refused.ClassName = "TCRMainRefusedTask";
        refused.Create = [](QWidget* owner) { return new TCRMainRefusedTask(owner); };
        refused.IsSecondaryForm = true;
        refused.MayOpen = [] { return false; };
        RegisterFormClass(refused);
        RegisterFormClass(QorFormClassOf<TQOROverviewForm>());
    }
    ~CRMainForm() override
    {
        // The hook and the form classes are set on the program, not on one window, so they outlive
        // the form of a test and must be taken back here. The destructor body runs before the
        // members go, so the log name is also restored while userDir still exists.
        TCRMainForm::SetTaskCaptionHook({});
        UnregisterFormClass("TCRMainStandInTask");
        UnregisterFormClass("TCRMainRefusedTask");
        UnregisterFormClass("TQOROverviewForm");
        SetLogFileName(savedLog);
        CloseUserOptions();
    }

    // Queues the answer to the next dialog and returns at once; the dialog itself comes when the
    // test triggers the open. The user name is therefore captured by value. A dialog of another
    // type makes the reference cast throw std::bad_cast.
    void queueLogin(const std::string& user)
    {
        presenter.QueueDialog([user](QDialog& d) {
            auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
            login.IbGdbListBox()->setCurrentItem(login.IbGdbListBox()->findItems("Main", Qt::MatchExactly).front());
            // Setting the current item from code sends no click signal, so the click handler is
            // called directly, as if the user had picked the database with the mouse.
            login.IbGdbListBoxClick();
            login.UsernameEdit()->setText(QString::fromStdString(user));
            login.PasswordEdit()->setText(QStringLiteral("pw"));
            login.OkButton()->click();
        });
    }
    static std::vector<std::string> items(QListWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    // Reads the whole log as it stands now. A log that was not written yet gives an empty string,
    // so a search in it fails instead of raising an error.
    std::string logText() const
    {
        std::ifstream in(userDir.file("cr.log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The order of the members matters: they are destroyed from the last to the first. The scope
    // goes before the presenter it refers to, and the presenter before the databases and folders;
    // the program options go last.
    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase meta;
    qortest::SchemaDatabase suite;
    qortest::TempDir userDir;
    std::string savedLog;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

TEST_F(CRMainForm, PrimaryTasksFollowTheOptionFileAndTheRights)
{
    // The section is emptied first so that the list holds these five entries and nothing the fresh
    // options may bring. An entry reads caption, window class, shortcut name and key code, parted
    // by "&"; the later parts may be left out.
    AppOptions()->EraseSection("CRPrimaryTasks");
    AppOptions()->WriteString("CRPrimaryTasks", "a", "Caption only");
    AppOptions()->WriteString("CRPrimaryTasks", "b", "Start Page&TQOROverviewForm");
    AppOptions()->WriteString("CRPrimaryTasks", "c", "Stand-in&TCRMainStandInTask&F5&116");
    AppOptions()->WriteString("CRPrimaryTasks", "d", "Refused&TCRMainRefusedTask&F6&117");
    AppOptions()->WriteString("CRPrimaryTasks", "e", "Process Deposits&TCRMainStandInTask&F7&seven");
    TCRMainForm::SetTaskCaptionHook([](const std::string&) { return std::string("Process Transmittals"); });
    TCRMainForm form;
    // A caption alone lists nothing; a refused class neither task nor
    // shortcut; a key code that is no number drops the shortcut (logged).
    EXPECT_EQ(items(form.lbTasks()), (std::vector<std::string>{"Start Page", "Stand-in", "Process Transmittals"}));
    // One line for each listed task, caption=class. The caption after the hook is the key, so the
    // renamed task is found under "Process Transmittals" and not under the text of the option
    // file.
    EXPECT_EQ(form.shTasks.text(),
              "Start Page=TQOROverviewForm\r\nStand-in=TCRMainStandInTask\r\nProcess "
              "Transmittals=TCRMainStandInTask\r\n");
    // Of the five entries one shortcut is left: a and b name none, d is refused along with its
    // task, and the code "seven" of e cannot be read as a number. Task e itself stays listed.
    EXPECT_EQ(form.shTaskShortcuts.text(), "F5=116\r\n");
    EXPECT_EQ(items(form.lbTaskShortCuts()), std::vector<std::string>{"F5"});
    // The log names the entry by its changed caption, which is what the user sees in the list, not
    // by the caption in the option file.
    EXPECT_NE(logText().find("shortcut key of \"Process Transmittals\" is not a number"), std::string::npos)
        << logText();
    // Without a database the tasks cannot be chosen.
    EXPECT_FALSE(form.lbTasks()->isEnabled());
    EXPECT_EQ(form.StatusPanel(2)->text().toStdString(), "Logged Out");
}

// The side panel's looks stay in the side panel: a list of a window opened
// over the main window (a report's filter list, a task window's list) keeps
// its frame and its own background, while the side lists lie flat on the
// panel.
TEST_F(CRMainForm, TheSidePanelsLooksDoNotReachTheWindowsOpenedOverIt)
{
    TCRMainForm form;
    form.show();
    // The main window is the dialog's parent on purpose: in Qt a style sheet also reaches the
    // child windows of the widget it is set on, so a style set too widely would show up in this
    // dialog.
    QDialog dialog(&form);
    auto* list = new QListWidget(&dialog);
    list->addItems({QStringLiteral("Treasurer"), QStringLiteral("Clerk")});
    dialog.show();
    // Lets the pending show, layout and style events run, so that the frame width and the picture
    // are taken from a finished window.
    QApplication::processEvents();
    EXPECT_GT(list->frameWidth(), 0);
    // The pixel tested lies one in from the last column and row of the viewport. The two short
    // entries sit at the top left, so this corner shows plain background and no text.
    const QImage picture = list->viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), list->palette().color(QPalette::Base));
    EXPECT_EQ(form.lbTasks()->frameWidth(), 0);
}

TEST_F(CRMainForm, ToolsViewsAndReportsOfATaskWindow)
{
    // The folder holds one real template, daily.rtm; the other report named below, missing.rtm,
    // does not exist. Neither may appear while no database is open.
    const std::string reports = userDir.path().string() + "/REPORTS/";
    std::filesystem::create_directories(reports + "standard/receiptrpts");
    {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the form looks for it.
        std::ofstream(reports + "standard/receiptrpts/daily.rtm") << "caption=Daily Receipts&Extra\n";
    }
    AppOptions()->WriteString("Paths", "Reports", reports);
    // The keys of a window's section decide the list by the word they contain: Tools, Steps or
    // Reports. The value is a caption followed by "&" and a class for a tool, or by a view's own
    // value for a step.
    AppOptions()->WriteString("TCRMainStandInTask", "Tools1", "Departments&TCRMainStandInTask");
    AppOptions()->WriteString("TCRMainStandInTask", "Tools2", "Refused&TCRMainRefusedTask");
    AppOptions()->WriteString("TCRMainStandInTask", "Tools3", "Unbuilt&TCRNothingRegistered");
    AppOptions()->WriteString("TCRMainStandInTask", "Steps1", "All Rows&0");
    AppOptions()->WriteString("TCRMainStandInTask", "Steps2", "By Name&name");
    AppOptions()->WriteString("TCRMainStandInTask", "Reports1", "standard/receiptrpts/daily.rtm");
    AppOptions()->WriteString("TCRMainStandInTask", "Reports2", "standard/receiptrpts/missing.rtm");
    AppOptions()->WriteString("TCRMainStandInTask", "StepsAndTools", "Both&TCRMainStandInTask");
    TCRMainForm form;
    form.LoadRelatedItems("TCRMainStandInTask");
    // A class that refuses to open is left out, while a class nobody registered stays in the list:
    // "Refused" is missing, "Unbuilt" is there. The unknown class is reported when the user clicks
    // it, as the end of this test shows.
    EXPECT_EQ(items(form.lbTools()), (std::vector<std::string>{"Departments", "Unbuilt", "Both"}));
    EXPECT_EQ(form.shStepsEnabled.text(), "Departments=TRUE\r\nUnbuilt=TRUE\r\nBoth=TRUE\r\n");
    // A key naming both words is read under each.
    EXPECT_EQ(items(form.lbSteps()), (std::vector<std::string>{"All Rows", "By Name", "Both"}));
    // Without a database no report is listed.
    EXPECT_TRUE(items(form.lbReports()).empty());

    // An empty section: the placeholders; clicking one does nothing.
    form.LoadRelatedItems("TNoSuchWindow");
    EXPECT_EQ(items(form.lbTools()), std::vector<std::string>{kNoToolsDefined});
    EXPECT_EQ(items(form.lbSteps()), std::vector<std::string>{kNoStepsDefined});
    form.lbTools()->setCurrentRow(0);
    // Choosing the row does not send itemClicked, so the signal is emitted by hand after the row
    // is set. The same pair of steps stands for a mouse click wherever these tests pick a tool.
    emit form.lbTools()->itemClicked(form.lbTools()->item(0));
    EXPECT_TRUE(presenter.Messages.empty());

    // A tool whose class is not there says so.
    form.LoadRelatedItems("TCRMainStandInTask");
    // Row 1 is "Unbuilt" in the list Departments, Unbuilt, Both; the refused tool takes up no row.
    form.lbTools()->setCurrentRow(1);
    emit form.lbTools()->itemClicked(form.lbTools()->item(1));
    // Stops the test here if no message came, since the next line reads the first one.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_NE(presenter.Messages[0].Text.find("Unbuilt"), std::string::npos) << presenter.Messages[0].Text;
}

TEST_F(CRMainForm, OpenAndCloseRunTheSuiteStepsAndTheStatusBarFollows)
{
    const qor::DateTime testDate = qor::DateTime::fromDate(2026, 6, 30);
    // The program's registration runs before each open completes.
    static int registrations = 0;
    // Set back on each run because the hook below stays registered for the life of the test
    // program and goes on counting in any later test that opens a database.
    registrations = 0;
    // Keeps the hook from being added twice when the test is repeated in one process; a second
    // hook would bring the count after one open to 2 instead of 1. The lambda uses statics, so
    // nothing it needs dies with the test.
    static bool added = false;
    if (!added) {
        added = true;
        TCRMainForm::AddStorageClassRegistration([] {
            ++registrations;
            RegisterBbModelClasses(*KYSDataModule()->Storage());
        });
    }
    TCRMainForm form;
    form.SecurityEnabled = false;
    // The date is handed to the form before the open, and the open passes it on: the status bar,
    // the storage's server date and the suite's own today are all compared with it below.
    form.TestDate = testDate;
    form.show();
    EXPECT_EQ(form.TaskWindow()->metaObject()->className(), std::string("TQOROverviewForm"));
    // The embedded engine checks no password but does check grants: the
    // administrator reads every table.
    queueLogin("sysdba");
    // The login dialog comes up inside this call and is answered by the queued login, so the
    // database is open or refused by the time trigger returns.
    form.CRFileOpenAction->trigger();
    ASSERT_TRUE(form.DatabaseConnected()) << (presenter.Messages.empty() ? "" : presenter.Messages[0].Text);
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"TQorIbxConnectForm"}) << logText();
    ASSERT_NE(KYSDataModule(), nullptr);
    EXPECT_NE(KYSStoredProcDataModule(), nullptr);
    EXPECT_NE(KYSAccountLabels(), nullptr);
    EXPECT_EQ(form.StatusPanel(0)->text().toStdString(), DateToDisplay(testDate));
    EXPECT_EQ(qor::LowerAscii(form.StatusPanel(2)->text().toStdString()), "sysdba");
    EXPECT_EQ(KYSDataModule()->Storage()->ServerDate().days(), testDate.days());
    // The suite's rules take the test date for today as well.
    EXPECT_EQ(KysToday().days(), testDate.days());
    // The start page is the task window after the open, and the only one.
    ASSERT_NE(form.TaskWindow(), nullptr);
    EXPECT_EQ(form.TaskWindow()->metaObject()->className(), std::string("TQOROverviewForm"));
    // The start page shown before the open must not be left beside the new one, so the form list
    // holds exactly one window.
    EXPECT_EQ(form.FormList().Count(), 1);
    qortest::saveScreenshot(form, "cr_main_window");

    form.CRFileCloseAction->trigger();
    EXPECT_FALSE(form.DatabaseConnected());
    // The close takes the suite's data modules away, so the global accessors answer null again.
    // Code that keeps such a pointer across a close would hold a dead object.
    EXPECT_EQ(KYSDataModule(), nullptr);
    EXPECT_EQ(KYSStoredProcDataModule(), nullptr);
    EXPECT_EQ(form.StatusPanel(2)->text().toStdString(), "Logged Out");
    // The test date lasts as long as the open database: afterwards both the status bar and the
    // suite's today follow the machine's clock again.
    EXPECT_EQ(form.StatusPanel(0)->text().toStdString(), DateToDisplay(qor::DateTime::today()));
    EXPECT_EQ(KysToday().days(), qor::DateTime::today().days());
    ASSERT_NE(form.TaskWindow(), nullptr);
    EXPECT_EQ(form.TaskWindow()->metaObject()->className(), std::string("TQOROverviewForm"));
}

// The task list is the way to every task window: a clerk who may take
// receipts but not view reports reaches the receipts window through it;
// a user with neither has no task to choose.
TEST_F(CRMainForm, TheTasksOpenToAUserWhoMayViewReportsOrTakeReceiptsAndTheReportListToReportViewers)
{
    // The task window's report list runs reports as the Reports menu does.
    struct Case {
        std::vector<std::string> rights;
        bool tasks;
        bool reports;
    };
    // Viewing reports opens both lists; adding, printing or voiding receipts opens the tasks but
    // not the reports; cr_setup alone opens neither, just like having no right at all.
    const Case cases[] = {
        {{"cr_view_reports"}, true, true},
        {{"cr_add_receipts", "cr_print_receipts"}, true, false},
        {{"cr_void_receipts"}, true, false},
        {{"cr_setup"}, false, false},
        {{}, false, false},
    };
    // Done once for all cases, before the first login: anne is not the administrator, and the
    // engine checks grants. The cases change rows of the rights table, which leaves the grants as
    // they are.
    TQorIbxAuthDataModule(suite.attachment(), "cr").RunPrivilegeGrants();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rights));
        // Clears what the case before granted. Otherwise rights would pile up: the second case
        // would still hold cr_view_reports from the first, and its report list would be open
        // instead of closed.
        suite.execute("delete from SY_ATH_GROUPS_RIGHTS where GROUP_CODE = 'CR_CLERKS'");
        for (const std::string& right : c.rights)
            suite.execute("insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) values ('CR_CLERKS', '" + right +
                          "')");
        // A new form for each case, so that nothing a former login enabled can carry over into the
        // next one.
        TCRMainForm form;
        queueLogin("anne");
        form.CRFileOpenAction->trigger();
        ASSERT_TRUE(form.DatabaseConnected()) << (presenter.Messages.empty() ? "" : presenter.Messages.back().Text);
        EXPECT_EQ(form.lbTasks()->isEnabled(), c.tasks);
        EXPECT_EQ(form.lbTaskShortCuts()->isEnabled(), c.tasks);
        EXPECT_EQ(form.lbReports()->isEnabled(), c.reports);
        EXPECT_EQ(form.CRReportsReceiptsRptsAction->isEnabled(), c.reports);
        form.CRFileCloseAction->trigger();
        // After the close the tasks are locked even for a user whose rights opened them a moment
        // ago.
        EXPECT_FALSE(form.lbTasks()->isEnabled());
    }
}

TEST_F(CRMainForm, OneSecondaryWindowAtMostAndTheCloseQuestionWhileEditing)
{
    // No database is opened here: showing task windows and counting the secondary ones does not
    // depend on a login.
    TCRMainForm form;
    form.ShowTaskWindow("TCRMainStandInTask");
    EXPECT_EQ(form.WorkspaceLabelGradient()->text().trimmed().toStdString(), "Stand-in Task");
    form.ShowSecondaryWindow("TCRMainStandInTask", "");
    EXPECT_TRUE(form.HasSecondaryWindow());
    EXPECT_FALSE(form.lbTasks()->isEnabled());
    try {
        form.ShowSecondaryWindow("TCRMainStandInTask", "");
        // Reached when the call above does not throw; without this line a second window that opens
        // would pass unnoticed.
        ADD_FAILURE() << "a second secondary window opened";
    } catch (const EQorDetailedException& e) {
        EXPECT_EQ(e.Summary(),
                  "Cannot have more than one secondary form loaded, please save or cancel to return to primary form");
        // Both windows are of the same class and carry the same title, so the words before the
        // title are what tells the first window from the second in the detail text.
        EXPECT_NE(e.Detail().find("Primay form: Stand-in Task"), std::string::npos) << e.Detail();
        EXPECT_NE(e.Detail().find("Secondary form: Stand-in Task"), std::string::npos) << e.Detail();
    }
    form.CancelTaskForms();
    // Lets the events posted by the cancel run before the form is asked whether a secondary window
    // is left.
    QApplication::processEvents();
    EXPECT_FALSE(form.HasSecondaryWindow());

    // Any mode other than 0 counts as editing here. The mode is set directly, so the close
    // question can be tested without a window that really holds a record.
    form.SetMode(1);
    EXPECT_FALSE(form.lbTools()->isEnabled());
    EXPECT_FALSE(form.CREditAdjustPreferences->isEnabled());
    presenter.QueueAnswer(mrNo);
    // The answer No makes close() return false and the window stays. The message is then checked
    // while it is still the only one.
    EXPECT_FALSE(form.close());
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kCloseWhileEditingText);
    EXPECT_EQ(presenter.Messages[0].Caption, "Warning");
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(form.close());
    // Yes does more than close the window: it also puts the edit mode back to 0.
    EXPECT_EQ(form.EditMode, 0);
}

// The "Refresh Receipts" tool: closed without a pass the current window
// stays as it is; after a pass the main window reloads it and shows the
// views.
TEST_F(CRMainForm, TheCurrentWindowIsReloadedAfterARefreshReceiptsPass)
{
    RegisterFormClass(QorFormClassOf<TCRMainReloadCountingTask>("TCRMainReloadCountingTask"));
    RegisterCrRefreshToolForms();
    // A local object whose destructor takes the classes out again, also when an ASSERT leaves the
    // test early. It is declared before the form, so the form is destroyed while its classes are
    // still registered.
    struct Unregister {
        ~Unregister()
        {
            UnregisterCrRefreshToolForms();
            UnregisterFormClass("TCRMainReloadCountingTask");
        }
    } unregister;
    // The refresh tool works on the suite's shared storage. It is opened straight on the test
    // database, since this test goes through no login that would do it.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.SetConnectParams(suite.params());
    storage.Open();
    struct Close {
        KYDao::TStorage& storage;
        ~Close()
        {
            // Changes still pending are dropped before the storage is closed, and only if its
            // collections are open. Declared before the form, this guard runs after the form is
            // gone.
            if (storage.CollectionsOpen()) storage.CancelUpdates();
            storage.Close();
        }
    } close{storage};

    TCRMainForm form;
    form.show();
    form.ShowTaskWindow("TCRMainReloadCountingTask");
    auto* task = dynamic_cast<TCRMainReloadCountingTask*>(form.TaskWindow());
    ASSERT_NE(task, nullptr);
    auto* tools = form.findChild<QTabWidget*>("pgcTools");
    ASSERT_NE(tools, nullptr);
    // The tools page is put in front first, so that the later switch to the views page can be seen
    // as a change.
    tools->setCurrentWidget(tools->findChild<QWidget*>("tbsTools"));

    // Cancelled without a pass, the tool must leave the window and the page in front as they were;
    // the place was kept before anyone could know how the tool would end.
    presenter.QueueDialog([](QDialog& d) { dynamic_cast<TCRRefreshGLPreviewToolForm&>(d).btnCancel()->click(); });
    form.ShowTaskWindow("TCRRefreshGLPreviewToolForm", true);
    EXPECT_EQ(task->kept, 1) << "the window keeps its place before a tool";
    EXPECT_EQ(task->reloads, 0);
    EXPECT_EQ(tools->currentWidget()->objectName(), "tbsTools");

    bool passed = false;
    presenter.QueueDialog([&passed](QDialog& d) {
        auto& tool = dynamic_cast<TCRRefreshGLPreviewToolForm&>(d);
        tool.btnOK()->click();
        // Asked inside the handler, while the tool window surely exists; after the call it may
        // already be destroyed.
        passed = tool.Refreshed();
    });
    form.ShowTaskWindow("TCRRefreshGLPreviewToolForm", true);
    EXPECT_TRUE(passed);
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    // One reload over both visits: none from the cancelled one, one from the pass. The task window
    // is the same object as before, reloaded in place and not opened anew.
    EXPECT_EQ(task->reloads, 1);
    EXPECT_EQ(form.TaskWindow(), task);
    EXPECT_EQ(tools->currentWidget()->objectName(), "tbsSteps");
}

// A task window entering a record: File > Close, File > Open and the
// welcome dialog's Open existing ask it before anything closes; its refusal
// keeps the database open and the window on the record. A database closed
// all the same (by a close that asks no one) leaves the main window
// browsing, so that the next login finds every list the user's rights allow.
TEST_F(CRMainForm, ARecordBeingEnteredRefusesEveryCloseAndNoCloseLeavesTheWindowEditing)
{
    RegisterFrameworkWindows();
    RegisterFormClass(QorFormClassOf<TCRMainReloadCountingTask>("TCRMainReloadCountingTask"));
    struct Unregister {
        ~Unregister()
        {
            UnregisterFormClass("TCRMainReloadCountingTask");
            UnregisterFrameworkWindows();
        }
    } unregister;
    // anne needs the grants to read the tables at all, and cr_view_reports so that the lists
    // checked at the end are open to her. Both must be in place before the login.
    TQorIbxAuthDataModule(suite.attachment(), "cr").RunPrivilegeGrants();
    suite.execute("insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) values ('CR_CLERKS', 'cr_view_reports')");
    TCRMainForm form;
    queueLogin("anne");
    form.CRFileOpenAction->trigger();
    ASSERT_TRUE(form.DatabaseConnected()) << (presenter.Messages.empty() ? "" : presenter.Messages.back().Text);
    form.ShowTaskWindow("TCRMainReloadCountingTask");
    auto* task = dynamic_cast<TCRMainReloadCountingTask*>(form.TaskWindow());
    ASSERT_NE(task, nullptr);
    // The mode is set on the task window, and the main window takes it over. From here on the task
    // counts as entering a record and has the say on every attempt to close.
    task->SetRollupMode(2);
    ASSERT_EQ(form.EditMode, 2);
    EXPECT_FALSE(form.lbSteps()->isEnabled()) << "no view while a record is entered";

    const std::string refusal =
        "Cannot open a new task when adding a record.  Please save or cancel your changes before closing the form";
    // Each road is a name for the trace and a function that takes it. The functions refer to the
    // form by reference and are run in the loop below, while the form lives.
    const std::vector<std::pair<const char*, std::function<void()>>> roads = {
        {"File > Close", [&] { form.CRFileCloseAction->trigger(); }},
        {"File > Open", [&] { form.CRFileOpenAction->trigger(); }},
        {"Help > Welcome, Open existing",
         [&] {
             presenter.QueueDialog([](QDialog& d) {
                 auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
                 welcome.OpenExistingRadioButton()->setChecked(true);
                 welcome.done(mrOk);
             });
             form.CRHelpWelcomeAction->trigger();
         }},
    };
    for (const auto& [road, take] : roads) {
        SCOPED_TRACE(road);
        // Emptied before each road, so that the one message expected below belongs to this road
        // and not to the one before.
        presenter.Messages.clear();
        presenter.Dialogs.clear();
        take();
        EXPECT_TRUE(form.DatabaseConnected());
        EXPECT_EQ(form.TaskWindow(), task);
        EXPECT_EQ(form.EditMode, 2);
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, refusal);
        // Looks for the login dialog by name instead of asking for an empty list, because the
        // third road rightly shows the welcome dialog.
        EXPECT_TRUE(std::none_of(presenter.Dialogs.begin(), presenter.Dialogs.end(), [](const std::string& d) {
            return d == "TQorIbxConnectForm";
        })) << "no login while the record stays";
    }

    // Closes without asking the task window. The edit mode has to fall back to 0 here; if it
    // stayed at 2, the views and preferences checked after the next login would remain locked.
    form.DoClose();
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_EQ(form.EditMode, 0);
    queueLogin("anne");
    form.CRFileOpenAction->trigger();
    ASSERT_TRUE(form.DatabaseConnected());
    EXPECT_TRUE(form.lbTasks()->isEnabled());
    EXPECT_TRUE(form.lbReports()->isEnabled());
    EXPECT_TRUE(form.lbSteps()->isEnabled());
    EXPECT_TRUE(form.CREditAdjustPreferences->isEnabled());
    form.CRFileCloseAction->trigger();
}

TEST(CRMainStartUp, TestDateOfTheCommandLine)
{
    // Zero days stands for no test date.
    EXPECT_EQ(CommandLineTestDate({"cr"}).days(), 0);
    // Only the first parameter after the program name is looked at, and it must begin with the
    // prefix: the same text in second place, or with a letter before it, gives no date.
    EXPECT_EQ(CommandLineTestDate({"cr", "other", "QORTESTDT06/30/2026"}).days(), 0);
    EXPECT_EQ(CommandLineTestDate({"cr", "XQORTESTDT06/30/2026"}).days(), 0);
    // The date is written with the program's own display format, so the test does not depend on
    // how dates are shown on the machine.
    const std::string date = DateToDisplay(qor::DateTime::fromDate(2026, 6, 30));
    EXPECT_EQ(CommandLineTestDate({"cr", "QORTESTDT" + date}).days(), qor::DateTime::fromDate(2026, 6, 30).days());
    // Once the prefix is there, the rest must be a date. A bad one raises an error rather than
    // counting as no test date.
    EXPECT_THROW(CommandLineTestDate({"cr", "QORTESTDTnot a date"}), qor::EConvertError);
}

TEST(CRMainStartUp, InlineHelpAddresses)
{
    const std::string server = "https://www.example.org/help/kys/1_0_0/";
    struct Case {
        const char* topic;
        const char* address;
    };
    // A blank topic, also one of spaces, leads to the page for missing help. A leading slash makes
    // no difference, except that a topic under /qor/ goes to the qor help beside the suite's
    // folder instead of below it.
    for (const Case& c : std::initializer_list<Case>{
             {"", "https://www.example.org/help/qor/NoHelpFile.htm"},
             {"   ", "https://www.example.org/help/qor/NoHelpFile.htm"},
             {"cr/receipts.htm", "https://www.example.org/help/kys/1_0_0/cr/receipts.htm"},
             {"/cr/receipts.htm", "https://www.example.org/help/kys/1_0_0/cr/receipts.htm"},
             {"/qor/preferences/Websites.htm", "https://www.example.org/help/qor/preferences/Websites.htm"},
         })
        EXPECT_EQ(InlineHelpAddress(server, c.topic), c.address) << c.topic;
    // The hint address puts "Header" before the extension, so edit.htm becomes editHeader.htm. An
    // empty topic gives an empty address here, not the page for missing help.
    EXPECT_EQ(HelpHintAddress(server, "/cr/edit.htm"), server + "cr/editHeader.htm");
    EXPECT_EQ(HelpHintAddress(server, ""), "");
}

TEST_F(CRMainForm, OrganisationLinksAreSavedWithGapsAndShownOnTheStartPage)
{
    // Three entries in: the first is complete, the second has no address and is dropped, the third
    // has a blank title and shows its address instead. The two lists read back stay in step, two
    // entries each.
    SaveCustomWebSites({{"https://town.example.org", "Town Hall"}, {"", "ignored"}, {"https://library.example", " "}});
    qor::StringList urls;
    qor::StringList titles;
    GetCustomWebSites(urls, titles);
    EXPECT_EQ(urls.text(), "https://town.example.org\r\nhttps://library.example\r\n");
    EXPECT_EQ(titles.text(), "Town Hall\r\nhttps://library.example\r\n");
    qor::StringList values;
    AppOptionsService().OptionFile().ReadSection("WebSites", values);
    // Keys are numbered by the place in the list that was saved, so the dropped second entry
    // leaves a gap: 1 and 3 are there, 2 is not. Reading must not stop at the first missing
    // number.
    EXPECT_EQ(values.text(), "WebSite1Url\r\nWebSite1Title\r\nWebSite3Url\r\nWebSite3Title\r\n");

    // The page is built after the save, because it makes its link labels from the stored sites
    // when it is created.
    TQOROverviewForm page;
    ASSERT_EQ(page.CustomLinks().size(), 2u);
    EXPECT_EQ(page.CustomLinks()[0]->objectName().toStdString(), "custom1");
    EXPECT_NE(page.CustomLinks()[0]->text().indexOf("Town Hall"), -1);
    page.resize(800, 560);
    qortest::saveScreenshot(page, "cr_start_page");
}

TEST(CRMainStartUp, ManualLinkNeedsMoreThan10000Bytes)
{
    const std::string manual = TQOROverviewForm::ManualFile();
    const bool existed = std::filesystem::exists(manual);
    // The test writes and deletes a file under this very name, so it steps aside if one is already
    // there rather than destroy it.
    if (existed) GTEST_SKIP() << "a manual lies beside the test program";
    {
        std::ofstream(manual) << std::string(10000, 'x');
    }
    EXPECT_FALSE(TQOROverviewForm::ManualAvailable());
    {
        // Opening the stream again empties the file first, so it now holds 10001 bytes, one more
        // than the limit, and not the sum of both writes.
        std::ofstream(manual) << std::string(10001, 'x');
    }
    EXPECT_TRUE(TQOROverviewForm::ManualAvailable());
    // Left behind, the file would make the next run skip this test. The checks above do not return
    // early, so this line is reached even when they fail.
    std::filesystem::remove(manual);
}

namespace {

std::vector<std::string> crFirstRunItems(QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// A fresh desktop: a local metadata database without aliases, the data
// folder in a temporary folder, the program's windows registered.
class CRFirstRun : public ::testing::Test {
protected:
    CRFirstRun()
    {
        program.OpenFreshMachineOptions();
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", meta.dir().path().string() + "/");
        OpenUserOptions(userDir.file("user.ini"));
        savedLog = LogFileName();
        SetLogFileName(userDir.file("cr.log"));
        for (TQorMetadataService* s : std::initializer_list<TQorMetadataService*>{
                 &DbAliasService(), &OsOptionsService(), &AppOptionsService(), &UserOptionsService()}) {
            s->ChangeSuite("KYS");
            s->ChangeServer("<local>");
        }
        DbAliasService().ReloadAliasList();
        RegisterFrameworkWindows();
        RegisterCashReceiptsProgram();
    }
    ~CRFirstRun() override
    {
        SetLogFileName(savedLog);
        CloseUserOptions();
    }

    // The welcome dialog's "create a new database", the new-database wizard
    // for `town` with its first user ANNE, then ANNE's login to it.
    void QueueNewDatabaseAndLogin(const std::string& town)
    {
        presenter.QueueDialog([](QDialog& d) {
            auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
            welcome.CreateNewRadioButton()->setChecked(true);
            welcome.done(mrOk);
        });
        // The data goes into a member because the handler reads it when the wizard appears, after
        // this function has returned. The queued dialogs are answered in this order: welcome,
        // wizard, login.
        entry.DatabaseName = town;
        entry.Organization = town;
        entry.Users = {{"ANNE", "Anne", "Archer", "tulip7", {"CR_ADMINS"}}};
        presenter.QueueDialog([this](QDialog& d) { FillNewDatabaseWizard(d, entry); });
        // The alias is looked for in capitals, as the login offers it: "Town of Oak" becomes "TOWN
        // OF OAK".
        QueueLogin(qor::UpperAscii(town));
    }
    void QueueLogin(const std::string& database) { qortest::QueueLogin(presenter, database, "anne", "tulip7"); }

    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase meta;
    qortest::TempDir userDir;
    std::string savedLog;
    TNewDatabaseEntry entry;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

TEST_F(CRFirstRun, OpeningADatabaseSeedsTheReportListsOnceAndGivesTheUserThoseLacking)
{
    TCRMainForm form;
    form.show();
    QueueNewDatabaseAndLogin("Town of Oak");
    // Runs the start-up steps now instead of waiting for the event loop; the three queued dialogs
    // are answered inside this call.
    form.FormCore().RunPendingStartup();
    ASSERT_TRUE(form.DatabaseConnected());
    TQorMetadataINIFile& app = AppOptionsService().OptionFile();
    // The mark that the application's lists were seeded. With it set, a later open leaves those
    // lists alone, which is why the office's own choice below survives.
    EXPECT_EQ(app.ReadString("ReportListSeeds", "ReceiptReports", ""), "1");
    EXPECT_FALSE(app.ReadString("TCRMRWForm", "Reports1", "").empty());
    // The user who logged in has the application's lists, the code
    // listings of the reports tab included.
    TQorMetadataINIFile& user = UserOptionsService().OptionFile();
    // The whole sections are compared as text, so a missing report, an extra one or another order
    // in the user's lists would all be noticed. The application's section must not be empty, or
    // two empty lists would pass.
    for (const char* section : {"TCRMRWForm", "TCRPDWForm", "Print Receipts", "TQOROverviewForm"}) {
        SCOPED_TRACE(section);
        qor::StringList appValues, userValues;
        app.ReadSectionValues(section, appValues);
        user.ReadSectionValues(section, userValues);
        EXPECT_FALSE(appValues.empty());
        EXPECT_EQ(userValues.text(), appValues.text());
    }
    qor::StringList overview;
    user.ReadSectionValues("TQOROverviewForm", overview);
    EXPECT_NE(overview.text().find("standard/codes/Departments.rtm"), std::string::npos) << overview.text();
    // An office's own choice survives the next open; so does the user's,
    // and a list the user lost comes back.
    app.WriteString("TCRMRWForm", "Reports1", "custom/Mine.rtm");
    // Both files are written out before the close, so that the next open meets these changes as
    // stored data.
    app.UpdateFile();
    user.WriteString("TCRPDWForm", "Reports1", "custom/Deposits.rtm");
    // The user's lists are filled section by section: a section with entries, such as TCRPDWForm,
    // stays as the user left it, while this erased one is filled again from the application's
    // list.
    user.EraseSection("Print Receipts");
    user.UpdateFile();
    form.CRFileCloseAction->trigger();
    QueueLogin("TOWN OF OAK");
    form.CRFileOpenAction->trigger();
    ASSERT_TRUE(form.DatabaseConnected());
    EXPECT_EQ(AppOptionsService().OptionFile().ReadString("TCRMRWForm", "Reports1", ""), "custom/Mine.rtm");
    // Fetched again after the reopen; the reference taken before the close is not used any more.
    TQorMetadataINIFile& again = UserOptionsService().OptionFile();
    EXPECT_EQ(again.ReadString("TCRPDWForm", "Reports1", ""), "custom/Deposits.rtm");
    EXPECT_EQ(again.ReadString("Print Receipts", "Reports1", ""), "standard/receiptfrms/Receipt.rtm");
}

TEST_F(CRFirstRun, WelcomeCreatesADatabaseAndTheFirstLoginOpensTheMainWindow)
{
    TCRMainForm form;
    form.show();
    // No database yet: the welcome dialog, "create a new database".
    QueueNewDatabaseAndLogin("Town of Elm");
    form.FormCore().RunPendingStartup();

    std::vector<std::string> texts;
    for (const auto& m : presenter.Messages) texts.push_back(m.Text);
    EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
    EXPECT_EQ(presenter.Dialogs,
              (std::vector<std::string>{"TQorWelcome3Form", "TQORNewDatabaseForm", "TQorIbxConnectForm"}));
    ASSERT_TRUE(form.DatabaseConnected());
    // Compared in lower case, since the user was entered as "ANNE" and logs in as "anne".
    EXPECT_EQ(qor::LowerAscii(form.StatusPanel(2)->text().toStdString()), "anne");
    ASSERT_NE(form.TaskWindow(), nullptr);
    EXPECT_EQ(form.TaskWindow()->metaObject()->className(), std::string("TQOROverviewForm"));
    // The first user administers cash receipts: tasks, tools and reports.
    EXPECT_TRUE(form.lbTasks()->isEnabled());
    EXPECT_EQ(crFirstRunItems(form.lbTasks()),
              (std::vector<std::string>{"Start Page", "Manage Payers", "Manage Transaction Codes", "Manage Receipts",
                                        "Process Deposits", "Cash Management"}));
    EXPECT_EQ(crFirstRunItems(form.lbTools()),
              (std::vector<std::string>{"Departments", "Payment Methods", "Reporting Categories", "Customer Categories",
                                        "Summary Codes", "Copy Transaction Codes", "Banks", "Quick Codes",
                                        "Reason Codes", "Refresh Receipts", "Transfer Cash", "Cash Adjustments"}));
    EXPECT_TRUE(form.CRReportsReceiptsRptsAction->isEnabled());
    // The report panels follow the rights: preferences and copy for the
    // cash-receipts administrator, the e-mail settings for a user who is no
    // system administrator.
    EXPECT_TRUE(TQorReportPreferencesPanelForm::PanelPermitted());
    EXPECT_TRUE(TQorSysPrefReportCopyForm::PanelPermitted());
    EXPECT_TRUE(TQorPrefsReportEmailForm::PanelPermitFlag());
    qortest::saveScreenshot(form, "cr_main_window_first_run");

    // A report action opens the report tree on its category, and the chosen
    // template goes to the dispatcher for viewing.
    std::vector<std::string> calls;
    RegisterEntryPoint<bool(const std::string&, bool, std::string&)>(
        "ChooseReport", std::function<bool(const std::string&, bool, std::string&)>(
                            [&calls](const std::string& node, bool, std::string& file) {
                                calls.push_back("choose " + node);
                                file = "/reports/daily.rtm";
                                // True means that a report was chosen. The file name set through
                                // the reference above is what the second entry point must then
                                // receive, with the mode VIEW.
                                return true;
                            }));
    RegisterEntryPoint<void(const std::string&, const std::string&, bool, bool)>(
        "RunReportFile", std::function<void(const std::string&, const std::string&, bool, bool)>(
                             [&calls](const std::string& file, const std::string& mode, bool, bool) {
                                 calls.push_back("run " + file + " " + mode);
                             }));
    form.CRReportsCashManageAction->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"choose cashmanage", "run /reports/daily.rtm VIEW"}));
    UnregisterEntryPoint("ChooseReport");
    UnregisterEntryPoint("RunReportFile");

    // The payer task opens the payer window with its quick search.
    form.ShowTaskWindow("TCRMCWForm");
    ASSERT_NE(form.TaskWindow(), nullptr);
    EXPECT_EQ(form.TaskWindow()->metaObject()->className(), std::string("TCRMCWForm"));
    ASSERT_NE(form.QuickSearchWindow(), nullptr);
    EXPECT_EQ(form.QuickSearchWindow()->metaObject()->className(), std::string("TCRMCWQuickSearchForm"));
    // The receipts task opens the receipts window with its quick search and
    // its five views.
    form.ShowTaskWindow("TCRMRWForm");
    ASSERT_NE(form.TaskWindow(), nullptr);
    EXPECT_EQ(form.TaskWindow()->metaObject()->className(), std::string("TCRMRWForm"));
    ASSERT_NE(form.QuickSearchWindow(), nullptr);
    EXPECT_EQ(form.QuickSearchWindow()->metaObject()->className(), std::string("TCRMRWQuickSearchForm"));
    EXPECT_EQ(crFirstRunItems(form.lbSteps()),
              (std::vector<std::string>{"Undeposited Cash Drawer Receipts", "Pending Credit Card Receipts",
                                        "Pending Lock Box Receipts", "Deposited Receipts", "All Receipts"}));
    // Back to the start page, so that the tools list read further down is the start page's again
    // and not that of the receipts window.
    form.ShowStartPage();
    // Adjust Preferences opens the cash-receipts dialog over the panels of
    // the application file that the first user is offered.
    std::vector<std::string> nodes;
    // The node paths are gathered inside the handler, while the dialog exists, and compared after
    // it has closed. The iterator also visits nodes under collapsed branches, so expanding the
    // tree matters for the picture alone.
    presenter.QueueDialog([&nodes](QDialog& d) {
        auto& prefs = dynamic_cast<TCRPreferencesForm&>(d);
        for (QTreeWidgetItemIterator it(prefs.CategoryTreeView()); *it; ++it)
            nodes.push_back(TQorCategoryDetailForm::NodePath(*it));
        prefs.resize(860, 600);
        prefs.show();
        prefs.CategoryTreeView()->expandAll();
        const auto found = prefs.CategoryTreeView()->findItems("Cash Receipts", Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) prefs.CategoryTreeView()->setCurrentItem(found.front());
        qortest::saveScreenshot(prefs, "cr_preferences_dialog");
        // Left by Cancel, so that looking at the dialog is not taken as a wish to save
        // preferences.
        prefs.CancelButton()->click();
    });
    form.CREditAdjustPreferences->trigger();
    for (const char* path :
         {"System Configuration", "System Configuration.Cash Receipts", "User Configuration.Receipts",
          "User Configuration.Workstation", "User Configuration.Warnings/Error Messages"})
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), path), nodes.end())
            << path << " in " << ::testing::PrintToString(nodes);

    // Emptied so that the number of dialogs at the end can be compared with the number of tools.
    presenter.Dialogs.clear();
    // Every tool of the start page, opened by a click on its name and closed
    // with its own Close button (or by its window's close when it has none),
    // as a clerk would; the list windows first of all.
    const std::vector<std::string> tools = crFirstRunItems(form.lbTools());
    for (const char* listTool : {"Departments", "Payment Methods", "Summary Codes", "Banks", "Quick Codes"})
        EXPECT_NE(std::find(tools.begin(), tools.end(), listTool), tools.end()) << listTool;
    for (int row = 0; row < static_cast<int>(tools.size()); ++row) {
        SCOPED_TRACE(tools[static_cast<size_t>(row)]);
        // A QPointer turns null when its object is destroyed, which shows that the closed tool
        // window was really deleted. As it is also null when no window ever came, the flag beside
        // it tells the two cases apart.
        QPointer<QDialog> shown;
        bool opened = false;
        presenter.QueueDialog([&shown, &opened](QDialog& tool) {
            shown = &tool;
            opened = true;
            // Shown here because the presenter hands the dialog over without a user: a button
            // counts as visible only once its window is shown, and the choice between the Close
            // button and closing the window rests on that.
            tool.show();
            QApplication::processEvents();
            if (auto* close = tool.findChild<QPushButton*>("btnClose"); close && close->isVisible())
                close->click();
            else
                tool.close();
        });
        form.lbTools()->setCurrentRow(row);
        emit form.lbTools()->itemClicked(form.lbTools()->item(row));
        QApplication::processEvents();
        EXPECT_TRUE(opened) << "the tool window was not shown";
        EXPECT_FALSE(shown) << "the closed tool window is still there";
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
        // Cleared after the check, so that a message from one tool is not blamed on the next.
        presenter.Messages.clear();
    }
    // One dialog for each tool: a tool that opened a second window, or none, would upset the
    // count.
    EXPECT_EQ(presenter.Dialogs.size(), tools.size());
    form.CRFileCloseAction->trigger();
}
