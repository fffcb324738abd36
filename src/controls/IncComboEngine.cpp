#include "IncComboEngine.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "IncListGeometry.h"
#include "IncRowText.h"
#include "QorApplicationExceptions.h"
#include "QorComboList.h"
#include "QorExceptions.h"
#include "QorText.h"

namespace {

// Runs `restore` when the scope ends, also on an exception.
template <typename F>
class IncComboEngineFinally {
public:
    explicit IncComboEngineFinally(F f) : f_(std::move(f)) {}
    ~IncComboEngineFinally() { f_(); }
    IncComboEngineFinally(const IncComboEngineFinally&) = delete;
    IncComboEngineFinally& operator=(const IncComboEngineFinally&) = delete;

private:
    F f_;
};

int incEngineLength(const std::string& text)
{
    return static_cast<int>(text.size());
}

// `text` with [from, to) replaced by `insert` (positions clamped).
std::string incEngineSplice(const std::string& text, int from, int to, const std::string& insert)
{
    const int length = incEngineLength(text);
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    return text.substr(0, static_cast<size_t>(from)) + insert + text.substr(static_cast<size_t>(to));
}

}  // namespace

TIncComboEngine::TIncComboEngine()
{
    items_.OnChange = [this] { rowsEdited(true); };
    values_.OnChange = [this] { rowsEdited(false); };
}

TIncComboEngine::~TIncComboEngine() = default;

// --- Text assignment and the change handler ---------------------------------

void TIncComboEngine::changeHandler()
{
    if (!changeNotification_) return;
    const bool changed = text_ != lastText_;
    lastText_ = text_;
    if (changed && OnChange) OnChange();
}

void TIncComboEngine::putText(const std::string& text)
{
    if (!assignmentGuard_) return;
    const bool savedNotification = changeNotification_;
    assignmentGuard_ = false;
    changeNotification_ = false;
    {
        IncComboEngineFinally restore([&] {
            assignmentGuard_ = true;
            changeNotification_ = savedNotification;
        });
        if (programAssignment_) edited_ = true;
        text_ = text;
        anchor_ = caret_ = std::min(caret_, incEngineLength(text_));
        dropRowOfBlankText();
        display();
    }
    changeHandler();
}

void TIncComboEngine::dropRowOfBlankText()
{
    if (itemIndex_ < 0 || !qor::TrimmedView(text_).empty()) return;
    // A row whose own text is blank is shown by a blank text.
    if (itemIndex_ < items_.Count() && qor::TrimmedView(cell0(itemIndex_)).empty()) return;
    itemIndex_ = -1;
    value_.clear();
    listRowChanged();
}

void TIncComboEngine::AssignText(const std::string& text)
{
    const bool saved = programAssignment_;
    programAssignment_ = true;
    {
        IncComboEngineFinally restore([&] { programAssignment_ = saved; });
        putText(text);
    }
    if (IsFocused && IsFocused()) {
        matchFound_ = false;
        resyncListNow(true);
        afterTextChange();
        SelectAll();
        typed_ = text;
    } else {
        followAssignedText();
    }
}

void TIncComboEngine::followAssignedText()
{
    if (qor::TrimmedView(text_).empty()) return;  // the blank text has dropped its row already
    const int row = firstRowOfText(text_);
    // The row held stays while it spells the text as closely as that row.
    if (itemIndex_ >= 0 && itemIndex_ < items_.Count() && row >= 0 &&
        (cell0(itemIndex_) == text_ || (qor::SameText1252(cell0(itemIndex_), text_) && cell0(row) != text_)))
        return;
    if (row < 0 && itemIndex_ < 0) return;
    takeRow(row);
}

namespace {

// The first of `count` texts that is `text` with the same letters, else the
// first that is the same but for case: of "RESUME" and "Resume", "Resume" is
// Resume. -1 for none.
int incEngineRowSpelling(int count, const std::function<std::string(int)>& textOf, const std::string& text)
{
    int sameButForCase = -1;
    for (int i = 0; i < count; ++i) {
        const std::string row = textOf(i);
        if (row == text) return i;
        if (sameButForCase < 0 && qor::SameText1252(row, text)) sameButForCase = i;
    }
    return sameButForCase;
}

}  // namespace

int TIncComboEngine::firstRowOfText(const std::string& text) const
{
    return incEngineRowSpelling(
        items_.Count(), [this](int i) { return cell0(i); }, text);
}

int TIncComboEngine::rowOfKey(const std::string& key) const
{
    const int count = std::min(items_.Count(), static_cast<int>(keys_.size()));
    for (int i = 0; i < count; ++i)
        if (keys_[static_cast<size_t>(i)] == key) return i;
    return -1;
}

void TIncComboEngine::takeRow(int row)
{
    itemIndex_ = row;
    if (row >= 0) {
        bestRow_ = row;
        if (row < static_cast<int>(keys_.size())) currentKey_ = keys_[static_cast<size_t>(row)];
        matchText_ = cell0(row);
        value_ = valueOfRow(row);
    } else {
        value_.clear();
    }
    listRowChanged();
}

void TIncComboEngine::rememberEntryRow()
{
    entryRow_ = itemIndex_;
    entryKey_ = HasSelectedKey() ? keys_[static_cast<size_t>(itemIndex_)] : std::string();
}

TIncComboEngine::TRowChoice TIncComboEngine::rowChoice() const
{
    return TRowChoice{itemIndex_, bestRow_, currentKey_, value_, matchText_};
}

void TIncComboEngine::restoreRowChoice(const TRowChoice& choice)
{
    itemIndex_ = choice.ItemIndex < items_.Count() ? choice.ItemIndex : -1;
    bestRow_ = choice.BestRow;
    currentKey_ = choice.CurrentKey;
    value_ = choice.Value;
    matchText_ = choice.MatchText;
    listRowChanged();
}

void TIncComboEngine::display()
{
    if (OnDisplay) OnDisplay();
}

