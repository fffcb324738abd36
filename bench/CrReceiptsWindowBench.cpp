// The receipts window at 10,000 and then 1,000,000 stored receipts:
//   save: a new receipt of 20 lines saved through the window's save road
//         (checks, questions, rows, renumbering apply, list reload);
//   open: a receipt chosen in the list shown in the editor (its rules, its
//         lines and its ledger preview).
//
//   cr_receipts_window_bench [--runs=N] [--plans] [google benchmark flags]
//
// --plans prints, for one more save at 1,000,000 receipts, every statement
// the save sent with the wall time until the next one and the server's plan.
//
// Each size is the median of N operations (default 5) on the wall clock;
// targets: save 1,000,000 / 10,000 <= 1.5, open 1,000,000 / 10,000 <= 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRCustomerBusinessRules.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRMRWFrm.h"
#include "CRMRWListViewFrm.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRSummaryCodes.h"
#include "CRUserOption.h"
#include "CrReceiptsBenchDb.h"
#include "FbAttachment.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "QorBusinessRollupFrm.h"
#include "QorDialogs.h"
#include "QorIbxAuthDM.h"
#include "QorScriptedDialogPresenter.h"
#include "VelnorIniFiles.h"

namespace {

// Keeps one scratch database that grows from size to size, and points the process-wide suite
// storage at it. The constructor only sets the storage's connection. FillTo opens it, so FillTo
// has to run before a window is made.
class CrMrwBenchDb {
public:
    CrMrwBenchDb() : db_("receipts_window", false)
    {
        // The extra rows go in after the fund and before the bank account and the summary code,
        // which name the subaccounts 10100 and 40000 added here.
        bench::FillSchema(db_.params(),
                          bench::CrBenchCodeRows(
                              ", ACTIVE_YN", ", 'Y'",
                              {"insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                               "SUBACCOUNT_CODE, DESCRIPTION) values ('100', '000', '10100', '000', 'Cash')",
                               "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                               "SUBACCOUNT_CODE, DESCRIPTION) values ('100', '000', '40000', '000', 'Fees')",
                               // The save checks the receipt's date against the fiscal years.
                               "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values "
                               "('01', '2025-07-01', '2026-07-01')",
                               "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values "
                               "('01', '2026-07-01', '2027-07-01')",
                               "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values "
                               "('01', '2027-07-01', '2028-07-01')",
                               // The clerk's rights of the save road.
                               "insert into SY_ATH_USERS (USER_CODE) values ('clerk')",
                               "insert into SY_ATH_GROUPS (GROUP_CODE) values ('CLERKS')",
                               "insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CLERKS', 'clerk')",
                               "insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) select 'CLERKS', r.c "
                               "from (select 'cr_add_receipts' c from rdb$database union all select "
                               "'cr_edit_receipts' from rdb$database union all select 'cr_void_receipts' from "
                               "rdb$database union all select 'cr_print_receipts' from rdb$database union all "
                               "select 'cr_upd_current_fiscal_year' from rdb$database union all select "
                               "'cr_upd_prior_fiscal_year' from rdb$database) r"}));
        // A copy, so that only this connection runs as the clerk; the storage and the fills keep
        // the parameters of db_.
        fb::ConnectParams clerk = db_.params();
        clerk.user = "clerk";
        clerk_.connect(clerk);
        rights_ = std::make_unique<TQorIbxAuthDataModule>(clerk_, "cr");
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        bench::CrBenchRegisterClasses(storage);
        RegisterCrListRowClasses(storage);
        RegisterCrCustomerClass(storage);
        storage.SetConnectParams(db_.params());
    }
    const fb::ConnectParams& params() const { return db_.params(); }
    ~CrMrwBenchDb()
    {
        // Both modules are let go before the connection or storage they were built on is closed.
        procedures_.reset();
        rights_.reset();
        clerk_.disconnect();
        KYDao::SuiteStorage().Close();
    }

    // Stored receipts (one line each) up to `count`; keys and numbers of the
    // saved receipts continue above every size.
    void FillTo(int count)
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        // The module was built on the open storage, so it goes before the storage closes and is
        // made anew after the reopening. On the first call there is no module and the storage is
        // not yet open.
        procedures_.reset();
        if (storage.Active()) storage.Close();
        fb::Attachment a;
        a.connect(db_.params());
        // Only the missing receipts are added. After FillTo(10000), a second FillTo(10000) runs
        // from 10001 to 10000 and inserts nothing, and FillTo(1000000) adds 10001 to 1000000. The
        // count must not go down from one call to the next, or a later fill would repeat keys.
        const std::string from = std::to_string(filled_ + 1), to = std::to_string(count);
        // Receipt i gets one line with the same key i. Its date is 2024-01-01 plus i mod 700 days,
        // so receipt 699 falls on 2025-11-30 and receipt 700 on 2024-01-01 again.
        a.executeImmediate(
            "execute block as declare i integer = " + from + "; begin while (i <= " + to +
            ") do begin "
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
            "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, "
            "CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN) values (:i, :i, dateadd(mod(:i, 700) day to date "
            "'2024-01-01'), 5, 10, 10, 10, 'Payer ' || :i, 'PAYER ' || :i, 6, 3, 'n'); "
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
            "DESCRIPTION, QUANTITY, AMOUNT) values (:i, :i, 13, 'NONE', 1, 10); i = i + 1; end end");
        // At 10,000 the saved receipts start at 2,010,000, so the later fill up to 1,000,000
        // cannot meet their keys; at 1,000,000 they start at 3,000,000. A repeated call with the
        // same count sets the same start again, so at each size the saves run before the opens,
        // which enter no receipts.
        const std::string next = std::to_string(bench::CrReceiptsBenchDb::kAbove + count);
        a.executeImmediate("alter sequence cr_receipts_ids restart with " + next);
        a.executeImmediate("alter sequence cr_receipt_details_ids restart with " + next);
        a.executeImmediate("update CR_DEPARTMENTS set NEXT_RCPT_NUM = " + next + " where CR_DEPT_ID = 5");
        // Counted again after each fill, because the selectivity changes with the rows, and before
        // the storage reconnects.
        bench::CrBenchIndexStatistics(a);
        a.disconnect();
        filled_ = count;
        storage.Open();
        // The fiscal-year rule of the save reads through the stored procedures' module.
        procedures_ = std::make_unique<TKYSStoredProcDataModule>(storage);
        TCROption* options = CurrentCrOption();
        options->SetGlPostOption("d");
        options->SetSharedCheckingAcctsYn("y");
        storage.ApplyUpdates();
    }

