// Row sets (index with descending fields, snapshot) and pipelines.
#include <gtest/gtest.h>

#include <algorithm>

#include "QorExceptions.h"
#include "QorReportData.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Three small rows with N numbering them as they were added. The departments "A" and "a" tie when
// case is ignored, one date is null, and one memo holds a tab, a line end and a backslash,
// characters that a snapshot written line by line has to escape.
std::shared_ptr<TQorReportRowSet> reportDataTestRows()
{
    auto rows = std::make_shared<TQorReportRowSet>();
    rows->addField("DEPT", ReportFieldType::Text);
    rows->addField("AMOUNT", ReportFieldType::Money);
    rows->addField("ON", ReportFieldType::Date);
    rows->addField("NOTE", ReportFieldType::Memo);
    rows->addField("N", ReportFieldType::Integer);
    rows->appendRow({std::string("b"), qor::Money::fromCents(150), qor::DateTime::fromDate(2026, 1, 2),
                     std::string("tab\there\r\nline \\ two"), int64_t(1)});
    rows->appendRow({std::string("A"), qor::Money::fromCents(-5), ReportValue{}, std::string(), int64_t(2)});
    rows->appendRow({std::string("a"), qor::Money::fromCents(900), qor::DateTime::fromDate(2025, 12, 31),
                     std::string("x"), int64_t(3)});
    return rows;
}

// Joins one column's printed values, each followed by ";", so an order of rows reads as "3;2;1;"
// and a null leaves just its ";".
std::string reportDataTestColumn(const TQorReportRowSet& rows, const std::string& field)
{
    std::string out;
    for (int r = 0; r < rows.rowCount(); ++r) out += FormatValue(rows.value(r, rows.fieldIndex(field))) + ";";
    return out;
}

TEST(ReportDataTest, IndexSortsWithDescendingFieldsAndSnapshotRoundTrips)
{
    auto rows = reportDataTestRows();
    // The field is named "dept" here and "DEPT" in the row set: index names are matched without
    // regard to case.
    rows->sortBy({{"dept", false}, {"AMOUNT", true}});
    EXPECT_EQ(reportDataTestColumn(*rows, "N"), "3;2;1;");  // "a" and "A" alike, larger amount first
    rows->sortBy({{"ON", false}});
    EXPECT_EQ(reportDataTestColumn(*rows, "N"), "2;3;1;");  // null first
    // An unknown field in the index is an error, not a key that is passed over.
    EXPECT_THROW(rows->sortBy({{"NOPE", false}}), qor::Exception);

    qortest::TempDir dir;
    rows->SaveToFile(dir.file("rows.snap"));
    TQorReportRowSet copy;
    copy.LoadFromFile(dir.file("rows.snap"));
    // The checks below index into rows and fields, so a copy of the wrong shape must stop the test
    // here.
    ASSERT_EQ(copy.rowCount(), 3);
    ASSERT_EQ(copy.fields().size(), 5u);
    EXPECT_EQ(copy.fields()[1].type, ReportFieldType::Money);
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 5; ++f) EXPECT_EQ(copy.value(r, f), rows->value(r, f)) << r << "," << f;
    // Not snapshots: an unknown cell, dates beyond the calendar's years 1
    // to 9999 (no query gives them); each leaves the rows as they were.
    for (const char* cell : {"z", "d1e300", "dnan", "dinf", "d-700000", "d2958466"}) {
        SCOPED_TRACE(cell);
        // The snapshot is text by lines: a heading, the number of fields, a line for each field
        // with its type number and name, the number of rows, then the cells. A cell begins with a
        // letter for its kind, "d" being a date as a day number.
        qortest::writeFile(dir.file("bad.snap"), std::string("QORROWSET 1\n1\n5\tA\n1\n") + cell + "\n");
        EXPECT_THROW(copy.LoadFromFile(dir.file("bad.snap")), qor::EInOutError);
        EXPECT_EQ(copy.rowCount(), 3);
    }
    // These are the outermost days accepted: -693593 is the first day of year 1 and 2958465 the
    // last of year 9999, counted from 12/30/1899. The half day still lies within the last day,
    // while 2958466 was refused above.
    qortest::writeFile(dir.file("dates.snap"), "QORROWSET 1\n1\n5\tA\n2\nd-693593\nd2958465.5\n");
    copy.LoadFromFile(dir.file("dates.snap"));
    EXPECT_EQ(FormatValue(copy.value(0, 0)), "01/01/0001");
    EXPECT_EQ(FormatValue(copy.value(1, 0)), "12/31/9999");
}

