// The deposit run over 500 and 5,000 receipts: the selection read, checked,
// deposited and posted, written by one apply.
//
//   cr_process_deposits_bench [--runs=N] [google benchmark flags]
//
// Department 5 consolidates its journal entries (one ledger transaction for
// the run); each receipt pays three funds into two bank accounts: 10.00 of
// fund 100 and 5.00 of fund 300 into "GEN", 7.00 of fund 200 into "PAY".
// The receipts are stored by SQL before each run (not timed), then the run
// of the process-deposits window is timed: CheckSelection and ProcessAll.
// Each size is the median of N runs (default 3) on the wall clock; targets:
// run(5,000) / run(500) <= 12, run(5,000) <= 10 s. The same is measured for
// a department that does not consolidate (one ledger transaction per
// receipt) and printed beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRDepartmentBusinessRules.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRProcessDepositsStrategies.h"
#include "CrReceiptsBenchDb.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"

namespace {

// Fills one scratch database with receipts by SQL, times deposit runs over them and compares two
// sizes. main owns the single CrProcessDepositsBenchDb and publishes it through a global pointer,
// so it must exist before the benchmarks start. Each pass of CrProcessDepositsBenchMeasure stores
// a fresh block of receipts, then builds a run, checks the selection and processes it on the
// process-wide storage. Medians go into bench::Figures() under "key@receipts", where main picks
// them up for the ratios. Rows of earlier passes stay in the tables, so later passes work in a
// larger database.
const qor::DateTime kDepositsBenchDate = qor::DateTime::fromDate(2025, 12, 12);

// Returns the code rows in the order they are to be inserted: the bank account and summary codes
// are appended last, after the funds and subaccounts they name.
std::vector<std::string> DepositsBenchRows()
{
    std::vector<std::string> more{
        "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('200', 'Payroll', '01')",
        "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('300', 'Sewer', '01')",
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2025-07-01', "
        "'2026-07-01')",
        "insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Activity')",
        "insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('100', 'Activity')",
    };
    // 10100 and 40000 are the debit and credit accounts of the receipt distributions; 130 and 230
    // are the due-from and due-to accounts that the constructor puts into the options.
    for (const char* account : {"10100", "40000", "130", "230"})
        more.push_back(std::string("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('") + account +
                       "', 'Account')");
    // Six subaccounts, three funds by two accounts, all under activity 000: exactly the
    // combinations that StoreReceipts debits and credits.
    for (const char* fund : {"100", "200", "300"})
        for (const char* account : {"10100", "40000"})
            more.push_back(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                                       "SUBACCOUNT_CODE, DESCRIPTION) values ('") +
                           fund + "', '000', '" + account + "', '000', 'Sub')");
    // The first two arguments are a column and its value, each with its own leading comma to fit
    // into an insert. The 'y' is only a starting value, since StoreReceipts sets the flag again
    // before each pass.
    std::vector<std::string> rows = bench::CrBenchCodeRows(", CONS_JRNL_ENRIES_YN", ", 'y'", more);
    // Summary 2 sends fund 200 to PAY, and summary 3 sends fund 300 to GEN. StoreReceipts also
    // uses summary 1 and the GEN account, which therefore have to be among the rows
    // CrBenchCodeRows returned.
    for (const char* sql : {
             "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
             "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'PAY', '200', '000', '10100', '000', 'y', 'n')",
             "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, "
             "SUMMARY_DESCR, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, "
             "CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE, ACTIVE_YN, "
             "SUMMARY_CODE_UPPER) values (2, 1, 'PAY', 'WAGES', 'Wages', '200', '000', '10100', '000', '200', "
             "'000', '40000', '000', 'y', 'WAGES')",
             "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, "
             "SUMMARY_DESCR, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, "
             "CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE, ACTIVE_YN, "
             "SUMMARY_CODE_UPPER) values (3, 1, 'GEN', 'SEWER', 'Sewer', '300', '000', '10100', '000', '300', "
             "'000', '40000', '000', 'y', 'SEWER')",
         })
        rows.push_back(sql);
    return rows;
}

