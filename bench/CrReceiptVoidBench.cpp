// Voiding a receipt of 20 lines (reversing receipt, rows, memos, one apply)
// when the database holds 10,000 and then 1,000,000 receipts.
//
//   cr_receipt_void_bench [--runs=N] [--plans] [google benchmark flags]
//
// The stored receipts of department 5 each have one line; the receipt voided
// is saved first (not timed), then read and voided through the rules (timed).
// Each size is the median of N voids (default 5) on the wall clock; target:
// 1,000,000 / 10,000 <= 2. --plans prints the server's plan of every read of
// one more void at each size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRReceiptBusinessRules.h"
#include "CrReceiptsBenchDb.h"

namespace {

int crVoidBenchRuns = 5;
bool crVoidBenchPlans = false;
bench::CrReceiptsBenchDb* crVoidBenchDb = nullptr;

void CrVoidBenchMeasure(int receipts)
{
    crVoidBenchDb->FillTo(receipts);
    // One void first: statements prepare and the caches fill.
    std::vector<double> times;
    for (int i = 0; i <= crVoidBenchRuns; ++i) {
        const int id = bench::CrReceiptsBenchDb::SaveReceipt(20);
        const auto t0 = bench::Clock::now();
        TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<bench::CrBenchDateRule>());
        rules.VoidOrReturn();
        if (i > 0) times.push_back(bench::Seconds(t0));
    }
    if (crVoidBenchPlans) {
        const int id = bench::CrReceiptsBenchDb::SaveReceipt(20);
        bench::PrintPlansOf(crVoidBenchDb->params(), [id] {
            TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<bench::CrBenchDateRule>());
            rules.VoidOrReturn();
        });
    }
    const double t = bench::Median(times);
    bench::Figures()["void@" + std::to_string(receipts)] = t;
    std::printf("  %8d receipts: void of 20 lines, median %9.3f ms\n", receipts, t * 1e3);
}

void BM_ReceiptVoid(benchmark::State& state)
{
    bench::RunMeasure(state, &CrVoidBenchMeasure);
}
BENCHMARK(BM_ReceiptVoid)->Arg(10000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    crVoidBenchRuns = bench::RunsOption(argc, argv, 5);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--plans") crVoidBenchPlans = true;
    // The stored receipts are not deposited, as the voided one.
    bench::CrReceiptsBenchDb db("receipt_void", 3);
    crVoidBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nVoid of a 20-line receipt, 1,000,000 / 10,000 stored receipts (target <= 2):\n");
    bench::ReportRatio("void", "void", 10000, 1000000, 2);
    return 0;
}
