/*
 * Drives the conversion of DOS cash-receipts data into the suite's database, from the choice of
 * data folder to the final statistics. ConvertAll clears the import log, points the DOS storage at
 * the folder, builds new step objects, erases the tables and then runs the selected steps in
 * numbered order, handing the same Maps to each. The erase commits before the first step starts,
 * so a step that raises does not bring the old data back. HasDeposits and HasOwnReceipts are
 * separate questions that ConvertAll does not ask itself. FillStatistics reads the step objects
 * that ConvertAll leaves behind.
 */
#include "CRImportQorDosDataExecUnit.h"

#include <QCoreApplication>
#include <QDir>

#include "CrTypes.h"
#include "FbError.h"
#include "FbIndexStatistics.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorDialogs.h"
#include "VelnorIniFiles.h"

namespace {

constexpr const char* kDosExecIniSection = "TCRImportQorDosDataForm";
constexpr const char* kDosExecIniKey = "LastFolder";

// The categories saved on entry are back however the scope ends.
class DosExecCategories {
public:
    explicit DosExecCategories(IQorLogger& logger) : logger_(logger) { logger_.SaveCategories(); }
    ~DosExecCategories()
    {
        // An exception leaving a destructor ends the program, so a failed restore is dropped here.
        try {
            logger_.RestoreCategories();
        } catch (...) {
        }
    }

private:
    IQorLogger& logger_;
};

}  // namespace

TCRImportQorDosDataExec::TCRImportQorDosDataExec(TDosCRStorage& dos, IQorLogger& logger) : dos_(dos), logger_(logger)
{
    Export.Passthru = "crpass";
    Export.Fyl = "cr6cret.fyl";
    Export.Sentinal = "names.dat";
    Export.PreferExePassthru = true;
}

TCRImportQorDosDataExec::~TCRImportQorDosDataExec() = default;

// The list is built on the first call and shared afterwards. A null KeyColumn empties the whole
// table.
const std::vector<TCRImportQorDosDataExec::EraseTable>& TCRImportQorDosDataExec::EraseOrder()
{
    // Rows that point at another table go before the rows they point at.
    static const std::vector<EraseTable> order{
        {"cr_receipts_warnings", nullptr},
        {"cr_receipt_banks", nullptr},
        {"cr_receipt_detail_dists", nullptr},
        {"cr_receipt_details", nullptr},
        {"cr_receipt_check_details", nullptr},
        {"cr_receipts", nullptr},
        {"cr_customers", nullptr},
        {"cr_quick_code_details", nullptr},
        {"cr_quick_codes", nullptr},
        {"cr_transaction_code_details", nullptr},
        {"cr_transaction_codes", nullptr},
        {"cr_summary_codes", nullptr},
        {"cr_reporting_cats", "cr_reporting_cat_id"},
        {"cr_departments", "cr_dept_id"},
    };
    return order;
}

std::string TCRImportQorDosDataExec::DosDataFolder() const
{
    const std::string fallback = QDir::homePath().toStdString() + kDosDefaultDataFolderTail;
    TVelnorIniFile* options = UserOptions();
    // Without user options the default folder is used, e.g. a home of /home/user gives
    // /home/user/cr/data/.
    return options ? options->ReadString(kDosExecIniSection, kDosExecIniKey, fallback) : fallback;
}

void TCRImportQorDosDataExec::StoreDosDataFolder(const std::string& folder)
{
    // Without user options nothing is stored, and DosDataFolder keeps answering with the default.
    if (TVelnorIniFile* options = UserOptions()) options->WriteString(kDosExecIniSection, kDosExecIniKey, folder);
}

bool TCRImportQorDosDataExec::DosExportReady()
{
    // CanExport takes no folder, so DataDir is refreshed from the options first and a newly stored
    // folder counts at once.
    Export.DataDir = DosDataFolder();
    return Export.CanExport();
}