void TIncComboEngine::SelectBetween(int from, int to)
{
    const int length = incEngineLength(text_);
    anchor_ = std::clamp(from, 0, length);
    caret_ = std::clamp(to, 0, length);
    display();
}

void TIncComboEngine::SetSelection(int anchor, int caret)
{
    const int length = incEngineLength(text_);
    anchor_ = std::clamp(anchor, 0, length);
    caret_ = std::clamp(caret, 0, length);
}

std::string TIncComboEngine::applyCharCase(std::string text) const
{
    switch (CharCase) {
        case TEditCharCase::ecUpperCase:
            return qor::Upper1252(text);
        case TEditCharCase::ecLowerCase:
            return qor::Lower1252(text);
        default:
            return text;
    }
}

std::string TIncComboEngine::cell0(int row) const
{
    return qor::RowFirstCell(items_[row]);
}

std::string TIncComboEngine::valueOfRow(int row) const
{
    if (!UseValues) return cell0(row);
    return row < values_.Count() ? values_[row] : std::string();
}

std::string TIncComboEngine::TextBeforeSelection() const
{
    if (SelLength() == incEngineLength(text_)) return text_;
    return text_.substr(0, static_cast<size_t>(SelStart()));
}

// --- Editing period ------------------------------------------------------------

void TIncComboEngine::startEditing()
{
    assignmentGuard_ = true;
    changeNotification_ = true;
    entryText_ = text_;
    lastText_ = text_;
    entryRowPinned_ = false;
    rowFromList_ = false;
    edited_ = false;
    matchFound_ = true;
    searchText_ = text_;
    matchText_.clear();
    typed_.clear();
    typedSearch_.reset();
}

void TIncComboEngine::RevertText()
{
    listStart_.reset();
    typedSearch_.reset();
    rowFromList_ = false;
    // The row must follow the text, or the binder would read the key of the
    // row typed last; it is the row of the visit's start, which a search by
    // the text could not tell from another row of the same text. The rows of
    // a look-up made since may lack it: they are read again.
    int row = entryRowStillThere() ? entryRow_ : -1;
    if (row < 0) {
        row = rowReadAgain(entryKey_, entryText_);
        if (row >= 0) entryRow_ = row;
    }
    if (row >= 0) takeRow(row);
    // A record renamed since shows its new name.
    putText(row >= 0 && !qor::SameText1252(cell0(row), entryText_) ? cell0(row) : entryText_);
    edited_ = false;
    if (row >= 0) {
        matchFound_ = true;
    } else {
        // A visit begun on no row returns to none, whatever row was moved to.
        if (keepsNoRow()) takeRow(-1);
        resyncListNow(true);
    }
    value_ = entryValue_;
    SelectAll();
}

int TIncComboEngine::rowReadAgain(const std::string& key, const std::string& text)
{
    const bool keyed = !key.empty() && key != "-1";  // the add-new row is never taken again
    if (keyed) {
        const int row = rowOfKey(key);
        if (row >= 0) return row;
    } else if (firstRowOfText(text) >= 0) {
        return -1;  // the rows hold its text: the search finds it
    }
    if (!list_ || qor::TrimmedView(text).empty()) return -1;
    // Nothing held while the rows are read: the strategy would select it
    // again. The rows of the key's own text first (a record renamed since),
    // else those of the text, which the exit's checks will judge it by.
    itemIndex_ = -1;
    std::string keyText;
    if (keyed && readRowsOfKey(key, keyText)) {
        const int row = rowOfKey(key);
        if (row >= 0) return row;
    }
    readRowsFor(text);
    return keyed ? rowOfKey(key) : -1;
}

bool TIncComboEngine::keepsNoRow() const
{
    return entryRowPinned_ && InVisit() && entryKey_.empty() && text_ == entryText_;
}

bool TIncComboEngine::entryRowStillThere() const
{
    if (entryRow_ < 0 || entryRow_ >= items_.Count() || !qor::SameText1252(cell0(entryRow_), entryText_)) return false;
    return entryKey_.empty() ||
           (entryRow_ < static_cast<int>(keys_.size()) && keys_[static_cast<size_t>(entryRow_)] == entryKey_);
}

void TIncComboEngine::Enter(bool clickInText)
{
    exitChecksArmed_ = true;
    if (!text_.empty()) RequestFill();
    if (!firstFocusPending_) return;
    entryValue_ = value_;
    startEditing();
    if (AutoSelect && !clickInText) SelectAll();
    ResyncList(true);
    rememberEntryRow();
    firstFocusPending_ = false;
    if (AutoDropDown == TAutoDropDown::adFocused && OnOpenList) OnOpenList(TDropDownState::dsFocused);
}

void TIncComboEngine::StartVisitOnRow(int row)
{
    if (row >= items_.Count() || row < -1) qor::throwListIndexError(row);
    takeRow(row);
    entryValue_ = value_;
    rememberEntryRow();
    entryRowPinned_ = true;
}

void TIncComboEngine::StartVisitAgain()
{
    if (!InVisit()) return;
    listStart_.reset();
    entryValue_ = value_;
    startEditing();
    rememberEntryRow();
}

void TIncComboEngine::focusLost()
{
    edited_ = false;
    firstFocusPending_ = true;
}

void TIncComboEngine::KeepFocus()
{
    keepFocus_ = true;
    if (IsFocused && IsFocused()) SelectAll();
    if (OnTakeFocus) OnTakeFocus();
}

void TIncComboEngine::fireNewItem()
{
    if (!OnNewItem) {
        NewItemAccepted = false;
        return;
    }
    try {
        OnNewItem(*this);
    } catch (...) {
        NewItemAccepted = false;  // the handler's refusal, without a message
    }
}

void TIncComboEngine::Exit()
{
    if (firstFocusPending_) return;  // no visit open
    keepFocus_ = false;
    RevertOnReject = true;
    DropTrailingBlanks();
    if (!matchFound_ && (!CanBeBlank || !text_.empty())) {
        NewItemAccepted = true;
        fireNewItem();
        if (!NewItemAccepted && RevertOnReject) RevertText();
    }
    handleExit();
}

