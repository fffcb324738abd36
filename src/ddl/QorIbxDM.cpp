/*
 * Keeps the program's Firebird connection and brings the database schema up to the revision of the
 * SQL scripts installed beside the program. OpenDatabase connects, then UpdateSchema compares
 * revisions stored in sy_sch_revisions with the statement counts of the scripts and has the
 * interpreter run what is missing. The interpreter calls back into the module, whose handlers
 * start transactions, record progress and commit, so an interrupted update resumes after the last
 * recorded statement. The module's queries and the interpreter share one transaction, so a commit
 * anywhere ends it for both. Free functions at the end hold trace settings and data folders.
 */
#include "QorIbxDM.h"

#include <cerrno>
#include <cstring>

#include "FbError.h"
#include "FbIndexStatistics.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorIbxModels.h"
#include "QorIniFile.h"
#include "QorText.h"
#include "QorWindows.h"
#include "VelnorIniFiles.h"

namespace {

// Holds the module that QorIbxDataModule() hands out. The constructor sets it as its last step and
// the destructor clears it, so callers get null outside that span.
TQorIbxDataModule*& currentDataModule()
{
    static TQorIbxDataModule* module = nullptr;
    return module;
}

constexpr const char* kTraceSection = "InterbaseTrace";
constexpr const char* kDataFolderSection = "QorIbxDM";
constexpr const char* kManagerSection = "Schema Manager";

// Only a dot after the last slash starts an extension, so a dotted folder is left alone:
// "/opt/v1.2/app" with ".sql" becomes "/opt/v1.2/app.sql", not "/opt/v1.sql".
std::string withExtension(const std::string& path, std::string_view extension)
{
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + std::string(extension);
    return path + std::string(extension);
}

// Cuts the folders first and then swaps the extension for an empty one: "/opt/app.exe" gives
// "app".
std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return withExtension(slash == std::string::npos ? path : path.substr(slash + 1), "");
}

// An integer as the option values hold it; `fallback` when it is none.
int32_t intOr(std::string_view text, int32_t fallback)
{
    int value = 0;
    return qor::iniTextToInt(qor::Trimmed(text), value) ? value : fallback;
}

// An integer that must be one (a count the manager runs scripts by).
int32_t strictInt(std::string_view text)
{
    int value = 0;
    if (!qor::iniTextToInt(qor::Trimmed(text), value))
        throw qor::EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

// Falls back both when the key is missing and when there are no application options at all, so
// callers need no null check.
std::string appString(std::string_view section, std::string_view key, std::string_view fallback)
{
    TVelnorIniFile* app = AppOptions();
    return app ? app->ReadString(section, key, fallback) : std::string(fallback);
}

// The list is cleared first, so without application options the caller sees an empty section
// rather than lines left from an earlier call.
void appSectionValues(const std::string& section, qor::StringList& lines)
{
    lines.clear();
    if (TVelnorIniFile* app = AppOptions()) app->ReadSectionValues(section, lines);
}

bool userBool(const char* key)
{
    TVelnorIniFile* user = UserOptions();
    return user ? user->ReadBool(kTraceSection, key, false) : false;
}

void writeUserBool(const char* key, bool value)
{
    if (TVelnorIniFile* user = UserOptions()) user->WriteBool(kTraceSection, key, value);
}

std::string userString(const char* key, std::string_view fallback)
{
    TVelnorIniFile* user = UserOptions();
    return user ? user->ReadString(kTraceSection, key, fallback) : std::string(fallback);
}

void writeUserString(const char* key, std::string_view value)
{
    if (TVelnorIniFile* user = UserOptions()) user->WriteString(kTraceSection, key, value);
}

// The return after the switch covers a value outside the enumeration. flagOf below falls back to
// the same kind, so the tag in the trace and the filter agree; a new kind has to be added to both.
const char* traceKindName(fb::TraceKind kind)
{
    switch (kind) {
        case fb::TraceKind::Prepare:
            return "Prepare";
        case fb::TraceKind::Execute:
            return "Execute";
        case fb::TraceKind::Fetch:
            return "Fetch";
        case fb::TraceKind::Error:
            return "Error";
        case fb::TraceKind::Statement:
            return "Statement";
        case fb::TraceKind::Connect:
            return "Connect";
        case fb::TraceKind::Transaction:
            return "Transaction";
        case fb::TraceKind::Blob:
            return "Blob";
        case fb::TraceKind::Service:
            return "Service";
        case fb::TraceKind::Misc:
            return "Misc";
    }
    return "Misc";
}

TQorIbxDataModule::TTraceFlag flagOf(fb::TraceKind kind)
{
    using M = TQorIbxDataModule;
    switch (kind) {
        case fb::TraceKind::Prepare:
            return M::tfQPrepare;
        case fb::TraceKind::Execute:
            return M::tfQExecute;
        case fb::TraceKind::Fetch:
            return M::tfQFetch;
        case fb::TraceKind::Error:
            return M::tfError;
        case fb::TraceKind::Statement:
            return M::tfStmt;
        case fb::TraceKind::Connect:
            return M::tfConnect;
        case fb::TraceKind::Transaction:
            return M::tfTransact;
        case fb::TraceKind::Blob:
            return M::tfBlob;
        case fb::TraceKind::Service:
            return M::tfService;
        case fb::TraceKind::Misc:
            return M::tfMisc;
    }
    return M::tfMisc;
}

}  // namespace

