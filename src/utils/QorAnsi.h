#pragma once
// The program's 8-bit text is Windows-1252; Qt strings meet it only at the
// edges (labels, message boxes, edit boxes, file names shown to the user).
#include <QString>
#include <string>
#include <string_view>

namespace qor {

// 8-bit program text (Windows-1252) as a Qt string.
QString ansiToQString(std::string_view text);
// A Qt string as 8-bit program text; characters Windows-1252 lacks become "?".
std::string qStringToAnsi(const QString& text);

}  // namespace qor
