#include "CRRptTransmittalExec.h"

#include "CRReportDispatch.h"
#include "QorApplicationExceptions.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportDispatch.h"
#include "QorReportPreferencesPanelUnit.h"
#include "QorRtmTables.h"
#include "QorText.h"
#include "StringList.h"

using namespace qor::reports;

// The main, count and bank statements take of each receipt only its part
// on the transmittal's own bank account: the distributions whose stored
// link names the receipt's bank row of that account, the row they were sent
// on. A receipt split over several accounts goes out in one transmittal per
// account. The summary codes give the funds only: the account a code
// deposits to may have moved since the money was sent.
#define CR_TRANSMITTAL_OWN_PART                                                        \
    "  join cr_receipt_banks rb on rb.cr_receipts_banks_id = rdd.cr_receipts_banks_id" \
    "    and rb.bank_id = d.bank_id and rb.bank_account_code = d.bank_account_code"

const char* const kCrTransmittalMainSQL =
    "select dept.dept_name, dept.receipt_caption, d.cr_deposit_id, d.cr_deposit_date, sub.fund_code, "
    "f.description, sum(rdd.amount) from cr_deposits d"
    "  join cr_departments dept on d.cr_dept_id = dept.cr_dept_id"
    "  join cr_deposit_details dd on dd.cr_deposit_id = d.cr_deposit_id"
    "  join cr_receipts r on r.cr_receipt_id = dd.cr_receipt_id"
    "  join cr_receipt_details rd on rd.cr_receipt_id = r.cr_receipt_id"
    "  join cr_receipt_detail_dists rdd on rdd.cr_receipt_detail_id = rd.cr_receipt_detail_id" CR_TRANSMITTAL_OWN_PART
    "  join cr_summary_codes s on s.cr_summary_id = rdd.cr_summary_id"
    "  join gl_cht_subaccounts sub on sub.fund_code = s.debit_fund_code"
    "    and sub.activity_code = s.debit_activity_code"
    "    and sub.account_code = s.debit_account_code"
    "    and sub.subaccount_code = s.debit_subaccount_code"
    "  join gl_cht_funds f on sub.fund_code = f.fund_code"
    "  where d.cr_deposit_id = :cr_deposit_id"
    " group by dept.dept_name, dept.receipt_caption, d.cr_deposit_id, d.cr_deposit_date, sub.fund_code, "
    "f.description";

const char* const kCrTransmittalCountSQL =
    "select count(*) from cr_deposits d"
    "  join cr_departments dept on d.cr_dept_id = dept.cr_dept_id"
    "  join cr_deposit_details dd on dd.cr_deposit_id = d.cr_deposit_id"
    "  join cr_receipts r on r.cr_receipt_id = dd.cr_receipt_id"
    "  join cr_receipt_details rd on rd.cr_receipt_id = r.cr_receipt_id"
    "  join cr_receipt_detail_dists rdd on rdd.cr_receipt_detail_id = rd.cr_receipt_detail_id" CR_TRANSMITTAL_OWN_PART
    "  join cr_summary_codes s on s.cr_summary_id = rdd.cr_summary_id"
    "  join gl_cht_subaccounts sub on sub.fund_code = s.debit_fund_code"
    "    and sub.activity_code = s.debit_activity_code"
    "    and sub.account_code = s.debit_account_code"
    "    and sub.subaccount_code = s.debit_subaccount_code"
    "  join gl_cht_funds f on sub.fund_code = f.fund_code"
    "  where d.cr_deposit_id = :cr_deposit_id ";

// The bank account is the transmittal's own, not the one its receipts'
// summary codes name today.
const char* const kCrTransmittalBankTotalsSQL =
    "select d.bank_account_code, bb.name, sum(rdd.amount) from cr_deposits d"
    "  join cr_deposit_details dd on dd.cr_deposit_id = d.cr_deposit_id"
    "  join cr_receipts r on r.cr_receipt_id = dd.cr_receipt_id"
    "  join cr_receipt_details rd on rd.cr_receipt_id = r.cr_receipt_id"
    "  join cr_receipt_detail_dists rdd on rdd.cr_receipt_detail_id = rd.cr_receipt_detail_id" CR_TRANSMITTAL_OWN_PART
    "  join bb_banks bb on d.bank_id = bb.bank_id"
    "  where d.cr_deposit_id = :cr_deposit_id group by d.bank_account_code, bb.name";

