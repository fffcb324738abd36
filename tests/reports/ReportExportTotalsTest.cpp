// A 10,000-row report from a real embedded database, exported to every
// device whose file the device tests read back: the grand total read back
// from each file is the database's sum() to the cent, and a spreadsheet
// cell holds exactly the printed amount (not a sum of doubles).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <regex>

#include "FbTestSupport.h"
#include "QorReportDevices.h"
#include "QorReportModel.h"
#include "QorRtmTables.h"
#include "ReportFixture.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Counts the rows made by the loop only. SetUpTestSuite adds two more by hand, so the table holds
// 10,002.
constexpr int kExportTotalsRows = 10000;

// SaveToText stands on the id, the amount and the grand total but not on the label. The check of
// the comma separated file relies on this: its last line must hold the total and nothing else.
const char* const kExportTotalsTemplate =
    "object ppReport: Report\r\n"
    "  ArchiveFileName = 'Export totals'\r\n"
    "  Tag = 0\r\n"
    "  DataPipeline = ppDBAmounts\r\n"
    "  object Detail: DetailBand\r\n"
    "    Height = 4.5\r\n"
    "    object txtId: DBText\r\n"
    "      DataField = 'ID'\r\n"
    "      Width = 20\r\n"
    "      Height = 4\r\n"
    "      Font.Size = 8\r\n"
    "      SaveToText = True\r\n"
    "    end\r\n"
    "    object txtDept: DBText\r\n"
    "      DataField = 'DEPT'\r\n"
    "      Left = 25\r\n"
    "      Width = 20\r\n"
    "      Height = 4\r\n"
    "      Font.Size = 8\r\n"
    "    end\r\n"
    "    object txtAmount: DBText\r\n"
    "      DataField = 'AMOUNT'\r\n"
    "      DisplayFormat = '#,0.00'\r\n"
    "      Left = 60\r\n"
    "      Width = 40\r\n"
    "      Height = 4\r\n"
    "      Font.Size = 8\r\n"
    "      Alignment = 'Right'\r\n"
    "      SaveToText = True\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Summary: SummaryBand\r\n"
    "    Height = 8\r\n"
    "    object lblGrand: Label\r\n"
    "      Caption = 'Grand total'\r\n"
    "      Left = 25\r\n"
    "      Top = 2\r\n"
    "      Width = 30\r\n"
    "      Height = 5\r\n"
    "    end\r\n"
    "    object calcGrand: DBCalc\r\n"
    "      DataField = 'AMOUNT'\r\n"
    "      DisplayFormat = '#,0.00'\r\n"
    "      Left = 60\r\n"
    "      Top = 2\r\n"
    "      Width = 40\r\n"
    "      Height = 5\r\n"
    "      Alignment = 'Right'\r\n"
    "      SaveToText = True\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

class ReportExportTotalsTest : public ::testing::TestWithParam<const char*> {
protected:
    // The table is filled once for all devices, since the tests only read it. The loop's amounts
    // run from -1,000,000.00 to 1,000,000.00: for i = 1 the remainder is 112648, less 100000000
    // gives -99887352, times 0.01 is -998873.52. The cast to bigint is needed because i * i * 7919
    // passes the 32-bit range long before the last row.
    static void SetUpTestSuite()
    {
        db_ = new qortest::TempDatabase("totals.fdb");
        db_->execute(
            "create table EXPORT_AMOUNTS (ID integer not null primary key, DEPT varchar(10), "
            "AMOUNT numeric(18,4))");
        // Amounts of every size up to a million, both signs, all digits of
        // the cents in use: their doubles do not add up to the sum.
        db_->execute("execute block as declare i integer = 1; begin while (i <= " + std::to_string(kExportTotalsRows) +
                     ") do begin insert into EXPORT_AMOUNTS values (:i, 'DEPT ' || mod(:i, 7), "
                     "(mod(cast(:i as bigint) * :i * 7919 + :i * 104729, 200000001) - 100000000) * 0.01); "
                     "i = i + 1; end end");
        // Ids go on after the loop's last one, so "order by ID" prints these two rows at the very
        // end, right before the total.
        db_->execute("insert into EXPORT_AMOUNTS values (" + std::to_string(kExportTotalsRows + 1) +
                     ", 'DEPT 0', -12.34)");
        db_->execute("insert into EXPORT_AMOUNTS values (" + std::to_string(kExportTotalsRows + 2) +
                     ", 'DEPT 1', 0.05)");
    }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override
    {
        // The tables get their database and their pipelines first, because opening a table below
        // needs the one and the template finds its data through the other.
        tables.SetDatabase(&db_->attachment());
        tables.SetReportModule(&pipelines);
        // The template asks for ppDBAmounts, so the name given here must go on matching its
        // DataPipeline.
        tables.AddTable("Amounts").OpenWithSQL("select ID, DEPT, AMOUNT from EXPORT_AMOUNTS order by ID");
        TQORRtmTable& sum = tables.AddTable("Sum");
        sum.OpenWithSQL("select sum(AMOUNT) as TOTAL, count(*) as N from EXPORT_AMOUNTS");
        // Checks that the whole table was read before its sum serves as the measure. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_EQ(std::get<int64_t>(sum.Rows().value(0, 1)), kExportTotalsRows + 2);
        // The database's sum, to the cent: "1234555.60".
        const std::string total = std::get<qor::Money>(sum.Rows().value(0, 0)).roundedToCents().toString();
        // The text of the amount has four decimals, the last two being zero after rounding, so
        // cutting two characters leaves the cents.
        cents = total.substr(0, total.size() - 2);
    }

