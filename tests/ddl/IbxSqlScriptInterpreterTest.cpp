/*
 * Runs small SQL scripts through the interpreter against a temporary Firebird database and checks
 * the order of events, the rows left behind and the errors raised. Scripts consist of texts ended
 * by #; a text starting with ? is a query that forms one numbered loop statement with the text
 * after it, and %loopvar% stands for the value the query fetched. ScriptRun writes a script file,
 * runs it and compares the event log and the committed rows with the expected ones. The recovery
 * tests answer errors through OnExecutionError with skip, retry, abort or fail. ScriptCount needs
 * only a directory and checks how statements are counted and how the count is kept as a tag at the
 * end of the file.
 */
#include "IbxSqlScriptInterpreter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"
#include "QorExceptions.h"
#include "TestSupport.h"

namespace {

using Log = std::vector<std::string>;

// A script run as the schema manager drives it: each statement and each
// loop pass committed in the events, every event written to the log.
class ScriptRun : public ::testing::Test {
protected:
    // Declared first because the transaction is built from its attachment; members are destroyed
    // in reverse order, so the database outlives the transaction and the interpreter.
    qortest::TempDatabase db;
    fb::Transaction transaction{db.attachment()};
    TIbxSqlScriptInterpreter interpreter;
    Log log;

    void SetUp() override
    {
        // The interpreter works in the fixture's transaction, so the commits in the events below
        // end the same transaction the script statements run in.
        interpreter.SetDatabase(db.attachment(), transaction);
        interpreter.BeforeExecution = [this](TIbxSqlScriptInterpreter&) { log.push_back("BeforeExecution"); };
        interpreter.AfterExecution = [this](TIbxSqlScriptInterpreter& s) {
            log.push_back("AfterExecution " + std::to_string(s.StatementNumber()));
        };
        interpreter.BeforeStatement = [this](TIbxSqlScriptInterpreter& s) {
            log.push_back("BeforeStatement " + std::to_string(s.StatementNumber()));
        };
        interpreter.AfterStatement = [this](TIbxSqlScriptInterpreter& s) {
            log.push_back("AfterStatement " + std::to_string(s.StatementNumber()));
            // Committing here makes a created table usable by the next statement and lets
            // column(), which reads in another transaction, see the rows. The check is needed
            // because a statement may leave no transaction active, for example a COMMIT in the
            // script.
            if (transaction.inTransaction()) transaction.commit();
        };
        interpreter.InterLoopIteration = [this](TIbxSqlScriptInterpreter& s) {
            // The progress text is logged once per pass, so the log shows both the number of
            // passes and the value each one ran with.
            log.push_back("Pass " + s.LoopProgressText());
            if (transaction.inTransaction()) transaction.commit();
        };
    }

    // Writes the text as a file in the database's directory and points the fixture's interpreter
    // at it. The same name overwrites the earlier script, so a test that needs two files passes a
    // second name.
    std::string script(const std::string& text, const std::string& name = "script.sql")
    {
        const std::string path = db.dir().file(name);
        qortest::writeFile(path, text);
        interpreter.SetFileName(path);
        return path;
    }

