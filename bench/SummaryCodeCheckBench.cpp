// Checking a summary code that the lines of many transaction codes use.
//
//   summary_code_check_bench [google benchmark flags]
//
// The summary code's checks with shared checking accounts, whose last test
// reads the credit funds of every transaction-code line of the summary code,
// at 1,000 and at 10,000 such lines (each the median of 9 checks; target:
// 10,000 / 1,000 <= 12). The lines' summary key is indexed (by its foreign
// key), so the test reads only the summary code's own lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchRatios.h"
#include "CROptionBusinessRules.h"
#include "CRSummaryCodes.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "KYSFiscalYear.h"

namespace {

class SumCodeBenchDb {
public:
    explicit SumCodeBenchDb(int lines) : db_("sumcode", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        a.executeImmediate("update CR_OPTIONS set SHARED_CHECKING_ACCTS_YN = 'y'");
        a.executeImmediate("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME) values (5, 'Clerk')");
        a.executeImmediate(
            "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')");
        a.executeImmediate(
            "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE) values (1, 'FEES')");
        a.executeImmediate("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First')");
        a.executeImmediate(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'GEN', '100', '000', '10100', '000', 'y', 'n')");
        // Summary code 1 is checked; code 2 carries as many other lines.
        for (int id : {1, 2})
            a.executeImmediate(
                "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, SUMMARY_DESCR, "
                "DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, CREDIT_FUND_CODE, "
                "CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE, ACTIVE_YN, SUMMARY_CODE_UPPER) "
                "values (" +
                std::to_string(id) + ", 1, 'GEN', 'S" + std::to_string(id) + "', 'Summary', '100', '000', '10100', " +
                "'000', '100', '000', '40000', '000', 'y', 'S" + std::to_string(id) + "')");
        a.executeImmediate(
            "execute block as declare i integer = 0; begin while (i < " + std::to_string(lines) +
            ") do begin insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, "
            "CR_CALC_TYPE_ID, TRANS_CODE, TRANS_CODE_UPPER) values (:i + 1, 5, 1, 'T' || :i, 'T' || :i); "
            "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, "
            "CR_TRANSACTION_CODE_ID, CR_REPORTING_CAT_ID, CR_SUMMARY_ID, CREDIT_FUND_CODE) values "
            "(2 * :i + 1, :i + 1, 1, 1, '100'); insert into CR_TRANSACTION_CODE_DETAILS "
            "(CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, CR_REPORTING_CAT_ID, "
            "CR_SUMMARY_ID, CREDIT_FUND_CODE) values (2 * :i + 2, :i + 1, 1, 2, '100'); i = i + 1; "
            "end end");
        a.disconnect();
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        RegisterCrOptionClass(storage);
        RegisterBankClasses(storage);
        RegisterCrCodeClasses(storage);
        storage.SetConnectParams(db_.params());
        storage.Open();
        KysTestFiscalYear().Close();
    }
    ~SumCodeBenchDb()
    {
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

private:
    bench::ScratchDb db_;
};

void sumCodeMeasure(int lines)
{
    SumCodeBenchDb db(lines);
    TCRSummaryCode* code = TCRSummaryCodeBusinessRules::FindByKey(1);
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        qor::StringList messages;
        const auto t0 = bench::Clock::now();
        TCRSummaryCodeBusinessRules::CheckSummaryCode(*code, messages);
        times.push_back(bench::Seconds(t0));
        if (messages.count() != 0) std::printf("unexpected message: %s\n", messages[0].c_str());
    }
    bench::Figures()["check@" + std::to_string(lines)] = bench::Median(times);
}

void BM_SummaryCodeCheck(benchmark::State& state)
{
    bench::RunMeasure(state, &sumCodeMeasure);
}
BENCHMARK(BM_SummaryCodeCheck)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nSummary-code check, 10,000 / 1,000 transaction-code lines (target <= 12):\n");
    bench::ReportRatio("check", "check", 1000, 10000, 12);
    return 0;
}
