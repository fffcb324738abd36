// A new database, timed as a new user waits for it: from the Finish of the
// new-database wizard to the login dialog, through the program's own main
// window (File New) from an empty home, with the program's schema scripts.
// Beside it, isql-fb runs the same scripts on a database it creates, in a
// few transactions: it commits where the program commits (before a
// statement that reads or writes data once definitions wait, and at the end
// of each script), once on a database as isql makes it (forced writes on)
// and once with forced writes off.
//
// Each run makes one database of each kind; the runs alternate the kinds so
// that the load of the machine falls on all of them alike. Printed: each
// run's seconds, the medians, and the program's median against the faster
// isql-fb median (target: at most 15 s, and at most twice isql-fb).
//
// With --before, each run also makes a database the way it was made before
// the creation shared transactions: created with forced writes and brought
// up by the schema manager one statement per commit, as an upgrade runs.
// Its figure leaves out the wizard's own steps (users, grants), which the
// program's figure includes.
//
//   new_database_bench [--runs=3] [--before] [--keep]   (--keep leaves the folder)
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRMainFrm.h"
#include "CRProgramStartup.h"
#include "FbAttachment.h"
#include "IbxSqlScriptParser.h"
#include "QorFormCore.h"
#include "QorIbxConnectFrm.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorNewDatabaseFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "VelnorIniFiles.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The schema scripts as the program folder holds them, in App.ism's order,
// as one isql-fb input: "#" ends a statement as in the scripts, autoddl off,
// and a COMMIT where the program's schema manager commits a new database.
std::string isqlScript(size_t& statements)
{
    statements = 0;
    std::string out = "SET TERM # ;\nSET AUTODDL OFF#\n";
    for (std::string script : bench::ListedScripts()) {
        for (char& c : script)
            if (c == '_') c = '-';
        std::string path = QOR_PROGRAM_DIR;
        path.append("/").append(script);
        bool definitionsPending = false;
        for (const TSqlScriptStatement& st : ParseSqlScript(readText(path))) {
            const bool definition = !st.IsLoop() && IsSchemaDefinition(st.Text);
            if (!definition && definitionsPending) {
                out += "COMMIT#\n";
                definitionsPending = false;
            }
            out += st.Text + "#\n";
            ++statements;
            definitionsPending = definitionsPending || definition;
        }
        out += "COMMIT#\n";
    }
    return out;
}

// Runs isql-fb (or gfix) with the arguments; false, with its output, when it fails.
bool runTool(const char* tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromLatin1(tool), arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", tool, process.readAll().constData());
        return false;
    }
    return true;
}

// Seconds for isql-fb to create a database and run the scripts in it; < 0
// when it failed.
double timeIsql(const fs::path& folder, const std::string& name, const std::string& script, bool forcedWrites)
{
    const std::string database = (folder / (name + ".fdb")).string();
    const std::string create = (folder / (name + "-create.sql")).string();
    std::ofstream(create) << "CREATE DATABASE '" << database
                          << "' USER 'SYSDBA' PAGE_SIZE 4096 DEFAULT CHARACTER SET ISO8859_1;\n";
    const auto t0 = bench::Clock::now();
    if (!runTool("isql-fb", {"-q", "-b", "-ch", "ISO8859_1", "-i", QString::fromStdString(create)})) return -1;
    if (!forcedWrites && !runTool("gfix", {"-write", "async", QString::fromStdString(database), "-user", "SYSDBA"}))
        return -1;
    if (!runTool("isql-fb", {"-q", "-b", "-ch", "ISO8859_1", "-i", QString::fromStdString(script), "-user", "SYSDBA",
                             QString::fromStdString(database)}))
        return -1;
    return bench::Seconds(t0);
}

// The program in an empty home of its own, as a new user starts it.
class NewUserProgram {
public:
    explicit NewUserProgram(const fs::path& folder)
    {
        const fs::path home = folder / "home";
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (folder / "xdg").c_str(), 1);
        qor::setProgramFilePath(std::string(QOR_PROGRAM_DIR) + "/cr");
        fs::create_directories(fs::path(DefaultAppOptionsFile()).parent_path());
        OpenAppOptions(DefaultAppOptionsFile());
        fs::create_directories(folder / "etc");
        OpenMachineOptions((folder / "etc" / "cr.INI").string());
        OpenProgramUserFiles();
        scope_ = std::make_unique<TScopedDialogPresenter>(presenter_);
        StartProgramServices();
        window_ = std::make_unique<TCRMainForm>();
        // The window's start-up first (its welcome dialog, closed), so that
        // it does not run inside the first creation's progress.
        presenter_.QueueDialog([](QDialog&) {});
        window_->FormCore().RunPendingStartup();
    }
    ~NewUserProgram()
    {
        window_.reset();
        scope_.reset();
        CloseUserOptions();
        CloseMachineOptions();
        CloseAppOptions();
    }

    // File New with the wizard's own offer; the seconds from its Finish to
    // the login dialog, < 0 when the database was not made. `path` gets the
    // new database's file.
    double MakeDatabase(const std::string& name, std::string& path)
    {
        bench::Clock::time_point finish{}, login{};
        bool reached = false;
        TNewDatabaseEntry entry;
        entry.DatabaseName = name;
        entry.Organization = name;
        entry.OnPage = [&finish](QWidget&, const std::string& page) {
            if (page == "2") finish = bench::Clock::now();
        };
        presenter_.QueueDialog([&entry](QDialog& d) { FillNewDatabaseWizard(d, entry); });
        presenter_.QueueDialog([&](QDialog& d) {
            login = bench::Clock::now();
            reached = dynamic_cast<TQorIbxConnectForm*>(&d) != nullptr;
        });
        const size_t messages = presenter_.Messages.size();
        window_->FileNewActionExecute();
        for (size_t i = messages; i < presenter_.Messages.size(); ++i)
            std::fprintf(stderr, "message: %s\n", presenter_.Messages[i].Text.c_str());
        DbAliasService().ReloadAliasList();
        path = DbAliasService().PathOfAlias(name);
        if (!reached || path.empty()) return -1;
        return std::chrono::duration<double>(login - finish).count();
    }

