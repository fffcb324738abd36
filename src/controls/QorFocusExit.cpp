#include "QorFocusExit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "QorApplicationExceptions.h"

namespace {

// The exit of a widget given by SetExitHandler: the widget's own exit (when
// it is a focus-exit control), then the handler, once per visit.
class FocusExitHandler : public QObject, public IQorFocusExitControl {
public:
    FocusExitHandler(QWidget* widget, std::function<void()> onExit)
        : QObject(widget),
          inner_(dynamic_cast<IQorFocusExitControl*>(widget)),
          onExit_(std::move(onExit)),
          inVisit_(widget->hasFocus())
    {
        setObjectName(QStringLiteral("qorFocusExitHandler"));
    }
    void SetHandler(std::function<void()> onExit) { onExit_ = std::move(onExit); }
    void QorFocusEnter(Qt::FocusReason reason) override
    {
        if (inner_) inner_->QorFocusEnter(reason);
        inVisit_ = true;
    }
    void QorFocusExit() override
    {
        if (inner_) inner_->QorFocusExit();
        if (!inVisit_) return;
        if (onExit_) onExit_();
        inVisit_ = false;
    }
    bool QorExitChoseAnotherRow() const override { return inner_ && inner_->QorExitChoseAnotherRow(); }

private:
    IQorFocusExitControl* inner_;
    std::function<void()> onExit_;
    bool inVisit_;
};

FocusExitHandler* focusExitHandlerOf(const QWidget* widget)
{
    return dynamic_cast<FocusExitHandler*>(
        widget->findChild<QObject*>(QStringLiteral("qorFocusExitHandler"), Qt::FindDirectChildrenOnly));
}

QPointer<QWidget> focusExitTarget;

// The widget a Tab (or Backtab) from `focus` moves to, as Qt walks the chain.
QWidget* focusExitTabTarget(QWidget* focus, bool forward)
{
    QWidget* w = focus;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == focus) return nullptr;
        if (w->window() == focus->window() && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            return w;
    }
}

// The exit control that holds `widget` (itself or an ancestor in its window).
IQorFocusExitControl* focusExitControlOf(QWidget* widget, QWidget** controlWidget = nullptr)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* handler = focusExitHandlerOf(w)) {
            if (controlWidget) *controlWidget = w;
            return handler;
        }
        if (auto* control = dynamic_cast<IQorFocusExitControl*>(w)) {
            if (controlWidget) *controlWidget = w;
            return control;
        }
    }
    return nullptr;
}

bool focusExitIsInside(const QWidget* widget, const QWidget* container)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == container) return true;
    return false;
}

// The widget a press at `pos` of the top-level `window` would focus, as Qt
// picks it: the first enabled widget from the one under the mouse upwards
// that takes the focus by click.
QWidget* focusExitClickTarget(QWidget* window, const QPoint& pos)
{
    QWidget* w = window->childAt(pos);
    if (!w) w = window;
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWidget* proxy = w;
        while (proxy->focusProxy()) proxy = proxy->focusProxy();
        if (w->isEnabled() && (proxy->focusPolicy() & Qt::ClickFocus)) return w;
    }
    return nullptr;
}

class FocusExitFilter : public QObject {
public:
    static FocusExitFilter* instance;

    // Runs the exit of the focused control; false when it refused.
    bool runExit(IQorFocusExitControl* control)
    {
        if (running_) return true;
        running_ = true;
        bool passed = false;
        try {
            control->QorFocusExit();
            passed = true;
        } catch (...) {
            qor::HandleApplicationException(std::current_exception());
        }
        running_ = false;
        return passed;
    }

