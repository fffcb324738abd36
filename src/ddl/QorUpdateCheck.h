#pragma once
// The start-up update check: an update program of this executable with a
// higher version, placed in the suite's updates folder, is started instead
// of the program, so that no workstation works against a database with an
// older program than the update placed for it.
//
// An update program is named "<program id>-<version>" (for example
// "cr-5.2.2.0"); the program id is the executable's file name without folder
// and extension, compared without case.
#include <functional>
#include <string>

// The update program with the highest valid version for the (lower-case)
// program id in the folder; empty when there is none.
std::string HighestUpdateInFolder(const std::string& programId, const std::string& folder);
// The name's part after its last "-", every "_" turned into "."; empty for
// a blank name.
std::string VersionOfUpdateFile(const std::string& fileName);
// The highest update when it is above the executable's file version.
std::string NewerUpdateFor(const std::string& executablePath, const std::string& folder);
std::string NewerUpdateFor(const std::string& executablePath, const std::string& folder,
                           const std::string& executableVersion);
// Starts the newer update from the suite's updates folder (DbFolderService)
// and answers true; false when there is none. Raises the "Check For
// Update" error when it cannot be started, or when its group or others may
// write it (whoever could change it could run anything here).
bool LaunchNewerUpdate(const std::string& executablePath);

// How the update program is started (a detached process unless set; tests
// set one that records). Answers whether it started.
using UpdateLauncher = std::function<bool(const std::string& program)>;
void SetUpdateLauncher(UpdateLauncher launcher);

constexpr const char* UpdateNotStartedMessage =
    "I could not verify that your Velnor application is in sync with the database. Please contact your System "
    "Administrator for assistance with correcting you \"Check For Update\" path in preferences.";