namespace {

// The order a stable sort by CompareValues gives, as row numbers (field 0).
std::string reportDataTestReference(const TQorReportRowSet& rows, const std::vector<IndexField>& index)
{
    // Takes plain copies of the rows, so the reference is sorted by the standard library alone and
    // leaves the row set untouched.
    std::vector<std::vector<ReportValue>> copy;
    for (int r = 0; r < rows.rowCount(); ++r) {
        copy.emplace_back();
        for (size_t f = 0; f < rows.fields().size(); ++f) copy.back().push_back(rows.value(r, static_cast<int>(f)));
    }
    std::stable_sort(copy.begin(), copy.end(), [&](const auto& a, const auto& b) {
        for (const IndexField& key : index) {
            const int f = rows.fieldIndex(key.name);
            const int c = CompareValues(a[static_cast<size_t>(f)], b[static_cast<size_t>(f)]);
            // The first key that differs decides. Descending turns the comparison round, not the
            // finished order, so rows that tie keep their earlier order in both directions.
            if (c != 0) return key.descending ? c > 0 : c < 0;
        }
        // Rows equal in all keys are not less than each other; std::stable_sort needs that answer,
        // and it is what leaves ties in place.
        return false;
    });
    std::string out;
    // Column 0 is taken as the row's identity, so callers must put the unique N there.
    for (const auto& row : copy) out += FormatValue(row[0]) + ";";
    return out;
}

// Sorts by each index in turn and checks the order against the reference
// taken from the rows as they stand, so each case also sorts rows that an
// earlier case left in another order.
void reportDataTestSortCases(TQorReportRowSet& rows, const std::vector<std::vector<IndexField>>& cases)
{
    for (const auto& index : cases) {
        std::string label;
        for (const IndexField& key : index) label += key.name + (key.descending ? " desc," : ",");
        // Has to come before sortBy: ties are settled by the order the rows stand in now, and
        // sorting first would give the reference a different start.
        const std::string expected = reportDataTestReference(rows, index);
        rows.sortBy(index);
        EXPECT_EQ(reportDataTestColumn(rows, "N"), expected) << label;
    }
}

// Texts that share their first 15 bytes (upper-cased), so that only the
// whole texts tell them apart.
std::vector<ReportValue> reportDataTestSharedStarts()
{
    // "Municipal Water" is exactly 15 bytes long. The fifth text is therefore nothing but the
    // shared start, and the sixth adds a single blank to it.
    return {std::string("Municipal Water Dept North"),
            std::string("MUNICIPAL WATER DEPT"),
            std::string("municipal water department"),
            std::string("Municipal Water Dept South"),
            std::string("Municipal Water"),
            std::string("Municipal Water ")};
}

}  // namespace

