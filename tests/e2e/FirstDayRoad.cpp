/*
 * Plays the first working days of a cash receipts office against the real main window, sending Qt
 * mouse and key events and then comparing labels, lists, printed PDF text and database rows with
 * fixed figures. Modal dialogs are handled by scripts queued on presenter_ before the click that
 * opens them, so a step queues first and triggers afterwards. The steps share mainWindow_,
 * presenter_, town_, the mark of messages already read and the contents of one database.
 * FirstStart has to come first, because it creates the window and the database. Later steps build
 * on the records and amounts left by earlier ones, so changing an amount or the order of steps
 * changes the totals expected further on.
 */
#include "FirstDayRoad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "BBBanksFrme.h"
#include "BBBanksToolFrm.h"
#include "CRBankDepostFilterFrm.h"
#include "CRCMWFrm.h"
#include "CRCashDrawerReportFilterFrm.h"
#include "CRCatFrm.h"
#include "CRComboCodeTables.h"
#include "CRImportDOSUBFrm.h"
#include "CRImportDataFrme.h"
#include "CRMCWDetailFrme.h"
#include "CRMCWFrm.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWFrm.h"
#include "CRMRWPayerFrme.h"
#include "CRMRWToolCodeTableFrms.h"
#include "CRMTWDetailFrme.h"
#include "CRMTWFrm.h"
#include "CRMTWToolQuickCodeFrm.h"
#include "CRMTWToolQuickCodeFrme.h"
#include "CRMTWToolSummaryCodeFrame.h"
#include "CRMTWToolSummaryCodeFrm.h"
#include "CRMainFrm.h"
#include "CRPDWFrm.h"
#include "CRPreferencesFrm.h"
#include "CRPrefsPanelFrms.h"
#include "CRProgramStartup.h"
#include "CRReportSelectionFrm.h"
#include "CrBRTClickLabel.h"
#include "CrBRTFrames.h"
#include "CrBRTFrm.h"
#include "CrBRTGridModel.h"
#include "CrPDWConfirmDialogFrm.h"
#include "CrPDWListViewFrm.h"
#include "CrPDWQuickSearchFrm.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYSViewBusinessRollupFrm.h"
#include "Money.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QORDualListBoxFrame.h"
#include "QORExceptionDialogFrm.h"
#include "QorApplicationExceptions.h"
#include "QorCategoryDetailFrm.h"
#include "QorDebug.h"
#include "QorFormCore.h"
#include "QorGridView.h"
#include "QorIbxAuthDM.h"
#include "QorIbxAuthDialogsFrm.h"
#include "QorIbxAuthPanelFrm.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorIbxDualListBoxFrm.h"
#include "QorListBoxFilterFrame.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseDM.h"
#include "QorNewDatabaseFrm.h"
#include "QorPopuptoolWIndowFrm.h"
#include "QorRunSQLScriptWizardFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorText.h"
#include "QorWelcome3Frm.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace firstday {

namespace {

// Walks the rows by index, so the result keeps the list's own order and includes rows that are
// scrolled out of view.
std::vector<std::string> firstDayItems(QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

bool firstDayHas(const std::vector<std::string>& items, const std::string& item)
{
    // The comparison is exact, case included, so an item whose wording changes counts as absent.
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A menu command found as a clerk finds it: menu by menu, by its text.
QAction* firstDayMenuCommand(QMainWindow& window, const std::vector<QString>& path)
{
    QList<QAction*> actions = window.menuBar()->actions();
    // Each level of the path narrows the search to one menu's actions. {"File", "Maintenance",
    // "Run SQL Script"} looks in the menu bar, then in File, then in Maintenance. A missing level,
    // or a middle level that has no submenu, gives nullptr, which callers assert on.
    for (size_t i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        // Mnemonic marks are removed before comparing, so "&File" matches "File". When two actions
        // in one menu have the same text, the later one is taken.
        for (QAction* a : actions)
            if (a->text().remove(QLatin1Char('&')) == path[i]) found = a;
        if (!found) return nullptr;
        if (i + 1 == path.size()) return found;
        if (!found->menu()) return nullptr;
        actions = found->menu()->actions();
    }
    // Reached only for an empty path, since with a path the loop returns at its last level at the
    // latest.
    return nullptr;
}

// Offscreen, a popup list that closes (a combo box's) leaves no window
// active, where a desktop gives the activation back to the window below it;
// keys sent then reach a control that has no focus, and a combo box refuses
// them. The window is made active again, as the clerk's click would.
void firstDayTakeFocus(QWidget* control)
{
    QWidget* window = control->window();
    if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
    control->setFocus();
    // The wait runs the event loop until the focus has really arrived, for at most 5 seconds. It
    // is an EXPECT, so a control that gets no focus is reported by name and the caller still goes
    // on typing.
    EXPECT_TRUE(QTest::qWaitFor([control] { return control->hasFocus(); }, 5000))
        << control->objectName().toStdString() << " takes no focus";
}

// Types into an edit as a clerk does: everything in it replaced, then Tab.
void firstDayType(QLineEdit* edit, const std::string& text)
{
    firstDayTakeFocus(edit);
    // Selecting everything lets the first typed character replace the old text. The text must
    // therefore not be empty: with nothing typed the old content would stay. firstDayFill deletes
    // first and can be used to clear a field.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromStdString(text));
    QTest::keyClick(edit, Qt::Key_Tab);
}

// A printed report's preview (pictured), its print button, and the print
// dialog sending it to a PDF file (pictured when `dialogPicture` is given).
void firstDayQueuePrintToPdf(TQorScriptedDialogPresenter& presenter, const char* previewPicture,
                             const char* dialogPicture, const std::string& file)
{
    // Two scripts are queued in the order the dialogs open. The click on btnPrint opens the print
    // dialog while this first script is still running, and the second script serves it; then
    // control comes back here and the preview is closed. The captures are by value because both
    // scripts run after this function has returned.
    presenter.QueueDialog([previewPicture](QDialog& preview) {
        preview.show();
        QApplication::processEvents();
        qortest::saveScreenshot(preview, previewPicture);
        auto* print = preview.findChild<QAbstractButton*>("btnPrint");
        // An ASSERT inside a script returns from the script alone. The failure is recorded, but
        // the step that queued the script carries on, which is why steps check the outcome again
        // afterwards.
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton);
        preview.close();
    });
    presenter.QueueDialog([dialogPicture, file](QDialog& dialog) {
        auto* devices = dialog.findChild<QComboBox*>("cbDevice");
        ASSERT_NE(devices, nullptr);
        // The box is ticked only where the dialog has it and lets it be changed.
        if (auto* toFile = dialog.findChild<QCheckBox*>("chkPrintToFile"); toFile && toFile->isEnabled())
            toFile->setChecked(true);
        devices->setCurrentText("Portable Document Format (PDF)");
        // The name is given without an extension. The steps that read the printed text back open
        // `file` with ".PDF" added.
        dialog.findChild<QLineEdit*>("edtFileName")->setText(QString::fromStdString(file));
        // The picture is taken after the device and the file name are set and before OK, so that
        // it shows the filled dialog.
        if (dialogPicture) qortest::saveScreenshot(dialog, dialogPicture);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
}

std::vector<std::string> firstDayDialogsFrom(const std::vector<std::string>& dialogs, size_t first)
{
    // `first` is the number of dialogs seen before a step, so what is returned is what the step
    // itself opened. With 3 dialogs before and 4 now, the result is the fourth. The clamp makes a
    // count past the end give an empty list instead of an invalid iterator.
    return std::vector<std::string>(dialogs.begin() + static_cast<std::ptrdiff_t>(std::min(first, dialogs.size())),
                                    dialogs.end());
}

// A click on the row of that text, where the clerk sees it.
void firstDayClickItem(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    // Exactly one row has to match, since with two the click could land on the wrong one. The
    // ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Scrolling comes before the rectangle is asked for: visualItemRect gives viewport
    // coordinates, and for a row out of view the click would fall outside the visible area.
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// Types into an edit and leaves it with Tab; an edit with text keeps none
// of it.
void firstDayFill(QLineEdit* edit, const std::string& text)
{
    firstDayTakeFocus(edit);
    // The old text is deleted as a step of its own, so that an empty `text` leaves the field
    // empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
    QTest::keyClick(edit, Qt::Key_Tab);
    // Lets work that the field posted when it lost the focus finish before the next field is
    // typed.
    QApplication::processEvents();
}

// A combo: the text typed picks the row, Return takes it and closes the
// list, Tab leaves.
void firstDayFill(TIncCombo* combo, const std::string& text)
{
    firstDayTakeFocus(combo);
    // The old entry is deleted before typing, so the search for a row starts from an empty text
    // and not from the previous choice.
    combo->selectAll();
    QTest::keyClick(combo, Qt::Key_Delete);
    QTest::keyClicks(combo, QString::fromStdString(text));
    QApplication::processEvents();
    QTest::keyClick(combo, Qt::Key_Return);
    // Return normally closes the list. If it is still open it is closed here, so that the Tab that
    // follows goes to the combo and moves the focus on.
    if (combo->ListVisible()) combo->CloseDropDown();
    QTest::keyClick(combo, Qt::Key_Tab);
    QApplication::processEvents();
}

// Edit > Adjust Preferences: the panel at `path` (of the class `Panel`) shown
// in the dialog, `fill` run on it, the dialog's picture saved, OK pressed.
template <class Panel>
void firstDayEditPreferences(TCRMainForm& window, TQorScriptedDialogPresenter& presenter, const std::string& path,
                             const char* picture, const std::function<void(Panel&)>& fill)
{
    // The path ends in the menu text with its three dots, since firstDayMenuCommand compares whole
    // texts.
    QAction* preferences = firstDayMenuCommand(window, {"Edit", "Adjust Preferences..."});
    ASSERT_NE(preferences, nullptr);
    // Stays false when the dialog never opens, when an ASSERT in the script returns early, or when
    // OK does not end the dialog with mrOk. The one check after trigger() covers these cases.
    bool accepted = false;
    // Capturing the locals by reference works because trigger() runs the dialog, and with it this
    // script, before it returns.
    presenter.QueueDialog([&](QDialog& d) {
        // The cast is to a reference, so a dialog of another class that takes this script throws
        // std::bad_cast instead of being worked as if it were the preferences.
        auto& dialog = dynamic_cast<TCRPreferencesForm&>(d);
        dialog.resize(860, 600);
        dialog.show();
        // `fill` types with the keyboard, and keys reach a control only when its window is active.
        QApplication::setActiveWindow(&dialog);
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(dialog.CategoryTreeView()); *it; ++it)
            if (TQorCategoryDetailForm::NodePath(*it) == path) node = *it;
        ASSERT_NE(node, nullptr);
        // The node is made current and the events are run before the panel is asked for, so the
        // dialog has dealt with the change of node by then.
        dialog.CategoryTreeView()->setCurrentItem(node);
        QApplication::processEvents();
        // Gives null both when the node has no panel and when its panel is of another class than
        // `Panel`.
        auto* panel = qobject_cast<Panel*>(dialog.PanelOf(node));
        ASSERT_NE(panel, nullptr);
        fill(*panel);
        qortest::saveScreenshot(dialog, picture);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // Read straight after the click: if OK is refused, for example because an entry is not
        // accepted, the result is not mrOk and the caller's step fails here rather than at a later
        // database check.
        accepted = dialog.result() == mrOk;
    });
    preferences->trigger();
    EXPECT_TRUE(accepted);
}

}  // namespace

// Sets up a private machine for the program. The old program path and log file name are saved
// first, in the initializer list, because the body replaces the path and the destructor has to put
// both back. The order in the body matters: the environment variables come before the option
// files, so that the files opened are those below the temporary home.
FirstDayRoad::FirstDayRoad() : savedProgram_(qor::programFilePath()), savedLog_(LogFileName())
{
    const fs::path home = dir_.path() / "home";
    fs::create_directories(home);
    auto set = [this](const char* name, const fs::path& value) {
        // The ScopedEnv objects are kept in a member so that they last as long as this object. As
        // locals they would end with the constructor, before the program runs.
        environment_.push_back(std::make_unique<qortest::ScopedEnv>(name, value.string()));
    };
    // An empty home, and machine-wide folders of a fresh machine.
    set("HOME", home);
    set("XDG_CONFIG_HOME", home / ".config");
    set("XDG_DATA_HOME", home / ".local" / "share");
    set("XDG_CACHE_HOME", home / ".cache");
    set("XDG_CONFIG_DIRS", dir_.path() / "xdg");
    // The program path is set to the built program's folder, since the running executable is the
    // test.
    qor::setProgramFilePath(std::string(QOR_PROGRAM_DIR) + "/cr");
    // The option files as the program opens them; only the machine option
    // file, which the program keeps in /etc, lies in the run's own folder.
    fs::create_directories(fs::path(DefaultAppOptionsFile()).parent_path());
    OpenAppOptions(DefaultAppOptionsFile());
    fs::create_directories(dir_.path() / "etc");
    OpenMachineOptions((dir_.path() / "etc" / "cr.INI").string());
    OpenProgramUserFiles();
    // Installed last. From here on the program's dialogs go to presenter_ instead of waiting for a
    // user.
    presenterScope_ = std::make_unique<TScopedDialogPresenter>(presenter_);
}

// Undoes the constructor. The window is closed and destroyed while the presenter is still
// installed, so a question asked on closing still reaches it; after that the option files are
// closed and the saved paths are put back. mainWindow_ may be null here, for example when a step
// stopped before the program was started.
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

// Returns the first column of each row, trimmed and joined with "|", so a whole result can be
// compared with one literal: funds 100 and 200 give "100|200", and no rows give "". Queries that
// can return several rows need an "order by" for this to be stable. Columns are joined in SQL with
// ||, where one NULL makes the whole value NULL, hence the coalesce in queries whose columns may
// be empty.
std::string FirstDayRoad::Read(const std::string& sql)
{
    TQorIbxDataModule* module = QorIbxDataModule();
    // QorIbxDataModule() is null while no database is open, for instance after File > Exit.
    // Throwing makes a misplaced Read fail with a clear message.
    if (!module) throw std::runtime_error("no database is open");
    // Each read has a transaction of its own, started here, so it sees what the program has
    // committed up to now. Work the program has not committed does not show.
    fb::Transaction t(module->IBDatabase);
    t.start();
    fb::Statement q(t);
    q.prepare(sql);
    std::string out;
    // The separator is added only once `out` has some text, so there is none at the front or the
    // end.
    for (q.open(); !q.eof(); q.next()) out += (out.empty() ? "" : "|") + q.field(0u).asTrimmedString();
    q.close();
    t.commit();
    return out;
}

// Returns the messages shown since the last call and moves the mark, so a second call straight
// after gives an empty list. In an assertion's << part it runs only when the assertion fails; on
// success the messages stay unread for the next check.
std::vector<std::string> FirstDayRoad::TakeMessages()
{
    std::vector<std::string> out;
    for (size_t i = messagesSeen_; i < presenter_.Messages.size(); ++i) out.push_back(presenter_.Messages[i].Text);
    messagesSeen_ = presenter_.Messages.size();
    return out;
}

std::string FirstDayRoad::LogText() const
{
    // The file is read anew on each call, so lines written since the previous call are included.
    return qortest::readFile(LogFileName());
}

// Starts the services before the window is built. The window's own startup, which brings up the
// login, is left pending until RunPendingStartup, so the steps can queue their dialog scripts
// after this returns.
void FirstDayRoad::startProgram()
{
    StartProgramServices();
    mainWindow_ = std::make_unique<TCRMainForm>();
    mainWindow_->show();
}

// Queues the login; nothing happens until the program opens its connect dialog. `database` must be
// spelled as the list shows it, which is why the steps pass town_.
void FirstDayRoad::queueLogin(const std::string& database, const std::string& user)
{
    // Both names are captured by value, since the script runs after this function has returned.
    presenter_.QueueDialog([database, user](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        login.show();
        const auto found = login.IbGdbListBox()->findItems(QString::fromStdString(database), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << database;
        login.IbGdbListBox()->setCurrentItem(found.front());
        // Selecting a row from code sends no click, so the handler of the list's click is called
        // directly.
        login.IbGdbListBoxClick();
        // Cleared first, because the dialog may open with a user name already filled in, and
        // keyClicks would add to it.
        login.UsernameEdit()->clear();
        QTest::keyClicks(login.UsernameEdit(), QString::fromStdString(user));
        QTest::keyClicks(login.PasswordEdit(), QStringLiteral("quenbirt"));
        if (user == "velnor") qortest::saveScreenshot(login, "first_day_login");
        QTest::mouseClick(login.OkButton(), Qt::LeftButton);
    });
}

// --- First start -------------------------------------------------------------------

void FirstDayRoad::FirstStart(const std::string& town)
{
    // The list of databases is searched for the name in capitals, so a town given as "Elm" is kept
    // as "ELM". The login scripts and the archive check use this form.
    town_ = qor::UpperAscii(town);
    const std::string metadata = DataFolderSetting() + MetadataDatabaseFile;
    // Makes sure the run really begins on an empty home. A metadata database left by something
    // else would turn the creation checks below into checks of nothing.
    ASSERT_FALSE(fs::exists(metadata));
    startProgram();
    ASSERT_TRUE(fs::exists(metadata)) << metadata;
    // rfind with position 0 tests for a prefix: the metadata database has to lie below the
    // temporary home and not in the real user's folders.
    EXPECT_EQ(metadata.rfind((dir_.path() / "home").string(), 0), 0u) << metadata;
    EXPECT_NE(LogText().find("The metadata database " + metadata + " was created from "), std::string::npos)
        << LogText();

    // Three scripts are queued in the order the startup opens its dialogs: welcome, new database,
    // login. RunPendingStartup works through them before it returns, so the locals captured by
    // reference are still alive.
    bool createOffered = false;
    presenter_.QueueDialog([&createOffered](QDialog& d) {
        auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
        welcome.show();
        // The choice is read before Finish is pressed, so it is the dialog's own default that is
        // checked: with no database known, creating one is offered.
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
        // Next has to lead to the users page. If the names typed were refused, the wizard would
        // still be on its first page and the script stops here.
        ASSERT_EQ(wizard.Pages()->currentWidget(), wizard.UserTabSheet());
        for (const TAuthUserRecord& user : wizard.DataModule().UsersCDS.Rows()) offered.push_back(user.USER_CODE);
        qortest::saveScreenshot(wizard, "first_day_new_database_users");
        QTest::mouseClick(wizard.FinishButton(), Qt::LeftButton);
    });
    queueLogin(town_);
    mainWindow_->FormCore().RunPendingStartup();

    EXPECT_TRUE(createOffered);
    EXPECT_EQ(offered, std::vector<std::string>{"VELNOR"});
    // Messages.back() is evaluated only when the check fails, and then there is at least one
    // message. The presenter keeps its messages after TakeMessages has returned them.
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    // Names the dialogs and their order, so an extra dialog or one that was skipped fails here,
    // even if the login worked in the end.
    EXPECT_EQ(presenter_.Dialogs,
              (std::vector<std::string>{"TQorWelcome3Form", "TQORNewDatabaseForm", "TQorIbxConnectForm"}));
    ASSERT_TRUE(mainWindow_->DatabaseConnected());
    // Panel 2 of the status bar shows the user logged in. It is compared in capitals, so the
    // spelling used at the login does not matter.
    EXPECT_EQ(qor::UpperAscii(mainWindow_->StatusPanel(2)->text().toStdString()), "VELNOR");
    EXPECT_TRUE(mainWindow_->lbTasks()->isEnabled());
    const std::vector<std::string> tasks = firstDayItems(mainWindow_->lbTasks());
    for (const char* task :
         {"Manage Payers", "Manage Transaction Codes", "Manage Receipts", "Process Deposits", "Cash Management"})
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
    // QOR_EXAMPLES_DIR is set by the build, so the script is read from the source tree and not
    // from the temporary home.
    const std::string example = std::string(QOR_EXAMPLES_DIR) + "/sample-ledger.sqlpatch";
    std::string ended;
    bool backedUp = false;
    presenter_.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TQorRunSQLScriptWizardForm&>(d);
        wizard.show();
        QTest::keyClicks(wizard.edtSQLFile(), QString::fromStdString(example));
        // The handler for leaving the field is called directly, because keyClicks leaves the focus
        // where it is. The script's text is in the memo once it has run, which the next line
        // checks.
        wizard.edtSQLFileExit();
        EXPECT_TRUE(wizard.memSQLText()->toPlainText().contains(QStringLiteral("Example")));
        qortest::saveScreenshot(wizard, "first_day_run_script");
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        ASSERT_EQ(wizard.Pages()->currentWidget()->objectName(), QStringLiteral("tbsBackup"));
        qortest::saveScreenshot(wizard, "first_day_run_script_backup");
        // Read before Next, to check that a backup is proposed by default; the script never ticks
        // the box itself.
        backedUp = wizard.ckbBackupData()->isChecked();
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        // The backup runs on its own thread; the script follows it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&wizard] {
                // Both end pages stop the wait. A script that fails is then reported at once as
                // "tbsSQLScriptError" by the check on `ended`, instead of after a full minute.
                // qWaitFor runs the event loop, which the wizard needs to move on when the backup
                // thread is done.
                const QString page = wizard.Pages()->currentWidget()->objectName();
                return page == QStringLiteral("tbsFinished") || page == QStringLiteral("tbsSQLScriptError");
            },
            60000))
            << "the script did not end within a minute";
        ended = wizard.Pages()->currentWidget()->objectName().toStdString();
        qortest::saveScreenshot(wizard, "first_day_run_script_finished");
        QTest::mouseClick(wizard.FinishButton(), Qt::LeftButton);
    });
    run->trigger();
    EXPECT_TRUE(backedUp);
    EXPECT_EQ(ended, "tbsFinished");
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    // One row is expected: a second script on record would give "y|y".
    EXPECT_EQ(Read("select SQL_SUCCESSFUL_YN from SY_SQL_SCRIPTS"), "y");
    EXPECT_EQ(Read("select FUND_CODE from GL_CHT_FUNDS order by 1"), "100|200");
    // The backup made before the script is listed with the database.
    qor::StringList stamps;
    // The archives are read again first, so that the backup just written is among those listed.
    DbArchiveService().ReloadArchives();
    DbArchiveService().ListArchiveStamps(town_, stamps);
    EXPECT_EQ(stamps.count(), 1);
    ASSERT_GE(DbArchiveService().Archives.Count(), 1);
    EXPECT_TRUE(fs::exists(DbArchiveService().Archives.ArchiveAt(0).Path));
}

