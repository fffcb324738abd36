/*
 * Saves the values of a window's controls as text lines and puts them back. Both directions walk
 * the same tree: a container kind only passes the call on to its children, and another kind is
 * read or set according to ControlKindOf. Collecting and restoring must use the same text form for
 * a kind, and the key from screenKey is the only link between a line and its control.
 */
#include "QorScreenControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "IncCombo.h"
#include "QorAnsi.h"
#include "QorControlKinds.h"
#include "QorConversions.h"
#include "QorCxRadioGroup.h"
#include "QorRadioGroup.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

std::string screenKey(const QWidget* control)
{
    return qor::UpperAscii(qor::qStringToAnsi(control->objectName()));
}

// Visits direct children only; the depth comes from the callers' recursion. Child windows are left
// out, since they are screens of their own.
template <class Visit>
void screenEachChild(QWidget* control, const Visit& visit)
{
    for (QObject* child : control->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) visit(w);
}

// The text kinds: their value is their text.
bool screenIsTextKind(TQorControlKind kind)
{
    switch (kind) {
        case TQorControlKind::CurrencyEdit:
        case TQorControlKind::CurrencyEditV3:
        case TQorControlKind::Edit:
        case TQorControlKind::TestQorComboBox:
        case TQorControlKind::QorComboBox:
        case TQorControlKind::CalendarEdit:
        case TQorControlKind::IncCombo:
        case TQorControlKind::CxComboBox:
            return true;
        default:
            return false;
    }
}

QString screenText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    return {};
}

void screenSetText(QWidget* control, const QString& text)
{
    // Tested first so that a TIncCombo takes its text through AssignText and not through the
    // general Qt setters below.
    if (auto* inc = dynamic_cast<TIncCombo*>(control)) {
        inc->AssignText(qor::qStringToAnsi(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // MatchFixedString ignores case. Without a match the index becomes -1, which leaves a
        // fixed list with nothing selected. The edit text is set last because changing the index
        // of an editable combo overwrites it.
        const int item = combo->findText(text, Qt::MatchFixedString);
        combo->setCurrentIndex(item);
        if (combo->isEditable()) combo->setEditText(text);
    }
}

int screenStringToInt(const std::string& text)
{
    // Zero stands for text that is not wholly a number: "12" gives 12, "12x" stops after two of
    // three characters and gives 0, and empty or out-of-range text makes stoi throw and also gives
    // 0.
    try {
        size_t used = 0;
        const std::string trimmed = qor::Trimmed(text);
        const int value = std::stoi(trimmed, &used);
        return used == trimmed.size() ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

void TQorGetScreenContents::CollectScreenContents(qor::StringList& lines, QWidget* control)
{
    if (!control) return;
    const TQorControlKind kind = ControlKindOf(control);
    if (IsContainerKind(kind)) {
        screenEachChild(control, [&](QWidget* w) { CollectScreenContents(lines, w); });
        return;
    }
    const std::string key = screenKey(control);
    if (kind == TQorControlKind::QorRadioGroup) {
        lines.add(key + "=" + std::to_string(dynamic_cast<TCustomQorRadioGroup*>(control)->ItemIndex()));
    } else if (kind == TQorControlKind::CxRadioGroup) {
        lines.add(key + "=" + std::to_string(dynamic_cast<TcxRadioGroup*>(control)->ItemIndex()));
    } else if (kind == TQorControlKind::QorCheckBox || kind == TQorControlKind::QorRadioButton ||
               kind == TQorControlKind::CheckBox || kind == TQorControlKind::RadioButton) {
        lines.add(key + "=" + BoolToTrueFalse(static_cast<QAbstractButton*>(control)->isChecked()));
    } else if (kind == TQorControlKind::ListBox) {
        const auto* list = static_cast<QListWidget*>(control);
        std::string value;
        // Each selected text is followed by a comma, the last one too: A and C selected give
        // "A,C,".
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) value += qor::qStringToAnsi(list->item(i)->text()) + ",";
        lines.add(key + "=" + value);
    } else if (screenIsTextKind(kind)) {
        lines.add(key + "=" + qor::qStringToAnsi(screenText(control)));
    }
}

void TQorSetScreenContents::RestoreScreenContents(const qor::StringList& lines, QWidget* control)
{
    if (!control) return;
    const TQorControlKind kind = ControlKindOf(control);
    if (IsContainerKind(kind)) {
        screenEachChild(control, [&](QWidget* w) { RestoreScreenContents(lines, w); });
        return;
    }
    const std::string value = lines.value(screenKey(control));
    if (kind == TQorControlKind::QorRadioGroup) {
        // An absent line reads as 0 here and so picks index 0; a saved -1 comes back as -1.
        dynamic_cast<TCustomQorRadioGroup*>(control)->SetItemIndex(screenStringToInt(value));
    } else if (kind == TQorControlKind::CxRadioGroup) {
        dynamic_cast<TcxRadioGroup*>(control)->SetItemIndex(screenStringToInt(value));
    } else if (kind == TQorControlKind::QorCheckBox || kind == TQorControlKind::QorRadioButton ||
               kind == TQorControlKind::CheckBox || kind == TQorControlKind::RadioButton) {
        auto* button = static_cast<QAbstractButton*>(control);
        const bool checked = TrueFalseToBool(value);
        const bool exclusive = button->autoExclusive();
        // Qt refuses to uncheck the checked button of an auto-exclusive set, so the rule is lifted
        // for the change. Each button is restored from its own line, and this way setting one does
        // not alter its siblings.
        button->setAutoExclusive(false);
        button->setChecked(checked);
        button->setAutoExclusive(exclusive);
    } else if (kind == TQorControlKind::ListBox) {
        auto* list = static_cast<QListWidget*>(control);
        qor::StringList values;
        SplitList(value, ",", values);
        for (int i = 0; i < list->count(); ++i)
            if (values.indexOf(qor::qStringToAnsi(list->item(i)->text())) >= 0) list->item(i)->setSelected(true);
    } else if (screenIsTextKind(kind)) {
        screenSetText(control, qor::ansiToQString(value));
    }
}
