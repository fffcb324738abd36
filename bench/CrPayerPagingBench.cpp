// The payer window's pages at two sizes.
//
//   cr_payer_paging_bench [google benchmark flags]
//
// The first, next and last pages of the payer window as its buttons read
// them (active payers by name, a page as the list shows it), with 1,000 and
// with 100,000 customers (one in seven inactive, whatever the name); each the median of 9 reads
// on the process's CPU clock (target: 100,000 / 1,000 <= 2). The next page is
// read from the first page's last row each time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRMCWFrm.h"
#include "CrPayersBenchDb.h"

namespace {

const char* const kPayerPages[] = {"first", "next", "last"};

void PayerPages(int count)
{
    bench::PayersDb db(count, 7);
    RegisterCrPayerWindowForms();
    SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
    {
        TCRMCWForm form;
        form.resize(780, 620);
        form.show();
        QApplication::processEvents();
        for (const char* page : kPayerPages) {
            std::vector<double> times;
            for (int i = 0; i < 9; ++i) {
                if (std::string(page) == "next") form.actFirstPageExecute();
                const double t0 = bench::CpuSeconds();
                if (std::string(page) == "first")
                    form.actFirstPageExecute();
                else if (std::string(page) == "next")
                    form.actNextPageExecute();
                else
                    form.actLastPageExecute();
                times.push_back(bench::CpuSeconds() - t0);
            }
            const double t = bench::Median(times);
            bench::Figures()[std::string(page) + "@" + std::to_string(count)] = t;
            std::printf("  %7d customers, %-5s page of %3d rows %9.3f ms\n", count, page,
                        form.ListView()->topLevelItemCount(), t * 1e3);
        }
    }
    SetRollupScreenWidthProvider(nullptr);
}

void BM_PayerPages(benchmark::State& state)
{
    for (auto _ : state) PayerPages(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PayerPages)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nPayer window pages, 100,000 / 1,000 customers (target <= 2):\n");
    for (const char* page : kPayerPages) bench::ReportRatio(page, page, 1000, 100000, 2);
    return 0;
}
