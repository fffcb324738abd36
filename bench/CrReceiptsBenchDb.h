#pragma once
// The receipt benchmarks' database: the program's schema with the code
// tables one department's receipts need (department 5 "Clerk", a bank
// account, the summary code WATER, payment type 6, the transaction code
// NONE), filled with n deposited receipts of one line each (with its
// distribution, bank row and check row, as a saved receipt has them); the
// suite storage opens on it under posting "d". The receipts the benchmarks
// save and work on take keys and numbers above the filled ones. The user's
// options live in a file of the temporary folder (default department
// "Clerk").
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRSummaryCodes.h"
#include "CRUserOption.h"
#include "FbAttachment.h"
#include "FbIndexStatistics.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorTransactionDateRule.h"
#include "VelnorIniFiles.h"

namespace bench {

class CrBenchDateRule : public IQorTransactionDateValidator {
public:
    void Validate(const std::string&, qor::DateTime) override {}
    bool InPriorYear() const override { return false; }
};

// The code rows of the receipts database. Department 5 takes the extra
// `departmentColumns` with their `departmentValues` (", COLUMN" and
// ", 'value'"); `more` are the rows a benchmark adds, after the funds.
inline std::vector<std::string> CrBenchCodeRows(const std::string& departmentColumns = "",
                                                const std::string& departmentValues = "",
                                                const std::vector<std::string>& more = {})
{
    std::vector<std::string> rows{
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, DEPT_PREFIX" + departmentColumns +
            ") values (5, 'Clerk', 'CLERK', 'A'" + departmentValues + ")",
        "insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')",
        "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')",
    };
    rows.insert(rows.end(), more.begin(), more.end());
    for (const char* sql : {
             "insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')",
             "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
             "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'GEN', '100', '000', '10100', '000', 'y', 'n')",
             "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, "
             "SUMMARY_DESCR, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, "
             "CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE, ACTIVE_YN, "
             "SUMMARY_CODE_UPPER) values (1, 1, 'GEN', 'WATER', 'Water', '100', '000', '10100', '000', '100', "
             "'000', '40000', '000', 'y', 'WATER')",
             "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
             "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (1, 'Fees', 'Fees', 'FEES', 'y')",
             "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, "
             "ACTIVE_YN, PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)",
             "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, "
             "TRANS_CODE, TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (13, 5, 3, 'NONE', 'Fees', 'y', "
             "'NONE')",
             "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
             "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, DESCR, AMT_PCT) values (131, 13, 1, 1, 'row', 0)",
         })
        rows.push_back(sql);
    return rows;
}

// Index selectivity as a restored database has it (and as the DOS
// conversion leaves it): the figures taken on the empty tables would steer
// the plans.
inline void CrBenchIndexStatistics(fb::Attachment& a)
{
    fb::Transaction statistics(a);
    statistics.start();
    fb::RecountIndexStatistics(statistics, "CR_");
    statistics.commit();
}

// The storage classes the receipts need.
inline void CrBenchRegisterClasses(KYDao::TStorage& storage)
{
    RegisterCrOptionClass(storage);
    RegisterBankClasses(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    RegisterCrReceiptClasses(storage);
}

class CrReceiptsBenchDb {
public:
    static constexpr int kAbove = 2000000;

    // A database of `receipts` stored receipts, made and filled unless
    // `keepDir` already holds it (receipts_<n>.fdb; kept there when given).
    CrReceiptsBenchDb(int receipts, const std::string& keepDir)
        : db_("receipts", false,
              keepDir.empty() ? std::string() : keepDir + "/receipts_" + std::to_string(receipts) + ".fdb"),
          receipts_(receipts)
    {
        if (!db_.Fresh()) return;
        const auto t0 = Clock::now();
        fb::Attachment a;
        a.connect(db_.params());
        FillSchema(a, CrBenchCodeRows());
        for (int from = 1; from <= receipts; from += 100000) {
            const int to = std::min(receipts, from + 99999);
            a.executeImmediate(
                "execute block as declare i integer = " + std::to_string(from) +
                "; begin while (i <= " + std::to_string(to) +
                ") do begin "
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
                "CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID) values (:i, :i, '2025-12-01', 5, 10, 6, 2); "
                "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
                "QUANTITY, AMOUNT) values (:i, :i, 13, 1, 10); "
                "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, "
                "CR_SUMMARY_ID, CR_REPORTING_CAT_ID, QUANTITY, AMOUNT) values (:i, :i, 1, 1, 1, 10); "
                "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                "DEPOSIT_AMT) values (:i, :i, 1, 'GEN', 10); "
                "insert into CR_RECEIPT_CHECK_DETAILS (CR_RECEIPT_CHECK_DETAIL_ID, CR_RECEIPT_ID, CHECK_NUMBER, "
                "AMOUNT) values (:i, :i, :i, 10); i = i + 1; end end");
        }
        // The benchmarks' own receipts take keys and numbers above every
        // size filled.
        const std::string next = std::to_string(kAbove + receipts);
        a.executeImmediate("alter sequence cr_receipts_ids restart with " + next);
        for (const char* sequence : {"cr_receipt_details_ids", "cr_receipt_detail_dists_ids", "cr_receipt_banks_ids",
                                     "cr_receipt_check_details_ids"})
            a.executeImmediate("alter sequence " + std::string(sequence) + " restart with " + next);
        a.executeImmediate("update CR_DEPARTMENTS set NEXT_RCPT_NUM = " + next + " where CR_DEPT_ID = 5");
        CrBenchIndexStatistics(a);
        a.disconnect();
        db_.Keep();
        std::printf("filled %d receipts in %.1f s\n", receipts, Seconds(t0));
    }
    CrReceiptsBenchDb(const CrReceiptsBenchDb&) = delete;
    CrReceiptsBenchDb& operator=(const CrReceiptsBenchDb&) = delete;

    const fb::ConnectParams& params() const { return db_.params(); }
    int Receipts() const { return receipts_; }

    // The suite storage on this database, posting per deposit.
    void Open() { OpenOn(db_.params()); }
    static void OpenOn(const fb::ConnectParams& params)
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        storage.SetConnectParams(params);
        storage.Open();
        CurrentCrOption()->SetGlPostOption("d");
        storage.ApplyUpdates();
    }
    static void Close()
    {
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

    // The storage's classes and the user's options (default department
    // "Clerk") in a file of the temporary folder, for the process.
    static void SetUpProcess()
    {
        CrBenchRegisterClasses(KYDao::SuiteStorage());
        UserOptions() = std::make_unique<TVelnorIniFile>(UserOptionsPath(), "Usr");
        TCRUserOption::SetFile(UserOptions().get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
    }
    static void TearDownProcess()
    {
        TCRUserOption::SetFile(nullptr);
        UserOptions().reset();
        std::filesystem::remove(UserOptionsPath());
    }

    // A receipt of `lines` lines of 5.00 paid by check, not deposited,
    // saved through the rules; its key.
    static int SaveReceipt(int lines)
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        auto& receipt = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
        receipt.SetCrReceiptId(storage.NextGeneratorValue("cr_receipts_ids", 1));
        receipt.SetCrDeptId(5);
        receipt.SetPaymentDate(46000);
        receipt.SetCrPaymentTypeId(6);
        receipt.ChangeStatus(TCrReceiptStatusEnum::esNotDeposited);
        receipt.IsDataInitialized = true;
        for (int i = 0; i < lines; ++i) {
            TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
            line.SetTransactionCode("NONE");
            line.SetAmount(qor::Money::fromUnits(5));
        }
        receipt.SetCheckNumbers("1001");
        receipt.SetCheckAmountPaid(qor::Money::fromUnits(5 * lines));
        const int id = receipt.CrReceiptId();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<CrBenchDateRule>());
        rules.SaveData();
        storage.ApplyUpdates();
        return id;
    }

private:
    static std::unique_ptr<TVelnorIniFile>& UserOptions()
    {
        static std::unique_ptr<TVelnorIniFile> file;
        return file;
    }
    static std::string UserOptionsPath()
    {
        return (std::filesystem::temp_directory_path() / ("qor_receipts_bench_" + std::to_string(::getpid()) + ".ini"))
            .string();
    }

