// Feeds arbitrary bytes to what the program reads straight from a template
// file's lines (caption, settings, values, tag, the runner's option
// keywords) and to the caption writer. Every reader answers from the file
// whatever it holds; the tag is a small whole number; settings and option
// keywords come back upper-cased; after the caption is written the file
// reads back that caption (without line breaks, trimmed), keeps every other
// line in its order, and no temporary file is left beside it.
//
// Input: the template's text, a NUL byte, the caption to write, a NUL byte,
// a setting's key.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "QorExceptions.h"
#include "QorReportTemplates.h"
#include "QorText.h"
#include "StringList.h"

namespace {

using fuzzscratch::require;
using namespace qor::reports;

const fuzzscratch::Folder& linesScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

std::vector<std::string> templateLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool isUpper(const std::string& text)
{
    return qor::UpperAscii(text) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t first = bytes.find('\0');
    const std::string text(bytes.substr(0, first));
    std::string caption, key;
    if (first != std::string_view::npos) {
        const std::string_view rest = bytes.substr(first + 1);
        const size_t second = rest.find('\0');
        caption = std::string(rest.substr(0, second));
        if (second != std::string_view::npos) key = std::string(rest.substr(second + 1));
    }
    static const std::string file = linesScratch().file("reports/Fuzz.rtm");
    static const std::string folder = std::filesystem::path(file).parent_path().string();
    fuzzscratch::writeBytes(file, text);

    const std::vector<std::string> lines = templateLines(text);
    for (const std::string& line : lines) {
        const std::string value = TemplateLineValue(line);
        require(qor::Trimmed(value) == value);
    }
    ReportTemplateCaption(file, true);
    require(isUpper(ReportTemplateSetting(file, key)));
    ReportTemplateValue(file, key);
    const int tag = ReportTemplateTag(file);
    require(tag >= 0 && tag <= 999999999);
    qor::StringList keys;
    keys.add("CR_RPT_RECEIPT_EXEC");
    keys.add(key);
    std::string options;
    try {
        ExtraDataModuleNames(file, keys, options);
        require(isUpper(options));
    } catch (const qor::EConvertError&) {
        // An escape of a setting that does not decode: the run is refused.
    }

    WriteReportTemplateCaption(file, caption);
    const std::vector<std::string> after = templateLines(fuzzscratch::readBytes(file));
    std::vector<std::string> kept, keptAfter;
    for (const std::string& line : lines)
        if (line.find("ArchiveFileName") == std::string::npos) kept.push_back(line);
    for (const std::string& line : after)
        if (line.find("ArchiveFileName") == std::string::npos) keptAfter.push_back(line);
    require(keptAfter == kept);
    if (lines.size() >= 2) {
        std::string clean;
        for (char c : caption)
            if (c != '\r' && c != '\n') clean += c;
        require(after.size() == kept.size() + 1);
        require(ReportTemplateCaption(file, false) == qor::Trimmed(clean));
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    require(files == 1);
    return 0;
}
