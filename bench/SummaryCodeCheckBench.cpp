// Checking a summary code that the lines of many transaction codes use.
//
//   summary_code_check_bench [google benchmark flags]
//
// The summary code's checks with shared checking accounts, whose last test
// reads the credit funds of every transaction-code line of the summary code,
// at 1,000 and at 10,000 such lines (each the median of 9 checks; target:
// 10,000 / 1,000 <= 12). The lines' summary key is indexed (by its foreign
// key), so the test reads only the summary code's own lines. Every timed
// check must pass that test and no other one stop it: the run ends with an
// error otherwise.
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
#include "QorScriptedDialogPresenter.h"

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
        // With shared checking accounts the debit fund must be one of the
        // bank account's funds; without them every check asks to set them
        // up and ends with "You must setup bank account fund(s) for GEN".
        a.executeImmediate(
            "insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE) "
            "values (1, 1, 'GEN', '100')");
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

// The credit-fund test's statement: the first line of the summary code
// whose credit fund differs from the summary's debit fund.
constexpr const char* kSumCodeCreditFundTest =
    "select first 1 CR_TRANSACTION_CODE_DETAIL_ID from CR_TRANSACTION_CODE_DETAILS where CR_SUMMARY_ID = 1 ";

// A check measures the credit-fund test only when it ran that test once and
// passed it: no message, no question (the presenter answers none).
void sumCodeExpectCreditFundTest(bool passed, const qor::StringList& messages,
                                 const TQorScriptedDialogPresenter& presenter, int creditFundTests)
{
    if (passed && messages.count() == 0 && presenter.Messages.empty() && creditFundTests == 1) return;
    std::fprintf(stderr, "the check did not come to the credit-fund test: %s, %d credit-fund tests\n",
                 passed ? "passed" : "stopped", creditFundTests);
    for (int i = 0; i < messages.count(); ++i) std::fprintf(stderr, "message: %s\n", messages[i].c_str());
    for (const auto& m : presenter.Messages) std::fprintf(stderr, "question: %s\n", m.Text.c_str());
    std::exit(1);
}

void sumCodeMeasure(int lines)
{
    SumCodeBenchDb db(lines);
    TCRSummaryCode* code = TCRSummaryCodeBusinessRules::FindByKey(1);
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    int creditFundTests = 0;
    fb::Attachment& database = KYDao::SuiteStorage().Database();
    const int trace = database.addTraceHook([&creditFundTests](const fb::TraceEvent& event) {
        if (event.kind == fb::TraceKind::Execute && event.text.rfind(kSumCodeCreditFundTest, 0) == 0) ++creditFundTests;
    });
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        qor::StringList messages;
        creditFundTests = 0;
        const auto t0 = bench::Clock::now();
        const bool passed = TCRSummaryCodeBusinessRules::CheckSummaryCode(*code, messages);
        times.push_back(bench::Seconds(t0));
        sumCodeExpectCreditFundTest(passed, messages, presenter, creditFundTests);
    }
    database.removeTraceHook(trace);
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
