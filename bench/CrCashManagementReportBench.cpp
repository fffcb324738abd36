// The cash management report (the standard template, each deposit with its
// receipts) printed to PDF from a database of 10,000 deposits on two bank
// accounts, two receipts each, once for the first 1,000 deposits and once
// for all 10,000: seconds per page of each and their ratio (target: 10,000
// against 1,000 at most 1.25), and the statements the run keeps prepared
// (the main statement and the one detail statement, whatever the row
// count), counted in the server's monitoring tables. Prints every run after
// an uncounted warm-up run, and the median [min, max].
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "CRRptCashManagementExec.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorReportBuilderDM.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// Number of deposits stored and also the last deposit number of the large report; the small one
// takes the first 1,000 of the same rows.
constexpr int kBenchDeposits = 10000;

// Has pdfinfo describe the file and sed keep the number of its "Pages:" line. The result stays 0
// if the pipe fails or no number is read, which main allows for when it divides.
int benchPages(const std::string& pdf)
{
    const std::string command = "pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'";
    int pages = 0;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d", &pages) != 1) pages = 0;
        ::pclose(pipe);
    }
    return pages;
}

// Statements the storage's attachment holds prepared now.
int benchPreparedStatements(KYDao::TStorage& storage)
{
    // Runs on the storage's own attachment, whose statements are to be counted, in a new
    // transaction: the server keeps its picture of the monitoring tables fixed within one
    // transaction, so a later count needs another.
    fb::Transaction transaction(storage.Database());
    transaction.start();
    fb::Statement query(transaction);
    // The query itself runs in the current transaction and is left out by that condition. "is
    // distinct from" keeps prepared statements without a transaction, whose id is null; "<>" would
    // drop them.
    query.prepare(
        "select count(*) from MON$STATEMENTS s where s.MON$ATTACHMENT_ID = CURRENT_CONNECTION and "
        "s.MON$TRANSACTION_ID is distinct from CURRENT_TRANSACTION");
    query.open();
    const int count = query.field(0u).asInt32();
    query.close();
    transaction.commit();
    return count;
}

// Outcome of one report: seconds of the preview alone, pages of its PDF, and the statements
// prepared beyond those the storage held before.
struct BenchRun {
    double seconds = 0;
    int pages = 0;
    int prepared = 0;
};

BenchRun benchReport(KYDao::TStorage& storage, int lastDeposit, const std::string& folder)
{
    // Counted before the runner exists, so what the storage already held cancels out: 3 before and
    // 5 after give 2.
    const int before = benchPreparedStatements(storage);
    TCRRptCashManageExec runner(std::string(QOR_SOURCE_DIR) + "/src/reports/standard/deposits/CashManagement.rtm");
    runner.SortFields = "CR_DEPOSIT_DATE desc, CR_DEPOSIT_ID";
    runner.Criteria().Reconciled = "All";
    // The upper deposit number is what sets the small and the large report apart; sorting,
    // criteria and detail are otherwise the same.
    runner.Criteria().EndDepositNbr = lastDeposit;
    runner.OutputOptions.DetailChecked = true;
    runner.OutputDevice = "Portable Document Format (PDF)";
    runner.ReportModule().SetPrintDialogShown(false);
    const std::string pdf = folder + "/cash_management_" + std::to_string(lastDeposit) + ".pdf";
    runner.ReportModule().SetTextFileName(pdf);
    // The clock starts after the runner is set up and stops right after the preview, so neither
    // the count of statements nor pdfinfo is timed.
    const auto start = BenchClock::now();
    runner.Preview();
    BenchRun run;
    run.seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
    // Taken while the runner still lives, so statements it holds are still prepared and show up in
    // the count.
    run.prepared = benchPreparedStatements(storage) - before;
    run.pages = benchPages(pdf);
    // Removed once its pages are read, so a later run to the same name cannot count an old file.
    std::filesystem::remove(pdf);
    return run;
}

