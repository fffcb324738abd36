// The main window base and the login dialog against an embedded metadata
// database and an embedded suite database: the open loop with its retries,
// the schema-update confirmation and the security check, closing, the
// login list and what of it is stored, the welcome dialog's option, the
// commands' enabling, and that no password reaches a file the program
// writes. (The embedded engine takes any user name and password: wrong
// passwords are tested against the server.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "MetadataTestDb.h"
#include "QORExceptionDialogFrm.h"
#include "QORMainFrm.h"
#include "QorApplication.h"
#include "QorApplicationExceptions.h"
#include "QorDebug.h"
#include "QorExceptionReport.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthDM.h"
#include "QorIbxBackupFrm.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorScriptedDialogPresenter.h"
#include "QorText.h"
#include "QorVelnorMetadataRestoreFrm.h"
#include "QorWelcome3Frm.h"
#include "QorWindows.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

// A picture of the main window with its caption above it (the window's own
// picture leaves the frame out).
void mainFormScreenshot(QWidget& form, const std::string& name)
{
    // Grabs the client area and paints it below a bar of 26 pixels that carries the window title,
    // so the picture is 26 pixels higher than the window.
    const QPixmap body = form.grab();
    const int bar = 26;
    QPixmap all(body.width(), body.height() + bar);
    all.fill(QColor(0x3c, 0x5a, 0x82));
    QPainter painter(&all);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, body.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, form.windowTitle());
    painter.drawPixmap(0, bar, body);
    // Painting has to end before the pixmap is handed to the label, so that the copy is complete
    // and no painter is still active on it.
    painter.end();
    // saveScreenshot is given a widget, so the finished pixmap is wrapped in a label of exactly
    // its size.
    QLabel picture;
    picture.setPixmap(all);
    picture.resize(all.size());
    qortest::saveScreenshot(picture, name);
}

// The main window of a program: the tool-window hooks do nothing here.
class LoginTestMainForm : public TQORMainForm {
public:
    // The schema name must be the one the fixture selects in the metadata services and the one in
    // sy_sch_revisions; the aliases and the revision belong to it.
    LoginTestMainForm() { SchemaId = "KYS"; }
    void PrepareForToolWindow() override {}
    void RefreshAfterToolWindow(bool) override {}
};

// What a login dialog is told in one showing.
struct LoginEntry {
    std::string alias;  // "" selects nothing
    std::string user;
    std::string password;
    bool cancel = false;
};

// A metadata database with the aliases "Main" (a suite database at the
// current revision) and "Broken" (no file), user and application option
// files, the log in the temporary folder.
class MainFormLogin : public ::testing::Test {
protected:
    // The members are complete when this body runs, so both databases exist. The machine options
    // are opened first, because the next line writes into them the folder of the metadata
    // database.
    MainFormLogin()
    {
        program.OpenFreshMachineOptions();
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", meta.dir().path().string() + "/");
        OpenUserOptions(userDir.file("user.ini"));
        // The log file name is shared by the whole program and not owned by the fixture; it is
        // kept here and put back in the destructor.
        savedLog = LogFileName();
        SetLogFileName(userDir.file("cr.log"));
        // Both services are set to the suite and server that the login dialog works with, before
        // any alias is written, so that the aliases land where the dialog looks for them.
        for (TQorMetadataService* s :
             std::initializer_list<TQorMetadataService*>{&DbAliasService(), &OsOptionsService()}) {
            s->ChangeSuite("KYS");
            s->ChangeServer("<local>");
        }
        DbAliasService().WriteAlias("Main", suite.path(), true);
        DbAliasService().WriteAlias("Broken", meta.dir().file("missing.fdb"), true);
        // The list is read again after both writes so that it holds the new aliases.
        DbAliasService().ReloadAliasList();
        // Sets up the two sides of the security check: anne belongs to the group CR_CLERKS, while
        // clerk is a known user without a group.
        suite.execute("insert into SY_ATH_GROUPS (GROUP_CODE) values ('CR_CLERKS')");
        suite.execute("insert into SY_ATH_USERS (USER_CODE) values ('anne')");
        suite.execute("insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CR_CLERKS', 'anne')");
        suite.execute("insert into SY_ATH_USERS (USER_CODE) values ('clerk')");
    }
    // Runs even when a failed ASSERT leaves a test early, so a hook for the keyboard, the log name
    // and the user options do not leak into the next test.
    ~MainFormLogin() override
    {
        SetKeyboardModifiersHook({});
        SetLogFileName(savedLog);
        CloseUserOptions();
    }

    // The next login dialog: picks the alias, types name and password, OK.
    void queueLogin(const LoginEntry& entry, const std::string& screenshot = {})
    {
        // Entry and screenshot are captured by value, because the function runs when the dialog is
        // shown, long after the arguments of this call are gone.
        presenter.QueueDialog([this, entry, screenshot](QDialog& d) {
            auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
            // Recorded before anything is typed: this is the name the dialog itself proposed,
            // which the schema update test compares later.
            shownUserNames.push_back(login.UsernameEdit()->text().toStdString());
            if (entry.cancel) {
                login.CancelButton()->click();
                return;
            }
            if (!entry.alias.empty()) {
                const auto found =
                    login.IbGdbListBox()->findItems(QString::fromStdString(entry.alias), Qt::MatchExactly);
                // An ASSERT in this function leaves just the function, not the test; the dialog is
                // then not answered with OK.
                ASSERT_EQ(found.size(), 1);
                login.IbGdbListBox()->setCurrentItem(found.front());
                // Selecting an item from code is not a click, so the click handler is called
                // directly to let the dialog take over the alias.
                login.IbGdbListBoxClick();
            }
            login.UsernameEdit()->setText(QString::fromStdString(entry.user));
            // The password goes in as key presses, so whatever the dialog does while someone types
            // is part of the test. The name is set in one step.
            QTest::keyClicks(login.PasswordEdit(), QString::fromStdString(entry.password));
            if (!screenshot.empty()) {
                login.resize(login.sizeHint().expandedTo(QSize(470, 400)));
                qortest::saveScreenshot(login, screenshot);
            }
            login.OkButton()->click();
        });
    }
    void setRevisionBehind()
    {
        // Takes one off the stored revision, for example 12 becomes 11, so that the database is
        // one step behind the script of the program and an update is due.
        suite.execute("update sy_sch_revisions set revision_value = revision_value - 1 where revision_name = 'KYS'");
    }
    // The texts of the message boxes so far, used to explain a connection that failed.
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> out;
        for (const auto& m : presenter.Messages) out.push_back(m.Text);
        return out;
    }

    // Order matters here as well: the databases and folders must exist before the constructor body
    // uses them, and the scope refers to the presenter declared above it.
    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase meta;
    qortest::SchemaDatabase suite;
    qortest::TempDir userDir;
    std::string savedLog;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    std::vector<std::string> shownUserNames;
};

}  // namespace

