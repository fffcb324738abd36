/*
 * Draws the items of one laid-out page in list order, so a later item covers an earlier one,
 * scaling millimetres to device pixels.
 */
#include "QorReportPainter.h"

#include <QImage>
#include <QPen>

#include "QorAnsi.h"
#include "QorReportFonts.h"

namespace qor::reports {

void PaintReportPage(QPainter& painter, const ReportPage& page, double pixelsPerMm, bool paper)
{
    const double k = pixelsPerMm;
    // Paired with the restore at the end, so the caller gets back its own pen, brush, font and
    // render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (paper) painter.fillRect(QRectF(0, 0, page.width * k, page.height * k), Qt::white);
    for (const PageItem& it : page.items) {
        const QRectF box(it.x * k, it.y * k, it.width * k, it.height * k);
        QPen pen(Qt::black);
        // Points to pixels: 0.75 at 10 pixels per mm gives 0.75 * 25.4 / 72 * 10, about 2.65. The
        // floor of 0.25 avoids a zero width, which Qt draws one pixel wide at any scale.
        pen.setWidthF(std::max(it.weight, 0.25) * 25.4 / 72.0 * k);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (it.kind) {
            case PageItem::Kind::Text: {
                if (!it.font || it.text.empty()) break;
                painter.setFont(ReportQFont(*it.font, k));
                // The text stays on one line and may run past its box instead of being cut.
                const int align = (it.alignment == TextAlignment::Right    ? Qt::AlignRight
                                   : it.alignment == TextAlignment::Center ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft) |
                                  Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
                painter.drawText(box, align, qor::ansiToQString(it.text));
                break;
            }
            case PageItem::Kind::Line:
                painter.drawLine(box.topLeft(), box.bottomRight());
                break;
            case PageItem::Kind::Rectangle:
                painter.drawRect(box);
                break;
            case PageItem::Kind::Ellipse:
                painter.drawEllipse(box);
                break;
            case PageItem::Kind::RoundRect:
                painter.drawRoundedRect(box, 2 * k, 2 * k);
                break;
            case PageItem::Kind::CheckBox: {
                // The box is a square on the shorter side, at the top left: 6 by 4 mm gives 4 by
                // 4.
                const double side = std::min(box.width(), box.height());
                const QRectF square(box.left(), box.top(), side, side);
                painter.drawRect(square);
                if (it.checked) {
                    painter.drawLine(square.topLeft(), square.bottomRight());
                    painter.drawLine(square.topRight(), square.bottomLeft());
                }
                break;
            }
            case PageItem::Kind::Image: {
                // Loaded at each painting. A file that cannot be read leaves the place empty, and
                // a loaded image is stretched to the box.
                const QImage image(QString::fromStdString(it.imageFile));
                if (!image.isNull()) painter.drawImage(box, image);
                break;
            }
        }
    }
    painter.restore();
}

}  // namespace qor::reports