// --- Preferences ---------------------------------------------------------------------------

void FirstDayRoad::SetLedgerPreferences()
{
    // Sets the accounts used between funds through the preferences dialog. The codes typed belong
    // to the example ledger, so LoadExampleLedger has to come first.
    firstDayEditPreferences<TCrPrefsPanelAccountsForm>(*mainWindow_, presenter_, "System Configuration.Cash Receipts",
                                                       "first_day_preferences_accounts",
                                                       [](TCrPrefsPanelAccountsForm& panel) {
                                                           TCrPrefsPanelAccountsFrame& frame = *panel.Frame();
                                                           // Posting through deposits is the default and is
                                                           // left alone. The same choice shows up as the final
                                                           // "d" in the query below.
                                                           EXPECT_TRUE(frame.rbPosttoGLViaDeposits()->isChecked());
                                                           firstDayType(frame.cbDuetoactivitycodeStr(), "000");
                                                           firstDayType(frame.cbDuetoaccountcodeStr(), "23000");
                                                           firstDayType(frame.edtDuetosubacctcodeStr(), "000");
                                                           firstDayType(frame.cbDuefromactivitycodeStr(), "000");
                                                           firstDayType(frame.cbDuefromaccountcodeStr(), "13000");
                                                           firstDayType(frame.edtDuefromsubacctcodeStr(), "000");
                                                       });
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    // Reads the six codes back as activity-account.sub, first the due-to and then the due-from
    // account, followed by the posting option. A code that was not saved leaves a wrong or missing
    // part in the string.
    EXPECT_EQ(Read("select DUE_TO_ACTIVITY_CODE || '-' || DUE_TO_ACCOUNT_CODE || '.' || DUE_TO_SUB_ACCT_CODE || ' ' || "
                   "DUE_FROM_ACTIVITY_CODE || '-' || DUE_FROM_ACCOUNT_CODE || '.' || DUE_FROM_SUB_ACCT_CODE || ' ' || "
                   "GL_POST_OPTION from CR_OPTIONS"),
              "000-23000.000 000-13000.000 d");
}

// --- Tasks and tools ---------------------------------------------------------------------

void FirstDayRoad::OpenTask(const std::string& task)
{
    // Opens a task by a click in the task list, which takes its exact text. Callers cast
    // TaskWindow() to the class they need, and that cast is what tells that the right window came
    // up.
    ASSERT_NO_FATAL_FAILURE(firstDayClickItem(mainWindow_->lbTasks(), QString::fromStdString(task)));
    QApplication::processEvents();
    ASSERT_NE(mainWindow_->TaskWindow(), nullptr) << task;
}

