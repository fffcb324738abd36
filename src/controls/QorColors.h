#pragma once
// Colour names and "$00BBGGRR" values as the colour maps and the colour rules
// write them, turned into QColor. The hexadecimal form stores blue in the
// high byte and red in the low one. System colours ("clBtnFace",
// "clWindowText", ...) follow the application palette; "clDefault" and
// "clNone" give an invalid colour (the control's own).
#include <QColor>
#include <cstdint>
#include <string_view>

// A colour from its 0x00BBGGRR value.
QColor ColorFromBGR(uint32_t bgr);
// A colour from a name or a "$" hexadecimal value; invalid for anything else.
QColor ColorFromName(std::string_view name);
// Raises when the text is neither a colour name nor a hexadecimal value.
QColor StringToColor(std::string_view text);
