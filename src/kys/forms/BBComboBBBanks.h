#pragma once
// The bank combo: every bank by name (key: the bank's key as text). Read
// from the database it leaves out the "n/a" bank and banks keyed 0 or less;
// from the loaded rows it lists them all.
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;
class TIncComboItems;
class TQorGridView;

void FillBankItems(TIncComboItems* names, std::vector<std::string>* keys, bool useLoaded);

class TPrComboConfigureBanks : public TKysComboConfigure {
public:
    TPrComboConfigureBanks() : TKysComboConfigure("bb_banks") {}
    void SetUpCombo(TIncCombo& combo, bool useLoaded);
    void SetUpGridColumn(TQorGridView& view, int column, bool useLoaded);
};

TPrComboConfigureBanks& BBBanksConfigure();

// What every bank combo gets around and after its fill: a pick-from-list
// combo that may stay blank, with no add or validation strategy.
void BBPickListComboSetUp(TIncCombo& combo, const std::string& titleText, const std::string& colWidths, bool titles);
void BBPickListComboFinish(TIncCombo& combo);
// A grid column that picks one of the texts (no typing outside them).
void BBSetUpPickListColumn(TQorGridView& view, int column, const std::vector<std::string>& texts);
