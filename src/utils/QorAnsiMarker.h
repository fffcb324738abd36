#pragma once
// The marker that stands for a character Windows-1252 lacks in the program's
// 8-bit text (QorAnsi.h): the byte 0x1A, then the code point in six hex
// digits. Free of Qt, so that the byte-text helpers can tell a marker, which
// is a character of the text, from the control code 0x1A.
#include <cstddef>
#include <string_view>

namespace qor {

inline constexpr char kAnsiMarker = '\x1A';
inline constexpr size_t kAnsiMarkerSize = 7;

// The character of a whole marker at the start of the text; false when none
// begins there.
inline bool ReadAnsiMarker(std::string_view text, char32_t& code)
{
    if (text.size() < kAnsiMarkerSize || text[0] != kAnsiMarker) return false;
    char32_t value = 0;
    for (size_t i = 1; i < kAnsiMarkerSize; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return false;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    code = value;
    return true;
}

inline bool BeginsAnsiMarker(std::string_view text)
{
    char32_t code = 0;
    return ReadAnsiMarker(text, code);
}

}  // namespace qor
