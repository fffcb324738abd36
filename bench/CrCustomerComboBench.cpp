// The payer combos at two sizes.
//
//   cr_customer_combo_bench [google benchmark flags]
//
// Type-ahead fill: the page a names-only payer combo reads for "", "s",
// "smi", "smith 4" and "zz" (no match), with 1,000 and with 100,000 active
// customers (each the median of 9 reads on the process's CPU clock; target:
// 100,000 / 1,000 <= 3). The names are twenty surnames with a number, so
// every text matches as large a share of the customers at both sizes, and
// each page holds the first 100 matches.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "BenchTypeAhead.h"
#include "CRComboCustomer.h"
#include "CRCustomerBusinessRules.h"
#include "FbAttachment.h"
#include "IncCombo.h"
#include "KYDao.h"

namespace {

const char* const kCustTypedTexts[] = {"", "s", "smi", "smith 4", "zz"};

// A suite database made by the schema scripts with `count` active customers.
class CustBenchDb {
public:
    explicit CustBenchDb(int count) : db_("customers", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        a.executeImmediate(
            "execute block as declare i integer = 1; declare n varchar(30); begin while (i <= " +
            std::to_string(count) +
            ") do begin n = decode(mod(:i, 20), 0, 'Adams', 1, 'Baker', 2, 'Clark', 3, 'Davis', 4, 'Evans', 5, "
            "'Foster', 6, 'Garcia', 7, 'Harris', 8, 'Jones', 9, 'King', 10, 'Lewis', 11, 'Miller', 12, 'Nelson', 13, "
            "'Owens', 14, 'Parker', 15, 'Quinn', 16, 'Roberts', 17, 'Smith', 18, 'Taylor', 'Wilson') || ' ' || :i; "
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, ACTIVEYN, "
            "CR_CUSTOMER_CATEGORY_ID) values (:i, :n, upper(:n), :i || ' Main St', 'y', 0); i = i + 1; end end");
        a.disconnect();
        RegisterCrCustomerClass(KYDao::SuiteStorage());
        KYDao::SuiteStorage().SetConnectParams(db_.params());
        KYDao::SuiteStorage().Open();
        CrCustomersConfigure(true, true).ForgetRecordCount();
    }
    ~CustBenchDb()
    {
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

private:
    bench::ScratchDb db_;
};

void CustTypeAhead(int count)
{
    CustBenchDb db(count);
    TIncCombo combo;
    // Counted, the combo turns into the type-ahead list at both sizes.
    CrCustomersConfigure(true, true).RecordCount = kCrCustomerTypeAheadCount;
    CrCustomersConfigure(true, true).SetUpCombo(combo);
    bench::MeasureTypeAhead(*combo.Engine().ComboList(), combo.Engine(), kCustTypedTexts, count, "customers");
}

void BM_CustTypeAhead(benchmark::State& state)
{
    for (auto _ : state) CustTypeAhead(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CustTypeAhead)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nPayer type-ahead fill, 100,000 / 1,000 customers (target <= 3):\n");
    for (const char* typed : kCustTypedTexts)
        bench::ReportRatio(typed[0] ? typed : "(empty)", std::string("typed '") + typed + "'", 1000, 100000, 3);
    return 0;
}
