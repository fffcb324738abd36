/*
 * Gets the program code from the shared executable-name helper.
 */
#include "KysGLTrxTransactionCameFromUnit.h"

#include "QorConversions.h"

std::string TKysGLTrxTransactionCameFromUnit::RunningProgramCode()
{
    return AppCodeFromExe();
}
