/*
 * Supplies the base behaviour of the strategies behind an incremental combo: refilling rows,
 * adding a record, checking a text and reloading after a table change. A refill carries the
 * selection across in SavedKey, because a row's position may change while its key stays. The add
 * and validation checks both look a text up through comboListsText, and RefreshComboAfterAdd uses
 * the count raised by ShowAddedRecord to tell whether a reload is due.
 */
#include "QorComboList.h"

#include <algorithm>

#include "IncComboEngine.h"
#include "IncRowText.h"
#include "QorApplicationExceptions.h"
#include "QorExceptions.h"
#include "QorText.h"

// --- List strategy -----------------------------------------------------------

void TQorComboList::BeforeLoad(TIncComboEngine& combo, TIncComboItems&, const std::string&)
{
    // The strategy serves every combo of its table: the key saved is only
    // ever the one of the box being filled, none for a box that holds none.
    SavedKey = "-1";
    if (combo.Keys().empty()) return;
    // An index outside the key list leaves SavedKey at "-1", and AfterLoad then selects nothing.
    const int row = combo.ItemIndex();
    if (row >= 0 && row < static_cast<int>(combo.Keys().size())) SavedKey = combo.Keys()[static_cast<size_t>(row)];
}

void TQorComboList::AfterLoad(TIncComboEngine& combo, TIncComboItems&, const std::string&)
{
    if (combo.Keys().empty() || SavedKey == "-1") return;
    try {
        combo.SelectByKey(SavedKey);
    } catch (const qor::EListError&) {
        // The rows changed under the key; nothing to select.
    }
}

void TQorComboList::Refill(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    BeforeLoad(combo, rows, filter);
    LoadRows(combo, rows, filter);
    AfterLoad(combo, rows, filter);
}

std::string TQorComboList::TextOfKey(int)
{
    return "";
}

void TQorComboList::AfterRefill(TIncComboEngine&) {}

// A text shorter than n is used whole. An empty text gives '%', which matches every name that is
// not NULL.
std::string TQorComboList::LikePattern(const std::string& text, int n)
{
    std::string cut = n > 0 ? text.substr(0, static_cast<size_t>(n)) : text;
    std::string pattern = "'";
    for (char c : cut) {
        if (c == '\'') pattern += '\'';
        pattern += c;
    }
    return pattern + "%'";
}

TQorAddNewDecorator::TQorAddNewDecorator(std::unique_ptr<TQorComboList> wrapped) : wrapped_(std::move(wrapped))
{
    if (wrapped_ && wrapped_->ColumnLayout()) SetColumnLayout(*wrapped_->ColumnLayout());
}

void TQorAddNewDecorator::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    wrapped_->LoadRows(combo, rows, filter);
    // Row and key both go in at index 0 to keep Keys()[i] the key of row i: keys 4, 9 become -1,
    // 4, 9. This must follow the wrapped load, which clears both lists.
    rows.Insert(0, kQorAddNewRow, TInteger{-1});
    combo.Keys().insert(combo.Keys().begin(), "-1");
}

std::string TQorAddNewDecorator::TextOfKey(int key)
{
    return wrapped_->TextOfKey(key);
}

// --- Add strategy -----------------------------------------------------------

void TQorComboAdd::ShowAddedRecord(int)
{
    ++added_;
}

namespace {

// Whether a row's text before its first ";" is `text`, compared as the
// combo's search compares (accents folded, without case): the row a text
// typed in other letters holds is listed.
bool comboListsText(const TIncComboEngine& combo, std::string_view text)
{
    const TIncComboItems& rows = combo.Items();
    for (int i = 0; i < rows.Count(); ++i)
        if (qor::SearchNamesRow(text, qor::RowKeyText(rows[i]))) return true;
    return false;
}

}  // namespace

bool TQorComboAdd::ExistsInCombo(TIncComboEngine& combo, const std::string& text)
{
    const TIncComboItems& rows = combo.Items();
    for (int i = 0; i < rows.Count(); ++i)
        if (qor::SameText1252(rows[i], text)) return true;
    return comboListsText(combo, text);
}

bool TQorComboAdd::ExistsInDatabase(TIncComboEngine&, const std::string&)
{
    return false;
}