    // Values of the first column, in a transaction of their own.
    std::vector<std::string> column(const std::string& sql)
    {
        // A separate transaction sees committed rows only, so an empty result can also mean that
        // the script's work is still pending.
        fb::Transaction reader(db.attachment());
        fb::Statement q(reader);
        q.prepare(sql);
        std::vector<std::string> values;
        for (q.execute(); !q.eof(); q.next()) values.push_back(q.field(0u).asString());
        return values;
    }
};

using Strings = std::vector<std::string>;

// The # within 'a#b' and the semicolons in the procedure body do not end a statement. The lone #
// is an empty statement that still takes number 3 and fires its events, which makes the procedure
// number 4 and its call number 5. The last insert has no terminator and is not run.
TEST_F(ScriptRun, RunsEachStatementOnceWithItsEventsInOrder)
{
    script(
        "create table t (id integer not null primary key, note varchar(40))#\r\n"
        "\r\n"
        "insert into t values (1, 'a#b')#\r\n"
        "#\r\n"
        "-- semicolons are text inside a procedure\r\n"
        "create procedure add_two as\r\n"
        "begin\r\n"
        "  insert into t values (2, 'x:y');\r\n"
        "  insert into t values (3, '%loopvar%');\r\n"
        "end#\r\n"
        "execute procedure add_two#\r\n"
        "insert into t values (9, 'never')\r\n");
    interpreter.Run();
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "AfterStatement 1", "BeforeStatement 2",
                        "AfterStatement 2", "BeforeStatement 3", "AfterStatement 3", "BeforeStatement 4",
                        "AfterStatement 4", "BeforeStatement 5", "AfterStatement 5", "AfterExecution 6"}));
    // The number ends one past the last statement run: five ran, so it is 6.
    EXPECT_EQ(interpreter.StatementNumber(), 6);
    EXPECT_EQ(interpreter.CurrentStatementText(), "");
    // Outside a loop %loopvar% is replaced by 0, even inside a quoted literal, hence 3=0; the
    // colon in 'x:y' is kept as text and not taken for a parameter.
    EXPECT_EQ(column("select id || '=' || note from t order by id"), (Strings{"1=a#b", "2=x:y", "3=0"}));

    // A second run starts over at statement 1 (and fails on the existing table).
    log.clear();
    EXPECT_THROW(interpreter.Run(), fb::Error);
    // A failing statement gets no AfterStatement, but AfterExecution still fires before the error
    // reaches the caller.
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "AfterExecution 1"}));
}

// Firebird refuses to drop a table that a prepared statement still uses. The interpreter is still
// alive at the drops, so Run itself must have released both the loop query on u and the insert
// into t.
TEST_F(ScriptRun, LastStatementDoesNotHoldItsTablesAfterTheRun)
{
    db.execute("create table t (id integer)");
    db.execute("create table u (id integer)");
    script("?select count(*) from u#\r\ninsert into u values (1)#\r\ninsert into t values (1)#\r\n");
    interpreter.Run();
    db.execute("drop table t");
    db.execute("drop table u");
}

// Statements before the start are read and numbered but fire no events. The query and the insert
// of 2 count as statement 2 together, so number 3 is the insert of 3. Sending that loop would
// never end, as its query returns 1 on each pass.
TEST_F(ScriptRun, StartStatementReadsEarlierStatementsWithoutSendingThem)
{
    db.execute("create table t (id integer)");
    script(
        "insert into t values (1)#\r\n"
        "?select 1 from rdb$database#\r\n"
        "insert into t values (2)#\r\n"
        "insert into t values (3)#\r\n"
        "insert into t values (4)#\r\n"
        "insert into t values (5)#\r\n");
    interpreter.SetStartStatement(3);
    interpreter.Run();
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 3", "AfterStatement 3", "BeforeStatement 4",
                        "AfterStatement 4", "BeforeStatement 5", "AfterStatement 5", "AfterExecution 6"}));
    EXPECT_EQ(column("select id from t order by id"), (Strings{"3", "4", "5"}));
    EXPECT_EQ(interpreter.StartStatement(), 3);
}

// The first column is the loop value and the second the total for the percentage. With four rows
// open the passes see 4, 3, 2 and 1 of 4, that is 100%, 75%, 50% and 25%. Each body closes the
// lowest open id, and the fifth check returns 0 and ends the loop.
TEST_F(ScriptRun, LoopStatementRunsItsBodyWhileTheCountIsNotZero)
{
    db.execute("create table m (id integer not null primary key, done char(1), seen integer)");
    for (int id = 1; id <= 4; ++id) db.execute("insert into m values (" + std::to_string(id) + ", 'n', null)");
    script(
        "?select count(*), (select count(*) from m) from m where done = 'n'#\r\n"
        "update m set done = 'y', seen = %loopvar%\r\n"
        " where id = (select min(id) from m where done = 'n')#\r\n"
        "?select count(*) from m where done = 'n'#\r\n"
        "update m set seen = -1#\r\n");
    interpreter.Run();
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "Pass 100%", "Pass 75%", "Pass 50%", "Pass 25%",
                        "AfterStatement 1", "BeforeStatement 2", "AfterStatement 2", "AfterExecution 3"}));
    // Row 1 was closed first, with loop value 4, and row 4 last, with 1. A -1 would show that the
    // second loop had run its body although its count was already 0.
    EXPECT_EQ(column("select seen from m order by id"), (Strings{"4", "3", "2", "1"}));
    // The progress text is cleared once the run is over.
    EXPECT_EQ(interpreter.LoopProgressText(), "");
}

