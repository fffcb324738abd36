// The main window's login loop against a running server: a wrong password
// shows the server's refusal and the login dialog again, the right one
// opens the database; the administrator's placeholder password logs in
// with the password the metadata database keeps. The server is named by
// FB_TEST_SERVER, SYSDBA's password and the metadata account's are in the
// files FB_TEST_PASSWORD_FILE and FB_TEST_METADATA_PASSWORD_FILE. Without a
// server the tests say why and skip, except under CI, where they fail.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "FbAttachment.h"
#include "FbServices.h"
#include "QORMainFrm.h"
#include "QorDebug.h"
#include "QorFileUtils.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "ServerTestSupport.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

struct LoginServer {
    std::string host, sysdba, metadata;
};

// With FB_TEST_SERVER unset or empty there is no server, and the two password files are not asked
// for. They are read only once a host is known.
std::optional<LoginServer> loginServer()
{
    const char* host = std::getenv("FB_TEST_SERVER");
    if (!host || !*host) return std::nullopt;
    return LoginServer{host, qortest::secretFromFile("FB_TEST_PASSWORD_FILE"),
                       qortest::secretFromFile("FB_TEST_METADATA_PASSWORD_FILE")};
}

// This has to be a macro: FAIL and GTEST_SKIP return from the function they stand in, so in a
// helper function they would not end the test. It reads the fixture's server member and must come
// first in each test, because without a server SetUp has prepared nothing.
#define REQUIRE_LOGIN_SERVER()                                               \
    if (!server) {                                                           \
        if (std::getenv("CI")) FAIL() << "CI runs without FB_TEST_SERVER";   \
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no server to log in to"; \
    }

// Both tool window hooks are emptied, so whatever the main form does in them plays no part in
// these tests.
class LoginServerMainForm : public TQORMainForm {
public:
    void PrepareForToolWindow() override {}
    void RefreshAfterToolWindow(bool) override {}
};

// The account is made under the upper case name while the first test types it in lower case, so
// that login also has to match the name without regard to case.
constexpr const char* kLoginUser = "QORTEST_LOGIN";
constexpr const char* kLoginPassword = "right-pw";

// An empty database on the server with the alias "QtLogin" of suite "tst",
// and an account of the server for the test.
class LoginOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = loginServer();
        if (!server) return;
        // The variable belongs to the whole process, so TearDown has to unset it again or later
        // tests would inherit it.
        setenv("VELNOR_METADATA_PASSWORD", server->metadata.c_str(), 1);
        program.OpenFreshMachineOptions();
        OpenUserOptions(dir.file("user.ini"));
        // The log goes to the test's own directory, so the search for passwords reads only what
        // this test wrote. The former name is kept for TearDown.
        savedLog = LogFileName();
        SetLogFileName(dir.file("cr.log"));
        // The server process creates the database file itself, usually under another system
        // account, so that account needs to be able to write in this directory.
        fs::permissions(dir.path(), fs::perms::all);
        path = dir.file("login.fdb");
        fb::Attachment db;
        db.createDatabase({server->host + ":" + path, "SYSDBA", server->sysdba, "", "ISO8859_1", 3}, 4096, "ISO8859_1",
                          false);
        db.disconnect();
        accounts = std::make_unique<fb::ServiceManager>(fb::ServiceParams{server->host, "SYSDBA", server->sysdba, ""});
        // A run that was broken off may have left the account behind. Deleting it throws when
        // there is none, which is the normal case. The addUser after it stands outside the try, so
        // a failure there does stop the test.
        try {
            accounts->deleteUser(kLoginUser);
        } catch (const std::exception&) {
        }
        accounts->addUser(fb::UserInfo{kLoginUser, kLoginPassword, "Login", "", "Test", false});
        // The list's type is spelled out so that both services are held as pointers to their
        // common base. Suite and server are set before AddAlias, so that the alias is stored for
        // this server.
        for (TQorMetadataService* s :
             std::initializer_list<TQorMetadataService*>{&DbAliasService(), &OsOptionsService()}) {
            s->ChangeSuite("tst");
            s->ChangeServer(server->host);
        }
        DbAliasService().AddAlias("QtLogin", path, true);
        DbAliasService().ReloadAliasList();
        // The empty database is opened as it is.
        SetKeyboardModifiersHook(
            [] { return Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); });
    }
    void TearDown() override
    {
        // Without a server SetUp returned before it changed anything and accounts is still null,
        // so there is nothing to undo.
        if (!server) return;
        SetKeyboardModifiersHook({});
        // Each step has its own try, so one that fails does not keep the later ones from cleaning
        // up. The alias is removed while the services still point at the test server, before the
        // switch to the local one.
        try {
            DbAliasService().RemoveAlias("QtLogin", true);
        } catch (const std::exception&) {
        }
        try {
            // SetUp closed its attachment after creating the database, and dropping needs a
            // connection, so a new one is made.
            fb::Attachment db;
            db.connect({server->host + ":" + path, "SYSDBA", server->sysdba, "", "ISO8859_1", 3});
            db.dropDatabase();
        } catch (const std::exception&) {
        }
        try {
            accounts->deleteUser(kLoginUser);
        } catch (const std::exception&) {
        }
        // Back to the local server; its metadata database need not exist
        // here, so the reload that follows may fail.
        for (TQorMetadataService* s :
             std::initializer_list<TQorMetadataService*>{&DbAliasService(), &OsOptionsService()}) {
            try {
                s->ChangeServer("<local>");
            } catch (const std::exception&) {
            }
        }
        SetLogFileName(savedLog);
        CloseUserOptions();
        unsetenv("VELNOR_METADATA_PASSWORD");
    }
    // Nothing is typed at the time of the call: the handler runs when the form opens its login
    // dialog. User and password are captured by value because the caller's strings may be gone by
    // then.
    void queueLogin(const std::string& user, const std::string& password)
    {
        presenter.QueueDialog([user, password](QDialog& d) {
            auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
            const auto found = login.IbGdbListBox()->findItems("QtLogin", Qt::MatchExactly);
            // A failed ASSERT here leaves only the handler, not the test that queued it.
            ASSERT_EQ(found.size(), 1);
            login.IbGdbListBox()->setCurrentItem(found.front());
            // Selecting an item from code sends no click, so the click handler is called directly.
            // The name and password follow it, so nothing it may put in those fields can replace
            // them.
            login.IbGdbListBoxClick();
            login.UsernameEdit()->setText(QString::fromStdString(user));
            login.PasswordEdit()->setText(QString::fromStdString(password));
            login.OkButton()->click();
        });
    }

    std::optional<LoginServer> server;
    qortest::ScopedProgramOptions program;
    qortest::TempDir dir;
    std::string path, savedLog;
    std::unique_ptr<fb::ServiceManager> accounts;
    TQorScriptedDialogPresenter presenter;
    // Declared after presenter, so it is destroyed first and does not outlive the object it refers
    // to.
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

