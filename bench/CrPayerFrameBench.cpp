// Leaving the payer name of the receipt editor at two sizes.
//
//   cr_payer_frame_bench [google benchmark flags]
//
// One exit of the payer name: the address list of the typed name (the
// active payers of that upper-case name) and, with one address, the payer
// read by key that fills the rest of the address; 1,000 and 100,000 payers,
// one in ten inactive; the median of 25 exits over names spread across the
// table, on the process's CPU clock (target: 100,000 / 1,000 <= 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRComboCustomer.h"
#include "CRMRWPayerFrme.h"
#include "CrPayersBenchDb.h"
#include "IncCombo.h"
#include "KYDao.h"

namespace {

const char* const kPayerSurnames[] = {"Adams",  "Baker", "Clark",   "Davis", "Evans",  "Foster", "Garcia",
                                      "Harris", "Jones", "King",    "Lewis", "Miller", "Nelson", "Owens",
                                      "Parker", "Quinn", "Roberts", "Smith", "Taylor", "Wilson"};

void PayerNameExit(int count)
{
    bench::PayersDb db(count, 10);
    CrCustomersConfigure(true, true).ForgetRecordCount();
    TCRMRWPayerFrame frame;
    std::vector<double> times;
    int filled = 0;
    for (int k = 0; k < 25; ++k) {
        const int id = 1 + k * (count / 25) + (k % 7);
        const std::string name = std::string(kPayerSurnames[id % 20]) + " " + std::to_string(id);
        frame.cbCustomerName()->AssignText(name);
        const double t0 = bench::CpuSeconds();
        frame.cbCustomerNameExit();
        times.push_back(bench::CpuSeconds() - t0);
        if (!frame.edtCity()->text().isEmpty()) ++filled;
    }
    const double t = bench::Median(times);
    bench::Figures()["exit@" + std::to_string(count)] = t;
    std::printf("  %7d payers: %2d of 25 names filled, median exit %8.3f ms\n", count, filled, t * 1e3);
}

void BM_PayerNameExit(benchmark::State& state)
{
    for (auto _ : state) PayerNameExit(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PayerNameExit)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nLeaving the payer name, 100,000 / 1,000 payers (target <= 2):\n");
    bench::ReportRatio("exit", "exit", 1000, 100000, 2);
    return 0;
}
