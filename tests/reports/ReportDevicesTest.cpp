// Every file device of the print dialog, each read back by a reader of its
// own format: pdftotext, xmllint, unrtf, openpyxl and gnumeric's ssconvert.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <map>

#include "QorReportDevices.h"
#include "QorReportModel.h"
#include "ReportFixture.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Prints reports to files through the report devices and compares what comes back, read by outside
// tools or straight from the bytes, with literal expected values. Two fixtures drive the tests.
// The first prints one prepared report and varies only the device and the number of receipts,
// while the second keeps a row set that a test fills before it builds a template from text and
// prints it. Each print builds its own pipelines or layout, so one test can send the same data to
// several devices and compare the files. The free helpers split tool output into lines and
// assemble template text.
class ReportDevicesTest : public ::testing::Test {
protected:
    // Prints the fixture to the device; the file's name.
    std::string print(const std::string& device, const std::string& name, int receipts = 12)
    {
        TQorReportPipelines pipelines;
        qortest::FillReportFixture(pipelines, receipts);
        TQorReportLayout layout(LoadReportDefinition(qortest::ReportFixturePath()), pipelines);
        // A fixed print date in place of the clock keeps the printed output the same from run to
        // run, which the exact text comparisons rely on.
        layout.setPrintDateTime(qortest::ReportFixtureDate());
        const std::string file = dir.file(name);
        // The return value is checked as the page count: 12 receipts take 3 pages, and any other
        // number is expected to fit on one. A test that passes a new number needing more pages
        // fails here until this rule is extended. The check is an EXPECT, so the file name is
        // still returned and the caller's own checks run too.
        EXPECT_EQ(PrintReportToFile(layout, device, file), receipts == 12 ? 3 : 1);
        return file;
    }
    // GoogleTest builds a new fixture object for each test, so file names such as "r.xlsx" can be
    // used again in another test without meeting an older file.
    qortest::TempDir dir;
};

// Blank lines are kept, so an index into the result is a line position in the text, but a final
// line break adds no empty line: "a\r\n\r\nb\n" gives "a", "" and "b". Form feeds don't split, so
// one stays in the line where it stands.
std::vector<std::string> devicesTestLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line break runs to the end of the text; start then passes the size
        // and the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the carriage return of a CRLF ending, so device files and tool output compare
        // alike.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool devicesTestHas(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(ReportDevicesTest, TwelveDevicesInOrderWithTheirNamesExtensionsAndFilters)
{
    // Columns are class name, display name, extension and dialog filter. Rows are matched by
    // index, so a device that is moved in the list fails just as a changed one does.
    const std::vector<std::vector<std::string>> expected = {
        {"TQorRTFDevice", "Rich Text (RTF)", "RTF", "Rich Text (RTF)|*.RTF|All Files|*.*"},
        {"TQorReportTextFileDevice", "Text File", "TXT", "Text Files|*.TXT|All Files|*.*"},
        {"TQorXLSDevice", "Excel File", "XLSX", "Excel Files|*.XLSX|All Files|*.*"},
        {"TQorPDFDevice", "Portable Document Format (PDF)", "PDF",
         "Portable Document Format Files (PDF)|*.PDF|All Files|*.*"},
        {"TQorPRNDevice", "Printer File", "PRN", "Printer Files|*.PRN|All Files|*.*"},
        {"TQorTextFileDevice", "Comma Separated Values", "csv", "CSV Files|*.CSV|All Files|*.*"},
        {"TQorXHTMLDevice", "XHTML", "HTM", "XHTML Files|*.HTM|All Files|*.*"},
        {"TQorHTMLDevice", "HTML file", "HTM", "HTML Files|*.HTM|All Files|*.*"},
        {"TQorBMPGraphicDevice", "BMP Graphic file", "BMP", "BMP Files|*.BMP|JPEG Files|*.JPG"},
        {"TQorJPGGraphicDevice", "JPEG Graphic file", "JPG", "JPEG Files|*.JPG|BMP Files|*.BMP"},
        {"TQorWQ1Device", "Quattro File", "WQ1", "Quattro Files|*.WQ1|All Files|*.*"},
        {"TQorWK1Device", "Lotus 123 File", "WK1", "Lotus 123 Files|*.WK1|All Files|*.*"},
    };
    const auto& devices = ReportFileDevices();
    // Must be an ASSERT: the loop indexes expected by the number of devices, and a longer device
    // list would read past the table.
    ASSERT_EQ(devices.size(), expected.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(devices[i].className, expected[i][0]);
        EXPECT_EQ(devices[i].name, expected[i][1]);
        EXPECT_EQ(devices[i].extension, expected[i][2]);
        EXPECT_EQ(devices[i].filter, expected[i][3]);
        // Devices are created by their display name, the same string that print() is given, and
        // not by class name.
        EXPECT_NE(CreateReportDevice(devices[i].name), nullptr);
    }
    // An unknown name gives a null pointer, not an exception.
    EXPECT_EQ(CreateReportDevice("Archive"), nullptr);
    // Page 1 keeps the name as given, and later pages get their number before the extension. In
    // "/tmp.d/rep" the only dot belongs to the directory, so the number goes at the end.
    EXPECT_EQ(PageImageFileName("/tmp/rep.bmp", 1), "/tmp/rep.bmp");
    EXPECT_EQ(PageImageFileName("/tmp/rep.bmp", 12), "/tmp/rep12.bmp");
    EXPECT_EQ(PageImageFileName("/tmp.d/rep", 2), "/tmp.d/rep2");
}

