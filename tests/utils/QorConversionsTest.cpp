/*
 * Checks the conversions between values and the texts a user sees or types: amounts, amounts in
 * words, dates, program codes and error messages. Most tests are tables run through one loop, and
 * those that depend on regional formats pin US or German settings for a scope, because the
 * conversions read the current settings and not a parameter. The pins undo themselves when their
 * scope ends, so order and nesting matter. The date format scope and the user options test also
 * change state shared by the whole process, and each puts it back before it ends.
 */
#include "QorConversions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TestSupport.h"
#include "VelnorIniFiles.h"

using qor::DateTime;
using qor::FormatSettings;
using qor::Money;
using qor::ScopedFormatSettings;

namespace {

// Reads amounts with a point as the decimal mark whatever settings are pinned, so the same table
// text serves the US and the German runs.
Money m(const char* text)
{
    return Money::parse(text);
}

FormatSettings usSettings()
{
    // The defaults are the US forms, with M/d/yyyy dates and a dollar sign in front.
    return FormatSettings{};
}

// A workstation that writes 7.3.2024, 1.234,50 € and -1.234,50 €.
FormatSettings germanSettings()
{
    FormatSettings s;
    s.shortDateFormat = "d.M.yyyy";
    s.dateSeparator = '.';
    s.longTimeFormat = "HH:mm:ss";
    s.shortTimeFormat = "HH:mm";
    s.decimalSeparator = ',';
    s.thousandSeparator = '.';
    s.currencyString = "€";
    // The numbers index the lists of forms in CurrToDisplayNegativeForms: 3 puts the symbol after
    // the amount with a blank, and 8 does the same with a leading minus.
    s.currencyFormat = 3;
    s.negCurrFormat = 8;
    return s;
}

}  // namespace

// ---- Amounts ------------------------------------------------------------

TEST(Conversions, CurrToDisplayUnderTwoSettings)
{
    struct Case {
        const char* amount;
        const char* us;
        const char* german;
    };
    // Halves round away from zero, so 0.005 shows as 0.01 on either side of zero. An amount that
    // rounds to nothing loses its sign: -0.0049 shows as plain zero, without brackets or minus.
    // The last case is next to the lower limit of the money range, where a detour through double
    // could show up in the cents.
    const Case cases[] = {
        {"1234.5", "$1,234.50", "1.234,50 €"},
        {"-1234.5", "($1,234.50)", "-1.234,50 €"},
        {"0", "$0.00", "0,00 €"},
        {"0.005", "$0.01", "0,01 €"},
        {"-0.005", "($0.01)", "-0,01 €"},
        {"-0.0049", "$0.00", "0,00 €"},
        {"1234567.8949", "$1,234,567.89", "1.234.567,89 €"},
        {"999.995", "$1,000.00", "1.000,00 €"},
        {"-922337203685477.5807", "($922,337,203,685,477.58)", "-922.337.203.685.477,58 €"},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the US pin before the German one begins, so the two never
            // overlap.
            ScopedFormatSettings pin(usSettings());
            EXPECT_EQ(CurrToDisplay(m(c.amount)), c.us) << c.amount;
        }
        ScopedFormatSettings pin(germanSettings());
        EXPECT_EQ(CurrToDisplay(m(c.amount)), c.german) << c.amount;
    }
}

