// The cash-management window:
//   list:   the window opened on 10,000 and then 100,000 unreconciled
//           deposits, its first page read and shown (newest first);
//   detail: a deposit of 500 and one of 5,000 receipts opened in the detail
//           (its receipts read and shown in the grid).
//
//   cr_cash_management_bench [--runs=N] [google benchmark flags]
//
// Each size is the median of N operations (default 5) on the wall clock;
// targets: list 100,000 / 10,000 <= 12, detail 5,000 / 500 <= 12.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRCMWDetailFrme.h"
#include "CRCMWFrm.h"
#include "CRListRows.h"
#include "CROptionBusinessRules.h"
#include "CRUserOption.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "CrReceiptsBenchDb.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "QorBusinessRollupFrm.h"
#include "QorCXGDataSource.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorIbxAuthDM.h"
#include "QorScriptedDialogPresenter.h"
#include "VelnorIniFiles.h"

namespace {

// One database together with the ways the storage reaches it. Run() works with the storage closed
// and Open() connects it, so rows are stored first and windows opened afterwards. The two objects
// main builds share the process's one storage; the last Open() decides which database it serves.
class CrCmwBenchDb {
public:
    // With the clerk, the process takes the clerk's rights: the detail
    // needs a receipts right.
    CrCmwBenchDb(const char* tag, bool withClerk) : db_(tag, false)
    {
        std::vector<std::string> more;
        if (withClerk)
            more = {"insert into SY_ATH_USERS (USER_CODE) values ('clerk')",
                    "insert into SY_ATH_GROUPS (GROUP_CODE) values ('CLERKS')",
                    "insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CLERKS', 'clerk')",
                    "insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) select 'CLERKS', r.c from (select "
                    "'cr_cash_management' c from rdb$database union all select 'cr_add_receipts' from "
                    "rdb$database union all select 'cr_void_deposits' from rdb$database) r"};
        // The clerk's user, group and rights go in with the code rows, so they exist before the
        // clerk connects below.
        bench::FillSchema(db_.params(), bench::CrBenchCodeRows("", "", more));
        if (withClerk) {
            // A copy with another user: the clerk's attachment goes to the same database, while
            // db_.params() stays unchanged for Run() and Open().
            fb::ConnectParams clerk = db_.params();
            clerk.user = "clerk";
            clerk_.connect(clerk);
            rights_ = std::make_unique<TQorIbxAuthDataModule>(clerk_, "cr");
        }
        // The storage is shared by the process, so its classes are registered once, although main
        // builds two of these objects.
        static bool registered = false;
        if (registered) return;
        registered = true;
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        bench::CrBenchRegisterClasses(storage);
        RegisterCrListRowClasses(storage);
        RegisterCrDepositRecTransmittalClass(storage);
    }
    // Takes things down in reverse: the storage lets go of the database, then the rights module
    // goes before the attachment it was built on, and that attachment before db_, which is
    // destroyed after this body. Without a clerk the last two steps do nothing.
    ~CrCmwBenchDb()
    {
        KYDao::SuiteStorage().Close();
        rights_.reset();
        if (clerk_.isConnected()) clerk_.disconnect();
    }

    // Runs the statement on its own attachment, the storage closed.
    void Run(const std::string& sql)
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        if (storage.Active()) storage.Close();
        fb::Attachment a;
        a.connect(db_.params());
        a.executeImmediate(sql);
        bench::CrBenchIndexStatistics(a);
        a.disconnect();
    }
    // The storage on this database.
    void Open()
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        if (storage.Active()) storage.Close();
        storage.SetConnectParams(db_.params());
        storage.Open();
        // Applied at once, so the option is not left pending when the benchmarks call
        // CancelUpdates() after their runs.
        CurrentCrOption()->SetGlPostOption("d");
        storage.ApplyUpdates();
    }

private:
    // Declared first and therefore destroyed last, after the rights module and the clerk's
    // attachment.
    bench::ScratchDb db_;
    fb::Attachment clerk_;
    std::unique_ptr<TQorIbxAuthDataModule> rights_;
};

int crCmwBenchRuns = 5;

