// The suite database as the program makes it: the build's program folder
// (App.ism and the schema scripts) and the schema manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptParser.h"
#include "QorIbxDM.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

namespace fs = std::filesystem;

// The statements of the scripts App.ism lists for KYS, from the program folder.
int32_t listedStatements()
{
    qor::StringList lines;
    AppOptions()->ReadSectionValues("KYS Schema Manager", lines);
    int32_t total = 0;
    for (int i = 0; i < lines.count(); ++i)
        total +=
            static_cast<int32_t>(ParseSqlScript(qortest::readFile(qortest::ProgramFolder() + lines.nameAt(i))).size());
    return total;
}

qor::StringList loginTo(const std::string& path)
{
    qor::StringList login;
    login.add("USERNAME=SYSDBA");
    login.add("DATABASENAME=" + path);
    return login;
}

TEST(SuiteSchema, AppIsmListsTheInstalledScripts)
{
    qortest::ScopedProgramOptions program;
    EXPECT_EQ(AppOptions()->ReadString("Schema Manager", "RootSchema", ""), "KYS");
    qor::StringList lines;
    AppOptions()->ReadSectionValues("KYS Schema Manager", lines);
    ASSERT_GE(lines.count(), 1);
    EXPECT_EQ(lines[0], "kys-tables.sql=-2");
    for (int i = 0; i < lines.count(); ++i) {
        EXPECT_TRUE(fs::exists(qortest::ProgramFolder() + lines.nameAt(i))) << lines.nameAt(i);
        EXPECT_EQ(lines.valueFromIndex(i), "-2");
    }
    TQorIbxDataModule module;
    EXPECT_EQ(module.SchemaId, "KYS");
}

TEST(SuiteSchema, NewDatabaseReachesTheCurrentRevisionAndASecondRunAppliesNothing)
{
    qortest::SchemaDatabase db(true);
    qortest::ScopedProgramOptions program;
    EXPECT_EQ(db.revision(), listedStatements());

    TQorIbxDataModule module;
    int statements = 0;
    int consents = 0;
    module.BeforeStatementAction().OnExecute = [&](TQorAction&) { ++statements; };
    module.OnConfirmSchemaUpdate = [&](TQorIbxDataModule&, bool&) { ++consents; };
    module.OpenDatabase(loginTo(db.path()));
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(consents, 0);
    EXPECT_EQ(module.DataRevision, module.ScriptRevision);

    // The tables of the scripts are there, ready for the storage.
    fb::Transaction tr(db.attachment());
    fb::Statement q(tr);
    q.prepare("select count(*) from rdb$relations where rdb$relation_name in ('CR_RECEIPTS', 'SY_SCH_REVISIONS')");
    q.execute();
    EXPECT_EQ(q.field(0u).asInt32(), 2);
    q.close();
    tr.commit();

    // Further databases of the process are copies of the first one built.
    qortest::SchemaDatabase copy;
    EXPECT_EQ(copy.revision(), listedStatements());
}

TEST(SuiteSchema, AnOlderDatabaseIsUpgraded)
{
    // An older program: the first script with only its first 40 statements.
    qortest::TempDir older;
    const std::string olderFolder = older.path().string() + "/";
    for (const auto& entry : fs::directory_iterator(qortest::ProgramFolder()))
        if (entry.path().extension() == ".sql" || entry.path().extension() == ".ism")
            fs::copy_file(entry.path(), olderFolder + entry.path().filename().string());
    const std::string tables = qortest::readFile(olderFolder + "kys-tables.sql");
    size_t cut = 0;
    for (int i = 0; i < 40; ++i) cut = tables.find("#\n", cut) + 2;
    qortest::writeFile(olderFolder + "kys-tables.sql", tables.substr(0, cut));

    qortest::TempDir dir;
    const std::string path = dir.file("older.fdb");
    {
        fb::Attachment creator;
        fb::ConnectParams p;
        p.database = path;
        p.user = "SYSDBA";
        creator.createDatabase(p, 4096, "ISO8859_1", false);
    }
    {
        qortest::ScopedProgramOptions program(olderFolder);
        AppOptions()->EraseSection("KYS Schema Manager");
        AppOptions()->WriteString("KYS Schema Manager", "kys-tables.sql", "-1");
        TQorIbxDataModule module;
        module.OpenDatabase(loginTo(path));
        EXPECT_EQ(module.DataRevision, 40);
    }
    qortest::ScopedProgramOptions program;
    TQorIbxDataModule module;
    std::vector<int32_t> marks;
    module.BeforeStatementAction().OnExecute = [&](TQorAction&) { marks.push_back(module.StatementMark); };
    module.OpenDatabase(loginTo(path));
    EXPECT_EQ(module.DataRevision, listedStatements());
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front(), 40);
    EXPECT_EQ(static_cast<int32_t>(marks.size()), listedStatements() - 40);
    module.IBDatabase.dropDatabase();
}

}  // namespace
