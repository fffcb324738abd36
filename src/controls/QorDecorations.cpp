/*
 * Paints simple decorative widgets from stored colours and builds a collapsible panel and a link
 * label. In the painted ones a setter stores its value and calls update(), and the next paintEvent
 * draws from the fields. The waiting gradient adds a timer whose ticks call Step to move its bar.
 * The roll-out and the link paint nothing themselves: their colours go into palettes, and the
 * roll-out switches between a remembered height and that of its header.
 */
#include "QorDecorations.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "QorColors.h"

TShape::TShape(QWidget* parent) : QWidget(parent), brush_(Qt::white), pen_(Qt::black) {}

void TShape::SetBrush(const QBrush& brush)
{
    brush_ = brush;
    update();
}

void TShape::SetPen(const QPen& pen)
{
    pen_ = pen;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(pen_);
    painter.setBrush(brush_);
    // A one-pixel outline reaches one pixel past the rectangle on the right and bottom. For a 100
    // by 50 widget the 99 by 49 rectangle keeps all four edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TJvGradient::TJvGradient(QWidget* parent)
    : QWidget(parent), start_(ColorFromName("clBlue")), end_(ColorFromName("clBlack"))
{
}

void TJvGradient::SetStartColor(const QColor& color)
{
    start_ = color;
    update();
}

void TJvGradient::SetEndColor(const QColor& color)
{
    end_ = color;
    update();
}

void TJvGradient::SetOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    update();
}

void TJvGradient::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The end point differs from the start on one axis only, so the colour changes along that
    // axis: a horizontal gradient 200 wide runs from (0, 0) to (200, 0).
    QLinearGradient gradient(0, 0, orientation_ == Qt::Horizontal ? width() : 0,
                             orientation_ == Qt::Horizontal ? 0 : height());
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    painter.fillRect(rect(), gradient);
}

TJvWaitingGradient::TJvWaitingGradient(QWidget* parent)
    : QWidget(parent),
      start_(ColorFromName("clSkyBlue")),
      end_(ColorFromName("clNavy")),
      color_(ColorFromBGR(0xE2E8EE)),
      timer_(new QTimer(this))
{
    // One step every 50 ms, but the timer stands still until SetActive(true).
    timer_->setInterval(50);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { Step(); });
}

void TJvWaitingGradient::SetStartColor(const QColor& color)
{
    start_ = color;
    update();
}

void TJvWaitingGradient::SetEndColor(const QColor& color)
{
    end_ = color;
    update();
}

void TJvWaitingGradient::SetColor(const QColor& color)
{
    color_ = color;
    update();
}

bool TJvWaitingGradient::Active() const
{
    return timer_->isActive();
}

void TJvWaitingGradient::SetActive(bool active)
{
    if (active)
        timer_->start();
    else
        timer_->stop();
}

void TJvWaitingGradient::Step()
{
    const int bar = std::max(1, width() / 3);
    // At width 300 the bar is 100 and the step 10, so the position runs from 0 to 390 and wraps at
    // 400: 40 steps, or two seconds a sweep. The minimum of 1 for the bar keeps the divisor above
    // zero when the widget has no width.
    position_ = (position_ + std::max(1, width() / 30)) % (width() + bar);
    update();
}

void TJvWaitingGradient::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    // This must stay the same formula as in Step, or the wrap would no longer fall where the bar
    // has left the widget. At position 0 the bar lies just outside the left edge; at 390 of the
    // 300-pixel example its left is 290, with only 10 pixels still showing.
    const int bar = std::max(1, width() / 3);
    const int left = position_ - bar;
    QLinearGradient gradient(left, 0, left + bar, 0);
    gradient.setColorAt(0, start_);
    gradient.setColorAt(0.5, end_);
    // Ending on the start colour makes the bar symmetrical, with the end colour at its middle.
    gradient.setColorAt(1, start_);
    painter.fillRect(QRect(left, 0, bar, height()), gradient);
}

TJvGradientCaption::TJvGradientCaption(QWidget* parent)
    : QWidget(parent), start_(ColorFromName("clSkyBlue")), end_(ColorFromName("clNavy"))
{
    setMinimumHeight(20);
}

void TJvGradientCaption::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TJvGradientCaption::SetStartColor(const QColor& color)
{
    start_ = color;
    update();
}

void TJvGradientCaption::SetEndColor(const QColor& color)
{
    end_ = color;
    update();
}

void TJvGradientCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, end_);
    painter.fillRect(rect(), gradient);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

TJvRollout::TJvRollout(QWidget* parent)
    : QFrame(parent),
      header_(new QToolButton(this)),
      body_(new QWidget(this)),
      buttonColor_(ColorFromName("clSkyBlue")),
      color_(ColorFromName("clSkyBlue"))
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setArrowType(Qt::DownArrow);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setAutoRaise(true);
    // The Window colours set by SetButtonColor and SetColor show as backgrounds because both
    // widgets fill themselves.
    header_->setAutoFillBackground(true);
    body_->setAutoFillBackground(true);
    layout->addWidget(header_);
    layout->addWidget(body_, 1);
    QObject::connect(header_, &QToolButton::clicked, this, [this] { SetCollapsed(!collapsed_); });
    // The fields already hold these colours; the setters are called to carry them into the
    // palettes of header and body.
    SetButtonColor(buttonColor_);
    SetColor(color_);
}

QString TJvRollout::Caption() const
{
    return header_->text();
}

void TJvRollout::SetCaption(const QString& caption)
{
    header_->setText(caption);
}

void TJvRollout::SetButtonColor(const QColor& color)
{
    buttonColor_ = color;
    QPalette palette = header_->palette();
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Window, color);
    setDisabledTextColor(palette, color);
    header_->setPalette(palette);
}

void TJvRollout::SetColor(const QColor& color)
{
    color_ = color;
    QPalette palette = body_->palette();
    palette.setColor(QPalette::Window, color);
    setDisabledTextColor(palette, color);
    body_->setPalette(palette);
}

void TJvRollout::setDisabledTextColor(QPalette& palette, const QColor& background)
{
    // A disabled roll-out (its list while a record is edited, or an empty
    // list) keeps a caption, labels and column heads the clerk can read:
    // the style's pale grey vanishes on the roll-out's colour, so a dark
    // slate (a light grey on a dark colour) marks them instead.
    const QColor text = background.lightness() >= 128 ? QColor(0x40, 0x48, 0x58) : QColor(0xE0, 0xE0, 0xE0);
    // Only the disabled group is changed, so enabled text keeps its colours. Lightness runs from 0
    // to 255, and 128 itself counts as light.
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, text);
}

void TJvRollout::SetCollapsed(bool collapsed)
{
    // Collapsing twice would otherwise store the collapsed height as the one to return to.
    if (collapsed == collapsed_) return;
    collapsed_ = collapsed;
    header_->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    if (collapsed) {
        // Read before the resize below, which overwrites the height.
        expandedHeight_ = height();
        body_->hide();
        // The 2 covers the layout's one-pixel margins above and below the header.
        resize(width(), header_->sizeHint().height() + 2);
    } else {
        body_->show();
        // The height is 0 if the roll-out was collapsed before it had one; the present size is
        // then kept.
        if (expandedHeight_ > 0) resize(width(), expandedHeight_);
    }
}

TJvHotLink::TJvHotLink(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

QColor TJvHotLink::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TJvHotLink::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    // Plain text is drawn with WindowText and anchors in rich text with Link, so both are set to
    // look alike. FontColor reads back WindowText alone.
    p.setColor(QPalette::Link, color);
    setPalette(p);
}
