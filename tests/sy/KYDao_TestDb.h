#pragma once
// A suite database for the storage tests: an embedded database in a temporary
// folder built by the committed schema and key scripts and the later scripts
// that add described columns, and the process's storage opened on it.
#include <string>
#include <vector>

#include "FbTestSupport.h"
#include "KYDao.h"

namespace qortest {

// The committed schema script of the suite tables.
std::string SchemaScriptPath();
// The committed script of the key constraints, applied after it.
std::string KeysScriptPath();
// The later schema scripts that add columns to the described tables (the
// scripts the descriptions name with script=), each once.
std::vector<std::string> LaterColumnScriptPaths();
// The statements of a script in the interpreter's syntax: a statement ends
// with a line whose last character is '#'.
std::vector<std::string> ScriptStatements(const std::string& text);

class SuiteDb {
public:
    SuiteDb();
    ~SuiteDb();
    const std::string& path() const { return db_.path(); }
    fb::ConnectParams params() const { return db_.params(); }
    TempDatabase& db() { return db_; }
    KYDao::TStorage& storage() { return KYDao::SuiteStorage(); }
    // A count from a fresh attachment (what another user would see).
    int64_t Count(const std::string& sql);

private:
    TempDatabase db_;
};

}  // namespace qortest
