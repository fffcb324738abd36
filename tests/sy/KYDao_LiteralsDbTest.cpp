// The SQL literal writers and the null-aware column readers against a real
// embedded database: every value written as a literal comes back as written,
// and no value can change what a statement does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FbAttachment.h"
#include "FbError.h"
#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Utilities.h"

using kydao::Domain;

namespace {

// The tests share one temporary database and one table T. SetUp empties T before each test, so
// each can number its rows from 1 again without a clash on the primary key.
class LiteralsDb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp_ = std::make_unique<qortest::TempDatabase>("literals.fdb");
        // db_ points into the object that temp_ owns, so it is valid just until TearDownTestSuite,
        // which clears the pointer before it destroys the database.
        db_ = &temp_->attachment();
        db_->executeImmediate(
            "create table T (ID integer not null primary key, TXT varchar(255), MEMO blob sub_type text, "
            "N integer, B bigint, S smallint, M numeric(18,4), F double precision, D date, TS timestamp)");
    }
    static void TearDownTestSuite()
    {
        db_ = nullptr;
        temp_.reset();
    }

    void SetUp() override { db_->executeImmediate("delete from T"); }

    static void exec(const std::string& sql) { db_->executeImmediate(sql); }

    // The condition is pasted into the statement as it stands, so a value in it must already be a
    // finished SQL literal. The count runs in a transaction of its own, begun after the writes it
    // has to see.
    static int64_t count(const std::string& where = "")
    {
        fb::Transaction tr(*db_);
        fb::Statement st(tr);
        st.prepare("select count(*) from T" + (where.empty() ? "" : " where " + where));
        st.open();
        const int64_t n = st[0u].asInt64();
        tr.commit();
        return n;
    }

    static inline std::unique_ptr<qortest::TempDatabase> temp_;
    static inline fb::Attachment* db_ = nullptr;
};

// Many of these would end a literal early, open a comment or pass for a parameter if written
// carelessly. The NUL entry gives its length because the plain constructor would stop at the first
// NUL; 17 is the 16 written characters plus the literal's own terminator, so the text also ends in
// a NUL. NullString is here as ordinary text: written as SQL NULL, its row would not match the TXT
// = condition below.
const std::string kHostile[] = {
    "O'Brien",
    "''",
    "'",
    "x'); delete from T; --",
    "x' or '1'='1",
    "'; drop table T; commit; --",
    "-- not a comment",
    "/* not a comment */",
    "*/ ' /*",
    "a;b;c;",
    "back\\slash\\'",
    "tab\there\r\nnew line",
    "  padded  ",
    "\xE9t\xE9 \xA3 \xFF\x80",  // Windows-1252 bytes above 127
    "?:name :1 $1",
    "\"quoted\"",
    std::string("nul\0inside'); --", 17),  // the NUL character passes through
    NullString,
};

TEST_F(LiteralsDb, HostileTextsRoundTripAndDoNothingElse)
{
    int id = 0;
    for (const std::string& value : kHostile) {
        ++id;
        exec("insert into T (ID, TXT, MEMO) values (" + SyKeyValueToSql(id) + ", " +
             SyExceptionUserMessageValueToSql(value) + ", " + SyMemoValueToSql(value) + ")");
    }
    // A text that broke out of its literal would show up here as missing rows, or earlier as a
    // failing insert.
    ASSERT_EQ(count(), id);

    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    id = 0;
    for (const std::string& value : kHostile) {
        ++id;
        SCOPED_TRACE(value);
        // Selected by the same literal in a WHERE condition.
        st.prepare("select ID, TXT, MEMO from T where TXT = " + SyExceptionUserMessageValueToSql(value) +
                   " and ID = " + SyKeyValueToSql(id));
        st.open();
        ASSERT_FALSE(st.eof());
        EXPECT_EQ(st["TXT"].asString(), value);
        EXPECT_EQ(st["MEMO"].asString(), value);
        EXPECT_FALSE(st.next());
        // One statement object is prepared anew for each value, so its cursor is closed at the end
        // of the pass.
        st.close();
    }
    tr.commit();

    // An update keyed by a hostile value touches exactly its row.
    exec("update T set N = 1 where TXT = " + SyExceptionUserMessageValueToSql("x' or '1'='1"));
    // If the quote inside the value ended the literal, the condition would read TXT = 'x' or
    // '1'='1' and N would be 1 in all rows.
    EXPECT_EQ(count("N = 1"), 1);
}

TEST_F(LiteralsDb, CutTextsStoreOnlyTheirLength)
{
    // The length counts the characters of the value, not of the escaped literal. Here t'x is cut
    // to the two characters t' and then written with the quote doubled; cutting after the doubling
    // would split the pair and leave the literal open.
    exec("insert into T (ID, TXT) values (1, " + CrDepositStatusDomainToSql("t'x") + ")");
    exec("insert into T (ID, TXT) values (2, " + SyAllYnDomainToSql("'; drop table T; --") + ")");
    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    st.prepare("select TXT from T order by ID");
    st.open();
    EXPECT_EQ(st[0u].asString(), "t'");
    st.next();
    EXPECT_EQ(st[0u].asString(), "'");
    tr.commit();
}

