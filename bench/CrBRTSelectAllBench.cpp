// The bank reconciliation wizard's "Select All" on the reconcile page, with
// its totals, at 2,000 and 20,000 open checks of one bank account:
//
//   cr_bankrec_wizard_bench [--runs=N]
//
// The wizard is driven offscreen to the reconcile page of a new
// reconciliation (not timed); then "Select All" of the checks (the grid
// filled with every box checked, read back into the lines, the totals and
// the difference shown) and "Unselect All" are each timed. Each figure is
// the median of N runs (default 3) after one warm-up run, on the wall clock
// and on the process's CPU clock; target: large / small <= 12.
#include <QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BBBankAccountEntries.h"
#include "BBBanks.h"
#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CrBRTFrames.h"
#include "CrBRTFrm.h"
#include "CrBRTGridModel.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorScriptedDialogPresenter.h"

namespace {

constexpr int kBrtBenchSmall = 2000;
constexpr int kBrtBenchLarge = 20000;

// `checks` open checks and checks / 10 deposits of the reconciled account GEN.
class CrBRTBenchDb {
public:
    explicit CrBRTBenchDb(int checks) : db_("bankrec_wizard_" + std::to_string(checks), false)
    {
        const std::string n = std::to_string(checks), deposits = std::to_string(checks / 10);
        bench::FillSchema(
            db_.params(),
            {"insert into BB_BANKS (BANK_ID, NAME) values (1, 'First Bank')",
             "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
             "SUBACCOUNT_CODE, ACTIVE_YN, LAST_RECONCILE_BALANCE, RECONCILE_DONE_YN) values (1, 'GEN', '100', '00', "
             "'10100', '000', 'y', 1000, 'y')",
             "execute block as declare i integer = 1; begin while (i <= " + n +
                 ") do begin insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                 "BANK_ACCOUNT_ENTRY_NBR, ENTRY_TYPE, ENTRY_STATUS, ENTRY_DATE, PAY_TO, AMOUNT) values (:i, 1, 'GEN', "
                 ":i + 1000, 'Check', 'Open', dateadd(-mod(:i, 50) day to date '2024-03-31'), 'Vendor ' || :i, "
                 "mod(:i, 977) + 0.25); i = i + 1; end end",
             "execute block as declare i integer = 1; begin while (i <= " + deposits +
                 ") do begin insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, "
                 "CR_DEPOSIT_AMOUNT, STATUS, RECONCILED_YN, UPDATE_GL_YN) values (:i, 1, 'GEN', dateadd(-mod(:i, "
                 "50) day to date '2024-03-31'), mod(:i, 1999) + 0.5, 'd', 'n', 'y'); i = i + 1; end end"});
    }
    const fb::ConnectParams& Params() const { return db_.params(); }

private:
    bench::ScratchDb db_;
};

int brtBenchRuns = 3;

void BrtBenchMeasure(const CrBRTBenchDb& db, int checks)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (storage.Active()) storage.Close();
    storage.SetConnectParams(db.Params());
    storage.Open();
    TCrBRTForm window;
    window.show();
    QApplication::processEvents();
    window.actNextExecute();
    TCrBRTBankFrame* bank = window.BankFrame();
    bank->cbBankAccount()->AssignText("GEN");
    bank->BankAccountChosen();
    bank->dteStatementDate()->SetDateValue(qor::DateTime::fromDate(2024, 3, 31));
    bank->edtEndingBalance()->setText("5000.00");
    window.actNextExecute();
    TCrBRTReconcileFrame* reconcile = window.ReconcileFrame();
    const int rows = reconcile->Withdrawals().rowCount();
    std::vector<double> select, unselect, selectCpu, unselectCpu;
    for (int i = 0; i <= brtBenchRuns; ++i) {
        double c0 = bench::CpuSeconds();
        auto t0 = bench::Clock::now();
        reconcile->SelectAllWithdrawals(true);
        QApplication::processEvents();
        if (i > 0) {
            select.push_back(bench::Seconds(t0));
            selectCpu.push_back(bench::CpuSeconds() - c0);
        }
        c0 = bench::CpuSeconds();
        t0 = bench::Clock::now();
        reconcile->SelectAllWithdrawals(false);
        QApplication::processEvents();
        if (i > 0) {
            unselect.push_back(bench::Seconds(t0));
            unselectCpu.push_back(bench::CpuSeconds() - c0);
        }
    }
    window.Manager().AbandonReconciliation();
    const std::string at = "@" + std::to_string(checks);
    bench::Figures()["select" + at] = bench::Median(select);
    bench::Figures()["selectcpu" + at] = bench::Median(selectCpu);
    bench::Figures()["unselect" + at] = bench::Median(unselect);
    bench::Figures()["unselectcpu" + at] = bench::Median(unselectCpu);
    std::printf("  %6d checks (%d grid rows): Select All median %9.3f ms (CPU %9.3f ms), Unselect All %9.3f ms "
                "(CPU %9.3f ms)\n",
                checks, rows, bench::Median(select) * 1e3, bench::Median(selectCpu) * 1e3,
                bench::Median(unselect) * 1e3, bench::Median(unselectCpu) * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    brtBenchRuns = bench::RunsOption(argc, argv, 3);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterBankClasses(storage);
    RegisterBankAccountEntryClass(storage);
    RegisterCrBankRecClasses(storage);
    // Nothing is asked on this road; a question would be answered Cancel.
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    std::map<int, std::unique_ptr<CrBRTBenchDb>> dbs;
    for (int checks : {kBrtBenchSmall, kBrtBenchLarge}) dbs[checks] = std::make_unique<CrBRTBenchDb>(checks);
    for (int checks : {kBrtBenchSmall, kBrtBenchLarge}) BrtBenchMeasure(*dbs[checks], checks);
    storage.Close();
    if (presenter.Unanswered > 0) std::printf("warning: %d questions were asked\n", presenter.Unanswered);
    std::printf("\nBank reconciliation wizard, 20,000 / 2,000 open checks (target <= 12):\n");
    bench::ReportRatio("Select All", "select", kBrtBenchSmall, kBrtBenchLarge, 12);
    bench::ReportRatio("Unselect All", "unselect", kBrtBenchSmall, kBrtBenchLarge, 12);
    std::printf("CPU clock of the process (the embedded engine's threads included):\n");
    bench::ReportRatio("Select All cpu", "selectcpu", kBrtBenchSmall, kBrtBenchLarge, 12);
    bench::ReportRatio("Unselect All cpu", "unselectcpu", kBrtBenchSmall, kBrtBenchLarge, 12);
    return 0;
}
