// The cash-receipts program. Until its main window exists it only reports
// its version and exits.
#include <cstdio>

#include "QorBuildInfo.h"

int main()
{
    std::printf("Velnor Cash Receipts %s\n", QOR_VERSION_STRING);
    return 0;
}
