/*
 * Turns the running totals the client reports into increments per event name. registerEvents
 * builds the parameter blocks, queues each one and starts the worker; a Callback then stores a
 * report and wakes run(), which compares it with the previous counts, fills pending and queues the
 * block again, because a registration serves for one report only. Shared holds everything the
 * threads have in common, and its mutex guards the blocks, the pending queue, the callback and the
 * stop flag. Calls into the client and into onPending are made without that mutex.
 */
#include "FbEvents.h"

#include <ibase.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "FbClient.h"
#include "FbCore.h"

namespace fb {

using namespace Firebird;

namespace {

// The client takes at most 15 names in one event block.
constexpr size_t kNamesPerBlock = 15;
// First byte of an event parameter block.
constexpr unsigned char kEpbVersion1 = 1;

// Reads four bytes, lowest first, whatever the byte order of the machine: 2, 1, 0, 0 gives 2 + 256
// = 258.
uint32_t countAt(const std::vector<unsigned char>& epb, size_t pos)
{
    return static_cast<uint32_t>(epb[pos]) | (static_cast<uint32_t>(epb[pos + 1]) << 8) |
           (static_cast<uint32_t>(epb[pos + 2]) << 16) | (static_cast<uint32_t>(epb[pos + 3]) << 24);
}

}  // namespace

// Kept apart from EventListener and held by shared_ptr, so that a callback the client still
// references finds valid memory even after the listener is gone.
struct EventListener::Shared {
    struct Block {
        std::vector<std::string> names;
        std::vector<size_t> countPos;       // where each name's count sits in the buffers
        std::vector<unsigned char> queued;  // the counts we registered with
        std::vector<unsigned char> result;  // the counts the client reported
        bool fired = false;
        bool first = true;  // the first report only gives the starting counts
        IEvents* handle = nullptr;
        IEventCallback* callback = nullptr;
    };

    std::mutex mutex;
    std::condition_variable wake;  // the worker
    std::condition_variable pendingCv;
    std::deque<EventCount> pending;
    std::function<void()> onPending;
    std::vector<Block> blocks;
    bool stopping = false;
    std::thread worker;
    std::shared_ptr<detail::AttachmentCore> core;

    void run();
    void queue(size_t index);
};

namespace {

// Runs on a client thread, so it only copies the counts and wakes the worker. Its shared_ptr and
// the pointer in the block keep each other alive until unregisterEvents releases the block's
// reference.
class Callback final : public IEventCallbackImpl<Callback, CheckStatusWrapper> {
public:
    Callback(std::shared_ptr<EventListener::Shared> shared, size_t block) : shared_(std::move(shared)), block_(block) {}

