// The process-deposits window at 2,000 and then 20,000 undeposited receipts
// (each with a line and a bank row, half on a second bank account):
//   list:   the window opened on the selection, its first page and its
//           totals over every receipt of the selection;
//   dialog: the confirmation dialog loaded (bank totals by account and the
//           transaction total).
//
//   cr_process_deposits_window_bench [--runs=N] [google benchmark flags]
//
// Each size is the median of N operations (default 5) on the wall clock;
// targets: list 20,000 / 2,000 <= 12, dialog 20,000 / 2,000 <= 12.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRListRows.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRPDWFrm.h"
#include "CRUserOption.h"
#include "CrPDWConfirmDialogFrm.h"
#include "CrPDWListViewFrm.h"
#include "CrReceiptsBenchDb.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "QorBusinessRollupFrm.h"
#include "QorDialogs.h"
#include "QorScriptedDialogPresenter.h"
#include "VelnorIniFiles.h"

namespace {

// Times the opening of the process-deposits window and the loading of its confirmation dialog at
// two database sizes. main prepares the user options, dialog presenter, forms and the single
// database before the benchmarks start. For each size CrPdwBenchMeasure lets FillTo top up the
// receipts and reopen the storage, then repeats both operations and checks their totals against
// the size. Sizes must therefore come in rising order. The medians pass through bench::Figures()
// to the ratios main prints at the end.
class CrPdwBenchDb {
public:
    // Registers the classes and sets the connection but leaves the storage closed; FillTo opens it
    // once there are receipts.
    CrPdwBenchDb() : db_("process_deposits_window", false)
    {
        bench::FillSchema(db_.params(),
                          bench::CrBenchCodeRows("", "",
                                                 {"insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) "
                                                  "values ('200', 'Water', '01')"}));
        fb::Attachment a;
        a.connect(db_.params());
        // The second bank account, which takes the odd-numbered receipts. It belongs to fund 200,
        // added with the schema rows just before.
        a.executeImmediate(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'SEW', '200', '000', '10100', '000', 'y', 'n')");
        a.disconnect();
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        bench::CrBenchRegisterClasses(storage);
        RegisterCrListRowClasses(storage);
        storage.SetConnectParams(db_.params());
    }
    ~CrPdwBenchDb() { KYDao::SuiteStorage().Close(); }

