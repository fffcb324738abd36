// The transaction-code combos at two sizes each.
//
//   cr_tran_code_combo_bench [google benchmark flags]
//
// Bank-restricted column fill: a grid column set up for the codes of one
// department whose lines use only bank account "GEN", from a loaded cache
// of 2,000 and of 20,000 codes (every code on "GEN"; every tenth also on
// "PAY", every seventh also with a line without summary code; median of 15
// fills on the process's CPU clock; target: 20,000 / 2,000 <= 12, i.e.
// linear).
//
// Type-ahead fill: the page the go-to combo reads for "", "t", "t1" and
// "zz" (no match), with 1,000 and with 100,000 active codes in the database
// (median of 9 reads on the process's CPU clock; target: 100,000 / 1,000 <= 3).
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "BenchTypeAhead.h"
#include "CRComboTranCodes.h"
#include "FbAttachment.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"

namespace {

const char* const kTranBenchTyped[] = {"", "t", "t1", "zz"};

std::vector<TCrTranCodeCacheRow> tranBenchCacheRows(int count)
{
    std::vector<TCrTranCodeCacheRow> rows;
    for (int i = 1; i <= count; ++i) {
        TCrTranCodeCacheRow row;
        row.Key = i;
        row.Code = "T" + std::to_string(i);
        row.CodeUpper = row.Code;
        row.Description = "Code " + std::to_string(i);
        row.DepartmentName = "Clerk";
        row.DepartmentKey = 5;
        row.BankAccountCode = "GEN";
        rows.push_back(row);
        if (i % 10 == 0) {
            row.BankAccountCode = "PAY";
            rows.push_back(row);
        }
        if (i % 7 == 0) {
            row.BankAccountCode.reset();
            rows.push_back(row);
        }
    }
    return rows;
}

void TranColumnFill(int count)
{
    TCrComboConfigureTranCodes configure(false, false);
    configure.Cache().Assign(tranBenchCacheRows(count));
    TQorGridView view;
    view.AddColumn("TranCodeStr", "Transaction Code", TQorGridEditorKind::Combo, 75);
    view.ApplyColumns();
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        const double t0 = bench::CpuSeconds();
        configure.SetUpGridColumnForBank(view, 0, 5, "GEN");
        times.push_back(bench::CpuSeconds() - t0);
    }
    const double t = bench::Median(times);
    bench::Figures()["column@" + std::to_string(count)] = t;
    std::printf("  %6d codes: %6d listed %9.3f ms\n", count, TKysGridComboColumn::Of(view, 0)->ItemCount(), t * 1e3);
}

void BM_TranColumnFill(benchmark::State& state)
{
    for (auto _ : state) TranColumnFill(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TranColumnFill)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A suite database made by the schema scripts with `count` active codes of department 5.
class TranBenchDb {
public:
    explicit TranBenchDb(int count) : db_("trancodes", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        a.executeImmediate(
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (5, 'Clerk', 'CLERK')");
        a.executeImmediate(
            "execute block as declare i integer = 1; begin while (i <= " + std::to_string(count) +
            ") do begin insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, "
            "TRANS_CODE, TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER) values (:i, 5, 1, 'T' || :i, "
            "'Code ' || :i, 'y', 5, 'T' || :i); i = i + 1; end end");
        // The indexes were made on the empty table: their selectivity is
        // counted again, as a database that has been in use has it.
        a.executeImmediate(
            "execute block as declare n varchar(63); begin for select trim(rdb$index_name) from rdb$indices where "
            "rdb$relation_name = 'CR_TRANSACTION_CODES' into :n do execute statement 'set statistics index ' || n; "
            "end");
        a.disconnect();
        KYDao::SuiteStorage().SetConnectParams(db_.params());
        KYDao::SuiteStorage().Open();
    }
    ~TranBenchDb()
    {
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

private:
    bench::ScratchDb db_;
};

void TranTypeAhead(int count)
{
    TranBenchDb db(count);
    TIncCombo combo;
    TCrComboConfigureTranCodes configure(false, false);
    // Counted, the combo turns into the type-ahead list at both sizes.
    configure.RecordCount = 100;
    configure.Cache().Assign({});
    configure.ConfigureForDepartment(combo, 5);
    bench::MeasureTypeAhead(*combo.Engine().ComboList(), combo.Engine(), kTranBenchTyped, count, "codes");
}

void BM_TranTypeAhead(benchmark::State& state)
{
    for (auto _ : state) TranTypeAhead(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TranTypeAhead)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nBank-restricted column fill, 20,000 / 2,000 codes (target <= 12):\n");
    bench::ReportRatio("column", "column", 2000, 20000, 12);
    std::printf("\nTransaction-code type-ahead fill, 100,000 / 1,000 codes (target <= 3):\n");
    for (const char* typed : kTranBenchTyped)
        bench::ReportRatio(typed[0] ? typed : "(empty)", std::string("typed '") + typed + "'", 1000, 100000, 3);
    return 0;
}
