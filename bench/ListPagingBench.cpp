// Keyset paging of the receipts list view and reading rows into the
// identity map, at two database sizes.
//
//   list_paging_bench [--small=10000] [--large=1000000] [google benchmark flags]
//
// Pages: the first, next, prior and last 60-row pages of CR_LIST_RECEIPTS in
// key order (next and prior from a boundary in the middle), each the median
// of 25 reads, with `small` and with `large` receipts in the database.
// Identity map: the first 10,000 and 100,000 receipts read through the table
// reader into the storage's working and original collections (best of three
// runs), beside a plain read of the same rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "FbAttachment.h"
#include "KYDao_StorageLookups.h"

namespace {

using Clock = std::chrono::steady_clock;

// A suite database with n receipts, removed at the end.
class ReceiptsDb : public bench::ScratchDb {
public:
    explicit ReceiptsDb(int n) : bench::ScratchDb("paging", false)
    {
        fb::Attachment a;
        a.connect(params());
        bench::RunScript(a, "kys_tables.sql");
        bench::RunScript(a, "cr_views.sql");
        const auto t0 = Clock::now();
        for (int from = 0; from < n; from += 100000) {
            const int to = std::min(n, from + 100000);
            a.executeImmediate("execute block as declare i integer = " + std::to_string(from) + "; begin while (i < " +
                               std::to_string(to) +
                               ") do begin insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, "
                               "AMOUNT_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, PAYMENT_DATE, MODIFIEDBY) values "
                               "(:i + 1, :i + 1, mod(:i, 50), 12.5, 'CUSTOMER ' || mod(:i, 997), 'CUSTOMER ' || "
                               "mod(:i, 997), date '2020-01-01' + mod(:i, 1500), 'CLERK'); i = i + 1; end end");
        }
        a.executeImmediate("set statistics index PK_CR_RECEIPTS");
        a.executeImmediate("set statistics index IX_CR_RECEIPTS_ID_DESC");
        a.disconnect();
        fillSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    double fillSeconds = 0;
};

constexpr int kPage = 60;
constexpr int kReads = 25;
const char* const kKinds[] = {"first", "next", "prior", "last"};

std::map<std::string, double> figures;  // "first@10000" -> median seconds

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void MeasurePages(int n)
{
    ReceiptsDb db(n);
    std::printf("filled %d receipts in %.1f s\n", n, db.fillSeconds);
    KYDao::TStorage& s = KYDao::SuiteStorage();
    s.SetConnectParams(db.params());
    s.Open();
    const int32_t middle = n / 2;
    for (const char* kind : kKinds) {
        std::vector<double> times;
        for (int r = 0; r < kReads + 2; ++r) {
            const auto t0 = Clock::now();
            TCrListReceipts* page = nullptr;
            const std::string k = kind;
            if (k == "first") page = s.FetchCrListReceiptsFirstPage(kPage, "", "");
            if (k == "next") page = s.FetchCrListReceiptsNextPage(middle, kPage, "", "");
            if (k == "prior") page = s.FetchCrListReceiptsPriorPage(middle, kPage, "", "");
            if (k == "last") page = s.FetchCrListReceiptsLastPage(kPage, "", "");
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            if (page->Count() != kPage) std::fprintf(stderr, "%s page of %d rows\n", kind, page->Count());
            s.ReleaseHeapObject(page);
            if (r >= 2) times.push_back(seconds);  // the first reads warm the cache
        }
        figures[std::string(kind) + "@" + std::to_string(n)] = Median(times);
    }

    if (n >= 100000)
        for (int rows : {10000, 100000}) {
            // The same statement read plainly (every column of every row), for comparison.
            {
                const auto t0 = Clock::now();
                auto q = s.CreateQuery();
                q->prepare("select first " + std::to_string(rows) + " * from CR_RECEIPTS order by CR_RECEIPT_ID");
                size_t bytes = 0;
                for (q->open(); !q->eof(); q->next())
                    for (unsigned f = 0; f < q->fieldCount(); ++f) bytes += q->field(f).asString().size();
                q->close();
                figures["raw@" + std::to_string(rows)] = std::chrono::duration<double>(Clock::now() - t0).count();
                if (bytes == 0) std::fprintf(stderr, "nothing read\n");
            }
            // The best of three runs: the machine is shared, and allocation
            // and page-fault costs swing with the other processes' load.
            double best = 0;
            for (int run = 0; run < 3; ++run) {
                s.ResetModels();
                const auto t0 = Clock::now();
                auto reader = s.EnumerateCrReceiptsFirstPage(rows, "", "");
                int read = 0;
                while (reader->NextRow()) ++read;
                reader.reset();
                const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
                if (run == 0 || seconds < best) best = seconds;
                if (read != rows || s.CrReceiptsWorking().Count() != rows) std::fprintf(stderr, "read %d rows\n", read);
            }
            figures["map@" + std::to_string(rows)] = best;
            s.ResetModels();
        }
    s.Close();
}

void BM_Pages(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        MeasurePages(n);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

int Option(int& argc, char** argv, const std::string& name, int fallback)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(name + "=", 0) != 0) continue;
        const int value = std::stoi(a.substr(name.size() + 1));
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return value;
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int small = Option(argc, argv, "--small", 10000);
    const int large = Option(argc, argv, "--large", 1000000);
    for (int n : {small, large})
        benchmark::RegisterBenchmark("ListPagingAndIdentityMap", BM_Pages)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-6s %14s %14s %8s\n", "page", "ms at small", "ms at large", "ratio");
    for (const char* kind : kKinds) {
        const double a = figures[std::string(kind) + "@" + std::to_string(small)];
        const double b = figures[std::string(kind) + "@" + std::to_string(large)];
        std::printf("%-6s %14.3f %14.3f %8.2f\n", kind, a * 1000, b * 1000, a > 0 ? b / a : 0.0);
    }
    const double m10 = figures["map@10000"], m100 = figures["map@100000"];
    if (m10 > 0)
        std::printf("identity map: 10,000 rows %.3f s, 100,000 rows %.3f s, ratio %.2f (target <= 12)\n", m10, m100,
                    m100 / m10);
    const double r10 = figures["raw@10000"], r100 = figures["raw@100000"];
    if (r10 > 0)
        std::printf("plain read of the same rows: 10,000 rows %.3f s, 100,000 rows %.3f s, ratio %.2f\n", r10, r100,
                    r100 / r10);
    std::printf("page ratios large/small: target <= 2\n");
    return 0;
}