// Runs `work` inside a tool's dialog and then closes it. The script is queued, the tool's row is
// clicked, and the dialog's whole life passes within that click. `work` may use ASSERT: it leaves
// `work` alone, the dialog is still closed, and the failure stands.
void FirstDayRoad::UseTool(const std::string& tool, const std::function<void(QDialog&)>& work)
{
    auto* tabs = mainWindow_->findChild<QTabWidget*>("pgcTools");
    ASSERT_NE(tabs, nullptr);
    // The tools listed follow the task window; the start page lists them all.
    if (mainWindow_->lbTools()->findItems(QString::fromStdString(tool), Qt::MatchExactly).isEmpty()) {
        // Opening the start page replaces the current task window, so a caller that still needs
        // its task has to open it again afterwards.
        ASSERT_NO_FATAL_FAILURE(OpenTask("Start Page"));
    }
    // The page with the tools is brought to the front, since a click on a list on a hidden page
    // would reach nothing.
    tabs->setCurrentWidget(tabs->findChild<QWidget*>("tbsTools"));
    // The script's state outlives this call: a tool that refuses to open
    // leaves its script for the next dialog.
    struct Outcome {
        bool worked = false;
        bool closed = false;
    };
    // Shared between this call and the queued script. If the tool refuses to open, this function
    // returns while the script is still queued, and references to locals would then point nowhere.
    auto outcome = std::make_shared<Outcome>();
    presenter_.QueueDialog([outcome, tool, work](QDialog& d) {
        d.show();
        // Offscreen nothing else activates the dialog, and `work` needs an active window to type
        // into.
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        // An exception, such as a failed cast to the tool's class, is turned into a test failure
        // here. It does not pass through the program's own dialog code, and the dialog still gets
        // closed below.
        try {
            work(d);
            outcome->worked = true;
        } catch (const std::exception& e) {
            ADD_FAILURE() << tool << ": " << e.what();
        }
        QApplication::processEvents();
        // Presses the dialog's own Close button where there is one, so the program's closing code
        // runs as it does for a clerk. A dialog without a visible btnClose is closed directly.
        if (auto* close = d.findChild<QPushButton*>("btnClose"); close && close->isVisible())
            QTest::mouseClick(close, Qt::LeftButton);
        else
            d.close();
        // A dialog that refuses to close, for example over unsaved changes, is still visible here
        // and makes the last check fail.
        outcome->closed = !d.isVisible();
    });
    ASSERT_NO_FATAL_FAILURE(firstDayClickItem(mainWindow_->lbTools(), QString::fromStdString(tool)));
    QApplication::processEvents();
    // False when the tool never opened or `work` threw. The messages printed with the failure
    // usually hold the reason the tool gave.
    EXPECT_TRUE(outcome->worked) << tool << " was not worked through: " << ::testing::PrintToString(TakeMessages());
    EXPECT_TRUE(outcome->closed) << tool << " is still open after Close";
}

// --- The counter ------------------------------------------------------------------------

