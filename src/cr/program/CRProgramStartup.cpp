/*
 * Divides the program's start into steps run in order: user files, services, main window. The log
 * file is named first, so a failure while the metadata database is made can be logged there.
 */
#include "CRProgramStartup.h"

#include <QApplication>
#include <exception>

#include "CRMainFrm.h"
#include "CRProgramRegistration.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorEndRequests.h"
#include "QorExceptionReport.h"
#include "QorFrameworkWindows.h"
#include "QorMetadataServices.h"
#include "QorMetadataSetup.h"
#include "VelnorIniFiles.h"

void OpenProgramUserFiles()
{
    SetLogFileName(UserRevisionFile(ProgramBaseName() + ".log"));
    OpenUserOptions(UserRevisionFile(ProgramBaseName() + ".ini"));
}

void StartProgramServices()
{
    RegisterFrameworkWindows();
    RegisterCashReceiptsProgram();
    // The catch ends before the service defaults are assigned, so they are set after a failure
    // too.
    try {
        CreateLocalMetadataDatabase(MetadataScriptFile());
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "");
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
    AssignServiceDefaults("kys", SelectedServerSetting(), "cr");
}

int RunMainWindow(QApplication& app, TCRMainForm& mainForm, const TQorEndRequests& endRequests)
{
    int status = 0;
    // A request that came while the window was made ends the program before
    // its loop starts (the loop would forget it).
    if (!endRequests.Requested()) {
        mainForm.show();
        status = app.exec();
    }
    // Tested again because a request may arrive during exec(); an earlier one skips the loop and
    // leaves status at 0.
    if (endRequests.Requested()) mainForm.CloseOnEndRequest();
    return status;
}
