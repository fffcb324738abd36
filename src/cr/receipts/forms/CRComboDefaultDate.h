#pragma once
// The combo of how a new receipt's date is defaulted: the captions of the
// default-date codes with the codes ("b", "l", "t") as keys.
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;

class TCrComboConfigureDefaultDate : public TKysComboConfigure {
public:
    void SetUpCombo(TIncCombo& combo);
};

TCrComboConfigureDefaultDate& CrDefaultDateConfigure();

// Clears the given lists and adds, in the order of the codes, each code's
// caption to `items` and the code to `keys` (a null list is skipped).
void FillDefaultDateLists(std::vector<std::string>* items, std::vector<std::string>* keys);
