// Bank reconciliation at two sizes: 10,000 open bank-book checks with 1,000
// deposits, and 100,000 with 10,000.
//
//   cr_bankrec_bench [--runs=N] [google benchmark flags]
//
// "new": a new reconciliation of the account: its candidates (every open
// check, every unreconciled deposit), the two grids filled, every third box
// checked and both grids read back. "resume": a saved reconciliation whose
// lines hold nine tenths of the checks and deposits (9,900 and 99,000
// lines) is reopened: its lines read, voided checks looked for, and the
// checks and deposits recorded since added. The rows are stored by SQL (not
// timed). Each figure is the median of N runs (default 3) after one warm-up
// run, on the wall clock and on the process's CPU clock; targets: large /
// small <= 12 for both.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BBBankAccountEntries.h"
#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "FbAttachment.h"
#include "KYDao.h"

namespace {

// Each size serves as benchmark argument, as key in the map of databases and as the number after
// '@' in the keys of bench::Figures(). A new size needs its database in main before a benchmark
// asks for it: CrBankRecBenchOpen looks it up with at(), which throws on an unknown key.
constexpr int kBankRecBenchSmall = 10000;
constexpr int kBankRecBenchLarge = 100000;
// The saved reconciliation of every database.
constexpr int kBankRecBenchSavedKey = 1;

// One database of `checks` open checks and checks / 10 deposits of account
// GEN, dated before the statement of 31 March 2024, and a saved
// reconciliation of that statement holding nine tenths of them as lines.
class CrBankRecBenchDb {
public:
    // The rows go in by dependency: the lines are selected from the stored checks and deposits, so
    // those must be there first. With 10,000 checks there are 1,000 deposits; lines are stored for
    // the 9,000 checks whose number is no multiple of 10 and for the 800 deposits whose number is
    // no multiple of 5. Dates run back from the statement date by mod(i, 300) days: row 300 falls
    // on 31 March itself, row 1 on the 30th.
    explicit CrBankRecBenchDb(int checks) : db_("bankrec_" + std::to_string(checks), false)
    {
        const std::string n = std::to_string(checks), deposits = std::to_string(checks / 10);
        // The last three statements move the generators past the ids stored by hand: the saved
        // reconciliation is 1, below 10, and no line id exceeds `checks`, so ids drawn later do
        // not collide with them.
        bench::FillSchema(
            db_.params(),
            {"insert into BB_BANKS (BANK_ID, NAME) values (1, 'First Bank')",
             "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
             "SUBACCOUNT_CODE, ACTIVE_YN, LAST_RECONCILE_BALANCE, RECONCILE_DONE_YN) values (1, 'GEN', '100', '00', "
             "'10100', '000', 'y', 1000, 'y')",
             "execute block as declare i integer = 1; begin while (i <= " + n +
                 ") do begin insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                 "BANK_ACCOUNT_ENTRY_NBR, ENTRY_TYPE, ENTRY_STATUS, ENTRY_DATE, PAY_TO, AMOUNT) values (:i, 1, 'GEN', "
                 ":i + 1000, 'Check', 'Open', dateadd(-mod(:i, 300) day to date '2024-03-31'), 'Vendor ' || :i, "
                 "mod(:i, 977) + 0.25); i = i + 1; end end",
             "execute block as declare i integer = 1; begin while (i <= " + deposits +
                 ") do begin insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, "
                 "CR_DEPOSIT_AMOUNT, STATUS, RECONCILED_YN, UPDATE_GL_YN) values (:i, 1, 'GEN', dateadd(-mod(:i, "
                 "300) day to date '2024-03-31'), mod(:i, 1999) + 0.5, iif(mod(:i, 10) = 0, 'tw', 'd'), 'n', 'y'); "
                 "i = i + 1; end end",
             "insert into CR_BANK_RECONCILIATIONS (CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, "
             "STATEMENT_DATE, STARTING_BALANCE, ENDING_BALANCE, BANK_REC_STATUS, ADJUSTING_AMOUNT, ADJUSTING_DESCR, "
             "IGNORE_SUB_ACCOUNTS_YN) values (" +
                 std::to_string(kBankRecBenchSavedKey) + ", 1, 'GEN', '2024-03-31', 1000, 5000, 's', 0, '', 'n')",
             "execute block as declare i integer = 1; begin while (i <= " + n +
                 ") do begin if (mod(:i, 10) <> 0) then insert into CR_BANK_REC_WITHDRAWALS "
                 "(CR_BANK_REC_WITHDRAWAL_ID, CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                 "BANK_ACCOUNT_ENTRY_ID, SELECTED_YN, WITHDRAWAL_DATE, CHECK_NUM, PAY_TO, AMOUNT) select :i, " +
                 std::to_string(kBankRecBenchSavedKey) +
                 ", 1, 'GEN', e.BANK_ACCOUNT_ENTRY_ID, iif(mod(:i, 3) = 0, 'y', 'n'), e.ENTRY_DATE, "
                 "e.BANK_ACCOUNT_ENTRY_NBR, e.PAY_TO, e.AMOUNT from BB_BANK_ACCOUNT_ENTRIES e where "
                 "e.BANK_ACCOUNT_ENTRY_ID = :i; i = i + 1; end end",
             "execute block as declare i integer = 1; begin while (i <= " + deposits +
                 ") do begin if (mod(:i, 10) <> 0 and mod(:i, 10) <> 5) then insert into CR_BANK_REC_DEPOSITS "
                 "(CR_BANK_REC_DEPOSIT_ID, CR_BANK_RECONCILIATION_ID, CR_DEPOSIT_ID, SELECTED_YN, DEPOSIT_DATE, "
                 "DEPOSIT_DESCR, DEPOSIT_AMT) select :i, " +
                 std::to_string(kBankRecBenchSavedKey) +
                 ", d.CR_DEPOSIT_ID, 'y', d.CR_DEPOSIT_DATE, 'Deposited Cash Drawers', d.CR_DEPOSIT_AMOUNT from "
                 "CR_DEPOSITS d where d.CR_DEPOSIT_ID = :i; i = i + 1; end end",
             "set generator cr_bank_reconciliation_ids to 10",
             "set generator cr_bank_rec_withdrawal_ids to " + std::to_string(checks + 1),
             "set generator cr_bank_rec_deposit_ids to " + std::to_string(checks + 1)});
    }
    const fb::ConnectParams& Params() const { return db_.params(); }

private:
    // Must outlive the storage's connection to it; main closes the storage before its map of
    // databases is destroyed.
    bench::ScratchDb db_;
};

