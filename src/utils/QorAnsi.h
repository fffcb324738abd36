#pragma once
// The program's 8-bit text is Windows-1252; Qt strings meet it only at the
// edges (labels, message boxes, edit boxes, file names shown to the user).
//
// A character Windows-1252 lacks ("Ł", "東") is kept in the 8-bit text as a
// marker: the byte 0x1A followed by its code point in six upper-case hex
// digits ("\x1A" "000141"). The text comes back whole at the next edge, so
// what was typed is still what the window shows; the database (ISO8859_1)
// cannot store it, and the table layer refuses a text holding a marker,
// naming the field and the characters, instead of storing "?".
#include <QString>
#include <string>
#include <string_view>

#include "QorAnsiMarker.h"

namespace qor {

// 8-bit program text (Windows-1252, markers included) as a Qt string. A 0x1A
// byte that does not begin a whole marker stays U+001A.
QString ansiToQString(std::string_view text);
// A Qt string as 8-bit program text; each character Windows-1252 lacks
// becomes its marker.
std::string qStringToAnsi(const QString& text);
// One character as a Qt string (a surrogate pair beyond the first plane).
// U+FEFF is a character like any other here; QString::fromUcs4 would drop it
// as a byte-order mark.
QString codePointToQString(char32_t code);

// The text holds a marker, or a piece of one that a cut left (any 0x1A byte).
bool holdsAnsiMarker(std::string_view text);
// The characters the text's markers stand for, each once, in order, as 8-bit
// program text separated by blanks ("\x1A000141 \x1A00017A": "Ł ź" once shown);
// a piece of a marker counts as U+FFFD.
std::string ansiMarkedCharacters(std::string_view text);
// The text with each marker written as its code point ("U+0141"), for texts
// that leave the program's edges as bytes, such as the event log.
std::string ansiMarkersAsCodePoints(std::string_view text);

}  // namespace qor
