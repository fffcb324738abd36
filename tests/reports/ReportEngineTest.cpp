// The fixture report laid out and printed to PDF, read back by pdftotext and
// pdftoppm; the layout's own rules on small reports.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "QorExceptions.h"
#include "QorReportDevices.h"
#include "QorReportModel.h"
#include "ReportFixture.h"
#include "TestSupport.h"

using namespace qor::reports;
namespace fs = std::filesystem;

namespace {

// Cuts the text at form feeds, which pdftotext puts after each page. Only text closed by a form
// feed counts as a page: "a\fb\f" gives "a" and "b", while "a\fb" gives just "a". So the empty
// rest after the last page adds no extra entry.
std::vector<std::string> engineTestPages(const std::string& text)
{
    std::vector<std::string> pages;
    size_t start = 0;
    for (;;) {
        const size_t ff = text.find('\f', start);
        if (ff == std::string::npos) break;
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

TEST(ReportEngineTest, FixturePrintsToPdfWithGroupsMemoSubReportAndTotals)
{
    qortest::TempDir dir;
    TQorReportPipelines pipelines;
    qortest::FillReportFixture(pipelines);
    TQorReportLayout layout(LoadReportDefinition(qortest::ReportFixturePath()), pipelines);
    // The print date is fixed so that the date expected on each page, and the pictures compared at
    // the end, do not change from day to day.
    layout.setPrintDateTime(qortest::ReportFixtureDate());
    const std::string pdf = dir.file("fixture.pdf");
    const int pages = PrintReportToFile(layout, "Portable Document Format (PDF)", pdf);
    ASSERT_EQ(pages, 3);

    const std::string text = qortest::RunTool("pdftotext", {"-layout", pdf, "-"});
    const std::vector<std::string> byPage = engineTestPages(text);
    // An ASSERT, not an EXPECT, because the checks below index byPage up to 2 and would read past
    // the end of a shorter vector.
    ASSERT_EQ(byPage.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // "of 3" on page 1 can be right only if the page total is known before that page is put
        // out, unlike the one-pass report in the next test, whose count is 0.
        qortest::ExpectInOrder(byPage[static_cast<size_t>(p)],
                               {"Receipts by Department", "03/14/2026", "Page " + std::to_string(p + 1) + " of 3"});
    }
    // The amounts tie together across the pages: FEE-1 and TAX-1 add up to the receipt (9.25 +
    // 1.00 = 10.25), and the department totals add up to the grand total (101.50 + 261.50 + 421.50
    // = 784.50). A department total that failed to reset would break this.
    qortest::ExpectInOrder(byPage[0], {"Town of Millbrook - Clerk's Office", "Department: CLERK", "1", "Payer 1 O'Neil",
                                       "10.25", "FEE-1", "9.25", "TAX-1", "1.00", "Department total", "101.50",
                                       "Department: PARKS", "Payer 5 O'Neil", "50.25", "Note line 1 of the permit"});
    // The memo goes on over the page break, then the sub-report follows it.
    qortest::ExpectInOrder(byPage[1], {"Note line 50 of the permit", "Note line 70 of the permit", "FEE-5", "TAX-5",
                                       "Payer 6 O'Neil", "Department total", "261.50", "Department: WATER"});
    qortest::ExpectInOrder(byPage[2],
                           {"Payer 12 O'Neil", "120.00", "Department total", "421.50", "Grand total", "784.50"});
    // The first and last match are at the same place only if the line occurs once, so no memo line
    // is repeated around the page break. Both would also be equal if the line were absent, but the
    // page 2 check above has already required it.
    EXPECT_EQ(text.find("Note line 50"), text.rfind("Note line 50"));

    // The pages look as they did when the pictures were made.
    qortest::ExpectPdfPagesLikePictures(pdf, dir.file("page"), "receipts", 3);
}

TEST(ReportEngineTest, ColumnsGroupsAndCalcResetsOnASmallReport)
{
    // MarginLeft and the other margins are left out, and mx has no DisplayFormat, so the checks
    // below also pin the defaults for both.
    const char* text =
        "object r: Report\r\n"
        "  PaperName = 'A4'\r\n"
        "  Orientation = 'Landscape'\r\n"
        "  PassSetting = 'OnePass'\r\n"
        "  Columns = 2\r\n"
        "  ColumnTraversal = 'LeftToRight'\r\n"
        "  DataPipeline = ppNums\r\n"
        "  object d: DetailBand\r\n"
        "    Height = 5\r\n"
        "    object t: DBText\r\n"
        "      DataField = 'N'\r\n"
        "      Width = 20\r\n"
        "      Height = 5\r\n"
        "    end\r\n"
        "  end\r\n"
        "  object s: SummaryBand\r\n"
        "    Height = 5\r\n"
        "    object avg: DBCalc\r\n"
        "      DataField = 'N'\r\n"
        "      CalcType = 'Average'\r\n"
        "      DisplayFormat = '0.0'\r\n"
        "      Width = 20\r\n"
        "    end\r\n"
        "    object mx: DBCalc\r\n"
        "      DataField = 'N'\r\n"
        "      CalcType = 'Max'\r\n"
        "      Left = 30\r\n"
        "      Width = 20\r\n"
        "    end\r\n"
        "  end\r\n"
        "end\r\n";
    auto rows = std::make_shared<TQorReportRowSet>();
    rows->addField("N", ReportFieldType::Integer);
    for (int64_t n : {3, 1, 2}) rows->appendRow({n});
    // The rows go in as 3, 1, 2 and are expected as 3, 2, 1, so true here means descending order.
    rows->sortBy({{"N", true}});
    TQorReportPipelines pipelines;
    pipelines.add("ppNums", "Nums", rows);
    TQorReportLayout layout(BuildReportDefinition(ParseRtm(text)), pipelines);
    // The callback assigns rather than appends, so this holds the items of the last page only.
    // That is enough because exactly one page is expected.
    std::vector<PageItem> items;
    const int pages = layout.run([&](const ReportPage& page) {
        EXPECT_DOUBLE_EQ(page.width, 297);
        EXPECT_EQ(page.count, 0);  // one pass
        items = page.items;
    });
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(items.size(), 5u);
    // 3 and 2 side by side, 1 below the first; then the summary.
    EXPECT_EQ(items[0].text, "3");
    EXPECT_EQ(items[1].text, "2");
    EXPECT_DOUBLE_EQ(items[1].y, items[0].y);
    // The distance is one column width: 297 less a margin of 6.35 on both sides, halved, is
    // 142.15. The tolerance allows for rounding in the subtraction of two positions.
    EXPECT_NEAR(items[1].x - items[0].x, (297 - 2 * 6.35) / 2, 1e-9);
    EXPECT_EQ(items[2].text, "1");
    EXPECT_DOUBLE_EQ(items[2].y, items[0].y + 5);
    EXPECT_EQ(items[3].text, "2.0");
    EXPECT_EQ(items[4].text, "3.00");
    // The three records fill two rows of height 5, the second only half full, so the summary
    // starts 10 below the first row.
    EXPECT_DOUBLE_EQ(items[3].y, items[0].y + 10);
}

// Totals are kept exact from the data to the page: sums, minimum and
// maximum of amounts as amounts, the average rounded half away from zero
// to four places; an item carries the exact value it prints.
TEST(ReportEngineTest, MoneyTotalsAreExactAndTheAverageRoundsHalfAwayFromZero)
{
    struct Case {
        std::vector<const char*> amounts;
        const char* sum;
        const char* min;
        const char* max;
        const char* average;
    };
    // The second and third cases sit on a half at the fourth place: 0.0003 / 2 = 0.00015 gives
    // 0.0002, and the negative gives -0.0002. The fourth adds tenths that a double cannot hold
    // exactly. The last uses both ends of the range of amounts: they sum to -0.0001, and half of
    // that rounds to -0.0001.
    const Case cases[] = {
        {{"-12.34", "1234567.89", "0.05"}, "1234555.6000", "-12.3400", "1234567.8900", "411518.5333"},
        {{"0.0001", "0.0002"}, "0.0003", "0.0001", "0.0002", "0.0002"},
        {{"-0.0001", "-0.0002"}, "-0.0003", "-0.0002", "-0.0001", "-0.0002"},
        {{"0.1", "0.2", "0.3", "0.1", "0.2", "0.3", "0.1", "0.2", "0.3", "0.1"},
         "1.9000",
         "0.1000",
         "0.3000",
         "0.1900"},
        {{"922337203685477.5807", "-922337203685477.5808"},
         "-0.0001",
         "-922337203685477.5808",
         "922337203685477.5807",
         "-0.0001"},
    };
    std::string text =
        "object r: Report\r\n  DataPipeline = ppAmounts\r\n  object d: DetailBand\r\n    Height = 5\r\n  end\r\n"
        "  object s: SummaryBand\r\n    Height = 5\r\n";
    // The order must match expected[] below, since items are compared with both by index.
    const char* kinds[] = {"Sum", "Min", "Max", "Average"};
    // A step of 45 with a width of 44 keeps the four totals side by side without overlap. The
    // detail band has no components, so these totals are the only items on the page.
    for (int i = 0; i < 4; ++i)
        text += std::string("    object calc") + kinds[i] +
                ": DBCalc\r\n      DataField = 'AMOUNT'\r\n      CalcType = '" + kinds[i] +
                "'\r\n      DisplayFormat = '0.0000'\r\n      Left = " + std::to_string(i * 45) +
                "\r\n      Width = 44\r\n    end\r\n";
    text += "  end\r\nend\r\n";
    // The definition is built once and shared, while rows, pipelines and layout are made anew for
    // each case, so a total carried over from one case to the next would have to come through the
    // definition.
    const auto definition = BuildReportDefinition(ParseRtm(text));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        auto rows = std::make_shared<TQorReportRowSet>();
        rows->addField("AMOUNT", ReportFieldType::Money);
        for (const char* a : c.amounts) rows->appendRow({qor::Money::parse(a)});
        TQorReportPipelines pipelines;
        pipelines.add("ppAmounts", "Amounts", rows);
        TQorReportLayout layout(definition, pipelines);
        std::vector<PageItem> items;
        layout.run([&](const ReportPage& page) { items = page.items; });
        ASSERT_EQ(items.size(), 4u);
        const char* expected[] = {c.sum, c.min, c.max, c.average};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kinds[i]);
            EXPECT_EQ(items[static_cast<size_t>(i)].text, expected[i]);
            ASSERT_TRUE(items[static_cast<size_t>(i)].numeric);
            // get_if gives null when the variant holds another type, such as a double, so this
            // also proves that the total stayed an amount. The ASSERT must come before value is
            // dereferenced.
            const auto* value = std::get_if<qor::Money>(&items[static_cast<size_t>(i)].value);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->toString(), expected[i]);
        }
    }
    // The cell of a total is the printed amount made a double once: the
    // sum of the first case is 1234555.6, not 1234555.5999999998603.
    EXPECT_EQ(PrintedNumber(qor::Money::parse("1234555.6"), 2), 1234555.6);
    // Rounding to two places drops the 0.0049. The next line is an exact half, -0.005, which goes
    // away from zero to -0.01.
    EXPECT_EQ(PrintedNumber(qor::Money::parse("1234555.6049"), 2), 1234555.6);
    EXPECT_EQ(PrintedNumber(qor::Money::parse("-0.005"), 2), -0.01);
    EXPECT_EQ(PrintedNumber(int64_t{42}, 0), 42.0);
}