private:
    // Members are destroyed in reverse order, so the database declared first outlives the
    // connection and the modules below it.
    bench::ScratchDb db_;
    fb::Attachment clerk_;
    std::unique_ptr<TQorIbxAuthDataModule> rights_;
    std::unique_ptr<TKYSStoredProcDataModule> procedures_;
    // Highest key filled so far, 0 for none; receipts saved by the benchmark are not counted.
    int filled_ = 0;
};

int crMrwBenchRuns = 5;
bool crMrwBenchPlans = false;
// This and the presenter below point to locals of main, which sets them before the benchmarks run.
CrMrwBenchDb* crMrwBenchDb = nullptr;
TQorScriptedDialogPresenter* crMrwBenchPresenter = nullptr;

// A save that stopped at a question or an error measures nothing.
void CrMrwBenchExpectSaved(TCRMRWForm& form)
{
    // Messages is not emptied here, so a message shown before the save, such as while the window
    // opened, also ends the process.
    const bool saved = form.RollupMode() == 0 && crMrwBenchPresenter->Messages.empty();
    if (saved) return;
    for (const auto& m : crMrwBenchPresenter->Messages) std::fprintf(stderr, "message: %s\n", m.Text.c_str());
    std::fprintf(stderr, "the receipt was not saved\n");
    std::exit(1);
}

// Showing the window and choosing its view happen here, outside the timed spans. The storage must
// already be open and filled.
std::unique_ptr<TCRMRWForm> CrMrwBenchWindow()
{
    auto form = std::make_unique<TCRMRWForm>();
    form->resize(1100, 760);
    form->show();
    QApplication::processEvents();
    form->SwitchView(-5);
    return form;
}

