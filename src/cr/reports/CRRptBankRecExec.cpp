/*
 * Runs the bank reconciliation report in three stages: the stored procedure gives the main rows,
 * the reconciliation model's figures are appended to them as extra columns, and the detail tables
 * are then opened. What is printed depends on either the filter's where text or a single
 * reconciliation key, and WhereSQL chooses between the two. RunDetailQueries relies on the main
 * rows being fetched already, and adds the figures first because the out-of-balance ledger
 * statement takes UnclearedDiff as a parameter. The closing functions register the runner under
 * one key, for the dispatcher and for fixed documents, and seed the task list.
 */
#include "CRRptBankRecExec.h"

#include <map>

#include "CRBankReconciliationBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRReportDispatch.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Procedures.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportDispatch.h"
#include "QorReportTemplates.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

constexpr const char* kBankRecRunnerKey = "CR_RPT_BANKREC_EXEC";

const char* const kBankRecDepositsSql =
    "Select * from cr_bank_rec_deposits where cr_bank_reconciliation_id = :cr_bank_reconciliation_id order by "
    "deposit_date ";
// The computed sort_order puts withdrawals without a deposit ahead of those tied to one: a check
// with a null cr_deposit_id gets 1, a line with cr_deposit_id 12 gets 2. Within each group the
// check number decides, then the date.
const std::string kBankRecWithdrawalsSql =
    std::string("Select ") +
    "CR_BANK_REC_WITHDRAWAL_ID, CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, BANK_ACCOUNT_ENTRY_ID, "
    "CR_DEPOSIT_ID, SELECTED_YN, WITHDRAWAL_DATE, CHECK_NUM, PAY_TO, AMOUNT, (case when "
    "CR_BANK_REC_WITHDRAWALS.cr_deposit_id is null then 1 else 2 end) as sort_order " +
    " from cr_bank_rec_withdrawals " + "where cr_bank_reconciliation_id = :cr_bank_reconciliation_id " +
    "order by sort_order, check_num, withdrawal_date ";
const char* const kBankRecGLBalancesSql =
    "Select * from cr_bank_rec_glsummarys where cr_bank_reconciliation_id = :cr_bank_reconciliation_id order by "
    "fund_code, activity_code, account_code, subaccount_code ";
const char* const kBankRecDatesSql = "Select * from cr_rpt_bankrec_dates (:cr_bank_reconciliation_id)";
// Takes a whole condition instead of a reconciliation key, so openOutOfBalanceDeposits must build
// and bind that condition itself.
const char* const kBankRecOutOfBalanceDepositsSql = "Select * from cr_rpt_cashmanage_exec(:CountOnlyYn, :WhereSQL)";

// The result is placed between quotes in the text of the ledger statement.
const char* bankRecYn(bool value)
{
    return value ? "y" : "n";
}

// The option keywords of a template, as the dispatcher hands them to a
// runner it starts from the report tree.
std::string bankRecTemplateOptions(const std::string& templateFile)
{
    // The RTMDMNAME setting is split like a URL query, and the keys found there are what
    // ExtraDataModuleNames works from when it fills options through its last argument.
    qor::StringList keys;
    SplitUrlQuery(qor::Trimmed(ReportTemplateSetting(templateFile, "RTMDMNAME")), keys);
    std::string options;
    ExtraDataModuleNames(templateFile, keys, options);
    return options;
}

// Looks at the first row only and gives null when there is no row, no such column, or no date in
// the cell. The pointer leads into the row set itself, so it must not be used after those rows are
// replaced.
const qor::DateTime* bankRecDate(const TQorReportRowSet& rows, const char* field)
{
    const int column = rows.fieldIndex(field);
    if (rows.rowCount() == 0 || column < 0) return nullptr;
    return std::get_if<qor::DateTime>(&rows.value(0, column));
}

}  // namespace

// The detail tables are created here by name because RunDetailQueries and openOutOfBalanceDeposits
// later look them up with TableByName; a name changed here must change there too.
TCRRptBankRecExec::TCRRptBankRecExec(std::string templateFile) : TCrRptProcedureExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_bankrec_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = "BankRec";
    for (const char* table :
         {"BankRecDeposits", "BankRecWithdrawals", "BankRecGLBalances", "BankRecOutofBalGLTran", "BankRecOutofBalDep"})
        ReportTables().AddTable(table, &ReportPipeline()).SetSkipWhenEmpty(false);
}

