#pragma once
// The default beep of the controls (a refused keystroke, a text too long).
// Tests count beeps by installing a hook instead of listening.
#include <functional>

namespace qor {

void Beep();
// Installs the hook and answers the one it replaces; an empty function puts
// the system beep back.
std::function<void()> SetBeepHook(std::function<void()> hook);

}  // namespace qor
