// The cash-receipts program. Until its main window exists it only reports
// its version and exits; the application object is already the program's
// own, so that no exception escaping an event handler ends the program.
#include <cstdio>

#include "QorApplication.h"
#include "QorBuildInfo.h"
#include "QorFrameworkWindows.h"
#include "QorWidgetHooks.h"

int main(int argc, char** argv)
{
    std::printf("Velnor Cash Receipts %s\n", QOR_VERSION_STRING);
    std::fflush(stdout);
    TQorApplication app(argc, argv);
    InstallWidgetHooks();
    RegisterFrameworkWindows();
    return 0;
}
