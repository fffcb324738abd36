#pragma once
// The incremental-search combo without its window: typing, row search with
// key preference, selection, clipboard, resynchronising, sorting and the
// editing period of each focus visit.
//
// The widget (TIncCombo, IncCombo.h) feeds it keys, the caret and selection,
// clipboard commands and focus changes, and shows what it answers: the text
// and selection (OnDisplay), the beep (OnBeep), fill requests (OnRequestFill)
// and the list's current row (OnListRow). Tests drive it without a window.
//
// Texts are Windows-1252 bytes. Positions count bytes from 0. A selection is
// given as anchor and caret: SelectBetween(5, 1) selects characters 1..4 with
// the caret at 1, as the completion leaves it after the typed "b" of
// "Banana".
//
// Rules that the rest of the code relies on:
//  - a text assignment, a fill and OnChange never re-enter each other: while a
//    text is being put, another assignment does nothing, and OnChange fires at
//    most once per assignment, only for a real change;
//  - in the strict style (csIncSearch) a keystroke that begins no row is
//    refused with a beep and never reaches the text (with a type-ahead list,
//    only once the rows of the new text are read and begin with it neither);
//  - in a type-ahead box letters typed are not completed to a row that spells
//    them otherwise than but for case before the rows of those letters are
//    read, so that the look-up reads the rows of the letters as typed;
//  - the row held is a row the text shows whole: a text that only begins a
//    row (its completion refused) holds none, and the open list merely
//    points at that row;
//  - the key list, when used, has one key per row; "-1" marks the add-new row;
//  - a blank text selects no row (but a row whose own text is blank).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IncComboItems.h"

class TQorComboList;
class TQorComboAdd;
class TQorComboValidate;

enum class TComboStyle { csIncSearch, csIncSearchEdit };
enum class TAutoDropDown { adNever, adFocused, adChanged };
enum class TDropDownState { dsChanged, dsFocused, dsUserAction };
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum class TShowComboButton { scNever, scAlways, scFocused };

// The list settings that are data (colours and fonts stay with the widget).
struct TListBoxOptions {
    bool ColLines = false;
    int MaxRows = 7;
    bool RowLines = false;
    bool ThumbTracking = true;
    bool Titles = false;
    // 0 automatic, -1 the control's width, else pixels.
    int Width = 0;
    bool Sorted = false;
    // 0: as many columns as the widest row has cells.
    int ColCount = 0;
    // Cell i: width of column i in characters, empty for measured.
    std::string ColWidths;
    // Cell i: title of column i.
    std::string TitleText;
};

// Navigation keys the combo handles itself.
enum class TIncComboKey { Up, Down, PageUp, PageDown };

class TIncComboEngine {
public:
    TIncComboEngine();
    ~TIncComboEngine();
    TIncComboEngine(const TIncComboEngine&) = delete;
    TIncComboEngine& operator=(const TIncComboEngine&) = delete;

    // --- Settings ---------------------------------------------------------
    TComboStyle Style = TComboStyle::csIncSearch;
    TAutoDropDown AutoDropDown = TAutoDropDown::adNever;
    TShowComboButton ShowComboButton = TShowComboButton::scAlways;
    TEditCharCase CharCase = TEditCharCase::ecNormal;
    bool CanBeBlank = false;
    bool ReadOnly = false;
    bool AutoSelect = true;
    bool UseValues = false;
    int MaxLength = 0;
    TListBoxOptions DropDownOptions;
    // Switches DropDownOptions.Sorted; switching it on sorts at once.
    void SetListSorted(bool sorted);

