#pragma once
// The cash-receipts main window's side of a list window in tests: it holds
// the mode (0 view, 1 edit, 2 new).
#include "QORBusinessRollupInterface.h"

namespace crtest {

class TCrMainWindowStandIn : public IQORBusinessRollupFormContext {
public:
    void SetRollupMode(int mode) override { Mode = mode; }
    int RollupMode() const override { return Mode; }
    void CancelTaskFormChanges() override {}
    void ApplyTaskFormChanges() override {}
    int Mode = 0;
};

}  // namespace crtest