bool TQorComboAdd::IsCached(TIncComboEngine& combo, const std::string& text)
{
    return Validator ? Validator->IsValueCached(combo, text) : false;
}

bool TQorComboAdd::AddIfNew(TIncComboEngine& combo, const std::string& text)
{
    if (qor::TrimmedView(combo.Text()).empty()) return true;
    // A copy: the text handed in may be the combo's own, which is cleared.
    std::string name = text;
    bool create = false;
    if (qor::Upper1252(combo.Text()) == "<ADD NEW>") {
        // The add-new row asks for a record of no name, whatever part of its
        // text lies before the caret.
        name = combo.Text();
        combo.AssignText("");
        create = true;
    } else {
        // The checks go from the rows at hand to the cache and then the database, and a hit ends
        // the chain, so the later lookups run only for a text not yet found.
        create = !ExistsInCombo(combo, name) && !IsCached(combo, name) && !ExistsInDatabase(combo, name);
    }
    if (!create) return true;
    int newId = 0;
    bool created = false;
    try {
        created = CreateRecord(combo, name, newId);
    } catch (...) {
        // The error is reported here and then treated as a refusal, so the caller sees false
        // rather than this exception.
        qor::HandleApplicationException(std::current_exception());
        created = false;
    }
    if (created) {
        ShowAddedRecord(newId);
        return true;
    }
    combo.AssignText("");
    combo.SelectAll();
    combo.KeepFocus();
    return false;
}

// --- Validation strategy ----------------------------------------------------------

std::string TQorComboValidate::ErrorText()
{
    return "Value does not exist in the drop down list.\r\rPlease enter or select a value from the drop down list.";
}

bool TQorComboValidate::IsValueCached(TIncComboEngine&, const std::string&)
{
    return false;
}

void TQorComboValidate::CheckValue(TIncComboEngine& combo, const std::string& text)
{
    // A combo that may not drop down keeps whatever text it holds.
    if (!combo.DropDownAllowed()) return;
    if (combo.ComboAdd() && IsValueCached(combo, text)) return;
    RequireListed(combo, ErrorText());
}

void TQorComboValidate::RequireListed(TIncComboEngine& combo, const std::string& message)
{
    const std::string trimmed = qor::Trimmed(combo.Text());
    // The text is tried as typed and then trimmed, so outer blanks alone do not cause a rejection.
    if (trimmed.empty() || comboListsText(combo, combo.Text()) || comboListsText(combo, trimmed)) return;
    combo.AssignText("");
    combo.KeepFocus();
    throw qor::Exception(message);
}

// --- Configuration ---------------------------------------------------------------

void TQorComboConfigure::ApplyToCombo(TIncComboEngine&)
{
    if (RecordCount == -1) RecountRecords();
}

void TQorComboConfigure::RecountRecords()
{
    // Nothing is counted at this level: the count stays -1, and ApplyToCombo asks again each time
    // until an override stores a number.
    RecordCount = -1;
}

void TQorComboConfigure::RefreshComboAfterAdd(TIncComboEngine& combo, TQorComboAdd* add)
{
    if (!add) {
        RefreshCombo(combo);
    } else if (add->AnyAdded()) {
        // CreateRecord has already put the new row into the combo, so this refresh only resets the
        // count. After two additions one call takes added_ from 2 to 0, and the next call applies
        // the configuration again.
        add->ForgetAdded();
    } else {
        ApplyToCombo(combo);
    }
}

void TQorComboConfigure::RefreshCombo(TIncComboEngine& combo)
{
    ApplyToCombo(combo);
}

void TQorComboConfigure::AddReloadListener(IQorComboReloadListener* listener)
{
    // Null and already listed listeners are ignored, so a listener is not told twice per change.
    // The pointers are not owned: a listener must be removed before it is destroyed.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TQorComboConfigure::RemoveReloadListener(IQorComboReloadListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TQorComboConfigure::TableChanged(const IQorTableObserver& observer)
{
    RecordCount = -1;
    // A listener may unsubscribe while it is told.
    const std::vector<IQorComboReloadListener*> listeners = listeners_;
    // The copy fixes the round: a listener removed during it is still told, and one added waits
    // for the next change.
    for (IQorComboReloadListener* listener : listeners) listener->ComboSourceChanged(observer);
}