// A new receipt of 20 lines paid in cash, entered in the editor.
void CrMrwBenchEnter(TCRMRWForm& form)
{
    form.actNewExecute();
    TCRReceipt& receipt = form.ReceiptRules()->Receipt();
    for (int line = 0; line < 20; ++line) {
        TCrReceiptDetailEntry& entry = *receipt.CRReceiptDetails().AddLine();
        entry.SetTransactionCode("NONE");
        entry.SetAmount(qor::Money::fromUnits(5));
    }
    // Matches the lines above: 20 x 5.00 = 100.00. Change the number of lines, their amount and
    // this sum together.
    receipt.SetCashAmountPaid(qor::Money::fromUnits(100));
}

// One save with every statement it sent, the time until the next event (its
// execution and fetches) and the server's plan, slowest first.
void CrMrwBenchPrintSavePlans(TCRMRWForm& form)
{
    struct Sent {
        std::string text;
        double seconds = 0;
    };
    std::vector<Sent> sent;
    auto last = bench::Clock::now();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Each event ends the span since the previous one and adds it to the latest statement. If a
    // statement is sent at 0 ms, another kind of event comes at 3 ms and the next statement at 10
    // ms, the first gets 3 + 7 = 10 ms, the program's own work in between included.
    storage.Database().setTraceHook([&](const fb::TraceEvent& e) {
        const auto now = bench::Clock::now();
        if (!sent.empty()) sent.back().seconds += std::chrono::duration<double>(now - last).count();
        last = now;
        if (e.kind == fb::TraceKind::Execute || e.kind == fb::TraceKind::Statement) sent.push_back({e.text, 0});
    });
    // The hook is already set, so statements sent while the receipt is entered are listed too.
    CrMrwBenchEnter(form);
    form.actSaveExecute();
    // The hook refers to locals of this function and must be removed before it returns.
    storage.Database().setTraceHook(nullptr);
    // No further event closes the last statement's span, so it is closed here.
    if (!sent.empty()) sent.back().seconds += bench::Seconds(last);
    std::stable_sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.seconds > b.seconds; });
    // The statements are only prepared again, on a connection of their own, and never executed, so
    // listing the plans stores nothing a second time.
    fb::Attachment other;
    other.connect(crMrwBenchDb->params());
    fb::Transaction tr(other);
    tr.start();
    std::printf("\nStatements of one save at %zu statements, slowest first:\n", sent.size());
    for (const Sent& s : sent) {
        // Flattened for the printout only; the plan is asked for with the text as it was sent.
        std::string flat;
        for (char c : s.text)
            if (!(c == ' ' && !flat.empty() && flat.back() == ' ')) flat += (c == '\n' || c == '\r') ? ' ' : c;
        std::string plan;
        // A statement that cannot be prepared here keeps its place in the list, with the error in
        // place of the plan.
        try {
            fb::Statement q(tr);
            q.prepare(s.text);
            plan = q.plan();
        } catch (const std::exception& e) {
            plan = std::string("(no plan: ") + e.what() + ")";
        }
        std::printf("%9.3f ms  %s\n    %s\n", s.seconds * 1e3, flat.substr(0, 500).c_str(), plan.c_str());
    }
    tr.commit();
}

void CrMrwBenchSave(int receipts)
{
    // Filling closes and reopens the storage, so it comes before the window is made; the window of
    // the previous measure is gone by then, as it ends with its function.
    crMrwBenchDb->FillTo(receipts);
    std::unique_ptr<TCRMRWForm> form = CrMrwBenchWindow();
    std::vector<double> times;
    // One save first: statements prepare and the caches fill.
    for (int i = 0; i <= crMrwBenchRuns; ++i) {
        CrMrwBenchEnter(*form);
        const auto t0 = bench::Clock::now();
        form->actSaveExecute();
        // The loop runs once more than the setting: with 5 it makes six saves and keeps five
        // times. Entering the receipt and checking the result stay outside the time.
        if (i > 0) times.push_back(bench::Seconds(t0));
        CrMrwBenchExpectSaved(*form);
    }
    // Runs after the timed saves, so the hook's cost is in none of their times.
    if (crMrwBenchPlans && receipts >= 1000000) CrMrwBenchPrintSavePlans(*form);
    const double t = bench::Median(times);
    bench::Figures()["save@" + std::to_string(receipts)] = t;
    std::printf("  %8d receipts: save of 20 lines, median %9.3f ms\n", receipts, t * 1e3);
}

