/*
 * Runs the reason code report: the filter dialog fills OutputOptions, and the procedure's where
 * text, the printer choice and the published captions are all read from there, so
 * TakeFilterChoices has to come before the other two.
 */
#include "CRRptReasonCodesExec.h"

#include "QorReportFilters.h"

using namespace qor::reports;

TCRRptReasonCodeExec::TCRRptReasonCodeExec(std::string templateFile) : TCrRptProcedureExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_reasoncode_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = "ReasonCode";
    SortFields = "Reason_Code_Name_Upper";
}

bool TCRRptReasonCodeExec::TakeFilterChoices()
{
    TCrRptProcedureExec::TakeFilterChoices();
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    return RunReasonCodeFilterDialog(InputOptions, OutputOptions);
}

void TCRRptReasonCodeExec::AssignQueryParams()
{
    TCrRptProcedureExec::AssignQueryParams();
    // The dialog's printer choice replaces whatever PrintDirect held until now.
    PrintDirect = OutputOptions.ToPrinter;
    BindProcedureParams({{"CountOnlyYn", CountFlag()}, {"WhereSQL", OutputOptions.WhereText}});
}

std::vector<TQorPublishedProperty> TCRRptReasonCodeExec::PublishedProperties() const
{
    return {
        {"Reason_Code_Range", TQorReportFilters::FormatRange(OutputOptions.BeginCode, OutputOptions.EndCode)},
        {"Active_Or_Inactive", OutputOptions.ActiveText},
    };
}