TEST_F(ReportDevicesTest, PrinterFilePrintsWhatThePdfShows)
{
    const std::string pdf = print("Portable Document Format (PDF)", "r.pdf");
    const std::string prn = print("Printer File", "r.prn");
    const std::string pdfText = qortest::RunTool("pdftotext", {"-layout", pdf, "-"});
    // Without this check two empty extractions would be equal and the comparison below would pass
    // on nothing.
    EXPECT_TRUE(devicesTestHas(pdfText, "Grand total"));
    // pdftotext reads the printer file directly, so that file has to be a PDF as well, with the
    // same text in the same layout.
    EXPECT_EQ(qortest::RunTool("pdftotext", {"-layout", prn, "-"}), pdfText);
    std::map<std::string, std::string> info;
    for (const std::string& line : devicesTestLines(qortest::RunTool("pdfinfo", {pdf}))) {
        const size_t colon = line.find(':');
        // For a line without a colon, npos + 1 wraps to 0 and the search is still valid; the
        // condition below then skips the line. For "Pages:   3" the value starts at the first
        // character after the blanks, giving "3".
        const size_t value = line.find_first_not_of(' ', colon + 1);
        if (colon != std::string::npos && value != std::string::npos) info[line.substr(0, colon)] = line.substr(value);
    }
    EXPECT_EQ(info["Pages"], "3");
    // Letter paper, 8.5 by 11 inches, at 72 points to the inch.
    EXPECT_EQ(info["Page size"], "612 x 792 pts (letter)");
    // The title is compared only when one is set; with an empty title nothing is claimed about the
    // file's Title entry.
    if (!PdfDocumentTitle().empty()) {
        EXPECT_EQ(info["Title"], PdfDocumentTitle());
    }
}

TEST_F(ReportDevicesTest, CsvHoldsTheTextComponentsALinePerBand)
{
    const std::vector<std::string> lines = devicesTestLines(qortest::readFile(print(kCsvDeviceName, "r.csv")));
    // Three department headings, 12 receipts, three department totals and the grand total make 19
    // lines. It is an ASSERT because fixed indexes up to 18 follow.
    ASSERT_EQ(lines.size(), 3u + 12u + 3u + 1u);
    EXPECT_EQ(lines[0], "\"CLERK\"");
    EXPECT_EQ(lines[1], "\"1\",\"Payer 1 O'Neil\",\"10.25\"");
    EXPECT_EQ(lines[5], "\"101.50\"");
    EXPECT_EQ(lines[6], "\"PARKS\"");
    EXPECT_EQ(lines[16], "\"12\",\"Payer 12 O'Neil\",\"120.00\"");
    EXPECT_EQ(lines[17], "\"421.50\"");
    EXPECT_EQ(lines[18], "\"784.50\"");

    // A template without text components is refused by this device only.
    const char* plain =
        "object r: Report\r\n  object d: DetailBand\r\n    Height = 5\r\n    object l: Label\r\n"
        "      Caption = 'Hello'\r\n      Width = 20\r\n    end\r\n  end\r\nend\r\n";
    // The template names no data pipeline, so an empty set is enough to lay it out.
    TQorReportPipelines none;
    TQorReportLayout layout(BuildReportDefinition(ParseRtm(plain)), none);
    try {
        PrintReportToFile(layout, kCsvDeviceName, dir.file("plain.csv"));
        ADD_FAILURE() << "printed";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), "Report is not setup to print to a csv file.");
    }
    // A refused print must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("plain.csv")));
    // Prints the very layout that was just refused, which shows both that the template itself is
    // printable and that the refusal leaves the layout usable.
    PrintReportToFile(layout, "Text File", dir.file("plain.txt"));
    EXPECT_EQ(qortest::readFile(dir.file("plain.txt")), "\r\n   Hello\r\n");
}

