/*
 * Wraps one Firebird connection: it attaches to or creates a database, runs statements that return
 * no rows, reads generators and server information, and reports what happens to trace hooks. The
 * native handle, the connect parameters, the hooks and the lists of dependent listeners,
 * statements and transactions live in a shared core. Connecting ends an earlier connection first,
 * and both detaching and dropping make the dependents let go before the handle goes.
 */
#include "FbAttachment.h"

#include <ibase.h>

#include <cctype>

#include "FbClient.h"
#include "FbCore.h"
#include "FbEvents.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorText.h"

namespace fb {

using namespace Firebird;
using detail::Status;

namespace detail {
// Turns a missing connection into an exception, so callers can use the returned handle without a
// null check.
IAttachment* AttachmentCore::require() const
{
    if (!handle) throw Error("Database not connected");
    return handle;
}
}  // namespace detail

// Decides whether a statement text must be traced as sensitive. The search ignores ASCII case and
// word boundaries, so a column named OLD_PASSWORD counts as well: it hides too much rather than
// too little.
bool carriesPassword(std::string_view sql)
{
    static constexpr std::string_view word = "PASSWORD";
    if (sql.size() < word.size()) return false;
    for (size_t i = 0; i + word.size() <= sql.size(); ++i) {
        size_t k = 0;
        while (k < word.size() && qor::UpperAsciiChar(sql[i + k]) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

// Splits at the first colon only, so a drive letter in a remote path survives:
// "srv/3051:C:\data\a.fdb" gives host "srv", port "3051" and path "C:\data\a.fdb". Host and port
// stay empty for a local file. An empty text is local too, since the missing colon is tested
// before the first character is read.
DatabaseLocation splitDatabaseString(const std::string& database)
{
    DatabaseLocation loc;
    const size_t colon = database.find(':');
    // No colon, a leading path, or a one-letter drive ("C:\...") is a local file.
    if (colon == std::string::npos || colon <= 1 || database[0] == '/' || database[0] == '.') {
        loc.path = database;
        return loc;
    }
    std::string server = database.substr(0, colon);
    loc.path = database.substr(colon + 1);
    const size_t slash = server.find('/');
    if (slash != std::string::npos) {
        loc.port = server.substr(slash + 1);
        server.resize(slash);
    }
    loc.host = server;
    return loc;
}

namespace {

// Empty texts are left out of the parameter block instead of being sent as empty values; the
// dialect is always sent.
void fillDpb(detail::Xpb& dpb, const ConnectParams& p)
{
    if (!p.user.empty()) dpb.string(isc_dpb_user_name, p.user);
    if (!p.password.empty()) dpb.string(isc_dpb_password, p.password);
    if (!p.role.empty()) dpb.string(isc_dpb_sql_role_name, p.role);
    if (!p.charset.empty()) dpb.string(isc_dpb_lc_ctype, p.charset);
    dpb.integer(isc_dpb_sql_dialect, p.dialect);
}

}  // namespace

// The core exists before the first connect, so trace hooks can be set in time to see the attach
// itself.
Attachment::Attachment() : core_(std::make_shared<detail::AttachmentCore>()) {}

// The cached generator statements were made on this attachment, so they go first, while it is
// still connected.
Attachment::~Attachment()
{
    generators_.clear();
    try {
        disconnect();
    } catch (...) {
        // A failing detach during tear-down has no one left to tell.
    }
}

namespace {
// After an attach or create: the new handle and its parameters, or the
// traced error of the call.
void takeHandle(detail::AttachmentCore& core, Status& st, IAttachment* att, const ConnectParams& params,
                const char* verb)
{
    // Checked before the core is touched: after a failed attach the handle stays null and the
    // parameters are still those of the last successful one.
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        core.traceEvent(TraceKind::Error, e.message(), false);
        throw e;
    }
    core.handle = att;
    core.params = params;
    // Rises with each successful attach or create, so a number remembered from an earlier
    // connection no longer matches after a reconnect.
    ++core.generation;
    core.traceEvent(TraceKind::Connect, verb + params.database, false);
}
}  // namespace

// The old connection ends before the new attach is tried, so a failure here leaves the object
// disconnected, not on its former database.
void Attachment::connect(const ConnectParams& params)
{
    disconnect();
    detail::Xpb dpb(IXpbBuilder::DPB);
    fillDpb(dpb, params);
    Status st;
    IAttachment* att =
        detail::provider()->attachDatabase(st.get(), params.database.c_str(), dpb.length(), dpb.buffer());
    takeHandle(*core_, st, att, params, "Attach ");
}

void Attachment::createDatabase(const ConnectParams& params, int pageSize, const std::string& defaultCharset,
                                bool forcedWrites)
{
    disconnect();
    detail::Xpb dpb(IXpbBuilder::DPB);
    fillDpb(dpb, params);
    // A page size of zero or less, like an empty character set, leaves the choice to the server.
    if (pageSize > 0) dpb.integer(isc_dpb_page_size, pageSize);
    if (!defaultCharset.empty()) dpb.string(isc_dpb_set_db_charset, defaultCharset);
    // Forced writes are on by default in a new database, so only switching them off needs an
    // entry.
    if (!forcedWrites) dpb.integer(isc_dpb_force_write, 0);
    Status st;
    IAttachment* att =
        detail::provider()->createDatabase(st.get(), params.database.c_str(), dpb.length(), dpb.buffer());
    takeHandle(*core_, st, att, params, "Create ");
}

namespace {

// Everything made on the connection lets go of its handles before it ends.
void releaseChildren(detail::AttachmentCore& core)
{
    // Loops over a copy, so a listener that takes itself off the list while unregistering cannot
    // upset the iteration.
    for (EventListener* listener : std::vector<EventListener*>(core.listeners)) listener->unregisterEvents();
    for (Statement* s : core.statements) s->releaseHandles();
    // Work not yet committed is rolled back, never committed, when the connection ends.
    for (Transaction* t : core.transactions) {
        if (!t->inTransaction()) continue;
        try {
            t->rollback();
        } catch (const Error&) {
            // A rollback that fails, for instance on a lost connection, must not stop the
            // remaining transactions from being released.
            t->abandon();
        }
    }
}

}  // namespace

// Does nothing without a handle, so it can be called at any time. If the detach fails for a reason
// other than a lost connection, the handle is kept and the error thrown, but the dependents have
// already been released.
void Attachment::disconnect()
{
    if (!core_->handle) return;
    releaseChildren(*core_);
    Status st;
    core_->handle->detach(st.get());
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        // A connection that is already gone is as good as detached.
        if (!e.isConnectionLost()) {
            core_->traceEvent(TraceKind::Error, e.message(), false);
            throw e;
        }
        // A successful detach frees the interface by itself; after a failed one the reference is
        // still held here and has to be given back.
        core_->handle->release();
    }
    core_->handle = nullptr;
    core_->traceEvent(TraceKind::Connect, "Detach " + core_->params.database, false);
}

// Unlike a disconnect, this requires a connection. When the server refuses the drop, the
// attachment stays connected, though its open transactions are already rolled back.
void Attachment::dropDatabase()
{
    IAttachment* att = core_->require();
    releaseChildren(*core_);
    Status st;
    att->dropDatabase(st.get());
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        core_->traceEvent(TraceKind::Error, e.message(), false);
        throw e;
    }
    core_->handle = nullptr;
    core_->traceEvent(TraceKind::Connect, "Drop " + core_->params.database, false);
}

bool Attachment::isConnected() const
{
    return core_->handle != nullptr;
}

// Still answers the last successful connection's parameters after a disconnect.
const ConnectParams& Attachment::params() const
{
    return core_->params;
}

void Attachment::executeImmediate(const std::string& sql, bool sensitive)
{
    Transaction tx(*this);
    tx.start();
    executeImmediate(tx, sql, sensitive);
    // A COMMIT or ROLLBACK statement has ended it already.
    if (tx.inTransaction()) tx.commit();
}

// Starts the transaction if needed but leaves committing to the caller.
void Attachment::executeImmediate(Transaction& transaction, const std::string& sql, bool sensitive)
{
    IAttachment* att = core_->require();
    transaction.ensureStarted();
    // The caller's flag can only be raised here: passing false does not expose a text that
    // mentions a password.
    sensitive = sensitive || carriesPassword(sql);
    core_->traceEvent(TraceKind::Statement, sql, sensitive);
    Status st;
    ITransaction* after =
        att->execute(st.get(), transaction.handle(), static_cast<unsigned>(sql.size()), sql.c_str(),
                     static_cast<unsigned>(core_->params.dialect), nullptr, nullptr, nullptr, nullptr);
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        core_->traceEvent(TraceKind::Error, e.message(), sensitive);
        throw e;
    }
    // The server hands back the transaction as the statement left it, which lets the wrapper
    // notice a COMMIT or ROLLBACK run as plain SQL.
    transaction.statementRan(after);
}

