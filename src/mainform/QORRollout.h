#pragma once
// The collapsible header strip of the list/detail windows: the roll-out
// panel with signals for expanding and collapsing, and a flag that tells the
// collapse handler whether a click on the header caused it.
#include <QObject>

#include "QorDecorations.h"

class TQORRollout : public QObject {
    Q_OBJECT

public:
    explicit TQORRollout(QWidget* parent);

    TJvRollout& Panel() const { return *panel_; }
    QWidget* Body() const { return panel_->Body(); }
    bool Collapsed() const { return panel_->Collapsed(); }
    void Expand();
    void Collapse();
    bool ClickedByUser() const { return clickedByUser_; }

signals:
    void expanded();
    void collapsed();

private:
    TJvRollout* panel_;
    bool clickedByUser_ = false;
};
