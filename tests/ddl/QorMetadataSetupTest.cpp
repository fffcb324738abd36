// The metadata database a desktop without a server makes on its first
// start: from the shipped script, in the data folder, only where no file is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "MetadataTestDb.h"
#include "QorDebug.h"
#include "QorMetadataServices.h"
#include "QorMetadataSetup.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

namespace fs = std::filesystem;

// An empty data folder of its own, and a log of its own.
class MetadataSetup : public ::testing::Test {
protected:
    // The setting names a DATA folder that is not created here, so making the database has to make
    // the folder too. The log goes into the same temporary folder, where a test can read it alone.
    MetadataSetup()
    {
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", data.path().string() + "/DATA/");
        savedLog = LogFileName();
        SetLogFileName(data.file("cr.log"));
    }
    // Puts the old log file back before the temporary folder, and the log in it, is removed with
    // the members.
    ~MetadataSetup() override { SetLogFileName(savedLog); }
    std::string metadataFile() const { return data.path().string() + "/DATA/velnor_metadata.fdb"; }

    qortest::ScopedProgramOptions program;
    qortest::TempDir data;
    std::string savedLog;
};

// What a database holds of its own: columns with their domains' types,
// constraints with their columns, the rights granted, and the rows of
// OS_OPTIONS.
std::string metadataSetupStructure(const std::string& path)
{
    // Both databases are read through this one function, and the texts are compared as a whole.
    // User SYSDBA can see the system tables the queries use.
    fb::Attachment db;
    fb::ConnectParams p;
    p.database = path;
    p.user = "SYSDBA";
    db.connect(p);
    std::string out;
    {
        // The block ends the transaction before the attachment is disconnected.
        fb::Transaction t(db);
        t.start();
        // Each query returns one text column. System names are padded with blanks, hence the
        // trims, and a null in a concatenation would make the whole line null, hence the coalesce
        // calls. The left join keeps constraints without an index. Sorting makes the text
        // independent of the order in which objects were created.
        for (const char* sql :
             {"select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) || ':' || trim(rf.rdb$field_source) "
              "|| ':' || f.rdb$field_type || ':' || coalesce(f.rdb$field_length, 0) || ':' || "
              "coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) "
              "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
              "where coalesce(rf.rdb$system_flag, 0) = 0 order by 1",
              "select trim(c.rdb$relation_name) || ':' || trim(c.rdb$constraint_name) || ':' || "
              "trim(c.rdb$constraint_type) || ':' || coalesce(trim(s.rdb$field_name), '') "
              "from rdb$relation_constraints c left join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
              "where c.rdb$relation_name not starting with 'RDB$' order by 1",
              "select trim(rdb$user) || ':' || trim(rdb$privilege) || ':' || trim(rdb$relation_name) "
              "from rdb$user_privileges where rdb$user <> 'SYSDBA' order by 1",
              "select PATH_SEPARATOR || FOLDER_SEPARATOR || EOL_USES_CR || EOL_USES_LF || COMMON_DOCS_FOLDER || "
              "FIREBIRD_SYSDBA_PASSWORD from OS_OPTIONS"}) {
            fb::Statement q(t);
            q.prepare(sql);
            for (q.open(); !q.eof(); q.next()) out += q.field(0u).asString() + "\n";
            q.close();
        }
        t.commit();
    }
    db.disconnect();
    return out;
}

}  // namespace

