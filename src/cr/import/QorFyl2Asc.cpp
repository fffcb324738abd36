/*
 * Runs an outside export script on a DOS data folder and turns the log it leaves into a total, a
 * list of messages and sorted name=count results. A run resolves the paths, removes old results,
 * writes the configuration file, starts the script, waits for it and then reads the log. The paths
 * are worked out again from the public fields before they are used, so those fields may change
 * between calls. The results of one run also serve the next, which takes from them the names of
 * the .asc files to delete.
 */
#include "QorFyl2Asc.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CRQorDosCRModels.h"
#include "QorDebug.h"
#include "QorExceptions.h"

namespace fs = std::filesystem;

namespace {

std::string fyl2AscWithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool fyl2AscExists(const std::string& path)
{
    // With an error code, a path that cannot be examined counts as missing instead of raising an
    // exception.
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// The file in `folder` named `name` in any case; `name` itself when none.
std::string fyl2AscFileIn(const std::string& folder, const std::string& name)
{
    std::string found = DosFindFileNoCase(folder, name);
    return folder + (found.empty() ? name : found);
}

// The sibling folder "exe" of the data folder, in any case, with "/".
std::string fyl2AscExeFolder(const std::string& dataDir)
{
    // Expects a folder ending in "/". That character is cut first, because parent_path() of
    // "/dos/DATA/" would give "/dos/DATA" again; without it the parent is "/dos" and the answer
    // "/dos/exe/".
    fs::path parent = fs::absolute(fs::path(dataDir.substr(0, dataDir.size() - 1))).parent_path();
    std::string exe = DosFindFileNoCase(parent.string(), "exe");
    return (parent / (exe.empty() ? std::string("exe") : exe)).string() + "/";
}

// A name from the log that may be deleted as <name>.asc in the data folder.
bool fyl2AscPlainName(const std::string& name)
{
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

TQorFyl2Asc::TQorFyl2Asc()
{
    // Sorting and ignoring duplicates go together: an equal line added again leaves the list as it
    // is.
    exportResults_.setSorted(true);
    exportResults_.setDuplicates(qor::StringList::Duplicates::Ignore);
    DosProgPath = fyl2AscWithSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath().toStdString()
                                                                : fs::current_path().string());
}

bool TQorFyl2Asc::RunDosExport(const std::string& dataFolder, const std::string& programDir)
{
    PreferExePassthru = true;
    DataDir = dataFolder;
    DosProgPath = fyl2AscWithSlash(programDir) + "imports/qor-cr/";
    failureMessage_.clear();
    RunExport();
    // The log decides, not the exit status: a run that ends with an error but leaves a log that is
    // not empty still answers true. The status is only added to the failure message.
    if (HasExportLog()) return true;
    failureMessage_ = "\"FYL2ASC\" failed to report its export results -- unable to continue.";
    if (exitStatus_ != 0) failureMessage_ += "\nExit status: " + std::to_string(exitStatus_);
    return false;
}

void TQorFyl2Asc::ResolvePaths()
{
    DataDir = fyl2AscWithSlash(DataDir);
    configFile_ = DataDir + "fyl2asc.cfg";
    logFile_ = DataDir + "fyl2asc.log";
    std::string exeFolder = fyl2AscExeFolder(DataDir);
    dictionaryFile_ = fyl2AscFileIn(exeFolder, Fyl);
    std::string inData = DosFindFileNoCase(DataDir, Passthru);
    std::string inExe = DosFindFileNoCase(exeFolder, Passthru);
    std::string dataFull = fs::absolute(DataDir).string();
    // With both files present PreferExePassthru decides; with one present that one is taken. With
    // neither, the path in the exe folder is kept, so that PassthruFound() answers false and a
    // message can still name a file.
    if (!inExe.empty() && (PreferExePassthru || inData.empty()))
        passthruFile_ = exeFolder + inExe;
    else if (!inData.empty())
        passthruFile_ = dataFull + inData;
    else
        passthruFile_ = exeFolder + Passthru;
    sentinelFile_ = fyl2AscFileIn(DataDir, Sentinal);
}

void TQorFyl2Asc::RemoveOldResults()
{
    ResolvePaths();
    std::error_code ec;
    fs::remove(configFile_, ec);
    // The old log has to go before a run, since HasExportLog() takes any log with content as the
    // sign of a finished export.
    fs::remove(logFile_, ec);
    if (!AppendResults) {
        for (int i = 0; i < exportResults_.count(); ++i) {
            std::string name = exportResults_.nameAt(i);
            std::string file = fyl2AscFileIn(DataDir, name + ".asc");
            // The names come from a log another program wrote: only plain
            // base names, and only regular files directly in the data folder.
            if (!fyl2AscPlainName(name) || !fs::is_regular_file(fs::symlink_status(file, ec))) {
                // A result whose file is already gone also ends here, and so does a symbolic link,
                // because symlink_status does not follow it.
                SendTrace("export: left old result '" + name + "' alone");
                continue;
            }
            fs::remove(file, ec);
        }
    }
    exportMessages_.clear();
    exportResults_.clear();
}

void TQorFyl2Asc::WriteExportConfig()
{
    std::vector<std::pair<std::string, std::string>> lines = {
        {"dictionary", dictionaryFile_}, {"passthru", passthruFile_}, {"errorfile", logFile_}};
    if (HistoryYear > 0) lines.emplace_back("historyyear", std::to_string(HistoryYear));
    if (!ParcelStart.empty()) lines.emplace_back("parcelstart", ParcelStart);
    if (!ParcelEnd.empty()) lines.emplace_back("parcelend", ParcelEnd);
    for (int i = 0; i < SearchNames.count(); ++i) lines.emplace_back("searchname", SearchNames[i]);
    // The whole text is built before the file is opened, so a refused value leaves no half-written
    // configuration.
    std::string text;
    for (const auto& [name, value] : lines) {
        // A value with a line end would plant lines of its own.
        if (value.find_first_of("\r\n") != std::string::npos)
            throw qor::EFileError("The export setting " + name + " holds a line end and cannot be written.");
        text += name + "=" + value + "\n";
    }
    std::ofstream out(configFile_, std::ios::binary | std::ios::trunc);
    if (!out) throw qor::EFileError("Cannot create file \"" + configFile_ + "\".");
    out << text;
    // Flushing here brings out a failed write, such as on a full disk, while it can still be
    // reported; the destructor would swallow it.
    if (!out.flush()) throw qor::EFileError("Cannot write file \"" + configFile_ + "\".");
}

void TQorFyl2Asc::RunExport()
{
    ResolvePaths();
    RemoveOldResults();
    WriteExportConfig();
    std::string program = fyl2AscWithSlash(DosProgPath) + BatchFileName;
    // Used for the error text alone. The process gets its arguments as a list, so blanks in a path
    // need no quoting.
    std::string commandLine = program + " " + configFile_ + " " + fyl2AscWithSlash(DosProgPath);
    try {
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(DataDir));
        process.setProgram(QString::fromStdString(program));
        process.setArguments(
            {QString::fromStdString(configFile_), QString::fromStdString(fyl2AscWithSlash(DosProgPath))});
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        if (!process.waitForStarted(-1)) throw qor::Exception(process.errorString().toStdString());
        bool cancelled = false;
        // Waits in slices of 100 ms so that OnWait is asked again and again. waitForFinished also
        // answers false for a process that has already ended, hence the check of the state,
        // without which the loop could go on.
        while (!process.waitForFinished(100)) {
            if (process.state() == QProcess::NotRunning) break;
            if (OnWait && OnWait()) {
                cancelled = true;
                process.kill();
                // A killed process needs a moment to end; its exit status and log are read after
                // that.
                process.waitForFinished(-1);
                break;
            }
        }
        // A crashed or killed export has no usable exit code and is stored as -1, which
        // RunDosExport reports like any other status but 0.
        exitStatus_ = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        ReadExportLog();
        if (cancelled) throw qor::EAbort("Export cancelled");
    } catch (const qor::EAbort&) {
        // A cancel keeps its own type, so callers can tell it from a failure, which is raised
        // again with the command line.
        throw;
    } catch (const std::exception& e) {
        throw qor::Exception(std::string(e.what()) + ". Command line: " + commandLine);
    }
}

void TQorFyl2Asc::addResult(const std::string& line)
{
    if (exportResults_.indexOf(line) < 0) exportResults_.add(line);
}

void TQorFyl2Asc::ReadExportLog()
{
    if (!AppendResults) {
        exportMessages_.clear();
        exportResults_.clear();
    }
    std::ifstream in(logFile_, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; in && std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    exportedTotal_ = 0;
    std::vector<bool> keep(lines.size(), true);
    // The index is tested before it is lowered, so the unsigned counter ends at 0 without
    // wrapping: 3 lines are visited as 2, 1, 0.
    for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].rfind("INFO:", 0) != 0) continue;
        keep[i] = false;
        // "INFO:names=120" becomes the result "names=120", with the name "names" and the count
        // 120.
        std::string pair = lines[i].substr(5);
        addResult(pair);
        std::string name = pair.substr(0, pair.find('='));
        int at = exportResults_.indexOfName(name);
        std::string value = at >= 0 ? exportResults_.valueFromIndex(at) : std::string();
        // Only a value that is a number to its last character counts: "12x" stops after 2
        // characters and adds nothing, and text or a blank raises an exception that is dropped.
        // The result line stays listed either way.
        try {
            size_t used = 0;
            long long n = std::stoll(value, &used);
            // Counts of another program's log: a sum beyond the range stays
            // at its end.
            if (used == value.size() && __builtin_add_overflow(exportedTotal_, n, &exportedTotal_))
                exportedTotal_ = n < 0 ? LLONG_MIN : LLONG_MAX;
        } catch (const std::exception&) {
        }
    }
    // A second pass from the front keeps the messages in the order of the log, which the loop
    // above walks backwards.
    for (size_t i = 0; i < lines.size(); ++i)
        if (keep[i]) exportMessages_.add(lines[i]);
}

bool TQorFyl2Asc::HasExportLog() const
{
    std::error_code ec;
    return fs::is_regular_file(logFile_, ec) && fs::file_size(logFile_, ec) > 0;
}

bool TQorFyl2Asc::DictionaryFound()
{
    ResolvePaths();
    return fyl2AscExists(dictionaryFile_);
}

bool TQorFyl2Asc::PassthruFound()
{
    ResolvePaths();
    return fyl2AscExists(passthruFile_);
}

bool TQorFyl2Asc::SentinelFound()
{
    ResolvePaths();
    return fyl2AscExists(sentinelFile_);
}

bool TQorFyl2Asc::CanExport()
{
    return DictionaryFound() && PassthruFound() && SentinelFound();
}
