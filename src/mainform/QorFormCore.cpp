/*
 * Runs a window's start-up, holds its minimum size and finds the control to focus first. The
 * constructor makes the core a child of the form, filters the form's events and queues the
 * start-up. Whichever comes first, the Show event or the start-up, takes the minimum size. Both
 * start-up actions run under one guarded call.
 */
#include "QorFormCore.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

#include "QorApplicationExceptions.h"
#include "QorFocusVisit.h"

TQorFormCore::TQorFormCore(QWidget& form) : QObject(&form), form_(&form)
{
    setObjectName(QString::fromLatin1(kObjectName));
    startupAction_ = new QAction(QStringLiteral("FormStartupAction"), &form);
    startupAction_->setObjectName(QStringLiteral("FormStartupAction"));
    updateUIAction_ = new QAction(QStringLiteral("FormUpdateUIAction"), &form);
    updateUIAction_->setObjectName(QStringLiteral("FormUpdateUIAction"));
    form.installEventFilter(this);
    // Queued: it runs after the form's whole constructor chain and the
    // creator's own set-up, never inside a constructor.
    QMetaObject::invokeMethod(this, &TQorFormCore::RunPendingStartup, Qt::QueuedConnection);
}

TQorFormCore::~TQorFormCore() = default;

TQorFormCore* TQorFormCore::Of(const QWidget* widget)
{
    if (!widget) return nullptr;
    const QString name = QString::fromLatin1(kObjectName);
    // Looks at direct children only, so the core of a form nested deeper inside the widget is not
    // taken for the widget's own.
    if (auto* core = widget->findChild<TQorFormCore*>(name, Qt::FindDirectChildrenOnly)) return core;
    const QWidget* window = widget->window();
    if (window && window != widget) return window->findChild<TQorFormCore*>(name, Qt::FindDirectChildrenOnly);
    return nullptr;
}

std::string TQorFormCore::ClassName() const
{
    return form_->metaObject()->className();
}

void TQorFormCore::UpdateUI()
{
    updateUIAction_->trigger();
}

void TQorFormCore::RunPendingStartup()
{
    if (started_) return;
    // Set before the actions run: a handler that calls back here, or the queued call arriving
    // after a direct one, finds nothing left to do.
    started_ = true;
    if (!minimumTaken_) ApplyDesignMinimumSize();
    qor::CallGuarded([this] {
        startupAction_->trigger();
        updateUIAction_->trigger();
    });
}

void TQorFormCore::SetKeepsDesignMinimumSize(bool keep)
{
    keepsDesignMinimum_ = keep;
    // Switching off clears the minimum at once. Switching on sets nothing until
    // ApplyDesignMinimumSize runs again.
    if (!keep) form_->setMinimumSize(0, 0);
}

void TQorFormCore::ApplyDesignMinimumSize()
{
    minimumTaken_ = true;
    if (keepsDesignMinimum_)
        form_->setMinimumSize(form_->size());
    else
        form_->setMinimumSize(0, 0);
}

bool TQorFormCore::eventFilter(QObject* watched, QEvent* event)
{
    // minimumTaken_ keeps a later show from turning a size the user has since chosen into the
    // minimum.
    if (watched == form_ && event->type() == QEvent::Show && !minimumTaken_) ApplyDesignMinimumSize();
    return QObject::eventFilter(watched, event);
}

namespace {

bool formCoreReadOnly(const QWidget* widget)
{
    const QVariant readOnly = widget->property("readOnly");
    return readOnly.isValid() && readOnly.toBool();
}

bool formCoreQualifies(const QWidget* widget, const QWidget* container)
{
    // isAncestorOf is false for the widget itself, so the container is no candidate, only what
    // lies inside it.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible() && widget->isEnabled() &&
           widget->isActiveWindow() && (!container || container->isAncestorOf(widget)) && !formCoreReadOnly(widget);
}

}  // namespace

void FocusFirstControlWithin(TQorFormCore& form, QWidget* container)
{
    QWidget& window = form.Form();
    QWidget* active = window.focusWidget();
    if (active) {
        // The control being left settles its value before another is chosen.
        if (auto* visit = dynamic_cast<TQorBeforeExitVisit*>(active)) {
            // When the before-exit step fails, the focus stays on the control being left.
            if (!qor::CallGuarded([visit] { visit->BeforeExit(); })) return;
        }
    }
    // The focus chain is a ring, so the walk ends when it is back at the window.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (!window.isAncestorOf(w) || !formCoreQualifies(w, container)) continue;
        if (w != window.focusWidget() || !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

IQorMainWindowHooks* QorMainWindowHooks()
{
    IQorMainWindowHooks* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* hooks = dynamic_cast<IQorMainWindowHooks*>(w);
        if (!hooks) continue;
        // A QMainWindow with the hooks wins at once; another top-level widget that has them serves
        // only when no such window turns up.
        if (qobject_cast<QMainWindow*>(w)) return hooks;
        if (!found) found = hooks;
    }
    return found;
}
