// Taking the next receipt number of a department whose next number lies
// 10,000 used numbers behind, against one plain query reading those 10,000
// numbers.
//
//   cr_receipt_number_bench [--runs=N] [google benchmark flags]
//
// Department 5 expects number 1 while its receipts already hold 1 to 10,000
// (department 6 holds as many, which the numbering must pass over). "take"
// is TCrReceiptUtils::TakeNextReceiptNumber(5) (the answer is 10,001), its
// pending department change dropped after each call, untimed; "query" reads the
// department's numbers with one select through the same storage. Each side
// is the median of 9 calls on the wall clock; target: take / query <= 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRReceiptUtils.h"
#include "CrReceiptBenchStorage.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "QorIbxModels.h"

namespace {

constexpr int kCrNumberBenchUsed = 10000;

class CrReceiptNumberBenchDb {
public:
    CrReceiptNumberBenchDb() : db_("receipt_number", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : bench::ListedScripts()) bench::RunScript(a, script);
        const std::string used = std::to_string(kCrNumberBenchUsed);
        for (const std::string& sql : {
                 std::string("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, NEXT_RCPT_NUM) "
                             "values (5, 'Clerk', 'CLERK', 1)"),
                 std::string("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, NEXT_RCPT_NUM) "
                             "values (6, 'Treasurer', 'TREASURER', 1)"),
                 // Both departments' receipts interleaved, as a day's work stores them.
                 "execute block as declare i integer = 1; begin while (i <= " + used +
                     ") do begin "
                     "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) "
                     "values (2 * :i, 5, :i, 2); "
                     "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) "
                     "values (2 * :i + 1, 6, :i, 2); "
                     "i = i + 1; end end",
             })
            a.executeImmediate(sql);
        a.disconnect();
        bench::OpenCrReceiptStorage(db_.params());
    }
    ~CrReceiptNumberBenchDb() { bench::CloseCrReceiptStorage(); }

private:
    bench::ScratchDb db_;
};

int crNumberBenchTake()
{
    return TCrReceiptUtils::TakeNextReceiptNumber(5);
}

int crNumberBenchQuery()
{
    std::unique_ptr<TQorIbxQuery> query = KYDao::SuiteStorage().CreateQuery();
    query->prepare("select RECEIPT_NUM from CR_RECEIPTS where CR_DEPT_ID = 5");
    query->open();
    int rows = 0;
    for (; !query->eof(); query->next())
        if (!query->field(0u).isNull()) ++rows;
    query->close();
    return rows;
}

int crNumberBenchRuns = 9;

void CrNumberBenchMeasure(int side)
{
    std::vector<double> times;
    int answer = 0;
    for (int i = 0; i < crNumberBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        answer = side == 0 ? crNumberBenchQuery() : crNumberBenchTake();
        times.push_back(bench::Seconds(t0));
        // The department's pending change is dropped outside the timing.
        KYDao::SuiteStorage().CancelUpdates();
    }
    const double t = bench::Median(times);
    bench::Figures()["number@" + std::to_string(side)] = t;
    if (side == 0)
        std::printf("  query: %5d numbers read, median %9.3f ms\n", answer, t * 1e3);
    else
        std::printf("  take:  number %5d taken,  median %9.3f ms\n", answer, t * 1e3);
    if (side == 1 && answer != kCrNumberBenchUsed + 1) {
        std::fprintf(stderr, "wrong number taken: %d\n", answer);
        std::exit(1);
    }
}

void BM_ReceiptNumber(benchmark::State& state)
{
    bench::RunMeasure(state, &CrNumberBenchMeasure);
}
// Argument 0 is the plain query, 1 the numbering.
BENCHMARK(BM_ReceiptNumber)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    crNumberBenchRuns = bench::RunsOption(argc, argv, 9);
    CrReceiptNumberBenchDb db;
    // Warm-up: the first statements prepare and the department is read.
    crNumberBenchQuery();
    crNumberBenchTake();
    KYDao::SuiteStorage().CancelUpdates();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nNext receipt number 10,000 used numbers behind / one query reading them (target <= 2):\n");
    bench::ReportRatio("take", "number", 0, 1, 2);
    return 0;
}
