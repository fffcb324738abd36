// The patch download: a 50 MB patch from the tests' HTTP server on
// 127.0.0.1 through the update check's download (worker thread, progress
// queued to the event loop, status window stand-in), against a plain
// libcurl transfer of the same address into a file in the same process;
// and a transfer cut at 60 % and resumed: how much of the patch is sent
// again.
//
//   download_bench [--runs=3] [--mb=50]
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "QorHttpTestServer.h"
#include "QorPatchFinderDM.h"

namespace fs = std::filesystem;

namespace {

int downloadRuns = 3;
int downloadMb = 50;
// One entry per iteration, filled by BM_DownloadRun and printed by main after the benchmark
// library has finished.
std::vector<std::map<std::string, double>> downloadFigures;

// Takes the place of the status window: it keeps the last percentage, which must end at 100, and
// counts the progress calls. It never reports a cancel, so the transfer runs to its end.
struct DownloadBenchStatus : IQorPatchStatus {
    void ShowStatusText(const std::string&) override {}
    void ShowTransferProgress(int percent, std::int64_t, std::int64_t) override
    {
        last = percent;
        ++calls;
    }
    void SetShowProgress(bool) override {}
    bool Cancelled() const override { return false; }
    int last = 0;
    int calls = 0;
};

// A steady clock, so that a change of the system time cannot distort a transfer. Wall time is
// needed because much of a download is waiting.
double downloadNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// libcurl expects the number of bytes handled and aborts the transfer on any other value; fwrite
// returns items, hence the multiplication by size.
size_t downloadPlainWrite(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The baseline: one blocking transfer on the calling thread. Closing the file is part of the timed
// call, so buffered data is written out within it.
void downloadPlainCurl(const std::string& url, const std::string& file)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, downloadPlainWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    std::fclose(f);
}

void BM_DownloadRun(benchmark::State& state)
{
    // The shift by 20 turns megabytes into bytes: 50 gives 52,428,800.
    std::string body(static_cast<size_t>(downloadMb) << 20, '\0');
    // Bits 24 to 31 of the product make the byte, so the content varies with the position: i = 0
    // gives 0 and i = 1 gives 0x9E.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 24);
    const fs::path dir = fs::temp_directory_path() / ("qor_download_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto size = static_cast<std::int64_t>(body.size());
    for (auto _ : state) {
        std::map<std::string, double> f;
        // A new server for each iteration, as the subtraction of `before` below expects its byte
        // count to start from nothing.
        qortest::HttpTestServer server;
        server.serve("/patch", {200, body, {}, false});
        // The cut comes after 60 %: 31,457,280 of 52,428,800 bytes.
        server.serve("/cut", {200, body, {size * 6 / 10}, false});

        double t = downloadNow();
        downloadPlainCurl(server.url("/patch"), (dir / "plain").string());
        f["plain"] = downloadNow() - t;

        TQORPatchFinderDataModule finder;
        DownloadBenchStatus status;
        finder.StatusForm = &status;
        finder.DownloadFolder = dir.string();
        finder.PatchURL = server.url("/patch");
        t = downloadNow();
        finder.FetchUrlToFile();
        f["finder"] = downloadNow() - t;
        if (fs::file_size(dir / "patch") != body.size() || status.last != 100)
            std::fprintf(stderr, "the finder's download is incomplete\n");
        f["progress calls"] = status.calls;

        // The two whole transfers so far; the server may count its last
        // block a moment after the client has it.
        const std::int64_t before = 2 * size;
        TQORPatchFinderDataModule resumer;
        resumer.DownloadFolder = dir.string();
        resumer.PatchURL = server.url("/cut");
        resumer.FetchUrlToFile();
        std::int64_t counted = -1;
        // Waits until two readings 100 ms apart agree. The start value of -1 makes sure that at
        // least one pass is made.
        while (counted != server.bodyBytesSent()) {
            counted = server.bodyBytesSent();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const std::int64_t sent = counted - before;
        const std::int64_t received = size * 6 / 10;
        // Sent again after the cut, against the remaining 40 % plus a tenth
        // of what had arrived.
        f["after cut"] = static_cast<double>(sent - received);
        // For 50 MB, 20,971,520 bytes remain and a tenth of what arrived adds 3,145,728, so
        // 24,117,248 are allowed. An exact resume gives a ratio of 0.870; starting again from the
        // first byte sends all 52,428,800 and gives 2.174.
        f["allowed"] = static_cast<double>(size - received + received / 10);
        if (fs::file_size(dir / "patch") != body.size()) std::fprintf(stderr, "the resumed download is incomplete\n");
        // Only the finder's whole download counts as the iteration's time, not the plain transfer,
        // the cut one or the waiting.
        state.SetIterationTime(f["finder"]);
        downloadFigures.push_back(f);
    }
    fs::remove_all(dir);
}

// Returns a pointer into argv just behind the "=", or nullptr if the option is absent. The name
// must be followed directly by "=", so "--mbx=1" is not taken for "--mb".
const char* downloadOption(int argc, char** argv, const char* name)
{
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max turns that into 1; at least one run is
    // needed for the median below.
    if (const char* v = downloadOption(argc, argv, "--runs")) downloadRuns = std::max(1, std::atoi(v));
    if (const char* v = downloadOption(argc, argv, "--mb")) downloadMb = std::max(1, std::atoi(v));
    // Registered at run time because the number of iterations is known only after the options are
    // read.
    benchmark::RegisterBenchmark("PatchDownload", BM_DownloadRun)
        ->UseManualTime()
        ->Iterations(downloadRuns)
        ->Unit(benchmark::kMillisecond);
    // Only the program name is passed on, so the library does not see this program's own options.
    int bargc = 1;
    benchmark::Initialize(&bargc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> ratios;
    std::printf("\nrun   plain s  finder s   ratio  progress  resent after cut / allowed (bytes)\n");
    for (size_t r = 0; r < downloadFigures.size(); ++r) {
        auto& f = downloadFigures[r];
        // Each ratio compares two transfers of the same iteration, so a slow spell affects both
        // sides.
        ratios.push_back(f["finder"] / f["plain"]);
        std::printf("%3zu %9.3f %9.3f %7.2f %9.0f  %.0f / %.0f (%.3f)\n", r + 1, f["plain"], f["finder"], ratios.back(),
                    f["progress calls"], f["after cut"], f["allowed"], f["after cut"] / f["allowed"]);
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    // With 3 runs this is the middle ratio; with an even number it is the upper of the two middle
    // ones.
    std::printf("finder / plain libcurl: median %.2f range %.2f .. %.2f  target <= 1.5\n", sorted[sorted.size() / 2],
                sorted.front(), sorted.back());
    return 0;
}
