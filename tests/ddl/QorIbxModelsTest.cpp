/*
 * Exercises TQorIbxModelsStorage against a real Firebird database: connecting, cached connection
 * data, the server date, automatic transaction stops, idle timeouts and SQL tracing. The fixture
 * builds a fresh database with one table T for each test and sends the log to a file of that test.
 * Tests then observe the storage from outside, through its trace callback, the log text and a row
 * count taken in a separate transaction. Idle timeouts need a running Qt event loop, so tests that
 * wait for one pump events instead of sleeping.
 */
#include "QorIbxModels.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FbError.h"
#include "QorDebug.h"
#include "TestSupport.h"

namespace {

// Runs the event loop until cond holds or ms have passed.
bool waitFor(const std::function<bool()>& cond, int ms)
{
    // The condition is tested before the first wait and once more after the last, so it must be
    // free of side effects. Each pass runs a nested event loop for about 10 ms, which lets pending
    // Qt timers fire. With ms at 0 the result is simply one or two evaluations of cond.
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return cond();
}

// A condition that never holds makes waitFor use up the whole period while timers keep firing.
void spinEventLoop(int ms)
{
    waitFor([] { return false; }, ms);
}

// A storage whose server-date read is scripted, to reach the evening rule.
class ScriptedDateStorage : public TQorIbxModelsStorage {
public:
    double serverTime = 0.5;
    int reads = 0;

protected:
    void ReadServerDate(qor::DateTime& date, double& timeOfDay) override
    {
        // The count is raised before it is used, so every read yields a different day: the first
        // gives 2 March 2026, the second 3 March. A test can thus tell a cached date from a new
        // one.
        ++reads;
        date = qor::DateTime::fromDate(2026, 3, 1 + reads);
        timeOfDay = serverTime;
    }
};

// Reads the real server date, but as if at noon, so that the date cache
// holds whatever the hour the test runs at (late in the day the storage
// rightly stops trusting a read date).
class NoonServerDateStorage : public TQorIbxModelsStorage {
protected:
    void ReadServerDate(qor::DateTime& date, double& timeOfDay) override
    {
        // The base call still runs the real query, so tests can count it in the trace; only the
        // time of day is replaced afterwards.
        TQorIbxModelsStorage::ReadServerDate(date, timeOfDay);
        timeOfDay = 0.5;
    }
};

class IbxModelsStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The creating attachment is closed before any storage connects. The log is redirected
        // last, so the file holds only what is logged from here on.
        dbPath = dir.file("storage.fdb");
        fb::Attachment creator;
        fb::ConnectParams params;
        params.database = dbPath;
        params.user = "SYSDBA";
        creator.createDatabase(params);
        creator.executeImmediate("create table T (ID integer, NAME varchar(20))");
        creator.disconnect();
        logPath = dir.file("test.log");
        SetLogFileName(logPath);
    }
    // Runs after the locals of the test body are destroyed, so whatever a storage logs while
    // closing still lands in test.log.
    void TearDown() override { SetLogFileName(dir.file("unused.log")); }

    void pointAtDatabase(TQorIbxModelsStorage& storage)
    {
        fb::ConnectParams params;
        params.database = dbPath;
        params.user = "SYSDBA";
        params.password = "masterkey";
        storage.SetConnectParams(params);
    }
    // A log file that was never created reads as empty, which lets a test compare with "" to prove
    // nothing was logged.
    std::string log() const { return std::filesystem::exists(logPath) ? qortest::readFile(logPath) : std::string(); }
    // Rows of T seen by a connection of its own.
    int committedRows(TQorIbxModelsStorage& storage)
    {
        // Counting in a transaction separate from the default one leaves out rows the default
        // transaction has not committed, and neither starts nor stops that one. The storage must
        // be open.
        auto transaction = storage.CreateTransaction();
        auto query = storage.CreateQuery(transaction.get());
        query->prepare("select count(*) from T");
        query->open();
        const int n = query->field(0).asInt32();
        query->close();
        transaction->commit();
        return n;
    }

    qortest::TempDir dir;
    std::string dbPath;
    std::string logPath;
};