TEST(Conversions, CurrToDisplayNegativeForms)
{
    const char* forms[16] = {"($1.50)", "-$1.50",  "$-1.50",  "$1.50-",  "(1.50$)", "-1.50$",  "1.50-$",   "1.50$-",
                             "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-", "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    const char* positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    // The index is the negative format itself, 0 to 15. The four positive formats repeat below it,
    // so each is checked four times, and with different negative formats set.
    for (int f = 0; f < 16; ++f) {
        FormatSettings s;
        s.negCurrFormat = f;
        s.currencyFormat = f % 4;
        ScopedFormatSettings pin(s);
        EXPECT_EQ(CurrToDisplay(m("-1.5")), forms[f]) << f;
        EXPECT_EQ(CurrToDisplay(m("1.5")), positive[f % 4]) << f;
    }
}

TEST(Conversions, TextToCurrUnderTwoSettings)
{
    struct Case {
        const char* text;
        const char* amount;  // nullptr: refused with an error
    };
    // Brackets make an amount negative, but one bracket alone is ignored. Symbols and thousand
    // separators are dropped without checking the grouping, so "12,50" is 1250. Text that is no
    // number, or is out of range, gives 0. Brackets together with a minus are an error, even for
    // zero, but "(-abc)" is still 0 because it is not a number at all. A fifth decimal is rounded:
    // 1.00005 gives 1 and 1.00015 gives 1.0002, both ending on an even digit.
    const Case us[] = {
        {"$1,234.50", "1234.50"},
        {"(12.00)", "-12"},
        {"12)", "12"},
        {"(12", "12"},
        {"(abc)", "0"},
        {"", "0"},
        {"  42  ", "42"},
        {"-3.5", "-3.5"},
        {"+7", "7"},
        {"$ (1,000)", "-1000"},
        {"1.2.3", "0"},
        {"12abc", "0"},
        {".5", "0.5"},
        {"5.", "5"},
        {".", "0"},
        {"1e3", "1000"},
        {"2.5E-2", "0.025"},
        {"1e", "0"},
        {"1.23456", "1.2346"},
        {"1.00005", "1"},
        {"1.00015", "1.0002"},
        {"0.00004", "0"},
        {"(+5)", "-5"},
        {"(-5)", nullptr},
        {"-(5)", nullptr},
        {"(-0)", nullptr},
        {"(-abc)", "0"},
        {"12,50", "1250"},
        {"922337203685477.5807", "922337203685477.5807"},
        {"922337203685477.5808", "0"},
        {"99999999999999999999999", "0"},
        {"1e400", "0"},
    };
    ScopedFormatSettings pinUs(usSettings());
    for (const Case& c : us) {
        if (c.amount) {
            EXPECT_EQ(TextToCurr(c.text), m(c.amount)) << c.text;
        } else {
            EXPECT_THROW(TextToCurr(c.text), qor::EConvertError) << c.text;
        }
    }
    // The two marks swap roles: "12.50" loses its point and becomes 1250, while "12,50" is twelve
    // and a half. A dollar sign is dropped although the pinned symbol is the euro.
    const Case german[] = {
        {"1.234,50", "1234.50"}, {"12,50", "12.50"},  {"(12,50)", "-12.50"}, {"$1.234,5", "1234.5"},
        {"12.50", "1250"},       {"(-1,5)", nullptr}, {"1,2,3", "0"},
    };
    ScopedFormatSettings pinGerman(germanSettings());
    for (const Case& c : german) {
        if (c.amount) {
            EXPECT_EQ(TextToCurr(c.text), m(c.amount)) << c.text;
        } else {
            EXPECT_THROW(TextToCurr(c.text), qor::EConvertError) << c.text;
        }
    }
}

// The rule divides a double by a double factor in extended precision, so
// amounts whose decimal half has no exact binary form round toward zero.
// "exact" is what decimal arithmetic would give; "stated" is the rule's
// result and the one the program keeps.
TEST(Conversions, RoundCurrFollowsTheDoubleRule)
{
    struct Case {
        int decimals;
        const char* amount;
        const char* stated;
        const char* exact;
    };
    // Negative decimals round to the left of the point: -1 takes 25 to 30, and -37 takes 5 to 0.
    // Four decimals or more change nothing, since an amount has no more. In 0.125 the amount is
    // exact in binary but the factor 0.01 is not; its double lies slightly above, so the quotient
    // falls just below 12.5 and the result is 0.12.
    const Case cases[] = {
        {2, "2.345", "2.35", "2.35"},
        {2, "-2.345", "-2.35", "-2.35"},
        {0, "2.5", "3", "3"},
        {0, "-2.5", "-3", "-3"},
        {0, "-0.5", "-1", "-1"},
        {-1, "25", "30", "30"},
        {-2, "150", "200", "200"},
        {-2, "-150", "-200", "-200"},
        {-37, "5", "0", "0"},
        {1, "1.125", "1.1", "1.1"},
        {2, "8.675", "8.68", "8.68"},
        {3, "2.0005", "2.001", "2.001"},
        {2, "123456.785", "123456.79", "123456.79"},
        {2, "1.005", "1.00", "1.01"},
        {2, "-1.005", "-1.00", "-1.01"},
        {2, "0.125", "0.12", "0.13"},
        {2, "1.015", "1.01", "1.02"},
        {2, "10.235", "10.23", "10.24"},
        {1, "0.45", "0.4", "0.5"},
        {2, "1234567.895", "1234567.89", "1234567.90"},
        {2, "0", "0", "0"},
        {4, "1.2345", "1.2345", "1.2345"},
        {5, "-1.2345", "-1.2345", "-1.2345"},
        {37, "123.4567", "123.4567", "123.4567"},
        {2, "-922337203685.4775", "-922337203685.48", "-922337203685.48"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundCurr(c.decimals, m(c.amount)), m(c.stated)) << c.decimals << " " << c.amount;
        // Keeps the table honest: where the two differ, the case must say so.
        if (std::string(c.stated) != c.exact) {
            EXPECT_NE(m(c.stated), m(c.exact));
        }
    }
}

TEST(Conversions, RoundCurrLimits)
{
    // The accepted range is -37 to 37, ends included; the first value outside on either side is
    // refused.
    EXPECT_THROW(RoundCurr(38, m("1")), qor::ERangeError);
    EXPECT_THROW(RoundCurr(-38, m("1")), qor::ERangeError);
    EXPECT_NO_THROW(RoundCurr(-37, m("1")));
    // Rounding the largest amount up leaves the money range.
    EXPECT_THROW(RoundCurr(-1, Money::fromRaw(INT64_MAX)), qor::EIntOverflow);
    // The lowest amount fails in the same way: 922337203685477.58 to the nearest ten is
    // 922337203685480, which is out of range with either sign.
    EXPECT_THROW(RoundCurr(-1, Money::fromRaw(INT64_MIN)), qor::EIntOverflow);
}

TEST(Conversions, AmountInWords)
{
    struct Case {
        const char* amount;
        const char* words;
    };
    // Pins the exact wording, including its uneven use of AND: 1001 has it, 1100 has it before ONE
    // HUNDRED, but 1000100 does not. Cents are cut, not rounded, so 12.3456 gives 34 and 0.0099
    // gives 0. The singular is used for exactly one dollar or one cent. Zero gives an empty text,
    // and there is no word above MILLION, so 1500 million is spelled as ONE THOUSAND FIVE HUNDRED
    // MILLION.
    const Case cases[] = {
        {"0.01", "ZERO DOLLARS AND 1 CENT"},
        {"1.00", "ONE DOLLAR AND 0 CENTS"},
        {"21.00", "TWENTY ONE DOLLARS AND 0 CENTS"},
        {"101.00", "ONE HUNDRED AND ONE DOLLARS AND 0 CENTS"},
        {"1001.00", "ONE THOUSAND AND ONE DOLLARS AND 0 CENTS"},
        {"1100.00", "ONE THOUSAND AND ONE HUNDRED DOLLARS AND 0 CENTS"},
        {"1101.00", "ONE THOUSAND ONE HUNDRED AND ONE DOLLARS AND 0 CENTS"},
        {"1000001.00", "ONE MILLION AND ONE DOLLARS AND 0 CENTS"},
        {"1000100.00", "ONE MILLION ONE HUNDRED DOLLARS AND 0 CENTS"},
        {"1234567.89",
         "ONE MILLION TWO HUNDRED AND THIRTY FOUR THOUSAND FIVE HUNDRED AND SIXTY SEVEN DOLLARS AND 89 CENTS"},
        {"5000000.00", "FIVE MILLION DOLLARS AND 0 CENTS"},
        {"-5000.00", "MINUS FIVE THOUSAND DOLLARS AND 0 CENTS"},
        {"-0.50", "MINUS ZERO DOLLARS AND 50 CENTS"},
        {"0", ""},
        {"0.0099", "ZERO DOLLARS AND 0 CENTS"},
        {"12.3456", "TWELVE DOLLARS AND 34 CENTS"},
        {"1000.00", "ONE THOUSAND DOLLARS AND 0 CENTS"},
        {"1000099.00", "ONE MILLION AND NINETY NINE DOLLARS AND 0 CENTS"},
        {"1013000.00", "ONE MILLION THIRTEEN THOUSAND DOLLARS AND 0 CENTS"},
        {"40.02", "FORTY DOLLARS AND 2 CENTS"},
        {"999999999.00",
         "NINE HUNDRED AND NINETY NINE MILLION NINE HUNDRED AND NINETY NINE THOUSAND NINE HUNDRED AND NINETY NINE "
         "DOLLARS AND 0 CENTS"},
        {"-1500000000", "MINUS ONE THOUSAND FIVE HUNDRED MILLION DOLLARS AND 0 CENTS"},
        {"-2147483647.99",
         "MINUS TWO THOUSAND ONE HUNDRED AND FORTY SEVEN MILLION FOUR HUNDRED AND EIGHTY THREE THOUSAND SIX HUNDRED "
         "AND FORTY SEVEN DOLLARS AND 99 CENTS"},
    };
    ScopedFormatSettings pin(usSettings());
    for (const Case& c : cases) EXPECT_EQ(AmountInWords(m(c.amount)), c.words) << c.amount;
}

TEST(Conversions, AmountInWordsLargeAmountsAsDigits)
{
    struct Case {
        const char* amount;
        const char* us;
        const char* german;
    };
    // Above 999999999.00, by even the smallest fraction, the result is digits with the local
    // decimal mark and no thousand separators. They are limited to 15 significant digits:
    // 123456789012.3456 keeps three decimals and becomes .346, and the largest amount loses its
    // decimals altogether.
    const Case cases[] = {
        {"999999999.0001", "999999999.0001", "999999999,0001"},
        {"999999999.01", "999999999.01", "999999999,01"},
        {"1000000000", "1000000000", "1000000000"},
        {"1234567890.5", "1234567890.5", "1234567890,5"},
        {"12345678901.2345", "12345678901.2345", "12345678901,2345"},
        {"123456789012.3456", "123456789012.346", "123456789012,346"},
        {"922337203685477.5807", "922337203685478", "922337203685478"},
    };
    for (const Case& c : cases) {
        {
            ScopedFormatSettings pin(usSettings());
            EXPECT_EQ(AmountInWords(m(c.amount)), c.us) << c.amount;
        }
        ScopedFormatSettings pin(germanSettings());
        EXPECT_EQ(AmountInWords(m(c.amount)), c.german) << c.amount;
    }
    // Negative amounts are always words; past 32-bit dollars they cannot be.
    EXPECT_THROW(AmountInWords(m("-2147483648")), qor::ERangeError);
    EXPECT_THROW(AmountInWords(Money::fromRaw(INT64_MIN)), qor::ERangeError);
}

// ---- Dates --------------------------------------------------------------

TEST(Conversions, DateTextsUnderTwoSettings)
{
    const DateTime date = DateTime::fromDate(2024, 3, 7);
    const DateTime stamp = DateTime::fromDateTime(2024, 3, 7, 15, 4, 9);
    // Lies before day 0, 12/30/1899, so its day count is negative. The time of day must still come
    // out as 8:00 and not be counted backwards.
    const DateTime early = DateTime::fromDateTime(1850, 6, 1, 8, 0, 0);
    {
        ScopedFormatSettings pin(usSettings());
        EXPECT_EQ(DateToDisplay(date), "3/7/2024");
        EXPECT_EQ(DateToDisplay(stamp), "3/7/2024");
        EXPECT_EQ(DateTimeToDisplay(stamp), "3/7/2024 3:04:09 PM");
        // Midnight is left out of the text, so a pure date reads the same through both functions.
        EXPECT_EQ(DateTimeToDisplay(date), "3/7/2024");
        EXPECT_EQ(DateTimeToDisplay(early), "6/1/1850 8:00:00 AM");
        EXPECT_EQ(DateToDisplay(DateTime(1.0)), "12/31/1899");
        // Day 0 with a time is still shown: a quarter of a day is 6:00 AM. Only the exact value
        // 0.0 counts as blank, as the loop at the end checks.
        EXPECT_EQ(DateTimeToDisplay(DateTime(0.25)), "12/30/1899 6:00:00 AM");
    }
    ScopedFormatSettings pin(germanSettings());
    EXPECT_EQ(DateToDisplay(date), "7.3.2024");
    EXPECT_EQ(DateTimeToDisplay(stamp), "7.3.2024 15:04:09");
    EXPECT_EQ(DateTimeToDisplay(date), "7.3.2024");
    // Both of these values stand for no date and give an empty text from either function.
    for (const double blank : {0.0, -657434.0}) {
        EXPECT_EQ(DateToDisplay(DateTime(blank)), "") << blank;
        EXPECT_EQ(DateTimeToDisplay(DateTime(blank)), "") << blank;
    }
}

TEST(Conversions, TextToDateUnderTwoSettings)
{
    {
        ScopedFormatSettings pin(usSettings());
        EXPECT_EQ(TextToDate("03/07/2024"), DateTime::fromDate(2024, 3, 7));
        // The second argument is the year to work from. It supplies a missing year, as in "3/7"
        // with 2031, and settles the century of a two-digit one: with 2024, "24" is 2024 but "80"
        // is 1980.
        EXPECT_EQ(TextToDate("3/7/24", 2024), DateTime::fromDate(2024, 3, 7));
        EXPECT_EQ(TextToDate("3/7", 2031), DateTime::fromDate(2031, 3, 7));
        EXPECT_EQ(TextToDate("12/31/80", 2024), DateTime::fromDate(1980, 12, 31));
        // The order of the parts and the separator must fit the current settings. Text that does
        // not fit, and days that do not exist, give day count 0, which DateToDisplay writes as an
        // empty text. This differs from assigning a date property, which raises an error.
        EXPECT_EQ(TextToDate("7.3.2024").days(), 0.0);
        EXPECT_EQ(TextToDate("").days(), 0.0);
        EXPECT_EQ(TextToDate("2/30/2024").days(), 0.0);
        EXPECT_EQ(TextToDate("not a date").days(), 0.0);
    }
    ScopedFormatSettings pin(germanSettings());
    EXPECT_EQ(TextToDate("07.03.2024"), DateTime::fromDate(2024, 3, 7));
    EXPECT_EQ(TextToDate("7.3.24", 2024), DateTime::fromDate(2024, 3, 7));
    EXPECT_EQ(TextToDate("3/7/2024").days(), 0.0);
    // What DateToDisplay writes, TextToDate reads back.
    const DateTime d = DateTime::fromDate(1999, 12, 31);
    EXPECT_EQ(TextToDate(DateToDisplay(d)), d);
}

TEST(Conversions, TwoDigitDateFormat)
{
    struct Case {
        const char* format;
        char separator;
        const char* result;
    };
    // Only a single M or d next to the date separator is doubled, and case matters: lower-case m
    // and upper-case D stay as they are. With separator '-' the format d/M/yyyy contains nothing
    // to match and is returned unchanged.
    const Case cases[] = {
        {"M/d/yyyy", '/', "MM/dd/yyyy"},   {"MM/dd/yyyy", '/', "MM/dd/yyyy"}, {"d.M.yyyy", '.', "dd.MM.yyyy"},
        {"dd.MM.yyyy", '.', "dd.MM.yyyy"}, {"yyyy-M-d", '-', "yyyy-MM-dd"},   {"m/d/yy", '/', "m/dd/yy"},
        {"M/D/yyyy", '/', "MM/D/yyyy"},    {"d/M/yyyy", '-', "d/M/yyyy"},
    };
    for (const Case& c : cases) {
        FormatSettings s;
        s.shortDateFormat = c.format;
        s.dateSeparator = c.separator;
        ScopedFormatSettings pin(s);
        EXPECT_EQ(TwoDigitDateFormat(), c.result) << c.format;
    }
}

TEST(Conversions, MainWindowKeepsAndRestoresTheShortDateFormat)
{
    ScopedFormatSettings pin(usSettings());
    {
        // The constructor remembers the current short format and puts the two-digit one in force
        // for the process, so DateToDisplay changes at once without being told.
        TwoDigitDateFormatScope scope;
        EXPECT_EQ(scope.KeptFormat(), "M/d/yyyy");
        EXPECT_EQ(qor::formatSettings().shortDateFormat, "MM/dd/yyyy");
        EXPECT_EQ(DateToDisplay(DateTime::fromDate(2024, 3, 7)), "03/07/2024");
        scope.Restore();
        EXPECT_EQ(qor::formatSettings().shortDateFormat, "M/d/yyyy");
        // A change made after the restore is not undone by the destructor.
        FormatSettings later = qor::formatSettings();
        later.shortDateFormat = "yyyy/MM/dd";
        qor::setFormatSettings(later);
    }
    EXPECT_EQ(qor::formatSettings().shortDateFormat, "yyyy/MM/dd");
    // The first half left its own format in force, so the US settings are set again before the
    // second half starts.
    qor::setFormatSettings(usSettings());
    {
        // No call to Restore here: leaving the scope must bring the old format back by itself.
        TwoDigitDateFormatScope scope;
    }
    EXPECT_EQ(qor::formatSettings().shortDateFormat, "M/d/yyyy");
}

// ---- Small helpers ------------------------------------------------------

TEST(Conversions, ChooseAndAppCode)
{
    EXPECT_EQ(ChooseText(true, "a", "b"), "a");
    EXPECT_EQ(ChooseText(false, "a", "b"), "b");
    EXPECT_EQ(ChooseInt(true, 1, 2), 1);
    EXPECT_EQ(ChooseInt(false, 1, 2), 2);

    // Both kinds of slash end the folder part, whatever the platform. Then the last extension is
    // cut, blanks are trimmed and the rest is lowered, so Kys.Shell.bin keeps its inner point.
    // Trimming has to follow the cut, or " CR .exe" would keep a trailing blank.
    EXPECT_EQ(AppCodeFromExe("C:\\Program Files\\Velnor\\CR.EXE"), "cr");
    EXPECT_EQ(AppCodeFromExe("/opt/velnor/bin/cr"), "cr");
    EXPECT_EQ(AppCodeFromExe("/opt/velnor/bin/Kys.Shell.bin"), "kys.shell");
    EXPECT_EQ(AppCodeFromExe(" CR .exe"), "cr");
    EXPECT_EQ(AppCodeFromExe(""), "");
    // Without an argument the function takes the running program. The expected value is computed
    // from Qt's path, since the test program's name is not fixed here; Qt needs an application
    // object for that call.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    EXPECT_EQ(AppCodeFromExe(), AppCodeFromExe(self));
    EXPECT_FALSE(AppCodeFromExe().empty());
}

// ---- Exceptions ---------------------------------------------------------

TEST(Conversions, DetailedException)
{
    try {
        throw EQorDetailedException::CreateWithDetail("Could not restore.", "gbak: error 335544344");
    } catch (const qor::Exception& e) {
        // Handlers catch the base type, so the cast checks that summary and detail can still be
        // reached from there. The message joins the two with an empty line between them.
        const auto* d = dynamic_cast<const EQorDetailedException*>(&e);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Summary(), "Could not restore.");
        EXPECT_EQ(d->Detail(), "gbak: error 335544344");
        EXPECT_EQ(e.message(), "Could not restore.\r\n\r\ngbak: error 335544344");
        EXPECT_STREQ(e.what(), "Could not restore.\r\n\r\ngbak: error 335544344");
    }
    // With the plain constructor the text is only the message; summary and detail stay empty, so a
    // handler must not rely on them alone.
    const EQorDetailedException plain("Backup failed.");
    EXPECT_EQ(plain.message(), "Backup failed.");
    EXPECT_EQ(plain.Summary(), "");
    EXPECT_EQ(plain.Detail(), "");
}

