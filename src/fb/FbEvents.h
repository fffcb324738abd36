#pragma once
// Database events (POST_EVENT) for a list of names on one attachment. The
// client library reports counts on a thread of its own; a worker of this
// listener turns them into increments per name, queues them for the caller
// and registers again for the next round. The caller drains the queue on its
// own thread (takePending), prompted by the onPending callback (which runs on
// the worker thread: marshal it, e.g. with a queued invocation) or by waiting.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FbAttachment.h"

namespace fb {

struct EventCount {
    std::string name;
    int count = 0;  // occurrences since the previous report
};

class EventListener {
public:
    explicit EventListener(Attachment& attachment, std::vector<std::string> names = {});
    ~EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    // Takes effect at the next registerEvents.
    void setNames(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }

    // Starts listening (names are case-sensitive, as posted). Raises fb::Error
    // when the attachment is not connected or the server refuses.
    void registerEvents();
    // Stops listening; pending counts stay until taken. Nothing when not
    // registered. Disconnecting the attachment does this too.
    void unregisterEvents();
    bool isRegistered() const { return registered_; }

    // Runs on the worker thread after new counts were queued.
    void setOnPending(std::function<void()> callback);
    // Thread-safe: the queued counts, oldest first; the queue is emptied.
    std::vector<EventCount> takePending();
    // Thread-safe: waits until counts are queued or the time is up.
    bool waitForPending(std::chrono::milliseconds timeout);

    struct Shared;

private:
    std::shared_ptr<detail::AttachmentCore> core_;
    std::vector<std::string> names_;
    std::shared_ptr<Shared> shared_;
    bool registered_ = false;
};

}  // namespace fb