// Counts events, not occurrences: an event whose text holds the part twice adds one. The match is
// case-sensitive, and the kind keeps a statement's other events, such as its prepare, out of an
// Execute count.
int countTrace(const std::vector<fb::TraceEvent>& events, fb::TraceKind kind, const std::string& part)
{
    int n = 0;
    for (const auto& e : events)
        if (e.kind == kind && e.text.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST_F(IbxModelsStorageTest, OpenCloseAndTheConnectionCaches)
{
    TQorIbxModelsStorage storage;
    EXPECT_FALSE(storage.Active());
    EXPECT_EQ(storage.DatabaseIdleTimer(), 2147483647);
    EXPECT_EQ(storage.TransactionIdleTimer(), 300000);
    EXPECT_EQ(storage.AutoStopAction(), TAutoStopAction::saRollback);
    storage.Close();  // not connected: nothing

    pointAtDatabase(storage);
    std::vector<fb::TraceEvent> trace;
    // Set before connecting so that the attach and the first queries are recorded too. The vector
    // is never cleared, so later counts are running totals.
    storage.OnSqlTrace = [&](const fb::TraceEvent& e) { trace.push_back(e); };
    storage.SetActive(true);
    ASSERT_TRUE(storage.Active());
    const int32_t first = storage.ConnectionID();
    EXPECT_GT(first, 0);
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "current_connection"), 1);
    EXPECT_EQ(storage.ConnectedUser(), "SYSDBA");
    // The second call must be answered from the cache, which the single traced query below
    // confirms.
    EXPECT_EQ(storage.ConnectedUser(), "SYSDBA");
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "select user from RDB$DATABASE"), 1);
    EXPECT_FALSE(storage.Transaction().inTransaction());  // reads use short transactions of their own

    storage.SetActive(true);  // already active: nothing
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Connect, "Attach"), 1);

    // Unlike SetActive(true), Open on an active storage attaches again and drops the cached id and
    // user; hence two attaches and, after the next call, two user queries.
    storage.Open();  // reconnects and reads a fresh id
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Connect, "Attach"), 2);
    EXPECT_NE(storage.ConnectionID(), first);
    EXPECT_EQ(storage.ConnectedUser(), "SYSDBA");
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "select user from RDB$DATABASE"), 2);

    storage.SetActive(false);
    EXPECT_FALSE(storage.Active());
}

TEST_F(IbxModelsStorageTest, OpenOfAMissingDatabaseFailsAndStaysClosed)
{
    TQorIbxModelsStorage storage;
    fb::ConnectParams params;
    params.database = dir.file("missing.fdb");
    storage.SetConnectParams(params);
    EXPECT_THROW(storage.Open(), fb::Error);
    EXPECT_FALSE(storage.Active());
}

TEST_F(IbxModelsStorageTest, ServerDateIsCachedUntilCloseAndTheTestDateWins)
{
    NoonServerDateStorage storage;
    const qor::DateTime testDay = qor::DateTime::fromDate(2024, 2, 29);
    storage.FixServerDate(testDay);
    EXPECT_EQ(storage.ServerDate(), testDay);  // no query, not even connected
    // A zero date removes the test date, so the next call needs the server again and throws
    // without a connection.
    storage.FixServerDate(qor::DateTime(0));
    EXPECT_THROW(storage.ServerDate(), fb::Error);  // not connected and no test date

    pointAtDatabase(storage);
    std::vector<fb::TraceEvent> trace;
    storage.OnSqlTrace = [&](const fb::TraceEvent& e) { trace.push_back(e); };
    storage.Open();
    const qor::DateTime date = storage.ServerDate();
    EXPECT_EQ(date, qor::DateTime::today());
    EXPECT_EQ(storage.ServerDate(), date);
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "current_date"), 1);

    const qor::DateTime stamp = storage.ServerTimeStamp();
    EXPECT_EQ(stamp.datePart(), date);
    // Date differences are in days, so 1.0 / 24 / 60 allows one minute between the server's clock
    // and the local one.
    EXPECT_NEAR(stamp - qor::DateTime::now(), 0.0, 1.0 / 24 / 60);
    storage.ServerTimeStamp();
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "current_timestamp"), 2);  // never cached

    storage.Close();
    storage.Open();
    storage.ServerDate();
    // The total is one read before Close and one after reopening; a cache that survived Close
    // would leave it at 1.
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "current_date"), 2);

    storage.FixServerDate(testDay);
    storage.Close();
    EXPECT_EQ(storage.ServerDate(), testDay);  // the test date survives Close
}