void TIncComboEngine::DropTrailingBlanks()
{
    const size_t last = text_.find_last_not_of(' ');
    if (text_.empty() || (last != std::string::npos && last + 1 == text_.size())) return;
    // A row whose own text ends in the blanks is that row.
    if (firstRowOfText(text_) >= 0) return;
    // Blanks alone are no text: the box is empty, as it looks.
    const std::string letters = last == std::string::npos ? std::string() : text_.substr(0, last + 1);
    int row = firstRowOfText(letters);
    if (row < 0 && list_ && !letters.empty()) {
        // A type-ahead box holds the rows of the letters read last.
        try {
            readRowsFor(letters);
        } catch (...) {
            qor::HandleApplicationException(std::current_exception());
        }
        row = firstRowOfText(letters);
    }
    listStart_.reset();
    typedSearch_.reset();
    rowFromList_ = false;
    // The row first: the change the text announces reads it.
    takeRow(row);
    matchFound_ = row >= 0;
    putText(row >= 0 ? cell0(row) : letters);
    typed_ = searchText_ = text_;
    SelectAll();
}

void TIncComboEngine::handleExit()
{
    if (items_.Empty() && !text_.empty()) RequestFill();
    if (exitChecksArmed_) {
        // The text the box shows, completion and all: the clerk leaves what
        // is seen, not the part of it typed before the caret.
        const std::string shown = text_;
        bool added = true;
        if (add_) added = add_->AddIfNew(*this, shown);
        if ((!add_ || added) && validate_) validate_->CheckValue(*this, shown);
    }
    if (!keepFocus_) {
        focusLost();
        if (OnExit) OnExit(*this);
    }
    if (keepFocus_) {
        if (firstFocusPending_) {
            // The exit event kept the focus after the visit ended: a new one.
            firstFocusPending_ = false;
            startEditing();
            rememberEntryRow();
        }
        KeepFocus();
        throw qor::EAbort("");
    }
}

// --- Search ------------------------------------------------------------------

bool TIncComboEngine::MatchesSearch(const std::string& searchText, const std::string& searchResult, bool caseSensitive,
                                    bool exact, int& startPos) const
{
    bool found = qor::MatchesSearchText(searchText, searchResult, caseSensitive, exact);
    if (OnCompareSearchText) OnCompareSearchText(searchText, searchResult, caseSensitive, exact, startPos, found);
    return found;
}

