#pragma once
// Free routines on controls that windows and the binder share: key values
// of the key/value combos and of the editor combo box, list box selections,
// the combo style for empty lists, containment of controls and the shared
// check of a typed date.
#include <string>
#include <string_view>

#include "QorCalendarDateText.h"  // CheckDateText
#include "QorKeyValueComboBox.h"
#include "StringList.h"

class QListWidget;
class QWidget;
class TQORCustomComboBox;
class TQORTestCustomComboBox;
class TcxComboBox;
class TIncCombo;

// The key of the selected item, or of the item whose text equals the combo's
// text when none is selected; empty for a blank text and for no match. The
// first form writes the index to the trace ("i = %d").
std::string KeyValueForComboBox(const TQORCustomComboBox& combo);
std::string KeyValueForComboBox(const TQORTestCustomComboBox& combo);
// The same on the incremental combo's current row and key list (the later
// windows call it KeyValueOfIncCombo).
std::string KeyValueForComboBox(const TIncCombo& combo);
// The decimal text of the boxed integer that the selected item carries;
// empty for a blank text, an item without one, and no combo at all. Each
// step goes to the trace.
std::string KeyValueForComboBox(const TcxComboBox* combo);

// Selects the item of the key; with no item selected the text is emptied.
void SelectKeyComboBoxKey(TQORCustomComboBox& combo, std::string_view key);
void SelectQorComboBoxKey(TQORTestCustomComboBox& combo, std::string_view key);
void SelectIncComboKey(TIncCombo& combo, std::string_view key);

// `style` when the combo has items, else the simple style.
void SetComboStyleOrSimple(QorKeyValueComboBox& combo, TComboBoxStyle style);

// Deselects every entry of a multiple-selection list box; nothing otherwise.
void ClearListBoxSelection(QListWidget& listBox);

// The selected entries (every entry with `all`), or the lines of `keys` at
// their positions, each as quote + piece + quote + separator; trimmed, the
// final separator removed, and sent to the trace. With the quote "'" every
// apostrophe inside a piece is doubled, since report filters put the list
// into SQL literals. `count` gets the number of pieces.
std::string ListBoxItemsText(const QListWidget& listBox, std::string_view separator, std::string_view quote, bool all,
                             const qor::StringList* keys, int& count);

// True when `container` is a parent of `control` at any level (the control
// itself does not count).
bool IsWithinControl(const QWidget* control, const QWidget* container);