// Holds the scratch database, the stored-procedure module and the next free receipt number. It
// works on the one suite storage of the process, so only one object may exist at a time.
class CrProcessDepositsBenchDb {
public:
    CrProcessDepositsBenchDb() : db_("process_deposits", false)
    {
        // The schema and code rows go in before the storage is opened on the same database; the
        // options read below need that open storage.
        bench::FillSchema(db_.params(), DepositsBenchRows());
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        bench::CrReceiptsBenchDb::SetUpProcess();
        bench::CrReceiptsBenchDb::OpenOn(db_.params());
        TCROption& options = *CurrentCrOption();
        options.SetDueToActivityCodeStr("100");
        options.SetDueToAccountCodeStr("230");
        options.SetDueFromActivityCodeStr("100");
        options.SetDueFromAccountCodeStr("130");
        // The option values have to be written here, because every pass calls CancelUpdates before
        // it starts its run.
        storage.ApplyUpdates();
        procedures_ = std::make_unique<TKYSStoredProcDataModule>(storage);
        TCrConsolidationFactory::RegisterLedgerConsolidations();
    }
    // Undoes the constructor in reverse: the module built on the storage goes first, then the
    // storage closes. db_ is destroyed after this body, so the database outlives the connection to
    // it.
    ~CrProcessDepositsBenchDb()
    {
        procedures_.reset();
        bench::CrReceiptsBenchDb::Close();
        bench::CrReceiptsBenchDb::TearDownProcess();
    }

    // `count` receipts not deposited, stored after every earlier one; the
    // department consolidates or not.
    void StoreReceipts(int count, bool consolidates)
    {
        // Both ends are inclusive, matching the SQL loop. With next_ at 1 and a count of 500 this
        // gives 1 to 500 and leaves next_ at 501 for the following pass.
        const std::string from = std::to_string(next_), to = std::to_string(next_ + count - 1);
        next_ += count;
        fb::Attachment& a = KYDao::SuiteStorage().Database();
        a.executeImmediate(std::string("update CR_DEPARTMENTS set CONS_JRNL_ENRIES_YN = '") +
                           (consolidates ? "y" : "n") + "' where CR_DEPT_ID = 5");
        // Three lines: fund 100 and fund 300 into GEN, fund 200 into PAY.
        std::string lines;
        const struct {
            int offset;
            int summary;
            const char* fund;
            const char* amount;
        } parts[] = {{0, 1, "100", "10"}, {1, 2, "200", "7"}, {2, 3, "300", "5"}};
        // The text built here is pasted into the body of the SQL loop, so :i stands for the
        // current receipt and these inserts run once per receipt.
        for (const auto& p : parts) {
            // Three consecutive keys per receipt: receipt 1 takes 3, 4 and 5, receipt 2 takes 6, 7
            // and 8, so keys never meet between receipts or passes. A line and its distribution
            // share the same key.
            const std::string key = "(3 * :i + " + std::to_string(p.offset) + ")";
            lines +=
                "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
                "DESCRIPTION, QUANTITY, AMOUNT) values (" +
                key + ", :i, 13, 'Fees', 1, " + p.amount +
                "); "
                "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, "
                "CR_SUMMARY_ID, CR_REPORTING_CAT_ID, DEBIT_FUND, DEBIT_ACTIVITY, DEBIT_ACCOUNT, "
                "DEBIT_SUBACCOUNT, CREDIT_FUND, CREDIT_ACTIVITY, CREDIT_ACCOUNT, CREDIT_SUBACCOUNT, QUANTITY, "
                "AMT_PCT, AMOUNT) values (" +
                key + ", " + key + ", " + std::to_string(p.summary) + ", 1, '" + p.fund +
                "', '000', '10100', '000', '" + p.fund + "', '000', '40000', '000', 1, 0, " + p.amount + "); ";
        }
        // The amounts must agree with the lines above: 10 + 7 + 5 = 22 due and paid, 10 + 5 = 15
        // for GEN and 7 for PAY. Bank row keys are 2i and 2i + 1, so receipt 1 has 2 and 3, and
        // receipt 2 has 4 and 5.
        a.executeImmediate(
            "execute block as declare i integer = " + from + "; begin while (i <= " + to +
            ") do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
            "AMOUNT_DUE, TOTAL_AMOUNT_PAID, CHECK_AMOUNT_PAID, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, "
            "CYCLE_CODE_DN, CUSTOMER_NAME, HASBEENRETURNED_YN) values (:i, :i, '2025-12-10', '2025-12-10', 5, 22, "
            "22, 22, 6, 3, '01', 'PAYER', 'n'); " +
            lines +
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (2 * :i, :i, 1, 'GEN', 15); "
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (2 * :i + 1, :i, 1, 'PAY', 7); "
            "i = i + 1; end end");
    }

private:
    bench::ScratchDb db_;
    std::unique_ptr<TKYSStoredProcDataModule> procedures_;
    // Never set back, so both benchmarks and all their passes draw from one rising sequence.
    int next_ = 1;
};

