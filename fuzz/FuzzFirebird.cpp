/*
 * Shuts an embedded Firebird engine and the process around it into a few folders, checks that this
 * took hold, and cancels statements that run too long. ConfineEngine writes a configuration and
 * points the engine at it through the environment, so it must come before the engine starts.
 * FuzzerOutputFolders finds the folders a fuzzing run needs, in the form ConfineWrites takes;
 * ConfineWrites has the kernel refuse writes elsewhere, and ProveEveryThreadConfined makes the
 * threads attempt one. Watchdog's own thread shares the armed attachment and its deadline with the
 * caller under one mutex.
 */
#include "FuzzFirebird.h"

#include <fcntl.h>
#include <ibase.h>
#include <linux/landlock.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "FbAttachment.h"
#include "FbClient.h"
#include "FbCore.h"

namespace fuzzfb {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fuzzFirebirdFail(const std::string& message)
{
    // _Exit skips destructors and exit handlers, so no engine code runs on the way out; stderr is
    // unbuffered, so the message still appears.
    std::fprintf(stderr, "fuzzer confinement: %s\n", message.c_str());
    std::_Exit(2);
}

// The engine's own files the configuration of the scratch folder uses.
constexpr const char* kFirebirdFiles = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

// The rule set of the kernel's interface, with the fields of its later
// versions (the installed headers may be older than the kernel).
struct FuzzRulesetAttr {
    __u64 handled_access_fs;
    __u64 handled_access_net;
};

// A ruleset denies the rights it handles unless a rule grants them. No read right is listed, which
// is why reads stay free.
constexpr __u64 kFsWriteRights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                 LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                                 LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                                 LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                                 LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
constexpr __u64 kFsRefer = 1ULL << 13;     // version 2
constexpr __u64 kFsTruncate = 1ULL << 14;  // version 3
constexpr __u64 kNetBindTcp = 1ULL << 0;   // version 4
constexpr __u64 kNetConnectTcp = 1ULL << 1;

void fuzzFirebirdWrite(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::trunc);
    out << text;
    // The flush brings out a write error still hidden in the buffer; a failed open shows here too,
    // as the stream is then already in a failed state.
    if (!out.flush()) fuzzFirebirdFail("cannot write " + file.string());
}

// The answer of the thread probed last: what its attempt to create the
// probe's file gave (0 made, else the error number).
constexpr int kProbeUnanswered = -1;
std::atomic<int> probeAnswer{kProbeUnanswered};
const char* probeFile = nullptr;

extern "C" void fuzzFirebirdProbeWrite(int)
{
    const int saved = errno;
    // O_EXCL makes a file already there answer EEXIST, which the caller does not accept as a
    // refusal by the ruleset.
    const int fd = ::open(probeFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    probeAnswer = fd >= 0 ? 0 : errno;
    // The handler interrupts a thread anywhere, perhaps between a failed call and its look at
    // errno, so the old value is put back.
    errno = saved;
}

std::string fuzzFirebirdThreadName(const std::string& tid)
{
    // For a thread that has ended the file cannot be read and the name stays empty, giving for
    // example "123 ()".
    std::ifstream in("/proc/self/task/" + tid + "/comm");
    std::string name;
    std::getline(in, name);
    return tid + " (" + name + ")";
}

}  // namespace

void ConfineEngine(const std::string& root, const std::string& dataFolder)
{
    const fs::path r(root);
    fs::create_directories(r / "lock");
    fs::create_directories(r / "tmp");
    fs::create_directories(r / "intl");
    fs::create_directories(dataFolder);
    // The character sets' module is found below the configuration's root
    // and must lie there itself (a link to it is not taken).
    std::error_code ec;
    fs::copy_file(fs::path(kFirebirdFiles) / "intl/libfbintl.so", r / "intl/libfbintl.so",
                  fs::copy_options::skip_existing, ec);
    // Failures go to ec instead of being thrown, so links left by an earlier call in the same root
    // do not stop this one.
    fs::create_symlink(fs::path(kFirebirdFiles) / "plugins", r / "plugins", ec);
    fs::create_symlink(fs::path(kFirebirdFiles) / "firebird.msg", r / "firebird.msg", ec);
    fs::create_symlink(fs::path(kFirebirdFiles) / "plugins.conf", r / "plugins.conf", ec);
    fuzzFirebirdWrite(r / "databases.conf", "");
    fuzzFirebirdWrite(r / "firebird.conf", "DatabaseAccess = Restrict " + dataFolder +
                                               "\n"
                                               "ExternalFileAccess = None\n"
                                               "UdfAccess = None\n"
                                               "Providers = Engine12\n"
                                               "RemoteAccess = false\n"
                                               "SecurityDatabase = " +
                                               (fs::path(dataFolder) / "no-security-database.fdb").string() +
                                               "\n"
                                               "TempDirectories = " +
                                               (r / "tmp").string() + "\n");
    ::setenv("FIREBIRD", root.c_str(), 1);
    ::setenv("FIREBIRD_LOCK", (r / "lock").c_str(), 1);
    ::setenv("FIREBIRD_TMP", (r / "tmp").c_str(), 1);
}

