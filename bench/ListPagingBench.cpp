// Keyset paging of the receipts list view and reading rows into the
// identity map, at two database sizes.
//
//   list_paging_bench [--small=10000] [--large=1000000] [--runs=3] [--keep=DIR]
//                     [google benchmark flags]
//
// Pages: the first, next, prior and last 60-row pages of CR_LIST_RECEIPTS in
// key order, by payer name, by payment date and by payment date latest first, read as the list windows read
// them (next and prior from a boundary row in the middle), each the median of
// 25 reads on the process's CPU clock, with `small` and with `large` receipts
// in the database.
// Identity map: the first 10,000 and 100,000 receipts read through the table
// reader into the storage's working and original collections, beside a plain
// read of the same rows through the client API, both on the process's CPU
// clock (the wall clock is printed beside it).
// Every ratio is taken within one run; the runs are repeated and the summary
// gives the median and the range of each ratio over the runs.
// --keep=DIR keeps the filled databases in DIR (paging_<n>.fdb) for later
// runs: filling a million receipts takes minutes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CrListReceiptsBenchDb.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_StorageLookups.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Time on the process's CPU clock (every thread, user and system, the
// embedded engine's included): the other work on a shared machine disturbs
// it much less than the wall clock.
double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

using ReceiptsDb = bench::CrListReceiptsDb;

constexpr int kPage = 60;
constexpr int kReads = 25;
const char* const kKinds[] = {"first", "next", "prior", "last"};

// A list order as the windows give it: the sort column and its direction.
struct ListOrder {
    const char* name;
    const char* column;  // empty: key order
    bool descending;
};
const ListOrder kOrders[] = {{"key", "", false},
                             {"name", "CUSTOMER_NAME_UPPER", false},
                             {"date", "PAYMENT_DATE", false},
                             {"datedesc", "PAYMENT_DATE", true}};

// One run's figures: "first/name@10000" -> median seconds, and the identity-map reads.
using Figures = std::map<std::string, double>;
std::vector<Figures> runs;
int smallSize = 10000;
int largeSize = 1000000;
std::string keepDir;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The keyset pattern the list searches build for the page after (or before)
// the boundary value: rows past the value in the order read (greater when it
// ascends), or at the value and past the boundary key (the reader's key
// condition goes where %s stands).
std::string KeysetPattern(const std::string& column, const std::string& literal, bool ascending)
{
    const std::string strict = ascending ? ">" : "<";
    const std::string inclusive = ascending ? ">=" : "<=";
    return "( (" + column + " = " + literal + " and (%s)) or (" + column + " " + strict + " " + literal +
           " )) and (1=1 and (" + column + " " + inclusive + " " + literal + "))";
}

// The boundary row's value of the column, as the search writes it.
std::string BoundaryLiteral(KYDao::TStorage& s, const std::string& column, int32_t key)
{
    if (column.empty()) return {};
    auto q = s.CreateQuery();
    if (column == "PAYMENT_DATE")
        q->prepare(
            "select extract(year from PAYMENT_DATE) || '/' || lpad(cast(extract(month from PAYMENT_DATE) as "
            "varchar(2)), 2, '0') "
            "|| '/' || lpad(cast(extract(day from PAYMENT_DATE) as varchar(2)), 2, '0') from CR_RECEIPTS where "
            "CR_RECEIPT_ID = " +
            std::to_string(key));
    else
        q->prepare("select " + column + " from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(key));
    q->open();
    const std::string value = q->field(0u).asString();
    q->close();
    return "'" + value + "'";
}

TCrListReceipts* ReadPage(KYDao::TStorage& s, const std::string& kind, const ListOrder& order, int32_t boundary,
                          const std::string& literal)
{
    const std::string column = order.column;
    if (column.empty()) {
        if (kind == "first") return s.FetchCrListReceiptsFirstPage(kPage, "", "");
        if (kind == "next") return s.FetchCrListReceiptsNextPage(boundary, kPage, "", "");
        if (kind == "prior") return s.FetchCrListReceiptsPriorPage(boundary, kPage, "", "");
        return s.FetchCrListReceiptsLastPage(kPage, "", "");
    }
    // Backward moves read the inverted order, as the windows pass it; in a
    // descending order the rows after the boundary sort before its value.
    const std::string shown = column + (order.descending ? " desc" : "");
    const std::string inverted = column + (order.descending ? " ASC " : " DESC ");
    if (kind == "first") return s.FetchCrListReceiptsFirstPage(kPage, "1=1", shown);
    if (kind == "next")
        return s.FetchCrListReceiptsNextPage(boundary, kPage, KeysetPattern(column, literal, !order.descending), shown);
    if (kind == "prior")
        return s.FetchCrListReceiptsPriorPage(boundary, kPage, KeysetPattern(column, literal, order.descending),
                                              inverted);
    return s.FetchCrListReceiptsLastPage(kPage, "1=1", inverted);
}

void MeasurePages(KYDao::TStorage& s, int n, Figures& figures)
{
    const int32_t boundary = n / 2;
    for (const ListOrder& order : kOrders) {
        const std::string literal = BoundaryLiteral(s, order.column, boundary);
        for (const char* kind : kKinds) {
            std::vector<double> times;
            for (int r = 0; r < kReads + 2; ++r) {
                const double c0 = CpuSeconds();
                TCrListReceipts* page = ReadPage(s, kind, order, boundary, literal);
                const double seconds = CpuSeconds() - c0;
                if (page->Count() != kPage)
                    std::fprintf(stderr, "%s page by %s of %d rows\n", kind, order.name, page->Count());
                s.ReleaseHeapObject(page);
                if (r >= 2) times.push_back(seconds);  // the first reads warm the cache
            }
            figures[std::string(kind) + "/" + order.name + "@" + std::to_string(n)] = Median(times);
        }
    }
}

// The identity map against a plain read of the same rows: every column of
// every row fetched through the client API and turned into text.
void MeasureIdentityMap(KYDao::TStorage& s, Figures& figures)
{
    for (int rows : {10000, 100000}) {
        const std::string n = std::to_string(rows);
        {
            const auto t0 = Clock::now();
            const double c0 = CpuSeconds();
            auto q = s.CreateQuery();
            q->prepare("select first " + n + " * from CR_RECEIPTS order by CR_RECEIPT_ID");
            size_t bytes = 0;
            for (q->open(); !q->eof(); q->next())
                for (unsigned f = 0; f < q->fieldCount(); ++f) bytes += q->field(f).asString().size();
            q->close();
            figures["raw@" + n] = CpuSeconds() - c0;
            figures["rawwall@" + n] = Seconds(Clock::now() - t0);
            if (bytes == 0) std::fprintf(stderr, "nothing read\n");
        }
        s.ResetModels();
        const auto t0 = Clock::now();
        const double c0 = CpuSeconds();
        auto reader = s.EnumerateCrReceiptsFirstPage(rows, "", "");
        int read = 0;
        while (reader->NextRow()) ++read;
        reader.reset();
        figures["map@" + n] = CpuSeconds() - c0;
        figures["mapwall@" + n] = Seconds(Clock::now() - t0);
        if (read != rows || s.CrReceiptsWorking().Count() != rows) std::fprintf(stderr, "read %d rows\n", read);
        s.ResetModels();
    }
}

// The databases live for the whole process; each run measures both.
std::unique_ptr<ReceiptsDb> smallDb, largeDb;

void BM_Run(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Figures figures;
        KYDao::TStorage& s = KYDao::SuiteStorage();
        for (auto* db : {smallDb.get(), largeDb.get()}) {
            s.SetConnectParams(db->params());
            s.Open();
            const int n = db == smallDb.get() ? smallSize : largeSize;
            MeasurePages(s, n, figures);
            if (db == largeDb.get()) MeasureIdentityMap(s, figures);
            s.Close();
        }
        runs.push_back(figures);
        state.SetIterationTime(Seconds(Clock::now() - t0));
    }
}