// Unreconciled deposits (deposits, card batches, transmittals) up to `count`.
void CrCmwFillDeposits(CrCmwBenchDb& db, int from, int to)
{
    // Stores the ids from `from` to `to`, both included; if `from` is the larger, the loop stores
    // nothing. The status turns with mod(i, 3): deposit 1 is 'cc', 2 is 'tr', 3 is 'd'. The dates
    // spread over 700 days from 1 January 2024, so at 100,000 deposits about 143 share a date.
    db.Run("execute block as declare i integer = " + std::to_string(from) +
           "; begin while (i <= " + std::to_string(to) +
           ") do begin "
           "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, "
           "CR_DEPOSIT_AMOUNT, STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) values (:i, 1, 'GEN', "
           "dateadd(mod(:i, 700) day to date '2024-01-01'), 10 + mod(:i, 97), "
           "decode(mod(:i, 3), 0, 'd', 1, 'cc', 'tr'), 'n', 'y', 5); i = i + 1; end end");
}

// Set by main to its local databases before the benchmarks run; not owned.
CrCmwBenchDb* crCmwListDb = nullptr;
CrCmwBenchDb* crCmwDetailDb = nullptr;
// Highest deposit id stored so far in the list database.
int crCmwListFilled = 0;

void CrCmwBenchList(int deposits)
{
    // Adds just the missing rows: 1 to 10,000 for the first size, 10,001 to 100,000 for the
    // second. The sizes must therefore come in rising order, as a smaller one after a larger would
    // find too many rows. Filling closes the storage, hence Open() after it.
    CrCmwFillDeposits(*crCmwListDb, crCmwListFilled + 1, deposits);
    crCmwListFilled = deposits;
    crCmwListDb->Open();
    std::vector<double> times;
    // One opening first: statements prepare and the caches fill.
    for (int i = 0; i <= crCmwBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        auto form = std::make_unique<TCRCMWForm>();
        form->resize(1100, 760);
        form->show();
        // Runs the queued show, layout and paint events inside the timed part, so the figure
        // covers a window that is shown and not merely built.
        QApplication::processEvents();
        const int listed = form->ListView() ? form->ListView()->topLevelItemCount() : 0;
        if (i > 0) times.push_back(bench::Seconds(t0));
        // The window reads the page it shows (as many rows as fit).
        if (listed == 0 || listed > deposits) std::printf("  the list is wrong: %d rows!\n", listed);
        // The window goes after the time is taken and before the pending updates are dropped, so
        // the next pass starts with a new one.
        form.reset();
        KYDao::SuiteStorage().CancelUpdates();
    }
    const double list = bench::Median(times);
    bench::Figures()["list@" + std::to_string(deposits)] = list;
    std::printf("  %8d deposits: window opened with its list, median %9.3f ms\n", deposits, list * 1e3);
}

// Deposit 1 holds 500 receipts, deposit 2 holds 5,000.
void CrCmwFillDetail()
{
    // The amounts agree with the receipts stored next, at 10 each: 500 x 10 = 5,000 and 5,000 x 10
    // = 50,000.
    crCmwDetailDb->Run(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
        "STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) select 1, 1, 'GEN', date '2025-09-03', 5000, 'd', 'n', "
        "'y', 5 from RDB$DATABASE union all select 2, 1, 'GEN', date '2025-09-03', 50000, 'd', 'n', 'y', 5 "
        "from RDB$DATABASE");
    // Receipts 1 to 500 go to deposit 1 and 501 to 5,500 to deposit 2. Every receipt gets one bank
    // row and one detail row under its own number.
    crCmwDetailDb->Run(
        "execute block as declare i integer = 1; begin while (i <= 5500) do begin "
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
        "AMOUNT_DUE, CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, "
        "CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN, CYCLE_CODE_DN, MODIFIEDBY, "
        "MODIFIEDBY_UPPER) values (:i, :i, date '2025-09-01', date '2025-09-02', 5, 10, 10, 10, "
        "'Payer ' || :i, 'PAYER ' || :i, 6, 4, 'n', '01', 'ANN', 'ANN'); "
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "DEPOSIT_AMT) values (:i, :i, 1, 'GEN', 10); "
        "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
        "values (:i, iif(:i <= 500, 1, 2), :i, 'n'); i = i + 1; end end");
}

