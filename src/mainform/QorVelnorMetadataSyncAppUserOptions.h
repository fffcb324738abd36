#pragma once
// The base of the step that, after a database is opened, seeds a user's
// options from the application's: a descendant reads a window's section of
// both option files into AppValues and UserValues and copies the
// application's values to the user when the user has none.
#include "StringList.h"

class TQorVelnorMetadataSyncAppUserOptions {
public:
    TQorVelnorMetadataSyncAppUserOptions();
    virtual ~TQorVelnorMetadataSyncAppUserOptions() = default;

    virtual void ClearReportLists() {}
    virtual void CopyReportLists() {}
    // Runs the copy.
    virtual void Run();
    // Forgets what was read.
    virtual void Reset();

    qor::StringList AppValues;
    qor::StringList UserValues;
};