// The first query takes the row after the highest id already negated, and the body negates it, so
// the rows are visited in id order. The second loop has no total column and logs the plain value;
// the total of the first loop does not carry over to it.
TEST_F(ScriptRun, LoopProgressRoundsHalvesToEvenAndKeepsTheLastTotal)
{
    db.execute("create table steps (id integer, v integer, total integer)");
    db.execute("insert into steps values (1, 50, 200)");
    db.execute("insert into steps values (2, 1, 8)");
    db.execute("insert into steps values (3, 3, 8)");
    // A null total keeps the last one, 8: 7 of 8 is 87.5, which rounds to the even 88.
    db.execute("insert into steps values (4, 7, null)");
    // A total of 0 also keeps 8, so there is no division by zero. 2147483647 * 100 / 8 is
    // 26843545587.5, rounded to 26843545588, which needs more than 32 bits.
    db.execute("insert into steps values (5, 2147483647, 0)");
    script(
        "?select first 1 v, total from steps where id > (select coalesce(max(id), 0) from steps where v < 0)"
        " order by id#\r\n"
        "update steps set v = -v where v = %loopvar%#\r\n"
        "?select first 1 -v from steps where v < 0 and v > -10 order by id#\r\n"
        "update steps set v = 0 where v = -%loopvar%#\r\n");
    interpreter.Run();
    // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "Pass 25%", "Pass 12%", "Pass 38%", "Pass 88%",
                        "Pass 26843545588%", "AfterStatement 1", "BeforeStatement 2", "Pass 1", "Pass 3", "Pass 7",
                        "AfterStatement 2", "AfterExecution 3"}));
}

// A query without a row ends the loop just as a value of 0 does. The loop still counts as
// statement 1 with both its events, and its body is not taken for statement 2.
TEST_F(ScriptRun, LoopQueryWithoutRowsNeverRunsTheBody)
{
    db.execute("create table t (id integer)");
    script(
        "?select id from t#\r\n"
        "insert into t values (1)#\r\n");
    interpreter.Run();
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "AfterStatement 1", "AfterExecution 2"}));
    EXPECT_TRUE(column("select id from t").empty());
}

// Blank lines form no statement, unlike a lone #, so the number stays at 1.
TEST_F(ScriptRun, EmptyScriptFiresOnlyTheRunEvents)
{
    script("\r\n  \r\n\r\n");
    interpreter.Run();
    EXPECT_EQ(log, (Log{"BeforeExecution", "AfterExecution 1"}));
}

// The file is looked for before BeforeExecution fires, so here AfterExecution does not follow the
// failure either.
TEST_F(ScriptRun, MissingFileFailsBeforeAnyEvent)
{
    const std::string path = db.dir().file("absent.sql");
    interpreter.SetFileName(path);
    try {
        interpreter.Run();
        FAIL() << "no error";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), ("Unable to find \"" + path + "\"").c_str());
    }
    EXPECT_THROW(interpreter.CountStatements(), qor::Exception);
    EXPECT_THROW(interpreter.ReadTaggedStatementCount(), qor::Exception);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptRun, RefusedStatementNamesFileStatementAndLine)
{
    const std::string path = script(
        "create table t (id integer)#\r\n"
        "\r\n"
        "-- the table is misspelt\r\n"
        "insert into tt\r\n"
        "  values (1)#\r\n"
        "insert into t values (2)#\r\n");
    try {
        interpreter.Run();
        FAIL() << "no error";
    } catch (const EIbxSqlScriptError& e) {
        // Firebird's SQL code for an unknown table; the server reports the unquoted name in upper
        // case, hence TT below.
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_EQ(e.fileName(), path);
        EXPECT_EQ(e.statementNumber(), 2);
        EXPECT_EQ(e.line(), 3);
        EXPECT_NE(e.serverMessage().find("TT"), std::string::npos) << e.serverMessage();
        EXPECT_EQ(e.message(), e.serverMessage() + "\r\nScript \"" + path + "\", statement 2, line 3");
    }
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "AfterStatement 1", "BeforeStatement 2",
                        "AfterExecution 2"}));
    // After a failure the number stays on the failed statement, so a caller can still tell where
    // the run stopped, while the text is already cleared.
    EXPECT_EQ(interpreter.StatementNumber(), 2);
    EXPECT_EQ(interpreter.CurrentStatementText(), "");
}

