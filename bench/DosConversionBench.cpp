// The DOS conversion at two sizes.
//
//   dos_conversion_bench [--runs=N] [--only=read|convert|receipts]
//
// Reading: a DOS data folder whose NAMES.ASC holds 10,000 and 100,000 lines
// and BANKS.ASC three banks named by payers (the other files a header only)
// read by the DOS storage (median of 3 on
// the process's CPU clock, as the machine is shared; target 100,000 /
// 10,000 <= 12).
// Converting: 2,000 and 20,000 DOS transaction codes with 3 lines each
// converted into a fresh embedded database, each code and line one apply
// (CPU clock, the embedded engine's threads included; target 20,000 /
// 2,000 <= 12), and the growth of the process's peak
// memory from the small to the large run per added code (target <= 4 KB).
// Receipts: 10,000 and 100,000 DOS receipts with two detail rows each
// converted into a fresh database, one receipt per apply (CPU clock; target
// 100,000 / 10,000 <= 12), and the peak memory growth per added receipt,
// the DOS rows included (target <= 6 KB).
#include <malloc.h>
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchQuietLogger.h"
#include "BenchRatios.h"
#include "CRDepartmentBusinessRules.h"
#include "CRImportQorDosDataReceipts.h"
#include "CRImportQorDosDataTranCodes.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRQorDosCRModels.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRSummaryCodes.h"
#include "FbAttachment.h"
#include "KYDao.h"

namespace {

// Writes a complete DOS folder, times only ReadAllFiles and removes the folder again. Wrong
// results are reported on stderr but the time is still returned, so stderr has to be looked at
// before a figure is believed.
double dosBenchRead(int lines)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qor_dosread_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // These files hold a header and no rows, so nearly all of the reading time belongs to
    // NAMES.ASC. Each stream is a temporary and is closed at the end of its statement.
    for (const char* f : {"crpass", "DEPTCODE.ASC", "SUMMARY.ASC", "TRANCODE.ASC", "QUIKCODE.ASC"})
        std::ofstream(dir / f) << "DeptCode\tTranCode\r\n";
    // Three banks whose names are payers' first lines, from the start, the
    // middle and the end of NAMES.ASC.
    const int named[3] = {0, lines / 2, lines - 1};
    {
        // The inner blocks close both streams, which flushes them before the storage opens the
        // files. With 10,000 lines, bank 1 is written as B1, N5000, 101.
        std::ofstream banks(dir / "BANKS.ASC", std::ios::binary);
        banks << "BankCode\tNameCode\tAccount#\r\n";
        for (int i = 0; i < 3; ++i) banks << "B" << i << "\tN" << named[i] << "\t10" << i << "\r\n";
    }
    {
        // Line i has the code "N" + i and the first line "PAYER " + i, the pair that the bank
        // check below relies on.
        std::ofstream names(dir / "NAMES.ASC", std::ios::binary);
        names << "NameCode\tName-Line1\tName-Line2\tStreet Name\tDirection\tAddress\tCity\tState\tZipCode\tPhone\r\n";
        for (int i = 0; i < lines; ++i)
            names << "N" << i << "\tPAYER " << i << "\t\tMain St\tN\t" << i << "\tTown\tOH\t44000\t555-1000\r\n";
    }
    TDosCRStorage storage;
    storage.SetPath(dir.string());
    const double t0 = bench::CpuSeconds();
    storage.ReadAllFiles();
    const double seconds = bench::CpuSeconds() - t0;
    if (static_cast<int>(storage.Names.size()) != lines) std::fprintf(stderr, "read %zu names\n", storage.Names.size());
    // A bank is written with a name code and must come back with the payer's first line: N5000 has
    // to be read as "PAYER 5000". The second bound keeps the loop inside a list that came out
    // short; the wrong count itself is reported below.
    for (int i = 0; i < 3 && i < static_cast<int>(storage.Banks.size()); ++i)
        if (storage.Banks[i].StandardNameCode != "PAYER " + std::to_string(named[i]))
            std::fprintf(stderr, "bank %d named '%s'\n", i, storage.Banks[i].StandardNameCode.c_str());
    if (storage.Banks.size() != 3) std::fprintf(stderr, "read %zu banks\n", storage.Banks.size());
    std::filesystem::remove_all(dir);
    return seconds;
}

