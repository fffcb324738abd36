// The cash-receipts program: prepares the user's files, makes the metadata
// database of this computer on the first start, points the metadata
// services at the last used server, lets a newer update replace the
// program, shows the splash window for its minimum time while the main
// window is made, takes a test date from the command line and runs the
// event loop. An error before the loop is logged, shown and ends the
// program with a non-zero status. SIGTERM and SIGINT end it in order
// (QorEndRequests.h).
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <memory>

#include "CRMainFrm.h"
#include "CRProgramRegistration.h"
#include "CRProgramStartup.h"
#include "QorApplication.h"
#include "QorBuildInfo.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorEndRequests.h"
#include "QorExceptionReport.h"
#include "QorFileUtils.h"
#include "QorFrameworkWindows.h"
#include "QorIbxConnectFrm.h"
#include "QorMetadataServices.h"
#include "QorSplashFrm.h"
#include "QorUpdateCheck.h"
#include "QorWidgetHooks.h"
#include "VelnorIniFiles.h"

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Velnor Cash Receipts %s\n", QOR_VERSION_STRING);
        return 0;
    }
    InitializeOptionFiles();
    std::unique_ptr<TQorApplication> app;
    int status = 0;
    try {
        OpenProgramUserFiles();
        app = std::make_unique<TQorApplication>(argc, argv);
        // Before the first database is attached: see QorEndRequests.h.
        TQorEndRequests endRequests;
        InstallWidgetHooks();
        StartProgramServices();
        if (LaunchNewerUpdate(ProgramFileName())) return 0;

        std::unique_ptr<TQorSplashForm> splash;
        std::unique_ptr<TQorStrHolderDataModule> strings;
        std::unique_ptr<TCRMainForm> mainForm;
        {
            QElapsedTimer shown;
            THourglassScope hourglass;
            splash = std::make_unique<TQorSplashForm>();
            shown.start();
            TQorSplashForm::ShortenSplashDisplayTime();
            const int minimum = TQorSplashForm::SplashDisplayTime();
            splash->show();
            splash->repaint();
            QApplication::processEvents();
            QGuiApplication::setApplicationDisplayName(QStringLiteral("Velnor Cash Receipts"));
            strings = std::make_unique<TQorStrHolderDataModule>();
            mainForm = std::make_unique<TCRMainForm>();
            mainForm->TestDate = CommandLineTestDate(qor::programArguments());
            const qint64 rest = minimum - shown.elapsed();
            if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
            splash.reset();
        }
        status = RunMainWindow(*app, *mainForm, endRequests);
        mainForm.reset();
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "");
        if (app)
            ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        else
            std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    UnregisterCashReceiptsProgram();
    FinalizeOptionFiles();
    return status;
}