// ================================================================ texts

const char* const TQorIbxDataModule::CreateSchemaSql =
    "create table sy_sch_revisions\r\n"
    "(\r\n"
    "  revision_name varchar(50) not null\r\n"
    "    constraint sy_sch_revisions_pk\r\n"
    "    primary key,\r\n"
    "  revision_value integer not null\r\n"
    "    constraint sy_sch_revisions_value_chk\r\n"
    "      check (revision_value >= -2)\r\n"
    ")";
// Revisions are readable by all users because every open reads them. Changing them is not granted
// here.
const char* const TQorIbxDataModule::GrantSchemaSql =
    "grant select\r\n"
    "   on sy_sch_revisions\r\n"
    "   to public";
const char* const TQorIbxDataModule::SchemaRevisionSql =
    "select revision_name, revision_value from sy_sch_revisions\r\n"
    "where revision_name = :schemaid";
// A new row starts at 0, meaning that no statement of the script has run yet.
const char* const TQorIbxDataModule::InsertSchemaSql =
    "insert into sy_sch_revisions(revision_name, revision_value)\r\n"
    "values (:schemaid, 0)";
// The increment is a parameter because undo scripts run through the same statement with 0, which
// leaves the stored revision as it was.
const char* const TQorIbxDataModule::UpdateSchemaSql =
    "update sy_sch_revisions\r\n"
    "set revision_value = revision_value + :increment\r\n"
    "where revision_name = :schemaid";
const char* const TQorIbxDataModule::ResetSchemaSql =
    "update sy_sch_revisions\r\n"
    "set revision_value = 0\r\n"
    "where revision_name = :schemaid";
const char* const TQorIbxDataModule::OnDiskStructureMessage =
    "It has been detected this database is in need of optimization by performing a backup and restore of the "
    "database. This should be done periodically as a matter of proper database maintenance.  Please call if you "
    "need help doing this.";

// Returns false when no handler is attached, which the interpreter handlers below ignore: the
// actions are optional hooks.
bool TQorAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(*this);
    return true;
}

TQorIbxDataModule* QorIbxDataModule()
{
    return currentDataModule();
}

// A function-local static, so a flush can be registered before any module exists. Left empty, it
// is skipped by CloseDatabase.
std::function<void()>& TQorIbxDataModule::SecurityCacheFlush()
{
    static std::function<void()> flush;
    return flush;
}

// ============================================================ lifecycle

TQorIbxDataModule::TQorIbxDataModule(QObject* owner)
    : QObject(owner),
      IBTransaction(IBDatabase, fb::TransactionOptions::fromParams({"read_committed", "rec_version", "nowait"})),
      SchemaFilesStrHolder(new TQorStringHolder(this)),
      ActionList{TQorAction{"BeforeStatementAction", "Schema", {}}, TQorAction{"AfterStatementAction", "Schema", {}},
                 TQorAction{"BeforeExecutionAction", "Schema", {}}, TQorAction{"AfterExecutionAction", "Schema", {}},
                 TQorAction{"AfterLoopIteration", "Schema", {}}}
{
    setObjectName("QorIbxDataModule");
    SchemaFilesStrHolder->setObjectName("SchemaFilesStrHolder");
    SchemaFilesStrHolder->SetDuplicates(qor::StringList::Duplicates::Error);

    // All these queries are bound to the one transaction. Their SQL is prepared at the time of
    // use, since the revision table may not exist yet.
    UpdateSchemaIBQuery = std::make_unique<fb::Statement>(IBTransaction);
    InsertSchemaIBQuery = std::make_unique<fb::Statement>(IBTransaction);
    SchemaRevisionIBQuery = std::make_unique<fb::Statement>(IBTransaction);
    CreateSchemaIBQuery = std::make_unique<fb::Statement>(IBTransaction);
    GrantSchemaIbQuery = std::make_unique<fb::Statement>(IBTransaction);
    ResetSchemaIBQuery = std::make_unique<fb::Statement>(IBTransaction);
    DateTimeIBQuery = std::make_unique<fb::Statement>(IBTransaction);

    const std::string programFile = qor::programFilePath();
    // Script names are appended to this folder directly, so it has to end in a separator.
    programFolder_ = FileFolder(programFile);

    StrictStructureCheck = false;
    Interpreter = std::make_unique<TIbxSqlScriptInterpreter>();
    Interpreter->SetDatabase(IBDatabase, IBTransaction);
    Interpreter->AfterExecution = [this](TIbxSqlScriptInterpreter& s) { InterpreterAfterExecution(s); };
    Interpreter->AfterStatement = [this](TIbxSqlScriptInterpreter& s) { InterpreterAfterStatement(s); };
    Interpreter->BeforeExecution = [this](TIbxSqlScriptInterpreter& s) { InterpreterBeforeExecution(s); };
    Interpreter->BeforeStatement = [this](TIbxSqlScriptInterpreter& s) { InterpreterBeforeStatement(s); };
    Interpreter->InterLoopIteration = [this](TIbxSqlScriptInterpreter& s) { InterpreterLoopIteration(s); };
    // Any integer other than 0 turns this on; text that is no integer counts as 0.
    Interpreter->SetTagCountsInFiles(intOr(appString(kManagerSection, "TagLineCount", "0"), 0) != 0);

    Interpreter->SetFileName(withExtension(programFile, ".sql"));
    // Without a configured root schema the upper-cased program name is used, so "/opt/app.exe"
    // manages schema "APP".
    SchemaId = appString(kManagerSection, "RootSchema", qor::UpperAscii(baseNameOf(programFile)));
    SchemaUpdatesEnabled = true;

    // The kinds to trace and the file name are read once, here, and the hook is installed only if
    // tracing is on at this moment. Changing them later takes effect with the next module. The
    // main switch and the destination are read again for every line in IBSQLMonitorSQL, so
    // switching tracing off works at once.
    if (ReadTraceEnableInterbaseTrace()) {
        traceFileName_ = ReadTraceOutputFile();
        // Truncates the trace of the previous run. The file is opened even when output goes to the
        // window, so the destination can be changed while the module lives.
        TraceFile.open(traceFileName_, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!TraceFile)
            throw qor::EInOutError("Cannot create file \"" + traceFileName_ + "\". " + std::strerror(errno));
        const std::pair<bool (*)(), TTraceFlag> settings[] = {
            {ReadTracePrepareQuery, tfQPrepare}, {ReadTraceExecuteQuery, tfQExecute},
            {ReadTraceFetches, tfQFetch},        {ReadTraceServerErrors, tfError},
            {ReadTraceAllSQL, tfStmt},           {ReadTraceConnectDisconnect, tfConnect},
            {ReadTraceTransactions, tfTransact}, {ReadTraceBlobIO, tfBlob},
            {ReadTraceServices, tfService},      {ReadTraceMiscellaneous, tfMisc}};
        for (const auto& [read, flag] : settings)
            if (read()) traceFlags_.insert(flag);
        IBDatabase.setTraceHook([this](const fb::TraceEvent& event) { TraceEvent(event); });
    }
    AliasName.clear();
    // Comes last so that a constructor that throws, for instance over the trace file, does not
    // leave a pointer to a module that was never finished.
    currentDataModule() = this;
}

