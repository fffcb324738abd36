/*
 * Keeps row texts and their optional numbers in two parallel vectors, so each edit here changes
 * both alike. Edits end in changed(), which fires OnChange at once, or holds it back while an
 * update is open.
 */
#include "IncComboItems.h"

#include "QorExceptions.h"

void TIncComboItems::changed()
{
    if (updates_ > 0) {
        pending_ = true;
        return;
    }
    if (OnChange) OnChange();
}

void TIncComboItems::EndUpdate()
{
    // With updates nested two deep, three Adds fire OnChange once, at the outer end; an unmatched
    // call does nothing.
    if (updates_ > 0 && --updates_ == 0 && pending_) {
        // Cleared before the handler runs, so an update it opens starts without a leftover change.
        pending_ = false;
        if (OnChange) OnChange();
    }
}

void TIncComboItems::Add(std::string text, std::optional<TInteger> object)
{
    texts_.push_back(std::move(text));
    objects_.push_back(object);
    changed();
}

void TIncComboItems::Insert(int index, std::string text, std::optional<TInteger> object)
{
    // An index equal to Count() is accepted and appends.
    if (index < 0 || index > Count()) qor::throwListIndexError(index);
    texts_.insert(texts_.begin() + index, std::move(text));
    objects_.insert(objects_.begin() + index, object);
    changed();
}

void TIncComboItems::Set(int index, std::string text)
{
    if (index < 0 || index >= Count()) qor::throwListIndexError(index);
    texts_[static_cast<size_t>(index)] = std::move(text);
    changed();
}

void TIncComboItems::Delete(int index)
{
    if (index < 0 || index >= Count()) qor::throwListIndexError(index);
    texts_.erase(texts_.begin() + index);
    objects_.erase(objects_.begin() + index);
    changed();
}

void TIncComboItems::Clear()
{
    // Emptying an empty list notifies nobody.
    if (texts_.empty()) return;
    texts_.clear();
    objects_.clear();
    changed();
}

void TIncComboItems::Assign(std::vector<std::string> texts)
{
    texts_ = std::move(texts);
    // The old numbers are dropped, even for texts that stay.
    objects_.assign(texts_.size(), std::nullopt);
    changed();
}

// Needs each old index exactly once, since texts are moved out; {2, 0, 1} puts the third row
// first. OnChange does not fire.
void TIncComboItems::Reorder(const std::vector<int>& order)
{
    std::vector<std::string> texts;
    std::vector<std::optional<TInteger>> objects;
    texts.reserve(order.size());
    objects.reserve(order.size());
    for (int i : order) {
        texts.push_back(std::move(texts_[static_cast<size_t>(i)]));
        objects.push_back(objects_[static_cast<size_t>(i)]);
    }
    texts_ = std::move(texts);
    objects_ = std::move(objects);
}

int TIncComboItems::IndexOf(const std::string& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (texts_[static_cast<size_t>(i)] == text) return i;
    return -1;
}
