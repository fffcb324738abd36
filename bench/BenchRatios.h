#pragma once
// What the ratio benchmarks share: medians of wall-clock times kept by name
// ("fill@2000"), a Google Benchmark runner that times one measuring pass,
// and the printed ratio of two sizes against its target.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// The process's peak resident memory so far, in KB.
inline long PeakKb()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Median seconds by "what@size".
inline std::map<std::string, double>& Figures()
{
    static std::map<std::string, double> figures;
    return figures;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds of CPU time the process has used (the embedded engine's threads
// included).
inline double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
inline double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Runs `measure(size)` once per iteration, timed by the wall clock.
inline void RunMeasure(benchmark::State& state, void (*measure)(int))
{
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measure(static_cast<int>(state.range(0)));
        state.SetIterationTime(Seconds(t0));
    }
}

inline void ReportRatio(const char* what, const std::string& key, int small, int large, double target)
{
    const double a = Figures()[key + "@" + std::to_string(small)];
    const double b = Figures()[key + "@" + std::to_string(large)];
    std::printf("%-10s %8d: %10.4f ms %8d: %10.4f ms  ratio %6.2f (target <= %.0f)\n", what, small, a * 1000, large,
                b * 1000, a > 0 ? b / a : 0.0, target);
}

// The median and range of one ratio over the runs of a process, each run's
// figure after them.
inline void PrintRatios(const std::string& label, const std::vector<double>& ratios, double target)
{
    if (ratios.empty()) return;
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    std::string each;
    for (double r : ratios) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%.2f", each.empty() ? "" : " ", r);
        each += text;
    }
    std::printf("%-24s median %6.2f  range %6.2f .. %-6.2f (%s)  target <= %.0f\n", label.c_str(), Median(ratios),
                sorted.front(), sorted.back(), each.c_str(), target);
}

// The paging benchmarks' pages, "move/order" for each order and move, in
// the order they print.
template <class Orders, class Moves>
std::vector<std::string> PageKeys(const Orders& orders, const Moves& moves)
{
    std::vector<std::string> keys;
    for (const auto& order : orders)
        for (const char* move : moves) keys.push_back(std::string(move) + "/" + order.name);
    return keys;
}

// One run's page figures: milliseconds at the small and the large size
// (figures "page@size") and their ratio.
inline void PrintPageRun(size_t run, std::map<std::string, double>& f, const std::vector<std::string>& pages, int small,
                         int large, int width)
{
    const std::string s = "@" + std::to_string(small), l = "@" + std::to_string(large);
    std::printf("\nrun %zu\n%-*s %12s %12s %8s\n", run, width, "page", "ms small", "ms large", "ratio");
    for (const std::string& k : pages)
        std::printf("%-*s %12.3f %12.3f %8.2f\n", width, k.c_str(), f[k + s] * 1000, f[k + l] * 1000,
                    f[k + l] / f[k + s]);
}

// The large / small ratio of one page over the runs.
inline std::vector<double> PageRatios(std::vector<std::map<std::string, double>>& runs, const std::string& page,
                                      int small, int large)
{
    const std::string s = "@" + std::to_string(small), l = "@" + std::to_string(large);
    std::vector<double> ratios;
    for (auto& f : runs) ratios.push_back(f[page + l] / f[page + s]);
    return ratios;
}

}  // namespace bench
