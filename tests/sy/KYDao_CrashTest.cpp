// A process killed in the middle of a large apply leaves the database as it
// was: none of the rows it was writing exist when the database is reopened.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_Models.h"
#include "KYDao_TestDb.h"

// Runs this same test program a second time as a child, kills it while its transaction is open,
// and counts what is left in the database. The parent test creates and fills the database file,
// then passes its path and that of a marker file through two environment variables, which also
// decide which of the two tests does its work. The marker's appearance tells the parent that the
// child is in mid-apply. The child must be dead and waited for before the rows are counted.
extern char** environ;

namespace {

constexpr const char* kDbVar = "QOR_CRASH_CHILD_DB";
constexpr const char* kMarkerVar = "QOR_CRASH_CHILD_MARKER";
// One detail goes with each receipt, so 1200 new rows wait to be written when the apply begins.
constexpr int kReceipts = 600;
constexpr int kStatementsBeforeMarker = 700;

fb::ConnectParams ParamsFor(const std::string& path)
{
    fb::ConnectParams p;
    p.database = path;
    p.user = "SYSDBA";
    return p;
}

// A fresh attachment and transaction see only committed work, which is what the check is about. A
// count(*) gives exactly one row, so the field is read without testing for the end.
int64_t CountRows(const std::string& path, const std::string& table)
{
    fb::Attachment a;
    a.connect(ParamsFor(path));
    fb::Transaction tr(a);
    tr.start();
    fb::Statement q(tr);
    q.prepare("select count(*) from " + table);
    q.open();
    const int64_t n = q.field(0u).asInt64();
    q.close();
    tr.commit();
    a.disconnect();
    return n;
}

// Runs in the child process: a large apply that stops (asleep, transaction
// open) after a few thousand statements and tells the parent so.
TEST(StorageCrash, ChildApply)
{
    const char* db = std::getenv(kDbVar);
    const char* marker = std::getenv(kMarkerVar);
    if (!db || !marker) GTEST_SKIP() << "runs only as the child process of StorageCrash.KilledApplyLeavesNothing";
    KYDao::TStorage& s = KYDao::SuiteStorage();
    s.SetConnectParams(ParamsFor(db));
    s.Open();
    for (int i = 0; i < kReceipts; ++i) {
        TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
        r->SetReceiptNum(i + 1);
        r->SetCrDeptId(1);
        TCustomCrReceiptDetail* d = s.CrReceiptDetailsWorking().AddModel();
        // The receipt's key is already read here, before anything has been applied.
        d->SetCrReceiptId(r->CrReceiptId());
    }
    int statements = 0;
    s.Database().setTraceHook([&](const fb::TraceEvent& e) {
        if (e.kind != fb::TraceKind::Statement) return;
        // Testing for the exact number makes the hook act once.
        if (++statements != kStatementsBeforeMarker) return;
        // The temporary stream closes at the end of this statement, so the marker is complete
        // before the sleep begins.
        std::ofstream(marker) << statements << "\n";
        // Sleeping inside the hook holds up ApplyUpdates itself. Five minutes outlast the parent's
        // wait of 2400 × 50 ms, or two minutes.
        std::this_thread::sleep_for(std::chrono::minutes(5));
    });
    s.ApplyUpdates();
    ADD_FAILURE() << "the apply finished before the parent killed this process";
}

TEST(StorageCrash, KilledApplyLeavesNothing)
{
    if (std::getenv(kDbVar)) GTEST_SKIP();
    qortest::TempDir dir;
    const std::string path = dir.file("crash.fdb");
    const std::string marker = dir.file("marker");
    {
        fb::Attachment a;
        a.createDatabase(ParamsFor(path));
        for (const std::string& sql : qortest::ScriptStatements(qortest::readFile(qortest::SchemaScriptPath())))
            a.executeImmediate(sql);
        // This row must survive, which tells an undone apply from an emptied table.
        a.executeImmediate("insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM) values (-1, 0)");
        a.disconnect();
    }

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kDbVar) + "=" + path);
    env.push_back(std::string(kMarkerVar) + "=" + marker);
    std::vector<char*> envp;
    // Pointers are taken after the last push_back, as a growing vector moves its strings.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=StorageCrash.ChildApply";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    bool reached = false;
    for (int i = 0; i < 2400 && !reached; ++i) {
        if (std::filesystem::exists(marker)) {
            reached = true;
            break;
        }
        int status = 0;
        // A child that ended early is noticed here, which saves the rest of the wait.
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(reached) << "the child never reached the middle of its apply";
    EXPECT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(CountRows(path, "CR_RECEIPTS"), 1);  // only the row that was there before
    EXPECT_EQ(CountRows(path, "CR_RECEIPT_DETAILS"), 0);
}

}  // namespace
