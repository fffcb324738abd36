// The new-database wizard on an embedded metadata database: its pages'
// rules, the user list with the user dialog, and the whole File New path of
// a desktop user without a server (an embedded database in the program's
// data folder with its users, groups and grants, no server account), ending
// in a login as one of the new users; a new-database script that fails
// after a commit of its own reports its own error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "MetadataTestDb.h"
#include "QORDualListBoxFrame.h"
#include "QORMainFrm.h"
#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthDM.h"
#include "QorIbxAuthDialogsFrm.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorIbxDualListBoxFrm.h"
#include "QorIbxUserFrame.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseDM.h"
#include "QorNewDatabaseFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorText.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

class NewDbTestMainForm : public TQORMainForm {
public:
    NewDbTestMainForm() { SchemaId = "KYS"; }
    void PrepareForToolWindow() override {}
    void RefreshAfterToolWindow(bool) override {}
};

// A local metadata database without alias folders (a fresh desktop), the
// data folder in a temporary folder, option files and log of the test's own.
class NewDatabaseWizard : public ::testing::Test {
protected:
    NewDatabaseWizard()
    {
        program.OpenFreshMachineOptions();
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", meta.dir().path().string() + "/");
        OpenUserOptions(userDir.file("user.ini"));
        savedLog = LogFileName();
        SetLogFileName(userDir.file("cr.log"));
        for (TQorMetadataService* s :
             std::initializer_list<TQorMetadataService*>{&DbAliasService(), &OsOptionsService()}) {
            s->ChangeSuite("KYS");
            s->ChangeServer("<local>");
        }
        DbAliasService().ReloadAliasList();
        RegisterNewDatabaseForm();
        RegisterLoginFormClasses();
    }
    ~NewDatabaseWizard() override
    {
        SetLogFileName(savedLog);
        CloseUserOptions();
    }
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> out;
        for (const auto& m : presenter.Messages) out.push_back(m.Text);
        return out;
    }

    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase meta;
    qortest::TempDir userDir;
    std::string savedLog;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

// The first column of every row, joined with "|".
std::string newDbColumn(fb::Attachment& db, const std::string& sql)
{
    fb::Transaction t(db);
    t.start();
    fb::Statement q(t);
    q.prepare(sql);
    std::string out;
    for (q.open(); !q.eof(); q.next()) out += (out.empty() ? "" : "|") + q.field(0u).asTrimmedString();
    q.close();
    t.commit();
    return out;
}

// Every file under the folder holds none of the texts.
void newDbExpectNoTextInFiles(const fs::path& folder, const std::vector<std::string>& texts)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".fdb") continue;
        const std::string content = qortest::readFile(entry.path());
        for (const std::string& t : texts) EXPECT_EQ(content.find(t), std::string::npos) << t << " in " << entry.path();
    }
}

}  // namespace