// One window serves all passes and is built untimed. Timed is the way from the row in the list to
// the filled receipts grid.
void CrCmwBenchDetail(int receipts)
{
    crCmwDetailDb->Open();
    // Fits the two registered sizes: whatever is not 500 opens deposit 2, so a further size needs
    // a deposit of its own and a case here.
    const int32_t depositId = receipts == 500 ? 1 : 2;
    auto form = std::make_unique<TCRCMWForm>();
    form->resize(1100, 760);
    form->show();
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i <= crCmwBenchRuns; ++i) {
        // Every opening reads the deposit again.
        form->ApplyAndReload();
        QApplication::processEvents();
        // Looked up in each pass, because the list has just been reloaded and an earlier row
        // number may no longer fit.
        const int row = form->ListRowOfDeposit(depositId);
        // Ends the benchmark without storing a figure; the unique_ptr releases the window.
        if (row < 0) {
            std::printf("  deposit %d is not listed!\n", depositId);
            return;
        }
        const auto t0 = bench::Clock::now();
        form->SelectListRow(row);
        form->ShowCurrent();
        form->ListDoubleClicked();
        QApplication::processEvents();
        // A missing model counts as 0 receipts, which the check below reports. An incomplete grid
        // is reported too, but its time still enters the median.
        QAbstractItemModel* model = form->frameDeposit()->cxgvDepositReceipts()->TableView()->model();
        const int shown = model ? model->rowCount() : 0;
        if (i > 0) times.push_back(bench::Seconds(t0));
        if (shown != receipts) std::printf("  the detail is not complete: %d receipts!\n", shown);
    }
    form.reset();
    KYDao::SuiteStorage().CancelUpdates();
    const double detail = bench::Median(times);
    bench::Figures()["detail@" + std::to_string(receipts)] = detail;
    std::printf("  %8d receipts: deposit detail opened, median %9.3f ms\n", receipts, detail * 1e3);
}

void BM_CashManagementList(benchmark::State& state)
{
    bench::RunMeasure(state, &CrCmwBenchList);
}
// Google Benchmark runs the arguments in the order given here, and CrCmwBenchList relies on the
// smaller one coming first.
BENCHMARK(BM_CashManagementList)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CashManagementDetail(benchmark::State& state)
{
    bench::RunMeasure(state, &CrCmwBenchDetail);
}
// 500 and 5000 are the receipt counts of the two stored deposits; the benchmark compares the grid
// with them, so they must change together with CrCmwFillDetail.
BENCHMARK(BM_CashManagementDetail)->Arg(500)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which chooses its platform plugin when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crCmwBenchRuns = bench::RunsOption(argc, argv, 5);
    // The process id in the name keeps the folders of two benchmarks running at once apart.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qor-cmw-bench-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(folder);
    TVelnorIniFile user((folder / "user.ini").string(), "Usr");
    // The option class is given the address of this local object, so the file is withdrawn with
    // nullptr before main ends. The default department is written after this call, when the file
    // is in place.
    TCRUserOption::SetFile(&user);
    TCRUserOption::WriteDefaultDepartment("Clerk");
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // A fixed width, so the layout does not follow the screen of the machine.
    SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
    RegisterCrCashManagementForms();
    {
        // The block limits the life of both databases: they are gone before the forms are
        // unregistered and the settings file is withdrawn.
        CrCmwBenchDb listDb("cash_management_list", false);
        CrCmwBenchDb detailDb("cash_management_detail", true);
        crCmwListDb = &listDb;
        crCmwDetailDb = &detailDb;
        // The detail rows are stored once, here; the list database is filled by its own benchmark,
        // size by size.
        CrCmwFillDetail();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    UnregisterCrCashManagementForms();
    TCRUserOption::SetFile(nullptr);
    std::error_code ec;
    // With an error code, a folder that cannot be deleted does not throw, and the ratios are still
    // printed.
    std::filesystem::remove_all(folder, ec);
    std::printf("\nCash management, 100,000 / 10,000 deposits and 5,000 / 500 receipts:\n");
    bench::ReportRatio("list", "list", 10000, 100000, 12);
    bench::ReportRatio("detail", "detail", 500, 5000, 12);
    return 0;
}