TEST_F(MainFormLogin, OpensThroughTheLoginDialogAndCloses)
{
    LoginTestMainForm form;
    // Switches off the check of the user's groups, so the test covers the login and the connection
    // alone.
    form.SecurityEnabled = false;
    form.show();
    form.FormCore().RunPendingStartup();
    // The product name is read from the program file, so the expected captions follow the build
    // and are not fixed in the test.
    const std::string title = VersionInfoValue(ProgramFileName(), "ProductName");
    EXPECT_EQ(form.windowTitle().toStdString(), title);
    EXPECT_EQ(form.FileOpenAction->text().toStdString(), "&Open an Existing " + title + "...");
    EXPECT_EQ(form.FileOpenAction->statusTip().toStdString(), "Open an existing " + title);
    mainFormScreenshot(form, "main_window_before_login");

    queueLogin({"Main", "Anne", "pw"}, "login_dialog");
    form.FileOpenAction->trigger();

    ASSERT_TRUE(form.DatabaseConnected()) << ::testing::PrintToString(messageTexts());
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"TQorIbxConnectForm"});
    // The whole list is compared, order and line ends included. The name typed as "Anne" is stored
    // in lower case, and the local server appears twice: as "localhost" in the combined name and
    // as "<local>" by itself.
    EXPECT_EQ(form.LoginParams.text(),
              "USERNAME=anne\r\nPASSWORD=pw\r\nALIASHOSTNAME=localhost:Main\r\n"
              "ALIASHOST=<local>\r\nALIASNAME=Main\r\nDATABASENAME=" +
                  suite.path() + "\r\n");
    EXPECT_EQ(form.windowTitle().toStdString(), "localhost:Main - " + title);
    EXPECT_EQ(UserOptions()->ReadString("IbxLogin", "USERNAME", ""), "anne");
    // After the login the user options come from the metadata database. The cast proves that kind
    // of file, and its user name must be the person who logged in.
    auto* userFile = dynamic_cast<TQorMetadataUserINIFile*>(&UserOptionsService().OptionFile());
    ASSERT_NE(userFile, nullptr);
    EXPECT_EQ(qor::LowerAscii(userFile->UserName()), "anne");
    mainFormScreenshot(form, "main_window_after_login");

    // Closing has to undo what opening did: the data module is gone and the caption is the bare
    // title again, while the path of the database stays behind as the last one opened.
    form.FileCloseAction->trigger();
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_EQ(QorIbxDataModule(), nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(), title);
    EXPECT_EQ(UserOptions()->ReadString("Startup", "LastOpenDataBase", ""), suite.path());
    EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
}

TEST_F(MainFormLogin, CancelOpensNothingAndAConnectionErrorAsksAgain)
{
    LoginTestMainForm form;
    form.SecurityEnabled = false;
    // A cancelled dialog ends the command: no parameters are kept, no connection is made and no
    // message appears.
    queueLogin({"", "", "", true});
    form.FileOpenActionExecute();
    EXPECT_TRUE(form.LoginParams.empty());
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_TRUE(presenter.Messages.empty());

    // A database that cannot be opened: the client's error, then the
    // dialog again (with the alias and name as they were), then success.
    queueLogin({"Broken", "anne", "pw"});
    // The queue is used up in the order of the events: the login with the broken alias, the answer
    // to the error message, then the second login below.
    presenter.QueueAnswer(mrOk);
    presenter.QueueDialog([this](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        // The second showing keeps the alias and the name, shown in upper case, but the password
        // has to be typed again.
        EXPECT_EQ(login.SelectedAlias(), "Broken");
        EXPECT_EQ(login.UsernameEdit()->text(), "ANNE");
        EXPECT_TRUE(login.PasswordEdit()->text().isEmpty());
        login.IbGdbListBox()->setCurrentItem(login.IbGdbListBox()->findItems("Main", Qt::MatchExactly).front());
        login.IbGdbListBoxClick();
        login.PasswordEdit()->setText("pw");
        login.OkButton()->click();
    });
    form.FileOpenActionExecute();
    EXPECT_TRUE(form.DatabaseConnected());
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_NE(presenter.Messages[0].Text.find("missing.fdb"), std::string::npos) << presenter.Messages[0].Text;
    // One dialog from the cancelled command and two from this one.
    EXPECT_EQ(presenter.Dialogs.size(), 3u);
}

// A second program opening a database kept on this computer, while another
// program's embedded engine holds it, is told so (not the engine's text),
// and the login asks again; once the other program closed it, it opens.
TEST_F(MainFormLogin, ADatabaseAnotherProgramHoldsIsNamedAsSuchAndAskedAgain)
{
    // The embedded engine lets one process at a time hold the file, so the test gives up its own
    // attachment before another process opens the database.
    suite.attachment().disconnect();
    QProcess other;
    // The path has no host name in front of it, so isql-fb opens the file with its own embedded
    // engine in a separate process.
    other.start("isql-fb", {"-q", "-user", "SYSDBA", QString::fromStdString(suite.path())});
    ASSERT_TRUE(other.waitForStarted()) << "isql-fb is needed";
    // The answer to this query proves that the other process has the database open. Without
    // waiting for it the login could come first and succeed.
    other.write("select 'READY' from rdb$database;\n");
    QByteArray shown;
    while (!shown.contains("READY") && other.waitForReadyRead(10000)) shown += other.readAllStandardOutput();
    ASSERT_TRUE(shown.contains("READY")) << shown.toStdString() << other.readAllStandardError().toStdString();

    LoginTestMainForm form;
    form.SecurityEnabled = false;
    queueLogin({"Main", "anne", "pw"});
    presenter.QueueAnswer(mrOk);
    presenter.QueueDialog([&other](QDialog& d) {
        // The other program closes the database.
        other.closeWriteChannel();
        // The end of its input makes isql-fb quit. The wait lets the process finish and release
        // the file before OK tries the connection again.
        other.waitForFinished(10000);
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        // Alias and name are still filled in from the first try, so the password is all that is
        // missing.
        login.PasswordEdit()->setText("pw");
        login.OkButton()->click();
    });
    form.FileOpenActionExecute();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kQorDatabaseOpenElsewhere);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_TRUE(form.DatabaseConnected());
    form.FileCloseAction->trigger();
    // Restores the attachment given up at the start, so the fixture ends in the state it was built
    // in.
    suite.attachment().connect(suite.params());
}

