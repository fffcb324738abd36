#pragma once
// The captions of the four ledger-account parts for the ledger flavour of the
// open database ("SL" school ledgers, "PS" private sector). An empty caption
// means the window keeps its own default ("Fund:", "Department:", ...).
// The field names are those under which reports receive the captions.
#include <memory>
#include <string>

namespace KYDao {
class TStorage;
}

class TKYSAccountLabels {
public:
    // All captions empty, then configured from the first GL_CHT_OPTIONS row.
    explicit TKYSAccountLabels(KYDao::TStorage& storage);

    std::string ShortFundCaption, ShortDepartmentCaption, ShortAccountCaption, ShortSubAccountCaption;
    std::string ShortFundCaptionWithColon, ShortDepartmentCaptionWithColon, ShortAccountCaptionWithColon,
        ShortSubAccountCaptionWithColon;
    std::string LongFundCaption, LongDepartmentCaption, LongAccountCaption, LongSubAccountCaption;
    std::string LongFundCaptionWithColon, LongDepartmentCaptionWithColon, LongAccountCaptionWithColon,
        LongSubAccountCaptionWithColon;
    std::string FundsListTitle, ActivitiesListTitle, AccountsListTitle;
    std::string ManageFundsCaption, ManageActivitiesCaption, ManageAccountsCaption;
    std::string FundEquityActivityCaption, FundEquityAccountCaption, FundEquitySubaccountCaption;

private:
    void ConfigureSchoolLedger();
    void ConfigurePrivateSector();
};

// The labels of the open database; null while none is open. The suite main
// window opens them after the storage and closes them at Close.
TKYSAccountLabels* KYSAccountLabels();
void OpenKYSAccountLabels(KYDao::TStorage& storage);
void CloseKYSAccountLabels();
