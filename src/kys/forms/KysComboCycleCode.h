#pragma once
// The combos of the ledger's fiscal cycles: every cycle, or only the cycles
// that funds use. Their lists are read at each set-up; no table event
// reaches them.
#include <string>
#include <vector>

#include "QorComboList.h"

class TIncCombo;

// Cycle descriptions and codes (a null list is skipped).
void FillCycleCodeLists(std::vector<std::string>* items, std::vector<std::string>* keys);
// The cycles of the funds in fund order, each once; a cycle without a row
// has an empty description.
void FillUsedCycleCodeLists(std::vector<std::string>& items, std::vector<std::string>& keys);

class TKYSComboConfigureCycleCode : public TQorComboConfigure {
public:
    explicit TKYSComboConfigureCycleCode(bool usedOnly) : usedOnly_(usedOnly) {}
    void SetUpCombo(TIncCombo& combo);
    bool UsedOnly() const { return usedOnly_; }

private:
    bool usedOnly_;
};

// All cycles; the cycles funds use.
TKYSComboConfigureCycleCode& KysCycleCodeConfigure();
TKYSComboConfigureCycleCode& KysUsedCycleCodeConfigure();
