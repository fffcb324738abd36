#include "CRProgramStartup.h"

#include <exception>

#include "CRProgramRegistration.h"
#include "QorDebug.h"
#include "QorDialogs.h"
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
    try {
        CreateLocalMetadataDatabase(MetadataScriptFile());
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "");
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
    AssignServiceDefaults("kys", SelectedServerSetting(), "cr");
}
