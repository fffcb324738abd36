#pragma once
// The connection data module of the data database: it opens the connection
// from a connection list, checks the on-disk structure, brings the schema up
// to date with the schema manager, and writes the SQL trace.
//
// Connection list: name=value lines (names without case) USERNAME, PASSWORD,
// ROLE, ALIASNAME, ALIASHOST, ALIASHOSTNAME, DATABASENAME; a missing name
// reads as an empty value.
//
// Schema manager: the application option file lists the schema's scripts
// (section "<S> Schema Manager", file name = statement count, in the order
// they apply; names relative to the program's folder). Every statement of
// every script is one revision; the database keeps in sy_sch_revisions how
// many it has received, so an interrupted update resumes at the next
// statement. Each statement is committed together with its revision.
//
// A database without the revision table holds nothing of the schema yet:
// there is nothing to resume, and one commit per statement only makes its
// creation wait for the disk a thousand times. Its statements share
// transactions: the schema definitions made since the last commit are
// committed before a statement that reads or writes data (the engine lets
// data reach new objects only then), after each pass of a loop, and at the
// end of each script; the revision still commits with its statements.
#include <QObject>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptInterpreter.h"
#include "QorConversions.h"
#include "QorStrHolder.h"
#include "StringList.h"

// A refusal of the schema manager (newer data, prerequisites, throttles):
// Summary for the user, Detail with the revisions.
class TQorIbxSchemaManagerException : public EQorDetailedException {
public:
    using EQorDetailedException::EQorDetailedException;
};

// An action of the module's action list: the owner gives it its handler.
struct TQorAction {
    std::string Name;
    std::string Category;
    std::function<void(TQorAction& sender)> OnExecute;
    // Runs the handler; false when there is none.
    bool Execute();
};

class TQorIbxDataModule : public QObject {
public:
    using TConfirmSchemaUpdateEvent = std::function<void(TQorIbxDataModule& sender, bool& allow)>;

    // Trace categories of the connection (the module's trace flags).
    enum TTraceFlag {
        tfQPrepare,
        tfQExecute,
        tfQFetch,
        tfError,
        tfStmt,
        tfConnect,
        tfTransact,
        tfBlob,
        tfService,
        tfMisc
    };
    using TTraceFlags = std::set<TTraceFlag>;

    // Index of each action in ActionList.
    enum TSchemaActionIndex {
        BeforeStatementActionIndex,
        AfterStatementActionIndex,
        BeforeExecutionActionIndex,
        AfterExecutionActionIndex,
        AfterLoopIterationIndex
    };

    // Becomes the process's QorIbxDataModule().
    explicit TQorIbxDataModule(QObject* owner = nullptr);
    ~TQorIbxDataModule() override;
    TQorIbxDataModule(const TQorIbxDataModule&) = delete;
    TQorIbxDataModule& operator=(const TQorIbxDataModule&) = delete;

    // --- Components ------------------------------------------------------
    fb::Attachment IBDatabase;
    // read_committed, rec_version, nowait. The transaction of the schema
    // manager, of scripts run after the open and of ConnectedUser; callers
    // start and commit it.
    fb::Transaction IBTransaction;
    // The schema's scripts with their resolved counts while the manager works.
    TQorStringHolder* SchemaFilesStrHolder;
    // BeforeStatementAction, AfterStatementAction, BeforeExecutionAction,
    // AfterExecutionAction, AfterLoopIteration (category "Schema").
    std::array<TQorAction, 5> ActionList;
    TQorAction& BeforeStatementAction() { return ActionList[BeforeStatementActionIndex]; }
    TQorAction& AfterStatementAction() { return ActionList[AfterStatementActionIndex]; }
    TQorAction& BeforeExecutionAction() { return ActionList[BeforeExecutionActionIndex]; }
    TQorAction& AfterExecutionAction() { return ActionList[AfterExecutionActionIndex]; }
    TQorAction& AfterLoopIteration() { return ActionList[AfterLoopIterationIndex]; }

    // --- Fields ----------------------------------------------------------
    std::string AliasName;  // ALIASNAME of the last open, as given
    TConfirmSchemaUpdateEvent OnConfirmSchemaUpdate;
    int32_t FailureCount = 0;   // consecutive failures of one schema statement
    int32_t StatementMark = 0;  // the schema statement being executed
    int32_t DataRevision = 0;
    std::string SchemaId;
    int32_t ScriptRevision = 0;
    std::unique_ptr<TIbxSqlScriptInterpreter> Interpreter;
    bool UpdateConfirmed = false;
    bool SchemaUpdatesEnabled = true;
    bool PatchMode = false;
    int32_t PatchIncrement = 1;
    int32_t DataPatchRevision = 0;
    int32_t ScriptPatchRevision = 0;
    bool StrictStructureCheck = false;

    // --- Connection ------------------------------------------------------
    // Connects and brings the schema up to date. A statement of the schema
    // that fails with a database error is retried on a new connection until
    // it has failed three times in a row; then, and on any other error of
    // the schema manager, the database is disconnected and the error raised.
    // A refused consent raises qor::EAbort. Connection errors come as they are.
    void OpenDatabase(const qor::StringList& connectionList);
    void CloseDatabase();
    // The server's spelling of the connected user.
    std::string ConnectedUser();
    std::string SchemaProgressText() const;
    // An on-disk structure older than major version 11: an error when
    // strict, else a warning.
    void CheckOnDiskStructure(bool strict);
    // One line of the SQL trace, to the file and/or the trace window as the
    // user's settings say at this moment.
    void IBSQLMonitorSQL(const std::string& text);
    // The categories traced (empty unless tracing was on at creation).
    const TTraceFlags& TraceFlags() const { return traceFlags_; }