TEST_F(ReportDevicesTest, CsvIsAllowedForATextComponentTwoSubReportsDown)
{
    // SaveToText is set only on the innermost label, so the answer can be true only if the search
    // goes down through both child reports.
    const char* nested =
        "object r: Report\r\n"
        "  object d: DetailBand\r\n"
        "    object s1: SubReport\r\n"
        "      object c1: ChildReport\r\n"
        "        object d1: DetailBand\r\n"
        "          object s2: SubReport\r\n"
        "            object c2: ChildReport\r\n"
        "              object d2: DetailBand\r\n"
        "                object l: Label\r\n"
        "                  SaveToText = True\r\n"
        "                end\r\n"
        "              end\r\n"
        "            end\r\n"
        "          end\r\n"
        "        end\r\n"
        "      end\r\n"
        "    end\r\n"
        "  end\r\n"
        "end\r\n";
    EXPECT_TRUE(TemplateCanPrintToCSV(*BuildReportDefinition(ParseRtm(nested))));
    // A report with no bands has nothing to save, so the answer is false and not an error.
    EXPECT_FALSE(TemplateCanPrintToCSV(*BuildReportDefinition(ParseRtm("object r: Report\r\nend\r\n"))));
}

TEST_F(ReportDevicesTest, TextFileIsACharacterGridPerPage)
{
    const std::string text = qortest::readFile(print("Text File", "r.txt"));
    // Form feeds stand between pages and not after the last one: three pages give two.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
    const std::vector<std::string> lines = devicesTestLines(text);
    // The whole line is compared, blanks included, because the column in which a text starts is
    // what this device has to get right.
    EXPECT_EQ(lines[3], "     Receipts by Department                                           03/14/2026");
    // The blank after the 1 keeps "Payer 10", "Payer 11" and "Payer 12" from matching.
    const auto payer =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return devicesTestHas(l, "Payer 1 "); });
    ASSERT_NE(payer, lines.end());
    EXPECT_EQ(*payer, "       1       Payer 1 O'Neil                                              10.25");
}

TEST_F(ReportDevicesTest, HtmlAndXhtmlHoldThePositionedText)
{
    const std::string xhtml = print("XHTML", "r.htm");
    // With --noout the file is parsed without being echoed, so this step is about well-formed XML
    // only.
    qortest::RunTool("xmllint", {"--noout", xhtml});
    // local-name() finds the div elements whether or not the document declares a namespace; a
    // plain //div finds none once a default namespace is declared.
    const std::string count =
        qortest::RunTool("xmllint", {"--xpath", "count(//*[local-name()='div'][@class='page'])", xhtml});
    EXPECT_EQ(count, "3\n");
    // The XPath literal is in double quotes because the name contains an apostrophe. The query
    // returns the style of the element whose own text is exactly this name, so the position
    // checked belongs to that text.
    const std::string payer = qortest::RunTool(
        "xmllint", {"--xpath", "string(//*[local-name()='div'][text()=\"Payer 12 O'Neil\"]/@style)", xhtml});
    EXPECT_TRUE(devicesTestHas(payer, "position: absolute; left: 38.70mm;")) << payer;
    // The HTML file is searched as plain text, as it need not parse as XML. Including "</div>"
    // and, for the amount, the ">" before it ties the match to the element's full text.
    const std::string html = qortest::readFile(print("HTML file", "r.html"));
    EXPECT_TRUE(devicesTestHas(html, ">Town of Millbrook - Clerk's Office</div>"));
    EXPECT_TRUE(devicesTestHas(html, ">784.50</div>"));
}

TEST_F(ReportDevicesTest, RichTextReadsBackWithUnrtf)
{
    const std::string text = qortest::RunTool("unrtf", {"--text", print("Rich Text (RTF)", "r.rtf")});
    // Each search starts where the previous part was found, so the parts must also come in reading
    // order, from the title to the last page's footer. A missing part stops the test, since npos
    // is no place to go on from.
    size_t at = 0;
    for (const char* part : {"Receipts by Department", "Town of Millbrook - Clerk's Office", "Payer 1 O'Neil", "10.25",
                             "Note line 70 of the permit", "Payer 12 O'Neil", "Grand total", "784.50", "Page 3 of 3"}) {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        at = found;
    }
}

