/*
 * Runs the transaction code report and registers it together with the reason code report. The
 * filter dialog works on criteria_ through the pointer in OutputOptions; the where text and most
 * captions then come from criteria_ and the dialog's screen values. The detail table is set up in
 * the constructor and opened in RunDetailQueries.
 */
#include "CRRptTranCodeExec.h"

#include "CRRptReasonCodesExec.h"
#include "QorReportDispatch.h"
#include "QorReportFilters.h"
#include "QorRtmTables.h"
#include "QorText.h"

using namespace qor::reports;

TCRRptTranCodeCodeExec::TCRRptTranCodeCodeExec(std::string templateFile) : TCrRptProcedureExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_trancodes_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = "TranCodes";
    SortFields = "dep_name_upper, trans_code_upper";
    DefineFilterInfoFields({{"Detail", 1}});
    OutputOptions.Criteria = &criteria_;
    ReportTables().AddTable("TranCodeDetails", &ReportPipeline()).SetSkipWhenEmpty(false);
}

bool TCRRptTranCodeCodeExec::TakeFilterChoices()
{
    TCrRptProcedureExec::TakeFilterChoices();
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    InputOptions.ShowDetailSummary = true;
    // Set again before the dialog opens: OutputOptions is public, so its pointer may have changed
    // since the constructor, while the where text is always built from criteria_.
    OutputOptions.Criteria = &criteria_;
    return RunTransactionCodeFilterDialog(InputOptions, OutputOptions);
}

void TCRRptTranCodeCodeExec::AssignQueryParams()
{
    TCrRptProcedureExec::AssignQueryParams();
    // One value for the one field, Detail, defined in the constructor; the two lists must keep the
    // same length and order.
    PostFilterInfoRow({OutputOptions.DetailChecked ? "Y" : "N"});
    PrintDirect = OutputOptions.ToPrinter;
    // Departments are tested on the rows' own CR_DEPT_ID.
    BindProcedureParams({{"CountOnlyYn", CountFlag()}, {"WhereSQL", criteria_.WhereClause(false)}});
}

// Prepared once per run; each main row then only runs it again with its key.
void TCRRptTranCodeCodeExec::RunDetailQueries()
{
    // The name must be the one given to AddTable in the constructor.
    ReportTables().TableByName("TranCodeDetails").OpenWithSQL(kCrRptTranCodeDetailSql);
}

std::vector<TQorPublishedProperty> TCRRptTranCodeCodeExec::PublishedProperties() const
{
    const qor::StringList& screen = OutputOptions.ScreenValues;
    // A state that is neither Active nor Inactive publishes an empty text, so the report names no
    // limit.
    const char* active = criteria_.State == TCRMTWSearchCriteria::Active     ? "Active"
                         : criteria_.State == TCRMTWSearchCriteria::Inactive ? "Inactive"
                                                                             : "";
    return {
        {"Transaction_Code_Range", TQorReportFilters::FormatRange(criteria_.BeginCode, criteria_.EndCode)},
        {"Departments", screen.value("DEPARTMENTNAMES")},
        {"Summary_Codes", screen.value("SUMMARYCODENAMES")},
        {"Reporting_Categories", screen.value("REPORTINGCATNAMES")},
        {"Calculation_Types", screen.value("CALCTYPENAMES")},
        {"Active_Or_Inactive", active},
    };
}

void RegisterCRCodeListReportRunners()
{
    RegisterReportRunnerClass<TCRRptTranCodeCodeExec>(kCrRptTranCodeKey);
    RegisterReportRunnerClass<TCRRptReasonCodeExec>(kCrRptReasonCodeKey);
}
