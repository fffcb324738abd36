/*
 * Keeps lines and their object pointers together in one vector, and reads or writes that vector as
 * name=value pairs, as line-broken text or as delimited text. Both parsers clear the items and
 * then feed each piece through add, so the sorted flag and the duplicates mode apply to parsed
 * text as well. On a sorted list add relies on find, and find relies on the vector being in
 * compareText order; that is why calls that place a line freely are refused there. Object pointers
 * are stored and handed back but never freed.
 */
#include "StringList.h"

#include <algorithm>

#include "QorExceptions.h"

namespace qor {

namespace {
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Orders byte by byte after folding A to Z, and a shorter text comes before a longer one it
// begins: "ab" against "ABC" gives -1. The bytes are compared as unsigned, so those above 127 sort
// after the ASCII letters whether or not char is signed.
int compareText(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(lowerAscii(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

StringList::StringList(std::initializer_list<std::string> lines)
{
    for (const auto& l : lines) add(l);
}

void StringList::checkIndex(int index) const
{
    // For positions that must already hold a line; count() itself is refused here, though insert
    // accepts it.
    if (index < 0 || index >= count()) throwListIndexError(index);
}

const std::string& StringList::operator[](int index) const
{
    checkIndex(index);
    return items_[static_cast<size_t>(index)].line;
}

void StringList::set(int index, std::string line)
{
    // A new text in the same place could break the order that find's binary search needs.
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    checkIndex(index);
    items_[static_cast<size_t>(index)].line = std::move(line);
}

void* StringList::objectAt(int index) const
{
    checkIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

void StringList::setObject(int index, void* object)
{
    checkIndex(index);
    items_[static_cast<size_t>(index)].object = object;
}

int StringList::add(std::string line, void* object)
{
    if (sorted_) {
        int index = 0;
        if (find(line, index)) {
            // The existing line stays with its own object; the new line and its object are
            // dropped, and the caller gets the index of the old one.
            if (duplicates_ == Duplicates::Ignore) return index;
            if (duplicates_ == Duplicates::Error) throw EListError("String list does not allow duplicates");
        }
        // Also reached for an equal line in Accept mode. As find gives the first equal position,
        // the newcomer goes in front of its equals.
        items_.insert(items_.begin() + index, Item{std::move(line), object});
        return index;
    }
    items_.push_back({std::move(line), object});
    return count() - 1;
}

void StringList::insert(int index, std::string line, void* object)
{
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    // An index equal to count() appends.
    if (index < 0 || index > count()) throwListIndexError(index);
    items_.insert(items_.begin() + index, Item{std::move(line), object});
}

void StringList::remove(int index)
{
    checkIndex(index);
    items_.erase(items_.begin() + index);
}

void StringList::addStrings(const StringList& other)
{
    if (sorted_) {
        // Line by line through add, so each finds its place and meets the duplicates mode. In
        // Error mode the lines added before the offending one stay in the list.
        for (const auto& it : other.items_) add(it.line, it.object);
        return;
    }
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

int StringList::indexOf(std::string_view line) const
{
    // A linear scan even when the list is sorted; the first match wins.
    for (int i = 0; i < count(); ++i)
        if (sameText(items_[static_cast<size_t>(i)].line, line)) return i;
    return -1;
}

int StringList::indexOfName(std::string_view name) const
{
    for (int i = 0; i < count(); ++i) {
        const std::string& l = items_[static_cast<size_t>(i)].line;
        const auto eq = l.find('=');
        // A line without "=" has no name and is passed over. Only the first "=" separates, so
        // "a=b=c" has the name "a" and the value "b=c".
        if (eq != std::string::npos && sameText(std::string_view(l).substr(0, eq), name)) return i;
    }
    return -1;
}

int StringList::indexOfObject(const void* object) const
{
    for (int i = 0; i < count(); ++i)
        if (items_[static_cast<size_t>(i)].object == object) return i;
    return -1;
}

std::string StringList::nameAt(int index) const
{
    const std::string& l = (*this)[index];
    const auto eq = l.find('=');
    return eq == std::string::npos ? std::string() : l.substr(0, eq);
}

std::string StringList::valueFromIndex(int index) const
{
    const std::string& l = (*this)[index];
    const auto eq = l.find('=');
    return eq == std::string::npos ? std::string() : l.substr(eq + 1);
}

std::string StringList::value(std::string_view name) const
{
    const int i = indexOfName(name);
    // A missing name and a name with nothing after its "=" both give an empty string.
    return i < 0 ? std::string() : valueFromIndex(i);
}

void StringList::setValue(std::string_view name, std::string_view value)
{
    const int i = indexOfName(name);
    if (value.empty()) {
        if (i >= 0) remove(i);
        return;
    }
    std::string line = std::string(name) + "=" + std::string(value);
    // Replacing keeps the line's position and its object; the name takes the spelling passed in.
    if (i >= 0)
        set(i, std::move(line));
    else
        add(std::move(line));
}

std::string StringList::text() const
{
    std::string out;
    for (const auto& it : items_) {
        out += it.line;
        out += "\r\n";
    }
    return out;
}

void StringList::setText(std::string_view text)
{
    items_.clear();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            add(std::string(text.substr(start, i - start)));
            // CR LF counts as one break, so its LF is skipped. "a\r\nb\n\nc" becomes "a", "b", an
            // empty line and "c".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    // What follows the last break is a line only when it has characters, which lets the output of
    // text() be read back without an extra empty line.
    if (start < text.size()) add(std::string(text.substr(start)));
}

std::string StringList::delimitedText(char delimiter, char quote) const
{
    std::string out;
    for (size_t n = 0; n < items_.size(); ++n) {
        const std::string& s = items_[n].line;
        bool needQuote = false;
        // Blanks need quotes because setDelimitedText ends an unquoted item at one.
        for (char c : s)
            if (c == delimiter || c == quote || static_cast<unsigned char>(c) <= ' ') needQuote = true;
        if (n) out += delimiter;
        if (needQuote) {
            out += quote;
            for (char c : s) {
                if (c == quote) out += quote;
                out += c;
            }
            out += quote;
        } else {
            out += s;
        }
    }
    return out;
}

void StringList::setDelimitedText(std::string_view text, char delimiter, char quote)
{
    items_.clear();
    size_t i = 0;
    const size_t n = text.size();
    // The delimiter is exempt so that a tab or space chosen as delimiter is not swallowed as a
    // blank.
    auto skipBlanks = [&] {
        while (i < n && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != delimiter) ++i;
    };
    skipBlanks();
    while (i < n) {
        std::string item;
        // Inside quotes the delimiter and blanks are plain text and a doubled quote stands for
        // one. With the defaults, a b,"c,""d" gives three items: a, then b, then c,"d. A quote
        // left open takes the rest of the text.
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != delimiter && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
        }
        // The item may be empty: in "a,,b" the second comma is met at once, which gives "a", an
        // empty item and "b".
        add(std::move(item));
        skipBlanks();
        // The delimiter is optional here, since blanks alone also separate items. One that ends
        // the text announces a last empty item, so "a," gives two.
        if (i < n && text[i] == delimiter) {
            ++i;
            skipBlanks();
            if (i >= n) add(std::string());
        }
    }
}

void StringList::sort()
{
    // Whole items are moved, so each object stays with its line.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return compareText(a.line, b.line) < 0; });
}

void StringList::setSorted(bool sorted)
{
    // Sorts only when the flag goes from off to on. Equal lines already held are kept whatever the
    // duplicates mode, and switching off leaves the order as it is.
    if (sorted && !sorted_) sort();
    sorted_ = sorted;
}

bool StringList::find(std::string_view line, int& index) const
{
    // Lower bound, so that with duplicates the first equal line is found.
    int lo = 0;
    int hi = count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = compareText(items_[static_cast<size_t>(mid)].line, line);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // Goes on to the left even after a match. Searching "B" in a, b, b, c tries position
            // 1, then 0, and ends with index 1, the first of the equals. Without a match the index
            // may be count(), the place after the last line.
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

void StringList::setCapacity(int capacity)
{
    // Refuses to cut off held lines; a smaller capacity that still fits them is accepted, but
    // reserve does not give memory back.
    if (capacity < count()) throw EListError("List capacity out of bounds (" + std::to_string(capacity) + ")");
    items_.reserve(static_cast<size_t>(capacity));
}

std::vector<std::string> StringList::lines() const
{
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const auto& it : items_) out.push_back(it.line);
    return out;
}

// Compares the lines in order and with regard to letter case, unlike the searches; objects, sorted
// flag and duplicates mode play no part.
bool StringList::operator==(const StringList& other) const { return lines() == other.lines(); }

}  // namespace qor
