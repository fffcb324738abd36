// The receipts report (the standard "Receipts by Department" template, each
// receipt with its lines) printed to PDF from a database of 10,000 receipts
// over three departments, once for 1,000 of them and once for all 10,000:
// seconds per page of each and their ratio (target: 10,000 against 1,000 at
// most 1.25), and the statements the run prepares (target: 6, whatever the
// row count), counted in the server's monitoring tables while the preview
// of the printed report is laid out. Prints every run after an uncounted
// warm-up run, and the median [min, max].
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "CRRptReceiptsExec.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorReportBuilderDM.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// Both the number of receipts inserted and the last receipt number of the large run, so that run
// covers the whole table. Every even receipt gets a second line, which makes 15,000 lines in all.
constexpr int kBenchReceipts = 10000;

// Runs a shell command and returns what it wrote to standard output. The result is empty if the
// pipe can't be opened, and the command's exit status is not passed on.
std::string benchTool(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

// Takes the page count from the "Pages:" line of pdfinfo. The offset 6 is the length of that
// label, and std::stoi skips the blanks after it, so "Pages:   34" gives 34. Output without the
// label, as when the tool isn't installed, gives 0.
int benchPages(const std::string& pdf)
{
    const std::string info = benchTool("pdfinfo " + pdf);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// Statements the storage's attachment holds prepared now.
int benchPreparedStatements(KYDao::TStorage& storage)
{
    // Runs on the storage's own connection, since the query counts the statements of
    // CURRENT_CONNECTION. Firebird keeps one snapshot of the monitoring tables for a whole
    // transaction, so each count starts a new one to see the present state.
    fb::Transaction transaction(storage.Database());
    transaction.start();
    fb::Statement query(transaction);
    // The condition on the transaction leaves out this query itself. An idle prepared statement
    // has a null transaction id; "is distinct from" still counts it, where a plain <> would drop
    // it.
    query.prepare(
        "select count(*) from MON$STATEMENTS s where s.MON$ATTACHMENT_ID = CURRENT_CONNECTION and "
        "s.MON$TRANSACTION_ID is distinct from CURRENT_TRANSACTION");
    query.open();
    const int count = query.field(0u).asInt32();
    query.close();
    transaction.commit();
    return count;
}

// The result of one printed report. The field prepared is the rise over the count taken before the
// runner was made, not the total on the connection.
struct BenchRun {
    double seconds = 0;
    int pages = 0;
    int prepared = 0;
};

BenchRun benchReport(KYDao::TStorage& storage, int lastReceipt, const std::string& folder)
{
    // Taken before the runner exists, so statements the storage already holds prepared are
    // subtracted out.
    const int before = benchPreparedStatements(storage);
    TCRRptReceiptsExec runner(std::string(QOR_SOURCE_DIR) + "/src/reports/standard/receiptrpts/ReceiptsByDept.rtm");
    runner.SkipFilterForm = true;
    runner.SortFields = "dep_name_upper,receipt_num";
    // Receipt numbers run from 1 without gaps, so the last number is also the number of receipts
    // printed: 1000 selects 1,000 of them.
    runner.Criteria().EndReceiptNbr = lastReceipt;
    runner.OutputDevice = "Portable Document Format (PDF)";
    runner.ReportModule().SetPrintDialogShown(false);
    const std::string pdf = folder + "/receipts_" + std::to_string(lastReceipt) + ".pdf";
    runner.ReportModule().SetTextFileName(pdf);
    // The clock covers the preview alone; building the runner, counting statements and running
    // pdfinfo stay outside it.
    const auto start = BenchClock::now();
    runner.Preview();
    BenchRun run;
    run.seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
    // The runner's statements stay prepared while it lives.
    run.prepared = benchPreparedStatements(storage) - before;
    // The pages are counted from the finished file, so this has to come before the file is
    // removed.
    run.pages = benchPages(pdf);
    std::filesystem::remove(pdf);
    return run;
}

// Takes the values by copy, so sorting leaves the caller's list in run order. Three values give
// index 1, the middle one; four give index 2, the upper of the two middle ones. The list must not
// be empty.
double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that; offscreen lets the report run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::RunsOption(argc, argv, 3);
    QApplication app(argc, argv);
    bench::ScratchDb db("receipt_report", false);
    {
        fb::Attachment a;
        a.connect(db.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        // Departments 5, 6 and 7 match the 5 + mod(i, 3) of the receipts below. Transaction codes
        // 10 and 11 are filed under department 5, but the lines of all three departments use them.
        for (const char* sql :
             {"insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, DEPT_PREFIX, ACTIVE_YN) values (5, "
              "'Clerk', 'CLERK', 'C', 'Y')",
              "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, DEPT_PREFIX, ACTIVE_YN) values (6, "
              "'Treasurer', 'TREASURER', 'T', 'Y')",
              "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, DEPT_PREFIX, ACTIVE_YN) values (7, "
              "'Parks', 'PARKS', 'P', 'Y')",
              "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
              "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)",
              "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
              "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (10, 5, 3, 'FEES', 'Fees', 'y', 'FEES')",
              "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
              "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (11, 5, 3, 'WATER', 'Water', 'y', 'WATER')"})
            a.executeImmediate(sql);
        // Receipt i: department 5 + i mod 3, 1 or 2 lines.
        a.executeImmediate(
            "execute block as declare i integer = 1; begin while (i <= " + std::to_string(kBenchReceipts) +
            ") do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
            "AMOUNT_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, "
            "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, MODIFIEDBY) values (:i, :i, dateadd(mod(:i, 300) day to date "
            "'2025-07-01'), dateadd(mod(:i, 300) day to date '2025-07-01'), 5 + mod(:i, 3), 10 + mod(:i, 90), "
            "'Payer ' || mod(:i * 7919, 10007), 'PAYER ' || mod(:i * 7919, 10007), 6, 1, 10 + mod(:i, 90), "
            "10 + mod(:i, 90), 'CLERK'); "
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
            "DESCRIPTION, QUANTITY, AMOUNT) values (2 * :i, :i, 10, 'Fees', 1, 10); "
            "if (mod(:i, 2) = 0) then insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, "
            "CR_TRANSACTION_CODE_ID, DESCRIPTION, QUANTITY, AMOUNT) values (2 * :i + 1, :i, 11, 'Water', 1, mod(:i, "
            "90)); "
            "i = i + 1; end end");
        // Ends the seeding connection before the suite storage opens the database for the reports.
        a.disconnect();
    }
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.SetConnectParams(db.params());
    storage.Open();
    const std::string folder = std::filesystem::temp_directory_path().string();
    // The warm-up run; its result is dropped, so first-time costs don't weigh on the small size,
    // which is measured first in the loop.
    benchReport(storage, 1000, folder);
    std::vector<double> small, large, ratios;
    for (int r = 0; r < runs; ++r) {
        const BenchRun a = benchReport(storage, 1000, folder);
        const BenchRun b = benchReport(storage, kBenchReceipts, folder);
        // A page count of 0 is treated as 1, which avoids a division by zero when the PDF's pages
        // can't be read.
        const double perPageSmall = a.seconds / std::max(a.pages, 1);
        const double perPageLarge = b.seconds / std::max(b.pages, 1);
        small.push_back(perPageSmall);
        large.push_back(perPageLarge);
        // Each ratio compares two reports printed one after the other, so a slow spell of the
        // machine tends to touch both sides. The summary gives the median of these ratios, not the
        // ratio of the two medians.
        ratios.push_back(perPageLarge / perPageSmall);
        std::printf(
            "run %d: 1,000 receipts %.2f s, %d pages, %.4f s/page, %d statements; 10,000 receipts %.2f s, %d pages, "
            "%.4f s/page, %d statements; ratio %.2f\n",
            r + 1, a.seconds, a.pages, perPageSmall, a.prepared, b.seconds, b.pages, perPageLarge, b.prepared,
            ratios.back());
    }
    std::printf("s/page 1,000: %.4f [%.4f, %.4f]; s/page 10,000: %.4f [%.4f, %.4f]; ratio %.2f [%.2f, %.2f]\n",
                benchMedian(small), *std::min_element(small.begin(), small.end()),
                *std::max_element(small.begin(), small.end()), benchMedian(large),
                *std::min_element(large.begin(), large.end()), *std::max_element(large.begin(), large.end()),
                benchMedian(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    // Closed by hand because db, declared earlier in main, is destroyed on return, and the storage
    // should no longer be connected by then.
    storage.Close();
    return 0;
}
