#include "CRRptBankDepositExec.h"

#include "CRMRWSearchCriteria.h"
#include "CrTypes.h"
#include "QorReportTemplates.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

std::string bdStatusKey(TCrReceiptStatusEnum status)
{
    return std::to_string(TCrConvertEnum::ReceiptStatusKey(status));
}

}  // namespace

TCRRptBanksDepositExec::TCRRptBanksDepositExec(std::string templateFile)
    : TCRRptCountedExec(std::move(templateFile))
{
    ProcedureName = "cr_rpt_bankdeposit_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = "Banks";
    DefineFilterInfo({{"Detail", 1}});
    ReportTables().AddTable("PayTypeTotals");
    ReportTables().AddTable("DepositDetail", &ReportPipeline());
}

bool TCRRptBanksDepositExec::TakeFilterChoices()
{
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    InputOptions.ShowDetailSummary = true;
    const std::string upperOptions = qor::UpperAscii(ExtraOptions);
    if (upperOptions.find("STATUSDEPOSIT") != std::string::npos) InputOptions.PresetDepositedStatuses = true;
    if (upperOptions.find("SHOWUSERLIST") != std::string::npos) InputOptions.ShowUsers = true;
    return RunBankDepositFilterDialog(InputOptions, OutputOptions);
}

void TCRRptBanksDepositExec::AssignQueryParams()
{
    TCRRptCountedExec::AssignQueryParams();
    if (CountFlag() == "n") PostFilterInfo({CrYN(OutputOptions.DetailChecked)});
    PrintDirect = OutputOptions.ToPrinter;
    QueryParams().Set("CountOnlyYn", CountFlag());
    QueryParams().Set("WhereSQL", OutputOptions.Criteria.WhereClause("cr_receipts"));
}

std::string TCRRptBanksDepositExec::PayTypeTotalsSQL() const
{
    // What each receipt put in the bank (paid less the change given back),
    // over the receipts the report counts (those with bank rows), so the
    // totals by payment type add up to the report's total.
    return std::string("Select Payment_Type_Descr, ") +
           "sum(coalesce(total_amount_paid, 0) - coalesce(change_due, 0)) as amount from cr_payment_types " +
           "join cr_receipts on cr_payment_types.cr_payment_type_id = cr_receipts.cr_payment_type_id where " +
           OutputOptions.Criteria.WhereClause("cr_receipts") +
           " and cr_receipts.cr_receipt_id in (select cr_receipt_id from cr_receipt_banks) " +
           "group by Payment_Type_Descr";
}

std::string TCRRptBanksDepositExec::DepositDetailSQL() const
{
    const TBankDepositSearchCriteria& criteria = OutputOptions.Criteria;
    // The receipt number as the receipts list shows it: the department's
    // prefix and seven digits.
    std::string sql = std::string("Select ") + " Deposit_Amt, Receipt_Num, Transaction_Date, Customer_Name " +
                      ", case when cr_receipts.receipt_num > 0 then coalesce((select p.dept_prefix from "
                      "cr_departments p where p.cr_dept_id = cr_receipts.cr_dept_id), '') || right('0000000' || "
                      "cr_receipts.receipt_num, 7) else '' end as UIReceiptNbr " +
                      " from cr_receipt_banks join cr_receipts on " +
                      "cr_receipt_banks.cr_receipt_id = cr_receipts.cr_receipt_id " +
                      "where cr_receipt_banks.bank_account_code = :bank_account_code ";
    const std::string receipts = criteria.ReceiptClause("cr_receipts");
    if (!qor::Trimmed(receipts).empty()) sql += " and (" + receipts + ") ";
    // Every receipt the account's row counts is listed: the returned and
    // imported receipts of the chosen statuses too. Voided receipts are
    // counted nowhere.
    sql += " and cr_receipt_status_code_id <> " + bdStatusKey(TCrReceiptStatusEnum::esVoided);
    // Integer keys only: anything else in the list is refused, never pasted.
    if (!qor::Trimmed(OutputOptions.DepartmentKeys).empty())
        sql += " and cr_receipts.cr_dept_id in (" + CrMrwKeyList(OutputOptions.DepartmentKeys, "department list") +
               ") ";
    sql += " order by cr_receipt_banks.cr_receipt_id, cr_receipt_banks.bank_id, cr_receipt_banks.bank_account_code";
    return sql;
}

void TCRRptBanksDepositExec::RunDetailQueries()
{
    ReportTables().TableByName("PayTypeTotals").OpenWithSQL(PayTypeTotalsSQL());
    ReportTables().TableByName("DepositDetail").OpenWithSQL(DepositDetailSQL());
}

std::vector<TQorPublishedProperty> TCRRptBanksDepositExec::PublishedProperties() const
{
    const qor::StringList& s = OutputOptions.ScreenValues;
    return {{"Transaction_Date_Range", ScreenRange(s, "EDTBEGINTRANSACTIONDATE", "EDTENDTRANSACTIONDATE")},
            {"Departments", ScreenValue(s, "DEPARTMENTNAMES")},
            {"Status", ScreenValue(s, "STATUSNAMES")},
            {"Users", ScreenValue(s, "USERNAMES")}};
}