// A total beyond the range of amounts stops the report with an error
// naming the calculation, not a wrapped number.
TEST(ReportEngineTest, TotalOutOfRangeIsAnError)
{
    // calcSum names no CalcType, so the test relies on a sum being the default.
    const char* text =
        "object r: Report\r\n  DataPipeline = ppAmounts\r\n  object d: DetailBand\r\n    Height = 5\r\n  end\r\n"
        "  object s: SummaryBand\r\n    Height = 5\r\n    object calcSum: DBCalc\r\n      DataField = 'AMOUNT'\r\n"
        "      Width = 44\r\n    end\r\n  end\r\nend\r\n";
    auto rows = std::make_shared<TQorReportRowSet>();
    rows->addField("AMOUNT", ReportFieldType::Money);
    // Both amounts fit on their own, but their sum, 922337203685478, is above the largest amount,
    // 922337203685477.5807. The error can therefore come only from the adding, not from parsing.
    rows->appendRow({qor::Money::parse("922337203685477")});
    rows->appendRow({qor::Money::parse("1")});
    TQorReportPipelines pipelines;
    pipelines.add("ppAmounts", "Amounts", rows);
    TQorReportLayout layout(BuildReportDefinition(ParseRtm(text), "sum.rtm"), pipelines);
    try {
        layout.run([](const ReportPage&) {});
        // Reached only when run returns without throwing. An exception of another type is not
        // caught here, and the test framework reports it as a failure.
        ADD_FAILURE() << "printed";
    } catch (const qor::EIntOverflow& e) {
        EXPECT_EQ(e.message(), "Error in sum.rtm, calcSum: Currency overflow");
    }
}