void ConfineWrites(const std::vector<std::string>& folders)
{
    // With this flag and no attributes the call makes no ruleset but returns the interface
    // version, or -1 where Landlock is missing or disabled.
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) fuzzFirebirdFail("the kernel offers no Landlock; this fuzzer does not run without it");
    __u64 fsRights = kFsWriteRights;
    // A kernel rejects a ruleset naming rights it does not know, so the newer ones are added by
    // version.
    if (abi >= 2) fsRights |= kFsRefer;
    if (abi >= 3) fsRights |= kFsTruncate;
    FuzzRulesetAttr attr{fsRights, abi >= 4 ? kNetBindTcp | kNetConnectTcp : 0};
    // The size tells the kernel which fields are present: 8 bytes up to version 3, 16 from version
    // 4. No rule ever grants a network right, so the handled TCP binds and connects are all
    // refused.
    const size_t attrSize = abi >= 4 ? sizeof attr : sizeof attr.handled_access_fs;
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attr, attrSize, 0));
    if (ruleset < 0) fuzzFirebirdFail(std::string("landlock_create_ruleset: ") + std::strerror(errno));
    // Grants the rights on a path and everything below it. The path must exist already, since it
    // is named to the kernel by an open descriptor.
    auto allow = [&](const std::string& path, __u64 rights) {
        const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0) fuzzFirebirdFail("cannot open " + path);
        landlock_path_beneath_attr beneath{};
        beneath.allowed_access = rights;
        beneath.parent_fd = fd;
        if (::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) != 0)
            fuzzFirebirdFail("landlock_add_rule " + path + ": " + std::strerror(errno));
        ::close(fd);
    };
    for (const std::string& folder : folders) allow(folder, fsRights);
    // Only rights that apply to a file may be given here; the kernel refuses a rule with folder
    // rights on something that is no folder.
    allow("/dev/null", LANDLOCK_ACCESS_FS_WRITE_FILE | (abi >= 3 ? kFsTruncate : 0));
    // Without this flag the kernel lets only a privileged process restrict itself.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) fuzzFirebirdFail("PR_SET_NO_NEW_PRIVS");
    // Comes after all the rules, because rules added later would not reach the restriction in
    // force. It cannot be lifted again.
    if (::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        fuzzFirebirdFail(std::string("landlock_restrict_self: ") + std::strerror(errno));
    ::close(ruleset);
}

void ProveEveryThreadConfined(const std::string& outside)
{
    const int probeSignal = SIGRTMIN + 5;
    struct sigaction probe {};
    struct sigaction previous {};
    probe.sa_handler = fuzzFirebirdProbeWrite;
    // Lets restartable system calls the signal interrupts in engine threads go on instead of
    // failing with EINTR.
    probe.sa_flags = SA_RESTART;
    sigemptyset(&probe.sa_mask);
    if (::sigaction(probeSignal, &probe, &previous) != 0) fuzzFirebirdFail("sigaction for the thread probe");
    probeFile = outside.c_str();
    int refused = 0;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        const std::string tid = task.path().filename().string();
        // Threads are probed one after another, so a single shared answer is enough; it must be
        // reset before the signal goes out.
        probeAnswer = kProbeUnanswered;
        if (::syscall(SYS_tgkill, ::getpid(), std::stoi(tid), probeSignal) != 0) continue;  // gone meanwhile
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (probeAnswer == kProbeUnanswered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int answer = probeAnswer;
        if (answer == kProbeUnanswered) {
            std::error_code ec;
            if (!fs::exists(task.path(), ec)) continue;  // ended before it answered
            fuzzFirebirdFail("thread " + fuzzFirebirdThreadName(tid) + " did not answer the write probe");
        }
        if (answer == 0) fuzzFirebirdFail("thread " + fuzzFirebirdThreadName(tid) + " could write " + outside);
        // An error such as ENOENT would say nothing about the ruleset, so only EACCES counts.
        if (answer != EACCES)
            fuzzFirebirdFail("thread " + fuzzFirebirdThreadName(tid) + " was refused " + outside +
                             " for another reason than the ruleset: " + std::strerror(answer));
        ++refused;
    }
    ::sigaction(probeSignal, &previous, nullptr);
    // The caller's own thread is in the list and counts as one, so 1 means that no other thread
    // was tested.
    if (refused < 2) fuzzFirebirdFail("the write probe reached no thread beside the caller's");
    std::fprintf(stderr, "fuzzer confinement: %d threads refused a file at %s\n", refused, outside.c_str());
}

