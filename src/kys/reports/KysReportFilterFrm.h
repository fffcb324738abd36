#pragma once
// The base of the report filter forms: a small dialog of the suite. Every
// filter form stays on the screen it opened on, whatever page the clerk
// turns to: when a page shown for the first time, or lists filled after the
// start, need more room, the form grows only as far as the screen's free
// area and is moved back within it, so that its buttons stay in reach.
#include <QPointer>

#include "KYSChildFrm.h"

class QScreen;

class TKysReportFilterForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TKysReportFilterForm(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The room the pages need, up to the free area of the form's screen,
    // and the form within that area.
    void keepOnScreen();

    QPointer<QScreen> screen_;
    bool keeping_ = false;
};