int crBankRecBenchRuns = 3;
// Not owned: points at the map in main, set before the benchmarks run, since the registered
// benchmark functions have no parameter that could carry it.
std::map<int, std::unique_ptr<CrBankRecBenchDb>>* crBankRecBenchDbs = nullptr;

// Moves the process's one storage to the database of this size. An active storage is closed first,
// as it may still be connected to the other size's database.
void CrBankRecBenchOpen(int checks)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (storage.Active()) storage.Close();
    storage.SetConnectParams(crBankRecBenchDbs->at(checks)->Params());
    storage.Open();
}

// Every third box checked.
void CrBankRecBenchMark(TCrBankRecGrid& grid)
{
    // Rows count from 0: of ten rows, 0, 3, 6 and 9 are checked, and an empty grid stays as it is.
    // Column 0 holds the box.
    for (int row = 0; row < grid.RowCount(); row += 3) grid.SetValue(row, 0, std::string("y"));
}

// Times the whole path of a new reconciliation, with a new manager in each pass: candidates
// loaded, grids filled, boxes checked, grids read back into the manager. The storage is opened
// ahead of the loop, so connecting is not in the figures.
void CrBankRecBenchNew(int checks)
{
    CrBankRecBenchOpen(checks);
    std::vector<double> times, cpu;
    int lines = 0;
    // One pass more than the runs: pass 0 warms up and is not recorded, so 3 runs take four passes
    // and leave three times.
    for (int i = 0; i <= crBankRecBenchRuns; ++i) {
        TCRBankRecManager manager;
        // Both clocks start once the manager is built, so its construction is not measured.
        const double c0 = bench::CpuSeconds();
        const auto t0 = bench::Clock::now();
        manager.StartNew("GEN");
        // The latest date the stored rows carry, so none of them is dated after the statement.
        manager.Reconciliation()->SetStatementDate(qor::DateTime::fromDate(2024, 3, 31).days());
        manager.LoadCandidates();
        TCrBankRecGrid deposits, withdrawals;
        manager.FillDepositGrid(false, false, deposits);
        manager.FillWithdrawalGrid(false, false, withdrawals);
        CrBankRecBenchMark(deposits);
        CrBankRecBenchMark(withdrawals);
        manager.ReadWithdrawalGrid(withdrawals);
        manager.ReadDepositGrid(deposits);
        // The clocks are read before the rows are counted and the reconciliation is abandoned,
        // which keeps both steps out of the figures.
        if (i > 0) {
            times.push_back(bench::Seconds(t0));
            cpu.push_back(bench::CpuSeconds() - c0);
        }
        lines = deposits.RowCount() + withdrawals.RowCount();
        manager.AbandonReconciliation();
    }
    const double t = bench::Median(times);
    // Kept in seconds; milliseconds are for the printed line. main reports the ratios under the
    // same prefixes, "new" and "newcpu", so a key changed here must change there too.
    bench::Figures()["new@" + std::to_string(checks)] = t;
    bench::Figures()["newcpu@" + std::to_string(checks)] = bench::Median(cpu);
    std::printf("  %6d checks: new reconciliation of %d lines, median %9.3f ms (CPU %9.3f ms)\n", checks, lines,
                t * 1e3, bench::Median(cpu) * 1e3);
}