    // The report exported to the device; the file's name.
    std::string exportTo(const std::string& device, const std::string& name)
    {
        TQorReportLayout layout(BuildReportDefinition(ParseRtm(kExportTotalsTemplate), "totals.rtm"), pipelines);
        // Each test has its own directory, so the short names below cannot meet a file from
        // another device.
        const std::string file = dir.file(name);
        EXPECT_GT(PrintReportToFile(layout, device, file), 100);
        return file;
    }

    static qortest::TempDatabase* db_;
    qortest::TempDir dir;
    TQorReportPipelines pipelines;  // declared first: the tables remove their pipelines from it
    TQORRtmTables tables;
    std::string cents;
};

qortest::TempDatabase* ReportExportTotalsTest::db_ = nullptr;

// The first amount printed after "Grand total" in a text, without its
// thousands separators; `pattern` has the amount as its group.
std::string exportTotalsAfterLabel(const std::string& text, const std::string& pattern)
{
    const size_t at = text.find("Grand total");
    // The fatal checks of gtest cannot be used in a function that returns a value, so the failure
    // is noted here and the next line leaves by hand.
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return {};
    std::smatch m;
    // The cut at 2000 characters keeps the search near the label. It also has to be a named
    // variable: the match holds iterators into this string, which must still exist when the amount
    // is read.
    const std::string rest = text.substr(at, 2000);
    // Without a match the empty text goes back and fails the caller's comparison with the expected
    // total.
    if (!std::regex_search(rest, m, std::regex(pattern))) return {};
    std::string amount = m[1];
    std::erase(amount, ',');
    return amount;
}

// from_chars ignores the locale and gives the double nearest to the decimal text. Two texts of the
// same amount thus give the same double, which is why the callers may compare with plain equality.
double exportTotalsDouble(const std::string& text)
{
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(r.ec, std::errc()) << text;
    return value;
}

// The number cell in the row of the label "Grand total" of a .WK1/.WQ1
// file, read record by record.
double exportTotalsLotusTotal(const std::string& bytes)
{
    // Labels and numbers are gathered by row first and joined after the loop, so the order of the
    // records within a row does not matter.
    std::map<int, std::string> labels;
    std::map<int, double> numbers;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        // Two bytes, the low one first. The casts to unsigned char keep a byte from 0x80 up from
        // being extended with its sign and spoiling the upper bits.
        const auto u16 = [&](size_t p) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[p])) |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[p + 1])) << 8;
        };
        const unsigned op = u16(at), length = u16(at + 2);
        const size_t data = at + 4;  // format, column, row, then the value
        // Moves on before the record is looked at, so a type that is not handled below is skipped
        // by its length.
        at = data + length;
        // One format byte and two column bytes come before the row. Records of fewer than five
        // bytes have no room for it and get -1.
        const int row = length >= 5 ? static_cast<int>(u16(data + 3)) : -1;
        // One byte lies between the row and the text, hence 6 and not 5; the text ends at a zero
        // byte.
        if (op == 0x0F) labels[row] = bytes.substr(data + 6, bytes.find('\0', data + 6) - (data + 6));
        // The value sits at any offset in the file, so its eight bytes are copied instead of read
        // through a double pointer.
        if (op == 0x0E) std::memcpy(&numbers[row], bytes.data() + data + 5, 8);
    }
    for (const auto& [row, text] : labels)
        if (text == "Grand total" && numbers.count(row)) return numbers[row];
    ADD_FAILURE() << "no total";
    return 0;
}

