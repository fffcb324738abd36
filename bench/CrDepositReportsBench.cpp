// The deposit-side reports at two sizes:
// - the transaction summary's run (count, fetch, totals) over 100,000
//   receipt distributions against 10,000, each in a database of its own;
// - the deposit slip of a deposit printed to PDF, 10,000 receipts against
//   1,000, as seconds per page.
// Prints every run after an uncounted warm-up run, then the median ratio
// [min, max] against its target.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "CRRptDepositSlipExec.h"
#include "CRRptTransactionSummaryExec.h"
#include "KYDao.h"
#include "QorReportBuilderDM.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// Wall-clock seconds since the given point; the steady clock is not moved by changes to the system
// time.
double benchSeconds(BenchClock::time_point since)
{
    return std::chrono::duration<double>(BenchClock::now() - since).count();
}

// Sorts its own copy, so the caller's order stays. Needs at least one value; with an even count it
// takes the upper middle one, so 1, 2, 3, 4 gives 3.
double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Department 5, payment type 6, bank account GEN, 20 transaction codes, 5
// reporting categories and 10 summary codes; `receipts` receipts of two lines
// with one distribution each, every third without a reporting category, the
// first `slipSmall` in deposit 1 and the next `slipLarge` in deposit 2.
void fillDatabase(const bench::ScratchDb& db, int receipts, int slipSmall, int slipLarge)
{
    fb::Attachment a;
    a.connect(db.params());
    bench::FillSchema(
        a, {"insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, DEPT_PREFIX) values (5, 'Clerk', "
            "'CLERK', 'C')",
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Check', 'Checks', 'y', 'CHECK', 1)",
            "insert into BB_BANKS (BANK_ID, NAME, ROUTING_NBR) values (1, 'First National', '071000013')",
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, STATUS) values (1, 1, "
            "'GEN', date '2026-03-03', 'd')",
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, STATUS) values (2, 1, "
            "'GEN', date '2026-03-03', 'd')",
            "execute block as declare i integer = 1; begin while (i <= 20) do begin "
            "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
            "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (:i, 5, 3, 'code' || :i, 'Code ' || :i, 'y', "
            "'CODE' || :i); i = i + 1; end end",
            "execute block as declare i integer = 1; begin while (i <= 5) do begin "
            "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
            "ACTIVE_YN, REPORTING_CAT_CODE_UPPER) values (:i, 'Cat' || :i, 'Category ' || :i, 'y', 'CAT' || :i); "
            "i = i + 1; end end",
            "execute block as declare i integer = 1; begin while (i <= 10) do begin "
            "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, CR_DEPT_ID, SUMMARY_CODE, SUMMARY_DESCR, ACTIVE_YN, "
            "SUMMARY_CODE_UPPER) values (:i, 5, 'SUM' || :i, 'Summary ' || :i, 'y', 'SUM' || :i); i = i + 1; end "
            "end"});
    // Receipt i owns detail and distribution keys 2i - 1 and 2i, because d starts at 1 and grows
    // by 2: receipt 3 gets 5 and 6, with transaction codes 4 and 2. The two lines of 20 and 5.5
    // add up to the receipt's 25.5. With slipSmall 1000 and slipLarge 10000, receipts 1 to 1000 go
    // to deposit 1, 1001 to 11000 to deposit 2, and later ones to no deposit.
    a.executeImmediate(
        "execute block as declare i integer = 1; declare d integer = 1; begin while (i <= " +
        std::to_string(receipts) +
        ") do begin "
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
        "CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, CASH_AMOUNT_PAID, "
        "CHECK_AMOUNT_PAID, ELECTRONIC_AMOUNT_PAID, TOTAL_AMOUNT_PAID, AMOUNT_DUE, CHECK_NUMBERS) values (:i, :i, "
        "date '2026-03-02', date '2026-03-02', 5, 'Payer ' || :i, 'PAYER ' || :i, 6, 1, 0, 25.5, 0, 25.5, 25.5, "
        "'' || (1000 + :i)); "
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "DEPOSIT_AMT) values (:i, :i, 1, 'GEN', 25.5); "
        "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, AMOUNT) "
        "values (:d, :i, mod(:i, 20) + 1, 20); "
        "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, CR_SUMMARY_ID, "
        "CR_REPORTING_CAT_ID, AMOUNT) values (:d, :d, mod(:i, 10) + 1, "
        "iif(mod(:i, 3) = 0, null, mod(:i, 5) + 1), 20); "
        "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, AMOUNT) "
        "values (:d + 1, :i, mod(:i * 7, 20) + 1, 5.5); "
        "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, CR_SUMMARY_ID, "
        "CR_REPORTING_CAT_ID, AMOUNT) values (:d + 1, :d + 1, mod(:i * 3, 10) + 1, mod(:i * 3, 5) + 1, 5.5); "
        "if (i <= " +
        std::to_string(slipSmall + slipLarge) +
        ") then insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID) values (:i, "
        "iif(:i <= " +
        std::to_string(slipSmall) +
        ", 1, 2), :i); "
        "i = i + 1; d = d + 2; end end");
    a.disconnect();
}

