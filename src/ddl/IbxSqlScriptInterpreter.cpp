/*
 * Executes a script file statement by statement on one reused fb::Statement, reports progress and
 * errors through events, and can count statements instead of running them. Run pulls statements
 * from TSqlScriptParser and hands those from the start number on to runStatement, which alternates
 * runLoopQuery and runBody until the loop ends, or runs a plain body once. Both pass database
 * errors to recover, where the handler's choice becomes a return value or an exception. The SQL
 * text is kept in currentSql_ for event handlers until clearQuery drops it. SetDatabase must come
 * before a run that executes anything; counting needs no database.
 */
#include "IbxSqlScriptInterpreter.h"

#include <climits>
#include <fstream>

#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"

namespace {

std::string scriptPlace(const std::string& fileName, int32_t statementNumber, int line)
{
    return "Script \"" + fileName + "\", statement " + std::to_string(statementNumber) + ", line " +
           std::to_string(line);
}

// Blank means no byte above the space character, so tabs and line breaks count as blank. The
// unsigned cast keeps bytes from 0x80 up from turning negative and passing for blanks.
bool isBlankText(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

// value * 100 / total, rounded to the nearest whole number, halves to even;
// total > 0. Computed wide so that no loop value can overflow it.
int64_t roundedPercent(int64_t value, int64_t total)
{
    const __int128 n = static_cast<__int128>(value) * 100;
    __int128 q = n / total;
    const __int128 r = n % total;
    // The remainder is doubled and compared with total, which avoids fractions. 1 of 8 is 12.5: q
    // = 12 is even and stays 12; 3 of 8 is 37.5: q = 37 is odd and becomes 38. Division truncates
    // toward zero, so a negative value steps by -1.
    const __int128 twice = 2 * (r < 0 ? -r : r);
    if (twice > total || (twice == total && q % 2 != 0)) q += n < 0 ? -1 : 1;
    return static_cast<int64_t>(q);
}

}  // namespace

// The base class is initialized before the members, so fileName is still intact when scriptPlace
// reads it and is moved from only afterwards.
EIbxSqlScriptError::EIbxSqlScriptError(const fb::Error& serverError, std::string fileName, int32_t statementNumber,
                                       int line)
    : fb::Error(serverError.message() + "\r\n" + scriptPlace(fileName, statementNumber, line), serverError.sqlCode(),
                serverError.gdsCodes(), serverError.constraintName()),
      serverMessage_(serverError.message()),
      fileName_(std::move(fileName)),
      statementNumber_(statementNumber),
      line_(line)
{
}

TIbxSqlScriptInterpreter::TIbxSqlScriptInterpreter() = default;

TIbxSqlScriptInterpreter::~TIbxSqlScriptInterpreter() = default;

void TIbxSqlScriptInterpreter::SetDatabase(fb::Attachment& database, fb::Transaction& transaction)
{
    // The statement object belongs to one attachment, so another database needs a new one, while
    // another transaction on the same database only has to be set on it. Attachments and
    // transactions are compared by address.
    if (&database != database_ || !query_) {
        query_ = std::make_unique<fb::Statement>(database, &transaction);
        database_ = &database;
    } else if (&transaction != transaction_) {
        query_->setTransaction(transaction);
    }
    transaction_ = &transaction;
}

fb::Statement& TIbxSqlScriptInterpreter::query()
{
    // This is raised inside the try blocks of runLoopQuery and runBody, so a run without a
    // database takes the same route through recover as an error from the server.
    if (!query_) throw fb::Error("Database not assigned");
    return *query_;
}

void TIbxSqlScriptInterpreter::clearQuery()
{
    // A statement left prepared would keep its tables in use (no DROP or
    // ALTER of them, by this connection or another, until it is released).
    currentSql_.clear();
    if (query_) query_->unprepare();
}

void TIbxSqlScriptInterpreter::CloseQuery()
{
    if (query_ && query_->isOpen()) query_->close();
}

void TIbxSqlScriptInterpreter::NotifyAfterExecution()
{
    // Calling an empty std::function throws, so each Notify method tests its event first; an
    // unassigned event is simply skipped.
    if (AfterExecution) AfterExecution(*this);
}

void TIbxSqlScriptInterpreter::NotifyBeforeExecution()
{
    if (BeforeExecution) BeforeExecution(*this);
}

void TIbxSqlScriptInterpreter::NotifyAfterStatement()
{
    if (AfterStatement) AfterStatement(*this);
}

void TIbxSqlScriptInterpreter::NotifyBeforeStatement()
{
    if (BeforeStatement) BeforeStatement(*this);
}

void TIbxSqlScriptInterpreter::NotifyInterLoopIteration()
{
    if (InterLoopIteration) InterLoopIteration(*this);
}

void TIbxSqlScriptInterpreter::NotifyExecutionError(const fb::Error& error, TIbxSQLScriptRecoveryAction& action)
{
    if (OnExecutionError) OnExecutionError(*this, error, action);
}

void TIbxSqlScriptInterpreter::Run()
{
    statementNumber_ = 1;
    statementLine_ = 0;
    // The file is checked and opened before BeforeExecution, so a file that cannot be read raises
    // its error without firing an event.
    RequireFileExists(fileName_);
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + fileName_ + "\". " + LastSystemErrorMessage());