TEST_F(MainFormLogin, AUserOutsideTheApplicationsGroupsIsRefusedAndAskedAgain)
{
    // SecurityEnabled is left as the form sets it, so the group check runs. The connection itself
    // works for clerk; it is the missing group that refuses him.
    LoginTestMainForm form;
    queueLogin({"Main", "clerk", "pw"});
    presenter.QueueAnswer(mrOk);
    // The refusal closes the database and the login dialog comes back.
    bool closedWhenAskedAgain = false;
    presenter.QueueDialog([&](QDialog& d) {
        // The state is read while the second dialog is open, since after the command a closed
        // database could also come from the cancel. The connection and the security module must
        // both be gone before the user is asked again.
        closedWhenAskedAgain = !form.DatabaseConnected() && QorIbxAuthDataModule() == nullptr;
        dynamic_cast<TQorIbxConnectForm&>(d).CancelButton()->click();
    });
    form.FileOpenActionExecute();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "Your user name has not been assigned to a Security Group.\rPlease contact your System Administrator.");
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(closedWhenAskedAgain);
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_EQ(QorIbxAuthDataModule(), nullptr);
    EXPECT_EQ(presenter.Dialogs.size(), 2u);

    // Refused, then a member of a group of the application gets in, in one command.
    queueLogin({"Main", "clerk", "pw"});
    presenter.QueueAnswer(mrOk);
    queueLogin({"Main", "anne", "pw"});
    form.FileOpenActionExecute();
    EXPECT_TRUE(form.DatabaseConnected()) << ::testing::PrintToString(messageTexts());
    // After an accepted login the security module stays, in contrast to the refusal above, where
    // it was removed.
    EXPECT_NE(QorIbxAuthDataModule(), nullptr);
    // Two dialogs from each command, and one refusal message from each.
    EXPECT_EQ(presenter.Dialogs.size(), 4u);
    EXPECT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Unanswered, 0);
}

// An administrator whom the database grants nothing (his grants failed)
// cannot have the users loaded: he is told why and asked to log in again.
TEST_F(MainFormLogin, AnAdministratorWithoutPrivilegesIsToldWhyAndAskedAgain)
{
    // The user is put into the administrators' group, but no privileges are granted to him in the
    // database. The next test runs the grants for its administrator, which makes the difference
    // between the two.
    suite.execute("insert into SY_ATH_USERS (USER_CODE) values ('ADMIN2')");
    suite.execute("insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('sy_admins', 'ADMIN2')");
    LoginTestMainForm form;
    // This error arrives as an exception at the handler and not as a message box, so there is no
    // queued answer for it.
    qor::TScopedRecordingExceptionHandler shown;
    queueLogin({"Main", "admin2", ""});
    // The login comes back after the error and is cancelled here, which ends the command.
    queueLogin({"", "", "", true});
    form.FileOpenActionExecute();
    ASSERT_EQ(shown.Messages.size(), 1u);
    EXPECT_NE(shown.Messages[0].find("no permission"), std::string::npos) << shown.Messages[0];
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_EQ(QorIbxAuthDataModule(), nullptr);
    EXPECT_EQ(presenter.Unanswered, 0);
}

// A database on this computer is restored by a member of its
// administrators' group who logged in during this session: the restore
// dialog learns who that was, and a later login of a clerk forgets it.
TEST_F(MainFormLogin, TheRestoreDialogKnowsTheAdministratorWhoLoggedIn)
{
    suite.execute("insert into SY_ATH_USERS (USER_CODE) values ('VELNOR')");
    suite.execute("insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('sy_admins', 'VELNOR')");
    // A temporary module gives the administrators the privileges that the login needs; it is
    // destroyed at the end of the statement.
    TQorIbxAuthDataModule(suite.attachment(), "cr").RunPrivilegeGrants();  // as the wizard runs them
    RegisterBackupRestoreForms();
    LoginTestMainForm form;
    // Opens the restore dialog, reads the name it was given and cancels it, so nothing is
    // restored. The starting value differs from an empty name, so a dialog that did not open is
    // not mistaken for one without an administrator.
    auto restoreDialogIsTold = [&] {
        std::string told = "<not shown>";
        presenter.QueueDialog([&told](QDialog& d) {
            told = dynamic_cast<TQorVelnorMetadataRestoreForm&>(d).LocalAdministrator;
            d.done(mrCancel);
        });
        form.FileMaintRestoreActionExecute();
        return told;
    };
    // Nobody has logged in yet, so no administrator is known.
    EXPECT_EQ(restoreDialogIsTold(), "");

    queueLogin({"Main", "velnor", ""});
    form.FileOpenActionExecute();
    ASSERT_TRUE(form.DatabaseConnected()) << ::testing::PrintToString(messageTexts());
    form.FileCloseActionExecute();
    // The database is closed again at this point: the name outlives the connection. It was typed
    // in small letters and is reported in capitals.
    EXPECT_EQ(restoreDialogIsTold(), "VELNOR");

    queueLogin({"Main", "anne", ""});
    form.FileOpenActionExecute();
    ASSERT_TRUE(form.DatabaseConnected()) << ::testing::PrintToString(messageTexts());
    form.FileCloseActionExecute();
    EXPECT_EQ(restoreDialogIsTold(), "");
    EXPECT_EQ(presenter.Unanswered, 0);
    // Takes back the two registrations made above, so later tests do not find these forms.
    UnregisterFormClass(kRestoreFormClass);
    UnregisterFormClass("TQorIbxBackupForm");
}

