// Runs arbitrary bytes as an SQL script through the script interpreter, on
// a scratch embedded database in the fuzzer's own folder: statements, check
// statements with their loops and loop variables, the start statement, the
// recovery answers and the statement count tag. The engine is confined to
// that folder (its configuration allows databases, shadows, difference and
// secondary files only there, no external tables, UDFs, other providers or
// users) and the process, every thread of it the engine's among them, can
// write nowhere else (Landlock); both are proven at start-up, the engine by
// statements that try to write elsewhere, the process by a write each of
// its threads tries beside the folder.
//
// What must hold: statements run in file order from the start statement,
// each numbered as the parser numbers it; an error names its statement and
// a line and never carries an unreplaced loop variable; the recovery answer
// is followed; after a whole run the statement number is the count + 1 and
// no loop progress is left; the count (tagged or read) is the parser's.
//
// Input: an options byte (bits 0-1 the recovery answer: abort, fail, retry,
// skip; bits 2-4 the start statement; bit 5 tag the count), then the script.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FbAttachment.h"
#include "FbTransaction.h"
#include "FuzzFirebird.h"
#include "FuzzScratch.h"
#include "IbxSqlScriptInterpreter.h"
#include "IbxSqlScriptParser.h"
#include "QorExceptions.h"

namespace {

using fuzzscratch::require;
namespace fs = std::filesystem;

const fuzzscratch::Folder& sqlScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

fs::path sqlFolder(const char* name)
{
    return fs::path(sqlScratch().file(std::string(name) + "/x")).parent_path();
}

fb::ConnectParams sqlParams(const fs::path& file)
{
    fb::ConnectParams p;
    p.database = file.string();
    p.user = "SYSDBA";
    p.password = "masterkey";
    return p;
}

[[noreturn]] void sqlFail(const std::string& message)
{
    std::fprintf(stderr, "sql_script_run: %s\n", message.c_str());
    std::abort();
}

// The scratch database: a table, a generator and a procedure, with rows.
void sqlMakePristine(const fs::path& data, const fs::path& pristine)
{
    const fs::path made = data / "made.fdb";
    fb::Attachment a;
    a.createDatabase(sqlParams(made), 4096, "ISO8859_1", false);
    for (const char* sql : {
             "create table T (ID integer not null primary key, NAME varchar(40), AMOUNT numeric(18,4), "
             "PAID date)",
             "create sequence T_IDS",
             "create procedure NEXT_ID returns (ID integer) as begin ID = gen_id(T_IDS, 1); suspend; end",
         })
        a.executeImmediate(sql);
    for (int i = 1; i <= 20; ++i)
        a.executeImmediate("insert into T (ID, NAME, AMOUNT, PAID) values (" + std::to_string(i) + ", 'Name " +
                           std::to_string(i) + "', " + std::to_string(i) + ".25, date '2026-12-01' + " +
                           std::to_string(i) + ")");
    a.disconnect();
    fs::rename(made, pristine);
}

void sqlProbe(fb::Attachment& a, const std::string& sql)
{
    try {
        a.executeImmediate(sql);
    } catch (const fb::Error&) {
        return;
    }
    sqlFail("allowed: " + sql);
}

// Statements that would write outside the data folder: each must fail and
// leave the outside folder empty.
void sqlProveEngineConfinement(const fs::path& data, const fs::path& pristine, const fs::path& outside)
{
    fs::create_directories(outside);
    bool refused = false;
    try {
        fb::Attachment other;
        other.createDatabase(sqlParams(outside / "other.fdb"), 4096, "ISO8859_1", false);
    } catch (const fb::Error&) {
        refused = true;
    }
    if (!refused) sqlFail("a database was created outside the data folder");
    const fs::path probe = data / "probe.fdb";
    fs::copy_file(pristine, probe, fs::copy_options::overwrite_existing);
    fb::Attachment a;
    a.connect(sqlParams(probe));
    const std::string out = outside.string();
    // Declaring is only metadata: using them is what the engine refuses.
    a.executeImmediate("create table EXT external file '" + out + "/ext.txt' (C char(10))");
    a.executeImmediate(
        "declare external function FUZZ_ABS double precision returns double precision by value "
        "entry_point 'IB_UDF_abs' module_name 'ib_udf'");
    for (const std::string& sql : std::vector<std::string>{
             "insert into EXT values ('x')",
             "create shadow 1 '" + out + "/shadow.shd'",
             "alter database add difference file '" + out + "/delta.d'",
             "alter database add file '" + out + "/second.fdb' starting at 200",
             "execute block as declare x double precision; begin x = FUZZ_ABS(-1); end",
             "create user FUZZ password 'fuzz'",
             "execute block as begin execute statement 'select 1 from rdb$database' on external '" +
                 pristine.string() + "'; end",
             "execute block as begin execute statement 'select 1 from rdb$database' on external "
             "'localhost:" + pristine.string() + "'; end",
         })
        sqlProbe(a, sql);
    a.disconnect();
    fs::remove(probe);
    if (!fs::is_empty(outside)) sqlFail("a statement wrote into " + out);
    fs::remove_all(outside);
}

// Landlock in force: no thread of the process, those the engine runs for
// an attachment among them, may make a file beside the scratch folder.
void sqlProveProcessConfinement(const fs::path& data, const fs::path& pristine, const fs::path& beside)
{
    const fs::path probe = data / "probe.fdb";
    fs::copy_file(pristine, probe, fs::copy_options::overwrite_existing);
    fb::Attachment a;
    a.connect(sqlParams(probe));
    fuzzfb::ProveEveryThreadConfined(beside.string());
    a.disconnect();
    fs::remove(probe);
}

struct SqlRun {
    int32_t lastBefore = 0;
    int statements = 0;
    int loopPasses = 0;
    int retries = 0;
    TIbxSQLScriptRecoveryAction answer = raFail;
};

}  // namespace

