/*
 * Sounds the system beep through QApplication unless a hook is installed, in which case the hook
 * runs instead; both functions share one static slot.
 */
#include "QorBeep.h"

#include <QApplication>

namespace qor {

namespace {

std::function<void()>& controlsBeepHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void Beep()
{
    if (controlsBeepHook())
        controlsBeepHook()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepHook(std::function<void()> hook)
{
    std::function<void()> previous = std::move(controlsBeepHook());
    controlsBeepHook() = std::move(hook);
    return previous;
}

}  // namespace qor
