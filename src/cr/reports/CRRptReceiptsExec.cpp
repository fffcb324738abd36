/*
 * Runs the receipt reports on one pattern: take the filter's choices, bind them to the report
 * procedure, then open the detail statements. The choices sit in output_ and in the criteria it
 * points to, which the query parameters and the captions read later. TCRRptReceiptsExec carries
 * the common work; the forms, voided and returned runners override parts of it, and the ledger
 * distribution has options of its own. PrintForReceipt and RunExceptionReport skip the dialog, so
 * they must set the choices themselves before Preview. Registration and the one-time filling of
 * the task lists come last.
 */
#include "CRRptReceiptsExec.h"

#include <QPrinterInfo>
#include <algorithm>
#include <map>

#include "CRAuthenticationDefs.h"
#include "CRListRows.h"
#include "QorAnsi.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptUtils.h"
#include "CRReportDispatch.h"
#include "CRUserOption.h"
#include "KYDao.h"
#include "QorDialogs.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorReportPreferencesPanelUnit.h"
#include "QorReportTemplates.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

// Text that trims to nothing counts as blank, so a where text or sort key made of spaces is
// handled like a missing one.
bool crRptBlank(const std::string& text)
{
    return qor::TrimmedView(text).empty();
}

std::string crRptYesNo(bool value)
{
    return value ? "Y" : "N";
}

// The condition followed by " and " and the clause, or the clause alone.
std::string crRptAndClause(const std::string& where, const char* clause)
{
    // With where "a = 1" and clause "b = 2" the result is "a = 1 and b = 2"; a blank where gives
    // "b = 2", with no "and" left hanging in front.
    return crRptBlank(where) ? std::string(clause) : where + " and " + clause;
}

// The inner join leaves out a line whose transaction code has no row in cr_transaction_codes.
// Sorting by the detail key keeps the lines in the same order at each run.
const char* const kCrRptDetailSql =
    "Select CR_RECEIPT_DETAIL_ID, cr_receipt_id, crd.cr_transaction_code_id, description, quantity, amount, memo, "
    "crt.trans_code, crt.trans_descr from cr_receipt_details crd join cr_transaction_codes crt on "
    "crd.cr_transaction_code_id = crt.cr_transaction_code_id where crd.cr_receipt_id = :cr_receipt_id order by "
    "CR_RECEIPT_DETAIL_ID";
// Goes through cr_receipt_details because the receipt key is tested there. One run returns the
// distributions of all the receipt's lines, and CR_RECEIPT_DETAIL_ID tells which line each belongs
// to. The inner joins drop a distribution without a matching summary code or reporting category.
const char* const kCrRptDetailDistSql =
    "Select CR_RECEIPT_DETAIL_DIST_ID, crd.CR_RECEIPT_DETAIL_ID,crdd.CR_SUMMARY_ID, crdd.CR_REPORTING_CAT_ID, "
    "DEBIT_FUND, DEBIT_ACTIVITY, DEBIT_ACCOUNT, DEBIT_SUBACCOUNT, CREDIT_FUND, CREDIT_ACTIVITY, CREDIT_ACCOUNT, "
    "CREDIT_SUBACCOUNT, crdd.QUANTITY, crdd.AMT_PCT, crdd.AMOUNT, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
    "BANK_ACCOUNT_CODE, SUMMARY_CODE, SUMMARY_DESCR from cr_receipt_details crd join cr_receipt_detail_dists crdd "
    "on crd.CR_RECEIPT_DETAIL_ID = crdd.CR_RECEIPT_DETAIL_ID join cr_summary_codes cs on crdd.cr_summary_id = "
    "cs.cr_summary_id join cr_reporting_cats cr on crdd.cr_reporting_cat_id = cr.cr_reporting_cat_id where "
    "crd.cr_receipt_id = :cr_receipt_id order by CR_RECEIPT_DETAIL_DIST_ID";
