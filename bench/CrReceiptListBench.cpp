// The receipts list with the default criteria: the first, next, prior and
// last pages the receipts window reads, by payer name and by latest payment
// date, at two database sizes.
//
//   cr_receipt_list_bench [--small=10000] [--large=1000000] [--runs=3] [--keep=DIR] [--plans]
//                         [google benchmark flags]
//
// The databases are the list paging benchmark's (receipts spread over 50
// departments, 5 statuses, 8 payment types, 99,991 payer names and 1,500
// payment dates). The user's default department is "Department 3", which
// holds one receipt in 50, all of them not deposited, so the default criteria
// (not-deposited receipts of the default department) list 200 receipts of
// 10,000 and 20,000 of 1,000,000. Each move goes through the receipts list
// search as the window makes it (a page of 60 and one look-ahead row; next
// and prior from a receipt in the middle of the list), the median of 25 on
// the process's CPU clock after two warm-up moves. Every ratio (1,000,000 /
// 10,000, target <= 2) is taken within one run; the runs repeat and the
// summary gives the median and range of each. --plans prints the server's
// plan of every statement of one move of each kind at the large size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListReceiptSearch.h"
#include "CRListRows.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRUserOption.h"
#include "CrListReceiptsBenchDb.h"
#include "CrReceiptsBenchDb.h"
#include "KYDao.h"
#include "QorCustomModels.h"
#include "VelnorIniFiles.h"

namespace {

constexpr int kCrListBenchPage = 60;
constexpr int kCrListBenchReads = 25;
const char* const kCrListBenchMoves[] = {"first", "next", "prior", "last"};

struct CrListBenchOrder {
    const char* name;
    const char* fields;
    const char* property;
};
// The receipts window's payer order and its own order, latest payment first.
const CrListBenchOrder kCrListBenchOrders[] = {{"name", "Customer_Name_Upper", "CustomerName"},
                                               {"datedesc", "Payment_Date desc, Receipt_Num desc", "Paymentdate"}};

using CrListBenchFigures = std::map<std::string, double>;
std::vector<CrListBenchFigures> crListBenchRuns;
int crListBenchSmall = 10000;
int crListBenchLarge = 1000000;
bool crListBenchPlans = false;
std::string crListBenchKeep;
std::unique_ptr<bench::CrListReceiptsDb> crListBenchSmallDb, crListBenchLargeDb;

// One move as the window makes it: a page and the look-ahead row.
void CrListBenchMove(TCRListReceiptSearch& search, const std::string& move, const CrListBenchOrder& order,
                     const TCustomModel& edge)
{
    search.SetPageSize(kCrListBenchPage + 1);
    if (move == "first")
        search.FirstPageWhere(order.fields);
    else if (move == "next")
        search.NextPageWhere(edge, order.property, order.fields);
    else if (move == "prior")
        search.PriorPageWhere(edge, order.property, order.fields);
    else
        search.LastPageWhere(order.fields);
    search.SetPageSize(kCrListBenchPage);
    search.DropLookAhead(kCrListBenchPage);
    if (search.PageCount() != kCrListBenchPage)
        std::fprintf(stderr, "%s page by %s of %d rows\n", move.c_str(), order.name, search.PageCount());
}

void CrListBenchMeasure(KYDao::TStorage& storage, const fb::ConnectParams& params, int n, CrListBenchFigures& figures)
{
    TCRMRWSearchCriteria criteria;
    criteria.ResetToDefaults();
    const std::string where = criteria.WhereClause();
    // A receipt of the default department in the middle of the key range.
    const std::string middle = std::to_string(n / 2 + 3);
    for (const CrListBenchOrder& order : kCrListBenchOrders) {
        TCRListReceiptSearch anchor(&storage);
        anchor.SetPageSize(1);
        anchor.ApplyFilter(where + " and cr_receipt_id = " + middle, order.fields);
        if (anchor.PageCount() != 1) std::fprintf(stderr, "no receipt %s in the list\n", middle.c_str());
        const TCustomModel& edge = *anchor.DisplayModel(0);
        TCRListReceiptSearch search(&storage);
        search.SetPageSize(kCrListBenchPage);
        search.ApplyFilter(where, order.fields);
        for (const char* move : kCrListBenchMoves) {
            std::vector<double> times;
            for (int r = 0; r < kCrListBenchReads + 2; ++r) {
                const double c0 = bench::CpuSeconds();
                CrListBenchMove(search, move, order, edge);
                if (r >= 2) times.push_back(bench::CpuSeconds() - c0);
            }
            figures[std::string(move) + "/" + order.name + "@" + std::to_string(n)] = bench::Median(times);
            if (crListBenchPlans && n == crListBenchLarge) {
                std::printf("%s/%s:\n", move, order.name);
                bench::PrintPlansOf(params, [&] { CrListBenchMove(search, move, order, edge); });
            }
        }
    }
}

void BM_ReceiptList(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        CrListBenchFigures figures;
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        for (auto* db : {crListBenchSmallDb.get(), crListBenchLargeDb.get()}) {
            storage.SetConnectParams(db->params());
            storage.Open();
            CrListBenchMeasure(storage, db->params(),
                               db == crListBenchSmallDb.get() ? crListBenchSmall : crListBenchLarge, figures);
            storage.ResetModels();
            storage.Close();
        }
        crListBenchRuns.push_back(figures);
        state.SetIterationTime(bench::Seconds(t0));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    crListBenchSmall = bench::IntOption(argc, argv, "--small", 10000);
    crListBenchLarge = bench::IntOption(argc, argv, "--large", 1000000);
    const int runCount = std::max(1, bench::IntOption(argc, argv, "--runs", 3));
    crListBenchPlans = bench::IntOption(argc, argv, "--plans", 0) != 0;
    bench::IntOption(argc, argv, "--keep", 0, &crListBenchKeep);
    crListBenchSmallDb = std::make_unique<bench::CrListReceiptsDb>(crListBenchSmall, crListBenchKeep);
    crListBenchLargeDb = std::make_unique<bench::CrListReceiptsDb>(crListBenchLarge, crListBenchKeep);

    const std::filesystem::path options = std::filesystem::path(crListBenchSmallDb->params().database).parent_path() /
                                          ("receipt_list_" + std::to_string(::getpid()) + ".ini");
    auto userOptions = std::make_unique<TVelnorIniFile>(options.string(), "Usr");
    TCRUserOption::SetFile(userOptions.get());
    TCRUserOption::WriteDefaultDepartment("Department 3");
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterCrOptionClass(storage);
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    RegisterCrListRowClasses(storage);

    benchmark::RegisterBenchmark("ReceiptsListDefaultCriteria", BM_ReceiptList)
        ->UseManualTime()
        ->Iterations(runCount)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::vector<std::string> pages = bench::PageKeys(kCrListBenchOrders, kCrListBenchMoves);
    for (size_t r = 0; r < crListBenchRuns.size(); ++r)
        bench::PrintPageRun(r + 1, crListBenchRuns[r], pages, crListBenchSmall, crListBenchLarge, 16);
    std::printf("\nratios over %zu runs (%d / %d receipts)\n", crListBenchRuns.size(), crListBenchLarge,
                crListBenchSmall);
    for (const std::string& k : pages)
        bench::PrintRatios("page " + k, bench::PageRatios(crListBenchRuns, k, crListBenchSmall, crListBenchLarge), 2);
    TCRUserOption::SetFile(nullptr);
    userOptions.reset();
    std::filesystem::remove(options);
    crListBenchSmallDb.reset();
    crListBenchLargeDb.reset();
    return 0;
}
