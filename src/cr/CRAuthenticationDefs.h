#pragma once
// The cash-receipts rights: one test per right, so that windows and actions
// ask whether the user may do a thing without knowing the right names.
// Each answers false while no security module is open (UserHasRight).

bool UserCanAddReceipts();          // "cr_add_receipts"
bool UserCanEditReceipts();         // "cr_edit_receipts"
bool UserCanVoidReceipts();         // "cr_void_receipts"
bool UserCanPrintReceipts();        // "cr_print_receipts"
bool UserCanReturnReceipts();       // "cr_return_receipts"
bool UserCanProcessDeposits();      // "cr_process_deposits"
bool UserCanProcessTransmittals();  // "cr_process_transmittals"
bool UserCanReceiveTransmittals();  // "cr_reconcile_transmittal"
bool UserCanVoidTransmittals();     // "cr_void_transmittal"
bool UserCanVoidDeposits();         // "cr_void_deposits"
bool UserCanManageCash();           // "cr_cash_management"
bool UserCanAdjustCash();           // "cr_cash_adjustments"
bool UserCanTransferCash();         // "cr_transfer_cash"
bool UserCanManageBankRec();        // "cr_manage_bankrec"
bool UserCanManageCustomers();      // "cr_manage_customers"
bool UserCanManageTranCodes();      // "cr_manage_trancode"
bool UserCanEditTools();            // "cr_edit_tools"
bool UserCanRefreshReceipts();      // "cr_refresh_receipts"
bool UserCanSetup();                // "cr_setup"
bool UserCanViewReports();          // "cr_view_reports"
bool UserCanEditReports();          // "cr_edit_reports"
bool UserCanCustomizeReports();     // "cr_customize_reports"
bool UserCanCopyReports();          // "cr_copyrpt_setup"
bool UserCanImportUB();             // "cr_import_ub"

// May add, print or void receipts (asked in this order): the receipts
// window's permit.
bool UserCanUseReceipts();

// Right names for callers that need the name itself.
const char* RightNameViewReports();      // the main window's minimum right
const char* RightNameEditReceipts();     // users listed by a bank-deposit report filter
const char* RightNameProcessDeposits();  // users listed by the cash-management filter
