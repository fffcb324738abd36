#pragma once
// What the fuzzers that run the embedded database engine share: an engine
// confined to the fuzzer's scratch folder, a process that can write nowhere
// else, and a watchdog that cancels a statement running too long.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fb {
class Attachment;
}

namespace fuzzfb {

// Points the embedded engine at a configuration of its own, written in
// `root`: databases (and their shadows, secondary and difference files)
// only inside `dataFolder`, no external tables, UDFs or other providers
// (no connection to a server, no EXECUTE STATEMENT ON EXTERNAL elsewhere),
// a security database that does not exist (no CREATE USER), lock and sort
// files inside `root`. Call before the engine's first use.
void ConfineEngine(const std::string& root, const std::string& dataFolder);

// From now on the process may create, change or remove files only below
// the given folders (and write /dev/null), and may open no TCP connection
// (Linux Landlock); reads stay free. Ends the process with a message when
// the kernel cannot restrict it: these fuzzers never run unconfined.
void ConfineWrites(const std::vector<std::string>& folders);

// Proves the confinement of every thread of the process, not only the
// caller's: Landlock binds the thread that applies it and the threads it
// makes afterwards, so a thread made before (the engine's, Qt's) would
// write freely. Each thread tries, from a signal handler of its own, to
// create `outside` (a file outside the allowed folders, whose folder the
// process could otherwise write); every one must be refused by the
// ruleset. Call with the engine at work (an attachment open), so that its
// threads are there: ends the process with a message naming a thread that
// wrote or did not answer, or when no thread beside the caller's answered.
void ProveEveryThreadConfined(const std::string& outside);

// The folders libFuzzer writes in, from its arguments: the corpus (the
// first folder argument), the artifact prefix's folder (the current folder
// without one), and the temporary folder while it merges corpora.
std::vector<std::string> FuzzerOutputFolders(int argc, char** argv);

// Cancels the statement an attachment runs once it has run longer than the
// limit; armed around each input.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(fb::Attachment& attachment, std::chrono::milliseconds limit);
    void Disarm();
    // Whether the last armed period ended with a cancel.
    bool Fired() const { return fired_; }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    fb::Attachment* attachment_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    bool stop_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace fuzzfb
