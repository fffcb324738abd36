// Prepared statements, parameters, cursors and field conversions against a
// real embedded database.
#include <gtest/gtest.h>

#include "FbStatement.h"
#include "FbTestSupport.h"

namespace {

using qor::DateTime;
using qor::Money;

// Gives each test a new database holding one wide table, and a transaction on it. The transaction
// is declared after the database because it is built from its attachment and must be destroyed
// first.
class FbStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three NUMERIC columns differ in scale and storage: precision 18 and 15 are kept as
        // BIGINT, precision 9 as INTEGER.
        db.execute(
            "create table ALLTYPES ("
            " ID integer not null primary key,"
            " I integer, B bigint, S smallint,"
            " M numeric(18,4), M2 numeric(15,2), M9 numeric(9,3),"
            " D date, TS timestamp, TM time,"
            " V varchar(30), C char(5),"
            " MEMO blob sub_type text, DBL double precision, F float)");
    }
    qortest::TempDatabase db;
    fb::Transaction tx{db.attachment()};
};

// Expected contents of one ALLTYPES row. An empty optional stands for SQL NULL, which keeps null
// apart from zero and from empty text. The FLOAT value is held as a double, so test values must be
// exact in single precision, such as 0.25 or -2.5.
struct Row {
    int id;
    std::optional<int32_t> i;
    std::optional<int64_t> b;
    std::optional<int16_t> s;
    std::optional<Money> m;
    std::optional<Money> m2;
    std::optional<DateTime> d;
    std::optional<DateTime> ts;
    std::optional<std::string> v;
    std::optional<std::string> c;
    std::optional<std::string> memo;
    std::optional<double> dbl;
    std::optional<double> f;
};

// Sets null explicitly instead of skipping the parameter, because one prepared statement is run
// for row after row and the nulls of row 2 must replace the values of row 1.
template <class T>
void bind(fb::Param p, const std::optional<T>& v)
{
    if (v)
        p.set(*v);
    else
        p.setNull();
}

