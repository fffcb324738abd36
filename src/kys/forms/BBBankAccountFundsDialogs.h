#pragma once
// The two dialogs that edit the fund list of one bank account: "Cash Account
// Funds" from the banks window, and "Enter Bank Account Funds" when the
// cash-receipts rules find a bank account without funds. The caller owns
// the options and stores the list it gets back.
#include <string>

#include "BBBanks.h"

struct TBankFundFormOptions {
    // The cash-account dialog only: false shows the funds read-only with one "Close" button.
    bool Editable = true;
    // Fund codes with their descriptions, in code order without duplicates.
    TBBFundList Funds;
    // The add dialog only: the bank account shown.
    std::string BankAccountCode;
};

// On OK the grid's funds (rows without a code dropped) replace the options'
// list and the answer is true; otherwise the options stay as they were.
bool RunCashAccountFundsDialog(TBankFundFormOptions& options);
bool RunBankAccountFundsDialog(TBankFundFormOptions& options);
