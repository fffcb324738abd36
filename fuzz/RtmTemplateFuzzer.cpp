// Feeds arbitrary bytes to the report template reader: the text format's
// parser and writer, the template's definition in the engine's terms (with
// its code compiled) as a template file loads, and the layout of what loads
// over a small fixed data set. A template that does not read is refused
// with the file and a line of it; one that reads writes out as text that
// reads back as the same template; a definition that builds has room on
// its paper and no negative sizes, and lays out into pages (or stops with
// a report error) the same way twice.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzQt.h"
#include "FuzzScratch.h"
#include "QorExceptions.h"
#include "QorReportLanguage.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"
#include "QorRtmText.h"
#include "QorText.h"

namespace {

using fuzzscratch::require;
using namespace qor::reports;

const fuzzscratch::Folder& rtmScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

bool rtmSameValue(const RtmValue& a, const RtmValue& b)
{
    return a.kind == b.kind && a.text == b.text && a.lines == b.lines;
}

bool rtmSameObject(const RtmObject& a, const RtmObject& b)
{
    if (a.name != b.name || a.kind != b.kind || a.properties.size() != b.properties.size() ||
        a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.properties.size(); ++i)
        if (a.properties[i].key != b.properties[i].key || !rtmSameValue(a.properties[i].value, b.properties[i].value))
            return false;
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!rtmSameObject(a.children[i], b.children[i])) return false;
    return true;
}

int rtmLineCount(std::string_view text)
{
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

void rtmFillData(TQorReportPipelines& pipes)
{
    auto rows = std::make_shared<TQorReportRowSet>();
    rows->addField("NAME", ReportFieldType::Text);
    rows->addField("AMOUNT", ReportFieldType::Money);
    rows->addField("PAID", ReportFieldType::Date);
    rows->addField("COUNT", ReportFieldType::Integer);
    rows->addField("NOTE", ReportFieldType::Memo);
    rows->addField("OK", ReportFieldType::Boolean);
    rows->addField("RATE", ReportFieldType::Float);
    rows->appendRow({std::string("Adams"), qor::Money::parse("5.25"), qor::DateTime(46000.0), int64_t{1},
                     std::string("first line\r\nsecond line"), true, 0.5});
    rows->appendRow({std::string("Baker"), qor::Money::parse("-12.50"), qor::DateTime(46001.25), int64_t{-2},
                     std::string(), false, -1.25});
    rows->appendRow({std::string("Baker"), qor::Money::parse("100.01"), ReportValue{}, ReportValue{},
                     ReportValue{}, ReportValue{}, ReportValue{}});
    pipes.add("ppLines", "Lines", rows);
    auto detail = std::make_shared<TQorReportRowSet>();
    detail->addField("NAME", ReportFieldType::Text);
    detail->addField("LINE", ReportFieldType::Text);
    detail->appendRow({std::string("Adams"), std::string("A1")});
    detail->appendRow({std::string("Baker"), std::string("B1")});
    detail->appendRow({std::string("Baker"), std::string("B2")});
    pipes.add("ppDetail", "Detail", detail);
}

// Every text of every page, in order; the error that stopped the run last.
std::vector<std::string> rtmLayOut(const std::shared_ptr<ReportDefinition>& def)
{
    TQorReportPipelines pipes;
    rtmFillData(pipes);
    TQorReportLayout layout(def, pipes);
    layout.setPrintDateTime(qor::DateTime(46000.5));
    std::vector<std::string> texts;
    try {
        const int pages = layout.run([&](const ReportPage& page) {
            require(page.number >= 1);
            for (const PageItem& it : page.items)
                if (it.kind == PageItem::Kind::Text) texts.push_back(it.text);
        });
        require(pages >= 1);
    } catch (const ERapRuntimeError& e) {
        texts.push_back(std::string("error: ") + e.what());
    } catch (const qor::Exception& e) {
        // The layout's own report errors: a pipeline the data set lacks, a
        // total beyond its range (named by report and calculation).
        require(fuzzscratch::documentedRefusal<qor::Exception>(e, {"Data pipeline "}) ||
                fuzzscratch::documentedRefusal<qor::EIntOverflow>(e, {"Error in "}));
        texts.push_back(std::string("error: ") + e.what());
    }
    return texts;
}

// Templates whose layout only repeats itself at length: many detail bands
// a record, or code that asks for them.
bool rtmWorthLayingOut(const ReportDefinition& def, std::string_view text)
{
    if (def.bandsPerRecord > 4 || def.columns > 16) return false;
    return qor::UpperAscii(std::string(text)).find("BANDSPERRECORD :=") == std::string::npos &&
           qor::UpperAscii(std::string(text)).find("BANDSPERRECORD:=") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzqt::ensureApplication(rtmScratch().file("cache/x"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const std::string file = rtmScratch().file("reports/fuzz.rtm");
    RtmObject root;
    try {
        root = ParseRtm(text, "fuzz.rtm");
    } catch (const ERtmFormatError& e) {
        require(e.fileName() == "fuzz.rtm" && e.line() >= 1 && e.line() <= rtmLineCount(text));
        return 0;
    }
    const std::string written = WriteRtm(root);
    const RtmObject again = ParseRtm(written);
    require(rtmSameObject(again, root));
    require(WriteRtm(again) == written);

    fuzzscratch::writeBytes(file, text);
    std::shared_ptr<ReportDefinition> def;
    try {
        def = LoadReportDefinition(file);
    } catch (const ERtmFormatError& e) {
        require(e.fileName() == file && e.line() >= 1 && e.line() <= rtmLineCount(text));
        return 0;
    }
    require(def->pageWidth() - def->marginLeft - def->marginRight > 0);
    require(def->pageHeight() - def->marginTop - def->marginBottom > 0);
    require(def->columns >= 1 && def->bandsPerRecord >= 1);
    for (const ReportBand* band : def->bands()) {
        require(band->height >= 0);
        for (const ReportComponent& c : band->components) require(c.width >= 0 && c.height >= 0);
    }
    TemplateCanPrintToCSV(*def);
    if (!rtmWorthLayingOut(*def, text)) return 0;
    const std::vector<std::string> first = rtmLayOut(def);
    require(rtmLayOut(def) == first);
    return 0;
}
