/*
 * Shows a laid-out report on screen one page at a time, with a wrapping button bar, several zoom
 * modes, text search and callbacks for printing, mailing and filtering. setReport runs the layout
 * and collects its pages; the page on view then follows from the shared state: the pages, the
 * zero-based current page and the zoom mode. Actions that change this state go through
 * updateControls, which refreshes the buttons and status line, and relayoutCanvas, which resizes
 * and repaints the page widget. The page widget keeps no copy of this state but reads it from the
 * form at each paint. Buttons and keyboard shortcuts lead to the same methods and callbacks.
 */
#include "QorReportPreview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorReportPainter.h"
#include "QorSearchPreview.h"
#include "QorText.h"
#include "ui_QorSearchPreview.h"

// The toolbar pictures are compiled into this library.
static void reportPreviewInitResources()
{
    // The macro declares a function of its own, so it has to be expanded outside any namespace;
    // this is why the wrapper stands before the namespace opens instead of inside the constructor.
    Q_INIT_RESOURCE(QorReports);
}

namespace qor::reports {

namespace {

constexpr int kPreviewPageMargin = 10;  // grey border around the page, pixels

// The button bar: left to right, at each control's own width, going on in a
// new row where the window is too narrow, so that a preview maximized on a
// small screen cuts no button short. Spacers part the controls into groups
// (printing, zoom, pages, ...); a group that does not fit moves to the next
// row whole, and is split only when it is wider than the window. Hidden
// controls take no room.
class PreviewButtonBar : public QLayout {
public:
    PreviewButtonBar() = default;
    PreviewButtonBar(const PreviewButtonBar&) = delete;
    PreviewButtonBar& operator=(const PreviewButtonBar&) = delete;
    // The items live in this class's own list, so the base class cannot free them. The call is
    // qualified because virtual dispatch no longer reaches a subclass from a destructor. Deleting
    // an item frees the wrapper around a control, not the control, which belongs to its parent
    // widget.
    ~PreviewButtonBar() override
    {
        while (QLayoutItem* item = PreviewButtonBar::takeAt(0)) delete item;
    }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    // Gives null for an index outside the list, which is how Qt's layout code finds the end when
    // it walks the items.
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same row breaking as setGeometry but without placing, so the height promised for a
    // width is the height the rows then take. The rectangle starts at y 0, so the result is the
    // height itself.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // The base call records the rectangle that geometry() reports; the controls are then placed by
    // the same pass that measures them.
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    // One row wide; as narrow as the widest control.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        int width = 0;
        int height = 0;
        for (const Group& group : groups()) {
            // The gap counts only between groups, so the first group adds just its own width.
            width += (width ? spacing() + group.gapBefore : 0) + group.width;
            for (QLayoutItem* item : group.items) height = std::max(height, item->sizeHint().height());
        }
        return {width + m.left() + m.right(), height + m.top() + m.bottom()};
    }
    QSize minimumSize() const override
    {
        const QMargins m = contentsMargins();
        int width = 0;
        for (const Group& group : groups())
            for (QLayoutItem* item : group.items) width = std::max(width, item->sizeHint().width());
        width += m.left() + m.right();
        // The smallest width forces the most wrapping, so the height for it is measured by a real
        // layout pass rather than taken from a single row.
        return {width, heightForWidth(width)};
    }

private:
    // A run of visible controls that should stay together in a row. The width includes the spacing
    // between its controls but not the gap before it, because that gap is dropped when the group
    // starts a new row.
    struct Group {
        int gapBefore = 0;  // the spacers' room between it and the group before
        int width = 0;
        std::vector<QLayoutItem*> items;
    };

    // Rebuilds the groups from the current visibility at each call, so showing or hiding a control
    // needs no bookkeeping here. A group is opened by its first visible control, not by the
    // spacer, so a run of hidden controls leaves no empty group behind.
    std::vector<Group> groups() const
    {
        std::vector<Group> groups;
        int gap = 0;
        bool split = true;
        for (QLayoutItem* item : items_) {
            if (item->spacerItem()) {
                // Consecutive spacers add up: two of 7 pixels with a spacing of 2 give 2 * (7 + 2)
                // = 18. Spacers before the first visible control are ignored, so the bar starts at
                // its left margin.
                if (!groups.empty()) gap += item->sizeHint().width() + spacing();
                split = true;
                continue;
            }
            // Qt reports the item of a hidden widget as empty. Skipping it before the split flag
            // is looked at keeps the pending gap for the next visible control.
            if (item->isEmpty()) continue;
            if (split) {
                groups.push_back(Group{groups.empty() ? 0 : gap, 0, {}});
                gap = 0;
                split = false;
            }
            Group& group = groups.back();
            group.width += (group.items.empty() ? 0 : spacing()) + item->sizeHint().width();
            group.items.push_back(item);
        }
        return groups;
    }

