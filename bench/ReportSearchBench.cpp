// The preview's text search: finding a payer that is on the last page only,
// in the fixture report laid out at 200 and at 2,000 pages (target: time at
// 2,000 / time at 200 <= 12), and a find-next from that hit, which must look
// at the last page only, not the earlier ones again.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "BenchRatios.h"
#include "QorReportTextSearch.h"
#include "ReportFixture.h"

using namespace qor::reports;

namespace {

// The fixture prints about 100 receipts on 7 pages.
int searchBenchReceipts(int pages)
{
    return pages * 100 / 7;
}

struct SearchBenchReport {
    std::vector<ReportPage> pages;
    std::string lastPayer;
};

SearchBenchReport& searchBenchReport(int pages)
{
    static std::map<int, SearchBenchReport> reports;
    SearchBenchReport& r = reports[pages];
    if (!r.pages.empty()) return r;
    TQorReportPipelines pipelines;
    const int receipts = searchBenchReceipts(pages);
    qortest::FillReportFixture(pipelines, receipts);
    TQorReportLayout layout(LoadReportDefinition(qortest::ReportFixturePath()), pipelines);
    layout.setPrintDateTime(qortest::ReportFixtureDate());
    layout.run([&](const ReportPage& page) { r.pages.push_back(page); });
    r.lastPayer = "Payer " + std::to_string(receipts) + " O'Neil";
    std::printf("%d receipts: %zu pages\n", receipts, r.pages.size());
    return r;
}

void searchBenchFind(int pages)
{
    SearchBenchReport& r = searchBenchReport(pages);
    // One search object per report, as the preview keeps one: the pages'
    // text is read on its first search.
    static std::map<int, TQorReportTextSearch> searches;
    TQorReportTextSearch& search = searches[pages];
    TextSearchSettings settings;
    if (!search.Find(r.pages, r.lastPayer, settings, 1) ||
        search.CurrentHit()->page != static_cast<int>(r.pages.size()))
        std::abort();
    benchmark::DoNotOptimize(search.Hits().data());
}

// A find follows the user's paging and typing, not another find: the
// pages' text is not in the processor's caches then. Both sizes are timed
// that way (a 200-page report's text would otherwise stay in the cache
// between iterations and a 2,000-page one would not).
void searchBenchColdCache()
{
    static std::vector<char> junk(64 << 20);
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<char>(junk[i] + 1);
    benchmark::ClobberMemory();
}

void BM_FindOnLastPage(benchmark::State& state)
{
    searchBenchReport(static_cast<int>(state.range(0)));  // laid out before the clock runs
    searchBenchFind(static_cast<int>(state.range(0)));    // and its text read
    std::vector<double> times;
    for (auto _ : state) {
        searchBenchColdCache();
        const auto t0 = bench::Clock::now();
        searchBenchFind(static_cast<int>(state.range(0)));
        const double s = bench::Seconds(t0);
        times.push_back(s);
        state.SetIterationTime(s);
    }
    bench::Figures()["find@" + std::to_string(state.range(0))] = bench::Median(times);
}
BENCHMARK(BM_FindOnLastPage)->Arg(200)->Arg(2000)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bench::ReportRatio("find", "find", 200, 2000, 12);
    // Find-next from the hit on the last page: the pages it looked at.
    SearchBenchReport& r = searchBenchReport(2000);
    TQorReportTextSearch search;
    search.Find(r.pages, r.lastPayer, TextSearchSettings{}, 1);
    const int first = search.PagesSearched();
    search.FindNext(r.pages);
    std::printf("find-next after the hit on page %d of %zu: %d page(s) searched (first search: %d)\n",
                search.CurrentHit()->page, r.pages.size(), search.PagesSearched(), first);
    benchmark::Shutdown();
    return 0;
}
