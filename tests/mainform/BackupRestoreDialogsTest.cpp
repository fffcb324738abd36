// The backup and restore dialogs against an embedded metadata database and
// alias databases in a temporary data folder: the worker threads, what the
// user is told, the refused close while working, who may restore a
// database on this computer, and the ".bck" dialog's both modes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "MetadataTestDb.h"
#include "QorApplicationExceptions.h"
#include "QorIbxBackup.h"
#include "QorIbxBackupFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorScriptedDialogPresenter.h"
#include "QorVelnorMetadataBackupFrm.h"
#include "QorVelnorMetadataRestoreFrm.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

// An alias "Main" with a database of one row, its folders, and the
// administrator's password in the OS options.
class BackupRestoreDialogs : public ::testing::Test {
protected:
    // The options, the folder row and the archive directory are in place before
    // CreateAliasDatabase makes the database. Its path is then read back into live, which
    // execute() and rows() connect to. Table T starts with the single value 1, so rows() gives "1"
    // until a test inserts more.
    BackupRestoreDialogs()
    {
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", db.dir().path().string() + "/");
        AppOptions()->WriteString("QorIbxDM", "UNCDataPath", db.dir().path().string() + "/");
        OpenUserOptions(userDir.file("user.ini"));
        folder = db.dir().path().string() + "/";
        // The second folder, ending in "arch/", is where the backup dialog proposes its archive;
        // the first test checks that the proposed path begins with it.
        db.execute("insert into DB_FOLDERS values ('kys', '" + folder + "', '" + folder + "arch/', '', '" + folder +
                   "reports/')");
        // Only "arch" is made on disk. A folder such as "missing" does not exist, which the
        // failing backup below relies on.
        fs::create_directories(folder + "arch");
        // The fixture does not create these two services, it only reaches them through functions,
        // so each test has to select the suite and server for its own database.
        for (TQorMetadataService* s :
             std::initializer_list<TQorMetadataService*>{&DbAliasService(), &DbArchiveService()}) {
            s->ChangeSuite("KYS");
            s->ChangeServer("<local>");
        }
        TQorDbAliasService aliases;
        aliases.ChangeSuite("KYS");
        aliases.ChangeServer("<local>");
        aliases.CreateAliasDatabase("Main");
        live = aliases.PathOfAlias("Main");
        execute("create table T (N integer)");
        execute("insert into T values (1)");
    }
    // A destructor's body runs before the members are destroyed, so user.ini is closed while
    // userDir, the folder it lies in, still exists.
    ~BackupRestoreDialogs() override { CloseUserOptions(); }