TEST(ReportEngineTest, DefinitionRefusesWhatTheEngineCannotPrint)
{
    struct Case {
        const char* body;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"  object x: Banner\r\n  end\r\n", 2, "Unknown band kind \"Banner\""},
        {"  PaperName = 'Tabloid'\r\n", 2, "Unknown paper \"Tabloid\""},
        {"  object d: DetailBand\r\n    object t: DBText\r\n    end\r\n  end\r\n", 3,
         "The component t has no DataField"},
        {"  object d: DetailBand\r\n    object t: Label\r\n      Alignment = 'Justify'\r\n    end\r\n  end\r\n", 4,
         "Unknown Alignment \"Justify\""},
        {"  MarginTop = 300\r\n", 1, "The margins leave no room on the paper"},
        // Numbers the engine keeps as integers: never beyond their range.
        {"  Tag = 99999999999\r\n", 2, "Tag is out of range"},
        {"  Columns = 3000000000\r\n", 2, "Columns is out of range"},
        {"  BandsPerRecord = 0.5\r\n", 2, "BandsPerRecord must be at least 1"},
        {"  object d: DetailBand\r\n    object t: Label\r\n      Tag = -2147483649\r\n    end\r\n  end\r\n", 4,
         "Tag is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            // Parsing and building are both inside the try, so a case passes whichever of them
            // refuses the text, provided the line and reason match.
            BuildReportDefinition(ParseRtm(std::string("object r: Report\r\n") + c.body + "end\r\n", "t.rtm"), "t.rtm");
            ADD_FAILURE() << "accepted";
        } catch (const ERtmFormatError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

}  // namespace