    // --- Schema manager --------------------------------------------------
    void UpdateSchema(const std::string& schema, const qor::StringList& connectionList);
    // The stored revision; -1 without a row, -3 without the table.
    int32_t DataRevisionOf(const std::string& schema);
    // The sum of the statement counts of the schema's scripts.
    int32_t ScriptRevisionOf(const std::string& schema, bool useHolder);
    // The file of the section whose revision matches (the last one listed).
    std::string PatchFileFor(const std::string& section, int32_t revision);
    void ApplyPatch(const std::string& schema, int32_t revision);
    void UndoPatch(const std::string& schema, int32_t revision);
    void ConfirmSchemaUpdate();

    // The program's folder (with a trailing "/"), where the schema scripts are.
    const std::string& ProgramFolder() const { return programFolder_; }

    // Statement texts of the revision table.
    static const char* const CreateSchemaSql;
    static const char* const GrantSchemaSql;
    static const char* const SchemaRevisionSql;
    static const char* const InsertSchemaSql;
    static const char* const UpdateSchemaSql;
    static const char* const ResetSchemaSql;
    static const char* const OnDiskStructureMessage;

    // The security module empties its caches through this when it exists.
    static std::function<void()>& SecurityCacheFlush();

protected:
    // The on-disk structure major version of the connected database.
    virtual int OnDiskStructureMajorVersion();

private:
    void InterpreterBeforeExecution(TIbxSqlScriptInterpreter& sender);
    void InterpreterAfterExecution(TIbxSqlScriptInterpreter& sender);
    void InterpreterBeforeStatement(TIbxSqlScriptInterpreter& sender);
    void InterpreterAfterStatement(TIbxSqlScriptInterpreter& sender);
    void InterpreterLoopIteration(TIbxSqlScriptInterpreter& sender);

    // Runs a revision-table statement in IBTransaction and commits; rolls
    // back and raises on error.
    void ExecuteAndCommit(fb::Statement& query, const std::string& sql, const std::string& schema,
                          const int32_t* increment = nullptr);
    void RunScript(const std::string& fileName, int32_t startStatement);
    // Commits IBTransaction when it is active (rolled back, and the error
    // raised, when the commit fails).
    void CommitSchemaWork();
    int32_t CountScript(const std::string& fileName);
    void TraceEvent(const fb::TraceEvent& event);
    void CloseQuietly();

    std::unique_ptr<fb::Statement> UpdateSchemaIBQuery;
    std::unique_ptr<fb::Statement> InsertSchemaIBQuery;
    std::unique_ptr<fb::Statement> SchemaRevisionIBQuery;
    std::unique_ptr<fb::Statement> CreateSchemaIBQuery;
    std::unique_ptr<fb::Statement> GrantSchemaIbQuery;
    std::unique_ptr<fb::Statement> ResetSchemaIBQuery;
    std::unique_ptr<fb::Statement> DateTimeIBQuery;

    std::string programFolder_;
    std::string runningSchema_;        // the schema whose scripts the interpreter runs
    bool sharedTransactions_ = false;  // a new database: statements share transactions
    bool definitionsPending_ = false;  // schema definitions not yet committed
    std::ofstream TraceFile;
    std::string traceFileName_;
    TTraceFlags traceFlags_;
};

// The connection data module of the process; null when there is none.
TQorIbxDataModule* QorIbxDataModule();

// --- Trace settings (user option file, section "InterbaseTrace") ----------
bool ReadTraceEnableInterbaseTrace();
void WriteTraceEnableInterbaseTrace(bool value);
bool ReadTracePrepareQuery();
void WriteTracePrepareQuery(bool value);
bool ReadTraceExecuteQuery();
void WriteTraceExecuteQuery(bool value);
bool ReadTraceFetches();
void WriteTraceFetches(bool value);
bool ReadTraceServerErrors();
void WriteTraceServerErrors(bool value);
bool ReadTraceAllSQL();
void WriteTraceAllSQL(bool value);
bool ReadTraceConnectDisconnect();
void WriteTraceConnectDisconnect(bool value);
bool ReadTraceTransactions();
void WriteTraceTransactions(bool value);
bool ReadTraceBlobIO();
void WriteTraceBlobIO(bool value);
bool ReadTraceServices();
void WriteTraceServices(bool value);
bool ReadTraceMiscellaneous();
void WriteTraceMiscellaneous(bool value);
// Without a SendOutputTo value both are true.
bool TraceGoesToFile();
bool TraceGoesToWindow();
void SendTraceToFile();
void SendTraceToWindow();
std::string ReadTraceOutputFile();
void WriteTraceOutputFile(const std::string& fileName);

// --- Data folders (application option file, section "QorIbxDM") ----------
std::string DefaultDataFolder();
std::string DataFolderSetting();
std::string UncDataFolderSetting();