void TIncComboEngine::findBestRow()
{
    if (filling_) return;
    if (items_.Empty()) {
        bestRow_ = 0;
        itemIndex_ = -1;
        value_.clear();
        matchText_.clear();
        return;
    }
    if (searchText_.empty()) return;
    currentKey_ = "-1";
    int start = 0;
    const std::string upperSearch = qor::Upper1252(qor::FoldAccents(searchText_));
    if (!keys_.empty() && itemIndex_ >= 0 && itemIndex_ < items_.Count() &&
        qor::Upper1252(qor::FoldAccents(cell0(itemIndex_))).find(upperSearch) != std::string::npos) {
        start = itemIndex_;
        if (itemIndex_ < static_cast<int>(keys_.size())) currentKey_ = keys_[static_cast<size_t>(itemIndex_)];
    }
    // Rows are ranked by the longest start shared with the text, compared as
    // the completion compares (accents folded, without case); then a row the
    // text names whole over one that only begins with it ("Smith" is SMITH
    // beside "Smithers, Jo"); then by how closely that start spells the text
    // (the same letters, the same but for case, the same but for case and
    // accents), so that of twins the one typed wins and a letter typed is
    // never replaced by another row's while a row of the letters as typed
    // exists; then the row held; then the first. When no row shares even a
    // first letter the row held stays the list's row.
    const int length = incEngineLength(searchText_);
    const bool held = currentKey_ != "-1";
    int best = start;
    std::tuple<int, bool, int, bool> bestRank{0, false, 0, false};
    for (int i = 0; i < items_.Count(); ++i) {
        const std::string row = cell0(i);
        const int n = qor::SearchPrefixLength(searchText_, row);
        if (n == 0) continue;
        const std::tuple<int, bool, int, bool> rank{n, n == length && incEngineLength(row) == length,
                                                    -qor::SearchCloseness(searchText_, row, n), held && i == start};
        if (std::get<0>(bestRank) == 0 || rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    const int bestN = std::get<0>(bestRank);
    bestRow_ = best;
    matchText_ = cell0(best);
    if (bestN > 0 && bestN == length) {
        itemIndex_ = best;
        value_ = valueOfRow(best);
    } else {
        itemIndex_ = -1;
        value_.clear();
    }
    listRowChanged();
}

void TIncComboEngine::dropRowNotShown()
{
    if (filling_ || itemIndex_ < 0 || itemIndex_ >= items_.Count()) return;
    if (qor::SameText1252(cell0(itemIndex_), text_)) return;
    itemIndex_ = -1;
    value_.clear();
    listRowChanged();
}

int TIncComboEngine::ListRow() const
{
    const int row = itemIndex_ >= 0 ? itemIndex_ : bestRow_;
    return std::clamp(row, 0, std::max(0, items_.Count() - 1));
}

void TIncComboEngine::listRowChanged()
{
    if (OnListRow) OnListRow();
}

bool TIncComboEngine::completeFromMatch(int pos, bool exact)
{
    int start = 0;
    if (!MatchesSearch(searchText_, matchText_, false, exact, start)) return false;
    putText(matchText_);
    SelectBetween(incEngineLength(text_), pos);
    return true;
}

void TIncComboEngine::searchTyped(int pos, int selFrom, bool canBlank, bool exact, bool silent,
                                  const std::string& oldTyped, const std::string& oldText, int selTo,
                                  const TRowChoice& oldRow)
{
    const bool wasRowFromList = rowFromList_;
    rowFromList_ = false;  // a row the text names now, not one taken in the list
    // The row held when this run of letters began, for a look-up that
    // searches the letters again.
    const std::optional<TTypedSearch> before = typedSearchStands() ? typedSearch_ : std::nullopt;
    std::string heldKey;
    if (before)
        heldKey = before->HeldKey;
    else if (oldRow.ItemIndex >= 0 && oldRow.ItemIndex < static_cast<int>(keys_.size()))
        heldKey = keys_[static_cast<size_t>(oldRow.ItemIndex)];
    typedSearch_.reset();
    searchText_ = applyCharCase(searchText_);
    RequestFill();
    findBestRow();
    // The rows a type-ahead box holds may be those of another text, read by
    // its upper-case name, where an accent is another letter: a row that
    // spells the letters typed otherwise than but for case is not written
    // over them until the rows of those letters are read (the look-up this
    // keystroke asks for searches them again), or the look-up would read
    // the rows of that row's spelling and never offer the one typed.
    const bool spelledOtherwise = list_ && spellsTypedOtherwise();
    matchFound_ = !spelledOtherwise && completeFromMatch(pos, exact);
    const bool strict = Style == TComboStyle::csIncSearch;
    if (!matchFound_ && strict && list_ && !searchText_.empty()) matchFound_ = lookUpTyped(pos, exact);
    // The rows of the letters hold none of them: the strict box refuses only
    // letters that begin no row, so the row held completes them after all.
    if (!matchFound_ && strict && spelledOtherwise) matchFound_ = completeFromMatch(pos, exact);
    if (!matchFound_ && strict && !silent && OnBeep) OnBeep();
    const bool typedStays = !matchFound_ && (!strict || (canBlank && searchText_.empty()));
    if (typedStays) {
        listStart_.reset();  // letters typed over a row moved to stay typed
        putText(typed_);
        // A text that only begins a row (its completion refused) holds none.
        dropRowNotShown();
        afterTextChange();
        if (!silent) SelectBetween(pos, pos);
    } else if (matchFound_) {
        listStart_.reset();
        afterTextChange();
    }
    if (typedStays || matchFound_) {
        if (list_ && !searchText_.empty())
            typedSearch_ = TTypedSearch{text_, typed_, searchText_, pos, exact, anchor_, caret_, heldKey};
    } else {
        // Refused: the keystroke never reaches the text, and the row is the
        // one chosen before it (a search by the old text would take the
        // first row of that text).
        matchFound_ = true;
        rowFromList_ = wasRowFromList;
        typed_ = oldTyped;
        searchText_ = oldText;
        typedSearch_ = before;
        if (silent) {
            putText(oldText);
            SelectBetween(selFrom, selTo);
        }
        restoreRowChoice(oldRow);
    }
    if (AutoDropDown == TAutoDropDown::adChanged && OnOpenList) OnOpenList(TDropDownState::dsChanged);
}

bool TIncComboEngine::spellsTypedOtherwise() const
{
    const int n = qor::SearchPrefixLength(searchText_, matchText_);
    return n > 0 && qor::SearchCloseness(searchText_, matchText_, n) > 1;
}

bool TIncComboEngine::lookUpTyped(int pos, bool exact)
{
    // The rows held are those of an earlier text: the rows of this one are
    // read before the keystroke is judged, and put back when it is refused.
    const std::vector<std::string> texts = items_.Texts();
    std::vector<std::optional<TInteger>> objects;
    for (int i = 0; i < items_.Count(); ++i) objects.push_back(items_.Object(i));
    const std::vector<std::string> keys = keys_;
    const TRowChoice held = rowChoice();
    const std::string typed = typed_;
    const std::string search = searchText_;
    bool found = false;
    try {
        readRowsFor(search);
        typed_ = typed;
        searchText_ = search;
        findBestRow();
        found = completeFromMatch(pos, exact);
    } catch (...) {
        qor::HandleApplicationException(std::current_exception());
    }
    if (found) return true;
    typed_ = typed;
    searchText_ = search;
    items_.BeginUpdate();
    items_.Clear();
    keys_ = keys;
    for (size_t i = 0; i < texts.size(); ++i) items_.Add(texts[i], objects[i]);
    items_.EndUpdate();
    restoreRowChoice(held);
    return false;
}

void TIncComboEngine::afterTextChange()
{
    if (!text_.empty() || Style != TComboStyle::csIncSearch || items_.Empty() || BlankAllowed()) return;
    // A strict combo never stays empty: row 0 directly.
    itemIndex_ = 0;
    bestRow_ = 0;
    matchFound_ = true;
    putText(cell0(0));
    value_ = valueOfRow(0);
    listRowChanged();
    SelectAll();
}

void TIncComboEngine::ResyncList(bool fromFocus)
{
    if (!assignmentGuard_) return;
    if (UseValues) {
        const int row = values_.IndexOf(value_);
        if (row >= 0 && row < items_.Count()) {
            if (row != itemIndex_) SelectItemNow(row);
            return;
        }
    }
    resyncListNow(fromFocus);
}

void TIncComboEngine::resyncListNow(bool fromFocus)
{
    const bool noRowKept = itemIndex_ < 0 && keepsNoRow();
    searchText_ = text_;
    findBestRow();
    matchFound_ = qor::SameText1252(text_, matchText_);
    if (noRowKept && itemIndex_ >= 0) takeRow(-1);
    if (!matchFound_ && Style == TComboStyle::csIncSearch && !matchText_.empty() &&
        (!text_.empty() || !BlankAllowed()) && !fromFocus) {
        putText(matchText_);
        matchFound_ = true;
        SelectAll();
    }
    dropRowNotShown();
}

// --- Selection -------------------------------------------------------------------

void TIncComboEngine::SelectItem(int index)
{
    const bool saved = programAssignment_;
    programAssignment_ = true;
    IncComboEngineFinally restore([&] { programAssignment_ = saved; });
    SelectItemNow(index);
}

void TIncComboEngine::SelectItemNow(int index)
{
    if (index == itemIndex_ && index != -1) return;
    if (index >= items_.Count() || index < -1) qor::throwListIndexError(index);
    typedSearch_.reset();
    const bool savedNotification = changeNotification_;
    changeNotification_ = false;
    {
        IncComboEngineFinally restore([&] {
            SelectAll();
            changeNotification_ = savedNotification;
        });
        if (index == -1) {
            matchFound_ = false;
            putText("");
            value_.clear();
            if (itemIndex_ != -1) {
                itemIndex_ = -1;
                if (programAssignment_) edited_ = true;
            }
        } else {
            itemIndex_ = index;
            if (!keys_.empty()) {
                bestRow_ = index;
                if (index < static_cast<int>(keys_.size())) currentKey_ = keys_[static_cast<size_t>(index)];
            }
            listRowChanged();
            matchFound_ = true;
            putText(cell0(index));
            value_ = valueOfRow(index);
            afterTextChange();
        }
        // Letters typed next go over the row's text, not over the letters
        // typed before it was selected.
        typed_ = text_;
    }
    changeHandler();
}

void TIncComboEngine::SelectByKey(const std::string& key)
{
    SelectItem(rowOfKey(key));
}

void TIncComboEngine::SetValue(const std::string& value)
{
    int row = -1;
    for (int i = 0; i < items_.Count() && row < 0; ++i) {
        if (UseValues) {
            if (i < values_.Count() && qor::SameText1252(values_[i], value)) row = i;
        } else if (cell0(i) == value) {
            row = i;
        }
    }
    SelectItem(row);
    value_ = value;
}

std::string TIncComboEngine::SelectedKey() const
{
    if (!HasSelectedKey()) qor::throwListIndexError(itemIndex_);
    return keys_[static_cast<size_t>(itemIndex_)];
}

bool TIncComboEngine::HasSelectedKey() const
{
    return itemIndex_ >= 0 && itemIndex_ < static_cast<int>(keys_.size());
}

std::string TIncComboEngine::ChosenKey() const
{
    if (qor::TrimmedView(text_).empty() || !HasSelectedKey()) return {};
    return keys_[static_cast<size_t>(itemIndex_)];
}

std::string TIncComboEngine::KeyOrText() const
{
    if (ShowComboButton == TShowComboButton::scNever || (!add_ && OnNewItem)) return text_;
    if (qor::TrimmedView(text_).empty()) return "";
    auto keyOf = [this](int row) {
        return row < static_cast<int>(keys_.size()) ? keys_[static_cast<size_t>(row)] : "";
    };
    if (itemIndex_ >= 0) return keyOf(itemIndex_);
    const int row = incEngineRowSpelling(
        items_.Count(), [this](int i) { return items_[i]; }, text_);
    return row >= 0 ? keyOf(row) : "";
}

void TIncComboEngine::ShowKeyOrText(const std::string& keyOrText)
{
    if (ShowComboButton == TShowComboButton::scNever || (!add_ && OnNewItem)) {
        AssignText(keyOrText);
        return;
    }
    SelectByKey(keyOrText);
    if (itemIndex_ != -1) return;
    AssignText("");
    std::string text;
    if (!readRowsOfKey(keyOrText, text)) return;
    AssignText(text);
    SelectByKey(keyOrText);
}

bool TIncComboEngine::readRowsOfKey(const std::string& key, std::string& text)
{
    // A type-ahead list holds the rows of what was typed only: the rows that
    // hold the key are read through the list, by the key's own text.
    if (!list_) return false;
    int id = 0;
    try {
        id = std::stoi(key);
    } catch (...) {
        return false;
    }
    text = list_->TextOfKey(id);
    if (text.empty()) return false;
    items_.BeginUpdate();
    try {
        list_->Refill(*this, items_, text);
    } catch (...) {
        items_.EndUpdate();
        throw;
    }
    items_.EndUpdate();
    return true;
}

// --- Rows ------------------------------------------------------------------------

void TIncComboEngine::AddItemWithKey(const std::string& row, const std::string& key)
{
    keys_.push_back(key);
    items_.Add(row);
}

void TIncComboEngine::AddItemWithKeyAndObject(const std::string& row, const std::string& key,
                                              std::optional<TInteger> object)
{
    keys_.push_back(key);
    items_.Add(row, object);
}

void TIncComboEngine::ClearItemsAndKeys()
{
    if (!rowsReplaced_) {
        const std::string key = HasSelectedKey() ? keys_[static_cast<size_t>(itemIndex_)] : std::string();
        // The add-new row is never chosen again.
        rowsReplaced_ = TRowsReplaced{text_, key == "-1" ? std::string() : key};
    }
    keys_.clear();
    items_.BeginUpdate();
    values_.Clear();
    items_.Clear();
    itemIndex_ = -1;
    bestRow_ = 0;
    items_.EndUpdate();
    if (!items_.Updating()) endRowsReplaced();
}

void TIncComboEngine::ReplaceItems(const std::function<void()>& fill)
{
    BeginItemsUpdate();
    try {
        ClearItemsAndKeys();
        fill();
    } catch (...) {
        EndItemsUpdate();
        throw;
    }
    EndItemsUpdate();
}

void TIncComboEngine::endRowsReplaced()
{
    if (!rowsReplaced_) return;
    const TRowsReplaced shown = std::move(*rowsReplaced_);
    rowsReplaced_.reset();
    // A text the program put while the rows were filled is its own choice,
    // and the old row's key goes with the old text.
    const std::string key = text_ == shown.Text ? shown.Key : std::string();
    const bool blank = qor::TrimmedView(text_).empty();
    int row = key.empty() ? -1 : rowOfKey(key);
    std::string keyText;
    if (row < 0 && !key.empty() && !blank && readRowsOfKey(key, keyText)) row = rowOfKey(key);
    if (row < 0 && !blank && !(key.empty() && keepsNoRow())) row = firstRowOfText(text_);
    takeRow(row);
    if (row >= 0) {
        // The row's own text: a renamed record shows its new name.
        if (!qor::SameText1252(cell0(row), text_)) putText(cell0(row));
    } else {
        matchText_.clear();
        if (Style == TComboStyle::csIncSearch && !text_.empty()) putText("");  // a pick list shows rows only
    }
    searchText_ = text_;
    matchFound_ = row >= 0 || text_.empty();
    // The visit's entry row, found again among the new rows.
    if (InVisit())
        entryRow_ = !entryKey_.empty() ? rowOfKey(entryKey_) : entryRowPinned_ ? -1 : firstRowOfText(entryText_);
}

int TIncComboEngine::IndexOfText(const std::string& text) const
{
    for (int i = 0; i < items_.Count(); ++i)
        if (qor::RowKeyText(items_[i]) == text) return i;
    return -1;
}

int TIncComboEngine::IndexOfTextAndId(const std::string& text, int id) const
{
    for (int i = 0; i < items_.Count(); ++i) {
        const auto& object = items_.Object(i);
        if (object && object->Value == id && qor::RowKeyText(items_[i]) == text) return i;
    }
    return -1;
}

void TIncComboEngine::BeginItemsUpdate()
{
    items_.BeginUpdate();
}

void TIncComboEngine::EndItemsUpdate()
{
    items_.EndUpdate();
    if (!items_.Updating()) endRowsReplaced();
}

void TIncComboEngine::ItemsEdited()
{
    rowsEdited(true);
}

void TIncComboEngine::rowsEdited(bool itemsChanged)
{
    if (itemsEditedGuard_) return;
    itemsEditedGuard_ = true;
    {
        IncComboEngineFinally restore([&] { itemsEditedGuard_ = false; });
        if (itemsChanged) MeasureColumns();
        if (DropDownOptions.Sorted) sortRows();
        ResyncList(true);
    }
    if (OnRowsChanged && !filling_) OnRowsChanged();
}

void TIncComboEngine::SetListSorted(bool sorted)
{
    const bool was = DropDownOptions.Sorted;
    DropDownOptions.Sorted = sorted;
    if (sorted && !was) sortRows();
}

void TIncComboEngine::sortRows()
{
    const int count = items_.Count();
    const bool valuesFollow = values_.Count() == count;
    const bool keysFollow = static_cast<int>(keys_.size()) == count;
    if (!((!UseValues || valuesFollow) || keysFollow) || count < 2) return;
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Stable, so that rows of equal text keep their order, and the selected
    // row is followed to its new place.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return qor::CompareText1252(qor::RowKeyText(items_[a]), qor::RowKeyText(items_[b])) < 0;
    });
    if (std::is_sorted(order.begin(), order.end())) return;
    std::vector<int> newPlace(order.size());
    for (size_t i = 0; i < order.size(); ++i) newPlace[static_cast<size_t>(order[i])] = static_cast<int>(i);
    items_.Reorder(order);
    if (valuesFollow) values_.Reorder(order);
    if (keysFollow) {
        std::vector<std::string> keys;
        keys.reserve(keys_.size());
        for (int i : order) keys.push_back(std::move(keys_[static_cast<size_t>(i)]));
        keys_ = std::move(keys);
    }
    if (itemIndex_ >= 0 && itemIndex_ < count) itemIndex_ = newPlace[static_cast<size_t>(itemIndex_)];
    if (bestRow_ >= 0 && bestRow_ < count) bestRow_ = newPlace[static_cast<size_t>(bestRow_)];
}

