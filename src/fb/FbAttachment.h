#pragma once
// A connection to one database: embedded (a plain path opens the file
// in-process) or through a server ("host:path", "host/port:path"). Statements
// and transactions made on it share its connection; disconnecting rolls back
// the transactions still active and releases the statements, which prepare
// again on the next connect.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "FbError.h"

namespace fb {

class Transaction;
class Statement;

namespace detail {
struct AttachmentCore;
}

// What a SQL trace writer may record. Prepare/Execute/Fetch/Statement carry
// the statement text; Connect/Transaction/Blob/Service/Misc carry a short
// description; Error carries the error message.
enum class TraceKind { Prepare, Execute, Fetch, Error, Statement, Connect, Transaction, Blob, Service, Misc };

struct TraceEvent {
    TraceKind kind;
    std::string text;
    // The text may carry a password (a statement marked sensitive, or one
    // that mentions PASSWORD): a trace writer should hide it.
    bool sensitive = false;
};
using TraceHook = std::function<void(const TraceEvent&)>;

// True when an SQL text mentions a password (case-insensitive "PASSWORD").
bool carriesPassword(std::string_view sql);

struct ConnectParams {
    // "/path/db.fdb" (embedded), "host:/path/db.fdb", "host/3050:/path/db.fdb".
    std::string database;
    std::string user;
    std::string password;  // empty: not sent
    std::string role;      // empty: not sent
    // lc_ctype: the program holds Windows-1252 bytes, passed unchanged.
    std::string charset = "ISO8859_1";
    int dialect = 3;
};

// A database string split into its parts; host empty for a local path.
struct DatabaseLocation {
    std::string host;
    std::string port;  // empty: the default port
    std::string path;
    bool isLocal() const { return host.empty(); }
};
DatabaseLocation splitDatabaseString(const std::string& database);

struct OdsVersion {
    int major = 0;
    int minor = 0;
};

class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Connects (disconnecting first when connected).
    void connect(const ConnectParams& params);
    // Creates the database file and stays connected to it. The default
    // character set applies to the columns of the new database. Forced
    // (synchronous) writes off trade safety against a crash for speed: for
    // throw-away databases such as those of tests.
    void createDatabase(const ConnectParams& params, int pageSize = 4096,
                        const std::string& defaultCharset = "ISO8859_1", bool forcedWrites = true);
    // Rolls back what is still active, releases statements and events, and
    // detaches. Nothing when not connected.
    void disconnect();
    // Drops the connected database (same clean-up as disconnect first).
    void dropDatabase();
    bool isConnected() const;
    const ConnectParams& params() const;

    // One statement in a transaction of its own, committed (rolled back when
    // it fails).
    void executeImmediate(const std::string& sql, bool sensitive = false);
    // One statement in the given transaction (started when not active).
    void executeImmediate(Transaction& transaction, const std::string& sql, bool sensitive = false);

    // gen_id(generator, step) in the given transaction; one prepared
    // statement per generator name.
    int64_t genId(Transaction& transaction, const std::string& generator, int64_t step = 1);

    // Database information of this connection.
    int attachmentId();
    OdsVersion odsVersion();
    // The server's version text, e.g. "LI-V3.0.11.33703 Firebird 3.0".
    std::string serverVersion();
    int pageSize();
    // Whether the database writes each page through to the disk at once.
    bool forcedWrites();

    // Optional SQL trace of everything this connection does. setTraceHook
    // sets (or with an empty function clears) the primary observer;
    // addTraceHook adds further ones, each removed by the id it answers.
    void setTraceHook(TraceHook hook);
    int addTraceHook(TraceHook hook);
    void removeTraceHook(int id);
    void trace(TraceKind kind, const std::string& text, bool sensitive = false) const;
    // Whether any trace observer is set (a caller may then skip building a
    // text only the trace would read).
    bool traced() const;

    const std::shared_ptr<detail::AttachmentCore>& core() const { return core_; }

private:
    std::string infoBytes(unsigned char item);
    int infoInt(unsigned char item);

    std::shared_ptr<detail::AttachmentCore> core_;
    std::map<std::string, std::unique_ptr<Statement>> generators_;
};

}  // namespace fb
