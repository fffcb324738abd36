#pragma once
// What a list/detail window tells the main window: its mode (0 view, 1 edit,
// 2 new; the main window holds it and enables its commands by it), and the
// save and cancel of a window docked as a task form, which the main window
// runs. The main window base implements it.
class IQORBusinessRollupFormContext {
public:
    virtual ~IQORBusinessRollupFormContext() = default;
    virtual void SetRollupMode(int mode) = 0;
    virtual int RollupMode() const = 0;
    virtual void CancelTaskFormChanges() = 0;
    virtual void ApplyTaskFormChanges() = 0;
};
