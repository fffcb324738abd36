#pragma once
// The funds combo of a bank account: the funds that may deposit into it
// (rows "fund;description", key the fund), and where it applies the
// account's own fund. No table event reaches it: its lists are read at each
// set-up.
#include <string>
#include <string_view>
#include <vector>

#include "BBBanks.h"
#include "KysComboConfigure.h"

class TIncCombo;
class TIncComboItems;

void FillOwnFundItem(TBBFundList* codesWithDescription, TIncComboItems* rows, std::vector<std::string>* keys,
                     std::string_view bankAccountCode);
void FillBankAccountFundItems(TBBFundList* codesWithDescription, TIncComboItems* rows, std::vector<std::string>* keys,
                              std::vector<std::string>* fundIds, std::string_view bankAccountCode, bool includeOwnFund);

class TBBComboConfigureBankAccountFunds : public TKysComboConfigure {
public:
    void SetUpCombo(TIncCombo& combo, std::string_view bankAccountCode, bool includeOwnFund, bool listFunds);
};

TBBComboConfigureBankAccountFunds& BBBankAccountFundsConfigure();