void CrMrwBenchOpen(int receipts)
{
    crMrwBenchDb->FillTo(receipts);
    std::unique_ptr<TCRMRWForm> form = CrMrwBenchWindow();
    std::vector<double> times;
    const int rows = form->ListView()->topLevelItemCount();
    for (int i = 0; i <= crMrwBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        // Steps through the list so that successive opens show different receipts: with 50 rows
        // and 5 runs, rows 0, 7, 14, 21, 28 and 35. The max keeps an empty list from dividing by
        // zero.
        form->SelectListRow((i * 7) % std::max(rows, 1));
        form->Rollout().Collapse();
        form->ShowCurrent();
        // The counts are thrown away; asking for them puts any work the lines and the preview
        // leave until first use inside the timed span.
        if (TCRReceiptBusinessRules* rules = form->ReceiptRules()) {
            (void)rules->Receipt().CRReceiptDetails().Count();
            (void)rules->Receipt().GLPreview().Count();
        }
        // Handles the pending window events before the clock is read, so they count as part of the
        // open.
        QApplication::processEvents();
        if (i > 0) times.push_back(bench::Seconds(t0));
        // Undoes the collapse for the next pass, untimed.
        form->Rollout().Expand();
    }
    const double t = bench::Median(times);
    bench::Figures()["open@" + std::to_string(receipts)] = t;
    std::printf("  %8d receipts: open from the list, median %9.3f ms\n", receipts, t * 1e3);
}

void BM_ReceiptsWindowSave(benchmark::State& state)
{
    bench::RunMeasure(state, &CrMrwBenchSave);
}
void BM_ReceiptsWindowOpen(benchmark::State& state)
{
    bench::RunMeasure(state, &CrMrwBenchOpen);
}
// Both measures at 10,000 receipts before the fill to 1,000,000: the
// database only grows.
BENCHMARK(BM_ReceiptsWindowSave)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptsWindowOpen)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Benchmarks run in the order of registration, so this is where the database grows. One iteration
// is enough, as the measure repeats the operation and takes the median itself.
BENCHMARK(BM_ReceiptsWindowSave)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptsWindowOpen)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is made, which picks its platform then; no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crMrwBenchRuns = bench::RunsOption(argc, argv, 5);
    crMrwBenchPlans = bench::IntOption(argc, argv, "--plans", 0) != 0;
    // The process id keeps runs going on at the same time from sharing a user file.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qor-mrw-bench-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(folder);
    TVelnorIniFile user((folder / "user.ini").string(), "Usr");
    TCRUserOption::SetFile(&user);
    // The entered receipts set neither department nor payment type, so these defaults must name
    // the rows 'Clerk' and 'Cash' of the code tables.
    TCRUserOption::WriteDefaultDepartment("Clerk");
    TCRUserOption::WriteDefaultPaymentType("Cash");
    TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption::proNever);
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    crMrwBenchPresenter = &presenter;
    // A fixed width keeps the layout independent of the machine's screen.
    SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
    RegisterCrReceiptListForms();
    RegisterCrReceiptsWindowForms();
    CrMrwBenchDb db;
    crMrwBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The options file is a local of main, so the pointer to it is cleared before it goes away.
    TCRUserOption::SetFile(nullptr);
    std::error_code ec;
    // With the error code, a folder that cannot be removed does not throw, and the ratios are
    // still printed.
    std::filesystem::remove_all(folder, ec);
    std::printf("\nReceipts window, 1,000,000 / 10,000 stored receipts:\n");
    // The name and the two sizes must match the keys the measures store, such as save@10000.
    // Medians of 40 ms and 50 ms would give 1.25, within the target of 1.5.
    bench::ReportRatio("save", "save", 10000, 1000000, 1.5);
    bench::ReportRatio("open", "open", 10000, 1000000, 2);
    return 0;
}