    // --- What the widget provides and shows ---------------------------------
    std::function<void()> OnChange;
    std::function<void()> OnBeep;
    // The text or the selection changed.
    std::function<void()> OnDisplay;
    // Restart the fill timer (only asked with a list strategy attached).
    std::function<void()> OnRequestFill;
    // Open the list (when it is closed).
    std::function<void(TDropDownState)> OnOpenList;
    // The list's current row changed (ListRow()).
    std::function<void()> OnListRow;
    // The rows changed (count, order or texts): the open list lays itself out.
    std::function<void()> OnRowsChanged;
    // Put the focus back on the control (the control keeps it after its exit).
    std::function<void()> OnTakeFocus;
    // Asked on exit about a text that is in no row; leave NewItemAccepted true
    // to keep the text. An exception rejects the text silently.
    std::function<void(TIncComboEngine&)> OnNewItem;
    std::function<void(TIncComboEngine&)> OnExit;
    // May change the result of a search comparison (see MatchesSearch).
    std::function<void(const std::string& searchText, const std::string& searchResult, bool caseSensitive, bool exact,
                       int& startPos, bool& found)>
        OnCompareSearchText;
    // Whether the widget has the focus, and whether its list is open.
    std::function<bool()> IsFocused;
    std::function<bool()> IsListOpen;

    // --- Rows -----------------------------------------------------------
    // The rows (cells separated by ";" or Tab), each with an optional
    // TInteger; Values parallel to them; the key list.
    TIncComboItems& Items() { return items_; }
    const TIncComboItems& Items() const { return items_; }
    TIncComboItems& Values() { return values_; }
    const TIncComboItems& Values() const { return values_; }
    std::vector<std::string>& Keys() { return keys_; }
    const std::vector<std::string>& Keys() const { return keys_; }
    void AddItemWithKey(const std::string& row, const std::string& key);
    void AddItemWithKeyAndObject(const std::string& row, const std::string& key, std::optional<TInteger> object);
    // Empties the rows, the keys and the values. Rows emptied within
    // BeginItemsUpdate/EndItemsUpdate are being replaced: when the last
    // update ends, the combo keeps the row it showed by its key while the new
    // rows hold it, else takes the row its text names; failing both, a
    // free-text combo keeps its text and a pick-list combo shows nothing.
    // Emptied outside an update, the rows are gone at once and the same rule
    // meets no row.
    void ClearItemsAndKeys();
    // The rows and keys replaced by those `fill` adds: ClearItemsAndKeys
    // within one update, which ends also when `fill` throws.
    void ReplaceItems(const std::function<void()>& fill);
    // First row whose text before the first ";" equals `text` exactly.
    int IndexOfText(const std::string& text) const;
    // The same, among rows that carry a TInteger of `id`.
    int IndexOfTextAndId(const std::string& text, int id) const;
    // Key of the selected row; EListError when none is selected.
    std::string SelectedKey() const;
    // Whether a row with a key is selected: a free text that names no row
    // selects none, and callers that may meet one ask before SelectedKey.
    bool HasSelectedKey() const;
    // The key of the row the text names: empty for a blank text, or one that
    // names no row (free text).
    std::string ChosenKey() const;

    // --- State -----------------------------------------------------------
    const std::string& Text() const { return text_; }
    int SelStart() const { return std::min(anchor_, caret_); }
    int SelLength() const { return std::abs(anchor_ - caret_); }
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int ItemIndex() const { return itemIndex_; }
    int BestRow() const { return bestRow_; }
    const std::string& Value() const { return value_; }
    bool MatchFound() const { return matchFound_; }
    bool Edited() const { return edited_; }
    // The row shown was taken in the open list (moved to with the keys or
    // clicked) and not typed over or taken back since, in this visit.
    bool RowFromList() const { return rowFromList_; }
    // A click in the open list took the row shown.
    void MarkRowFromList() { rowFromList_ = itemIndex_ >= 0; }
    const std::string& TypedText() const { return typed_; }
    const std::string& EntryText() const { return entryText_; }
    // The key of the row chosen when the visit began (empty for none).
    const std::string& EntryKey() const { return entryKey_; }
    bool Filling() const { return filling_; }
    // Row of the open list that is current (the selection, else the best row).
    int ListRow() const;
    // Rows the open list shows (0 while closed); set by the list.
    int RowsShown = 0;
    bool NewItemAccepted = false;
    bool RevertOnReject = false;

