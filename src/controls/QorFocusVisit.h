#pragma once
// A control's visit lasts from the focus coming in until it leaves for
// another control: a popup opening or another window being activated takes
// the focus for a while without ending the visit.
//
// TQorBeforeExitVisit gives a control OnBeforeExit, which runs once per
// visit before OnExit: the form base runs it early (BeforeExit()) when it
// collects its tab order, and leaving then does not run it again.
#include <QFocusEvent>
#include <functional>

#include "QorApplicationExceptions.h"

inline bool FocusVisitGoesOn(const QFocusEvent* event)
{
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

class TQorBeforeExitVisit {
public:
    std::function<void()> OnBeforeExit;
    std::function<void()> OnExit;

    // Runs OnBeforeExit unless it ran in this visit.
    void BeforeExit()
    {
        if (beforeExitDone_) return;
        beforeExitDone_ = true;
        if (OnBeforeExit) OnBeforeExit();
    }

protected:
    // From the control's focus-in handler.
    void VisitFocusIn(const QFocusEvent* event)
    {
        if (!FocusVisitGoesOn(event)) beforeExitDone_ = false;
    }
    // From the control's focus-out handler: false when the visit goes on;
    // otherwise runs `exitRule`, BeforeExit() and OnExit, a failure going to
    // the application's exception handler.
    bool VisitFocusOut(const QFocusEvent* event, const std::function<void()>& exitRule = {})
    {
        if (FocusVisitGoesOn(event)) return false;
        qor::CallGuarded([&] {
            if (exitRule) exitRule();
            BeforeExit();
            if (OnExit) OnExit();
        });
        return true;
    }

private:
    bool beforeExitDone_ = false;
};