    // Undeposited receipts up to `count`, one line and one bank row each.
    void FillTo(int count)
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        // On the first call the storage is not open yet. Later calls close it, so the rows go in
        // over a separate attachment and the storage starts anew on the larger tables.
        if (storage.Active()) storage.Close();
        fb::Attachment a;
        a.connect(db_.params());
        // Only the difference is added: the first call inserts 1 to 2,000, the second 2,001 to
        // 20,000.
        const std::string from = std::to_string(filled_ + 1), to = std::to_string(count);
        // Receipt, line and bank row all carry 10, so the grand total is 10 times the count, which
        // the dialog check relies on. Payment dates cycle through 300 days: receipt 1 falls on 2
        // September 2025, receipt 300 on 1 September again.
        a.executeImmediate(
            "execute block as declare i integer = " + from + "; begin while (i <= " + to +
            ") do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
            "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, "
            "CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN, CYCLE_CODE_DN, MODIFIEDBY, MODIFIEDBY_UPPER) values "
            "(:i, :i, dateadd(mod(:i, 300) day to date '2025-09-01'), 5, 10, 10, 10, 'Payer ' || :i, 'PAYER ' || "
            ":i, 6, 3, 'n', '01', 'ANN', 'ANN'); "
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
            "DESCRIPTION, QUANTITY, AMOUNT) values (:i, :i, 13, 'NONE', 1, 10); "
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (:i, :i, 1, iif(mod(:i, 2) = 0, 'GEN', 'SEW'), 10); i = i + 1; end end");
        // Firebird does not refresh index selectivity as rows are inserted, so this has to follow
        // the fill for queries to be planned on current figures.
        bench::CrBenchIndexStatistics(a);
        a.disconnect();
        filled_ = count;
        storage.Open();
        // The options are reached through the reopened storage and written before any window is
        // built on them.
        TCROption* options = CurrentCrOption();
        options->SetGlPostOption("d");
        options->SetSharedCheckingAcctsYn("y");
        storage.ApplyUpdates();
    }

private:
    bench::ScratchDb db_;
    int filled_ = 0;
};

int crPdwBenchRuns = 5;
CrPdwBenchDb* crPdwBenchDb = nullptr;

// Both measures at one size: the database only grows.
void CrPdwBenchMeasure(int receipts)
{
    crPdwBenchDb->FillTo(receipts);
    std::vector<double> listTimes;
    // One opening first: statements prepare and the caches fill.
    for (int i = 0; i <= crPdwBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        auto form = std::make_unique<TCRPDWForm>();
        form->resize(1100, 760);
        form->show();
        // Handles the events that showing the window has queued, so their work falls inside the
        // timing.
        QApplication::processEvents();
        const bool counted = form->PdwListViewForm()->pnlTotalReceiptsFld()->text() == QString::number(receipts);
        // The clock stops while the form still exists, so destroying it at the end of the pass is
        // not counted.
        if (i > 0) listTimes.push_back(bench::Seconds(t0));
        // The list holds just a page, so it is only tested for being empty; the total has to equal
        // the full count. A mismatch prints a line and the timing is still kept.
        if (!counted || form->ListView()->topLevelItemCount() == 0)
            std::printf("  the list is not complete: %s!\n",
                        qPrintable(form->PdwListViewForm()->pnlTotalReceiptsFld()->text()));
    }
    TCRMRWSearchCriteria criteria;
    criteria.ResetForProcessDeposits();
    std::vector<double> dialogTimes;
    for (int i = 0; i <= crPdwBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        TCrPDWConfirmDialogForm dialog;
        dialog.TakeCriteria(criteria);
        if (i > 0) dialogTimes.push_back(bench::Seconds(t0));
        // 2,000 receipts must give 20,000. The LL suffix makes the product 64 bits wide.
        if (dialog.DepositTotal() != qor::Money::fromUnits(10LL * receipts))
            std::printf("  the bank totals are not complete!\n");
    }
    const double list = bench::Median(listTimes);
    const double dialog = bench::Median(dialogTimes);
    bench::Figures()["list@" + std::to_string(receipts)] = list;
    bench::Figures()["dialog@" + std::to_string(receipts)] = dialog;
    std::printf("  %8d receipts: window, list and totals, median %9.3f ms\n", receipts, list * 1e3);
    std::printf("  %8d receipts: confirmation dialog loaded, median %9.3f ms\n", receipts, dialog * 1e3);
}

void BM_ProcessDepositsWindow(benchmark::State& state)
{
    bench::RunMeasure(state, &CrPdwBenchMeasure);
}
// The smaller size is registered first because FillTo can only add receipts.
BENCHMARK(BM_ProcessDepositsWindow)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when QApplication is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crPdwBenchRuns = bench::RunsOption(argc, argv, 5);
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qor-pdw-bench-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(folder);
    TVelnorIniFile user((folder / "user.ini").string(), "Usr");
    TCRUserOption::SetFile(&user);
    TCRUserOption::WriteDefaultDepartment("Clerk");
    TCRUserOption::WriteDefaultPaymentType("");
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // A fixed width keeps the window's layout independent of the machine's screen.
    SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
    RegisterCrProcessDepositsForms();
    CrPdwBenchDb db;
    crPdwBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Detaches the options from the local ini object before its folder is deleted and the object
    // itself goes out of scope.
    TCRUserOption::SetFile(nullptr);
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing, so the ratios
    // are still printed.
    std::filesystem::remove_all(folder, ec);
    std::printf("\nProcess-deposits window, 20,000 / 2,000 undeposited receipts:\n");
    bench::ReportRatio("list", "list", 2000, 20000, 12);
    bench::ReportRatio("dialog", "dialog", 2000, 20000, 12);
    return 0;
}