void TIncComboEngine::MeasureColumns()
{
    measuredColCount_ = 1;
    measured_.clear();
    auto raise = [this](int column, int width) {
        if (static_cast<int>(measured_.size()) <= column) measured_.resize(static_cast<size_t>(column) + 1, 0);
        measured_[static_cast<size_t>(column)] = std::max(measured_[static_cast<size_t>(column)], width);
    };
    const int titles = qor::RowCellCount(DropDownOptions.TitleText);
    for (int c = 0; c < titles && MeasureText; ++c)
        raise(c, MeasureText(*qor::RowCell(DropDownOptions.TitleText, c), true) + 8);
    for (const std::string& row : items_.Texts()) {
        const int cells = qor::RowCellCount(row);
        measuredColCount_ = std::max(measuredColCount_, cells);
        if (!MeasureText) continue;
        // Walk the cells once instead of looking each one up from the start.
        const char separator = row.find('\t') != std::string::npos ? '\t' : ';';
        size_t start = 0;
        for (int c = 0; c < cells; ++c) {
            const size_t end = row.find(separator, start);
            const std::string cell = row.substr(start, end == std::string::npos ? std::string::npos : end - start);
            raise(c, MeasureText(cell, false) + 8);
            start = end + 1;
        }
    }
}

// --- Strategies ----------------------------------------------------------------