// The order is a contract with reconciliationFigures, whose values are matched to these fields by
// position alone. Adding, removing or moving an entry needs the same change there, or figures land
// under the wrong name.
const std::vector<std::pair<const char*, ReportFieldType>>& TCRRptBankRecExec::FigureFields()
{
    static const std::vector<std::pair<const char*, ReportFieldType>> fields = {
        {"TotalDepositCount", ReportFieldType::Integer},
        {"TotalDepositCountCaption", ReportFieldType::Text},
        {"TotalDepositAmt", ReportFieldType::Money},
        {"TotalWithdrawalCount", ReportFieldType::Integer},
        {"TotalWithdrawalCountCaption", ReportFieldType::Text},
        {"TotalWithdrawalAmt", ReportFieldType::Money},
        {"ClearedBalance", ReportFieldType::Money},
        {"Difference", ReportFieldType::Money},
        {"TotalUnclearedDepositCount", ReportFieldType::Integer},
        {"TotalUnclearedDepositCountCaption", ReportFieldType::Text},
        {"TotalUnclearedDepositAmt", ReportFieldType::Money},
        {"TotalUnclearedWithdrawalCount", ReportFieldType::Integer},
        {"TotalUnclearedWithdrawalCountCaption", ReportFieldType::Text},
        {"TotalUnclearedWithdrawalAmt", ReportFieldType::Money},
        {"GLBalanceAsOf", ReportFieldType::Money},
        {"UnclearedBalance", ReportFieldType::Money},
        {"OutstandingDifference", ReportFieldType::Money},
        {"UnclearedDiff", ReportFieldType::Money}};
    return fields;
}

// A cancelled dialog returns before the key, the where text and the printer choice are touched. An
// accepted one resets the key to -1; otherwise a key left by an earlier PreviewForReconciliation
// would still win over the filter in WhereSQL.
bool TCRRptBankRecExec::TakeFilterChoices()
{
    TCrRptProcedureExec::TakeFilterChoices();
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    if (!RunBankRecFilterDialog(InputOptions, OutputOptions)) return false;
    ReconciliationKey = -1;
    WhereText = OutputOptions.WhereText;
    PrintDirect = OutputOptions.ToPrinter;
    return true;
}

// Any key other than -1 takes precedence over the where text: with key 42 the condition compares
// cr_bank_reconciliation_id with 42 and the filter's text is ignored.
std::string TCRRptBankRecExec::WhereSQL() const
{
    if (ReconciliationKey == -1) return WhereText;
    return "cr_bank_reconciliation_id = " + kydao::integerLiteral(ReconciliationKey);
}

void TCRRptBankRecExec::AssignQueryParams()
{
    TCrRptProcedureExec::AssignQueryParams();
    BindProcedureParams({{"WhereSQL", WhereSQL()}, {"countonlyyn", CountFlag()}});
}

// The report prints also when no reconciliation matches.
void TCRRptBankRecExec::FetchReportData()
{
    // The flag is cleared after the base fetch, so that whatever that call left in it does not
    // count.
    TCrRptProcedureExec::FetchReportData();
    NoRecords = false;
}

// The two flags are written into the statement as literals because they hold for the whole run,
// while the key and UnclearedDiff stay parameters that differ between main rows. Without a current
// option record the shared-checking flag is "n".
std::string TCRRptBankRecExec::OutOfBalanceGLTranSQL() const
{
    const TCROption* option = CurrentCrOption();
    const std::string shared = bankRecYn(option && option->SharedCheckingAcctsBool());
    const std::string allFunds = bankRecYn(ExtraOptions.find("ALLFUNDS") == std::string::npos);
    return "Select * from cr_rpt_bankrec_gltran_exec(:cr_bank_reconciliation_id, :UnclearedDiff, '" + shared + "'" +
           "," + "'" + allFunds + "'" + ")";
}

// The statements are prepared once here; the tables run them again for
// each reconciliation the layout visits.
void TCRRptBankRecExec::RunDetailQueries()
{
    addReconciliationFigures();
    ReportTables().TableByName("BankRecDeposits").OpenWithSQL(kBankRecDepositsSql);
    ReportTables().TableByName("BankRecWithdrawals").OpenWithSQL(kBankRecWithdrawalsSql);
    ReportTables().TableByName("BankRecGLBalances").OpenWithSQL(kBankRecGLBalancesSql);
    ReportTables().TableByName("BankRecOutofBalGLTran").OpenWithSQL(OutOfBalanceGLTranSQL());
    openOutOfBalanceDeposits();
}