// Advances the generator by the step and returns the new value; a step of 0 just reads it. One
// prepared statement is kept per upper-cased name, so "gen_a" and "GEN_A" share it.
int64_t Attachment::genId(Transaction& transaction, const std::string& generator, int64_t step)
{
    // The name goes into the SQL text, so only a plain identifier is accepted.
    bool plain = !generator.empty() && std::isalpha(static_cast<unsigned char>(generator[0]));
    for (char c : generator) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') plain = false;
    }
    if (!plain) throw Error("Invalid generator name \"" + generator + "\"");
    const std::string key = qor::UpperAscii(generator);
    auto& stmt = generators_[key];
    // The slot is filled only after the prepare succeeds, so a failed one is tried again on the
    // next call.
    if (!stmt) {
        auto s = std::make_unique<Statement>(*this, &transaction);
        s->prepare("select gen_id(" + key + ", cast(? as bigint)) from rdb$database");
        stmt = std::move(s);
    }
    // The cached statement may have last run in another caller's transaction.
    stmt->setTransaction(transaction);
    stmt->param(0u).set(step);
    stmt->execute();
    const int64_t value = stmt->field(0u).asInt64();
    stmt->close();
    return value;
}

// A reply holds the item code, a two-byte length with the low byte first, then the data. The data
// is capped at 1021 bytes, the buffer less those three.
std::string Attachment::infoBytes(unsigned char item)
{
    IAttachment* att = core_->require();
    unsigned char items[] = {item, isc_info_end};
    unsigned char buffer[1024] = {};
    Status st;
    att->getInfo(st.get(), sizeof items, items, sizeof buffer, buffer);
    st.check();
    if (buffer[0] != item) throw Error("Database information not available");
    const unsigned len = static_cast<unsigned>(isc_portable_integer(buffer + 1, 2));
    return std::string(reinterpret_cast<const char*>(buffer + 3), std::min<unsigned>(len, sizeof buffer - 3));
}