    // Connects and disconnects for each statement, so the fixture holds no attachment of its own
    // on the database while a dialog backs it up or restores over it.
    void execute(const std::string& sql)
    {
        fb::Attachment a;
        a.connect({live, "SYSDBA", "", "", "ISO8859_1", 3});
        a.executeImmediate(sql);
        a.disconnect();
    }
    // Joins the values of T in ascending order with nothing between them: rows 1 and 2 give "12",
    // and a restored database with row 1 alone gives "1". This stays readable only while the tests
    // insert single digits.
    std::string rows()
    {
        fb::Attachment a;
        a.connect({live, "SYSDBA", "", "", "ISO8859_1", 3});
        std::string out;
        {
            // The inner block ends the lifetime of the statement and then of the transaction
            // before the attachment is disconnected.
            fb::Transaction t(a);
            fb::Statement q(t);
            q.prepare("select N from T order by N");
            for (q.open(); !q.eof(); q.next()) out += q.field(0).asString();
            q.close();
            t.commit();
        }
        a.disconnect();
        return out;
    }
    // Queues the answer to a password dialog that opens later. The password is captured by value
    // because the lambda runs after this function has returned.
    static void answerPassword(TQorScriptedDialogPresenter& presenter, const std::string& password)
    {
        presenter.QueueDialog([password](QDialog& d) {
            d.findChild<QLineEdit*>("edtPassword")->setText(QString::fromStdString(password));
            TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
        });
    }

    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase db;
    qortest::TempDir userDir;
    // folder ends with a slash, so file names are appended to it directly.
    std::string folder, live;
    TQorScriptedDialogPresenter presenter;
    // Declared after presenter because it is built from it. Members are destroyed in reverse
    // order, so the scope ends before the presenter it refers to is gone.
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

TEST_F(BackupRestoreDialogs, BackupRunsOnAWorkerAndRefusesToCloseMeanwhile)
{
    TQorVelnorMetadataBackupForm form;
    form.AliasName = "Main";
    form.ServerName = "<local>";
    // The alias and server are set first because the startup fills the label, the database path
    // and the proposed archive from them. It is run by hand here, before the form is shown.
    form.FormCore().RunPendingStartup();
    EXPECT_EQ(form.AliasBackupLabel()->text(), "A backup of 'Main' at:");
    EXPECT_EQ(form.FileLocationLabel()->text().toStdString(), live);
    const std::string archive = form.BackupLocationEdit()->text().toStdString();
    // A search limited to position 0 is a "starts with" test. What follows "Main-" in the file
    // name is left open.
    EXPECT_EQ(archive.rfind(folder + "arch/Main-", 0), 0u) << archive;
    EXPECT_EQ(form.BackupCommentEdit()->text().left(13), "Backed up on ");
    form.BackupCommentEdit()->setText("Before the year end");
    form.show();

    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
    // The click returns while the backup is still running, so the checks from here to the refused
    // close see the form in its working state.
    EXPECT_TRUE(form.Working());
    EXPECT_FALSE(form.OKButton()->isEnabled());
    EXPECT_FALSE(form.CancelButton()->isEnabled());
    EXPECT_TRUE(form.ProgressGradient()->isVisible());
    qortest::saveScreenshot(form, "metadata_backup_working");
    form.reject();  // closing is refused while the thread works
    EXPECT_TRUE(form.isVisible());

    // The macro keeps handling events while it polls, so the form can react to the end of the
    // work. The test fails if that takes more than 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Working(), 60000);
    EXPECT_EQ(form.result(), mrOk);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, MetadataBackupFinishedMessage);
    EXPECT_TRUE(fs::exists(archive));
    // The archives are read again before counting. The comment must be the text typed over the
    // proposed "Backed up on " one, which shows that the edit's content is what gets recorded.
    DbArchiveService().ReloadArchives();
    ASSERT_EQ(DbArchiveService().Archives.Count(), 1);
    EXPECT_EQ(DbArchiveService().Archives.ArchiveAt(0).Comment, "Before the year end");
}

TEST_F(BackupRestoreDialogs, ABackupThatFailsSaysSo)
{
    TQorVelnorMetadataBackupForm form;
    form.AliasName = "Main";
    form.ServerName = "<local>";
    // With this set the test never clicks OK; the backup starts without it.
    form.StartAtOnce = true;
    form.FormCore().RunPendingStartup();
    // The path is replaced after the startup, which would otherwise put its own proposal into the
    // edit. The folder does not exist, so the archive cannot be written.
    form.BackupLocationEdit()->setText(QString::fromStdString(folder + "missing/x.fbk"));
    QTRY_VERIFY_WITH_TIMEOUT(!form.Working(), 60000);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, MetadataBackupFailedMessage);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
}

