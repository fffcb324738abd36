#include "FirstDayRoad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "CRMainFrm.h"
#include "CRPreferencesFrm.h"
#include "CRPrefsPanelFrms.h"
#include "CRProgramStartup.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "QorCategoryDetailFrm.h"
#include "QorDebug.h"
#include "QorFormCore.h"
#include "QorIbxAuthDM.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseDM.h"
#include "QorNewDatabaseFrm.h"
#include "QorRunSQLScriptWizardFrm.h"
#include "QorText.h"
#include "QorWelcome3Frm.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace firstday {

namespace {

std::vector<std::string> firstDayItems(QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

bool firstDayHas(const std::vector<std::string>& items, const std::string& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A menu command found as a clerk finds it: menu by menu, by its text.
QAction* firstDayMenuCommand(QMainWindow& window, const std::vector<QString>& path)
{
    QList<QAction*> actions = window.menuBar()->actions();
    for (size_t i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (a->text().remove(QLatin1Char('&')) == path[i]) found = a;
        if (!found) return nullptr;
        if (i + 1 == path.size()) return found;
        if (!found->menu()) return nullptr;
        actions = found->menu()->actions();
    }
    return nullptr;
}

// Types into an edit as a clerk does: everything in it replaced, then Tab.
void firstDayType(QLineEdit* edit, const std::string& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromStdString(text));
    QTest::keyClick(edit, Qt::Key_Tab);
}

std::vector<std::string> firstDayDialogsFrom(const std::vector<std::string>& dialogs, size_t first)
{
    return std::vector<std::string>(dialogs.begin() + static_cast<std::ptrdiff_t>(std::min(first, dialogs.size())),
                                    dialogs.end());
}

}  // namespace

FirstDayRoad::FirstDayRoad() : savedProgram_(qor::programFilePath()), savedLog_(LogFileName())
{
    const fs::path home = dir_.path() / "home";
    fs::create_directories(home);
    auto set = [this](const char* name, const fs::path& value) {
        environment_.push_back(std::make_unique<qortest::ScopedEnv>(name, value.string()));
    };
    // An empty home, and machine-wide folders of a fresh machine.
    set("HOME", home);
    set("XDG_CONFIG_HOME", home / ".config");
    set("XDG_DATA_HOME", home / ".local" / "share");
    set("XDG_CACHE_HOME", home / ".cache");
    set("XDG_CONFIG_DIRS", dir_.path() / "xdg");
    qor::setProgramFilePath(std::string(QOR_PROGRAM_DIR) + "/cr");
    // The option files as the program opens them; only the machine option
    // file, which the program keeps in /etc, lies in the run's own folder.
    fs::create_directories(fs::path(DefaultAppOptionsFile()).parent_path());
    OpenAppOptions(DefaultAppOptionsFile());
    fs::create_directories(dir_.path() / "etc");
    OpenMachineOptions((dir_.path() / "etc" / "cr.INI").string());
    OpenProgramUserFiles();
    presenterScope_ = std::make_unique<TScopedDialogPresenter>(presenter_);
}

FirstDayRoad::~FirstDayRoad()
{
    if (mainWindow_) {
        mainWindow_->close();
        mainWindow_.reset();
    }
    presenterScope_.reset();
    CloseUserOptions();
    CloseMachineOptions();
    CloseAppOptions();
    qor::setProgramFilePath(savedProgram_);
    SetLogFileName(savedLog_);
}

std::string FirstDayRoad::Read(const std::string& sql)
{
    TQorIbxDataModule* module = QorIbxDataModule();
    if (!module) throw std::runtime_error("no database is open");
    fb::Transaction t(module->IBDatabase);
    t.start();
    fb::Statement q(t);
    q.prepare(sql);
    std::string out;
    for (q.open(); !q.eof(); q.next()) out += (out.empty() ? "" : "|") + q.field(0u).asTrimmedString();
    q.close();
    t.commit();
    return out;
}

std::vector<std::string> FirstDayRoad::TakeMessages()
{
    std::vector<std::string> out;
    for (size_t i = messagesSeen_; i < presenter_.Messages.size(); ++i) out.push_back(presenter_.Messages[i].Text);
    messagesSeen_ = presenter_.Messages.size();
    return out;
}

std::string FirstDayRoad::LogText() const
{
    return qortest::readFile(LogFileName());
}

void FirstDayRoad::startProgram()
{
    StartProgramServices();
    mainWindow_ = std::make_unique<TCRMainForm>();
    mainWindow_->show();
}

void FirstDayRoad::queueLogin(const std::string& database)
{
    presenter_.QueueDialog([database](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        login.show();
        const auto found = login.IbGdbListBox()->findItems(QString::fromStdString(database), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << database;
        login.IbGdbListBox()->setCurrentItem(found.front());
        login.IbGdbListBoxClick();
        login.UsernameEdit()->clear();
        QTest::keyClicks(login.UsernameEdit(), QStringLiteral("velnor"));
        QTest::keyClicks(login.PasswordEdit(), QStringLiteral("quenbirt"));
        qortest::saveScreenshot(login, "first_day_login");
        QTest::mouseClick(login.OkButton(), Qt::LeftButton);
    });
}

// --- First start -------------------------------------------------------------------

void FirstDayRoad::FirstStart(const std::string& town)
{
    town_ = qor::UpperAscii(town);
    const std::string metadata = DataFolderSetting() + MetadataDatabaseFile;
    ASSERT_FALSE(fs::exists(metadata));
    startProgram();
    ASSERT_TRUE(fs::exists(metadata)) << metadata;
    EXPECT_EQ(metadata.rfind((dir_.path() / "home").string(), 0), 0u) << metadata;
    EXPECT_NE(LogText().find("The metadata database " + metadata + " was created from "), std::string::npos)
        << LogText();

    bool createOffered = false;
    presenter_.QueueDialog([&createOffered](QDialog& d) {
        auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
        welcome.show();
        createOffered = welcome.CreateNewRadioButton()->isChecked();
        qortest::saveScreenshot(welcome, "first_day_welcome");
        QTest::mouseClick(welcome.findChild<QPushButton*>("FinishButton"), Qt::LeftButton);
    });
    std::vector<std::string> offered;
    presenter_.QueueDialog([&town, &offered](QDialog& d) {
        auto& wizard = dynamic_cast<TQORNewDatabaseForm&>(d);
        wizard.show();
        QTest::keyClicks(wizard.edtDataBaseName(), QString::fromStdString(town));
        QTest::keyClicks(wizard.edtOrganization(), QString::fromStdString(town));
        qortest::saveScreenshot(wizard, "first_day_new_database");
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        ASSERT_EQ(wizard.Pages()->currentWidget(), wizard.UserTabSheet());
        for (const TAuthUserRecord& user : wizard.DataModule().UsersCDS.Rows()) offered.push_back(user.USER_CODE);
        qortest::saveScreenshot(wizard, "first_day_new_database_users");
        QTest::mouseClick(wizard.FinishButton(), Qt::LeftButton);
    });
    queueLogin(town_);
    mainWindow_->FormCore().RunPendingStartup();

    EXPECT_TRUE(createOffered);
    EXPECT_EQ(offered, std::vector<std::string>{"VELNOR"});
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    EXPECT_EQ(presenter_.Dialogs,
              (std::vector<std::string>{"TQorWelcome3Form", "TQORNewDatabaseForm", "TQorIbxConnectForm"}));
    ASSERT_TRUE(mainWindow_->DatabaseConnected());
    EXPECT_EQ(qor::UpperAscii(mainWindow_->StatusPanel(2)->text().toStdString()), "VELNOR");
    EXPECT_TRUE(mainWindow_->lbTasks()->isEnabled());
    const std::vector<std::string> tasks = firstDayItems(mainWindow_->lbTasks());
    for (const char* task : {"Manage Payers", "Manage Transaction Codes", "Manage Receipts", "Process Deposits",
                             "Cash Management"})
        EXPECT_TRUE(firstDayHas(tasks, task)) << task << " in " << ::testing::PrintToString(tasks);
    const std::vector<std::string> tools = firstDayItems(mainWindow_->lbTools());
    for (const char* tool : {"Departments", "Payment Methods", "Summary Codes", "Banks", "Quick Codes"})
        EXPECT_TRUE(firstDayHas(tools, tool)) << tool << " in " << ::testing::PrintToString(tools);
    qortest::saveScreenshot(*mainWindow_, "first_day_main_window");
}

// --- The example ledger ---------------------------------------------------------------

void FirstDayRoad::LoadExampleLedger()
{
    QAction* run = firstDayMenuCommand(*mainWindow_, {"File", "Maintenance", "Run SQL Script"});
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->isEnabled());
    const std::string example = std::string(QOR_EXAMPLES_DIR) + "/sample-ledger.sqlpatch";
    std::string ended;
    bool backedUp = false;
    presenter_.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TQorRunSQLScriptWizardForm&>(d);
        wizard.show();
        QTest::keyClicks(wizard.edtSQLFile(), QString::fromStdString(example));
        wizard.edtSQLFileExit();
        EXPECT_TRUE(wizard.memSQLText()->toPlainText().contains(QStringLiteral("Example")));
        qortest::saveScreenshot(wizard, "first_day_run_script");
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        ASSERT_EQ(wizard.Pages()->currentWidget()->objectName(), QStringLiteral("tbsBackup"));
        backedUp = wizard.ckbBackupData()->isChecked();
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        // The backup runs on its own thread; the script follows it.
        QTest::qWaitFor(
            [&wizard] {
                const QString page = wizard.Pages()->currentWidget()->objectName();
                return page == QStringLiteral("tbsFinished") || page == QStringLiteral("tbsSQLScriptError");
            },
            60000);
        ended = wizard.Pages()->currentWidget()->objectName().toStdString();
        qortest::saveScreenshot(wizard, "first_day_run_script_finished");
        QTest::mouseClick(wizard.FinishButton(), Qt::LeftButton);
    });
    run->trigger();
    EXPECT_TRUE(backedUp);
    EXPECT_EQ(ended, "tbsFinished");
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    EXPECT_EQ(Read("select SQL_SUCCESSFUL_YN from SY_SQL_SCRIPTS"), "y");
    EXPECT_EQ(Read("select FUND_CODE from GL_CHT_FUNDS order by 1"), "100|200");
    // The backup made before the script is listed with the database.
    qor::StringList stamps;
    DbArchiveService().ReloadArchives();
    DbArchiveService().ListArchiveStamps(town_, stamps);
    EXPECT_EQ(stamps.count(), 1);
    ASSERT_GE(DbArchiveService().Archives.Count(), 1);
    EXPECT_TRUE(fs::exists(DbArchiveService().Archives.ArchiveAt(0).Path));
}