TQorIbxDataModule::~TQorIbxDataModule()
{
    // An exception leaving a destructor would end the program, so a failed close is only traced.
    // The hook and the file are still in place here, which lets the disconnect itself be traced.
    try {
        CloseDatabase();
    } catch (const std::exception& e) {
        SendTrace(std::string("TQorIbxDataModule: closing the database failed: ") + e.what());
    }
    // Nothing may write to the trace file once it is closed.
    IBDatabase.setTraceHook(nullptr);
    // The interpreter's handlers capture this module, so it goes while the members they use still
    // exist.
    Interpreter.reset();
    if (TraceFile.is_open()) TraceFile.close();
    // A module created later may have taken the place; only the module's own registration is
    // removed.
    if (currentDataModule() == this) currentDataModule() = nullptr;
}

// =========================================================== connection

void TQorIbxDataModule::CloseDatabase()
{
    // The flush runs while the connection is still open, before the rollback and disconnect.
    if (SecurityCacheFlush()) SecurityCacheFlush()();
    DataRevision = 0;
    ScriptRevision = 0;
    // Work not committed by now is discarded. If the rollback throws, the disconnect below is not
    // reached; CloseQuietly makes up for that.
    if (IBTransaction.inTransaction()) IBTransaction.rollback();
    IBDatabase.disconnect();
}

void TQorIbxDataModule::CloseQuietly()
{
    // The error that brought us here is the one to report; a lost
    // connection may also fail the rollback, which then changes nothing.
    try {
        CloseDatabase();
    } catch (const std::exception& e) {
        SendTrace(std::string("TQorIbxDataModule: closing after an error failed: ") + e.what());
        // CloseDatabase may have thrown in its rollback, before it got to disconnect, so the
        // disconnect is tried once more on its own.
        try {
            IBDatabase.disconnect();
        } catch (const std::exception&) {
        }
    }
}