TEST_F(LiteralsDb, NumbersAtTheirLimitsRoundTrip)
{
    // moneyRaw counts steps of 0.0001, the scale of column M, so -5000 is -0.5 and 1001000 is
    // 100.1. NullInteger is expected back as a plain number from these writers. INT64_MIN is the
    // hardest case, because its digits without the minus sign are larger than INT64_MAX.
    struct Row {
        int32_t n;
        int64_t b;
        int16_t s;
        int64_t moneyRaw;
    } rows[] = {
        {0, 0, 0, 0},
        {NullInteger, int64_t{NullInteger}, -1, -1},
        {INT32_MIN, INT64_MIN, INT16_MIN, INT64_MIN},
        {INT32_MAX, INT64_MAX, INT16_MAX, INT64_MAX},
        {-5, -5, -5, -5000},
        {7, 7, 7, 1001000},
    };
    int id = 0;
    for (const Row& r : rows)
        exec("insert into T (ID, N, B, S, M) values (" + SyKeyValueToSql(++id) + ", " + SyIntegerValueToSql(r.n) +
             ", " + GlEntryKeyValueToSql(r.b) + ", " + GlChartPriorityValueToSql(r.s) + ", " +
             CrMoneyValueToSql(qor::Money::fromRaw(r.moneyRaw)) + ")");
    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    st.prepare("select N, B, S, M from T order by ID");
    st.open();
    for (const Row& r : rows) {
        ASSERT_FALSE(st.eof());
        EXPECT_EQ(st["N"].asInt32(), r.n);
        EXPECT_EQ(st["B"].asInt64(), r.b);
        EXPECT_EQ(st["S"].asInt32(), r.s);
        EXPECT_EQ(st["M"].asMoney().raw(), r.moneyRaw);
        st.next();
    }
    tr.commit();
}

TEST_F(LiteralsDb, FloatsRoundTripToFifteenDigits)
{
    const double values[] = {0.0, 1.5, -2.25, 1e-5, 0.0001, 2.5e15, 1.0 / 3.0, 123456789012345678.0, -7e100, 1e-300};
    int id = 0;
    for (double v : values)
        exec("insert into T (ID, F) values (" + SyKeyValueToSql(++id) + ", " + PrMultiplierValueToSql(v) + ")");
    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    st.prepare("select F from T order by ID");
    st.open();
    for (double v : values) {
        const double back = st[0u].asDouble();
        // The tolerance is relative, so it suits 1e-300 as well as -7e100, and for 0.0 it is zero,
        // which asks for an exact match. With fifteen digits 123456789012345678 becomes
        // 123456789012346000, off by 322 where about 1234 is allowed.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
        st.next();
    }
    tr.commit();
}

TEST_F(LiteralsDb, DatesAndTimeStampsRoundTrip)
{
    using qor::DateTime;
    // The expected values differ from the input where the column or the writer drops something: D
    // loses the time of day, and TS loses the 600 milliseconds of the fourth row. In the last row
    // the whole part alone names the day, so -1.75 gives the date -1 and not -2.
    struct Row {
        DateTime date;
        DateTime stamp;
        double expectedDate;
        double expectedStamp;
    } rows[] = {
        {DateTime(0), DateTime(0.5 + 1.0 / 48), 0, 0.5 + 1.0 / 48},
        {DateTime(NullDate), DateTime(NullDate), NullDate, NullDate},
        {DateTime::fromDate(9999, 12, 31), DateTime::fromDateTime(9999, 12, 31, 23, 59, 59),
         DateTime::fromDate(9999, 12, 31).days(), DateTime::fromDateTime(9999, 12, 31, 23, 59, 59).days()},
        {DateTime::fromDateTime(2024, 3, 5, 18, 0, 0), DateTime::fromDateTime(2024, 3, 5, 14, 7, 9, 600),
         DateTime::fromDate(2024, 3, 5).days(), DateTime::fromDateTime(2024, 3, 5, 14, 7, 9).days()},
        {DateTime(-1.75), DateTime(-1.75), -1, -1.75},
    };
    int id = 0;
    for (const Row& r : rows)
        exec("insert into T (ID, D, TS) values (" + SyKeyValueToSql(++id) + ", " + SyDateValueToSql(r.date) + ", " +
             SyTimestampValueToSql(r.stamp) + ")");
    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    st.prepare("select D, TS from T order by ID");
    st.open();
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(st["D"].asDateTime().days(), r.expectedDate);
        // 1e-8 of a day is just under a millisecond, so milliseconds that were kept by mistake
        // would fail the comparison.
        EXPECT_NEAR(st["TS"].asDateTime().days(), r.expectedStamp, 1e-8);
        st.next();
    }
    tr.commit();
}

