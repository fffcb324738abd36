/*
 * Sorts widgets into kinds by running them through an ordered table of type tests. ControlKindOf
 * takes the first row whose test passes, so the order of the rows is part of the logic, and
 * IsContainerKind then answers from the kind alone. The table is built once, on first use, and
 * shared by later calls.
 */
#include "QorControlKinds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QORCurrencyEdit.h"
#include "QORGrid.h"
#include "QorCxComboBox.h"
#include "QorCxRadioGroup.h"
#include "QorDecorations.h"
#include "QorRadioGroup.h"
#include "TestQORComboBox.h"
#include "TestQORCurrencyEdit.h"
#include "TestQorCheckBox.h"
#include "TestQorCheckBoxv3.h"
#include "TestQorCurrencyEditv3.h"
#include "TestQorRadioButtonv3.h"

namespace {

// True when w is one of the listed classes or derives from one. dynamic_cast also works for
// classes without Q_OBJECT, the fold stops at the first hit, and a null w gives false.
template <class... T>
bool kindIsAny(const QWidget* w)
{
    return (... || (dynamic_cast<const T*>(w) != nullptr));
}

// A cast to QWidget would succeed for every control, so the plain QWidget is recognised by its
// exact meta-object. A subclass with its own Q_OBJECT fails that comparison, while one without the
// macro shares QWidget's meta-object and passes. w must not be null.
bool kindIsContainer(const QWidget* w)
{
    // A plain QWidget serves as frame and as tab page.
    return w->isWindow() || kindIsAny<QTabWidget, QStackedWidget>(w) || w->metaObject() == &QWidget::staticMetaObject;
}

}  // namespace

// QListWidget, QTextEdit, QPlainTextEdit and QStackedWidget all derive from QFrame, so Panel has
// to come last; Container precedes it so that a plain QFrame that is a window counts as a
// container. Only matches decides; name and qtClass are descriptive text.
const std::vector<TQorControlKindRow>& ControlKindTable()
{
    static const std::vector<TQorControlKindRow> table{
        {TQorControlKind::EditGrid, "TQORGrid", "TQOREditGrid", kindIsAny<TQOREditGrid>},
        {TQorControlKind::QorRadioGroup, "TQorRadioGroup", "TCustomQorRadioGroup", kindIsAny<TCustomQorRadioGroup>},
        {TQorControlKind::Rollout, "TJvRollout", "TJvRollout", kindIsAny<TJvRollout>},
        {TQorControlKind::CxRadioGroup, "TcxRadioGroup", "TcxRadioGroup", kindIsAny<TcxRadioGroup>},
        {TQorControlKind::CxComboBox, "TcxComboBox", "TcxComboBox", kindIsAny<TcxComboBox>},
        {TQorControlKind::QorComboBox, "TQORComboBox", "TQORCustomComboBox", kindIsAny<TQORCustomComboBox>},
        {TQorControlKind::TestQorComboBox, "TTestQORComboBox", "TQORTestCustomComboBox",
         kindIsAny<TQORTestCustomComboBox>},
        {TQorControlKind::IncCombo, "TIncCombo", "TIncCombo", kindIsAny<TIncCombo>},
        {TQorControlKind::CurrencyEditV3, "TQORTestCurrencyEditv3", "TQORTestCustomCurrencyEditv3",
         kindIsAny<TQORTestCustomCurrencyEditv3>},
        {TQorControlKind::CurrencyEdit, "TQORCurrencyEdit, TQORTestCurrencyEdit", "QorCurrencyEditBase",
         kindIsAny<TQORCustomCurrencyEdit, TQORTestCustomCurrencyEdit>},
        {TQorControlKind::CalendarEdit, "TQORCalendarEdit", "TQORCustomCalendarEdit",
         kindIsAny<TQORCustomCalendarEdit>},
        {TQorControlKind::Edit, "edit, mask edit, TJvEdit", "QLineEdit", kindIsAny<QLineEdit>},
        {TQorControlKind::Memo, "memo, TJvMemo", "QPlainTextEdit", kindIsAny<QPlainTextEdit>},
        {TQorControlKind::RichEdit, "rich edit", "QTextEdit", kindIsAny<QTextEdit>},
        {TQorControlKind::QorCheckBox, "TTestQorCheckBox, TTestQorCheckBoxv3", "QCheckBox",
         kindIsAny<TTestQorCheckBox, TTestQorCheckBoxv3>},
        {TQorControlKind::QorRadioButton, "TTestQorRadioButton, TTestQorRadioButtonv3", "QRadioButton",
         kindIsAny<TTestQorRadioButton, TTestQorRadioButtonv3>},
        {TQorControlKind::CheckBox, "check box", "QCheckBox", kindIsAny<QCheckBox>},
        {TQorControlKind::RadioButton, "radio button", "QRadioButton", kindIsAny<QRadioButton>},
        {TQorControlKind::ListBox, "list box", "QListWidget", kindIsAny<QListWidget>},
        {TQorControlKind::PushButton, "button, bitmap button", "QPushButton", kindIsAny<QPushButton>},
        {TQorControlKind::Container, "form, frame, page control, tab sheet",
         "QWidget window, QTabWidget, QStackedWidget", kindIsContainer},
        {TQorControlKind::Panel, "panel, group box", "QFrame, QGroupBox", kindIsAny<QFrame, QGroupBox>},
    };
    return table;
}

TQorControlKind ControlKindOf(const QWidget* control)
{
    if (!control) return TQorControlKind::None;
    // A plain QCheckBox fails the QorCheckBox test and stops at CheckBox; a child widget of an
    // unlisted class with its own meta-object falls through to None.
    for (const TQorControlKindRow& row : ControlKindTable())
        if (row.matches(control)) return row.kind;
    return TQorControlKind::None;
}

bool IsContainerKind(TQorControlKind kind)
{
    // Rollout and the radio groups are kinds of their own and give false here.
    return kind == TQorControlKind::Container || kind == TQorControlKind::Panel;
}