TEST_F(ReportDevicesTest, PageImagesOnePerPage)
{
    for (const auto& [device, name] :
         {std::pair{"BMP Graphic file", "r.bmp"}, std::pair{"JPEG Graphic file", "r.jpg"}}) {
        SCOPED_TRACE(device);
        const std::string first = print(device, name);
        // The first file has the plain name and the others are numbered, so this looks for r.bmp,
        // r2.bmp and r3.bmp; the check after the loop makes sure that no fourth page was written.
        for (int page = 1; page <= 3; ++page) {
            const QImage image(QString::fromStdString(PageImageFileName(first, page)));
            ASSERT_FALSE(image.isNull());
            // 8.5 x 96 = 816 and 11 x 96 = 1056.
            EXPECT_EQ(image.size(), QSize(816, 1056));  // Letter at 96 dpi
        }
        EXPECT_FALSE(std::filesystem::exists(PageImageFileName(first, 4)));
    }
}

// The spreadsheet cells as "row,column,kind,value" lines: from the .xlsx by
// openpyxl, from the .WK1 by gnumeric.
TEST_F(ReportDevicesTest, SpreadsheetsHoldTheSameCellsWithNumbersAsNumbers)
{
    // Four receipts keep the report to one page, as print() checks.
    const std::string xlsx = print("Excel File", "r.xlsx", 4);
    // Each filled cell becomes one line with its Python type, which is how the test tells a number
    // (int, float) from text that merely looks like one (str). Empty cells are left out.
    const std::string cells = qortest::RunTool(
        "/usr/bin/python3", {"-c",
                             "import sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in ws.iter_rows():\n"
                             "  for c in row:\n"
                             "    if c.value is not None: print(c.row, c.column, type(c.value).__name__, c.value)\n",
                             xlsx});
    const std::vector<std::string> lines = devicesTestLines(cells);
    // Compares whole lines, so row, column, type and value must all agree.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("1 1 str Receipts by Department")) << cells;
    EXPECT_TRUE(has("4 2 int 1")) << cells;
    EXPECT_TRUE(has("4 3 str Payer 1 O'Neil")) << cells;
    EXPECT_TRUE(has("5 4 str FEE-1")) << cells;

    // Amounts are numbers, read back to the cent.
    const auto amount = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return devicesTestHas(l, " float 10.25") || devicesTestHas(l, " float 101.5");
    });
    EXPECT_NE(amount, lines.end()) << cells;

    // The .WK1 of the same report gives the same cells through ssconvert.
    const std::string wk1 = print("Lotus 123 File", "r.wk1", 4);
    const std::string csv = dir.file("wk1.csv");
    // Semicolons separate the fields because commas can occur in values, and quoting is off so
    // that a field is the bare value. This works only while no printed text contains a semicolon
    // or a line break.
    qortest::RunTool("ssconvert",
                     {"-T", "Gnumeric_stf:stf_assistant", "-O", "separator=; quoting-mode=never format=raw", wk1, csv});
    const std::vector<std::string> rows = devicesTestLines(qortest::readFile(csv));
    for (const std::string& line : lines) {
        // "row col type value..."
        const size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find(' ', b + 1);
        // For "4 3 str Payer 1 O'Neil" the blanks are at 1, 3 and 7, giving row 4, column 3 and
        // the value "Payer 1 O'Neil". Only the first three blanks separate, so blanks inside the
        // value survive.
        const int row = std::stoi(line.substr(0, a)), col = std::stoi(line.substr(a + 1, b - a - 1));
        const std::string value = line.substr(c + 1);
        // Rows and columns count from 1 and the vectors from 0. This check and the one on the
        // columns come before the indexing, so a sheet that is too small fails with the cell's
        // line and not by reading out of bounds.
        ASSERT_LE(static_cast<size_t>(row), rows.size()) << line;
        std::vector<std::string> fields;
        std::string field;
        // The added semicolon closes the last field: "a;;b" gives "a", "" and "b". Empty fields
        // are kept because the column number is used as an index.
        for (char ch : rows[static_cast<size_t>(row - 1)] + ";") {
            if (ch == ';')
                fields.push_back(field), field.clear();
            else
                field += ch;
        }
        ASSERT_LE(static_cast<size_t>(col), fields.size()) << line;
        EXPECT_EQ(fields[static_cast<size_t>(col - 1)], value) << line;
    }

    // Gnumeric reads no Quattro Pro for DOS files: the .WQ1 is the .WK1 with
    // Quattro's version in its first record.
    const std::string wq1 = qortest::readFile(print("Quattro File", "r.wq1", 4));
    std::string expected = qortest::readFile(wk1);
    // Only these two bytes may differ between the files; the rest must match byte for byte, so the
    // output must not vary between two prints of the same report.
    expected[4] = 0x20;
    expected[5] = 0x51;
    EXPECT_EQ(wq1, expected);
}

