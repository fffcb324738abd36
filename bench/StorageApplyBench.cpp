// Cost of one unit of work through the suite storage: N new receipts, each
// with 2 details, 2 distributions per detail and a bank row, applied in one
// commit; against the same rows inserted with prepared, parameterised
// INSERTs through the client API in one transaction.
//
//   storage_apply_bench [--n=2000,10000,20000] [--forced-writes] [google benchmark flags]
//
// Prints a table of the figures after the benchmark's own report: wall
// seconds, and seconds on the process's CPU clock (the embedded engine's
// threads included), which the other work of a shared machine disturbs far
// less.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_Models.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh suite database with the tables, removed at the end.
class BenchDb : public bench::ScratchDb {
public:
    // Reads forcedWrites while constructing, so the flag must be set before the first BenchDb is
    // made. The tables are created over a connection of their own, which is closed before either
    // side opens the database for its timed work.
    BenchDb() : bench::ScratchDb("bench", forcedWrites)
    {
        fb::Attachment a;
        a.connect(params());
        bench::RunScript(a, "kys_tables.sql");
        a.disconnect();
    }
    // Static because Sizes sets it from the command line before any database exists; both sides
    // then run with the same setting.
    static inline bool forcedWrites = false;
};

// Seconds for one N. The two benchmarks fill in their own halves, so a side that did not run keeps
// its zeros, which the summary in main checks before dividing.
struct Figures {
    double build = 0;  // filling the working collections
    double apply = 0;  // ApplyUpdates: keys, cascades, statements, commit
    double baseline = 0;
    double applyCpu = 0;  // the same on the CPU clock
    double baselineCpu = 0;
};
// Keyed by N, so the summary prints in ascending order whatever order the sizes were given in.
// Adding an entry to a std::map leaves references to the others valid, which lets the benchmarks
// pass a member of an entry as an output argument.
std::map<int, Figures> figures;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The same values in both runs.
constexpr int kDetails = 2;
// With these counts one receipt makes 1 + 2 + 4 + 1 = 8 rows. The amounts depend on them too: two
// distributions of 10 make a detail of 20, and two details make the receipt and bank amount of 40.
// Changing a count means changing the amounts in both RunApply and RunBaseline.
constexpr int kDists = 2;

// Returns the wall time of ApplyUpdates alone; the time to fill the working collections and the
// processor time of the apply come back through the references. Creating the database, opening the
// storage and closing it fall outside all three figures.
double RunApply(int n, double& buildSeconds, double& cpuSeconds)
{
    BenchDb db;
    KYDao::TStorage& s = KYDao::SuiteStorage();
    s.SetConnectParams(db.params());
    s.Open();
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
        r->SetReceiptNum(i + 1);
        r->SetCrDeptId(1);
        r->SetCustomerName("CUSTOMER " + std::to_string(i));
        r->SetTotalAmountPaid(qor::Money::fromUnits(40));
        for (int d = 0; d < kDetails; ++d) {
            TCustomCrReceiptDetail* det = s.CrReceiptDetailsWorking().AddModel();
            // The link to the parent is copied from the parent model before anything is applied,
            // so each receipt is added before its details and each detail before its
            // distributions.
            det->SetCrReceiptId(r->CrReceiptId());
            det->SetDescription("DETAIL");
            det->SetAmount(qor::Money::fromUnits(20));
            for (int k = 0; k < kDists; ++k) {
                TCustomCrReceiptDetailDist* dist = s.CrReceiptDetailDistsWorking().AddModel();
                dist->SetCrReceiptDetailId(det->CrReceiptDetailId());
                dist->SetDebitFund("100");
                dist->SetCreditFund("200");
                dist->SetAmount(qor::Money::fromUnits(10));
            }
        }
        TCustomCrReceiptBank* b = s.CrReceiptBanksWorking().AddModel();
        b->SetCrReceiptId(r->CrReceiptId());
        b->SetBankId(1);
        b->SetBankAccountCode("100");
        b->SetDepositAmt(qor::Money::fromUnits(40));
    }
    const auto t1 = Clock::now();
    // Read after t1 and read again before t2, so the wall interval encloses the processor one.
    const double cpu0 = bench::CpuSeconds();
    s.ApplyUpdates();
    cpuSeconds = bench::CpuSeconds() - cpu0;
    const auto t2 = Clock::now();
    // The suite storage is shared between runs, so it is closed here, while db still exists, and
    // the next run can point it at a new database.
    s.Close();
    buildSeconds = Seconds(t1 - t0);
    return Seconds(t2 - t1);
}

// Every column of a table as a parameter, in column order.
std::string PreparedInsert(const kydao::TableInfo& info)
{
    // For a table T with columns A and B this gives "insert into T (A,B) values (?,?)". Bind
    // relies on the marks standing in column order, without gaps.
    std::string cols, marks;
    for (int i = 0; i < info.columnCount(); ++i) {
        if (i) {
            cols += ",";
            marks += ",";
        }
        cols += info.column(i).name;
        marks += "?";
    }
    return std::string("insert into ") + info.name + " (" + cols + ") values (" + marks + ")";
}

