// The program's first start on a desktop without a server and without any
// file of its own: the start-up makes the metadata database, the welcome
// dialog offers to create a database, the user the wizard offers logs in
// with the tasks of the program's administrators, and he loads the example
// ledger through the program's script runner (twice: it may run again).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <sstream>

#include "CRMainFrm.h"
#include "CRPreferencesFrm.h"
#include "CRProgramRegistration.h"
#include "CRProgramStartup.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYAccountUtils.h"
#include "KYSPrefsPanelFrms.h"
#include "LoginScript.h"
#include "QorCategoryDetailFrm.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorFormCore.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseFrm.h"
#include "QorRunSQLScriptWizardFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorText.h"
#include "QorWelcome3Frm.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

namespace fs = std::filesystem;

// An empty data folder (no metadata database), option files and log of the
// test's own.
class CRFirstStart : public ::testing::Test {
protected:
    explicit CRFirstStart(const std::string& programFolder = qortest::ProgramFolder()) : program(programFolder)
    {
        program.OpenFreshMachineOptions();
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", data.path().string() + "/DATA/");
        OpenUserOptions(userDir.file("user.ini"));
        savedLog = LogFileName();
        SetLogFileName(userDir.file("cr.log"));
    }
    ~CRFirstStart() override
    {
        SetLogFileName(savedLog);
        CloseUserOptions();
    }
    // The new-database wizard with what it offers, then its first user's login.
    void queueNewDatabaseAndLogin(const std::string& town)
    {
        entry.DatabaseName = town;
        presenter.QueueDialog([this](QDialog& d) { FillNewDatabaseWizard(d, entry); });
        qortest::QueueLogin(presenter, qor::UpperAscii(town), "velnor", "quenbirt");
    }
    // The start as it comes: the welcome dialog's OK creates, the wizard
    // and the login as the user it offers. Answers whether creating was
    // offered.
    bool startWithANewDatabase(TCRMainForm& form, const std::string& town)
    {
        bool createOffered = false;
        presenter.QueueDialog([&createOffered](QDialog& d) {
            auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
            createOffered = welcome.CreateNewRadioButton()->isChecked();
            welcome.findChild<QPushButton*>("FinishButton")->click();
        });
        queueNewDatabaseAndLogin(town);
        form.FormCore().RunPendingStartup();
        return createOffered;
    }
    // File > Maintenance > Run SQL Script with the example ledger, no
    // backup; answers the page the wizard finished on.
    std::string runTheExampleLedger(TCRMainForm& form)
    {
        const std::string example = std::string(QOR_EXAMPLES_DIR) + "/sample-ledger.sqlpatch";
        std::string finished;
        presenter.QueueDialog([&](QDialog& d) {
            auto& wizard = dynamic_cast<TQorRunSQLScriptWizardForm&>(d);
            wizard.edtSQLFile()->setText(QString::fromStdString(example));
            wizard.edtSQLFileExit();
            wizard.NextButton()->click();
            wizard.ckbBackupData()->setChecked(false);
            wizard.NextButton()->click();
            finished = wizard.Pages()->currentWidget()->objectName().toStdString();
            wizard.FinishButton()->click();
        });
        EXPECT_TRUE(form.CRFileRunSQLScriptAction->isEnabled());
        form.CRFileRunSQLScriptAction->trigger();
        return finished;
    }
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> out;
        for (const auto& m : presenter.Messages) out.push_back(m.Text);
        return out;
    }
    static std::vector<std::string> items(QListWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }

    qortest::ScopedProgramOptions program;
    qortest::TempDir data;
    qortest::TempDir userDir;
    std::string savedLog;
    TNewDatabaseEntry entry;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

namespace {

// The first column of every row, joined with "|".
std::string crFirstStartColumn(fb::Attachment& db, const std::string& sql)
{
    fb::Transaction t(db);
    t.start();
    fb::Statement q(t);
    q.prepare(sql);
    std::string out;
    for (q.execute(); !q.eof(); q.next()) {
        out += (out.empty() ? "" : "|") + q.field(0u).asTrimmedString();
        if (!q.isOpen()) break;  // a procedure's single row
    }
    q.close();
    t.commit();
    return out;
}

}  // namespace

