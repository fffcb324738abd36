// The program asked to end by a signal, as a desktop session asks at logout
// (SIGTERM) or a terminal with Ctrl+C (SIGINT): it ends within 10 seconds
// with a normal exit, gives up the work in progress as a Close would (an
// unsaved receipt is not saved) and leaves its databases to open again.
//
// The program itself (the built executable) from an empty home is asked at
// the welcome dialog. With a database open and a receipt being typed, the
// program's windows and loop run in a child process of this test (the
// CRProgramEndChild suite, which does nothing when run on its own): no one
// can type into the executable's windows from outside.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CRMRWDetailFrme.h"
#include "CRMRWFrm.h"
#include "CRMRWPayerFrme.h"
#include "CRMainFrm.h"
#include "CRProgramStartup.h"
#include "CRUserOption.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "QorDebug.h"
#include "QorEndRequests.h"
#include "QorFormCore.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorWelcome3Frm.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kChildFolder = "QOR_END_TEST_CHILD_FOLDER";
constexpr const char* kEndedText = "The program ends on request (signal 15).";

// An empty home and machine-wide folders of a fresh machine, for a process
// started from the test.
QProcessEnvironment freshUserEnvironment(const fs::path& folder)
{
    const fs::path home = folder / "home";
    fs::create_directories(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((home / ".config").string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home / ".local" / "share").string()));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString((home / ".cache").string()));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QString::fromStdString((folder / "xdg").string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QOR_TEST_SCHEMA_TEMPLATE"));
    return env;
}

// The first file of that name under the folder; empty when there is none.
fs::path findFile(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == name) return it->path();
    return {};
}

// Clock ticks of CPU the process has used; -1 once it is gone.
long long cpuTicks(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return -1;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stoll(field);
    return ticks;
}

// Waits until `ready` holds and then the process has used no CPU for a
// second (it waits for a person); false when that does not come in time.
bool waitUntilIdle(QProcess& process, const std::function<bool()>& ready, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    long long last = -1;
    int quiet = 0;
    while (std::chrono::steady_clock::now() < until && process.state() == QProcess::Running) {
        process.waitForFinished(250);
        if (!ready()) continue;
        const long long now = cpuTicks(process.processId());
        quiet = now == last ? quiet + 1 : 0;
        last = now;
        if (quiet >= 4) return true;
    }
    return false;
}

// SIGTERM, and the seconds until the process ended (it is killed after 30).
double endOnRequest(QProcess& process)
{
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return clock.elapsed() / 1000.0;
}

std::string firstColumn(const fs::path& database, const std::string& sql)
{
    fb::Attachment a;
    fb::ConnectParams p;
    p.database = database.string();
    p.user = "SYSDBA";
    a.connect(p);
    fb::Transaction t(a);
    t.start();
    fb::Statement q(t);
    q.prepare(sql);
    q.execute();
    const std::string value = q.eof() ? std::string("<none>") : q.field(0u).asTrimmedString();
    q.close();
    t.commit();
    return value;
}

}  // namespace

TEST(CRProgramEnd, TheProgramAtItsWelcomeDialogEndsOnSigterm)
{
    qortest::TempDir folder;
    QProcess program;
    program.setProcessEnvironment(freshUserEnvironment(folder.path()));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QString::fromStdString(qortest::ProgramFolder() + "cr"), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    // Made on the first start: the metadata database; then the welcome
    // dialog waits for the new user.
    fs::path metadata;
    ASSERT_TRUE(waitUntilIdle(
        program, [&] { return !(metadata = findFile(folder.path(), "velnor_metadata.fdb")).empty(); }, 120s))
        << program.readAll().toStdString();

    const double seconds = endOnRequest(program);
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAll().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    const fs::path log = findFile(folder.path() / "home", "cr.log");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(qortest::readFile(log).find(kEndedText), std::string::npos) << qortest::readFile(log);
    // The metadata database opens: no database was begun.
    EXPECT_EQ(firstColumn(metadata, "select count(*) from RDB$DATABASE"), "1");
}

