// Feeds arbitrary bytes to the report language: the signature reader of
// the functions templates may call, the compiler of a template's events,
// and runs of the compiled code over a small fixed data set. A signature
// reads as a name and typed parameters that written out again read the
// same; a function of any signature that reads can be called by code that
// compiles against it; code compiles or is refused with the template, the
// object and event and a place inside it; a report whose code compiles
// lays out, or stops with a report error, the same way twice and leaves
// its definition as the template wrote it.
//
// Input: a signature, a NUL byte, then the code of the report's start, the
// detail band's BeforePrint and a label's OnGetText, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzQt.h"
#include "FuzzScratch.h"
#include "QorExceptions.h"
#include "QorRapFunctions.h"
#include "QorReportLanguage.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"
#include "QorRtmText.h"
#include "QorText.h"

namespace {

using fuzzscratch::require;
using namespace qor::reports;

const fuzzscratch::Folder& rapScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

std::vector<std::string> rapFields(std::string_view bytes, size_t count)
{
    std::vector<std::string> fields;
    while (fields.size() + 1 < count) {
        const size_t nul = bytes.find('\0');
        if (nul == std::string_view::npos) break;
        fields.emplace_back(bytes.substr(0, nul));
        bytes.remove_prefix(nul + 1);
    }
    fields.emplace_back(bytes);
    fields.resize(count);
    return fields;
}

const char* rapTypeText(RapType type)
{
    switch (type) {
        case RapType::Text:
            return "string";
        case RapType::Integer:
            return "integer";
        case RapType::Money:
            return "currency";
        case RapType::Boolean:
            return "boolean";
        case RapType::Date:
            return "TDateTime";
        case RapType::Object:
            return "TppReport";
        case RapType::Any:
            break;
    }
    return "variant";
}

std::string rapSignatureText(const RapSignature& sig)
{
    std::string text = (sig.isFunction ? "function " : "procedure ") + sig.name + "(";
    for (size_t i = 0; i < sig.parameters.size(); ++i) {
        const RapParameter& p = sig.parameters[i];
        text += (i ? "; " : "") + std::string(p.byReference ? "var " : "const ") + p.name + ": " + rapTypeText(p.type);
    }
    text += ")";
    if (sig.isFunction) text += std::string(": ") + rapTypeText(sig.result);
    return text + ";";
}

bool rapSameSignature(const RapSignature& a, const RapSignature& b)
{
    if (a.name != b.name || a.isFunction != b.isFunction || a.result != b.result ||
        a.parameters.size() != b.parameters.size())
        return false;
    for (size_t i = 0; i < a.parameters.size(); ++i)
        if (a.parameters[i].name != b.parameters[i].name || a.parameters[i].type != b.parameters[i].type ||
            a.parameters[i].byReference != b.parameters[i].byReference)
            return false;
    return true;
}

RapValue rapSample(RapType type)
{
    switch (type) {
        case RapType::Text:
            return std::string("fuzz");
        case RapType::Integer:
            return int64_t{7};
        case RapType::Money:
            return qor::Money::parse("1.25");
        case RapType::Boolean:
            return true;
        case RapType::Date:
            return qor::DateTime(46000.0);
        case RapType::Object:
        case RapType::Any:
            break;
    }
    return {};
}

// A function of the signature the input gives: it writes a value of its
// type into every var parameter and answers one of its result type.
class RapFuzzFunction : public TQorRapFunction {
public:
    explicit RapFuzzFunction(RapSignature sig, std::string text) : sig_(std::move(sig)), text_(std::move(text)) {}
    std::string Signature() const override { return text_; }
    std::string Category() const override { return "Fuzz"; }
    void ExecuteFunction(TQorRapCall& call) override
    {
        require(call.values.size() == sig_.parameters.size() + (sig_.isFunction ? 1 : 0));
        for (size_t i = 0; i < sig_.parameters.size(); ++i)
            if (sig_.parameters[i].byReference && sig_.parameters[i].type != RapType::Object &&
                sig_.parameters[i].type != RapType::Any)
                call.values[i] = rapSample(sig_.parameters[i].type);
        if (sig_.isFunction && sig_.result != RapType::Object) call.values.back() = rapSample(sig_.result);
    }

private:
    RapSignature sig_;
    std::string text_;
};

std::string rapCodeList(const std::string& code)
{
    std::string out = "(\n";
    size_t s = 0;
    while (s <= code.size()) {
        size_t e = code.find('\n', s);
        if (e == std::string::npos) e = code.size();
        out += "      " + QuoteRtmText(code.substr(s, e - s)) + (e == code.size() ? ")" : "") + "\n";
        s = e + 1;
    }
    return out;
}

// A small report over ppLines (NAME, AMOUNT, PAID, COUNT) with the code in
// its events.
std::string rapTemplate(const std::string& start, const std::string& detail, const std::string& getText)
{
    std::string t = "object ppReport: Report\n  ArchiveFileName = 'Language'\n  Tag = 1\n  DataPipeline = ppLines\n";
    if (!start.empty()) t += "  OnStartReport = " + rapCodeList(start);
    t += "  object Detail: DetailBand\n    Height = 6\n";
    if (!detail.empty()) t += "    BeforePrint = " + rapCodeList(detail);
    t += "    object txtName: DBText\n      DataField = 'NAME'\n      Width = 40\n      Height = 5\n    end\n";
    t += "    object lblRun: Label\n      Caption = 'x'\n      Left = 50\n      Width = 40\n      Height = 5\n";
    if (!getText.empty()) t += "      OnGetText = " + rapCodeList(getText);
    t += "    end\n  end\n  object Summary: SummaryBand\n    Height = 6\n";
    t += "    object calTotal: QORDBCalc\n      DataField = 'AMOUNT'\n      Width = 30\n      Height = 5\n    end\n";
    t += "  end\nend\n";
    return t;
}

std::vector<std::string> rapLayOut(const std::shared_ptr<ReportDefinition>& def)
{
    TQorReportPipelines pipes;
    auto rows = std::make_shared<TQorReportRowSet>();
    rows->addField("NAME", ReportFieldType::Text);
    rows->addField("AMOUNT", ReportFieldType::Money);
    rows->addField("PAID", ReportFieldType::Date);
    rows->addField("COUNT", ReportFieldType::Integer);
    rows->appendRow({std::string("Adams"), qor::Money::parse("5.25"), qor::DateTime(46000.0), int64_t{3}});
    rows->appendRow({std::string("Baker"), qor::Money::parse("12.50"), qor::DateTime(46001.0), int64_t{-9}});
    rows->appendRow({std::string("Clark"), qor::Money::parse("-100.01"), ReportValue{}, ReportValue{}});
    pipes.add("ppLines", "Lines", rows);
    TQorReportLayout layout(def, pipes);
    layout.setPrintDateTime(qor::DateTime(46000.5));
    std::vector<std::string> texts;
    try {
        layout.run([&](const ReportPage& page) {
            for (const PageItem& it : page.items)
                if (it.kind == PageItem::Kind::Text) texts.push_back(it.text);
        });
    } catch (const ERapRuntimeError& e) {
        texts.push_back(std::string("error: ") + e.what());
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzqt::ensureApplication(rapScratch().file("cache/x"));
    ::setenv("XDG_CONFIG_HOME", rapScratch().file("home/x").c_str(), 1);
    ::setenv("XDG_DATA_HOME", rapScratch().file("data/x").c_str(), 1);
    RegisterQorRoutines();
    SetStartingLabelDialog([](int, int, int& row, int& column) {
        row = 1;
        column = 1;
        return true;
    });
    SetReportLetterDialog([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> f = rapFields(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    std::string registered;
    try {
        const RapSignature sig = ParseRapSignature(f[0]);
        require(!sig.name.empty());
        const std::string text = rapSignatureText(sig);
        require(rapSameSignature(ParseRapSignature(text), sig));
        if (!FindRapFunction(sig.name)) {
            registered = sig.name;
            RegisterRapFunction(sig.name, [sig, text] { return std::make_unique<RapFuzzFunction>(sig, text); });
        }
    } catch (const qor::Exception& e) {
        require(fuzzscratch::documentedRefusal<qor::Exception>(
            e, {"Not a signature: ", "A function needs a result type: "}));
    }
    struct Unregister {
        const std::string& name;
        ~Unregister()
        {
            if (!name.empty()) UnregisterRapFunction(name);
        }
    } unregister{registered};

    const std::string text = rapTemplate(f[1], f[2], f[3]);
    const RtmObject root = ParseRtm(text, "rap.rtm");
    std::shared_ptr<ReportDefinition> def;
    try {
        def = BuildReportDefinition(root, "rap.rtm");
    } catch (const ERapCompileError& e) {
        require(e.fileName() == "rap.rtm" && e.line() >= 1 && e.column() >= 1);
        require(e.object() == "ppReport.OnStartReport" || e.object() == "Detail.BeforePrint" ||
                e.object() == "lblRun.OnGetText");
        return 0;
    }
    const std::string code = qor::UpperAscii(f[1] + f[2] + f[3]);
    // Code that asks for millions of detail bands a record only repeats itself.
    if (code.find("BANDSPERRECORD") != std::string::npos) return 0;
    const std::vector<std::string> first = rapLayOut(def);
    require(def->detail->visible && def->detail->components[1].caption == "x" && def->bandsPerRecord == 1);
    require(rapLayOut(def) == first);
    return 0;
}
