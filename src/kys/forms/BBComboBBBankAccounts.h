#pragma once
// The bank-account combo: the codes of the active bank accounts ("y" only).
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;
class TIncComboItems;
class TQorGridView;

// A code with the key of its bank.
struct TBBCodeWithBank {
    std::string Code;
    int64_t BankId = 0;
};

void FillBankAccountItems(TIncComboItems* codes, std::vector<std::string>* bankKeys,
                          std::vector<TBBCodeWithBank>* codesWithBank, bool useLoaded);
void FillBankAccountsOfBank(TIncComboItems* codes, std::vector<std::string>* bankKeys, int64_t bankId);

class TPrComboConfigureBankAccounts : public TKysComboConfigure {
public:
    TPrComboConfigureBankAccounts() : TKysComboConfigure("bb_bank_accounts") {}
    void SetUpCombo(TIncCombo& combo, bool useLoaded);
    void SetUpGridColumnForBank(TQorGridView& view, int column, int64_t bankId);
};

TPrComboConfigureBankAccounts& BBBankAccountsConfigure();
