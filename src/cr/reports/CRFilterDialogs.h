#pragma once
// The filter forms as the advanced search of the windows: the receipt
// filter of the receipts and process-deposits windows with their settings.
#include <cstdint>

#include "CrTypes.h"

class TCRMRWSearchCriteria;
class TCRMTWSearchCriteria;
class TCRCMWSearchCriteria;

// The receipts window: its payment-method key (when negative) and status
// preset; on OK the criteria hold the clerk's choice and ReceiptStatus the
// one status checked (esAll for none or several).
bool RunReceiptsWindowFilter(TCRMRWSearchCriteria& criteria, int32_t paymentMethodKey, TCrReceiptStatusEnum status);
// The process-deposits window: not-deposited receipts of one payment code,
// with the fiscal year asked.
bool RunProcessDepositsFilter(TCRMRWSearchCriteria& criteria);

// The transaction codes window: the transaction code filter without the
// report's choices; on OK the criteria hold the clerk's choice.
bool RunTransactionCodesWindowFilter(TCRMTWSearchCriteria& criteria);

// The cash management window: the cash management filter without the
// report's choices; on OK the criteria hold the clerk's choice.
bool RunCashManagementWindowFilter(TCRCMWSearchCriteria& criteria);

// Installs the advanced searches in the windows that call them by hook.
void RegisterCRFilterDialogs();
