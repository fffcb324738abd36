#pragma once
// Switches every data control of a window between view mode (tinted,
// read-only or disabled, but readable) and edit mode, blanks every data
// control, switches push buttons, and switches a grid table view between
// editing and browsing. Every detail window owns one. Control kinds are
// told apart by QorControlKinds.h.
#include <QColor>

class IQorEditOptionsView;
class QWidget;

class TQorSetControlEditMode {
public:
    TQorSetControlEditMode();

    // edit true: edit mode. With visibleOnly an invisible control is skipped
    // with its children.
    void SwitchControls(QWidget* control, bool edit, bool visibleOnly = false) const;
    void BlankControls(QWidget* control) const;
    void SwitchButtons(QWidget* control, bool enabled) const;
    void SwitchGridView(IQorEditOptionsView& tableView, bool edit, bool allowInsert, bool allowDelete) const;

    QColor ViewColor;
    QColor EditColor;
};
