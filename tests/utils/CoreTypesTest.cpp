/*
 * Checks the basic value types for money, dates and lists of strings. Money is held as a 64-bit
 * count of ten-thousandths, so the tests compare raw numbers: 12.34 is 123400. Parsing and the
 * checked functions raise at the ends of that range. Dates are day counts from 30 December 1899. A
 * string list can be read as name=value lines, as a text block or as comma text. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Money.h"
#include "MoneyChecked.h"
#include "QorDateTime.h"
#include "QorExceptions.h"
#include "StringList.h"

using namespace qor;

// The smallest amount parses although its positive twin is out of range. Among the refused texts,
// 9223372036827903 times 10000 would wrap in 64 bits to -268728080, an amount that looks quite
// ordinary.
TEST(Money, ParsesAndPrintsFixedPoint)
{
    struct Case { const char* in; int64_t raw; const char* out; };
    const Case cases[] = {
        {"0", 0, "0.0000"},        {"12.34", 123400, "12.3400"}, {"-0.0001", -1, "-0.0001"},
        {".5", 5000, "0.5000"},    {" 7 ", 70000, "7.0000"},     {"-922337203685477.5808", INT64_MIN, "-922337203685477.5808"},
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
    };
    // Each text is checked twice: for the raw number it gives and for the four decimals it prints
    // as.
    for (const auto& c : cases) {
        const Money m = Money::parse(c.in);
        EXPECT_EQ(m.raw(), c.raw) << c.in;
        EXPECT_EQ(m.toString(), c.out) << c.in;
    }
    // Sixteen digits before the point, or one ten-thousandth past the
    // largest amount, are out of range rather than wrapped.
    for (const char* bad : {"", "-", "1.23456", "1,5", "abc", "1.2.3", "9999999999999999", "922337203685477.5808",
                            "-922337203685477.5809", "9223372036827903", "99999999999999999999"})
        EXPECT_THROW(Money::parse(bad), EConvertError) << bad;
}

TEST(Money, RoundsToCentsHalfAwayFromZero)
{
    // 12350 is 1.2350, exactly half a cent past 1.23, and goes up to 1.24; 12349 goes down.
    // Negative amounts mirror this, so the sign does not change the size of the result.
    EXPECT_EQ(Money::fromRaw(12350).roundedToCents().raw(), 12400);
    EXPECT_EQ(Money::fromRaw(12349).roundedToCents().raw(), 12300);
    EXPECT_EQ(Money::fromRaw(-12350).roundedToCents().raw(), -12400);
    EXPECT_EQ(Money::fromRaw(-12349).roundedToCents().raw(), -12300);
    EXPECT_EQ(Money::fromDouble(0.00005).raw(), 1);
    // -1.23456 is -12345.6 ten-thousandths and rounds to -12346.
    EXPECT_EQ(Money::fromDouble(-1.23456).raw(), -12346);
}

TEST(Money, CheckedOperationsRoundOnceAndRaiseWhereTheOperatorsWouldWrap)
{
    const Money max = Money::fromRaw(INT64_MAX), min = Money::fromRaw(INT64_MIN);
    // Products and quotients: halves away from zero at four decimals.
    EXPECT_EQ(CheckedMultiply(Money::parse("1.0001"), Money::parse("0.5")).raw(), 5001);
    // 1.0001 times 0.5 is 0.50005, or 5000.5 ten-thousandths. The half goes away from zero, to
    // -5001 here.
    EXPECT_EQ(CheckedMultiply(Money::parse("-1.0001"), Money::parse("0.5")).raw(), -5001);
    EXPECT_EQ(CheckedDivide(Money::parse("1"), Money::parse("3")).raw(), 3333);
    EXPECT_EQ(CheckedDivide(Money::parse("-2"), Money::parse("3")).raw(), -6667);
    // The quotient fits, though scaling the dividend by 10000 first would not fit in 64 bits.
    EXPECT_EQ(CheckedDivide(min, Money::fromUnits(1)), min);
    EXPECT_EQ(CheckedNegate(max).raw(), -INT64_MAX);
    EXPECT_EQ(CheckedFromUnits(-922337203685477).raw(), -9223372036854770000);
    // Held as functions so that each one raises inside EXPECT_THROW and not while the table is
    // built. Negating the smallest amount overflows because the largest is one unit shorter, and
    // division by zero raises the same type.
    const std::function<Money()> overflows[] = {
        [&] { return CheckedAdd(max, Money::fromRaw(1)); },
        [&] { return CheckedSubtract(min, Money::fromRaw(1)); },
        [&] { return CheckedNegate(min); },
        [&] { return CheckedMultiply(max, Money::fromUnits(2)); },
        [&] { return CheckedMultiply(min, Money::fromUnits(-1)); },
        [&] { return CheckedDivide(max, Money::parse("0.5")); },
        [&] { return CheckedDivide(min, Money::fromUnits(-1)); },
        [&] { return CheckedDivide(max, Money{}); },
        [&] { return CheckedFromUnits(922337203685478); },
    };
    for (size_t i = 0; i < std::size(overflows); ++i) EXPECT_THROW(overflows[i](), EIntOverflow) << i;
}

TEST(DateTime, DayZeroAndIsoForms)
{
    EXPECT_EQ(DateTime::fromDate(1899, 12, 30).days(), 0.0);
    EXPECT_EQ(DateTime::fromDate(2000, 1, 1).days(), 36526.0);
    const DateTime t = DateTime::fromDateTime(2026, 12, 13, 13, 5, 9);
    EXPECT_EQ(t.isoDateTime(), "2026-12-13 13:05:09");
    EXPECT_EQ(t.datePart().isoDate(), "2026-12-13");
    EXPECT_EQ(DateTime(-657434.0).isoDate(), "0100-01-01");
}

TEST(StringList, NameValueLinesCompareNamesWithoutCase)
{
    StringList l;
    l.add("DATABASENAME=/tmp/x.fdb");
    l.add("UserName=sysdba");
    EXPECT_EQ(l.value("databasename"), "/tmp/x.fdb");
    EXPECT_EQ(l.indexOfName("USERNAME"), 1);
    l.setValue("username", "clerk");
    // Setting a value rewrites the whole line, so the name takes the spelling of the latest call.
    EXPECT_EQ(l[1], "username=clerk");
    // An empty value removes the line, which leaves just the database name.
    l.setValue("USERNAME", "");
    EXPECT_EQ(l.count(), 1);
    EXPECT_THROW(l[5], EListError);
}

TEST(StringList, TextAndDelimitedRoundTrip)
{
    StringList l;
    l.setText("a\r\nb\nc\rd\r\n");
    // CR LF, LF and CR alone each end a line, and the last break does not begin a fifth, empty
    // one.
    EXPECT_EQ(l.count(), 4);
    EXPECT_EQ(l.text(), "a\r\nb\r\nc\r\nd\r\n");
    StringList c;
    c.add("plain");
    c.add("with space");
    c.add("quo\"te");
    const std::string ct = c.commaText();
    // An item with a space or a quote is put in quotes, and a quote inside it is doubled, so
    // reading the text back gives the same three items.
    EXPECT_EQ(ct, "plain,\"with space\",\"quo\"\"te\"");
    StringList back;
    back.setCommaText(ct);
    EXPECT_EQ(back, c);
}