// Each call makes its own scratch database, so the large size does not start with the codes of the
// small one. Only step.Run() is timed; the schema, the code rows and the DOS rows are prepared
// before it.
double dosBenchConvert(int codes)
{
    bench::ScratchDb db("dosconvert", false);
    {
        // The block limits this attachment to the preparation: it is disconnected before the suite
        // storage opens the same database.
        fb::Attachment a;
        a.connect(db.params());
        bench::FillSchema(a, {});
        a.executeImmediate(
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (1, 'Clerk', "
            "'CLERK')");
        // The rows go in from parent to child: cycle, fund, bank, bank account, summary code. Each
        // names keys inserted before it, so the order matters wherever the schema has foreign
        // keys.
        a.executeImmediate("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')");
        a.executeImmediate(
            "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', "
            "'01')");
        a.executeImmediate("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First')");
        a.executeImmediate(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'GEN', '100', '000', '101', '000', 'y', 'n')");
        for (int s = 1; s <= 3; ++s)
            a.executeImmediate(
                "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, "
                "SUMMARY_DESCR, ACTIVE_YN, SUMMARY_CODE_UPPER, CYCLE_CODE_DN) values (" +
                std::to_string(s) + ", 1, 'GEN', 'S" + std::to_string(s) + "', 'Code', 'y', 'S" + std::to_string(s) +
                "', '01')");
        a.disconnect();
    }
    // The storage is shared by the process and serves both sizes in turn. Each call points it at
    // its own database and has to leave it closed for the next.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterCrDepartmentClass(storage);
    RegisterBankClasses(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrQuickCodeClasses(storage);
    storage.SetConnectParams(db.params());
    storage.Open();

    TDosCRStorage dos;
    // The final size is known, so the list is allocated once. Growing it step by step would hold
    // the old and the new block together for a moment and raise the peak memory that main reports.
    dos.TranCodes.reserve(static_cast<size_t>(codes));
    for (int i = 0; i < codes; ++i) {
        TDosCRTranCode c;
        c.DeptCode = "01";
        c.TranCode = "T" + std::to_string(i);
        c.TranDescrip = "Fee " + std::to_string(i);
        c.CalcType = "F";
        // The total matches the three lines of 10 set below.
        c.TotalAmtPct = "30";
        for (size_t n = 0; n < 3; ++n) {
            c.LdgrSumCode[n] = "S" + std::to_string(n + 1);
            c.Description[n] = "Line " + std::to_string(n + 1);
            c.AmtPct[n] = "10";
            c.Credit[n] = "100000400";
        }
        dos.TranCodes.push_back(std::move(c));
    }
    // The maps stand for earlier conversion steps: they turn DOS codes into the keys inserted
    // above, "01" into department 1 and "S2" into summary code 2. A code added to the DOS rows
    // needs its entry here and its row in the database.
    TDosConversionMaps maps;
    maps.Department.AddCode("01", 1);
    for (int s = 1; s <= 3; ++s) maps.SummmaryCode.AddCode("S" + std::to_string(s), s);
    bench::QuietLogger logger;
    // The step is given the rows, the maps and the logger, which are declared before it and so
    // outlive it.
    TCRImportQorDosDataTranCodesExec step(dos, maps, logger);
    const double t0 = bench::CpuSeconds();
    step.Run();
    const double seconds = bench::CpuSeconds() - t0;
    // Rows that fail would make the run look faster than a real conversion, so any difference is
    // reported.
    if (step.RowsImported != codes || step.RowsFailed != 0)
        std::fprintf(stderr, "converted %d of %d codes, %d failed\n", step.RowsImported, codes, step.RowsFailed);
    // Drops what is still pending and closes the storage before `db`, declared first, is destroyed
    // on return.
    storage.CancelUpdates();
    storage.Close();
    return seconds;
}

// Follows the same course as dosBenchConvert with receipts: fresh database, rows built in memory,
// only the step timed, storage closed at the end.
double dosBenchReceipts(int receipts)
{
    bench::ScratchDb db("dosreceipts", false);
    {
        fb::Attachment a;
        a.connect(db.params());
        bench::FillSchema(a, {});
        a.executeImmediate(
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (1, 'Clerk', 'CLERK')");
        a.executeImmediate(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (1, 'Cash', 'Cash', 'y', 'CASH', 1)");
        // Keys 1 and 2 get the codes T1 and T2, the pairs entered in the maps below.
        for (int t = 1; t <= 2; ++t)
            a.executeImmediate(
                "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
                "TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER) values (" +
                std::to_string(t) + ", 1, 1, 'T" + std::to_string(t) + "', 'Fee', 'y', 0, 'T" + std::to_string(t) +
                "')");
        a.disconnect();
    }
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterCrDepartmentClass(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrPaymentTypeClasses(storage);
    RegisterCrReceiptClasses(storage);
    storage.SetConnectParams(db.params());
    storage.Open();

    TDosCRStorage dos;
    dos.Receipts.reserve(static_cast<size_t>(receipts));
    // Two detail rows per receipt: 10,000 receipts reserve 20,000, so neither list is reallocated
    // while it fills and the peak memory is that of the rows themselves.
    dos.ReceiptTrans.reserve(static_cast<size_t>(receipts) * 2);
    for (int i = 1; i <= receipts; ++i) {
        TDosCRReceipt r;
        r.Prefix = "C";
        r.ReceiptNbr = std::to_string(i);
        r.AccntDate = r.TransDate = "01/15/2025";
        r.SystemDate = "01/16/2025";
        r.CashDrawerNbr = "1";
        r.Name[0] = "PAYER " + std::to_string(i);
        r.Name[3] = "Town, OH 44000";
        r.DeptCode = "01";
        // The amount due equals the two details, 10.00 + 5.00, and is paid wholly in cash. A
        // changed detail amount has to be carried over here.
        r.AmountDue = r.CashAmt = "15.00";
        r.Initials = "JD";
        dos.Receipts.push_back(std::move(r));
        // The first field repeats ReceiptNbr, the number the detail shares with its receipt.
        dos.ReceiptTrans.push_back({std::to_string(i), "T1", "Permit", "1", "C", "10.00"});
        dos.ReceiptTrans.push_back({std::to_string(i), "T2", "Water", "2", "C", "5.00"});
    }
    TDosConversionMaps maps;
    maps.Department.AddCode("01", 1);
    // Transaction codes are entered under their department as well as their code, so "01" must be
    // the DeptCode given to the receipts.
    maps.TranCode.AddDeptCode("01", "T1", 1);
    maps.TranCode.AddDeptCode("01", "T2", 2);
    bench::QuietLogger logger;
    TCRImportQorDosDataReceiptsExec step(dos, maps, logger);
    const double t0 = bench::CpuSeconds();
    step.Run();
    const double seconds = bench::CpuSeconds() - t0;
    if (step.RowsImported != receipts || step.RowsFailed != 0)
        std::fprintf(stderr, "converted %d of %d receipts, %d failed\n", step.RowsImported, receipts, step.RowsFailed);
    storage.CancelUpdates();
    storage.Close();
    return seconds;
}

}  // namespace

// Without --only, reading and converting run and receipts do not. "read" and "receipts" return
// early; "convert", like any other value, skips the reading and goes on to the conversion.
int main(int argc, char** argv)
{
    // The storage's idle timers need an application object.
    QCoreApplication app(argc, argv);
    const int runs = bench::RunsOption(argc, argv, 3);
    std::string only;
    // The 7 is the length of "--only="; if the option is given twice, the last one counts.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--only=", 0) == 0) only = argv[i] + 7;
    // Freed memory stays with the process and one unmeasured read of the
    // large folder comes first: the figures are then the reader's, not the
    // cost of the (virtual) machine's first touch of fresh pages, which the
    // large lists would otherwise pay on every run.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const bool reading = only.empty() || only == "read";
    if (reading) dosBenchRead(100000);
    std::vector<double> small, large;
    // Small and large reads alternate, so a slow spell of the machine falls on both sizes and not
    // on one alone.
    for (int r = 0; r < runs && reading; ++r) {
        small.push_back(dosBenchRead(10000));
        large.push_back(dosBenchRead(100000));
    }
    // The lists are empty when reading was not asked for; the 0 only avoids a median of nothing
    // and is not printed.
    const double readSmall = small.empty() ? 0 : bench::Median(small);
    const double readLarge = large.empty() ? 0 : bench::Median(large);
    if (reading)
        std::printf("read      %8d: %10.4f ms %8d: %10.4f ms  ratio %6.2f (target <= 12)\n", 10000, readSmall * 1000,
                    100000, readLarge * 1000, readLarge / readSmall);
    // Shows the reading result before the long conversion starts, also when the output goes to a
    // pipe or a file.
    std::fflush(stdout);

    if (only == "read") return 0;
    // Receipts run in a process that has neither read nor converted anything, so no earlier work
    // has already raised the peak.
    if (only == "receipts") {
        const double rcptSmall = dosBenchReceipts(10000);
        // A peak does not fall again, so it has to be taken between the two runs, and the small
        // size has to come first.
        const long peakSmall = bench::PeakKb();
        const double rcptLarge = dosBenchReceipts(100000);
        const long peakLarge = bench::PeakKb();
        std::printf("receipts  %8d: %10.4f ms %8d: %10.4f ms  ratio %6.2f (target <= 12)\n", 10000, rcptSmall * 1000,
                    100000, rcptLarge * 1000, rcptLarge / rcptSmall);
        // The divisor is 100,000 - 10,000 receipts. A peak grown by 450,000 KB would give 5 KB per
        // added receipt, within the target.
        std::printf("peak memory %ld KB -> %ld KB: %.3f KB per added receipt (target <= 6)\n", peakSmall, peakLarge,
                    static_cast<double>(peakLarge - peakSmall) / 90000.0);
        return 0;
    }
    // Each size is converted once, with no median; --runs applies to the reading only.
    const double convertSmall = dosBenchConvert(2000);
    const long peakSmall = bench::PeakKb();
    const double convertLarge = dosBenchConvert(20000);
    const long peakLarge = bench::PeakKb();
    std::printf("convert   %8d: %10.4f ms %8d: %10.4f ms  ratio %6.2f (target <= 12)\n", 2000, convertSmall * 1000,
                20000, convertLarge * 1000, convertLarge / convertSmall);
    // The divisor is 20,000 - 2,000 codes: growth of 54,000 KB would be 3 KB per added code.
    std::printf("peak memory %ld KB -> %ld KB: %.3f KB per added code (target <= 4)\n", peakSmall, peakLarge,
                static_cast<double>(peakLarge - peakSmall) / 18000.0);
    return 0;
}