TEST_F(NewDatabaseWizard, FirstPageRulesAndTheOfferedUser)
{
    TQORNewDatabaseForm form;
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Create a New Database");
    EXPECT_EQ(form.ServersComboBox()->currentText().toStdString(), "<local>");
    // No server accounts here: the single user VELNOR, administrator of this program.
    ASSERT_EQ(form.DataModule().UsersCDS.RecordCount(), 1);
    EXPECT_EQ(form.DataModule().UsersCDS.Rows()[0].USER_CODE, "VELNOR");
    ASSERT_EQ(form.DataModule().GroupUsersCDS.size(), 2u);
    EXPECT_EQ(form.DataModule().GroupUsersCDS[0].GROUP_CODE, "CR_ADMINS");
    EXPECT_EQ(form.DataModule().GroupUsersCDS[1].GROUP_CODE, "SY_ADMINS");
    EXPECT_EQ(form.frameUsers()->GroupsMemo()->toPlainText().toStdString(), "CR_ADMINS,SY_ADMINS");
    // Offered again when the users are reloaded (the server box left): once,
    // with his groups once.
    form.ReloadServerUsers();
    EXPECT_EQ(form.DataModule().UsersCDS.RecordCount(), 1);
    EXPECT_EQ(form.DataModule().GroupUsersCDS.size(), 2u);
    EXPECT_EQ(form.frameUsers()->AllGroupsSH.text(), "CR_ADMINS=N\r\nCR_PUBLIC=N\r\nCR_STAFF=N\r\n");

    EXPECT_FALSE(form.NextButton()->isEnabled());  // no name yet
    form.edtDataBaseName()->setText("   ");
    EXPECT_FALSE(form.NextButton()->isEnabled());

    struct Case {
        const char* typed;
        bool passes;
        const char* stored;
    };
    for (const Case& c :
         {Case{"town 1_b", true, "TOWN 1_B"}, Case{"a-b", false, "A-B"}, Case{"Zeta!", false, "ZETA!"}}) {
        SCOPED_TRACE(c.typed);
        form.Pages()->setCurrentIndex(0);
        presenter.Messages.clear();
        form.edtDataBaseName()->setText(c.typed);
        ASSERT_TRUE(form.NextButton()->isEnabled());
        if (c.passes) qortest::saveScreenshot(form, "new_database_wizard_page1");
        form.NextButton()->click();
        EXPECT_EQ(form.edtDataBaseName()->text().toStdString(), c.stored);
        EXPECT_EQ(form.Pages()->currentIndex(), c.passes ? 1 : 0);
        if (c.passes) {
            EXPECT_TRUE(presenter.Messages.empty());
        } else {
            ASSERT_EQ(presenter.Messages.size(), 1u);
            EXPECT_EQ(presenter.Messages[0].Text,
                      "You may only use letters, numbers, spaces or underscores in your database name.");
            EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
        }
    }
}

