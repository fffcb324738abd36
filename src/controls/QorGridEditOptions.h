#pragma once
// The edit options of a grid table view as one value, so that a window can
// switch its grid to view mode and later give it back exactly the options it
// had. The grid view implements IQorEditOptionsView; the edit-mode switcher
// and the grid helpers talk to that interface only.

// When the grid shows the button of a cell editor (combo arrow, ellipsis).
enum class TQorShowEditButtons { Never, ForFocusedRecord, Always };

struct TQorGridEditOptions {
    TQorShowEditButtons showEditButtons = TQorShowEditButtons::ForFocusedRecord;
    bool immediateEditor = true;    // typing into a cell starts the editor
    bool alwaysShowEditor = false;  // the focused cell keeps its editor open
    bool appending = true;          // rows may be appended at the end
    bool cancelOnExit = true;       // leaving an untouched new row drops it
    bool deleting = true;
    bool editing = true;
    bool inserting = true;
    bool newItemRowVisible = false;  // the empty row for typing a new item
    bool cellSelect = true;          // the focus moves by cell, not by row

    bool operator==(const TQorGridEditOptions&) const = default;

    // Everything off: what a grid in view mode carries.
    static TQorGridEditOptions ViewOnly()
    {
        TQorGridEditOptions o;
        o.showEditButtons = TQorShowEditButtons::Never;
        o.immediateEditor = o.alwaysShowEditor = o.appending = o.cancelOnExit = false;
        o.deleting = o.editing = o.inserting = o.newItemRowVisible = o.cellSelect = false;
        return o;
    }
};

class IQorEditOptionsView {
public:
    virtual ~IQorEditOptionsView() = default;
    virtual TQorGridEditOptions EditOptions() const = 0;
    virtual void SetEditOptions(const TQorGridEditOptions& options) = 0;
};