// The figures come from the reconciliation model, computed once for each
// reconciliation of the main rows; UnclearedDiff (the out-of-balance ledger
// query's argument) is its outstanding difference.
void TCRRptBankRecExec::addReconciliationFigures()
{
    TQorReportRowSet& rows = ReportData();
    // An UnclearedDiff column means the figures were added before; going on would append every
    // figure column a second time.
    if (rows.fieldIndex("UnclearedDiff") >= 0) return;
    const int keyField = rows.fieldIndex("CR_BANK_RECONCILIATION_ID");
    std::vector<ReportField> fields = rows.fields();
    // The stored columns keep their positions and figure f goes to width + f. With 10 stored
    // columns TotalDepositCount lands in column 10 and UnclearedDiff, the last of the 18 figures,
    // in column 27.
    const size_t width = fields.size();
    for (const auto& [name, type] : FigureFields()) fields.push_back({name, type});
    TQorReportRowSet withFigures(std::move(fields));
    withFigures.reserveRows(rows.rowCount());
    // Keeps the figures by key, so main rows that share a reconciliation load and compute it once.
    std::map<int64_t, std::vector<ReportValue>> figures;
    for (int r = 0; r < rows.rowCount(); ++r) {
        ReportValue* cells = withFigures.appendNullRow();
        for (size_t f = 0; f < width; ++f) cells[f] = rows.value(r, static_cast<int>(f));
        const int64_t* key = keyField >= 0 ? std::get_if<int64_t>(&rows.value(r, keyField)) : nullptr;
        // A row without an integer key is still kept, with its stored cells copied and its figure
        // cells left null.
        if (!key) continue;
        auto found = figures.find(*key);
        if (found == figures.end())
            found = figures.emplace(*key, reconciliationFigures(static_cast<int32_t>(*key))).first;
        for (size_t f = 0; f < found->second.size(); ++f) cells[width + f] = found->second[f];
    }
    // Replaces the report's own rows, since rows is a reference to them; the old rows must not be
    // read after this point.
    rows = std::move(withFigures);
}

// Gives one value for each entry of FigureFields, in the same order. When the storage finds no
// reconciliation of the expected class, the vector has the same length but holds default values,
// so the caller can copy it like any other.
std::vector<ReportValue> TCRRptBankRecExec::reconciliationFigures(int32_t key) const
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto* rec = dynamic_cast<TCRBankReconciliation*>(storage.FindCrBankReconciliation(key));
    if (!rec) return std::vector<ReportValue>(FigureFields().size());
    // Lines a window already holds stay with it; lines read here go back.
    const bool linesHeld = rec->DepositLinesLoaded() || rec->WithdrawalLinesLoaded();
    // Called before the figures are read, GLBalanceAsOf among them. The returned result set is not
    // needed here and goes straight back to the storage.
    if (TCrBankrecGlaccountBalResultSet* balances = rec->LoadGLBalances()) storage.ReleaseHeapObject(balances);
    // Counts are widened to int64_t, the type this code also reads integer cells as. The last two
    // values are the same call on purpose of position: one fills OutstandingDifference, the other
    // UnclearedDiff.
    std::vector<ReportValue> values = {static_cast<int64_t>(rec->TotalDepositCount()),
                                       rec->TotalDepositCountCaption(),
                                       rec->TotalDepositAmt(),
                                       static_cast<int64_t>(rec->TotalWithdrawalCount()),
                                       rec->TotalWithdrawalCountCaption(),
                                       rec->TotalWithdrawalAmt(),
                                       rec->ClearedBalance(),
                                       rec->Difference(),
                                       static_cast<int64_t>(rec->TotalUnclearedDepositCount()),
                                       rec->TotalUnclearedDepositCountCaption(),
                                       rec->TotalUnclearedDepositAmt(),
                                       static_cast<int64_t>(rec->TotalUnclearedWithdrawalCount()),
                                       rec->TotalUnclearedWithdrawalCountCaption(),
                                       rec->TotalUnclearedWithdrawalAmt(),
                                       rec->GLBalanceAsOf(),
                                       rec->UnclearedBalance(),
                                       rec->OutstandingDifference(),
                                       rec->OutstandingDifference()};
    // The held state was noted before the figures were computed, because computing them may load
    // the lines. If either list was loaded beforehand, nothing is released.
    if (!linesHeld) rec->ReleaseOwnedLists();
    return values;
}