TEST_F(IbxModelsStorageTest, ServerDateCacheEndsBeforeTheServersMidnight)
{
    ScriptedDateStorage storage;
    double now = 45000.25;
    // The lambda holds now by reference, so changing the variable moves the storage's clock. No
    // connection is opened, because the overridden read never touches a database.
    storage.LocalClock = [&] { return qor::DateTime(now); };

    // Read at noon server time: trusted while the local clock moves less
    // than 0.97 - 0.5 of a day.
    storage.ServerDate();
    // 0.46 of a day is just under the limit of 0.47, so the first date is still served.
    now += 0.46;
    storage.ServerDate();
    EXPECT_EQ(storage.reads, 1);
    // The clock is now 0.48 past the first read, beyond 0.47, which forces read number two and so
    // 3 March.
    now += 0.02;
    EXPECT_EQ(storage.ServerDate(), qor::DateTime::fromDate(2026, 3, 3));
    EXPECT_EQ(storage.reads, 2);

    // Read at 23:30 server time: the limit is negative, every call reads.
    storage.serverTime = 23.5 / 24;
    // A full day makes the cached date stale and causes read three. That read sets a limit of 0.97
    // - 0.979, about -0.009, so even zero elapsed time is too much and the next call is read four.
    now += 1;
    storage.ServerDate();
    storage.ServerDate();
    EXPECT_EQ(storage.reads, 4);
}

TEST_F(IbxModelsStorageTest, QueriesStartTheDefaultTransactionAndAutoStopRollsItBack)
{
    TQorIbxModelsStorage storage;
    pointAtDatabase(storage);
    storage.Open();

    // A colon inside a literal is no parameter.
    auto a = storage.CreateQuery();
    a->prepare("select 'a:b :c' from rdb$database");
    a->open();
    EXPECT_EQ(a->field(0).asString(), "a:b :c");
    EXPECT_TRUE(storage.Transaction().inTransaction());

    // Uncommitted work in the default transaction goes with the auto-stop.
    auto insert = storage.CreateQuery();
    insert->prepare("insert into T (ID, NAME) values (1, 'x')");
    insert->execute();
    auto b = storage.CreateQuery();
    b->prepare("select count(*) from T");
    b->open();
    // The row is visible here because the insert and this count share the default transaction.
    EXPECT_EQ(b->field(0).asInt32(), 1);
    a->close();
    EXPECT_TRUE(storage.Transaction().inTransaction());  // b is still open
    b.reset();                                           // destroying an open query closes it
    // Closing the last open query triggers the rollback. The insert was only executed, not opened,
    // so it does not hold the transaction.
    EXPECT_FALSE(storage.Transaction().inTransaction());
    EXPECT_EQ(committedRows(storage), 0);

    // Queries in a transaction of their own leave the default one alone.
    storage.SetAutoStopAction(TAutoStopAction::saNone);
    a->open();
    a->close();
    EXPECT_TRUE(storage.Transaction().inTransaction());
    // With saNone the transaction outlives its queries and has to be ended by hand, or the check
    // after the next block would find it still running.
    storage.Transaction().commit();
    storage.SetAutoStopAction(TAutoStopAction::saRollback);
    auto own = storage.CreateTransaction();
    own->start();
    auto c = storage.CreateQuery(own.get());
    c->prepare("select 1 from rdb$database");
    c->open();
    c->close();
    EXPECT_TRUE(own->inTransaction());
    EXPECT_FALSE(storage.Transaction().inTransaction());
    own->commit();
}

