// Refreshing the open receipts after code changes: 200 open receipts of 5
// lines each among 10,000 and then 1,000,000 stored receipts.
//
//   cr_receipt_refresh_bench [--runs=N] [--plans] [google benchmark flags]
//
// The stored receipts of department 5 are deposited (one line each, with
// its distribution, bank and check rows); the 200 open receipts are saved
// through the rules once (not timed). A pass is the refresh the code windows
// start (the default receipt search: not deposited, the user's default
// department), each receipt rebuilt and committed on its own, read afresh
// (the storage's collections are emptied before each pass). Each size is the
// median of N passes (default 3) on the wall clock after one warm-up pass;
// the process's CPU time is printed beside it. Target: 1,000,000 / 10,000
// <= 2. --plans prints the server's plan of every read of one more pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRRefreshCashReceipts.h"
#include "CrReceiptsBenchDb.h"

namespace {

constexpr int kCrRefreshBenchOpen = 200;
constexpr int kCrRefreshBenchLines = 5;
// The status key of deposited receipts.
constexpr int kCrRefreshBenchDeposited = 2;

int crRefreshBenchRuns = 3;
bool crRefreshBenchPlans = false;
bench::CrReceiptsBenchDb* crRefreshBenchDb = nullptr;
bool crRefreshBenchSaved = false;

int CrRefreshBenchPass()
{
    KYDao::SuiteStorage().ResetModels();
    const TCrRefreshSelection selection;
    const int done = CrRefreshReceiptsPass(selection, true);
    if (done != kCrRefreshBenchOpen) std::fprintf(stderr, "refreshed %d receipts\n", done);
    return done;
}

void CrRefreshBenchMeasure(int receipts)
{
    crRefreshBenchDb->FillTo(receipts);
    if (!crRefreshBenchSaved) {
        for (int i = 0; i < kCrRefreshBenchOpen; ++i) bench::CrReceiptsBenchDb::SaveReceipt(kCrRefreshBenchLines);
        crRefreshBenchSaved = true;
    }
    std::vector<double> times, cpu;
    for (int i = 0; i <= crRefreshBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        const double c0 = bench::CpuSeconds();
        CrRefreshBenchPass();
        if (i == 0) continue;  // statements prepare and the caches fill
        times.push_back(bench::Seconds(t0));
        cpu.push_back(bench::CpuSeconds() - c0);
    }
    if (crRefreshBenchPlans) bench::PrintPlansOf(crRefreshBenchDb->params(), [] { CrRefreshBenchPass(); });
    const double t = bench::Median(times), c = bench::Median(cpu);
    bench::Figures()["refresh@" + std::to_string(receipts)] = t;
    bench::Figures()["refreshcpu@" + std::to_string(receipts)] = c;
    std::printf("  %8d receipts: refresh of %d open receipts, median %9.1f ms wall, %9.1f ms CPU\n", receipts,
                kCrRefreshBenchOpen, t * 1e3, c * 1e3);
}

void BM_ReceiptRefresh(benchmark::State& state)
{
    bench::RunMeasure(state, &CrRefreshBenchMeasure);
}
BENCHMARK(BM_ReceiptRefresh)->Arg(10000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    crRefreshBenchRuns = bench::RunsOption(argc, argv, 3);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--plans") crRefreshBenchPlans = true;
    bench::CrReceiptsBenchDb db("receipt_refresh", kCrRefreshBenchDeposited);
    crRefreshBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nRefresh of %d open receipts, 1,000,000 / 10,000 stored receipts (target <= 2):\n",
                kCrRefreshBenchOpen);
    bench::ReportRatio("wall", "refresh", 10000, 1000000, 2);
    bench::ReportRatio("cpu", "refreshcpu", 10000, 1000000, 2);
    return 0;
}