// Connects and updates the schema, reconnecting after a database error until the same statement
// has failed three times. Errors of the connect itself and of the structure check lie outside the
// try and go straight to the caller without a retry.
void TQorIbxDataModule::OpenDatabase(const qor::StringList& connectionList)
{
    CloseDatabase();
    AliasName = connectionList.value("ALIASNAME");
    fb::ConnectParams params;
    params.user = qor::Trimmed(connectionList.value("USERNAME"));
    params.password = qor::Trimmed(connectionList.value("PASSWORD"));  // blank: none is sent
    params.role = qor::Trimmed(connectionList.value("ROLE"));
    params.database = qor::Trimmed(connectionList.value("DATABASENAME"));

    // Reset before the loop and not inside it, so a user who agreed to the update is not asked
    // again after a reconnect, but is asked anew at the next open.
    UpdateConfirmed = false;
    int32_t lastFailingMark = 0;
    // The count belongs to this open: a module opened again starts afresh.
    FailureCount = 0;
    for (;;) {
        IBDatabase.connect(params);
        CheckOnDiskStructure(StrictStructureCheck);
        DataRevision = 0;
        ScriptRevision = 0;
        try {
            // With updates disabled both revisions stay 0, so they say nothing about the database
            // then.
            if (SchemaUpdatesEnabled) UpdateSchema(SchemaId, connectionList);
            // The revision reads must not hold a transaction open for the
            // whole session (it would stop the server's garbage collection).
            if (IBTransaction.inTransaction()) IBTransaction.commit();
            return;
        } catch (const std::exception& e) {
            // StatementMark tells where the update stood when it failed. Failures at marks 12, 12,
            // 12 count 1, 2, 3 and the third is thrown; at 12, 12, 15 they count 1, 2, 1, because
            // the update got further in between and earns new attempts.
            if (StatementMark == lastFailingMark) {
                ++FailureCount;
            } else {
                lastFailingMark = StatementMark;
                FailureCount = 1;
            }
            // CloseQuietly handles its own exceptions, so the throw statements below still pass on
            // the original error. The connection has to be closed before either leaving or
            // connecting again.
            CloseQuietly();
            // Only database errors are worth another attempt. A refused confirmation or a revision
            // mismatch would end the same way again.
            if (dynamic_cast<const fb::Error*>(&e) == nullptr) throw;
            if (FailureCount > 2) throw;
            SendTraceFmt("Schema statement failed (%d of 3), reconnecting: %s", {FailureCount, e.what()});
        }
    }
}

std::string TQorIbxDataModule::ConnectedUser()
{
    fb::Statement& q = *DateTimeIBQuery;
    try {
        // RDB$DATABASE is a system table with a single row, which makes it the usual source for
        // selecting one server value.
        q.prepare("select user from RDB$DATABASE");
        q.execute();
        std::string user = q.eof() ? std::string() : q.field(0).asTrimmedString();
        q.close();
        return user;
    } catch (...) {
        q.close();
        throw;
    }
}

std::string TQorIbxDataModule::SchemaProgressText() const
{
    return Interpreter->LoopProgressText();
}

int TQorIbxDataModule::OnDiskStructureMajorVersion()
{
    return IBDatabase.odsVersion().major;
}