void TIncComboEngine::AttachComboList(TQorComboList* list)
{
    list_ = list;
    if (!list) return;
    SetListSorted(true);
    Style = TComboStyle::csIncSearchEdit;
    CanBeBlank = true;
    if (const TQorComboColumnLayout* layout = list->ColumnLayout()) {
        DropDownOptions.Titles = layout->Titles;
        DropDownOptions.TitleText = layout->TitleText;
        ApplyColumnWidthsText(DropDownOptions, layout->ColWidths);
        DropDownOptions.Width = layout->Width;
    }
}

void TIncComboEngine::AttachComboAdd(TQorComboAdd* add)
{
    if (add_) add_->Validator = nullptr;
    add_ = add;
    if (add_ && validate_) add_->Validator = validate_;
}

void TIncComboEngine::AttachComboValidate(TQorComboValidate* validate)
{
    if (add_) add_->Validator = nullptr;
    validate_ = validate;
    if (add_ && validate_) add_->Validator = validate_;
}

void TIncComboEngine::RequestFill()
{
    if (list_ && OnRequestFill) OnRequestFill();
}

void TIncComboEngine::FillNow()
{
    if (!list_) return;
    const std::optional<TTypedSearch> typed = typedSearchStands() ? typedSearch_ : std::nullopt;
    typedSearch_.reset();
    // The rows are read again under the text the box holds: putting that
    // text back, and the row of the saved key, is no edit of the clerk's. A
    // look (the list opened, the box clicked into) leaves the box unedited,
    // and a text typed before the look-up stays edited.
    readRowsFor(TextBeforeSelection());
    if (qor::TrimmedView(text_).empty()) return;
    // The letters came before their rows: their search runs again over the
    // rows they name, as it would have run with those rows there.
    if (typed && text_ == typed->Text && searchTypedAgain(*typed)) return;
    // The search was held while the rows were read: the row is now the one
    // the text names among the new rows, so that leaving the control judges
    // the text by them.
    followAssignedText();
    if (itemIndex_ >= 0 && cell0(itemIndex_) != text_) {
        // The row's own text, the selection kept: a text of other letters
        // (case) would fail the checks that compare texts as shown.
        const int anchor = anchor_;
        const int caret = caret_;
        putText(cell0(itemIndex_));
        SelectBetween(anchor, caret);
    }
    matchFound_ = itemIndex_ >= 0;
}

