#pragma once
// The kinds of control that the edit-mode switch, the blanking routine and
// the screen-contents routines tell apart, as one table. Several of our
// classes derive from one Qt class (every edit is a QLineEdit), so the table
// lists the most derived class first and the first match decides.
#include <vector>

class QWidget;

enum class TQorControlKind {
    None,
    EditGrid,         // TQORGrid
    QorRadioGroup,    // TQorRadioGroup
    Rollout,          // TJvRollout
    CxRadioGroup,     // TcxRadioGroup
    CxComboBox,       // TcxComboBox
    QorComboBox,      // TQORComboBox
    TestQorComboBox,  // TTestQORComboBox
    IncCombo,         // TIncCombo
    CurrencyEditV3,   // TQORTestCurrencyEditv3
    CurrencyEdit,     // TQORCurrencyEdit, TQORTestCurrencyEdit
    CalendarEdit,     // TQORCalendarEdit
    Edit,             // edit, mask edit, TJvEdit
    Memo,             // memo, TJvMemo
    RichEdit,         // rich edit
    QorCheckBox,      // TTestQorCheckBox, TTestQorCheckBoxv3
    QorRadioButton,   // TTestQorRadioButton, TTestQorRadioButtonv3
    CheckBox,         // check box
    RadioButton,      // radio button
    ListBox,          // list box
    PushButton,       // button, bitmap button, TQorButton
    Container,        // form, frame, page control, tab sheet
    Panel,            // panel, group box
};

struct TQorControlKindRow {
    TQorControlKind kind;
    const char* name;     // the kind as the rules name it
    const char* qtClass;  // the class it is here
    bool (*matches)(const QWidget*);
};

// The table, most derived class first.
const std::vector<TQorControlKindRow>& ControlKindTable();
// The kind of a control: the first row that matches; None for no row.
TQorControlKind ControlKindOf(const QWidget* control);
// Forms, frames, page controls, tab sheets, panels and group boxes: their
// children are walked.
bool IsContainerKind(TQorControlKind kind);