    ScratchDb db_;
    int receipts_;
};

// Prints the server's plan of every distinct SELECT the storage sends while
// `work` runs (how a benchmark finds the reads that grow with a table).
inline void PrintPlansOf(const fb::ConnectParams& params, const std::function<void()>& work)
{
    std::vector<std::string> sent;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.Database().setTraceHook([&](const fb::TraceEvent& e) {
        if (e.kind != fb::TraceKind::Execute) return;
        const size_t at = e.text.find_first_not_of(" \r\n\t");
        if (at != std::string::npos && (e.text.compare(at, 6, "select") == 0 || e.text.compare(at, 6, "Select") == 0 ||
                                        e.text.compare(at, 6, "SELECT") == 0))
            sent.push_back(e.text);
    });
    work();
    storage.Database().setTraceHook(nullptr);
    fb::Attachment other;
    other.connect(params);
    fb::Transaction tr(other);
    tr.start();
    std::set<std::string> seen;
    for (const std::string& text : sent) {
        std::string flat;
        for (char c : text)
            if (!(c == ' ' && !flat.empty() && flat.back() == ' ')) flat += (c == '\n' || c == '\r') ? ' ' : c;
        if (!seen.insert(flat).second) continue;
        fb::Statement q(tr);
        q.prepare(text);
        std::printf("%s\n    %s\n", flat.substr(0, 400).c_str(), q.plan().c_str());
    }
    tr.commit();
}

