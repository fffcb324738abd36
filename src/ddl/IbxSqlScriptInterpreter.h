#pragma once
// Runs an SQL script file (syntax in IbxSqlScriptParser.h) on a database,
// one statement at a time, with statement numbers so that a partly applied
// script resumes exactly where it stopped, and loop statements so that a long
// data migration runs as many short statements.
//
// Loop statement: the check statement is a query; its first column is the
// loop value and an optional second column (> 0) the loop total. The body
// runs once per pass with "%loopvar%" replaced by the loop value; the loop
// ends when the query returns no row or a value of 0. InterLoopIteration
// fires after each pass (a caller commits there).
//
// The interpreter never commits or rolls back: its statements run in the
// transaction given with the database (started when not active), and the
// caller ends it, per statement (events) or around the whole run. A COMMIT
// or ROLLBACK statement of the script ends that transaction in the server
// (it is then inactive) and the next statement starts it again.
//
// A database error goes to OnExecutionError when assigned (abort, fail,
// retry, skip); raised, it is an EIbxSqlScriptError: the server's error with
// the script file, the statement number and the file line added.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "FbAttachment.h"
#include "FbError.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptParser.h"

enum TIbxSQLScriptRecoveryAction { raAbort, raFail, raRetry, raSkip };

// A statement or loop query of a script that the server rejected. It is a
// database error (fb::Error, with the server's codes); the message is the
// server's, followed by a line naming the script, statement and line.
class EIbxSqlScriptError : public fb::Error {
public:
    EIbxSqlScriptError(const fb::Error& serverError, std::string fileName, int32_t statementNumber, int line);

    // The server's message alone.
    const std::string& serverMessage() const noexcept { return serverMessage_; }
    const std::string& fileName() const noexcept { return fileName_; }
    int32_t statementNumber() const noexcept { return statementNumber_; }
    int line() const noexcept { return line_; }

private:
    std::string serverMessage_;
    std::string fileName_;
    int32_t statementNumber_;
    int line_;
};

class TIbxSqlScriptInterpreter {
public:
    using TNotifyEvent = std::function<void(TIbxSqlScriptInterpreter& sender)>;
    // (interpreter, database error, recovery action: raFail when asked)
    using TIbxSQLScriptExecutionErrorEvent = std::function<void(
        TIbxSqlScriptInterpreter& sender, const fb::Error& error, TIbxSQLScriptRecoveryAction& action)>;

    TIbxSqlScriptInterpreter();
    virtual ~TIbxSqlScriptInterpreter();
    TIbxSqlScriptInterpreter(const TIbxSqlScriptInterpreter&) = delete;
    TIbxSqlScriptInterpreter& operator=(const TIbxSqlScriptInterpreter&) = delete;

    // Events (the sender is this interpreter).
    TNotifyEvent AfterExecution;      // once after a run, also when it fails
    TNotifyEvent AfterStatement;      // after each executed statement (after its whole loop)
    TNotifyEvent BeforeExecution;     // once before the first line is read
    TNotifyEvent BeforeStatement;     // before each executed statement (before its loop query)
    TNotifyEvent InterLoopIteration;  // after each pass of a loop statement
    TIbxSQLScriptExecutionErrorEvent OnExecutionError;

    // The database and the transaction the statements run in. Both stay
    // owned by the caller and must outlive the interpreter's use of them.
    void SetDatabase(fb::Attachment& database, fb::Transaction& transaction);
    fb::Attachment* Database() const { return database_; }
    fb::Transaction* Transaction() const { return transaction_; }

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    // Statements numbered below it are read and counted only; 0 at creation.
    int32_t StartStatement() const { return startStatement_; }
    void SetStartStatement(int32_t number) { startStatement_ = number; }
    // CountStatements appends a count tag line to a script that lacks one.
    bool TagCountsInFiles() const { return tagCountsInFiles_; }
    void SetTagCountsInFiles(bool value) { tagCountsInFiles_ = value; }

    // Number of the statement being read, from 1; after a run the number of
    // statements + 1.
    int32_t StatementNumber() const { return statementNumber_; }
    // File line where the current statement starts (0 before the first).
    int StatementLine() const { return statementLine_; }
    bool CountingOnly() const { return countingOnly_; }
    char Terminator() const { return terminator_; }
    char CheckCharacter() const { return checkCharacter_; }
    // The running loop's progress: the loop value, or "NN%" with a loop
    // total; empty between statements.
    const std::string& LoopProgressText() const { return loopProgressText_; }

    // Executes the script from StartStatement on. A missing file raises
    // "Unable to find \"<file>\"" before any event fires; a refused statement
    // follows the recovery rule (raAbort raises qor::EAbort).
    void Run();
    // The number of statements: from a valid count tag line, else by reading.
    int32_t CountStatements();
    // The count of a valid count tag line at the end of the file, else 0.
    int32_t ReadTaggedStatementCount();
    // Appends CR LF and the tag line (with CR LF) to the file; errors
    // (including a count of 0) are ignored.
    void AppendStatementCountTag(int32_t count);
    static uint16_t CountCheckValue(int32_t count) { return StatementCountCheckValue(count); }

    // The statement being run, from BeforeStatement to AfterStatement; null
    // between statements.
    const TSqlScriptStatement* CurrentStatement() const { return current_; }
    // The SQL text being executed, or that just failed ("%loopvar%" replaced).
    const std::string& CurrentStatementText() const { return currentSql_; }
    // Closes the query's cursor when it is open.
    void CloseQuery();

protected:
    virtual void NotifyAfterExecution();
    virtual void NotifyBeforeExecution();
    virtual void NotifyAfterStatement();
    virtual void NotifyBeforeStatement();
    virtual void NotifyInterLoopIteration();
    virtual void NotifyExecutionError(const fb::Error& error, TIbxSQLScriptRecoveryAction& action);

private:
    enum class Step { Done, Retry, Skip };
    void runStatements(std::istream& in);
    void runStatement(const TSqlScriptStatement& statement);
    // Loop query of one pass; false when the recovery said skip.
    bool runLoopQuery(const TSqlScriptStatement& statement, std::string& loopQuery, std::string& text,
                      int64_t& loopValue, int64_t& loopTotal);
    void runBody(const TSqlScriptStatement& statement, const std::string& text, int64_t loopValue);
    TIbxSQLScriptRecoveryAction recover(const fb::Error& error, int line);
    void clearQuery();
    void setLoopProgress(int64_t loopValue, int64_t loopTotal);
    fb::Statement& query();

    fb::Attachment* database_ = nullptr;
    fb::Transaction* transaction_ = nullptr;
    std::unique_ptr<fb::Statement> query_;
    const TSqlScriptStatement* current_ = nullptr;
    std::string fileName_;
    std::string currentSql_;
    std::string loopProgressText_;
    int32_t statementNumber_ = 0;
    int32_t startStatement_ = 0;
    int statementLine_ = 0;
    bool countingOnly_ = false;
    bool tagCountsInFiles_ = false;
    const char terminator_ = TSqlScriptParser::DefaultTerminator;
    const char checkCharacter_ = TSqlScriptParser::DefaultCheckCharacter;
};

// Runs a script file on the database with an interpreter of its own and no
// error handler: the first refused statement ends the run with its error.
// The caller starts and ends the transaction.
void RunSqlScriptFile(fb::Attachment& database, fb::Transaction& transaction, const std::string& fileName);
