// The bank reconciliation report of one reconciliation printed to PDF with
// its standard template: 5,000 checks and withdrawals against 500 (and a
// tenth as many deposits), each in a database of its own. Prints every run
// after an uncounted warm-up run, then the median ratio [min, max] against
// its target.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRRptBankRecExec.h"
#include "KYDao.h"
#include "QorReportBuilderDM.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// Uses the steady clock, which a change of the system time does not move, so such a change cannot
// stretch or shorten a run.
double benchSeconds(BenchClock::time_point since)
{
    return std::chrono::duration<double>(BenchClock::now() - since).count();
}

// Sorts its own copy, so the caller's order survives. An even count yields the upper of the two
// middle values: of four, the third smallest. Needs at least one value.
double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Bank account GEN (fund 100, 000-10100.000) and reconciliation 1 of it for
// 2026-03-31 with `withdrawals` check lines (every other one cleared),
// `withdrawals` / 10 deposit lines and as many ledger entries, one a day.
void fillDatabase(const bench::ScratchDb& db, int withdrawals)
{
    // The rows go in through an attachment of their own, which is disconnected before openStorage
    // connects the storage.
    fb::Attachment a;
    a.connect(db.params());
    bench::FillSchema(
        a, {"insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')",
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN) values (1, 'GEN', '100', '000', '10100', '000', 'y')",
            "insert into CR_BANK_RECONCILIATIONS (CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "STATEMENT_DATE, STARTING_BALANCE, ENDING_BALANCE, BANK_REC_STATUS, IGNORE_SUB_ACCOUNTS_YN) values (1, "
            "1, 'GEN', date '2026-03-31', 1000000, 900000, 's', 'n')"});
    const std::string n = std::to_string(withdrawals);
    a.executeImmediate(
        "execute block as declare i integer = 1; begin while (i <= " + n +
        ") do begin "
        "insert into CR_BANK_REC_WITHDRAWALS (CR_BANK_REC_WITHDRAWAL_ID, CR_BANK_RECONCILIATION_ID, BANK_ID, "
        "BANK_ACCOUNT_CODE, SELECTED_YN, WITHDRAWAL_DATE, CHECK_NUM, PAY_TO, AMOUNT) values (:i, 1, 1, 'GEN', "
        "iif(mod(:i, 2) = 0, 'y', 'n'), dateadd(mod(:i, 28) day to date '2026-03-01'), 10000 + :i, "
        "'Vendor ' || :i, 12.34 + mod(:i, 100)); "
        "if (mod(:i, 10) = 0) then begin "
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
        "STATUS, RECONCILED_YN, UPDATE_GL_YN) values (:i, 1, 'GEN', dateadd(mod(:i, 28) day to date "
        "'2026-03-01'), 250.005, 'd', 'n', iif(mod(:i, 50) = 0, 'n', 'y')); "
        "insert into CR_BANK_REC_DEPOSITS (CR_BANK_REC_DEPOSIT_ID, CR_BANK_RECONCILIATION_ID, CR_DEPOSIT_ID, "
        "SELECTED_YN, DEPOSIT_DATE, DEPOSIT_DESCR, DEPOSIT_AMT) values (:i, 1, :i, iif(mod(:i, 20) = 0, 'y', "
        "'n'), dateadd(mod(:i, 28) day to date '2026-03-01'), 'Deposit', 250.005); "
        "insert into GL_TRX_ENTRIES (ENTRY_ID, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, "
        "TRANSACTION_DATE_DN, SOURCE_CODE_DN, AMOUNT, DESCRIPTION) values (:i, '100', '000', '10100', '000', "
        "dateadd(mod(:i, 28) day to date '2026-03-01'), 'GJ', 249 + mod(:i, 7), 'Entry ' || :i); end "
        "i = i + 1; end end");
    a.disconnect();
}

// Moves the process's one storage between the two databases. main calls it ahead of reportRun, so
// closing and connecting are not timed.
void openStorage(const bench::ScratchDb& db)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (storage.Active()) storage.Close();
    RegisterCrBankRecClasses(storage);
    RegisterCrOptionClass(storage);
    storage.SetConnectParams(db.params());
    storage.Open();
}

// Asks the pdfinfo tool, whose "Pages:" line sed cuts down to the number. Gives 0 if the pipe
// cannot be opened or no number comes back, for instance when there is no PDF.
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

// Seconds of the whole run: fetch, the model's figures, the details, the PDF.
double reportRun(const std::string& pdf, int& pages)
{
    // A PDF left by an earlier run would otherwise be counted if this one wrote none. Removing a
    // file that is not there is no error.
    std::filesystem::remove(pdf);
    TCRRptBankRecExec runner(std::string(QOR_SOURCE_DIR) + "/src/reports/standard/bankrec/BankRec.rtm");
    runner.OutputDevice = "Portable Document Format (PDF)";
    // A dialog would wait for an answer that nobody gives in a benchmark.
    runner.ReportModule().SetPrintDialogShown(false);
    runner.ReportModule().SetTextFileName(pdf);
    const auto t0 = BenchClock::now();
    // Reconciliation 1 is the one fillDatabase stores in both databases.
    runner.PreviewForReconciliation(1);
    // Taken before pdfPages starts its external tools, so they do not count.
    const double seconds = benchSeconds(t0);
    pages = pdfPages(pdf);
    // The cached lines of the model go with the storage's next open.
    KYDao::SuiteStorage().CancelUpdates();
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is built, as the platform plugin is chosen then;
    // "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::RunsOption(argc, argv, 3);
    QApplication app(argc, argv);
    bench::ScratchDb small("bankrec_report_small", false);
    bench::ScratchDb large("bankrec_report_large", false);
    fillDatabase(small, 500);
    fillDatabase(large, 5000);
    const std::string pdf = (std::filesystem::temp_directory_path() / "qor_bankrec_bench.pdf").string();
    int pages = 0;
    // One uncounted run on each database, so first-use costs do not fall on the small report,
    // which leads each pair below.
    openStorage(small);
    reportRun(pdf, pages);
    openStorage(large);
    reportRun(pdf, pages);
    std::vector<double> ratios;
    // Small and large run back to back and give one ratio per pair, so a slow spell of the machine
    // is likelier to touch both sides: 0.5 s against 5.5 s gives 11.
    for (int r = 0; r < runs; ++r) {
        int smallPages = 0, largePages = 0;
        openStorage(small);
        const double s = reportRun(pdf, smallPages);
        openStorage(large);
        const double l = reportRun(pdf, largePages);
        ratios.push_back(l / s);
        std::printf(
            "run %d bank rec 500 withdrawals %.3f s (%d pages), 5000 withdrawals %.3f s (%d pages), "
            "ratio %.2f\n",
            r + 1, s, smallPages, l, largePages, l / s);
    }
    std::filesystem::remove(pdf);
    // The storage is still connected to the large database here and must let go before both are
    // destroyed at the end of main.
    KYDao::SuiteStorage().Close();
    // Sorted for front() and back(), which give the smallest and largest ratio.
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-40s %6.2f [%.2f, %.2f]  target <= 12\n", "bank reconciliation 5000/500", benchMedian(ratios),
                ratios.front(), ratios.back());
    return 0;
}
