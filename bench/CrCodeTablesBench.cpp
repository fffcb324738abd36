// The departments' type-ahead and the departments tool window's list at two
// sizes.
//
//   cr_code_tables_bench [google benchmark flags]
//
// Type-ahead: the page the department combo reads for "", "D", "DEP" and
// "DEPT 12" with 1,000 and with 100,000 departments (each the median of 9
// reads on the process's CPU clock; target: 100,000 / 1,000 <= 3). The tool
// window's list: the whole view read, its row objects made and the list
// items filled, with 1,000 and with 10,000 departments (median of 5; target
// 10,000 / 1,000 <= 12).
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRComboCodeTables.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRMRWToolCodeTableFrms.h"
#include "FbAttachment.h"
#include "IncCombo.h"
#include "KYDao.h"

namespace {

// Builds a scratch database of numbered departments for each size, times reads against it and
// stores each median in bench::Figures under a key that ends in @ and the size. main runs the
// registered benchmarks first and then asks for the ratios by those keys, so both sides have to
// spell them alike. The measures share the one suite storage, so a size's database is opened,
// measured and closed before the next starts.
const char* const kCrBenchTyped[] = {"", "D", "DEP", "DEPT 12"};

// A suite database with `count` departments, the storage open on it.
class CrBenchDepartments {
public:
    explicit CrBenchDepartments(int count) : db_("departments", false)
    {
        // The rows go in over a direct connection, closed again before the storage opens on the
        // same database.
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        // One block inserts all rows in a loop inside the engine. Names beginning with DEPT 12
        // number 11 among 1,000 departments (12 and 120 to 129) and 1,111 among 100,000.
        a.executeImmediate("execute block as declare i integer = 1; begin while (i <= " + std::to_string(count) +
                           ") do begin insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, NEXT_RCPT_NUM, "
                           "ACTIVE_YN, CONS_JRNL_ENRIES_YN, DEP_NAME_UPPER, CR_TRANSMITTAL_TYPE_ID) values (:i, "
                           "'Dept ' || :i, 'D', 1, 'y', 'y', 'DEPT ' || :i, 0); i = i + 1; end end");
        a.disconnect();
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        RegisterCrListRowClasses(storage);
        RegisterCrDepartmentClass(storage);
        storage.SetConnectParams(db_.params());
        storage.Open();
    }
    ~CrBenchDepartments()
    {
        // Runs before the member db_ is destroyed, so the storage has left the database by then.
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

private:
    bench::ScratchDb db_;
};

double crBenchCpuSeconds()
{
    // Sums the CPU time of all threads in the process and leaves out time spent waiting; 2 s and
    // 500,000,000 ns give 2.5.
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

template <class Work>
double crBenchMedianOf(int runs, Work work)
{
    // No warm-up run is dropped: the first call counts too, and the median keeps one slow run from
    // setting the result.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t0 = crBenchCpuSeconds();
        work();
        times.push_back(crBenchCpuSeconds() - t0);
    }
    return bench::Median(times);
}

void TypeAhead(int count)
{
    CrBenchDepartments departments(count);
    TIncCombo combo;
    TCrComboListDepartments list;
    for (const char* typed : kCrBenchTyped) {
        int rows = 0;
        const double t = crBenchMedianOf(9, [&] {
            list.LoadRows(combo.Engine(), combo.Items(), typed);
            rows = combo.Items().Count();
        });
        bench::Figures()[std::string("typed '") + typed + "'@" + std::to_string(count)] = t;
        std::printf("  %7d departments, typed %-10s %4d rows %9.3f ms\n", count,
                    (std::string("'") + typed + "'").c_str(), rows, t * 1e3);
    }
}

void ToolWindowList(int count)
{
    CrBenchDepartments departments(count);
    // Made outside the timed part, and deleted while departments still holds the storage open.
    auto* window = new TCRMRWToolDepartmentForm();
    int rows = 0;
    const double t = crBenchMedianOf(5, [&] {
        window->ReloadList();
        rows = window->ListView()->topLevelItemCount();
    });
    delete window;
    bench::Figures()["list@" + std::to_string(count)] = t;
    std::printf("  %7d departments: %d list rows %9.3f ms\n", count, rows, t * 1e3);
}

void BM_TypeAhead(benchmark::State& state)
{
    // The body runs once per size, and the time Google Benchmark prints for it includes building
    // the database; the ratios use the medians instead.
    for (auto _ : state) TypeAhead(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TypeAhead)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ToolWindowList(benchmark::State& state)
{
    for (auto _ : state) ToolWindowList(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ToolWindowList)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterCrCodeTableToolForms();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nDepartment type-ahead page, 100,000 / 1,000 departments (target <= 3):\n");
    for (const char* typed : kCrBenchTyped) {
        const std::string key = std::string("typed '") + typed + "'";
        bench::ReportRatio(typed[0] ? typed : "(empty)", key, 1000, 100000, 3);
    }
    std::printf("Departments tool window list, 10,000 / 1,000 departments (target <= 12):\n");
    bench::ReportRatio("list", "list", 1000, 10000, 12);
    return 0;
}
