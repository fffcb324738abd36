#pragma once
// What runs around every modal dialog that a presenter shows. The controls
// install the screen lock's thaw and refreeze here, so that a dialog shown
// while windows are frozen can draw; the utilities stay free of the
// controls. Dialogs shown from inside a dialog do not call the hooks again.
#include <functional>

// Installs the two hooks (empty functions remove them). Main thread only.
void SetModalDialogBracket(std::function<void()> before, std::function<void()> after);

// Calls the first hook when the outermost modal dialog starts and the second
// when it ends.
class TQorModalDialogBracket {
public:
    TQorModalDialogBracket();
    ~TQorModalDialogBracket();
    TQorModalDialogBracket(const TQorModalDialogBracket&) = delete;
    TQorModalDialogBracket& operator=(const TQorModalDialogBracket&) = delete;
};
