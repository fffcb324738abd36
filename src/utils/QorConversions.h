#pragma once
// Amounts and dates to display text and back, money rounding, cheque amounts
// in words, and the two exceptions that keep a user-facing summary apart from
// a technical detail. Display texts follow the process-wide regional settings
// (QorFormatSettings.h).
#include <string>
#include <string_view>

#include "Money.h"
#include "QorDateTime.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "StringList.h"

// Currency text with exactly two decimals (halves away from zero): symbol,
// thousands separators and the negative form of the regional settings.
std::string CurrToDisplay(qor::Money amount);
// A number text (grouped, with its decimals, no sign) with the currency
// symbol and the positive or negative form of the regional settings, as
// CurrToDisplay writes it.
std::string CurrencyText(std::string_view number, bool negative,
                         const qor::FormatSettings& settings = qor::formatSettings());
// Digits of a whole number with `separator` between groups of three (none
// when the separator is NUL).
std::string GroupThousands(std::string_view digits, char separator);
// Reads a plain number (blanks around it, a sign, digits with the decimal
// separator, an exponent) as money; more than four decimals round to the
// nearest ten-thousandth, an exact half to the even one, as the platform's
// currency conversion does. False for other text and beyond the money range.
bool TryTextToMoney(std::string_view text, char decimalSeparator, qor::Money& amount);
// The short date format; empty for day 0 and for the null date.
std::string DateToDisplay(qor::DateTime date);
// Short date, then long time unless the time is exactly midnight; empty for
// day 0 and for the null date.
std::string DateTimeToDisplay(qor::DateTime value);
// The short date format with single "M" and "d" parts widened to "MM" and
// "dd", order and separator kept: M/d/yyyy becomes MM/dd/yyyy.
std::string TwoDigitDateFormat();

// An amount typed with "$", "," and parentheses: "(12.00)" is -12.00. Text
// that cannot be read gives 0. A parenthesised number that carries its own
// minus sign ("(-5)") raises qor::EConvertError instead of turning positive.
qor::Money TextToCurr(std::string_view text);
// A date typed in the order of the short date format; 0 when the text is no date.
qor::DateTime TextToDate(std::string_view text);
// The same, with the year that stands for "this year" given (a date without
// a year, and the century of a two-digit year, depend on it).
qor::DateTime TextToDate(std::string_view text, int currentYear);

// Rounds to `decimals` places (negative: tens, hundreds...), halves away from
// zero, by the double-precision rule the ledger has always used, so results
// match the amounts already on file: 1.005 to 2 places gives 1.00, because
// 1.005 has no exact binary form. qor::ERangeError outside -37..37.
// Amounts kept to whole cents are rounded with TKysRounding::RoundMoneyToCents
// (exact on the ten-thousandths), never with this.
qor::Money RoundCurr(int decimals, qor::Money amount);

// The amount in capital English words for cheques:
// 1234.56 -> ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS AND 56 CENTS.
// Amounts above 999,999,999 come back as plain digits.
std::string AmountInWords(qor::Money amount);

inline std::string ChooseText(bool flag, std::string_view a, std::string_view b)
{
    return std::string(flag ? a : b);
}
inline int ChooseInt(bool flag, int a, int b)
{
    return flag ? a : b;
}

// The application code: the running executable's file name without folder
// and extension, trimmed and lower-cased ("cr").
std::string AppCodeFromExe();
// The same rule for a given executable path (CR.EXE gives cr).
std::string AppCodeFromExe(std::string_view exePath);

// Keeps the process's short date format and puts TwoDigitDateFormat() in its
// place; Restore (or destruction) puts the kept format back. The main window
// holds one for its lifetime, so date texts and date literals always carry
// two-digit months and days.
class TwoDigitDateFormatScope {
public:
    TwoDigitDateFormatScope();
    ~TwoDigitDateFormatScope();
    TwoDigitDateFormatScope(const TwoDigitDateFormatScope&) = delete;
    TwoDigitDateFormatScope& operator=(const TwoDigitDateFormatScope&) = delete;

    const std::string& KeptFormat() const { return kept_; }
    void Restore();

private:
    std::string kept_;
    bool restored_ = false;
};

// An error with the text the user should read (Summary) and a technical
// detail; the message is Summary, CR LF CR LF, Detail.
class EQorDetailedException : public qor::Exception {
public:
    // The message alone; Summary and Detail stay empty.
    using qor::Exception::Exception;
    EQorDetailedException(std::string summary, std::string detail);
    static EQorDetailedException CreateWithDetail(std::string message, std::string detail)
    {
        return EQorDetailedException(std::move(message), std::move(detail));
    }

    const std::string& Summary() const { return summary_; }
    const std::string& Detail() const { return detail_; }
    // The exception handler rewrites these before it shows the error.
    void SetSummary(std::string summary) { summary_ = std::move(summary); }
    void SetDetail(std::string detail) { detail_ = std::move(detail); }

private:
    std::string summary_;
    std::string detail_;
};

// The validation error of business rules and dialogs: one error alone, or a
// heading over several errors (all of them in Detail, the first kept apart).
class EQorSimpleOrDetailException : public qor::Exception {
public:
    using qor::Exception::Exception;
    static EQorSimpleOrDetailException CreateFromList(std::string_view heading, const qor::StringList& errors);

    const std::string& Summary() const { return summary_; }
    const std::string& Detail() const { return detail_; }
    const std::string& FirstError() const { return firstError_; }
    void SetSummary(std::string summary) { summary_ = std::move(summary); }
    void SetDetail(std::string detail) { detail_ = std::move(detail); }

    // The user's choice to see every field error at once ([Errors] Multiple
    // of the user option file, default false).
    static bool MultipleErrorsAllowed();
    static void SetMultipleErrorsAllowed(bool allowed);

private:
    EQorSimpleOrDetailException() : qor::Exception(std::string()) {}

    std::string summary_;
    std::string detail_;
    std::string firstError_;
};

// The heading of several field errors when the caller gives none.
inline constexpr const char* kMultipleErrorsHeading = "One or more fields are not filled out correctly.";