TEST_F(MainFormLogin, SchemaUpdateRefusedToAUserReopensTheDialogForTheAdministrator)
{
    setRevisionBehind();
    // The database was just set back by one, so the revision the script leads to is the stored one
    // plus 1: with 11 stored, the texts must say from 11 to 12.
    const int32_t current = suite.revision() + 1;
    LoginTestMainForm form;
    queueLogin({"Main", "anne", "pw"});
    presenter.QueueAnswer(mrOk);
    form.FileOpenAction->trigger();  // the refusal ends the command silently
    EXPECT_FALSE(form.DatabaseConnected());
    ASSERT_EQ(presenter.Messages.size(), 1u);
    // A user who is not the administrator gets a notice with OK as its one button, since he has no
    // choice to make.
    EXPECT_EQ(presenter.Messages[0].Text, "Your data must be updated from revision " + std::to_string(current - 1) +
                                              " to revision " + std::to_string(current) +
                                              " before it can be used within this application.\r\rYou must login as "
                                              "SYSDBA in order to update your data.");
    EXPECT_TRUE(presenter.Messages[0].Buttons == TMsgDlgButtons{TMsgDlgBtn::mbOK});

    // The queued re-open shows the dialog with the administrator's name;
    // the administrator declines the update.
    queueLogin({"Main", "", "x"});
    // Both answers have to be queued before the events are processed, because the second opening
    // happens inside that call.
    presenter.QueueAnswer(mrNo);
    // The form does not open the dialog again within the refused command but leaves it to the
    // event loop; this call lets it run.
    QApplication::processEvents();
    ASSERT_EQ(shownUserNames.size(), 2u);
    // The name proposed by the dialog, recorded before the helper changed the field.
    EXPECT_EQ(shownUserNames[1], "SYSDBA");
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages[1].Text,
              "Your data must be updated from revision " + std::to_string(current - 1) + " to revision " +
                  std::to_string(current) +
                  " before it can be used within this application.\r\rYou should always backup your data before "
                  "performing an update.\r\rWould you like to update your data now?");
    EXPECT_TRUE((presenter.Messages[1].Buttons == TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_FALSE(form.DatabaseConnected());
    // Declining the update also ends the administrator's login, so the next opening starts as an
    // ordinary one.
    EXPECT_FALSE(form.AdministratorLogin);
}

TEST_F(MainFormLogin, ShiftCtrlAltTogetherOpenWithoutSchemaUpdates)
{
    setRevisionBehind();
    // Read after the revision was set back. The comparison at the end shows that opening with the
    // keys skips the update and does not carry it out.
    const int32_t behind = suite.revision();
    LoginTestMainForm form;
    form.SecurityEnabled = false;
    // Two of the three keys: the update is asked for (and refused).
    SetKeyboardModifiersHook([] { return Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier); });
    queueLogin({"Main", "anne", "pw"});
    presenter.QueueAnswer(mrOk);
    form.FileOpenAction->trigger();
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_EQ(presenter.Messages.size(), 1u);
    presenter.QueueDialog([](QDialog& d) { dynamic_cast<TQorIbxConnectForm&>(d).CancelButton()->click(); });
    // The refused opening has left a second one waiting in the event loop. It is used up here,
    // because otherwise it would take the login queued for the next part.
    QApplication::processEvents();  // the re-open for the administrator, cancelled

    SetKeyboardModifiersHook(
        [] { return Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); });
    queueLogin({"Main", "anne", "pw"});
    form.FileOpenAction->trigger();
    EXPECT_TRUE(form.DatabaseConnected());
    // Still the one message from the first part: with all three keys no question about the
    // revision was asked.
    EXPECT_EQ(presenter.Messages.size(), 1u);
    form.FileCloseActionExecute();
    EXPECT_EQ(suite.revision(), behind);
}

TEST(MainFormSchemaText, RevisionsAndPatchRevisions)
{
    qortest::ScopedProgramOptions program;
    // The text is built from the four revision fields alone, so a module without a connection is
    // enough, and the cases set the fields by hand.
    TQorIbxDataModule module;
    struct Case {
        int data, script, dataPatch, scriptPatch;
        bool administrator;
        std::string text;
    };
    // The ending depends on who is logged in: a user is sent to the administrator, and the
    // administrator is asked whether to go on.
    const std::string user = "\r\rYou must login as SYSDBA in order to update your data.";
    const std::string admin =
        "\r\rYou should always backup your data before performing an update.\r\rWould you like to update your data "
        "now?";
    // Three forms of the first sentence. With equal revisions the patches tell them apart, as in
    // 12 patch 3 to 12 patch 4. With different revisions the patches are left out, so 11 patch 3
    // to 12 reads "from revision 11 to revision 12". With revision 0 no numbers are given.
    const Case cases[] = {
        {12, 12, 3, 4, false,
         "Your data must be updated from revision 12 patch 3 to revision 12 patch 4 before it can be used within this "
         "application." +
             user},
        {12, 12, 3, 4, true,
         "Your data must be updated from revision 12 patch 3 to revision 12 patch 4 before it can be used within this "
         "application." +
             admin},
        {11, 12, 3, 0, true,
         "Your data must be updated from revision 11 to revision 12 before it can be used within this application." +
             admin},
        {0, 0, 0, 2, false, "Your data must be updated before it can be used within this application." + user},
        {0, 0, 0, 2, true, "Your data must be updated before it can be used within this application." + admin},
    };
    for (const Case& c : cases) {
        module.DataRevision = c.data;
        module.ScriptRevision = c.script;
        module.DataPatchRevision = c.dataPatch;
        module.ScriptPatchRevision = c.scriptPatch;
        EXPECT_EQ(TQORMainForm::SchemaUpgradeText(module, c.administrator), c.text);
    }
}