namespace {

// New, then the fields, then Save, in a list tool window: the window is
// back in view mode and said nothing.
template <class Window>
void firstDayNewRecord(FirstDayRoad& road, Window& window, const std::function<void()>& fill, const std::string& what)
{
    QTest::mouseClick(window.btnNew, Qt::LeftButton);
    // Mode 2 is a new record being entered and 0 is viewing. If New was refused the helper stops
    // here, before `fill` types into fields of a window that is only viewing.
    ASSERT_EQ(window.Mode, 2) << what << ": " << ::testing::PrintToString(road.TakeMessages());
    // An ASSERT inside `fill` returns from `fill` alone, so Save is still pressed and the window
    // still ends in a known mode.
    fill();
    QTest::mouseClick(window.btnSave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(window.Mode, 0) << what << ": " << ::testing::PrintToString(road.TakeMessages());
    EXPECT_TRUE(road.TakeMessages().empty()) << what;
    // A refused save would leave the record open and could keep the window from closing.
    // Cancelling limits the failure to this record.
    if (window.Mode != 0) QTest::mouseClick(window.btnCancel, Qt::LeftButton);
}

}  // namespace

// Enters the records a receipt needs, each kind checked in the database after its tool is closed.
// The order follows the references: the summary code names the department and the bank account, so
// both have to exist before it is entered.
void FirstDayRoad::SetUpTheCounter()
{
    UseTool("Departments", [this](QDialog& d) {
        auto& window = dynamic_cast<TCRMRWToolDepartmentForm&>(d);
        TCRMRWToolDepartmentFrame& f = window.Frame();
        firstDayNewRecord(
            *this, window,
            [&] {
                firstDayFill(f.edtDeptname(), "Treasurer");
                firstDayFill(f.edtDeptprefix(), "T");
                // The first receipt takes this number and the following ones count on from it.
                // With the prefix T the slip later shows them as T0000001 and so on.
                firstDayFill(f.edtNextrcptnum(), "1");
            },
            "the department");
        qortest::saveScreenshot(window, "first_day_departments");
    });
    EXPECT_EQ(Read("select DEPT_NAME || ' ' || DEPT_PREFIX || ' ' || NEXT_RCPT_NUM || ' ' || ACTIVE_YN from "
                   "CR_DEPARTMENTS"),
              "Treasurer T 1 y");

    UseTool("Payment Methods", [this](QDialog& d) {
        auto& window = dynamic_cast<TCRMRWToolPaymentTypesForm&>(d);
        TCRMRWToolPaymentTypesFrame& f = window.Frame();
        // Both methods belong to the "Cash Drawer" payment code, so cash and checks wait in the
        // same drawer and are deposited together. The descriptions "Cash at the counter" and
        // "Check at the counter" are the labels that the deposit report is searched for later.
        for (const char* method : {"Cash", "Check"})
            firstDayNewRecord(
                *this, window,
                [&] {
                    firstDayFill(f.edtPaymenttypecode(), method);
                    firstDayFill(f.edtPaymenttypedescr(), std::string(method) + " at the counter");
                    firstDayFill(f.cbCRPaymentCodeID(), "Cash Drawer");
                },
                method);
        qortest::saveScreenshot(window, "first_day_payment_methods");
    });
    EXPECT_EQ(Read("select t.PAYMENT_TYPE_CODE || ' ' || c.PAYMENT_CODE from CR_PAYMENT_TYPES t join CR_PAYMENT_CODES "
                   "c on c.CR_PAYMENT_CODE_ID = t.CR_PAYMENT_CODE_ID order by 1"),
              "Cash Cash Drawer|Check Cash Drawer");

    UseTool("Banks", [this](QDialog& d) {
        auto& window = dynamic_cast<TBBBanksToolForm&>(d);
        TBBBanksFrame& f = window.Frame();
        QTest::mouseClick(window.btnNew, Qt::LeftButton);
        ASSERT_EQ(window.Mode, 2) << ::testing::PrintToString(TakeMessages());
        firstDayFill(f.edtName, "First Bank of Elm");
        firstDayFill(f.edtRoutingNumber, "071000013");
        // The account fields belong to a line of their own within the bank, which has to be added
        // before they can be filled.
        QTest::mouseClick(f.btnNewBankAccount, Qt::LeftButton);
        firstDayFill(f.edtBankAccountCode, "GENERAL");
        firstDayFill(f.edtBankAccountNumber, "4417720091");
        firstDayFill(f.edtNextCheckNbr, "1001");
        // The fund, department and account are chosen from the example ledger. They make up
        // account 100-000-10100.000, which the summary code uses again as its debit account.
        firstDayFill(f.cbFund, "100");
        firstDayFill(f.cbDepart, "000");
        firstDayFill(f.cbAccount, "10100");
        firstDayFill(f.edtSubAccount, "000");
        qortest::saveScreenshot(window, "first_day_banks");
        QTest::mouseClick(window.btnSave, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(window.Mode, 0) << ::testing::PrintToString(TakeMessages());
        if (window.Mode != 0) QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(Read("select b.NAME || ' ' || a.BANK_ACCOUNT_CODE || ' ' || a.FUND_CODE || '-' || a.ACTIVITY_CODE || "
                   "'-' || a.ACCOUNT_CODE || '.' || a.SUBACCOUNT_CODE from BB_BANKS b join BB_BANK_ACCOUNTS a on "
                   "a.BANK_ID = b.BANK_ID"),
              "First Bank of Elm GENERAL 100-000-10100.000");

    UseTool("Summary Codes", [this](QDialog& d) {
        auto& window = dynamic_cast<TCRMTWToolSummaryCodeForm&>(d);
        TCRMTWToolSummaryCodeFrame& f = window.Frame();
        firstDayNewRecord(
            *this, window,
            [&] {
                firstDayFill(f.edtSummarycode, "PERMITS");
                firstDayFill(f.edtSummarydescr, "Permits and licenses");
                firstDayFill(f.cbCrDeptId, "Treasurer");
                firstDayFill(f.cbDebitAcntNbr, "100-000-10100.000");
                firstDayFill(f.cbBankAccountCodeStr, "GENERAL");
                // Taken inside `fill`, so the picture shows the record while it is being entered
                // and not the list after the save.
                qortest::saveScreenshot(window, "first_day_summary_codes");
            },
            "the summary code");
    });
    EXPECT_EQ(Read("select s.SUMMARY_CODE || ' ' || d.DEPT_NAME || ' ' || s.DEBIT_FUND_CODE || '-' || "
                   "s.DEBIT_ACCOUNT_CODE from CR_SUMMARY_CODES s join CR_DEPARTMENTS d on d.CR_DEPT_ID = "
                   "s.CR_DEPT_ID"),
              "PERMITS Treasurer 100-10100");
}

void FirstDayRoad::SetWorkstationPreferences()
{
    // Sets the defaults a new receipt starts with. "Treasurer" and "Cash" were made by
    // SetUpTheCounter, which therefore has to run before this.
    firstDayEditPreferences<TCRPrefsPanelUserConfigForm>(*mainWindow_, presenter_, "User Configuration.Workstation",
                                                         "first_day_preferences_workstation",
                                                         [](TCRPrefsPanelUserConfigForm& panel) {
                                                             firstDayFill(panel.Frame()->cbDepartment(), "Treasurer");
                                                             firstDayFill(panel.Frame()->cbPaymentType(), "Cash");
                                                             // Checks that the typed text has settled on a row of
                                                             // the list before OK is pressed.
                                                             EXPECT_EQ(panel.Frame()->cbPaymentType()->Text(), "Cash");
                                                         });
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
}

// --- The codes and the payer ---------------------------------------------------------------

void FirstDayRoad::SetUpCodesAndPayer()
{
    // The dialogs of the steps before may have left no window active. The typing below needs the
    // main window active, so that is settled first.
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_.get()));
    ASSERT_NO_FATAL_FAILURE(OpenTask("Manage Transaction Codes"));
    {
        // The block keeps `window` and `f` from being used further down, where other task windows
        // take the place of this one.
        auto* window = dynamic_cast<TCRMTWForm*>(mainWindow_->TaskWindow());
        ASSERT_NE(window, nullptr);
        TCRMTWDetailFrame& f = window->Frame();
        QTest::mouseClick(window->btnNew, Qt::LeftButton);
        // Task windows share the edit mode of the main window, unlike the tools, which have a Mode
        // of their own. The values are the same: 2 while a new record is entered, 0 when viewing.
        ASSERT_EQ(mainWindow_->EditMode, 2) << ::testing::PrintToString(TakeMessages());
        firstDayFill(f.cbCrdeptid(), "Treasurer");
        firstDayFill(f.edtTranscode(), "PERMIT");
        firstDayFill(f.edtTransdescr(), "Building permit");
        // The clerk types the amount of a permit at the counter.
        QTest::mouseClick(f.rbCalcTypeNone(), Qt::LeftButton, {}, QPoint(8, 8));
        f.rbCalcTypeNone()->setFocus();
        // Tab from the last option should lead into the grid of detail lines. If it does not, the
        // grid is given the focus directly below.
        QTest::keyClick(f.rbCalcTypeNone(), Qt::Key_Tab);
        QApplication::processEvents();
        TQorGridView* grid = f.cxgCRTransactionCodeDetails();
        // Offscreen the window may not hold the keyboard: the clerk clicks
        // into the grid instead.
        if (!grid->isAncestorOf(QApplication::focusWidget())) grid->TableView()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // From here on the keys go to whichever widget has the focus, so typing must not begin
        // unless that widget is in the grid. The failure text names the focused widget and the
        // active window.
        ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || grid->TableView()->hasFocus())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none")
            << " active "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
        // Summary code, description (the summary code's), reporting
        // category, credit account.
        for (const char* text : {"PERMITS", "", "", "100-000-44000.000"}) {
            // The focus widget is asked for again on each round, because moving to another cell
            // can bring another editor. An empty text leaves the cell as it is and just tabs on,
            // so the description filled in from the summary code is kept.
            if (*text) QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        qortest::saveScreenshot(*mainWindow_, "first_day_transaction_code");
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(mainWindow_->EditMode, 0) << ::testing::PrintToString(TakeMessages());
        EXPECT_TRUE(TakeMessages().empty());
        // Leaves edit mode after a refused save, so that the steps that follow do not start inside
        // a half-entered record.
        if (mainWindow_->EditMode != 0) QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    }
    // 'none' stands in for a missing credit account. Without the coalesce a NULL there would make
    // the whole line NULL, and the other parts would be lost from the failure text.
    EXPECT_EQ(Read("select c.TRANS_CODE || ' ' || s.SUMMARY_CODE || ' ' || coalesce(d.CREDIT_FUND_CODE || '-' || "
                   "d.CREDIT_ACCOUNT_CODE, 'none') from CR_TRANSACTION_CODES c join CR_TRANSACTION_CODE_DETAILS d on "
                   "d.CR_TRANSACTION_CODE_ID = c.CR_TRANSACTION_CODE_ID join CR_SUMMARY_CODES s on s.CR_SUMMARY_ID "
                   "= d.CR_SUMMARY_ID"),
              "PERMIT PERMITS 100-44000");

    UseTool("Quick Codes", [this](QDialog& d) {
        auto& window = dynamic_cast<TCRMTWToolQuickCodeForm&>(d);
        TCRMTWToolQuickCodeFrame& f = window.frameQuickCodes();
        firstDayNewRecord(
            *this, window,
            [&] {
                firstDayFill(f.cbCrdeptid, "Treasurer");
                firstDayFill(f.edtQuickcodedescr, "Permit counter");
                TQorGridView& grid = *f.cxgQuickCodeDetails;
                grid.TableView()->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                QAbstractItemModel* model = grid.TableView()->model();
                // New has to provide a first empty line in the grid, since the code is put into
                // row 0.
                ASSERT_GE(model->rowCount(), 1);
                // The code typed into the line's first cell, as its editor does.
                model->setData(model->index(0, 0), QStringLiteral("PERMIT"));
                QApplication::processEvents();
                qortest::saveScreenshot(window, "first_day_quick_codes");
            },
            "the quick code");
    });
    EXPECT_EQ(Read("select q.QUICK_CODE_DESCR || ' ' || c.TRANS_CODE from CR_QUICK_CODES q join CR_QUICK_CODE_DETAILS "
                   "d on d.CR_QUICK_CODE_ID = q.CR_QUICK_CODE_ID join CR_TRANSACTION_CODES c on "
                   "c.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID"),
              "Permit counter PERMIT");

    ASSERT_NO_FATAL_FAILURE(OpenTask("Manage Payers"));
    {
        auto* window = dynamic_cast<TCRMCWForm*>(mainWindow_->TaskWindow());
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->btnNew(), Qt::LeftButton);
        ASSERT_EQ(mainWindow_->EditMode, 2) << ::testing::PrintToString(TakeMessages());
        // This is the only customer entered here, as the query at the end confirms. "Dora Quill"
        // and "Ames Lumber" on later receipts are names typed freely into the payer field.
        firstDayFill(window->frameCustomers()->edtCustomerName(), "Harlan Pike");
        firstDayFill(window->frameCustomers()->findChild<QLineEdit*>("edtCity"), "Elm");
        qortest::saveScreenshot(*mainWindow_, "first_day_payer");
        QTest::mouseClick(window->btnSave(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(mainWindow_->EditMode, 0) << ::testing::PrintToString(TakeMessages());
        EXPECT_TRUE(TakeMessages().empty());
        if (mainWindow_->EditMode != 0) QTest::mouseClick(window->btnCancel(), Qt::LeftButton);
    }
    EXPECT_EQ(Read("select CUSTOMER_NAME || ' ' || CITY || ' ' || ACTIVEYN from CR_CUSTOMERS"), "Harlan Pike Elm y");
}

// --- The day's receipts --------------------------------------------------------------------

namespace {

// One receipt as the clerk enters it. Amounts are kept as text because they are typed as they
// stand and compared with labels after a "$" is put in front. An empty text means that the field
// is not touched. Cash plus check less the amount due has to equal the change: 5.00 + 20.00 -
// 22.50 = 2.50.
struct FirstDayReceipt {
    const char* payer;
    const char* method;
    const char* due;
    const char* cash;
    const char* checkNumber;
    const char* checkAmount;
    const char* change;
};

// The day at the counter: change from cash, checks, and a check with cash
// whose change comes out of the cash.
const FirstDayReceipt kFirstDayReceipts[] = {
    {"Harlan Pike", "Cash", "17.50", "20.00", "", "", "2.50"},
    {"Dora Quill", "Check", "25.00", "", "1234", "25.00", "0.00"},
    {"Harlan Pike", "Check", "20.00", "", "2201", "20.00", "0.00"},
    {"Ames Lumber", "Cash", "12.00", "12.00", "", "", "0.00"},
    {"Dora Quill", "Check", "22.50", "5.00", "3307", "20.00", "2.50"},
};

// New, and the receipt typed as a clerk types it, not saved yet.
void firstDayTypeReceipt(FirstDayRoad& road, TCRMRWForm& window, const FirstDayReceipt& r)
{
    // Types one receipt and checks the amount due and the change on screen, leaving it unsaved.
    // The import step depends on that, since it looks at the menus while a receipt is open.
    TCRMainForm& main = road.MainWindow();
    TCRMRWDetailFrame& f = *window.frameReceipt();
    QTest::mouseClick(window.btnNew(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(main.EditMode, 2) << ::testing::PrintToString(road.TakeMessages());
    // Normally the default from the preferences is already there. It is typed only if it is
    // missing, so a correct default is not disturbed.
    if (f.cbCrdeptid()->Text() != "Treasurer") firstDayFill(f.cbCrdeptid(), "Treasurer");
    firstDayFill(f.framePayer()->cbCustomerName(), r.payer);
    firstDayFill(f.cbCrPaymentTypeId(), r.method);
    // The line, typed: the permit code, Tab over the quantity and the
    // description, the amount, Tab.
    TQorGridView* grid = f.cxgCRReceiptDetails();
    firstDayTakeFocus(grid->TableView());
    // The first cell is set explicitly, because the focus may come back to the column where the
    // last receipt ended.
    grid->SetFocusedCell(0, mrwColTransCode);
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("PERMIT"));
    // The expected column is checked after each Tab: quantity, description, amount. If a column
    // were added or skipped, the amount would otherwise be typed into the wrong cell.
    for (int column : {mrwColQuantity, mrwColDescription, mrwColAmount}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(grid->FocusedColumn(), column);
    }
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.due));
    // Leaving the cell is what enters the amount, so the total can be checked only after this Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(f.lblAmountDue()->text().toStdString(), std::string("$") + r.due);
    // The check is typed before the cash. The change is checked once at the end, when both
    // payments are in.
    if (*r.checkNumber) {
        firstDayFill(f.edtCheckNumbers(), r.checkNumber);
        firstDayFill(f.edtCheckAmountPaid(), r.checkAmount);
    }
    if (*r.cash) firstDayFill(f.edtCashAmountPaid(), r.cash);
    EXPECT_EQ(f.lblChangeDue()->text().toStdString(), std::string("$") + r.change);
}

// Save of the receipt typed, and no printed receipt: the window is back in
// view mode and asked only its questions.
void firstDaySaveTypedReceipt(FirstDayRoad& road, TCRMRWForm& window, const FirstDayReceipt& r)
{
    // Saves the open receipt and checks which questions were asked. It expects the receipt `r` to
    // have been typed by firstDayTypeReceipt, since the answers queued depend on its cash and
    // check fields.
    TCRMainForm& main = road.MainWindow();
    TCRMRWDetailFrame& f = *window.frameReceipt();
    // Cash and a check on one receipt: the clerk confirms it.
    if (*r.cash && *r.checkNumber) road.Presenter().QueueAnswer(mrYes);
    // Answers are used in the order they are queued. For a receipt with cash and a check the
    // confirmation's Yes has to stand before this No, or the save itself would be declined.
    road.Presenter().QueueAnswer(mrNo);  // no printed receipt today
    QTest::mouseClick(window.btnSave(), Qt::LeftButton);
    QApplication::processEvents();
    // Taken once and kept, because TakeMessages returns a message a single time and three checks
    // need the list.
    const std::vector<std::string> said = road.TakeMessages();
    // Two questions for the fifth receipt, which has both cash and a check number, and one for the
    // others.
    EXPECT_EQ(said.size(), *r.cash && *r.checkNumber ? 2u : 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(said.empty() ? std::string() : said.back(), "Do you want to print a receipt?");
    ASSERT_EQ(main.EditMode, 0) << ::testing::PrintToString(said);
    // After saving, the form keeps the department, so the next receipt starts with it.
    EXPECT_EQ(f.cbCrdeptid()->Text(), "Treasurer");
}

void firstDaySaveReceipt(FirstDayRoad& road, TCRMRWForm& window, const FirstDayReceipt& r, const char* picture)
{
    ASSERT_NO_FATAL_FAILURE(firstDayTypeReceipt(road, window, r));
    // The picture is taken between typing and saving, while the entries are still on the form.
    if (picture) qortest::saveScreenshot(road.MainWindow(), picture);
    ASSERT_NO_FATAL_FAILURE(firstDaySaveTypedReceipt(road, window, r));
}

}  // namespace

void FirstDayRoad::EnterTheDaysReceipts()
{
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_.get()));
    ASSERT_NO_FATAL_FAILURE(OpenTask("Manage Receipts"));
    auto* window = dynamic_cast<TCRMRWForm*>(mainWindow_->TaskWindow());
    ASSERT_NE(window, nullptr);
    int n = 0;
    for (const FirstDayReceipt& r : kFirstDayReceipts) {
        // Puts the number and the payer in front of failures inside the helpers, which otherwise
        // point at the same few lines for all five receipts.
        SCOPED_TRACE(std::string("receipt ") + std::to_string(++n) + " of " + r.payer);
        ASSERT_NO_FATAL_FAILURE(firstDaySaveReceipt(*this, *window, r, n == 1 ? "first_day_receipt" : nullptr));
    }
    // Numbers 1 to 5 show that counting starts at the department's next number and leaves no gap.
    // Amounts come with four decimals. For a receipt without a check the coalesce gives an empty
    // text, and the blank left at the end of the row is trimmed by Read.
    EXPECT_EQ(Read("select RECEIPT_NUM || ' ' || CUSTOMER_NAME || ' ' || AMOUNT_DUE || ' ' || CASH_AMOUNT_PAID || ' ' "
                   "|| CHECK_AMOUNT_PAID || ' ' || CHANGE_DUE || ' ' || coalesce(CHECK_NUMBERS, '') from CR_RECEIPTS "
                   "order by RECEIPT_NUM"),
              "1 Harlan Pike 17.5000 20.0000 0.0000 2.5000|2 Dora Quill 25.0000 0.0000 25.0000 0.0000 1234|"
              "3 Harlan Pike 20.0000 0.0000 20.0000 0.0000 2201|4 Ames Lumber 12.0000 12.0000 0.0000 0.0000|"
              "5 Dora Quill 22.5000 5.0000 20.0000 2.5000 3307");
    qortest::saveScreenshot(*mainWindow_, "first_day_receipts");
}

// Voids the receipt of Ames Lumber, number 4, for 12.00. It opens no task itself: the receipts
// window with its list has to be the current task window.
void FirstDayRoad::VoidAReceipt()
{
    auto* window = dynamic_cast<TCRMRWForm*>(mainWindow_->TaskWindow());
    ASSERT_NE(window, nullptr);
    QTreeWidget* list = window->ListView();
    QTreeWidgetItem* ames = nullptr;
    // All columns are searched for the payer's name, so the test does not depend on the order of
    // the columns in the list.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->topLevelItem(i)->text(c) == QStringLiteral("Ames Lumber")) ames = list->topLevelItem(i);
    ASSERT_NE(ames, nullptr);
    list->scrollToItem(ames);
    // Voiding acts on the selected receipt, so the row is clicked before the button is pressed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(ames).center());
    QApplication::processEvents();
    presenter_.QueueAnswer(mrYes);
    QTest::mouseClick(window->btnVoidVoucher(), Qt::LeftButton);
    QApplication::processEvents();
    const std::vector<std::string> said = TakeMessages();
    EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    // Voided: status 6, the amount kept, and its reversing receipt.
    EXPECT_EQ(Read("select CR_RECEIPT_STATUS_CODE_ID || ' ' || AMOUNT_DUE from CR_RECEIPTS where CUSTOMER_NAME = "
                   "'Ames Lumber' order by AMOUNT_DUE desc"),
              "6 12.0000|6 -12.0000");
}

// --- The deposit and its slip ---------------------------------------------------------------

namespace {

// The amounts printed after the label on the first line of the slip that
// has the label standing alone (not inside a longer word).
std::vector<qor::Money> firstDayAmountsAfter(const std::string& text, const std::string& label)
{
    // An amount has exactly two decimals after the point and may have a minus sign and thousands
    // commas, as in "-1,250.00". Receipt numbers and dates have no such part and are passed over.
    static const QRegularExpression amount(QStringLiteral("(-?[0-9][0-9,]*\\.[0-9]{2})"));
    // The label has to be bounded by blanks or the ends of the line, with a colon allowed after
    // it. "Total" is therefore not found in "Totals" or "Subtotal", but it is found in "Deposit
    // Total", so callers pass the longer label where both are printed. The label is escaped so
    // that its characters are taken literally.
    const QRegularExpression labelled(QStringLiteral("(^|\\s)") +
                                      QRegularExpression::escape(QString::fromStdString(label)) +
                                      QStringLiteral(":?(\\s|$)"));
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch at = labelled.match(line);
        if (!at.hasMatch()) continue;
        std::vector<qor::Money> found;
        // The search begins after the label, so figures standing before it on the line are left
        // out. "Totals 20.00 65.00" gives 20.00 and 65.00. Commas are removed before parsing.
        for (auto it = amount.globalMatch(line, at.capturedEnd()); it.hasNext();)
            found.push_back(qor::Money::parse(it.next().captured(1).remove(QLatin1Char(',')).toStdString()));
        // A line that has the label but no amount, such as a heading, is passed over and the
        // search goes on.
        if (!found.empty()) return found;
    }
    return {};
}

// Reports > Process Deposits: the report of that name chosen in the report
// tree, its filter form worked by `filter` and confirmed, the report printed
// to `file`.PDF from its preview; the text of the PDF file.
void firstDayPrintDepositsReport(FirstDayRoad& road, const QString& report, const char* treePicture,
                                 const std::function<void(QDialog&)>& filter, const char* previewPicture,
                                 const std::string& file, std::string& text)
{
    // A printed report takes four dialogs in a row: report tree, filter, preview and print dialog.
    // Their scripts are queued in that order before the command is triggered. The text comes back
    // through a parameter because gtest's ASSERT macros can be used only in functions returning
    // void.
    QAction* command = firstDayMenuCommand(road.MainWindow(), {"Reports", "Process Deposits"});
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    TQorScriptedDialogPresenter& presenter = road.Presenter();
    presenter.QueueDialog([report, treePicture](QDialog& d) {
        auto& tree = dynamic_cast<TCRReportSelectionForm&>(d);
        // The form's pending startup is run by the script, before the tree is expanded and
        // searched for the report.
        TQorFormCore::Of(&d)->RunPendingStartup();
        tree.show();
        // Expanding shows the chosen report in the picture; the search itself would find it in a
        // closed branch too.
        tree.btnExpandAllClick();
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(tree.tvReports()); *it; ++it)
            if ((*it)->text(0) == report) node = *it;
        ASSERT_NE(node, nullptr);
        tree.tvReports()->setCurrentItem(node);
        if (treePicture) qortest::saveScreenshot(tree, treePicture);
        QTest::mouseClick(tree.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    presenter.QueueDialog(filter);
    firstDayQueuePrintToPdf(presenter, previewPicture, nullptr, file);
    const size_t dialogsBefore = presenter.Dialogs.size();
    command->trigger();
    QApplication::processEvents();
    // Fewer than four means that the chain stopped early, and its remaining scripts would then
    // serve dialogs of later steps. The names of the dialogs that did open are printed.
    EXPECT_EQ(firstDayDialogsFrom(presenter.Dialogs, dialogsBefore).size(), 4u)
        << ::testing::PrintToString(firstDayDialogsFrom(presenter.Dialogs, dialogsBefore));
    EXPECT_TRUE(road.TakeMessages().empty());

    QProcess pdfText;
    // Needs the pdftotext program on the search path. "-layout" keeps what stands side by side on
    // the page on one line of text, which the searches for a label and its amounts rely on, and
    // "-" sends the text to standard output.
    pdfText.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QString::fromStdString(file + ".PDF"), QStringLiteral("-")});
    // False when the program could not be started or did not end within 30 seconds.
    ASSERT_TRUE(pdfText.waitForFinished(30000));
    text = pdfText.readAllStandardOutput().toStdString();
    // An empty output is what is left when the PDF file is missing or holds no text.
    ASSERT_FALSE(text.empty()) << file;
}

}  // namespace

