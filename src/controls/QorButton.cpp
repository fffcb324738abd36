/*
 * Keeps a push button fitted to an edge of its parent. SetAlign puts an event filter on the
 * parent, and each resize of it runs applyAlign, which computes the geometry from the parent's
 * contents rectangle.
 */
#include "QorButton.h"

#include <QEvent>

TQorButton::TQorButton(QWidget* parent) : QPushButton(parent) {}

void TQorButton::SetAlign(TAlign align)
{
    align_ = align;
    QWidget* parent = parentWidget();
    // The filter moves only when the parent has changed since the last call, so after reparenting
    // SetAlign has to be called again.
    if (parent != watchedParent_) {
        if (watchedParent_) watchedParent_->removeEventFilter(this);
        watchedParent_ = parent;
        if (parent) parent->installEventFilter(this);
    }
    applyAlign();
}

void TQorButton::SetBorderWidth(int width)
{
    borderWidth_ = std::max(0, width);
    setStyleSheet(borderWidth_ > 0 ? QString("padding: %1px;").arg(borderWidth_) : QString());
}

bool TQorButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedParent_ && event->type() == QEvent::Resize) applyAlign();
    return QPushButton::eventFilter(watched, event);
}

void TQorButton::applyAlign()
{
    const QWidget* parent = parentWidget();
    if (!parent || align_ == TAlign::alNone) return;
    const QRect area = parent->contentsRect();
    QRect g = geometry();
    switch (align_) {
        case TAlign::alTop:
            g = QRect(area.left(), area.top(), area.width(), g.height());
            break;
        case TAlign::alBottom:
            // QRect::bottom() is top + height - 1, hence the + 1: in an area of rows 0 to 99 a
            // button 20 high starts at 80.
            g = QRect(area.left(), area.bottom() - g.height() + 1, area.width(), g.height());
            break;
        case TAlign::alLeft:
            g = QRect(area.left(), area.top(), g.width(), area.height());
            break;
        case TAlign::alRight:
            g = QRect(area.right() - g.width() + 1, area.top(), g.width(), area.height());
            break;
        case TAlign::alClient:
            g = area;
            break;
        case TAlign::alNone:
            break;
    }
    setGeometry(g);
}
