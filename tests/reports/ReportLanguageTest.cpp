// The report language: compile errors that name where they are, code that
// hides bands, rewrites texts and totals money, run-time errors that stop
// the report and leave the template as it was, one compile per load.
#include <gtest/gtest.h>

#include "QorReportLanguage.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"

using namespace qor::reports;

namespace {

// A small report over ppLines (NAME, AMOUNT) with code in its events.
std::string languageTestTemplate(const std::string& start, const std::string& detail, const std::string& getText,
                                 const std::string& calcKind = "DBCalc")
{
    auto lines = [](const std::string& code) {
        std::string out = "(\n";
        size_t s = 0;
        while (s <= code.size()) {
            size_t e = code.find('\n', s);
            if (e == std::string::npos) e = code.size();
            out += "      " + QuoteRtmText(code.substr(s, e - s)) + (e == code.size() ? ")" : "") + "\n";
            s = e + 1;
        }
        return out;
    };
    std::string t = "object ppReport: Report\n  ArchiveFileName = 'Language'\n  Tag = 1\n  DataPipeline = ppLines\n";
    if (!start.empty()) t += "  OnStartReport = " + lines(start);
    t += "  object Detail: DetailBand\n    Height = 6\n";
    if (!detail.empty()) t += "    BeforePrint = " + lines(detail);
    t += "    object txtName: DBText\n      DataField = 'NAME'\n      Width = 40\n      Height = 5\n    end\n";
    t += "    object lblRun: Label\n      Caption = 'x'\n      Left = 50\n      Width = 40\n      Height = 5\n";
    if (!getText.empty()) t += "      OnGetText = " + lines(getText);
    t += "    end\n  end\n  object Summary: SummaryBand\n    Height = 6\n";
    t += "    object calTotal: " + calcKind +
         "\n      DataField = 'AMOUNT'\n      Width = 30\n      Height = 5\n    end\n";
    t += "  end\nend\n";
    return t;
}

void languageTestFill(TQorReportPipelines& pipes)
{
    auto rows = std::make_shared<TQorReportRowSet>();
    rows->addField("NAME", ReportFieldType::Text);
    rows->addField("AMOUNT", ReportFieldType::Money);
    rows->appendRow({std::string("Adams"), qor::Money::parse("5.25")});
    rows->appendRow({std::string("Baker"), qor::Money::parse("12.50")});
    rows->appendRow({std::string("Clark"), qor::Money::parse("100.01")});
    pipes.add("ppLines", "Lines", rows);
}

std::vector<std::string> languageTestTexts(const std::shared_ptr<ReportDefinition>& def, TQorReportPipelines& pipes)
{
    std::vector<std::string> texts;
    TQorReportLayout layout(def, pipes);
    layout.run([&](const ReportPage& page) {
        for (const PageItem& it : page.items)
            if (it.kind == PageItem::Kind::Text) texts.push_back(it.text);
    });
    return texts;
}

TEST(ReportLanguageTest, CompileErrorsNameTemplateObjectLineAndColumn)
{
    struct Case {
        const char* detail;
        int line;  // template line of the error
        int column;
        const char* reason;
    };
    // BeforePrint opens on line 7; its code starts on line 8.
    const Case cases[] = {
        {"Detail.Visible := Missing", 8, 19, "Undeclared identifier: \"Missing\""},
        {"if True\nDetail.Visible := False", 9, 1, "\"THEN\" expected"},
        {"Detail.Colour := 1", 8, 8, "Unknown property \"Colour\""},
        {"Detail.Visible := 1 +", 8, 22, "Expression expected"},
        {"Trim('a', 'b')", 8, 1, "\"Trim\" takes 1 parameters"},
        {"Detail.Height := 3", 8, 15, "cannot be assigned"},
        {"Detail.Visible := 'open", 8, 19, "Unterminated string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        try {
            BuildReportDefinition(ParseRtm(languageTestTemplate("", c.detail, "")), "lang.rtm");
            ADD_FAILURE() << "compiled";
        } catch (const ERapCompileError& e) {
            EXPECT_EQ(e.fileName(), "lang.rtm");
            EXPECT_EQ(e.object(), "Detail.BeforePrint");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
    }
}

TEST(ReportLanguageTest, CodeHidesBandsRewritesTextsAndKeepsMoneyExact)
{
    // Running money total in the label; the detail hides small amounts;
    // a QORDBCalc skips the hidden line, a DBCalc does not.
    const std::string start = "var Running: currency; Shown: integer;\nRunning := 0; Shown := 0";
    const std::string detail =
        "Detail.Visible := Lines.AMOUNT >= 10.00;\n"
        "if Detail.Visible then begin Running := Running + Lines.AMOUNT * 1.1; "
        "Shown := Shown + 1 end";
    const std::string getText = "Text := Lines.NAME + ' ' + CurrToStr(Running) + ' #' + IntToStr(Shown)";
    for (const char* kind : {"DBCalc", "QORDBCalc"}) {
        SCOPED_TRACE(kind);
        auto def = BuildReportDefinition(ParseRtm(languageTestTemplate(start, detail, getText, kind)));
        TQorReportPipelines pipes;
        languageTestFill(pipes);
        const std::vector<std::string> texts = languageTestTexts(def, pipes);
        const std::string total = std::string(kind) == "QORDBCalc" ? "112.51" : "117.76";
        // 12.50 * 1.1 = 13.75; + 100.01 * 1.1 = 110.011 -> 123.761
        const std::vector<std::string> expected = {"Baker", "Baker 13.75 #1", "Clark", "Clark 123.76 #2", total};
        EXPECT_EQ(texts, expected);
        // A second run starts from the template as written.
        EXPECT_TRUE(def->detail->visible);
        EXPECT_EQ(languageTestTexts(def, pipes), expected);
    }
}

TEST(ReportLanguageTest, RuntimeErrorStopsTheReportWithItsPlaceAndRestoresTheTemplate)
{
    struct Case {
        const char* detail;
        const char* message;
    };
    const Case cases[] = {
        {"Detail.Visible := False; Detail.Visible := 10 div (Length(Lines.NAME) - 5) > 0", "Division by zero"},
        {"Detail.Visible := False; Detail.Visible := Lines.NAME", "Expected boolean but found string"},
        {"Detail.Visible := False; Detail.Visible := Nowhere.NAME = ''", "Undeclared identifier: \"Nowhere\""},
        {"Detail.Visible := False; Detail.Visible := Lines.MISSING = ''", "Field MISSING not found in Lines"},
        {"Detail.Visible := False; Detail.Visible := StrToInt(Lines.NAME) > 0", "'Adams' is not a valid integer"},
        // Arithmetic beyond the 64-bit range stops the report, never wraps round or ends the program.
        {"Detail.Visible := False; Detail.Visible := 9223372036854775807 + Length(Lines.NAME) > 0",
         "Arithmetic overflow"},
        {"Detail.Visible := False; Detail.Visible := 3037000500 * 3037000500 > 0", "Arithmetic overflow"},
        {"Detail.Visible := False; Detail.Visible := (0 - 9223372036854775807 - 1) div (0 - 1) > 0",
         "Arithmetic overflow"},
        {"Detail.Visible := False; Detail.Visible := -(0 - 9223372036854775807 - 1) > 0", "Arithmetic overflow"},
        {"Detail.Visible := False; Detail.Visible := 922337203685477.5807 + Lines.AMOUNT > 0", "Arithmetic overflow"},
        {"Detail.Visible := False; Detail.Visible := Lines.AMOUNT * 922337203685477.5807 > 0", "Arithmetic overflow"},
        {"Detail.Visible := False; Detail.Visible := 9223372036854775807 + 0.5 > 0", "Arithmetic overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        auto def = BuildReportDefinition(ParseRtm(languageTestTemplate("", c.detail, "")), "lang.rtm");
        TQorReportPipelines pipes;
        languageTestFill(pipes);
        try {
            languageTestTexts(def, pipes);
            ADD_FAILURE() << "ran";
        } catch (const ERapRuntimeError& e) {
            EXPECT_NE(e.message().find("lang.rtm, Detail.BeforePrint: "), std::string::npos) << e.message();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
        }
        EXPECT_TRUE(def->detail->visible);
    }
}

TEST(ReportLanguageTest, ArithmeticAtTheEdgesOfTheRangeGivesItsValue)
{
    struct Case {
        const char* getText;
        const char* text;
    };
    const Case cases[] = {
        {"Text := IntToStr((0 - 9223372036854775807 - 1) mod (0 - 1))", "0"},
        {"Text := IntToStr((0 - 9223372036854775807 - 1) div 2)", "-4611686018427387904"},
        {"Text := CurrToStr(-922337203685477.5807 - 0.0001 + 0.0001)", "-922337203685477.58"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.getText);
        auto def = BuildReportDefinition(ParseRtm(languageTestTemplate("", "", c.getText)), "lang.rtm");
        TQorReportPipelines pipes;
        languageTestFill(pipes);
        const std::vector<std::string> texts = languageTestTexts(def, pipes);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[1], c.text);
    }
}

TEST(ReportLanguageTest, CodeIsCompiledOncePerLoad)
{
    const RtmObject root = ParseRtm(languageTestTemplate("var N: integer;\nN := 1", "", "Text := IntToStr(N)"));
    const int before = RapCompileCount();
    auto def = BuildReportDefinition(root);
    EXPECT_EQ(RapCompileCount(), before + 1);
    TQorReportPipelines pipes;
    languageTestFill(pipes);
    languageTestTexts(def, pipes);
    languageTestTexts(def, pipes);
    EXPECT_EQ(RapCompileCount(), before + 1);
    // A template without code compiles nothing.
    BuildReportDefinition(ParseRtm(languageTestTemplate("", "", "")));
    EXPECT_EQ(RapCompileCount(), before + 1);
}

TEST(ReportLanguageTest, SignaturesReadParametersTypesAndResult)
{
    const RapSignature s = ParseRapSignature(
        "procedure SetLabelControlsVisible(var Report: TppReport; FColumntoStartAt: integer; OnePerPage: boolean);");
    EXPECT_FALSE(s.isFunction);
    ASSERT_EQ(s.parameters.size(), 3u);
    EXPECT_TRUE(s.parameters[0].byReference);
    EXPECT_EQ(s.parameters[0].type, RapType::Object);
    EXPECT_EQ(s.parameters[1].type, RapType::Integer);
    const RapSignature f = ParseRapSignature("function InputBox(const ACaption, APrompt, ADefault: string): string;");
    EXPECT_TRUE(f.isFunction);
    EXPECT_EQ(f.result, RapType::Text);
    ASSERT_EQ(f.parameters.size(), 3u);
    EXPECT_EQ(f.parameters[2].name, "ADefault");
    EXPECT_FALSE(f.parameters[2].byReference);
    EXPECT_THROW(ParseRapSignature("InputBox(x)"), qor::Exception);
}

}  // namespace
