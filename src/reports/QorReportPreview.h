#pragma once
// The report preview: the laid-out pages at a zoom (whole page, page width,
// 100 percent or a percentage), page navigation, print, the filter button
// that fires the auto-search event, and close. The pages are kept as items,
// not pictures, so paging back and forth costs no rendering memory.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorReportLayout.h"

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace qor::reports {

enum class PreviewZoom { WholePage, PageWidth, Percent100, Percentage };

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

    std::function<void()> onPrint;       // the print button
    std::function<void()> onAutoSearch;  // the filter button

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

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
    QToolButton* btnAutoSearch_;
    QToolButton *btnWholePage_, *btnPageWidth_, *btn100Percent_;
    QSpinBox* edtZoomPercentage_;
    QToolButton *btnFirst_, *btnPrior_, *btnNext_, *btnLast_;
    QSpinBox* edtPageNo_;
    QLabel* lblStatus_;
};

}  // namespace qor::reports
