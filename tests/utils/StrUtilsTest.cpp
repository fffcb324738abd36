/*
 * Exercises the text helpers: flags, trimming, cutting, replacing, splitting, joining, message
 * inserts, number and SQL texts, URL coding and byte scrambling. Most tests send a table of inputs
 * through one or two functions and print the input when a case fails. Functions that fill a list
 * are given one that already holds an item, which shows that old content is dropped. Where a test
 * changes the regional settings, a scoped object puts the earlier ones back at the end of its
 * block.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorStrUtils.h"
#include "QorText.h"

using qor::StringList;
using namespace std::string_literals;

namespace {

// Returns a copy, which the split helpers below need because their list is gone once they return.
std::vector<std::string> items(const StringList& list)
{
    return list.lines();
}

std::vector<std::string> split(std::string_view text, std::string_view separators)
{
    // The item put in beforehand has to vanish: if SplitList only appended, "left over" would head
    // each result.
    StringList list{"left over"};
    SplitList(text, separators, list);
    return items(list);
}

std::vector<std::string> splitTabbed(std::string_view line)
{
    StringList list{"left over"};
    SplitTabbed(line, list);
    return items(list);
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(StrUtilsFlags, YesNoAndTrueFalseTexts)
{
    EXPECT_EQ(BoolToYN(true), "Y");
    EXPECT_EQ(BoolToYN(false), "N");
    EXPECT_EQ(BoolToTrueFalse(true), "TRUE");
    EXPECT_EQ(BoolToTrueFalse(false), "FALSE");

    struct Case {
        const char* text;
        bool yn;
        bool tf;
    };
    // Each reader takes just its own short and long word in either case. Anything else, a trailing
    // blank included, is false and not an error, so "T" is no yes and "Y" is not true.
    const Case cases[] = {
        {"y", true, false},     {"Y", true, false},      {"Yes", true, false}, {"YES", true, false},
        {"yes ", false, false}, {"T", false, true},      {"t", false, true},   {"True", false, true},
        {"TRUE", false, true},  {"", false, false},      {"N", false, false},  {"Ye", false, false},
        {"1", false, false},    {"truE ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YNToBool(c.text), c.yn) << '"' << c.text << '"';
        EXPECT_EQ(TrueFalseToBool(c.text), c.tf) << '"' << c.text << '"';
    }
}

// The trim takes codes 0 to 32 at both ends; a character Windows-1252 lacks,
// held as a marker that begins with 0x1A, is text and stays. A 0x1A that
// begins no whole marker is the control code it is.
TEST(StrUtilsTrim, ACharacterHeldAsAMarkerIsNoBlank)
{
    struct Case {
        const char* what;
        std::string text, trimmed;
    };
    // A whole marker is 0x1A and six hex digits that name a valid code point. With five digits,
    // 110000 or a surrogate such as 00D800 there is no marker, so the 0x1A is trimmed and the
    // digits stay as plain text. The literals are split to keep those digits out of the hex
    // escape.
    const Case cases[] = {
        {"blanks and controls", " \t\r\nSMITH \x01", "SMITH"},
        {"a marker first",
         "  \x1A"
         "000141\xF3"
         "d\x1A"
         "00017A  ",
         "\x1A"
         "000141\xF3"
         "d\x1A"
         "00017A"},
        {"a marker alone",
         "\x1A"
         "01D11E",
         "\x1A"
         "01D11E"},
        {"a lone 0x1A", " \x1A end", "end"},
        {"a cut marker",
         "\x1A"
         "00014",
         "00014"},
        {"beyond the code points",
         "\x1A"
         "110000",
         "110000"},
        {"a surrogate",
         "\x1A"
         "00D800",
         "00D800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qor::TrimmedView(c.text), c.trimmed);
    }
}

TEST(StrUtilsCutting, LeftAndRightChars)
{
    struct Case {
        const char* text;
        int n;
        const char* left;
        const char* right;
    };
    // A negative count says how many characters to leave out: -2 on "abcde" keeps three, "abc"
    // from the left and "cde" from the right. INT32_MIN is included because its sign cannot be
    // turned within 32 bits.
    const Case cases[] = {
        {"abcde", 2, "ab", "de"}, {"abcde", -2, "abc", "cde"}, {"abc", 5, "abc", "abc"},
        {"abc", 0, "", ""},       {"abc", -3, "", ""},         {"abc", -10, "", ""},
        {"", 3, "", ""},          {"abc", INT32_MIN, "", ""},  {"abc", INT32_MAX, "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftChars(c.text, c.n), c.left) << c.text << ' ' << c.n;
        EXPECT_EQ(RightChars(c.text, c.n), c.right) << c.text << ' ' << c.n;
    }
}

TEST(StrUtilsCutting, CharSearches)
{
    EXPECT_EQ(AfterLastChar("C:\\dir\\file.txt", '\\'), "file.txt");
    EXPECT_EQ(AfterLastChar("file.txt", '\\'), "file.txt");
    EXPECT_EQ(AfterLastChar("dir\\", '\\'), "");
    EXPECT_EQ(UpToLastChar("C:\\dir\\file.txt", '\\'), "C:\\dir\\");
    // Without the character this gives nothing while AfterLastChar gives the whole text, so the
    // two results joined still make up the input.
    EXPECT_EQ(UpToLastChar("file.txt", '\\'), "");
    EXPECT_EQ(BeforeFirstChar("a=b=c", '='), "a");
    EXPECT_EQ(BeforeFirstChar("abc", '='), "abc");

    EXPECT_EQ(BeforeFirst("name = value = x", " = "), "name");
    EXPECT_EQ(BeforeFirst("abc", "::"), "abc");
    EXPECT_EQ(BeforeFirst("abc", ""), "abc");
    EXPECT_EQ(AfterFirst("key=value", "="), "value");
    EXPECT_EQ(AfterFirst("key::value", "::"), ":value");  // follows the first character of the separator
    // A missing separator leaves nothing after it, whereas BeforeFirst returns the whole text. An
    // empty separator counts as missing in both.
    EXPECT_EQ(AfterFirst("key", "="), "");
    EXPECT_EQ(AfterFirst("key", ""), "");
}

TEST(StrUtilsCutting, CutToCharConsumesTheText)
{
    std::string text = "a,b,,c";
    EXPECT_EQ(CutToChar(text, ','), "a");
    EXPECT_EQ(text, "b,,c");
    EXPECT_EQ(CutToChar(text, ','), "b");
    // An empty result here is the gap between two commas, not the end. A loop over the pieces has
    // to test whether the text is empty, not the piece.
    EXPECT_EQ(CutToChar(text, ','), "");
    EXPECT_EQ(text, "c");
    EXPECT_EQ(CutToChar(text, ','), "c");
    EXPECT_EQ(text, "");
    EXPECT_EQ(CutToChar(text, ','), "");
}

TEST(StrUtilsCutting, LastPos)
{
    // Positions count from 1 and 0 means not found, so the last "ab" in "abcab" is at 4.
    // Overlapping matches count too: "aa" in "aaa" is found at 2.
    EXPECT_EQ(LastPos("ab", "abcab"), 4);
    EXPECT_EQ(LastPos("abc", "abcab"), 1);
    EXPECT_EQ(LastPos("aa", "aaa"), 2);
    EXPECT_EQ(LastPos("x", "abc"), 0);
    EXPECT_EQ(LastPos("abcd", "abc"), 0);
    EXPECT_EQ(LastPos("a", ""), 0);
    EXPECT_EQ(LastPos("", ""), 0);
    // An empty search text gives the length of the text, which is 0 for an empty one.
    EXPECT_EQ(LastPos("", "abc"), 3);
}

TEST(StrUtilsCutting, DupAndItsAssertion)
{
    EXPECT_EQ(Dup('x', 3), "xxx");
    EXPECT_EQ(Dup('x', 0), "");
    try {
        Dup('x', -2);
        // Without this line a call that raised nothing would pass unnoticed.
        FAIL() << "no exception";
    } catch (const qor::EAssertionFailed& e) {
        // The whole message is compared, so rewording it in Dup or changing how it prints the
        // values breaks this test.
        EXPECT_STREQ(e.what(),
                     "Assertion error in function Dup(). Output was not the length expected.  Input: ch:x, Count: -2, "
                     "result: , length(result): 0, expected length:-2");
    }
}

TEST(StrUtilsCutting, PadCutAndLower)
{
    EXPECT_EQ(PadRightTo("ab", 5, '.', false), "ab...");
    EXPECT_EQ(PadRightTo("abcdef", 3, '.', false), "abcdef");
    // The last argument allows cutting. Without it a text longer than the width comes back whole,
    // and a negative width then changes nothing, while with cutting it gives an empty text.
    EXPECT_EQ(PadRightTo("abcdef", 3, '.', true), "abc");
    EXPECT_EQ(PadRightTo("abc", 3, '.', true), "abc");
    EXPECT_EQ(PadRightTo("abc", -1, '.', true), "");
    EXPECT_EQ(PadRightTo("abc", -1, '.', false), "abc");

    // The s suffix keeps the NUL and the bytes behind it; a plain literal would already end after
    // "user" and prove nothing.
    std::string buffer = "user\0garbage"s;
    CutAtNul(buffer);
    EXPECT_EQ(buffer, "user");
    buffer = "no nul";
    CutAtNul(buffer);
    EXPECT_EQ(buffer, "no nul");

    // "[" follows Z and "@" precedes A in ASCII, so they would show a letter range that is one too
    // wide.
    EXPECT_EQ(LowerText("ABC xyz \xC9\xC0 Z[@"), "abc xyz \xC9\xC0 z[@");  // no locale rules for accented letters
}

TEST(StrUtilsReplace, SearchesAgainFromTheStart)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
    };
    // Each replacement is followed by a new search of the changed text. "aaaa" shrinks to "aaa",
    // "aa" and "a"; "xaabby" becomes "xaby" and then "xy"; "aab" becomes "aba" and then "baa".
    const Case cases[] = {
        {"aaaa", "aa", "a", "a"},  // formed again by the replacement
        {"$1,234.50", "$", "", "1,234.50"},
        {"a-b-c", "-", "+", "a+b+c"},
        {"abcabc", "abc", "", ""},
        {"xaabby", "ab", "", "xy"},  // the neighbours close up, twice
        {"nothing", "zz", "y", "nothing"},
        {"text", "", "y", "text"},  // empty search changes nothing
        {"", "a", "b", ""},
        {"aab", "ab", "ba", "baa"},  // moved to the front
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceEvery(c.text, c.search, c.replacement), c.result) << c.text << " / " << c.search;
}

TEST(StrUtilsReplace, ReplacementHoldingTheSearchTextEndsAfterOnePass)
{
    // Searching again would never end when the replacement contains the search text, so such a
    // call passes over the text once. Each of the three ampersands is doubled exactly one time.
    EXPECT_EQ(ReplaceEvery("a&b&&c", "&", "&&"), "a&&b&&&&c");
    EXPECT_EQ(ReplaceEvery("O'Brien", "'", "''"), "O''Brien");
    EXPECT_EQ(ReplaceEvery("ab", "b", "bb"), "abb");
    EXPECT_EQ(ReplaceEvery("x", "x", "x"), "x");
    EXPECT_EQ(DoubleAmpersands("Save & Close"), "Save && Close");
    EXPECT_EQ(DoubleAmpersands("&&"), "&&&&");
}

TEST(StrUtilsReplace, RunawayReplacementRaisesInsteadOfHanging)
{
    // "ab" -> "bbaa" does not contain "ab" but forms it again with its
    // neighbours and doubles the text at every step.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(ReplaceEvery("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "ab", "bbaa"), qor::Exception);
    // Sorting a long text by swapping neighbours would take hours.
    const std::string shuffle = std::string(20000, 'a') + std::string(20000, 'b');
    // Every b has to pass every a, which takes 20,000 times 20,000 or 400 million swaps. The call
    // has to give up with an exception long before that.
    EXPECT_THROW(ReplaceEvery(shuffle, "ab", "ba"), qor::Exception);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // A long text with very many ordinary replacements is fine.
    std::string many;
    for (int i = 0; i < 200000; ++i) many += "x%1";
    const std::string replaced = ReplaceEvery(many, "%1", "yy");
    // Both texts are two bytes long, so the size stays at 200,000 times 3.
    EXPECT_EQ(replaced.size(), 600000u);
    // Going from 100,000 characters to one drops a single character per replacement, so the guard
    // must let long runs of shrinking steps through.
    EXPECT_EQ(ReplaceEvery(std::string(100000, 'a'), "aa", "a"), "a");
    // A small neighbour shuffle that finishes still gives the full result.
    EXPECT_EQ(ReplaceEvery("aaabbb", "ab", "ba"), "bbbaaa");
}

TEST(StrUtilsReplace, InAllStrings)
{
    StringList list{"a-b", "--", "x"};
    ReplaceInAllStrings(&list, "-", "+");
    EXPECT_EQ(items(list), (Lines{"a+b", "++", "x"}));
    // The list is passed by pointer, and null is a permitted value.
    ReplaceInAllStrings(nullptr, "-", "+");  // a missing list is left alone
}

TEST(StrUtilsSplit, SplitListRule)
{
    struct Case {
        const char* text;
        const char* separators;
        Lines result;
    };
    // Blanks before an item are skipped but those before a separator stay, so "a , b" gives "a "
    // and "b". A separator at the very end adds no empty item. In quotes a doubled quote stands
    // for one, and an unclosed quote takes the rest of the text. The bytes above 0x7F have to
    // count as text, although they are negative where char is signed.
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"a , b", ",", {"a ", "b"}},
        {"  \t a b ,c", ",", {"a b ", "c"}},
        {"\"a b\",c", ",", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", ",", {"say \"hi\"", "x"}},
        {"\"unclosed, rest", ",", {"unclosed, rest"}},
        {"\"q\"  ,  r", ",", {"q", "r"}},
        {"\"\",x", ",", {"", "x"}},
        {"a   b  c ", " ", {"a", "b", "c"}},
        {"1.2.3.4", ".", {"1", "2", "3", "4"}},
        {"M/d/yyyy", "/", {"M", "d", "yyyy"}},
        {"a;b,c", ",;", {"a", "b", "c"}},
        {"", ",", {}},
        {"   ", ",", {}},
        {",", ",", {""}},
        {"a\x80\xFF,\xE9", ",", {"a\x80\xFF", "\xE9"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.text, c.separators), c.result) << '"' << c.text << '"';
}

TEST(StrUtilsSplit, SplitTabbed)
{
    // Blanks are kept here, unlike in SplitList, while a closing tab still adds no empty item.
    EXPECT_EQ(splitTabbed("a\t\tb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(splitTabbed("a\tb\t"), (Lines{"a", "b"}));
    EXPECT_EQ(splitTabbed("\ta"), (Lines{"", "a"}));
    EXPECT_EQ(splitTabbed(" a b "), (Lines{" a b "}));
    EXPECT_EQ(splitTabbed(""), (Lines{}));
}

TEST(StrUtilsJoin, JoinStringsDropsLeadingEmptyItems)
{
    EXPECT_EQ(JoinStrings(StringList{"a", "", "b"}, ","), "a,,b");
    // The separator of a leading empty item is lost, so joining does not undo splitting: ",a"
    // splits into "" and "a", which join to "a". Empty items further on keep theirs.
    EXPECT_EQ(JoinStrings(StringList{"", "a", "b"}, ","), "a,b");
    EXPECT_EQ(JoinStrings(StringList{"", ""}, ","), "");
    EXPECT_EQ(JoinStrings(StringList{"a", ""}, ", "), "a, ");
    EXPECT_EQ(JoinStrings(StringList{}, ","), "");

    // Items are trimmed before the test for blank, so the tab before b goes and two blanks alone
    // count as nothing.
    EXPECT_EQ(JoinNonBlank({" a ", "", "  ", "\tb", "c"}, "; "), "a; b; c");
    EXPECT_EQ(JoinNonBlank({}, ","), "");
}

TEST(StrUtilsJoin, JoinedValues)
{
    EXPECT_EQ(JoinedValues(StringList{"Amount= Amount is required ", "x=", "noequals", "?w=Warn"}),
              "Amount is required\r\nWarn");
    // Lines may end in CR LF or in LF alone, and the later equals sign in "c=x=y" belongs to the
    // value.
    EXPECT_EQ(JoinedValuesOfText("a=1\r\nb=2\nc=x=y\r\n"), "1\r\n2\r\nx=y");
    EXPECT_EQ(JoinedValuesOfText(""), "");
}

TEST(StrUtilsJoin, ListMaintenance)
{
    StringList list{"  a ", "\tB\r\n", "", "C d"};
    TrimAllStrings(list);
    EXPECT_EQ(items(list), (Lines{"a", "B", "", "C d"}));
    // Works on the list that was just trimmed, so a change in the first step shows up here too.
    LowerAllStrings(list);
    EXPECT_EQ(items(list), (Lines{"a", "b", "", "c d"}));

    // A line is compared with the one before it, not with the whole list: in "a", "A", "a" the
    // last line repeats the first and still stays. Empty lines at the end go as well.
    const std::pair<Lines, Lines> dropCases[] = {
        {{"a", "a", "b", ""}, {"a", "b"}},
        {{"a", "A", "a"}, {"a", "A", "a"}},  // case-sensitive
        {{"", ""}, {}},
        {{"x", "x", "x"}, {"x"}},
        {{}, {}},
    };
    for (const auto& [in, out] : dropCases) {
        StringList l;
        for (const auto& s : in) l.add(s);
        DropRepeatedLines(l);
        EXPECT_EQ(items(l), out);
    }
}

TEST(StrUtilsBuild, AppendingTexts)
{
    EXPECT_EQ(AppendMessageLine("Msg", "Line", 0), "Msg\r\nLine");
    // The number asks for extra lines between the two texts, and each holds one blank instead of
    // being empty.
    EXPECT_EQ(AppendMessageLine("Msg", "Line", 2), "Msg\r\n \r\n \r\nLine");

    std::string t;
    AppendCommaItem(t, "a");
    // An empty item still gets its comma once the text has content, which keeps the later items in
    // their places.
    AppendCommaItem(t, "");
    AppendCommaItem(t, "b");
    EXPECT_EQ(t, "a,,b");

    std::string s;
    AppendSeparated(s, "x", " or ", "(", ")");
    EXPECT_EQ(s, "x");
    // The brackets come with the second item, when there is something to group; a single item
    // stays bare.
    AppendSeparated(s, "y", " or ", "(", ")");
    EXPECT_EQ(s, "(x or y)");

    std::string where;
    // A blank condition adds no "and", so callers may pass optional ones unchecked. Others are
    // added untrimmed, hence the two blanks before b in the result.
    AppendAndCondition(where, "  ");
    EXPECT_EQ(where, "");
    AppendAndCondition(where, "a = 1");
    AppendAndCondition(where, "");
    AppendAndCondition(where, " b = 2 ");
    EXPECT_EQ(where, "a = 1 and  b = 2 ");
}

TEST(StrUtilsBuild, FormatWinMessage)
{
    struct Case {
        const char* message;
        std::vector<std::string> args;
        const char* result;
    };
    // Inserts run from %1 and take at most two digits, so "%123" is insert 12 followed by a plain
    // 3. A missing argument, a type other than s or an unclosed "!" empties the whole result,
    // which then looks the same as an empty message.
    const Case cases[] = {
        {"Customer Category %1 already exists.", {"RES"}, "Customer Category RES already exists."},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%1%1", {"x"}, "xx"},
        {"%1 is not valid.", {"%2 100%"}, "%2 100% is not valid."},  // arguments are not scanned
        {"100%% sure%.%!", {}, "100% sure.!"},
        {"line%nnext%ttab%rcr", {}, "line\r\nnext\ttab\rcr"},
        {"kept\r\nbreak", {}, "kept\r\nbreak"},
        {"cut here%0 and not this", {}, "cut here"},
        {"[%1!s!] [%1!5s!] [%1!-5s!] [%1!.2s!]", {"abc"}, "[abc] [  abc] [abc  ] [ab]"},
        {"%10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"%123", std::vector<std::string>(12, "z"), "z3"},  // at most two digits
        {"trailing %", {}, "trailing %"},
        {"", {}, ""},
        // cannot be formatted: empty
        {"%3 missing", {"a", "b"}, ""},
        {"%1!d!", {"5"}, ""},
        {"%1!s", {"x"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatWinMessage(c.message, c.args), c.result) << c.message;
}

TEST(StrUtilsCodes, DigitsAndIntegers)
{
    EXPECT_TRUE(IsAllDigits("0123456789"));
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits(" 12"));
    EXPECT_FALSE(IsAllDigits("-1"));

    // Decimal text has to fit a signed 32-bit integer, but hex may fill all 32 bits: $FFFFFFFF
    // passes where 2147483648 does not. Blanks are accepted in front and refused at the end.
    const std::pair<const char*, bool> ints[] = {
        {"0", true},
        {"123", true},
        {"-123", true},
        {"+7", true},
        {"  42", true},
        {"2147483647", true},
        {"-2147483648", true},
        {"2147483648", false},
        {"-2147483649", false},
        {"99999999999", false},
        {"$FF", true},
        {"0x1f", true},
        {"x10", true},
        {"$FFFFFFFF", true},
        {"$100000000", false},
        {"-$10", true},
        {"", false},
        {" ", false},
        {"-", false},
        {"$", false},
        {"42 ", false},
        {"4 2", false},
        {"1.5", false},
        {"12a", false},
        {"0x", false},
        {"007", true},
    };
    for (const auto& [text, ok] : ints) EXPECT_EQ(IsIntegerText(text), ok) << '"' << text << '"';
}

TEST(StrUtilsCodes, ZeroPadAndStrip)
{
    EXPECT_EQ(ZeroPadCode("42", 5), "00042");
    // A code longer than the width loses its front digits, so the call can shorten as well as pad.
    // Texts that are not all digits are returned unchanged.
    EXPECT_EQ(ZeroPadCode("12345", 3), "345");
    EXPECT_EQ(ZeroPadCode("123", 3), "123");
    EXPECT_EQ(ZeroPadCode("4a2", 5), "4a2");
    EXPECT_EQ(ZeroPadCode("", 5), "");
    EXPECT_EQ(ZeroPadCode(" 42", 5), " 42");
    EXPECT_EQ(ZeroPadCode("42", 0), "");
    EXPECT_THROW(ZeroPadCode("42", -1), qor::EAssertionFailed);

    EXPECT_EQ(StripLeadingZeros("00420"), "420");
    // A code of zeros alone becomes empty, and ZeroPadCode leaves an empty text empty, so padding
    // does not bring it back.
    EXPECT_EQ(StripLeadingZeros("000"), "");
    EXPECT_EQ(StripLeadingZeros("0a1"), "0a1");
    EXPECT_EQ(StripLeadingZeros(""), "");

    EXPECT_EQ(EmptyToNA(""), "n/a");
    EXPECT_EQ(EmptyToNA(" "), " ");
    EXPECT_EQ(NAToEmpty("n/a"), "");
    // Only the exact lower-case text is recognised; other spellings pass through as data.
    EXPECT_EQ(NAToEmpty("N/A"), "N/A");
    EXPECT_EQ(NAToEmpty("n/a "), "n/a ");
}

TEST(StrUtilsSql, Literals)
{
    EXPECT_EQ(QuotedSql("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuotedSql(""), "''");
    // Two quotes double to four, and the enclosing pair makes six.
    EXPECT_EQ(QuotedSql("''"), "''''''");
    EXPECT_EQ(IntToSql(-42), "-42");
    EXPECT_EQ(IntToSql(INT32_MIN), "-2147483648");
    EXPECT_EQ(Int64ToSql(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(Int64ToSql(INT64_MIN), "-9223372036854775808");
}

// SQL literals must read the same on the server whatever the workstation's
// regional settings are: checked under a US and a German-style setting.
TEST(StrUtilsSql, AmountsAndDatesDoNotFollowTheLocale)
{
    qor::FormatSettings german;
    german.shortDateFormat = "dd.MM.yyyy";
    german.dateSeparator = '.';
    german.decimalSeparator = ',';
    german.thousandSeparator = '.';
    for (const auto& settings : {qor::FormatSettings{}, german}) {
        // Money::parse runs under the pinned settings as well, so the point has to be read as the
        // decimal sign even where the comma is set.
        qor::ScopedFormatSettings pinned(settings);
        EXPECT_EQ(CurrToSql(qor::Money::parse("1234.5")), "1234.5");
        EXPECT_EQ(CurrToSql(qor::Money::parse("-0.0001")), "-0.0001");
        EXPECT_EQ(CurrToSql(qor::Money::parse("12.3400")), "12.34");
        EXPECT_EQ(CurrToSql(qor::Money::parse("7")), "7");
        EXPECT_EQ(CurrToSql(qor::Money()), "0");
        // The raw value counts ten-thousandths, so the smallest 64-bit integer shows its last four
        // digits behind the point.
        EXPECT_EQ(CurrToSql(qor::Money::fromRaw(INT64_MIN)), "-922337203685477.5808");
        EXPECT_EQ(DateToSql(qor::DateTime::fromDate(2026, 2, 1)), "'2026-02-01'");
        EXPECT_EQ(TimeStampToSql(qor::DateTime::fromDateTime(2026, 12, 31, 23, 5, 9)), "'2026-12-31 23:05:09'");
        // The end of a day stays on that day: milliseconds are cut, not rounded.
        EXPECT_EQ(TimeStampToSql(qor::DateTime::fromDateTime(2026, 12, 31, 23, 59, 59, 999)), "'2026-12-31 23:59:59'");
    }
}

TEST(StrUtilsUrl, EncodeAndDecode)
{
    EXPECT_EQ(UrlEncode("a=b c"), "a%3db+c");
    EXPECT_EQ(UrlDecode("a%3db+c"), "a=b c");
    EXPECT_EQ(UrlEncode("AZaz09!$'()*-.@_"), "AZaz09!$'()*-.@_");
    EXPECT_EQ(UrlEncode("&+%/\xE9\x01"s + '\0'), "%26%2b%25%2f%e9%01%00");
    // "%%" decodes to one percent sign and a plus to a blank; hex digits are read in either case,
    // though UrlEncode writes them in lower case.
    EXPECT_EQ(UrlDecode("%2B%2b%%x+"), "++%x ");
    EXPECT_EQ(UrlDecode("%00%FF"), "\0\xFF"s);

    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(UrlDecode(UrlEncode(all)), all);

    // The message shows a dollar sign and the characters taken as hex digits, at most two. At the
    // end of the text there may be one or none, so "ab%4" reports '$4' and "ab%" reports '$'.
    const std::pair<const char*, const char*> bad[] = {
        {"%zz", "'$zz' is not a valid integer value"}, {"%1g", "'$1g' is not a valid integer value"},
        {"ab%4", "'$4' is not a valid integer value"}, {"ab%", "'$' is not a valid integer value"},
        {"% 1", "'$ 1' is not a valid integer value"},
    };
    for (const auto& [text, message] : bad) {
        try {
            UrlDecode(text);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << text;
        } catch (const qor::EConvertError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(StrUtilsUrl, QueryLists)
{
    // Items are encoded before they are joined, which turns an ampersand inside a value into %26
    // and leaves the bare ones as separators. The leading empty item is dropped, so the split
    // below returns three items and not four.
    EXPECT_EQ(JoinUrlQuery(StringList{"", "user=Ann Lee", "", "pw=a&b"}), "user%3dAnn+Lee&&pw%3da%26b");
    StringList back{"old"};
    SplitUrlQuery("user%3dAnn+Lee&&pw%3da%26b", back);
    EXPECT_EQ(items(back), (Lines{"user=Ann Lee", "", "pw=a&b"}));
    SplitUrlQuery("", back);
    EXPECT_TRUE(back.empty());
}

TEST(StrUtilsNames, DropLowerCasePrefix)
{
    // The lower-case prefix goes only when a capital follows it directly. With a digit or an
    // underscore there the result is empty, and a name all in lower case is returned whole.
    const std::pair<const char*, const char*> cases[] = {
        {"edtAmount", "Amount"},      {"amount", "amount"}, {"Amount", "Amount"}, {"", ""},
        {"cbCust_Name", "Cust_Name"}, {"edt2Amount", ""},   {"edt_amount", ""},   {"A", "A"},
    };
    for (const auto& [name, result] : cases) EXPECT_EQ(DropLowerCasePrefix(name), result) << name;
    // The result is cut at 999 characters, here from 1200.
    EXPECT_EQ(DropLowerCasePrefix("edt" + std::string(1200, 'X')), std::string(999, 'X'));
}

TEST(StrUtilsScrambler, RoundTripsEveryInput)
{
    std::string all;
    for (int b = 255; b >= 0; --b) all.push_back(static_cast<char>(b));
    const std::string inputs[] = {"", "secret", "\0\0\0"s, all, std::string(1000, 'a')};
    // Keys of all one bits make the 64-bit sums and products wrap around, which unsigned
    // arithmetic does in the same way in both directions.
    const uint64_t keys[][3] = {{0, 0, 0}, {1, 2, 3}, {~0ull, ~0ull, ~0ull}, {0x1234, 0x9E3779B97F4A7C15ull, 7}};
    for (const auto& text : inputs) {
        for (const auto& k : keys) {
            const std::string scrambled = ScrambleBytes(text, k[0], k[1], k[2]);
            EXPECT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(UnscrambleBytes(scrambled, k[0], k[1], k[2]), text);
        }
        const std::string s = ScrambleText(text);
        EXPECT_EQ(UnscrambleText(s), text);
        // Very short texts are exempt, since a few bytes could come out unchanged by chance.
        if (text.size() > 3) {
            EXPECT_NE(s, text);
        }
    }
}

TEST(StrUtilsScrambler, FollowsTheKeyRule)
{
    // key 0x0100: first byte xor 0x01; then key = (s + key) * m + a.
    const std::string out = ScrambleBytes("AB", 0x0100, 1, 0x0100);
    // After 'A'^1 = '@' (0x40): key = 0x40 + 0x100 + 0x100 = 0x240, second byte xor 0x02.
    EXPECT_EQ(out, std::string("@@"));
    // Decoding has to advance the key with the scrambled byte 0x40, not with the decoded 'A'. That
    // gives 0x240 again, and 0x40 xor 0x02 is 0x42, the 'B'.
    EXPECT_EQ(UnscrambleBytes(out, 0x0100, 1, 0x0100), "AB");
}

TEST(FormatSettings, UsDefaultsAndScopedPinning)
{
    // Taken as a copy, so the comparison at the end is with the settings as they were and not with
    // the live ones.
    const qor::FormatSettings before = qor::formatSettings();
    EXPECT_EQ(qor::FormatSettings{}.shortDateFormat, "M/d/yyyy");
    EXPECT_EQ(qor::FormatSettings{}.decimalSeparator, '.');
    {
        qor::FormatSettings other;
        other.decimalSeparator = ',';
        qor::ScopedFormatSettings pinned(other);
        EXPECT_EQ(qor::formatSettings().decimalSeparator, ',');
    }
    EXPECT_EQ(qor::formatSettings(), before);
}
