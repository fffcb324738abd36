// The cash-receipts runner base over a test procedure of 100,000 rows:
// the packet fetch against a plain read of the same select, the progress
// window's repaints during one fetch, and the sort of the fetched rows at
// 10,000 and 100,000 rows (each the median of five sorts). Prints every
// run after an uncounted warm-up run, and the median [min, max].
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "CRRptMainCommonExec.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorReportProgressFrm.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double benchSeconds(BenchClock::time_point since)
{
    return std::chrono::duration<double>(BenchClock::now() - since).count();
}

class TBenchRunner : public TCRRptMainCommonExec {
public:
    TBenchRunner() : TCRRptMainCommonExec("bench.rtm")
    {
        ProcedureName = "bench_rpt_rows";
        ProcedureParams = ":CountOnlyYn, :WhereSQL";
        CountField = "NbrofRecords";
    }
    std::string WhereSQL;
    int CountReportRecords() override
    {
        countOnly_ = "y";
        const int count = TCRRptMainCommonExec::CountReportRecords();
        countOnly_ = "n";
        return count;
    }
    void AssignQueryParams() override
    {
        TCRRptMainCommonExec::AssignQueryParams();
        QueryParams().Set("CountOnlyYn", countOnly_);
        QueryParams().Set("WhereSQL", WhereSQL);
    }

private:
    std::string countOnly_ = "n";
};

struct SortTimes {
    double wall = 0, cpu = 0;
};

struct BenchFigures {
    double fetch = 0, plain = 0;
    int repaints = 0;
    SortTimes sortLarge, sortSmall;
};

// The runner's own main select with its own parameter values, read field by
// field through the client API into nothing but a byte count.
double plainRead(fb::Attachment& database, TBenchRunner& runner)
{
    const auto t0 = BenchClock::now();
    fb::Transaction tr(database);
    tr.start();
    fb::Statement q(tr);
    q.prepare(runner.MainQuery->sql(), fb::ParamStyle::Named);
    runner.QueryParams().BindTo(q);
    q.open();
    const unsigned fields = q.fieldCount();
    size_t bytes = 0;
    for (; !q.eof(); q.next())
        for (unsigned i = 0; i < fields; ++i)
            if (!q.field(i).isNull()) bytes += q.field(i).asString().size();
    q.close();
    tr.commit();
    if (bytes == 0) std::printf("(no rows)\n");
    return benchSeconds(t0);
}

double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The processor time of this thread: on a machine shared with other work a
// sort of some milliseconds is often preempted, which wall time would count.
double benchThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

SortTimes sortTime(TBenchRunner& runner, int rows)
{
    // The first `rows` fetched rows, in the fetch's order, copied afresh for
    // every repetition and sorted; the medians of the repetitions.
    const qor::reports::TQorReportRowSet& all = runner.ReportData();
    std::vector<double> wall, cpu;
    for (int repetition = 0; repetition < 5; ++repetition) {
        qor::reports::TQorReportRowSet part(all.fields());
        part.reserveRows(rows);
        for (int r = 0; r < rows; ++r) {
            std::vector<qor::reports::ReportValue> row;
            for (size_t f = 0; f < all.fields().size(); ++f) row.push_back(all.value(r, static_cast<int>(f)));
            part.appendRow(std::move(row));
        }
        const auto t0 = BenchClock::now();
        const double c0 = benchThreadSeconds();
        runner.ApplySortOrder();
        part.sortBy(runner.SortIndex());
        cpu.push_back(benchThreadSeconds() - c0);
        wall.push_back(benchSeconds(t0));
    }
    return {benchMedian(wall), benchMedian(cpu)};
}

BenchFigures measure(KYDao::TStorage& storage)
{
    BenchFigures f;
    TBenchRunner runner;
    runner.SortFields = "DEPT, NAME desc, AMOUNT";
    runner.OpenProgress();
    runner.PrepareMainQuery();
    runner.ShowRecordTotal();
    runner.AssignQueryParams();
    const int before = runner.ProgressForm()->RepaintCount();
    const auto t0 = BenchClock::now();
    runner.FetchReportData();
    f.fetch = benchSeconds(t0);
    f.repaints = runner.ProgressForm()->RepaintCount() - before;
    runner.CloseProgress();
    f.plain = plainRead(storage.Database(), runner);
    runner.SortFields = "NAME desc, AMOUNT";
    f.sortSmall = sortTime(runner, 10000);
    f.sortLarge = sortTime(runner, 100000);
    return f;
}

