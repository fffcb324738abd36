// Row sets (index with descending fields, snapshot) and pipelines.
#include <gtest/gtest.h>

#include "QorExceptions.h"
#include "QorReportData.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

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

std::string reportDataTestColumn(const TQorReportRowSet& rows, const std::string& field)
{
    std::string out;
    for (int r = 0; r < rows.rowCount(); ++r) out += FormatValue(rows.value(r, rows.fieldIndex(field))) + ";";
    return out;
}

TEST(ReportDataTest, IndexSortsWithDescendingFieldsAndSnapshotRoundTrips)
{
    auto rows = reportDataTestRows();
    rows->sortBy({{"dept", false}, {"AMOUNT", true}});
    EXPECT_EQ(reportDataTestColumn(*rows, "N"), "3;2;1;");  // "a" and "A" alike, larger amount first
    rows->sortBy({{"ON", false}});
    EXPECT_EQ(reportDataTestColumn(*rows, "N"), "2;3;1;");  // null first
    EXPECT_THROW(rows->sortBy({{"NOPE", false}}), qor::Exception);

    qortest::TempDir dir;
    rows->SaveToFile(dir.file("rows.snap"));
    TQorReportRowSet copy;
    copy.LoadFromFile(dir.file("rows.snap"));
    ASSERT_EQ(copy.rowCount(), 3);
    ASSERT_EQ(copy.fields().size(), 5u);
    EXPECT_EQ(copy.fields()[1].type, ReportFieldType::Money);
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 5; ++f) EXPECT_EQ(copy.value(r, f), rows->value(r, f)) << r << "," << f;
    qortest::writeFile(dir.file("bad.snap"), "QORROWSET 1\n1\n0\tA\n1\nz\n");
    EXPECT_THROW(copy.LoadFromFile(dir.file("bad.snap")), qor::EInOutError);
    EXPECT_EQ(copy.rowCount(), 3);  // unchanged after a failed load
}

TEST(ReportDataTest, FormatsAreFixedAndLocaleFree)
{
    EXPECT_EQ(FormatValue(qor::Money::fromCents(123456789)), "1,234,567.89");
    EXPECT_EQ(FormatValue(qor::Money::fromRaw(-5)), "0.00");
    EXPECT_EQ(FormatValue(qor::Money::fromRaw(-50)), "-0.01");
    EXPECT_EQ(FormatValue(2.5, "0.0"), "2.5");
    EXPECT_EQ(FormatValue(int64_t(1234), "$#,0.00"), "$1,234.00");
    EXPECT_EQ(FormatValue(qor::DateTime::fromDate(2026, 3, 4)), "03/04/2026");
    EXPECT_EQ(FormatValue(true), "True");
    EXPECT_EQ(FormatValue(ReportValue{}), "");
}

TEST(ReportDataTest, PipelinesFollowMasterFieldsAndRanges)
{
    TQorReportPipelines pipelines;
    TQorReportPipeline& p = pipelines.add("ppRows", "Rows", reportDataTestRows());
    EXPECT_EQ(pipelines.find(" pprows "), &p);
    EXPECT_EQ(pipelines.find("ROWS"), &p);
    EXPECT_EQ(pipelines.find("other"), nullptr);
    EXPECT_EQ(p.traversal({"DEPT"}, {std::string("A")}), (std::vector<int>{1, 2}));
    EXPECT_EQ(p.traversal({"DEPT"}, {std::string("c")}), std::vector<int>{});
    p.setCurrent(1);
    EXPECT_EQ(FormatValue(p.fieldValue("amount")), "-0.05");
    p.setRange(PipelineRangeBegin::CurrentRecord, PipelineRangeEnd::Last);
    EXPECT_EQ(p.traversal(), (std::vector<int>{1, 2}));
    p.setRange(PipelineRangeBegin::First, PipelineRangeEnd::CurrentRecord);
    EXPECT_EQ(p.traversal(), (std::vector<int>{0, 1}));
    p.setRange(PipelineRangeBegin::First, PipelineRangeEnd::Count, 1);
    EXPECT_EQ(p.traversal(), (std::vector<int>{0}));
}

}  // namespace