TEST(CRProgramEnd, WithADatabaseOpenAndAReceiptBeingTypedTheProgramEndsOnSigtermWithoutSavingIt)
{
    qortest::TempDir folder;
    QProcess child;
    QProcessEnvironment env = freshUserEnvironment(folder.path());
    env.insert(QString::fromLatin1(kChildFolder), QString::fromStdString(folder.path().string()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CRProgramEndChild.*")});
    ASSERT_TRUE(child.waitForStarted(30000));
    const fs::path ready = folder.path() / "ready";
    ASSERT_TRUE(waitUntilIdle(
        child, [&] { return fs::exists(ready); }, 240s))
        << child.readAll().toStdString();
    const fs::path database = qortest::readFile(ready);

    const double seconds = endOnRequest(child);
    const std::string output = child.readAll().toStdString();
    EXPECT_LT(seconds, 10.0) << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    // The child's own checks of the end passed.
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(qortest::readFile(folder.path() / "cr.log").find(kEndedText), std::string::npos) << output;
    // The database opens, and the receipt that was being typed is not in it.
    EXPECT_EQ(firstColumn(database, "select count(*) from CR_RECEIPTS"), "0");
}

// The child of the test above: the program as a new user first meets it (the
// wizard's database, its user logged in), a receipt begun in Manage Receipts
// and left unsaved; then the program's own loop until it is asked to end.
TEST(CRProgramEndChild, WorksUntilAskedToEnd)
{
    const char* folderText = std::getenv(kChildFolder);
    if (!folderText) GTEST_SKIP() << "started by CRProgramEnd only";
    const fs::path folder = folderText;
    // As the program's entry point does, before the first attachment.
    TQorEndRequests endRequests;
    qortest::ScopedProgramOptions program;
    program.OpenFreshMachineOptions();
    AppOptions()->WriteString("QorIbxDM", "IBDataPath", (folder / "DATA").string() + "/");
    OpenUserOptions((folder / "user.ini").string());
    SetLogFileName((folder / "cr.log").string());
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    StartProgramServices();

    TCRMainForm form;
    form.show();
    presenter.QueueDialog(
        [](QDialog& d) { dynamic_cast<TQorWelcome3Form&>(d).findChild<QPushButton*>("FinishButton")->click(); });
    TNewDatabaseEntry entry;
    entry.DatabaseName = "TOWN OF OAK";
    presenter.QueueDialog([&entry](QDialog& d) { FillNewDatabaseWizard(d, entry); });
    // Before the login: what the preferences would set for taking receipts
    // (shared checking accounts, a way of payment).
    presenter.QueueDialog([](QDialog& d) {
        fb::Attachment a;
        fb::ConnectParams p;
        p.database = DbAliasService().PathOfAlias("TOWN OF OAK");
        p.user = "SYSDBA";
        a.connect(p);
        a.executeImmediate("update CR_OPTIONS set SHARED_CHECKING_ACCTS_YN = 'y'");
        a.executeImmediate(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (1, 'Cash', 'Cash', 'y', 'CASH', 1)");
        a.disconnect();
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        const auto found = login.IbGdbListBox()->findItems(QStringLiteral("TOWN OF OAK"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        login.IbGdbListBox()->setCurrentItem(found.front());
        login.IbGdbListBoxClick();
        login.UsernameEdit()->setText(QStringLiteral("velnor"));
        login.PasswordEdit()->setText(QStringLiteral("quenbirt"));
        login.OkButton()->click();
    });
    form.FormCore().RunPendingStartup();
    ASSERT_TRUE(form.DatabaseConnected());
    const std::string database = QorIbxDataModule()->IBDatabase.params().database;
    TCRUserOption::WriteDefaultPaymentType("Cash");
    form.ShowTaskWindow("TCRMRWForm");
    auto* receipts = dynamic_cast<TCRMRWForm*>(form.TaskWindow());
    ASSERT_NE(receipts, nullptr);
    receipts->btnNew()->click();
    QApplication::processEvents();
    ASSERT_EQ(form.EditMode, 2) << (presenter.Messages.empty() ? "" : presenter.Messages.back().Text);
    TIncCombo* payer = receipts->frameReceipt()->framePayer()->cbCustomerName();
    payer->setFocus();
    QTest::keyClicks(payer, QStringLiteral("Harlan Pike"));
    QApplication::processEvents();
    presenter.Messages.clear();
    qortest::writeFile(folder / "ready", database);

    const int status = RunMainWindow(*static_cast<QApplication*>(QCoreApplication::instance()), form, endRequests);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(endRequests.Signal(), SIGTERM);
    // No one was asked anything, and nothing is left attached.
    EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
    EXPECT_EQ(form.EditMode, 0);
    EXPECT_EQ(QorIbxDataModule(), nullptr);
}