void openStorage(const bench::ScratchDb& db)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The storage is shared by the whole process, so it is closed on the previous database before
    // it is pointed at another.
    if (storage.Active()) storage.Close();
    storage.SetConnectParams(db.params());
    storage.Open();
}

// Times one run of a fresh runner; its construction is not counted.
double summaryRun()
{
    TCRRptTransactionSummaryExec runner("bench.rtm");
    const auto t0 = BenchClock::now();
    runner.RunAsSubReport();
    const double seconds = benchSeconds(t0);
    // The receipts cycle through all 20 transaction codes, so the totals should have one row for
    // each. Another count prints a note, but the time is still returned and used.
    if (runner.TranCodeTotals().rowCount() != 20) std::printf("(unexpected totals)\n");
    return seconds;
}

// Counts pages by running pdfinfo in a shell and keeping the number on its Pages line. The result
// is 0 when the command can't be started or no number comes back, as for a file that doesn't
// exist.
int pdfPages(const std::string& pdf)
{
    const std::string command = "pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'";
    int pages = 0;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d", &pages) != 1) pages = 0;
        ::pclose(pipe);
    }
    return pages;
}

// Seconds per page of the deposit's slip.
double slipRun(int deposit, const std::string& pdf, int& pages)
{
    // Removes the previous run's file, so a print that writes nothing can't be credited with old
    // pages.
    std::filesystem::remove(pdf);
    TCRRptDepositSlipExec runner(std::string(QOR_SOURCE_DIR) + "/src/reports/standard/receiptfrms/DepositSlip.rtm");
    // The output goes straight to the named file, with the print dialog turned off so that the run
    // doesn't wait for an answer.
    runner.OutputDevice = "Portable Document Format (PDF)";
    runner.ReportModule().SetPrintDialogShown(false);
    runner.ReportModule().SetTextFileName(pdf);
    const auto t0 = BenchClock::now();
    runner.PrintForDeposit(deposit, "First National", "GEN", "071000013", "1234-5678");
    const double seconds = benchSeconds(t0);
    pages = pdfPages(pdf);
    // A longer slip has more pages, so dividing by them lets the two sizes be compared directly:
    // 2.4 s for 12 pages is 0.2 s. A page count of 0 is treated as 1, which avoids a division by
    // zero.
    return seconds / std::max(pages, 1);
}

// Sorting puts the smallest ratio in front and the largest at the back: 11.1, 9.8 and 10.4 print
// as 10.40 [9.80, 11.10].
void printRatio(const char* what, std::vector<double> ratios, const char* target)
{
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-40s %6.2f [%.2f, %.2f]  target %s\n", what, benchMedian(ratios), ratios.front(), ratios.back(),
                target);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::RunsOption(argc, argv, 3);
    QApplication app(argc, argv);
    // Summary: 5,000 and 50,000 receipts of two distributions each.
    bench::ScratchDb small("deposit_reports_small", false);
    bench::ScratchDb large("deposit_reports_large", false);
    fillDatabase(small, 5000, 1000, 0);
    // Only this database gets receipts in deposit 2, so both slips are printed from it.
    fillDatabase(large, 50000, 1000, 10000);
    std::vector<double> summaryRatios, slipRatios;
    // One uncounted run on each database, so first-use costs stay out of the ratios.
    openStorage(small);
    summaryRun();
    openStorage(large);
    summaryRun();
    for (int r = 0; r < runs; ++r) {
        // Small and large run back to back and give one ratio per round, so a slowdown of the
        // machine that lasts for a while tends to affect both.
        openStorage(small);
        const double s = summaryRun();
        openStorage(large);
        const double l = summaryRun();
        summaryRatios.push_back(l / s);
        std::printf("run %d summary 10000 dists %.3f s, 100000 dists %.3f s, ratio %.2f\n", r + 1, s, l, l / s);
    }
    const std::string pdf = (std::filesystem::temp_directory_path() / "qor_slip_bench.pdf").string();
    int pages = 0;
    // Uncounted warm-up print. The storage is still open on the large database from the summary
    // runs, and the slip runs rely on that.
    slipRun(1, pdf, pages);
    for (int r = 0; r < runs; ++r) {
        int smallPages = 0, largePages = 0;
        const double s = slipRun(1, pdf, smallPages);
        const double l = slipRun(2, pdf, largePages);
        slipRatios.push_back(l / s);
        std::printf("run %d slip 1000 receipts %.4f s/page (%d pages), 10000 receipts %.4f s/page (%d pages), "
                    "ratio %.2f\n",
                    r + 1, s, smallPages, l, largePages, l / s);
    }
    std::filesystem::remove(pdf);
    // Closed while both scratch databases still exist; they are destroyed when main returns.
    KYDao::SuiteStorage().Close();
    printRatio("transaction summary 100000/10000", summaryRatios, "<= 12");
    printRatio("deposit slip s/page 10000/1000", slipRatios, "<= 1.25");
    return 0;
}