const char* const kCrRptCheckDetailSql = "Select * from CR_RPT_RCPT_CHECKDETAIL_EXEC(:cr_receipt_id)";
const char* const kCrRptWarningsSql = "Select * from cr_receipts_warnings where cr_receipt_id = :cr_receipt_id";

}  // namespace

// ---------------------------------------------------------------------------
// Receipts

TCRRptReceiptsExec::TCRRptReceiptsExec(std::string templateFile)
    : TCrRptProcedureExec(std::move(templateFile)), criteria_(std::make_unique<TCRMRWSearchCriteria>())
{
    ProcedureName = "cr_rpt_receipts_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL, :TranCodeSQL";
    DataName = "Receipts";
    // AssignQueryParams must post its values in this same order: two Y or N flags, then the
    // subtotal key and its caption.
    DefineFilterInfoFields({{"SubTotalBy", 1}, {"TotalsOnly", 1}, {"SubTotalOrderField", 30}, {"UISubTotalOrderField", 30}});
    // output_ only borrows the criteria, criteria_ owns them. ReceiptWhere and AssignQueryParams
    // read the same object later, so it must not be exchanged without setting this pointer again.
    output_.Criteria = criteria_.get();

    detailTables_ = std::make_unique<TQORRtmTables>();
    detailTables_->SetDatabase(&KYDao::SuiteStorage().Database());
    detailTables_->SetReportModule(&ReportModule().Pipelines());
    // RunDetailQueries looks the tables up by these names, so a name changed here must be changed
    // there too.
    for (const char* name : {"ReceiptDetailDist", "ReceiptDetail", "ReceiptCheckDetails", "ReceiptWarnings"})
        detailTables_->AddTable(name, &ReportPipeline()).SetSkipWhenEmpty(false);
}

TCRRptReceiptsExec::~TCRRptReceiptsExec()
{
    // The detail tables were given pointers to the report module's pipelines and to the main
    // pipeline, so they go first, while the base class that provides these is still whole.
    detailTables_.reset();
}

std::string TCRRptReceiptsExec::ScreenValue(const std::string& name) const
{
    return output_.ScreenValues.value(name);
}

std::string TCRRptReceiptsExec::ScreenRange(const std::string& from, const std::string& to) const
{
    return TQorReportFilters::FormatRange(ScreenValue(from), ScreenValue(to));
}

std::string TCRRptReceiptsExec::Status() const
{
    // Virtual because the voided and returned reports hide the status in their filter and publish
    // an empty text instead.
    return ScreenValue("STATUSNAMES");
}

std::vector<TQorPublishedProperty> TCRRptReceiptsExec::PublishedProperties() const
{
    // Pads a receipt number as it is shown elsewhere in the range; a blank bound skips the padding
    // and reaches FormatRange unchanged, so an open end stays open.
    auto receiptNumber = [this](const char* name) {
        const std::string text = ScreenValue(name);
        return crRptBlank(text) ? text : TCrReceiptUtils::PadReceiptNumberText(text);
    };
    return {
        {"Payer_Name_Range", ScreenRange("CBBEGINNAME", "CBENDNAME")},
        {"Receipt_Date_Range", ScreenRange("EDTBEGINPAYDATE", "EDTENDPAYDATE")},
        {"Transaction_Date_Range", ScreenRange("EDTBEGINTRANDATE", "EDTENDTRANDATE")},
        {"Receipt_Number_Range",
         TQorReportFilters::FormatRange(receiptNumber("EDTBEGINRECEIPTNBR"), receiptNumber("EDTENDRECEIPTNBR"))},
        {"Transaction_Code_Range", ScreenRange("CBBEGINTRANCODE", "CBENDTRANCODE")},
        {"Users", ScreenValue("USERNAMES")},
        {"Payment_Methods", ScreenValue("PAYMETHODS")},
        {"Departments", ScreenValue("DEPARTMENTNAMES")},
        {"Status", Status()},
        {"Reporting_Categories", ScreenValue("REPORTINGCATNAMES")},
        {"Document_Number_Range", ScreenRange("EDTBEGINDOCNBR", "EDTENDDOCNBR")},
        {"Order_By", output_.OrderByCaptions},
    };
}