TEST(ReportDataTest, SortKeepsTheOrderOfTheValueComparison)
{
    // Column kinds: money, mixed numbers, dates, texts (short, long with a
    // shared start, case, bytes above 127, embedded NUL), booleans, texts
    // mixed with numbers; every column with nulls and ties.
    TQorReportRowSet rows;
    // All columns are declared as text although their cells hold other kinds, so the sort must go
    // by the values held and not by the declared type.
    for (const char* name : {"N", "MONEY", "NUMBER", "ON", "TEXT", "FLAG", "MIXED"})
        rows.addField(name, ReportFieldType::Text);
    // A raw unit is a ten-thousandth: the last amount is -0.0001, which must sort just below zero
    // though it prints as 0.00.
    const std::vector<ReportValue> money = {qor::Money::fromCents(-250), qor::Money::fromCents(0), ReportValue{},
                                            qor::Money::fromCents(99), qor::Money::fromRaw(-1)};
    // Numbers of three kinds share this column. The integer 3 and the amount 3.00 are the same
    // number, as are -0.0 and 0.0, so they test ties between unlike values.
    const std::vector<ReportValue> number = {int64_t(3), 2.5,        qor::Money::fromCents(300), ReportValue{}, -0.0,
                                             0.0,        int64_t(-7)};
    const std::vector<ReportValue> dates = {qor::DateTime::fromDate(2026, 1, 2), ReportValue{},
                                            qor::DateTime::fromDate(2025, 12, 31), qor::DateTime(45000.5)};
    std::vector<ReportValue> texts = {std::string("smith"), std::string("Smith"), std::string("SMITHSON")};
    for (const ReportValue& text : reportDataTestSharedStarts()) texts.push_back(text);
    // The text with the NUL gives its length of 3, since a literal without it would end after "A"
    // and turn into the text that follows.
    for (const ReportValue& text :
         {ReportValue(std::string("")), ReportValue{}, ReportValue(std::string("\xc3\x89tat")),
          ReportValue(std::string("Zed")), ReportValue(std::string("A\0B", 3)), ReportValue(std::string("A"))})
        texts.push_back(text);
    const std::vector<ReportValue> flags = {true, false, ReportValue{}};
    const std::vector<ReportValue> mixed = {std::string("10"), int64_t(9), std::string("abc"),
                                            ReportValue{},     2.5,        std::string("ABC")};
    // 7919 is prime, so the steps do not fall in with the lengths of the lists. Dividing by a
    // different number for each column makes the columns change at different rates, which gives
    // many mixtures of ties and differences.
    for (int r = 0; r < 240; ++r) {
        const size_t i = static_cast<size_t>(r) * 7919;
        rows.appendRow({int64_t(r), money[i % money.size()], number[(i / 3) % number.size()],
                        dates[(i / 5) % dates.size()], texts[(i / 2) % texts.size()], flags[(i / 11) % flags.size()],
                        mixed[(i / 13) % mixed.size()]});
    }
    // Several keys with few distinct values force the later keys to decide. Indexes without N
    // leave ties, which then show whether the sort is stable.
    const std::vector<std::vector<IndexField>> cases = {
        {{"MONEY", false}},
        {{"NUMBER", true}},
        {{"ON", false}, {"N", true}},
        {{"TEXT", false}},
        {{"text", true}},
        {{"FLAG", false}, {"TEXT", true}, {"MONEY", false}},
        {{"MIXED", false}},
        {{"MIXED", true}, {"TEXT", false}},
        {{"FLAG", true}, {"ON", true}, {"NUMBER", false}, {"MONEY", true}, {"TEXT", false}},
        // More keys than one record holds: the rest compare value by value.
        {{"TEXT", false}, {"TEXT", true}, {"TEXT", false}, {"TEXT", false}, {"FLAG", false}, {"N", true}},
    };
    reportDataTestSortCases(rows, cases);
}

