// The Run SQL Script wizard on an embedded suite database opened by the
// connection module: a clean script, a script with one failing statement,
// a script text with quotes, the file checks, a backup that cannot start,
// a cancelled wizard, a run stopped by an error that is not the server's
// and the last backup the backup page names, also one made through the
// Backup window. Each run that executed is recorded in sy_sql_scripts
// exactly.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "IbxSqlScriptInterpreter.h"
#include "MetadataTestDb.h"
#include "QorApplicationExceptions.h"
#include "QorFormatSettings.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorRunSQLScriptExec.h"
#include "QorRunSQLScriptWizardFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorVelnorMetadataBackupFrm.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

class RunSQLScriptTest : public ::testing::Test {
protected:
    RunSQLScriptTest()
    {
        program.OpenFreshMachineOptions();
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", meta.dir().path().string() + "/");
        OpenUserOptions(work.file("user.ini"));
        for (TQorMetadataService* s :
             std::initializer_list<TQorMetadataService*>{&DbAliasService(), &OsOptionsService(), &DbArchiveService()}) {
            s->ChangeSuite("KYS");
            s->ChangeServer("<local>");
        }
        DbAliasService().WriteAlias("Main", suite.path(), true);
        DbAliasService().ReloadAliasList();
        suite.execute("create table RUN_T (N integer not null primary key, S varchar(40))");
        suite.attachment().disconnect();
        module = std::make_unique<TQorIbxDataModule>();
        qor::StringList login;
        login.setText("USERNAME=sysdba\nALIASNAME=Main\nDATABASENAME=" + suite.path());
        module->OpenDatabase(login);
    }
    ~RunSQLScriptTest() override
    {
        module.reset();
        CloseUserOptions();
    }
    std::string script(const std::string& name, const std::string& text)
    {
        const std::string file = work.file(name);
        qortest::writeFile(file, text);
        return file;
    }
    std::string value(const std::string& sql)
    {
        fb::Transaction t(module->IBDatabase);
        t.start();
        fb::Statement q(t);
        q.prepare(sql);
        std::string out;
        for (q.open(); !q.eof(); q.next()) out += (out.empty() ? "" : "|") + q.field(0u).asString();
        q.close();
        t.commit();
        return out;
    }
    // Picks the file and goes to the backup page, then on without a backup.
    void runWithoutBackup(TQorRunSQLScriptWizardForm& wizard, const std::string& file, const std::string& shots = {})
    {
        wizard.edtSQLFile()->setText(QString::fromStdString(file));
        wizard.edtSQLFileExit();
        if (!shots.empty()) qortest::saveScreenshot(wizard, shots + "_main");
        wizard.NextButton()->click();
        ASSERT_EQ(wizard.Pages()->currentWidget()->objectName().toStdString(), "tbsBackup");
        if (!shots.empty()) qortest::saveScreenshot(wizard, shots + "_backup");
        wizard.ckbBackupData()->setChecked(false);
        wizard.NextButton()->click();
    }

    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase meta;
    qortest::SchemaDatabase suite;
    qortest::TempDir work;
    std::unique_ptr<TQorIbxDataModule> module;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

TEST_F(RunSQLScriptTest, CleanScriptRunsAndIsRecordedAsSuccessful)
{
    const std::string text =
        "insert into RUN_T (N, S) values (1, 'one')#\ninsert into RUN_T (N, S) values (2, 'two')#\n";
    const std::string file = script("clean.sqlpatch", text);
    {
        TQorRunSQLScriptWizardForm wizard;
        wizard.show();
        EXPECT_FALSE(wizard.btnEmail()->isVisible());
        runWithoutBackup(wizard, file, "run_sql_script");
        EXPECT_EQ(wizard.memSQLText()->toPlainText().toStdString().substr(0, 20), "insert into RUN_T (N");
        EXPECT_EQ(wizard.lblDateLastBackedUpVal()->text().toStdString(), "<Never>");
        ASSERT_EQ(wizard.Pages()->currentWidget()->objectName().toStdString(), "tbsFinished");
        EXPECT_EQ(wizard.lblFinished()->text().toStdString(), "SQL Script has been run.");
        EXPECT_FALSE(wizard.BackButton()->isEnabled());
        EXPECT_TRUE(wizard.FinishButton()->isEnabled());
        qortest::saveScreenshot(wizard, "run_sql_script_finished");
        EXPECT_FALSE(wizard.RestoreRequested());
    }
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_EQ(value("select count(*) from RUN_T"), "2");
    EXPECT_EQ(value("select SQL_SUCCESSFUL_YN from SY_SQL_SCRIPTS"), "y");
    EXPECT_EQ(value("select coalesce(SQL_ERROR_TEXT, '') from SY_SQL_SCRIPTS"), "");
    EXPECT_EQ(value("select SQL_FILENAME from SY_SQL_SCRIPTS"), file);
    EXPECT_EQ(value("select SQL_STATEMENT from SY_SQL_SCRIPTS"), text);
}

TEST_F(RunSQLScriptTest, OneFailingStatementIsSkippedReportedAndRecorded)
{
    const std::string file = script("fail.sqlpatch",
                                    "insert into RUN_T (N) values (1)#\n"
                                    "insert into NO_SUCH_TABLE (N) values (2)#\n"
                                    "insert into RUN_T (N) values (3)#\n");
    bool restore = false;
    {
        TQorRunSQLScriptWizardForm wizard;
        wizard.show();
        runWithoutBackup(wizard, file);
        ASSERT_EQ(wizard.Pages()->currentWidget()->objectName().toStdString(), "tbsSQLScriptError");
        EXPECT_TRUE(wizard.btnEmail()->isVisible());
        EXPECT_FALSE(wizard.BackButton()->isEnabled());
        const std::string shown = wizard.memError()->toPlainText().toStdString();
        EXPECT_EQ(shown.find("insert into NO_SUCH_TABLE (N) values (2)"), 0u) << shown;
        EXPECT_NE(shown.find("\nError:"), std::string::npos) << shown;
        EXPECT_NE(shown.find("NO_SUCH_TABLE"), std::string::npos);
        EXPECT_EQ(wizard.lblFinished()->text().toStdString(), "SQL Script has not been run.");
        qortest::saveScreenshot(wizard, "run_sql_script_error");
        EXPECT_TRUE(wizard.RestoreRequested());
        wizard.ckbRestoreDB()->setChecked(false);
        restore = wizard.RestoreRequested();
    }
    EXPECT_FALSE(restore);
    EXPECT_EQ(value("select list(N) from (select N from RUN_T order by N)"), "1,3");
    EXPECT_EQ(value("select SQL_SUCCESSFUL_YN from SY_SQL_SCRIPTS"), "n");
    const std::string recorded = value("select SQL_ERROR_TEXT from SY_SQL_SCRIPTS");
    EXPECT_EQ(recorded.find("insert into NO_SUCH_TABLE (N) values (2)"), 0u) << recorded;
    EXPECT_NE(recorded.find("\r\nError:Dynamic SQL Error"), std::string::npos) << recorded;
}

TEST_F(RunSQLScriptTest, ScriptTextWithQuotesIsRecordedExactly)
{
    const std::string text = "insert into RUN_T (N, S) values (7, 'O''Brien''s \"desk\"')#\n";
    TQorRunSQLScriptExec exec;
    exec.ScriptFile = script("quotes.sqlpatch", text);
    exec.Execute();
    EXPECT_FALSE(exec.HasErrors());
    exec.RecordRun(true);
    EXPECT_EQ(value("select S from RUN_T"), "O'Brien's \"desk\"");
    EXPECT_EQ(value("select SQL_STATEMENT from SY_SQL_SCRIPTS"), text);
}

TEST_F(RunSQLScriptTest, AScriptThatCommitsItselfRunsWithoutAnError)
{
    struct Case {
        const char* text;
        const char* rows;
    };
    for (const Case& c : {Case{"insert into RUN_T (N) values (1)#\ncommit#\n", "1"},
                          Case{"insert into RUN_T (N) values (2)#\ncommit#\ninsert into RUN_T (N) values (3)#\n",
                               "1,2,3"}}) {
        SCOPED_TRACE(c.text);
        TQorRunSQLScriptExec exec;
        exec.ScriptFile = script("commits.sqlpatch", c.text);
        exec.Execute();
        EXPECT_FALSE(exec.HasErrors()) << (exec.Errors.empty() ? std::string() : exec.Errors[0]);
        EXPECT_EQ(value("select list(N) from (select N from RUN_T order by N)"), c.rows);
    }
}

TEST_F(RunSQLScriptTest, FileChecksAndACancelledWizardRecordNothing)
{
    {
        TQorRunSQLScriptWizardForm wizard;
        wizard.show();
        struct Case {
            std::string file;
            const char* message;
        };
        for (const Case& c : {Case{"  ", "You must enter the SQL Script File name before you may continue."},
                              Case{work.file("missing.sqlpatch"),
                                   "You must enter a valid SQL Script File name before you may continue."}}) {
            presenter.Messages.clear();
            wizard.edtSQLFile()->setText(QString::fromStdString(c.file));
            wizard.NextButton()->click();
            ASSERT_EQ(presenter.Messages.size(), 1u) << c.message;
            EXPECT_EQ(presenter.Messages[0].Text, c.message);
            EXPECT_EQ(wizard.Pages()->currentIndex(), 0);
        }
        // A real file, then Cancel on the backup page.
        wizard.edtSQLFile()->setText(QString::fromStdString(script("never.sqlpatch", "delete from RUN_T#\n")));
        wizard.NextButton()->click();
        EXPECT_EQ(wizard.Pages()->currentIndex(), 1);
        wizard.CancelButton()->click();
    }
    EXPECT_EQ(value("select count(*) from SY_SQL_SCRIPTS"), "0");
}

TEST_F(RunSQLScriptTest, TheBackupPageShowsTheNewestBackupOfTheOpenDatabase)
{
    const qor::ScopedFormatSettings us{qor::FormatSettings{}};
    struct Backup {
        const char* alias;
        int hour, minute;
    };
    // Recorded out of order; another database's backup is the newest of all.
    for (const Backup& b : {Backup{"Main", 8, 1}, Backup{"Main", 8, 34}, Backup{"Other", 8, 40}, Backup{"Main", 7, 47},
                            Backup{"Main", 8, 2}}) {
        const std::string name = std::string(b.alias) + "-" + std::to_string(b.hour * 100 + b.minute) + ".fbk";
        DbArchiveService().RecordArchive(b.alias, work.file(name), "by hand",
                                         qor::DateTime::fromDateTime(2026, 12, 16, b.hour, b.minute, 0));
    }
    DbArchiveService().ReloadArchives();
    ASSERT_EQ(DbArchiveService().Archives.Count(), 5);

    TQorRunSQLScriptWizardForm wizard;
    wizard.show();
    wizard.edtSQLFile()->setText(QString::fromStdString(script("later.sqlpatch", "delete from RUN_T#\n")));
    wizard.NextButton()->click();
    ASSERT_EQ(wizard.Pages()->currentWidget()->objectName().toStdString(), "tbsBackup");
    EXPECT_EQ(wizard.lblDateLastBackedUpVal()->text().toStdString(), "12/16/2026 8:34:00 AM");
    wizard.CancelButton()->click();
}

// The archive list is loaded before the Backup window records its backups
// (on its worker thread); the wizard's backup page still names the newest.
TEST_F(RunSQLScriptTest, TheBackupPageShowsBackupsMadeThroughTheBackupWindow)
{
    const qor::ScopedFormatSettings us{qor::FormatSettings{}};
    DbArchiveService().RecordArchive("Main", work.file("Main-old.fbk"), "by hand",
                                     qor::DateTime::fromDateTime(2020, 1, 2, 9, 0, 0));
    DbArchiveService().ReloadArchives();
    for (const char* name : {"Main-a.fbk", "Main-b.fbk"}) {
        // A second apart, so that the newest is the one shown.
        QTest::qWait(1100);
        TQorVelnorMetadataBackupForm form;
        form.AliasName = "Main";
        form.ServerName = "<local>";
        form.FormCore().RunPendingStartup();
        form.BackupLocationEdit()->setText(QString::fromStdString(work.file(name)));
        form.show();
        QTest::mouseClick(form.OKButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form.Working(), 60000);
        ASSERT_EQ(presenter.Messages.back().Text, MetadataBackupFinishedMessage);
    }
    TQorDbArchiveService stored;
    stored.ChangeSuite("KYS");
    stored.ChangeServer("<local>");
    qor::StringList stamps;
    stored.ListArchiveStamps("Main", stamps);
    ASSERT_EQ(stamps.count(), 3);
    ASSERT_NE(stamps[0], stamps[1]);

    TQorRunSQLScriptWizardForm wizard;
    wizard.show();
    wizard.edtSQLFile()->setText(QString::fromStdString(script("later.sqlpatch", "delete from RUN_T#\n")));
    wizard.NextButton()->click();
    ASSERT_EQ(wizard.Pages()->currentWidget()->objectName().toStdString(), "tbsBackup");
    EXPECT_EQ(wizard.lblDateLastBackedUpVal()->text().toStdString(), stamps[0]);
    wizard.CancelButton()->click();
}

TEST_F(RunSQLScriptTest, OnThisComputerWithoutFoldersTheBackupGoesToTheDataFolderBeforeTheScript)
{
    {
        TQorRunSQLScriptWizardForm wizard;
        wizard.show();
        wizard.edtSQLFile()->setText(
            QString::fromStdString(script("after_backup.sqlpatch", "insert into RUN_T (N) values (5)#\n")));
        wizard.edtSQLFileExit();
        wizard.NextButton()->click();
        ASSERT_TRUE(wizard.ckbBackupData()->isChecked());
        wizard.NextButton()->click();
        ASSERT_TRUE(presenter.Messages.empty()) << presenter.Messages[0].Text;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return wizard.Pages()->currentWidget()->objectName() == QStringLiteral("tbsFinished"); }, 60000));
    }
    EXPECT_EQ(value("select count(*) from RUN_T"), "1");
    EXPECT_EQ(value("select SQL_SUCCESSFUL_YN from SY_SQL_SCRIPTS"), "y");
    DbArchiveService().ReloadArchives();
    ASSERT_EQ(DbArchiveService().Archives.Count(), 1);
    const TQorDbArchive archive = DbArchiveService().Archives.ArchiveAt(0);
    EXPECT_EQ(archive.AliasName, "Main");
    EXPECT_EQ(archive.Path.rfind(meta.dir().path().string() + "/Main-", 0), 0u) << archive.Path;
    EXPECT_TRUE(fs::exists(archive.Path));
}

