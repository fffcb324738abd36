// The fixture report to PDF at 1,000 and 50,000 receipts: seconds per page
// and peak memory. Each size runs in a process of its own (this program
// started again with --child=N), so that its peak resident size is its own
// and the two sides of each ratio are measured alike; both sizes are run
// once per round, three rounds by default.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "QorReportDevices.h"
#include "QorReportModel.h"
#include "ReportFixture.h"

using namespace qor::reports;

namespace {

// Starts its own executable once for each size and reads the figures back through a pipe. With
// --child=N, main goes straight to reportBenchChild, which prints one RESULT line; otherwise
// BM_FixtureToPdf gathers a small and a large result per round in rounds, and main turns them into
// ratios once the benchmarks are over. The printf in the child and the sscanf in
// reportBenchInChild must keep the same fields in the same order. A result that still has 0 pages
// marks a failed child.
struct ReportBenchResult {
    double seconds = 0;  // process CPU time of the layout and the PDF
    double wall = 0;
    int pages = 0;
    long peakKb = 0;
};

// Matches only the form name=value and takes the first match: "--runs=5" gives 5, while a bare
// "--runs" leaves the fallback. Text that is not a number gives 0. The arguments stay in place,
// unlike an option reader that removes them.
int reportBenchOption(int argc, char** argv, const char* name, int fallback)
{
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::atoi(argv[i] + n + 1);
    return fallback;
}

// Counts the CPU time of all threads of the process, so waiting is left out and work done in
// parallel adds up.
double reportBenchCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// In the child: fill the data, print the fixture to PDF, report.
int reportBenchChild(int argc, char** argv, int receipts)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    TQorReportPipelines pipelines;
    qortest::FillReportFixture(pipelines, receipts);
    TQorReportLayout layout(LoadReportDefinition(qortest::ReportFixturePath()), pipelines);
    layout.setPrintDateTime(qortest::ReportFixtureDate());
    // The process id keeps benches running at the same time from writing to one file.
    const std::string file = "/tmp/report_pdf_bench_" + std::to_string(::getpid()) + ".pdf";
    // Both clocks start after the data is filled and the definition loaded, so only
    // PrintReportToFile is timed.
    const double cpu = reportBenchCpu();
    const auto start = std::chrono::steady_clock::now();
    ReportBenchResult r;
    r.pages = PrintReportToFile(layout, "Portable Document Format (PDF)", file);
    r.seconds = reportBenchCpu() - cpu;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::remove(file.c_str());
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in kilobytes, as the peak over the whole life of the process, so filling
    // the data counts here although it is not timed.
    r.peakKb = usage.ru_maxrss;
    std::printf("RESULT %.6f %.6f %d %ld\n", r.seconds, r.wall, r.pages, r.peakKb);
    return 0;
}

ReportBenchResult reportBenchInChild(int receipts)
{
    // The parent's id is written out because popen runs the command through a shell, where
    // /proc/self would no longer mean this program.
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --child=" + std::to_string(receipts);
    FILE* child = ::popen(command.c_str(), "r");
    ReportBenchResult r;
    if (!child) return r;
    char line[256];
    // Other output of the child is skipped until a line yields all four fields.
    while (std::fgets(line, sizeof line, child))
        if (std::sscanf(line, "RESULT %lf %lf %d %ld", &r.seconds, &r.wall, &r.pages, &r.peakKb) == 4) break;
    ::pclose(child);
    return r;
}

// Defaults that main may replace before the benchmark runs.
int smallSize = 1000, largeSize = 50000;
struct ReportBenchRound {
    ReportBenchResult small, large;
};
std::vector<ReportBenchRound> rounds;

void BM_FixtureToPdf(benchmark::State& state)
{
    for (auto _ : state) {
        ReportBenchRound round;
        round.small = reportBenchInChild(smallSize);
        round.large = reportBenchInChild(largeSize);
        // The parent mostly waits, so the iteration is credited with the CPU time the two children
        // reported.
        state.SetIterationTime(round.small.seconds + round.large.seconds);
        rounds.push_back(round);
    }
}

// Takes a copy because it sorts: the list in brackets is built first and keeps the order of the
// runs. With an even count the median is the upper of the two middle values, for example the third
// of four.
void reportBenchSummary(const char* label, std::vector<double> values, const char* target)
{
    std::string each;
    for (double v : values) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        each += (each.empty() ? "" : " ") + std::string(text);
    }
    std::sort(values.begin(), values.end());
    std::printf("%-34s median %6.3f  range %6.3f .. %-6.3f  (%s)  %s\n", label, values[values.size() / 2],
                values.front(), values.back(), each.c_str(), target);
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before any benchmark set-up, so a child never starts children of its own; 0 means this
    // is the parent.
    if (const int child = reportBenchOption(argc, argv, "--child", 0)) return reportBenchChild(argc, argv, child);
    smallSize = reportBenchOption(argc, argv, "--small", smallSize);
    largeSize = reportBenchOption(argc, argv, "--large", largeSize);
    const int runCount = std::max(1, reportBenchOption(argc, argv, "--runs", 3));

    benchmark::RegisterBenchmark("FixtureToPdf", BM_FixtureToPdf)
        ->UseManualTime()
        ->Iterations(runCount)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> perPage, growth;
    for (size_t i = 0; i < rounds.size(); ++i) {
        const ReportBenchRound& r = rounds[i];
        std::printf("\nrun %zu\n%10s %8s %10s %10s %12s %10s\n", i + 1, "receipts", "pages", "cpu s", "wall s",
                    "cpu s/page", "peak KB");
        // Printed before the check for failure, so a failed child still shows as a row of zeros;
        // the test of x.pages avoids dividing by zero there.
        for (const auto& [n, x] : {std::pair{smallSize, r.small}, std::pair{largeSize, r.large}})
            std::printf("%10d %8d %10.3f %10.3f %12.6f %10ld\n", n, x.pages, x.seconds, x.wall,
                        x.pages ? x.seconds / x.pages : 0.0, x.peakKb);
        if (r.small.pages == 0 || r.large.pages == 0) {
            std::printf("a child failed\n");
            return 1;
        }
        // For example, 2 s for 100 pages against 120 s for 5,000 pages is 0.020 against 0.024 s a
        // page, a ratio of 1.2.
        perPage.push_back((r.large.seconds / r.large.pages) / (r.small.seconds / r.small.pages));
        // The subtraction cancels the memory both sizes need alike. With the default sizes the
        // divisor is 49,000, so 98,000 KB more at the peak gives 2. The two sizes must differ.
        growth.push_back(static_cast<double>(r.large.peakKb - r.small.peakKb) / (largeSize - smallSize));
    }
    std::printf("\nratios over %zu runs (%d / %d receipts)\n", rounds.size(), largeSize, smallSize);
    reportBenchSummary("s/page large / s/page small", perPage, "target <= 1.25");
    reportBenchSummary("peak growth KB per added receipt", growth, "target <= 2");
    return 0;
}