// 1500 rows are sorted by each index and compared with the plain stable sort, which knows nothing
// of records or radix passes.
TEST(ReportDataTest, SortOfALargeReportKeepsTheOrderOfTheValueComparison)
{
    // Enough rows for the radix sort of the records. Long texts that share
    // their first 15 bytes (and tie in the records) before a key that would
    // order them otherwise; columns whose first value is not of the kind of
    // the rest (leading nulls, money before other numbers, a boolean among
    // texts); an empty column; a column mixing texts with numbers, which
    // falls back to the comparison.
    TQorReportRowSet rows;
    for (const char* name : {"N", "LONG", "OTHER", "MONEY", "NUMBER", "ON", "TEXT", "EMPTY", "MIXED"})
        rows.addField(name, ReportFieldType::Text);
    // "Municipal Water D" has the same first 15 bytes as the Dept texts and parts from them only
    // further on, while the County text differs at once. Both sorts of difference have to work in
    // one column.
    std::vector<ReportValue> longs = reportDataTestSharedStarts();
    for (const ReportValue& text : {ReportValue(std::string("Municipal Water D")),
                                    ReportValue(std::string("County Treasurer Office")), ReportValue{}})
        longs.push_back(text);
    const std::vector<ReportValue> others = {std::string("Parks and Recreation Fund"),
                                             std::string("PARKS AND RECREATION"), std::string("Parks and recreation f"),
                                             std::string("Zed")};
    const std::vector<ReportValue> money = {
        qor::Money::fromCents(-250), qor::Money::fromCents(0), ReportValue{},
        qor::Money::fromCents(99),   qor::Money::fromRaw(-1),  qor::Money::fromCents(123456789)};
    // 1e300 lies far beyond the money range, so a sort that turned the numbers into
    // ten-thousandths would have no room for it.
    const std::vector<ReportValue> number = {int64_t(3), 2.5, ReportValue{}, -0.0, 0.0, int64_t(-7), 1e300};
    const std::vector<ReportValue> dates = {qor::DateTime::fromDate(2026, 1, 2), qor::DateTime::fromDate(1899, 12, 1),
                                            qor::DateTime::fromDate(2025, 12, 31), qor::DateTime(45000.5)};
    // The column begins with a text and the booleans come later, so its kind cannot be settled
    // from the first value.
    const std::vector<ReportValue> texts = {std::string("smith"), std::string("Smith"), true,
                                            std::string("A"),     std::string(""),      false};
    const std::vector<ReportValue> mixed = {std::string("10"), int64_t(9), std::string("abc"), ReportValue{}, 2.5};
    const int count = 1500;
    for (int r = 0; r < count; ++r) {
        const size_t i = static_cast<size_t>(r) * 7919;
        // Row 0 puts an amount before the other numbers, the first 300 rows have a null date, and
        // the EMPTY column is null throughout. These are the leading values that could mislead a
        // sort which judges a column by its start.
        rows.appendRow({int64_t(r), longs[(i / 2) % longs.size()], others[(i / 3) % others.size()],
                        money[i % money.size()],
                        r == 0 ? ReportValue(qor::Money::fromCents(5)) : number[(i / 5) % number.size()],
                        r < 300 ? ReportValue{} : dates[(i / 7) % dates.size()], texts[(i / 11) % texts.size()],
                        ReportValue{}, mixed[(i / 13) % mixed.size()]});
    }
    // LONG followed by another key is the telling case: its texts tie within the first 15 bytes,
    // and the next key must not decide before the whole texts have been compared.
    const std::vector<std::vector<IndexField>> cases = {
        {{"LONG", false}},
        {{"LONG", true}, {"N", false}},
        {{"LONG", false}, {"MONEY", true}},
        {{"LONG", true}, {"OTHER", false}, {"N", true}},
        {{"OTHER", false}, {"LONG", false}, {"MONEY", false}},
        {{"MONEY", true}},
        {{"NUMBER", false}, {"N", true}},
        {{"ON", true}, {"TEXT", false}},
        {{"TEXT", true}, {"EMPTY", false}, {"ON", false}},
        {{"EMPTY", true}},
        {{"MIXED", false}, {"LONG", true}},
        {{"LONG", false}, {"LONG", true}, {"OTHER", false}, {"TEXT", false}, {"MONEY", false}, {"N", true}},
    };
    reportDataTestSortCases(rows, cases);
}

