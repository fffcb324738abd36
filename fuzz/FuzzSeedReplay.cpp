// Replays a fuzz target's seed folder without a fuzzing engine: every file
// of the folder, in name order, goes once to the target's entry point, as
// libFuzzer hands it a file named on its command line. The ordinary build
// links each target with this driver and CTest runs it on the committed
// seeds, so a seed that starts failing fails the suite.
//
//   <target>_seeds <seed folder>
//
// A failing seed is named on the error output: an exception that leaves the
// entry point (the internal errors a target lets through) is reported with
// its message and the remaining seeds still run; an abort (a target's failed
// check), a crash or a seed that runs too long ends the process at once with
// a failing status. The exit status is 0 only when every seed passed.
#include <cxxabi.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "QorExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Defined only by the targets that prepare something once.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The longest one seed may run; libFuzzer's limit for the slowest targets
// is 30 seconds.
constexpr unsigned kSeedSeconds = 60;

// The seed being run, for the signal handlers (written before each run).
char replaySeed[4096] = "(before the first seed)";

void replayWrite(const char* text)
{
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

extern "C" void replayFatalSignal(int signal)
{
    replayWrite("seed replay: ");
    replayWrite(replaySeed);
    replayWrite(signal == SIGALRM ? ": ran longer than the limit\n" : ": ended the process with a signal\n");
    if (signal == SIGALRM) ::_exit(3);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void replayCatchFatalSignals()
{
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGALRM}) ::signal(signal, replayFatalSignal);
}

std::string replayClassName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string readable = status == 0 && name ? name : type.name();
    std::free(name);
    return readable;
}

std::string replayMessage(const std::exception& e)
{
    // what() ends at a NUL byte that a message quoting the input holds.
    if (const auto* own = dynamic_cast<const qor::Exception*>(&e)) return own->message();
    return e.what();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argc > 0 ? argv[0] : "seed replay");
        return 2;
    }
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
        std::fprintf(stderr, "seed replay: no seed in %s\n", argv[1]);
        return 2;
    }
    replayCatchFatalSignals();
    // The target sees only the program's name, as when a fuzzer runs from
    // the current folder without arguments: the targets that confine their
    // writes then allow their scratch folder and the current folder, never
    // the seed folder.
    int initArgc = 1;
    char* initArgv[] = {argv[0], nullptr};
    char** initArgvp = initArgv;
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&initArgc, &initArgvp);

    std::vector<std::string> failed;
    for (const std::filesystem::path& seed : seeds) {
        std::snprintf(replaySeed, sizeof replaySeed, "%s", seed.c_str());
        std::ifstream in(seed, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Like libFuzzer, a buffer of exactly the input's size.
        std::unique_ptr<uint8_t[]> data(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        ::alarm(kSeedSeconds);
        try {
            LLVMFuzzerTestOneInput(data.get(), bytes.size());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "seed replay: %s: %s: %s\n", seed.c_str(), replayClassName(typeid(e)).c_str(),
                         replayMessage(e).c_str());
            failed.push_back(seed.filename().string());
        } catch (...) {
            std::fprintf(stderr, "seed replay: %s: an exception of an unknown kind\n", seed.c_str());
            failed.push_back(seed.filename().string());
        }
        ::alarm(0);
    }
    std::fprintf(stderr, "seed replay: %zu of %zu seeds passed\n", seeds.size() - failed.size(), seeds.size());
    if (failed.empty()) return 0;
    std::fprintf(stderr, "seed replay: failed:");
    for (const std::string& name : failed) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 1;
}
