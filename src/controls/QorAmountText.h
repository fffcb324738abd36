#pragma once
// Typed amounts of the currency edits, read and written without a widget.
//
// Reading (every family): the currency symbol goes (any letter case), then
// every character but digits, "+", "-" and the decimal separator; what is
// left, trimmed, is read as a plain number, empty meaning 0. A text holding
// both "(" and ")" anywhere is negated after reading, so "(-5)" reads as 5.
// The older families hold the amount to four decimals and raise
// qor::Exception for an unreadable text; the newest keeps the extended value
// and raises EInvalidCurrencyStringV3. Either message is the reduced text
// followed by kInvalidAmountMessageTail.
//
// Writing: the older families use the regional currency form ("%m"); the
// newest family rounds by its method and writes "%m" for two decimals with
// the dollar sign, else "%.<d>m" (currency), "%.<d>n" (thousands separators)
// or "%.<d>f" (plain), all by the regional settings in force.
#include <optional>
#include <string>
#include <string_view>

#include "Money.h"
#include "QorExceptions.h"

class EInvalidCurrencyStringV3 : public qor::Exception {
public:
    using qor::Exception::Exception;
};
class EInvalidDecimalPlacesV3 : public qor::Exception {
public:
    using qor::Exception::Exception;
};

enum class TQORRoundMethod { rmDefault, rmUp, rmDown };

inline constexpr const char* kInvalidAmountMessageTail =
    " is not a valid dollar amount, please reenter the dollar value.";

// The text with the currency symbol and every character other than digits,
// "+", "-" and the decimal separator removed.
std::string ReducedAmountText(std::string_view text);

// Older families: the amount, rounded to ten-thousandths.
qor::Money ParseAmountText(std::string_view text);
// Newest family: the extended value, unrounded.
long double ParseAmountTextV3(std::string_view text);
// Newest family: the value rounded to ten-thousandths; an amount beyond the
// money range raises EInvalidCurrencyStringV3 as an unreadable one does.
qor::Money ParseAmountMoneyV3(std::string_view text);

// Rounding before display with `decimals` places: rmUp toward plus infinity,
// rmDown toward zero, rmDefault unchanged.
qor::Money RoundAmountForDisplay(qor::Money amount, int decimals, TQORRoundMethod method);
long double RoundAmountForDisplay(long double value, int decimals, TQORRoundMethod method);

// "%m" / "%.<d>m", "%.<d>n", "%.<d>f" of an amount: `kind` is 'm', 'n' or
// 'f'; decimals < 0 means the regional currency decimals. Halves round away
// from zero.
std::string FormatMoneyText(char kind, int decimals, qor::Money amount);
std::string FormatExtendedText(char kind, int decimals, long double value);

// The older families' text: parsed and written with "%m".
std::string FormatAmountText(std::string_view text);

// Display options of the newest family.
struct TQORAmountFormat {
    int decimalPlaces = 2;
    bool showDollarSign = true;
    bool showCommas = true;
    bool blankIfZero = false;
    TQORRoundMethod roundMethod = TQORRoundMethod::rmDefault;
};
std::string FormatAmountTextV3(std::string_view text, const TQORAmountFormat& format);

// Whether a typed or pasted text lies within the bounds (whole currency
// units; nullopt = no bound). The reduced text counts; an unreadable one,
// and an empty one, count as 0.
bool AmountTextInRange(std::string_view text, std::optional<int> minValue, std::optional<int> maxValue);