// A small report over ppRows (NAME, AMOUNT, NOTES) printed to a device.
class ReportDevicesRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests append to this same object after SetUp, so rows must be added before print()
        // is called. The order of the fields is the order of the values in appendRow; a test that
        // doesn't print NOTES gives only the first two.
        rows = std::make_shared<TQorReportRowSet>();
        rows->addField("NAME", ReportFieldType::Text);
        rows->addField("AMOUNT", ReportFieldType::Money);
        rows->addField("NOTES", ReportFieldType::Memo);
        // The templates refer to the rows by this name, in their DataPipeline line.
        pipelines.add("ppRows", "Rows", rows);
    }
    std::string print(const std::string& templateText, const std::string& device, const std::string& name)
    {
        // The definition and layout are built anew for each call, so two devices get the same
        // report from the same rows. Unlike the other fixture's print(), this one doesn't check
        // the page count, and exceptions pass through to the test.
        TQorReportLayout layout(BuildReportDefinition(ParseRtm(templateText), "rows.rtm"), pipelines);
        const std::string file = dir.file(name);
        PrintReportToFile(layout, device, file);
        return file;
    }
    // "row col type value" lines of an .xlsx, through openpyxl.
    static std::vector<std::string> xlsxCells(const std::string& file)
    {
        // repr() puts text in quotes and writes a line break as the two characters \n, so a cell
        // with several lines still takes one line of output and can be split safely.
        return devicesTestLines(qortest::RunTool(
            "/usr/bin/python3", {"-c",
                                 "import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "for row in ws.iter_rows():\n"
                                 "  for c in row:\n"
                                 "    if c.value is not None: print(c.row, c.column, type(c.value).__name__, "
                                 "repr(c.value))\n",
                                 file}));
    }
    // The rows of a .WK1 as ssconvert reads them, fields separated by ";".
    std::vector<std::string> wk1Rows(const std::string& file)
    {
        // The name is fixed, so a second call in a test overwrites the first export; the rows are
        // returned as a copy and stay valid.
        const std::string csv = dir.file("wk1.csv");
        qortest::RunTool("ssconvert", {"-T", "Gnumeric_stf:stf_assistant", "-O",
                                       "separator=; quoting-mode=never format=raw", file, csv});
        return devicesTestLines(qortest::readFile(csv));
    }

    qortest::TempDir dir;
    std::shared_ptr<TQorReportRowSet> rows;
    TQorReportPipelines pipelines;
};

std::string devicesTestRowsTemplate(const std::string& detailComponents, const std::string& summaryComponents = {})
{
    // The component strings are pasted in as they are, so each must be a complete object ending in
    // a line break. The test with columns edits this text by searching for "  DataPipeline" and
    // for the first "Height = 6", which must remain the detail band's.
    return "object ppReport: Report\r\n  ArchiveFileName = 'Rows'\r\n  Tag = 0\r\n  DataPipeline = ppRows\r\n"
           "  object Detail: DetailBand\r\n    Height = 6\r\n" +
           detailComponents + "  end\r\n  object Summary: SummaryBand\r\n    Height = 6\r\n" + summaryComponents +
           "  end\r\nend\r\n";
}

std::string devicesTestComponent(const std::string& name, const std::string& kind, int left, const std::string& more)
{
    // The extra property lines must bring their own CRLF. With a width of 28, components placed 30
    // apart don't overlap.
    return "    object " + name + ": " + kind + "\r\n      Left = " + std::to_string(left) +
           "\r\n      Width = 28\r\n      Height = 5\r\n" + more + "    end\r\n";
}

