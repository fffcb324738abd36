/*
 * Prints the receipts as drawer takings: the receipts procedure supplies the rows, and
 * RunDetailQueries adds a net amount column computed from the amount paid and the change due. The
 * filter dialog's choices become the procedure's condition and the FilterInfo flags. The
 * template's keywords can replace the default sort order.
 */
#include "CRRptCashDrawerExec.h"

#include "QorRtmTables.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

// Null stands for a missing column (index -1) as well as for a cell that holds no money value, so
// callers need one test for both.
const qor::Money* cashDrawerMoney(const TQorReportRowSet& rows, int row, int field)
{
    return field >= 0 ? std::get_if<qor::Money>(&rows.value(row, field)) : nullptr;
}

}  // namespace

TCRRptCashDrawerExec::TCRRptCashDrawerExec(std::string templateFile) : TCRRptCountedExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_receipts_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL, :trancodesql";
    DataName = "CashDrawer";
    SortFields = kCrCashDrawerOrder;
    // AssignQueryParams posts its values by position, so the order here and there must agree.
    DefineFilterInfo({{"SubTotalBy", 1}, {"TotalsOnly", 1}});
    // Declared for the templates that name it; it never gets rows.
    TQorReportRowSet& payments = ReportTables().AddMemoryTable("ReceiptPayments").Rows();
    payments = TQorReportRowSet();
    payments.addField("Cr_Receipt_ID", ReportFieldType::Integer);
    payments.addField("Check_Number", ReportFieldType::Text);
    payments.addField("Amount", ReportFieldType::Money);
}

bool TCRRptCashDrawerExec::TakeFilterChoices()
{
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    const bool accepted = RunCashDrawerFilterDialog(InputOptions, OutputOptions);
    // The options are upper-cased first, so the keyword matches in any letter case. The date order
    // replaces the one set by the constructor.
    if (qor::UpperAscii(ExtraOptions).find("ORDERBYDATE") != std::string::npos) SortFields = kCrCashDrawerDateOrder;
    return accepted;
}

void TCRRptCashDrawerExec::AssignQueryParams()
{
    TCRRptCountedExec::AssignQueryParams();
    // The flags are posted only on the run that fetches rows, not on a counting run.
    if (CountFlag() == "n")
        PostFilterInfo({CrYN(OutputOptions.SubTotalChecked), CrYN(OutputOptions.TotalsOnlyChecked)});
    PrintDirect = OutputOptions.ToPrinter;
    QueryParams().Set("CountOnlyYn", CountFlag());
    QueryParams().Set("WhereSQL", OutputOptions.Criteria.WhereClause());
    QueryParams().Set("trancodesql", "");
}

// The change a receipt gave back never reached the drawer.
void TCRRptCashDrawerExec::RunDetailQueries()
{
    TQorReportRowSet& rows = ReportData();
    // The column is already there when these rows were treated before; adding it twice is avoided.
    if (rows.fieldIndex(kCrCashDrawerNetField) >= 0) return;
    const int paid = rows.fieldIndex("TOTAL_AMOUNT_PAID");
    const int change = rows.fieldIndex("CHANGE_DUE");
    rows.addField(kCrCashDrawerNetField, ReportFieldType::Money);
    const int net = rows.fieldIndex(kCrCashDrawerNetField);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qor::Money* amount = cashDrawerMoney(rows, r, paid);
        // A row without an amount paid gets no net amount.
        if (!amount) continue;
        const qor::Money* given = cashDrawerMoney(rows, r, change);
        // With 50.00 paid and 7.50 change the net is 42.50; with no change value it is the full
        // 50.00.
        rows.setValue(r, net, given ? *amount - *given : *amount);
    }
}

std::vector<TQorPublishedProperty> TCRRptCashDrawerExec::PublishedProperties() const
{
    // The headings show what the dialog had on screen, not the SQL condition built from it.
    const qor::StringList& s = OutputOptions.ScreenValues;
    return {{"Payment_Method", ScreenValue(s, "CBPAYMETHOD")},
            {"Receipt_Date_Range", ScreenRange(s, "EDTBEGINTRANSDATE", "EDTENDTRANSDATE")},
            {"Departments", ScreenValue(s, "DEPARTMENTNAMES")},
            {"Status", ScreenValue(s, "STATUSNAMES")},
            {"Reporting_Categories", ScreenValue(s, "RCATNAMES")}};
}
