/*
 * Opens the filter dialogs on behalf of windows that reach them through hooks. Each function
 * builds an input record with report mode off, points the output record at the caller's criteria
 * and runs the dialog, which fills the criteria only when the clerk presses OK. A false result
 * therefore means the criteria are as the caller left them. RegisterCRFilterDialogs has to run
 * before a window can reach these functions by hook.
 */
#include "CRFilterDialogs.h"

#include "CRCMWFilterFrm.h"
#include "CRCMWQuickSearchFrm.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMTWFrm.h"
#include "CRReceiptFilterFrm.h"
#include "CRTransactionCodesFilterFrm.h"
#include "CrPDWQuickSearchFrm.h"

bool RunReceiptsWindowFilter(TCRMRWSearchCriteria& criteria, int32_t paymentMethodKey, TCrReceiptStatusEnum status)
{
    TReceiptInputOptions input;
    input.ReportMode = false;
    input.ShowOrderPage = false;
    // Only -1 to -3 select a group of payment methods in the form. A key of zero or more is not
    // passed on, so PayMethodGroup keeps its default.
    if (paymentMethodKey < 0) input.PayMethodGroup = paymentMethodKey;
    input.PresetStatus1 = status;
    input.PresetDefaultDepartment = true;
    TReceiptOutputOptions output;
    output.Criteria = &criteria;
    if (!RunReceiptFilterDialog(input, output)) return false;
    // The form sets ReceiptStatus to esAll while filling the criteria, so the single status can
    // only be stored after the dialog returns.
    criteria.ReceiptStatus = output.SingleStatus;
    return true;
}

bool RunProcessDepositsFilter(TCRMRWSearchCriteria& criteria)
{
    TReceiptInputOptions input;
    input.ReportMode = false;
    input.ShowOrderPage = false;
    input.ShowFiscalYear = true;
    input.PresetStatus1 = TCrReceiptStatusEnum::esNotDeposited;
    input.PresetDefaultDepartment = true;
    // The list is disabled and hidden, yet its checked keys still go into StatusList.
    input.StatusReadOnly = true;
    input.ShowStatus = false;
    input.OnePaymentCode = true;
    TReceiptOutputOptions output;
    output.Criteria = &criteria;
    return RunReceiptFilterDialog(input, output);
}

bool RunTransactionCodesWindowFilter(TCRMTWSearchCriteria& criteria)
{
    TCRTransactionCodesInputOptions input;
    input.ReportMode = false;
    TCRTransactionCodesOutputOptions output;
    output.Criteria = &criteria;
    return RunTransactionCodeFilterDialog(input, output);
}

bool RunCashManagementWindowFilter(TCRCMWSearchCriteria& criteria)
{
    TCRCMWInputOptions input;
    input.ReportMode = false;
    TCRCMWOutputOptions output;
    output.Criteria = &criteria;
    return RunCashManagementFilterDialog(input, output);
}

void RegisterCRFilterDialogs()
{
    CrReceiptFilterDialogHook() = RunReceiptsWindowFilter;
    CrTranCodeFilterDialogHook() = RunTransactionCodesWindowFilter;
    CrProcessDepositsFilterDialogHook() = RunProcessDepositsFilter;
    CrCashManagementFilterDialogHook() = RunCashManagementWindowFilter;
}
