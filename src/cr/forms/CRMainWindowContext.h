#pragma once
// The cash-receipts main window as its list windows reach it: it holds the
// mode of the window being edited (0 view, 1 edit, 2 new) and runs the save
// and cancel of a window docked as a task. The main window registers itself
// when it is created and unregisters when it closes; tests register a
// stand-in.
#include "QORBusinessRollupInterface.h"

IQORBusinessRollupFormContext* CRMainWindowContext();
void SetCRMainWindowContext(IQORBusinessRollupFormContext* context);
