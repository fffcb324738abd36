#include "QorReportTextSearch.h"

#include <algorithm>

namespace qor::reports {

namespace {

// Windows-1252 letters in one case: ASCII and the accented capitals.
unsigned char textSearchLower(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}

bool textSearchWordChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '_' || textSearchLower(c) != c || (c >= 'a' && c <= 'z') ||
           (c >= 0xDF && c != 0xF7);
}

}  // namespace

bool TextMatches(const std::string& text, const std::string& searched, const TextSearchSettings& settings)
{
    if (searched.empty() || searched.size() > text.size()) return false;
    const size_t n = searched.size();
    for (size_t at = 0; at + n <= text.size(); ++at) {
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) {
            const auto a = static_cast<unsigned char>(text[at + i]);
            const auto b = static_cast<unsigned char>(searched[i]);
            same = settings.CaseSensitive ? a == b : textSearchLower(a) == textSearchLower(b);
        }
        if (!same) continue;
        if (settings.WholeWord) {
            if (at > 0 && textSearchWordChar(static_cast<unsigned char>(text[at - 1]))) continue;
            if (at + n < text.size() && textSearchWordChar(static_cast<unsigned char>(text[at + n]))) continue;
        }
        return true;
    }
    return false;
}

void TQorReportTextSearch::Clear()
{
    text_.clear();
    hits_.clear();
    current_ = -1;
    pagesSearched_ = 0;
}

void TQorReportTextSearch::scan(const std::vector<ReportPage>& pages, int fromPage, int fromItem, bool all)
{
    pagesSearched_ = 0;
    for (int p = std::max(fromPage, 1); p <= static_cast<int>(pages.size()); ++p) {
        ++pagesSearched_;
        const ReportPage& page = pages[static_cast<size_t>(p - 1)];
        for (int i = p == fromPage ? fromItem : 0; i < static_cast<int>(page.items.size()); ++i) {
            const PageItem& item = page.items[static_cast<size_t>(i)];
            if (item.kind != PageItem::Kind::Text || !TextMatches(item.text, text_, settings_)) continue;
            hits_.push_back({p, i});
            if (!all) return;
        }
    }
}

bool TQorReportTextSearch::Find(const std::vector<ReportPage>& pages, const std::string& text,
                                const TextSearchSettings& settings, int currentPage)
{
    Clear();
    text_ = text;
    settings_ = settings;
    if (text_.empty()) return false;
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
