#pragma once
// Another workstation's transaction that holds rows: an attachment of its
// own runs an update and leaves it uncommitted. It lets go (rolls back)
// when destroyed, or by itself after `patience`, so that code which waits
// for the rows without limit fails its test instead of hanging it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FbAttachment.h"
#include "FbTransaction.h"

namespace crtest {

class CrHeldRows {
public:
    CrHeldRows(const fb::ConnectParams& params, const std::string& update,
               std::chrono::seconds patience = std::chrono::seconds(20))
    {
        attachment_.connect(params);
        fb::TransactionOptions options;
        options.wait = true;
        transaction_ = std::make_unique<fb::Transaction>(attachment_, options);
        transaction_->start();
        attachment_.executeImmediate(*transaction_, update);
        watchdog_ = std::thread([this, patience] {
            std::unique_lock lock(mutex_);
            if (!wake_.wait_for(lock, patience, [this] { return released_; })) expired_ = true;
            transaction_->rollback();
        });
    }
    ~CrHeldRows()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
        watchdog_.join();
        transaction_.reset();
        attachment_.disconnect();
    }
    CrHeldRows(const CrHeldRows&) = delete;
    CrHeldRows& operator=(const CrHeldRows&) = delete;

    // The rows were let go by the patience running out, not by the test.
    bool Expired()
    {
        std::lock_guard lock(mutex_);
        return expired_;
    }

private:
    fb::Attachment attachment_;
    std::unique_ptr<fb::Transaction> transaction_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    bool expired_ = false;
    std::thread watchdog_;
};

}  // namespace crtest