    // Lays the controls out in rect (placing them when place is set) and
    // gives the height the rows take.
    int arrange(const QRect& rect, bool place) const
    {
        const QMargins m = contentsMargins();
        const int left = rect.x() + m.left();
        // QRect::right() is the last pixel inside, hence the "- 1" in the fit tests below. With x
        // 0, width 100 and margins of 4, left is 4 and right is 95, so a control 92 wide at 4 ends
        // on 95 and still fits.
        const int right = rect.right() - m.right();
        int top = rect.y() + m.top();
        std::vector<std::pair<QLayoutItem*, int>> row;  // the control and its x
        int x = left;
        int rowHeight = 0;
        const auto endRow = [&] {
            if (row.empty()) return;
            if (place)
                for (const auto& [item, at] : row) {
                    const QSize size = item->sizeHint();
                    // Centres the control in its row: one 20 high in a row of 24 is moved down by
                    // 2.
                    item->setGeometry(QRect(QPoint(at, top + (rowHeight - size.height()) / 2), size));
                }
            top += rowHeight + spacing();
            row.clear();
            x = left;
            rowHeight = 0;
        };
        for (const Group& group : groups()) {
            // x is the first free pixel after the last control, so the normal spacing comes on top
            // of the gap of the spacers. With a spacing of 2 and a gap of 18 the next group starts
            // 20 pixels further on.
            int at = row.empty() ? x : x + spacing() + group.gapBefore;
            if (!row.empty() && at + group.width - 1 > right) {
                endRow();
                at = x;
            }
            for (QLayoutItem* item : group.items) {
                const QSize size = item->sizeHint();
                // Reached with a full row only when the group alone is wider than a row, as it was
                // already moved to a fresh one above. A control that is first in its row is placed
                // even if it is too wide, so no empty row arises and the loop moves on.
                if (!row.empty() && at + size.width() - 1 > right) {
                    endRow();
                    at = x;
                }
                row.emplace_back(item, at);
                x = at + size.width();
                at = x + spacing();
                rowHeight = std::max(rowHeight, size.height());
            }
        }
        endRow();
        // endRow adds spacing after each row, the last included, so one spacing is taken off
        // again. Two rows of 24 with a spacing of 2 and margins of 3 give top 3 + 26 + 26 = 55,
        // used 53 and a height of 56.
        const int used = top > rect.y() + m.top() ? top - spacing() : top;  // no spacing under the last row
        return used - rect.y() + m.bottom();
    }

    QList<QLayoutItem*> items_;
};

}  // namespace

// Compares without regard to case or surrounding blanks. For an unknown setting it returns false
// and leaves zoom untouched, so a caller can fill in its default beforehand.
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

    // Sizes the widget to the scaled page plus its border, but at least to the viewport, so that
    // the grey fills the whole viewer. At 100% on 96 dpi a page of 215.9 by 279.4 mm becomes 816
    // by 1056 pixels, and the widget at least 836 by 1076. Without pages it shrinks to one pixel.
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
        // A page narrower than the viewer is centred across, while a wider one keeps the plain
        // border and is scrolled. Vertically the page starts at the border in both cases.
        const int left = std::max(kPreviewPageMargin, (width() - pageWidth) / 2);
        painter.translate(left, kPreviewPageMargin);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PaintReportPage(painter, page, k);
        // The hits of the find panel on this page: the current one stronger.
        const TQorReportTextSearch& search = owner_.textSearch_;
        const TextSearchHit* current = search.CurrentHit();
        for (const TextSearchHit& hit : search.Hits()) {
            // Hits cover the whole report, so those of other pages are passed over; the index
            // check keeps a hit from reading past this page's items.
            if (hit.page != page.number || hit.item >= static_cast<int>(page.items.size())) continue;
            const PageItem& item = page.items[static_cast<size_t>(hit.item)];
            // Item positions are in millimetres and scaled like the page. The minimum of 4 pixels
            // keeps a hit visible on an item with little or no width or height.
            const QRectF box(item.x * k, item.y * k, std::max(item.width * k, 4.0), std::max(item.height * k, 4.0));
            const bool strong = current && *current == hit;
            painter.setPen(QPen(strong ? QColor(0xD0, 0x30, 0x10) : QColor(0xE0, 0xA0, 0x00), strong ? 2 : 1));
            painter.setBrush(QColor(0xFF, 0xE0, 0x40, strong ? 90 : 50));
            painter.drawRect(box);
        }
    }

