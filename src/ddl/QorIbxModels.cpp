#include "QorIbxModels.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <algorithm>
#include <exception>

#include "QorDebug.h"

namespace qoribx {

// The default transaction's auto-stop, shared with the queries the storage
// made so that a query may outlive the storage.
struct AutoStopWatch {
    fb::Transaction* transaction = nullptr;  // null once the storage is gone
    TAutoStopAction action = TAutoStopAction::saRollback;
    std::vector<const TQorIbxQuery*> queries;

    // A query that was open has closed: roll back when it was the last open
    // query of the default transaction.
    void Closed(const TQorIbxQuery& query)
    {
        if (!transaction || action != TAutoStopAction::saRollback) return;
        if (query.transaction() != transaction || !transaction->inTransaction()) return;
        for (const TQorIbxQuery* q : queries)
            if (q != &query && q->transaction() == transaction && q->isOpen()) return;
        transaction->rollback();
    }
};

}  // namespace qoribx

namespace {

constexpr double DateCacheEnd = 0.97;  // the part of a server day a read date is trusted for

std::string joinLines(const std::vector<std::string>& lines)
{
    // Lines as a statement editor holds them: each followed by CR LF.
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

fb::TransactionOptions platformDefaultOptions()
{
    // A transaction with no parameters of its own: snapshot, wait, write.
    fb::TransactionOptions options;
    options.isolation = fb::TransactionOptions::Isolation::Concurrency;
    options.wait = true;
    return options;
}

}  // namespace

// ---------------------------------------------------------------------------
// TQorIbxQuery

TQorIbxQuery::TQorIbxQuery(fb::Attachment& database, fb::Transaction& transaction,
                           std::shared_ptr<qoribx::AutoStopWatch> watch)
    : fb::Statement(database, &transaction), watch_(std::move(watch))
{
    watch_->queries.push_back(this);
}

TQorIbxQuery::~TQorIbxQuery()
{
    try {
        close();
    } catch (const std::exception& e) {
        WriteLog(std::string("Automatic rollback after closing a query failed: ") + e.what());
    }
    auto& qs = watch_->queries;
    qs.erase(std::remove(qs.begin(), qs.end(), this), qs.end());
}

void TQorIbxQuery::close()
{
    const bool wasOpen = isOpen();
    fb::Statement::close();
    if (wasOpen) watch_->Closed(*this);
}

// ---------------------------------------------------------------------------
// TQorIbxModelsStorage

TQorIbxModelsStorage::TQorIbxModelsStorage()
    : LocalClock(&qor::DateTime::now),
      database_(std::make_unique<fb::Attachment>()),
      transaction_(std::make_unique<fb::Transaction>(*database_, platformDefaultOptions())),
      watch_(std::make_shared<qoribx::AutoStopWatch>())
{
    params_.dialect = 3;
    watch_->transaction = transaction_.get();
    databaseIdle_.setSingleShot(true);
    transactionIdle_.setSingleShot(true);
    QObject::connect(&databaseIdle_, &QTimer::timeout, [this] { DatabaseIdleTimeout(); });
    QObject::connect(&transactionIdle_, &QTimer::timeout, [this] { TransactionIdleTimeout(); });
    database_->setTraceHook([this](const fb::TraceEvent& event) { ConnectionActivity(event); });
}

TQorIbxModelsStorage::~TQorIbxModelsStorage()
{
    // Tearing down ends the transaction neither through the auto-stop nor
    // through the idle timer, and logs nothing.
    watch_->action = TAutoStopAction::saNone;
    transactionIdleMs_ = 0;
    databaseIdleMs_ = 0;
    transactionIdle_.stop();
    databaseIdle_.stop();
    try {
        Close();
    } catch (const std::exception& e) {
        SendTrace(std::string("TQorIbxModelsStorage: closing the connection failed: ") + e.what());
    }
    database_->setTraceHook(nullptr);
    watch_->transaction = nullptr;
}

bool TQorIbxModelsStorage::Active() const
{
    return database_->isConnected();
}

void TQorIbxModelsStorage::SetActive(bool value)
{
    if (value == Active()) return;
    if (value)
        Open();
    else
        Close();
}

void TQorIbxModelsStorage::Open()
{
    if (Active()) Close();
    database_->connect(params_);
    ConnectionID();
}

void TQorIbxModelsStorage::Close()
{
    if (!Active()) return;
    database_->disconnect();
    connectionID_ = 0;
    userName_.clear();
    dateFetchTime_ = qor::DateTime(0);
    RestartIdleTimers();
}

void TQorIbxModelsStorage::ReadSingleRow(const std::vector<std::string>& lines,
                                         const std::function<void(fb::Statement&)>& read)
{
    fb::Transaction transaction(*database_, platformDefaultOptions());
    transaction.start();
    try {
        fb::Statement query(transaction);
        query.prepare(joinLines(lines));
        query.open();
        read(query);
        query.close();
    } catch (...) {
        // The short transaction is committed whatever happened; the read's
        // own error is the one the caller sees.
        try {
            transaction.commit();
        } catch (...) {
        }
        throw;
    }
    transaction.commit();
}

int32_t TQorIbxModelsStorage::ConnectionID()
{
    if (connectionID_ != 0) return connectionID_;
    int32_t id = 0;
    ReadSingleRow({"select current_connection", "  from rdb$database "},
                  [&](fb::Statement& q) { id = q.field(0).asInt32(); });
    connectionID_ = id;
    return connectionID_;
}

std::string TQorIbxModelsStorage::ConnectedUser()
{
    if (!userName_.empty()) return userName_;
    std::string name;
    ReadSingleRow({"select user from RDB$DATABASE"}, [&](fb::Statement& q) { name = q.field(0).asString(); });
    userName_ = name;
    return userName_;
}

void TQorIbxModelsStorage::ReadServerDate(qor::DateTime& date, double& timeOfDay)
{
    ReadSingleRow({"select current_date, current_time from RDB$DATABASE"}, [&](fb::Statement& q) {
        date = q.field(0).asDateTime();
        timeOfDay = q.field(1).asDateTime().days();
    });
}

qor::DateTime TQorIbxModelsStorage::ServerDate()
{
    if (testDate_.days() != 0) return testDate_;
    if (dateFetchTime_.days() != 0 && LocalClock() - dateFetchTime_ < dateCacheLimit_) return cachedServerDate_;
    dateFetchTime_ = qor::DateTime(0);
    qor::DateTime date;
    double timeOfDay = 0;
    ReadServerDate(date, timeOfDay);
    cachedServerDate_ = date;
    dateFetchTime_ = LocalClock();
    dateCacheLimit_ = DateCacheEnd - timeOfDay;
    return cachedServerDate_;
}

qor::DateTime TQorIbxModelsStorage::ServerTimeStamp()
{
    qor::DateTime stamp;
    ReadSingleRow({"select current_timestamp from RDB$DATABASE"},
                  [&](fb::Statement& q) { stamp = q.field(0).asDateTime(); });
    return stamp;
}

std::unique_ptr<TQorIbxQuery> TQorIbxModelsStorage::CreateQuery(fb::Transaction* transaction)
{
    return std::make_unique<TQorIbxQuery>(*database_, transaction ? *transaction : *transaction_, watch_);
}

std::unique_ptr<fb::Transaction> TQorIbxModelsStorage::CreateTransaction()
{
    return std::make_unique<fb::Transaction>(*database_, platformDefaultOptions());
}

TAutoStopAction TQorIbxModelsStorage::AutoStopAction() const
{
    return watch_->action;
}

void TQorIbxModelsStorage::SetAutoStopAction(TAutoStopAction action)
{
    watch_->action = action;
}

void TQorIbxModelsStorage::SetDatabaseIdleTimer(int ms)
{
    databaseIdleMs_ = std::max(ms, 0);
    RestartIdleTimers();
}

void TQorIbxModelsStorage::SetTransactionIdleTimer(int ms)
{
    transactionIdleMs_ = std::max(ms, 0);
    RestartIdleTimers();
}

void TQorIbxModelsStorage::ConnectionActivity(const fb::TraceEvent& event)
{
    if (OnSqlTrace) {
        if (event.sensitive || fb::carriesPassword(event.text))
            OnSqlTrace(fb::TraceEvent{event.kind, HiddenTraceText, true});
        else
            OnSqlTrace(event);
    }
    // A thread that borrows the connection for a transaction of its own does
    // not touch the main thread's timers.
    if (QThread::currentThread() == transactionIdle_.thread()) RestartIdleTimers();
}

void TQorIbxModelsStorage::RestartIdleTimers()
{
    // A timer runs only in its own thread's event loop: without one (a
    // command-line tool, a thread with no loop) or from another thread the
    // idle timers are neither started nor stopped.
    const QThread* owner = databaseIdle_.thread();
    if (QThread::currentThread() != owner || !QAbstractEventDispatcher::instance(const_cast<QThread*>(owner))) return;
    if (databaseIdleMs_ > 0 && database_->isConnected())
        databaseIdle_.start(databaseIdleMs_);
    else
        databaseIdle_.stop();
    if (transactionIdleMs_ > 0 && transaction_->inTransaction())
        transactionIdle_.start(transactionIdleMs_);
    else
        transactionIdle_.stop();
}

void TQorIbxModelsStorage::TransactionIdleTimeout()
{
    if (!transaction_->inTransaction()) return;
    try {
        // Whatever the transaction holds that was not committed is undone here.
        transaction_->rollback();
    } catch (const std::exception& e) {
        WriteLog(std::string("Transaction idle rollback failed: ") + e.what());
        return;
    }
    TransactionIdleExpired(transaction_.get());
}

void TQorIbxModelsStorage::DatabaseIdleTimeout()
{
    if (!database_->isConnected()) return;
    // Disconnecting rolls back the default transaction: say so first.
    if (transaction_->inTransaction()) TransactionIdleTimeout();
    try {
        Close();
    } catch (const std::exception& e) {
        WriteLog(std::string("Database idle disconnect failed: ") + e.what());
        return;
    }
    DatabaseIdleExpired(database_.get());
}

void TQorIbxModelsStorage::DatabaseIdleExpired(fb::Attachment* sender)
{
    if (sender)
        WriteLog("Database disconnected automatically due to Idel Timout.  Database Idle Timeout set to " +
                 std::to_string(databaseIdleMs_) + " ms");
    else
        WriteLog(
            "Database disconnected automatically due to Idel Timout.  TQorIbxModelsStorage Database Idle Timeout set "
            "to " +
            std::to_string(databaseIdleMs_) + " ms");
}

void TQorIbxModelsStorage::TransactionIdleExpired(fb::Transaction* sender)
{
    if (sender)
        WriteLog("Transaction rolled back automatically due to Idel Timout.  Transaction Idle Timeout set to " +
                 std::to_string(transactionIdleMs_) + " ms");
    else
        WriteLog(
            "Transaction rolled back automatically due to Idel Timout.  TQorIbxModelsStorage "
            "Database.Transaction Idle Timeout set to " +
            std::to_string(transactionIdleMs_) + " ms");
}