TEST_F(RunSQLScriptTest, BackupThatCannotStartNamesTheCauseAndGoesBack)
{
    TQorRunSQLScriptWizardForm wizard;
    wizard.show();
    wizard.edtSQLFile()->setText(QString::fromStdString(script("b.sqlpatch", "delete from RUN_T#\n")));
    wizard.NextButton()->click();
    ASSERT_TRUE(wizard.ckbBackupData()->isChecked());
    // The open database lost its alias: there is nothing to back up by name.
    DbAliasService().RemoveAlias("Main", true);
    DbAliasService().ReloadAliasList();
    presenter.QueueAnswer(mrOk);
    wizard.NextButton()->click();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "The backup cannot start: The database Main has no alias on <local>.");
    EXPECT_EQ(wizard.Pages()->currentWidget()->objectName().toStdString(), "tbsBackup");
    EXPECT_TRUE(wizard.NextButton()->isEnabled());
    EXPECT_TRUE(wizard.CancelButton()->isEnabled());
    wizard.CancelButton()->click();
}

TEST_F(RunSQLScriptTest, AnErrorThatIsNotTheServersRollsTheScriptBack)
{
    {
        TQorRunSQLScriptExec exec;
        exec.ScriptFile =
            script("stop.sqlpatch", "insert into RUN_T (N) values (1)#\ninsert into RUN_T (N) values (2)#\n");
        exec.Interpreter->AfterStatement = [](TIbxSqlScriptInterpreter& sender) {
            if (sender.StatementNumber() >= 1) throw qor::Exception("The disk went away");
        };
        exec.Execute();
        ASSERT_TRUE(exec.HasErrors());
        EXPECT_EQ(exec.Errors[0], "The disk went away");
        EXPECT_FALSE(module->IBTransaction.inTransaction());
    }
    EXPECT_EQ(value("select count(*) from RUN_T"), "0");
    EXPECT_EQ(value("select SQL_SUCCESSFUL_YN from SY_SQL_SCRIPTS"), "n");
}