#undef CR_TRANSMITTAL_OWN_PART

const char* const kCrTransmittalTransmitValuesSQL = "select * from cr_rpt_transmit_values(:Cr_Deposit_ID)";

const char* const kCrTransmittalReconcileValuesSQL =
    "select sum(total_cash) as cashamt, sum(total_checks) as checkamt, sum(total_credit_card) as creditcard, "
    "sum(total_cash + total_checks + total_credit_card) as totalamt"
    "  from cr_deposit_rec_transmittals"
    "  where cr_deposit_id = :cr_deposit_id ";

TCRRptTransmittalExec::TCRRptTransmittalExec(std::string templateFile) : TCRRptMainCommonExec(std::move(templateFile))
{
    OwnMainSQL = kCrTransmittalMainSQL;
    OwnCountSQL = kCrTransmittalCountSQL;
    ProcedureParams = ":cr_deposit_id";
    DataName = "Transmittals";
    CountField = "count(*)";
    // The three follow the main row's cr_deposit_id; every row of a run has
    // the same, so each statement runs once.
    for (const char* name : {"BankTotals", "TransmitValues", "ReconcileValues"})
        ReportTables().AddTable(name, &ReportPipeline());
}

bool TCRRptTransmittalExec::TakeFilterChoices()
{
    if (SkipFilterForm) return true;
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    return RunTransmittalFilterDialog(InputOptions, OutputOptions);
}

void TCRRptTransmittalExec::AssignQueryParams()
{
    TCRRptMainCommonExec::AssignQueryParams();
    PrintDirect = OutputOptions.ToPrinter;
    QueryParams().Set("cr_deposit_id", std::to_string(OutputOptions.DepositKey));
}

void TCRRptTransmittalExec::RunDetailQueries()
{
    // The tables take their key from the main data's first row, as an opened
    // data set stands on it: the templates print the sent and received
    // amounts beside the main rows, not only in sub-reports that move it.
    if (ReportPipeline().current() < 0 && ReportData().rowCount() > 0) ReportPipeline().setCurrent(0);
    ReportTables().TableByName("BankTotals").OpenWithSQL(kCrTransmittalBankTotalsSQL);
    ReportTables().TableByName("TransmitValues").OpenWithSQL(kCrTransmittalTransmitValuesSQL);
    ReportTables().TableByName("ReconcileValues").OpenWithSQL(kCrTransmittalReconcileValuesSQL);
}

void TCRRptTransmittalExec::PrintForDeposit(int depositKey)
{
    OutputOptions.DepositKey = depositKey;
    SkipFilterForm = true;
    OutputOptions.ToPrinter = TQORReportPreferences::PrintsDirectly("FormandReports");
    if (TakeFilterChoices()) Preview();
}

namespace {

constexpr const char* kCrTransmittalListSection = "Print Transmittal";
// Marks the list as seeded once, so a list the office emptied stays so.
constexpr const char* kCrTransmittalSeedSection = "ReportSeeds";
constexpr const char* kCrTransmittalSeedKey = "Print Transmittal";

}  // namespace

bool SeedTransmittalReportList()
{
    return SeedTaskListOnce(kCrTransmittalListSection, kCrTransmittalReportTemplate, kCrTransmittalSeedSection,
                            kCrTransmittalSeedKey);
}

void RegisterCRTransmittalReportRunner()
{
    RegisterReportRunnerClass<TCRRptTransmittalExec>(kCrRptTransmittalKey);
    RegisterFixedDocumentRunner(kCrRptTransmittalKey,
                                [](const std::string& templateFile, const TCRFixedDocumentCall& call) {
                                    TCRRptTransmittalExec runner(templateFile);
                                    runner.PrintForDeposit(call.DepositKey);
                                    return true;
                                });
}
