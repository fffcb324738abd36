/*
 * Keeps the combo's items and a separate key list in step, so that one index finds both the shown
 * text and its key. AddItemWithKey and ClearItemsAndKeys change the two lists together; SetText
 * moves the selection, and SelectedKeyValue reads the key at that index.
 */
#include "TestQORComboBox.h"

#include <QLineEdit>

#include "QorFocusVisit.h"

TQORTestCustomComboBox::TQORTestCustomComboBox(QWidget* parent) : QorKeyValueComboBox(parent)
{
    keepsUnmatchedText = true;
    SetAutoDropDown(true);
    SetAutoDropDownWidth(true);
}

void TQORTestCustomComboBox::AddItemWithKey(const QString& text, std::string key)
{
    // Adding keeps the selection as it was: a first item is not selected
    // by itself, so an unselected combo keeps its text.
    const bool noneSelected = currentIndex() < 0;
    const QString shown = currentText();
    addItem(text);
    KeyValues().add(std::move(key));
    if (noneSelected && currentIndex() >= 0) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(shown);
    }
}

void TQORTestCustomComboBox::ClearItemsAndKeys()
{
    clear();
    clearEditText();
    SetKeyValues(qor::StringList());
}

const std::string& TQORTestCustomComboBox::SelectedKeyValue() const
{
    return KeyValues()[currentIndex()];
}

void TQORTestCustomComboBox::SetText(const QString& text)
{
    // An unmatched text gives a negative index, which clears the selection before the text itself
    // is put into the edit.
    const int item = ItemOfText(text);
    setCurrentIndex(item);
    if (item < 0 && isEditable()) setEditText(text);
}

void TQORTestCustomComboBox::focusInEvent(QFocusEvent* event)
{
    VisitFocusIn(event);
    QorKeyValueComboBox::focusInEvent(event);
}

void TQORTestCustomComboBox::focusOutEvent(QFocusEvent* event)
{
    QorKeyValueComboBox::focusOutEvent(event);
    VisitFocusOut(event);
}
