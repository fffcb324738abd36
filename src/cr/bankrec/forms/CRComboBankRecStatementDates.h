#pragma once
// The statement dates of the reconciliations of one bank account, newest
// first, one entry per date with the status of the first reconciliation
// read for it; the bank reconciliation report's filter chooses from it.
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class QWidget;
class TIncComboItems;

class TCrComboConfigureBankRecStatementDates : public TKysComboConfigure {
public:
    TCrComboConfigureBankRecStatementDates();
    // Does nothing beyond the base set-up unless the control is a TIncCombo.
    void SetUpCombo(const std::string& bankAccountCode, QWidget* control);
    // Rows "date;status" and keys "date"; `items` may be null.
    static void FillStatementDates(const std::string& bankAccountCode, TIncComboItems* items,
                                   std::vector<std::string>& keys);
};

// The one configurator of the program.
TCrComboConfigureBankRecStatementDates& CrBankRecStatementDatesConfigure();
