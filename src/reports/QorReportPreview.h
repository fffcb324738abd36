#pragma once
// The report preview: the laid-out pages at a zoom (whole page, page width,
// 100 percent, a percentage, zoom in and out by ten), page navigation,
// print, e-mail, the filter button that fires the auto-search event, the
// find panel, the "Show &Filter Criteria" box, close, and the keyboard
// shortcuts of all of them. The pages are kept as items, not pictures, so
// paging back and forth costs no rendering memory.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorReportLayout.h"
#include "QorReportTextSearch.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace qor::reports {

enum class PreviewZoom { WholePage, PageWidth, Percent100, Percentage };

class TQorSearchPreview;

constexpr const char* kShowFindToolbarHint = "Show the Find Text Toolbar (Ctrl-F)";
constexpr const char* kHideFindToolbarHint = "Hide the Find Text Toolbar (Ctrl-F)";

// The zoom a "ZOOMSETTING" value asks for ("ZSPAGEWIDTH", "ZSWHOLEPAGE",
// "ZS100PERCENT", any case, blanks around); false for any other value.
bool TemplateZoomSetting(const std::string& setting, PreviewZoom& zoom);

class TQorReportPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TQorReportPreviewForm(QWidget* parent = nullptr);
    ~TQorReportPreviewForm() override;

    // Lays the report out (again) and shows its first page.
    void setReport(std::shared_ptr<TQorReportLayout> layout);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int currentPage() const { return current_ + 1; }
    void showPage(int page);
    const ReportPage& page(int number) const { return pages_.at(static_cast<size_t>(number - 1)); }

    PreviewZoom zoom() const { return zoom_; }
    void setZoom(PreviewZoom zoom);
    // A zoom in percent of the page's real size on the screen.
    void setZoomPercentage(int percent);
    // The zoom as it works out now, in percent.
    int calculatedZoom() const;
    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;
    // Whether the filter button is offered (the report's auto-search switch).
    void setAutoSearchVisible(bool visible);
    void setEmailVisible(bool visible);
    // Whether the find button and its panel are offered.
    void setTextSearchVisible(bool visible);
    // The "Show &Filter Criteria" box: shown only for templates that print
    // the filter criteria.
    void setFilterCriteriaVisible(bool visible);
    bool filterCriteriaVisible() const;

    // The calculated zoom plus or minus ten percent.
    void zoomIn();
    void zoomOut();
    // Shows or hides the find panel (focus into its search edit when shown).
    void ShowHideFindToolbar();
    bool findToolbarVisible() const;
    TQorSearchPreview& searchPanel() const { return *search_; }
    const TQorReportTextSearch& textSearch() const { return textSearch_; }
    // Finds the panel's text: a new search when the text or options
    // changed, else the next hit. False when there is no (further) hit.
    bool findText();
    // The keys of the preview, after the controls had theirs: Escape
    // closes; Ctrl with E, P, 1, 2, 3, F, A, I, O, Home, End, PgUp, PgDn.
    bool HandleShortcut(int key, Qt::KeyboardModifiers modifiers);

    std::function<void()> onPrint;       // the print button
    std::function<void()> onAutoSearch;  // the filter button
    std::function<void()> onEmail;       // the e-mail button
    // The filter-criteria box clicked: expand (true) or collapse the
    // drill-downs and lay the report out again.
    std::function<void(bool)> onShowFilterCriteria;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Canvas;
    void updateControls();
    void relayoutCanvas();
    std::shared_ptr<TQorReportLayout> layout_;
    std::vector<ReportPage> pages_;
    int current_ = 0;
    PreviewZoom zoom_ = PreviewZoom::PageWidth;
    int percentage_ = 100;
    QScrollArea* scroll_;
    Canvas* canvas_;
    void showHit();
    QToolButton* btnAutoSearch_;
    QToolButton *btnPrint_, *btnEmail_, *btnFind_, *btnZoomIn_, *btnZoomOut_, *btnClose_;
    QCheckBox* ckbShowFilterCriteria_;
    TQorSearchPreview* search_;
    TQorReportTextSearch textSearch_;
    TextSearchSettings searchedWith_;
    int searchedPage_ = 0;
    QToolButton *btnWholePage_, *btnPageWidth_, *btn100Percent_;
    QSpinBox* edtZoomPercentage_;
    QToolButton *btnFirst_, *btnPrior_, *btnNext_, *btnLast_;
    QSpinBox* edtPageNo_;
    QLabel* lblStatus_;
};

}  // namespace qor::reports