TEST_F(LoginOnServer, AWrongPasswordShowsTheErrorAndTheDialogAgain)
{
    REQUIRE_LOGIN_SERVER();
    LoginServerMainForm form;
    form.SecurityEnabled = false;
    // The script is queued in the order the form will use it up: a refused login, mrOk for the
    // error message, then the login that succeeds.
    queueLogin("qortest_login", "wrong-pw");
    presenter.QueueAnswer(mrOk);
    queueLogin("qortest_login", kLoginPassword);
    form.FileOpenActionExecute();

    // An ASSERT, because the next checks index the first message.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_NE(presenter.Messages[0].Text.find("password"), std::string::npos) << presenter.Messages[0].Text;
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    ASSERT_TRUE(form.DatabaseConnected());
    EXPECT_EQ(form.LoginParams.value("DATABASENAME"), server->host + ":" + path);
    // The title names the alias where DATABASENAME holds the file's path.
    EXPECT_EQ(form.windowTitle().toStdString(),
              server->host + ":QtLogin - " + VersionInfoValue(ProgramFileName(), "ProductName"));
    form.FileCloseActionExecute();
    EXPECT_FALSE(form.DatabaseConnected());

    // Neither password reached the log.
    const std::string log = fs::exists(LogFileName()) ? qortest::readFile(LogFileName()) : "";
    // If no log file was written the text is empty and both checks pass.
    EXPECT_EQ(log.find("wrong-pw"), std::string::npos);
    EXPECT_EQ(log.find(kLoginPassword), std::string::npos);
}

TEST_F(LoginOnServer, TheAdministratorsPlaceholderLogsInWithTheStoredPassword)
{
    REQUIRE_LOGIN_SERVER();
    // The placeholder stands for the stored password, so the login can only work if the stored one
    // is this server's.
    if (OsOptionsService().AdministratorPassword != server->sysdba) {
        if (std::getenv("CI")) FAIL() << "OS_OPTIONS does not hold the server's SYSDBA password";
        GTEST_SKIP() << "OS_OPTIONS does not hold this server's SYSDBA password";
    }
    LoginServerMainForm form;
    form.SecurityEnabled = false;
    queueLogin("sysdba", PlaceholderSysdbaPassword());
    form.FileOpenActionExecute();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
    EXPECT_TRUE(form.DatabaseConnected());
    form.FileCloseActionExecute();
}
