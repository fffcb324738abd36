#include "KYDao_TestDb.h"

#include "FbStatement.h"
#include "FbTransaction.h"

namespace qortest {

std::string SchemaScriptPath()
{
    return std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/schema/kys_tables.sql";
}

std::vector<std::string> ScriptStatements(const std::string& text)
{
    std::vector<std::string> statements;
    std::string current;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
        if (line.empty()) continue;
        const bool last = line.back() == '#';
        if (last) line.back() = ' ';
        if (!current.empty()) current += "\r\n";
        current += line;
        if (last) {
            statements.push_back(current);
            current.clear();
        }
    }
    return statements;
}

SuiteDb::SuiteDb()
{
    for (const std::string& sql : ScriptStatements(readFile(SchemaScriptPath()))) db_.execute(sql);
    KYDao::SuiteStorage().SetConnectParams(db_.params());
    KYDao::SuiteStorage().Open();
}

SuiteDb::~SuiteDb()
{
    KYDao::SuiteStorage().Close();
}

int64_t SuiteDb::Count(const std::string& sql)
{
    fb::Attachment other;
    other.connect(db_.params());
    fb::Transaction tr(other);
    tr.start();
    fb::Statement q(tr);
    q.prepare(sql);
    q.open();
    const int64_t n = q.eof() ? 0 : q.field(0u).asInt64();
    q.close();
    tr.commit();
    return n;
}

}  // namespace qortest
