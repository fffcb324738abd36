/*
 * Connects the code-table and customer listings to their filter dialogs, database procedures and
 * report templates. A runner's constructor names its procedure, data and sort fields;
 * TakeFilterChoices shows the dialog and keeps the answers in OutputOptions, from which the query
 * parameters and the printed criteria are later taken. TCRCodeReportExecBase holds what all the
 * listings share, and TCRCodeTableReportExec adds the code-table dialog and the detail choice. At
 * the end stand the one-time seeding of the report list and the registration that makes the
 * runners available by name.
 */
#include "CRCodeReportRunners.h"

#include <algorithm>

#include "CRMCWQuickSearchFrm.h"
#include "QorExceptions.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportDispatch.h"
#include "QorReportFilters.h"
#include "QorReportTemplates.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

// The qualified call bypasses virtual dispatch. The callers are themselves overrides of
// PublishedProperties, and a virtual call would come straight back to them without end.
std::vector<TQorPublishedProperty> crInherited(const TCRRptMainCommonExec& runner)
{
    return runner.TCRRptMainCommonExec::PublishedProperties();
}

// Adds the typed range under the name given by the listing, and the active state only for kinds
// that offer that choice.
std::vector<TQorPublishedProperty> crWithRange(const TCRRptMainCommonExec& runner, const char* rangeName,
                                               const TCRCodeFilterOutputOptions& output, bool withActive)
{
    std::vector<TQorPublishedProperty> properties = crInherited(runner);
    properties.push_back({rangeName, TQorReportFilters::FormatRange(output.BeginText, output.EndText)});
    if (withActive) properties.push_back({"Active_Or_Inactive", output.ActiveText});
    return properties;
}

}  // namespace

// ---------------------------------------------------------------------------

TCRCodeReportExecBase::TCRCodeReportExecBase(std::string templateFile, const char* procedure, const char* dataName,
                                             const char* sortFields)
    : TCRRptMainCommonExec(std::move(templateFile))
{
    CountField = "NbrofRecords";
    ProcedureName = procedure;
    // These names must match the ones AssignQueryParams sets.
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = dataName;
    SortFields = sortFields;
}

// Runs the inherited count with the flag at "y", which AssignQueryParams hands to the procedure.
// The local struct puts "n" back when the method is left, even by an exception; otherwise the next
// real run would still ask for a count only.
int TCRCodeReportExecBase::CountReportRecords()
{
    countOnly_ = "y";
    struct Back {
        std::string& flag;
        ~Back() { flag = "n"; }
    } back{countOnly_};
    return TCRRptMainCommonExec::CountReportRecords();
}

// The length is checked before this class sets its own parameters. A condition of exactly
// kCrCodeReportWhereLimit characters still passes; one more raises the exception, whose message
// gives both numbers.
void TCRCodeReportExecBase::AssignQueryParams()
{
    TCRRptMainCommonExec::AssignQueryParams();
    const std::string where = WhereSQL();
    // The procedure's parameter would cut a longer condition into another one.
    if (where.size() > kCrCodeReportWhereLimit)
        throw qor::Exception("The report's filter is too long (" + std::to_string(where.size()) +
                             " characters; at most " + std::to_string(kCrCodeReportWhereLimit) +
                             "). Choose fewer items or a shorter range.");
    PrintDirect = FilterToPrinter();
    QueryParams().Set("CountOnlyYn", countOnly_);
    QueryParams().Set("WhereSQL", where);
}

// ---------------------------------------------------------------------------

TCRCodeTableReportExec::TCRCodeTableReportExec(std::string templateFile, TCrCodeTableKind kind, const char* procedure,
                                               const char* dataName, const char* sortFields)
    : TCRCodeReportExecBase(std::move(templateFile), procedure, dataName, sortFields), kind_(kind)
{
}

TCRCodeTableReportExec::~TCRCodeTableReportExec() = default;

