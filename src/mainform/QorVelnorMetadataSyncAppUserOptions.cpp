/*
 * Makes both value lists ignore duplicates and routes Run and Reset to CopyReportLists and
 * ClearReportLists, which descendants override.
 */
#include "QorVelnorMetadataSyncAppUserOptions.h"

TQorVelnorMetadataSyncAppUserOptions::TQorVelnorMetadataSyncAppUserOptions()
{
    AppValues.setDuplicates(qor::StringList::Duplicates::Ignore);
    UserValues.setDuplicates(qor::StringList::Duplicates::Ignore);
}

void TQorVelnorMetadataSyncAppUserOptions::Run()
{
    CopyReportLists();
}

void TQorVelnorMetadataSyncAppUserOptions::Reset()
{
    ClearReportLists();
}