// Works on a copy, which leaves the caller's values in run order. For an even count it takes the
// upper middle value, and it needs at least one.
double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Set ahead of the QApplication, which picks its platform plugin on construction; no display
    // is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::RunsOption(argc, argv, 3);
    QApplication app(argc, argv);
    bench::ScratchDb db("cash_management_report", false);
    {
        fb::Attachment a;
        a.connect(db.params());
        // The block below refers to these rows by id: department 5, payment type 6, and banks 1
        // and 2 by turns.
        bench::FillSchema(
            a, {"insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, DEPT_PREFIX, ACTIVE_YN) values (5, "
                "'Clerk', 'CLERK', 'C', 'Y')",
                "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
                "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)",
                "insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')",
                "insert into BB_BANKS (BANK_ID, NAME) values (2, 'Second Federal')"});
        // Deposit i: GEN of bank 1 or SEW of bank 2 by turns, receipts 2i-1
        // and 2i, one bank row each. One statement, one transaction.
        a.executeImmediate(
            "execute block as declare i integer = 1; declare r integer; begin while (i <= " +
            std::to_string(kBenchDeposits) +
            ") do begin "
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID, DEPOSIT_OWNER, DEPOSIT_OWNER_UPPER) values (:i, "
            "1 + mod(:i, 2), iif(mod(:i, 2) = 0, 'GEN', 'SEW'), dateadd(mod(:i, 300) day to date '2025-07-01'), "
            "50 + mod(:i, 90), 'd', 'n', 'y', 5, 'CLERK', 'CLERK'); "
            "r = 2 * :i - 1; while (r <= 2 * :i) do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
            "AMOUNT_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, "
            "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, MODIFIEDBY) values (:r, :r, date '2025-07-01', date '2025-07-01', "
            "5, 25, 'Payer ' || mod(:r * 7919, 10007), 'PAYER ' || mod(:r * 7919, 10007), 6, 2, 25, 25, 'CLERK'); "
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (:r, :r, 1 + mod(:i, 2), iif(mod(:i, 2) = 0, 'GEN', 'SEW'), 25); "
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
            "values (:r, :i, :r, 'n'); "
            "r = r + 1; end "
            "i = i + 1; end end");
        a.disconnect();
    }
    // Opened once for the whole program: both reports read the same database, and the counts
    // before and after a report refer to the same attachment.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.SetConnectParams(db.params());
    storage.Open();
    const std::string folder = std::filesystem::temp_directory_path().string();
    // Warm-up run; its result is dropped.
    benchReport(storage, 1000, folder);
    std::vector<double> small, large, ratios;
    for (int r = 0; r < runs; ++r) {
        const BenchRun a = benchReport(storage, 1000, folder);
        const BenchRun b = benchReport(storage, kBenchDeposits, folder);
        // Seconds per page make reports of different length comparable, so linear cost gives a
        // ratio near 1 and not near 10. The floor of 1 avoids a division by zero when no page
        // count came back; the value is then the seconds of the whole report.
        const double perPageSmall = a.seconds / std::max(a.pages, 1);
        const double perPageLarge = b.seconds / std::max(b.pages, 1);
        small.push_back(perPageSmall);
        large.push_back(perPageLarge);
        // For example, 0.020 s against 0.023 s a page gives 1.15, within the target of 1.25.
        ratios.push_back(perPageLarge / perPageSmall);
        std::printf(
            "run %d: 1,000 deposits %.2f s, %d pages, %.4f s/page, %d statements; 10,000 deposits %.2f s, %d pages, "
            "%.4f s/page, %d statements; ratio %.2f\n",
            r + 1, a.seconds, a.pages, perPageSmall, a.prepared, b.seconds, b.pages, perPageLarge, b.prepared,
            ratios.back());
    }
    // The vectors are still in run order here, so the smallest and largest values are searched for
    // instead of read from the ends.
    std::printf("s/page 1,000: %.4f [%.4f, %.4f]; s/page 10,000: %.4f [%.4f, %.4f]; ratio %.2f [%.2f, %.2f]  "
                "target <= 1.25\n",
                benchMedian(small), *std::min_element(small.begin(), small.end()),
                *std::max_element(small.begin(), small.end()), benchMedian(large),
                *std::min_element(large.begin(), large.end()), *std::max_element(large.begin(), large.end()),
                benchMedian(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    // Disconnects before db is destroyed at the end of main.
    storage.Close();
    return 0;
}
