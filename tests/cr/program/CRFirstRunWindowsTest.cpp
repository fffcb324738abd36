// The program's windows as a new user meets them, over a database that the
// new-database wizard made and the wizard's own user logged in to: every
// registered window fits a 1024 x 768 screen (or scrolls), and the reports
// tab keeps the order of its list from one open of the database to the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CRMainFrm.h"
#include "CRProgramRegistration.h"
#include "LoginScript.h"
#include "MetadataTestDb.h"
#include "QORCustomFrm.h"
#include "QorDebug.h"
#include "QorFormCore.h"
#include "QorFormRegistry.h"
#include "QorFrameworkWindows.h"
#include "QorIbxConnectFrm.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseFrm.h"
#include "QorReportTemplates.h"
#include "QorScriptedDialogPresenter.h"
#include "QorText.h"
#include "QorWelcome3Frm.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// A 1024 x 768 screen less a title bar: the most a window may take.
constexpr int kFirstRunWindowsWidth = 1024;
constexpr int kFirstRunWindowsHeight = 740;

std::vector<std::string> crFirstRunWindowsItems(const QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// A fresh desktop: a local metadata database without aliases, the data
// folder in a temporary folder, the program's windows registered; the
// welcome dialog and the wizard make the town's database and its first user
// ANNE, who logs in.
class CRFirstRunWindows : public ::testing::Test {
protected:
    CRFirstRunWindows()
    {
        program.OpenFreshMachineOptions();
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", meta.dir().path().string() + "/");
        AppOptions()->WriteString("Paths", "Reports", qortest::ProgramFolder() + "REPORTS");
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
    ~CRFirstRunWindows() override
    {
        SetLogFileName(savedLog);
        CloseUserOptions();
    }

    void OpenNewTownDatabase(TCRMainForm& form)
    {
        presenter.QueueDialog([](QDialog& d) {
            auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
            welcome.CreateNewRadioButton()->setChecked(true);
            welcome.done(mrOk);
        });
        entry.DatabaseName = "Town of Ash";
        entry.Organization = "Town of Ash";
        entry.Users = {{"ANNE", "Anne", "Archer", "tulip7", {"CR_ADMINS"}}};
        presenter.QueueDialog([this](QDialog& d) { FillNewDatabaseWizard(d, entry); });
        QueueLogin();
        form.FormCore().RunPendingStartup();
    }
    void QueueLogin() { qortest::QueueLogin(presenter, "TOWN OF ASH", "anne", "tulip7"); }

    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase meta;
    qortest::TempDir userDir;
    std::string savedLog;
    TNewDatabaseEntry entry;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

// A suite of its own for each case, run as a test of its own: each makes a
// database through the wizard, which takes about a minute.
using CRFirstRunWindowsReports = CRFirstRunWindows;
using CRFirstRunWindowsNames = CRFirstRunWindows;
using CRFirstRunWindowsSizes = CRFirstRunWindows;

}  // namespace

// The start page lists 17 reports (Reports1 to Reports17): the metadata
// database hands the keys back in the order of their text, Reports10 before
// Reports2, and the list must not follow that.
TEST_F(CRFirstRunWindowsReports, TheReportsTabKeepsTheOrderOfItsListAtEveryOpen)
{
    TCRMainForm form;
    form.show();
    OpenNewTownDatabase(form);
    ASSERT_TRUE(form.DatabaseConnected());
    ASSERT_NE(form.TaskWindow(), nullptr);
    // The list as stored: the captions of Reports1, Reports2, ... in turn.
    TQorMetadataINIFile& user = UserOptionsService().OptionFile();
    std::vector<std::string> listed;
    for (int n = 1;; ++n) {
        const std::string path = user.ReadString("TQOROverviewForm", "Reports" + std::to_string(n), "");
        if (path.empty()) break;
        listed.push_back(
            qor::reports::ReportTemplateCaption(qor::reports::ReportsRootFolder() + path, false));
    }
    ASSERT_GE(listed.size(), 10u) << "a list long enough to reach Reports10";
    EXPECT_EQ(crFirstRunWindowsItems(form.lbReports()), listed);

    for (int open = 2; open <= 3; ++open) {
        SCOPED_TRACE(open);
        form.CRFileCloseAction->trigger();
        QueueLogin();
        form.CRFileOpenAction->trigger();
        ASSERT_TRUE(form.DatabaseConnected());
        form.ShowStartPage();
        EXPECT_EQ(crFirstRunWindowsItems(form.lbReports()), listed);
    }
    form.CRFileCloseAction->trigger();
}

// The side lists show each task, view, tool and report name whole, also on
// a desktop whose font is larger than the one the panel was designed with.
TEST_F(CRFirstRunWindowsNames, TaskViewToolAndReportNamesAreShownWhole)
{
    const QFont saved = QApplication::font();
    QFont font = saved;
    font.setPointSize(12);
    QApplication::setFont(font);
    {
        TCRMainForm form;
        form.resize(1024, 740);
        form.show();
        OpenNewTownDatabase(form);
        ASSERT_TRUE(form.DatabaseConnected());
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgcTools"));
        ASSERT_NE(pages, nullptr);
        const auto expectWhole = [pages](QListWidget* list) {
            SCOPED_TRACE(list->objectName().toStdString());
            if (pages->indexOf(list->parentWidget()) >= 0) pages->setCurrentWidget(list->parentWidget());
            list->window()->layout()->activate();
            QApplication::processEvents();
            QFont drawn = list->font();
            drawn.setUnderline(true);
            for (int i = 0; i < list->count(); ++i)
                EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(list->item(i)->text()) + 6, list->viewport()->width())
                    << list->item(i)->text().toStdString();
        };
        expectWhole(form.lbTasks());
        expectWhole(form.lbReports());
        form.ShowTaskWindow("TCRMRWForm");
        expectWhole(form.lbSteps());
        qortest::saveScreenshot(form, "cr_main_window_names_12pt");
        expectWhole(form.lbTools());
        EXPECT_LE(form.width(), 1024);
        form.CRFileCloseAction->trigger();
    }
    QApplication::setFont(saved);
}

// Every window the program registers, opened over the new database as the
// program opens it: neither its size when it opens nor the least size its
// layout allows runs past a 1024 x 768 screen. A window with more to show
// scrolls it.
TEST_F(CRFirstRunWindowsSizes, EveryRegisteredWindowFitsA1024By768Screen)
{
    TCRMainForm form;
    form.show();
    OpenNewTownDatabase(form);
    ASSERT_TRUE(form.DatabaseConnected());
    std::map<std::string, std::string> tooBig;
    int opened = 0;
    for (const std::string& name : RegisteredFormClassNames()) {
        SCOPED_TRACE(name);
        QWidget* window = nullptr;
        try {
            window = CreateFormByName(name, nullptr);
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << " cannot be opened: " << e.what();
            continue;
        }
        if (!window) continue;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        if (auto* custom = dynamic_cast<TQORCustomForm*>(window)) custom->FormCore().RunPendingStartup();
        QApplication::processEvents();
        ++opened;
        const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
        const QSize size = window->size();
        if (least.width() > kFirstRunWindowsWidth || least.height() > kFirstRunWindowsHeight ||
            size.width() > kFirstRunWindowsWidth || size.height() > kFirstRunWindowsHeight)
            tooBig[name] = "opens at " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                           ", at least " + std::to_string(least.width()) + "x" + std::to_string(least.height());
        window->hide();
        delete window;
    }
    EXPECT_GT(opened, 40);
    EXPECT_TRUE(tooBig.empty()) << ::testing::PrintToString(tooBig);
    form.CRFileCloseAction->trigger();
}