TEST(Conversions, SimpleOrDetailExceptionFromList)
{
    const qor::StringList none;
    // An empty list gives an exception with no text at all; the heading is not used. Callers that
    // throw it regardless would show an empty message.
    const EQorSimpleOrDetailException empty = EQorSimpleOrDetailException::CreateFromList("Heading", none);
    EXPECT_EQ(empty.message(), "");
    EXPECT_EQ(empty.Summary(), "");

    const qor::StringList one{"Name may not be left blank.  Please enter a name."};
    // A single error takes the place of the heading. It becomes the summary with a line end added,
    // and as there is nothing more to list, detail and first error stay empty.
    const auto single = EQorSimpleOrDetailException::CreateFromList("There are one or more warnings.", one);
    EXPECT_EQ(single.Summary(), "Name may not be left blank.  Please enter a name.\r\n");
    EXPECT_EQ(single.message(), single.Summary());
    EXPECT_EQ(single.Detail(), "");
    EXPECT_EQ(single.FirstError(), "");

    const qor::StringList three{"Code may not be left blank.", "Description may not be left blank.", "Bad bank."};
    const char* all = "Code may not be left blank.\r\nDescription may not be left blank.\r\nBad bank.\r\n";
    // A heading made only of blanks or tabs counts as missing and is replaced by the standard
    // sentence. With several errors the detail lists them all, one per line, and the first is also
    // kept without its line end.
    for (const char* blank : {"", "   ", "\t"}) {
        const auto e = EQorSimpleOrDetailException::CreateFromList(blank, three);
        EXPECT_EQ(e.Summary(), "One or more fields are not filled out correctly.");
        EXPECT_EQ(e.Detail(), all);
        EXPECT_EQ(e.FirstError(), "Code may not be left blank.");
        EXPECT_EQ(e.message(), std::string("One or more fields are not filled out correctly.\r\n\r\n") + all);
    }
    const auto headed = EQorSimpleOrDetailException::CreateFromList("There are one or more warnings.", three);
    EXPECT_EQ(headed.Summary(), "There are one or more warnings.");
    EXPECT_EQ(headed.message(), std::string("There are one or more warnings.\r\n\r\n") + all);
}

