// The payer combos at two sizes.
//
//   cr_customer_combo_bench [google benchmark flags]
//
// Type-ahead fill: the page a names-only payer combo reads for "", "s",
// "smi", "smith 4" and "zz" (no match), with 1,000 and with 100,000 active
// customers (each the median of 9 reads on the process's CPU clock; target:
// 100,000 / 1,000 <= 3). The names are twenty surnames with a number, so
// every text matches as large a share of the customers at both sizes, and
// each page holds the first 100 matches.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "BenchTypeAhead.h"
#include "CRComboCustomer.h"
#include "CRCustomerBusinessRules.h"
#include "CrPayersBenchDb.h"
#include "FbAttachment.h"
#include "IncCombo.h"
#include "KYDao.h"

namespace {

const char* const kCustTypedTexts[] = {"", "s", "smi", "smith 4", "zz"};

void CustTypeAhead(int count)
{
    bench::PayersDb db(count, 0);
    CrCustomersConfigure(true, true).ForgetRecordCount();
    TIncCombo combo;
    // Counted, the combo turns into the type-ahead list at both sizes.
    CrCustomersConfigure(true, true).RecordCount = kCrCustomerTypeAheadCount;
    CrCustomersConfigure(true, true).SetUpCombo(combo);
    bench::MeasureTypeAhead(*combo.Engine().ComboList(), combo.Engine(), kCustTypedTexts, count, "customers");
}

void BM_CustTypeAhead(benchmark::State& state)
{
    for (auto _ : state) CustTypeAhead(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CustTypeAhead)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nPayer type-ahead fill, 100,000 / 1,000 customers (target <= 3):\n");
    for (const char* typed : kCustTypedTexts)
        bench::ReportRatio(typed[0] ? typed : "(empty)", std::string("typed '") + typed + "'", 1000, 100000, 3);
    return 0;
}