TEST_F(CRFirstStart, WelcomeWizardLoginAndTheExampleLedgerAsTheOfferedUser)
{
    StartProgramServices();
    ASSERT_TRUE(fs::exists(data.path() / "DATA" / "velnor_metadata.fdb"));
    TCRMainForm form;
    form.show();
    // The welcome dialog taken as it comes: nothing to open yet, so OK creates.
    EXPECT_TRUE(startWithANewDatabase(form, "Town of Birch"));
    EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(messageTexts());
    EXPECT_EQ(presenter.Dialogs,
              (std::vector<std::string>{"TQorWelcome3Form", "TQORNewDatabaseForm", "TQorIbxConnectForm"}));
    ASSERT_TRUE(form.DatabaseConnected());
    // Made without forced writes for speed, handed over with them.
    EXPECT_TRUE(QorIbxDataModule()->IBDatabase.forcedWrites());
    EXPECT_EQ(qor::UpperAscii(form.StatusPanel(2)->text().toStdString()), "VELNOR");
    EXPECT_TRUE(form.lbTasks()->isEnabled());
    const std::vector<std::string> tasks = items(form.lbTasks());
    EXPECT_NE(std::find(tasks.begin(), tasks.end(), "Manage Receipts"), tasks.end()) << ::testing::PrintToString(tasks);
    const std::vector<std::string> tools = items(form.lbTools());
    EXPECT_NE(std::find(tools.begin(), tools.end(), "Departments"), tools.end()) << ::testing::PrintToString(tools);
    // The maintenance scripts are his to run: the example ledger, twice.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(runTheExampleLedger(form), "tbsFinished");
        EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(messageTexts());
    }

    fb::Attachment& db = QorIbxDataModule()->IBDatabase;
    EXPECT_EQ(qor::UpperAscii(QorIbxDataModule()->ConnectedUser()), "VELNOR");
    EXPECT_EQ(crFirstStartColumn(db, "select SQL_SUCCESSFUL_YN from SY_SQL_SCRIPTS"), "y|y");
    // Two funds, every account in both, nothing doubled by the second run,
    // and every name of the chart marks it as an example.
    EXPECT_EQ(crFirstStartColumn(db, "select FUND_CODE from GL_CHT_FUNDS order by 1"), "100|200");
    EXPECT_EQ(crFirstStartColumn(db, "select count(*) from GL_CHT_SUBACCOUNTS"), "12");
    EXPECT_EQ(
        crFirstStartColumn(db,
                           "select count(*) from (select DESCRIPTION from GL_CHT_FUNDS union all "
                           "select DESCRIPTION from GL_CHT_ACTIVITIES union all "
                           "select DESCRIPTION from GL_CHT_ACCOUNTS union all "
                           "select DESCRIPTION from GL_CHT_SUBACCOUNTS union all "
                           "select DESCRIPTION from GL_ACY_CYCLES) where DESCRIPTION not starting with 'Example:'"),
        "0");
    // The fiscal year that holds today runs from the first of January.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(crFirstStartColumn(db, "select count(*) from GL_ACY_CYCLE_YEARS"), "1");
    EXPECT_EQ(crFirstStartColumn(db, "execute procedure GL_ACY_CURRENT_CYCLE_MDATES('01', current_date)").substr(0, 10),
              QDate(today.year(), 1, 1).toString(Qt::ISODate).toStdString());
    // The accounts the preferences and the postings need are in the chart
    // of both funds.
    for (const char* fund : {"100", "200"})
        for (const char* account : {"10100", "10900", "13000", "23000", "43000", "44000"}) {
            SCOPED_TRACE(std::string(fund) + "-000-" + account);
            EXPECT_NO_THROW(TKYAccountUtils::CheckLedgerAccount(fund, "000", account, "000"));
        }
    form.CRFileCloseAction->trigger();
}