    // --- Strategies (not owned) --------------------------------------------
    TQorComboList* ComboList() const { return list_; }
    TQorComboAdd* ComboAdd() const { return add_; }
    TQorComboValidate* ComboValidate() const { return validate_; }
    void AttachComboList(TQorComboList* list);
    void AttachComboAdd(TQorComboAdd* add);
    void AttachComboValidate(TQorComboValidate* validate);

    // --- Operations --------------------------------------------------------
    // The text as the program sets it (marks Edited; resynchronises while
    // focused).
    void AssignText(const std::string& text);
    // Selects row i (-1: none) as the program does (marks Edited).
    void SelectItem(int index);
    // Selects row i without marking Edited (the list's own clicks).
    void SelectItemNow(int index);
    void SelectByKey(const std::string& key);
    // With UseValues the row whose value equals the text, else the first row
    // whose cell 0 equals it; Value keeps the text even without a row.
    void SetValue(const std::string& value);
    // Key for the binder, and showing a key (or, for free-text combos, a text).
    std::string KeyOrText() const;
    void ShowKeyOrText(const std::string& keyOrText);
    // The whole text when all of it is selected, else the text before the
    // selection.
    std::string TextBeforeSelection() const;
    // An empty value is acceptable (CanBeBlank, or empty at entry).
    bool BlankAllowed() const { return CanBeBlank || entryText_.empty(); }
    bool EditAllowed() const { return !ReadOnly; }
    bool DropDownAllowed() const { return !ReadOnly; }
    // Caret and selection from `from` to `to` (the caret ends at `to`).
    void SelectBetween(int from, int to);
    void SelectAll() { SelectBetween(0, static_cast<int>(text_.size())); }
    // The caret or selection moved in the widget.
    void SetSelection(int anchor, int caret);
    // Escape and undo: the entry text and value again, and the visit's
    // entry row with its key (read again through the type-ahead list when
    // the rows of the last look-up lack it).
    void RevertText();
    void MarkEdited(bool edited) { edited_ = edited; }

    // --- Input -------------------------------------------------------------
    // A character typed ('\b' for Backspace); false when the widget should
    // handle it (other control characters).
    bool KeyPress(char ch);
    // Delete; Home, End, Left, Right (the completion is accepted; the widget
    // then moves the caret); Up, Down, PageUp, PageDown (false: not handled).
    void KeyDelete();
    void KeyCaretMove();
    bool KeyNavigate(TIncComboKey key);
    // Clipboard: answers what to put on the clipboard (cut); Clear deletes
    // the selection; Paste inserts a text.
    std::string Cut();
    void Clear();
    void Paste(const std::string& text);
    // A left button press in the text (not on the button).
    void MousePressInText(bool focused);
    // The matching release: selects all when the press focused the control.
    void MouseReleaseInText();

    // --- Focus -----------------------------------------------------------
    // The control was entered; `clickInText` when a click into the text
    // brought the focus (its caret stays).
    void Enter(bool clickInText = false);
    // The control is being left: new item, add and validate strategies, then
    // the end of the visit. Throws qor::EAbort when the control keeps the
    // focus silently, or the validation's error.
    void Exit();
    bool InVisit() const { return !firstFocusPending_; }
    // An exit handler keeps the focus in the control.
    void KeepFocus();
    // Blanks typed after the last letter are no part of the text: the box
    // keeps its letters, shown as their row's own text when they name a row
    // whole (read through the type-ahead list when the rows held lack it);
    // blanks alone leave it empty.
    // Leaving runs it, and so does the list closed on the clerk's choice.
    void DropTrailingBlanks();
    // The visit starts on row `row` (-1: none) under the text shown, which
    // stays: the window knows which of several rows of one text, if any,
    // its record holds. Call it as the visit begins (OnEnter); Escape and
    // undo return to this row.
    void StartVisitOnRow(int row);
    // The window showed its record's own value while the box has the focus
    // (a record loaded or reloaded under it): the visit goes on as if it had
    // begun on what the box shows now, so that Escape and undo return to it
    // and leaving judges a choice against it. Nothing outside a visit.
    void StartVisitAgain();

