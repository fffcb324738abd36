#pragma once
// The program's start-up steps before its main window is made, and its run
// once it is made, shared by the program and the tests that start it the
// way a new user does.
class QApplication;
class TCRMainForm;
class TQorEndRequests;

// The log file and the user option file in the per-user folder of this
// program revision (before the application object exists).
void OpenProgramUserFiles();

// Once the application object exists: the framework's and the program's
// windows and classes registered, the metadata database of this computer
// made when there is none yet (a failure is logged and shown, and start-up
// goes on), and the metadata services pointed at the server chosen last.
void StartProgramServices();

// Shows the main window and runs the event loop until the window closes or
// the program is asked to end; then the window's work ends as
// TQORMainForm::CloseOnEndRequest says. Answers the exit status.
int RunMainWindow(QApplication& app, TCRMainForm& mainForm, const TQorEndRequests& endRequests);
