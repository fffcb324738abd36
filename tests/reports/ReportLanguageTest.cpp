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
    // Writes code as a bracketed list of quoted texts, one for each line, beginning on the line
    // after the property. The loop runs while s <= size, so empty code or a closing line break
    // still gives a last text to carry the bracket.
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

// The three amounts add up to 117.76, or 112.51 without Adams. All names have five letters, which
// the cases that divide by Length(Lines.NAME) - 5 need to reach zero.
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

// Texts come in the order of the page: for a printed row the name and then the label, and the
// total at the end. Position 1 is therefore the label of the first row. A new layout is made for
// each call while the definition is shared, so a second call shows what the first left behind.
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
            // Reached only if the bad code was accepted; the failure is noted and the remaining
            // cases still run.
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
    // Adams with 5.25 is hidden, so neither the name nor the label of that row appears and both
    // counters skip it. The variables declared in the start event are shared with this event and
    // the label's.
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
        // QORDBCalc adds only the printed rows, 12.50 + 100.01, while DBCalc adds the hidden 5.25
        // as well.
        const std::string total = std::string(kind) == "QORDBCalc" ? "112.51" : "117.76";
        // 12.50 * 1.1 = 13.75; + 100.01 * 1.1 = 110.011 -> 123.761
        const std::vector<std::string> expected = {"Baker", "Baker 13.75 #1", "Clark", "Clark 123.76 #2", total};
        // The running total keeps its four decimals, 123.761, and only the label cuts it to
        // 123.76. Rounding at each step would go unnoticed in the first label, where 13.75 is
        // exact.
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
    // Each case first sets Visible to False and then fails. The check after the run thus proves
    // that the template was put back, not merely left alone. 3037000500 squared is
    // 9223372037000250000, just above the largest 64-bit integer, and the smallest integer divided
    // by -1 has no positive counterpart in the range.
    const Case cases[] = {
        {"Detail.Visible := False; Detail.Visible := 10 div (Length(Lines.NAME) - 5) > 0", "Division by zero"},
        {"Detail.Visible := False; Detail.Visible := Lines.NAME", "Expected boolean but found string"},
        {"Detail.Visible := False; Detail.Visible := Nowhere.NAME = ''", "Undeclared identifier: \"Nowhere\""},
        {"Detail.Visible := False; Detail.Visible := Lines.MISSING = ''", "Field MISSING not found in Lines"},
        {"Detail.Visible := False; Detail.Visible := StrToInt(Lines.NAME) > 0", "'Adams' is not a valid integer"},
        // Arithmetic beyond the 64-bit range stops the report, never wraps round or ends the program.
        {"Detail.Visible := False; Detail.Visible := 9223372036854775807 + Length(Lines.NAME) > 0",
         "Integer overflow"},
        {"Detail.Visible := False; Detail.Visible := 3037000500 * 3037000500 > 0", "Integer overflow"},
        {"Detail.Visible := False; Detail.Visible := (0 - 9223372036854775807 - 1) div (0 - 1) > 0",
         "Integer overflow"},
        {"Detail.Visible := False; Detail.Visible := -(0 - 9223372036854775807 - 1) > 0", "Integer overflow"},
        {"Detail.Visible := False; Detail.Visible := 922337203685477.5807 + Lines.AMOUNT > 0", "Currency overflow"},
        {"Detail.Visible := False; Detail.Visible := Lines.AMOUNT * 922337203685477.5807 > 0", "Currency overflow"},
        {"Detail.Visible := False; Detail.Visible := 9223372036854775807 + 0.5 > 0", "Currency overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // Loading has to succeed here: no pipelines are known at this point, so an unknown
        // pipeline or field can only show when the report runs.
        auto def = BuildReportDefinition(ParseRtm(languageTestTemplate("", c.detail, "")), "lang.rtm");
        TQorReportPipelines pipes;
        languageTestFill(pipes);
        try {
            languageTestTexts(def, pipes);
            ADD_FAILURE() << "ran";
        } catch (const ERapRuntimeError& e) {
            // The place in the message is the template's file name, then the object and its event.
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
    // The smallest integer modulo -1 is plainly 0, though the matching division overflows and a
    // processor may trap on both. The last case steps to the lowest currency amount,
    // -922337203685477.5808, and back again without an error.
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
        // Guards the access to position 1, the label of the first row.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[1], c.text);
    }
}

// Template code is a file anyone may edit and share: whatever its
// arithmetic does, the report stops with an error that names the line, and
// the program goes on.
TEST(ReportLanguageTest, HostileArithmeticGivesReportErrorsNeverASignal)
{
    struct Case {
        const char* code;    // the label's OnGetText
        // One field serves both outcomes: the exact text of the label if the code runs, or a part
        // of the error message if it does not.
        const char* result;  // the label's text, or the error's reason
        bool fails;
    };
    // Currency has four decimals within 64 bits and so ends at 922337203685477.5807. That is why
    // 922337203685478 + 0.0 fails though nothing is added: the integer alone is too large. The
    // lowest amount ends in 5808, so its negation fails as well.
    const Case cases[] = {
        {"Text := IntToStr((-9223372036854775807 - 1) div (0 - 1))", "Integer overflow", true},
        {"Text := IntToStr((-9223372036854775807 - 1) mod (0 - 1))", "0", false},
        {"Text := IntToStr(9223372036854775807 + 1)", "Integer overflow", true},
        {"Text := IntToStr(-9223372036854775807 - 2)", "Integer overflow", true},
        {"Text := IntToStr(4294967296 * 4294967296)", "Integer overflow", true},
        {"Text := IntToStr(-(-9223372036854775807 - 1))", "Integer overflow", true},
        {"Text := IntToStr(Length(Lines.NAME) div 0)", "Division by zero", true},
        {"Text := IntToStr(Length(Lines.NAME) mod 0)", "Division by zero", true},
        {"Text := CurrToStr(922337203685477.5807 + 0.0001)", "Currency overflow", true},
        {"Text := CurrToStr(-922337203685477.5807 - 0.0002)", "Currency overflow", true},
        {"Text := CurrToStr(-(-922337203685477.5807 - 0.0001))", "Currency overflow", true},
        {"Text := CurrToStr(922337203685477.00 * 2.0)", "Currency overflow", true},
        {"Text := CurrToStr(100000000000000 * 100000.0)", "Currency overflow", true},
        {"Text := CurrToStr(922337203685477.00 / 0.5)", "Currency overflow", true},
        {"Text := CurrToStr(Lines.AMOUNT / 0.0)", "Division by zero", true},
        {"Text := CurrToStr(Lines.AMOUNT / 0)", "Division by zero", true},
        {"Text := CurrToStr(922337203685478 + 0.0)", "Currency overflow", true},
        // The edges of the range print as themselves.
        {"Text := CurrToStr(922337203685477.5807 * 1.0)", "922337203685477.58", false},
        {"Text := CurrToStr(-922337203685477.5807 - 0.0001)", "-922337203685477.58", false},
        {"Text := FormatFloat('#,0.0000', -922337203685477.5807 - 0.0001)", "-922,337,203,685,477.5808", false},
        // An integer beyond the currency range still compares exactly.
        {"if 9223372036854775807 > 1.5 then Text := 'greater' else Text := 'not'", "greater", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string text = languageTestTemplate("", "", c.code);
        // The template line of the label's code.
        int line = 0, n = 1;
        // Goes from line start to line start with n as the line number and compares the whole
        // line, closing bracket included. The template must end in a line break: the last find
        // then leads to the end of the text, whereas finding nothing would wrap round to 0 and
        // start over.
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++n)
            if (text.compare(at, text.find('\n', at) - at, "      " + QuoteRtmText(c.code) + ")") == 0) line = n;
        // A zero would mean that the search missed the code, and the checks on the line number
        // below would blame the wrong thing.
        ASSERT_GT(line, 0);
        auto def = BuildReportDefinition(ParseRtm(text), "lang.rtm");
        TQorReportPipelines pipes;
        languageTestFill(pipes);
        try {
            const std::vector<std::string> texts = languageTestTexts(def, pipes);
            // Code that was meant to fail but ran is reported here, and code that failed though it
            // should run is reported in the handler, so neither outcome passes by mistake.
            EXPECT_FALSE(c.fails) << "ran";
            if (!c.fails) {
                ASSERT_GE(texts.size(), 2u);
                EXPECT_EQ(texts[1], c.result);
            }
        } catch (const ERapRuntimeError& e) {
            EXPECT_TRUE(c.fails) << e.message();
            EXPECT_NE(e.message().find("lang.rtm, lblRun.OnGetText: "), std::string::npos) << e.message();
            EXPECT_NE(e.message().find(c.result), std::string::npos) << e.message();
            EXPECT_EQ(e.line(), line);
            EXPECT_NE(e.message().find("(line " + std::to_string(line) + ", column "), std::string::npos)
                << e.message();
        }
    }
}

// Code so deeply nested that parsing or running it would exhaust the stack
// is refused when the template loads.
TEST(ReportLanguageTest, NestingBeyondAnyTemplatesIsACompileError)
{
    const int n = 100000;
    auto repeat = [](const std::string& part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += part;
        return out;
    };
    // Each case nests through another construct: brackets, prefix operators, calls, blocks and
    // conditions. The chain of "+ 1" has no nesting to see, but each addition takes the one before
    // as its operand and so can grow just as deep.
    const std::string cases[] = {
        "Text := IntToStr(" + repeat("(", n) + "1" + repeat(")", n) + ")",
        "Detail.Visible := " + repeat("not ", n) + "True",
        "Text := IntToStr(1" + repeat(" + 1", n) + ")",
        "Text := " + repeat("Trim(", n) + "'x'" + repeat(")", n),
        repeat("begin ", n) + "Text := ''" + repeat(" end", n),
        repeat("if True then ", n) + "Text := ''",
    };
    for (const std::string& code : cases) {
        // Only the start of the code goes into the trace, as the whole runs to hundreds of
        // thousands of characters.
        SCOPED_TRACE(code.substr(0, 40));
        try {
            BuildReportDefinition(ParseRtm(languageTestTemplate("", "", code)), "lang.rtm");
            ADD_FAILURE() << "compiled";
        } catch (const ERapCompileError& e) {
            EXPECT_NE(e.reason().find("nested too deeply"), std::string::npos) << e.reason();
        }
    }
    // A literal out of the currency range is refused too, not wrapped.
    EXPECT_THROW(BuildReportDefinition(ParseRtm(languageTestTemplate("", "", "Text := CurrToStr(9999999999999999.0)"))),
                 ERapCompileError);
    // Nesting a template really uses still compiles.
    BuildReportDefinition(ParseRtm(
        languageTestTemplate("", "", "Text := IntToStr(" + repeat("(", 40) + "1" + repeat(" + 1)", 40) + ")")));
}

TEST(ReportLanguageTest, CodeIsCompiledOncePerLoad)
{
    const RtmObject root = ParseRtm(languageTestTemplate("var N: integer;\nN := 1", "", "Text := IntToStr(N)"));
    // The counter is shared by the whole program, so only its growth says anything. It is read
    // after ParseRtm, which leaves the compile to the next step.
    const int before = RapCompileCount();
    auto def = BuildReportDefinition(root);
    // The template has code in two events, yet the count rises by one: it counts loads with code,
    // not pieces of code.
    EXPECT_EQ(RapCompileCount(), before + 1);
    TQorReportPipelines pipes;
    languageTestFill(pipes);
    languageTestTexts(def, pipes);
    languageTestTexts(def, pipes);
    // Two runs have passed since the load and neither compiled anything again.
    EXPECT_EQ(RapCompileCount(), before + 1);
    // A template without code compiles nothing.
    BuildReportDefinition(ParseRtm(languageTestTemplate("", "", "")));
    EXPECT_EQ(RapCompileCount(), before + 1);
}

TEST(ReportLanguageTest, SignaturesReadParametersTypesAndResult)
{
    // "var" makes a parameter go by reference, and a class type such as TppReport is read as an
    // object.
    const RapSignature s = ParseRapSignature(
        "procedure SetLabelControlsVisible(var Report: TppReport; FColumntoStartAt: integer; OnePerPage: boolean);");
    EXPECT_FALSE(s.isFunction);
    ASSERT_EQ(s.parameters.size(), 3u);
    EXPECT_TRUE(s.parameters[0].byReference);
    EXPECT_EQ(s.parameters[0].type, RapType::Object);
    EXPECT_EQ(s.parameters[1].type, RapType::Integer);
    // Three names before one type give three parameters of that type, and "const" does not count
    // as by reference.
    const RapSignature f = ParseRapSignature("function InputBox(const ACaption, APrompt, ADefault: string): string;");
    EXPECT_TRUE(f.isFunction);
    EXPECT_EQ(f.result, RapType::Text);
    ASSERT_EQ(f.parameters.size(), 3u);
    EXPECT_EQ(f.parameters[2].name, "ADefault");
    EXPECT_FALSE(f.parameters[2].byReference);
    // Without the word "procedure" or "function" in front the text is refused.
    EXPECT_THROW(ParseRapSignature("InputBox(x)"), qor::Exception);
}

}  // namespace
