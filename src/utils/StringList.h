#pragma once
// An ordered list of 8-bit strings, each with an optional object pointer,
// read as "name=value" lines where asked. Names and IndexOf compare without
// regard to ASCII letter case, as the option files and connection lists do.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class StringList {
public:
    // What a sorted list does when a line equal to one it holds is added.
    enum class Duplicates { Ignore, Accept, Error };

    StringList() = default;
    StringList(std::initializer_list<std::string> lines);

    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    const std::string& operator[](int index) const;
    const std::string& at(int index) const { return (*this)[index]; }
    void set(int index, std::string line);
    void* objectAt(int index) const;
    void setObject(int index, void* object);

    int add(std::string line, void* object = nullptr);
    void insert(int index, std::string line, void* object = nullptr);
    void remove(int index);
    void addStrings(const StringList& other);
    void assign(const StringList& other) { *this = other; }

    // Case-insensitive searches; -1 when absent.
    int indexOf(std::string_view line) const;
    int indexOfName(std::string_view name) const;
    int indexOfObject(const void* object) const;

    // Name=value access. Separator is '='.
    std::string nameAt(int index) const;
    std::string valueFromIndex(int index) const;
    std::string value(std::string_view name) const;
    // Setting an empty value removes the line, as a name=value list does.
    void setValue(std::string_view name, std::string_view value);

    // Lines joined with CR LF, each line followed by one.
    std::string text() const;
    // Splits at CR LF, LF or CR; a trailing line break adds no empty line.
    void setText(std::string_view text);

    // Items joined by `delimiter`; items that contain the delimiter, a blank,
    // a quote or a control character are quoted with `quote` (doubled inside).
    std::string delimitedText(char delimiter = ',', char quote = '"') const;
    void setDelimitedText(std::string_view text, char delimiter = ',', char quote = '"');
    std::string commaText() const { return delimitedText(',', '"'); }
    void setCommaText(std::string_view text) { setDelimitedText(text, ',', '"'); }

    void sort();  // case-insensitive, stable

    // A sorted list keeps its lines in sort() order: add() puts a line at
    // its place (subject to duplicates()), insert() and set() are refused.
    // Switching sorting on sorts the lines already held.
    bool sorted() const { return sorted_; }
    void setSorted(bool sorted);
    Duplicates duplicates() const { return duplicates_; }
    void setDuplicates(Duplicates mode) { duplicates_ = mode; }
    // Binary search of a sorted list: true when found; index is the line's
    // place or the place where it would go.
    bool find(std::string_view line, int& index) const;

    int capacity() const { return static_cast<int>(items_.capacity()); }
    void setCapacity(int capacity);

    std::vector<std::string> lines() const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const StringList& other) const;

    struct Item {
        std::string line;
        void* object = nullptr;
        bool operator==(const Item& o) const { return line == o.line; }
    };

private:
    void checkIndex(int index) const;
    std::vector<Item> items_;
    bool sorted_ = false;
    Duplicates duplicates_ = Duplicates::Ignore;
};

// ASCII case-insensitive comparison helpers shared by the utilities.
bool sameText(std::string_view a, std::string_view b);
int compareText(std::string_view a, std::string_view b);

}  // namespace qor
