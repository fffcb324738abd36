#pragma once
// The model storage bound to a Firebird database: one connection and its
// default transaction, the server's identity, date and time for this
// connection, and factories for further queries and transactions on it.
//
// The default transaction starts by itself when a statement runs in it. Two
// idle timers run on the Qt event loop: after TransactionIdleTimer() ms
// without activity on the connection a started default transaction is rolled
// back and the rollback is logged; after DatabaseIdleTimer() ms the
// connection is closed and logged. With the auto-stop action saRollback, the
// default transaction is rolled back as soon as the last query made by
// CreateQuery() on it closes (brackets of the suite storage switch this off).
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorCustomModels.h"
#include "QorDateTime.h"

// What happens to the default transaction when its last query closes.
enum class TAutoStopAction { saNone, saRollback };

namespace qoribx {
struct AutoStopWatch;
}

// A forward-only query made by TQorIbxModelsStorage::CreateQuery. Closing
// it (or destroying it) lets the storage end its default transaction when
// that was the last query open on it. A colon in the SQL text is not taken
// for a parameter unless the text is prepared with fb::ParamStyle::Named.
class TQorIbxQuery : public fb::Statement {
public:
    TQorIbxQuery(fb::Attachment& database, fb::Transaction& transaction, std::shared_ptr<qoribx::AutoStopWatch> watch);
    ~TQorIbxQuery();

    // Hides fb::Statement::close so that the auto-stop check follows it.
    void close();

private:
    std::shared_ptr<qoribx::AutoStopWatch> watch_;
};

class TQorIbxModelsStorage : public TCustomModelStorage {
public:
    static constexpr int DefaultDatabaseIdleTimer = 2147483647;
    static constexpr int DefaultTransactionIdleTimer = 300000;

    TQorIbxModelsStorage();
    ~TQorIbxModelsStorage() override;
    TQorIbxModelsStorage(const TQorIbxModelsStorage&) = delete;
    TQorIbxModelsStorage& operator=(const TQorIbxModelsStorage&) = delete;

    fb::Attachment& Database() { return *database_; }
    // The connection's default transaction.
    fb::Transaction& Transaction() { return *transaction_; }
    // Where Open connects; the owner sets database, user and password first.
    void SetConnectParams(const fb::ConnectParams& params) { params_ = params; }
    const fb::ConnectParams& ConnectParams() const { return params_; }

    bool Active() const override;
    void SetActive(bool value) override;
    void ApplyUpdates() override {}
    void CancelUpdates() override {}
    void Close() override;
    void Open() override;

    // The server's id of this connection (cached while connected).
    int32_t ConnectionID();
    // The connected user's name as the server spells it (cached while connected).
    std::string ConnectedUser();
    // The server's date, cached until the server's day is nearly over; the
    // test date instead when one is set.
    qor::DateTime ServerDate();
    // Sets the test date; 0 removes it.
    void FixServerDate(qor::DateTime testDate) { testDate_ = testDate; }
    qor::DateTime TestDate() const { return testDate_; }
    // The server's current date and time, read at every call.
    qor::DateTime ServerTimeStamp();

    // A new query on the connection, in the given transaction or the default
    // one. The caller owns it.
    std::unique_ptr<TQorIbxQuery> CreateQuery(fb::Transaction* transaction = nullptr);
    // A new transaction on the connection; the caller starts, ends and owns it.
    std::unique_ptr<fb::Transaction> CreateTransaction();

    TAutoStopAction AutoStopAction() const;
    void SetAutoStopAction(TAutoStopAction action);

    // Idle timeouts in ms; 0 switches the timer off.
    int DatabaseIdleTimer() const { return databaseIdleMs_; }
    void SetDatabaseIdleTimer(int ms);
    int TransactionIdleTimer() const { return transactionIdleMs_; }
    void SetTransactionIdleTimer(int ms);

    // Called after an idle timer acted (connection closed, transaction rolled
    // back); they write the log entry.
    virtual void DatabaseIdleExpired(fb::Attachment* sender);
    virtual void TransactionIdleExpired(fb::Transaction* sender);

    // The SQL trace of this connection, every category. A text that carries
    // a password arrives replaced by HiddenTraceText.
    fb::TraceHook OnSqlTrace;
    static constexpr const char* HiddenTraceText = "<text hidden: it carries a password>";

    // The local clock of the server-date cache.
    std::function<qor::DateTime()> LocalClock;

protected:
    // One short transaction of its own reads the server's date and its time
    // of day (a fraction of a day).
    virtual void ReadServerDate(qor::DateTime& date, double& timeOfDay);

private:
    void ConnectionActivity(const fb::TraceEvent& event);
    void RestartIdleTimers();
    void DatabaseIdleTimeout();
    void TransactionIdleTimeout();
    // Runs the lines as one select in a short transaction of its own and hands
    // the first row to read.
    void ReadSingleRow(const std::vector<std::string>& lines, const std::function<void(fb::Statement&)>& read);

    fb::ConnectParams params_;
    std::unique_ptr<fb::Attachment> database_;
    std::unique_ptr<fb::Transaction> transaction_;
    std::shared_ptr<qoribx::AutoStopWatch> watch_;

    int32_t connectionID_ = 0;
    std::string userName_;
    qor::DateTime dateFetchTime_;
    double dateCacheLimit_ = 0.0;
    qor::DateTime cachedServerDate_;
    qor::DateTime testDate_;

    int databaseIdleMs_ = DefaultDatabaseIdleTimer;
    int transactionIdleMs_ = DefaultTransactionIdleTimer;
    QTimer databaseIdle_;
    QTimer transactionIdle_;
};