private:
    TQorReportPreviewForm& owner_;
};

TQorReportPreviewForm::TQorReportPreviewForm(QWidget* parent) : QDialog(parent)
{
    // Has to come before the first picture is loaded below, because the pixmaps are read from
    // these resources.
    reportPreviewInitResources();
    setObjectName(QStringLiteral("TQorReportPreviewForm"));
    setWindowTitle(QStringLiteral("Print Preview"));
    // Only the system menu and maximize: the preview is always maximized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new PreviewButtonBar;
    bar->setContentsMargins(4, 3, 4, 3);
    bar->setSpacing(2);
    auto button = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        // Controls appear in the order they are added, so the order of the calls below is the
        // order on the bar.
        bar->addWidget(b);
        return b;
    };
    auto picture = [](QToolButton* b, const char* resource) {
        QPixmap pixmap(QStringLiteral(":/reports/") + QString::fromLatin1(resource));
        // White is the pictures' transparent colour.
        pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
        b->setIcon(QIcon(pixmap));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    // A spacer is two spacer items.
    auto spacer = [&] {
        bar->addItem(new QSpacerItem(7, 0));
        bar->addItem(new QSpacerItem(7, 0));
    };
    btnPrint_ = button("btnPrint", QStringLiteral("&Print"), QStringLiteral("Print (Ctrl-P)"));
    connect(btnPrint_, &QToolButton::clicked, this, [this] {
        if (onPrint) onPrint();
    });
    btnEmail_ = button("btnEmail", QStringLiteral("&Email"), QStringLiteral("Email (Ctrl-E)"));
    // A failed send is reported and the preview stays open.
    connect(btnEmail_, &QToolButton::clicked, this, [this] {
        if (onEmail) qor::CallGuarded(onEmail);
    });
    spacer();
    btnAutoSearch_ = button("btnAutoSearch", QStringLiteral("&Filter"), QStringLiteral("Filter Data (Ctrl-A)"));
    picture(btnAutoSearch_, "AUTOSEARCH");
    // A failed re-run must not cross the event loop.
    connect(btnAutoSearch_, &QToolButton::clicked, this, [this] {
        if (onAutoSearch) qor::CallGuarded(onAutoSearch);
    });
    btnFind_ = button("btnFind", QStringLiteral("F&ind"), QString::fromLatin1(kShowFindToolbarHint));
    btnFind_->setCheckable(true);
    connect(btnFind_, &QToolButton::clicked, this, [this] { ShowHideFindToolbar(); });
    spacer();
    btnWholePage_ = button("btnWholePage", QStringLiteral("Whole Page"), QStringLiteral("Whole Page (Ctrl-1)"));
    btnPageWidth_ = button("btnPageWidth", QStringLiteral("Page Width"), QStringLiteral("Page Width (Ctrl-2)"));
    btn100Percent_ = button("btn100Percent", QStringLiteral("100%"), QStringLiteral("100% (Ctrl-3)"));
    // A click on a checked button would uncheck it. Each click goes through setZoom, whose
    // updateControls sets all three again from the zoom mode, so the active mode stays marked.
    for (QToolButton* b : {btnWholePage_, btnPageWidth_, btn100Percent_}) b->setCheckable(true);
    connect(btnWholePage_, &QToolButton::clicked, this, [this] { setZoom(PreviewZoom::WholePage); });
    connect(btnPageWidth_, &QToolButton::clicked, this, [this] { setZoom(PreviewZoom::PageWidth); });
    connect(btn100Percent_, &QToolButton::clicked, this, [this] { setZoom(PreviewZoom::Percent100); });
    btnZoomIn_ = button("btnZoomIn", QStringLiteral("in"), QStringLiteral("Zoom In (Ctrl-I)"));
    picture(btnZoomIn_, "TQORZOOMIN");
    connect(btnZoomIn_, &QToolButton::clicked, this, [this] { zoomIn(); });
    btnZoomOut_ = button("btnZoomOut", QStringLiteral("out"), QStringLiteral("Zoom Out (Ctrl-O)"));
    picture(btnZoomOut_, "TQORZOOMOUT");
    connect(btnZoomOut_, &QToolButton::clicked, this, [this] { zoomOut(); });
    edtZoomPercentage_ = new QSpinBox(this);
    edtZoomPercentage_->setObjectName(QStringLiteral("edtZoomPercentage"));
    // The same limits as the clamp in setZoomPercentage; change both together.
    edtZoomPercentage_->setRange(10, 400);
    edtZoomPercentage_->setSuffix(QStringLiteral("%"));
    edtZoomPercentage_->setToolTip(QStringLiteral("Zoom Percentage"));
    connect(edtZoomPercentage_, &QSpinBox::editingFinished, this,
            [this] { setZoomPercentage(edtZoomPercentage_->value()); });
    bar->addWidget(edtZoomPercentage_);
    spacer();
    btnFirst_ = button("btnFirst", QStringLiteral("|<"), QStringLiteral("First Page (Ctrl-Home)"));
    btnPrior_ = button("btnPrior", QStringLiteral("<"), QStringLiteral("Prior Page (Ctrl-PgUp)"));
    edtPageNo_ = new QSpinBox(this);
    edtPageNo_->setObjectName(QStringLiteral("edtPageNo"));
    edtPageNo_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtPageNo_->setAlignment(Qt::AlignRight);
    edtPageNo_->setMinimumWidth(50);
    edtPageNo_->setToolTip(QStringLiteral("Page Number"));
    bar->addWidget(edtPageNo_);
    btnNext_ = button("btnNext", QStringLiteral(">"), QStringLiteral("Next Page (Ctrl-PgDn)"));
    btnLast_ = button("btnLast", QStringLiteral(">|"), QStringLiteral("Last Page (Ctrl-End)"));
    connect(btnFirst_, &QToolButton::clicked, this, [this] { showPage(1); });
    // The target page is not checked here, since showPage clamps it to the report.
    connect(btnPrior_, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(btnNext_, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(btnLast_, &QToolButton::clicked, this, [this] { showPage(pageCount()); });
    connect(edtPageNo_, &QSpinBox::editingFinished, this, [this] { showPage(edtPageNo_->value()); });
    spacer();
    btnClose_ = button("btnCancel", QStringLiteral("&Close"), QStringLiteral("Close (Escape)"));
    connect(btnClose_, &QToolButton::clicked, this, &QDialog::reject);
    spacer();
    ckbShowFilterCriteria_ = new QCheckBox(QStringLiteral("Show &Filter Criteria"), this);
    ckbShowFilterCriteria_->setObjectName(QStringLiteral("ckbShowFilterCriteria"));
    ckbShowFilterCriteria_->setChecked(true);
    ckbShowFilterCriteria_->setMinimumWidth(114);
    connect(ckbShowFilterCriteria_, &QCheckBox::clicked, this, [this](bool checked) {
        if (onShowFilterCriteria) qor::CallGuarded([&] { onShowFilterCriteria(checked); });
    });
    bar->addWidget(ckbShowFilterCriteria_);
    layout->addLayout(bar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    search_ = new TQorSearchPreview(this);
    search_->setObjectName(QStringLiteral("pnlSearch"));
    search_->setVisible(false);
    search_->OnSearch = [this] { return findText(); };
    search_->OnDone = [this] {
        // ShowHideFindToolbar is a toggle, so without this test closing an already hidden panel
        // would open it.
        if (findToolbarVisible()) ShowHideFindToolbar();
    };
    connect(search_->Controls().lbxResults, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports row -1 when the list loses its current row, and that is no hit to go to.
        if (row < 0 || row >= static_cast<int>(textSearch_.Hits().size())) return;
        while (textSearch_.Current() != row) {
            // For a row before the current hit the search is repeated with the settings and start
            // page it was made with, and FindNext then steps forward to the row. The stored values
            // are used because the panel's options may have changed since the list was filled.
            if (textSearch_.Current() > row) textSearch_.Find(pages_, textSearch_.Text(), searchedWith_, searchedPage_);
            if (textSearch_.Current() < row && !textSearch_.FindNext(pages_)) break;
        }
        showHit();
    });
    body->addWidget(search_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbxViewer"));
    scroll_->setFrameShape(QFrame::NoFrame);
    canvas_ = new Canvas(*this);
    // The scroll area takes ownership of the canvas. It is not set to resize its widget, so the
    // size chosen in fitPage is the one that counts.
    scroll_->setWidget(canvas_);
    body->addWidget(scroll_, 1);
    layout->addLayout(body, 1);

    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(lblStatus_);
    // Both stay hidden until the caller turns them on through setAutoSearchVisible and
    // setFilterCriteriaVisible.
    btnAutoSearch_->setVisible(false);
    ckbShowFilterCriteria_->setVisible(false);
    resize(1000, 760);
    updateControls();
}

TQorReportPreviewForm::~TQorReportPreviewForm() = default;

void TQorReportPreviewForm::setReport(std::shared_ptr<TQorReportLayout> layout)
{
    // A run that fails (an error in the template's code) leaves the pages
    // shown, and the layout they belong to, as they were.
    std::vector<ReportPage> pages;
    layout->run([&pages](const ReportPage& page) { pages.push_back(page); });
    layout_ = std::move(layout);
    pages_ = std::move(pages);
    current_ = 0;
    // Hits refer to pages and items by number, so those found in the previous pages must not be
    // applied to the new ones.
    textSearch_.Clear();
    updateControls();
    relayoutCanvas();
}

void TQorReportPreviewForm::showPage(int page)
{
    // Also protects the clamp below, whose upper bound would be 0 and so lie under its lower bound
    // of 1.
    if (pages_.empty()) return;
    // Callers count pages from 1, current_ from 0. In a report of 5 pages, 0 leads to page 1 and 9
    // to page 5, stored as 4.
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
    // Stored before setZoom, which lays the page out at once and reads the percentage for it.
    percentage_ = std::clamp(percent, 10, 400);
    setZoom(PreviewZoom::Percentage);
}

// The one scale for painting, canvas size, scrolling to a hit and the zoom display. The fit modes
// depend on the current page and the viewer's size, so the result must be asked for anew after
// either changes. With a viewport of 1000 by 700 and a page of 215.9 by 279.4 mm, the room is 980
// by 680; whole page takes the smaller of 4.54 and 2.43 pixels per mm.
double TQorReportPreviewForm::pixelsPerMm() const
{
    const double screen = logicalDpiX() / 25.4;
    if (zoom_ == PreviewZoom::Percent100) return screen;
    if (zoom_ == PreviewZoom::Percentage) return screen * percentage_ / 100.0;
    // The fixed size in millimetres serves while there are no pages, so that the divisions below
    // still have a page to work with.
    const double pageWidth = pages_.empty() ? 215.9 : pages_[static_cast<size_t>(current_)].width;
    const double pageHeight = pages_.empty() ? 279.4 : pages_[static_cast<size_t>(current_)].height;
    // Room for the page inside the viewer, with the vertical scroll bar that
    // a page wider than it is high needs at page width.
    const QSize room = scroll_->viewport()->size() - QSize(2 * kPreviewPageMargin, 2 * kPreviewPageMargin);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The lower bound of 10 pixels keeps the scale positive when the viewer is smaller than the
    // page border.
    const double byWidth = std::max(room.width() - (zoom_ == PreviewZoom::PageWidth ? scrollBar : 0), 10) / pageWidth;
    if (zoom_ == PreviewZoom::PageWidth) return byWidth;
    return std::min(byWidth, std::max(room.height(), 10) / pageHeight);
}

int TQorReportPreviewForm::calculatedZoom() const
{
    // The reverse of pixelsPerMm: a whole-page scale of 2.434 pixels per mm on 96 dpi is shown as
    // 64 percent.
    return static_cast<int>(std::lround(pixelsPerMm() * 25.4 * 100.0 / logicalDpiX()));
}

void TQorReportPreviewForm::setAutoSearchVisible(bool visible)
{
    btnAutoSearch_->setVisible(visible);
}

void TQorReportPreviewForm::setEmailVisible(bool visible)
{
    btnEmail_->setVisible(visible);
}

void TQorReportPreviewForm::setTextSearchVisible(bool visible)
{
    btnFind_->setVisible(visible);
    // With the button gone the panel could no longer be closed from the bar, so an open one is
    // closed along with it.
    if (!visible && findToolbarVisible()) ShowHideFindToolbar();
}

void TQorReportPreviewForm::setFilterCriteriaVisible(bool visible)
{
    ckbShowFilterCriteria_->setVisible(visible);
}

bool TQorReportPreviewForm::filterCriteriaVisible() const
{
    // isHidden tells what was set for the control itself; isVisible would also be false as long as
    // the form is not on screen.
    return !ckbShowFilterCriteria_->isHidden();
}

void TQorReportPreviewForm::zoomIn()
{
    // Steps from the zoom actually shown, so leaving a fit mode goes on smoothly: whole page at 64
    // becomes a fixed 74 percent. The limits are applied in setZoomPercentage.
    setZoomPercentage(calculatedZoom() + 10);
}

void TQorReportPreviewForm::zoomOut()
{
    setZoomPercentage(calculatedZoom() - 10);
}

bool TQorReportPreviewForm::findToolbarVisible() const
{
    return !search_->isHidden();
}

void TQorReportPreviewForm::ShowHideFindToolbar()
{
    const bool show = !findToolbarVisible();
    search_->setVisible(show);
    // Set explicitly because the shortcut and the panel's own closing get here without a click
    // that would have toggled the button.
    btnFind_->setChecked(show);
    btnFind_->setToolTip(QString::fromLatin1(show ? kHideFindToolbarHint : kShowFindToolbarHint));
    QLineEdit* edit = search_->Controls().edtSearch;
    if (show && edit->isEnabled()) edit->setFocus();
    relayoutCanvas();
}

// Repeating an unchanged search moves on to the next hit; a changed text or option, or the lack of
// a current hit, starts a new one. The settings and start page are kept for that comparison and
// for rerunning the search from the result list.
bool TQorReportPreviewForm::findText()
{
    const std::string text = qor::qStringToAnsi(search_->Controls().edtSearch->text());
    const TextSearchSettings& s = search_->Settings;
    const bool same = textSearch_.Current() >= 0 && text == textSearch_.Text() && s.ShowAll == searchedWith_.ShowAll &&
                      s.CaseSensitive == searchedWith_.CaseSensitive && s.WholeWord == searchedWith_.WholeWord &&
                      s.FromCurrentPage == searchedWith_.FromCurrentPage;
    bool found = false;
    if (same) {
        found = textSearch_.FindNext(pages_);
    } else {
        searchedWith_ = s;
        searchedPage_ = currentPage();
        found = textSearch_.Find(pages_, text, s, searchedPage_);
    }
    QListWidget* results = search_->Controls().lbxResults;
    if (!same) {
        // Clearing and filling the list changes its current row, which would otherwise call the
        // row handler and move the search while the list is still being built.
        const QSignalBlocker block(results);
        results->clear();
        if (s.ShowAll) {
            // Rows are added in the order of the hits, so a row number is also a hit number; the
            // row handler and showHit rely on this.
            for (const TextSearchHit& hit : textSearch_.Hits())
                results->addItem(
                    QStringLiteral("Page %1: %2")
                        .arg(hit.page)
                        .arg(qor::ansiToQString(
                            pages_[static_cast<size_t>(hit.page - 1)].items[static_cast<size_t>(hit.item)].text)));
        }
    }
    if (found) showHit();
    // Repaints after a search without a result too, so that the marks of the previous search
    // disappear.
    canvas_->update();
    // A repeated search that finds nothing further still counts as successful while a hit remains
    // current.
    return found || (same && textSearch_.Current() >= 0);
}

void TQorReportPreviewForm::showHit()
{
    const TextSearchHit* hit = textSearch_.CurrentHit();
    if (!hit) return;
    // Skipped on the same page, because showPage would scroll back to the top before each hit.
    if (hit->page != currentPage()) showPage(hit->page);
    QListWidget* results = search_->Controls().lbxResults;
    // The list is filled only when all hits are to be shown; otherwise it has no row to select.
    // Signals are blocked so that the selection does not call back into this method.
    if (results->count() > textSearch_.Current()) {
        const QSignalBlocker block(results);
        results->setCurrentRow(textSearch_.Current());
    }
    const PageItem& item = pages_[static_cast<size_t>(hit->page - 1)].items[static_cast<size_t>(hit->item)];
    // The plain border is enough as the horizontal offset: a page is set further in only when it
    // is narrower than the viewer, and then there is nothing to scroll sideways.
    scroll_->ensureVisible(static_cast<int>(item.x * pixelsPerMm()) + kPreviewPageMargin,
                           static_cast<int>(item.y * pixelsPerMm()) + kPreviewPageMargin, 50, 50);
    lblStatus_->setText(QStringLiteral("Page %1 of %2").arg(currentPage()).arg(pageCount()));
    canvas_->update();
}

// Returns whether the key is used up. Escape closes with any modifiers, while the other keys need
// Ctrl. A known combination counts as used even when its button is hidden or its callback is
// unset: Ctrl-E with no mail button does nothing but is not passed on.
bool TQorReportPreviewForm::HandleShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (!(modifiers & Qt::ControlModifier)) return false;
    switch (key) {
        case Qt::Key_E:
            if (onEmail && !btnEmail_->isHidden()) qor::CallGuarded(onEmail);
            return true;
        case Qt::Key_P:
            if (onPrint) onPrint();
            return true;
        case Qt::Key_1:
            setZoom(PreviewZoom::WholePage);
            return true;
        case Qt::Key_2:
            setZoom(PreviewZoom::PageWidth);
            return true;
        case Qt::Key_3:
            setZoom(PreviewZoom::Percent100);
            return true;
        case Qt::Key_F:
            if (!btnFind_->isHidden()) ShowHideFindToolbar();
            return true;
        case Qt::Key_A:
            if (onAutoSearch && !btnAutoSearch_->isHidden()) qor::CallGuarded(onAutoSearch);
            return true;
        case Qt::Key_I:
            zoomIn();
            return true;
        case Qt::Key_O:
            zoomOut();
            return true;
        case Qt::Key_Home:
            showPage(1);
            return true;
        case Qt::Key_End:
            showPage(pageCount());
            return true;
        case Qt::Key_PageUp:
            showPage(currentPage() - 1);
            return true;
        case Qt::Key_PageDown:
            showPage(currentPage() + 1);
            return true;
        default:
            return false;
    }
}

void TQorReportPreviewForm::keyPressEvent(QKeyEvent* event)
{
    if (HandleShortcut(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQorReportPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The fit modes depend on the viewer's size, so the scale is worked out again after each
    // resize.
    relayoutCanvas();
}

void TQorReportPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Before the form is shown the viewer need not have its final size, so a scale worked out in
    // setReport may no longer fit.
    relayoutCanvas();
}

void TQorReportPreviewForm::relayoutCanvas()
{
    canvas_->fitPage();
    const QSignalBlocker block(edtZoomPercentage_);
    // Shows the effective zoom in the fit modes as well. The box limits the value to its range, so
    // a whole page drawn at 8 percent is displayed as 10 while the drawing keeps its scale.
    edtZoomPercentage_->setValue(calculatedZoom());
}

void TQorReportPreviewForm::updateControls()
{
    const int count = pageCount();
    {
        const QSignalBlocker block(edtPageNo_);
        // A report of 3 pages gives the range 1 to 3; without pages the range is 0 to 1 so that
        // the box can show 0. The range is set first, because setValue is limited by it.
        edtPageNo_->setRange(count > 0 ? 1 : 0, std::max(count, 1));
        edtPageNo_->setValue(count > 0 ? currentPage() : 0);
    }
    edtPageNo_->setEnabled(count > 1);
    btnFirst_->setEnabled(current_ > 0);
    btnPrior_->setEnabled(current_ > 0);
    // Without pages current_ is 0 and count is 0, so 1 < 0 fails and the forward buttons are
    // disabled, as are the backward ones.
    btnNext_->setEnabled(current_ + 1 < count);
    btnLast_->setEnabled(current_ + 1 < count);
    btnWholePage_->setChecked(zoom_ == PreviewZoom::WholePage);
    btnPageWidth_->setChecked(zoom_ == PreviewZoom::PageWidth);
    btn100Percent_->setChecked(zoom_ == PreviewZoom::Percent100);
    lblStatus_->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(currentPage()).arg(count)
                                  : QStringLiteral("No pages"));
}

}  // namespace qor::reports
