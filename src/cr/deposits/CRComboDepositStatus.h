#pragma once
// The deposit-status combos and list filters: the thirteen deposit statuses
// in their fixed order, captions shown and status codes as keys, after an
// "All" entry (key "b") on combos when the configurator is made with it.
// The statuses are constants, so no table event concerns them.
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;

class TCrComboConfigureDepositStatus : public TKysComboConfigure {
public:
    explicit TCrComboConfigureDepositStatus(bool withAll) : withAll_(withAll) {}
    // Preselects the first entry ("All" when listed).
    void SetUpCombo(TIncCombo& combo);
    // The captions and keys of a list-box filter (never with "All").
    void SetUpFilterList(std::vector<std::string>& itemTexts, std::vector<std::string>& itemKeys);
    bool WithAll() const { return withAll_; }

private:
    bool withAll_;
};

// The process-wide configurator, with "All".
TCrComboConfigureDepositStatus& CrDepositStatusConfigure();