    // A pre-exit ahead of a focus move: when it passed but the focus stays
    // (nothing else could take it), the control starts a new visit.
    bool preExit(IQorFocusExitControl* control, QWidget* controlWidget)
    {
        if (!runExit(control)) return false;
        QPointer<QWidget> guard(controlWidget);
        QMetaObject::invokeMethod(
            this,
            [guard, control] {
                if (guard && guard->hasFocus()) control->QorFocusEnter(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return true;
    }

    void queueRefocus(QWidget* target)
    {
        refocusTarget_ = target;
        QPointer<QWidget> guard(target);
        QMetaObject::invokeMethod(
            this,
            [this, guard] {
                if (guard && guard->isVisible() && guard->isEnabled()) guard->setFocus(Qt::OtherFocusReason);
                refocusTarget_ = nullptr;
            },
            Qt::QueuedConnection);
    }

    bool refocusPending() const { return !refocusTarget_.isNull(); }

    // The gesture under way (a click and the double or triple click that
    // follows it, a mnemonic and its animated click, a key and its
    // auto-repeats) stops every command it starts once an exit it ran chose
    // another row, whose consequences the clerk has not seen yet. A new
    // press or key begins another gesture.
    // `pressFollows`: the exit ran for a press that has still to reach its
    // widget, and that press is no new gesture.
    void stopGestureIfChosen(IQorFocusExitControl* control, bool pressFollows)
    {
        if (!control->QorExitChoseAnotherRow()) return;
        gestureStops_ = true;
        pressAwaited_ = pressFollows;
    }
    // What a command asks before its own hand-over.
    bool gestureStops() const { return gestureStops_; }
    // A command stopped: the double click that continues its click stops
    // its command too.
    void noteCommandStopped() { commandStopped_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::KeyPress:
                return onKeyPress(watched, static_cast<QKeyEvent*>(event));
            case QEvent::ShortcutOverride:
                onKey(static_cast<QKeyEvent*>(event));
                return false;
            case QEvent::KeyRelease:
                // The key's commands ran at its presses (a mnemonic's
                // animated click may still come); its repeats are no end.
                if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) endGestureAfterItsCommand();
                return false;
            case QEvent::Shortcut:
                return onShortcut(watched);
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return onMousePress(watched, static_cast<QMouseEvent*>(event));
            case QEvent::MouseButtonRelease:
                // The click's command runs as the widget takes the release.
                if (watched->isWidgetType()) {
                    clickReleased_ = true;
                    endGestureAfterItsCommand();
                }
                return false;
            case QEvent::FocusIn:
                onFocusIn(watched, static_cast<QFocusEvent*>(event));
                return false;
            case QEvent::FocusOut:
                onFocusOut(watched, static_cast<QFocusEvent*>(event));
                return false;
            default:
                return false;
        }
    }

private:
    // Once the command the event under way starts has run, the gesture's
    // stop has done its work; a double click or a repeat to come takes it up
    // again. A mnemonic's animated click still to come is the gesture's too.
    void endGestureAfterItsCommand()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!animatedClickPending()) gestureStops_ = false;
            },
            Qt::QueuedConnection);
    }

    void beginGesture()
    {
        // A key pressed before a mnemonic's animated click begins nothing:
        // the click is still the mnemonic's.
        if (animatedClickPending()) return;
        gestureStops_ = false;
        commandStopped_ = false;
        pressAwaited_ = false;
    }

    // A repeat of the gesture's key, the double click after its click, or a
    // third click soon after: the commands it starts stop when the
    // gesture's did.
    void continueGesture()
    {
        if (commandStopped_) gestureStops_ = true;
    }

    void onKey(const QKeyEvent* key)
    {
        if (key->isAutoRepeat())
            continueGesture();
        else
            beginGesture();
    }

    bool animatedClickPending() const { return animatedClick_ && animatedClick_->isDown(); }

    // A mnemonic clicks its button later, on a timer (and a held mnemonic
    // again): the gesture's stop lasts until that click's command has run.
    void awaitAnimatedClick(QAbstractButton* button)
    {
        if (animatedClick_ == button) return;
        animatedClick_ = button;
        connect(
            button, &QAbstractButton::clicked, this,
            [this] {
                animatedClick_ = nullptr;
                endGestureAfterItsCommand();
            },
            Qt::SingleShotConnection);
    }

    bool onKeyPress(QObject* watched, QKeyEvent* key)
    {
        onKey(key);
        QWidget* focus = QApplication::focusWidget();
        if (running_ || watched != focus || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
        QWidget* controlWidget = nullptr;
        IQorFocusExitControl* control = focusExitControlOf(focus, &controlWidget);
        if (!control) return false;
        focusExitTarget =
            focusExitTabTarget(focus, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        const bool refused = !preExit(control, controlWidget);
        focusExitTarget = nullptr;
        return refused;
    }

    bool onShortcut(QObject* watched)
    {
        auto* target = qobject_cast<QWidget*>(watched);
        if (running_ || !target) return false;
        QWidget* controlWidget = nullptr;
        IQorFocusExitControl* control = focusExitControlOf(QApplication::focusWidget(), &controlWidget);
        if (control && !focusExitIsInside(target, controlWidget)) {
            focusExitTarget = target;
            const bool refused = !preExit(control, controlWidget);
            focusExitTarget = nullptr;
            if (refused) return true;
            stopGestureIfChosen(control, false);
        }
        if (auto* clicked = qobject_cast<QAbstractButton*>(target); clicked && gestureStops_)
            awaitAnimatedClick(clicked);
        return false;
    }

    bool onMousePress(QObject* watched, QMouseEvent* mouse)
    {
        if (watched->isWidgetType()) {
            onWidgetPress(static_cast<QWidget*>(watched), mouse);
            return false;
        }
        // Seen at the window, before Qt hands the focus to the widget clicked
        // (the second press of a double click reaches no widget: the widget
        // gets the double click instead).
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window) return false;
        gestureStops_ = false;
        pressAwaited_ = false;
        if (running_ || mouse->button() != Qt::LeftButton) return false;
        QWidget* controlWidget = nullptr;
        IQorFocusExitControl* control = focusExitControlOf(QApplication::focusWidget(), &controlWidget);
        if (!control) return false;
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) top = w;
        if (!top || top->windowType() == Qt::Popup) return false;
        QWidget* target = focusExitClickTarget(top, mouse->position().toPoint());
        if (!target || focusExitIsInside(target, controlWidget)) return false;
        focusExitTarget = target;
        const bool refused = !preExit(control, controlWidget);
        focusExitTarget = nullptr;
        if (!refused) stopGestureIfChosen(control, true);
        return refused;
    }

    // A press as the widget gets it. A press begins another click, unless it
    // is the one whose exit already stopped its gesture (run at the window,
    // or by the focus move Qt makes before the widget sees the press); a
    // double click goes on with its first click, and so does a third press
    // on the same button within the double-click interval of the last one
    // (Qt gives it as a plain press): they stop when that click's command
    // stopped.
    void onWidgetPress(QWidget* widget, const QMouseEvent* mouse)
    {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const quint64 time = mouse->timestamp();
        const bool tripleClick = button && button == lastPress_ && clickReleased_ && time >= lastPressTime_ &&
                                 time - lastPressTime_ <= quint64(QApplication::doubleClickInterval());
        lastPress_ = button;
        lastPressTime_ = time;
        clickReleased_ = false;
        if (mouse->type() == QEvent::MouseButtonDblClick || tripleClick) {
            continueGesture();
            return;
        }
        if (!pressAwaited_) gestureStops_ = false;
        pressAwaited_ = false;
        commandStopped_ = false;
    }

    void onFocusIn(QObject* watched, QFocusEvent* focus)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || focus->reason() == Qt::PopupFocusReason) return;
        QWidget* controlWidget = nullptr;
        IQorFocusExitControl* control = focusExitControlOf(widget, &controlWidget);
        if (!control || (refocusPending() && controlWidget != refocusTarget_)) return;
        qor::CallGuarded([control, focus] { control->QorFocusEnter(focus->reason()); });
    }

    void onFocusOut(QObject* watched, QFocusEvent* focus)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        const Qt::FocusReason reason = focus->reason();
        if (!widget || running_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
        QWidget* controlWidget = nullptr;
        IQorFocusExitControl* control = focusExitControlOf(widget, &controlWidget);
        if (!control || !controlWidget->isVisible()) return;
        if (refocusPending() && controlWidget != refocusTarget_) return;
        // By now Qt has moved its focus widget to the new one.
        QWidget* next = QApplication::focusWidget();
        if (next && focusExitIsInside(next, controlWidget)) return;
        focusExitTarget = next;
        const bool passed = runExit(control);
        focusExitTarget = nullptr;
        if (!passed) queueRefocus(controlWidget);
        // A click delivered to the widget itself moves the focus before the
        // filter sees its press.
        if (passed && reason == Qt::MouseFocusReason) stopGestureIfChosen(control, true);
    }

    bool running_ = false;
    QPointer<QWidget> refocusTarget_;
    bool gestureStops_ = false;
    // The press whose exit stopped the gesture is still to reach the widget.
    bool pressAwaited_ = false;
    // A command stopped since the last press or key.
    bool commandStopped_ = false;
    // The button a mnemonic of the gesture is to click.
    QPointer<QAbstractButton> animatedClick_;
    // The last press a widget got (a button, else none), when, and whether
    // its release came: a click a third press may go on with.
    QPointer<QAbstractButton> lastPress_;
    quint64 lastPressTime_ = 0;
    bool clickReleased_ = false;
};

