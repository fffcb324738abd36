#pragma once
// The per-form registry that pairs every bindable screen of a form with
// every rules object it accepts, and drives refresh, read-back, validation,
// save and cancel for the whole form. Neither rules nor screens are owned.
#include <vector>

#include "QorBindToBRInterface.h"
#include "QorBusinessRules.h"

class QWidget;

class TQORBindingManager {
public:
    // False when the user refuses the rules' creation messages (not added).
    bool AttachRules(TQORCustomBindableBusinessRules* rules);
    void DetachRules(TQORCustomBindableBusinessRules* rules);
    void DetachAllRules();
    // Registers the control (when bindable) and, recursively, its children.
    void AttachUI(QWidget* control);
    void DetachUI(QWidget* control);
    void DetachAllUIs();
    void RefreshUIs();
    void PullControlValues();
    // False at the first rules object whose messages the user does not
    // accept; `skipCheckAll` only routes what the error lists hold.
    bool ValidateAll(bool skipCheckAll = false);
    void SaveAll();
    void PrepareCancelAll();

    const std::vector<TQORCustomBindableBusinessRules*>& Rules() const { return rules_; }
    const std::vector<IQorBindToBR*>& UIs() const { return uis_; }

private:
    std::vector<TQORCustomBindableBusinessRules*> rules_;
    std::vector<IQorBindToBR*> uis_;
};