TEST(Conversions, MultipleErrorsOptionLivesInTheUserFile)
{
    // The user options are shared by the whole process, so an earlier test may have left them
    // open. Closing them first makes the next check a real test of the default.
    CloseUserOptions();
    // No user file open: the default, and nothing to write to.
    EXPECT_FALSE(EQorSimpleOrDetailException::MultipleErrorsAllowed());
    EXPECT_NO_THROW(EQorSimpleOrDetailException::SetMultipleErrorsAllowed(true));

    qortest::TempDir dir;
    const std::string file = dir.file("cr.ini");
    OpenUserOptions(file);
    // The value set while no file was open was dropped, not kept for later, so the newly opened
    // file still answers with the default.
    EXPECT_FALSE(EQorSimpleOrDetailException::MultipleErrorsAllowed());
    EQorSimpleOrDetailException::SetMultipleErrorsAllowed(true);
    EXPECT_TRUE(EQorSimpleOrDetailException::MultipleErrorsAllowed());
    // Read from disk while the options are still open, which shows that a change is written at
    // once and does not wait for the close.
    EXPECT_NE(qortest::readFile(file).find("[Errors]\r\nMultiple=1\r\n"), std::string::npos);
    EQorSimpleOrDetailException::SetMultipleErrorsAllowed(false);
    EXPECT_FALSE(EQorSimpleOrDetailException::MultipleErrorsAllowed());
    // Leaves no options open for later tests, and closes them before the temporary folder that
    // holds the file goes out of scope.
    CloseUserOptions();
}