// A database on this computer has no password to check: its restore is an
// administrator's, who logged in during this session, and asks nothing; the
// password the metadata database holds until someone sets one ("unset") is
// not asked for either.
TEST_F(BackupRestoreDialogs, ALocalRestoreIsTheLoggedInAdministratorsAndAsksNoPassword)
{
    // Pins the starting state: the stored password is still the initial one, so the missing
    // password dialog below is checked for exactly that case.
    ASSERT_EQ(db.column("select FIREBIRD_SYSDBA_PASSWORD from OS_OPTIONS"), "unset");
    // The archive is made while T holds only 1, and 2 is added afterwards. rows() therefore tells
    // whether a restore took place: "12" means untouched, "1" means restored.
    DbArchiveService().MakeBackup("Main", "first", "");
    execute("insert into T values (2)");

    TQorVelnorMetadataRestoreForm form;
    form.FormCore().RunPendingStartup();
    ASSERT_EQ(form.IbGdbListBox()->count(), 1);
    EXPECT_EQ(form.IbGdbListBox()->currentItem()->text(), "Main");
    ASSERT_EQ(form.IbArchivesListBox()->count(), 1);
    EXPECT_EQ(form.CommentLabel()->text(), "first");
    EXPECT_TRUE(form.OKButton()->isEnabled());
    form.resize(520, 470);
    form.show();
    qortest::saveScreenshot(form, "metadata_restore_archives");

    // No administrator logged in: refused with the reason, nothing asked,
    // nothing restored.
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
    EXPECT_FALSE(form.Working());
    EXPECT_TRUE(presenter.Dialogs.empty()) << ::testing::PrintToString(presenter.Dialogs);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, MetadataRestoreLocalAdministratorMessage);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(rows(), "12");

    // The same form is used again after the refusal, with the administrator's name as the only
    // change, so the name alone decides between refusing and restoring.
    form.LocalAdministrator = "VELNOR";
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
    EXPECT_TRUE(form.Working());
    QTRY_VERIFY_WITH_TIMEOUT(!form.Working(), 60000);
    EXPECT_TRUE(presenter.Dialogs.empty()) << ::testing::PrintToString(presenter.Dialogs);
    // Messages adds up over both clicks: the refusal is at index 0 and the finished message at
    // index 1.
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages[1].Text, MetadataRestoreFinishedMessage);
    EXPECT_EQ(rows(), "1");
    EXPECT_EQ(form.result(), mrOk);
}

TEST_F(BackupRestoreDialogs, AFailedRestoreShowsItsErrorAndNeverTheFinishedMessage)
{
    // A plain text file stands where a backup is expected, so the restore fails only when the file
    // is read. It is recorded by hand because MakeBackup would produce a valid archive.
    qortest::writeFile(folder + "arch/broken.fbk", "no backup");
    DbArchiveService().RecordArchive("Main", folder + "arch/broken.fbk", "broken",
                                     qor::DateTime::fromDateTime(2024, 1, 2, 3, 4, 5));
    // Must be in place before the click, since the error of the failed restore is delivered to the
    // exception handler and not to the presenter.
    qor::TScopedRecordingExceptionHandler shown;
    TQorVelnorMetadataRestoreForm form;
    // Set so that the refusal for a missing administrator does not stop the restore before it
    // reaches the broken file.
    form.LocalAdministrator = "VELNOR";
    form.FormCore().RunPendingStartup();
    ASSERT_EQ(form.IbArchivesListBox()->count(), 1);
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Working(), 60000);
    EXPECT_EQ(shown.Messages.size(), 1u);
    // Other messages are allowed here; only the finished message would be wrong after a failure.
    for (const auto& m : presenter.Messages) EXPECT_NE(m.Text, MetadataRestoreFinishedMessage);
    // The database still has its row, so a failed restore does not cost the user the existing
    // data.
    EXPECT_EQ(rows(), "1");
    EXPECT_TRUE(form.OKButton()->isEnabled());  // another archive may be chosen
}