// The wizard's database with the example chart holds no ledger chart
// options row: Edit > Adjust Preferences > User Configuration > Report
// Assignments opens all the same, without an error.
TEST_F(CRFirstStart, ReportAssignmentsOpenOnTheWizardsDatabaseWithTheExampleChart)
{
    StartProgramServices();
    TCRMainForm form;
    form.show();
    startWithANewDatabase(form, "Town of Elm");
    ASSERT_TRUE(form.DatabaseConnected());
    ASSERT_EQ(runTheExampleLedger(form), "tbsFinished");
    ASSERT_EQ(crFirstStartColumn(QorIbxDataModule()->IBDatabase, "select count(*) from GL_CHT_OPTIONS"), "0");
    presenter.Dialogs.clear();

    bool shown = false;
    presenter.QueueDialog([&shown](QDialog& d) {
        auto& dialog = dynamic_cast<TCRPreferencesForm&>(d);
        dialog.show();
        for (QTreeWidgetItemIterator it(dialog.CategoryTreeView()); *it; ++it)
            if (TQorCategoryDetailForm::NodePath(*it) == "User Configuration.Report Assignments")
                dialog.CategoryTreeView()->setCurrentItem(*it);
        QApplication::processEvents();
        QTreeWidgetItem* node = dialog.CategoryTreeView()->currentItem();
        shown = node && qobject_cast<TKYSReportPreferencesPanelForm*>(dialog.PanelOf(node));
        dialog.OkButton()->click();
    });
    form.CREditAdjustPreferences->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"CRPreferencesForm"});
    EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(messageTexts());
    form.CRFileCloseAction->trigger();
}

namespace {

// A copy of the program's folder whose last schema script ends with a
// statement the database refuses.
class ProgramFolderWithARefusedStatement {
protected:
    ProgramFolderWithARefusedStatement()
    {
        std::string last;
        for (const auto& entry : fs::directory_iterator(qortest::ProgramFolder()))
            if (entry.path().extension() == ".sql" || entry.path().extension() == ".ism")
                fs::copy_file(entry.path(), folder.path() / entry.path().filename());
        std::istringstream ism(qortest::readFile(folder.path() / "App.ism"));
        const std::string prefix = "assign KYS_Schema_Manager.";
        for (std::string line; std::getline(ism, line);)
            if (line.rfind(prefix, 0) == 0)
                last = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        const fs::path script = folder.path() / last;
        qortest::writeFile(script, qortest::readFile(script) + "\r\ninsert into NO_SUCH_TABLE (A) values (1)#\r\n");
    }
    std::string Folder() const { return folder.path().string() + "/"; }

    qortest::TempDir folder;
};

class CRFirstStartRefused : protected ProgramFolderWithARefusedStatement, public CRFirstStart {
protected:
    CRFirstStartRefused() : CRFirstStart(Folder()) {}
};

}  // namespace

TEST_F(CRFirstStartRefused, ACreationThatFailsPartWayLeavesNoDatabaseBehind)
{
    StartProgramServices();
    TCRMainForm form;
    form.show();
    presenter.QueueDialog(
        [](QDialog& d) { dynamic_cast<TQorWelcome3Form&>(d).findChild<QPushButton*>("FinishButton")->click(); });
    entry.DatabaseName = "Town of Ash";
    presenter.QueueDialog([this](QDialog& d) { FillNewDatabaseWizard(d, entry); });
    form.FormCore().RunPendingStartup();

    // The refusal is told (the error window, the log); no login follows.
    EXPECT_EQ(presenter.Dialogs,
              (std::vector<std::string>{"TQorWelcome3Form", "TQORNewDatabaseForm", "QORExceptionDialogForm"}));
    EXPECT_NE(qortest::readFile(userDir.file("cr.log")).find("NO_SUCH_TABLE"), std::string::npos);
    EXPECT_FALSE(form.DatabaseConnected());
    // No database file and no alias are left: the next start offers to
    // create one again.
    std::vector<std::string> files;
    for (const auto& file : fs::directory_iterator(data.path() / "DATA"))
        if (file.path().filename() != "velnor_metadata.fdb") files.push_back(file.path().filename().string());
    EXPECT_TRUE(files.empty()) << ::testing::PrintToString(files);
    DbAliasService().ReloadAliasList();
    EXPECT_EQ(DbAliasService().Aliases.Count(), 0);
}