// The spreadsheet holds what the page prints: a zero amount switched to
// underscores, or a text that code changed, is text; a text that still
// reads as its number, and every untouched amount, is that number.
TEST_F(ReportDevicesRecordsTest, SpreadsheetsWriteWhatThePagePrints)
{
    // The five positions from 0 to 120 become sheet columns 1 to 5. Inside a template string a
    // doubled quote stands for one quote, so the txtCredit handler reads: Text := Text + ' CR'.
    const std::string detail =
        devicesTestComponent("txtName", "DBText", 0, "      DataField = 'NAME'\r\n") +
        devicesTestComponent("txtPlain", "QORDBText", 30, "      DataField = 'AMOUNT'\r\n") +
        devicesTestComponent("txtUnderscore", "QORDBText", 60,
                             "      DataField = 'AMOUNT'\r\n      SwitchtoUnderscore = True\r\n      Tag = 8\r\n") +
        devicesTestComponent("txtCredit", "DBText", 90,
                             "      DataField = 'AMOUNT'\r\n      OnGetText = (\r\n"
                             "        'Text := Text + '' CR''')\r\n") +
        devicesTestComponent("txtDollar", "DBText", 120,
                             "      DataField = 'AMOUNT'\r\n      DisplayFormat = '#,0.00'\r\n"
                             "      OnGetText = (\r\n        'Text := ''$'' + Text')\r\n");
    // Placed at 30 and 60, under txtPlain and txtUnderscore, so the summary's cells land in
    // columns 2 and 3 of the row after the details.
    const std::string summary =
        devicesTestComponent("calcSum", "DBCalc", 30, "      DataField = 'AMOUNT'\r\n") +
        devicesTestComponent("calcNa", "DBCalc", 60,
                             "      DataField = 'AMOUNT'\r\n      OnGetText = (\r\n        'Text := ''n/a''')\r\n");
    rows->appendRow({std::string("Zero"), qor::Money{}});
    rows->appendRow({std::string("Some"), qor::Money::parse("1234.5")});
    const std::string text = devicesTestRowsTemplate(detail, summary);

    const std::vector<std::string> cells = xlsxCells(print(text, "Excel File", "r.xlsx"));
    // In the second record the underscore field prints its amount and stays a number, "1,234.50
    // CR" is text, and the amount with a dollar sign in front still reads as 1234.5. In the first
    // record the same fields give underscores, "0.00 CR" and 0. The sum is 0 + 1234.50, and
    // openpyxl returns a whole number as int.
    const std::vector<std::string> expected = {
        "1 1 str 'Zero'",   "1 2 int 0",        "1 3 str '________'", "1 4 str '0.00 CR'",     "1 5 int 0",
        "2 1 str 'Some'",   "2 2 float 1234.5", "2 3 float 1234.5",   "2 4 str '1,234.50 CR'", "2 5 float 1234.5",
        "3 2 float 1234.5", "3 3 str 'n/a'",
    };
    EXPECT_EQ(cells, expected);

    // The .WK1 of the same report: labels and numbers in the same places.
    const std::vector<std::string> wk1 = wk1Rows(print(text, "Lotus 123 File", "r.wk1"));
    // ssconvert fills rows up to the width of the sheet: the summary row has an empty first field
    // and two empty ones at the end, five in all.
    const std::vector<std::string> wk1Expected = {"Zero;0;________;0.00 CR;0", "Some;1234.5;1234.5;1,234.50 CR;1234.5",
                                                  ";1234.5;n/a;;"};
    EXPECT_EQ(wk1, wk1Expected);
}

