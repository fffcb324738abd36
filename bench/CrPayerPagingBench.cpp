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

#include <time.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRListRows.h"
#include "CRMCWFrm.h"
#include "FbAttachment.h"
#include "KYDao.h"

namespace {

const char* const kPayerPages[] = {"first", "next", "last"};

class PayerBenchDb {
public:
    explicit PayerBenchDb(int count) : db_("payers", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        a.executeImmediate(
            "execute block as declare i integer = 1; declare n varchar(30); begin while (i <= " +
            std::to_string(count) +
            ") do begin n = decode(mod(:i, 20), 0, 'Adams', 1, 'Baker', 2, 'Clark', 3, 'Davis', 4, 'Evans', 5, "
            "'Foster', 6, 'Garcia', 7, 'Harris', 8, 'Jones', 9, 'King', 10, 'Lewis', 11, 'Miller', 12, 'Nelson', 13, "
            "'Owens', 14, 'Parker', 15, 'Quinn', 16, 'Roberts', 17, 'Smith', 18, 'Taylor', 'Wilson') || ' ' || :i; "
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, ADDRESS1_UPPER, "
            "CITY, CITY_UPPER, STATE, STATE_UPPER, ACTIVEYN, CR_CUSTOMER_CATEGORY_ID) values (:i, :n, upper(:n), "
            ":i || ' Main St', :i || ' MAIN ST', 'Millbrook', 'MILLBROOK', 'NY', 'NY', "
            "iif(mod(:i, 7) = 0, 'n', 'y'), 0); i = i + 1; end end");
        a.disconnect();
        KYDao::TStorage& s = KYDao::SuiteStorage();
        RegisterCrListRowClasses(s);
        RegisterCrCustomerCategoryClass(s);
        RegisterCrCustomerClass(s);
        s.SetConnectParams(db_.params());
        s.Open();
    }
    ~PayerBenchDb()
    {
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

private:
    bench::ScratchDb db_;
};

double payerCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void PayerPages(int count)
{
    PayerBenchDb db(count);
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
                const double t0 = payerCpuSeconds();
                if (std::string(page) == "first")
                    form.actFirstPageExecute();
                else if (std::string(page) == "next")
                    form.actNextPageExecute();
                else
                    form.actLastPageExecute();
                times.push_back(payerCpuSeconds() - t0);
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
