#pragma once
// The cash-receipts main window as its list windows reach it: it holds the
// mode of the window being edited (0 view, 1 edit, 2 new) and runs the save
// and cancel of a window docked as a task. The main window registers itself
// when it is created and unregisters when it closes; tests register a
// stand-in.
#include <functional>
#include <string>

#include "QORBusinessRollupInterface.h"

IQORBusinessRollupFormContext* CRMainWindowContext();
void SetCRMainWindowContext(IQORBusinessRollupFormContext* context);

// Makes the named window the main window's current task once the caller's
// handler has returned; false when there is no main window or no such
// window class. The main window sets the hook; tests set their own.
std::function<bool(const std::string& className)>& CrSwitchToTaskHook();
bool CrSwitchToTask(const std::string& className);
