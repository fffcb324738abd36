/*
 * Turns transaction options into a Firebird parameter block and drives a transaction through
 * start, commit and rollback on one attachment. A non-null handle_ is what makes the transaction
 * active: start() sets it, and end(), statementRan() and abandon() clear or replace it. The
 * attachment's core holds lists of its transactions and statements, so ending a transaction here
 * can close the cursors that statements opened in it. Server failures are traced first and then
 * thrown as Error.
 */
#include "FbTransaction.h"

#include <ibase.h>

#include "FbClient.h"
#include "FbCore.h"
#include "FbStatement.h"
#include "QorText.h"

namespace fb {

using namespace Firebird;
using detail::Status;

// Words are trimmed and lower-cased, blank ones are skipped, and a later word overrides an earlier
// one: "wait" followed by "nowait" ends with wait false. An unknown word throws, so a misspelt
// option can't pass unnoticed.
TransactionOptions TransactionOptions::fromParams(const std::vector<std::string>& params)
{
    TransactionOptions o;
    for (const std::string& param : params) {
        const std::string word = qor::LowerAscii(qor::Trimmed(param));
        if (word.empty()) continue;
        if (word == "read_committed") {
            o.isolation = Isolation::ReadCommitted;
        } else if (word == "concurrency") {
            o.isolation = Isolation::Concurrency;
        } else if (word == "consistency") {
            o.isolation = Isolation::Consistency;
        } else if (word == "rec_version") {
            o.recVersion = true;
        } else if (word == "no_rec_version") {
            o.recVersion = false;
        } else if (word == "wait") {
            o.wait = true;
        } else if (word == "nowait") {
            o.wait = false;
        } else if (word == "read") {
            o.readOnly = true;
        } else if (word == "write") {
            o.readOnly = false;
        } else if (word.rfind("lock_timeout", 0) == 0 && word.find('=') != std::string::npos) {
            // For "lock_timeout = 5" the text after "=" is " 5"; stoi skips the blank and gives 5.
            // Text that is no number, or one too large for int, becomes the same Error as an
            // unknown word.
            try {
                o.lockTimeout = std::stoi(word.substr(word.find('=') + 1));
            } catch (const std::exception&) {
                throw Error("Invalid transaction parameter \"" + word + "\"");
            }
            // A timeout has meaning only while waiting, so it switches waiting on. A "nowait"
            // further on switches it off again, and start() then leaves the timeout out.
            o.wait = true;
        } else {
            throw Error("Invalid transaction parameter \"" + word + "\"");
        }
    }
    return o;
}

Transaction::Transaction(Attachment& attachment, TransactionOptions options)
    : core_(attachment.core()), options_(options)
{
    core_->transactions.push_back(this);
}

Transaction::~Transaction()
{
    // No Error from the rollback may leave the destructor, so a failed one falls back to dropping
    // the handle.
    if (handle_) {
        try {
            rollback();
        } catch (const Error&) {
            abandon();
        }
    }
    // Statements keep a plain pointer to their transaction, which would dangle after this.
    for (Statement* s : core_->statements) s->forgetTransaction(this);
    detail::AttachmentCore::remove(core_->transactions, this);
}

void Transaction::start()
{
    if (handle_) throw Error("Transaction is active");
    IAttachment* att = core_->require();
    detail::Xpb tpb(IXpbBuilder::TPB);
    switch (options_.isolation) {
        case TransactionOptions::Isolation::ReadCommitted:
            tpb.tag(isc_tpb_read_committed);
            // The record version choice is sent for read committed only; the other levels ignore
            // recVersion.
            tpb.tag(options_.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
            break;
        case TransactionOptions::Isolation::Concurrency:
            tpb.tag(isc_tpb_concurrency);
            break;
        case TransactionOptions::Isolation::Consistency:
            tpb.tag(isc_tpb_consistency);
            break;
    }
    tpb.tag(options_.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (options_.wait && options_.lockTimeout > 0) tpb.integer(isc_tpb_lock_timeout, options_.lockTimeout);
    tpb.tag(options_.readOnly ? isc_tpb_read : isc_tpb_write);
    Status st;
    ITransaction* t = att->startTransaction(st.get(), tpb.length(), tpb.buffer());
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        core_->traceEvent(TraceKind::Error, e.message(), false);
        throw e;
    }
    // Set only after success, so a failed start leaves the transaction inactive and start() can be
    // called again.
    handle_ = t;
    core_->traceEvent(TraceKind::Transaction, "Start transaction", false);
}

void Transaction::ensureStarted()
{
    if (!handle_) start();
}

// After a failed commit handle_ stays set, so the caller can still roll back, but the cursors are
// already closed.
void Transaction::end(bool commit)
{
    if (!handle_) throw Error("Transaction is not active");
    // Cursors do not survive their transaction.
    for (Statement* s : core_->statements) s->closeCursorOf(this);
    Status st;
    if (commit)
        handle_->commit(st.get());
    else
        handle_->rollback(st.get());
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        core_->traceEvent(TraceKind::Error, e.message(), false);
        // A rollback on a lost connection leaves nothing to end.
        if (!commit && e.isConnectionLost()) abandon();
        throw e;
    }
    handle_ = nullptr;  // commit/rollback released the interface
    core_->traceEvent(TraceKind::Transaction, commit ? "Commit" : "Rollback", false);
}

void Transaction::commit()
{
    end(true);
}

void Transaction::rollback()
{
    end(false);
}

// The handle stays valid and the transaction active afterwards, so unlike end() this leaves
// cursors open.
void Transaction::commitRetaining()
{
    if (!handle_) throw Error("Transaction is not active");
    Status st;
    handle_->commitRetaining(st.get());
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        core_->traceEvent(TraceKind::Error, e.message(), false);
        throw e;
    }
    core_->traceEvent(TraceKind::Transaction, "Commit retaining", false);
}

void Transaction::rollbackRetaining()
{
    if (!handle_) throw Error("Transaction is not active");
    Status st;
    handle_->rollbackRetaining(st.get());
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        core_->traceEvent(TraceKind::Error, e.message(), false);
        throw e;
    }
    core_->traceEvent(TraceKind::Transaction, "Rollback retaining", false);
}

// Takes the handle that is current after a statement ran. The same handle changes nothing, null
// means the statement ended the transaction, and a different one takes its place.
void Transaction::statementRan(ITransaction* after)
{
    if (!handle_ || after == handle_) return;
    // Cursors do not survive their transaction; the client has already
    // dropped them, so closing only lets go of our references.
    for (Statement* s : core_->statements) s->closeCursorOf(this);
    handle_ = after;
    core_->traceEvent(TraceKind::Transaction, after ? "Transaction replaced by a statement" : "Ended by a statement",
                      false);
}

// Lets go of the interface without asking for a commit or rollback. Does nothing when there is no
// handle, so the destructor may call it after end() already has.
void Transaction::abandon()
{
    if (handle_) handle_->release();
    handle_ = nullptr;
}

}  // namespace fb
