/*
 * Turns colour names and "$" hexadecimal values into QColor. ColorFromName does the lookup and
 * answers an invalid colour for unknown text as well as for a control's own colour; StringToColor
 * calls it and tells those two cases apart, raising only for the first. Fixed colours pass through
 * ColorFromBGR, while palette ones are read from the application.
 */
#include "QorColors.h"

#include <QApplication>
#include <QPalette>
#include <string>

#include "QorExceptions.h"
#include "QorText.h"

namespace {

struct ColorNameEntry {
    const char* name;
    int64_t bgr;  // fixed colours; -1 for a palette role, -2 for the control's own
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr QPalette::ColorGroup kActive = QPalette::Active;

// Fixed values carry red in the low byte, so clRed is 0x0000FF and clBlue 0xFF0000. A name listed
// with -1 needs a real role, since that is what the palette is asked for.
const ColorNameEntry kColorNames[] = {
    {"clBlack", 0x000000, kActive, QPalette::NoRole},
    {"clMaroon", 0x000080, kActive, QPalette::NoRole},
    {"clGreen", 0x008000, kActive, QPalette::NoRole},
    {"clOlive", 0x008080, kActive, QPalette::NoRole},
    {"clNavy", 0x800000, kActive, QPalette::NoRole},
    {"clPurple", 0x800080, kActive, QPalette::NoRole},
    {"clTeal", 0x808000, kActive, QPalette::NoRole},
    {"clGray", 0x808080, kActive, QPalette::NoRole},
    {"clSilver", 0xC0C0C0, kActive, QPalette::NoRole},
    {"clRed", 0x0000FF, kActive, QPalette::NoRole},
    {"clLime", 0x00FF00, kActive, QPalette::NoRole},
    {"clYellow", 0x00FFFF, kActive, QPalette::NoRole},
    {"clBlue", 0xFF0000, kActive, QPalette::NoRole},
    {"clFuchsia", 0xFF00FF, kActive, QPalette::NoRole},
    {"clAqua", 0xFFFF00, kActive, QPalette::NoRole},
    {"clWhite", 0xFFFFFF, kActive, QPalette::NoRole},
    {"clMoneyGreen", 0xC0DCC0, kActive, QPalette::NoRole},
    {"clSkyBlue", 0xF0CAA6, kActive, QPalette::NoRole},
    {"clCream", 0xF0FBFF, kActive, QPalette::NoRole},
    {"clMedGray", 0xA4A0A0, kActive, QPalette::NoRole},
    // The caption colour of an inactive window has no palette role.
    {"clInactiveCaption", 0xDBCDBF, kActive, QPalette::NoRole},
    {"clBtnFace", -1, kActive, QPalette::Button},
    {"clWindow", -1, kActive, QPalette::Base},
    {"clWindowText", -1, kActive, QPalette::WindowText},
    {"clBtnText", -1, kActive, QPalette::ButtonText},
    {"clBtnShadow", -1, kActive, QPalette::Mid},
    {"clBtnHighlight", -1, kActive, QPalette::Light},
    {"clHighlight", -1, kActive, QPalette::Highlight},
    {"clHighlightText", -1, kActive, QPalette::HighlightedText},
    {"clGrayText", -1, QPalette::Disabled, QPalette::Text},
    {"clInfoBk", -1, kActive, QPalette::ToolTipBase},
    {"clDefault", -2, kActive, QPalette::NoRole},
    {"clNone", -2, kActive, QPalette::NoRole},
};

}  // namespace

QColor ColorFromBGR(uint32_t bgr)
{
    // 0xF0CAA6 splits into red 0xA6, green 0xCA and blue 0xF0; bits above the low 24 are ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QColor ColorFromName(std::string_view name)
{
    const std::string_view text = qor::TrimmedView(name);
    if (!text.empty() && text.front() == '$') {
        const std::string digits(text.substr(1));
        // std::stoul would also accept a sign, leading spaces or "0x" and throw on other text, so
        // the digits are checked first; eight of them at most fit 32 bits.
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return {};
        return ColorFromBGR(static_cast<uint32_t>(std::stoul(digits, nullptr, 16)));
    }
    for (const ColorNameEntry& entry : kColorNames) {
        if (qor::LowerAscii(std::string(text)) != qor::LowerAscii(entry.name)) continue;
        if (entry.bgr >= 0) return ColorFromBGR(static_cast<uint32_t>(entry.bgr));
        if (entry.bgr == -2) return {};
        // The palette is read at each call, so a colour kept by the caller does not follow a later
        // palette change.
        return QApplication::palette().color(entry.group, entry.role);
    }
    return {};
}

QColor StringToColor(std::string_view text)
{
    const QColor color = ColorFromName(text);
    // The name is trimmed and lower-cased as in the lookup, so " CLNONE " passes too.
    const std::string name = qor::LowerAscii(qor::Trimmed(text));
    if (!color.isValid() && name != "cldefault" && name != "clnone")
        throw qor::Exception("'" + std::string(text) + "' is not a valid colour");
    return color;
}
