#pragma once
// The Edit menu's commands as a control takes them. A control whose text is
// kept by rules of its own (the incremental combo's chosen row) implements
// this, and the main window hands it each command instead of changing the
// edit's text behind those rules.
class IQorEditCommands {
public:
    virtual ~IQorEditCommands() = default;
    virtual void EditCut() = 0;
    virtual void EditCopy() = 0;
    virtual void EditPaste() = 0;
    // Deletes the selection.
    virtual void EditClear() = 0;
    virtual void EditSelectAll() = 0;
    // Takes the visit's edits back.
    virtual void EditUndo() = 0;
};
