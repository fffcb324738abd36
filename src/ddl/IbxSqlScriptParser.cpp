/*
 * Splits script text into numbered statements, each with an optional loop query, and holds the
 * text helpers the interpreter needs: trimming, loop value replacement, recognizing schema
 * statements, and writing and checking the statement count tag. Next builds on readLine,
 * collecting trimmed lines until one ends with the terminator; the statement count and line number
 * live in the parser, so successive calls carry on through the same stream. The count tag
 * functions form a pair: ParseStatementCountTag accepts only a count whose check value agrees with
 * what StatementCountCheckValue computes.
 */
#include "IbxSqlScriptParser.h"

#include <charconv>
#include <sstream>

#include "QorExceptions.h"
#include "QorText.h"

namespace {

// Undecided lasts until the first non-blank line, Check collects the loop query, and Ordinary
// collects the body or a plain statement.
enum class Mode { Undecided, Check, Ordinary };

// Whole decimal number with an optional sign and leading blanks; 0 when the
// text is anything else or leaves the 32-bit range.
int32_t integerOrZero(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    text.remove_prefix(start);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12a" gives 0 rather than 12.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

// The stream is held by reference and must outlive the parser.
TSqlScriptParser::TSqlScriptParser(std::istream& in, char terminator, char checkCharacter)
    : in_(in), terminator_(terminator), checkCharacter_(checkCharacter)
{
}

// Accepts LF, CR LF and a lone CR as line ends. Reading goes straight to the stream buffer, so the
// end of input shows in the return value, not in the stream's state flags. Blank lines are
// returned and counted too, which keeps lineNumber_ equal to the file's line.
bool TSqlScriptParser::readLine(std::string& line)
{
    line.clear();
    std::streambuf* buffer = in_.rdbuf();
    if (buffer == nullptr) return false;
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a line break still counts as a line; a file that ends with a
            // break yields no extra empty one.
            if (any) ++lineNumber_;
            return any;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            if (buffer->sgetc() == '\n') buffer->sbumpc();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    ++lineNumber_;
    return true;
}

bool TSqlScriptParser::Next(TSqlScriptStatement& statement)
{
    Mode mode = Mode::Undecided;
    std::string text;
    std::string loopQuery;
    int textLine = 0;
    int loopQueryLine = 0;
    std::string line;
    while (readLine(line)) {
        TrimScriptLineRight(line);
        // Blank lines are dropped even inside a statement, so line positions within its text can
        // differ from those in the file.
        if (line.empty()) continue;
        if (mode == Mode::Undecided) {
            if (line.front() == checkCharacter_) {
                mode = Mode::Check;
                loopQueryLine = lineNumber_;
                line.erase(0, 1);
                // A lone "?" only marks the check statement.
                if (line.empty()) continue;
            } else {
                mode = Mode::Ordinary;
            }
        }
        // The terminator counts only as the last character of a trimmed line. In mid-line it is
        // ordinary text, so two statements written on one line stay one statement.
        const bool ends = line.back() == terminator_;
        // Overwritten with a blank rather than removed, so a line holding only the terminator
        // gives a blank body, which the interpreter does not execute.
        if (ends) line.back() = ' ';
        // Collected lines are never empty, so an empty text means this is the first line of the
        // query or body.
        if (text.empty()) {
            textLine = lineNumber_;
        } else {
            text += "\r\n";
        }
        text += line;
        if (!ends) continue;
        if (mode == Mode::Check) {
            // The body follows; its first character is never a check mark.
            loopQuery = std::move(text);
            text.clear();
            textLine = 0;
            mode = Mode::Ordinary;
            continue;
        }
        statement.Number = ++count_;
        statement.LoopQuery = std::move(loopQuery);
        statement.Text = std::move(text);
        statement.LoopQueryLine = loopQueryLine;
        statement.Line = textLine;
        return true;
    }
    // Text after the last terminator is neither returned nor numbered.
    return false;
}

std::vector<TSqlScriptStatement> ParseSqlScript(std::string_view script)
{
    std::istringstream in{std::string(script)};
    TSqlScriptParser parser(in);
    std::vector<TSqlScriptStatement> statements;
    // One object is reused for every call, so push_back has to store a copy.
    TSqlScriptStatement statement;
    while (parser.Next(statement)) statements.push_back(statement);
    return statements;
}

// Strips every trailing byte up to the space character, control characters included. Next relies
// on it to find the terminator behind trailing blanks.
void TrimScriptLineRight(std::string& line)
{
    size_t end = line.size();
    while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= ' ') --end;
    line.resize(end);
}

std::string ReplaceLoopVar(std::string_view text, int64_t loopValue)
{
    static constexpr std::string_view marker = "%loopvar%";
    const std::string value = std::to_string(loopValue);
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, from)) {
        result.append(text, from, at - from);
        result += value;
        // The search resumes after the marker, so inserted digits are not scanned again. The match
        // is case-sensitive and also applies inside quotes and comments.
        from = at + marker.size();
    }
    result.append(text, from, std::string_view::npos);
    return result;
}

bool IsSchemaDefinition(std::string_view text)
{
    size_t i = 0;
    for (;;) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
        if (text.substr(i, 2) == "--") {
            const size_t end = text.find_first_of("\r\n", i);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (text.substr(i, 2) == "/*") {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return false;
            i = end + 2;
        } else {
            break;
        }
    }
    size_t end = i;
    while (end < text.size() && qor::UpperAsciiChar(text[end]) >= 'A' && qor::UpperAsciiChar(text[end]) <= 'Z') ++end;
    const std::string word = qor::UpperAscii(std::string(text.substr(i, end - i)));
    for (const char* verb : {"CREATE", "RECREATE", "ALTER", "DROP", "DECLARE", "COMMENT", "GRANT", "REVOKE"})
        if (word == verb) return true;
    return false;
}

uint16_t StatementCountCheckValue(int32_t count)
{
    // Any fixed positive 32-bit number will do; writer and reader share it.
    static constexpr int64_t checkBase = 1594323913;
    // Tested first because an integer remainder by zero is undefined; AppendStatementCountTag
    // relies on this error to write no tag for an empty script.
    if (count == 0) throw qor::ERangeError("Division by zero");
    // For 10 statements the remainder is 3. For 1000000 it is 323913, which the second remainder
    // reduces to 61769 to fit 16 bits.
    return static_cast<uint16_t>((checkBase % static_cast<int64_t>(count)) % 65536);
}

std::string StatementCountTagLine(int32_t count)
{
    const uint16_t check = StatementCountCheckValue(count);
    return std::string(StatementCountTagPrefix) + std::to_string(count) + "-" + std::to_string(check);
}

// After the prefix, "10-3" returns 10, while "11-3" returns 0 because 11 requires 6. A negative
// count is refused as well: its sign is taken for the dash, leaving no digits before it.
int32_t ParseStatementCountTag(std::string_view line)
{
    if (line.substr(0, StatementCountTagPrefix.size()) != StatementCountTagPrefix) return 0;
    const std::string_view rest = line.substr(StatementCountTagPrefix.size(), 99);
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return 0;
    const int32_t count = integerOrZero(rest.substr(0, dash));
    if (count == 0) return 0;
    const int32_t check = integerOrZero(rest.substr(dash + 1));
    return check == StatementCountCheckValue(count) ? count : 0;
}