// The answer is false both when the form is skipped and when the user cancels. Either way
// OutputOptions keeps what it held before.
bool TCRCodeTableReportExec::TakeFilterChoices()
{
    TCRRptMainCommonExec::TakeFilterChoices();
    if (SkipFilterForm) return false;
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    return RunCodeTableFilterDialog(kind_, InputOptions, OutputOptions);
}

// Called from the constructors of the listings with a detail choice. It makes a one-field table
// through which the template can read the choice, and sets the flag that tells AssignQueryParams
// to fill it.
void TCRCodeTableReportExec::CreateDetailChoiceTable()
{
    TQORRtmTable& table = ReportTables().AddMemoryTable("Detail");
    table.Rows().addField("Detail", ReportFieldType::Text);
    table.SetVisible(true);
    hasDetailChoice_ = true;
}

void TCRCodeTableReportExec::AssignQueryParams()
{
    if (hasDetailChoice_) {
        TQORRtmTable& table = ReportTables().TableByName("Detail");
        // The old row goes first, so the table holds exactly one row, "Y" or "N", however often
        // the parameters are assigned.
        table.Rows().clearRows();
        table.Rows().appendRow({std::string(OutputOptions.IncludeDetail ? "Y" : "N")});
        table.Pipeline().setCurrent(0);
    }
    TCRCodeReportExecBase::AssignQueryParams();
}

// ---------------------------------------------------------------------------

TCRRptReportingCatExec::TCRRptReportingCatExec(std::string templateFile)
    : TCRCodeTableReportExec(std::move(templateFile), TCrCodeTableKind::ReportingCats, "cr_rpt_reportingcat_exec",
                             "ReportingCat", "Reporting_Cat_Code_Upper")
{
}

std::vector<TQorPublishedProperty> TCRRptReportingCatExec::PublishedProperties() const
{
    return crWithRange(*this, "Reporting_Cat_Code_Range", OutputOptions, true);
}

TCRRptPaymentTypesExec::TCRRptPaymentTypesExec(std::string templateFile)
    : TCRCodeTableReportExec(std::move(templateFile), TCrCodeTableKind::PaymentTypes, "cr_rpt_paymenttypes_exec",
                             "PaymentType", "Payment_Type_Code_Upper")
{
}

std::vector<TQorPublishedProperty> TCRRptPaymentTypesExec::PublishedProperties() const
{
    return crWithRange(*this, "Payment_Type_Code_Range", OutputOptions, true);
}

TCRRptDepartmentExec::TCRRptDepartmentExec(std::string templateFile)
    : TCRCodeTableReportExec(std::move(templateFile), TCrCodeTableKind::Departments, "cr_rpt_departments_exec",
                             "Departments", "dep_name_upper")
{
}

std::vector<TQorPublishedProperty> TCRRptDepartmentExec::PublishedProperties() const
{
    return crWithRange(*this, "Department_Code_Range", OutputOptions, true);
}

TCRRptSummaryCodeExec::TCRRptSummaryCodeExec(std::string templateFile)
    : TCRCodeTableReportExec(std::move(templateFile), TCrCodeTableKind::SummaryCodes, "cr_rpt_summarycodes_exec",
                             "SummaryCode", "Summary_Code_Upper")
{
}

std::vector<TQorPublishedProperty> TCRRptSummaryCodeExec::PublishedProperties() const
{
    return crWithRange(*this, "Summary_Code_Range", OutputOptions, true);
}

TCRRptBanksExec::TCRRptBanksExec(std::string templateFile)
    : TCRCodeTableReportExec(std::move(templateFile), TCrCodeTableKind::Banks, "bb_rpt_banks_exec", "Banks", "Name")
{
    // Without this call hasDetailChoice_ would stay unset, and the user's detail choice would not
    // reach the report.
    CreateDetailChoiceTable();
    TQORRtmTable& accounts = ReportTables().AddTable("BankAccounts", &ReportPipeline());
    accounts.SetSkipWhenEmpty(false);
}

