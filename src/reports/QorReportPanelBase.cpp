/*
 * Fills a preferences panel with one frame and swaps the dialog's title for the panel's own until
 * the panel hides.
 */
#include "QorReportPanelBase.h"

#include <QLabel>
#include <QVBoxLayout>

#include "QorCategoryDetailFrm.h"

TQorReportPanelForm::TQorReportPanelForm(QWidget* ownerDialog, const char* objectName, const char* caption)
    : TQorCategoryDetailPanelForm(ownerDialog)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TQorReportPanelForm::HoldFrame(QWidget* frame)
{
    layout()->addWidget(frame);
}

void TQorReportPanelForm::ShowPanelTitle(const QString& title)
{
    auto* dialog = qobject_cast<TQorCategoryDetailForm*>(OwnerDialog());
    if (!dialog) return;
    // Kept on the first call only; a second call while showing would otherwise keep the panel's
    // own title as the dialog's.
    if (!titleKept_) keptTitle_ = dialog->CategoryLabel()->text();
    titleKept_ = true;
    dialog->CategoryLabel()->setText(title);
}

void TQorReportPanelForm::hideEvent(QHideEvent* event)
{
    if (auto* dialog = qobject_cast<TQorCategoryDetailForm*>(OwnerDialog()); dialog && titleKept_)
        dialog->CategoryLabel()->setText(keptTitle_);
    // Cleared so that the next showing keeps the title afresh.
    titleKept_ = false;
    TQorCategoryDetailPanelForm::hideEvent(event);
}
