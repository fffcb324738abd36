#include "KysReportFilterFrm.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <algorithm>

TKysReportFilterForm::TKysReportFilterForm(QWidget* parent) : TKYSSecondaryForm(parent)
{
    setObjectName(QStringLiteral("KysReportFilterForm"));
    setWindowTitle(QStringLiteral("KysReportFilterForm"));
    resize(416, 204);
}

void TKysReportFilterForm::showEvent(QShowEvent* event)
{
    TKYSSecondaryForm::showEvent(event);
    if (!screen_) screen_ = screen();
    keepOnScreen();
}

bool TKysReportFilterForm::event(QEvent* event)
{
    const bool handled = TKYSSecondaryForm::event(event);
    // By now the layout has taken the sizes its pages ask for.
    if (event->type() == QEvent::LayoutRequest && isVisible()) keepOnScreen();
    return handled;
}

void TKysReportFilterForm::keepOnScreen()
{
    if (keeping_ || !screen_ || !layout()) return;
    keeping_ = true;
    const QRect area = screen_->availableGeometry();
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize largest = (area.size() - frame).expandedTo(QSize(0, 0));
    // An explicit minimum, which the layout keeps from now on: pages that
    // need more than the screen holds make do with what there is.
    const QSize needed = layout()->totalMinimumSize().boundedTo(largest);
    if (minimumSize() != needed) setMinimumSize(needed);
    const QSize size = this->size().expandedTo(needed).boundedTo(largest);
    if (size != this->size()) resize(size);
    const QRect outer = frameGeometry();
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y()) move(x, y);
    keeping_ = false;
}