std::vector<TQorPublishedProperty> TCRRptBanksExec::PublishedProperties() const
{
    // Banks have no active choice, so the property is left out instead of being published blank.
    return crWithRange(*this, "Bank_Name_Range", OutputOptions, false);
}

// The name must be the one the constructor gave to AddTable. The inherited detail queries run
// before the accounts are opened.
void TCRRptBanksExec::RunDetailQueries()
{
    TCRCodeTableReportExec::RunDetailQueries();
    ReportTables().TableByName("BankAccounts").OpenWithSQL(kCrBankDetailSql);
}

TCRRptQuickCodesExec::TCRRptQuickCodesExec(std::string templateFile)
    : TCRCodeTableReportExec(std::move(templateFile), TCrCodeTableKind::QuickCodes, "cr_rpt_quickcodes_exec",
                             "QuickCodes", "dep_name_upper; Quick_Code_Descr_Upper")
{
    CreateDetailChoiceTable();
    TQORRtmTable& details = ReportTables().AddTable("QuickCodeDetails", &ReportPipeline());
    details.SetSkipWhenEmpty(false);
}

// Publishes the department as the user saw it, ahead of the range. A typed name that matches no
// department is therefore still shown among the criteria, although the condition then selects
// nothing.
std::vector<TQorPublishedProperty> TCRRptQuickCodesExec::PublishedProperties() const
{
    std::vector<TQorPublishedProperty> properties = crInherited(*this);
    properties.push_back({"Department", OutputOptions.DepartmentText});
    properties.push_back(
        {"Quick_Code_Range", TQorReportFilters::FormatRange(OutputOptions.BeginText, OutputOptions.EndText)});
    return properties;
}

void TCRRptQuickCodesExec::RunDetailQueries()
{
    TCRCodeTableReportExec::RunDetailQueries();
    ReportTables().TableByName("QuickCodeDetails").OpenWithSQL(kCrQuickCodeDetailSql);
}

// ---------------------------------------------------------------------------

TCRRptCustomersExec::TCRRptCustomersExec(std::string templateFile)
    : TCRCodeReportExecBase(std::move(templateFile), "cr_rpt_customers_exec", "Customers",
                            "Customer_Name_Upper;Address1_Upper")
{
}

bool TCRRptCustomersExec::TakeFilterChoices()
{
    TCRRptMainCommonExec::TakeFilterChoices();
    if (SkipFilterForm) return false;
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    InputOptions.PayerReport = true;
    // The dialog writes its search criteria through this pointer, so it has to be set before the
    // call. It points to the runner's own member, which lives as long as OutputOptions does.
    OutputOptions.Criteria = &Criteria;
    return RunCustomerFilterDialog(InputOptions, OutputOptions);
}

std::vector<TQorPublishedProperty> TCRRptCustomersExec::PublishedProperties() const
{
    std::vector<TQorPublishedProperty> properties = crInherited(*this);
    // The customer dialog hands back its screen contents as name and value pairs, so the range and
    // the active state are looked up by key here.
    const qor::StringList& values = OutputOptions.ScreenValues;
    properties.push_back(
        {"Payer_Name_Range", TQorReportFilters::FormatRange(values.value("CBBEGINNAME"), values.value("CBENDNAME"))});
    properties.push_back({"Active_Or_Inactive", values.value("ACTIVEINACTIVEALL")});
    return properties;
}

// ---------------------------------------------------------------------------

const std::vector<std::string>& CodeReportTemplates()
{
    static const std::vector<std::string> templates = {
        "standard/codes/Customers.rtm",   "standard/codes/ReportingCats.rtm", "standard/codes/PaymentTypes.rtm",
        "standard/codes/Departments.rtm", "standard/codes/SummaryCodes.rtm",  "standard/codes/Banks.rtm",
        "standard/codes/QuickCodes.rtm",  "standard/codes/TransactionCodes.rtm", "standard/codes/ReasonCodes.rtm"};
    return templates;
}

