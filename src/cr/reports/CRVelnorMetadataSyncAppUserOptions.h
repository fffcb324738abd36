#pragma once
// After each database open: a user without a report list for one of the
// ten report tasks gets the application's list of that task, and the
// cash-receipts options that older versions kept in the local user INI
// file move into the user's options in the metadata database.
#include "QorVelnorMetadataSyncAppUserOptions.h"

class TCRVelnorMetadataSyncAppUserOptions : public TQorVelnorMetadataSyncAppUserOptions {
public:
    // The ten task sections, in the order they are handled.
    static const char* const ReportSections[10];

    // Erases the ten sections from the user's option file and saves it.
    void ClearReportLists() override;
    // Copies the application's lists to the user where the user has none,
    // then runs CopyUserOptions.
    void CopyReportLists() override;
    // Moves the old local options into the metadata database and erases
    // their local sections.
    void CopyUserOptions();
};

// The section of the per-database defaults: the alias of the open suite
// database, "DBAlias" while there is none.
std::string CRAliasSectionName();
