// The template text format: parse, write, round trip and refusals.
#include <gtest/gtest.h>

#include "QorReportTemplates.h"
#include "QorRtmText.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Parses template text into a tree of objects, reads typed values from it and writes it back,
// expecting the same bytes. The sample below serves two tests: one parses it from memory, the
// other stores it in a file for the caption and tag readers. A table of malformed texts then pins
// the line and reason of each refusal.
const char* kRtmTextSample =
    "object ppReport: TppReport\r\n"
    "  ArchiveFileName = 'Clerk''s List'\r\n"
    "  Tag = 3\r\n"
    "  PaperName = 'Letter'\r\n"
    "  MarginLeft = 6.35\r\n"
    "  TwoPass = True\r\n"
    "  DataPipeline = ppFilters\r\n"
    "  object Detail: DetailBand\r\n"
    "    Height = -4.5\r\n"
    "    object memNotes: Memo\r\n"
    "      Lines = (\r\n"
    "        'first'\r\n"
    "        'it''s second')\r\n"
    "      Empty = ()\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

TEST(RtmTextTest, ParsesValuesAndWritesTheSameText)
{
    const RtmObject root = ParseRtm(kRtmTextSample, "sample.rtm");
    EXPECT_EQ(root.name, "ppReport");
    EXPECT_EQ(root.kind, "TppReport");
    // Keys are found whatever their case, and the doubled apostrophe in the file stands for a
    // single one in the value.
    EXPECT_EQ(root.text("archivefilename"), "Clerk's List");
    EXPECT_EQ(root.number("Tag"), 3);
    EXPECT_DOUBLE_EQ(root.number("MarginLeft"), 6.35);
    EXPECT_TRUE(root.flag("TwoPass"));
    // A bare word is kept as an identifier, apart from quoted text, so that the writer can put it
    // back without apostrophes.
    EXPECT_EQ(root.find("DataPipeline")->value.kind, RtmValue::Kind::Identifier);
    EXPECT_EQ(root.text("DataPipeline"), "ppFilters");
    const RtmObject& memo = root.children.at(0).children.at(0);
    // Lines count from 1 at the top of the text, and memNotes opens on the tenth.
    EXPECT_EQ(memo.line, 10);
    EXPECT_DOUBLE_EQ(root.children[0].number("Height"), -4.5);
    EXPECT_EQ(memo.lines("Lines"), (std::vector<std::string>{"first", "it's second"}));
    EXPECT_TRUE(memo.lines("Empty").empty());
    EXPECT_EQ(WriteRtm(root), kRtmTextSample);

    RtmObject built{"r", "TppReport", 0, {}, {}};
    built.set("Width", RtmValue::Number(215.9));
    // Negative zero must be written as 0, without its sign.
    built.set("Zero", RtmValue::Number(-0.0));
    built.set("Text", RtmValue::Text("a'b"));
    EXPECT_EQ(WriteRtm(built), "object r: TppReport\r\n  Width = 215.9\r\n  Zero = 0\r\n  Text = 'a''b'\r\nend\r\n");
    EXPECT_EQ(WriteRtm(ParseRtm(WriteRtm(built))), WriteRtm(built));
}

TEST(RtmTextTest, LineReadersAnswerForParsedTemplates)
{
    qortest::TempDir dir;
    const std::string path = dir.file("sample.rtm");
    qortest::writeFile(path, kRtmTextSample);
    EXPECT_EQ(ReportTemplateCaption(path, true), "Clerk's List");
    EXPECT_EQ(ReportTemplateTag(path), 3);
    // The apostrophe has to be doubled in the file, or the full parser would refuse the caption on
    // the next line.
    WriteReportTemplateCaption(path, "O'Brien & Co");
    EXPECT_EQ(LoadRtmFile(path).text("ArchiveFileName"), "O'Brien & Co");
}

TEST(RtmTextTest, RefusesBadTextWithFileLineAndReason)
{
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"", 1, "The template is empty"},
        {"report r\r\n", 1, "Expected \"object <Name>: <Kind>\""},
        {"object r: Report\r\n  Tag = 1\r\n", 1, "Missing \"end\" of object r"},
        {"object r: Report\r\n   Tag = 1\r\nend\r\n", 2, "Expected indentation of 2 blanks"},
        {"object r: Report\r\n  Caption = 'open\r\nend\r\n", 2, "Text without its closing apostrophe"},
        {"object r: Report\r\n  Caption = 'a' b\r\nend\r\n", 2, "Text after the closing apostrophe"},
        {"object r: Report\r\n  Tag 1\r\nend\r\n", 2, "Expected \"Key = value\""},
        {"object r: Report\r\n  Width = 1,5\r\nend\r\n", 2, "Invalid value \"1,5\""},
        {"object r: Report\r\n  Lines = (\r\n    'a'\r\n    b)\r\nend\r\n", 4, "Expected a quoted line of the list"},
        {"object r: Report\r\n  object b: Band\r\n  end\r\n end\r\n", 4, "\"end\" is not aligned with its object"},
        {"object r: Report\r\nend\r\nobject s: Report\r\n", 3, "Text after the end of the report"},
        {"object r-1: Report\r\nend\r\n", 1, "Invalid object name \"r-1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseRtm(c.text, "bad.rtm");
            // Unlike FAIL, this records the failure and lets the remaining cases run.
            ADD_FAILURE() << "parsed";
        } catch (const ERtmFormatError& e) {
            EXPECT_EQ(e.fileName(), "bad.rtm");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(std::string(e.what()), "bad.rtm(" + std::to_string(c.line) + "): " + c.reason);
        }
    }
}

}  // namespace