// The deposits of the period of the first main row's reconciliation not yet
// posted to the ledger, on that reconciliation's bank account (a run from
// the report tree as a run for one reconciliation). The dates and the code
// reach the condition as SQL literals.
void TCRRptBankRecExec::openOutOfBalanceDeposits()
{
    // Cleared first, so that an early return leaves an empty condition and not the one of the
    // previous run.
    outOfBalanceDepositsWhere_.clear();
    const TQorReportRowSet& rows = ReportData();
    const int keyField = rows.fieldIndex("CR_BANK_RECONCILIATION_ID");
    if (rows.rowCount() == 0 || keyField < 0) return;
    const int64_t* key = std::get_if<int64_t>(&rows.value(0, keyField));
    if (!key) return;
    TQORRtmTable& table = ReportTables().TableByName("BankRecOutofBalDep");
    // The same table serves twice: first it runs the dates query for the period, and at the end it
    // is reopened with the deposits.
    table.OpenWithSQL(kBankRecDatesSql, {{"cr_bank_reconciliation_id", *key}});
    const qor::DateTime* start = bankRecDate(table.Rows(), "StartDate");
    const qor::DateTime* end = bankRecDate(table.Rows(), "EndDate");
    if (!start || !end) return;
    // The text must be finished before the table is reopened, because start and end point into its
    // current rows. Both bounds are inclusive: a deposit dated exactly StartDate or EndDate is
    // selected.
    std::string where = "Update_GL_Yn = 'n' and Cr_Deposit_date >= " + SyOptionalDateValueToSql(*start) +
                        " and Cr_Deposit_date <= " + SyOptionalDateValueToSql(*end);
    const TCustomCrBankReconciliation* rec = KYDao::SuiteStorage().FindCrBankReconciliation(static_cast<int32_t>(*key));
    // A bank id of 0 or NullInteger counts as no bank. The condition then keeps only the ledger
    // flag and the dates, and is not limited to one account.
    if (rec && rec->BankId() != 0 && rec->BankId() != NullInteger)
        where += " and cr_deposits.Bank_ID = " + kydao::integerLiteral(rec->BankId()) +
                 " and cr_deposits.bank_account_code = " + BbBankAccountCodeDomainToSql(rec->BankAccountCode());
    outOfBalanceDepositsWhere_ = where;
    table.OpenWithSQL(kBankRecOutOfBalanceDepositsSql, {{"CountOnlyYn", std::string("n")}, {"WhereSQL", where}});
}

void TCRRptBankRecExec::PreviewForReconciliation(int32_t key)
{
    // The key must be set before the run starts, as WhereSQL reads it while the parameters are
    // assigned. It stays set until a filter dialog is accepted.
    ReconciliationKey = key;
    Preview();
}

void TCRRptBankRecExec::DesignForReconciliation(int32_t key)
{
    ReconciliationKey = key;
    Design();
}

void RegisterCRBankRecReportRunner()
{
    RegisterReportRunnerClass<TCRRptBankRecExec>(kBankRecRunnerKey);
    RegisterFixedDocumentRunner(kBankRecRunnerKey,
                                [](const std::string& templateFile, const TCRFixedDocumentCall& call) {
                                    // Each call gets a runner of its own, so no key or choice
                                    // carries over from one document to the next.
                                    TCRRptBankRecExec runner(templateFile);
                                    // Has to precede the preview or design, because
                                    // OutOfBalanceGLTranSQL reads ExtraOptions when the detail
                                    // statements are opened.
                                    runner.SetExtraOptions(bankRecTemplateOptions(templateFile));
                                    // An operation other than these two returns false without
                                    // running anything.
                                    if (call.Operation == "PreviewForReconciliation")
                                        runner.PreviewForReconciliation(call.ReconciliationKey);
                                    else if (call.Operation == "DesignForReconciliation")
                                        runner.DesignForReconciliation(call.ReconciliationKey);
                                    else
                                        return false;
                                    return true;
                                });
}

namespace {

constexpr const char* kBankRecTask = "Print BankRec";
constexpr const char* kBankRecTemplate = "standard/bankrec/BankRec.rtm";
// Marks the seeding done, beside the receipt reports' mark.
constexpr const char* kBankRecSeedSection = "ReportListSeeds";
// Renaming this key would lose the mark of installations already seeded.
constexpr const char* kBankRecSeedKey = "BankRecReport";

}  // namespace

void SeedBankRecReportList()
{
    SeedTaskListOnce(kBankRecTask, kBankRecTemplate, kBankRecSeedSection, kBankRecSeedKey);
}
