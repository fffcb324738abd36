// Voiding a deposit of 200 and of 2,000 receipts: the deposit voided, every
// receipt reopened and reversed into one ledger transaction, all written by
// one apply.
//
//   cr_deposit_void_bench [--runs=N] [google benchmark flags]
//
// Each receipt has one line (25.00 on WATER, bank account GEN) and is held by
// the deposit; the deposit and its receipts are stored by SQL (not timed),
// then the deposit is read and voided through its rules and the void of the
// button (timed, questions answered by the scripted presenter). Each size is
// the median of N voids (default 3) on the wall clock; target:
// void(2,000) / void(200) <= 12.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRDepositVoid.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CrReceiptsBenchDb.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "QorDialogs.h"
#include "QorScriptedDialogPresenter.h"
#include "QorTransactionDateRule.h"

namespace {

class CrDepositVoidBenchDb {
public:
    CrDepositVoidBenchDb() : db_("deposit_void", false)
    {
        bench::FillSchema(db_.params(), bench::CrBenchCodeRows(
                                            ", CONS_JRNL_ENRIES_YN", ", 'y'",
                                            {"insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) "
                                             "values ('01', '2025-07-01', '2026-07-01')"}));
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        bench::CrBenchRegisterClasses(storage);
        bench::CrReceiptsBenchDb::OpenOn(db_.params());
        procedures_ = std::make_unique<TKYSStoredProcDataModule>(storage);
        TCrConsolidationFactory::RegisterLedgerConsolidations();
    }
    ~CrDepositVoidBenchDb()
    {
        procedures_.reset();
        KYDao::SuiteStorage().Close();
    }

    // A deposit of `count` deposited receipts stored after every earlier
    // one; its key.
    int StoredDeposit(int count)
    {
        const int deposit = ++deposits_;
        const std::string from = std::to_string(next_), to = std::to_string(next_ + count - 1);
        next_ += count;
        fb::Attachment a;
        a.connect(db_.params());
        a.executeImmediate(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) values (" +
            std::to_string(deposit) + ", 1, 'GEN', '2025-12-10', " + std::to_string(25 * count) +
            ", 'd', 'n', 'y', 5)");
        a.executeImmediate(
            "execute block as declare i integer = " + from + "; begin while (i <= " + to +
            ") do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
            "AMOUNT_DUE, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID) values (:i, :i, '2025-12-01', '2025-12-01', "
            "5, 25, 6, " +
            std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esDeposited)) +
            "); "
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
            "QUANTITY, AMOUNT) values (:i, :i, 13, 1, 25); "
            "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, CR_SUMMARY_ID, "
            "CR_REPORTING_CAT_ID, DEBIT_FUND, DEBIT_ACTIVITY, DEBIT_ACCOUNT, DEBIT_SUBACCOUNT, CREDIT_FUND, "
            "CREDIT_ACTIVITY, CREDIT_ACCOUNT, CREDIT_SUBACCOUNT, QUANTITY, AMT_PCT, AMOUNT) values (:i, :i, 1, 1, "
            "'100', '000', '10100', '000', '100', '000', '40000', '000', 1, 0, 25); "
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (:i, :i, 1, 'GEN', 25); "
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
            "values (:i, " +
            std::to_string(deposit) + ", :i, 'n'); i = i + 1; end end");
        a.disconnect();
        return deposit;
    }

private:
    bench::ScratchDb db_;
    std::unique_ptr<TKYSStoredProcDataModule> procedures_;
    int deposits_ = 0;
    int next_ = 1;
};

int crDepositVoidBenchRuns = 3;
CrDepositVoidBenchDb* crDepositVoidBenchDb = nullptr;

void CrDepositVoidBenchMeasure(int receipts)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped{presenter};
    std::vector<double> times;
    // One void first: statements prepare and the caches fill.
    for (int i = 0; i <= crDepositVoidBenchRuns; ++i) {
        const int id = crDepositVoidBenchDb->StoredDeposit(receipts);
        storage.CancelUpdates();
        presenter.QueueAnswer(mrYes);
        const auto t0 = bench::Clock::now();
        TCRDepositBusinessRules rules(TCRDeposit::FindDeposit(id));
        TCRDepositVoid voider(rules);
        voider.AskDate = [](qor::DateTime& date, const std::string&) {
            date = qor::DateTime(46006);
            return true;
        };
        voider.DateRule = [] { return std::make_unique<bench::CrBenchDateRule>(); };
        voider.UpdateStartingEntries = nullptr;
        if (!voider.Execute()) std::printf("  the void of deposit %d was not applied\n", id);
        if (i > 0) times.push_back(bench::Seconds(t0));
    }
    const double t = bench::Median(times);
    bench::Figures()["void@" + std::to_string(receipts)] = t;
    std::printf("  %6d receipts: deposit void, median %9.3f ms\n", receipts, t * 1e3);
}

void BM_DepositVoid(benchmark::State& state)
{
    bench::RunMeasure(state, &CrDepositVoidBenchMeasure);
}
BENCHMARK(BM_DepositVoid)->Arg(200)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    crDepositVoidBenchRuns = bench::RunsOption(argc, argv, 3);
    CrDepositVoidBenchDb db;
    crDepositVoidBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nVoid of a deposit, 2,000 / 200 receipts (target <= 12):\n");
    bench::ReportRatio("void", "void", 200, 2000, 12);
    return 0;
}
