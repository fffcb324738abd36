// Typed amounts of the currency edits: reading, rounding, the display forms
// and the range check, under a US and a comma-decimal setting.
#include <gtest/gtest.h>

#include "QorAmountText.h"
#include "QorFormatSettings.h"

namespace {

qor::FormatSettings amountUsSettings()
{
    // The US cases lean on the defaults: dollar sign in front, comma for thousands, point for
    // decimals, negative currency in parentheses.
    return qor::FormatSettings();
}

qor::FormatSettings amountGermanSettings()
{
    qor::FormatSettings s;
    s.decimalSeparator = ',';
    s.thousandSeparator = '.';
    s.currencyString = "DM";
    s.currencyFormat = 3;  // 1.234,50 DM
    s.negCurrFormat = 8;   // -1.234,50 DM
    return s;
}

// raw is what both money readers must give, value what the unrounded reader gives; they differ
// where the text has more than four decimals.
struct AmountReadCase {
    const char* name;
    bool german;
    const char* text;
    int64_t raw;   // ten-thousandths
    double value;  // the newest family's unrounded value
};

}  // namespace

TEST(AmountText, ReadsSymbolSeparatorsAndParentheses)
{
    // Signs multiply: in (-5) the parentheses and the minus cancel, giving 50000. A fifth decimal
    // is settled when reading: 0.00006 is 0.6 of a ten-thousandth and becomes 1, 0.00005 is
    // exactly half and becomes 0.
    const AmountReadCase cases[] = {
        {"dollars_commas", false, "$1,234.50", 12345000, 1234.5},
        {"parenthesised", false, "($1,234.50)", -12345000, -1234.5},
        {"parenthesised_minus_turns_positive", false, "(-5)", 50000, 5},
        {"letters_only_is_zero", false, "abc", 0, 0},
        {"empty_is_zero", false, "", 0, 0},
        {"blanks_and_sign", false, "  -12.5 ", -125000, -12.5},
        {"symbol_any_case_and_plus", false, "+$7", 70000, 7},
        {"fifth_decimal_rounds", false, "0.00005", 0, 0.00005},  // a half goes to the even ten-thousandth
        {"fifth_decimal_above_half", false, "0.00006", 1, 0.00006},
        {"german_symbol_lower_case", true, "1.234,50 dm", 12345000, 1234.5},
        {"german_parenthesised", true, "(1.234,5)", -12345000, -1234.5},
        {"german_point_is_a_separator", true, "1.000", 10000000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pinned anew for each case, since the separators change meaning with the setting: 1.000
        // is a thousand in the German one.
        qor::ScopedFormatSettings pin(c.german ? amountGermanSettings() : amountUsSettings());
        EXPECT_EQ(ParseAmountText(c.text).raw(), c.raw);
        EXPECT_EQ(ParseAmountMoneyV3(c.text).raw(), c.raw);
        EXPECT_DOUBLE_EQ(static_cast<double>(ParseAmountTextV3(c.text)), c.value);
    }
}

TEST(AmountText, UnreadableTextNamesTheReducedText)
{
    qor::ScopedFormatSettings pin(amountUsSettings());
    // The message carries the text after the dollar sign has been taken off, not the text as
    // typed.
    const std::string expected = std::string("1.2.3") + kInvalidAmountMessageTail;
    try {
        ParseAmountTextV3("$1.2.3");
        FAIL() << "no error";
    } catch (const EInvalidCurrencyStringV3& e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_THROW(FormatAmountTextV3("1.2.3", TQORAmountFormat()), EInvalidCurrencyStringV3);
    try {
        // The V3 type is caught first below, so that the general handler cannot accept it as the
        // older families' error.
        FormatAmountText("1.2.3");
        FAIL() << "no error";
    } catch (const EInvalidCurrencyStringV3&) {
        FAIL() << "the older families raise the general error";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(e.message(), expected);
    }
    // Beyond the money range the newest family refuses as for bad text.
    EXPECT_THROW(ParseAmountMoneyV3("99999999999999999999"), EInvalidCurrencyStringV3);
    // A minus between digits is no sign, so the text is unreadable.
    EXPECT_THROW(ParseAmountText("1-2"), qor::Exception);
}

TEST(AmountText, DisplayFormsByOptions)
{
    struct Case {
        const char* name;
        bool german;
        const char* text;
        int decimals;
        bool dollar;
        bool commas;
        TQORRoundMethod round;
        const char* shown;
    };
    using R = TQORRoundMethod;
    // Default rounding here takes a half away from zero (2.0005 to 2.001, -0.005 to -0.01), unlike
    // the half-to-even rule of the money readers. rmUp goes towards the larger value and rmDown
    // towards zero, so -1.019 gives -1.01 under both. The cases with six decimals show that the
    // text is not first cut to the four decimals of money: 1.0000011 rounded up is 1.000002.
    const Case cases[] = {
        {"currency", false, "1234.5", 2, true, true, R::rmDefault, "$1,234.50"},
        {"commas", false, "1234.5", 2, false, true, R::rmDefault, "1,234.50"},
        {"plain", false, "1234.5", 2, false, false, R::rmDefault, "1234.50"},
        {"negative_currency", false, "-1234.5", 2, true, true, R::rmDefault, "($1,234.50)"},
        {"negative_commas", false, "(1234.5)", 2, false, true, R::rmDefault, "-1,234.50"},
        {"no_decimals", false, "1234.5", 0, false, true, R::rmDefault, "1,235"},
        {"three_decimals_currency", false, "2.0005", 3, true, true, R::rmDefault, "$2.001"},
        {"half_away_from_zero", false, "-0.005", 2, false, false, R::rmDefault, "-0.01"},
        {"rounds_to_zero_unsigned", false, "-0.004", 2, false, false, R::rmDefault, "0.00"},
        {"six_decimals_extended", false, "1234.1234567", 6, false, true, R::rmDefault, "1,234.123457"},
        {"up", false, "1.001", 2, false, false, R::rmUp, "1.01"},
        {"up_negative", false, "-1.019", 2, false, false, R::rmUp, "-1.01"},
        {"down", false, "1.019", 2, false, false, R::rmDown, "1.01"},
        {"down_negative", false, "-1.019", 2, false, false, R::rmDown, "-1.01"},
        {"up_extended", false, "1.0000011", 6, false, false, R::rmUp, "1.000002"},
        {"up_no_decimals", false, "1.2", 0, false, false, R::rmUp, "2"},
        {"german_currency", true, "1234,5", 2, true, true, R::rmDefault, "1.234,50 DM"},
        {"german_negative", true, "-1234,5", 2, true, true, R::rmDefault, "-1.234,50 DM"},
        {"german_commas", true, "1234567,891", 3, false, true, R::rmDefault, "1.234.567,891"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::ScopedFormatSettings pin(c.german ? amountGermanSettings() : amountUsSettings());
        // A fresh format for each case, so options not set here keep their defaults.
        TQORAmountFormat format;
        format.decimalPlaces = c.decimals;
        format.showDollarSign = c.dollar;
        format.showCommas = c.commas;
        format.roundMethod = c.round;
        EXPECT_EQ(FormatAmountTextV3(c.text, format), c.shown);
    }
}

TEST(AmountText, BlankIfZeroAndOlderFamilies)
{
    qor::ScopedFormatSettings pin(amountUsSettings());
    TQORAmountFormat format;
    format.blankIfZero = true;
    // An empty text counts as zero and is blanked just like a typed zero; 0.01 is not zero and
    // keeps the default form.
    EXPECT_EQ(FormatAmountTextV3("", format), "");
    EXPECT_EQ(FormatAmountTextV3("$0.00", format), "");
    EXPECT_EQ(FormatAmountTextV3("0.01", format), "$0.01");
    format.blankIfZero = false;
    EXPECT_EQ(FormatAmountTextV3("", format), "$0.00");
    // -12.345 rounds to two decimals, the half away from zero, and the older family shows the
    // negative in parentheses.
    EXPECT_EQ(FormatAmountText("(12.345)"), "($12.35)");
    EXPECT_EQ(FormatAmountText(""), "$0.00");
}

TEST(AmountText, FormattedTextsReadBackUnderBothSettings)
{
    // In ten-thousandths: 1234500 is 123.45, 999999999900 is 99,999,999.99, and 50 is 0.005.
    const int64_t raws[] = {0, 1234500, -1234500, 999999999900, -10000, 50};
    for (const bool german : {false, true}) {
        qor::ScopedFormatSettings pin(german ? amountGermanSettings() : amountUsSettings());
        for (const bool dollar : {true, false}) {
            for (const int64_t raw : raws) {
                SCOPED_TRACE(std::to_string(raw) + (german ? " german" : " us") + (dollar ? " currency" : " number"));
                TQORAmountFormat format;
                // Four decimals are needed for the way back: shown with two, 0.005 would become
                // 0.01 and read back as 100 instead of 50.
                format.decimalPlaces = 4;
                format.showDollarSign = dollar;
                const std::string shown = FormatMoneyText(dollar ? 'm' : 'n', 4, qor::Money::fromRaw(raw));
                EXPECT_EQ(ParseAmountMoneyV3(shown).raw(), raw) << shown;
                EXPECT_EQ(FormatAmountTextV3(shown, format), shown);
            }
        }
    }
}

TEST(AmountText, RangeCheckOfTypedTexts)
{
    struct Case {
        const char* text;
        std::optional<int> min, max;
        bool inRange;
    };
    // An absent limit is not checked, and a limit itself is in range. The fraction counts:
    // 100.0001 is above 100. Unreadable text is compared as 0 and raises nothing, so 1-2 fails a
    // minimum of 5. The parentheses of (50) do not make it negative, or it would fall below 0.
    const Case cases[] = {
        {"100", std::nullopt, 100, true},
        {"1001", std::nullopt, 100, false},
        {"100.0001", std::nullopt, 100, false},
        {"$1,000", std::nullopt, 500, false},
        {"-", 0, std::nullopt, true},  // a lone minus counts as -0
        {"-1", 0, std::nullopt, false},
        {"", 5, std::nullopt, false},     // empty is 0
        {"1-2", 5, std::nullopt, false},  // unreadable is 0
        {"7.", 5, 10, true},
        {"(50)", 0, 100, true},  // the range looks at the reduced text only
    };
    qor::ScopedFormatSettings pin(amountUsSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AmountTextInRange(c.text, c.min, c.max), c.inRange);
    }
}