TEST_F(MainFormLogin, LoginListRulesAndTheRememberedName)
{
    // The administrator keeps a remembered user's name; any password of
    // the administrator other than the placeholder leaves the list.
    UserOptions()->WriteString("IbxLogin", "USERNAME", "anne");
    // One dialog object serves both showings, so the second also covers what is left over from the
    // first.
    TQorIbxConnectForm dialog;
    qor::StringList list;
    presenter.QueueDialog([](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        EXPECT_EQ(login.UsernameEdit()->text(), "ANNE");
        // Takes away any preselected alias, so the resulting list holds no entries for a database.
        login.IbGdbListBox()->clearSelection();
        login.IbGdbListBox()->setCurrentItem(nullptr);
        QTest::keyClicks(login.UsernameEdit(), "x");
        EXPECT_EQ(login.UsernameEdit()->text(), "ANNEX");  // typed in upper case
        login.UsernameEdit()->setText("SYSDBA");
        QTest::keyClicks(login.PasswordEdit(), "Real");
        // The password of this name is typed with a capital and turned into small letters by the
        // dialog.
        EXPECT_EQ(login.PasswordEdit()->text(), "real");
        EXPECT_EQ(login.PasswordEdit()->echoMode(), QLineEdit::Password);
        login.OkButton()->click();
    });
    dialog.ShowLogin(list);
    EXPECT_EQ(list.text(), "USERNAME=sysdba\r\n");  // no alias, no password
    // The login as administrator did not replace the remembered name.
    EXPECT_EQ(UserOptions()->ReadString("IbxLogin", "USERNAME", ""), "anne");

    // The administrator without a password is kept in the dialog.
    presenter.QueueDialog([](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        login.UsernameEdit()->setText("SYSDBA");
        // OK without a password must not end the dialog: the complaint goes to the exception
        // handler, and the same showing is then cancelled.
        login.OkButton()->click();
        EXPECT_TRUE(login.isVisible() || login.result() != mrOk);
        login.CancelButton()->click();
    });
    {
        qor::TScopedRecordingExceptionHandler recorded;
        dialog.ShowLogin(list);
        EXPECT_EQ(recorded.Messages, std::vector<std::string>{"You must enter the SYSDBA password before continuing."});
    }
    // The list still held the name from the first showing when it was passed in; cancelling
    // empties it.
    EXPECT_TRUE(list.empty());
}

TEST_F(MainFormLogin, PlaceholderPasswordRule)
{
    OsOptionsService().AdministratorPassword = "stored-admin";
    qortest::ScopedEnv placeholder("VELNOR_PLACEHOLDER_SYSDBA_PASSWORD", "qwilmoro");
    struct Case {
        std::string in, out;
    };
    // The rules apply to the exact name sysdba: the password from the environment variable is
    // exchanged for the stored one, and any other is removed. Other users keep what they typed,
    // even that same password, and sysdbax shows that a name merely starting with sysdba does not
    // count.
    const Case cases[] = {
        {"USERNAME=sysdba\nPASSWORD=qwilmoro", "USERNAME=sysdba\r\nPASSWORD=stored-admin\r\n"},
        {"USERNAME=sysdba\nPASSWORD=other", "USERNAME=sysdba\r\n"},
        {"USERNAME=anne\nPASSWORD=qwilmoro", "USERNAME=anne\r\nPASSWORD=qwilmoro\r\n"},
        {"USERNAME=sysdbax\nPASSWORD=other", "USERNAME=sysdbax\r\nPASSWORD=other\r\n"},
    };
    TQorFakeSysdba fake;
    for (const Case& c : cases) {
        qor::StringList list;
        list.setText(c.in);
        fake.ReplacePlaceholderPassword(list);
        // The input uses plain line feeds, while the list writes a carriage return and a line feed
        // after each entry.
        EXPECT_EQ(list.text(), c.out) << c.in;
    }
    // The shipped machine option file carries the placeholder as a setting.
    ::unsetenv("VELNOR_PLACEHOLDER_SYSDBA_PASSWORD");
    // With the environment variable gone, the value has to come from the option file.
    EXPECT_EQ(PlaceholderSysdbaPassword(), "qwilmoro");
}

TEST_F(MainFormLogin, ATypedDatabaseFileBecomesATemporaryAlias)
{
    // On a developer machine the location may be editable, so this check is left out there.
    if (!TQorIbxConnectForm::IsDeveloperMachine()) {
        EXPECT_TRUE(TQorIbxConnectForm().FdbServerLocationEdit()->isReadOnly());
    }
    TQorIbxConnectForm dialog;
    qor::StringList list;
    presenter.QueueDialog([this](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        EXPECT_FALSE(login.DropButton()->isVisible());
        EXPECT_FALSE(login.LocationChanged());
        login.IbGdbListBox()->setCurrentItem(login.IbGdbListBox()->findItems("Main", Qt::MatchExactly).front());
        login.IbGdbListBoxClick();
        EXPECT_FALSE(login.LocationChanged());
        // Small differences are no new location: the same path in capitals, and below it the path
        // with a blank at the end. The real change comes with the path of another database file.
        login.FdbServerLocationEdit()->setText(QString::fromStdString(suite.path()).toUpper());
        EXPECT_FALSE(login.LocationChanged());  // the same path in other case
        login.FdbServerLocationEdit()->setText(QString::fromStdString(suite.path() + " "));
        EXPECT_FALSE(login.LocationChanged());
        login.FdbServerLocationEdit()->setText(QString::fromStdString(meta.path()));
        EXPECT_TRUE(login.LocationChanged());
        login.UsernameEdit()->setText("anne");
        login.PasswordEdit()->setText("pw");
        login.OkButton()->click();
    });
    dialog.ShowLogin(list);
    // The alias is built from "Tmp-", the user name of the system and the file name without its
    // folder and extension.
    const std::string alias = "Tmp-" + WindowsUserName() + "-velnor_metadata";
    EXPECT_EQ(list.value("ALIASNAME"), alias);
    EXPECT_EQ(list.value("DATABASENAME"), meta.path());
    EXPECT_TRUE(DbAliasService().HasAlias(alias, true));
}

