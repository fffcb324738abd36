/*
 * Switches a tree of controls between viewing and editing, empties it, and enables or disables its
 * buttons. SwitchControls, BlankControls and SwitchButtons share one shape: ControlKindOf sorts
 * the control, containers and panels pass the call on to their children, and other kinds get their
 * own treatment or none. In view mode some kinds become read-only and others are disabled, so
 * enabled and disabled palette colours are set separately. SwitchGridView stands apart and hands a
 * table view one set of edit options.
 */
#include "QorSetControlEditMode.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QORCurrencyEdit.h"
#include "QORGrid.h"
#include "QorColors.h"
#include "QorControlKinds.h"
#include "QorCxComboBox.h"
#include "QorCxRadioGroup.h"
#include "QorDecorations.h"
#include "QorGridEditOptions.h"
#include "QorRadioGroup.h"
#include "QorScreenLook.h"
#include "TestQORComboBox.h"
#include "TestQORCurrencyEdit.h"
#include "TestQorCheckBox.h"
#include "TestQorCheckBoxv3.h"
#include "TestQorCurrencyEditv3.h"
#include "TestQorRadioButtonv3.h"

namespace {

// Sets the Active and Inactive groups only. The Disabled group is left to editModeSetDisabledLook,
// so the two can be called in either order without undoing each other.
void editModeSetColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Active, QPalette::Base, colour);
    palette.setColor(QPalette::Inactive, QPalette::Base, colour);
    w->setPalette(palette);
}

