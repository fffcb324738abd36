// The ledger-account combos at two chart sizes.
//
//   kys_combo_bench [google benchmark flags]
//
// Type-ahead: the page the combo reads for "", "1", "100-", "100-00-4" and a
// whole account text, with 1,000 and with 100,000 ledger accounts (each the
// median of 9 reads on the process's CPU clock; target: 100,000 / 1,000 <= 3).
// The charts have a thousand accounts per fund (funds 100, 101, ..., ten
// activities of a hundred accounts each), so that every text matches as
// many accounts at both sizes. One keystroke at
// 100,000 against the whole fill of a combo at 749 accounts, the largest
// chart a combo still lists whole (target <= 2). The cache load at 10,000
// and 100,000 accounts (target <= 12), and setting up ten grid columns
// against one load (they share it).
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "FbAttachment.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KysComboAccounts.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"

namespace {

const char* const kTypedTexts[] = {"", "1", "100-", "100-00-4", "100-00-40050.000"};

// A suite database with `count` ledger accounts, the storage open on it.
class KysBenchChart {
public:
    explicit KysBenchChart(int count) : db_("combo", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        a.executeImmediate("execute block as declare i integer = 0; begin while (i < " + std::to_string(count) +
                           ") do begin insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                           "SUBACCOUNT_CODE, DESCRIPTION) values (cast(100 + :i / 1000 as varchar(5)), '0' || "
                           "mod(:i / 100, 10), cast(40000 + mod(:i, 100) as varchar(5)), '000', 'Account ' || :i); "
                           "i = i + 1; end end");
        a.disconnect();
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        storage.SetConnectParams(db_.params());
        storage.Open();
        KysLedgerAccounts().Clear();
        KysLedgerAccountConfigure().ForgetRecordCount();
    }
    ~KysBenchChart()
    {
        KysLedgerAccounts().Clear();
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

private:
    bench::ScratchDb db_;
};

// The process's CPU clock (every thread, the embedded engine's included):
// the other work on a shared machine disturbs it much less than the wall clock.
double kysCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

template <class Work>
double kysMedianOf(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t0 = kysCpuSeconds();
        work();
        times.push_back(kysCpuSeconds() - t0);
    }
    return bench::Median(times);
}

void TypeAhead(int count)
{
    KysBenchChart chart(count);
    TIncCombo combo;
    // Let the combo count the chart: it turns into the type-ahead list.
    KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes::All(), false, false);
    for (const char* typed : kTypedTexts) {
        int rows = 0;
        const double t = kysMedianOf(9, [&] {
            KysLedgerAccountList().LoadRows(combo.Engine(), combo.Items(), typed);
            rows = combo.Items().Count();
        });
        bench::Figures()[std::string("typed '") + typed + "'@" + std::to_string(count)] = t;
        std::printf("  %7d accounts, typed %-18s %4d rows %9.3f ms\n", count, (std::string("'") + typed + "'").c_str(),
                    rows, t * 1e3);
    }
}

void FullFill(int count)
{
    KysBenchChart chart(count);
    const double t = kysMedianOf(9, [&] {
        TIncCombo combo;
        KysLedgerAccountConfigure().ForgetRecordCount();
        KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes::All(), false, false);
    });
    bench::Figures()["fullfill@" + std::to_string(count)] = t;
}

void CacheLoad(int count)
{
    KysBenchChart chart(count);
    bench::Figures()["cache@" + std::to_string(count)] =
        kysMedianOf(5, [] { KysLedgerAccounts().Reload(TKysAccountTypes::All()); });
    if (count < 100000) return;
    TQorGridView view;
    for (int c = 0; c < 10; ++c) view.AddColumn(QString("Account%1").arg(c), "Account", TQorGridEditorKind::Combo);
    bench::Figures()["tencolumns@" + std::to_string(count)] = kysMedianOf(5, [&] {
        KysLedgerAccounts().Clear();
        for (int c = 0; c < 10; ++c) KysLedgerAccountConfigure().SetUpGridColumn(view, c, TKysAccountTypes::All());
    });
}

void BM_TypeAhead(benchmark::State& state)
{
    for (auto _ : state) TypeAhead(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TypeAhead)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FullFill(benchmark::State& state)
{
    for (auto _ : state) FullFill(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FullFill)->Arg(749)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CacheLoad(benchmark::State& state)
{
    for (auto _ : state) CacheLoad(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CacheLoad)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& f = bench::Figures();
    std::printf("\nType-ahead page, 100,000 / 1,000 accounts (target <= 3):\n");
    double worstKeystroke = 0;
    for (const char* typed : kTypedTexts) {
        const std::string key = std::string("typed '") + typed + "'";
        bench::ReportRatio(typed[0] ? typed : "(empty)", key, 1000, 100000, 3);
        worstKeystroke = std::max(worstKeystroke, f[key + "@100000"]);
    }
    std::printf("Slowest keystroke at 100,000 / full fill at 749: %.3f ms / %.3f ms = ratio %.2f (target <= 2)\n",
                worstKeystroke * 1e3, f["fullfill@749"] * 1e3, worstKeystroke / f["fullfill@749"]);
    bench::ReportRatio("cache", "cache", 10000, 100000, 12);
    std::printf("Ten grid columns / one cache load at 100,000: %.3f ms / %.3f ms = ratio %.2f (one load)\n",
                f["tencolumns@100000"] * 1e3, f["cache@100000"] * 1e3, f["tencolumns@100000"] / f["cache@100000"]);
    return 0;
}