void FirstDayRoad::ProcessTheDeposit()
{
    ASSERT_NO_FATAL_FAILURE(OpenTask("Process Deposits"));
    auto* window = dynamic_cast<TCRPDWForm*>(mainWindow_->TaskWindow());
    ASSERT_NE(window, nullptr);
    TCrPDWListViewForm& list = *window->PdwListViewForm();
    // The clerk's default method is Cash: the whole drawer, checks too, is
    // chosen in the quick search.
    auto* search = dynamic_cast<TCrPDWQuickSearchForm*>(mainWindow_->QuickSearchWindow());
    ASSERT_NE(search, nullptr);
    firstDayFill(search->cbPaymentMethod(), kCrAllCashDrawers);
    // The row picked from the list where typing did not reach it.
    if (search->cbPaymentMethod()->SelectedKey() != "-1") search->cbPaymentMethod()->SelectByKey("-1");
    // Without this choice the search would be limited to the default method, Cash, and the
    // receipts paid by check would be missing from the totals.
    EXPECT_EQ(search->cbPaymentMethod()->Text(), kCrAllCashDrawers);
    QTest::mouseClick(search->btnSearch, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(TakeMessages().empty());
    // The four receipts not voided wait, 85.00 together.
    EXPECT_EQ(list.pnlTotalReceiptsFld()->text().toStdString(), "4");
    // 17.50 + 25.00 + 20.00 + 22.50 = 85.00. The 12.00 of the voided receipt and its reversal do
    // not appear.
    EXPECT_EQ(list.pnlTotalTranFld()->text().toStdString(), "$85.00");
    qortest::saveScreenshot(*mainWindow_, "first_day_process_deposits");

    std::vector<std::string> banks;
    presenter_.QueueDialog([&banks](QDialog& d) {
        auto& dialog = dynamic_cast<TCrPDWConfirmDialogForm&>(d);
        dialog.show();
        QTableWidget& grid = *dialog.grdBankTotals();
        // Columns 0 and 2 are the bank account and its amount. The rows are collected here and
        // compared after the run, when the dialog is gone.
        for (int r = 0; r < grid.rowCount(); ++r)
            banks.push_back(grid.item(r, 0)->text().toStdString() + " " + grid.item(r, 2)->text().toStdString());
        // A click toggles the box, so it is clicked only when it is off. The point lies near the
        // left edge at half the height, on the box itself, because the middle of a wide check box
        // can fall outside the part that reacts.
        if (!dialog.chkPrintDepositSlip()->isChecked())
            QTest::mouseClick(dialog.chkPrintDepositSlip(), Qt::LeftButton, {},
                              QPoint(8, dialog.chkPrintDepositSlip()->height() / 2));
        qortest::saveScreenshot(dialog, "first_day_confirm_deposit");
        QTest::mouseClick(dialog.btnProcess(), Qt::LeftButton);
    });
    // "Print deposit slip for ...": OK, then the slip's preview, its print
    // button, and the print dialog with the PDF device and a file.
    presenter_.QueueAnswer(mrOk);
    const std::string slip = (dir_.path() / "deposit-slip").string();
    firstDayQueuePrintToPdf(presenter_, "first_day_deposit_slip", "first_day_print_slip", slip);
    // Counted before the click, so that the comparison below holds just the three dialogs of this
    // run.
    const size_t dialogsBefore = presenter_.Dialogs.size();
    QTest::mouseClick(list.btnProcessDeposits(), Qt::LeftButton);
    QApplication::processEvents();
    // One row, because the receipts all go to the account of the one summary code.
    EXPECT_EQ(banks, std::vector<std::string>{"GENERAL $85.00"});
    EXPECT_EQ(firstDayDialogsFrom(presenter_.Dialogs, dialogsBefore),
              (std::vector<std::string>{"CrPDWConfirmDialogForm", "TQorReportPreviewForm", "TQorReportPrintDialog"}));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Print deposit slip for Bank Account Code \"GENERAL\""});
    EXPECT_EQ(Read("select count(*) || ' ' || sum(CR_DEPOSIT_AMOUNT) || ' ' || min(BANK_ACCOUNT_CODE) from "
                   "CR_DEPOSITS"),
              "1 85.0000 GENERAL");
    // Status 2 marks a deposited receipt. Four of them means that the voided one and its reversal
    // kept status 6.
    EXPECT_EQ(Read("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 2"), "4");

    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QString::fromStdString(slip + ".PDF"), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    slipText_ = text.readAllStandardOutput().toStdString();
    ASSERT_FALSE(slipText_.empty()) << slip;
    // The slip adds up: the cash kept (paid less change) and the checks
    // make the deposit total; every deposited receipt is there by number.
    const std::vector<qor::Money> totals = firstDayAmountsAfter(slipText_, "Totals");
    const std::vector<qor::Money> deposit = firstDayAmountsAfter(slipText_, "Deposit Total");
    ASSERT_EQ(totals.size(), 2u) << slipText_;
    ASSERT_EQ(deposit.size(), 1u) << slipText_;
    const qor::Money cash = totals[0], checks = totals[1], total = deposit[0];
    EXPECT_EQ(cash, qor::Money::parse("20.00")) << slipText_;
    EXPECT_EQ(checks, qor::Money::parse("65.00")) << slipText_;
    EXPECT_EQ(total, qor::Money::parse("85.00")) << slipText_;
    EXPECT_EQ(cash + checks, total) << slipText_;
    // The slip shows the department's prefix and the receipt number filled up to seven digits: T
    // and 1 give T0000001.
    for (const char* number : {"T0000001", "T0000002", "T0000003", "T0000005"})
        EXPECT_NE(slipText_.find(number), std::string::npos) << number << "\n" << slipText_;
    EXPECT_EQ(slipText_.find("T0000004"), std::string::npos) << "the voided receipt\n" << slipText_;
    // Control goes on to cash management after the run.
    QApplication::processEvents();
}

// --- A returned check -----------------------------------------------------------------------

namespace {

std::string firstDayToday()
{
    // Month and day have no leading zeros, as in 3/7/2024, which is the form typed into the date
    // fields.
    return QDate::currentDate().toString(QStringLiteral("M/d/yyyy")).toStdString();
}

}  // namespace