// --- Preferences ---------------------------------------------------------------------------

void FirstDayRoad::SetLedgerPreferences()
{
    QAction* preferences = firstDayMenuCommand(*mainWindow_, {"Edit", "Adjust Preferences..."});
    ASSERT_NE(preferences, nullptr);
    bool accepted = false;
    presenter_.QueueDialog([&accepted](QDialog& d) {
        auto& dialog = dynamic_cast<TCRPreferencesForm&>(d);
        dialog.resize(860, 600);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(dialog.CategoryTreeView()); *it; ++it)
            if (TQorCategoryDetailForm::NodePath(*it) == "System Configuration.Cash Receipts") node = *it;
        ASSERT_NE(node, nullptr);
        dialog.CategoryTreeView()->setCurrentItem(node);
        QApplication::processEvents();
        auto* panel = qobject_cast<TCrPrefsPanelAccountsForm*>(dialog.PanelOf(node));
        ASSERT_NE(panel, nullptr);
        TCrPrefsPanelAccountsFrame& frame = *panel->Frame();
        EXPECT_TRUE(frame.rbPosttoGLViaDeposits()->isChecked());
        firstDayType(frame.cbDuetoactivitycodeStr(), "000");
        firstDayType(frame.cbDuetoaccountcodeStr(), "23000");
        firstDayType(frame.edtDuetosubacctcodeStr(), "000");
        firstDayType(frame.cbDuefromactivitycodeStr(), "000");
        firstDayType(frame.cbDuefromaccountcodeStr(), "13000");
        firstDayType(frame.edtDuefromsubacctcodeStr(), "000");
        qortest::saveScreenshot(dialog, "first_day_preferences_accounts");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        accepted = dialog.result() == mrOk;
    });
    preferences->trigger();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    EXPECT_EQ(Read("select DUE_TO_ACTIVITY_CODE || '-' || DUE_TO_ACCOUNT_CODE || '.' || DUE_TO_SUB_ACCT_CODE || ' ' || "
                   "DUE_FROM_ACTIVITY_CODE || '-' || DUE_FROM_ACCOUNT_CODE || '.' || DUE_FROM_SUB_ACCT_CODE || ' ' || "
                   "GL_POST_OPTION from CR_OPTIONS"),
              "000-23000.000 000-13000.000 d");
}