int Option(int& argc, char** argv, const std::string& name, int fallback, std::string* text = nullptr)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(name + "=", 0) != 0) continue;
        const std::string value = a.substr(name.size() + 1);
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        if (text) *text = value;
        return text ? 0 : std::stoi(value);
    }
    return fallback;
}

// Median and range of one ratio over the runs.
void PrintRatio(const std::string& label, const std::vector<double>& ratios, const char* target)
{
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    std::string each;
    for (double r : ratios) each += (each.empty() ? "" : " ") + std::to_string(r).substr(0, 5);
    std::printf("%-28s median %6.2f  range %6.2f .. %-6.2f  (%s)  %s\n", label.c_str(), Median(ratios), sorted.front(),
                sorted.back(), each.c_str(), target);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    smallSize = Option(argc, argv, "--small", 10000);
    largeSize = Option(argc, argv, "--large", 1000000);
    const int runCount = std::max(1, Option(argc, argv, "--runs", 3));
    Option(argc, argv, "--keep", 0, &keepDir);
    smallDb = std::make_unique<ReceiptsDb>(smallSize, keepDir);
    largeDb = std::make_unique<ReceiptsDb>(largeSize, keepDir);

    benchmark::RegisterBenchmark("ListPagingAndIdentityMap", BM_Run)
        ->UseManualTime()
        ->Iterations(runCount)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::vector<std::string> pages = bench::PageKeys(kOrders, kKinds);
    for (size_t r = 0; r < runs.size(); ++r) {
        Figures& f = runs[r];
        bench::PrintPageRun(r + 1, f, pages, smallSize, largeSize, 12);
        std::printf("identity map: 10,000 rows %.3f s, 100,000 rows %.3f s CPU (%.2f us a row; wall %.3f s, %.3f s)\n",
                    f["map@10000"], f["map@100000"], f["map@100000"] * 10, f["mapwall@10000"], f["mapwall@100000"]);
        std::printf("plain read:   10,000 rows %.3f s, 100,000 rows %.3f s CPU (%.2f us a row; wall %.3f s, %.3f s)\n",
                    f["raw@10000"], f["raw@100000"], f["raw@100000"] * 10, f["rawwall@10000"], f["rawwall@100000"]);
    }

    std::printf("\nratios over %zu runs (%d / %d receipts)\n", runs.size(), largeSize, smallSize);
    for (const std::string& k : pages)
        PrintRatio("page " + k, bench::PageRatios(runs, k, smallSize, largeSize), "target <= 2");
    std::vector<double> scaling, cost, rawScaling;
    for (Figures& f : runs) {
        scaling.push_back(f["map@100000"] / f["map@10000"]);
        rawScaling.push_back(f["raw@100000"] / f["raw@10000"]);
        cost.push_back(f["map@100000"] / f["raw@100000"]);
    }
    PrintRatio("identity map 100k / 10k", scaling, "target <= 12");
    PrintRatio("plain read 100k / 10k", rawScaling, "for comparison");
    PrintRatio("identity map / plain, 100k", cost, "target <= 3");
    smallDb.reset();
    largeDb.reset();
    return 0;
}