// Runs a first start and a second one on the same folder. The first has to make the folder, the
// file and a log entry; the second has to return false and change nothing.
TEST_F(MetadataSetup, AFirstStartMakesTheDatabaseOfTheShippedScriptAndSaysSo)
{
    ASSERT_TRUE(fs::exists(MetadataScriptFile())) << MetadataScriptFile();
    ASSERT_FALSE(fs::exists(data.path() / "DATA"));
    ASSERT_TRUE(CreateLocalMetadataDatabase(MetadataScriptFile()));
    ASSERT_TRUE(fs::exists(metadataFile()));
    EXPECT_EQ(MetadataDatabaseString("<local>"), metadataFile());

    // The same tables, keys, grants and row as the script run statement by
    // statement on a database of its own.
    qortest::MetadataDatabase reference;
    const std::string made = metadataSetupStructure(metadataFile());
    // These two searches make sure that the text holds a key with its column and a grant. Without
    // them two equally empty results would pass the comparison below.
    EXPECT_NE(made.find("DB_ALIASES:PK_DB_ALIASES:PRIMARY KEY:ALIAS_NAME"), std::string::npos) << made;
    EXPECT_NE(made.find("VELNOR_METADATA:S:APP_OPTIONS"), std::string::npos) << made;
    EXPECT_EQ(made, metadataSetupStructure(reference.path()));
    EXPECT_NE(qortest::readFile(data.file("cr.log")).find("The metadata database " + metadataFile() +
                                                          " was created from " + MetadataScriptFile() + "."),
              std::string::npos);

    // The services work on it at once: an alias is written and read back.
    TQorDbAliasService aliases;
    aliases.ChangeSuite("KYS");
    aliases.ChangeServer("<local>");
    EXPECT_EQ(aliases.Aliases.Count(), 0);
    aliases.WriteAlias("TOWN", "/data/town.fdb", true);
    // The reload drops what WriteAlias may have kept in memory, so the path found next was read
    // from the new database.
    aliases.ReloadAliasList();
    EXPECT_EQ(aliases.PathOfAlias("TOWN"), "/data/town.fdb");

    // A second start finds the file and leaves it as it is.
    const std::string log = qortest::readFile(data.file("cr.log"));
    EXPECT_FALSE(CreateLocalMetadataDatabase(MetadataScriptFile()));
    aliases.ReloadAliasList();
    EXPECT_EQ(aliases.PathOfAlias("TOWN"), "/data/town.fdb");
    EXPECT_EQ(qortest::readFile(data.file("cr.log")), log);
}

// The content is deliberately not a database: the mere presence of a file decides, without trying
// to open it, and the answer is false, not an error.
TEST_F(MetadataSetup, AnyFileInThePlaceIsNeverOverwritten)
{
    fs::create_directories(data.path() / "DATA");
    qortest::writeFile(metadataFile(), "not a database");
    EXPECT_FALSE(CreateLocalMetadataDatabase(MetadataScriptFile()));
    EXPECT_EQ(qortest::readFile(metadataFile()), "not a database");
}

// Covers a failure before anything is made and one in the middle. In the second case the first
// statement is valid, so the database already exists when the insert is refused and its file has
// to be removed again.
TEST_F(MetadataSetup, AFailedMakingLeavesNoFileBehind)
{
    struct Case {
        const char* what;
        bool writeScript;
        const char* script;
        const char* message;
    };
    for (const Case& c : {Case{"missing script", false, "", "is missing"},
                          Case{"refused statement", true,
                               "create table T (N integer);\ninsert into NO_SUCH_TABLE values (1);\n",
                               "NO_SUCH_TABLE"}}) {
        SCOPED_TRACE(c.what);
        const std::string script = data.file("broken.sql");
        // Both cases use the same script name, so it is removed first; the missing script case
        // depends on that.
        fs::remove(script);
        if (c.writeScript) qortest::writeFile(script, c.script);
        try {
            CreateLocalMetadataDatabase(script);
            // Reports the failure without leaving the test, so the check for a leftover file below
            // still runs.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(metadataFile()));
    }
}

TEST(MetadataSetupScript, StatementsEndAtSemicolonsOutsideQuotesAndComments)
{
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    };
    // Statements come back trimmed and without their semicolon. A commit is dropped in either
    // case, so "create table A (N integer);" followed by "commit;" gives one statement. Quoted
    // text is kept unchanged, with 'x;y' in one piece and the doubled quote in 'it''s' still
    // doubled. An unclosed comment swallows the rest, and a last statement needs no semicolon.
    const Case cases[] = {
        {"/* a; b */ create table A (N integer);\ncommit;\n", {"create table A (N integer)"}},
        {"insert into A values ('x;y', 'it''s');  COMMIT ;", {"insert into A values ('x;y', 'it''s')"}},
        {"create table \"B;C\" (N integer); -- ends; here\ngrant select on A to u;",
         {"create table \"B;C\" (N integer)", "grant select on A to u"}},
        {"/* unclosed ; comment", {}},
        {"select 1 from rdb$database", {"select 1 from rdb$database"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(MetadataScriptStatements(c.script), c.statements);
    }
}
