/*
 * Builds the suite database from the schema scripts and opens the process's storage on a copy of
 * it. The scripts run into a template, and each SuiteDb starts from a copy of that template
 * instead of running them again. All SuiteDb objects share the one storage, so only one should be
 * alive at a time.
 */
#include "KYDao_TestDb.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptParser.h"

namespace qortest {

std::string SchemaScriptPath()
{
    return std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/schema/kys_tables.sql";
}

std::string KeysScriptPath()
{
    return std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/schema/kys_keys.sql";
}

std::vector<std::string> LaterColumnScriptPaths()
{
    const std::string source = std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/";
    std::vector<std::filesystem::path> descriptions;
    for (const auto& entry : std::filesystem::directory_iterator(source + "tables"))
        if (entry.path().extension() == ".tables") descriptions.push_back(entry.path());
    // Directory order is unspecified; sorting fixes the order in which the scripts run.
    std::sort(descriptions.begin(), descriptions.end());
    std::vector<std::string> scripts;
    // The word must start the text or follow white space, so "noscript=a.sql" does not match;
    // group 2 is the file name up to the next white space.
    const std::regex named(R"((^|\s)script=(\S+))");
    for (const auto& description : descriptions) {
        const std::string text = readFile(description.string());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
            const std::string path = source + "schema/" + (*it)[2].str();
            if (std::find(scripts.begin(), scripts.end(), path) == scripts.end()) scripts.push_back(path);
        }
    }
    return scripts;
}

std::vector<std::string> ScriptStatements(const std::string& text)
{
    std::vector<std::string> statements;
    for (const TSqlScriptStatement& st : ParseSqlScript(text)) {
        // Loop statements need the script interpreter; the table scripts have none.
        if (st.IsLoop()) throw std::runtime_error("loop statement at line " + std::to_string(st.FirstLine()));
        statements.push_back(st.Text);
    }
    return statements;
}

namespace {

// The suite tables and their keys, built by the scripts once a process.
const std::string& suiteDbTemplate()
{
    return DatabaseTemplate("suite tables", [](fb::Attachment& a) {
        // Order matters: the keys need their tables, and the later scripts alter tables that must
        // already exist.
        std::vector<std::string> scripts{SchemaScriptPath(), KeysScriptPath()};
        for (const std::string& later : LaterColumnScriptPaths()) scripts.push_back(later);
        for (const std::string& path : scripts)
            for (const std::string& sql : ScriptStatements(readFile(path))) a.executeImmediate(sql);
    });
}

}  // namespace

SuiteDb::SuiteDb() : db_(TempDatabase::CopyOf{suiteDbTemplate()})
{
    KYDao::SuiteStorage().SetConnectParams(db_.params());
    KYDao::SuiteStorage().Open();
}

SuiteDb::~SuiteDb()
{
    // Runs before db_ is destroyed, so the storage lets go of the database first.
    KYDao::SuiteStorage().Close();
}

// Having its own attachment and transaction, it sees only committed work, not what the storage
// still buffers. It reads the first column of the first row, and no row gives 0.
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