// SET TERM is a command of the isql tool, not of the server. The interpreter does not act on it:
// the text goes to the server, which refuses it, and # stays the terminator.
TEST_F(ScriptRun, SetTermIsSentAsAStatementAndFails)
{
    script("set term ^ #\r\nselect 1 from rdb$database^\r\n#\r\n");
    EXPECT_THROW(interpreter.Run(), EIbxSqlScriptError);
    EXPECT_EQ(interpreter.Terminator(), '#');
}

// The query itself succeeds and only the conversion of 'many' to a number fails, so the error must
// be a conversion error with the script position added to its message.
TEST_F(ScriptRun, LoopValueThatIsNotANumberNamesThePlace)
{
    const std::string path = script(
        "select 1 from rdb$database#\r\n"
        "?select 'many' from rdb$database#\r\n"
        "select 1 from rdb$database#\r\n");
    try {
        interpreter.Run();
        // This handler comes first so that a conversion error reported as a database error fails
        // the test instead of passing unnoticed.
        FAIL() << "no error";
    } catch (const fb::Error&) {
        FAIL() << "taken for a database error";
    } catch (const qor::EConvertError& e) {
        EXPECT_NE(e.message().find("\r\nScript \"" + path + "\", statement 2, line 2"), std::string::npos)
            << e.message();
    }
    EXPECT_EQ(log.back(), "AfterExecution 2");
}

// The answers given to OnExecutionError, together with what the handler was shown at each error.
struct Recovery {
    std::vector<TIbxSQLScriptRecoveryAction> answers;  // one per error, the last repeats
    Strings failedTexts;
    Strings messages;
};

// The handler keeps a reference to the recovery, which must therefore outlive the run, and answers
// needs at least one entry because the index below is its size or the error count, less one.
void answerWith(TIbxSqlScriptInterpreter& interpreter, Recovery& recovery)
{
    interpreter.OnExecutionError = [&recovery](TIbxSqlScriptInterpreter& sender, const fb::Error& error,
                                               TIbxSQLScriptRecoveryAction& action) {
        // The action arrives preset to raFail, so an error is raised unless the handler chooses
        // otherwise.
        EXPECT_EQ(action, raFail);
        recovery.failedTexts.push_back(sender.CurrentStatementText());
        recovery.messages.push_back(error.message());
        // With one answer and a third error this gives min(3, 1) - 1 = 0, so the last answer is
        // used again.
        const size_t i = std::min(recovery.failedTexts.size(), recovery.answers.size()) - 1;
        action = recovery.answers[i];
    };
}

// A skipped statement still fires AfterStatement, so the numbering and the commit go on as after a
// success.
TEST_F(ScriptRun, SkipLeavesTheStatementAndGoesOn)
{
    db.execute("create table t (id integer)");
    script(
        "insert into t values (1)#\r\n"
        "insert into nowhere values (%loopvar%)#\r\n"
        "insert into t values (3)#\r\n");
    Recovery recovery{{raSkip}, {}, {}};
    answerWith(interpreter, recovery);
    interpreter.Run();
    // The handler sees the text as sent, with %loopvar% already replaced; the expected text ends
    // with a blank.
    EXPECT_EQ(recovery.failedTexts, (Strings{"insert into nowhere values (0) "}));
    EXPECT_NE(recovery.messages[0].find("statement 2, line 2"), std::string::npos);
    EXPECT_EQ(column("select id from t order by id"), (Strings{"1", "3"}));
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "AfterStatement 1", "BeforeStatement 2",
                        "AfterStatement 2", "BeforeStatement 3", "AfterStatement 3", "AfterExecution 4"}));
}

// The table is created during the second error, so the first retry fails again and the second one
// succeeds. That shows the handler is asked anew after each failed attempt.
TEST_F(ScriptRun, RetryRunsTheSameStatementAgain)
{
    script("insert into later values (1)#\r\n");
    Recovery recovery{{raRetry}, {}, {}};
    interpreter.OnExecutionError = [&](TIbxSqlScriptInterpreter& sender, const fb::Error&,
                                       TIbxSQLScriptRecoveryAction& action) {
        recovery.failedTexts.push_back(sender.CurrentStatementText());
        if (recovery.failedTexts.size() == 2) db.execute("create table later (id integer)");
        action = raRetry;
    };
    interpreter.Run();
    EXPECT_EQ(recovery.failedTexts.size(), 2u);
    EXPECT_EQ(column("select id from later"), (Strings{"1"}));
}