std::vector<std::string> FuzzerOutputFolders(int argc, char** argv)
{
    std::vector<std::string> folders;
    bool corpus = false, artifacts = false, merging = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-artifact_prefix=", 0) == 0) {
            fs::path prefix(arg.substr(17));
            // A prefix may end in the start of a file name: "out/crash-" gives the folder "out",
            // while "out/" is taken whole.
            folders.push_back(fs::absolute(prefix.has_filename() ? prefix.parent_path() : prefix).string());
            artifacts = true;
        } else if (arg.rfind("-exact_artifact_path=", 0) == 0) {
            folders.push_back(fs::absolute(fs::path(arg.substr(21))).parent_path().string());
            artifacts = true;
        } else if (arg.rfind("-merge=1", 0) == 0 || arg.rfind("-set_cover_merge=1", 0) == 0) {
            merging = true;
        } else if (arg.rfind("-", 0) != 0 && !corpus && fs::is_directory(arg)) {
            // Only the first folder counts as the corpus; further folder arguments get no write
            // access through this list.
            folders.push_back(fs::absolute(arg).string());
            corpus = true;
        }
    }
    if (!artifacts) folders.push_back(fs::current_path().string());
    if (merging) folders.push_back(fs::temp_directory_path().string());
    return folders;
}

// thread_ is the last member declared, so the mutex, condition and flags exist before run() uses
// them.
Watchdog::Watchdog() : thread_([this] { run(); }) {}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the change cannot fall between run()'s test of stop_ and its
        // wait, where the wake-up would be lost.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Watchdog::Arm(fb::Attachment& attachment, std::chrono::milliseconds limit)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the address is kept, so the attachment must live until Disarm.
        attachment_ = &attachment;
        deadline_ = std::chrono::steady_clock::now() + limit;
        fired_ = false;
    }
    // The thread may be waiting without a limit or for an older deadline and must take up the new
    // one.
    wake_.notify_all();
}

void Watchdog::Disarm()
{
    // run() holds this mutex while it cancels, so once Disarm returns no cancel is under way and
    // the attachment is no longer touched. No wake-up is needed: at the old deadline the thread
    // finds no attachment and waits again.
    std::lock_guard<std::mutex> lock(mutex_);
    attachment_ = nullptr;
}

void Watchdog::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (!attachment_) {
            wake_.wait(lock);
            continue;
        }
        if (wake_.wait_until(lock, deadline_) != std::cv_status::timeout || !attachment_) continue;
        // Arm may have set a later deadline between the timeout and the retaking of the mutex; the
        // new statement must not be cancelled for the old one.
        if (std::chrono::steady_clock::now() < deadline_) continue;
        // Past the limit: cancel what runs now, and again a little later
        // should the script go on to another long statement.
        if (Firebird::IAttachment* handle = attachment_->core()->handle) {
            Firebird::IMaster* master = Firebird::fb_get_master_interface();
            Firebird::CheckStatusWrapper status(master->getStatus());
            handle->cancelOperation(&status, fb_cancel_raise);
            status.dispose();
        }
        fired_ = true;
        // With a limit of 1000 ms, cancels come at about 1000, 1200 and 1400 ms, until Disarm or a
        // new Arm.
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    }
}

}  // namespace fuzzfb
