/*
 * Holds the count flag and the filter helpers shared by the deposit-side runners, and makes those
 * runners known to the report dispatcher. A runner's AssignQueryParams reads the flag, so the same
 * procedure can be asked first for a count and then for the rows. Fixed documents go another way:
 * a runner is built for the one call, prints and is destroyed when the call ends.
 */
#include "CRRptDepositCommon.h"

#include "CRRptBankDepositExec.h"
#include "CRRptCashDrawerExec.h"
#include "CRRptCheckEndorsementExec.h"
#include "CRRptDepositSlipExec.h"
#include "CRRptTransactionSummaryExec.h"
#include "CRReportDispatch.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorReportFilters.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

TCRRptCountedExec::TCRRptCountedExec(std::string templateFile) : TCRRptMainCommonExec(std::move(templateFile))
{
    CountField = "NbrofRecords";
}

int TCRRptCountedExec::CountReportRecords()
{
    // The flag must be set before the base counts, since the parameters are taken from it. The
    // local object puts it back to "n" even when the count throws; otherwise the next fetch would
    // ask for a count instead of rows.
    countFlag_ = "y";
    struct Back {
        std::string& flag;
        ~Back() { flag = "n"; }
    } back{countFlag_};
    return TCRRptMainCommonExec::CountReportRecords();
}

void TCRRptCountedExec::DefineFilterInfo(std::initializer_list<std::pair<const char*, int>> fields)
{
    // Turns the literal names into strings for the base. The order given here is the order in
    // which PostFilterInfo expects its values.
    DefineFilterInfoFields(std::vector<std::pair<std::string, int>>(fields.begin(), fields.end()));
}

void TCRRptCountedExec::PostFilterInfo(std::vector<std::string> values)
{
    PostFilterInfoRow(values);
}

std::string TCRRptCountedExec::ScreenRange(const qor::StringList& screen, const char* begin, const char* end)
{
    // The arguments begin and end are keys into the screen values, not the values themselves.
    return TQorReportFilters::FormatRange(screen.value(begin), screen.value(end));
}

std::string TCRRptCountedExec::ScreenValue(const qor::StringList& screen, const char* key)
{
    return qor::Trimmed(screen.value(key));
}

void RegisterCRDepositReportRunners()
{
    RegisterReportRunnerClass<TCRRptTransactionSummaryExec>("CR_RPT_TRANSSMRY_EXEC");
    RegisterReportRunnerClass<TCRRptCheckEndorsementExec>(kCheckEndorsementRunnerKey);
    RegisterReportRunnerClass<TCRRptDepositSlipExec>("CR_RPT_DEPOSITSLIP_EXEC");
    RegisterReportRunnerClass<TCRRptBanksDepositExec>("CR_RPT_BANKDEPOSIT_EXEC");
    RegisterReportRunnerClass<TCRRptCashDrawerExec>("CR_RPT_CASHDRAWER_EXEC");
    RegisterFixedDocumentRunner("CR_RPT_DEPOSITSLIP_EXEC",
                                [](const std::string& templateFile, const TCRFixedDocumentCall& call) {
                                    TCRRptDepositSlipExec runner(templateFile);
                                    runner.PrintForDeposit(call.DepositKey, call.BankName, call.AccountCode,
                                                           call.RoutingNumber, call.AccountNumber);
                                    return true;
                                });
    // The printer is chosen before printing starts. An exception, for missing rights or a missing
    // printer, passes through to the caller, so true is returned only after PrintForReceipt has
    // come back normally.
    RegisterFixedDocumentRunner(kCheckEndorsementRunnerKey,
                                [](const std::string& templateFile, const TCRFixedDocumentCall& call) {
                                    TCRRptCheckEndorsementExec runner(templateFile);
                                    if (call.UseEndorsementPrinter) runner.UseEndorsementPrinter();
                                    runner.PrintForReceipt(call.ReceiptKey);
                                    return true;
                                });
}