bool TCRRptReceiptsExec::ShowReceiptFilter()
{
    // After a false return SortFields keeps its old value. It also keeps it when the filter form
    // is skipped, since this method is not called then.
    if (!RunReceiptFilterDialog(input_, output_)) return false;
    SortFields = output_.OrderByKeys;
    return true;
}

bool TCRRptReceiptsExec::TakeFilterChoices()
{
    TCrRptProcedureExec::TakeFilterChoices();
    // Tested ahead of the SkipFilterForm return, so the limit to receipts with warnings also holds
    // when no dialog is shown. The options are looked for as substrings, so several can stand
    // together in ExtraOptions.
    if (ExtraOptions.find("EXEMPTIONSONLY") != std::string::npos) exemptionsOnly_ = true;
    if (SkipFilterForm) return true;
    input_.AllowToPrinter = AllowPrinterChoice;
    input_.ShowSubTotal = true;
    input_.ShowOrderPage = true;
    input_.ReportMode = true;
    input_.ShowTotalsOnly = true;
    // The order options are tested in turn and the last match wins: ORDERBYPAYDATE together with
    // ORDERBYCUSTNAME ends as customer_name_upper. The department is put in front in each case, so
    // without an order option the dialog starts from "dep_name_upper,receipt_num".
    std::string order = "receipt_num";
    if (ExtraOptions.find("NODEPOSITONLY") != std::string::npos) {
        input_.PresetStatus1 = TCrReceiptStatusEnum::esNotDeposited;
        input_.PresetStatus2 = TCrReceiptStatusEnum::esPending;
        input_.PresetStatus3 = TCrReceiptStatusEnum::esVoided;
    }
    if (ExtraOptions.find("STATUSNOSUMMARY") != std::string::npos) input_.AllButSummary = true;
    if (ExtraOptions.find("ORDERBYPAYDATE") != std::string::npos) order = "payment_date";
    if (ExtraOptions.find("ORDERBYTRANDATE") != std::string::npos) {
        const TCROption* options = CurrentCrOption();
        // CurrentCrOption may give null, and the transaction date is taken then. The payment date
        // is used only where posting to the ledger goes via deposits.
        order = options && options->PosttoGLViaDeposits() ? "payment_date" : "transaction_date";
    }
    if (ExtraOptions.find("ORDERBYCUSTNAME") != std::string::npos) order = "customer_name_upper";
    input_.OrderFields = "dep_name_upper," + order;
    input_.LockFirstSort = true;
    return ShowReceiptFilter();
}

std::string TCRRptReceiptsExec::ReceiptWhere() const
{
    // An explicit where text replaces the criteria, it does not add to them.
    const std::string where = crRptBlank(explicitWhere_) ? criteria_->WhereClause() : explicitWhere_;
    return exemptionsOnly_ ? crRptAndClause(where, kCrRptWarningsClause) : where;
}

void TCRRptReceiptsExec::AssignQueryParams()
{
    TCrRptProcedureExec::AssignQueryParams();
    // Four values for the four fields defined in the constructor, in the same order.
    PostFilterInfoRow({crRptYesNo(output_.SubTotalChecked), crRptYesNo(output_.TotalsOnlyChecked),
                       output_.SubTotalKey, output_.SubTotalCaption});
    PrintDirect = output_.ToPrinter;
    // The transaction code condition comes from the criteria, so it is left empty when an explicit
    // where text has taken their place.
    const std::string tranCodes = crRptBlank(explicitWhere_) ? criteria_->TranCodeWhere() : std::string();
    BindProcedureParams({{"CountOnlyYn", CountFlag()}, {"WhereSQL", ReceiptWhere()}, {"TranCodeSQL", tranCodes}});
}

