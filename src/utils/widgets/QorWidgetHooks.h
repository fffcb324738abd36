#pragma once
// The widgets side of the hooks the core library leaves open: the real
// dialogs as the default presenter, the screen cursor, and the list of open
// windows in exception reports. The program (and the test main) call this
// once after the QApplication exists.
void InstallWidgetHooks();