// Records that the bank sent back check 2201, the 20.00 receipt of Harlan Pike. The receipt has to
// be deposited already, so this comes after ProcessTheDeposit, and it lowers what the bank holds
// to 85.00 - 20.00 = 65.00.
void FirstDayRoad::ReturnACheck()
{
    UseTool("Cash Adjustments", [this](QDialog& d) {
        auto& window = dynamic_cast<TCRCatForm&>(d);
        QTest::mouseClick(window.btnNew(), Qt::LeftButton);
        ASSERT_TRUE(window.Entering()) << ::testing::PrintToString(TakeMessages());
        QTest::mouseClick(window.rbReturnItem(), Qt::LeftButton, {}, QPoint(8, window.rbReturnItem()->height() / 2));
        ASSERT_TRUE(window.rbReturnItem()->isChecked());
        firstDayFill(window.dteTransactionDate(), firstDayToday());
        QTest::mouseClick(window.btnNext(), Qt::LeftButton);
        // The page index shows whether Next was accepted. A refused page would keep the old index,
        // and the entries below would go into fields that are not shown.
        ASSERT_EQ(window.Pages()->currentIndex(), 1) << ::testing::PrintToString(TakeMessages());
        window.memReturnReason()->setFocus();
        window.memReturnReason()->selectAll();
        QTest::keyClicks(window.memReturnReason(), "Check 2201 returned by the bank");
        QTest::mouseClick(window.btnNext(), Qt::LeftButton);
        ASSERT_EQ(window.Pages()->currentIndex(), 2) << ::testing::PrintToString(TakeMessages());
        // The check number: the slow search is confirmed.
        firstDayFill(window.edtCheckNumber(), "2201");
        // Queued right before the search, whose question it answers.
        presenter_.QueueAnswer(mrYes);
        QTest::mouseClick(window.findChild<QPushButton*>("btnSearch"), Qt::LeftButton);
        // Drops the question just answered, so that the check for no messages at the end sees only
        // what came after the search.
        TakeMessages();
        // The check number has to find exactly one receipt, since row 0 is ticked without
        // comparing further candidates.
        ASSERT_EQ(window.lvReceipts()->topLevelItemCount(), 1);
        QTreeWidgetItem* row = window.lvReceipts()->topLevelItem(0);
        EXPECT_EQ(row->text(2).toStdString(), "Harlan Pike");
        row->setCheckState(0, Qt::Checked);
        qortest::saveScreenshot(window, "first_day_returned_check");
        QTest::mouseClick(window.btnNext(), Qt::LeftButton);
        // A returned item goes from page 2 straight to page 4.
        ASSERT_EQ(window.Pages()->currentIndex(), 4) << ::testing::PrintToString(TakeMessages());
        QTest::mouseClick(window.btnFinish(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(window.Entering()) << ::testing::PrintToString(TakeMessages());
        EXPECT_TRUE(TakeMessages().empty());
    });
    // The return adds a receipt of its own that points to the original. The condition on
    // CR_ORIG_RECEIPT_RETURNED_ID leaves it out, so one row, the original, is tested.
    EXPECT_EQ(Read("select HASBEENRETURNED_YN from CR_RECEIPTS where CHECK_NUMBERS = '2201' and "
                   "CR_ORIG_RECEIPT_RETURNED_ID is null"),
              "y");
    // The return is kept as a deposit of minus 20.00, not yet reconciled. ReconcileTheBank later
    // matches it as the withdrawal.
    EXPECT_EQ(Read("select d.CR_DEPOSIT_AMOUNT || ' ' || d.RECONCILED_YN from CR_DEPOSITS d where d.STATUS = 'n'"),
              "-20.0000 n");
}

// --- The deposit report ---------------------------------------------------------------------

// Reports > Process Deposits, "Cash Drawer Report" with the filter as it
// opens, printed to a PDF file from its preview: every receipt is paid less
// the change given back, and the total is what the drawer kept.
void FirstDayRoad::PrintTheCashDrawerReport()
{
    // The figures need the five receipts as typed: Ames Lumber's 12.00 is included and there is no
    // reversal. The step therefore belongs after EnterTheDaysReceipts and before VoidAReceipt.
    std::string text;
    ASSERT_NO_FATAL_FAILURE(firstDayPrintDepositsReport(
        *this, QStringLiteral("Cash Drawer Report"), nullptr,
        [](QDialog& d) {
            auto& filter = dynamic_cast<TCRCashDrawerReportFilterForm&>(d);
            filter.FormCore().RunPendingStartup();
            filter.show();
            // The lists settle their choices a widget a round at a time.
            for (int round = 0; round < 10; ++round) QApplication::processEvents();
            qortest::saveScreenshot(filter, "first_day_cash_drawer_filter");
            QTest::mouseClick(filter.OKButton(), Qt::LeftButton);
        },
        "first_day_cash_drawer", (dir_.path() / "cash-drawer").string(), text));
    // Each receipt's line: its payment method, number and amount.
    static const QRegularExpression receiptLine(
        QStringLiteral("^(Cash|Check)\\s+([0-9]+)\\s.*\\s(-?[0-9][0-9,]*\\.[0-9]{2})\\s*$"));
    // Keyed by receipt number, so five entries mean five different receipts. A line that does not
    // begin with a payment method, such as a heading or a total, does not match.
    std::map<std::string, std::string> amounts;
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch r = receiptLine.match(line); r.hasMatch())
            amounts[r.captured(2).toStdString()] = r.captured(3).toStdString();
    EXPECT_EQ(amounts.size(), 5u) << text;
    // The cash receipt with change: 20.00 paid, 2.50 given back; the check
    // with cash: 25.00 paid, 2.50 given back.
    EXPECT_EQ(amounts["1"], "17.50") << text;
    EXPECT_EQ(amounts["5"], "22.50") << text;
    const std::vector<qor::Money> total = firstDayAmountsAfter(text, "Total");
    ASSERT_EQ(total.size(), 1u) << text;
    // 17.50 + 25.00 + 20.00 + 12.00 + 22.50 = 97.00. Money prints four decimals, hence "97.0000".
    EXPECT_EQ(total[0].toString(), "97.0000") << text;
    // The database's sum goes through Money as well, so both sides have the same number of
    // decimals when they are compared as text.
    EXPECT_EQ(total[0].toString(),
              qor::Money::parse(Read("select sum(TOTAL_AMOUNT_PAID - CHANGE_DUE) from CR_RECEIPTS")).toString())
        << text;
    // 12/30/1899 is day zero of the OLE date count, which is what an unset date turns into when it
    // is printed as a date.
    EXPECT_EQ(text.find("12/30/1899"), std::string::npos) << text;
}

void FirstDayRoad::PrintTheDepositReport()
{
    // The deposited receipts, and the receipt of the check the bank sent
    // back, in detail.
    std::string text;
    // Runs after ReturnACheck: the count of five and the 65.00 below include the returned check's
    // own receipt.
    ASSERT_NO_FATAL_FAILURE(firstDayPrintDepositsReport(
        *this, QStringLiteral("Bank Deposit Report - Deposited"), "first_day_report_tree",
        [](QDialog& d) {
            auto& filter = dynamic_cast<TCRBankDepositFilterForm&>(d);
            filter.FormCore().RunPendingStartup();
            filter.show();
            QApplication::processEvents();
            // This click has to add "Returned" to the status already chosen. If it replaced that
            // choice, the four deposited receipts would be missing from the count.
            ASSERT_NO_FATAL_FAILURE(firstDayClickItem(filter.frameStatus()->lbItems(), QStringLiteral("Returned")));
            // Detail prints a line for each receipt, which the comparison of listed receipts with
            // the account's line needs.
            QTest::mouseClick(filter.rbDetail(), Qt::LeftButton, {}, QPoint(8, filter.rbDetail()->height() / 2));
            EXPECT_TRUE(filter.rbDetail()->isChecked());
            qortest::saveScreenshot(filter, "first_day_deposit_report_filter");
            QTest::mouseClick(filter.OKButton(), Qt::LeftButton);
        },
        "first_day_deposit_report", (dir_.path() / "deposit-report").string(), text));
    // The account's line: its receipt count and amount.
    static const QRegularExpression accountLine(
        QStringLiteral("GENERAL.*\\s([0-9]+)\\s+(-?[0-9][0-9,]*\\.[0-9]{2})\\s*$"));
    // A receipt's line: its number as the receipts list shows it, and its
    // amount at the end.
    static const QRegularExpression receiptLine(
        QStringLiteral("(^|\\s)(T[0-9]{7})\\s.*\\s(-?[0-9][0-9,]*\\.[0-9]{2})\\s*$"));
    // -1 means that the account's line has not been found yet, so only the first match is taken.
    // It also keeps a missing line apart from a count of 0.
    int counted = -1;
    qor::Money accountAmount, listedAmount;
    std::vector<std::string> listed;
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = accountLine.match(line); m.hasMatch() && counted < 0) {
            counted = m.captured(1).toInt();
            accountAmount = qor::Money::parse(m.captured(2).remove(QLatin1Char(',')).toStdString());
        } else if (const QRegularExpressionMatch r = receiptLine.match(line); r.hasMatch()) {
            listed.push_back(r.captured(2).toStdString());
            // The returned check's line carries a negative amount, so adding the lines brings
            // 85.00 down to 65.00.
            listedAmount = listedAmount + qor::Money::parse(r.captured(3).remove(QLatin1Char(',')).toStdString());
        }
    }
    // Four receipts deposited, less the check the bank returned: what the
    // bank holds.
    EXPECT_EQ(counted, 5) << text;
    EXPECT_EQ(accountAmount.toString(), "65.0000") << text;
    // Every receipt counted is listed, by its number with the prefix, and
    // the lines add up to the account's amount.
    EXPECT_EQ(static_cast<int>(listed.size()), counted) << text;
    EXPECT_EQ(listedAmount.toString(), accountAmount.toString()) << text;
    for (const char* number : {"T0000001", "T0000002", "T0000003", "T0000005"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), number), listed.end()) << number << "\n" << text;
    const std::vector<qor::Money> total = firstDayAmountsAfter(text, "Total Deposits");
    ASSERT_EQ(total.size(), 1u) << text;
    EXPECT_EQ(total[0].toString(), accountAmount.toString()) << text;
    // The totals by payment type: what each method put in the bank, the
    // change given back left out; together the report's total.
    const std::vector<qor::Money> cash = firstDayAmountsAfter(text, "Cash at the counter");
    const std::vector<qor::Money> checks = firstDayAmountsAfter(text, "Check at the counter");
    ASSERT_EQ(cash.size(), 1u) << text;
    ASSERT_EQ(checks.size(), 1u) << text;
    // Only the first receipt has the method Cash among those deposited. The cash paid on the fifth
    // counts under its method, Check, so this is 17.50 where the slip shows 20.00 in cash. Checks
    // make 25.00 + 20.00 + 22.50 - 20.00 = 47.50, and the two together are 65.00.
    EXPECT_EQ(cash[0].toString(), "17.5000") << text;
    EXPECT_EQ((cash[0] + checks[0]).toString(), total[0].toString()) << text;
}

// --- The bank reconciliation ------------------------------------------------------------------

