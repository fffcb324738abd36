#pragma once
// The status combo of the quick searches: "Active", "Inactive" and "All",
// each its own key, the first chosen.
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;

class TKysComboConfigureStatus : public TKysComboConfigure {
public:
    void SetUpCombo(TIncCombo& combo);
    static void LoadStatusItems(std::vector<std::string>& items);
};

TKysComboConfigureStatus& KysStatusConfigure();