namespace {

constexpr const char* kCrReportsTabSection = "TQOROverviewForm";
// Marks the listings as seeded once, so a list the office trimmed stays so.
constexpr const char* kCrSeedSection = "ReportSeeds";
constexpr const char* kCrSeedKey = "standard/codes";

}  // namespace

// Adds the listings not yet on the reports tab and answers how many it added; 0 also when the
// seeding was done before. With Reports1 naming the banks template and Reports7 some other report,
// the highest number is 7, so the eight remaining templates become Reports8 to Reports15 and the
// answer is 8.
int SeedCodeReportTaskList()
{
    TQorMetadataINIFile& app = AppOptionsService().OptionFile();
    if (!qor::Trimmed(app.ReadString(kCrSeedSection, kCrSeedKey, "")).empty()) return 0;
    qor::StringList lines;
    app.ReadSectionValues(kCrReportsTabSection, lines);
    int last = 0;
    std::vector<std::string> listed;
    for (int i = 0; i < lines.count(); ++i) {
        const std::string key = lines.nameAt(i);
        // Other settings may share the section; only keys that begin with "Reports" are list
        // entries.
        if (key.rfind("Reports", 0) != 0) continue;
        // Paths are compared in lower case on both sides, so an entry that differs only in case is
        // not added twice.
        listed.push_back(qor::LowerAscii(SlashedPath(lines.valueFromIndex(i))));
        try {
            // The number follows the seven letters of "Reports". A key without one makes stoi
            // throw and is passed over for the numbering, though its path still counts as listed.
            last = std::max(last, std::stoi(key.substr(7)));
        } catch (...) {
        }
    }
    int added = 0;
    for (const std::string& path : CodeReportTemplates()) {
        if (std::find(listed.begin(), listed.end(), qor::LowerAscii(path)) != listed.end()) continue;
        // Counting on from the highest number found, not from the number of entries, keeps a gap
        // in the numbering from leading to an overwritten entry.
        app.WriteString(kCrReportsTabSection, "Reports" + std::to_string(++last), path);
        ++added;
    }
    // Written even when nothing had to be added, so a listing removed later does not come back at
    // the next call. UpdateFile follows once the entries and the mark are both set.
    app.WriteString(kCrSeedSection, kCrSeedKey, "y");
    app.UpdateFile();
    return added;
}

// Each name is the upper-case form of the procedure name passed by that runner's constructor; keep
// the two in step when adding a listing.
void RegisterCodeReportRunners()
{
    RegisterReportRunnerClass<TCRRptCustomersExec>("CR_RPT_CUSTOMERS_EXEC");
    RegisterReportRunnerClass<TCRRptReportingCatExec>("CR_RPT_REPORTINGCAT_EXEC");
    RegisterReportRunnerClass<TCRRptPaymentTypesExec>("CR_RPT_PAYMENTTYPES_EXEC");
    RegisterReportRunnerClass<TCRRptDepartmentExec>("CR_RPT_DEPARTMENTS_EXEC");
    RegisterReportRunnerClass<TCRRptSummaryCodeExec>("CR_RPT_SUMMARYCODES_EXEC");
    RegisterReportRunnerClass<TCRRptBanksExec>("BB_RPT_BANKS_EXEC");
    RegisterReportRunnerClass<TCRRptQuickCodesExec>("CR_RPT_QUICKCODES_EXEC");
    // Offers the customer filter as a plain search, without the printer choice and not as the
    // payer report. The choices go straight into the caller's criteria through the pointer, and
    // activeChoice is changed only after OK.
    CrPayerFilterDialogHook() = [](TCrMCWSearchCriteria& criteria, std::string& activeChoice) {
        TCRCustomerFilterInputOptions input;
        input.AllowToPrinter = false;
        input.PayerReport = false;
        TCRCustomerFilterOutputOptions output;
        output.Criteria = &criteria;
        if (!RunCustomerFilterDialog(input, output)) return false;
        activeChoice = output.ScreenValues.value("ACTIVEINACTIVEALL");
        return true;
    };
}
