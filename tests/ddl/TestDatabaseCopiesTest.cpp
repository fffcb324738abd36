// The test databases that are file copies of one built once (a run's or a
// process's): every copy is a fresh database of its own, whatever the copy
// before it was given, and the scripts of a template run once.
#include <gtest/gtest.h>

#include <string>

#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"
#include "MetadataTestDb.h"
#include "SchemaTestDb.h"

namespace {

// Proves isolation in pairs: a row is written to a first database, a second is made from the same
// source after that write, and the row is counted in both. The second must show 0, the first 1,
// and their paths must differ. The suite and metadata databases bring their own query calls, while
// a plain TempDatabase is read through the counting helper here, which runs one query in a
// transaction of its own and commits it.
std::string testDatabaseCopiesCount(qortest::TempDatabase& db, const std::string& sql)
{
    fb::Transaction tr(db.attachment());
    fb::Statement q(tr);
    q.prepare(sql);
    q.execute();
    const std::string n = q.field(0u).asString();
    q.close();
    tr.commit();
    return n;
}

}  // namespace

TEST(TestDatabaseCopies, EachCopyIsAFreshDatabaseOfItsOwn)
{
    {
        SCOPED_TRACE("suite database");
        qortest::SchemaDatabase first;
        first.execute("insert into SY_ATH_GROUPS (GROUP_CODE) values ('COPIES')");
        // Made after the insert on purpose: if the first database had written into the shared
        // source, the count here would be 1.
        qortest::SchemaDatabase second;
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(second.value("select count(*) from SY_ATH_GROUPS where GROUP_CODE = 'COPIES'"), "0");
        EXPECT_EQ(first.value("select count(*) from SY_ATH_GROUPS where GROUP_CODE = 'COPIES'"), "1");
    }
    {
        SCOPED_TRACE("metadata database");
        qortest::MetadataDatabase first;
        first.execute("insert into DB_ALIASES (ALIAS_SUITE, ALIAS_NAME, ALIAS_PATH) values ('KYS', 'Copies', '/x')");
        qortest::MetadataDatabase second;
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(second.column("select count(*) from DB_ALIASES"), "0");
        EXPECT_EQ(first.column("select count(*) from DB_ALIASES"), "1");
    }
    {
        SCOPED_TRACE("a template of the process");
        int fills = 0;
        // The callback counts its own runs through the captured reference, so a second request
        // under the same name must return the same path and leave the count at 1.
        const auto fill = [&fills](fb::Attachment& a) {
            ++fills;
            a.executeImmediate("create table TEST_DATABASE_COPIES (N integer)");
        };
        const std::string source = qortest::DatabaseTemplate("copies", fill);
        EXPECT_EQ(qortest::DatabaseTemplate("copies", fill), source);
        EXPECT_EQ(fills, 1);
        qortest::TempDatabase first(qortest::TempDatabase::CopyOf{source});
        first.execute("insert into TEST_DATABASE_COPIES values (1)");
        qortest::TempDatabase second(qortest::TempDatabase::CopyOf{source});
        // A copy that was the source file itself would pass its insert on to later copies.
        EXPECT_NE(first.path(), source);
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(testDatabaseCopiesCount(second, "select count(*) from TEST_DATABASE_COPIES"), "0");
        EXPECT_EQ(testDatabaseCopiesCount(first, "select count(*) from TEST_DATABASE_COPIES"), "1");
    }
}