bool TIncComboEngine::typedSearchStands() const
{
    return typedSearch_ && edited_ && text_ == typedSearch_->Text && anchor_ == typedSearch_->Anchor &&
           caret_ == typedSearch_->Caret;
}

bool TIncComboEngine::searchTypedAgain(const TTypedSearch& typed)
{
    // The row held is the one held when the letters began, as it would have
    // been followed letter by letter with every row there, not a row an
    // older look-up completed them to.
    const TRowChoice shown = rowChoice();
    itemIndex_ = typed.HeldKey.empty() ? -1 : rowOfKey(typed.HeldKey);
    searchText_ = typed.Search;
    findBestRow();
    if (!completeFromMatch(typed.Pos, typed.Exact)) {
        restoreRowChoice(shown);
        searchText_ = text_;
        return false;
    }
    matchFound_ = true;
    typed_ = typed.Typed;
    typedSearch_ = typed;
    typedSearch_->Text = text_;
    typedSearch_->Anchor = anchor_;
    typedSearch_->Caret = caret_;
    return true;
}

void TIncComboEngine::readRowsFor(const std::string& filter)
{
    TQorComboList* list = list_;
    const bool wasEdited = edited_;
    IncComboEngineFinally keepEdited([this, wasEdited] { edited_ = wasEdited; });
    filling_ = true;
    const std::string savedText = text_;
    const int savedAnchor = anchor_;
    const int savedCaret = caret_;
    auto release = [&] {
        items_.EndUpdate();
        if (OnRowsChanged) OnRowsChanged();
        filling_ = false;
        list->AfterRefill(*this);
    };
    items_.BeginUpdate();
    try {
        items_.Clear();  // the key list is the strategy's to refill
        list->Refill(*this, items_, filter);
        AssignText(savedText);
        SetSelection(savedAnchor, savedCaret);
        display();
    } catch (...) {
        // Rows and keys must stay pairs, whatever the strategy left.
        if (static_cast<int>(keys_.size()) != items_.Count()) {
            keys_.clear();
            items_.Clear();
            itemIndex_ = -1;
        }
        release();
        throw;
    }
    release();
}

// --- Input -------------------------------------------------------------------------

bool TIncComboEngine::KeyPress(char ch)
{
    const bool backspace = ch == '\b';
    if (static_cast<unsigned char>(ch) < 32 && !backspace) return false;
    if (!EditAllowed()) return true;
    const bool strict = Style == TComboStyle::csIncSearch;
    const int p = SelStart();
    const int l = SelLength();
    const int length = incEngineLength(text_);
    int delFrom = p;
    int delTo = p;
    if (backspace) {
        if (p > 0) {
            delFrom = strict ? p - 1 : (l > 0 ? p : p - 1);
            delTo = strict ? length : (l > 0 ? p + l : p);
        } else {
            if (l == length && l > 0) {
                if (!(BlankAllowed() || !strict)) return true;
                const std::string oldTyped = typed_;
                const std::string oldText = text_;
                const TRowChoice oldRow = rowChoice();
                edited_ = true;
                searchText_.clear();
                typed_.clear();
                searchTyped(0, 0, BlankAllowed(), !strict, false, oldTyped, oldText, 0, oldRow);
                changeHandler();
                return true;
            }
            if (l == 0) return true;
            delFrom = 0;
            delTo = strict ? length : l;
        }
    } else {
        if (strict) {
            delTo = length;  // the completed tail never survives a keystroke
        } else {
            delTo = p + l;
        }
        ch = applyCharCase(std::string(1, ch))[0];
    }
    const std::string oldTyped = typed_;
    std::string base = typed_;
    if (base.empty() || incEngineLength(base) < delFrom) base = text_.substr(0, static_cast<size_t>(delFrom));
    const std::string insert = backspace ? std::string() : std::string(1, ch);
    const std::string newTyped = incEngineSplice(base, delFrom, delTo, insert);
    if (MaxLength > 0 && incEngineLength(newTyped) > MaxLength) {
        if (OnBeep) OnBeep();
        return true;
    }
    const TRowChoice oldRow = rowChoice();
    typed_ = newTyped;
    edited_ = true;
    searchText_ = typed_;
    searchTyped(delFrom + incEngineLength(insert), 0, false, backspace && !strict, false, oldTyped, text_, 0, oldRow);
    changeHandler();
    return true;
}

void TIncComboEngine::KeyDelete()
{
    if (!EditAllowed()) return;
    const bool strict = Style == TComboStyle::csIncSearch;
    const int p = SelStart();
    const int l = SelLength();
    const bool allSelected = l == incEngineLength(text_);
    if (allSelected && !BlankAllowed() && strict) return;
    if (l == 0 && p >= incEngineLength(text_)) return;
    const std::string oldTyped = typed_;
    const std::string oldText = text_;
    const TRowChoice oldRow = rowChoice();
    edited_ = true;
    typed_ = incEngineSplice(typed_.empty() ? text_ : typed_, p, l > 0 ? p + l : p + 1, "");
    searchText_ = typed_;
    searchTyped(p, 0, BlankAllowed(), !strict, false, oldTyped, oldText, 0, oldRow);
    changeHandler();
}