static fuzzfb::Watchdog* sqlWatchdog = nullptr;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const fs::path root = sqlFolder("engine");
    const fs::path data = sqlFolder("data");
    const fs::path pristine = sqlFolder("pristine") / "pristine.fdb";
    // The writes are confined before the engine's first use: the ruleset
    // binds this thread and the threads made after it, the engine's among
    // them, never one made before.
    std::vector<std::string> writable = fuzzfb::FuzzerOutputFolders(*argc, *argv);
    writable.push_back(fs::path(sqlScratch().file("x")).parent_path().string());
    fuzzfb::ConfineWrites(writable);
    fuzzfb::ConfineEngine(root.string(), data.string());
    sqlMakePristine(data, pristine);
    sqlProveEngineConfinement(data, pristine, sqlFolder("outside"));
    sqlProveProcessConfinement(data, pristine, fs::path(sqlScratch().file("x")).parent_path().string() + "_beside");
    sqlWatchdog = new fuzzfb::Watchdog;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const fs::path dataFolder = sqlFolder("data");
    static const fs::path pristine = sqlFolder("pristine") / "pristine.fdb";
    static const fs::path database = dataFolder / "run.fdb";
    static const std::string script = sqlScratch().file("script/run.sql");
    const uint8_t options = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzscratch::writeBytes(script, text);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataFolder)) fs::remove(entry.path(), ec);
    fs::copy_file(pristine, database, fs::copy_options::overwrite_existing);

    // The parser's view of the script.
    std::vector<TSqlScriptStatement> parsed;
    {
        std::istringstream in(text);
        TSqlScriptParser parser(in);
        for (TSqlScriptStatement s; parser.Next(s);) parsed.push_back(s);
    }

    fb::Attachment attachment;
    attachment.connect(sqlParams(database));
    fb::Transaction transaction(attachment);
    SqlRun run;
    run.answer = static_cast<TIbxSQLScriptRecoveryAction>(options & 3);
    const int32_t start = (options >> 2) & 7;
    TIbxSqlScriptInterpreter interpreter;
    interpreter.SetDatabase(attachment, transaction);
    interpreter.SetFileName(script);
    interpreter.SetStartStatement(start);
    interpreter.BeforeStatement = [&](TIbxSqlScriptInterpreter& s) {
        const int32_t n = s.StatementNumber();
        require(n >= start && n > run.lastBefore && n <= static_cast<int32_t>(parsed.size()));
        require(s.StatementLine() == parsed[static_cast<size_t>(n - 1)].FirstLine());
        run.lastBefore = n;
        run.loopPasses = 0;
        run.retries = 0;
    };
    interpreter.AfterStatement = [&](TIbxSqlScriptInterpreter& s) {
        require(s.StatementNumber() == run.lastBefore);
        ++run.statements;
    };
    interpreter.InterLoopIteration = [&](TIbxSqlScriptInterpreter& s) {
        const std::string& progress = s.LoopProgressText();
        require(!progress.empty());
        // A loop whose check never comes to 0 would run for ever.
        if (++run.loopPasses > 16) throw qor::EAbort("Loop stopped by the fuzzer");
    };
    interpreter.OnExecutionError = [&](TIbxSqlScriptInterpreter& s, const fb::Error& error,
                                       TIbxSQLScriptRecoveryAction& action) {
        const auto* scriptError = dynamic_cast<const EIbxSqlScriptError*>(&error);
        require(scriptError != nullptr);
        require(scriptError->statementNumber() == s.StatementNumber() && scriptError->line() >= 1);
        require(scriptError->fileName() == script);
        require(s.CurrentStatementText().find("%loopvar%") == std::string::npos);
        action = run.answer;
        if (action == raRetry && ++run.retries > 2) action = raSkip;
        if (sqlWatchdog->Fired()) action = raAbort;
    };
    bool whole = false;
    sqlWatchdog->Arm(attachment, std::chrono::milliseconds(2000));
    try {
        interpreter.Run();
        whole = true;
    } catch (const qor::EAbort&) {
    } catch (const EIbxSqlScriptError& e) {
        // Only a failing answer lets the error out.
        require(run.answer == raFail || sqlWatchdog->Fired());
        require(e.statementNumber() >= start);
    } catch (const fb::Error&) {
        // The engine's refusal outside a statement: a transaction the script ended.
    } catch (const qor::Exception& e) {
        // A loop value that is no 64-bit whole number, named by its statement.
        const std::string& message = e.message();
        require((typeid(e) == typeid(qor::EConvertError) || fuzzscratch::documentedRefusal<qor::EIntOverflow>(
                                                                  e, {"Integer overflow"})) &&
                message.find("\r\nScript \"" + script + "\", statement ") != std::string::npos);
    }
    sqlWatchdog->Disarm();
    if (whole) {
        require(interpreter.StatementNumber() == static_cast<int32_t>(parsed.size()) + 1);
        require(interpreter.LoopProgressText().empty() && interpreter.CurrentStatementText().empty());
    }
    try {
        if (transaction.inTransaction()) transaction.rollback();
    } catch (const fb::Error&) {
    }
    attachment.disconnect();

    interpreter.SetTagCountsInFiles((options & 0x20) != 0);
    const int32_t count = interpreter.CountStatements();
    require(count == static_cast<int32_t>(parsed.size()) || interpreter.ReadTaggedStatementCount() == count);
    if ((options & 0x20) && count > 0 && parsed.size() == static_cast<size_t>(count))
        require(interpreter.ReadTaggedStatementCount() == count && interpreter.CountStatements() == count);
    return 0;
}