void printSummary(const char* what, std::vector<double> v, const char* target)
{
    std::sort(v.begin(), v.end());
    std::printf("%-36s %8.2f [%.2f, %.2f]  target %s\n", what, benchMedian(v), v.front(), v.back(), target);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::RunsOption(argc, argv, 5);
    QApplication app(argc, argv);
    bench::ScratchDb db("report_runner", false);
    {
        fb::Attachment a;
        a.connect(db.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        a.executeImmediate(
            "create table bench_rpt_data (ID integer not null primary key, NAME varchar(40), DEPT varchar(10), "
            "AMOUNT numeric(18,4), PAID date)");
        a.executeImmediate(
            "execute block as declare i integer = 0; begin while (i < 100000) do begin "
            "insert into bench_rpt_data values (:i, 'Payer ' || mod(:i * 7919, 100003), 'D' || mod(:i, 37), "
            "mod(:i * 31, 10007) / 100.0, dateadd(mod(:i, 365) day to date '2025-07-01')); i = i + 1; end end");
        a.executeImmediate(
            "create procedure bench_rpt_rows (CountOnlyYn varchar(1), WhereSQL varchar(2000)) "
            "returns (NbrofRecords integer, ID integer, NAME varchar(40), DEPT varchar(10), AMOUNT numeric(18,4), "
            "PAID date) as declare variable cond varchar(2100); begin "
            "  cond = ''; if (coalesce(WhereSQL, '') <> '') then cond = ' where ' || WhereSQL; "
            "  if (CountOnlyYn = 'y') then begin "
            "    execute statement 'select count(*) from bench_rpt_data' || cond into :NbrofRecords; suspend; end "
            "  else for execute statement 'select ID, NAME, DEPT, AMOUNT, PAID from bench_rpt_data' || cond "
            "    into :ID, :NAME, :DEPT, :AMOUNT, :PAID do suspend; end");
        a.disconnect();
    }
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.SetConnectParams(db.params());
    storage.Open();
    std::vector<double> fetchRatios, repaints, sortRatios, sortWallRatios;
    // A round first that is not counted: it fills the page cache and the
    // allocator's pools, which the plain read would otherwise inherit warm.
    measure(storage);
    for (int r = 0; r < runs; ++r) {
        const BenchFigures f = measure(storage);
        std::printf(
            "run %d fetch %8.1f ms, plain read %8.1f ms, ratio %.2f; repaints %d; sort (processor) %6.2f ms at 100000, "
            "%5.2f ms at 10000, ratio %.2f; sort (wall) %6.2f ms, %5.2f ms, ratio %.2f\n",
            r + 1, f.fetch * 1e3, f.plain * 1e3, f.fetch / f.plain, f.repaints, f.sortLarge.cpu * 1e3,
            f.sortSmall.cpu * 1e3, f.sortLarge.cpu / f.sortSmall.cpu, f.sortLarge.wall * 1e3, f.sortSmall.wall * 1e3,
            f.sortLarge.wall / f.sortSmall.wall);
        fetchRatios.push_back(f.fetch / f.plain);
        repaints.push_back(f.repaints);
        sortRatios.push_back(f.sortLarge.cpu / f.sortSmall.cpu);
        sortWallRatios.push_back(f.sortLarge.wall / f.sortSmall.wall);
    }
    std::printf("\nmedian [min, max] over %d runs\n", runs);
    printSummary("fetch / plain read", fetchRatios, "<= 1.5");
    printSummary("progress repaints", repaints, "<= 210");
    printSummary("sort 100000 / 10000 (processor)", sortRatios, "<= 14");
    printSummary("sort 100000 / 10000 (wall)", sortWallRatios, "<= 14");
    storage.Close();
    return 0;
}