TEST_F(IbxModelsStorageTest, IdleDefaultTransactionIsRolledBackAndLogged)
{
    TQorIbxModelsStorage storage;
    pointAtDatabase(storage);
    storage.Open();
    storage.SetTransactionIdleTimer(300);

    auto insert = storage.CreateQuery();
    insert->prepare("insert into T (ID, NAME) values (1, 'pending')");
    insert->execute();
    ASSERT_TRUE(storage.Transaction().inTransaction());

    // Activity keeps it alive.
    auto probe = storage.CreateQuery();
    probe->prepare("select 1 from rdb$database");
    // Otherwise closing the probe would roll the transaction back through auto-stop, and the idle
    // timer would never be what ends it.
    storage.SetAutoStopAction(TAutoStopAction::saNone);
    // Eight rounds of 60 ms come to about 480 ms, more than the 300 ms timeout, so the transaction
    // survives only if each probe restarts the countdown.
    for (int i = 0; i < 8; ++i) {
        spinEventLoop(60);
        probe->open();
        probe->close();
    }
    EXPECT_TRUE(storage.Transaction().inTransaction());
    // The search text must match the logged wording letter for letter; with any other spelling
    // this check would pass whatever was logged.
    EXPECT_EQ(log().find("Idel Timout"), std::string::npos);

    ASSERT_TRUE(waitFor([&] { return !storage.Transaction().inTransaction(); }, 5000));
    EXPECT_EQ(committedRows(storage), 0);
    EXPECT_NE(log().find("Transaction rolled back automatically due to Idel Timout.  Transaction Idle Timeout set to "
                         "300 ms"),
              std::string::npos)
        << log();
    // The transaction timeout ends only the transaction; the connection stays.
    EXPECT_TRUE(storage.Active());
}

TEST_F(IbxModelsStorageTest, IdleDatabaseIsClosedWithItsCachesAndLogged)
{
    // Before the storage: its close at the end still traces into it.
    std::vector<fb::TraceEvent> trace;
    TQorIbxModelsStorage storage;
    pointAtDatabase(storage);
    storage.Open();
    storage.ServerDate();
    // The transaction timeout keeps its default of 300000 ms, so the rollback logged below comes
    // from closing the idle database, not from the transaction's own timer.
    storage.SetDatabaseIdleTimer(150);
    auto insert = storage.CreateQuery();
    insert->prepare("insert into T (ID, NAME) values (1, 'pending')");
    insert->execute();

    ASSERT_TRUE(waitFor([&] { return !storage.Active(); }, 5000));
    const std::string text = log();
    const auto tr = text.find("Transaction rolled back automatically due to Idel Timout.");
    const auto db =
        text.find("Database disconnected automatically due to Idel Timout.  Database Idle Timeout set to 150 ms");
    EXPECT_NE(tr, std::string::npos) << text;
    EXPECT_NE(db, std::string::npos) << text;
    // The rollback has to be logged before the disconnect, as the transaction lives on that
    // connection.
    EXPECT_LT(tr, db);

    // Caches went with the connection: a reopen reads a fresh id.
    storage.OnSqlTrace = [&](const fb::TraceEvent& e) { trace.push_back(e); };
    storage.SetDatabaseIdleTimer(0);
    storage.Open();
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "current_connection"), 1);
    storage.ServerDate();
    EXPECT_EQ(countTrace(trace, fb::TraceKind::Execute, "current_date"), 1);
    EXPECT_EQ(committedRows(storage), 0);
}

TEST_F(IbxModelsStorageTest, IdleHandlersWithoutASenderNameTheStorage)
{
    TQorIbxModelsStorage storage;
    // Called directly on a storage that was never opened. Without a sender the message gains the
    // storage's name, and it quotes the default timeouts.
    storage.TransactionIdleExpired(nullptr);
    storage.DatabaseIdleExpired(nullptr);
    const std::string text = log();
    EXPECT_NE(text.find("Transaction rolled back automatically due to Idel Timout.  TQorIbxModelsStorage "
                        "Database.Transaction Idle Timeout set to 300000 ms"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Database disconnected automatically due to Idel Timout.  TQorIbxModelsStorage Database "
                        "Idle Timeout set to 2147483647 ms"),
              std::string::npos)
        << text;
}