TEST_P(ReportExportTotalsTest, GrandTotalReadsBackAsTheDatabasesSum)
{
    const std::string device = GetParam();
    // The spreadsheet branches compare with this number, as their cells hold doubles; the other
    // branches compare the printed text with cents.
    const double exact = exportTotalsDouble(cents);
    if (device == "Portable Document Format (PDF)") {
        // "-layout" keeps what is printed side by side on one line, so the amount follows its
        // label; the closing "-" sends the text to standard output.
        const std::string text = qortest::RunTool("pdftotext", {"-layout", exportTo(device, "t.pdf"), "-"});
        EXPECT_EQ(exportTotalsAfterLabel(text, "(-?[0-9][0-9,]*\\.[0-9]{2})"), cents);
    } else if (device == "Text File") {
        const std::string text = qortest::readFile(exportTo(device, "t.txt"));
        EXPECT_EQ(exportTotalsAfterLabel(text, "(-?[0-9][0-9,]*\\.[0-9]{2})"), cents);
    } else if (device == "Rich Text (RTF)") {
        const std::string text = qortest::RunTool("unrtf", {"--text", exportTo(device, "t.rtf")});
        EXPECT_EQ(exportTotalsAfterLabel(text, "(-?[0-9][0-9,]*\\.[0-9]{2})"), cents);
    } else if (device == "HTML file" || device == "XHTML") {
        const std::string text = qortest::readFile(exportTo(device, "t.htm"));
        // The amount must fill the whole space between two tags, so sizes or positions inside a
        // tag cannot be taken for the total.
        EXPECT_EQ(exportTotalsAfterLabel(text, ">(-?[0-9][0-9,]*\\.[0-9]{2})<"), cents);
    } else if (device == "Comma Separated Values") {
        const std::string text = qortest::readFile(exportTo(device, "t.csv"));
        // The search starts three characters before the end to miss the line break that closes the
        // file. It finds the one before the last line, which begins two characters later.
        const size_t last = text.rfind("\r\n", text.size() - 3);
        ASSERT_NE(last, std::string::npos);
        std::string total = text.substr(last + 2);
        std::erase(total, '"'), std::erase(total, ','), std::erase(total, '\r'), std::erase(total, '\n');
        EXPECT_EQ(total, cents);
        // 10,002 detail lines and the line of the total make 10,003, which shows that no row was
        // lost and no page heading slipped in.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kExportTotalsRows + 3);
    } else if (device == "Excel File") {
        // Python's repr writes as many digits as it takes to read the same double back, so nothing
        // is lost on the way through text.
        const std::string value = qortest::RunTool(
            "/usr/bin/python3",
            {"-c",
             "import sys, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
             "for row in ws.iter_rows(values_only=True):\n"
             "  if 'Grand total' in row: print(repr([v for v in row if isinstance(v, float)][0]), end='')\n",
             exportTo(device, "t.xlsx")});
        EXPECT_EQ(exportTotalsDouble(value), exact) << value << " for " << cents;
    } else if (device == "Lotus 123 File") {
        const std::string csv = dir.file("wk1.csv");
        // The raw format writes the stored value of a cell and not its display, and with ";" as
        // separator a comma in an amount could not split it.
        qortest::RunTool("ssconvert", {"-T", "Gnumeric_stf:stf_assistant", "-O",
                                       "separator=; quoting-mode=never format=raw", exportTo(device, "t.wk1"), csv});
        const std::string text = qortest::readFile(csv);
        const size_t label = text.find("Grand total;");
        ASSERT_NE(label, std::string::npos);
        // The label is searched together with its separator, so the value begins right behind it
        // and runs to the next separator or line end.
        const size_t start = label + std::strlen("Grand total;");
        const std::string value = text.substr(start, text.find_first_of(";\r\n", start) - start);
        EXPECT_EQ(exportTotalsDouble(value), exact) << value << " for " << cents;
    } else if (device == "Quattro File") {
        // No reader of Quattro files is at hand: its records are read here.
        const double value = exportTotalsLotusTotal(qortest::readFile(exportTo(device, "t.wq1")));
        EXPECT_EQ(value, exact) << value << " for " << cents;
    } else {
        // A device added to the list below without a branch of its own fails here instead of
        // passing unchecked.
        FAIL() << device;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReadableDevice, ReportExportTotalsTest,
                         ::testing::Values("Portable Document Format (PDF)", "Comma Separated Values", "Text File",
                                           "Rich Text (RTF)", "HTML file", "XHTML", "Excel File", "Lotus 123 File",
                                           "Quattro File"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Names of gtest parameters may not hold blanks or brackets and must
                             // differ from each other, so only letters and digits stay: "Rich Text
                             // (RTF)" becomes "RichTextRTF".
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