// Abort raises EAbort instead of the database error. AfterStatement does not fire, but
// AfterExecution does.
TEST_F(ScriptRun, AbortEndsTheRunSilently)
{
    db.execute("create table t (id integer)");
    script("insert into nowhere values (1)#\r\ninsert into t values (2)#\r\n");
    Recovery recovery{{raAbort}, {}, {}};
    answerWith(interpreter, recovery);
    EXPECT_THROW(interpreter.Run(), qor::EAbort);
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "AfterExecution 1"}));
    // Whatever is still open is committed first, so an empty table proves that statement 2 was not
    // run, and not merely that it was not committed.
    if (transaction.inTransaction()) transaction.commit();
    EXPECT_TRUE(column("select id from t").empty());
}

// Answering raFail gives the same error as having no handler, and the handler is asked just once.
TEST_F(ScriptRun, FailRaisesTheDatabaseError)
{
    script("insert into nowhere values (1)#\r\n");
    Recovery recovery{{raFail}, {}, {}};
    answerWith(interpreter, recovery);
    EXPECT_THROW(interpreter.Run(), EIbxSqlScriptError);
    EXPECT_EQ(recovery.failedTexts.size(), 1u);
}

// A loop whose check fails once its body has run three times: 10 / (3 - 3).
const char* const failingLoop =
    "?select 10 / (3 - count(*)) from r having count(*) < 4#\r\n"
    "insert into r values (%loopvar%)#\r\n"
    "insert into r values (-1)#\r\n";

// Integer division gives 10/3 = 3, 10/2 = 5 and 10/1 = 10, then the fourth check divides by zero.
// Retry does not repeat the query at once but runs the body again with 10. That makes four rows,
// so the next check returns no row because of the HAVING clause, and the loop ends.
TEST_F(ScriptRun, RetryOfAFailedLoopQueryRunsTheBodyWithThePreviousValue)
{
    db.execute("create table r (v integer)");
    script(failingLoop);
    Recovery recovery{{raRetry}, {}, {}};
    answerWith(interpreter, recovery);
    interpreter.Run();
    EXPECT_EQ(recovery.failedTexts, (Strings{"select 10 / (3 - count(*)) from r having count(*) < 4 "}));
    EXPECT_NE(recovery.messages[0].find("statement 1, line 1"), std::string::npos);
    EXPECT_EQ(column("select v from r"), (Strings{"3", "5", "10", "10", "-1"}));
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "Pass 3", "Pass 5", "Pass 10", "Pass 10",
                        "AfterStatement 1", "BeforeStatement 2", "AfterStatement 2", "AfterExecution 3"}));
}

// With no new value to run the body with, skipping the query ends this loop only: the three rows
// stay and the insert of -1 still runs as statement 2.
TEST_F(ScriptRun, SkipOfAFailedLoopQueryEndsTheLoop)
{
    db.execute("create table r (v integer)");
    script(failingLoop);
    Recovery recovery{{raSkip}, {}, {}};
    answerWith(interpreter, recovery);
    interpreter.Run();
    EXPECT_EQ(column("select v from r"), (Strings{"3", "5", "10", "-1"}));
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "Pass 3", "Pass 5", "Pass 10", "AfterStatement 1",
                        "BeforeStatement 2", "AfterStatement 2", "AfterExecution 3"}));
}

// %loopvar% in the query is the value of the previous pass and 0 at first, so the passes get 1, 2
// and 3. The body inserts 10 / (1 - 2) = -10, fails on 10 / (2 - 2), and inserts 10 / (3 - 2) =
// 10. The failed pass still sets the loop value to 2, otherwise the query would return 2 again.
TEST_F(ScriptRun, SkipOfAFailedLoopBodyGoesOnWithTheNextPass)
{
    db.execute("create table r (v integer)");
    script(
        "?select first 1 v from (select 1 v from rdb$database union select 2 from rdb$database"
        " union select 3 from rdb$database) where v > %loopvar% order by v#\r\n"
        "insert into r values (10 / (%loopvar% - 2))#\r\n");
    Recovery recovery{{raSkip}, {}, {}};
    answerWith(interpreter, recovery);
    interpreter.Run();
    EXPECT_EQ(recovery.failedTexts, (Strings{"insert into r values (10 / (2 - 2)) "}));
    // Errors in the body keep the number of the loop statement but give the body's own line.
    EXPECT_NE(recovery.messages[0].find("statement 1, line 2"), std::string::npos);
    EXPECT_EQ(column("select v from r order by v"), (Strings{"-10", "10"}));
    EXPECT_EQ(log, (Log{"BeforeExecution", "BeforeStatement 1", "Pass 1", "Pass 2", "Pass 3", "AfterStatement 1",
                        "AfterExecution 2"}));
}

