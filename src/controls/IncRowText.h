#pragma once
// Row texts of the incremental combo and the text comparisons of its search.
//
// A row is one Windows-1252 string of cells, separated by Tab characters
// when the string holds any Tab and by ";" otherwise. Cell 0 is the text the
// combo searches, shows and compares.
//
//   RowCell("Smith;10;Main St", 1)  -> "10"
//   RowCell("a\tb;c", 1)            -> "b;c"   (Tabs win over ";")
//   RowCell("a;", 1)                -> ""      (exists, empty)
//   RowCell("", 0)                  -> none    (an empty string has no cells)
#include <optional>
#include <string>
#include <string_view>

namespace qor {

// Cell `index` (from 0) of a row, or none when the row has fewer cells; the
// last cell runs to the end of the string.
std::optional<std::string> RowCell(std::string_view row, int index);
// Replaces cell `index` of a Tab-separated row, appending Tabs when the row
// has fewer cells.
std::string SetRowCell(std::string_view row, int index, std::string_view cell);
// Number of cells of a row (0 for an empty string).
int RowCellCount(std::string_view row);
// The text before the first ";" (the whole text when there is none): what
// the combo compares a row by.
std::string_view RowKeyText(std::string_view row);
// Cell 0 of a row ("" for an empty row).
std::string RowFirstCell(std::string_view row);

// Windows-1252 letters upper- and lower-cased (the accented ones included).
char UpperChar1252(char c);
std::string Upper1252(std::string_view text);
std::string Lower1252(std::string_view text);
bool SameText1252(std::string_view a, std::string_view b);
// Case-insensitive ordering of two texts (<0, 0, >0).
int CompareText1252(std::string_view a, std::string_view b);
// Count of equal leading characters, compared upper-cased, up to the shorter
// text.
int CommonPrefixLength1252(std::string_view a, std::string_view b);

// The lower-case accented vowels ä â à ë ê è é ö ô ï ü folded to their plain
// letters (upper-case accented letters stay).
std::string FoldAccents(std::string_view text);
// Whether a row text matches a search text: after folding accents, the
// search text is a non-empty prefix of the row text (compared without case
// unless `caseSensitive`), and with `exact` the whole row text.
bool MatchesSearchText(std::string_view searchText, std::string_view rowText, bool caseSensitive, bool exact);
// The leading characters a search text shares with a row text, compared as
// MatchesSearchText compares them without case (accents folded).
int SearchPrefixLength(std::string_view searchText, std::string_view rowText);
// Whether a search text is a row text whole, compared the same way.
bool SearchNamesRow(std::string_view searchText, std::string_view rowText);
// How closely the first `shared` characters of a row text (as counted by
// SearchPrefixLength) spell the search text: 0 with the same letters, 1 the
// same but for case, 2 the same only with accents folded.
//   SearchCloseness("M\xFC", "M\xFCller", 2) -> 0
//   SearchCloseness("m\xFC", "M\xFCller", 2) -> 1
//   SearchCloseness("M\xFC", "Muller", 2)    -> 2
int SearchCloseness(std::string_view searchText, std::string_view rowText, int shared);

}  // namespace qor