TEST_F(MainFormLogin, AServerTypedByHandIsAddedAndGoesAgainWhenUnreachable)
{
    TQorIbxConnectForm dialog;
    qor::StringList list;
    presenter.QueueDialog([](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        EXPECT_EQ(login.ServersComboBox()->currentText(), "<local>");
        // The two aliases of the fixture, Main and Broken.
        EXPECT_EQ(login.IbGdbListBox()->count(), 2);
        qor::TScopedRecordingExceptionHandler recorded;
        login.ServersComboBox()->setEditText("127.0.0.1/1");  // no server listens there
        // Setting the text moves no focus, so the exit handler is called by hand. CallGuarded
        // passes its exception to the recorder, as the event loop would do.
        qor::CallGuarded([&] { login.ServersComboBoxExit(); });
        EXPECT_EQ(recorded.Messages.size(), 1u);
        // A result of -1 means not found: the server that could not be reached was not kept in the
        // list, and no aliases are shown for it.
        EXPECT_EQ(login.ServersComboBox()->findText("127.0.0.1/1"), -1);
        EXPECT_EQ(login.IbGdbListBox()->count(), 0);
        login.CancelButton()->click();
    });
    dialog.ShowLogin(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(MainFormLogin, HostNamePromptThroughThePresenter)
{
    TQorIbxConnectForm dialog;
    qor::StringList list;
    presenter.QueueDialog([this](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        // The prompt opens while the login is still running, so its answer is queued from inside
        // the login's own function, before the button is pressed.
        presenter.QueueDialog([](QDialog& prompt) {
            TQorScriptedDialogPresenter::TypeText(prompt, "");
            TQorScriptedDialogPresenter::ClickButton(prompt, "Cancel");
        });
        login.ServerBrowseButtonClick();
        // The prompt was cancelled, so the list still has its one server.
        EXPECT_EQ(login.ServersComboBox()->count(), 1);
        login.CancelButton()->click();
    });
    dialog.ShowLogin(list);
    EXPECT_EQ(presenter.Dialogs, (std::vector<std::string>{"TQorIbxConnectForm", "QueryTextDialog"}));
}

TEST_F(MainFormLogin, NoPasswordReachesAFileTheProgramWrites)
{
    // Mixed case on purpose: dialogs and files may change the case of what they take, so the
    // search below tries the text as typed, with its word in capitals and all in small letters.
    const std::string secret = "Zq7-secret-pw";
    const std::string traceFile = userDir.file("trace.txt");
    // The trace is switched on with its SQL, connection and error output, so that the places which
    // might write login data have something to write.
    WriteTraceEnableInterbaseTrace(true);
    WriteTraceAllSQL(true);
    WriteTraceConnectDisconnect(true);
    WriteTraceServerErrors(true);
    SendTraceToFile();
    WriteTraceOutputFile(traceFile);
    {
        // The form lives in its own block, so that what it writes while being destroyed is already
        // on the disk when the files are searched.
        LoginTestMainForm form;
        // A failed open (written to the exception log with the open windows),
        // then a successful one, a close and the end of the program.
        queueLogin({"Broken", "anne", secret});
        presenter.QueueAnswer(mrOk);
        queueLogin({"Main", "anne", secret});
        form.FileOpenActionExecute();
        ASSERT_TRUE(form.DatabaseConnected());
        // Writes an entry to the exception log while the connection and its login parameters are
        // still in use.
        WriteExceptionLog(qor::Exception("probe"), "");
        form.FileCloseActionExecute();
    }
    WriteTraceEnableInterbaseTrace(false);
    ASSERT_TRUE(fs::exists(traceFile));
    ASSERT_TRUE(fs::exists(LogFileName()));
    int files = 0;
    // Three folders are searched: the user's options with log and trace, the metadata database's
    // folder, and the one with the application options. The database files themselves are skipped.
    for (const fs::path& root : {userDir.path(), meta.dir().path(), fs::path(program.appOptionsFile()).parent_path()})
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".fdb") continue;
            ++files;
            const std::string text = qortest::readFile(entry.path());
            EXPECT_EQ(text.find(secret), std::string::npos) << entry.path();
            EXPECT_EQ(text.find("Zq7-SECRET-PW"), std::string::npos) << entry.path();
            EXPECT_EQ(text.find("zq7-secret-pw"), std::string::npos) << entry.path();
        }
    // Guards against a search that finds nothing because it looked at nothing.
    EXPECT_GE(files, 4);
}

TEST_F(MainFormLogin, NewDatabaseScriptRunsOnlyWhenTheUserOwnsIt)
{
    qortest::TempDir work;
    // The script is looked up in the current directory, so the test moves into a folder of its
    // own. This object is declared after the folder, so the old directory is restored before the
    // folder is removed.
    const qortest::ScopedCurrentDir inWork(work.path());
    // The statement ends with "#", the terminator this script uses instead of a semicolon.
    qortest::writeFile(work.path() / "on_filenew.sql", "create table ON_NEW (N integer)#\n");
    LoginTestMainForm form;
    form.SecurityEnabled = false;
    // The parameters are set directly, so OpenConnection works without the login dialog.
    form.LoginParams.setText("USERNAME=sysdba\nDATABASENAME=" + suite.path());
    auto tableExists = [&] {
        // Uses the form's own connection, so the check has to run before the database is closed. A
        // fresh transaction each time sees what the script has committed. Firebird keeps the
        // unquoted table name in capitals, hence ON_NEW in the query.
        fb::Transaction t(QorIbxDataModule()->IBDatabase);
        fb::Statement q(t);
        q.prepare("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'ON_NEW'");
        q.open();
        const bool found = q.field(0).asInt32() > 0;
        q.close();
        t.commit();
        return found;
    };

    // Writable by the group: skipped, with a log line.
    ::chmod("on_filenew.sql", 0664);
    // The opening is not interactive, so the group's write permission is the one thing that keeps
    // the script from running.
    form.Interactive = false;
    form.OpenConnection(true);
    form.DoAfterOpen();
    EXPECT_FALSE(tableExists());
    EXPECT_NE(qortest::readFile(LogFileName()).find("on_filenew.sql is not run"), std::string::npos);
    form.FileCloseActionExecute();

    // Interactive opens never run it.
    ::chmod("on_filenew.sql", 0600);
    // Now the permissions are in order and the interactive opening is what prevents the run, so
    // the two conditions are tested apart.
    form.Interactive = true;
    form.OpenConnection(true);
    form.DoAfterOpen();
    EXPECT_FALSE(tableExists());
    form.FileCloseActionExecute();

    // Both conditions are met, and this time the table must exist.
    form.Interactive = false;
    form.OpenConnection(true);
    form.DoAfterOpen();
    EXPECT_TRUE(tableExists()) << qortest::readFile(LogFileName());
    form.FileCloseActionExecute();
}

