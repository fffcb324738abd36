/*
 * Finds a text in the items of laid-out pages and keeps a list of hits with one of them current.
 * Find stores the text, its folded form and the settings, then runs scan from the chosen page;
 * FindNext either steps along the stored hits or runs scan again from just past the last one. scan
 * has index build one block of text per page and maps a match offset back to its item through the
 * sorted starts. The blocks are rebuilt only when the page count differs, so Clear has to come
 * between two sets of pages of equal size.
 */
#include "QorReportTextSearch.h"

#include <algorithm>
#include <string_view>

namespace qor::reports {

namespace {

// Windows-1252 letters in one case: ASCII and the accented capitals.
unsigned char textSearchLower(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // 0xD7 lies among the accented capitals but is the multiplication sign, which has no lower
    // case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}

bool textSearchWordChar(unsigned char c)
{
    // Capitals are recognised by folding to another byte. 0xF7 is the division sign, so it
    // separates words.
    return (c >= '0' && c <= '9') || c == '_' || textSearchLower(c) != c || (c >= 'a' && c <= 'z') ||
           (c >= 0xDF && c != 0xF7);
}

}  // namespace

void TQorReportTextSearch::Clear()
{
    text_.clear();
    folded_.clear();
    hits_.clear();
    texts_.clear();
    current_ = -1;
    pagesSearched_ = 0;
}

void TQorReportTextSearch::index(const std::vector<ReportPage>& pages)
{
    if (texts_.size() == pages.size()) return;
    texts_.assign(pages.size(), {});
    for (size_t p = 0; p < pages.size(); ++p) {
        PageText& t = texts_[p];
        const auto& items = pages[p].items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != PageItem::Kind::Text || items[i].text.empty()) continue;
            // The offset is taken before the text is appended: item 0 "ab" and item 2 "cde" give
            // the block ab, NUL, cde, NUL and the starts (0,0) and (3,2).
            t.starts.emplace_back(t.raw.size(), static_cast<int>(i));
            t.raw += items[i].text;
            t.raw += '\0';
        }
        // Folding keeps the length, so an offset found in folded is valid in raw too; the
        // whole-word test in scan relies on it.
        t.folded.resize(t.raw.size());
        for (size_t c = 0; c < t.raw.size(); ++c)
            t.folded[c] = static_cast<char>(textSearchLower(static_cast<unsigned char>(t.raw[c])));
    }
}

void TQorReportTextSearch::scan(const std::vector<ReportPage>& pages, int fromPage, int fromItem, bool all)
{
    pagesSearched_ = 0;
    index(pages);
    const std::string& needle = settings_.CaseSensitive ? text_ : folded_;
    for (int p = std::max(fromPage, 1); p <= static_cast<int>(pages.size()); ++p) {
        ++pagesSearched_;
        const PageText& t = texts_[static_cast<size_t>(p - 1)];
        const std::string_view hay = settings_.CaseSensitive ? t.raw : t.folded;
        // Where the first item to look at starts.
        size_t from = 0;
        // starts lists text items only, so fromItem itself may be absent and the next higher one
        // is taken; with none left the search begins at the end and finds nothing on this page.
        if (p == fromPage && fromItem > 0) {
            const auto first = std::lower_bound(t.starts.begin(), t.starts.end(), fromItem,
                                                [](const auto& s, int item) { return s.second < item; });
            from = first == t.starts.end() ? hay.size() : first->first;
        }
        int lastItem = -1;
        for (size_t at = hay.find(needle, from); at != std::string_view::npos; at = hay.find(needle, at + 1)) {
            // The item holding the match; a match across two items is none.
            const auto next = std::upper_bound(t.starts.begin(), t.starts.end(), at,
                                               [](size_t offset, const auto& s) { return offset < s.first; });
            // The first start is 0, so upper_bound lies past it and next - 1 exists.
            const auto& [start, item] = *(next - 1);
            const size_t end = hay.find('\0', start);
            if (at + needle.size() > end || item == lastItem) continue;
            // A rejected occurrence leaves lastItem alone, so a later one in the same item still
            // counts: "art" in "part art" fails at 1 and hits at 5.
            if (settings_.WholeWord) {
                if (at > start && textSearchWordChar(static_cast<unsigned char>(t.raw[at - 1]))) continue;
                if (at + needle.size() < end &&
                    textSearchWordChar(static_cast<unsigned char>(t.raw[at + needle.size()])))
                    continue;
            }
            lastItem = item;
            hits_.push_back({p, item});
            if (!all) return;
        }
    }
}

bool TQorReportTextSearch::Find(const std::vector<ReportPage>& pages, const std::string& text,
                                const TextSearchSettings& settings, int currentPage)
{
    text_ = text;
    settings_ = settings;
    hits_.clear();
    current_ = -1;
    pagesSearched_ = 0;
    if (text_.empty()) return false;
    folded_.resize(text_.size());
    for (size_t c = 0; c < text_.size(); ++c)
        folded_[c] = static_cast<char>(textSearchLower(static_cast<unsigned char>(text_[c])));
    scan(pages, settings.FromCurrentPage ? currentPage : 1, 0, settings.ShowAll);
    current_ = hits_.empty() ? -1 : 0;
    return !hits_.empty();
}

bool TQorReportTextSearch::FindNext(const std::vector<ReportPage>& pages)
{
    if (current_ < 0) return false;
    if (current_ + 1 < static_cast<int>(hits_.size())) {
        ++current_;
        pagesSearched_ = 0;
        return true;
    }
    if (settings_.ShowAll) return false;  // every hit is listed already
    const TextSearchHit last = hits_.back();
    const size_t before = hits_.size();
    scan(pages, last.page, last.item + 1, false);
    if (hits_.size() == before) return false;
    current_ = static_cast<int>(hits_.size()) - 1;
    return true;
}

}  // namespace qor::reports
