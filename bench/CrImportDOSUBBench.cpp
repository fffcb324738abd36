// The utility-billing receipts import at two sizes.
//
//   cr_import_dosub_bench [--runs=N]
//
// A transfer of 10,000 and 100,000 lines (two or three lines a receipt:
// about 4,000 and 40,000 receipts) into a fresh embedded database, checked
// and saved as one unit of work (median of N on the process's CPU clock,
// the embedded engine's threads included; target 100,000 / 10,000 <= 12),
// and the growth of the process's peak memory from the small to the large
// transfer per added line (target <= 2 KB).
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchQuietLogger.h"
#include "BenchRatios.h"
#include "CRDepartmentBusinessRules.h"
#include "CRImportDOSUBUnit.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRSummaryCodes.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "KYSClock.h"
#include "KYSStoredProcDM.h"
#include "QorIbxAuthDM.h"

namespace {

std::string crImportDOSUBBenchFile(int lines)
{
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("qor_dosub_" + std::to_string(::getpid()) + "_" + std::to_string(lines) + ".asc"))
                                 .string();
    std::ofstream out(file, std::ios::binary);
    // Receipts of two and three lines by turns: 2.5 lines a receipt, each
    // due the total of its lines.
    const auto receiptOf = [](int line) { return line / 5 * 2 + (line % 5 >= 2 ? 1 : 0); };
    const auto centsOf = [](int line) { return (line % 7 + 1) * 100 + 25; };
    std::vector<int> dueCents(static_cast<size_t>(receiptOf(std::max(lines - 1, 0)) + 1));
    for (int i = 0; i < lines; ++i) dueCents[static_cast<size_t>(receiptOf(i))] += centsOf(i);
    const auto money = [](int cents) {
        return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    };
    for (int i = 0; i < lines; ++i) {
        const int receipt = receiptOf(i);
        out << "ID" << receipt << "\t12/1/2026\t12/2/2026\t" << money(dueCents[static_cast<size_t>(receipt)])
            << "\tPAYER " << receipt << "\t12 Main St\t\tTown\tOH\t44000\t100.00\t0\t\t\t" << (i % 2 ? "NONE" : "SEWER")
            << "\tUtility bill " << i << "\t" << money(centsOf(i)) << "\r\n";
    }
    return file;
}

// A transfer of the file of that many lines, its CPU seconds.
double crImportDOSUBBenchRun(int lines)
{
    const std::string file = crImportDOSUBBenchFile(lines);
    bench::QuietLogger logger;
    double seconds = 0;
    {
        TCRImportDOSUB importer(logger);
        importer.SetReviewMode(false);
        importer.DepartmentKey = 1;
        importer.StatusKey = 3;
        importer.PaymentTypeKey = 6;
        importer.CycleCode = "01";
        const double t0 = bench::CpuSeconds();
        importer.ImportFile(file);
        seconds = bench::CpuSeconds() - t0;
        if (!importer.TransferCommitted() || importer.RowsRejected() != 0)
            std::fprintf(stderr, "transfer of %d lines: %d rejected, committed %d\n", lines, importer.RowsRejected(),
                         importer.TransferCommitted() ? 1 : 0);
    }
    std::filesystem::remove(file);
    return seconds;
}

double crImportDOSUBBenchTransfer(int lines)
{
    bench::ScratchDb db("dosub", false);
    std::vector<std::string> rows{
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, NEXT_RCPT_NUM) values (1, 'Utilities', "
        "'UTILITIES', 1)",
        "insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')",
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)",
        // Each receipt's date is checked against the fiscal years, as the
        // receipts window checks it, for a clerk who may post to them.
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2025-07-01', "
        "'2026-07-01')",
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2026-07-01', "
        "'2027-07-01')",
        "insert into SY_ATH_USERS (USER_CODE) values ('clerk')",
        "insert into SY_ATH_GROUPS (GROUP_CODE) values ('CLERKS')",
        "insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CLERKS', 'clerk')",
        "insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) values ('CLERKS', 'cr_upd_current_fiscal_year')",
    };
    int id = 10;
    for (const char* code : {"NONE", "SEWER"})
        rows.push_back(
            "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
            "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (" +
            std::to_string(id++) + ", 1, 3, '" + code + "', 'Fees', 'y', '" + code + "')");
    bench::FillSchema(db.params(), rows);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrReceiptClasses(storage);
    RegisterCrOptionClass(storage);
    storage.SetConnectParams(db.params());
    storage.Open();
    fb::ConnectParams clerkParams = db.params();
    clerkParams.user = "clerk";
    fb::Attachment clerk;
    clerk.connect(clerkParams);
    double seconds = 0;
    {
        // The file's receipts lie in the current fiscal year.
        const TScopedKysClock today(qor::DateTime::fromDate(2026, 12, 15));
        const TQorIbxAuthDataModule rights(clerk, "cr");
        const TKYSStoredProcDataModule procedures(storage);
        seconds = crImportDOSUBBenchRun(lines);
    }
    clerk.disconnect();
    storage.CancelUpdates();
    storage.Close();
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    // The storage's idle timers need an application object.
    QCoreApplication app(argc, argv);
    const int runs = bench::RunsOption(argc, argv, 3);
    std::vector<double> small, large;
    long peakSmall = 0, peakLarge = 0;
    for (int r = 0; r < runs; ++r) {
        small.push_back(crImportDOSUBBenchTransfer(10000));
        if (r == 0) peakSmall = bench::PeakKb();
        large.push_back(crImportDOSUBBenchTransfer(100000));
        if (r == 0) peakLarge = bench::PeakKb();
        std::printf("run %d   %8d: %10.4f ms %8d: %10.4f ms  ratio %6.2f\n", r + 1, 10000, small.back() * 1000, 100000,
                    large.back() * 1000, large.back() / small.back());
        std::fflush(stdout);
    }
    const double a = bench::Median(small), b = bench::Median(large);
    std::printf("transfer  %8d: %10.4f ms %8d: %10.4f ms  ratio %6.2f (target <= 12)\n", 10000, a * 1000, 100000,
                b * 1000, b / a);
    std::printf("peak memory %ld KB -> %ld KB: %.3f KB per added line (target <= 2)\n", peakSmall, peakLarge,
                static_cast<double>(peakLarge - peakSmall) / 90000.0);
    return 0;
}