TEST_F(NewDatabaseWizard, ThePictureBesideThePagesShowsTheStepsAndWhereTheUserIs)
{
    TQORNewDatabaseForm form;
    form.show();
    auto marked = [&form](const char* step) {
        return form.WizardImage()->text().contains(QStringLiteral("&#9656; ") + QString::fromUtf8(step));
    };
    const QString text = form.WizardImage()->text();
    EXPECT_TRUE(text.contains(QString::fromStdString(VersionInfoValue(ProgramFileName(), "ProductName"))))
        << text.toStdString();
    EXPECT_TRUE(marked("1. Create a New Database")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2. User Setup"))) << text.toStdString();
    form.edtDataBaseName()->setText("TOWN");
    form.NextButton()->click();
    EXPECT_TRUE(marked("2. User Setup")) << form.WizardImage()->text().toStdString();
    EXPECT_FALSE(marked("1. Create a New Database"));
    qortest::saveScreenshot(form, "new_database_wizard_page2_steps");
}

TEST_F(NewDatabaseWizard, UserListThroughTheUserAndAssignDialogs)
{
    TQORNewDatabaseForm form;
    form.show();
    form.edtDataBaseName()->setText("TOWN");
    form.NextButton()->click();
    ASSERT_EQ(form.Pages()->currentWidget(), form.UserTabSheet());
    TQorIbxUserFrame& frame = *form.frameUsers();
    TQorNewDatabaseDataModule& module = form.DataModule();

    // Delete the offered user: Finish needs a user with a group.
    presenter.QueueAnswer(mrYes);
    frame.actDeleteUser->trigger();
    EXPECT_EQ(presenter.Messages.back().Text, "Are you sure you want to delete the user VELNOR?");
    EXPECT_EQ(module.UsersCDS.RecordCount(), 0);
    EXPECT_FALSE(form.FinishButton()->isEnabled());

    // Add ANNE: typed in lower case, shown in upper case; passwords lower case.
    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxAuthUserForm&>(d);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "User Configuration (Add User)");
        QTest::keyClicks(dialog.UserNameEditBox(), "anne");
        QTest::keyClicks(dialog.PasswordEditBox(), "Tulip7");
        QTest::keyClicks(dialog.ConfirmPasswordEditBox(), "TULIP7");
        dialog.FirstNameEditBox()->setText("Anne");
        qortest::saveScreenshot(dialog, "user_dialog_add");
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    frame.actInsertUser->trigger();
    ASSERT_NE(module.UsersCDS.Find("ANNE"), nullptr);
    EXPECT_EQ(module.UsersCDS.Find("ANNE")->FIRST_NAME, "Anne");
    EXPECT_EQ(module.UsersCDS.Find("ANNE")->LAST_NAME, "ANNE");  // blank: the user name
    EXPECT_EQ(module.PasswordSH.value("ANNE"), "tulip7");
    EXPECT_FALSE(form.FinishButton()->isEnabled());

    // Modify leaving the placeholder: the password stays.
    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxAuthUserForm&>(d);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "User Configuration (Modify User)");
        EXPECT_TRUE(dialog.UserNameEditBox()->isReadOnly());
        EXPECT_EQ(dialog.PasswordEditBox()->text().toStdString(), kUnchangedPasswordText);
        dialog.LastNameEditBox()->setText("Archer");
        qortest::saveScreenshot(dialog, "user_dialog_modify");
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    frame.actEditUser->trigger();
    EXPECT_EQ(module.UsersCDS.Find("ANNE")->LAST_NAME, "Archer");
    EXPECT_EQ(module.PasswordSH.value("ANNE"), "tulip7");

    // Groups: CR_STAFF chosen in the assignment dialog.
    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxDualListBoxForm&>(d);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Assign Groups");
        qor::StringList staff;
        staff.add("CR_STAFF");
        dialog.frameListBox()->SetThisRecordItems(staff);
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    frame.actGroups->trigger();
    // The deleted user's membership stays in the table, unused.
    ASSERT_EQ(module.GroupUsersCDS.size(), 3u);
    EXPECT_EQ(module.GroupUsersCDS[0].USER_CODE, "VELNOR");
    EXPECT_EQ(module.GroupUsersCDS[1].USER_CODE, "VELNOR");
    EXPECT_EQ(module.GroupUsersCDS[2].USER_CODE, "ANNE");
    EXPECT_EQ(module.GroupUsersCDS[2].GROUP_CODE, "CR_STAFF");
    EXPECT_EQ(frame.GroupsMemo()->toPlainText().toStdString(), "CR_STAFF");
    EXPECT_TRUE(form.FinishButton()->isEnabled());
    qortest::saveScreenshot(form, "new_database_wizard_page2");
    EXPECT_EQ(presenter.Unanswered, 0);
}

TEST_F(NewDatabaseWizard, UserDialogChecks)
{
    TAuthUsers users;
    users.Append(TAuthUserRecord{"BOB", "Bob", "Bob", false, false});
    struct Case {
        const char* name;
        const char* password;
        const char* confirm;
        const char* message;
        bool passwordsEmptied;
    };
    const Case cases[] = {
        {"  ", "a", "a", "User Name cannot be blank. Please try again", false},
        {"JO HN", "a", "a", "User Name may not have a space in it.  Please try again.", false},
        {"JOHN", "a", "b", "Password and Confirm passwords do not match. Please try again", true},
        {"JOHN", "", "", "Password cannot be blank. Please try again", false},
        {"BOB", "a", "a", "User BOB already exists.  Please try again.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        presenter.Messages.clear();
        bool emptied = false;
        presenter.QueueDialog([&](QDialog& d) {
            auto& dialog = dynamic_cast<TQorIbxAuthUserForm&>(d);
            dialog.UserNameEditBox()->setText(c.name);
            dialog.PasswordEditBox()->setText(c.password);
            dialog.ConfirmPasswordEditBox()->setText(c.confirm);
            dialog.findChild<QPushButton*>("OkButton")->click();
            emptied = dialog.PasswordEditBox()->text().isEmpty() && dialog.ConfirmPasswordEditBox()->text().isEmpty();
        });
        std::string code, first, last, password;
        EXPECT_FALSE(ShowUserDialog(true, code, first, &users, password, last));
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, c.message);
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtInformation);
        if (c.passwordsEmptied) {
            EXPECT_TRUE(emptied);
        }
    }
    // A trailing blank is no inner space.
    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxAuthUserForm&>(d);
        dialog.UserNameEditBox()->setText("JOHN ");
        dialog.PasswordEditBox()->setText("x");
        dialog.ConfirmPasswordEditBox()->setText("x");
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    std::string code, first, last, password;
    EXPECT_TRUE(ShowUserDialog(true, code, first, &users, password, last));
    EXPECT_EQ(code, "JOHN");
    EXPECT_EQ(first, "JOHN");
    EXPECT_EQ(password, "x");
}

