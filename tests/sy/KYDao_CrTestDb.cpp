/*
 * Builds the shared database of a test suite and gives its tests ways to run statements, read rows
 * and watch what the storage sends. The suite set-up creates the database and then runs the extra
 * schema scripts in their installed order; the suite tear-down deletes it. The storage outlives
 * the single test, so the tear-down after each test has to undo pending updates, open transactions
 * and hooks. Queries for checking use another connection and therefore see committed rows only.
 */
#include "KYDao_CrTestDb.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "TestSupport.h"

namespace qortest {

std::vector<std::string> HandWrittenSchemaScripts()
{
    // App.ism lists the installed scripts ("kys-tables.sql" is src/sy/ddl/schema/kys_tables.sql);
    // a script listed again keeps the place of its first line.
    const std::string prefix = "assign KYS_Schema_Manager.";
    // The scripts that add described columns ran with the suite database.
    const std::string folder = std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/schema/";
    const std::vector<std::string> ran = LaterColumnScriptPaths();
    std::vector<std::string> scripts;
    std::istringstream ism(readFile(std::string(QOR_SOURCE_DIR) + "/src/app/App.ism"));
    for (std::string line; std::getline(ism, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        // The script name runs from the prefix to the next space, or to the end of the line if
        // there is none: "kys-tables.sql" is cut out and becomes "kys_tables.sql" below.
        std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        std::replace(name.begin(), name.end(), '-', '_');
        // Skips the two generated scripts, names without a file in the folder, scripts already run
        // and repeats. The last two tests compare whole paths, folder included.
        if (name != "kys_tables.sql" && name != "kys_keys.sql" && std::filesystem::exists(folder + name) &&
            std::find(ran.begin(), ran.end(), folder + name) == ran.end() &&
            std::find(scripts.begin(), scripts.end(), folder + name) == scripts.end())
            scripts.push_back(folder + name);
    }
    return scripts;
}

void CrDbTest::SetUpTestSuite()
{
    db_ = new SuiteDb();
    for (const std::string& script : HandWrittenSchemaScripts())
        for (const std::string& sql : ScriptStatements(readFile(script))) db_->db().execute(sql);
}

void CrDbTest::TearDownTestSuite()
{
    delete db_;
    db_ = nullptr;
}

// Updates are cancelled first, since that may end the transaction the next step asks about.
void CrDbTest::TearDown()
{
    if (s.Active()) s.CancelUpdates();
    // A generator value drawn outside a bracket can leave the storage's read
    // transaction running; the next test must see the rows committed since.
    if (s.Active() && !s.UpdatesBegun() && s.Transaction().inTransaction()) s.Transaction().rollback();
    // The hook holds a pointer to this test object and must be gone before the object is
    // destroyed.
    if (s.Active()) s.Database().setTraceHook(nullptr);
    s.OnApplyError = nullptr;
}

void CrDbTest::Exec(const std::string& sql)
{
    db_->db().execute(sql);
}

int64_t CrDbTest::Generator(const std::string& name)
{
    // Stepping a generator by 0 returns its present value without using one up, and rdb$database
    // supplies exactly one row.
    return Count("select gen_id(" + name + ", 0) from rdb$database");
}

std::vector<std::string> CrDbTest::Rows(const std::string& sql)
{
    std::vector<std::string> rows;
    fb::Attachment other;
    other.connect(db_->params());
    fb::Transaction tr(other);
    tr.start();
    fb::Statement q(tr);
    q.prepare(sql);
    q.open();
    const unsigned fields = q.fieldCount();
    while (!q.eof()) {
        std::string row;
        for (unsigned i = 0; i < fields; ++i) {
            // Puts the bar between fields, not before the first: 1 and a null give "1|<null>",
            // while an empty text adds nothing.
            if (i) row += '|';
            row += q.field(i).isNull() ? std::string("<null>") : q.field(i).asString();
        }
        rows.push_back(row);
        q.next();
    }
    q.close();
    tr.commit();
    return rows;
}

void CrDbTest::RecordStatements()
{
    s.Database().setTraceHook([this](const fb::TraceEvent& e) {
        if (e.kind == fb::TraceKind::Statement) statements.push_back(e.text);
    });
}

// Matches at position 0 only and keeps the order in which the statements were sent.
std::vector<std::string> CrDbTest::StatementsStartingWith(const std::string& start) const
{
    std::vector<std::string> found;
    for (const std::string& st : statements)
        if (st.rfind(start, 0) == 0) found.push_back(st);
    return found;
}

}  // namespace qortest
