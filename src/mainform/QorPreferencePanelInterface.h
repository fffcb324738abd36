#pragma once
// What the category dialogs (preferences, users and groups) ask of a panel
// docked in them. A panel that is not a TQorCategoryDetailPanelForm may
// implement it as well (a secondary form listed in the panel section).
class IQorPreferencePanel {
public:
    virtual ~IQorPreferencePanel() = default;
    // Writes the panel's values (OK and Apply).
    virtual void CommitPanel() = 0;
    // Cancel: the panel forgets its changes; nothing is written.
    virtual void CancelPanel() = 0;
    // Tab on the category tree: true when the panel took the focus.
    virtual bool FocusFirstPanelControl() = 0;
    // The panel has just been docked and shown.
    virtual void PanelShown() = 0;
    virtual bool ValidatePanelOnCancel() = 0;
    // True when the panel's values may be applied; a panel that refuses
    // tells the user why itself.
    virtual bool ValidatePanel() = 0;
};
