#include "QORRollout.h"

#include <QToolButton>

TQORRollout::TQORRollout(QWidget* parent) : QObject(parent), panel_(new TJvRollout(parent))
{
    panel_->setObjectName("Rollout");
    // The panel's own toggle runs first (connected before this one).
    connect(panel_->HeaderButton(), &QToolButton::clicked, this, [this] {
        clickedByUser_ = true;
        if (panel_->Collapsed())
            emit collapsed();
        else
            emit expanded();
        clickedByUser_ = false;
    });
}

void TQORRollout::Expand()
{
    if (!panel_->Collapsed()) return;
    panel_->SetCollapsed(false);
    emit expanded();
}

void TQORRollout::Collapse()
{
    if (panel_->Collapsed()) return;
    panel_->SetCollapsed(true);
    emit collapsed();
}