// RunSqlScriptFile neither commits on success nor rolls back on failure; the caller must end the
// transaction in both cases.
TEST_F(ScriptRun, RunSqlScriptFileLeavesTheTransactionToTheCaller)
{
    db.execute("create table t (id integer)");
    const std::string path = script("insert into t values (1)#\r\ninsert into t values (2)#\r\n");
    RunSqlScriptFile(db.attachment(), transaction, path);
    EXPECT_TRUE(transaction.inTransaction());
    // Both rows are still uncommitted, so the separate reader sees none until the commit below.
    EXPECT_TRUE(column("select id from t").empty());
    transaction.commit();
    EXPECT_EQ(column("select id from t order by id"), (Strings{"1", "2"}));

    const std::string bad = script("insert into t values (3)#\r\ninsert into t values ('x')#\r\n", "bad.sql");
    EXPECT_THROW(RunSqlScriptFile(db.attachment(), transaction, bad), EIbxSqlScriptError);
    // The insert of 3 succeeded before 'x' failed and is still pending; the rollback removes it,
    // which leaves the two rows committed earlier.
    transaction.rollback();
    EXPECT_EQ(column("select count(*) from t"), (Strings{"2"}));
}

// A COMMIT or ROLLBACK statement of the script ends the transaction in the
// engine: the transaction is no longer active, a later statement starts it
// again, and the caller ends what follows.
TEST_F(ScriptRun, CommitOrRollbackStatementOfTheScriptEndsTheTransaction)
{
    db.execute("create table t (id integer)");
    const std::string path = script("insert into t values (1)#\r\ncommit#\r\ninsert into t values (2)#\r\n");
    transaction.start();
    RunSqlScriptFile(db.attachment(), transaction, path);
    // The insert of 2 after the script's COMMIT has started the transaction again, so it is active
    // although the script ended it once.
    EXPECT_TRUE(transaction.inTransaction());
    EXPECT_EQ(column("select id from t"), (Strings{"1"}));
    transaction.rollback();
    // The rollback discards row 2 but cannot undo row 1, which the script committed itself.
    EXPECT_EQ(column("select id from t"), (Strings{"1"}));

    struct Case {
        const char* script;
        Strings rows;
    };
    // In the first case SET TERM is refused and skipped, and row 3 must survive until the COMMIT
    // after it. In the second case the ROLLBACK removes row 4, so the rows stay 1 and 3.
    for (const Case& c : {Case{"insert into t values (3)#\r\nset term ^#\r\ncommit#\r\n", {"1", "3"}},
                          Case{"insert into t values (4)#\r\nrollback#\r\n", {"1", "3"}}}) {
        SCOPED_TRACE(c.script);
        transaction.start();
        // A fresh interpreter has none of the fixture's commit events, so only the script's own
        // last statement can end the transaction.
        TIbxSqlScriptInterpreter skipping;
        skipping.SetDatabase(db.attachment(), transaction);
        skipping.SetFileName(script(c.script, "ends.sql"));
        skipping.OnExecutionError = [](TIbxSqlScriptInterpreter&, const fb::Error&,
                                       TIbxSQLScriptRecoveryAction& action) { action = raSkip; };
        skipping.Run();
        EXPECT_FALSE(transaction.inTransaction());
        EXPECT_EQ(column("select id from t order by id"), c.rows);
    }
    db.attachment().disconnect();
}

std::string statements(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i) text += "insert into t values (" + std::to_string(i) + ")#\r\n";
    return text;
}

// Counting reads the file only: no database is needed and no event fires.
class ScriptCount : public ::testing::Test {
protected:
    qortest::TempDir dir;
    TIbxSqlScriptInterpreter interpreter;
    int events = 0;