bool TCRImportQorDosDataExec::RunDosExport()
{
    std::string programDir = ProgramDir;
    // Qt can tell the program's folder only once an application object exists; without one
    // programDir stays empty and is passed on that way.
    if (programDir.empty() && QCoreApplication::instance())
        programDir = QCoreApplication::applicationDirPath().toStdString();
    if (Export.RunDosExport(DosDataFolder(), programDir)) return true;
    ShowMsgDialog(Export.FailureMessage(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
}

// Runs the query in a short transaction of its own and returns the first column of the first row,
// or 0 when there is no row. The SQL must therefore put a number in its first column.
int64_t TCRImportQorDosDataExec::count(const std::string& sql)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto tr = storage.CreateTransaction();
    tr->start();
    auto q = storage.CreateQuery(tr.get());
    q->prepare(sql);
    q->open();
    const int64_t n = q->eof() ? 0 : q->field(0u).asInt64();
    q->close();
    tr->commit();
    return n;
}

bool TCRImportQorDosDataExec::HasDeposits()
{
    // Deposits with status 'dd' or 'dv' do not count. In SQL a null status is neither equal nor
    // unequal, so such a row is not counted either.
    return count("Select count(*) from cr_deposits where status <> 'dd' and status <> 'dv' ") > 0;
}

bool TCRImportQorDosDataExec::HasOwnReceipts()
{
    // The receipts step gives its receipts the imported status, so those left by an earlier
    // conversion do not count as own receipts.
    return count("Select count(*) from cr_receipts where cr_receipt_status_code_id <> " +
                 std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esImported))) > 0;
}

void TCRImportQorDosDataExec::ClearImportLog()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto tr = storage.CreateTransaction();
    tr->start();
    auto q = storage.CreateQuery(tr.get());
    // ConvertAll logs under this same category, so the entries of earlier runs go. The delete
    // commits by itself and stands even if the conversion then fails.
    q->prepare(std::string("delete from sy_evt_entries where Entry_Category = '") + kDosImportCategory + "'");
    q->execute();
    tr->commit();
}

void TCRImportQorDosDataExec::EraseCashReceiptsData()
{
    DosExecCategories categories(logger_);
    logger_.SetSubCategory("Erasing Data");
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto tr = storage.CreateTransaction();
    tr->start();
    for (const EraseTable& t : EraseOrder()) {
        logger_.AddInfo(std::string("Erasing ") + t.Table);
        try {
            auto q = storage.CreateQuery(tr.get());
            std::string sql = std::string("delete from ") + t.Table;
            // For cr_departments this gives "delete from cr_departments where cr_dept_id <> 0 ",
            // which spares the row with key 0.
            if (t.KeyColumn) sql += std::string(" where ") + t.KeyColumn + " <> 0 ";
            q->prepare(sql);
            q->execute();
        } catch (const std::exception& e) {
            // Every table stays as it was.
            try {
                // A failing rollback is swallowed so that the error raised below still names the
                // table and the first cause.
                tr->rollback();
            } catch (...) {
            }
            throw qor::Exception(std::string("Erasing ") + t.Table + " failed, nothing was erased: " + e.what());
        }
    }
    tr->commit();
}