TEST_F(IbxModelsStorageTest, DestroyingTheStorageNeitherCommitsNorLogs)
{
    {
        TQorIbxModelsStorage storage;
        pointAtDatabase(storage);
        storage.Open();
        storage.SetTransactionIdleTimer(50);
        auto insert = storage.CreateQuery();
        insert->prepare("insert into T (ID, NAME) values (1, 'pending')");
        insert->execute();
        auto select = storage.CreateQuery();
        select->prepare("select ID from T");
        select->open();
        // The queries outlive the storage safely.
    }
    // 120 ms exceeds the 50 ms timeout, so a timer that outlived its storage would fire here and
    // leave a log entry.
    spinEventLoop(120);
    EXPECT_EQ(log(), "");
    TQorIbxModelsStorage check;
    pointAtDatabase(check);
    check.Open();
    EXPECT_EQ(committedRows(check), 0);
}

// Qt's warnings while the guard lives.
class QtWarningsRecorder {
public:
    QtWarningsRecorder() { previous_ = qInstallMessageHandler(&QtWarningsRecorder::record); }
    ~QtWarningsRecorder() { qInstallMessageHandler(previous_); }
    static std::vector<std::string> Taken()
    {
        // Returns a copy made under the lock, so callers can loop over it while other threads keep
        // logging.
        std::lock_guard<std::mutex> lock(mutex());
        return messages();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }
    static void record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        messages().push_back(text.toStdString());
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(IbxModelsStorageTest, AStorageOnAThreadWithoutAnEventLoopStartsNoIdleTimers)
{
    QtWarningsRecorder recorder;
    // -1 cannot be a row count, so it shows that the worker never got as far as counting.
    int rows = -1;
    bool idleActive = true;
    // A worker thread with no event loop, as a command-line tool's: every
    // statement would otherwise try to start the idle timers and warn.
    std::thread worker([&] {
        TQorIbxModelsStorage storage;
        pointAtDatabase(storage);
        storage.SetTransactionIdleTimer(50);
        storage.SetDatabaseIdleTimer(1000);
        storage.Open();
        auto insert = storage.CreateQuery();
        insert->prepare("insert into T (ID, NAME) values (1, 'worker')");
        // T has no key, so the same prepared row can be inserted 20 times.
        for (int i = 0; i < 20; ++i) insert->execute();
        storage.Transaction().commit();
        rows = committedRows(storage);
        idleActive = storage.TransactionIdleTimer() == 50 && storage.DatabaseIdleTimer() == 1000;
    });
    // Joining first makes the worker's writes to rows and idleActive visible here and guarantees
    // that its storage is already destroyed.
    worker.join();
    EXPECT_EQ(rows, 20);
    EXPECT_TRUE(idleActive);
    for (const std::string& message : QtWarningsRecorder::Taken())
        EXPECT_EQ(message.find("Timer"), std::string::npos) << message;
}

TEST_F(IbxModelsStorageTest, TraceNeverCarriesAPassword)
{
    // Before the storage: its close at the end still traces into it.
    std::vector<fb::TraceEvent> trace;
    TQorIbxModelsStorage storage;
    pointAtDatabase(storage);
    storage.OnSqlTrace = [&](const fb::TraceEvent& e) { trace.push_back(e); };
    storage.Open();
    auto q = storage.CreateQuery();
    q->prepare("select 'PASSWORD secret' from rdb$database");
    q->open();
    q->close();
    auto bad = storage.CreateQuery();
    // The statement fails, yet its text must be hidden in the trace as well; it also uses the
    // lower-case word, where the first query has it in capitals.
    EXPECT_THROW(bad->prepare("select password 'secret2' from nowhere"), fb::Error);

    int hidden = 0;
    for (const auto& e : trace) {
        EXPECT_EQ(e.text.find("secret"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("masterkey"), std::string::npos) << e.text;
        // Counting the replacement text proves that the events were traced with hidden text rather
        // than left out, which the searches above could not tell apart.
        if (e.text == TQorIbxModelsStorage::HiddenTraceText) ++hidden;
    }
    EXPECT_GE(hidden, 3);  // prepare, execute and the failed prepare at least
}
