/*
 * Keeps a silver, black-edged shape stretched over the panel and stacked beneath its other
 * children, from construction on and after each resize.
 */
#include "QorPanel.h"

#include "QorColors.h"

TQorPanel::TQorPanel(QWidget* parent) : QFrame(parent), shape_(new TShape(this))
{
    setFrameShape(QFrame::NoFrame);
    shape_->setObjectName("Shape");
    shape_->SetPen(QPen(Qt::black));
    shape_->SetBrush(QBrush(ColorFromName("clSilver"), Qt::SolidPattern));
    shape_->lower();
    shape_->setGeometry(rect());
}

void TQorPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    shape_->setGeometry(contentsRect());
    shape_->lower();
}