private:
    TQorScriptedDialogPresenter presenter_;
    std::unique_ptr<TScopedDialogPresenter> scope_;
    std::unique_ptr<TCRMainForm> window_;
};

// Seconds for the schema manager to bring a database made with forced writes
// up statement by statement (its revision table there from the start, so
// that it takes the upgrade's road).
double timeStatementByStatement(const fs::path& folder, const std::string& name)
{
    fb::ConnectParams p;
    p.database = (folder / (name + ".fdb")).string();
    p.user = "SYSDBA";
    const auto t0 = bench::Clock::now();
    {
        fb::Attachment a;
        a.createDatabase(p, 4096, "ISO8859_1", true);
        a.executeImmediate(TQorIbxDataModule::CreateSchemaSql);
        a.executeImmediate(TQorIbxDataModule::GrantSchemaSql);
        a.executeImmediate("insert into sy_sch_revisions(revision_name, revision_value) values ('KYS', 0)");
    }
    TQorIbxDataModule module;
    qor::StringList login;
    login.add("USERNAME=SYSDBA");
    login.add("DATABASENAME=" + p.database);
    module.OpenDatabase(login);
    module.CloseDatabase();
    return bench::Seconds(t0);
}

bool forcedWritesOf(const std::string& path)
{
    fb::Attachment a;
    fb::ConnectParams p;
    p.database = path;
    p.user = "SYSDBA";
    a.connect(p);
    return a.forcedWrites();
}

double loadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

void printSeconds(const char* what, const std::vector<double>& seconds)
{
    std::printf("%-30s", what);
    for (double s : seconds) std::printf(" %8.2f", s);
    std::printf("   median %8.2f\n", bench::Median(seconds));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = std::max(1, bench::IntOption(argc, argv, "--runs", 3));
    const bool keep = bench::IntOption(argc, argv, "--keep", 0) != 0;
    const bool before = bench::IntOption(argc, argv, "--before", 0) != 0;
    QApplication app(argc, argv);
    const fs::path folder =
        fs::temp_directory_path() / ("qor-new-database-bench-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(folder);
    const std::string script = (folder / "schema.sql").string();
    size_t statements = 0;
    std::ofstream(script) << isqlScript(statements);

    std::vector<double> program, isqlSync, isqlAsync, statementByStatement, loads;
    bool forcedWrites = true;
    {
        NewUserProgram user(folder);
        for (int run = 1; run <= runs; ++run) {
            loads.push_back(loadAverage());
            std::string path;
            const std::string name = "TOWN " + std::to_string(run);
            program.push_back(user.MakeDatabase(name, path));
            if (program.back() < 0) return 1;
            forcedWrites = forcedWrites && forcedWritesOf(path);
            isqlSync.push_back(timeIsql(folder, "isql-sync-" + std::to_string(run), script, true));
            isqlAsync.push_back(timeIsql(folder, "isql-async-" + std::to_string(run), script, false));
            if (isqlSync.back() < 0 || isqlAsync.back() < 0) return 1;
            if (before)
                statementByStatement.push_back(timeStatementByStatement(folder, "before-" + std::to_string(run)));
            std::printf("run %d of %d done (load average %.2f at its start)\n", run, runs, loads.back());
            std::fflush(stdout);
        }
    }
    std::printf("\nA new database: %zu statements of %zu scripts, seconds per run\n", statements,
                bench::ListedScripts().size());
    printSeconds("program, Finish to login", program);
    printSeconds("isql-fb, forced writes on", isqlSync);
    printSeconds("isql-fb, forced writes off", isqlAsync);
    if (before) printSeconds("before: statement by statement", statementByStatement);
    printSeconds("load average at run start", loads);
    const double isql = std::min(bench::Median(isqlSync), bench::Median(isqlAsync));
    const double ratio = bench::Median(program) / isql;
    std::printf("\nprogram median %.2f s (target <= 15 s): %s\n", bench::Median(program),
                bench::Median(program) <= 15 ? "met" : "NOT met");
    std::printf("program / faster isql-fb median %.2f (target <= 2): %s\n", ratio, ratio <= 2 ? "met" : "NOT met");
    std::printf("forced writes on in every database the program handed over: %s\n", forcedWrites ? "yes" : "NO");
    if (!keep) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    } else {
        std::printf("kept: %s\n", folder.c_str());
    }
    return 0;
}
