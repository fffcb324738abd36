// Feeds arbitrary bytes to the print dialog's page list ("1,3,5-12") and to
// the request check that uses it. A list reads as ranges of page numbers
// from 0 to 999999, first not above last, one range per comma-separated
// part; written back in its plain form it reads as the same ranges; a page
// is wanted exactly when a range holds it; a request whose list does not
// read is refused with the dialog's message and never prints a page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "QorReportPrintDialog.h"

namespace {

using fuzzscratch::require;
using qor::reports::ParsePageList;

std::string pageListText(const std::vector<std::pair<int, int>>& ranges)
{
    std::string text;
    for (const auto& [from, to] : ranges) {
        if (!text.empty()) text += ',';
        text += std::to_string(from);
        if (to != from) text += '-' + std::to_string(to);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<int, int>> ranges;
    const bool read = ParsePageList(text, ranges);

    qor::reports::TQorPrintRequest request;
    request.range = qor::reports::PrintPageRange::Pages;
    request.pages = text;
    request.printer = "Fuzz printer";
    const std::string refusal = qor::reports::CheckPrintRequest(request, 40);
    if (!read) {
        require(!refusal.empty());
        for (int page : {0, 1, 2, 40})
            require(!qor::reports::PrintRequestWantsPage(request, page));
        return 0;
    }
    size_t commas = 0;
    for (char c : text) commas += c == ',';
    require(ranges.size() == commas + 1);
    bool printable = false;
    for (const auto& [from, to] : ranges) {
        require(from >= 0 && from <= to && to <= 999999);
        printable = printable || (to >= 1 && from <= 40);
    }
    require(refusal.empty() == printable);

    std::vector<std::pair<int, int>> again;
    require(ParsePageList(pageListText(ranges), again) && again == ranges);

    for (const auto& [from, to] : ranges)
        for (int page : {from - 1, from, to, to + 1}) {
            bool held = false;
            for (const auto& r : ranges) held = held || (page >= r.first && page <= r.second);
            require(qor::reports::PrintRequestWantsPage(request, page) == held);
        }
    return 0;
}
