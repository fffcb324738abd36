// The cash-receipts report filters at two sizes:
//   transmittals: the open-transmittal combo filled (every deposit of the
//                 transmittal status, newest first, with the department of its
//                 first receipt), at 2,000 and then 20,000 open transmittals;
//   filter:       the receipt filter opened (made, shown and started, its
//                 lists and combos filled), at 10,000 and then 100,000
//                 customers.
//
//   cr_report_filters_bench [--runs=N] [google benchmark flags]
//
// Each size is the median of N operations (default 5) on the wall clock after
// one warm-up; targets: transmittals 20,000 / 2,000 <= 12, filter 100,000 /
// 10,000 <= 3.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "BenchRatios.h"
#include "CRComboTransmittals.h"
#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRListRows.h"
#include "CRReceiptFilterFrm.h"
#include "CRUserOption.h"
#include "CrReceiptsBenchDb.h"
#include "FbAttachment.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QorDialogs.h"
#include "QorFormCore.h"
#include "QorScriptedDialogPresenter.h"
#include "VelnorIniFiles.h"

namespace {

// Holds one scratch database that grows through the whole program. TransmittalsTo and CustomersTo
// each insert only the keys above their own last count, so the counts passed to one of them must
// rise from call to call: 2,000 and then 20,000 adds 2,001 to 20,000. The two counts are
// independent, as the tables they fill are different.
class CrFiltersBenchDb {
public:
    CrFiltersBenchDb() : db_("report_filters", false)
    {
        // The generated receipts and deposits name department 5 or 6, so the row for 6 has to be
        // there before TransmittalsTo runs.
        bench::FillSchema(db_.params(),
                          bench::CrBenchCodeRows("", "",
                                                 {"insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, "
                                                  "DEPT_PREFIX) values (6, 'Water', 'WATER', 'W')",
                                                  "insert into SY_ATH_USERS (USER_CODE) values ('ANNE')"}));
        // The suite storage is shared by the process. Here it only gets its classes and connect
        // parameters; the first reopen() opens it, so both fills start from a storage that is
        // fully registered.
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        bench::CrBenchRegisterClasses(storage);
        RegisterCrListRowClasses(storage);
        RegisterCrCustomerCategoryClass(storage);
        RegisterCrCustomerClass(storage);
        RegisterCrDepositClasses(storage);
        storage.SetConnectParams(db_.params());
    }
    // The body of a destructor runs before the members are destroyed, so the storage lets go of
    // the database while db_ still exists.
    ~CrFiltersBenchDb() { KYDao::SuiteStorage().Close(); }

    // Open transmittals up to `count`: each a deposit of the transmittal
    // status holding one receipt of department 5 or 6, the amounts and dates
    // varied so that few captions repeat.
    void TransmittalsTo(int count)
    {
        // One key serves as receipt, deposit and detail id, which joins the three rows one to one.
        // For i = 2001, mod(2001, 700) = 601 puts both dates 601 days after 2024-01-01, and 5 +
        // mod(2001, 2) gives department 6.
        reopen([&](fb::Attachment& a) {
            const std::string from = std::to_string(transmittals_ + 1), to = std::to_string(count);
            a.executeImmediate(
                "execute block as declare i integer = " + from + "; begin while (i <= " + to +
                ") do begin "
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
                "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, "
                "CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN) values (:i, :i, dateadd(mod(:i, 700) day to date "
                "'2024-01-01'), 5 + mod(:i, 2), 10, 10, 10, 'Payer ' || :i, 'PAYER ' || :i, 6, 3, 'n'); "
                "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, "
                "CR_DEPOSIT_AMOUNT, STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) values (:i, 1, 'GEN', "
                "dateadd(mod(:i, 700) day to date '2024-01-01'), 10 + :i / 100.0, 'tr', 'n', 'y', 5 + mod(:i, 2)); "
                "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, "
                "RECEIPTVOIDEDYN) values (:i, :i, :i, 'n'); i = i + 1; end end");
        });
        // Set only after the fill has returned; the next call starts at this count plus one.
        transmittals_ = count;
    }

    // Active customers up to `count`, twenty surnames with a number.
    void CustomersTo(int count)
    {
        // The surname comes from mod(i, 20) and the key is appended, so every name differs: 10001
        // gives "Baker 10001". Remainder 19 has no entry of its own in the decode and takes its
        // default, 'Wilson'.
        reopen([&](fb::Attachment& a) {
            const std::string from = std::to_string(customers_ + 1), to = std::to_string(count);
            a.executeImmediate(
                "execute block as declare i integer = " + from + "; declare n varchar(30); begin while (i <= " + to +
                ") do begin n = decode(mod(:i, 20), 0, 'Adams', 1, 'Baker', 2, 'Clark', 3, 'Davis', 4, 'Evans', 5, "
                "'Foster', 6, 'Garcia', 7, 'Harris', 8, 'Jones', 9, 'King', 10, 'Lewis', 11, 'Miller', 12, "
                "'Nelson', 13, 'Owens', 14, 'Parker', 15, 'Quinn', 16, 'Roberts', 17, 'Smith', 18, 'Taylor', "
                "'Wilson') || ' ' || :i; "
                "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, "
                "ADDRESS1_UPPER, CITY, CITY_UPPER, STATE, STATE_UPPER, ACTIVEYN, CR_CUSTOMER_CATEGORY_ID) values "
                "(:i, :n, upper(:n), :i || ' Main St', :i || ' MAIN ST', 'Millbrook', 'MILLBROOK', 'NY', 'NY', "
                "'y', 0); i = i + 1; end end");
        });
        customers_ = count;
    }

private:
    // Runs a fill over an attachment of its own while the suite storage is closed, then opens the
    // storage again, so the measured code starts on a connection made after the rows were in
    // place.
    template <class Fill>
    void reopen(Fill fill)
    {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        // On the first call the storage has not been opened yet and there is nothing to close.
        if (storage.Active()) storage.Close();
        fb::Attachment a;
        a.connect(db_.params());
        fill(a);
        // Firebird does not recompute index selectivity as rows are inserted, so this step has to
        // follow the fill; ahead of it, the statistics would describe the smaller table.
        bench::CrBenchIndexStatistics(a);
        a.disconnect();
        storage.Open();
    }

