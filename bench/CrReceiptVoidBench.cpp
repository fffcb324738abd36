// Voiding a receipt of 20 lines (reversing receipt, rows, memos, one apply)
// when the database holds 10,000 and when it holds 1,000,000 receipts.
//
//   cr_receipt_void_bench [--runs=3] [--voids=5] [--keep=DIR] [--plans] [google benchmark flags]
//
// The two databases are the receipt benchmarks' (deposited receipts of
// department 5, one line each with its distribution, bank and check rows),
// made once per process in the temporary folder (or kept in DIR for later
// starts). Each run voids at both sizes: a receipt is saved first (not
// timed), then read and voided through the rules (timed); each size is the
// median of the voids after one warm-up void, on the wall clock and on the
// process's CPU clock (the embedded engine's threads included). Target:
// 1,000,000 / 10,000 <= 2, the median and range over the runs. --plans
// prints the server's plan of every read of one more void at each size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRReceiptBusinessRules.h"
#include "CrReceiptsBenchDb.h"

namespace {

int crVoidBenchVoids = 5;
bool crVoidBenchPlans = false;
std::unique_ptr<bench::CrReceiptsBenchDb> crVoidBenchSmall, crVoidBenchLarge;
std::vector<double> crVoidBenchWall, crVoidBenchCpu;

void CrVoidBenchOne(int id)
{
    TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<bench::CrBenchDateRule>());
    rules.VoidOrReturn();
}

// Median wall and CPU seconds of a void on the database.
std::pair<double, double> CrVoidBenchMeasure(bench::CrReceiptsBenchDb& db)
{
    db.Open();
    std::vector<double> times, cpu;
    for (int i = 0; i <= crVoidBenchVoids; ++i) {
        const int id = bench::CrReceiptsBenchDb::SaveReceipt(20);
        const auto t0 = bench::Clock::now();
        const double c0 = bench::CpuSeconds();
        CrVoidBenchOne(id);
        if (i == 0) continue;  // statements prepare and the caches fill
        times.push_back(bench::Seconds(t0));
        cpu.push_back(bench::CpuSeconds() - c0);
    }
    if (crVoidBenchPlans) {
        const int id = bench::CrReceiptsBenchDb::SaveReceipt(20);
        bench::PrintPlansOf(db.params(), [id] { CrVoidBenchOne(id); });
    }
    bench::CrReceiptsBenchDb::Close();
    const double t = bench::Median(times), c = bench::Median(cpu);
    std::printf("  %8d receipts: void of 20 lines, median %9.3f ms wall, %9.3f ms CPU\n", db.Receipts(), t * 1e3,
                c * 1e3);
    return {t, c};
}

void BM_ReceiptVoid(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        const auto small = CrVoidBenchMeasure(*crVoidBenchSmall);
        const auto large = CrVoidBenchMeasure(*crVoidBenchLarge);
        crVoidBenchWall.push_back(large.first / small.first);
        crVoidBenchCpu.push_back(large.second / small.second);
        state.SetIterationTime(bench::Seconds(t0));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = bench::IntOption(argc, argv, "--runs", 3);
    crVoidBenchVoids = bench::IntOption(argc, argv, "--voids", 5);
    crVoidBenchPlans = bench::IntOption(argc, argv, "--plans", 0) != 0;
    std::string keep;
    bench::IntOption(argc, argv, "--keep", 0, &keep);
    bench::CrReceiptsBenchDb::SetUpProcess();
    crVoidBenchSmall = std::make_unique<bench::CrReceiptsBenchDb>(10000, keep);
    crVoidBenchLarge = std::make_unique<bench::CrReceiptsBenchDb>(1000000, keep);
    benchmark::RegisterBenchmark("ReceiptVoid", BM_ReceiptVoid)
        ->Iterations(runs)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nVoid of a 20-line receipt, 1,000,000 / 10,000 stored receipts, %d runs:\n", runs);
    bench::PrintRatios("void, wall clock", crVoidBenchWall, 2);
    bench::PrintRatios("void, CPU clock", crVoidBenchCpu, 2);
    crVoidBenchSmall.reset();
    crVoidBenchLarge.reset();
    bench::CrReceiptsBenchDb::TearDownProcess();
    return 0;
}