// The value of the second sort level beside each row, so that templates
// group by it when the subtotal is asked for; empty otherwise. The zip codes
// are put as the clerk reads them on screen.
void TCRRptReceiptsExec::addSubTotalValues()
{
    TQorReportRowSet& rows = ReportData();
    // The column is already there when the same rows come through a second time; leaving here
    // keeps it from being added twice.
    if (rows.fieldIndex(kCrRptSubTotalValueField) >= 0) return;
    // source is negative without the subtotal, with a blank key or with a key that names no
    // column. The field is added all the same, so a template that groups by it finds it in each
    // case.
    const int source = output_.SubTotalChecked && !crRptBlank(output_.SubTotalKey)
                           ? rows.fieldIndex(qor::Trimmed(output_.SubTotalKey))
                           : -1;
    const int zip = rows.fieldIndex("ZIPCODE");
    std::vector<ReportField> fields = rows.fields();
    // The old column count is also the index of the new cell: with 12 columns, cells 0 to 11 are
    // copied and cells[12] takes the subtotal value. This holds only while the new field is added
    // at the end.
    const size_t width = fields.size();
    fields.push_back({kCrRptSubTotalValueField, ReportFieldType::Text});
    TQorReportRowSet withValues(std::move(fields));
    withValues.reserveRows(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        ReportValue* cells = withValues.appendNullRow();
        for (size_t f = 0; f < width; ++f) cells[f] = rows.value(r, static_cast<int>(f));
        // Only a cell that holds text is rewritten; a null zip code stays null.
        if (zip >= 0)
            if (const auto* text = std::get_if<std::string>(&cells[zip])) cells[zip] = CrZipCodeText(*text);
        cells[width] = source >= 0 ? FormatValue(rows.value(r, source)) : std::string();
    }
    // The old rows are replaced after the loop, which reads from them up to the last row.
    rows = std::move(withValues);
}

void TCRRptReceiptsExec::RunDetailQueries()
{
    // Exchanges the main rows for the wider set before the detail statements are opened.
    addSubTotalValues();
    // Each statement is prepared here once and runs for each receipt the
    // layout visits.
    detailTables_->TableByName("ReceiptDetail").OpenWithSQL(kCrRptDetailSql);
    detailTables_->TableByName("ReceiptDetailDist").OpenWithSQL(kCrRptDetailDistSql);
    detailTables_->TableByName("ReceiptCheckDetails").OpenWithSQL(kCrRptCheckDetailSql);
    detailTables_->TableByName("ReceiptWarnings").OpenWithSQL(kCrRptWarningsSql);
}

void TCRRptReceiptsExec::PrintForReceipt(int receiptKey)
{
    // The criteria and SkipFilterForm must both be set before TakeFilterChoices, which would
    // otherwise open the dialog. With no dialog to choose the printer, the answer comes from the
    // user's preferences; it goes into output_.ToPrinter because AssignQueryParams copies that
    // into PrintDirect.
    criteria_->SelectSingleReceipt(receiptKey);
    SkipFilterForm = true;
    output_.ToPrinter = TQORReportPreferences::PrintsDirectly("FormandReports");
    if (TakeFilterChoices()) Preview();
}

bool TCRRptReceiptsExec::RunExceptionReport(const std::string& where)
{
    SkipFilterForm = true;
    PrintDirect = false;
    output_.ToPrinter = false;
    // Filling explicitWhere_ makes ReceiptWhere and AssignQueryParams pass over the criteria. A
    // blank where leaves the warnings clause alone, which selects all receipts with warnings.
    explicitWhere_ = crRptAndClause(where, kCrRptWarningsClause);
    SetAllowAutoSearch(false);
    if (TakeFilterChoices()) Preview();
    return false;
}

