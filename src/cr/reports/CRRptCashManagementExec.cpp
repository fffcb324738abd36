/*
 * Runs the cash management report: the filter dialog fills the runner's own criteria, which become
 * the procedure's condition and also the printed headings. The sort choice acts twice, as the
 * order of the rows and as a flag that tells the template about grouping by account. The receipts
 * come from a separate detail table, created in the constructor and opened after the main rows.
 */
#include "CRRptCashManagementExec.h"

#include "QorConversions.h"
#include "QorReportDispatch.h"
#include "QorReportFilters.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

// Zero means no number was entered, so that end of the printed range stays blank: 0 gives an empty
// text, 15 gives "15".
std::string cmNumberText(int32_t number)
{
    return number != 0 ? std::to_string(number) : std::string();
}

}  // namespace

TCRRptCashManageExec::TCRRptCashManageExec(std::string templateFile) : TCrRptProcedureExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_cashmanage_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = "CashManagement";
    SortFields = kCrRptCashManageOrder;
    DefineFilterInfoFields({{"Detail", 1}, {"OrderByBankYn", 1}});
    // The dialog writes through this pointer into the member criteria_, which AssignQueryParams
    // then reads. It leads into this very object, so a copied runner would still point at the
    // criteria of the first.
    OutputOptions.Criteria = &criteria_;
    ReportTables().AddTable("CrDepositDetails", &ReportPipeline()).SetSkipWhenEmpty(false);
}

bool TCRRptCashManageExec::TakeFilterChoices()
{
    TCrRptProcedureExec::TakeFilterChoices();
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    InputOptions.ShowDetailSummary = true;
    InputOptions.ShowOrderPage = true;
    if (!RunCashManagementFilterDialog(InputOptions, OutputOptions)) return false;
    // A blank choice leaves SortFields as it is, which on a first run is the newest-first default.
    if (!qor::Trimmed(OutputOptions.OrderByKeys).empty()) SortFields = OutputOptions.OrderByKeys;
    return true;
}

std::string TCRRptCashManageExec::OrderByBankYn() const
{
    // Compares the caption shown in the first sort box, so changing that caption's wording in the
    // dialog would turn the flag to "n" for good.
    return OutputOptions.ScreenValues.value("SORTBY1INCCOMBO") == "Bank Account" ? "y" : "n";
}

void TCRRptCashManageExec::AssignQueryParams()
{
    TCrRptProcedureExec::AssignQueryParams();
    // Posted by position, in the order the constructor defined the fields. The two flags differ in
    // letter case, which templates that test them must respect.
    PostFilterInfoRow({OutputOptions.DetailChecked ? "Y" : "N", OrderByBankYn()});
    PrintDirect = OutputOptions.ToPrinter;
    // Bank names compared on NAME, the procedure's column.
    BindProcedureParams({{"CountOnlyYn", CountFlag()}, {"WhereSQL", criteria_.WhereClause(false)}});
}

// Prepared once for the run; it runs again for each deposit the layout
// visits.
void TCRRptCashManageExec::RunDetailQueries()
{
    ReportTables().TableByName("CrDepositDetails").OpenWithSQL(kCrRptCashManageDetailSql);
}

std::vector<TQorPublishedProperty> TCRRptCashManageExec::PublishedProperties() const
{
    const qor::StringList& screen = OutputOptions.ScreenValues;
    // Ranges are formatted from the typed criteria, while types, users and sort order use the
    // dialog's display text. A Reconciled choice of "All" restricts nothing and prints as blank.
    const TCRCMWSearchCriteria& c = criteria_;
    return {
        {"Deposit_Number_Range",
         TQorReportFilters::FormatRange(cmNumberText(c.BeginDepositNbr), cmNumberText(c.EndDepositNbr))},
        {"Deposit_Date_Range",
         TQorReportFilters::FormatRange(DateToDisplay(c.BeginDepositDate), DateToDisplay(c.EndDepositDate))},
        {"Bank_Range", TQorReportFilters::FormatRange(c.BeginBank, c.EndBank)},
        {"Bank_Account_Range", TQorReportFilters::FormatRange(c.BeginBankAcnt, c.EndBankAcnt)},
        {"Types", qor::Trimmed(screen.value("TYPENAMES"))},
        {"Reconciled", c.Reconciled == "All" ? std::string() : c.Reconciled},
        {"Users", qor::Trimmed(screen.value("USERNAMES"))},
        {"Order_By", qor::Trimmed(OutputOptions.OrderByCaptions)},
    };
}

void RegisterCRCashManagementReportRunner()
{
    RegisterReportRunnerClass<TCRRptCashManageExec>(kCrRptCashManageKey);
}
