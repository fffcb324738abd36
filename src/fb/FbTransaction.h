#pragma once
// A transaction on an attachment, with explicit parameters. Commit and
// rollback close the cursors still open in it; destroying an active
// transaction rolls it back. A COMMIT or ROLLBACK statement run in it ends it
// just as commit() or rollback() do.
#include <memory>
#include <string>
#include <vector>

#include "FbAttachment.h"

namespace Firebird {
class ITransaction;
}

namespace fb {

struct TransactionOptions {
    enum class Isolation { ReadCommitted, Concurrency, Consistency };
    Isolation isolation = Isolation::ReadCommitted;
    bool recVersion = true;  // read committed only: see the latest committed version
    bool wait = false;
    int lockTimeout = 0;  // seconds, with wait; 0: wait as long as it takes
    bool readOnly = false;

    // From parameter words as database tools write them, e.g. {"read_committed",
    // "rec_version", "nowait"}; also "concurrency", "consistency",
    // "no_rec_version", "wait", "read", "write", "lock_timeout=N". Unknown words
    // raise fb::Error.
    static TransactionOptions fromParams(const std::vector<std::string>& params);
};

class Transaction {
public:
    explicit Transaction(Attachment& attachment, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const TransactionOptions& options() const { return options_; }
    // Takes effect at the next start.
    void setOptions(const TransactionOptions& options) { options_ = options; }

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool inTransaction() const { return handle_ != nullptr; }
    // Starts when not active (statements do this before they run).
    void ensureStarted();

    // Internal: the client handle while active.
    Firebird::ITransaction* handle() const { return handle_; }
    const std::shared_ptr<detail::AttachmentCore>& core() const { return core_; }
    // Internal: forget the handle without ending it (its connection is gone).
    void abandon();
    // Internal: a statement ran on this transaction and the client handed
    // back `after`. A COMMIT or ROLLBACK statement ends the transaction (null
    // back): the client has released the handle it was given, so it is
    // forgotten, never used or released again.
    void statementRan(Firebird::ITransaction* after);

private:
    void end(bool commit);
    std::shared_ptr<detail::AttachmentCore> core_;
    TransactionOptions options_;
    Firebird::ITransaction* handle_ = nullptr;
};

}  // namespace fb