bool TCRImportQorDosDataExec::askToContinue(const TCRImportQorDosData& step, std::string_view what)
{
    // No failures means no dialog. With 3 failed summary codes the user reads "There were 3 errors
    // converting summary codes.  Do you wish to continue?", and an answer other than Yes stops the
    // run.
    if (step.QuestionErrors < 1) return true;
    const std::string question = DosFormatText(kDosContinueQuestion, {std::to_string(step.QuestionErrors), what});
    return ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

void TCRImportQorDosDataExec::runStep(TCRImportQorDosData& step, int number)
{
    // Run takes no arguments, so the number, the progress callback and the bank defaults must be
    // in place before it is called.
    step.StepNumber = number;
    step.OnProgress = OnProgress;
    step.DefaultBankId = DefaultBankId;
    step.DefaultBankAccountCode = DefaultBankAccountCode;
    step.Run();
}

void TCRImportQorDosDataExec::ConvertAll()
{
    // The conversion erases and rewrites the cash-receipts tables: refused
    // before it begins while a receipt is being entered.
    const KYDao::TStorage::TWorkMark work(KYDao::SuiteStorage());
    ClearImportLog();
    dos_.SetPath(DosDataFolder());
    // Each run starts with fresh steps: their counters are this run's.
    departments_ = std::make_unique<TCRImportQorDosDataDepartmentsExec>(dos_, Maps, logger_);
    names_ = std::make_unique<TCRImportQorDosDataStandardNamesExec>(dos_, Maps, logger_);
    banks_ = std::make_unique<TCRImportQorDosDataBanksExec>(dos_, Maps, logger_);
    summaries_ = std::make_unique<TCRImportQorDosDatasmryCodesExec>(dos_, Maps, logger_);
    tranCodes_ = std::make_unique<TCRImportQorDosDataTranCodesExec>(dos_, Maps, logger_);
    quickCodes_ = std::make_unique<TCRImportQorDosDataQuickCodesExec>(dos_, Maps, logger_);
    receipts_ = std::make_unique<TCRImportQorDosDataReceiptsExec>(dos_, Maps, logger_);
    preferences_ = std::make_unique<TCRImportQorDosDataPreferencesExec>(dos_, Maps, logger_);

    logger_.BeginProcess();
    DosExecCategories categories(logger_);
    logger_.SetSource("CR");
    logger_.SetCategory(kDosImportCategory);
    logger_.SetSubCategory("Start");
    logger_.AddInfo(DosDataFolder());
    // Shared by the normal end and the failure path, so the log gets its closing entry either way.
    auto finish = [&] {
        logger_.SetSubCategory("Finished");
        logger_.AddInfo(DosDataFolder());
    };
    try {
        // If the erase raises, no step runs.
        EraseCashReceiptsData();
        if (ImportDepartments) runStep(*departments_, 1);
        if (ImportStandardNames) runStep(*names_, 2);
        if (ImportBanks) runStep(*banks_, 3);
        // Once set, this skips the remaining steps, preferences included. It is not an error: the
        // steps already done stay, the index statistics are still recounted and ConvertAll returns
        // normally.
        bool stopped = false;
        if (ImportSummaryCodes) {
            runStep(*summaries_, 4);
            stopped = !askToContinue(*summaries_, "summary codes");
        }
        if (ImportTranCodes && !stopped) {
            runStep(*tranCodes_, 5);
            stopped = !askToContinue(*tranCodes_, "transaction codes");
        }
        if (ImportQuickCodes && !stopped) runStep(*quickCodes_, 6);
        if (ImportReceipts && !stopped) {
            receipts_->ReceiptDateFrom = ReceiptDateFrom;
            receipts_->ReceiptDateTo = ReceiptDateTo;
            receipts_->OnReceiptsConverted = OnReceiptsConverted;
            runStep(*receipts_, 7);
        }
        if (ImportPreferences && !stopped) {
            preferences_->PassThruFileName = dos_.PassThruFileName();
            runStep(*preferences_, 8);
        }
        // The tables were empty when their indexes were made: the optimizer
        // needs figures of the tables as the conversion left them.
        // Only the plans depend on them: the converted data stands without.
        std::unique_ptr<fb::Transaction> statistics = KYDao::SuiteStorage().CreateTransaction();
        // A database error here is dropped, while another kind of exception reaches the outer
        // handler and is raised to the caller.
        try {
            statistics->start();
            fb::RecountIndexStatistics(*statistics, "CR_");
            statistics->commit();
        } catch (const fb::Error&) {
            // The start itself may have failed, in which case there is nothing to roll back.
            if (statistics->inTransaction()) statistics->rollback();
        }
    } catch (...) {
        // A logging failure must not replace the error in hand; the throw below raises the
        // original one again.
        try {
            finish();
        } catch (...) {
        }
        throw;
    }
    finish();
}

bool TCRImportQorDosDataExec::FillStatistics(std::vector<TDosStatisticsRow>& rows) const
{
    rows.clear();
    bool anyErrors = false;
    // The step may be null when ConvertAll has not run; the row then carries the given name and no
    // errors.
    auto add = [&](const TCRImportQorDosData* step, const char* name) {
        TDosStatisticsRow row;
        row.TableName = step && !step->StepName.empty() ? step->StepName : std::string(name);
        row.AnyErrors = step && step->RowsFailed >= 1;
        anyErrors = anyErrors || row.AnyErrors;
        rows.push_back(row);
    };
    // The receipts step sets its StepName as Run begins, so an empty name marks a step that was
    // made but not reached.
    auto ran = [](const TCRImportQorDosData* step) { return step && !step->StepName.empty(); };
    if (ImportDepartments) add(departments_.get(), "Departments");
    if (ImportStandardNames) add(names_.get(), "Customers");
    if (ImportBanks) add(banks_.get(), "Banks");
    if (ImportSummaryCodes) add(summaries_.get(), "Summary Codes");
    // The four steps above come before the first question or are its subject, so a No cannot skip
    // them. From here on a step is listed only if it ran.
    if (ImportTranCodes && ran(tranCodes_.get())) add(tranCodes_.get(), "Transaction Codes");
    if (ImportQuickCodes && ran(quickCodes_.get())) add(quickCodes_.get(), "QuickCodes");
    if (ImportReceipts && ran(receipts_.get())) add(receipts_.get(), "Receipts");
    return anyErrors;
}
