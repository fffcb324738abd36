#pragma once
// The regional settings that display texts and typed input follow (dates,
// amounts). They are held here, once for the process, instead of being read
// from the machine's locale, so that results are the same on every machine
// until the program (or a test) sets them. Defaults are those of a US
// English workstation.
#include <string>

namespace qor {

struct FormatSettings {
    std::string shortDateFormat = "M/d/yyyy";
    char dateSeparator = '/';
    std::string longTimeFormat = "h:mm:ss AMPM";
    std::string shortTimeFormat = "h:mm AMPM";
    char timeSeparator = ':';
    std::string timeAMString = "AM";
    std::string timePMString = "PM";
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    std::string currencyString = "$";
    // Position of the symbol for positive and negative amounts, numbered as
    // the Windows regional settings number them: 0 = "$1", 0 = "($1)".
    int currencyFormat = 0;
    int negCurrFormat = 0;
    int currencyDecimals = 2;

    bool operator==(const FormatSettings&) const = default;
};

// The settings in force. Not thread-safe to change while other threads read.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

// Puts settings in force for a scope and restores the previous ones after it
// (tests pin a locale with this).
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings saved_;
};

}  // namespace qor
