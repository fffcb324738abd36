#include <gtest/gtest.h>

#include "Money.h"
#include "QorDateTime.h"
#include "QorExceptions.h"
#include "StringList.h"

using namespace qor;

TEST(Money, ParsesAndPrintsFixedPoint)
{
    struct Case { const char* in; int64_t raw; const char* out; };
    const Case cases[] = {
        {"0", 0, "0.0000"},        {"12.34", 123400, "12.3400"}, {"-0.0001", -1, "-0.0001"},
        {".5", 5000, "0.5000"},    {" 7 ", 70000, "7.0000"},     {"-922337203685477.5808", INT64_MIN, "-922337203685477.5808"},
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        const Money m = Money::parse(c.in);
        EXPECT_EQ(m.raw(), c.raw) << c.in;
        EXPECT_EQ(m.toString(), c.out) << c.in;
    }
    // Beyond the range: refused, never wrapped round.
    for (const char* bad : {"", "-", "1.23456", "1,5", "abc", "1.2.3", "922337203685477.5808",
                            "-922337203685477.5809", "9223372036827903", "99999999999999999999"})
        EXPECT_THROW(Money::parse(bad), EConvertError) << bad;
}

TEST(Money, RoundsToCentsHalfAwayFromZero)
{
    EXPECT_EQ(Money::fromRaw(12350).roundedToCents().raw(), 12400);
    EXPECT_EQ(Money::fromRaw(12349).roundedToCents().raw(), 12300);
    EXPECT_EQ(Money::fromRaw(-12350).roundedToCents().raw(), -12400);
    EXPECT_EQ(Money::fromRaw(-12349).roundedToCents().raw(), -12300);
    EXPECT_EQ(Money::fromDouble(0.00005).raw(), 1);
    EXPECT_EQ(Money::fromDouble(-1.23456).raw(), -12346);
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
    EXPECT_EQ(l[1], "username=clerk");
    l.setValue("USERNAME", "");
    EXPECT_EQ(l.count(), 1);
    EXPECT_THROW(l[5], EListError);
}

TEST(StringList, TextAndDelimitedRoundTrip)
{
    StringList l;
    l.setText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(l.count(), 4);
    EXPECT_EQ(l.text(), "a\r\nb\r\nc\r\nd\r\n");
    StringList c;
    c.add("plain");
    c.add("with space");
    c.add("quo\"te");
    const std::string ct = c.commaText();
    EXPECT_EQ(ct, "plain,\"with space\",\"quo\"\"te\"");
    StringList back;
    back.setCommaText(ct);
    EXPECT_EQ(back, c);
}
