#pragma once
// Drives the DOS product's export: writes its configuration file into the
// DOS data folder, starts the export script installed beside the program and
// reads the log it leaves (one "INFO:name=count" line per .ASC file written).
#include <functional>
#include <string>

#include "StringList.h"

class TQorFyl2Asc {
public:
    TQorFyl2Asc();

    bool AppendResults = false;
    std::string DataDir;
    std::string Fyl = "cr6cret.fyl";
    std::string Passthru = "crpass";
    qor::StringList SearchNames;
    int HistoryYear = 0;
    std::string ParcelStart;
    std::string ParcelEnd;
    std::string Sentinal = "names.dat";
    std::string DosProgPath;  // folder of the export script, ends with "/"
    std::string BatchFileName = "exportfyl.sh";
    bool PreferExePassthru = false;
    // Called while the export runs; answering true ends the export.
    std::function<bool()> OnWait;

    // The conversion's export: the data folder given, the pass-through file
    // beside the program preferred, the script in "imports/qor-cr/" under
    // `programDir`. False, with FailureMessage() set, when no log was left.
    bool RunDosExport(const std::string& dataFolder, const std::string& programDir);
    const std::string& FailureMessage() const { return failureMessage_; }

    void ResolvePaths();
    void RemoveOldResults();
    void WriteExportConfig();
    void RunExport();
    void ReadExportLog();
    bool HasExportLog() const;
    bool DictionaryFound();
    bool PassthruFound();
    bool SentinelFound();
    bool CanExport();

    const std::string& ConfigFile() const { return configFile_; }
    const std::string& LogFile() const { return logFile_; }
    const std::string& DictionaryFile() const { return dictionaryFile_; }
    const std::string& PassthruFile() const { return passthruFile_; }
    const std::string& SentinelFile() const { return sentinelFile_; }
    const qor::StringList& ExportMessages() const { return exportMessages_; }
    // Sorted name=count lines.
    const qor::StringList& ExportResults() const { return exportResults_; }
    long long ExportedTotal() const { return exportedTotal_; }
    // Exit status of the last export; 0 when it ended normally.
    int ExitStatus() const { return exitStatus_; }

private:
    void addResult(const std::string& line);
    std::string configFile_, logFile_, dictionaryFile_, passthruFile_, sentinelFile_;
    qor::StringList exportMessages_;
    qor::StringList exportResults_;
    long long exportedTotal_ = 0;
    int exitStatus_ = 0;
    std::string failureMessage_;
};
