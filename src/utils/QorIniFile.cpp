/*
 * Parses INI text into an ordered list of lines, answers lookups and edits on that list, and joins
 * it back into text. New and changed lines go through parseLine, so kind, name and value are
 * derived from the raw text, which is the only part that text() writes out. Lookups start at a
 * header found by findSection and stop at sectionEnd, so keys above the first header cannot be
 * looked up but survive a rewrite. The TCustomIniFile methods at the end build numbers, booleans
 * and existence tests on the virtual string and section calls of the derived class.
 */
#include "QorIniFile.h"

#include <cstdint>

namespace qor {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text and is valid only as long as that text lives.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A line break inside a name or value would start a new line of the file
// (and could plant keys or sections there); it is written as a blank.
std::string singleLine(std::string_view s)
{
    // Each break character becomes one blank, so the length stays the same and a CR LF pair turns
    // into two blanks.
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

IniDocument::Line IniDocument::parseLine(std::string text)
{
    Line line;
    const std::string_view t = trimmed(text);
    if (!t.empty() && t.front() == '[') {
        line.kind = Kind::Section;
        std::string_view name = t.substr(1);
        // The last bracket closes the name, so "[a]b]" names the section "a]b" and text after the
        // bracket is dropped. Without a closing bracket the rest of the line is the name.
        const auto close = name.rfind(']');
        if (close != std::string_view::npos) name = name.substr(0, close);
        line.name = std::string(trimmed(name));
    } else if (!t.empty() && t.front() != ';') {
        line.kind = Kind::Key;
        const auto eq = t.find('=');
        // A line without "=" still counts as a key. It has an empty value, so value() finds it
        // instead of answering nullopt.
        if (eq == std::string_view::npos) {
            line.name = std::string(t);
        } else {
            // Only the first "=" separates, so "a = b=c" gives the name "a" and the value "b=c".
            line.name = std::string(trimmed(t.substr(0, eq)));
            line.value = std::string(trimmed(t.substr(eq + 1)));
        }
    }
    // Moved last, because t and the views cut from it point into text.
    line.text = std::move(text);
    return line;
}

void IniDocument::parse(std::string_view text)
{
    lines_.clear();
    size_t pos = 0;
    // A line break at the very end adds no empty line: "a\r\n" gives one line, while "a\n\nb"
    // gives three.
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        lines_.push_back(parseLine(std::string(text.substr(pos, end - pos))));
        // CR LF, a lone LF and a lone CR each end one line.
        if (end < text.size() && text[end] == '\r') {
            ++end;
            if (end < text.size() && text[end] == '\n') ++end;
        } else if (end < text.size()) {
            ++end;
        }
        pos = end;
    }
}

std::string IniDocument::text() const
{
    std::string out;
    for (const Line& l : lines_) {
        // The last line also gets a line break, even if it was read without one.
        out += l.text;
        out += "\r\n";
    }
    return out;
}

int IniDocument::findSection(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && sameText(lines_[i].name, section)) return static_cast<int>(i);
    return -1;
}

int IniDocument::sectionEnd(int header) const
{
    // The result is the index one past the section's last line. Comments and blank lines before
    // the next header therefore belong to this section and go with it in eraseSection.
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return static_cast<int>(i);
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const int h = findSection(section);
    if (h < 0) return std::nullopt;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Kind::Key && sameText(l.name, key)) return l.value;
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const
{
    std::vector<std::string> result;
    const int h = findSection(section);
    if (h < 0) return result;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Kind::Key) result.push_back(l.name);
    }
    return result;
}

std::vector<std::string> IniDocument::sections() const
{
    std::vector<std::string> result;
    for (const Line& l : lines_) {
        if (l.kind != Kind::Section) continue;
        bool seen = false;
        // Sections that differ only in case are listed once, in the spelling of the first.
        for (const std::string& s : result) seen = seen || sameText(s, l.name);
        if (!seen) result.push_back(l.name);
    }
    return result;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string sec = singleLine(section);
    const std::string k = singleLine(key);
    const std::string v = singleLine(value);
    int h = findSection(sec);
    if (h < 0) {
        // A missing section goes to the end of the file, header first, so that the key after it
        // falls inside the section.
        lines_.push_back(parseLine("[" + sec + "]"));
        lines_.push_back(parseLine(k + "=" + v));
        return;
    }
    const int end = sectionEnd(h);
    // Ends up behind the last line that is not blank, so a new key joins the others and blank
    // lines before the next header stay below it. With the header at 0, "a=1" at 1 and a blank
    // line at 2, the key goes in at 2.
    int insertAt = h + 1;
    for (int i = h + 1; i < end; ++i) {
        Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Kind::Key && sameText(l.name, trimmed(k))) {
            // Keep the spelling the key already has in the file.
            l = parseLine(l.name + "=" + v);
            return;
        }
        if (!trimmed(l.text).empty()) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + insertAt, parseLine(k + "=" + v));
}

bool IniDocument::eraseSection(std::string_view section)
{
    bool removed = false;
    // Sections of the same name can occur more than once. All are removed, since otherwise the
    // next one would take the place of the first in lookups. The search starts over each time
    // because erasing shifts the indexes.
    for (int h = findSection(section); h >= 0; h = findSection(section)) {
        lines_.erase(lines_.begin() + h, lines_.begin() + sectionEnd(h));
        removed = true;
    }
    return removed;
}

bool IniDocument::deleteKey(std::string_view section, std::string_view key)
{
    const int h = findSection(section);
    if (h < 0) return false;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Kind::Key && sameText(l.name, key)) {
            lines_.erase(lines_.begin() + i);
            return true;
        }
    }
    return false;
}

bool iniTextToInt(std::string_view text, int& result)
{
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Refuses empty text, a lone sign and a bare "$" or "0x".
    if (s.empty()) return false;
    uint64_t magnitude = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after each digit, so the value before the next multiplication fits in 32 bits
        // and the 64-bit product cannot overflow, however long the text is.
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (base == 16) {
        // Hexadecimal covers the 32 bits, so FFFFFFFF reads as -1.
        const auto bits = static_cast<uint32_t>(magnitude);
        const auto value = static_cast<int32_t>(bits);
        result = negative ? static_cast<int>(-static_cast<int64_t>(value)) : value;
        // Negating the lowest 32-bit value gives 2147483648, which no int holds, so "-0x80000000"
        // is refused. "-0xFFFFFFFF" reads as 1.
        return !(negative && value == INT32_MIN);
    }
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    // The loop lets magnitudes up to 4294967295 through. Here "2147483648" is refused and
    // "-2147483648" accepted.
    if (value < INT32_MIN || value > INT32_MAX) return false;
    result = static_cast<int>(value);
    return true;
}

}  // namespace qor

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const
{
    int result = 0;
    // The whole text must be a number: "12 px" gives the default, not 12.
    return qor::iniTextToInt(ReadString(section, ident, ""), result) ? result : defaultValue;
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int value)
{
    WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const
{
    // The default travels as 1 or 0, so a word such as "true", which is no number, gives
    // defaultValue.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

bool TCustomIniFile::SectionExists(std::string_view section) const
{
    qor::StringList idents;
    ReadSection(section, idents);
    return idents.count() > 0;
}

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view ident) const
{
    qor::StringList idents;
    ReadSection(section, idents);
    return idents.indexOf(ident) >= 0;
}
