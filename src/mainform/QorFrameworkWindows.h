#pragma once
// The framework's own windows, registered at program start-up so that the
// main window's commands find them: the form bases, the login and welcome
// dialogs, the preferences dialog with its panels, backup and restore, and
// the about box, tip of the day and error log behind the Help menu's entry
// points. UnregisterFrameworkWindows undoes it at the end.
void RegisterFrameworkWindows();
void UnregisterFrameworkWindows();