namespace {

// The first column of the statement's row, or "error: " and the message.
std::string newDbAnswer(fb::Attachment& db, const std::string& sql)
{
    try {
        fb::Transaction t(db);
        t.start();
        fb::Statement q(t);
        q.prepare(sql);
        q.execute();
        const std::string out = q.fieldCount() > 0 && !q.eof() ? q.field(0u).asTrimmedString() : std::string();
        q.close();
        t.commit();
        return out;
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

// What a user of the program does beyond tables and procedures: a new key
// from a generator, a procedure that raises its exception, a function.
void newDbExpectTheUseOfEverything(fb::Attachment& db)
{
    struct Case {
        const char* sql;
        const char* answer;  // exactly, or within an error's text
    };
    for (const Case& c : {Case{"select gen_id(CR_DEPARTMENTS_IDS, 1) from rdb$database", "1"},
                          Case{"select SUBSTR('abcdef', 2, 3) from rdb$database", "bc"},
                          Case{"execute procedure GL_ACY_CURRENT_CYCLE_MDATES('01', current_date)",
                               "The fiscal cycle \"01\" has no fiscal year"}}) {
        SCOPED_TRACE(c.sql);
        const std::string answer = newDbAnswer(db, c.sql);
        if (answer.rfind("error: ", 0) == 0) {
            EXPECT_NE(answer.find(c.answer), std::string::npos) << answer;
        } else {
            EXPECT_EQ(answer, c.answer);
        }
        EXPECT_EQ(answer.find("no permission"), std::string::npos) << answer;
    }
}

}  // namespace

TEST_F(NewDatabaseWizard, EmbeddedDatabaseFromFileNewToTheFirstLogin)
{
    NewDbTestMainForm form;
    form.show();
    TNewDatabaseEntry entry;
    entry.DatabaseName = "Town of Elm";
    entry.Organization = "Town of Elm";
    entry.Users = {{"ANNE", "Anne", "Archer", "tulip7", {"CR_ADMINS"}}, {"BOB", "Bob", "", "daisy9", {"CR_STAFF"}}};
    entry.OnPage = [](QWidget& page, const std::string& suffix) {
        qortest::saveScreenshot(*page.window(), "new_database_embedded_page" + suffix);
    };
    presenter.QueueDialog([&entry](QDialog& d) { FillNewDatabaseWizard(d, entry); });
    // The login that follows: the new user ANNE.
    presenter.QueueDialog([](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        const auto found = login.IbGdbListBox()->findItems("TOWN OF ELM", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        login.IbGdbListBox()->setCurrentItem(found.front());
        login.IbGdbListBoxClick();
        login.UsernameEdit()->setText("anne");
        login.PasswordEdit()->setText("tulip7");
        login.OkButton()->click();
    });
    form.FileNewAction->trigger();

    EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(messageTexts());
    EXPECT_EQ(presenter.Unanswered, 0);
    const fs::path file = meta.dir().path() / "TOWN OF ELM.fdb";
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(form.DatabaseConnected());
    EXPECT_EQ(qor::LowerAscii(QorIbxDataModule()->ConnectedUser()), "anne");
    EXPECT_EQ(form.LoginParams.value("ALIASNAME"), "TOWN OF ELM");

    fb::Attachment& db = QorIbxDataModule()->IBDatabase;
    EXPECT_EQ(newDbColumn(db, "select USER_CODE from SY_ATH_USERS order by 1"), "ANNE|BOB|SYSDBA|velnor_operator");
    EXPECT_EQ(newDbColumn(db, "select LAST_NAME from SY_ATH_USERS where USER_CODE = 'BOB'"), "BOB");
    EXPECT_EQ(newDbColumn(db, "select GROUP_CODE || ':' || USER_CODE from SY_ATH_GROUPS_USERS order by 1"),
              "CR_ADMINS:ANNE|CR_STAFF:BOB|SY_ADMINS:SYSDBA");
    // The grants: the new users may read the suite's tables.
    EXPECT_NE(newDbColumn(db,
                          "select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'BOB' "
                          "and RDB$RELATION_NAME = 'SY_ATH_USERS' and RDB$PRIVILEGE = 'S'"),
              "0");
    EXPECT_EQ(newDbColumn(db, "select count(*) from SY_ATH_USERS"), "4");
    // ANNE may also take new keys, meet the procedures' exceptions and call
    // the functions.
    newDbExpectTheUseOfEverything(db);

    // The passwords reached no file: option files, log, metadata database.
    form.FileCloseAction->trigger();
    newDbExpectNoTextInFiles(userDir.path(), {"tulip7", "daisy9", "tralvek"});
    newDbExpectNoTextInFiles(meta.dir().path(), {"tulip7", "daisy9"});
    EXPECT_EQ(meta.column("select count(*) from DB_ALIASES where ALIAS_NAME = 'TOWN OF ELM'"), "1");
}

// The wizard writes its users by statements built outside the table layer: a
// name the database cannot hold is refused as that layer refuses it, naming
// the field and the characters, and the half-made database goes again.
TEST_F(NewDatabaseWizard, ANameTheDatabaseCannotHoldIsRefusedAndLeavesNoDatabase)
{
    TNewDatabaseEntry entry;
    entry.DatabaseName = entry.Organization = "Town of Oak";
    entry.Users = {
        {"ANNE", "Anne", qor::qStringToAnsi(QString::fromUtf8("\u0141\u00f3d\u017a")), "tulip7", {"CR_ADMINS"}}};
    presenter.QueueDialog([&entry](QDialog& d) { FillNewDatabaseWizard(d, entry); });
    NewDbTestMainForm form;
    form.show();
    form.FileNewAction->trigger();

    EXPECT_EQ(messageTexts(), std::vector<std::string>{qor::qStringToAnsi(QString::fromUtf8(
                                  "Last Name holds characters the database cannot store: \u0141 \u017a."))});
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_FALSE(fs::exists(meta.dir().path() / "TOWN OF OAK.fdb"));
    EXPECT_EQ(meta.column("select count(*) from DB_ALIASES where ALIAS_NAME = 'TOWN OF OAK'"), "0");
}

// The new database's own script (on_filenew.sql in the folder the program
// runs in) commits part of its work and then fails: the clerk reads the
// script's error and statement, not the rollback's, and the half-made
// database goes again.
TEST_F(NewDatabaseWizard, ANewDatabaseScriptThatCommitsAndThenFailsReportsItsOwnError)
{
    qortest::TempDir work;
    const qortest::ScopedCurrentDir inWork(work.path());
    qortest::writeFile(work.path() / "on_filenew.sql",
                       "create table ON_NEW (N integer)#\ncommit#\nno such statement#\n");
    ::chmod("on_filenew.sql", 0600);
    TNewDatabaseEntry entry;
    entry.DatabaseName = entry.Organization = "Town of Ash";
    presenter.QueueDialog([&entry](QDialog& d) { FillNewDatabaseWizard(d, entry); });
    NewDbTestMainForm form;
    form.show();
    form.FileNewAction->trigger();

    const std::vector<std::string> texts = messageTexts();
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("Token unknown"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("on_filenew.sql\", statement 3, line 3"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("Transaction is not active"), std::string::npos) << texts[0];
    EXPECT_FALSE(form.DatabaseConnected());
    EXPECT_FALSE(fs::exists(meta.dir().path() / "TOWN OF ASH.fdb"));
}

TEST_F(NewDatabaseWizard, AnOlderWizardDatabaseGivesItsUsersTheUseOfEverythingWhenUpgraded)
{
    // The program before the grants of generators, exceptions and functions.
    qortest::TempDir older;
    const std::string olderFolder = older.path().string() + "/";
    for (const auto& file : fs::directory_iterator(qortest::ProgramFolder()))
        if (file.path().extension() == ".sql" || file.path().extension() == ".ism")
            fs::copy_file(file.path(), olderFolder + file.path().filename().string());
    std::string ism = qortest::readFile(olderFolder + "App.ism");
    ASSERT_NE(ism.find("assign KYS_Schema_Manager.sy-usage-grants.sql"), std::string::npos);
    // Its scripts end before the grants: later scripts were not written yet
    // (App.ism lists some scripts twice, and new ones at its end: every
    // script line from the grants' first on goes).
    const size_t grants = ism.find("assign KYS_Schema_Manager.sy-usage-grants.sql");
    for (size_t line; (line = ism.find("assign KYS_Schema_Manager.", grants)) != std::string::npos;)
        ism.erase(line, ism.find('\n', line) + 1 - line);
    qortest::writeFile(olderFolder + "App.ism", ism);

    auto queueLogin = [this](const char* user) {
        presenter.QueueDialog([user](QDialog& d) {
            auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
            login.IbGdbListBox()->setCurrentItem(login.IbGdbListBox()->findItems("OLD TOWN", Qt::MatchExactly).front());
            login.IbGdbListBoxClick();
            login.UsernameEdit()->setText(user);
            login.PasswordEdit()->setText("pw");
            login.OkButton()->click();
        });
    };
    {
        qortest::ScopedProgramOptions olderProgram(olderFolder);
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", meta.dir().path().string() + "/");
        NewDbTestMainForm form;
        TNewDatabaseEntry entry;
        entry.DatabaseName = "Old Town";
        presenter.QueueDialog([&entry](QDialog& d) { FillNewDatabaseWizard(d, entry); });
        queueLogin("velnor");
        form.FileNewAction->trigger();
        ASSERT_TRUE(form.DatabaseConnected()) << ::testing::PrintToString(messageTexts());
        // The fault of those databases: no new key for their users.
        EXPECT_NE(newDbAnswer(QorIbxDataModule()->IBDatabase, "select gen_id(CR_DEPARTMENTS_IDS, 1) from rdb$database")
                      .find("no permission for USAGE access to GENERATOR CR_DEPARTMENTS_IDS"),
                  std::string::npos);
        form.FileCloseAction->trigger();
    }
    NewDbTestMainForm form;
    // The administrator upgrades the database; the grants follow the upgrade.
    queueLogin("sysdba");
    presenter.QueueAnswer(mrYes);
    form.FileOpenAction->trigger();
    ASSERT_TRUE(form.DatabaseConnected()) << ::testing::PrintToString(messageTexts());
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_NE(presenter.Messages[0].Text.find("Would you like to update your data now?"), std::string::npos);
    form.FileCloseAction->trigger();
    queueLogin("velnor");
    form.FileOpenAction->trigger();
    ASSERT_TRUE(form.DatabaseConnected()) << ::testing::PrintToString(messageTexts());
    newDbExpectTheUseOfEverything(QorIbxDataModule()->IBDatabase);
    form.FileCloseAction->trigger();
    EXPECT_EQ(presenter.Unanswered, 0);
}