// Amounts of a column that holds other numbers too, so large that a double
// cannot tell them apart, still sort by their ten-thousandths, whatever the
// column's first value is: by the merge sort of a short report and the radix
// sort of a long one, both ways.
void reportDataTestAmountsInOrder(const TQorReportRowSet& rows, const std::string& what)
{
    // Comparing neighbours is enough to prove the order. The first wrong pair is reported and the
    // loop left, since one misplaced row would otherwise repeat the failure many times.
    for (int r = 1; r < rows.rowCount(); ++r) {
        const int c = CompareValues(rows.value(r - 1, 1), rows.value(r, 1));
        // The column's name carries the direction: "DOWN" must never rise and any other name must
        // never fall. The sorting test below names its column to match.
        if (rows.fields()[1].name == "DOWN" ? c < 0 : c > 0) {
            // Four decimals are printed because the amounts in question would look the same with
            // two.
            ADD_FAILURE() << what << ": " << FormatValue(rows.value(r - 1, 1), "0.0000") << " before "
                          << FormatValue(rows.value(r, 1), "0.0000");
            return;
        }
    }
}

TEST(ReportDataTest, AmountsOfOneDoubleSortExactlyAmongOtherNumbers)
{
    // Near 922,337,203,685.58 neighbouring doubles are about 0.000122 apart, wider than the 0.0001
    // between these amounts, so some of them share a double. The integer 9 and the double 9.5e11
    // lie below and above all the amounts, and the null tests the remaining kind.
    const std::vector<ReportValue> values = {
        qor::Money::fromRaw(9223372036855805), int64_t(9),   qor::Money::fromRaw(9223372036855803),
        qor::Money::fromRaw(9223372036855801), 9.5e11,       qor::Money::fromRaw(9223372036855804),
        qor::Money::fromRaw(9223372036855800), ReportValue{}, qor::Money::fromRaw(9223372036855802)};
    // The column's first value: an amount, an integer, a double, a null.
    const std::vector<std::pair<const char*, ReportValue>> firsts = {
        {"an amount", qor::Money::fromRaw(9223372036855806)},
        {"an integer", int64_t(98)},
        {"a double", 2.5},
        {"a null", ReportValue{}},
    };
    // Four first values, two lengths and two directions make 16 sorts. With the leading row added,
    // the reports have 10 and 901 rows.
    for (const auto& [first, lead] : firsts)
        for (const int count : {9, 900})
            for (const bool descending : {false, true}) {
                TQorReportRowSet rows;
                rows.addField("N", ReportFieldType::Text);
                rows.addField(descending ? "DOWN" : "UP", ReportFieldType::Text);
                // The value under test goes in first, so it is the one a sort meets when it looks
                // at how the column begins.
                rows.appendRow({int64_t(-1), lead});
                for (int r = 0; r < count; ++r)
                    rows.appendRow({int64_t(r), values[static_cast<size_t>(r) % values.size()]});
                rows.sortBy({{rows.fields()[1].name, descending}});
                reportDataTestAmountsInOrder(rows, std::string("first ") + first + ", " + std::to_string(count) +
                                                       " rows, " + (descending ? "descending" : "ascending"));
            }
}

// The same rule for rows read from a file, where the integer comes before the amounts.
TEST(ReportDataTest, SnapshotOfAnIntegerBeforeAmountsSortsTheAmountsExactly)
{
    qortest::TempDir dir;
    // One field and three rows: "i" begins an integer cell and "m" an amount in ten-thousandths,
    // so the last two cells are 922,337,203,685.5800 and 922,337,203,685.5801.
    qortest::writeFile(dir.file("rows.snap"), "QORROWSET 1\n1\n3\tA\n3\ni98\nm9223372036855800\nm9223372036855801\n");
    TQorReportRowSet rows;
    rows.LoadFromFile(dir.file("rows.snap"));
    rows.sortBy({{"A", true}});
    EXPECT_EQ(reportDataTestColumn(rows, "A"), "922,337,203,685.58;922,337,203,685.58;98;");
    // The default format printed both amounts alike above, so four decimals are needed to see that
    // the larger one came first.
    EXPECT_EQ(FormatValue(rows.value(0, 0), "0.0000"), "922337203685.5801");
    EXPECT_EQ(FormatValue(rows.value(1, 0), "0.0000"), "922337203685.5800");
    // Ascending puts 98 in row 0, which is why the two amounts are looked for in rows 1 and 2.
    rows.sortBy({{"A", false}});
    EXPECT_EQ(FormatValue(rows.value(1, 0), "0.0000"), "922337203685.5800");
    EXPECT_EQ(FormatValue(rows.value(2, 0), "0.0000"), "922337203685.5801");
}