// A memo is one field: in the CSV (its lines joined by line breaks inside
// the quotes, also across a page break) and in the spreadsheets (one
// cell); an empty memo still holds its place.
TEST_F(ReportDevicesRecordsTest, MemoIsOneFieldInTheRecordDevices)
{
    const std::string detail =
        devicesTestComponent("txtName", "DBText", 0, "      DataField = 'NAME'\r\n      SaveToText = True\r\n") +
        "    object memNotes: DBMemo\r\n      DataField = 'NOTES'\r\n      Left = 30\r\n      Width = 40\r\n"
        "      Height = 5\r\n      Stretch = True\r\n      SaveToText = True\r\n    end\r\n" +
        devicesTestComponent("txtAmount", "DBText", 120,
                             "      DataField = 'AMOUNT'\r\n      DisplayFormat = '#,0.00'\r\n"
                             "      SaveToText = True\r\n");
    std::string longNote;
    // CRLF stands between the lines only, not before the first or after the last, so the checks
    // below can compare both ends of the memo exactly. Eighty lines are enough to carry it over a
    // page break.
    for (int n = 1; n <= 80; ++n) longNote += (n > 1 ? "\r\n" : "") + std::string("Permit note ") + std::to_string(n);
    rows->appendRow({std::string("Adams"), qor::Money::parse("5.25"),
                     std::string("A note long enough to wrap over more than one line of the memo")});
    rows->appendRow({std::string("Baker"), qor::Money::parse("12.50"), std::string()});
    rows->appendRow({std::string("Clark"), qor::Money::parse("100.01"), longNote});  // crosses a page
    rows->appendRow({std::string("Davis"), qor::Money::parse("7.00"), std::string("short")});
    const std::string text = devicesTestRowsTemplate(detail);

    const std::string csv = qortest::readFile(print(text, kCsvDeviceName, "r.csv"));
    // Records as a CSV reader sees them: line breaks inside quotes belong
    // to the field.
    std::vector<std::vector<std::string>> records(1);
    // Both variables live across the loop: inside quotes, commas and line breaks are added to the
    // field, outside they end it.
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote character; the extra step
            // skips its second half. A single quote closes the field.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
                field += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(field), field.clear();
        } else if (c == '\n') {
            records.back().push_back(field), field.clear();
            records.emplace_back();
        } else if (c != '\r') {
            // Outside quotes a carriage return is dropped, so CRLF ends a record just as a bare
            // line feed does.
            field += c;
        }
    }
    // The line break that ends the last record has already opened an empty one, which is removed
    // here. A file without that final break would lose its last record and fail the count below.
    records.pop_back();
    ASSERT_EQ(records.size(), 4u) << csv;
    for (const auto& r : records) EXPECT_EQ(r.size(), 3u) << r[0];
    EXPECT_EQ(records[0][0], "Adams");
    EXPECT_NE(records[0][1].find("\r\n"), std::string::npos) << records[0][1];
    std::string joined = records[0][1];
    // Turns each CRLF into one blank: the carriage return becomes the blank and the line feed is
    // erased. The result equals the original note only if wrapping replaced exactly one blank by
    // each break.
    std::replace(joined.begin(), joined.end(), '\r', ' ');
    std::erase(joined, '\n');
    EXPECT_EQ(joined, "A note long enough to wrap over more than one line of the memo");
    EXPECT_EQ(records[0][2], "5.25");
    // The empty memo keeps its field, so the amount stays third and doesn't slide into second
    // place.
    EXPECT_EQ(records[1], (std::vector<std::string>{"Baker", "", "12.50"}));
    EXPECT_EQ(records[2][0], "Clark");
    // Fifteen characters are "Permit note 1" and its line break, which shows that the break
    // follows directly. The sixteen at the end, a break and "Permit note 80", show that nothing
    // comes after the last line.
    EXPECT_EQ(records[2][1].substr(0, 15), "Permit note 1\r\n");
    EXPECT_EQ(records[2][1].substr(records[2][1].size() - 16), "\r\nPermit note 80");
    EXPECT_EQ(records[2][2], "100.01");
    EXPECT_EQ(records[3], (std::vector<std::string>{"Davis", "short", "7.00"}));

    // The spreadsheet: one cell for the memo, in the row of its record.
    const std::vector<std::string> cells = xlsxCells(print(text, "Excel File", "r.xlsx"));
    // Returns what follows the prefix, or an empty string if no cell matches. The prefix includes
    // the type, so a number stored as text counts as not found.
    const auto cell = [&](const std::string& prefix) {
        const auto it =
            std::find_if(cells.begin(), cells.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        return it == cells.end() ? std::string() : it->substr(prefix.size());
    };
    // The search is for a backslash and an n, as repr() writes a line break.
    EXPECT_NE(cell("1 2 str ").find("\\n"), std::string::npos) << cell("1 2 str ");
    EXPECT_EQ(cell("3 2 str ").substr(0, 31), "'Permit note 1\\nPermit note 2\\n");
    // The closing quote shows that the memo's text ends here, so the part printed after the page
    // break is in the same cell.
    EXPECT_NE(cell("3 2 str ").find("\\nPermit note 80'"), std::string::npos);
    EXPECT_EQ(cell("3 3 float "), "100.01");
    EXPECT_EQ(cell("4 1 str "), "'Davis'");
}

