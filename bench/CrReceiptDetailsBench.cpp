// Writing a receipt's lines through the detail writer (and applying them)
// and reading them back through the detail reader, at two sizes.
//
//   cr_receipt_details_bench [--runs=N] [google benchmark flags]
//
// A receipt of 10 and of 100 lines, five distributions a line (typed in the
// transaction window, on two bank accounts): new receipt, lines, writer,
// apply, then the receipt read again with its lines and distributions. Each
// size is the median of 9 round trips on the wall clock, on one database;
// target: 100 lines / 10 lines <= 12.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CRSummaryCodes.h"
#include "CrReceiptBenchStorage.h"
#include "FbAttachment.h"
#include "KYDao.h"

namespace {

// Builds a scratch database for one process run, fills it through its own attachment, and keeps
// the suite storage open on it for as long as the object lives. Everything the round trips use
// goes through that shared storage, so an instance has to exist before the first call of
// crReceiptBenchRoundTrip.
class CrReceiptBenchDb {
public:
    CrReceiptBenchDb() : db_("receipt_details", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        // The ids here are the ones the round trip sets by number: department 5, payment type 6,
        // summary codes 1 and 2, reporting category 1. The code WIN of department 5 is the one
        // each line names. Parents come before the rows that refer to them, such as the bank
        // before its accounts.
        for (const char* sql : {
                 "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (5, 'Clerk', 'CLERK')",
                 "insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')",
                 "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')",
                 "insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')",
                 "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                 "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'GEN', '100', '000', '10100', '000', 'y', 'n')",
                 "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                 "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'SEW', '100', '000', '10200', '000', 'y', 'n')",
                 "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, "
                 "SUMMARY_DESCR, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, "
                 "CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE, ACTIVE_YN, "
                 "SUMMARY_CODE_UPPER) values (1, 1, 'GEN', 'WATER', 'Water', '100', '000', '10100', '000', '100', "
                 "'000', '40000', '000', 'y', 'WATER')",
                 "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, "
                 "SUMMARY_DESCR, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, "
                 "CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE, ACTIVE_YN, "
                 "SUMMARY_CODE_UPPER) values (2, 1, 'SEW', 'SEWER', 'Sewer', '100', '000', '10200', '000', '100', "
                 "'000', '40100', '000', 'y', 'SEWER')",
                 "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
                 "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (1, 'Fees', 'Fees', 'FEES', 'y')",
                 "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, "
                 "ACTIVE_YN, PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)",
                 "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, "
                 "TRANS_CODE, TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (12, 5, 4, 'WIN', 'Window', 'y', "
                 "'WIN')",
             })
            a.executeImmediate(sql);
        // The seeding attachment is let go before the storage opens its own connection to the same
        // database.
        a.disconnect();
        bench::OpenCrReceiptStorage(db_.params());
    }
    // A destructor's body runs before the members are destroyed, so the storage is closed while
    // db_ still holds the database.
    ~CrReceiptBenchDb() { bench::CloseCrReceiptStorage(); }

private:
    bench::ScratchDb db_;
};

// One round trip; answers the distributions read back.
int crReceiptBenchRoundTrip(int lineCount)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The reference form of dynamic_cast throws std::bad_cast if the collection makes a model of
    // another class, so the code below never works on a null receipt.
    auto& receipt = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
    // A fresh id for each round trip lets the receipts pile up in one database without clashing
    // keys.
    receipt.SetCrReceiptId(storage.NextGeneratorValue("cr_receipts_ids", 1));
    receipt.SetCrDeptId(5);
    // Reusing the generated id as the receipt number keeps the numbers of department 5 distinct
    // over all round trips.
    receipt.SetReceiptNum(receipt.CrReceiptId());
    receipt.SetPaymentDate(46000);
    receipt.SetCrPaymentTypeId(6);
    receipt.ChangeStatus(TCrReceiptStatusEnum::esNotDeposited);
    receipt.IsDataInitialized = true;
    for (int i = 0; i < lineCount; ++i) {
        TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
        line.SetTransactionCode("WIN");
        line.WindowWasUsed = true;
        for (int j = 0; j < 5; ++j) {
            TCrReceiptDetailDistEntry& entry = *line.CrReceiptDetailDistEntries().AddEntry();
            // Alternates between the two summary codes: j = 0 to 4 gives 1, 2, 1, 2, 1, so three
            // distributions fall on account GEN and two on SEW.
            entry.CrSummaryID = 1 + j % 2;
            entry.CrReportingCatid = 1;
            entry.Amount = qor::Money::fromRaw(33333);
        }
        // The line's amount equals the sum of its five distributions, 5 * 33333 = 166665 raw
        // units. Change the count or the amount in the loop above and this has to follow.
        line.SetAmount(qor::Money::fromRaw(5 * 33333));
    }
    const int id = receipt.CrReceiptId();
    // The writer has to run before ApplyUpdates, since it hands the receipt's lines over to the
    // storage that the apply then writes.
    TCrReceiptDetailWriterFactory::CreateWriter(&receipt)->Execute(receipt, receipt.CRReceiptDetails());
    storage.ApplyUpdates();
    TCRReceipt* stored = TCRReceipt::FindCrReceipt(id);
    int dists = 0;
    TCrReceiptDetailEntries& lines = stored->CRReceiptDetails();
    // Reading every line's distributions makes the read part of the measured work. A complete trip
    // counts 5 for each line: 50 for 10 lines, 500 for 100.
    for (int i = 0; i < lines.Count(); ++i) dists += lines.ItemAt(i)->CrReceiptDetailDistEntries().Count();
    // Leaves no pending change behind for the next round trip to apply.
    storage.CancelUpdates();
    return dists;
}

int crReceiptBenchRuns = 9;

// Keeps the median in seconds under a key made of the name and the size, "roundtrip@10" or
// "roundtrip@100". The ratio report in main asks for the same name and sizes, so the two must
// change together.
void CrReceiptBenchMeasure(int lineCount)
{
    std::vector<double> times;
    int dists = 0;
    for (int i = 0; i < crReceiptBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        dists = crReceiptBenchRoundTrip(lineCount);
        times.push_back(bench::Seconds(t0));
    }
    const double t = bench::Median(times);
    bench::Figures()["roundtrip@" + std::to_string(lineCount)] = t;
    std::printf("  %4d lines: %5d distributions read back, median %9.3f ms\n", lineCount, dists, t * 1e3);
}

CrReceiptBenchDb* crReceiptBenchDb = nullptr;

void BM_ReceiptRoundTrip(benchmark::State& state)
{
    bench::RunMeasure(state, &CrReceiptBenchMeasure);
}
// One iteration for each size is enough, because the repeats and the median are taken inside
// CrReceiptBenchMeasure; more iterations would multiply the round trips.
BENCHMARK(BM_ReceiptRoundTrip)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    crReceiptBenchRuns = bench::RunsOption(argc, argv, 9);
    // Lives in main so that it outlasts the benchmarks and the report; the storage is closed when
    // main returns.
    CrReceiptBenchDb db;
    crReceiptBenchDb = &db;
    // One warm-up round trip: the first statements prepare and the caches fill.
    crReceiptBenchRoundTrip(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nReceipt written and read back, 100 / 10 lines of 5 distributions (target <= 12):\n");
    // Needs the figures of both sizes, so it comes after the benchmarks have run.
    bench::ReportRatio("roundtrip", "roundtrip", 10, 100, 12);
    return 0;
}