TEST(ReportDataTest, SortedRowsStayWholeThroughAppendsFieldsAndSnapshots)
{
    auto rows = reportDataTestRows();
    rows->sortBy({{"N", true}});
    // A row appended after a sort goes to the end and is not sorted in: the descending order 3;2;1
    // is followed by 4.
    rows->appendRow({std::string("c"), qor::Money::fromCents(1), ReportValue{}, std::string("y"), int64_t(4)});
    // The rows already there gain an empty cell for the new field. The three columns read below
    // show that the cells of a row still belong together after the sort.
    rows->addField("EXTRA", ReportFieldType::Integer);
    EXPECT_EQ(reportDataTestColumn(*rows, "N"), "3;2;1;4;");
    EXPECT_EQ(reportDataTestColumn(*rows, "DEPT"), "a;A;b;c;");
    EXPECT_EQ(reportDataTestColumn(*rows, "EXTRA"), ";;;;");
    qortest::TempDir dir;
    // The file holds the rows in their sorted order, not the order they were added in, so the copy
    // starts with 3;2;1;4.
    rows->SaveToFile(dir.file("sorted.snap"));
    TQorReportRowSet copy;
    copy.LoadFromFile(dir.file("sorted.snap"));
    EXPECT_EQ(reportDataTestColumn(copy, "N"), "3;2;1;4;");
    copy.sortBy({{"DEPT", false}, {"AMOUNT", false}});
    EXPECT_EQ(reportDataTestColumn(copy, "N"), "2;3;1;4;");  // "A" and "a" tie, the smaller amount first
    // Clearing takes the rows but keeps the fields, so the index on DEPT is still valid and
    // sorting no rows does nothing.
    copy.clearRows();
    EXPECT_EQ(copy.rowCount(), 0);
    copy.sortBy({{"DEPT", false}});
    EXPECT_EQ(copy.rowCount(), 0);
}

TEST(ReportDataTest, FormatsAreFixedAndLocaleFree)
{
    EXPECT_EQ(FormatValue(qor::Money::fromCents(123456789)), "1,234,567.89");
    // -0.0005 rounds to zero and loses its minus sign, while -0.005 on the next line is a half
    // cent and rounds away from zero to -0.01.
    EXPECT_EQ(FormatValue(qor::Money::fromRaw(-5)), "0.00");
    EXPECT_EQ(FormatValue(qor::Money::fromRaw(-50)), "-0.01");
    EXPECT_EQ(FormatValue(2.5, "0.0"), "2.5");
    EXPECT_EQ(FormatValue(int64_t(1234), "$#,0.00"), "$1,234.00");
    EXPECT_EQ(FormatValue(qor::DateTime::fromDate(2026, 3, 4)), "03/04/2026");
    EXPECT_EQ(FormatValue(true), "True");
    EXPECT_EQ(FormatValue(ReportValue{}), "");
    // The ends of the money range print their own digits.
    EXPECT_EQ(FormatValue(qor::Money::fromRaw(INT64_MIN)), "-922,337,203,685,477.58");
    // The largest amount has 19 digits, more than a double can carry, so this exact text can come
    // only from formatting the whole number itself.
    EXPECT_EQ(FormatValue(qor::Money::fromRaw(INT64_MAX), "0.0000"), "922337203685477.5807");
    EXPECT_EQ(FormatValue(qor::Money::fromRaw(INT64_MAX)), "922,337,203,685,477.58");
}

