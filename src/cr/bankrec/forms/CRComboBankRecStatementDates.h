#pragma once
// The statement dates of the reconciliations of one bank account, newest
// first, one entry per date with the status of the first reconciliation
// read for it; the bank reconciliation report's filter chooses from it.
// A date typed another way ("06/30/2025" for "6/30/2025") is that
// statement's row when the box is left; any other text goes back.
#include <string>
#include <string_view>
#include <vector>

#include "KysComboConfigure.h"

class QWidget;
class TIncComboEngine;
class TIncComboItems;

class TCrComboConfigureBankRecStatementDates : public TKysComboConfigure {
public:
    TCrComboConfigureBankRecStatementDates();
    // Does nothing beyond the base set-up unless the control is a TIncCombo.
    void SetUpCombo(const std::string& bankAccountCode, QWidget* control);
    // Rows "date;status" and keys "date"; `items` may be null.
    static void FillStatementDates(const std::string& bankAccountCode, TIncComboItems* items,
                                   std::vector<std::string>& keys);
    // The row whose statement date is the date `text` gives, compared as
    // dates, not texts; -1 when the text is no date or none of the rows'.
    static int RowOfDate(const TIncComboEngine& combo, std::string_view text);
};

// The one configurator of the program.
TCrComboConfigureBankRecStatementDates& CrBankRecStatementDatesConfigure();
