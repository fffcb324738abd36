#pragma once
// Reading of SQL script files, without a database: splitting into numbered
// statements and loop statements, and the statement count tag line.
//
// Syntax:
//  - Lines are trimmed at the right (blanks and control characters); empty
//    lines add nothing and end nothing. CR, LF and CR LF all end a line.
//  - A statement runs up to and including the first line whose last
//    character is the terminator "#"; the terminator becomes a blank and the
//    lines are joined with CR LF. "#" anywhere else is text. Comment lines
//    are part of the next statement.
//  - A statement whose first line starts with "?" is a check statement: its
//    text (without the "?") is the loop query of the statement that follows;
//    the two form one loop statement with one number. A first line holding
//    only "?" marks the check statement and adds no text.
//  - Text after the last terminator (such as the count tag line) is dropped.
//
// The parser takes any bytes (it is fuzzed) and raises nothing of its own;
// opening the file and its errors are the caller's.
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// One statement of a script as read from the file.
struct TSqlScriptStatement {
    int32_t Number = 0;     // from 1, in file order
    std::string LoopQuery;  // text of the check statement; empty when none
    std::string Text;       // the statement (the body of a loop statement)
    int LoopQueryLine = 0;  // file line where the check statement starts; 0 when none
    int Line = 0;           // file line where the statement (or body) starts

    bool IsLoop() const { return LoopQueryLine != 0; }
    // The line where the whole (loop) statement starts.
    int FirstLine() const { return LoopQueryLine != 0 ? LoopQueryLine : Line; }
};

class TSqlScriptParser {
public:
    static constexpr char DefaultTerminator = '#';
    static constexpr char DefaultCheckCharacter = '?';

    explicit TSqlScriptParser(std::istream& in, char terminator = DefaultTerminator,
                              char checkCharacter = DefaultCheckCharacter);

    // Reads the next complete statement; false at the end of the file.
    bool Next(TSqlScriptStatement& statement);
    // Lines read so far (the line number of the last line read).
    int LineNumber() const { return lineNumber_; }
    // Statements returned so far.
    int32_t StatementCount() const { return count_; }
    // Number of the statement being read: StatementCount() + 1.
    int32_t StatementNumber() const { return count_ + 1; }

private:
    bool readLine(std::string& line);

    std::istream& in_;
    char terminator_;
    char checkCharacter_;
    int lineNumber_ = 0;
    int32_t count_ = 0;
};

// Every statement of a script text (tests and tools).
std::vector<TSqlScriptStatement> ParseSqlScript(std::string_view script);

// Removes trailing blanks and control characters (bytes up to 32).
void TrimScriptLineRight(std::string& line);

// "%loopvar%" (exact case) replaced by the loop value in decimal.
std::string ReplaceLoopVar(std::string_view text, int64_t loopValue);

// Whether a statement defines the schema (CREATE, RECREATE, ALTER, DROP,
// DECLARE, COMMENT, GRANT, REVOKE as its first word after blanks and
// comments, in any case): the engine makes such a statement's objects usable
// only once its transaction commits. Any other statement (a data statement,
// EXECUTE BLOCK, SET GENERATOR) reads or writes data, and needs the
// definitions before it committed.
bool IsSchemaDefinition(std::string_view statementText);

// Count tag line: "--++QORSCMLC+" count "-" check value.
inline constexpr std::string_view StatementCountTagPrefix = "--++QORSCMLC+";
// The check value of a statement count: a fixed constant modulo the count,
// modulo 65536. qor::ERangeError for a count of 0, which has none.
uint16_t StatementCountCheckValue(int32_t count);
// The tag line for a count (without line breaks); the error of
// StatementCountCheckValue for 0.
std::string StatementCountTagLine(int32_t count);
// The count a tag line stores (the line already trimmed); 0 when the line is
// not a valid tag line.
int32_t ParseStatementCountTag(std::string_view line);
