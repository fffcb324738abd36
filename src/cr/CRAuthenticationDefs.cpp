/*
 * Answers each cash-receipts permission question by asking UserHasRight for a fixed right name.
 * Nothing is kept between calls, so each call asks again. Three names come from the RightName
 * functions, which gives the test and the callers that need the string one shared spelling; the
 * other names stand in their tests.
 */
#include "CRAuthenticationDefs.h"

#include "KYSUserRights.h"

bool UserCanAddReceipts()
{
    return UserHasRight("cr_add_receipts");
}
bool UserCanEditReceipts()
{
    return UserHasRight(RightNameEditReceipts());
}
bool UserCanVoidReceipts()
{
    return UserHasRight("cr_void_receipts");
}
bool UserCanPrintReceipts()
{
    return UserHasRight("cr_print_receipts");
}
bool UserCanReturnReceipts()
{
    return UserHasRight("cr_return_receipts");
}
bool UserCanProcessDeposits()
{
    return UserHasRight(RightNameProcessDeposits());
}
bool UserCanProcessTransmittals()
{
    return UserHasRight("cr_process_transmittals");
}
bool UserCanReceiveTransmittals()
{
    // The right is named reconcile, not receive, and the lookup goes by this string, so it must
    // not be adapted to the function's name.
    return UserHasRight("cr_reconcile_transmittal");
}
bool UserCanVoidTransmittals()
{
    return UserHasRight("cr_void_transmittal");
}
bool UserCanVoidDeposits()
{
    return UserHasRight("cr_void_deposits");
}
bool UserCanManageCash()
{
    return UserHasRight("cr_cash_management");
}
bool UserCanAdjustCash()
{
    return UserHasRight("cr_cash_adjustments");
}
bool UserCanTransferCash()
{
    return UserHasRight("cr_transfer_cash");
}
bool UserCanManageBankRec()
{
    return UserHasRight("cr_manage_bankrec");
}
bool UserCanManageCustomers()
{
    return UserHasRight("cr_manage_customers");
}
bool UserCanManageTranCodes()
{
    return UserHasRight("cr_manage_trancode");
}
bool UserCanEditTools()
{
    return UserHasRight("cr_edit_tools");
}
bool UserCanRefreshReceipts()
{
    return UserHasRight("cr_refresh_receipts");
}
bool UserCanSetup()
{
    return UserHasRight("cr_setup");
}
bool UserCanViewReports()
{
    return UserHasRight(RightNameViewReports());
}
bool UserCanEditReports()
{
    return UserHasRight("cr_edit_reports");
}
bool UserCanCustomizeReports()
{
    return UserHasRight("cr_customize_reports");
}
bool UserCanCopyReports()
{
    return UserHasRight("cr_copyrpt_setup");
}
bool UserCanImportUB()
{
    return UserHasRight("cr_import_ub");
}

bool UserCanUseReceipts()
{
    // One right is enough, and the later ones are asked only when the earlier ones fail. The edit
    // and return rights do not count here.
    return UserCanAddReceipts() || UserCanPrintReceipts() || UserCanVoidReceipts();
}

const char* RightNameViewReports()
{
    // A string literal lives as long as the program, so callers may keep the pointer and must not
    // free it.
    return "cr_view_reports";
}

const char* RightNameEditReceipts()
{
    return "cr_edit_receipts";
}

const char* RightNameProcessDeposits()
{
    return "cr_process_deposits";
}