    // --- List window support ---------------------------------------------------
    // The list opens (rows shown computed by the caller) and closes.
    void ListOpened();
    void ListClosed();
    // The list's own mouse takes row `row` (-1: none) while it is open.
    void SelectListRow(int row);
    // The list closes without the clerk's choice (Escape, a click elsewhere,
    // the button): rows moved to in it since it opened are let go, and the
    // row and text held before the first move come back. Letters typed stay.
    void LetGoOfListMoves();
    // The row chosen is the add-new row of a combo that adds nothing: no
    // choice, as a text of no row is none.
    bool HoldsAddNewRowWithoutAdd() const;
    // The fill timer fired: the rows of the text are read again and the
    // Edited mark stays as it was. Letters typed that no row took are
    // searched again among the new rows, so the box offers the completion it
    // would have offered had the rows been there as they were typed (the
    // completed tail selected); otherwise the text stays and its row is
    // found among the new rows, showing that row's own text.
    void FillNow();
    // Restarts the fill timer when a list strategy is attached.
    void RequestFill();
    // Resynchronises the text with the rows (from focusing: no correction).
    void ResyncList(bool fromFocus);
    // Holds the reaction to row changes while many rows are added; the end of
    // the last update ends a replacement of the rows (ClearItemsAndKeys).
    void BeginItemsUpdate();
    void EndItemsUpdate();
    // The comparison of the search (accents folded, OnCompareSearchText).
    bool MatchesSearch(const std::string& searchText, const std::string& searchResult, bool caseSensitive, bool exact,
                       int& startPos) const;
    // Column measurements: the widget sets the measure (text width in pixels,
    // title font or control font); MeasuredWidths()[i] is text width + 8.
    std::function<int(const std::string& text, bool title)> MeasureText;
    const std::vector<int>& MeasuredWidths() const { return measured_; }
    int MeasuredColCount() const { return measuredColCount_; }
    void MeasureColumns();
    // Rows changed (Items or Values): measure, sort, resynchronise.
    void ItemsEdited();

private:
    // The row chosen with everything the search keeps about it, so that an
    // edit taken back (Escape, undo, a refused keystroke or clipboard edit)
    // returns to that row and not to the first row of the same text.
    struct TRowChoice {
        int ItemIndex = -1;
        int BestRow = 0;
        std::string CurrentKey = "-1";
        std::string Value;
        std::string MatchText;
    };
    TRowChoice rowChoice() const;
    void restoreRowChoice(const TRowChoice& choice);
    // The visit's entry row, when the rows still hold it (a fill may have
    // replaced them since).
    bool entryRowStillThere() const;
    // The row of `key` (or, without a key, of `text`) that the box held: when
    // the rows of a look-up made since lack it, the type-ahead list reads
    // them again, for the key's own text, else for `text`. -1 for no key
    // (the search then finds the row of the text), the add-new row's key or
    // a key no longer read.
    int rowReadAgain(const std::string& key, const std::string& text);
    // What the box held when the open list was first moved in.
    struct TListStart {
        std::string Text;
        int Anchor = 0;
        int Caret = 0;
        int ItemIndex = -1;
        std::string Key;
        std::string Value;
        std::string Typed;
        std::string SearchText;
        bool MatchFound = false;
        bool Edited = false;
        bool RowFromList = false;
    };
    void rememberListStart();
    // The row held shows the text: a row whose text the text only begins
    // (a completion refused) is no row.
    void dropRowNotShown();
    // Reads the rows of `filter` through the list strategy; the text, its
    // selection and the Edited mark stay.
    void readRowsFor(const std::string& filter);
    // A strict type-ahead combo reads the rows of a text that begins none of
    // the rows it holds before refusing it; false when the rows read hold
    // none either (the rows held are then back).
    bool lookUpTyped(int pos, bool exact);
    // The best row found spells the start it shares with the search text
    // otherwise than but for case (an accent).
    bool spellsTypedOtherwise() const;
    // The visit began on no row under its text (StartVisitOnRow(-1)) and
    // that text still shows: a row of it is taken only by the clerk's act (a
    // key, a click, typing), never found for it by a resynchronisation.
    bool keepsNoRow() const;
    // What the combo showed when its rows were emptied, kept until the new
    // rows are in.
    struct TRowsReplaced {
        std::string Text;
        std::string Key;
    };
    // The new rows are in: the row and text of the rows replaced, again.
    void endRowsReplaced();
    int rowOfKey(const std::string& key) const;
    // Through the type-ahead list: the rows of the key's text; false, and
    // the rows untouched, without a list or a text of that key.
    bool readRowsOfKey(const std::string& key, std::string& text);
    // The first row whose text is `text` with the same letters, else the
    // first of the same but for case; -1 for none.
    int firstRowOfText(const std::string& text) const;
    // After a program's text: the row follows the text (kept when it shows
    // that text and no other row spells it more closely, else the row of
    // firstRowOfText, else none).
    void followAssignedText();
    // Row `row` (-1: none) chosen, with its key, value and match text.
    void takeRow(int row);
    // The visit's entry row and its key, as the visit begins.
    void rememberEntryRow();
    void putText(const std::string& text);
    // A text emptied (typed away, cut, or assigned) is no choice: the row
    // selected before goes with it, so that no caller reads a row the clerk
    // no longer sees.
    void dropRowOfBlankText();
    void changeHandler();
    void startEditing();
    void findBestRow();
    bool completeFromMatch(int pos, bool exact);
    void searchTyped(int pos, int selFrom, bool canBlank, bool exact, bool silent, const std::string& oldTyped,
                     const std::string& oldText, int selTo, const TRowChoice& oldRow);
    void afterTextChange();
    void resyncListNow(bool fromFocus);
    void fireNewItem();
    void handleExit();
    void focusLost();
    void sortRows();
    void display();
    void listRowChanged();
    std::string applyCharCase(std::string text) const;
    std::string cell0(int row) const;
    std::string valueOfRow(int row) const;
    void rowsEdited(bool itemsChanged);
    void clipboardEdit(bool paste, const std::string& insert);

