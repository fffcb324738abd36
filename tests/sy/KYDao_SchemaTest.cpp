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

TEST(SchemaScript, MatchesDescriptions)
{
    qortest::TempDir dir;
    const std::string out = dir.file("schema.sql");
    const std::string src = QOR_SOURCE_DIR;
    const std::string cmd = std::string(QOR_PYTHON) + " " + src + "/src/sy/ddl/tools/gen_tables.py --schema " + out +
                            " " + src + "/src/sy/ddl/tables/*.tables 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_TRUE(qortest::readFile(out) == qortest::readFile(qortest::SchemaScriptPath()))
        << "src/sy/ddl/schema/kys_tables.sql is stale: regenerate it from the table descriptions";
}

struct Column {
    std::string name;
    int type;
    int scale;
    int length;
    int subType;
    bool notNull;
};

std::vector<Column> ColumnsOf(fb::Transaction& tr, const std::string& table)
{
    fb::Statement q(tr);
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
            return db.type == 16 && db.scale == -4;
        case ColKind::Date:
            return db.type == 12 || db.type == 35;
        case ColKind::Float:
            return db.type == 27;
        case ColKind::Text:
            return db.type == 37 && db.length == c.width;
        case ColKind::Memo:
            return db.type == 261 && db.subType == 1;
    }
    return false;
}

TEST(SchemaScript, DatabaseMatchesTheTableLayer)
{
    qortest::TempDatabase db;
    for (const std::string& sql : qortest::ScriptStatements(qortest::readFile(qortest::SchemaScriptPath())))
        db.execute(sql);
    fb::Transaction tr(db.attachment());
    tr.start();
    for (const kydao::TableInfo* info : KYDao::TStorage::Tables()) {
        SCOPED_TRACE(info->name);
        const std::vector<Column> cols = ColumnsOf(tr, info->name);
        ASSERT_EQ(cols.size(), info->columns.size());
        for (int i = 0; i < info->columnCount(); ++i) {
            const kydao::ColumnInfo& c = info->column(i);
            EXPECT_EQ(cols[static_cast<size_t>(i)].name, c.name);
            EXPECT_TRUE(Matches(c, cols[static_cast<size_t>(i)])) << c.name;
        }
        for (int k : info->keyColumns) EXPECT_TRUE(cols[static_cast<size_t>(k)].notNull) << info->column(k).name;
        if (info->generator) {
            fb::Statement g(tr);
            g.prepare("select count(*) from rdb$generators where rdb$generator_name = upper(?)");
            g.param(0u).set(std::string(info->generator));
            g.open();
            EXPECT_EQ(g.field(0u).asInt32(), 1) << info->generator;
        }
    }
    tr.commit();
}

}  // namespace