void TQorIbxDataModule::CheckOnDiskStructure(bool strict)
{
    // Major version 10 warns or throws, 11 passes. A restore writes the database in the server's
    // current structure, which is why the message asks for a backup and restore.
    if (OnDiskStructureMajorVersion() >= 11) return;
    if (strict) throw qor::Exception(OnDiskStructureMessage);
    ShowMsgDialog(OnDiskStructureMessage, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

// ================================================================ trace

void TQorIbxDataModule::TraceEvent(const fb::TraceEvent& event)
{
    if (traceFlags_.count(flagOf(event.kind)) == 0) return;
    // Either the event's own mark or a password found in the text hides the whole text. The kind
    // tag is still written, so the trace shows that something happened.
    const bool hide = event.sensitive || fb::carriesPassword(event.text);
    IBSQLMonitorSQL(std::string("[") + traceKindName(event.kind) + "] " +
                    (hide ? TQorIbxModelsStorage::HiddenTraceText : event.text));
}

void TQorIbxDataModule::IBSQLMonitorSQL(const std::string& text)
{
    if (!ReadTraceEnableInterbaseTrace()) return;
    if (TraceGoesToFile() && TraceFile.is_open()) {
        TraceFile << text << "\r\n";
        // Flushed per line so that the trace is on disk up to the last statement if the program
        // dies, and so that a write error shows up here rather than with a later line.
        TraceFile.flush();
        if (!TraceFile) throw qor::EInOutError("Unable to write to \"" + traceFileName_ + "\"");
    }
    if (TraceGoesToWindow()) SendTrace(text, 0);
}

// ======================================================= schema manager

void TQorIbxDataModule::ExecuteAndCommit(fb::Statement& query, const std::string& sql, const std::string& schema,
                                         const int32_t* increment)
{
    // Used for the bookkeeping statements, which need a commit of their own: Firebird makes a new
    // table usable to other statements only after the commit, and the grant and insert follow the
    // create directly. An empty schema or null increment means that the SQL has no such parameter.
    try {
        IBTransaction.ensureStarted();
        query.prepare(sql, fb::ParamStyle::Named);
        if (!schema.empty()) query.param("schemaid").set(schema);
        if (increment) query.param("increment").set(*increment);
        query.execute();
        query.unprepare();
        IBTransaction.commit();
    } catch (...) {
        // The statement is released before the rollback on this path too, so the query can be
        // prepared again by the next attempt.
        query.unprepare();
        if (IBTransaction.inTransaction()) {
            try {
                IBTransaction.rollback();
            } catch (const std::exception&) {
                // The statement's own error says more.
            }
        }
        throw;
    }
}

// Returns the stored revision, -1 when the schema has no row, and -3 when the revision table does
// not exist. UpdateSchema climbs from these values to 0, with -2 standing for a table that is
// created but not yet granted.
int32_t TQorIbxDataModule::DataRevisionOf(const std::string& schema)
{
    fb::Statement& q = *SchemaRevisionIBQuery;
    try {
        q.prepare(SchemaRevisionSql, fb::ParamStyle::Named);
        q.param("schemaid").set(schema);
        q.execute();
        const int32_t revision = q.eof() ? -1 : q.field("revision_value").asInt32();
        q.unprepare();  // no statement keeps the table in use
        return revision;
    } catch (const fb::Error& e) {
        q.unprepare();
        // SQLCODE -204 is what Firebird reports for an unknown table. Other errors are real
        // failures and must not be taken for an empty database.
        if (e.sqlCode() == -204) return -3;
        throw;
    }
}

// Leaves the interpreter pointing at the counted script; RunScript sets the file name again before
// it runs anything.
int32_t TQorIbxDataModule::CountScript(const std::string& fileName)
{
    Interpreter->SetFileName(programFolder_ + fileName);
    const int32_t count = Interpreter->CountStatements();
    Interpreter->CloseQuery();
    return count;
}

// The script revision of a schema is the total number of statements in its scripts, in the order
// of its options section. A value of 0 or more is a known count, -1 or no integer means count the
// file, and -2 means count it each time without storing the result. With "a.sql=40" and "b.sql=-1"
// holding 10 statements, the result is 50.
int32_t TQorIbxDataModule::ScriptRevisionOf(const std::string& schema, bool useHolder)
{
    qor::StringList temporary;
    // The holder keeps the list that UpdateSchema runs afterwards. Prerequisite schemas use the
    // temporary list, or they would replace the scripts of the schema being updated.
    qor::StringList& lines = useHolder ? SchemaFilesStrHolder->Strings() : temporary;
    lines.clear();
    const std::string section = schema + " Schema Manager";
    TVelnorIniFile* app = AppOptions();
    if (app) app->DeleteKey(section, "Revision");  // the revision record of earlier releases
    appSectionValues(section, lines);
    // A schema without a section has one script named after it. Being the last one too, it is
    // counted at each open.
    if (lines.empty()) lines.add(schema + ".sql=-1");

    int32_t sum = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const std::string name = lines.nameAt(i);
        int32_t n = intOr(lines.valueFromIndex(i), -1);
        if (n < 0) {
            const int32_t count = CountScript(name);
            // The last script is the one that grows: counted at every open.
            if (i != lines.count() - 1 && n != -2 && app) app->WriteInteger(section, name, count);
            // The count replaces the marker in the list as well, so UpdateSchema later finds a
            // plain number for strictInt.
            lines.set(i, name + "=" + std::to_string(count));
            n = count;
        }
        sum += n;
    }
    return sum;
}

// Entries map a file name to the main revision it belongs to. The search runs from the end, so the
// later of two entries for one revision wins. An empty result means there is no file for that
// revision.
std::string TQorIbxDataModule::PatchFileFor(const std::string& section, int32_t revision)
{
    qor::StringList lines;
    appSectionValues(section, lines);
    for (int i = lines.count() - 1; i >= 0; --i)
        if (intOr(lines.valueFromIndex(i), 0) == revision) return lines.nameAt(i);
    return std::string();
}

// Without a handler the update goes ahead. A refusal leaves through an exception, so no caller can
// continue by overlooking it.
void TQorIbxDataModule::ConfirmSchemaUpdate()
{
    if (UpdateConfirmed) return;
    bool allow = true;
    if (OnConfirmSchemaUpdate) OnConfirmSchemaUpdate(*this, allow);
    UpdateConfirmed = allow;
    if (!allow) throw qor::EAbort("Operation aborted");
}

// startStatement counts from 1 where work is resumed: after 3 finished statements the callers pass
// 4. UndoPatch passes 0 to run its script from the top.
void TQorIbxDataModule::RunScript(const std::string& fileName, int32_t startStatement)
{
    Interpreter->SetFileName(programFolder_ + fileName);
    Interpreter->SetStartStatement(startStatement);
    try {
        Interpreter->Run();
    } catch (...) {
        Interpreter->CloseQuery();
        throw;
    }
    Interpreter->CloseQuery();
}

void TQorIbxDataModule::CommitSchemaWork()
{
    // Cleared before the commit, so a failed commit does not leave the flag standing for work that
    // was rolled back.
    definitionsPending_ = false;
    if (!IBTransaction.inTransaction()) return;
    try {
        IBTransaction.commit();
    } catch (...) {
        if (IBTransaction.inTransaction()) {
            try {
                IBTransaction.rollback();
            } catch (const std::exception&) {
                // The commit's own error says more.
            }
        }
        throw;
    }
}

// Checks first and writes later: all comparisons that can reject the database come before the
// confirmation and before the first change to it. The database may be behind the scripts, but
// being ahead of them is refused.
void TQorIbxDataModule::UpdateSchema(const std::string& schema, const qor::StringList& /*connectionList*/)
{
    // The destructor resets both flags on every way out, including the early return and
    // exceptions, so shared transactions do not leak into a later script run.
    struct SharingEnds {
        TQorIbxDataModule* module;
        ~SharingEnds()
        {
            module->sharedTransactions_ = false;
            module->definitionsPending_ = false;
        }
    } sharingEnds{this};
    runningSchema_ = schema;
    DataRevision = DataRevisionOf(schema);
    // Only a database without the revision table gets shared transactions, where consecutive
    // definitions commit together. If that first run fails once the table exists, the retry finds
    // it and commits after every statement instead.
    sharedTransactions_ = DataRevision == -3;
    DataPatchRevision = DataRevisionOf(schema + "_patch");
    // A missing table or row means that no patch statement has been applied, which is the same as
    // 0 for the comparisons below.
    if (DataPatchRevision < 0) DataPatchRevision = 0;
    ScriptRevision = ScriptRevisionOf(schema, true);
    const std::string patchFile = PatchFileFor(schema + " Schema Patch", ScriptRevision);
    ScriptPatchRevision = patchFile.empty() ? 0 : CountScript(patchFile);

    // Schemas this one depends on must be exactly at the revision of their scripts.
    qor::StringList lines;
    appSectionValues(SchemaId + " Schema Manager Prerequisites", lines);
    for (int i = 0; i < lines.count(); ++i) {
        const std::string child = lines.nameAt(i);
        const int32_t local = ScriptRevisionOf(child, false);
        const int32_t data = DataRevisionOf(child);
        if (data == local) continue;
        const std::string detail = qor::formatText(
            "Child Data = %d, Child Local = %d, Child Schema = %s\r\nData Revision = %d, Local Revision = %d, Schema = "
            "%s",
            {data, local, child, DataRevision, ScriptRevision, SchemaId});
        if (data < local)
            throw TQorIbxSchemaManagerException(
                "Your data requires an update from the earlier version of this application.\r\nPlease run \"Check for "
                "Updates\" from within the earlier version, then try this operation again.",
                detail);
        throw TQorIbxSchemaManagerException(
            "Your data requires a new version of this application.\r\nPlease run \"Check for Updates\", then try this "
            "operation again.",
            detail);
    }

    appSectionValues(SchemaId + " Schema Manager Throttles", lines);
    for (int i = 0; i < lines.count(); ++i) {
        const std::string name = lines.nameAt(i);
        const int32_t limit = intOr(lines.valueFromIndex(i), -1);
        const int32_t data = DataRevisionOf(name);
        // A throttle is an upper limit: with limit 20, data at 20 passes and 21 is refused. A
        // schema that is absent from the database reads as a negative revision; -1 passes even a
        // limit that is no integer, which reads as -1.
        if (data > limit)
            throw TQorIbxSchemaManagerException(
                "Your data has been modified by a newer version of this application.\r\nPlease use the newer version "
                "of this application.",
                qor::formatText("Throttle Data = %d, Throttle Local = %d, Throttle Schema = %s\r\nData Revision = %d, "
                                "Local Revision = %d, Schema = %s",
                                {data, limit, name, DataRevision, ScriptRevision, SchemaId}));
    }

    if (DataRevision > ScriptRevision)
        throw TQorIbxSchemaManagerException(
            "Your data requires a newer version of this application.",
            qor::formatText("Data Revision = %d\r\nApp Revision = %d", {DataRevision, ScriptRevision}));
    // Patch counts are compared only at equal main revisions, since a patch belongs to one
    // revision and counts from different ones say nothing about each other.
    if (DataRevision == ScriptRevision && DataPatchRevision > ScriptPatchRevision)
        throw TQorIbxSchemaManagerException(
            "Your data requires a newer version of this application.",
            qor::formatText("Schema Revision %d, Data Patch Revision = %d\r\nApp Patch Revision = %d",
                            {DataRevision, DataPatchRevision, ScriptPatchRevision}));

    if (DataRevision == ScriptRevision && DataPatchRevision == ScriptPatchRevision) return;

    ConfirmSchemaUpdate();

    if (DataRevision < ScriptRevision) {
        if (DataPatchRevision > 0) {
            // Complete the patch of the current revision, then take it out
            // before the main scripts go on.
            ApplyPatch(schema, DataRevision);
            UndoPatch(schema, DataRevision);
        }
        // The steps fall through on purpose: a new database goes from -3 to 0 in one pass, each
        // step committed before the next needs its result.
        if (DataRevision == -3) {
            ExecuteAndCommit(*CreateSchemaIBQuery, CreateSchemaSql, std::string());
            DataRevision = -2;
        }
        if (DataRevision == -2) {
            ExecuteAndCommit(*GrantSchemaIbQuery, GrantSchemaSql, std::string());
            DataRevision = -1;
        }
        if (DataRevision == -1) {
            ExecuteAndCommit(*InsertSchemaIBQuery, InsertSchemaSql, schema);
            DataRevision = 0;
        }
        // Statement k of a script is revision T + k, T the statements of the
        // scripts before it.
        const qor::StringList scripts = SchemaFilesStrHolder->Strings();
        int32_t total = 0;
        for (int i = 0; i < scripts.count(); ++i) {
            const int32_t n = strictInt(scripts.valueFromIndex(i));
            // With scripts of 40 and 10 statements and DataRevision 43, the first is skipped since
            // 43 is not below 40, and the second starts at 43 - 40 + 1 = 4. DataRevision moves on
            // while RunScript works, through InterpreterAfterStatement, so a following script
            // starts at 1.
            if (DataRevision < total + n) RunScript(scripts.nameAt(i), DataRevision - total + 1);
            total += n;
        }
        // Indexes the scripts made on tables that already hold rows, and the
        // older ones beside them, get figures of the tables as they are now.
        // Only the plans depend on them: a user without the right to count
        // them still has an updated schema.
        try {
            IBTransaction.ensureStarted();
            fb::RecountIndexStatistics(IBTransaction, "");
            IBTransaction.commit();
        } catch (const fb::Error&) {
            if (IBTransaction.inTransaction()) IBTransaction.rollback();
        }
    }
    // Reached both after the main scripts and when only the patch was behind. The equality makes
    // sure a patch is not put on a revision it was not written for.
    if (DataRevision == ScriptRevision) ApplyPatch(schema, DataRevision);
}

// Reads the patch revision again because UndoPatch or the main scripts may have changed the
// situation since UpdateSchema looked. Calling it with the patch complete runs nothing.
void TQorIbxDataModule::ApplyPatch(const std::string& schema, int32_t revision)
{
    runningSchema_ = schema;
    DataPatchRevision = DataRevisionOf(schema + "_patch");
    if (DataPatchRevision == -1) {
        ExecuteAndCommit(*InsertSchemaIBQuery, InsertSchemaSql, schema + "_patch");
        DataPatchRevision = 0;
    }
    const std::string patchFile = PatchFileFor(schema + " Schema Patch", revision);
    ScriptPatchRevision = patchFile.empty() ? 0 : CountScript(patchFile);
    if (DataPatchRevision < ScriptPatchRevision) {
        PatchIncrement = 1;
        // PatchMode makes InterpreterAfterStatement count on the "_patch" row. It has to be
        // cleared on failure as well, or the main statements of the next attempt would be recorded
        // as patch statements.
        PatchMode = true;
        try {
            RunScript(patchFile, DataPatchRevision + 1);
        } catch (...) {
            PatchMode = false;
            throw;
        }
        PatchMode = false;
    }
}

// Takes a patch out before the main scripts continue. The patch revision stays unchanged while the
// undo script runs and drops to 0 only at the end, so after a failure halfway the script starts
// again from its top and its statements must allow for that.
void TQorIbxDataModule::UndoPatch(const std::string& schema, int32_t revision)
{
    runningSchema_ = schema;
    const std::string undoFile = PatchFileFor(schema + " Schema PatchUndo", revision);
    if (!undoFile.empty()) {
        PatchIncrement = 0;
        PatchMode = true;
        try {
            RunScript(undoFile, 0);
        } catch (...) {
            PatchMode = false;
            throw;
        }
        PatchMode = false;
    }
    // The reset happens even without an undo file, so patch statements for the next revision are
    // counted from 0.
    ExecuteAndCommit(*ResetSchemaIBQuery, ResetSchemaSql, schema + "_patch");
    DataPatchRevision = 0;
}

// ============================================== interpreter event handlers

void TQorIbxDataModule::InterpreterBeforeExecution(TIbxSqlScriptInterpreter&)
{
    BeforeExecutionAction().Execute();
}

void TQorIbxDataModule::InterpreterAfterExecution(TIbxSqlScriptInterpreter&)
{
    // What the script made is there for whoever looks at the end of it;
    // after a failure, that is the statements before the one refused.
    if (sharedTransactions_) CommitSchemaWork();
    AfterExecutionAction().Execute();
}

// Firebird makes definitions available to data statements only after a commit, so pending ones are
// committed before anything that is not itself a definition. A loop, or no current statement, is
// treated as such too. For create A, create B, insert into A, the commit comes just before the
// insert.
void TQorIbxDataModule::InterpreterBeforeStatement(TIbxSqlScriptInterpreter& sender)
{
    const TSqlScriptStatement* statement = sender.CurrentStatement();
    if (sharedTransactions_ && definitionsPending_ &&
        (!statement || statement->IsLoop() || !IsSchemaDefinition(statement->Text)))
        CommitSchemaWork();
    IBTransaction.ensureStarted();
    // During a patch the main revision stands still, so the patch count is added to show progress:
    // revision 50 with 3 patch statements done gives 53. OpenDatabase compares this mark between
    // failures.
    StatementMark = PatchMode ? DataRevision + DataPatchRevision : DataRevision;
    BeforeStatementAction().Execute();
}

// Commits per iteration, so finished iterations survive a later failure. The revision is not
// raised here, so the loop statement is run again after such a failure and has to cope with rows
// it has already handled.
void TQorIbxDataModule::InterpreterLoopIteration(TIbxSqlScriptInterpreter&)
{
    definitionsPending_ = false;
    if (IBTransaction.inTransaction()) IBTransaction.commit();
    AfterLoopIteration().Execute();
    IBTransaction.ensureStarted();
}

void TQorIbxDataModule::InterpreterAfterStatement(TIbxSqlScriptInterpreter& sender)
{
    // The statement and the revision that records it commit together.
    fb::Statement& q = *UpdateSchemaIBQuery;
    const std::string row = PatchMode ? runningSchema_ + "_patch" : runningSchema_;
    // Main statements count by 1. Patches also use 1, while undo scripts use 0 and so touch the
    // row without changing it.
    const int32_t increment = PatchMode ? PatchIncrement : 1;
    try {
        IBTransaction.ensureStarted();
        q.prepare(UpdateSchemaSql, fb::ParamStyle::Named);
        q.param("increment").set(increment);
        q.param("schemaid").set(row);
        q.execute();
        q.unprepare();
    } catch (...) {
        q.unprepare();
        throw;
    }
    // The counters in memory move before the commit. Should the commit fail, OpenDatabase
    // reconnects and UpdateSchema reads the true values from the database again.
    if (PatchMode)
        DataPatchRevision += increment;
    else
        DataRevision += 1;
    AfterStatementAction().Execute();
    // Normal mode commits here, statement by statement. In shared mode the commit is left to the
    // next statement that needs it, a loop iteration or the end of the script.
    if (!sharedTransactions_) {
        if (IBTransaction.inTransaction()) IBTransaction.commit();
        return;
    }
    const TSqlScriptStatement* statement = sender.CurrentStatement();
    if (statement && !statement->IsLoop() && IsSchemaDefinition(statement->Text)) definitionsPending_ = true;
}

// ======================================================= trace settings

bool ReadTraceEnableInterbaseTrace()
{
    // All trace switches read as false when nothing is stored or there are no user options, so
    // tracing has to be turned on explicitly.
    return userBool("EnableInterbaseTrace");
}
void WriteTraceEnableInterbaseTrace(bool value)
{
    writeUserBool("EnableInterbaseTrace", value);
}
bool ReadTracePrepareQuery()
{
    return userBool("PrepareQuery");
}
void WriteTracePrepareQuery(bool value)
{
    writeUserBool("PrepareQuery", value);
}
bool ReadTraceExecuteQuery()
{
    return userBool("ExecuteQuery");
}
void WriteTraceExecuteQuery(bool value)
{
    writeUserBool("ExecuteQuery", value);
}
bool ReadTraceFetches()
{
    return userBool("Fetches");
}
void WriteTraceFetches(bool value)
{
    writeUserBool("Fetches", value);
}
bool ReadTraceServerErrors()
{
    return userBool("ServerErrors");
}
void WriteTraceServerErrors(bool value)
{
    writeUserBool("ServerErrors", value);
}
bool ReadTraceAllSQL()
{
    // Despite the key, this selects only the Statement kind; prepares, executions and fetches have
    // switches of their own.
    return userBool("AllSQL");
}
void WriteTraceAllSQL(bool value)
{
    writeUserBool("AllSQL", value);
}
bool ReadTraceConnectDisconnect()
{
    return userBool("ConnectDisconnect");
}
void WriteTraceConnectDisconnect(bool value)
{
    writeUserBool("ConnectDisconnect", value);
}
bool ReadTraceTransactions()
{
    return userBool("Transactions");
}
void WriteTraceTransactions(bool value)
{
    writeUserBool("Transactions", value);
}
bool ReadTraceBlobIO()
{
    return userBool("BlobIO");
}
void WriteTraceBlobIO(bool value)
{
    writeUserBool("BlobIO", value);
}
bool ReadTraceServices()
{
    return userBool("Services");
}
void WriteTraceServices(bool value)
{
    writeUserBool("Services", value);
}
bool ReadTraceMiscellaneous()
{
    return userBool("Miscellaneous");
}
void WriteTraceMiscellaneous(bool value)
{
    writeUserBool("Miscellaneous", value);
}

// This test and the next read the same setting, but each falls back to its own word. Until a
// destination has been stored, both are true and the trace goes to the file and the window.
bool TraceGoesToFile()
{
    return userString("SendOutputTo", "FILE") == "FILE";
}
bool TraceGoesToWindow()
{
    return userString("SendOutputTo", "TRACE") == "TRACE";
}
// Overwrites the single destination setting, so choosing the file deselects the window;
// SendTraceToWindow does the reverse.
void SendTraceToFile()
{
    writeUserString("SendOutputTo", "FILE");
}
void SendTraceToWindow()
{
    writeUserString("SendOutputTo", "TRACE");
}

// The default is trace.txt beside the user options file. Without user options it is the bare name,
// which resolves against the current directory.
std::string ReadTraceOutputFile()
{
    TVelnorIniFile* user = UserOptions();
    const std::string fallback = (user ? FileFolder(user->FileName()) : std::string()) + "trace.txt";
    return userString("OutputPathFileName", fallback);
}
void WriteTraceOutputFile(const std::string& fileName)
{
    writeUserString("OutputPathFileName", fileName);
}

// ========================================================= data folders

std::string DefaultDataFolder()
{
    // With no common documents folder, the data lives under the program folder. The two results
    // differ in their ending: only the fallback has a trailing separator, so callers that append
    // names must ensure one first, as the two functions below do.
    std::string folder = CommonDocumentsFolder();
    if (qor::Trimmed(folder).empty()) return FileFolder(qor::programFilePath()) + "DATA/";
    EnsureTrailingBackslash(folder);
    return folder + "VELNOR/DATA";
}

std::string DataFolderSetting()
{
    std::string folder = appString(kDataFolderSection, "IBDataPath", DefaultDataFolder());
    // A value that already ends in the separator (a server root "host:/")
    // keeps it as the only one.
    EnsureTrailingBackslash(folder);
    return folder;
}

std::string UncDataFolderSetting()
{
    // Falls back to the default folder, not to the value of IBDataPath, so moving the data means
    // setting both keys.
    std::string folder = appString(kDataFolderSection, "UNCDataPath", DefaultDataFolder());
    EnsureTrailingBackslash(folder);
    return folder;
}