// Median wall and CPU seconds of `count` timed calls of `work` after one
// warm-up call (statements prepare and the caches fill); `prepare` runs
// before each, not timed, and hands its result to `work`.
inline std::pair<double, double> CrBenchMedians(int count, const std::function<int()>& prepare,
                                                const std::function<void(int)>& work)
{
    std::vector<double> times, cpu;
    for (int i = 0; i <= count; ++i) {
        const int prepared = prepare();
        const auto t0 = Clock::now();
        const double c0 = CpuSeconds();
        work(prepared);
        if (i == 0) continue;
        times.push_back(Seconds(t0));
        cpu.push_back(CpuSeconds() - c0);
    }
    return {Median(times), Median(cpu)};
}

// Runs a benchmark whose run measures both sizes (10,000 and 1,000,000
// stored receipts, made once per process or kept in --keep=DIR) and prints
// the wall and CPU ratios over --runs runs (default 3) against `target`.
// `measure` gives the wall and CPU seconds on one database; `what` titles
// the figures and `label` names the ratios.
inline void RunCrReceiptsRatioBench(int& argc, char** argv, const char* name,
                                    const std::function<std::pair<double, double>(CrReceiptsBenchDb&)>& measure,
                                    const std::string& what, const std::string& label, double target)
{
    const int runs = IntOption(argc, argv, "--runs", 3);
    std::string keep;
    IntOption(argc, argv, "--keep", 0, &keep);
    CrReceiptsBenchDb::SetUpProcess();
    auto small = std::make_unique<CrReceiptsBenchDb>(10000, keep);
    auto large = std::make_unique<CrReceiptsBenchDb>(1000000, keep);
    std::vector<double> wall, cpu;
    benchmark::RegisterBenchmark(name,
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         const auto t0 = Clock::now();
                                         const auto s = measure(*small);
                                         const auto l = measure(*large);
                                         wall.push_back(l.first / s.first);
                                         cpu.push_back(l.second / s.second);
                                         state.SetIterationTime(Seconds(t0));
                                     }
                                 })
        ->Iterations(runs)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%s, 1,000,000 / 10,000 stored receipts, %d runs:\n", what.c_str(), runs);
    PrintRatios(label + ", wall clock", wall, target);
    PrintRatios(label + ", CPU clock", cpu, target);
    small.reset();
    large.reset();
    CrReceiptsBenchDb::TearDownProcess();
}

}  // namespace bench