// Binds the column values of a model, as the apply would write them.
void Bind(fb::Statement& q, const kydao::TTableModel& row)
{
    // Parameter i belongs to column i, as PreparedInsert laid them out.
    const kydao::TableInfo& info = row.Info();
    for (int i = 0; i < info.columnCount(); ++i) {
        const kydao::ColumnInfo& c = info.column(i);
        fb::Param p = q.param(static_cast<unsigned>(i));
        // A stamp column takes the current time and the model's own value is not looked at, hence
        // the jump past the switch.
        if (c.has(kydao::StampInsert)) {
            p.set(qor::DateTime::now());
            continue;
        }
        switch (c.kind) {
            case kydao::ColKind::Int32:
            case kydao::ColKind::Int16:
            case kydao::ColKind::Int64: {
                // All three integer widths are read as 64 bits. NullInteger becomes a database
                // null only where the column carries NullWrite; in other columns it is written as
                // an ordinary number.
                const int64_t v = row.ColInt64(i);
                if (c.has(kydao::NullWrite) && v == NullInteger)
                    p.setNull();
                else
                    p.set(v);
                break;
            }
            case kydao::ColKind::Money:
                p.set(row.ColMoney(i));
                break;
            case kydao::ColKind::Date:
            case kydao::ColKind::Float:
                p.set(qor::DateTime(row.ColDate(i)));
                break;
            case kydao::ColKind::Text:
            case kydao::ColKind::Memo:
                // The same rule as for integers: a null string is written as null only with
                // NullWrite, otherwise as the text the model returns.
                if (c.has(kydao::NullWrite) && IsNullString(row.ColText(i)))
                    p.setNull();
                else
                    p.set(row.ColText(i));
                break;
        }
    }
}

// The same rows as the apply writes, inserted in one transaction: the
// timed part of the baseline (a function of its own so that a profiler can
// count it alone, as ApplyUpdates on the other side).
void BaselineInserts(fb::Transaction& tr, int n, TCustomCrReceipt* r, TCustomCrReceiptDetail* det,
                     TCustomCrReceiptDetailDist* dist, TCustomCrReceiptBank* b)
{
    // Starting the transaction, the four prepares and the commit all count towards the baseline.
    // Each statement is prepared once and executed for every row of its table, so the cost of
    // preparing does not grow with n.
    tr.start();
    fb::Statement qr(tr), qd(tr), qx(tr), qb(tr);
    qr.prepare(PreparedInsert(r->Info()));
    qd.prepare(PreparedInsert(det->Info()));
    qx.prepare(PreparedInsert(dist->Info()));
    qb.prepare(PreparedInsert(b->Info()));
    // These keys run on across receipts instead of starting again: the first receipt takes details
    // 1 and 2 and distributions 1 to 4, the second details 3 and 4 and distributions 5 to 8.
    int32_t detailKey = 0, distKey = 0;
    for (int i = 0; i < n; ++i) {
        // Only the values that differ from row to row are set in the loop; RunBaseline has already
        // set the constant ones on the same models.
        r->SetCrReceiptId(i + 1);
        r->SetReceiptNum(i + 1);
        r->SetCustomerName("CUSTOMER " + std::to_string(i));
        Bind(qr, *r);
        qr.execute();
        for (int d = 0; d < kDetails; ++d) {
            det->SetCrReceiptDetailId(++detailKey);
            det->SetCrReceiptId(i + 1);
            Bind(qd, *det);
            qd.execute();
            for (int k = 0; k < kDists; ++k) {
                dist->SetCrReceiptDetailDistId(++distKey);
                // detailKey still holds the key of the detail just inserted, which is this
                // distribution's parent.
                dist->SetCrReceiptDetailId(detailKey);
                Bind(qx, *dist);
                qx.execute();
            }
        }
        // There is one bank row per receipt, so the receipt's number can serve as its key as well.
        b->SetCrReceiptsBanksId(i + 1);
        b->SetCrReceiptId(i + 1);
        Bind(qb, *b);
        qb.execute();
    }
    // Inside the timed part because ApplyUpdates on the other side commits too.
    tr.commit();
}

