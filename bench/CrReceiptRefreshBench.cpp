// Refreshing the open receipts after code changes: 200 open receipts of 5
// lines each among 10,000 and among 1,000,000 stored receipts.
//
//   cr_receipt_refresh_bench [--runs=3] [--passes=3] [--keep=DIR] [--plans] [google benchmark flags]
//
// The two databases are the receipt benchmarks' (deposited receipts of
// department 5, one line each with its distribution, bank and check rows),
// made once per process in the temporary folder (or kept in DIR for later
// starts); the 200 open receipts are saved through the rules once in each
// (not timed). A pass is the refresh the code windows start (the default
// receipt search: not deposited, the user's default department), each
// receipt rebuilt and committed on its own and read afresh (the storage's
// collections are emptied before each pass). Each run measures both sizes:
// the median of the passes after one warm-up pass, on the wall clock and
// on the process's CPU clock. Target: 1,000,000 / 10,000 <= 2, the median
// and range over the runs. --plans prints the server's plan of every read
// of one more pass at each size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRRefreshCashReceipts.h"
#include "CrReceiptsBenchDb.h"

namespace {

constexpr int kCrRefreshBenchOpen = 200;
constexpr int kCrRefreshBenchLines = 5;

int crRefreshBenchPasses = 3;
bool crRefreshBenchPlans = false;

int CrRefreshBenchPass()
{
    KYDao::SuiteStorage().ResetModels();
    const TCrRefreshSelection selection;
    const int done = CrRefreshReceiptsPass(selection, true);
    if (done != kCrRefreshBenchOpen) std::fprintf(stderr, "refreshed %d receipts\n", done);
    return done;
}

// Median wall and CPU seconds of a pass on the database.
std::pair<double, double> CrRefreshBenchMeasure(bench::CrReceiptsBenchDb& db)
{
    db.Open();
    const TCrRefreshSelection selection;
    for (int open = selection.Count(); open < kCrRefreshBenchOpen; ++open)
        bench::CrReceiptsBenchDb::SaveReceipt(kCrRefreshBenchLines);
    const auto [t, c] = bench::CrBenchMedians(
        crRefreshBenchPasses, [] { return 0; }, [](int) { CrRefreshBenchPass(); });
    if (crRefreshBenchPlans) bench::PrintPlansOf(db.params(), [] { CrRefreshBenchPass(); });
    bench::CrReceiptsBenchDb::Close();
    std::printf("  %8d receipts: refresh of %d open receipts, median %9.1f ms wall, %9.1f ms CPU\n", db.Receipts(),
                kCrRefreshBenchOpen, t * 1e3, c * 1e3);
    return {t, c};
}

}  // namespace

int main(int argc, char** argv)
{
    crRefreshBenchPasses = bench::IntOption(argc, argv, "--passes", 3);
    crRefreshBenchPlans = bench::IntOption(argc, argv, "--plans", 0) != 0;
    bench::RunCrReceiptsRatioBench(argc, argv, "ReceiptRefresh", &CrRefreshBenchMeasure,
                                   "Refresh of " + std::to_string(kCrRefreshBenchOpen) + " open receipts", "refresh",
                                   2);
    return 0;
}
