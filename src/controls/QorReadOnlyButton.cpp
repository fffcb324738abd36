/*
 * Paints the read-only look of a check box or radio button and decides which input events such a
 * button swallows. TQorReadOnlyButton asks for that decision in event(), and
 * TQorOwnerDrawnReadOnlyButton calls PaintReadOnlyButton while ReadOnly is set.
 */
#include "QorReadOnlyButton.h"

#include <QPainter>
#include <QPainterPath>

#include "QorColors.h"
#include "QorScreenLook.h"

bool IsReadOnlySwallowedEvent(QEvent::Type type)
{
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Shortcut covers the caption's mnemonic, which would otherwise click the button without a
        // key press reaching it.
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

TQorReadOnlyColors TQorReadOnlyColors::Defaults()
{
    const QColor face = ColorFromName("clBtnFace");
    const QColor text = ColorFromName("clWindowText");
    return {face, face, text, text, text};
}

void PaintReadOnlyButton(QAbstractButton& button, const TQorReadOnlyColors& colors, bool round)
{
    QPainter painter(&button);
    painter.fillRect(button.rect(), colors.background);
    const bool captionLeft = button.layoutDirection() == Qt::RightToLeft;
    const int w = button.width();
    // Box 13 x 13 at y = 2; the caption stands right of it unless mirrored.
    const QRect box = captionLeft ? QRect(w - (round ? 13 : 14), 2, 13, 13) : QRect(0, 2, 13, 13);
    if (round) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(colors.buttonBorder);
        painter.setBrush(colors.button);
        painter.drawEllipse(box);
        if (button.isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.buttonChecked);
            // Both dots share the circle's centre: 4 + 2.5 = 6.5 unmirrored, and w - 9 + 2.5 = w -
            // 6.5 for a box starting at w - 13.
            painter.drawEllipse(captionLeft ? QRect(w - 9, 6, 5, 5) : QRect(4, 6, 5, 5));
        }
    } else {
        painter.fillRect(box, colors.button);
        if (button.isChecked()) {
            QPen pen(colors.buttonChecked, 2);
            painter.setPen(pen);
            painter.setRenderHint(QPainter::Antialiasing);
            const QPointF o = box.topLeft();
            QPainterPath mark;
            mark.moveTo(o + QPointF(3, 6.5));
            mark.lineTo(o + QPointF(5.5, 9));
            mark.lineTo(o + QPointF(10, 3.5));
            painter.drawPath(mark);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        painter.setPen(colors.buttonBorder);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline adds one pixel to each dimension, so 12 x 12 covers exactly 13 x 13.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    const bool xp = IsXPClassLook();
    const QPoint at = captionLeft ? (xp ? QPoint(0, 2) : QPoint(2, 1)) : (xp ? QPoint(16, 2) : QPoint(18, 1));
    painter.setPen(colors.textDisabled);
    painter.setFont(button.font());
    // Mirrored, 16 pixels stay free for the box: with w = 100 and at.x() = 2 the text is 82 wide
    // and ends at 84, left of the box. The max keeps a narrow button from giving a negative width.
    const QRect textArea(at.x(), at.y(), std::max(0, w - at.x() - (captionLeft ? 16 : 0)), button.height() - at.y());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, button.text());
}