TEST_F(BackupRestoreDialogs, ATypedServerJoinsTheHistoryOnOK)
{
    TQorVelnorMetadataRestoreForm form;
    form.FormCore().RunPendingStartup();
    form.show();
    EXPECT_FALSE(form.OKButton()->isEnabled());  // no archive
    // Queued before the click, because the click opens the dialog and the queued step has to
    // answer it.
    presenter.QueueDialog([](QDialog& d) {
        TQorScriptedDialogPresenter::TypeText(d, "127.0.0.9");
        TQorScriptedDialogPresenter::ClickButton(d, "OK");
    });
    {
        // Nothing answers there: the error goes to the application's handler.
        qor::TScopedRecordingExceptionHandler errors;
        QTest::mouseClick(form.ServerBrowseButton(), Qt::LeftButton);
        EXPECT_EQ(errors.Messages.size(), 1u);
    }
    // The typed server becomes the current one even though connecting to it failed; only its list
    // of databases stays empty.
    EXPECT_EQ(form.ServersComboBox()->currentText(), "127.0.0.9");
    EXPECT_EQ(form.IbGdbListBox()->count(), 0);
    // Going back to the local server before storing shows that the typed name is saved because it
    // is in the list, not because it is selected.
    form.ServersComboBox()->setCurrentIndex(form.ServersComboBox()->findText("<local>"));
    // Called directly, because without an archive OK is disabled, as checked above.
    form.StoreServerHistory();
    qor::StringList stored;
    UserOptions()->ReadValueList("QorVelnorMetadataServices", "ServerList", stored);
    EXPECT_GE(stored.indexOf("127.0.0.9"), 0);
}

TEST_F(BackupRestoreDialogs, TheBckDialogBacksUpTheOpenDatabaseAndRestoresItWithThePassword)
{
    // Sets the password that the second restore attempt below gives and that is accepted there;
    // "wrong" is refused against it.
    qortest::ScopedEnv factory("VELNOR_FACTORY_SYSDBA_PASSWORD", "f4ctory");
    const std::string archive = folder + "Main.bck";
    {
        // The form's mode follows from the data module: with a connected one it opens for backup,
        // and after this block has destroyed it the next form opens for restore. The connection
        // must be made before the form is constructed, since the mode is checked right afterwards.
        TQorIbxDataModule dm;
        dm.IBDatabase.connect({live, "SYSDBA", "", "", "ISO8859_1", 3});
        TQorIbxBackupForm form;
        EXPECT_TRUE(form.BackupMode);
        EXPECT_EQ(form.windowTitle(), "Backup Data");
        EXPECT_EQ(form.edtBackupFileName()->text().toStdString(), fs::path(live).replace_extension(".bck").string());
        form.FormCore().RunPendingStartup();
        QTest::mouseClick(form.OKButton(), Qt::LeftButton);
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, IbxBackupDoneMessage);
        EXPECT_TRUE(fs::exists(archive));
        dm.IBDatabase.disconnect();
    }
    // Row 3 is added after the backup, so "13" means the database was left alone and "1" means it
    // was restored.
    execute("insert into T values (3)");
    // Cleared so that the message counts below start at zero for the restore form.
    presenter.Messages.clear();
    TQorIbxBackupForm form;
    EXPECT_FALSE(form.BackupMode);
    EXPECT_EQ(form.windowTitle(), "Restore Data");
    form.FormCore().RunPendingStartup();
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.edtBackupFileName()->setText(QString::fromStdString(archive));
    EXPECT_TRUE(form.OKButton()->isEnabled());
    presenter.QueueAnswer(mrYes);  // overwrite Main.fdb
    // The answers are queued in the order the dialog needs them: first the overwrite question,
    // then the password.
    answerPassword(presenter, "wrong");
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
    // The overwrite question counts as a message too, so it is at index 0 and the refusal at index
    // 1.
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages[1].Text, IbxPasswordRefusedMessage);
    EXPECT_EQ(rows(), "13");

    presenter.QueueAnswer(mrYes);
    answerPassword(presenter, "f4ctory");
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
    // Each attempt adds two messages. The second question is at index 2 and the finished message
    // at index 3.
    ASSERT_EQ(presenter.Messages.size(), 4u);
    EXPECT_EQ(presenter.Messages[3].Text, IbxRestoreDoneMessage);
    EXPECT_EQ(rows(), "1");
}