void TIncComboEngine::KeyCaretMove()
{
    typed_ = text_;
}

void TIncComboEngine::clipboardEdit(bool paste, const std::string& insert)
{
    if (!EditAllowed()) return;
    const bool strict = Style == TComboStyle::csIncSearch;
    const std::string oldTyped = typed_;
    const std::string oldText = text_;
    const int oldAnchor = anchor_;
    const int oldCaret = caret_;
    const TRowChoice oldRow = rowChoice();
    const int p = SelStart();
    std::string edited = text_;
    edited.replace(static_cast<size_t>(p), static_cast<size_t>(SelLength()), insert);
    if (MaxLength > 0 && incEngineLength(edited) > MaxLength) edited.resize(static_cast<size_t>(MaxLength));
    {
        // The edit applies the command first, as the window would.
        const bool savedNotification = changeNotification_;
        changeNotification_ = false;
        IncComboEngineFinally restore([&] { changeNotification_ = savedNotification; });
        putText(edited);
    }
    const int pos = std::min(p + incEngineLength(insert), incEngineLength(text_));
    SelectBetween(pos, pos);
    searchText_ = text_;
    // The typed text follows the edit; otherwise an edit-style combo would
    // put the old typed text back over a cut.
    typed_ = text_;
    edited_ = true;
    searchTyped(pos, oldAnchor, BlankAllowed(), !strict && !paste, true, oldTyped, oldText, oldCaret, oldRow);
    changeHandler();
}

std::string TIncComboEngine::Cut()
{
    if (!EditAllowed() || SelLength() == 0) return "";
    const std::string cut = text_.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
    clipboardEdit(false, "");
    return cut;
}

void TIncComboEngine::Clear()
{
    if (SelLength() == 0) return;
    clipboardEdit(false, "");
}

void TIncComboEngine::Paste(const std::string& text)
{
    // One line only: the combo's text has no line breaks.
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    clipboardEdit(true, line);
}

bool TIncComboEngine::KeyNavigate(TIncComboKey key)
{
    if (items_.Empty()) return false;
    if (!(IsListOpen && IsListOpen())) {
        // Opening the list is a look: a text of no row is judged on leaving
        // as it would be without it.
        if (OnOpenList) OnOpenList(TDropDownState::dsUserAction);
        SelectAll();
        return true;
    }
    rememberListStart();
    if (itemIndex_ == -1) {
        SelectItem(std::clamp(bestRow_, 0, items_.Count() - 1));
    } else {
        const int page = std::max(1, RowsShown - 1);
        int row = itemIndex_;
        switch (key) {
            case TIncComboKey::Up:
                row = std::max(0, row - 1);
                break;
            case TIncComboKey::Down:
                row = std::min(items_.Count() - 1, row + 1);
                break;
            case TIncComboKey::PageUp:
                row = std::max(0, row - page);
                break;
            case TIncComboKey::PageDown:
                row = std::min(items_.Count() - 1, row + page);
                break;
        }
        SelectItem(row);
    }
    rowFromList_ = true;
    matchFound_ = true;
    SelectAll();
    return true;
}

void TIncComboEngine::MousePressInText(bool focused)
{
    typed_ = text_;
    focusedAtClick_ = focused;
}

void TIncComboEngine::MouseReleaseInText()
{
    if (SelLength() == 0 && AutoSelect && !focusedAtClick_) SelectAll();
    focusedAtClick_ = true;
}

// --- List window ------------------------------------------------------------------

void TIncComboEngine::ListOpened()
{
    listStart_.reset();
    ResyncList(true);
    RequestFill();
}

void TIncComboEngine::rememberListStart()
{
    if (listStart_) return;  // the first move in this opening of the list
    TListStart start;
    start.Text = text_;
    start.Anchor = anchor_;
    start.Caret = caret_;
    start.ItemIndex = itemIndex_;
    start.Key = HasSelectedKey() ? keys_[static_cast<size_t>(itemIndex_)] : std::string();
    start.Value = value_;
    start.Typed = typed_;
    start.SearchText = searchText_;
    start.MatchFound = matchFound_;
    start.Edited = edited_;
    start.RowFromList = rowFromList_;
    listStart_ = std::move(start);
}

void TIncComboEngine::SelectListRow(int row)
{
    rememberListStart();
    SelectItemNow(row);
}

void TIncComboEngine::LetGoOfListMoves()
{
    if (!listStart_) return;
    const TListStart start = std::move(*listStart_);
    listStart_.reset();
    int row = -1;
    if (!start.Key.empty()) {
        row = rowReadAgain(start.Key, start.Text);
    } else if (start.ItemIndex >= 0) {
        // Rows without keys: the same row while the rows are the same, else
        // the row of its text.
        row = start.ItemIndex < items_.Count() && qor::SameText1252(cell0(start.ItemIndex), start.Text)
                  ? start.ItemIndex
                  : firstRowOfText(start.Text);
    }
    // The row first, so that OnChange sees the text with its own row.
    takeRow(row);
    putText(start.Text);
    value_ = start.Value;
    typed_ = start.Typed;
    searchText_ = start.SearchText;
    matchFound_ = start.MatchFound;
    edited_ = start.Edited;
    rowFromList_ = start.RowFromList;
    SelectBetween(start.Anchor, start.Caret);
}

bool TIncComboEngine::HoldsAddNewRowWithoutAdd() const
{
    return !add_ && HasSelectedKey() && keys_[static_cast<size_t>(itemIndex_)] == "-1";
}

void TIncComboEngine::ListClosed()
{
    RowsShown = 0;
    listStart_.reset();
    if (!add_) return;
    exitChecksArmed_ = false;
    add_->AddIfNew(*this, text_);
}
