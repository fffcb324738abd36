#!/usr/bin/env bash
# Grabs the README's pictures of the program's windows. The window tests
# build their own embedded databases with the tests' fixture data (a chart
# with a fiscal cycle, banks, the code tables, payers) and save a picture of
# each window; the first-day test saves every window of a new user's day, on
# the database it makes through the program itself; this script runs them
# (under Xvfb when it is installed, else on Qt's offscreen platform) and
# copies the chosen pictures, and all of the first day's, to docs/screens.
# No fixture data is ever part of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
pictures=(
  cr_main_window_first_run cr_start_page
  welcome_dialog new_database_wizard_page1 login_dialog
  CrDepartmentsToolWindowList CrPaymentMethodsToolWindow
  CrReportingCategoriesToolWindow CrCustomerCategoriesToolWindow
  CRMCWDetailFrame CRMTWToolSummaryCodeAddForm bbBankAccountFundsForm
  CrSummaryCodesToolWindow BBBanksToolWindow
  ReportSelection ReportPreferencesPanel report_email_preferences
  CrPayerWindow CrPayerWindowDetail
  CrCashManagementList CrCashManagementDetailReceipts CrCashManagementDetailLedger CrCashManagementDetailTransmittal CrTransmittalReconciliation
  CrTransmittalReceiveTool
  cr_transaction_codes_window cr_transaction_codes_list cr_copy_transaction_codes
  CrQuickCodesToolWindowList
  CRMRWNSFVoidReasonForm CRMRWNSFVoidReasonFormReadOnly
  CRMRWDetailFrameEntered
  CrRCTFormView CrRCTFormNew CRReasonCodeAddForm
  CRMRWQuickSearchForm CRMRWListViewForm
  CRMRWPayerFrame CRMRWDetailFrame CRMRWDetailFrameNotes CRMRWDetailFrameGLPreview CRMRWDetailFrameDepositInfo
  CRMRWAmountRcvdForm CRMRWTransWindowForm CRMRWTransWindowFormReturned
  CRClearChecksPromptForm
  cr_import_dosub_main cr_import_dosub_defaults cr_import_dosub_import cr_import_dosub_stats
  CRMRWFormList CRMRWFormNewReceipt CRMRWFormVoided CRMRWFormSecondary
  cr_process_deposits_window cr_process_deposits_receipt cr_process_deposits_confirm
  CRPreferencesGeneralPanel CRPreferencesWorkstationPanel CRPreferencesAccountsPanel KYSPrefsSystemConfigPanel KYSPrefsReportMessagesPanel KYSPrefsOptionalMessagesPanel cr_preferences_dialog
  CrCTTForm CRCatFormIdle CRCatFormEntering
  CRReceiptFilterForm CRReceiptFilterFormSelection CRLedgerDistFilterForm CRBankDepositFilterForm CRCashDrawerReportFilterForm CRTransactionCodesFilterForm CRReasonCodeFilterForm CRBankRecReportFilterForm CRCMWFilterForm
  CRCatFormReturnSearch CRCatFormReturnReview
  CRCatFormNewReturnedReceipt CRCatFormNewReturnedReview
  CRRptCheckEndorsementAskForm
  dos_conversion_folder dos_conversion_export dos_conversion_reading dos_conversion_banks dos_conversion_accounts dos_conversion_progress dos_conversion_statistics
  CrBRTFormStart CrBRTFormStartResume CrBRTFormBank CrBRTOldChecksQuestion CrBRTFormReconcileRed CrBRTFormReconcileGreen CrBRTFormGL CrBRTFormSummary CrBRTLockWarning
)
run=()
if command -v xvfb-run >/dev/null 2>&1; then
  run=(xvfb-run -a)
  export QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
(cd build && "${run[@]}" ctest -j"$(nproc)" -R '^(cr_|kys_|mainform_tests|reports_tests|first_day_tests)' --output-on-failure >/dev/null) || true
mkdir -p docs/screens
for p in "${pictures[@]}"; do
  if [[ -f build/screens/$p.png ]]; then
    cp "build/screens/$p.png" docs/screens/
  else
    echo "no picture $p (its window test did not save one)" >&2
  fi
done
# Every window the first-day test opens, as it pictured them.
day=(build/screens/first_day_*.png)
if [[ -f ${day[0]} ]]; then
  cp "${day[@]}" docs/screens/
else
  echo "no pictures of the first day (the first-day test did not run)" >&2
fi