// The look of a disabled control: its background and its text colour.
void editModeSetDisabledLook(QWidget* w, const QColor& background, const QColor& text)
{
    QPalette palette = w->palette();
    // An invalid colour means that the background stays as it is; the cx kinds use this to change
    // only their text colour.
    if (background.isValid()) palette.setColor(QPalette::Disabled, QPalette::Base, background);
    palette.setColor(QPalette::Disabled, QPalette::Text, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    w->setPalette(palette);
}

template <class Visit>
void editModeEachChild(QWidget* control, const Visit& visit)
{
    for (QObject* child : control->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) visit(w);
}

void editModeSetReadOnly(QWidget* w, bool readOnly)
{
    // TQorReadOnlyButton over QCheckBox and over QRadioButton are unrelated types, so each needs
    // its own cast. A button of neither type is left unchanged.
    if (auto* b = dynamic_cast<TQorReadOnlyButton<QCheckBox>*>(w)) b->SetReadOnly(readOnly);
    if (auto* b = dynamic_cast<TQorReadOnlyButton<QRadioButton>*>(w)) b->SetReadOnly(readOnly);
}

void editModeUncheck(QAbstractButton* button)
{
    // A radio button of an exclusive set does not uncheck by itself.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

}  // namespace

TQorSetControlEditMode::TQorSetControlEditMode()
    : ViewColor(IsLowColorDisplay() ? ColorFromName("clBtnFace") : ColorFromBGR(0xDDDDDD)),
      EditColor(ColorFromName("clWindow"))
{
}

void TQorSetControlEditMode::SwitchControls(QWidget* control, bool edit, bool visibleOnly) const
{
    // With visibleOnly set, a hidden container ends the descent, so its children are skipped
    // whatever their own state. Otherwise hidden controls are switched like the rest.
    if (!control || (visibleOnly && control->isHidden())) return;
    const QColor colour = edit ? EditColor : ViewColor;
    const QColor windowText = ColorFromName("clWindowText");
    const TQorControlKind kind = ControlKindOf(control);
    switch (kind) {
        case TQorControlKind::Container:
        case TQorControlKind::Panel:
            editModeEachChild(control, [&](QWidget* w) { SwitchControls(w, edit, visibleOnly); });
            break;
        case TQorControlKind::EditGrid:
            static_cast<TQOREditGrid*>(control)->SetEntryMode(edit ? 1 : 2);
            break;
        case TQorControlKind::QorRadioGroup:
            dynamic_cast<TCustomQorRadioGroup*>(control)->SetEnabled(edit);
            break;
        case TQorControlKind::QorComboBox:
            editModeSetColour(control, colour);
            // Disabled in view mode, but its text must stay readable.
            editModeSetDisabledLook(control, ViewColor, windowText);
            control->setEnabled(edit);
            break;
        case TQorControlKind::IncCombo:
            editModeSetColour(control, colour);
            dynamic_cast<TIncCombo*>(control)->SetComboReadOnly(!edit);
            break;
        case TQorControlKind::TestQorComboBox:
            editModeSetColour(control, colour);
            dynamic_cast<TQORTestCustomComboBox*>(control)->SetReadOnly(!edit);
            break;
        case TQorControlKind::CurrencyEdit:
            // Only the disabled look is set: in edit mode the control keeps its own background, in
            // view mode it takes ViewColor with text in the normal window colour instead of gray.
            editModeSetDisabledLook(control, ViewColor, windowText);
            dynamic_cast<QorCurrencyEditBase*>(control)->SetDisabledTextColor(windowText);
            control->setEnabled(edit);
            break;
        case TQorControlKind::CalendarEdit:
            editModeSetDisabledLook(control, ViewColor, windowText);
            control->setEnabled(edit);
            break;
        case TQorControlKind::Edit:
            // A plain edit is not disabled, only made read-only, so its text can still be selected
            // and copied. Its background therefore comes from the Active and Inactive groups.
            editModeSetColour(control, colour);
            static_cast<QLineEdit*>(control)->setReadOnly(!edit);
            break;
        case TQorControlKind::Memo:
            editModeSetColour(control, colour);
            static_cast<QPlainTextEdit*>(control)->setReadOnly(!edit);
            break;
        case TQorControlKind::QorCheckBox:
            // The check box stays enabled in both modes and relies on ReadOnly to refuse input;
            // the radio button below is disabled in view mode as well.
            control->setEnabled(true);
            editModeSetReadOnly(control, !edit);
            break;
        case TQorControlKind::QorRadioButton:
            control->setEnabled(edit);
            editModeSetReadOnly(control, !edit);
            break;
        case TQorControlKind::CheckBox:
        case TQorControlKind::RadioButton:
            control->setEnabled(edit);
            break;
        case TQorControlKind::Rollout:
            // The opposite of the rest: a roll-out is enabled only while viewing. Its children are
            // not visited, but Qt disables them along with it.
            control->setEnabled(!edit);
            break;
        case TQorControlKind::RichEdit:
            editModeSetDisabledLook(control, ViewColor, windowText);
            control->setEnabled(edit);
            static_cast<QTextEdit*>(control)->setReadOnly(!edit);
            break;
        case TQorControlKind::CurrencyEditV3: {
            auto* amount = dynamic_cast<TQORTestCustomCurrencyEditv3*>(control);
            // In view mode this control is both read-only and disabled. It gets both looks, so its
            // background is ViewColor whichever palette group is in use.
            editModeSetColour(control, colour);
            editModeSetDisabledLook(control, ViewColor, windowText);
            amount->SetDisabledTextColor(windowText);
            amount->setReadOnly(!edit);
            control->setEnabled(edit);
            break;
        }
        case TQorControlKind::CxRadioGroup:
        case TQorControlKind::CxComboBox:
            control->setEnabled(edit);
            editModeSetDisabledLook(control, QColor(), windowText);
            break;
        case TQorControlKind::ListBox:
        case TQorControlKind::PushButton:
        case TQorControlKind::None:
            break;
    }
}

// Unlike SwitchControls it has no visibleOnly choice, so hidden controls are emptied too. A
// roll-out is not entered: what stands in it keeps its values.
void TQorSetControlEditMode::BlankControls(QWidget* control) const
{
    if (!control) return;
    switch (ControlKindOf(control)) {
        case TQorControlKind::Container:
        case TQorControlKind::Panel:
            editModeEachChild(control, [&](QWidget* w) { BlankControls(w); });
            break;
        case TQorControlKind::EditGrid: {
            // isVisibleTo asks whether the grid would show once its window does, so a grid in a
            // window that is not open yet can still get its first row.
            auto* grid = static_cast<TQOREditGrid*>(control);
            // Only a grid that could take the focus gets its first row.
            if (grid->RowCount() == 0 && grid->isEnabled() && grid->isVisibleTo(grid->window())) grid->AppendRow();
            break;
        }
        case TQorControlKind::QorRadioGroup:
            dynamic_cast<TCustomQorRadioGroup*>(control)->SetItemIndex(-1);
            break;
        case TQorControlKind::IncCombo: {
            auto* combo = dynamic_cast<TIncCombo*>(control);
            combo->AssignText("");
            combo->SelectItem(-1);
            break;
        }
        case TQorControlKind::QorComboBox:
        case TQorControlKind::TestQorComboBox: {
            auto* combo = static_cast<QComboBox*>(control);
            // An editable combo only loses its text, and its current index is not set here; a
            // fixed one shows nothing once its index is -1.
            if (combo->isEditable())
                combo->setEditText(QString());
            else
                combo->setCurrentIndex(-1);
            break;
        }
        case TQorControlKind::CurrencyEditV3:
        case TQorControlKind::CurrencyEdit:
        case TQorControlKind::CalendarEdit:
        case TQorControlKind::Edit:
            // Straight into the text: the newest currency edit stays empty
            // until the focus leaves it.
            static_cast<QLineEdit*>(control)->setText(QString());
            break;
        case TQorControlKind::Memo:
            static_cast<QPlainTextEdit*>(control)->clear();
            break;
        case TQorControlKind::QorCheckBox:
        case TQorControlKind::QorRadioButton:
        case TQorControlKind::CheckBox:
        case TQorControlKind::RadioButton:
            editModeUncheck(static_cast<QAbstractButton*>(control));
            break;
        case TQorControlKind::CxComboBox: {
            auto* combo = dynamic_cast<TcxComboBox*>(control);
            // Order matters: the tag is 0 before OnInitPopup runs, so the handler sees the blank
            // state, and text and index are cleared after it, so an entry it selects does not
            // stay. The handler is optional.
            combo->SetTag(0);
            if (combo->OnInitPopup) combo->OnInitPopup(*combo);
            if (combo->isEditable()) combo->setEditText(QString());
            combo->setCurrentIndex(-1);
            break;
        }
        case TQorControlKind::Rollout:
        case TQorControlKind::RichEdit:
        case TQorControlKind::CxRadioGroup:
        case TQorControlKind::ListBox:
        case TQorControlKind::PushButton:
        case TQorControlKind::None:
            break;
    }
}

// Radio groups are switched here and in SwitchControls, so for them the later call decides. Push
// buttons are switched only here, and kinds without a case stay as they are.
void TQorSetControlEditMode::SwitchButtons(QWidget* control, bool enabled) const
{
    if (!control) return;
    switch (ControlKindOf(control)) {
        case TQorControlKind::Container:
        case TQorControlKind::Panel:
            editModeEachChild(control, [&](QWidget* w) { SwitchButtons(w, enabled); });
            break;
        case TQorControlKind::QorRadioGroup:
            dynamic_cast<TCustomQorRadioGroup*>(control)->SetEnabled(enabled);
            break;
        case TQorControlKind::PushButton:
            control->setEnabled(enabled);
            break;
        default:
            break;
    }
}

void TQorSetControlEditMode::SwitchGridView(IQorEditOptionsView& tableView, bool edit, bool allowInsert,
                                            bool allowDelete) const
{
    // Both modes pass a whole options object, so viewing does not start from what was set for
    // editing.
    if (!edit) {
        tableView.SetEditOptions(TQorGridEditOptions::ViewOnly());
        return;
    }
    TQorGridEditOptions options;
    options.showEditButtons = TQorShowEditButtons::ForFocusedRecord;
    options.immediateEditor = true;
    options.alwaysShowEditor = true;
    // allowInsert governs both ways of adding a record and allowDelete governs deletion alone; the
    // other options are the same for every caller that edits.
    options.appending = allowInsert;
    options.inserting = allowInsert;
    options.cancelOnExit = true;
    options.deleting = allowDelete;
    options.editing = true;
    options.newItemRowVisible = true;
    options.cellSelect = true;
    tableView.SetEditOptions(options);
}
