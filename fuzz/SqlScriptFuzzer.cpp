// Feeds arbitrary bytes to the SQL script parser and checks what must hold
// for any input: numbering, line numbers, the shape of the joined text, and
// the count tag round trip. The same bytes go to the metadata script's
// splitter: every statement is trimmed, not empty and no "commit", and
// splits again as itself alone (no ";" or comment is left outside quotes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "IbxSqlScriptParser.h"
#include "QorMetadataSetup.h"
#include "QorText.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

// Joined lines: CR LF only between lines, each line trimmed at the right
// except the last, which ends with the blank that replaced the terminator.
void checkJoinedText(const std::string& text)
{
    require(!text.empty() && text.back() == ' ');
    size_t start = 0;
    for (;;) {
        const size_t cr = text.find('\r', start);
        const size_t lf = text.find('\n', start);
        if (cr == std::string::npos) {
            require(lf == std::string::npos);
            break;
        }
        require(lf == cr + 1);
        require(cr > start && static_cast<unsigned char>(text[cr - 1]) > ' ');
        start = lf + 1;
    }
    require(start < text.size());
}

void checkMetadataStatements(std::string_view script)
{
    const std::vector<std::string> statements = MetadataScriptStatements(script);
    size_t semicolons = 0;
    for (char c : script) semicolons += c == ';';
    require(statements.size() <= semicolons + 1);
    for (const std::string& s : statements) {
        require(!s.empty() && qor::Trimmed(s) == s);
        require(qor::LowerAscii(s) != "commit" && qor::LowerAscii(s) != "commit work");
        require(MetadataScriptStatements(s) == std::vector<std::string>{s});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    TSqlScriptParser parser(in);
    TSqlScriptStatement statement;
    int32_t expected = 0;
    int lastLine = 0;
    while (parser.Next(statement)) {
        require(statement.Number == ++expected);
        require(statement.Line > lastLine && statement.Line <= parser.LineNumber());
        if (statement.IsLoop()) {
            require(statement.LoopQueryLine > lastLine && statement.LoopQueryLine < statement.Line);
            checkJoinedText(statement.LoopQuery);
        } else {
            require(statement.LoopQuery.empty());
        }
        checkJoinedText(statement.Text);
        lastLine = parser.LineNumber();

        const std::string replaced = ReplaceLoopVar(statement.Text, -9223372036854775807LL - 1);
        require(replaced.find("%loopvar%") == std::string::npos);
    }
    require(parser.StatementCount() == expected);

    // Any line may be offered as a tag line; a count it accepts round-trips.
    const std::string_view firstLine = std::string_view(bytes).substr(0, bytes.find('\n'));
    const int32_t tagged = ParseStatementCountTag(firstLine);
    if (tagged != 0) require(ParseStatementCountTag(StatementCountTagLine(tagged)) == tagged);
    if (size >= 4) {
        int32_t count = 0;
        for (size_t i = 0; i < 4; ++i) count = static_cast<int32_t>((static_cast<uint32_t>(count) << 8) | data[i]);
        if (count > 0) require(ParseStatementCountTag(StatementCountTagLine(count)) == count);
    }
    checkMetadataStatements(bytes);
    return 0;
}