// Labels of a .WK1 are written in the code page its version declares
// (code page 850): accented names read back as they print; a character the
// code page cannot hold becomes "?".
TEST_F(ReportDevicesRecordsTest, Wk1LabelsReadBackAsWritten)
{
    // The rows hold one byte per character, while the expected text is UTF-8 as ssconvert writes
    // it: \xFC comes back as \xC3\xBC. A hex escape in C++ takes in all hex digits that follow, so
    // a letter from a to f straight after one would need a split literal.
    rows->appendRow({std::string("M\xFCller"), qor::Money::parse("1")});
    rows->appendRow({std::string("Caf\xE9"), qor::Money::parse("2")});
    rows->appendRow({std::string("\x80 5 \x93quoted\x94"), qor::Money::parse("3")});
    const std::string text =
        devicesTestRowsTemplate(devicesTestComponent("txtName", "DBText", 0, "      DataField = 'NAME'\r\n"));
    const std::vector<std::string> wk1 = wk1Rows(print(text, "Lotus 123 File", "r.wk1"));
    EXPECT_EQ(wk1, (std::vector<std::string>{"M\xC3\xBCller", "Caf\xC3\xA9", "? 5 ?quoted?"}));
}

// A sheet its format cannot hold is refused whole, with the reason, and no
// file is left: a .WK1 holds 65,536 rows, and an Excel cell 32,767
// characters.
TEST_F(ReportDevicesRecordsTest, ASheetTheFormatCannotHoldIsRefused)
{
    const std::string text =
        devicesTestRowsTemplate(devicesTestComponent("txtName", "DBText", 0, "      DataField = 'NAME'\r\n"));
    // 40,000 characters, above the limit of 32,767 for one cell.
    rows->appendRow({std::string(40000, 'x'), qor::Money::parse("1")});
    const std::string xlsx = dir.file("long.xlsx");
    try {
        print(text, "Excel File", "long.xlsx");
        ADD_FAILURE() << "a 40,000-character cell was written";
    } catch (const qor::EInOutError& e) {
        // The message must name the full path and the limit, so the user learns which file failed
        // and why.
        EXPECT_NE(std::string(e.what()).find("Cannot write file \"" + xlsx + "\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("32,767"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(xlsx));

    // The loop adds 65,536 rows to the long one already there, 65,537 in all: one more than the
    // format holds.
    for (int i = 1; i < 65537; ++i)
        rows->appendRow({std::string("Payer ") + std::to_string(i), qor::Money::parse("1")});
    const std::string wk1 = dir.file("many.wk1");
    try {
        print(text, "Lotus 123 File", "many.wk1");
        ADD_FAILURE() << "65,537 rows were written";
    } catch (const qor::Exception& e) {
        // The message counts one column because the template has a single text component, and it
        // uses the singular for it.
        EXPECT_EQ(std::string(e.what()),
                  "The report needs 65537 rows and 1 column, and a Lotus 1-2-3 file holds at most 65536 rows and "
                  "256 columns.  Nothing was written to \"" +
                      wk1 + "\".");
    }
    EXPECT_FALSE(std::filesystem::exists(wk1));
}

// Detail bands in columns: the band that moves to the next column is a
// record of its own, not joined to the one after it.
TEST_F(ReportDevicesRecordsTest, CsvHasALinePerRecordOfAReportInColumns)
{
    std::string text = devicesTestRowsTemplate(
        devicesTestComponent("txtName", "DBText", 0, "      DataField = 'NAME'\r\n      SaveToText = True\r\n"));
    // Set on the report itself, ahead of its DataPipeline line.
    text.insert(text.find("  DataPipeline"), "  Columns = 2\r\n");
    // Replaces the 10 characters of the first "Height = 6", which is the detail band's; the
    // summary band keeps its height. Taller bands fill a column sooner, so the 60 records move to
    // a next column along the way.
    text.replace(text.find("Height = 6"), 10, "Height = 10");
    std::string expected;
    for (int n = 1; n <= 60; ++n) {
        rows->appendRow({"Name " + std::to_string(n), qor::Money::fromUnits(n)});
        expected += "\"Name " + std::to_string(n) + "\"\r\n";
    }
    // The whole file is compared, so a record joined to its neighbour, dropped or out of order at
    // a column change fails the test.
    EXPECT_EQ(qortest::readFile(print(text, kCsvDeviceName, "r.csv")), expected);
}

}  // namespace
