/*
 * Reads and sets the key behind a combo's chosen row, joins list box entries into one delimited
 * text, and answers small questions about controls. Reading turns a blank text away first, then
 * settles on a row and takes its key from the combo's key list or, for the combo with boxed
 * integers, from the item itself. Selecting goes the other way and blanks the text when no row
 * results. Nothing is kept between calls, and several routines write to the trace as they go.
 */
#include "QorControls.h"

#include <QListWidget>

#include "IncCombo.h"
#include "QORComboBox.h"
#include "QorAnsi.h"
#include "QorCxComboBox.h"
#include "QorDebug.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "TestQORComboBox.h"

namespace {

// The item index KeyValueForComboBox reads the key at.
int keyValueComboIndex(const QorKeyValueComboBox& combo)
{
    // A selected row wins over the text. MatchFixedString without the case-sensitive flag compares
    // whole texts ignoring case, so a typed "abc" finds the item "ABC". No match gives -1, which
    // keyValueAt turns into an empty key.
    return combo.currentIndex() >= 0 ? combo.currentIndex() : combo.findText(combo.currentText(), Qt::MatchFixedString);
}

std::string keyValueAt(const QorKeyValueComboBox& combo, int index)
{
    // The bound is the key list's own length, not the number of items, so a row beyond the last
    // key yields an empty key instead of a read past the end.
    return index >= 0 && index < combo.KeyValues().count() ? combo.KeyValues()[index] : std::string();
}

bool keyValueComboBlank(const QComboBox& combo)
{
    return qor::TrimmedView(qor::qStringToAnsi(combo.currentText())).empty();
}

void selectKeyOrEmpty(QorKeyValueComboBox& combo, std::string_view key)
{
    combo.SelectByKey(key);
    // A text left from before could still match an item in keyValueComboIndex and bring back a key
    // that was not asked for.
    if (combo.currentIndex() < 0) combo.setEditText(QString());
}

}  // namespace

std::string KeyValueForComboBox(const TQORCustomComboBox& combo)
{
    // A blank text overrules a row that is still selected. This exit comes before the trace line,
    // so no index is written for it.
    if (keyValueComboBlank(combo)) return std::string();
    const int index = keyValueComboIndex(combo);
    SendTraceFmt("i = %d", {index});
    return keyValueAt(combo, index);
}

std::string KeyValueForComboBox(const TQORTestCustomComboBox& combo)
{
    if (keyValueComboBlank(combo)) return std::string();
    return keyValueAt(combo, keyValueComboIndex(combo));
}

std::string KeyValueForComboBox(const TIncCombo& combo)
{
    const std::string text = combo.Text();
    if (qor::TrimmedView(text).empty()) return std::string();
    const int index = combo.ItemIndex() >= 0 ? combo.ItemIndex() : combo.IndexOfText(text);
    const auto& keys = combo.Engine().Keys();
    // The sign is tested before the cast, since -1 as a size_t would be a huge index.
    return index >= 0 && index < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(index)] : std::string();
}

std::string KeyValueForComboBox(const TcxComboBox* combo)
{
    SendTrace("begin  KeyValueForComboBox(AComboBox: TcxComboBox)");
    std::string result;
    if (!combo) {
        SendTrace("***AComboBox not assigned***");
    } else {
        SendTrace("AComboBox asigned");
        const std::string text = qor::qStringToAnsi(combo->currentText());
        SendTraceFmt("AcomboBox.Text = %s", {text});
        if (!qor::TrimmedView(text).empty()) {
            // Typed text is not looked up here as it is for the key/value combos: ItemObject reads
            // the current row only, so a text without a selected row gives an empty result.
            const auto object = combo->ItemObject();
            if (!object) {
                SendTrace("***AComboBox.ItemObject not assigned***");
            } else {
                SendTrace("AComboBox.ItemObject asigned");
                SendTraceFmt("AComboBox.ItemObject assigned as %s", {"TInteger"});
                result = std::to_string(object->Value);
            }
        }
    }
    SendTraceFmt("result = %s", {result});
    SendTrace("finish KeyValueForComboBox()");
    return result;
}

void SelectKeyComboBoxKey(TQORCustomComboBox& combo, std::string_view key)
{
    selectKeyOrEmpty(combo, key);
}

void SelectQorComboBoxKey(TQORTestCustomComboBox& combo, std::string_view key)
{
    selectKeyOrEmpty(combo, key);
}

void SelectIncComboKey(TIncCombo& combo, std::string_view key)
{
    combo.SelectByKey(std::string(key));
    if (combo.ItemIndex() < 0) combo.AssignText(std::string());
}

void SetComboStyleOrSimple(QorKeyValueComboBox& combo, TComboBoxStyle style)
{
    // The items are counted at the moment of the call, so a combo filled later needs another call
    // to leave the simple style.
    combo.SetStyle(combo.count() > 0 ? style : TComboBoxStyle::csSimple);
}

void ClearListBoxSelection(QListWidget& listBox)
{
    const auto mode = listBox.selectionMode();
    if (mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection)
        listBox.clearSelection();
}

std::string ListBoxItemsText(const QListWidget& listBox, std::string_view separator, std::string_view quote, bool all,
                             const qor::StringList* keys, int& count)
{
    std::string result;
    count = 0;
    for (int i = 0; i < listBox.count(); ++i) {
        if (!all && !listBox.item(i)->isSelected()) continue;
        // Row i takes line i of `keys`, so the key list must be kept in the order of the list box.
        std::string piece = keys ? keys->at(i) : qor::qStringToAnsi(listBox.item(i)->text());
        if (quote == "'") piece = ReplaceEvery(piece, "'", "''");
        result.append(quote).append(piece).append(quote).append(separator);
        ++count;
    }
    result = qor::Trimmed(result);
    // With separator ", " and quote "'", the entries O'Neil and Ann give "'O''Neil', 'Ann', ". The
    // trim leaves a lone "," at the end, so the trimmed separator is what has to be compared and
    // cut. A separator of blanks alone went with the trim already, and comparing it whole then
    // cuts nothing more.
    const std::string_view ending = qor::TrimmedView(separator).empty() ? separator : qor::TrimmedView(separator);
    if (!ending.empty() && result.size() >= ending.size() &&
        std::string_view(result).substr(result.size() - ending.size()) == ending)
        result.resize(result.size() - ending.size());
    SendTrace(result);
    return result;
}

bool IsWithinControl(const QWidget* control, const QWidget* container)
{
    if (!control || !container) return false;
    // The walk does not stop at window borders: a control in a dialog also counts as within the
    // widget that is the dialog's parent.
    for (const QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent == container) return true;
    }
    return false;
}