    TIncComboItems items_;
    TIncComboItems values_;
    std::vector<std::string> keys_;
    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    std::string lastText_;
    std::string entryText_;
    std::string entryValue_;
    // The row chosen when the visit began, and its key.
    int entryRow_ = -1;
    std::string entryKey_;
    bool entryRowPinned_ = false;  // the window chose the entry row (StartVisitOnRow)
    std::optional<TRowsReplaced> rowsReplaced_;
    std::optional<TListStart> listStart_;
    // The last search the letters typed ran, against the rows held then: a
    // look-up runs it again over the rows of those letters. Text, Anchor
    // and Caret are what it left shown; HeldKey is the key of the row held
    // when the run of letters began ("" for none).
    struct TTypedSearch {
        std::string Text;
        std::string Typed;
        std::string Search;
        int Pos = 0;
        bool Exact = false;
        int Anchor = 0;
        int Caret = 0;
        std::string HeldKey;
    };
    std::optional<TTypedSearch> typedSearch_;
    // The typed search still stands: the text and selection are as it left
    // them.
    bool typedSearchStands() const;
    // The typed search again over the rows just read; false when they give
    // no completion.
    bool searchTypedAgain(const TTypedSearch& typed);
    std::string value_;
    std::string searchText_;
    std::string matchText_;
    std::string typed_;
    std::string currentKey_ = "-1";
    int itemIndex_ = -1;
    int bestRow_ = 0;
    bool edited_ = false;
    bool rowFromList_ = false;
    bool matchFound_ = false;
    bool assignmentGuard_ = true;  // true when no assignment is in progress
    bool changeNotification_ = true;
    bool programAssignment_ = false;
    bool firstFocusPending_ = true;
    bool keepFocus_ = false;
    bool exitChecksArmed_ = false;
    bool filling_ = false;
    bool itemsEditedGuard_ = false;
    bool focusedAtClick_ = false;
    std::vector<int> measured_;
    int measuredColCount_ = 1;
    TQorComboList* list_ = nullptr;
    TQorComboAdd* add_ = nullptr;
    TQorComboValidate* validate_ = nullptr;
};