int crProcessDepositsBenchRuns = 3;
// Points at the local object in main and is used without a null test, so main sets it before
// running the benchmarks.
CrProcessDepositsBenchDb* crProcessDepositsBenchDb = nullptr;

// Makes one pass more than the run count, each on its own new receipts. With 3 runs and 500
// receipts that is 4 passes and 2,000 receipts stored.
void CrProcessDepositsBenchMeasure(int receipts, bool consolidates, const char* key)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::vector<double> times;
    // One run first: statements prepare and the caches fill.
    for (int i = 0; i <= crProcessDepositsBenchRuns; ++i) {
        crProcessDepositsBenchDb->StoreReceipts(receipts, consolidates);
        storage.CancelUpdates();
        // Building the criteria and the run object counts towards the time; storing the receipts
        // before and checking the deposit ids after do not.
        const auto t0 = bench::Clock::now();
        TCRMRWSearchCriteria criteria;
        // Department 5 and status 3 are the values StoreReceipts gives its receipts; change them
        // in both places together.
        criteria.DepartmentList = "5";
        criteria.StatusList = "3";
        TCRProcessDeposits run(criteria);
        // Lies after the receipts' payment date of 2025-12-10 and inside the cycle year inserted
        // above, 2025-07-01 to 2026-07-01.
        run.DepositDate = kDepositsBenchDate;
        run.CheckSelection();
        run.ProcessAll();
        const double t = bench::Seconds(t0);
        // CreatedDepositIds names every deposit a receipt went into: "GEN"
        // and "PAY".
        if (run.CreatedDepositIds.size() != 2)
            std::printf("  the run recorded %zu deposit ids, 2 expected (GEN and PAY)\n", run.CreatedDepositIds.size());
        if (i > 0) times.push_back(t);
    }
    const double t = bench::Median(times);
    bench::Figures()[std::string(key) + "@" + std::to_string(receipts)] = t;
    // With no timings both iterators equal end() and must not be dereferenced, hence the empty()
    // tests in the printf.
    const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
    std::printf("  %6d receipts: %s, median %9.3f ms (range %.3f to %.3f ms)\n", receipts, key, t * 1e3,
                times.empty() ? 0.0 : *lo * 1e3, times.empty() ? 0.0 : *hi * 1e3);
}

void BM_ProcessDepositsConsolidated(benchmark::State& state)
{
    bench::RunMeasure(state, [](int n) { CrProcessDepositsBenchMeasure(n, true, "consolidated"); });
}
// One iteration is enough because the measure repeats the run itself. Manual time makes the
// library report the time handed to it instead of the whole call, which also includes storing
// receipts.
BENCHMARK(BM_ProcessDepositsConsolidated)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ProcessDepositsPerReceipt(benchmark::State& state)
{
    bench::RunMeasure(state, [](int n) { CrProcessDepositsBenchMeasure(n, false, "per-receipt"); });
}
BENCHMARK(BM_ProcessDepositsPerReceipt)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Read before benchmark::Initialize, which parses the same argument list for the library's own
    // flags.
    crProcessDepositsBenchRuns = bench::RunsOption(argc, argv, 3);
    CrProcessDepositsBenchDb db;
    crProcessDepositsBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nDeposit run, 5,000 / 500 receipts (target <= 12; 5,000 in <= 10 s):\n");
    // The names must match the keys passed to CrProcessDepositsBenchMeasure. Ten times the
    // receipts may take 12 times as long, which leaves a fifth above linear growth.
    bench::ReportRatio("consol.", "consolidated", 500, 5000, 12);
    bench::ReportRatio("per-rcpt", "per-receipt", 500, 5000, 12);
    return 0;
}