// Reads the bytes lowest first: 0, 32, 0, 0 gives 32 * 256 = 8192.
int Attachment::infoInt(unsigned char item)
{
    const std::string bytes = infoBytes(item);
    return static_cast<int>(
        isc_portable_integer(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<short>(bytes.size())));
}

int Attachment::attachmentId()
{
    return infoInt(isc_info_attachment_id);
}

OdsVersion Attachment::odsVersion()
{
    return OdsVersion{infoInt(isc_info_ods_version), infoInt(isc_info_ods_minor_version)};
}

std::string Attachment::serverVersion()
{
    // A count, then length-prefixed texts; the first names the server.
    const std::string bytes = infoBytes(isc_info_firebird_version);
    if (bytes.size() < 2) return {};
    // Byte 0 is the count and byte 1 the first text's length, so that text starts at 2.
    const size_t len = static_cast<unsigned char>(bytes[1]);
    return bytes.substr(2, len);
}

int Attachment::pageSize()
{
    return infoInt(isc_info_page_size);
}

bool Attachment::forcedWrites()
{
    return infoInt(isc_info_forced_writes) != 0;
}

// Replaces the one main hook and leaves the added ones alone; an empty hook switches it off.
void Attachment::setTraceHook(TraceHook hook)
{
    core_->trace = std::move(hook);
}

int Attachment::addTraceHook(TraceHook hook)
{
    // Numbers are not reused after a removal, so an old id cannot remove a newer hook.
    const int id = ++core_->lastTraceId;
    core_->moreTraces.emplace_back(id, std::move(hook));
    return id;
}

void Attachment::removeTraceHook(int id)
{
    auto& list = core_->moreTraces;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

void Attachment::trace(TraceKind kind, const std::string& text, bool sensitive) const
{
    core_->traceEvent(kind, text, sensitive);
}

// Lets callers skip preparing trace texts that no hook would receive.
bool Attachment::traced() const
{
    return core_->trace || !core_->moreTraces.empty();
}

}  // namespace fb