// --- Quit and start again ---------------------------------------------------------------

void FirstDayRoad::QuitAndStartAgain()
{
    QAction* exit = firstDayMenuCommand(*mainWindow_, {"File", "Exit"});
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_FALSE(mainWindow_->isVisible());
    EXPECT_EQ(QorIbxDataModule(), nullptr);
    mainWindow_.reset();

    const size_t dialogsBefore = presenter_.Dialogs.size();
    startProgram();
    queueLogin(town_);
    mainWindow_->FormCore().RunPendingStartup();
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    // A database to open: straight to the login.
    EXPECT_EQ(firstDayDialogsFrom(presenter_.Dialogs, dialogsBefore), std::vector<std::string>{"TQorIbxConnectForm"});
    ASSERT_TRUE(mainWindow_->DatabaseConnected());
    EXPECT_EQ(qor::UpperAscii(mainWindow_->StatusPanel(2)->text().toStdString()), "VELNOR");
    // The metadata database was made once, at the first start.
    const std::string log = LogText();
    const size_t made = log.find("The metadata database ");
    ASSERT_NE(made, std::string::npos);
    EXPECT_EQ(log.find("The metadata database ", made + 1), std::string::npos);
}

// --- The books ----------------------------------------------------------------------------

void FirstDayRoad::CheckTheBooks()
{
    EXPECT_EQ(Read("select count(*) from (select e.TRANSACTION_CYCLE_CODE, e.TRANSACTION_CYCLE_MDATE, "
                   "e.TRANSACTION_CYCLE_NBR, e.FUND_CODE from GL_TRX_ENTRIES e "
                   "group by e.TRANSACTION_CYCLE_CODE, e.TRANSACTION_CYCLE_MDATE, e.TRANSACTION_CYCLE_NBR, e.FUND_CODE "
                   "having sum(e.AMOUNT) <> 0)"),
              "0");
    EXPECT_EQ(Read("select count(*) from CR_RECEIPTS where coalesce(AMOUNT_DUE, 0) = 0"), "0");
}

}  // namespace firstday
