// Voiding a receipt of 20 lines (reversing receipt, rows, memos, one apply)
// when the database holds 10,000 and then 1,000,000 receipts.
//
//   cr_receipt_void_bench [--runs=N] [google benchmark flags]
//
// The stored receipts of department 5 each have one line; the receipt voided
// is saved first (not timed), then read and voided through the rules (timed).
// Each size is the median of N voids (default 5) on the wall clock; target:
// 1,000,000 / 10,000 <= 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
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
#include "FbAttachment.h"
#include "KYDao.h"
#include "QorTransactionDateRule.h"

namespace {

constexpr int kCrVoidBenchAbove = 2000000;

class CrVoidBenchDateRule : public IQorTransactionDateValidator {
public:
    void Validate(const std::string&, qor::DateTime) override {}
    bool InPriorYear() const override { return false; }
};

class CrVoidBenchDb {
public:
    CrVoidBenchDb() : db_("receipt_void", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        for (const char* sql : {
                 "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, DEPT_PREFIX) values (5, "
                 "'Clerk', 'CLERK', 'A')",
                 "insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')",
                 "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')",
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
            a.executeImmediate(sql);
        a.disconnect();
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        RegisterCrOptionClass(storage);
        RegisterBankClasses(storage);
        RegisterCrCodeClasses(storage);
        RegisterCrDepartmentClass(storage);
        RegisterCrPaymentTypeClasses(storage);
        RegisterCrReceiptClasses(storage);
        storage.SetConnectParams(db_.params());
    }
    ~CrVoidBenchDb() { KYDao::SuiteStorage().Close(); }

    // Stored receipts (one line each) up to `count`, numbered from 1; the
    // department and the generators continue after them.
    void FillTo(int count)
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        if (storage.Active()) storage.Close();
        fb::Attachment a;
        a.connect(db_.params());
        const std::string from = std::to_string(filled_ + 1), to = std::to_string(count);
        a.executeImmediate(
            "execute block as declare i integer = " + from + "; begin while (i <= " + to +
            ") do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
            "CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID) values (:i, :i, '2025-12-01', 5, 10, 6, 3); "
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
            "QUANTITY, AMOUNT) values (:i, :i, 13, 1, 10); i = i + 1; end end");
        // The voided receipts and their reversals take keys and numbers
        // above every size filled.
        const std::string next = std::to_string(kCrVoidBenchAbove + count);
        a.executeImmediate("alter sequence cr_receipts_ids restart with " + next);
        a.executeImmediate("alter sequence cr_receipt_details_ids restart with " + next);
        a.executeImmediate("update CR_DEPARTMENTS set NEXT_RCPT_NUM = " + next + " where CR_DEPT_ID = 5");
        // Index selectivity as a restored database has it: the figures
        // taken on the empty tables would steer the plans.
        a.executeImmediate(
            "execute block as declare name varchar(63); begin for select trim(rdb$index_name) from rdb$indices "
            "where rdb$relation_name starting with 'CR_' into :name do execute statement 'set statistics index ' "
            "|| :name; end");
        a.disconnect();
        filled_ = count;
        storage.Open();
        TCROption* options = CurrentCrOption();
        options->SetGlPostOption("d");
        storage.ApplyUpdates();
    }

private:
    bench::ScratchDb db_;
    int filled_ = 0;
};

// A saved receipt of 20 lines; its key.
int CrVoidBenchSavedReceipt()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto& receipt = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
    receipt.SetCrReceiptId(storage.NextGeneratorValue("cr_receipts_ids", 1));
    receipt.SetCrDeptId(5);
    receipt.SetPaymentDate(46000);
    receipt.SetCrPaymentTypeId(6);
    receipt.ChangeStatus(TCrReceiptStatusEnum::esNotDeposited);
    receipt.IsDataInitialized = true;
    for (int i = 0; i < 20; ++i) {
        TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
        line.SetTransactionCode("NONE");
        line.SetAmount(qor::Money::fromUnits(5));
    }
    receipt.SetCheckNumbers("1001");
    receipt.SetCheckAmountPaid(qor::Money::fromUnits(100));
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrVoidBenchDateRule>());
    rules.SaveData();
    storage.ApplyUpdates();
    return id;
}

int crVoidBenchRuns = 5;
CrVoidBenchDb* crVoidBenchDb = nullptr;

void CrVoidBenchMeasure(int receipts)
{
    crVoidBenchDb->FillTo(receipts);
    // One void first: statements prepare and the caches fill.
    std::vector<double> times;
    for (int i = 0; i <= crVoidBenchRuns; ++i) {
        const int id = CrVoidBenchSavedReceipt();
        const auto t0 = bench::Clock::now();
        TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<CrVoidBenchDateRule>());
        rules.VoidOrReturn();
        if (i > 0) times.push_back(bench::Seconds(t0));
    }
    const double t = bench::Median(times);
    bench::Figures()["void@" + std::to_string(receipts)] = t;
    std::printf("  %8d receipts: void of 20 lines, median %9.3f ms\n", receipts, t * 1e3);
}

void BM_ReceiptVoid(benchmark::State& state)
{
    bench::RunMeasure(state, &CrVoidBenchMeasure);
}
BENCHMARK(BM_ReceiptVoid)->Arg(10000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    crVoidBenchRuns = bench::RunsOption(argc, argv, 5);
    CrVoidBenchDb db;
    crVoidBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nVoid of a 20-line receipt, 1,000,000 / 10,000 stored receipts (target <= 2):\n");
    bench::ReportRatio("void", "void", 10000, 1000000, 2);
    return 0;
}