    void addRef() override { ++refs_; }
    int release() override
    {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return 1;
    }
    void eventCallbackFunction(unsigned length, const ISC_UCHAR* events) override
    {
        // Without counts it only says the registration ended (cancelled or
        // released), which is no report.
        if (!events || length == 0) return;
        std::lock_guard lock(shared_->mutex);
        // A late report is dropped here: unregistering sets stopping and then empties the blocks,
        // which would leave block_ out of range.
        if (shared_->stopping || block_ >= shared_->blocks.size()) return;
        auto& b = shared_->blocks[block_];
        // Bounds the copy by our own buffer, which has the size of the block that was registered.
        const size_t n = std::min<size_t>(length, b.result.size());
        std::copy(events, events + n, b.result.begin());
        b.fired = true;
        shared_->wake.notify_all();
    }

private:
    std::shared_ptr<EventListener::Shared> shared_;
    size_t block_;
    // Starts at 1 for the reference held by the block; the client adds and releases its own.
    std::atomic<int> refs_{1};
};

}  // namespace

void EventListener::Shared::queue(size_t index)
{
    // Called without the mutex: the client may report at once, on any thread.
    std::vector<unsigned char> epb;
    IEventCallback* callback;
    {
        // Copies what the call needs, so that a callback arriving during queEvents can take the
        // mutex without a deadlock.
        std::lock_guard lock(mutex);
        epb = blocks[index].queued;
        callback = blocks[index].callback;
    }
    detail::Status st;
    IEvents* handle = core->require()->queEvents(st.get(), callback, static_cast<unsigned>(epb.size()), epb.data());
    st.check();
    std::lock_guard lock(mutex);
    blocks[index].handle = handle;
}

void EventListener::Shared::run()
{
    for (;;) {
        std::vector<size_t> fired;
        std::vector<EventCount> found;
        std::vector<IEvents*> spent;
        std::function<void()> notify;
        {
            std::unique_lock lock(mutex);
            // The predicate looks at fired before sleeping, so a report that came in while the
            // worker was busy or not yet started is not lost.
            wake.wait(lock, [&] {
                if (stopping) return true;
                for (auto& b : blocks)
                    if (b.fired) return true;
                return false;
            });
            // Stopping wins over blocks that have fired; their counts are not turned into pending
            // entries.
            if (stopping) return;
            for (size_t i = 0; i < blocks.size(); ++i) {
                auto& b = blocks[i];
                if (!b.fired) continue;
                b.fired = false;
                for (size_t k = 0; k < b.names.size(); ++k) {
                    const uint32_t before = countAt(b.queued, b.countPos[k]);
                    const uint32_t after = countAt(b.result, b.countPos[k]);
                    // Counts are totals, so the increment is the difference: 3 queued and 5
                    // reported gives 2. In the first round 0 queued and 7 reported gives nothing,
                    // and 7 becomes the starting count.
                    if (!b.first && after > before) found.push_back({b.names[k], static_cast<int>(after - before)});
                }
                b.first = false;
                // The reported totals become the base of the next registration, so posts made
                // before it is queued again still show up as a difference.
                b.queued = b.result;
                spent.push_back(b.handle);
                b.handle = nullptr;
                fired.push_back(i);
            }
            for (auto& e : found) pending.push_back(e);
            // Copied under the lock, because setOnPending may replace the function from another
            // thread meanwhile.
            if (!found.empty()) notify = onPending;
        }
        pendingCv.notify_all();  // also wakes a registration waiting for its starting counts
        // The finished registrations are spent; released outside the lock,
        // since the client may call back while releasing.
        for (IEvents* h : spent)
            if (h) h->release();
        // Called without the lock, since the callback may well call takePending, which locks the
        // same non-recursive mutex.
        if (notify) notify();
        for (size_t i : fired) {
            try {
                queue(i);
            } catch (const Error&) {
                // The connection is going away; unregistering cleans up.
            }
        }
    }
}

// Adds itself to the listeners of the connection; the destructor takes the pointer out again,
// after unregistering.
EventListener::EventListener(Attachment& attachment, std::vector<std::string> names)
    : core_(attachment.core()), names_(std::move(names)), shared_(std::make_shared<Shared>())
{
    shared_->core = core_;
    core_->listeners.push_back(this);
}

EventListener::~EventListener()
{
    unregisterEvents();
    detail::AttachmentCore::remove(core_->listeners, this);
}

void EventListener::setNames(std::vector<std::string> names)
{
    names_ = std::move(names);
}

void EventListener::setOnPending(std::function<void()> callback)
{
    std::lock_guard lock(shared_->mutex);
    shared_->onPending = std::move(callback);
}

void EventListener::registerEvents()
{
    if (registered_) return;
    core_->require();
    std::vector<Shared::Block> blocks;
    // Splits the names into blocks of at most 15: 20 names make one block of 15 and one of 5.
    for (size_t start = 0; start < names_.size(); start += kNamesPerBlock) {
        Shared::Block b;
        b.queued.push_back(kEpbVersion1);
        for (size_t i = start; i < std::min(names_.size(), start + kNamesPerBlock); ++i) {
            const std::string& name = names_[i];
            // The length is stored in a single byte, hence the limit of 255.
            if (name.empty() || name.size() > 255) throw Error("Invalid event name \"" + name + "\"");
            b.names.push_back(name);
            b.queued.push_back(static_cast<unsigned char>(name.size()));
            b.queued.insert(b.queued.end(), name.begin(), name.end());
            // Each name is laid out as length, characters and a four-byte count. For "AB" as the
            // first name the bytes are 1, 2, 'A', 'B', 0, 0, 0, 0 and its count sits at position
            // 4.
            b.countPos.push_back(b.queued.size());
            b.queued.insert(b.queued.end(), 4, 0);
        }
        b.result = b.queued;
        blocks.push_back(std::move(b));
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = false;
        shared_->blocks = std::move(blocks);
        for (size_t i = 0; i < shared_->blocks.size(); ++i) shared_->blocks[i].callback = new Callback(shared_, i);
    }
    // Set before queueing, since unregisterEvents returns at once without it and would not clean
    // up after a block that fails.
    registered_ = true;
    try {
        for (size_t i = 0; i < shared_->blocks.size(); ++i) shared_->queue(i);
    } catch (...) {
        unregisterEvents();
        throw;
    }
    // Started after all blocks are queued, so run() finds their handles stored. The raw pointer is
    // enough because the destructor joins the worker before letting go of shared_.
    shared_->worker = std::thread([s = shared_.get()] { s->run(); });
    // The first report only gives the starting counts. Waiting for it means
    // that a post committed after this call is counted, not taken for a
    // starting count.
    {
        std::unique_lock lock(shared_->mutex);
        // Gives up after five seconds without an error; the registration then stands, and the
        // starting counts are taken whenever they arrive. Without names there are no blocks and
        // the wait ends at once.
        shared_->pendingCv.wait_for(lock, std::chrono::seconds(5), [&] {
            for (const auto& b : shared_->blocks)
                if (b.first) return false;
            return true;
        });
    }
    core_->traceEvent(TraceKind::Misc, "Register events", false);
}

// Joins the worker first, so that nothing queues a block again while the handles are being
// cancelled. It must not be called from onPending, which runs on the very thread being joined.
void EventListener::unregisterEvents()
{
    if (!registered_) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    if (shared_->worker.joinable()) shared_->worker.join();
    std::vector<Shared::Block> blocks;
    {
        std::lock_guard lock(shared_->mutex);
        // Takes the blocks out under the lock and releases them outside it, as the client may call
        // back during cancel or release.
        blocks.swap(shared_->blocks);
    }
    for (auto& b : blocks) {
        if (b.handle) {
            detail::Status st;
            if (core_->handle) b.handle->cancel(st.get());
            // A successful cancel gives up the handle itself; it is released here only when the
            // cancel failed or the connection is already gone.
            if (!core_->handle || st.failed()) b.handle->release();
        }
        if (b.callback) b.callback->release();
    }
    registered_ = false;
    core_->traceEvent(TraceKind::Misc, "Unregister events", false);
}

std::vector<EventCount> EventListener::takePending()
{
    std::lock_guard lock(shared_->mutex);
    std::vector<EventCount> out(shared_->pending.begin(), shared_->pending.end());
    shared_->pending.clear();
    return out;
}

// Answers true at once when counts are already queued, and false on timeout. Nothing is removed;
// takePending does that.
bool EventListener::waitForPending(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(shared_->mutex);
    return shared_->pendingCv.wait_for(lock, timeout, [&] { return !shared_->pending.empty(); });
}

}  // namespace fb
