/*
 * Splits combo rows into cells and compares texts byte by byte as Windows-1252. Case is handled by
 * UpperChar1252, on which the comparisons and CommonPrefixLength1252 rest; the search functions
 * fold accents first and then count the shared prefix. Each character is one byte before and after
 * folding or case change, so lengths and positions found in a converted text hold for the original
 * too. The functions keep no state.
 */
#include "IncRowText.h"

#include <algorithm>

namespace qor {

namespace {

// One separator holds for the whole row: a single Tab anywhere turns every ";" into ordinary text.
char incRowSeparator(std::string_view row)
{
    return row.find('\t') != std::string_view::npos ? '\t' : ';';
}

unsigned char incRowLowerByte(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Upper and lower case lie 32 apart in this block; 0xD7 is the multiplication sign, not a
    // letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    // These four letters lie outside that block, so their pairs are listed one by one.
    switch (c) {
        case 0x8A:
            return 0x9A;  // Š
        case 0x8C:
            return 0x9C;  // Œ
        case 0x8E:
            return 0x9E;  // Ž
        case 0x9F:
            return 0xFF;  // Ÿ
        default:
            return c;
    }
}

}  // namespace

std::optional<std::string> RowCell(std::string_view row, int index)
{
    if (row.empty() || index < 0) return std::nullopt;
    const char separator = incRowSeparator(row);
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t at = row.find(separator, start);
        // Fewer separators than `index` means the cell does not exist, which differs from an
        // existing empty cell.
        if (at == std::string_view::npos) return std::nullopt;
        start = at + 1;
    }
    const size_t end = row.find(separator, start);
    return std::string(row.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int RowCellCount(std::string_view row)
{
    if (row.empty()) return 0;
    return 1 + static_cast<int>(std::count(row.begin(), row.end(), incRowSeparator(row)));
}

std::string SetRowCell(std::string_view row, int index, std::string_view cell)
{
    std::string result(row);
    // Only Tabs count here, so a ";" row is one cell: SetRowCell("a;b", 1, "x") gives "a;b\tx",
    // whose cell 0 is then "a;b".
    int cells = row.empty() ? 0 : 1 + static_cast<int>(std::count(row.begin(), row.end(), '\t'));
    if (cells == 0) cells = 1;  // an empty string is one empty cell to write into
    while (cells <= index) {
        result += '\t';
        ++cells;
    }
    size_t start = 0;
    // The padding above guarantees `index` Tabs, so find succeeds each time and the + 1 cannot
    // wrap from npos to 0.
    for (int i = 0; i < index; ++i) start = result.find('\t', start) + 1;
    size_t end = result.find('\t', start);
    if (end == std::string::npos) end = result.size();
    result.replace(start, end - start, cell);
    return result;
}

std::string_view RowKeyText(std::string_view row)
{
    // Tabs are not looked at, unlike in RowFirstCell: for "a\tb;c" this gives "a\tb" and
    // RowFirstCell gives "a".
    return row.substr(0, row.find(';'));
}

std::string RowFirstCell(std::string_view row)
{
    return RowCell(row, 0).value_or(std::string());
}

char UpperChar1252(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    // The mirror of the lower-casing range; 0xF7 is the division sign. The sharp s, 0xDF, falls
    // outside and stays as it is.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    switch (b) {
        case 0x9A:
            return static_cast<char>(0x8A);
        case 0x9C:
            return static_cast<char>(0x8C);
        case 0x9E:
            return static_cast<char>(0x8E);
        case 0xFF:
            return static_cast<char>(0x9F);
        default:
            return c;
    }
}

std::string Upper1252(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = UpperChar1252(c);
    return result;
}

std::string Lower1252(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(incRowLowerByte(static_cast<unsigned char>(c)));
    return result;
}

bool SameText1252(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CommonPrefixLength1252(a, b) == static_cast<int>(a.size());
}

int CompareText1252(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so accented letters sort after Z on compilers where char is
        // signed.
        const auto ca = static_cast<unsigned char>(UpperChar1252(a[i]));
        const auto cb = static_cast<unsigned char>(UpperChar1252(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With equal leading characters the shorter text comes first: "Smit" sorts before "Smith".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CommonPrefixLength1252(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && UpperChar1252(a[i]) == UpperChar1252(b[i])) ++i;
    return static_cast<int>(i);
}

std::string FoldAccents(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        switch (static_cast<unsigned char>(c)) {
            case 0xE4:
            case 0xE2:
            case 0xE0:
                c = 'a';
                break;
            case 0xEB:
            case 0xEA:
            case 0xE8:
            case 0xE9:
                c = 'e';
                break;
            case 0xF6:
            case 0xF4:
                c = 'o';
                break;
            case 0xEF:
                c = 'i';
                break;
            case 0xFC:
                c = 'u';
                break;
            default:
                break;
        }
    }
    return result;
}

bool MatchesSearchText(std::string_view searchText, std::string_view rowText, bool caseSensitive, bool exact)
{
    const std::string search = FoldAccents(searchText);
    const std::string row = FoldAccents(rowText);
    const size_t shorter = std::min(search.size(), row.size());
    size_t n = 0;
    if (caseSensitive)
        while (n < shorter && search[n] == row[n]) ++n;
    else
        n = static_cast<size_t>(CommonPrefixLength1252(search, row));
    // An empty search text gives n = 0 and matches no row. With `exact`, "Mull" fails against
    // "Müller" because n is 4 and the row has 6 characters.
    return n > 0 && n == search.size() && (!exact || n == row.size());
}

int SearchPrefixLength(std::string_view searchText, std::string_view rowText)
{
    return CommonPrefixLength1252(FoldAccents(searchText), FoldAccents(rowText));
}

int SearchCloseness(std::string_view searchText, std::string_view rowText, int shared)
{
    const size_t n = static_cast<size_t>(std::max(0, shared));
    // Tests go from strictest to loosest: raw bytes, then without case, and what is left can agree
    // only through folded accents. substr stops at the end of a text, so a `shared` beyond it does
    // no harm.
    if (searchText.substr(0, n) == rowText.substr(0, n)) return 0;
    if (static_cast<size_t>(CommonPrefixLength1252(searchText, rowText)) >= n) return 1;
    return 2;
}

bool SearchNamesRow(std::string_view searchText, std::string_view rowText)
{
    // Equal sizes are required first, so two empty texts do name each other here, whereas
    // MatchesSearchText refuses an empty search.
    return searchText.size() == rowText.size() &&
           SearchPrefixLength(searchText, rowText) == static_cast<int>(searchText.size());
}

}  // namespace qor
