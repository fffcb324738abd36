#pragma once
// Small byte-text helpers shared by the layers: the platform's trim (codes 0
// to 32 go at both ends, a character held as a marker stays) and ASCII case
// mapping (bytes above 127 stay as they are, whatever the process locale).
#include <string>
#include <string_view>

#include "QorAnsiMarker.h"

namespace qor {

inline bool IsTrimmedByte(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

inline std::string_view TrimmedView(std::string_view s)
{
    // A marker of a character Windows-1252 lacks begins with 0x1A: it is a
    // character of the text, not a code the trim takes.
    while (!s.empty() && IsTrimmedByte(s.front()) && !BeginsAnsiMarker(s)) s.remove_prefix(1);
    while (!s.empty() && IsTrimmedByte(s.back())) s.remove_suffix(1);
    return s;
}

inline std::string Trimmed(std::string_view s)
{
    return std::string(TrimmedView(s));
}

inline std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

inline char UpperAsciiChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperAscii(std::string s)
{
    for (char& c : s) c = UpperAsciiChar(c);
    return s;
}

}  // namespace qor
