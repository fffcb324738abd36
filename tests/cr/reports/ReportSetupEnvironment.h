#pragma once
// The ground of the report selection, dispatch, preferences and copy tests:
// program options of their own, a local user INI file, an embedded metadata
// database (the local server's) whose folder row names the custom reports
// folder, a reports root with a "Standard" tree, and the option services
// pointed at suite "kys", application "cr" and user "ANN".
#include <string>

#include "MetadataTestDb.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace qortest {

class ReportSetupEnvironment {
public:
    ReportSetupEnvironment();
    ~ReportSetupEnvironment();

    // The reports root ("<tmp>/REPORTS/"), its standard folder and the
    // program's custom folder, all ending in "/".
    std::string Root;
    std::string Standard;
    std::string Custom;

    MetadataDatabase& Metadata() { return metadata_; }
    // Switches the user option service to another user.
    void SwitchUser(const std::string& user);

private:
    ScopedProgramOptions program_;
    MetadataDatabase metadata_;
    TempDir files_;
};

// Writes a template with its caption, tag and runner key (no key: no
// parameter list); the folders are made.
void writeReportTemplate(const std::string& path, const std::string& caption, const std::string& runnerKey = "",
                         int tag = 0);

}  // namespace qortest