TEST_F(LiteralsDb, ServerLiteralsAreEvaluatedByTheServer)
{
    exec("insert into T (ID, TS, TXT) values (1, " + SyCurrentStampValueToSql(qor::DateTime(0)) + ", " +
         SyEventUserValueToSql("'; drop table T; --") + ")");
    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    st.prepare("select TS, TXT from T");
    st.open();
    // The writer was given day 0 and a hostile user name, yet the row holds the present time and
    // the connected user: both arguments are ignored in favour of expressions the server
    // evaluates.
    EXPECT_GT(st["TS"].asDateTime().days(), qor::DateTime::fromDate(2020, 1, 1).days());
    EXPECT_EQ(st["TXT"].asString(), "SYSDBA");
    tr.commit();
}

TEST_F(LiteralsDb, ReadersGiveTheSentinelsForNullOnly)
{
    exec("insert into T (ID) values (1)");
    // These are the near misses of null: an empty text, a zero, and 1899-12-30, which is day 0.
    // They must come back as themselves, so the readers have to test for null and not for an empty
    // or zero value.
    exec("insert into T (ID, TXT, N, TS, D) values (2, '', 0, '1899-12-30 00:00:00', '1899-12-30')");
    exec("insert into T (ID, TXT, N, TS) values (3, 'it''s', -7, '2024-03-05 14:07:09')");
    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    st.prepare("select ID, TXT, N, TS, D, MEMO from T order by ID");
    st.open();

    EXPECT_EQ(ColumnTextOrNull(st, "TXT"), NullString);
    EXPECT_EQ(ColumnTextOrNull(st, "MEMO"), NullString);
    EXPECT_EQ(ColumnIntegerOrNull(st, "N"), NullInteger);
    EXPECT_EQ(ColumnDateTimeOrNull(st, "TS"), NullDate);
    EXPECT_EQ(ColumnDateTimeOrNull(st, "D"), NullDate);

    ASSERT_TRUE(st.next());
    EXPECT_EQ(ColumnTextOrNull(st, "TXT"), "");
    EXPECT_EQ(ColumnIntegerOrNull(st, "N"), 0);
    EXPECT_EQ(ColumnDateTimeOrNull(st, "TS"), 0.0);
    EXPECT_EQ(ColumnDateTimeOrNull(st, "D"), 0.0);

    ASSERT_TRUE(st.next());
    EXPECT_EQ(ColumnTextOrNull(st, "TXT"), "it's");
    EXPECT_EQ(ColumnIntegerOrNull(st, "N"), -7);
    EXPECT_DOUBLE_EQ(ColumnDateTimeOrNull(st, "TS"), qor::DateTime::fromDateTime(2024, 3, 5, 14, 7, 9).days());
    // Integers and keys are read as text too.
    EXPECT_EQ(ColumnTextOrNull(st, "ID"), "3");

    // A wrong column name raises an error and is not mistaken for a null value.
    EXPECT_THROW(ColumnTextOrNull(st, "NO_SUCH_COLUMN"), fb::Error);
    tr.commit();
}

TEST_F(LiteralsDb, NullableColumnsWriteNullForTheSentinelAndReadItBack)
{
    // What the mutators of nullable columns send.
    using kydao::toSqlOrNull;
    exec("insert into T (ID, TXT, N, D) values (1, " + toSqlOrNull(Domain::SyAllCodeDomain, NullString) + ", " +
         toSqlOrNull(Domain::SyKeyOrNullValue, NullInteger) + ", " +
         toSqlOrNull(Domain::GlCycleMdateOrNullValue, NullDate) + ")");
    exec("insert into T (ID, TXT, N, D) values (2, " + toSqlOrNull(Domain::SyAllCodeDomain, "A'1") + ", " +
         toSqlOrNull(Domain::SyKeyOrNullValue, 5) + ", " + toSqlOrNull(Domain::GlCycleMdateOrNullValue, 45356.0) + ")");
    // The condition is checked by the server, because the readers below return the sentinel for a
    // null and so could not tell it from a sentinel stored as a value.
    EXPECT_EQ(count("TXT is null and N is null and D is null"), 1);

    fb::Transaction tr(*db_);
    fb::Statement st(tr);
    st.prepare("select TXT, N, D from T order by ID");
    st.open();
    EXPECT_EQ(ColumnTextOrNull(st, "TXT"), NullString);
    EXPECT_EQ(ColumnIntegerOrNull(st, "N"), NullInteger);
    EXPECT_EQ(ColumnDateTimeOrNull(st, "D"), NullDate);
    st.next();
    EXPECT_EQ(ColumnTextOrNull(st, "TXT"), "A'1");
    EXPECT_EQ(ColumnIntegerOrNull(st, "N"), 5);
    // Day 45356 is 2024-03-05, counted from 1899-12-30.
    EXPECT_EQ(ColumnDateTimeOrNull(st, "D"), 45356.0);
    tr.commit();
}

}  // namespace