    // The events share one counter that must stay at 0 while the tests count; the loop event is
    // not hooked.
    void SetUp() override
    {
        auto count = [this](TIbxSqlScriptInterpreter&) { ++events; };
        interpreter.BeforeExecution = interpreter.AfterExecution = count;
        interpreter.BeforeStatement = interpreter.AfterStatement = count;
    }
    std::string script(const std::string& text)
    {
        const std::string path = dir.file("count.sql");
        qortest::writeFile(path, text);
        interpreter.SetFileName(path);
        return path;
    }
    // Builds the tag from the count and a check value computed from it, without a line end.
    // Callers add the line end themselves, which lets a test leave it out.
    std::string tag(int32_t count)
    {
        return "--++QORSCMLC+" + std::to_string(count) + "-" +
               std::to_string(TIbxSqlScriptInterpreter::CountCheckValue(count));
    }
};

// The ten inserts count as 10, the query with its update as 1 and the lone # as 1, which makes 12;
// the unfinished text does not count. A start statement of 5 neither lowers the count nor is
// changed by it.
TEST_F(ScriptCount, CountsByReadingAndTagsTheFileOnce)
{
    const std::string text = statements(10) + "?select 1 from rdb$database#\r\nupdate t set a = 1#\r\n#\r\nunfinished";
    const std::string path = script(text);
    interpreter.SetStartStatement(5);
    EXPECT_EQ(interpreter.CountStatements(), 12);
    EXPECT_EQ(qortest::readFile(path), text);  // tagging is off

    interpreter.SetTagCountsInFiles(true);
    EXPECT_EQ(interpreter.CountStatements(), 12);
    EXPECT_EQ(qortest::readFile(path), text + "\r\n" + tag(12) + "\r\n");
    EXPECT_EQ(interpreter.ReadTaggedStatementCount(), 12);
    EXPECT_EQ(interpreter.CountStatements(), 12);
    // The second count finds the tag and adds no other, so the file is the same as after the
    // first.
    EXPECT_EQ(qortest::readFile(path), text + "\r\n" + tag(12) + "\r\n");

    EXPECT_EQ(events, 0);
    EXPECT_EQ(interpreter.StartStatement(), 5);
    EXPECT_FALSE(interpreter.CountingOnly());
}

// The tag says 7 while the script holds 3 statements, so a result of 7 can only come from the tag.
// Blanks around the tag and empty lines after it are accepted.
TEST_F(ScriptCount, TrustsAValidTagWithoutReadingTheScript)
{
    script(statements(3) + "\r\n  " + tag(7) + "  \r\n\r\n");
    EXPECT_EQ(interpreter.CountStatements(), 7);
}

TEST_F(ScriptCount, InvalidTagMeansCountingByReading)
{
    // One more than the right check value, with the modulo taking 65535 back to 0.
    const std::string wrongCheck =
        "--++QORSCMLC+7-" + std::to_string((TIbxSqlScriptInterpreter::CountCheckValue(7) + 1) % 65536);
    // The endings are a wrong check value, a tag without a line end, a count of 0 and a tag
    // followed by more text. ReadTaggedStatementCount returns 0 for each, and counting then finds
    // the 3 inserts, as neither the tag line nor the unterminated text counts as a statement.
    for (const std::string& ending :
         std::vector<std::string>{wrongCheck + "\r\n", tag(7), "--++QORSCMLC+0-0\r\n", tag(7) + "\r\nmore\r\n"}) {
        script(statements(3) + ending);
        interpreter.SetTagCountsInFiles(false);
        EXPECT_EQ(interpreter.ReadTaggedStatementCount(), 0) << ending;
        EXPECT_EQ(interpreter.CountStatements(), 3) << ending;
    }
}

// A count of 0 is also the answer for a missing or invalid tag, so a tag with 0 would tell
// nothing. The file stays as it was even when the tag is requested directly.
TEST_F(ScriptCount, EmptyScriptCountsZeroAndGetsNoTag)
{
    const std::string path = script("\r\n\r\n   \r\n");
    interpreter.SetTagCountsInFiles(true);
    EXPECT_EQ(interpreter.CountStatements(), 0);
    EXPECT_EQ(qortest::readFile(path), "\r\n\r\n   \r\n");
    interpreter.AppendStatementCountTag(0);
    EXPECT_EQ(qortest::readFile(path), "\r\n\r\n   \r\n");
}

}  // namespace