    if (!countingOnly_) NotifyBeforeExecution();
    // However the run ends: AfterExecution, then the query forgets its text.
    auto finish = [this] {
        try {
            // The event comes before clearQuery so that its handler can still read
            // CurrentStatementText of a statement that failed. If the handler throws, the query is
            // cleared all the same.
            if (!countingOnly_) NotifyAfterExecution();
        } catch (...) {
            clearQuery();
            throw;
        }
        clearQuery();
    };
    try {
        TSqlScriptParser parser(in, terminator_, checkCharacter_);
        TSqlScriptStatement statement;
        while (parser.Next(statement)) {
            statementNumber_ = statement.Number;
            statementLine_ = statement.FirstLine();
            // Statements below the start number are still parsed, because the numbering depends on
            // reading every one before them.
            if (!countingOnly_ && statement.Number >= startStatement_) runStatement(statement);
            clearQuery();
            loopProgressText_.clear();
            // The number moves on only after the statement has succeeded or was skipped. When
            // runStatement throws, it stays at the failed statement, the value to pass to
            // SetStartStatement to resume there. A file of 3 statements ends with 4, an empty one
            // with 1.
            statementNumber_ = statement.Number + 1;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TIbxSqlScriptInterpreter::runStatement(const TSqlScriptStatement& statement)
{
    // Working copies: runLoopQuery empties both to end the loop, and the parsed statement that
    // handlers see through CurrentStatement must stay unchanged.
    std::string loopQuery = statement.LoopQuery;
    std::string text = statement.Text;
    int64_t loopValue = 0;
    int64_t loopTotal = 0;
    // The destructor resets current_ on every way out, including exceptions from event handlers,
    // so the pointer does not outlive the statement object it refers to.
    struct Current {
        const TSqlScriptStatement*& slot;
        ~Current() { slot = nullptr; }
    } current{current_};
    current_ = &statement;
    NotifyBeforeStatement();
    do {
        // A skipped loop query leaves the loop altogether, yet AfterStatement below still fires.
        // For a plain statement loopQuery is empty, so the body runs once and the loop condition
        // fails.
        if (!loopQuery.empty() && !runLoopQuery(statement, loopQuery, text, loopValue, loopTotal)) break;
        if (!isBlankText(text)) runBody(statement, text, loopValue);
        if (!loopQuery.empty()) {
            setLoopProgress(loopValue, loopTotal);
            NotifyInterLoopIteration();
        }
    } while (!loopQuery.empty());
    NotifyAfterStatement();
}

bool TIbxSqlScriptInterpreter::runLoopQuery(const TSqlScriptStatement& statement, std::string& loopQuery,
                                            std::string& text, int64_t& loopValue, int64_t& loopTotal)
{
    // The query sees the loop value of the previous pass, 0 on the first. With "where id >
    // %loopvar%" it asks for ids above 0, then, after a pass with 50, above 50, and so walks
    // through a table.
    currentSql_ = ReplaceLoopVar(loopQuery, loopValue);
    SendTrace(currentSql_, 0);
    try {
        fb::Statement& q = query();
        // The result is collected in a local first, so a query that fails midway leaves loopValue
        // as it was. No row leaves it 0, which ends the loop.
        int64_t value = 0;
        try {
            q.prepare(currentSql_);
            q.execute();
            if (q.fieldCount() > 0 && !q.eof()) {
                value = q.field(0).asInt64();
                if (q.fieldCount() > 1 && !q.field(1).isNull()) {
                    const int64_t total = q.field(1).asInt64();
                    // A total that is missing, null or not positive keeps the one from an earlier
                    // pass.
                    if (total > 0) loopTotal = total;
                }
            }
        } catch (...) {
            q.close();
            throw;
        }
        // The loop query and the body share one statement object, so the fields must be read
        // before this close, and the close must come before the body is prepared.
        q.close();
        loopValue = value;
        // With both strings empty, runStatement runs no body, fires no InterLoopIteration and
        // leaves its loop.
        if (loopValue == 0) {
            text.clear();
            loopQuery.clear();
        }
        return true;
    } catch (const fb::Error& e) {
        switch (recover(e, statement.LoopQueryLine)) {
            case raRetry:
                return true;  // the body runs with the loop value of the last pass
            case raSkip:
                return false;
            default:
                return false;  // recover raised
        }
    } catch (qor::Exception& e) {
        // A loop value that is not a number: the script is at fault.
        if (dynamic_cast<qor::EAbort*>(&e) == nullptr)
            e.setMessage(e.message() + "\r\n" + scriptPlace(fileName_, statementNumber_, statement.LoopQueryLine));
        throw;
    }
}

void TIbxSqlScriptInterpreter::runBody(const TSqlScriptStatement& statement, const std::string& text, int64_t loopValue)
{
    // Repeats only while the handler answers raRetry; there is no limit here, so the handler has
    // to decide when to stop. Each attempt prepares the text afresh.
    for (;;) {
        currentSql_ = ReplaceLoopVar(text, loopValue);
        SendTrace(currentSql_, 0);
        try {
            fb::Statement& q = query();
            try {
                q.prepare(currentSql_);
                q.execute();
            } catch (...) {
                q.close();
                throw;
            }
            q.close();
            return;
        } catch (const fb::Error& e) {
            if (recover(e, statement.Line) != raRetry) return;  // raSkip; the others raised
        }
    }
}

TIbxSQLScriptRecoveryAction TIbxSqlScriptInterpreter::recover(const fb::Error& e, int line)
{
    // Built before the event, so the handler receives the same error, with file, statement and
    // line, that is raised if it chooses raFail.
    const EIbxSqlScriptError error(e, fileName_, statementNumber_, line);
    // raFail is preset, so with no handler, or one that leaves the action alone, the error is
    // raised.
    TIbxSQLScriptRecoveryAction action = raFail;
    NotifyExecutionError(error, action);
    switch (action) {
        case raAbort:
            throw qor::EAbort("Operation aborted");
        case raRetry:
        case raSkip:
            return action;
        case raFail:
        default:
            throw error;
    }
}

// Value 50 with total 200 gives "25%"; without a total the text is "50".
void TIbxSqlScriptInterpreter::setLoopProgress(int64_t loopValue, int64_t loopTotal)
{
    loopProgressText_ =
        loopTotal == 0 ? std::to_string(loopValue) : std::to_string(roundedPercent(loopValue, loopTotal)) + "%";
}

int32_t TIbxSqlScriptInterpreter::CountStatements()
{
    const bool savedCounting = countingOnly_;
    const int32_t savedStart = startStatement_;
    countingOnly_ = true;
    startStatement_ = INT32_MAX;
    // The destructor restores both settings when the count returns early from a tag or when Run
    // throws, so a later Run executes again.
    struct Restore {
        TIbxSqlScriptInterpreter* self;
        bool counting;
        int32_t start;
        ~Restore()
        {
            self->countingOnly_ = counting;
            self->startStatement_ = start;
        }
    } restore{this, savedCounting, savedStart};

    const int32_t tagged = ReadTaggedStatementCount();
    if (tagged != 0) return tagged;
    Run();
    // Run leaves the number one past the last statement, so 4 means 3 statements.
    const int32_t count = statementNumber_ - 1;
    if (tagCountsInFiles_) AppendStatementCountTag(count);
    return count;
}

int32_t TIbxSqlScriptInterpreter::ReadTaggedStatementCount()
{
    // Kept outside the try: a missing file raises an error, whereas trouble reading an existing
    // one only means there is no tag.
    RequireFileExists(fileName_);
    try {
        std::string line = LastCompleteLine(fileName_);
        TrimScriptLineRight(line);
        size_t start = 0;
        while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ') ++start;
        return ParseStatementCountTag(std::string_view(line).substr(start));
    } catch (...) {
        return 0;
    }
}

void TIbxSqlScriptInterpreter::AppendStatementCountTag(int32_t count)
{
    try {
        // The leading line break puts the tag on a line of its own even if the file ends in
        // mid-line. The tag is built before the file is opened, so a count of 0, which raises an
        // error, leaves the file untouched.
        const std::string tag = "\r\n" + StatementCountTagLine(count) + "\r\n";
        std::ofstream out(fileName_, std::ios::binary | std::ios::app);
        if (out) out.write(tag.data(), static_cast<std::streamsize>(tag.size()));
    } catch (...) {
        // The tag is advisory: without it the script is counted by reading.
    }
}

void RunSqlScriptFile(fb::Attachment& database, fb::Transaction& transaction, const std::string& fileName)
{
    TIbxSqlScriptInterpreter interpreter;
    interpreter.SetDatabase(database, transaction);
    interpreter.SetFileName(fileName);
    interpreter.Run();
}