TEST_F(MainFormLogin, CommandsFollowSettingsAndRegistrations)
{
    // The settings are written before the form is built, so its commands are right from the start
    // and need no refresh.
    AppOptions()->WriteBool("Internet", "DisableUpdates", true);
    AppOptions()->WriteString("URLs", "Home", "https://example.org/");
    UserOptions()->WriteBool("Tips", "ShowTips", true);
    AppOptions()->DeleteKey("General", "WelcomeFormClass");
    int tips = 0;
    // The entry captures a local counter by reference, so it has to be unregistered before the
    // test ends.
    RegisterEntryPoint<void()>(kTipOfTheDayEntry, [&] { ++tips; });
    LoginTestMainForm form;
    form.FormCore().RunPendingStartup();
    EXPECT_FALSE(form.HelpCheckForUpdatesAction->isVisible());
    EXPECT_FALSE(form.HelpWelcomeAction->isEnabled());  // no [General] WelcomeFormClass
    EXPECT_TRUE(form.HelpHomePageAction->isEnabled());
    EXPECT_FALSE(form.EditPreferencesAction->isEnabled());
    EXPECT_FALSE(form.FileAdminSystemEventEntriesAction->isEnabled());
    form.HelpTipOfTheDayAction->trigger();
    EXPECT_EQ(tips, 0);  // tips stay disabled
    UnregisterEntryPoint(kTipOfTheDayEntry);

    // A registered preferences window enables the command and opens modally.
    TQorFormClass preferences;
    preferences.ClassName = kPreferencesFormClass;
    preferences.Create = [](QWidget* owner) { return new TQorSecondaryForm(owner); };
    RegisterFormClass(preferences);
    int events = 0;
    RegisterEntryPoint<void()>(kSystemEventEntriesEntry, [&] { ++events; });
    // The form was built before these registrations, so the commands are brought up to date by
    // hand.
    form.UpdateUI();
    EXPECT_TRUE(form.EditPreferencesAction->isEnabled());
    EXPECT_TRUE(form.FileAdminSystemEventEntriesAction->isEnabled());
    presenter.QueueDialog([](QDialog& d) { d.done(mrCancel); });
    form.EditPreferencesAction->trigger();
    form.FileAdminSystemEventEntriesAction->trigger();
    // The preferences went through the presenter as a dialog; the event entries ran as a plain
    // call and count in events instead.
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
    EXPECT_EQ(events, 1);
    UnregisterFormClass(kPreferencesFormClass);
    UnregisterEntryPoint(kSystemEventEntriesEntry);
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(MainFormLogin, WelcomeDialogAndItsStartupOption)
{
    UserOptions()->WriteString("Welcome", "ShowAtStartup", "0");
    // The call moves the setting: the value is taken from the Welcome section, written to the
    // Startup section, and the old key is deleted, which the default "gone" below proves.
    EXPECT_FALSE(WelcomeAtStartupOption());
    EXPECT_EQ(UserOptions()->ReadString("Welcome", "ShowAtStartup", "gone"), "gone");
    // Two different defaults give the same answer only if the key exists, so this shows that the
    // new key was written whatever its form. The second call of the option then reads it from
    // there.
    EXPECT_EQ(UserOptions()->ReadString("Startup", "ShowWelcome", ""),
              UserOptions()->ReadString("Startup", "ShowWelcome", "x"));
    EXPECT_FALSE(WelcomeAtStartupOption());

    AppOptions()->WriteString("General", "WelcomeFormClass", "TQorWelcome3Form");
    RegisterLoginFormClasses();
    LoginTestMainForm form;
    form.SecurityEnabled = false;
    form.FormCore().RunPendingStartup();
    EXPECT_TRUE(form.HelpWelcomeAction->isEnabled());
    presenter.QueueDialog([](QDialog& d) {
        auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
        // Databases to open are there: opening one is the choice offered.
        EXPECT_TRUE(welcome.OpenExistingRadioButton()->isChecked());
        EXPECT_FALSE(welcome.ShowAtStartupCheckBox()->isChecked());
        EXPECT_EQ(welcome.CreateNewRadioButton()->text().toStdString(),
                  "Create a new " + ApplicationTitleWithoutMaker() + " Database");
        // Turns the option from off to on; it is checked after the dialog has closed.
        welcome.ShowAtStartupCheckBox()->click();
        welcome.OpenExistingRadioButton()->setChecked(true);
        welcome.resize(welcome.sizeHint().expandedTo(QSize(440, 250)));
        qortest::saveScreenshot(welcome, "welcome_dialog");
        welcome.findChild<QPushButton*>("FinishButton")->click();
    });
    // The login follows from the choice in the welcome dialog, so its answer stands second in the
    // queue.
    queueLogin({"Main", "anne", "pw"});
    form.HelpWelcomeAction->trigger();
    EXPECT_TRUE(WelcomeAtStartupOption());
    // The choice was to open a database, so the mark for creating a new one must be off.
    EXPECT_FALSE(form.PresetCreateNew);
    EXPECT_TRUE(form.DatabaseConnected());
    UnregisterLoginFormClasses();
}

TEST(MainFormApplication, ExceptionsEscapingAnEventGoToTheHandler)
{
    qor::TScopedRecordingExceptionHandler recorded;
    // An exception ends in the handler and gives false; without one the result of the function is
    // passed through.
    EXPECT_FALSE(TQorApplication::DeliverGuarded([]() -> bool { throw qor::Exception("from a handler"); }));
    EXPECT_TRUE(TQorApplication::DeliverGuarded([] { return true; }));
    EXPECT_EQ(recorded.Messages, std::vector<std::string>{"from a handler"});
}

TEST(MainFormApplication, TheWindowInstallsItsHandlerForItsLifetime)
{
    qortest::ScopedProgramOptions program;
    qortest::TempDir dir;
    const std::string savedLog = LogFileName();
    SetLogFileName(dir.file("cr.log"));
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    {
        // The block sets the lifetime of the window. While it lives, an exception is shown as an
        // error message and written to the log.
        LoginTestMainForm form;
        qor::HandleApplicationException(std::make_exception_ptr(qor::Exception("Something failed")));
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, "Something failed");
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
        EXPECT_NE(qortest::readFile(LogFileName()).find("Something failed"), std::string::npos);
    }
    // The window and its handler are gone, and an exception now reaches the handler set here.
    qor::TScopedRecordingExceptionHandler recorded;
    qor::HandleApplicationException(std::make_exception_ptr(qor::Exception("after")));
    EXPECT_EQ(recorded.Messages.size(), 1u);
    // There is no fixture in this test, so the log name is put back by hand.
    SetLogFileName(savedLog);
}