// Same loop as CrBankRecBenchNew, but the timed part is the single call that reopens the saved
// reconciliation, through a new manager in each pass.
void CrBankRecBenchResume(int checks)
{
    CrBankRecBenchOpen(checks);
    std::vector<double> times, cpu;
    int lines = 0;
    for (int i = 0; i <= crBankRecBenchRuns; ++i) {
        TCRBankRecManager manager;
        const double c0 = bench::CpuSeconds();
        const auto t0 = bench::Clock::now();
        manager.ReopenReconciliation(kBankRecBenchSavedKey);
        if (i > 0) {
            times.push_back(bench::Seconds(t0));
            cpu.push_back(bench::CpuSeconds() - c0);
        }
        // The reference leads into the manager's reconciliation, so the lines are counted before
        // it is abandoned.
        TCRBankReconciliation& rec = *manager.Reconciliation();
        lines = rec.CrBankRecDeposits().Count() + rec.CRBankRecWithdrawals().Count();
        manager.AbandonReconciliation();
    }
    const double t = bench::Median(times);
    bench::Figures()["resume@" + std::to_string(checks)] = t;
    bench::Figures()["resumecpu@" + std::to_string(checks)] = bench::Median(cpu);
    std::printf("  %6d checks: resume, %d lines after it, median %9.3f ms (CPU %9.3f ms)\n", checks, lines, t * 1e3,
                bench::Median(cpu) * 1e3);
}

void BM_BankRecNew(benchmark::State& state)
{
    bench::RunMeasure(state, &CrBankRecBenchNew);
}
// One iteration, because the measured function repeats the work and takes the median itself. With
// manual time, Google Benchmark shows the time handed to it instead of clocking the whole call,
// warm-up and opening included.
BENCHMARK(BM_BankRecNew)
    ->Arg(kBankRecBenchSmall)
    ->Arg(kBankRecBenchLarge)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BankRecResume(benchmark::State& state)
{
    bench::RunMeasure(state, &CrBankRecBenchResume);
}
// Does not depend on BM_BankRecNew having run: CrBankRecBenchResume opens the storage on its
// database itself.
BENCHMARK(BM_BankRecResume)
    ->Arg(kBankRecBenchSmall)
    ->Arg(kBankRecBenchLarge)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The order matters: classes registered, databases filled, the pointer to them set, benchmarks
// run, and then the ratios taken from the figures the benchmarks left.
int main(int argc, char** argv)
{
    // The storage's idle rollback runs on a timer of the application's thread.
    QCoreApplication app(argc, argv);
    crBankRecBenchRuns = bench::RunsOption(argc, argv, 3);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterBankClasses(storage);
    RegisterBankAccountEntryClass(storage);
    RegisterCrBankRecClasses(storage);
    std::map<int, std::unique_ptr<CrBankRecBenchDb>> dbs;
    // Both databases are filled up front, even if a filter picks one size, so filling falls
    // outside the timings.
    for (int checks : {kBankRecBenchSmall, kBankRecBenchLarge})
        dbs[checks] = std::make_unique<CrBankRecBenchDb>(checks);
    crBankRecBenchDbs = &dbs;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed while the databases still exist: dbs is destroyed when main returns.
    storage.Close();
    std::printf("\nBank reconciliation, 100,000 / 10,000 open checks (target <= 12):\n");
    // Ten times the rows at linear cost gives a ratio of 10, so 12 leaves a fifth on top;
    // quadratic cost would come near 100.
    bench::ReportRatio("new", "new", kBankRecBenchSmall, kBankRecBenchLarge, 12);
    bench::ReportRatio("resume", "resume", kBankRecBenchSmall, kBankRecBenchLarge, 12);
    std::printf("CPU clock of the process (the embedded engine's threads included):\n");
    bench::ReportRatio("new cpu", "newcpu", kBankRecBenchSmall, kBankRecBenchLarge, 12);
    bench::ReportRatio("resume cpu", "resumecpu", kBankRecBenchSmall, kBankRecBenchLarge, 12);
    return 0;
}