// Uses a scratch database of its own, so neither side finds the other's rows. Connecting and
// preparing the models happen before the clock starts, and disconnecting after it stops, as
// opening and closing do in RunApply.
double RunBaseline(int n, double& cpuSeconds)
{
    BenchDb db;
    // The rows are the same models the apply writes; only the statements differ.
    TCrReceipts receipts;
    TCrReceiptDetails details;
    TCrReceiptDetailDists dists;
    TCrReceiptBanks banks;
    // One model per table is enough: BaselineInserts overwrites its changing fields and binds it
    // again for each row. The collections stay in scope for as long as these pointers are used.
    TCustomCrReceipt* r = receipts.AddModel();
    TCustomCrReceiptDetail* det = details.AddModel();
    TCustomCrReceiptDetailDist* dist = dists.AddModel();
    TCustomCrReceiptBank* b = banks.AddModel();
    r->SetCrDeptId(1);
    r->SetTotalAmountPaid(qor::Money::fromUnits(40));
    det->SetDescription("DETAIL");
    det->SetAmount(qor::Money::fromUnits(20));
    dist->SetDebitFund("100");
    dist->SetCreditFund("200");
    dist->SetAmount(qor::Money::fromUnits(10));
    b->SetBankId(1);
    b->SetBankAccountCode("100");
    b->SetDepositAmt(qor::Money::fromUnits(40));

    fb::Attachment a;
    a.connect(db.params());
    fb::Transaction tr(a);
    const auto t0 = Clock::now();
    const double cpu0 = bench::CpuSeconds();
    BaselineInserts(tr, n, r, det, dist, b);
    cpuSeconds = bench::CpuSeconds() - cpu0;
    const auto t1 = Clock::now();
    a.disconnect();
    return Seconds(t1 - t0);
}

// Reports the time measured by RunApply as the iteration time, so building the models and creating
// the database do not appear in the benchmark's own report. With more than one iteration, figures
// would keep the last.
void BM_StorageApply(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double build = 0;
        const double seconds = RunApply(n, build, figures[n].applyCpu);
        figures[n].apply = seconds;
        figures[n].build = build;
        state.SetIterationTime(seconds);
    }
    // Eight rows per receipt, so n = 2000 counts 16,000 rows.
    state.counters["rows"] = n * (1 + kDetails + kDetails * kDists + 1);
}

void BM_PreparedInsertBaseline(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double seconds = RunBaseline(n, figures[n].baselineCpu);
        figures[n].baseline = seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = n * (1 + kDetails + kDetails * kDists + 1);
}

// Takes this program's own options out of argv and lowers the caller's argc, leaving the other
// arguments for benchmark::Initialize. Without --n the three default sizes stand.
std::vector<int> Sizes(int& argc, char** argv)
{
    std::vector<int> sizes{2000, 10000, 20000};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--forced-writes") {
            BenchDb::forcedWrites = true;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            // The next argument has moved into this slot, so the index steps back to have the loop
            // look at it.
            --i;
            continue;
        }
        if (a.rfind("--n=", 0) != 0) continue;
        // The list given replaces the defaults: "--n=500,1000" runs those two sizes only.
        // std::stoi throws on an item that does not start with a number.
        sizes.clear();
        std::stringstream list(a.substr(4));
        std::string item;
        while (std::getline(list, item, ',')) sizes.push_back(std::stoi(item));
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before the registration loop, which needs the sizes, and before
    // benchmark::Initialize, which reads the remaining arguments.
    const std::vector<int> sizes = Sizes(argc, argv);
    for (int n : sizes) {
        // For each size the apply is registered directly before its baseline. A single iteration
        // already handles n receipts and builds a whole database.
        benchmark::RegisterBenchmark("StorageApply", BM_StorageApply)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PreparedInsertBaseline", BM_PreparedInsertBaseline)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%8s %8s %10s %10s %10s %8s %10s %10s %8s\n", "N", "rows", "build s", "apply s", "base s", "ratio",
                "apply cpu", "base cpu", "cpu ratio");
    // A ratio is printed as 0.00 when its baseline is zero, for example when a benchmark filter
    // left the baseline out.
    for (const auto& [n, f] : figures)
        std::printf("%8d %8d %10.3f %10.3f %10.3f %8.2f %10.3f %10.3f %8.2f\n", n,
                    n * (1 + kDetails + kDetails * kDists + 1), f.build, f.apply, f.baseline,
                    f.baseline > 0 ? f.apply / f.baseline : 0.0, f.applyCpu, f.baselineCpu,
                    f.baselineCpu > 0 ? f.applyCpu / f.baselineCpu : 0.0);
    // The count checks come first because operator[] would add an empty entry for a size that was
    // not run.
    if (figures.count(2000) && figures.count(20000) && figures[2000].apply > 0)
        std::printf("apply(20000) / apply(2000) = %.2f (target <= 12)\n", figures[20000].apply / figures[2000].apply);
    // Needs 10000 among the sizes and its baseline to have run; with other sizes this line is left
    // out.
    if (figures.count(10000) && figures[10000].baseline > 0)
        std::printf("apply / baseline at N = 10000 = %.2f, on the CPU clock %.2f (target <= 2)\n",
                    figures[10000].apply / figures[10000].baseline,
                    figures[10000].applyCpu / figures[10000].baselineCpu);
    return 0;
}
