#include "QorBeep.h"

#include <QApplication>

namespace qor {

namespace {

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void Beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepHook(std::function<void()> hook)
{
    std::function<void()> previous = std::move(beepHook());
    beepHook() = std::move(hook);
    return previous;
}

}  // namespace qor