TEST_F(FbStatementTest, PreparedInsertRoundTripsEveryTypeWithNulls)
{
    // Larger than the 65535 bytes a Firebird blob segment can hold, so the text cannot travel in
    // one piece.
    std::string bigMemo(100000, 'x');
    // Every 97th byte is non-ASCII, 1031 in all, so a lost, shifted or converted piece shows up in
    // the comparison.
    for (size_t k = 0; k < bigMemo.size(); k += 97) bigMemo[k] = '\xE9';  // Windows-1252 e-acute
    // Row 1 has ordinary values and row 2 is null in all but its key. Row 3 has negative and
    // near-limit numbers, dates before day zero, empty strings and the long memo. Row 4 has zeros,
    // day zero itself, strings that fill V and C exactly, and an empty memo that must not come
    // back as null.
    const std::vector<Row> rows = {
        {1, 42, 9000000000LL, int16_t(-7), Money::parse("1234567.8901"), Money::parse("12.34"),
         DateTime::fromDate(2024, 2, 29), DateTime::fromDateTime(2023, 12, 31, 23, 59, 58, 125), "Caf\xE9 d'\xE9t\xE9",
         "AB", std::string("line1\r\nline2 \xE9"), 3.5, 0.25},
        {2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {3, -2147483647, -9223372036854775807LL, int16_t(32767), Money::parse("-0.0001"), Money::parse("-5"),
         DateTime::fromDate(1899, 12, 29), DateTime(-1.25), "", "", bigMemo, -1e300, -2.5},
        {4, 0, 0, int16_t(0), Money(), Money(), DateTime::fromDate(1899, 12, 30), DateTime::fromDate(1899, 12, 30),
         std::string(30, 'z'), "ABCDE", std::string(), 0.1, 0},
    };
    fb::Statement insert(tx);
    insert.prepare(
        "insert into ALLTYPES (ID, I, B, S, M, M2, D, TS, V, C, MEMO, DBL, F) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The statement type and the parameter count are known after prepare, before anything runs.
    EXPECT_EQ(insert.type(), fb::StatementType::Insert);
    EXPECT_FALSE(insert.isSelect());
    ASSERT_EQ(insert.paramCount(), 13u);
    for (const Row& r : rows) {
        insert.param(0u).set(r.id);
        bind(insert.param(1u), r.i);
        bind(insert.param(2u), r.b);
        // Widened to int32_t by hand instead of going through bind, which would pass the int16_t
        // on as it is.
        if (r.s)
            insert.param(3u).set(int32_t(*r.s));
        else
            insert.param(3u).setNull();
        bind(insert.param(4u), r.m);
        bind(insert.param(5u), r.m2);
        bind(insert.param(6u), r.d);
        bind(insert.param(7u), r.ts);
        bind(insert.param(8u), r.v);
        bind(insert.param(9u), r.c);
        bind(insert.param(10u), r.memo);
        bind(insert.param(11u), r.dbl);
        bind(insert.param(12u), r.f);
        insert.execute();
        EXPECT_EQ(insert.rowsAffected(), 1u);
    }
    // The same Transaction object goes on to serve the select after this commit.
    tx.commit();

    fb::Statement select(tx);
    select.prepare("select ID, I, B, S, M, M2, D, TS, V, C, MEMO, DBL, F from ALLTYPES order by ID");
    EXPECT_EQ(select.type(), fb::StatementType::Select);
    select.open();
    for (const Row& r : rows) {
        // Ends the test when a row is missing, rather than comparing stale fields.
        ASSERT_FALSE(select.eof());
        SCOPED_TRACE(r.id);
        EXPECT_EQ(select["ID"].asInt32(), r.id);
        // Null is checked apart from the value: a null integer reads as 0, so the value alone
        // could not tell row 2 from row 4.
        EXPECT_EQ(select["I"].isNull(), !r.i);
        EXPECT_EQ(select["I"].asInt32(), r.i.value_or(0));
        EXPECT_EQ(select["B"].asInt64(), r.b.value_or(0));
        EXPECT_EQ(select["S"].asInt32(), r.s.value_or(0));
        EXPECT_EQ(select["M"].asMoney(), r.m.value_or(Money()));
        EXPECT_EQ(select["M2"].asMoney(), r.m2.value_or(Money()));
        EXPECT_EQ(select["D"].isNull(), !r.d);
        EXPECT_EQ(select["D"].asDateTime(), r.d.value_or(DateTime()));
        // Firebird keeps times in steps of 0.1 ms while a day count is a binary fraction, so the
        // two can differ slightly; 1e-9 day is about 0.09 ms.
        EXPECT_NEAR(select["TS"].asDateTime().days(), r.ts.value_or(DateTime()).days(), 1e-9);
        EXPECT_EQ(select["V"].isNull(), !r.v);
        EXPECT_EQ(select["V"].asString(), r.v.value_or(""));
        if (r.c) {
            // CHAR(5) comes back padded: "AB" reads as "AB" plus three blanks, and the empty
            // string of row 3 as five blanks. Only the trimmed form equals what was stored.
            EXPECT_EQ(select["C"].asString(), (*r.c + "     ").substr(0, 5));
            EXPECT_EQ(select["C"].asTrimmedString(), *r.c);
        }
        EXPECT_EQ(select["MEMO"].isNull(), !r.memo);
        EXPECT_EQ(select["MEMO"].asString(), r.memo.value_or(""));
        EXPECT_EQ(select["DBL"].asDouble(), r.dbl.value_or(0));
        EXPECT_EQ(select["F"].asDouble(), r.f.value_or(0));
        select.next();
    }
    EXPECT_TRUE(select.eof());
}

TEST_F(FbStatementTest, FieldTypesAndAccessByNameIgnoreCase)
{
    fb::Statement s(tx);
    // Only prepared, never opened: the column descriptions must be there without a cursor. ID is
    // selected twice to test an alias in mixed case.
    s.prepare("select ID, M, M2, D, TS, TM, V, C, MEMO, DBL, F, S, B, ID as \"Alias\" from ALLTYPES");
    ASSERT_EQ(s.fieldCount(), 14u);
    EXPECT_EQ(s.field("m").type(), fb::FieldType::BigInt);
    // The scale is a power of ten for the stored integer: with -4, the amount 12.5 is held as
    // 125000.
    EXPECT_EQ(s.field("m").scale(), -4);
    EXPECT_EQ(s.field("M2").scale(), -2);
    EXPECT_EQ(s.field("d").type(), fb::FieldType::Date);
    EXPECT_EQ(s.field("ts").type(), fb::FieldType::Timestamp);
    EXPECT_EQ(s.field("tm").type(), fb::FieldType::Time);
    EXPECT_EQ(s.field("v").type(), fb::FieldType::VarChar);
    EXPECT_EQ(s.field("c").type(), fb::FieldType::Char);
    EXPECT_EQ(s.field("memo").type(), fb::FieldType::Blob);
    // Subtype 1 is Firebird's text blob.
    EXPECT_EQ(s.field("memo").subType(), 1);
    EXPECT_EQ(s.field("dbl").type(), fb::FieldType::Double);
    EXPECT_EQ(s.field("f").type(), fb::FieldType::Float);
    EXPECT_EQ(s.field("s").type(), fb::FieldType::SmallInt);
    EXPECT_EQ(s.field("id").type(), fb::FieldType::Integer);
    // Lookup ignores case even for a quoted alias, while name() keeps the spelling of the query.
    EXPECT_EQ(s.field("ALIAS").name(), "Alias");
    EXPECT_EQ(s.field("id").relation(), "ALLTYPES");
    // Blanks around the name are ignored; DBL is the tenth column, so its index is 9.
    EXPECT_EQ(s.fieldIndex(" dbl "), 9u);
    // fieldIndex answers an unknown name with an empty result, whereas field raises an error.
    EXPECT_FALSE(s.fieldIndex("NOPE"));
    EXPECT_THROW(s.field("NOPE"), fb::Error);
    // Fourteen columns have the indexes 0 to 13, so 14 is the first one out of range.
    EXPECT_THROW(s.field(14u), fb::Error);
    EXPECT_THROW(s.field(-1), fb::Error);
    // A literal 0 could also convert to a null pointer, so this guards against it being taken for
    // a name.
    EXPECT_EQ(s.field(0).name(), "ID");  // a plain int literal picks the index
    EXPECT_EQ(s[1].name(), "M");
    EXPECT_EQ(s.field(size_t{2}).name(), "M2");
}

// What each field shows as text, integer, money and date for one stored row.
TEST_F(FbStatementTest, ConversionsOfStoredValues)
{
    db.execute(
        "insert into ALLTYPES (ID, I, B, S, M, M2, M9, D, TS, TM, V, C, DBL) values "
        "(1, -17, 12345678901, 5, 12.5, -3.25, 1.005, '2024-03-05', '2024-03-05 13:14:15.5', '06:00:00',"
        " ' 42 ', 'X', 2.75)");
    fb::Statement s(tx);
    // The casts add values the table lacks: a scaled zero, a negative amount with no whole part,
    // and five decimals where Money keeps four.
    s.prepare(
        "select I, B, S, M, M2, M9, D, TS, TM, V, C, DBL, cast(0 as numeric(18,4)) as Z,"
        " cast(-0.5 as numeric(18,4)) as NEG, cast(1.23456 as numeric(18,5)) as M5 from ALLTYPES");
    s.open();
    struct Case {
        const char* field;
        std::string text;
    } texts[] = {
        {"I", "-17"},       {"B", "12345678901"}, {"S", "5"},          {"M", "12.5"},
        {"M2", "-3.25"},    {"M9", "1.005"},      {"D", "2024-03-05"}, {"TS", "2024-03-05 13:14:15"},
        {"TM", "06:00:00"}, {"V", " 42 "},        {"C", "X    "},      {"DBL", "2.75"},
        {"Z", "0"},         {"NEG", "-0.5"},      {"M5", "1.23456"},
    };
    // Text drops trailing zeros (12.5000 gives 12.5), keeps the zero before the point in -0.5,
    // cuts the half second off the timestamp and leaves the padding of CHAR in place.
    for (const auto& c : texts) EXPECT_EQ(s[c.field].asString(), c.text) << c.field;

    EXPECT_EQ(s["M"].asInt32(), 12);  // truncated
    // Cut toward zero: -3.25 gives -3, where rounding down would give -4.
    EXPECT_EQ(s["M2"].asInt64(), -3);
    // 2.75 gives 2, so a double is cut as well and not rounded.
    EXPECT_EQ(s["DBL"].asInt32(), 2);
    EXPECT_EQ(s["V"].asInt32(), 42);  // text parsed, blanks trimmed
    // C holds "X" and blanks, which is no number; it must raise rather than read as 0.
    EXPECT_THROW(s["C"].asInt32(), qor::EConvertError);
    // 12345678901 exceeds the int32 limit of 2147483647 and must raise instead of wrapping around.
    EXPECT_THROW(s["B"].asInt32(), qor::EIntOverflow);
    EXPECT_EQ(s["M2"].asMoney(), Money::parse("-3.25"));
    EXPECT_EQ(s["I"].asMoney(), Money::fromUnits(-17));
    EXPECT_EQ(s["M5"].asMoney(), Money::parse("1.2346"));  // halves away from zero
    EXPECT_EQ(s["V"].asMoney(), Money::fromUnits(42));
    EXPECT_EQ(s["DBL"].asMoney(), Money::parse("2.75"));
    EXPECT_DOUBLE_EQ(s["M9"].asDouble(), 1.005);
    EXPECT_EQ(s["D"].asDateTime(), DateTime::fromDate(2024, 3, 5));
    EXPECT_NEAR(s["TS"].asDateTime().days(), DateTime::fromDateTime(2024, 3, 5, 13, 14, 15, 500).days(), 1e-9);
    // A TIME has no day part, so six o'clock is simply a quarter of a day.
    EXPECT_DOUBLE_EQ(s["TM"].asDateTime().days(), 0.25);
    // A date must not quietly turn into its day number.
    EXPECT_THROW(s["D"].asInt32(), qor::EConvertError);
}

TEST_F(FbStatementTest, ParametersConvertToTheDeclaredTypes)
{
    fb::Statement insert(tx);
    // Each value below is set in a type other than that of its column, or with more precision than
    // the column holds, so the conversion has to follow the types found by prepare.
    insert.prepare("insert into ALLTYPES (ID, I, M, M2, D, TS, V) values (?, ?, ?, ?, ?, ?, ?)");
    insert.param(0u).set("7");                                                  // text to integer
    insert.param(1u).set(Money::parse("3"));                                    // money to integer
    insert.param(2u).set(int64_t{5});                                           // integer to numeric(18,4)
    insert.param(3u).set(Money::parse("1.005"));                                // rescaled by the server
    insert.param(4u).set(DateTime::fromDateTime(2024, 1, 2, 23, 59, 59, 999));  // date keeps the day
    insert.param(5u).set("2024-01-02 03:04:05");                                // text to timestamp
    insert.param(6u).set(int64_t{42});                                          // integer to text
    insert.execute();
    fb::Statement s(tx);
    s.prepare("select I, M, M2, D, TS, V from ALLTYPES where ID = 7");
    s.open();
    EXPECT_EQ(s["I"].asInt32(), 3);
    EXPECT_EQ(s["M"].asMoney(), Money::fromUnits(5));
    // 1.005 has three decimals and the column two; the half goes up, giving 1.01.
    EXPECT_EQ(s["M2"].asString(), "1.01");
    EXPECT_EQ(s["D"].asDateTime(), DateTime::fromDate(2024, 1, 2));
    EXPECT_EQ(s["TS"].asString(), "2024-01-02 03:04:05");
    EXPECT_EQ(s["V"].asString(), "42");
    s.close();

    insert.clearParams();
    insert.param(0u).set(8);
    // Setting the value must succeed here, since only the execute below is expected to raise.
    insert.param(6u).set(std::string(31, 'x'));  // longer than VARCHAR(30)
    // Text that is too long must fail, not be cut to thirty characters.
    EXPECT_THROW(insert.execute(), fb::Error);
    // Seven parameters have the indexes 0 to 6.
    EXPECT_THROW(insert.param(7u), fb::Error);
}

TEST_F(FbStatementTest, NamedParametersAndColonsInLiterals)
{
    fb::Statement insert(tx);
    insert.prepare("insert into ALLTYPES (ID, V, C) values (:ID, :Text, :text)", fb::ParamStyle::Named);
    // Every marker is a position of its own, so the count is 3 although :Text and :text are one
    // name in different case.
    EXPECT_EQ(insert.paramCount(), 3u);
    insert.param("id").set(1);
    insert.param("TEXT").set("ab");  // both positions of the name
    insert.execute();
    EXPECT_THROW(insert.param("missing"), fb::Error);

    // Positional texts go to the server as they stand: ":x" inside a literal stays.
    fb::Statement literal(tx);
    literal.prepare("insert into ALLTYPES (ID, V) values (2, '10:30 :ID')");
    EXPECT_EQ(literal.paramCount(), 0u);
    literal.execute();
    // Named style leaves markers in literals, quoted names and comments alone.
    fb::Statement named(tx);
    // The newline ends the line comment, so the last condition is still part of the query. Of the
    // four colons only the one in ID = :ID is a marker.
    named.prepare("select V, C from ALLTYPES /* :no */ where ID = :ID -- :nor\n and V <> ':ID'", fb::ParamStyle::Named);
    EXPECT_EQ(named.paramCount(), 1u);
    named.param("ID").set(1);
    named.open();
    EXPECT_EQ(named["V"].asString(), "ab");
    EXPECT_EQ(named["C"].asTrimmedString(), "ab");
    named.param("ID").set(2);
    // Opened again with a new value while the first cursor is still open; no close is needed in
    // between.
    named.open();
    EXPECT_EQ(named["V"].asString(), "10:30 :ID");
}

TEST_F(FbStatementTest, CursorEndKeepsLastRowAndEmptyResultReadsAsNull)
{
    db.execute("insert into ALLTYPES (ID, V) values (1, 'first')");
    db.execute("insert into ALLTYPES (ID, V) values (2, 'second')");
    fb::Statement s(tx);
    s.prepare("select ID, V from ALLTYPES where ID >= ? order by ID");
    // Of the rows 1 and 2, only the second passes ID >= 2.
    s.param(0u).set(2);
    s.open();
    ASSERT_FALSE(s.eof());
    EXPECT_FALSE(s.next());  // past the only row
    EXPECT_TRUE(s.eof());
    // Running past the end leaves the field buffer alone, so the last row can still be read.
    EXPECT_EQ(s["V"].asString(), "second");

    s.param(0u).set(3);
    s.open();
    EXPECT_TRUE(s.eof());
    // An empty result must clear the row of the previous run; otherwise V would still read
    // "second".
    EXPECT_TRUE(s["ID"].isNull());
    EXPECT_EQ(s["ID"].asInt32(), 0);
    EXPECT_EQ(s["V"].asString(), "");
    s.close();
    EXPECT_FALSE(s.isOpen());

    // Reading every row in a loop; commit closes the cursor.
    s.param(0u).set(0);
    int n = 0;
    // open() fetches the first row and next() the following ones, so the body runs once per row.
    for (s.open(); !s.eof(); s.next()) ++n;
    EXPECT_EQ(n, 2);
    s.open();
    tx.commit();
    EXPECT_FALSE(s.isOpen());
}

TEST_F(FbStatementTest, ErrorsCarrySqlCodeGdsCodesAndConstraintName)
{
    db.execute("create table PARENT (ID integer not null constraint PK_PARENT primary key)");
    db.execute(
        "create table CHILD (ID integer not null primary key, PARENT_ID integer"
        " constraint FK_CHILD_PARENT references PARENT (ID))");
    db.execute("insert into PARENT values (1)");
    fb::Statement s(tx);
    s.prepare("insert into PARENT values (?)");
    // The key 1 is already in PARENT, which makes this insert a duplicate.
    s.param(0u).set(1);
    // A try block instead of EXPECT_THROW, because the contents of the error are examined; FAIL()
    // ends the test if nothing is raised.
    try {
        s.execute();
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isDuplicateValue()) << e.message();
        // -803 is Firebird's SQL code for a duplicate value in a unique index or key.
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_EQ(e.constraintName(), "PK_PARENT");
        EXPECT_NE(e.message().find("PK_PARENT"), std::string::npos);
        EXPECT_FALSE(e.isForeignKeyViolation());
    }
    fb::Statement child(tx);
    // There is no parent 99. The same transaction is used again, so the failed insert before must
    // not have ended it.
    child.prepare("insert into CHILD values (1, 99)");
    try {
        child.execute();
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.message();
        EXPECT_EQ(e.constraintName(), "FK_CHILD_PARENT");
        EXPECT_FALSE(e.isDuplicateValue());
    }
    fb::Statement bad(tx);
    try {
        // The server looks up tables while preparing, so the error comes before any execute.
        bad.prepare("select * from NO_SUCH_TABLE");
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_TRUE(e.isUnknownObject());
        // No constraint is involved, so the name stays empty.
        EXPECT_TRUE(e.constraintName().empty());
    }
    // Executing without a prepare must raise the library's own error type.
    fb::Statement unprepared(tx);
    EXPECT_THROW(unprepared.execute(), fb::Error);
}

TEST_F(FbStatementTest, ProcedureOutputsAndReturningGiveOneRow)
{
    db.execute(
        "create procedure ADD_ONE (X integer) returns (Y integer, TXT varchar(10)) as "
        "begin Y = X + 1; TXT = 'ok'; end");
    fb::Statement proc(tx);
    proc.prepare("execute procedure ADD_ONE :X", fb::ParamStyle::Named);
    EXPECT_EQ(proc.type(), fb::StatementType::ExecProcedure);
    proc.param("X").set(41);
    // A procedure with outputs gives its single row through execute, with no open; eof() is false
    // and the fields can be read at once.
    proc.execute();
    EXPECT_FALSE(proc.eof());
    EXPECT_EQ(proc["Y"].asInt32(), 42);
    EXPECT_EQ(proc["TXT"].asString(), "ok");

    fb::Statement ret(tx);
    // RETURNING works the same way: the insert itself fills the fields.
    ret.prepare("insert into ALLTYPES (ID, V) values (5, 'r') returning ID, V");
    ret.execute();
    EXPECT_EQ(ret["ID"].asInt32(), 5);
    EXPECT_EQ(ret["V"].asString(), "r");

    fb::Statement upd(tx);
    upd.prepare("update ALLTYPES set V = 'u'");
    upd.execute();
    EXPECT_EQ(upd.type(), fb::StatementType::Update);
    // There is no WHERE clause, yet one row is affected: the only row is the one just inserted in
    // this transaction.
    EXPECT_EQ(upd.rowsAffected(), 1u);
    fb::Statement ddl(tx);
    // Prepared to learn its type but never executed, so T2 is not created.
    ddl.prepare("create table T2 (X integer)");
    EXPECT_EQ(ddl.type(), fb::StatementType::Ddl);
}

TEST_F(FbStatementTest, DatesBeforeDayZeroAndRoundingOfTimes)
{
    fb::Statement insert(tx);
    insert.prepare("insert into ALLTYPES (ID, TS, D) values (?, ?, ?)");
    // Before day zero the whole part counts backwards while the fraction still counts forwards
    // from midnight: -1.25 is day -1, 1899-12-29, plus a quarter day, 06:00. Case 2 goes back to
    // the year 100, and case 4 lies 0.04 ms before midnight.
    struct Case {
        int id;
        double days;
        std::string text;
    } cases[] = {
        {1, -1.25, "1899-12-29 06:00:00"},
        {2, -657434.0, "0100-01-01 00:00:00"},
        {3, 45000.5, "2023-03-15 12:00:00"},
        {4, 45000.0 + 86399.99996 / 86400.0, "2023-03-16 00:00:00"},  // rounds to the next midnight
    };
    for (const auto& c : cases) {
        insert.param(0u).set(c.id);
        insert.param(1u).set(DateTime(c.days));
        insert.param(2u).set(DateTime(c.days));
        insert.execute();
    }
    fb::Statement s(tx);
    s.prepare("select TS, D from ALLTYPES where ID = ?");
    for (const auto& c : cases) {
        s.param(0u).set(c.id);
        s.open();
        EXPECT_EQ(s["TS"].asString(), c.text) << c.id;
        // The DATE column takes the whole day by cutting the fraction: -1.25 gives -1. Case 4
        // stays on 45000 here although its timestamp moves on to the next day.
        EXPECT_EQ(s["D"].asDateTime().days(), std::trunc(c.days)) << c.id;
        // Case 4 is left out because its timestamp was rounded to 45001 and no longer equals the
        // input.
        if (c.id < 4) {
            EXPECT_DOUBLE_EQ(s["TS"].asDateTime().days(), c.days) << c.id;
        }
    }
}

}  // namespace
