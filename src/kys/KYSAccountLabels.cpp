/*
 * Keeps one set of ledger captions for the open database, chosen by the ledger flavor in the chart
 * options. Opening replaces the set and closing destroys it, so a pointer taken earlier must not
 * be used after either. A flavor other than the two tested, or an empty options table, leaves
 * every caption empty.
 */
#include "KYSAccountLabels.h"

#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_StorageLookups.h"

namespace {

std::unique_ptr<TKYSAccountLabels>& accountLabels()
{
    static std::unique_ptr<TKYSAccountLabels> labels;
    return labels;
}

}  // namespace

TKYSAccountLabels::TKYSAccountLabels(KYDao::TStorage& storage)
{
    TGlChtOptions& options = storage.LoadAllGlChtOptions();
    if (options.Count() == 0) return;
    const std::string flavor = options.ModelAt(0)->LedgerFlavor();
    if (flavor == "SL")
        ConfigureSchoolLedger();
    else if (flavor == "PS")
        ConfigurePrivateSector();
}

// Leaves FundsListTitle and ManageFundsCaption empty, so the windows keep their own fund wording.
void TKYSAccountLabels::ConfigureSchoolLedger()
{
    ShortFundCaption = "Fund";
    ShortDepartmentCaption = "Function";
    ShortAccountCaption = "Trans+Obj";
    ShortSubAccountCaption = "ESP Obj";
    ShortFundCaptionWithColon = "Fund:";
    ShortDepartmentCaptionWithColon = "Function:";
    ShortAccountCaptionWithColon = "Trans+Obj:";
    ShortSubAccountCaptionWithColon = "ESP Obj:";
    LongFundCaption = "Fund Code";
    LongDepartmentCaption = "Function Code";
    LongAccountCaption = "Transaction/Object Code";
    LongSubAccountCaption = "ESP Object Code";
    LongFundCaptionWithColon = "Fund Code:";
    LongDepartmentCaptionWithColon = "Function Code:";
    // Holds a line break and differs from LongAccountCaption, so the colon captions cannot be made
    // by appending a colon.
    LongAccountCaptionWithColon = "Transaction + \r\nMajor Class/Object Code:";
    LongSubAccountCaptionWithColon = "ESP Object Code:";
    ActivitiesListTitle = "Functions Master List";
    AccountsListTitle = "Transaction/Object Code Master List";
    ManageActivitiesCaption = "Manage Functions";
    ManageAccountsCaption = "Manage Transaction + Class/Object";
    FundEquityActivityCaption = "Fund Equity Function Code:";
    FundEquityAccountCaption = "Fund Equity Trans+Obj Code:";
    FundEquitySubaccountCaption = "Fund Equity ESP Object Code:";
}

void TKYSAccountLabels::ConfigurePrivateSector()
{
    ShortFundCaption = "Company";
    ShortFundCaptionWithColon = "Cmpy:";
    LongFundCaption = "Company Code";
    LongFundCaptionWithColon = "Company Code:";
    FundsListTitle = "Companies Master List";
    ManageFundsCaption = "Manage Companies";
}

TKYSAccountLabels* KYSAccountLabels()
{
    return accountLabels().get();
}

void OpenKYSAccountLabels(KYDao::TStorage& storage)
{
    // The new set is fully built before the old one is destroyed; if its constructor throws, the
    // old labels stay in place.
    accountLabels() = std::make_unique<TKYSAccountLabels>(storage);
}

void CloseKYSAccountLabels()
{
    accountLabels().reset();
}
