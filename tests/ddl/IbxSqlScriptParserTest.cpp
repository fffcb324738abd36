/*
 * Runs the script parser over short scripts and compares the statements it returns with
 * written-out expectations. A table of scripts drives one parameterized test that checks text,
 * numbering and line positions for whole scripts, while a separate test steps through a script
 * with Next and watches the counters move. The remaining tests cover the helpers around the
 * parser: loop variable replacement, right trimming, the statement count tag and the recognition
 * of schema definitions.
 */
#include "IbxSqlScriptParser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "QorExceptions.h"

namespace {

// Line numbers are 1-based. An ordinary statement has an empty loopQuery and a loopQueryLine of 0;
// a loop statement carries the check query without its "?" and the line that mark stood on.
struct Expected {
    std::string loopQuery;
    std::string text;
    int loopQueryLine;
    int line;
};

struct SyntaxCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    // A std::string rather than a char pointer, so that a script can contain NUL bytes.
    std::string script;
    std::vector<Expected> statements;
};

class ScriptSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(ScriptSyntax, SplitsNumbersAndJoins)
{
    const SyntaxCase& c = GetParam();
    const std::vector<TSqlScriptStatement> got = ParseSqlScript(c.script);
    // Fatal on purpose: the loop below indexes the expected statements by the positions of the
    // parsed ones and would run past their end.
    ASSERT_EQ(got.size(), c.statements.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("statement " + std::to_string(i + 1));
        // Numbers run from 1 without gaps. A check query and the statement it belongs to share one
        // number.
        EXPECT_EQ(got[i].Number, static_cast<int32_t>(i + 1));
        EXPECT_EQ(got[i].LoopQuery, c.statements[i].loopQuery);
        EXPECT_EQ(got[i].Text, c.statements[i].text);
        EXPECT_EQ(got[i].LoopQueryLine, c.statements[i].loopQueryLine);
        EXPECT_EQ(got[i].Line, c.statements[i].line);
        EXPECT_EQ(got[i].IsLoop(), !c.statements[i].loopQuery.empty());
    }
}

