#include "QorReportPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "QorApplicationExceptions.h"
#include "QorReportPainter.h"
#include "QorText.h"

namespace qor::reports {

namespace {

constexpr int kPreviewPageMargin = 10;  // grey border around the page, pixels

}  // namespace

bool TemplateZoomSetting(const std::string& setting, PreviewZoom& zoom)
{
    const std::string value = qor::UpperAscii(qor::Trimmed(setting));
    if (value == "ZSPAGEWIDTH")
        zoom = PreviewZoom::PageWidth;
    else if (value == "ZSWHOLEPAGE")
        zoom = PreviewZoom::WholePage;
    else if (value == "ZS100PERCENT")
        zoom = PreviewZoom::Percent100;
    else
        return false;
    return true;
}

// The page on grey, at the preview's zoom.
class TQorReportPreviewForm::Canvas : public QWidget {
public:
    explicit Canvas(TQorReportPreviewForm& owner) : owner_(owner) { setObjectName(QStringLiteral("pnlPage")); }

    void fitPage()
    {
        if (owner_.pages_.empty()) {
            resize(1, 1);
            return;
        }
        const ReportPage& page = owner_.pages_[static_cast<size_t>(owner_.current_)];
        const double k = owner_.pixelsPerMm();
        const QSize viewport = owner_.scroll_->viewport()->size();
        const int width = static_cast<int>(std::lround(page.width * k)) + 2 * kPreviewPageMargin;
        const int height = static_cast<int>(std::lround(page.height * k)) + 2 * kPreviewPageMargin;
        resize(std::max(width, viewport.width()), std::max(height, viewport.height()));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (owner_.pages_.empty()) return;
        const ReportPage& page = owner_.pages_[static_cast<size_t>(owner_.current_)];
        const double k = owner_.pixelsPerMm();
        const int pageWidth = static_cast<int>(std::lround(page.width * k));
        const int left = std::max(kPreviewPageMargin, (width() - pageWidth) / 2);
        painter.translate(left, kPreviewPageMargin);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PaintReportPage(painter, page, k);
    }

private:
    TQorReportPreviewForm& owner_;
};

TQorReportPreviewForm::TQorReportPreviewForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TQorReportPreviewForm"));
    setWindowTitle(QStringLiteral("Print Preview"));
    // Only the system menu and maximize: the preview is always maximized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 3, 4, 3);
    bar->setSpacing(2);
    auto button = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    auto spacer = [&] { bar->addSpacing(14); };
    QToolButton* print = button("btnPrint", QStringLiteral("&Print"), QStringLiteral("Print"));
    connect(print, &QToolButton::clicked, this, [this] {
        if (onPrint) onPrint();
    });
    spacer();
    btnAutoSearch_ = button("btnAutoSearch", QStringLiteral("&Filter"), QStringLiteral("Filter Data"));
    // A failed re-run must not cross the event loop.
    connect(btnAutoSearch_, &QToolButton::clicked, this, [this] {
        if (onAutoSearch) qor::CallGuarded(onAutoSearch);
    });
    spacer();
    btnWholePage_ = button("btnWholePage", QStringLiteral("Whole Page"), QStringLiteral("Whole Page"));
    btnPageWidth_ = button("btnPageWidth", QStringLiteral("Page Width"), QStringLiteral("Page Width"));
    btn100Percent_ = button("btn100Percent", QStringLiteral("100%"), QStringLiteral("100%"));
    for (QToolButton* b : {btnWholePage_, btnPageWidth_, btn100Percent_}) b->setCheckable(true);
    connect(btnWholePage_, &QToolButton::clicked, this, [this] { setZoom(PreviewZoom::WholePage); });
    connect(btnPageWidth_, &QToolButton::clicked, this, [this] { setZoom(PreviewZoom::PageWidth); });
    connect(btn100Percent_, &QToolButton::clicked, this, [this] { setZoom(PreviewZoom::Percent100); });
    edtZoomPercentage_ = new QSpinBox(this);
    edtZoomPercentage_->setObjectName(QStringLiteral("edtZoomPercentage"));
    edtZoomPercentage_->setRange(10, 400);
    edtZoomPercentage_->setSuffix(QStringLiteral("%"));
    edtZoomPercentage_->setToolTip(QStringLiteral("Zoom Percentage"));
    connect(edtZoomPercentage_, &QSpinBox::editingFinished, this,
            [this] { setZoomPercentage(edtZoomPercentage_->value()); });
    bar->addWidget(edtZoomPercentage_);
    spacer();
    btnFirst_ = button("btnFirst", QStringLiteral("|<"), QStringLiteral("First Page"));
    btnPrior_ = button("btnPrior", QStringLiteral("<"), QStringLiteral("Prior Page"));
    edtPageNo_ = new QSpinBox(this);
    edtPageNo_->setObjectName(QStringLiteral("edtPageNo"));
    edtPageNo_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtPageNo_->setAlignment(Qt::AlignRight);
    edtPageNo_->setMinimumWidth(50);
    edtPageNo_->setToolTip(QStringLiteral("Page Number"));
    bar->addWidget(edtPageNo_);
    btnNext_ = button("btnNext", QStringLiteral(">"), QStringLiteral("Next Page"));
    btnLast_ = button("btnLast", QStringLiteral(">|"), QStringLiteral("Last Page"));
    connect(btnFirst_, &QToolButton::clicked, this, [this] { showPage(1); });
    connect(btnPrior_, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(btnNext_, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(btnLast_, &QToolButton::clicked, this, [this] { showPage(pageCount()); });
    connect(edtPageNo_, &QSpinBox::editingFinished, this, [this] { showPage(edtPageNo_->value()); });
    spacer();
    QToolButton* close = button("btnCancel", QStringLiteral("&Close"), QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    bar->addStretch();
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbxViewer"));
    scroll_->setFrameShape(QFrame::NoFrame);
    canvas_ = new Canvas(*this);
    scroll_->setWidget(canvas_);
    layout->addWidget(scroll_, 1);

    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(lblStatus_);
    btnAutoSearch_->setVisible(false);
    resize(1000, 760);
    updateControls();
}

TQorReportPreviewForm::~TQorReportPreviewForm() = default;

void TQorReportPreviewForm::setReport(std::shared_ptr<TQorReportLayout> layout)
{
    layout_ = std::move(layout);
    std::vector<ReportPage> pages;
    layout_->run([&pages](const ReportPage& page) { pages.push_back(page); });
    pages_ = std::move(pages);
    current_ = 0;
    updateControls();
    relayoutCanvas();
}

void TQorReportPreviewForm::showPage(int page)
{
    if (pages_.empty()) return;
    current_ = std::clamp(page, 1, pageCount()) - 1;
    updateControls();
    relayoutCanvas();
    scroll_->verticalScrollBar()->setValue(0);
}

void TQorReportPreviewForm::setZoom(PreviewZoom zoom)
{
    zoom_ = zoom;
    updateControls();
    relayoutCanvas();
}

void TQorReportPreviewForm::setZoomPercentage(int percent)
{
    percentage_ = std::clamp(percent, 10, 400);
    setZoom(PreviewZoom::Percentage);
}

double TQorReportPreviewForm::pixelsPerMm() const
{
    const double screen = logicalDpiX() / 25.4;
    if (zoom_ == PreviewZoom::Percent100) return screen;
    if (zoom_ == PreviewZoom::Percentage) return screen * percentage_ / 100.0;
    const double pageWidth = pages_.empty() ? 215.9 : pages_[static_cast<size_t>(current_)].width;
    const double pageHeight = pages_.empty() ? 279.4 : pages_[static_cast<size_t>(current_)].height;
    // Room for the page inside the viewer, with the vertical scroll bar that
    // a page wider than it is high needs at page width.
    const QSize room = scroll_->viewport()->size() - QSize(2 * kPreviewPageMargin, 2 * kPreviewPageMargin);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double byWidth = std::max(room.width() - (zoom_ == PreviewZoom::PageWidth ? scrollBar : 0), 10) / pageWidth;
    if (zoom_ == PreviewZoom::PageWidth) return byWidth;
    return std::min(byWidth, std::max(room.height(), 10) / pageHeight);
}

int TQorReportPreviewForm::calculatedZoom() const
{
    return static_cast<int>(std::lround(pixelsPerMm() * 25.4 * 100.0 / logicalDpiX()));
}

void TQorReportPreviewForm::setAutoSearchVisible(bool visible)
{
    btnAutoSearch_->setVisible(visible);
}

void TQorReportPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    relayoutCanvas();
}

void TQorReportPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    relayoutCanvas();
}

void TQorReportPreviewForm::relayoutCanvas()
{
    canvas_->fitPage();
    const QSignalBlocker block(edtZoomPercentage_);
    edtZoomPercentage_->setValue(calculatedZoom());
}

void TQorReportPreviewForm::updateControls()
{
    const int count = pageCount();
    {
        const QSignalBlocker block(edtPageNo_);
        edtPageNo_->setRange(count > 0 ? 1 : 0, std::max(count, 1));
        edtPageNo_->setValue(count > 0 ? currentPage() : 0);
    }
    edtPageNo_->setEnabled(count > 1);
    btnFirst_->setEnabled(current_ > 0);
    btnPrior_->setEnabled(current_ > 0);
    btnNext_->setEnabled(current_ + 1 < count);
    btnLast_->setEnabled(current_ + 1 < count);
    btnWholePage_->setChecked(zoom_ == PreviewZoom::WholePage);
    btnPageWidth_->setChecked(zoom_ == PreviewZoom::PageWidth);
    btn100Percent_->setChecked(zoom_ == PreviewZoom::Percent100);
    lblStatus_->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(currentPage()).arg(count)
                                  : QStringLiteral("No pages"));
}

}  // namespace qor::reports