// ---------------------------------------------------------------------------
// Receipt forms

TCRRptReceiptFormsExec::PrinterCheck& TCRRptReceiptFormsExec::PrinterAvailable()
{
    // Made once, at the first call, and returned by reference, so a caller can put another check
    // in its place for the whole program.
    static PrinterCheck check = [](const std::string& name) {
        return QPrinterInfo::availablePrinterNames().contains(qor::ansiToQString(name));
    };
    return check;
}

TCRRptReceiptFormsExec::TCRRptReceiptFormsExec(std::string templateFile) : TCRRptReceiptsExec(std::move(templateFile))
{
    // Thrown from the constructor, so no runner exists and nothing can be printed by it without
    // the right.
    if (!UserCanPrintReceipts()) throw qor::Exception(kCrRptNoPrintRight);
}

void TCRRptReceiptFormsExec::UseReceiptPrinter()
{
    const std::string printer = qor::Trimmed(TCRUserOption::ReadReceiptPrinter());
    // Without a receipt printer in the user's options nothing is changed, and the print settings
    // stay as they were.
    if (printer.empty()) return;
    // An empty check function counts as a missing printer; calling it would throw
    // std::bad_function_call.
    if (!PrinterAvailable() || !PrinterAvailable()(printer)) {
        // Never another printer: the clerk sees the receipt and prints it
        // where he chooses.
        previewOnly_ = true;
        ShowMsgDialog(FormatWinMessage(kCrRptReceiptPrinterMissing, {printer}), TMsgDlgType::mtWarning,
                      {TMsgDlgBtn::mbOK});
        return;
    }
    ReportModule().SetPrintDialogShown(false);
    PrintDirect = true;
    ReportModule().SelectPrinter(printer);
}

void TCRRptReceiptFormsExec::AssignQueryParams()
{
    TCRRptReceiptsExec::AssignQueryParams();
    // Must follow the base call, which sets PrintDirect from output_.ToPrinter and would undo it.
    if (previewOnly_) PrintDirect = false;
}

// ---------------------------------------------------------------------------
// Voided and returned receipts

TCRRptVoidedReceiptsExec::TCRRptVoidedReceiptsExec(std::string templateFile)
    : TCRRptReceiptsExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_voidrcpt_exec";
}

bool TCRRptVoidedReceiptsExec::TakeFilterChoices()
{
    // The status is preset only for the dialog; with the form skipped, the criteria are used as
    // they stand.
    if (SkipFilterForm) return true;
    input_.AllowToPrinter = AllowPrinterChoice;
    input_.ShowSubTotal = false;
    input_.ShowOrderPage = true;
    input_.ReportMode = true;
    input_.ShowTotalsOnly = false;
    // The clerk cannot see or change the status here, so PresetStatus decides it and has to run
    // before the dialog opens. The returned receipts report changes only that preset and
    // ReportWhere.
    input_.ShowStatus = false;
    input_.OrderFields = "dep_name_upper,payment_date";
    input_.LockFirstSort = true;
    PresetStatus();
    return ShowReceiptFilter();
}

void TCRRptVoidedReceiptsExec::AssignQueryParams()
{
    TCRRptReceiptsExec::AssignQueryParams();
    // The base has just bound WhereSQL to the text of ReceiptWhere, so this bind must come after
    // it. The count flag and the transaction code condition stay as the base bound them.
    BindProcedureParams({{"WhereSQL", ReportWhere()}});
}

std::string TCRRptVoidedReceiptsExec::ReportWhere() const
{
    // Criteria of "a = 1" become "a = 1 and CR_ORIG_RECEIPT_RETURNED_ID is not null", give or take
    // spaces; empty criteria leave the reversing clause alone.
    return crRptAndClause(criteria_->WhereClause(), kCrRptReversingClause);
}

std::string TCRRptReturnedReceiptsExec::ReportWhere() const
{
    return criteria_->WhereClause();
}

