/*
 * Runs the deposit slip procedure for one bank account, with the bank details passed to the
 * template through FilterInfo. Both ways in, the filter dialog and PrintForDeposit, fill
 * OutputOptions, and AssignQueryParams turns that into the query and the FilterInfo row.
 * OutputOptions must therefore be complete before Preview starts.
 */
#include "CRRptDepositSlipExec.h"

#include "QorReportPreferencesPanelUnit.h"

using namespace qor::reports;

TCRRptDepositSlipExec::TCRRptDepositSlipExec(std::string templateFile) : TCRRptCountedExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_depositslip_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = "Banks";
    // AssignQueryParams posts its values in this order. A longer value is cut, so a routing number
    // keeps its first nine characters.
    DefineFilterInfo({{"BankName", 30}, {"BankAccountCode", 30}, {"BankRoutingNbr", 9}, {"BankAccountNbr", 50}});
}

bool TCRRptDepositSlipExec::TakeFilterChoices()
{
    // Leaves OutputOptions just as PrintForDeposit has set them.
    if (SkipFilterForm) return true;
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    return RunDepositSlipFilterDialog(InputOptions, OutputOptions);
}

void TCRRptDepositSlipExec::AssignQueryParams()
{
    TCRRptCountedExec::AssignQueryParams();
    // The count and the rows of one run post one row.
    if (CountFlag() == "n")
        PostFilterInfo({OutputOptions.SlipBankName, OutputOptions.SlipAccountCode, OutputOptions.SlipRoutingNumber,
                        OutputOptions.SlipAccountNumber});
    PrintDirect = OutputOptions.ToPrinter;
    // Count and fetch differ only in this flag; both use the same where clause, so the count fits
    // the rows that follow.
    QueryParams().Set("CountOnlyYn", CountFlag());
    QueryParams().Set("WhereSQL", OutputOptions.Criteria.WhereClause());
}

void TCRRptDepositSlipExec::PrintForDeposit(int depositKey, const std::string& bankName,
                                            const std::string& bankAccountCode, const std::string& routingNumber,
                                            const std::string& bankAccountNumber)
{
    // Choices of an earlier run are dropped first, or they would narrow the deposit's receipts.
    OutputOptions.Criteria.Clear();
    OutputOptions.Criteria.DepositKeys = std::to_string(depositKey);
    OutputOptions.SlipBankName = bankName;
    OutputOptions.SlipAccountCode = bankAccountCode;
    OutputOptions.SlipRoutingNumber = routingNumber;
    OutputOptions.SlipAccountNumber = bankAccountNumber;
    // Stays set afterwards, so later runs of this object skip the dialog too.
    SkipFilterForm = true;
    OutputOptions.ToPrinter = TQORReportPreferences::PrintsDirectly("FormandReports");
    if (TakeFilterChoices()) Preview();
}

std::vector<TQorPublishedProperty> TCRRptDepositSlipExec::PublishedProperties() const
{
    const qor::StringList& s = OutputOptions.ScreenValues;
    return {{"Bank_Account", ScreenValue(s, "CBBANKACCOUNT")},
            {"Payment_Method", ScreenValue(s, "CBPAYMETHOD")},
            {"Receipt_Date_Range", ScreenRange(s, "EDTBEGINTRANSDATE", "EDTENDTRANSDATE")},
            {"Departments", ScreenValue(s, "DEPARTMENTNAMES")},
            {"Status", ScreenValue(s, "STATUSNAMES")}};
}