TEST(ReportDataTest, OptionalDecimalPlacesPrintOnlyTheDigitsHeld)
{
    struct Case {
        const char* name;
        ReportValue value;
        const char* format;
        const char* printed;
    };
    // A "#" after the point prints its digit only as far as the value has one after rounding:
    // 1.2340 gives "1.234", and 5.0000 keeps the two required places. 2.001 first rounds to 2.00
    // and then drops the optional zero. With "0.##" nothing is left after the point, so the point
    // goes too.
    const Case cases[] = {
        {"four held", qor::Money::fromRaw(12345), "#,0.00##", "1.2345"},
        {"small rate", qor::Money::fromRaw(125), "#,0.00##", "0.0125"},
        {"three held", qor::Money::fromRaw(12340), "#,0.00##", "1.234"},
        {"whole cents keep two", qor::Money::fromRaw(50000), "#,0.00##", "5.00"},
        {"grouped", qor::Money::fromRaw(12345678), "#,0.00##", "1,234.5678"},
        {"negative", qor::Money::fromRaw(-12340), "#,0.00##", "-1.234"},
        {"dollar sign", qor::Money::fromRaw(12345678), "$#,0.00##", "$1,234.5678"},
        {"rounded at the last place", 2.345678, "0.0#", "2.35"},
        {"rounded to a zero", 2.001, "0.0#", "2.0"},
        {"no decimal left drops the point", int64_t(7), "0.##", "7"},
        {"tiny negative rounds to zero", qor::Money::fromRaw(-5), "0.##", "0"},
        {"required places stay fixed", qor::Money::fromRaw(12000), "0.0000", "1.2000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatValue(c.value, c.format), c.printed) << c.name;
}

TEST(ReportDataTest, PipelinesFollowMasterFieldsAndRanges)
{
    TQorReportPipelines pipelines;
    TQorReportPipeline& p = pipelines.add("ppRows", "Rows", reportDataTestRows());
    // A pipeline is found by its name or its user name, without regard to case, and blanks around
    // the name are ignored. An unknown name gives null.
    EXPECT_EQ(pipelines.find(" pprows "), &p);
    EXPECT_EQ(pipelines.find("ROWS"), &p);
    EXPECT_EQ(pipelines.find("other"), nullptr);
    // The traversal lists the row numbers whose field equals the master's value. "A" finds both
    // "A" and "a", rows 1 and 2, and a value that no row has gives an empty list.
    EXPECT_EQ(p.traversal({"DEPT"}, {std::string("A")}), (std::vector<int>{1, 2}));
    EXPECT_EQ(p.traversal({"DEPT"}, {std::string("c")}), std::vector<int>{});
    // Rows count from 0, so this is the second row added, whose amount is -5 cents.
    p.setCurrent(1);
    EXPECT_EQ(FormatValue(p.fieldValue("amount")), "-0.05");
    // Each setRange replaces the one before, and a traversal does not move the current record: it
    // is still row 1 when the next range ends at it and gives rows 0 and 1.
    p.setRange(PipelineRangeBegin::CurrentRecord, PipelineRangeEnd::Last);
    EXPECT_EQ(p.traversal(), (std::vector<int>{1, 2}));
    p.setRange(PipelineRangeBegin::First, PipelineRangeEnd::CurrentRecord);
    EXPECT_EQ(p.traversal(), (std::vector<int>{0, 1}));
    // The count starts from the first row, whatever the current record, so a count of 1 gives row
    // 0 alone.
    p.setRange(PipelineRangeBegin::First, PipelineRangeEnd::Count, 1);
    EXPECT_EQ(p.traversal(), (std::vector<int>{0}));
}

}  // namespace