// Kept lines are trimmed at the right and joined with CR LF whatever ended them in the script,
// lines left empty by the trim vanish, and the closing "#" becomes one blank. "a\nb#" therefore
// gives "a\r\nb ", and "set term ^ #" ends in two blanks: its own and the terminator's. The script
// with a NUL states its length, 19, because construction from a plain literal would stop at the
// zero byte.
const SyntaxCase syntaxCases[] = {
    {"EmptyFile", "", {}},
    {"BlankLinesOnly", "\r\n   \r\n\t\r\n\r\n", {}},
    {"InsertThenTerminatorLine",
     "insert into t values (1)#\r\n#\r\n",
     {{"", "insert into t values (1) ", 0, 1}, {"", " ", 0, 2}}},
    {"ProcedureWithSemicolonsIsOneStatement",
     "create procedure p as\r\n  declare x integer;\r\nbegin\r\n  x = 1;   \r\n\r\n  x = 2;\r\nend#\r\n",
     {{"", "create procedure p as\r\n  declare x integer;\r\nbegin\r\n  x = 1;\r\n  x = 2;\r\nend ", 0, 1}}},
    {"HashInsideALineIsText", "select '#', 'a#b' from t#\n", {{"", "select '#', 'a#b' from t ", 0, 1}}},
    {"TerminatorCountsAfterRightTrim", "update t set a = 1#  \t\x1a\r\n", {{"", "update t set a = 1 ", 0, 1}}},
    {"CommentLinesGoWithTheNextStatement",
     "-- first\r\n/* note */\r\ndelete from t#\r\n-- a comment that ends#\r\nselect 1 from x#\r\n",
     {{"", "-- first\r\n/* note */\r\ndelete from t ", 0, 1},
      {"", "-- a comment that ends ", 0, 4},
      {"", "select 1 from x ", 0, 5}}},
    {"CheckStatementFormsOneLoopStatement",
     "?select count(*)\r\n from t where done = 'n'#\r\nupdate t set done = 'y'\r\n where id = %loopvar%#\r\ndrop table "
     "t#\r\n",
     {{"select count(*)\r\n from t where done = 'n' ", "update t set done = 'y'\r\n where id = %loopvar% ", 1, 3},
      {"", "drop table t ", 0, 5}}},
    {"CheckMarkAfterACheckStatementIsText",
     "?select 1 from rdb$database#\r\n?not a check#\r\n",
     {{"select 1 from rdb$database ", "?not a check ", 1, 2}}},
    {"BlankBeforeCheckMarkMakesAnOrdinaryStatement", " ?select 1#\r\n", {{"", " ?select 1 ", 0, 1}}},
    {"LoneCheckMarkOnlyMarksTheCheckStatement",
     "?\r\nselect 1 from rdb$database#\r\nupdate t set a = %loopvar%#\r\n",
     {{"select 1 from rdb$database ", "update t set a = %loopvar% ", 1, 3}}},
    {"EmptyCheckStatement", "?#\r\n#\r\n", {{" ", " ", 1, 2}}},
    {"SetTermIsAnOrdinaryStatement",
     "set term ^ #\r\nselect 1 from rdb$database^\r\n#\r\n",
     {{"", "set term ^  ", 0, 1}, {"", "select 1 from rdb$database^\r\n ", 0, 2}}},
    {"TextAfterTheLastTerminatorIsDropped",
     "insert into t values (1)#\r\ninsert into t values (2)\r\n--++QORSCMLC+1-0\r\n",
     {{"", "insert into t values (1) ", 0, 1}}},
    {"UnfinishedLoopStatementIsDropped",
     "a#\r\n?select 1 from rdb$database#\r\nupdate t set a = 1\r\n",
     {{"", "a ", 0, 1}}},
    {"LastLineWithoutLineBreak", "a#\r\nb#", {{"", "a ", 0, 1}, {"", "b ", 0, 2}}},
    {"LfAndLoneCrEndLines", "a\nb#\rc\r\r\nd#", {{"", "a\r\nb ", 0, 1}, {"", "c\r\nd ", 0, 3}}},
    {"LeadingBlanksAndHighBytesKept",
     "  insert into t values ('\xe9\xfc')#\r\n",
     {{"", "  insert into t values ('\xe9\xfc') ", 0, 1}}},
    {"NulBytesAreText", std::string("select '\0' from t#\n", 19), {{"", std::string("select '\0' from t ", 18), 0, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScriptSyntax, ::testing::ValuesIn(syntaxCases),
                         [](const ::testing::TestParamInfo<SyntaxCase>& info) { return info.param.name; });

TEST(ScriptParser, ReportsLinesAndStatementNumbersWhileReading)
{
    std::istringstream in("\r\na\r\nb#\r\n\r\nc#\r\ntrailing");
    TSqlScriptParser parser(in);
    TSqlScriptStatement s;
    EXPECT_EQ(parser.StatementNumber(), 1);
    ASSERT_TRUE(parser.Next(s));
    EXPECT_EQ(s.FirstLine(), 2);
    EXPECT_EQ(parser.LineNumber(), 3);
    // StatementNumber tells the number the next statement will get, so it is 1 before the first
    // read and 2 after it.
    EXPECT_EQ(parser.StatementNumber(), 2);
    ASSERT_TRUE(parser.Next(s));
    EXPECT_EQ(s.Number, 2);
    EXPECT_EQ(s.Line, 5);
    EXPECT_FALSE(parser.Next(s));
    EXPECT_EQ(parser.LineNumber(), 6);
    EXPECT_EQ(parser.StatementCount(), 2);
    EXPECT_FALSE(parser.Next(s));
}

// The number replaces each complete "%loopvar%". The upper-case form and one lacking its closing
// "%" stay as they are, and two adjacent markers give two numbers: "00" for 0.
TEST(ScriptParser, ReplacesLoopVarInExactCaseOnly)
{
    EXPECT_EQ(ReplaceLoopVar("update t set a = %loopvar% where b = %loopvar%", 42), "update t set a = 42 where b = 42");
    EXPECT_EQ(ReplaceLoopVar("%LOOPVAR% %loopvar% %loopvar", -7), "%LOOPVAR% -7 %loopvar");
    EXPECT_EQ(ReplaceLoopVar("%loopvar%%loopvar%", 0), "00");
    EXPECT_EQ(ReplaceLoopVar("", 5), "");
}

TEST(ScriptParser, TrimsBlanksAndControlCharactersAtTheRight)
{
    std::string line = "  a \t\r\x1a\x01 ";
    TrimScriptLineRight(line);
    EXPECT_EQ(line, "  a");
    // 0xA0 is negative where char is signed, so a trim that compared plain chars with a blank
    // would wrongly remove it.
    line = "\xa0";  // a no-break space of Windows-1252 is text
    TrimScriptLineRight(line);
    EXPECT_EQ(line, "\xa0");
}

TEST(StatementCountTag, RoundTripsEveryCount)
{
    // The counts lie on both sides of 65536 and reach the largest int32_t, so a tag that kept only
    // 16 bits of the count would fail here.
    for (int32_t count : {1, 2, 12, 999, 65535, 65536, 70000, 1594323913, 2147483647}) {
        const std::string line = StatementCountTagLine(count);
        EXPECT_EQ(line,
                  "--++QORSCMLC+" + std::to_string(count) + "-" + std::to_string(StatementCountCheckValue(count)));
        EXPECT_EQ(ParseStatementCountTag(line), count) << line;
    }
    EXPECT_THROW(StatementCountTagLine(0), qor::ERangeError);
}

// The parser answers 0 for an unusable line. That cannot be mistaken for a real count, since
// writing a tag for 0 raises ERangeError.
TEST(StatementCountTag, InvalidLinesCountAsAbsent)
{
    const std::string good = StatementCountTagLine(12);
    const std::string check = std::to_string(StatementCountCheckValue(12));
    // Adding one always gives a different value, and the modulo keeps it below 65536.
    const std::string wrongCheck = std::to_string((StatementCountCheckValue(12) + 1) % 65536);
    const struct {
        std::string line;
        int32_t expected;
    } cases[] = {
        {good, 12},
        {"--++QORSCMLC+12-" + wrongCheck, 0},
        {"--++QORSCMLC+12" + check, 0},    // no "-"
        {"--++QORSCMLC+0-0", 0},           // no statements
        {"--++QORSCMLC+x-" + check, 0},    // unreadable count
        {"--++QORSCMLC+12-y", 0},          // unreadable check value
        {"--++QORSCMLC+-12-" + check, 0},  // split at the first "-"
        {"--++qorscmlc+12-" + check, 0},   // prefix is exact
        {"-- ++QORSCMLC+12-" + check, 0},
        {"--++QORSCMLC+99999999999-1", 0},                            // beyond 32 bits
        {"--++QORSCMLC+12-" + check + "   ", 0},                      // the caller trims
        {"--++QORSCMLC+" + std::string(96, ' ') + "12-" + check, 0},  // check value beyond 99 characters
        {"--++QORSCMLC+" + std::string(80, ' ') + "12-" + check, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseStatementCountTag(c.line), c.expected) << c.line;
}

}  // namespace

// The first word after leading blanks and comments decides, in either case and only as a whole
// word. "create" inside the string of an execute block does not count, "createx" is another word,
// and a comment that never closes leaves no word to judge.
TEST(ScriptParser, TellsSchemaDefinitionsFromStatementsOnData)
{
    const struct {
        const char* text;
        bool definition;
    } cases[] = {
        {"create table T (A integer) ", true},
        {"  Recreate view V as select 1 from RDB$DATABASE", true},
        {"ALTER TABLE T add B integer", true},
        {"drop index T_A", true},
        {"declare external function F", true},
        {"comment on table T is 'x'", true},
        {"grant select on T to public", true},
        {"revoke all on T from U", true},
        {"/* The codes of the suite */\r\n-- kept apart\r\ncreate generator G", true},
        {"insert into T values (1)", false},
        {"update T set A = 1", false},
        {"-- create nothing here\r\ndelete from T", false},
        {"execute block as begin execute statement 'create table X (A integer)'; end", false},
        {"set generator G to 5", false},
        {"select 1 from RDB$DATABASE", false},
        {"createx table T", false},
        {"/* create, never closed", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSchemaDefinition(c.text), c.definition) << c.text;
}