TEST(MainFormEdit, EditCommandsActOnTheFocusedEditor)
{
    qortest::ScopedProgramOptions program;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    LoginTestMainForm form;
    auto* edit = new QLineEdit(&form);
    form.setCentralWidget(edit);
    form.show();
    // The edit commands look for the widget with the focus, and without an active window there is
    // none.
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, "alpha");

    form.EditSelectAllAction->trigger();
    EXPECT_EQ(edit->selectedText(), "alpha");
    // Cutting also fills the clipboard with "alpha", which the two pastes below insert.
    form.EditCutAction->trigger();
    EXPECT_EQ(edit->text(), "");
    form.EditPasteAction->trigger();
    form.EditPasteAction->trigger();
    EXPECT_EQ(edit->text(), "alphaalpha");
    // One undo takes back one paste: "alphaalpha" becomes "alpha".
    form.EditUndoAction->trigger();
    EXPECT_EQ(edit->text(), "alpha");
    edit->setCursorPosition(0);
    // Selects the first two characters, so deleting "al" leaves "pha".
    edit->cursorForward(true, 2);
    form.EditDeleteAction->trigger();
    EXPECT_EQ(edit->text(), "pha");
    form.EditCopyAction->trigger();  // nothing selected: the clipboard keeps its text
    form.EditSelectAllAction->trigger();
    form.EditPasteAction->trigger();
    EXPECT_EQ(edit->text(), "alpha");
    EXPECT_TRUE(presenter.Messages.empty());
}

namespace {

// The Edit menu on a focused incremental combo (strict, blank allowed, two
// rows named "Clerk"): each command goes through the combo's search as its
// key does, so the row chosen is always the one the text shows.
TEST(MainFormEdit, EditCommandsOnAComboKeepItsRowWithItsText)
{
    qortest::ScopedProgramOptions program;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    LoginTestMainForm form;
    auto* combo = new TIncCombo(&form);
    // Without this the blank results in the table would not be allowed.
    combo->Engine().CanBeBlank = true;
    for (const auto& [row, key] : std::vector<std::pair<const char*, const char*>>{
             {"Clerk", "5"}, {"Treasurer", "6"}, {"Utilities", "7"}, {"Clerk", "9"}})
        combo->AddItemWithKey(row, key);
    form.setCentralWidget(combo);
    form.show();
    QApplication::setActiveWindow(&form);
    struct Case {
        const char* name;
        const char* clipboard;
        std::vector<QAction*> commands;
        const char* text;
        const char* key;  // "" for no row
    };
    // The clipboard text is set before the commands run. A prefix such as "tre" is completed to
    // its row, a text without a row is refused and leaves the old row, and undo must return to key
    // 9, not to the first row of the same name with key 5.
    const Case cases[] = {
        {"paste a name over the text", "Utilities", {form.EditSelectAllAction, form.EditPasteAction}, "Utilities", "7"},
        {"paste a prefix", "tre", {form.EditSelectAllAction, form.EditPasteAction}, "Treasurer", "6"},
        {"paste what names no row: refused", "Police", {form.EditSelectAllAction, form.EditPasteAction}, "Clerk", "9"},
        {"cut the text", "", {form.EditSelectAllAction, form.EditCutAction}, "", ""},
        {"clear the selection", "", {form.EditSelectAllAction, form.EditDeleteAction}, "", ""},
        {"clear, then undo", "", {form.EditSelectAllAction, form.EditDeleteAction, form.EditUndoAction}, "Clerk", "9"},
        {"paste, then undo",
         "Utilities",
         {form.EditSelectAllAction, form.EditPasteAction, form.EditUndoAction},
         "Clerk",
         "9"},
        {"copy", "", {form.EditSelectAllAction, form.EditCopyAction}, "Clerk", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving the focus away and back lets each case start with a fresh entry into the combo.
        form.setFocus();
        // Chosen by key because the text names two rows: a search by name could end at key 5, and
        // the results would show it.
        combo->SelectByKey("9");  // the second "Clerk"
        combo->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), combo);
        QApplication::clipboard()->setText(c.clipboard);
        for (QAction* command : c.commands) command->trigger();
        // The first check asks the search engine, the second the visible field; the two hold their
        // text separately and must agree.
        EXPECT_EQ(combo->Text(), c.text);
        EXPECT_EQ(combo->text().toStdString(), c.text) << "the box shows the engine's text";
        // A key is asked for only when a row is selected; an empty string stands for no row.
        EXPECT_EQ(combo->HasSelectedKey() ? combo->SelectedKey() : "", c.key);
        EXPECT_EQ(combo->KeyOrText(), c.key);
    }
    // The last case emptied the clipboard before its commands, so this text can come only from the
    // copy.
    EXPECT_EQ(QApplication::clipboard()->text(), "Clerk") << "copy put the selection on the clipboard";
    combo->SelectByKey("9");
    combo->setFocus();
    form.EditSelectAllAction->trigger();
    form.EditCutAction->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Clerk") << "cut too";
    EXPECT_TRUE(presenter.Messages.empty());
}

}  // namespace