// ---------------------------------------------------------------------------
// Ledger distribution

TCRRptLedgerDistExec::TCRRptLedgerDistExec(std::string templateFile) : TCrRptProcedureExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_ledgerdist_mstr_exec";
    // The names must agree with those bound in AssignQueryParams.
    ProcedureParams = ":countonlyyn, :debitsql, :creditsql, :wheresql";
    DataName = "LedgerDist";
    SortFields = "mstr_acnt, mstr_acnttype, uireceiptnbr";
}

bool TCRRptLedgerDistExec::TakeFilterChoices()
{
    TCrRptProcedureExec::TakeFilterChoices();
    input_.AllowToPrinter = AllowPrinterChoice;
    // The printer choice is passed on before this return; the options in output_ are then used as
    // they already stand.
    if (SkipFilterForm) return true;
    return RunLedgerDistFilterDialog(input_, output_);
}

void TCRRptLedgerDistExec::AssignQueryParams()
{
    TCrRptProcedureExec::AssignQueryParams();
    PrintDirect = output_.ToPrinter;
    // The account conditions go to the procedure apart from the general one, debit and credit each
    // in a text of its own.
    BindProcedureParams({{"countonlyyn", CountFlag()},
                         {"debitsql", output_.DebitText},
                         {"creditsql", output_.CreditText},
                         {"wheresql", output_.WhereText}});
}

std::vector<TQorPublishedProperty> TCRRptLedgerDistExec::PublishedProperties() const
{
    const qor::StringList& screen = output_.ScreenValues;
    return {
        {"Account_Number_Range",
         TQorReportFilters::FormatRange(screen.value("CBBEGINACNTNBR"), screen.value("CBENDACNTNBR"))},
        {"Transaction_Date_Range",
         TQorReportFilters::FormatRange(screen.value("EDTBEGINTRANSDATE"), screen.value("EDTENDTRANSDATE"))},
        {"Departments", screen.value("DEPARTMENTNAMES")},
        {"Status", screen.value("STATUSNAMES")},
    };
}

// ---------------------------------------------------------------------------
// Registration

namespace {

// Runs one fixed-document call on a fresh runner, so the criteria, explicit where and printer
// state of one call do not reach the next. False means an unknown operation, but also follows each
// exception report, since RunExceptionReport returns nothing else.
template <class Runner>
bool crRptRunFixedReceipt(const std::string& templateFile, const TCRFixedDocumentCall& call)
{
    auto runner = std::make_unique<Runner>(templateFile);
    if (call.Operation == "RunExceptionReport") return runner->RunExceptionReport(call.Condition);
    if (call.Operation != "PrintForReceipt") return false;
    // Comes before PrintForReceipt, which starts the preview. For the plain receipts runner this
    // call does nothing.
    if (call.UseReceiptPrinter) runner->UseReceiptPrinter();
    // At least one copy: 0 or a negative number becomes 1, 3 stays 3.
    runner->Copies = std::max(call.Copies, 1);
    runner->PrintForReceipt(call.ReceiptKey);
    return true;
}

}  // namespace

void RegisterCRReceiptReportRunners()
{
    RegisterReportRunnerClass<TCRRptReceiptsExec>(kCrRptReceiptsKey);
    RegisterReportRunnerClass<TCRRptReceiptFormsExec>(kCrRptReceiptFormsKey);
    RegisterReportRunnerClass<TCRRptVoidedReceiptsExec>(kCrRptVoidedReceiptsKey);
    RegisterReportRunnerClass<TCRRptReturnedReceiptsExec>(kCrRptReturnedReceiptsKey);
    RegisterReportRunnerClass<TCRRptLedgerDistExec>(kCrRptLedgerDistKey);
    // Only these two keys print a single receipt or run the exception report; the template
    // argument must be the runner registered for the same key above.
    RegisterFixedDocumentRunner(kCrRptReceiptsKey, crRptRunFixedReceipt<TCRRptReceiptsExec>);
    RegisterFixedDocumentRunner(kCrRptReceiptFormsKey, crRptRunFixedReceipt<TCRRptReceiptFormsExec>);
}

