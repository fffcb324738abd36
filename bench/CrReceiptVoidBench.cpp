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

void CrVoidBenchOne(int id)
{
    TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<bench::CrBenchDateRule>());
    rules.VoidOrReturn();
}

// Median wall and CPU seconds of a void on the database.
std::pair<double, double> CrVoidBenchMeasure(bench::CrReceiptsBenchDb& db)
{
    db.Open();
    const auto [t, c] = bench::CrBenchMedians(
        crVoidBenchVoids, [] { return bench::CrReceiptsBenchDb::SaveReceipt(20); }, &CrVoidBenchOne);
    if (crVoidBenchPlans) {
        const int id = bench::CrReceiptsBenchDb::SaveReceipt(20);
        bench::PrintPlansOf(db.params(), [id] { CrVoidBenchOne(id); });
    }
    bench::CrReceiptsBenchDb::Close();
    std::printf("  %8d receipts: void of 20 lines, median %9.3f ms wall, %9.3f ms CPU\n", db.Receipts(), t * 1e3,
                c * 1e3);
    return {t, c};
}

}  // namespace

int main(int argc, char** argv)
{
    crVoidBenchVoids = bench::IntOption(argc, argv, "--voids", 5);
    crVoidBenchPlans = bench::IntOption(argc, argv, "--plans", 0) != 0;
    bench::RunCrReceiptsRatioBench(argc, argv, "ReceiptVoid", &CrVoidBenchMeasure, "Void of a 20-line receipt", "void",
                                   2);
    return 0;
}
