/*
 * Looks in the suite's updates folder for a higher version of the running executable and starts
 * it. LaunchNewerUpdate gets the folder, NewerUpdateFor picks the highest file there and compares
 * it with the executable's own version, and the launcher runs it. The launcher is one process-wide
 * function, so a replacement has to be set before LaunchNewerUpdate is called. An empty string
 * stands for "no update" at each step, while an update that is found but cannot be started raises
 * an exception.
 */
#include "QorUpdateCheck.h"

#include <QProcess>
#include <QString>
#include <filesystem>

#include "QorDebug.h"
#include "QorDirectoryScanner.h"
#include "QorFileUtils.h"
#include "QorMetadataServices.h"
#include "QorText.h"

namespace {

// Update programs carry no extension here: the whole file name counts.
std::string nameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

bool defaultLaunch(const std::string& program)
{
    return QProcess::startDetached(QString::fromLocal8Bit(program.c_str()), {});
}

// The function-local static exists from the first call on, whatever the order of static
// initialisation. While it is empty, LaunchNewerUpdate uses defaultLaunch.
UpdateLauncher& launcher()
{
    static UpdateLauncher l;
    return l;
}

}  // namespace

void SetUpdateLauncher(UpdateLauncher l)
{
    launcher() = std::move(l);
}

std::string HighestUpdateInFolder(const std::string& programId, const std::string& folder)
{
    std::string result;
    std::error_code ec;
    if (qor::Trimmed(programId).empty() || !std::filesystem::is_directory(folder, ec)) return result;
    TQorDirectoryScanner scanner;
    scanner.SetRecurseIntoDirectories(false);
    scanner.SetFileSearchMasks(qor::StringList{"*"});
    qor::StringList paths;
    paths.setSorted(true);
    paths.setDuplicates(qor::StringList::Duplicates::Ignore);
    scanner.OnFileName = [&](TQorDirectoryScanner*, const std::string& file, TQorFileAttributes) { paths.add(file); };
    scanner.ScanFolder(folder);
    const std::string id = qor::LowerAscii(programId);
    std::string best;
    for (const auto& item : paths) {
        const std::string name = qor::LowerAscii(nameOf(item.line));
        if (name.size() <= id.size() || name.compare(0, id.size(), id) != 0 || name[id.size()] != '-') continue;
        const std::string version = name.substr(name.rfind('-') + 1);
        if (!IsValidVersionText(version)) continue;
        // Result 2 is read as "the second is higher"; on any other result the file found earlier
        // in the sorted list stays.
        if (best.empty() || CompareVersionTexts(best, version) == 2) {
            best = version;
            result = item.line;
        }
    }
    return result;
}

std::string VersionOfUpdateFile(const std::string& fileName)
{
    if (qor::Trimmed(fileName).empty()) return {};
    const std::string name = nameOf(fileName);
    std::string version = name.substr(name.rfind('-') == std::string::npos ? 0 : name.rfind('-') + 1);
    for (char& c : version)
        if (c == '_') c = '.';
    return version;
}

std::string NewerUpdateFor(const std::string& executablePath, const std::string& folder,
                           const std::string& executableVersion)
{
    const std::string id = qor::LowerAscii(std::filesystem::path(executablePath).stem().string());
    std::string candidate;
    if (!qor::Trimmed(folder).empty()) candidate = HighestUpdateInFolder(id, folder);
    if (candidate.empty()) return {};
    return CompareVersionTexts(VersionOfUpdateFile(candidate), executableVersion) == 0 ? candidate : std::string();
}

std::string NewerUpdateFor(const std::string& executablePath, const std::string& folder)
{
    return NewerUpdateFor(executablePath, folder, BuildNumberOf(executablePath, '.', 4));
}

bool LaunchNewerUpdate(const std::string& executablePath)
{
    const std::string folder = DbFolderService().UpdatesFolderPath();
    const std::string file = qor::Trimmed(NewerUpdateFor(executablePath, folder));
    if (file.empty()) return false;
    WriteLog("Attempting to open patch " + file);
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::perms p = fs::status(file, ec).permissions();
    // A failed status call refuses the file too, since its permissions are then unknown.
    if (ec || (p & (fs::perms::group_write | fs::perms::others_write)) != fs::perms::none) {
        WriteLog("The patch " + file + " is not started: its group or others may change it");
        throw qor::Exception(UpdateNotStartedMessage);
    }
    const bool started = launcher() ? launcher()(file) : defaultLaunch(file);
    if (!started) throw qor::Exception(UpdateNotStartedMessage);
    return true;
}