void FirstDayRoad::ReconcileTheBank()
{
    // Expects exactly two deposits, the 85.00 and the returned 20.00. It therefore comes after
    // ReturnACheck and before TheAdministratorDepositsTheClerksReceipt, which adds a third one.
    ASSERT_NO_FATAL_FAILURE(OpenTask("Cash Management"));
    auto* window = dynamic_cast<TCRCMWForm*>(mainWindow_->TaskWindow());
    ASSERT_NE(window, nullptr);
    qortest::saveScreenshot(*mainWindow_, "first_day_cash_management");
    std::string difference;
    bool finished = false;
    // The results are captured by reference: the wizard runs within the click on btnBankRec, so
    // the variables are alive while the script uses them.
    presenter_.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TCrBRTForm&>(d);
        wizard.show();
        QApplication::processEvents();
        EXPECT_TRUE(wizard.StartFrame()->rbStartNew()->isChecked());
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
        TCrBRTBankFrame* bank = wizard.BankFrame();
        firstDayFill(bank->cbBankAccount(), "GENERAL");
        firstDayFill(bank->dteStatementDate(), firstDayToday());
        // Never reconciled: the statement's own starting balance; the bank
        // shows the deposit and the returned check.
        firstDayFill(bank->edtStartingBalance(), "0.00");
        // Starting balance 0.00, plus the deposit of 85.00, less the returned 20.00, gives 65.00.
        // With both entries selected nothing is left over, which is the difference of "$0.00"
        // checked at the end.
        firstDayFill(bank->edtEndingBalance(), "65.00");
        qortest::saveScreenshot(wizard, "first_day_bank_statement");
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
        TCrBRTReconcileFrame* reconcile = wizard.ReconcileFrame();
        // The wizard goes on only if the bank page was accepted; its messages are printed if it
        // was not.
        ASSERT_TRUE(reconcile->isVisible()) << ::testing::PrintToString(TakeMessages());
        QTest::mouseClick(reconcile->lblSelectAllDeposits(), Qt::LeftButton);
        QTest::mouseClick(reconcile->lblSelectAllWithdrawals(), Qt::LeftButton);
        QApplication::processEvents();
        // Read while the page is still in front and compared after the wizard has closed.
        difference = reconcile->lblDifferenceAmt()->text().toStdString();
        qortest::saveScreenshot(wizard, "first_day_bank_reconcile");
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
        ASSERT_TRUE(wizard.GLFrame()->isVisible()) << ::testing::PrintToString(TakeMessages());
        qortest::saveScreenshot(wizard, "first_day_bank_ledger");
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
        ASSERT_TRUE(wizard.SummaryFrame()->isVisible()) << ::testing::PrintToString(TakeMessages());
        // The report of the reconciliation is not printed today.
        if (wizard.SummaryFrame()->chkPrintReport()->isChecked()) wizard.SummaryFrame()->chkPrintReport()->click();
        qortest::saveScreenshot(wizard, "first_day_bank_summary");
        QTest::mouseClick(wizard.btnFinish(), Qt::LeftButton);
        // Finish closes the wizard when it succeeds. If it is still open it is cancelled, so that
        // the dialog ends and the step can report its failure.
        finished = !wizard.isVisible();
        if (!finished) QTest::mouseClick(wizard.btnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(window->btnBankRec(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(difference, "$0.00");
    EXPECT_TRUE(finished) << ::testing::PrintToString(TakeMessages());
    // Every deposit reconciled, the list of unreconciled ones is empty: the
    // clerk is told once that the row shown left it.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{kSavedRowOffSearchText});
    EXPECT_EQ(Read("select BANK_REC_STATUS from CR_BANK_RECONCILIATIONS"), "r");
    // One "y" for the deposit and one for the returned check.
    EXPECT_EQ(Read("select RECONCILED_YN from CR_DEPOSITS order by CR_DEPOSIT_ID"), "y|y");
    // The cast fixes the balance at two decimals, so that balance and flag read "65.00y".
    EXPECT_EQ(Read("select cast(LAST_RECONCILE_BALANCE as numeric(18,2)) || RECONCILE_DONE_YN from BB_BANK_ACCOUNTS"),
              "65.00y");
}

// --- Every tool -----------------------------------------------------------------------------

namespace {

// A picture's name from a window's title: "Payment Methods" gives
// "payment_methods" after the prefix.
std::string firstDayPictureName(const std::string& prefix, const QString& title)
{
    // `prefix` must not be empty, because name.back() is asked for before anything need have been
    // added. Runs of blanks, signs and non-ASCII letters become one underscore, and an empty title
    // leaves the prefix without its final underscore.
    std::string name = prefix;
    for (const QChar c : title.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            name += static_cast<char>(c.unicode());
        else if (name.back() != '_')
            name += '_';
    }
    while (name.back() == '_') name.pop_back();
    return name;
}

}  // namespace

void FirstDayRoad::OpenAndCloseEveryTool()
{
    // The start page lists the tools without regard to a task window, so the list read here is the
    // full one.
    ASSERT_NO_FATAL_FAILURE(OpenTask("Start Page"));
    auto* tabs = mainWindow_->findChild<QTabWidget*>("pgcTools");
    tabs->setCurrentWidget(tabs->findChild<QWidget*>("tbsTools"));
    const std::vector<std::string> tools = firstDayItems(mainWindow_->lbTools());
    ASSERT_FALSE(tools.empty());
    // Each tool is shown and closed by its Close button; one that refuses to
    // open says why, and its unused script closes the next tool.
    struct Seen {
        int shown = 0;
        int closed = 0;
    };
    // Shared with the queued script, which can outlive this function if the last tool refuses to
    // open.
    auto seen = std::make_shared<Seen>();
    // 1 while a script waits for a dialog, otherwise 0. If a tool opens, the count goes 0, 1, 0.
    // If it refuses, the count stays 1 and the next tool uses the same script, so two are never
    // waiting at once.
    int queued = 0;
    for (const std::string& tool : tools) {
        SCOPED_TRACE(tool);
        if (queued == 0) {
            presenter_.QueueDialog([seen](QDialog& d) {
                ++seen->shown;
                d.show();
                QApplication::processEvents();
                qortest::saveScreenshot(d, firstDayPictureName("first_day_tool_", d.windowTitle()));
                if (auto* close = d.findChild<QPushButton*>("btnClose"); close && close->isVisible())
                    QTest::mouseClick(close, Qt::LeftButton);
                else
                    d.close();
                if (!d.isVisible()) ++seen->closed;
            });
            ++queued;
        }
        const size_t dialogsBefore = presenter_.Dialogs.size();
        ASSERT_NO_FATAL_FAILURE(firstDayClickItem(mainWindow_->lbTools(), QString::fromStdString(tool)));
        QApplication::processEvents();
        const std::vector<std::string> said = TakeMessages();
        // A dialog more than before means that the tool opened and used the script. No new dialog
        // means a refusal, which has to come with exactly one message.
        if (presenter_.Dialogs.size() > dialogsBefore) {
            --queued;
            EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        } else {
            // Refused: transmittals are not set up on this first day.
            EXPECT_EQ(said.size(), 1u) << "neither shown nor refused";
        }
        // Closing a tool must not take the main window with it, and the remaining rounds click in
        // its list.
        ASSERT_TRUE(mainWindow_->isVisible());
    }
    // A script left over here would serve the first dialog of a later step and close it without
    // doing that step's work.
    EXPECT_EQ(queued, 0) << "the last tool refused to open: a script is left";
    // A tool that was shown but did not close makes the two counts differ.
    EXPECT_EQ(seen->closed, seen->shown);
    EXPECT_GE(seen->shown, 10);
}

// --- Quit and start again ---------------------------------------------------------------

void FirstDayRoad::QuitAndStartAgain()
{
    QAction* exit = firstDayMenuCommand(*mainWindow_, {"File", "Exit"});
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_FALSE(mainWindow_->isVisible());
    // The exit has to close the database as well as the window. After this, Read throws until the
    // next login.
    EXPECT_EQ(QorIbxDataModule(), nullptr);
    // The old window is destroyed before startProgram builds the new one, so the two never exist
    // side by side.
    mainWindow_.reset();

    const size_t dialogsBefore = presenter_.Dialogs.size();
    startProgram();
    // Queued between startProgram and RunPendingStartup, because the login opens in the latter.
    queueLogin(town_);
    mainWindow_->FormCore().RunPendingStartup();
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    // A database to open: straight to the login.
    EXPECT_EQ(firstDayDialogsFrom(presenter_.Dialogs, dialogsBefore), std::vector<std::string>{"TQorIbxConnectForm"});
    ASSERT_TRUE(mainWindow_->DatabaseConnected());
    EXPECT_EQ(qor::UpperAscii(mainWindow_->StatusPanel(2)->text().toStdString()), "VELNOR");
    qortest::saveScreenshot(*mainWindow_, "first_day_main_window_restarted");
    // The metadata database was made once, at the first start.
    const std::string log = LogText();
    // The log covers both starts. The message has to be found once and not again after that place;
    // a second one would mean that the existing metadata database was made anew.
    const size_t made = log.find("The metadata database ");
    ASSERT_NE(made, std::string::npos);
    EXPECT_EQ(log.find("The metadata database ", made + 1), std::string::npos);
}

// --- The books ----------------------------------------------------------------------------

void FirstDayRoad::CheckTheBooks()
{
    // Groups the ledger entries by transaction cycle and fund and counts the groups whose amounts
    // do not add up to zero. Each fund has to balance by itself within a transaction: +10.00 in
    // fund 100 against -10.00 in fund 200 would count as two groups out of balance.
    EXPECT_EQ(Read("select count(*) from (select e.TRANSACTION_CYCLE_CODE, e.TRANSACTION_CYCLE_MDATE, "
                   "e.TRANSACTION_CYCLE_NBR, e.FUND_CODE from GL_TRX_ENTRIES e "
                   "group by e.TRANSACTION_CYCLE_CODE, e.TRANSACTION_CYCLE_MDATE, e.TRANSACTION_CYCLE_NBR, e.FUND_CODE "
                   "having sum(e.AMOUNT) <> 0)"),
              "0");
    // The coalesce counts a missing amount as zero, so neither kind of receipt may exist.
    EXPECT_EQ(Read("select count(*) from CR_RECEIPTS where coalesce(AMOUNT_DUE, 0) = 0"), "0");
}

// --- The second desk --------------------------------------------------------------------

namespace {

// The rows of a list of the security panels, by their first column.
std::vector<std::string> firstDayAuthRows(TQorIbxAuthPanelForm& panel)
{
    std::vector<std::string> rows;
    for (int i = 0; i < panel.ListView()->topLevelItemCount(); ++i)
        rows.push_back(panel.ListView()->topLevelItem(i)->text(0).toStdString());
    return rows;
}

// In an assignment dialog, each item moved to this record's list as the
// administrator moves it: a click on it in the "All" list, then Add.
void firstDayAssign(TQorScriptedDialogPresenter& presenter, const std::vector<QString>& items, const char* picture)
{
    // Only queues the work: it has to be called before the click that opens the assignment dialog.
    presenter.QueueDialog([items, picture](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxDualListBoxForm&>(d);
        dialog.show();
        TQORDualListBoxFrame& frame = *dialog.frameListBox();
        for (const QString& item : items) {
            // Looked up again for each item, because Add changes the list and a row found earlier
            // may no longer be there.
            const auto found = frame.AllList()->findItems(item, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << item.toStdString();
            frame.AllList()->setCurrentItem(found.front());
            // The row is made both current and selected, so that Add finds it whichever of the two
            // it goes by.
            found.front()->setSelected(true);
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        }
        if (picture) qortest::saveScreenshot(dialog, picture);
        QTest::mouseClick(dialog.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
}

}  // namespace

void FirstDayRoad::GiveAClerkHisRights()
{
    // The user is made first, since the group's assignment dialog below lists CLERK1. Each of the
    // two visits to the preferences is saved with OK before its rows are read from the database.
    firstDayEditPreferences<TQorIbxAuthUserPanelForm>(
        *mainWindow_, presenter_, "System Configuration.Users", "first_day_preferences_users",
        [this](TQorIbxAuthUserPanelForm& panel) {
            // Queued from inside the preferences script, whose own entry is already in use by
            // then, so this one goes to the dialog that New opens.
            presenter_.QueueDialog([](QDialog& d) {
                auto& dialog = dynamic_cast<TQorIbxAuthUserForm&>(d);
                dialog.show();
                QTest::keyClicks(dialog.UserNameEditBox(), QStringLiteral("clerk1"));
                QTest::keyClicks(dialog.PasswordEditBox(), QStringLiteral("counter1"));
                QTest::keyClicks(dialog.ConfirmPasswordEditBox(), QStringLiteral("counter1"));
                QTest::keyClicks(dialog.FirstNameEditBox(), QStringLiteral("Ida"));
                QTest::keyClicks(dialog.LastNameEditBox(), QStringLiteral("Marsh"));
                qortest::saveScreenshot(dialog, "first_day_new_user");
                QTest::mouseClick(dialog.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
            });
            QTest::mouseClick(panel.NewButton(), Qt::LeftButton);
            // The code typed in small letters is kept in capitals, which is the form the queries
            // below have to use.
            EXPECT_EQ(panel.SelectedCode(), "CLERK1");
            EXPECT_EQ(firstDayAuthRows(panel), (std::vector<std::string>{"CLERK1", "VELNOR"}));
        });
    // Saved without a word: the grants the administrator ran went through.
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    EXPECT_EQ(Read("select FIRST_NAME || ' ' || LAST_NAME from SY_ATH_USERS where USER_CODE = 'CLERK1'"), "Ida Marsh");

    firstDayEditPreferences<TQorIbxAuthGroupPanelForm>(
        *mainWindow_, presenter_, "System Configuration.Groups", "first_day_preferences_groups",
        [this](TQorIbxAuthGroupPanelForm& panel) {
            presenter_.QueueDialog([](QDialog& d) {
                auto& dialog = dynamic_cast<TQorIbxAuthGroupForm&>(d);
                dialog.show();
                QTest::keyClicks(dialog.GroupCodeEditBox(), QStringLiteral("cr_counter"));
                QTest::keyClicks(dialog.GroupNameEditBox(), QStringLiteral("Counter"));
                QTest::mouseClick(dialog.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
            });
            QTest::mouseClick(panel.NewButton(), Qt::LeftButton);
            ASSERT_EQ(panel.SelectedCode(), "CR_COUNTER");
            // Adding and printing receipts, and dating them in the current
            // fiscal year, which every receipt's ledger date needs.
            firstDayAssign(presenter_,
                           {QStringLiteral("cr_add_receipts"), QStringLiteral("cr_print_receipts"),
                            QStringLiteral("cr_upd_current_fiscal_year")},
                           "first_day_group_rights");
            // Opens the rights dialog served by the script just queued. The users' script is
            // queued only after this click, so the two assignment dialogs cannot take each other's
            // script.
            QTest::mouseClick(panel.RightsButton(), Qt::LeftButton);
            firstDayAssign(presenter_, {QStringLiteral("CLERK1")}, nullptr);
            QTest::mouseClick(panel.AssignButton(), Qt::LeftButton);
            EXPECT_EQ(panel.RightsMemo()->toPlainText().toStdString(),
                      "cr_add_receipts,cr_print_receipts,cr_upd_current_fiscal_year");
            EXPECT_EQ(panel.UsersMemo()->toPlainText().toStdString(), "CLERK1");
        });
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    EXPECT_EQ(Read("select GROUP_CODE || ' ' || RIGHT_CODE from SY_ATH_GROUPS_RIGHTS where GROUP_CODE = 'CR_COUNTER' "
                   "order by RIGHT_CODE"),
              "CR_COUNTER cr_add_receipts|CR_COUNTER cr_print_receipts|CR_COUNTER cr_upd_current_fiscal_year");
    EXPECT_EQ(Read("select GROUP_CODE from SY_ATH_GROUPS_USERS where USER_CODE = 'CLERK1'"), "CR_COUNTER");
    // The clerk's privileges come from the administrator.
    EXPECT_EQ(Read("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CLERK1' and RDB$GRANTOR = 'VELNOR' "
                   "and RDB$RELATION_NAME = 'CR_RECEIPTS'"),
              "5");
    // Firebird answers with this text when a user passes on a privilege without having the right
    // to do so. The program could write it to its log without showing a message, so the log is
    // searched too.
    EXPECT_EQ(LogText().find("no grant option"), std::string::npos);
}

void FirstDayRoad::LogInAs(const std::string& user)
{
    // Changes the user in the running program through the File menu. The command is found by the
    // beginning of its text, since firstDayMenuCommand would need the whole of it.
    QAction* open = nullptr;
    for (QAction* a : mainWindow_->menuBar()->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("File") && a->menu())
            for (QAction* command : a->menu()->actions())
                if (command->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Open"))) open = command;
    ASSERT_NE(open, nullptr);
    const size_t dialogsBefore = presenter_.Dialogs.size();
    queueLogin(town_, user);
    open->trigger();
    QApplication::processEvents();
    // The login has to be the only dialog: changing the user must not bring up the welcome or ask
    // about the database.
    EXPECT_EQ(firstDayDialogsFrom(presenter_.Dialogs, dialogsBefore), std::vector<std::string>{"TQorIbxConnectForm"});
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    ASSERT_TRUE(mainWindow_->DatabaseConnected());
    EXPECT_EQ(qor::UpperAscii(mainWindow_->StatusPanel(2)->text().toStdString()), qor::UpperAscii(user));
}

void FirstDayRoad::TheClerkLogsIn()
{
    ASSERT_NO_FATAL_FAILURE(LogInAs("clerk1"));
    // The tasks offered follow the rights of the user's group. CR_COUNTER can add and print
    // receipts, so receipts are listed, while the deposit and cash tasks checked below are not.
    const std::vector<std::string> tasks = firstDayItems(mainWindow_->lbTasks());
    EXPECT_TRUE(firstDayHas(tasks, "Manage Receipts")) << ::testing::PrintToString(tasks);
    EXPECT_TRUE(mainWindow_->lbTasks()->isEnabled());
    // Deposits and the cash are the administrator's: not offered.
    for (const char* task : {"Process Deposits", "Cash Management"})
        EXPECT_FALSE(firstDayHas(tasks, task)) << task << " in " << ::testing::PrintToString(tasks);
    qortest::saveScreenshot(*mainWindow_, "first_day_clerk_main_window");
}

void FirstDayRoad::TheClerkTakesAReceipt()
{
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_.get()));
    ASSERT_NO_FATAL_FAILURE(OpenTask("Manage Receipts"));
    auto* window = dynamic_cast<TCRMRWForm*>(mainWindow_->TaskWindow());
    ASSERT_NE(window, nullptr) << typeid(*mainWindow_->TaskWindow()).name() << " "
                               << ::testing::PrintToString(TakeMessages());
    // The reports are not his: the Reports menu and the task window's own
    // report list stay shut, and a click on the list runs nothing.
    QAction* receiptReports = firstDayMenuCommand(*mainWindow_, {"Reports", "Receipt Reports..."});
    ASSERT_NE(receiptReports, nullptr);
    EXPECT_FALSE(receiptReports->isEnabled());
    QListWidget* reports = mainWindow_->lbReports();
    ASSERT_GT(reports->count(), 0);
    EXPECT_FALSE(reports->isEnabled());
    const size_t dialogsBefore = presenter_.Dialogs.size();
    // The click goes to a disabled list on purpose. The number of dialogs before and after shows
    // that it started no report.
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(reports->item(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(presenter_.Dialogs.size(), dialogsBefore) << presenter_.Dialogs.back();
    // A new workstation has no default payment method yet: New is refused
    // in the program's error dialog, which the program's event loop shows
    // for what escapes a click.
    std::string refused;
    presenter_.QueueDialog([&refused](QDialog& d) {
        auto& dialog = dynamic_cast<TQORExceptionDialogForm&>(d);
        // Both texts of the error dialog are joined, so the check below finds the sentence in
        // whichever part the program puts it.
        refused = dialog.UserError() + "\n" + dialog.SystemError();
        // Ends the dialog without showing it; its texts can be read all the same.
        d.done(mrOk);
    });
    qor::CallGuarded([window] { QTest::mouseClick(window->btnNew(), Qt::LeftButton); });
    QApplication::processEvents();
    // The refusal has to leave the window viewing and not in a new record half begun.
    EXPECT_EQ(mainWindow_->EditMode, 0);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_NE(refused.find("You must setup your Default Payment Method in preferences before you may add receipts."),
              std::string::npos)
        << refused;

    // His own preferences: the workstation's defaults; the organisation's
    // accounts are not his.
    firstDayEditPreferences<TCRPrefsPanelUserConfigForm>(
        *mainWindow_, presenter_, "User Configuration.Workstation", "first_day_clerk_workstation",
        [](TCRPrefsPanelUserConfigForm& panel) {
            // The panel sits inside the preferences dialog, so window() leads to the dialog and to
            // its tree with the nodes this user is offered.
            auto* dialog = dynamic_cast<TCRPreferencesForm*>(panel.window());
            ASSERT_NE(dialog, nullptr);
            std::vector<std::string> nodes;
            for (QTreeWidgetItemIterator it(dialog->CategoryTreeView()); *it; ++it)
                nodes.push_back(TQorCategoryDetailForm::NodePath(*it));
            EXPECT_TRUE(firstDayHas(nodes, "User Configuration.Receipts")) << ::testing::PrintToString(nodes);
            for (const char* other : {"System Configuration.Cash Receipts", "System Configuration.Groups"})
                EXPECT_FALSE(firstDayHas(nodes, other)) << other << " in " << ::testing::PrintToString(nodes);
            // SetWorkstationPreferences gave the administrator the same defaults. The refusal
            // above shows that they do not carry over to the clerk, who has to set his own.
            firstDayFill(panel.Frame()->cbDepartment(), "Treasurer");
            firstDayFill(panel.Frame()->cbPaymentType(), "Cash");
            EXPECT_EQ(panel.Frame()->cbPaymentType()->Text(), "Cash");
        });
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);

    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_.get()));
    // Paid exactly, so there is no change. 30.00 occurs on no other receipt of Harlan Pike, which
    // lets the later queries pick this one by name and amount.
    const FirstDayReceipt receipt{"Harlan Pike", "Cash", "30.00", "30.00", "", "", "0.00"};
    ASSERT_NO_FATAL_FAILURE(firstDaySaveReceipt(*this, *window, receipt, "first_day_clerk_receipt"));
    // The clerk's receipt, undeposited in the cash drawer (status 3).
    EXPECT_EQ(Read("select CUSTOMER_NAME || ' ' || AMOUNT_DUE || ' ' || CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS "
                   "where MODIFIEDBY = 'CLERK1'"),
              "Harlan Pike 30.0000 3");
}

// Deposits the receipt made in TheClerkTakesAReceipt, which has to run before this. The login goes
// back to the administrator, since the clerk is not offered the deposit task.
void FirstDayRoad::TheAdministratorDepositsTheClerksReceipt()
{
    ASSERT_NO_FATAL_FAILURE(LogInAs("velnor"));
    ASSERT_NO_FATAL_FAILURE(OpenTask("Process Deposits"));
    auto* window = dynamic_cast<TCRPDWForm*>(mainWindow_->TaskWindow());
    ASSERT_NE(window, nullptr);
    TCrPDWListViewForm& list = *window->PdwListViewForm();
    auto* search = dynamic_cast<TCrPDWQuickSearchForm*>(mainWindow_->QuickSearchWindow());
    ASSERT_NE(search, nullptr);
    firstDayFill(search->cbPaymentMethod(), kCrAllCashDrawers);
    if (search->cbPaymentMethod()->SelectedKey() != "-1") search->cbPaymentMethod()->SelectByKey("-1");
    QTest::mouseClick(search->btnSearch, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(TakeMessages().empty());
    // Only the clerk's receipt is waiting. The earlier ones are deposited or voided, and the
    // search must not bring them up again.
    EXPECT_EQ(list.pnlTotalReceiptsFld()->text().toStdString(), "1");
    EXPECT_EQ(list.pnlTotalTranFld()->text().toStdString(), "$30.00");

    presenter_.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TCrPDWConfirmDialogForm&>(d);
        dialog.show();
        // No slip this time.
        if (dialog.chkPrintDepositSlip()->isChecked())
            QTest::mouseClick(dialog.chkPrintDepositSlip(), Qt::LeftButton, {},
                              QPoint(8, dialog.chkPrintDepositSlip()->height() / 2));
        // With the slip switched off, no preview or print dialog follows, so a single script is
        // enough here.
        QTest::mouseClick(dialog.btnProcess(), Qt::LeftButton);
    });
    QTest::mouseClick(list.btnProcessDeposits(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(TakeMessages().empty()) << ::testing::PrintToString(presenter_.Messages.back().Text);
    EXPECT_EQ(Read("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CUSTOMER_NAME = 'Harlan Pike' and "
                   "AMOUNT_DUE = 30"),
              "2");
    // Follows the detail rows from the deposit to the receipt, which shows that the receipt is in
    // this deposit and not merely marked as deposited.
    EXPECT_EQ(Read("select d.CR_DEPOSIT_AMOUNT || ' ' || d.BANK_ACCOUNT_CODE from CR_DEPOSITS d join "
                   "CR_DEPOSIT_DETAILS x on x.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID join CR_RECEIPTS r on r.CR_RECEIPT_ID = "
                   "x.CR_RECEIPT_ID where r.CUSTOMER_NAME = 'Harlan Pike' and r.AMOUNT_DUE = 30"),
              "30.0000 GENERAL");
}

// --- The utility-billing import ---------------------------------------------------

void FirstDayRoad::ImportUtilityBillingReceipts()
{
    // Imports a file of the billing office and checks that the counter's own receipts stay as they
    // were. The wizard's defaults checked below come from the preferences of the user logged in,
    // so these have to be set before.
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_.get()));
    ASSERT_NO_FATAL_FAILURE(OpenTask("Manage Receipts"));
    auto* window = dynamic_cast<TCRMRWForm*>(mainWindow_->TaskWindow());
    ASSERT_NE(window, nullptr);
    QAction* import = firstDayMenuCommand(*mainWindow_, {"File", "Import", "Import QOR UB Receipts"});
    QAction* convert = firstDayMenuCommand(*mainWindow_, {"File", "Import", "Convert QOR Dos Data"});
    ASSERT_NE(import, nullptr);
    ASSERT_NE(convert, nullptr);
    EXPECT_TRUE(import->isEnabled());
    // No import while a receipt is being typed: it could not be told from
    // the receipt's rows.
    const FirstDayReceipt typed{"Ames Lumber", "Cash", "8.00", "10.00", "", "", "2.00"};
    ASSERT_NO_FATAL_FAILURE(firstDayTypeReceipt(*this, *window, typed));
    EXPECT_FALSE(import->isEnabled());
    EXPECT_FALSE(convert->isEnabled());
    ASSERT_NO_FATAL_FAILURE(firstDaySaveTypedReceipt(*this, *window, typed));
    EXPECT_TRUE(import->isEnabled());
    // Taken after that receipt is saved, so it is part of the picture compared at the end.
    // Receipts are ordered by their id, so a new one could not shift the others.
    const std::string before = Read(
        "select RECEIPT_NUM || ' ' || CUSTOMER_NAME || ' ' || AMOUNT_DUE || ' ' || "
        "CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS order by CR_RECEIPT_ID");

    // The billing office's file, where the import looks for it.
    const fs::path data = fs::path(qgetenv("HOME").toStdString()) / "ub" / "data";
    fs::create_directories(data);
    const std::string today = QDate::currentDate().toString(QStringLiteral("M/d/yyyy")).toStdString();
    // One row, its fields separated by tabs and ended by CR LF. Empty fields keep their tabs,
    // since the position alone tells which field is meant.
    qortest::writeFile((data / "CRRCPTS.ASC").string(), "UB100\t" + today + "\t" + today +
                                                            "\t45.00\tWREN, ADA\t4 Elm Row\t\tElm\tOH\t44000\t45.00\t0"
                                                            "\t\t\tPERMIT\tWater bill\t45.00\r\n");
    std::string stats;
    presenter_.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TCRImportDOSUBForm&>(d);
        wizard.show();
        // The wizard has to propose the file by itself; the script types no path.
        EXPECT_EQ(wizard.frameImport()->FileName(), (data / "CRRCPTS.ASC").string());
        QTest::mouseClick(wizard.frameImport()->rbTransfer(), Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_TRUE(wizard.frameImport()->rbTransfer()->isChecked());
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage()->objectName(), QStringLiteral("tbsDefaults"));
        EXPECT_EQ(wizard.cbDepartment()->Text(), "Treasurer");
        EXPECT_EQ(wizard.cbPaymentMethod()->Text(), "Cash");
        // The cycle is chosen by its description, as the list shows it.
        firstDayFill(wizard.cbCycleCode(), "Example");
        EXPECT_EQ(wizard.cbCycleCode()->Text(), "Example: fiscal year January to December");
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage()->objectName(), QStringLiteral("tbsStats"));
        // Copied while the wizard is open; the check for one imported row comes after it has
        // closed.
        stats = wizard.memStats()->toPlainText().toStdString();
        qortest::saveScreenshot(wizard, "first_day_import_stats");
        // Finish offers to bring the imported receipts' ledger lines up to date.
        presenter_.QueueAnswer(mrYes);
        QTest::mouseClick(wizard.FinishButton(), Qt::LeftButton);
    });
    import->trigger();
    QApplication::processEvents();
    EXPECT_NE(stats.find("Rows Imported: 1"), std::string::npos) << stats;
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"There are open receipts that may need to be updated to reflect "
                                                       "changes that were just saved. Do you want to refresh the "
                                                       "receipts?"});
    // The file is done with; the receipt of the billing office stands
    // beside the counter's, which are as they were.
    EXPECT_FALSE(fs::exists(data / "CRRCPTS.ASC"));
    EXPECT_TRUE(fs::exists(data / "CRRCPTS.done"));
    EXPECT_EQ(Read("select CUSTOMER_NAME || ' ' || AMOUNT_DUE || ' ' || CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS "
                   "where CUSTOMER_NAME = 'WREN, ADA'"),
              "WREN, ADA 45.0000 3");
    // The query that filled `before`, with the imported payer left out. Any change to the number,
    // payer, amount or status of an older receipt makes the two texts differ.
    EXPECT_EQ(Read("select RECEIPT_NUM || ' ' || CUSTOMER_NAME || ' ' || AMOUNT_DUE || ' ' || "
                   "CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CUSTOMER_NAME <> 'WREN, ADA' order by "
                   "CR_RECEIPT_ID"),
              before);
}

}  // namespace firstday
