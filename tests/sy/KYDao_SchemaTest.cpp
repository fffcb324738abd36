// The committed schema script is the one the table descriptions give, and a
// database built by it has exactly the described tables, columns, keys and
// generators.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_Models.h"
#include "KYDao_TestDb.h"

namespace {

// Holds the committed database scripts and the C++ table layer to one set of table descriptions.
// One side runs the Python generator into a temporary directory and compares text, with the
// committed scripts or with expected constraint names. The other side builds an empty database
// from the committed scripts and reads its system tables back: ColumnsOf collects a table's
// columns in position order, and Matches compares each with the ColumnInfo at the same index. A
// changed description therefore needs the generated scripts and the table layer to change with it.
TEST(SchemaScript, MatchesDescriptions)
{
    qortest::TempDir dir;
    const std::string out = dir.file("schema.sql");
    const std::string keys = dir.file("keys.sql");
    const std::string src = QOR_SOURCE_DIR;
    // The shell expands *.tables, so a new description file is picked up without a change here.
    // Both outputs go to the temporary directory, which leaves the committed scripts untouched.
    const std::string cmd = std::string(QOR_PYTHON) + " " + src + "/src/sy/ddl/tools/gen_tables.py --schema " + out +
                            " --keys " + keys + " " + src + "/src/sy/ddl/tables/*.tables 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // Comparing to a bool keeps two whole scripts out of the failure output; the message says what
    // to do instead.
    EXPECT_TRUE(qortest::readFile(out) == qortest::readFile(qortest::SchemaScriptPath()))
        << "src/sy/ddl/schema/kys_tables.sql is stale: regenerate it from the table descriptions";
    EXPECT_TRUE(qortest::readFile(keys) == qortest::readFile(qortest::KeysScriptPath()))
        << "src/sy/ddl/schema/kys_keys.sql is stale: regenerate it from the table descriptions";
}

// Key constraint names: a name too long for the server loses letters from its
// middle and keeps its suffix; two that end up alike stop the generator until
// the description names one of them.
TEST(SchemaScript, KeyConstraintNamesKeepTheirSuffixAndNeverCollide)
{
    qortest::TempDir dir;
    const std::string desc = dir.file("shorten.tables");
    const std::string keys = dir.file("keys.sql");
    const std::string parent =
        "table CR_SHORTENING_PARENTS_OF_KEYS\n  family P Ps\n  key P_ID\n  keysource generator p_ids\n"
        "  apply 1\n  col P_ID PId int domain=SyKeyValue\n";
    const std::string child =
        "table CR_SHORTENING_CHILDREN_OF_KEYS\n  family C Cs\n  key C_ID\n  keysource generator c_ids\n"
        "  apply 2\n  col C_ID CId int domain=SyKeyValue\n"
        "  col ONE_X_PARENT_REFERENCE_ID One int domain=SyKeyValue ref=CR_SHORTENING_PARENTS_OF_KEYS\n";
    // Each call rewrites the description from nothing, so columns of an earlier call don't linger.
    // The added lines land in the child table because it comes last. The result is the shell's
    // status, 0 on success.
    auto generate = [&](const std::string& more) {
        qortest::writeFile(desc, parent + child + more);
        const std::string cmd = std::string(QOR_PYTHON) + " " + QOR_SOURCE_DIR +
                                "/src/sy/ddl/tools/gen_tables.py --keys " + keys + " " + desc + " 2>" +
                                dir.file("err.txt");
        return std::system(cmd.c_str());
    };

    ASSERT_EQ(generate("  col SMALL_ID Small int domain=SyKeyValue keycheck\n"), 0);
    const std::string script = qortest::readFile(keys);
    // The expected name is 31 characters: the first 9 of the long name (CR_SHORTE) and its last 22
    // (_X_PARENT_REFERENCE_FK).
    EXPECT_NE(script.find("add constraint CR_SHORTE_X_PARENT_REFERENCE_FK\n"
                          "  foreign key (ONE_X_PARENT_REFERENCE_ID) references CR_SHORTENING_PARENTS_OF_KEYS (P_ID)#"),
              std::string::npos)
        << script;
    // CR_SHORTENING_CHILDREN_OF_KEYS_SMALL_CHK has 40 characters and is cut the same way, 9 from
    // the front and 22 from the end. The check lets 0 pass and refuses -1.
    EXPECT_NE(script.find("add constraint CR_SHORTEDREN_OF_KEYS_SMALL_CHK\n"
                          "  check (SMALL_ID >= 0 or SMALL_ID = -2147483647)#"),
              std::string::npos)
        << script;

    // TWO_X_... loses the same middle as ONE_X_...
    const std::string twin =
        "  col TWO_X_PARENT_REFERENCE_ID Two int domain=SyKeyValue ref=CR_SHORTENING_PARENTS_OF_KEYS";
    // ONE and TWO both fall in the part cut out, so the two names become equal. The generator must
    // fail and name the clash.
    EXPECT_NE(generate(twin + "\n"), 0);
    EXPECT_NE(qortest::readFile(dir.file("err.txt")).find("CR_SHORTE_X_PARENT_REFERENCE_FK"), std::string::npos);
    ASSERT_EQ(generate(twin + " keyname=CR_SHORTENING_SECOND_PARENT_FK\n"), 0);
    EXPECT_NE(qortest::readFile(keys).find("add constraint CR_SHORTENING_SECOND_PARENT_FK\n"), std::string::npos);
}

// One column as the system tables describe it, with absent numbers read as 0.
struct Column {
    std::string name;
    int type;
    int scale;
    int length;
    int subType;
    bool notNull;
};

// Position order matters, since the caller pairs these columns with the described ones by index. A
// table that doesn't exist gives an empty list.
std::vector<Column> ColumnsOf(fb::Transaction& tr, const std::string& table)
{
    fb::Statement q(tr);
    // System names can come back padded with blanks, hence the trim. A null flag that is null
    // means the column accepts nulls.
    q.prepare(
        "select trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_scale, 0), "
        "coalesce(f.rdb$character_length, 0), coalesce(f.rdb$field_sub_type, 0), "
        "coalesce(rf.rdb$null_flag, 0) "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = ? order by rf.rdb$field_position");
    q.param(0u).set(table);
    q.open();
    std::vector<Column> cols;
    for (; !q.eof(); q.next())
        cols.push_back({q.field(0u).asString(), q.field(1u).asInt32(), q.field(2u).asInt32(), q.field(3u).asInt32(),
                        q.field(4u).asInt32(), q.field(5u).asInt32() != 0});
    return cols;
}

bool Matches(const kydao::ColumnInfo& c, const Column& db)
{
    using kydao::ColKind;
    switch (c.kind) {
        case ColKind::Int32:
            return db.type == 8 && db.scale == 0;
        case ColKind::Int64:
            return db.type == 16 && db.scale == 0;
        case ColKind::Int16:
            return db.type == 7 && db.scale == 0;
        case ColKind::Money:
            // Money shares its system type with Int64 and differs only in scale: 12.3456 is stored
            // as 123456 with scale -4.
            return db.type == 16 && db.scale == -4;
        case ColKind::Date:
            return db.type == 12 || db.type == 35;
        case ColKind::Float:
            return db.type == 27;
        case ColKind::Text:
            // The width is compared in characters, not in bytes.
            return db.type == 37 && db.length == c.width;
        case ColKind::Memo:
            return db.type == 261 && db.subType == 1;
    }
    return false;
}

TEST(SchemaScript, DatabaseMatchesTheTableLayer)
{
    // The tables as the schema script makes them, and the columns later
    // scripts add.
    qortest::TempDatabase db;
    // Order matters: the keys script alters tables that the schema script creates.
    std::vector<std::string> scripts{qortest::SchemaScriptPath(), qortest::KeysScriptPath()};
    for (const std::string& later : qortest::LaterColumnScriptPaths()) scripts.push_back(later);
    for (const std::string& path : scripts)
        for (const std::string& sql : qortest::ScriptStatements(qortest::readFile(path))) db.execute(sql);
    fb::Transaction tr(db.attachment());
    tr.start();
    for (const kydao::TableInfo* info : KYDao::TStorage::Tables()) {
        SCOPED_TRACE(info->name);
        const std::vector<Column> cols = ColumnsOf(tr, info->name);
        // This must stop the test on a mismatch, because the loops below index cols by the
        // described positions.
        ASSERT_EQ(cols.size(), info->columns.size());
        for (int i = 0; i < info->columnCount(); ++i) {
            const kydao::ColumnInfo& c = info->column(i);
            EXPECT_EQ(cols[static_cast<size_t>(i)].name, c.name);
            EXPECT_TRUE(Matches(c, cols[static_cast<size_t>(i)])) << c.name;
        }
        for (int k : info->keyColumns) EXPECT_TRUE(cols[static_cast<size_t>(k)].notNull) << info->column(k).name;
        if (info->generator) {
            fb::Statement g(tr);
            // Unquoted names are stored in upper case, so the described name is raised to match.
            g.prepare("select count(*) from rdb$generators where rdb$generator_name = upper(?)");
            g.param(0u).set(std::string(info->generator));
            g.open();
            EXPECT_EQ(g.field(0u).asInt32(), 1) << info->generator;
        }
    }
    tr.commit();
}

}  // namespace
