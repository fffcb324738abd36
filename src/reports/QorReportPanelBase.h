#pragma once
// The base of the report panels of the preferences dialog: one frame fills
// the panel, and while the panel shows, the dialog's panel title gives way
// to the panel's own (the dialog's comes back when the panel hides).
#include <QString>

#include "QorCategoryDetailPanelFrm.h"

class TQorReportPanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    TQorReportPanelForm(QWidget* ownerDialog, const char* objectName, const char* caption);

protected:
    void HoldFrame(QWidget* frame);
    void ShowPanelTitle(const QString& title);
    void hideEvent(QHideEvent* event) override;

private:
    QString keptTitle_;
    bool titleKept_ = false;
};
