#pragma once
// Text search over laid-out pages: the text of every page item, with the
// four options of the preview's find panel. A search starts on the first
// page or on the current one; a find-next goes on after the last hit and
// never searches the earlier pages again.
#include <string>
#include <vector>

#include "QorReportLayout.h"

namespace qor::reports {

struct TextSearchSettings {
    bool ShowAll = false;
    bool CaseSensitive = false;
    bool WholeWord = false;
    bool FromCurrentPage = false;  // false: from the first page
};

struct TextSearchHit {
    int page = 0;  // from 1
    int item = 0;  // index of the item on its page
    bool operator==(const TextSearchHit&) const = default;
};

class TQorReportTextSearch {
public:
    // A new search: from page 1 or from `currentPage`. With ShowAll every
    // hit from there to the end (one per item), else the first one. False:
    // no hit. The pages' text is read once and kept until Clear.
    bool Find(const std::vector<ReportPage>& pages, const std::string& text, const TextSearchSettings& settings,
              int currentPage);
    // The hit after the current one: the next in the list of all hits, or
    // the search going on from just after the current hit. False: no more.
    bool FindNext(const std::vector<ReportPage>& pages);

    const std::vector<TextSearchHit>& Hits() const { return hits_; }
    // The hit shown now (-1: none).
    int Current() const { return current_; }
    const TextSearchHit* CurrentHit() const { return current_ >= 0 ? &hits_[static_cast<size_t>(current_)] : nullptr; }
    const std::string& Text() const { return text_; }
    // Pages looked at by the last Find or FindNext (for progress and tests).
    int PagesSearched() const { return pagesSearched_; }
    // Forgets the hits and the pages' text (call when the pages change).
    void Clear();

private:
    // The text items of one page, end to end (NUL between them), as they
    // are and folded to lower case, with where each item starts: a search
    // reads one block per page instead of every item.
    struct PageText {
        std::string raw, folded;
        std::vector<std::pair<size_t, int>> starts;  // offset, item index
    };
    void index(const std::vector<ReportPage>& pages);
    void scan(const std::vector<ReportPage>& pages, int fromPage, int fromItem, bool all);
    std::vector<PageText> texts_;
    std::string folded_;  // the searched text, folded
    std::string text_;
    TextSearchSettings settings_;
    std::vector<TextSearchHit> hits_;
    int current_ = -1;
    int pagesSearched_ = 0;
};

}  // namespace qor::reports