    bench::ScratchDb db_;
    int transmittals_ = 0;
    int customers_ = 0;
};

// Counts the measured operations only; both loops below run one more as warm-up.
int crFiltersBenchRuns = 5;
CrFiltersBenchDb* crFiltersBenchDb = nullptr;

// Grows the data first, outside the clock, then times the fill of a fresh combo on each pass.
void CrFiltersBenchTransmittals(int count)
{
    crFiltersBenchDb->TransmittalsTo(count);
    std::vector<double> times;
    int items = 0;
    // With 5 runs, i goes from 0 to 5: six fills, of which pass 0 is left out of the median.
    for (int i = 0; i <= crFiltersBenchRuns; ++i) {
        // Made before the clock starts and new on each pass, so the time covers filling an empty
        // combo and not making one.
        TIncCombo combo;
        const auto t0 = bench::Clock::now();
        CrTransmittalsConfigure().SetUpCombo(combo);
        if (i > 0) times.push_back(bench::Seconds(t0));
        // Printed with the median, so that a fill that listed nothing shows up beside its time.
        items = combo.Items().Count();
    }
    const double t = bench::Median(times);
    // The key is the prefix, "@" and the size, such as "transmittals@2000"; main passes the same
    // prefix and sizes to ReportRatio, so they must be changed together.
    bench::Figures()["transmittals@" + std::to_string(count)] = t;
    std::printf("  %8d open transmittals: combo filled with %d items, median %9.3f ms\n", count, items, t * 1e3);
}

// Unlike the combo measure, this one includes making the form. The form is destroyed at the end of
// each pass, after the time has been taken, so closing it is not counted.
void CrFiltersBenchFilter(int count)
{
    crFiltersBenchDb->CustomersTo(count);
    std::vector<double> times;
    for (int i = 0; i <= crFiltersBenchRuns; ++i) {
        const auto t0 = bench::Clock::now();
        auto form = std::make_unique<TCRReceiptFilterForm>();
        form->SetInputOptions(TReceiptInputOptions());
        form->ReadInputOptions();
        form->show();
        // Startup work still pending after show() is run here, and queued events after it, so that
        // the clock does not stop before the lists are filled.
        form->FormCore().RunPendingStartup();
        QApplication::processEvents();
        if (i > 0) times.push_back(bench::Seconds(t0));
    }
    const double t = bench::Median(times);
    bench::Figures()["filter@" + std::to_string(count)] = t;
    std::printf("  %8d customers: receipt filter opened, median %9.3f ms\n", count, t * 1e3);
}

void BM_TransmittalCombo(benchmark::State& state)
{
    bench::RunMeasure(state, &CrFiltersBenchTransmittals);
}
void BM_ReceiptFilterOpen(benchmark::State& state)
{
    bench::RunMeasure(state, &CrFiltersBenchFilter);
}
// Each measure at the small size before the large one: the database only grows.
BENCHMARK(BM_TransmittalCombo)->Arg(2000)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// One iteration is enough because the measure repeats the operation itself and takes the median.
// Manual time keeps the growing of the database out of the reported figure.
BENCHMARK(BM_ReceiptFilterOpen)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is made, so it must be set before that;
    // the forms then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crFiltersBenchRuns = bench::RunsOption(argc, argv, 5);
    // The process id keeps two benches running at once out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qor-filters-bench-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(folder);
    TVelnorIniFile user((folder / "user.ini").string(), "Usr");
    // The option class is given the address of a local object, so it is set back to nullptr below,
    // before `user` goes out of scope.
    TCRUserOption::SetFile(&user);
    TCRUserOption::WriteDefaultDepartment("Clerk");
    // Takes the place of dialogs nobody could answer here; the messages it gathered are printed
    // after the run.
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // Declared after the presenter, so it is destroyed first and the storage closes while the
    // presenter is still in place.
    CrFiltersBenchDb db;
    crFiltersBenchDb = &db;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TCRUserOption::SetFile(nullptr);
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // cost the report.
    std::filesystem::remove_all(folder, ec);
    for (const auto& m : presenter.Messages) std::printf("message: %s\n", m.Text.c_str());
    std::printf(
        "\nReport filters (transmittal combo 20,000 / 2,000 open transmittals, receipt filter 100,000 / "
        "10,000 customers):\n");
    // Ten times the rows would take 10 times as long if the cost were linear; 12 leaves some room
    // for noise. The filter's limit of 3 asks for much less than linear growth.
    bench::ReportRatio("combo", "transmittals", 2000, 20000, 12);
    bench::ReportRatio("filter", "filter", 10000, 100000, 3);
    return 0;
}
