#pragma once
// An embedded metadata database made by the shipped creation script, for the
// tests of the metadata layer.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FbStatement.h"
#include "FbTestSupport.h"

namespace qortest {

// The statements of the creation script (comments dropped, "commit" too:
// each statement runs in a transaction of its own).
inline std::vector<std::string> MetadataScriptStatements()
{
    std::ifstream in(QOR_METADATA_SCRIPT);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    for (size_t b; (b = text.find("/*")) != std::string::npos;) text.erase(b, text.find("*/", b) + 2 - b);
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1) {
        std::string stmt = text.substr(start, semi - start);
        const size_t first = stmt.find_first_not_of(" \r\n\t");
        if (first == std::string::npos) continue;
        stmt = stmt.substr(first);
        if (stmt == "commit") continue;
        out.push_back(stmt);
    }
    return out;
}

// The metadata database as the creation script makes it, once a process.
inline const std::string& MetadataTemplatePath()
{
    return DatabaseTemplate("metadata", [](fb::Attachment& a) {
        for (const auto& stmt : MetadataScriptStatements()) a.executeImmediate(stmt);
    });
}

class MetadataDatabase {
public:
    explicit MetadataDatabase(const std::string& fileName = "velnor_metadata.fdb")
        : db_(TempDatabase::CopyOf{MetadataTemplatePath()}, fileName)
    {
        // Reads of the tests must see a connection of their own, and the
        // file must be free for the embedded engine's other attachments.
        db_.attachment().disconnect();
    }
    const std::string& path() const { return db_.path(); }
    fb::ConnectParams params() const { return db_.params(); }
    const TempDir& dir() const { return db_.dir(); }
    // One statement on a connection of its own.
    void execute(const std::string& sql)
    {
        fb::Attachment a;
        a.connect(params());
        a.executeImmediate(sql);
        a.disconnect();
    }
    // The first column of every row of a select, joined with "|".
    std::string column(const std::string& sql)
    {
        fb::Attachment a;
        a.connect(params());
        std::string out;
        {
            fb::Transaction t(a);
            fb::Statement q(t);
            q.prepare(sql);
            for (q.open(); !q.eof(); q.next()) out += (out.empty() ? "" : "|") + q.field(0).asString();
            q.close();
            t.commit();
        }
        a.disconnect();
        return out;
    }

private:
    TempDatabase db_;
};

}  // namespace qortest