// ---------------------------------------------------------------------------
// Task lists

namespace {

// One entry of a task's report list: the section of the options file that holds the list, and the
// template to put in it.
struct CrRptSeed {
    const char* section;
    const char* templatePath;
};

// Relative to the reports root, in list order within each task.
const CrRptSeed kCrRptSeeds[] = {
    {"TQOROverviewForm", "standard/receiptrpts/ReceiptsByDept.rtm"},
    {"TQOROverviewForm", "standard/receiptrpts/ReceiptsByPayer.rtm"},
    {"TQOROverviewForm", "standard/receiptrpts/ReceiptsByDate.rtm"},
    {"TQOROverviewForm", "standard/receiptrpts/NotDeposited.rtm"},
    {"TQOROverviewForm", "standard/receiptrpts/RcptExpt.rtm"},
    {"TQOROverviewForm", "standard/receiptrpts/VoidedReceipts.rtm"},
    {"TQOROverviewForm", "standard/receiptrpts/ReturnedReceipts.rtm"},
    {"TQOROverviewForm", "standard/receiptrpts/LedgerDist.rtm"},
    {"TCRMRWForm", "standard/receiptrpts/ReceiptsByDept.rtm"},
    {"TCRMRWForm", "standard/receiptrpts/RcptExpt.rtm"},
    {"TCRMRWForm", "standard/receiptrpts/VoidedReceipts.rtm"},
    {"TCRMRWForm", "standard/receiptrpts/ReturnedReceipts.rtm"},
    {"TCRPDWForm", "standard/receiptrpts/NotDeposited.rtm"},
    {"TCRPDWForm", "standard/receiptrpts/LedgerDist.rtm"},
    {"Print Receipts", "standard/receiptfrms/Receipt.rtm"},
    {"Process Deposits", "standard/receiptfrms/DepositSlip.rtm"},
    {"Print Endorsement", "standard/receiptfrms/CheckEndorsement.rtm"},
};

// Marks the seeding done, outside the sections the user lists copy.
constexpr const char* kCrRptSeedSection = "ReportListSeeds";
// Holds "1" when the lists were filled and "0" when they were found in use. Both are non-blank, so
// either one ends later calls at the first test.
constexpr const char* kCrRptSeedKey = "ReceiptReports";

}  // namespace

void SeedReceiptReportLists()
{
    TQorMetadataINIFile& app = AppOptionsService().OptionFile();
    if (!crRptBlank(app.ReadString(kCrRptSeedSection, kCrRptSeedKey, ""))) return;
    // Only an installation whose lists of these tasks are all still empty:
    // lists an administrator set up stay as they are.
    bool empty = true;
    // One value in one of the sections is enough to leave all the lists alone, so no task gets a
    // mixture of old and seeded entries.
    for (const CrRptSeed& seed : kCrRptSeeds) {
        qor::StringList values;
        app.ReadSectionValues(seed.section, values);
        if (values.count() > 0) empty = false;
    }
    if (empty) {
        // Numbers run per section and start at 1, since a new map entry is 0 and is raised before
        // use: TQOROverviewForm gets Reports1 to Reports8, and TCRMRWForm starts again at
        // Reports1.
        std::map<std::string, int> numbers;
        for (const CrRptSeed& seed : kCrRptSeeds)
            app.WriteString(seed.section, "Reports" + std::to_string(++numbers[seed.section]), seed.templatePath);
    }
    // Written in both cases, so lists that are emptied later are not filled again. The mark
    // follows the lists, and one UpdateFile covers both.
    app.WriteString(kCrRptSeedSection, kCrRptSeedKey, empty ? "1" : "0");
    app.UpdateFile();
}