FocusExitFilter* FocusExitFilter::instance = nullptr;

}  // namespace

void TQorFocusExit::Install()
{
    if (FocusExitFilter::instance || !qApp) return;
    FocusExitFilter::instance = new FocusExitFilter;
    FocusExitFilter::instance->setParent(qApp);
    QObject::connect(FocusExitFilter::instance, &QObject::destroyed, [] { FocusExitFilter::instance = nullptr; });
    qApp->installEventFilter(FocusExitFilter::instance);
}

bool TQorFocusExit::HandOverBeforeCommand()
{
    Install();
    FocusExitFilter* filter = FocusExitFilter::instance;
    if (!filter) return true;
    if (TCommand::current) return TCommand::current->handedOver_;
    bool handedOver = !filter->gestureStops();
    QWidget* controlWidget = nullptr;
    if (IQorFocusExitControl* control = focusExitControlOf(QApplication::focusWidget(), &controlWidget);
        control && handedOver)
        handedOver = filter->preExit(control, controlWidget) && !control->QorExitChoseAnotherRow();
    if (!handedOver) filter->noteCommandStopped();
    return handedOver;
}

TQorFocusExit::TCommand* TQorFocusExit::TCommand::current = nullptr;

TQorFocusExit::TCommand::TCommand() : handedOver_(HandOverBeforeCommand()), outer_(current)
{
    current = this;
}

TQorFocusExit::TCommand::~TCommand()
{
    current = outer_;
}

void TQorFocusExit::KeepFocus(QWidget* control)
{
    if (!control || control->hasFocus()) return;
    Install();
    if (FocusExitFilter::instance && !FocusExitFilter::instance->refocusPending())
        FocusExitFilter::instance->queueRefocus(control);
}

bool TQorFocusExit::RefocusPending()
{
    return FocusExitFilter::instance && FocusExitFilter::instance->refocusPending();
}

void TQorFocusExit::SetExitHandler(QWidget* widget, std::function<void()> onExit)
{
    if (!widget) return;
    FocusExitHandler* handler = focusExitHandlerOf(widget);
    if (!onExit) {
        delete handler;
        return;
    }
    Install();
    if (handler)
        handler->SetHandler(std::move(onExit));
    else
        new FocusExitHandler(widget, std::move(onExit));
}

QWidget* TQorFocusExit::ExitTarget()
{
    return focusExitTarget;
}
