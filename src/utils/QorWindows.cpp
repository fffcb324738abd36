/*
 * Starts programs, finds user and folder names and classifies Windows versions by means of Qt and
 * POSIX calls. Failures of a started program are turned into an error number where one can be
 * worked out, and leave as EOSError with the system's text. The folder functions build on one
 * another: the documents folder asks the shell-folder lookup, which asks the configuration folder.
 * Version functions that take numbers classify what they are given, while those without arguments
 * answer for the running system and so come out as unknown or false.
 */
#include "QorWindows.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>

#include "QorDebug.h"
#include "QorFileUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

QString localName(const std::string& fileName)
{
    return QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

// The error number of a program that cannot be started.
int startFailure(const std::string& program)
{
    const QString name = localName(program);
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        if (!info.exists()) return ENOENT;
        if (info.isDir() || !info.isExecutable()) return EACCES;
        return ENOEXEC;
    }
    return QStandardPaths::findExecutable(name).isEmpty() ? ENOENT : ENOEXEC;
}

}  // namespace

void RequireScreenSize(int minWidth, int screenWidth, int minHeight, int screenHeight)
{
    // Either dimension alone is enough to refuse; a screen exactly as large as the minimums
    // passes.
    if (screenWidth < minWidth || screenHeight < minHeight)
        throw qor::Exception(qor::formatText(
            "This program requires a minimum video resolution of %d by %d pixels.\r\rYou can use the Control Panel "
            "Display applet to increase your video resolution.",
            {minWidth, minHeight}));
}

void RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int showMode, int timeoutMs)
{
    (void)showMode;
    QStringList args;
    for (const std::string& a : arguments) args << localName(a);
    QProcess process;
    process.setProgram(localName(program));
    process.setArguments(args);
    // A child that writes much would block on a pipe nobody reads.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::NotOpen);
    if (!process.waitForStarted(-1)) throw qor::EOSError(SystemErrorMessage(startFailure(program)));
    // Any negative time-out, INFINITE included, becomes the -1 with which Qt waits without limit.
    // The exit code is not looked at, so a program that ends with a failure code also returns
    // normally.
    if (process.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)) return;
    // Read before the kill, because killing the child makes QProcess record a new error over the
    // time-out.
    const bool timedOut = process.error() == QProcess::Timedout;
    process.kill();
    // Collects the killed child before the QProcess object goes out of scope.
    process.waitForFinished(-1);
    throw qor::EOSError(timedOut ? SystemErrorMessage(ETIME) : process.errorString().toStdString());
}

std::string LastErrorText()
{
    return LastSystemErrorMessage();
}

std::string WindowsUserName()
{
    std::string name;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The name belongs to the effective user, not the one who started a set-uid program. An
    // unknown user gives a zero result with a null entry, so both are tested. The entry points
    // into the buffer, hence the copy into a string.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    // USER is only a fallback, since the environment can be set to anything.
    if (name.empty())
        if (const char* user = getenv("USER")) name = user;
    if (name.size() > 1023) name.resize(1023);
    return name;
}

std::string MachineShellFolder(std::string_view valueName)
{
    if (qor::sameText(valueName, "Common AppData")) return CommonAppDataFolder();
    return {};
}

std::string CommonDocumentsFolder()
{
    const std::string folder = MachineShellFolder("Common Documents");
    return qor::Trimmed(folder).empty() ? UserVelnorFolder() : folder;
}

std::string CommonAppDataFolder()
{
    // Qt lists the user's own configuration folder first, so the system-wide ones begin at index
    // 1. With "/etc/xdg" there, the result is "/etc/xdg/"; a list of one entry has no system-wide
    // folder.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (folders.size() < 2) return {};
    std::string folder = qor::Trimmed(folders[1].toStdString());
    if (folder.empty()) return {};
    EnsureTrailingBackslash(folder);
    return folder;
}

std::string UserRegistryFileName()
{
    return UserVelnorFolder() + "Registry.ini";
}

void RegisterInstallFolder(const std::string& exePath)
{
    const size_t slash = exePath.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    // Cut at the first dot, not the last: "/opt/velnor/cr.exe" gives the base "cr" and the folder
    // "/opt/velnor", and "cr.2.exe" would give "cr" too.
    const std::string base = fileName.substr(0, fileName.find('.'));
    const std::string folder = slash == std::string::npos ? std::string() : exePath.substr(0, slash);
    TVelnorIniFile registry(UserRegistryFileName(), std::string());
    // The old value has to go first, since its section can only become empty, and be dropped,
    // after that.
    registry.DeleteKey("Software\\Velnor", fileName);
    registry.DropEmptySection("Software\\Velnor");
    registry.WriteString("Software\\Velnor\\" + base, "InstallDir", folder);
}

TOperatingSystemKind OperatingSystemKindOf(int platform, int major, int minor, std::string_view servicePack)
{
    if (platform == VER_PLATFORM_WIN32_WINDOWS) {
        if (major == 4 && minor == 0) return osWin95;
        // The letter is looked for in the second character of the service-pack text, so " A "
        // means the second edition, and a text shorter than two characters plain Windows 98.
        if (major == 4 && minor == 10) return servicePack.size() >= 2 && servicePack[1] == 'A' ? osWin98SE : osWin98;
        if (major == 4 && minor == 90) return osWinME;
        return osUnknown;
    }
    if (platform == VER_PLATFORM_WIN32_NT) {
        // Every NT version up to 4 counts as the same kind. From 5 on only the listed pairs are
        // known: 5.2 or 6.3, for instance, falls through to osUnknown.
        if (major <= 4) return osWinNT;
        if (major == 5 && minor == 0) return osWin2000;
        if (major == 5 && minor == 1) return osWinXP;
        if (major == 6 && minor == 0) return osWinVista;
        if (major == 6 && minor == 1) return osWin7;
        if (major == 6 && minor == 2) return osWin8;
    }
    return osUnknown;
}

std::string OperatingSystemNameOf(TOperatingSystemKind kind)
{
    // Indexed by the enum's value, so the order here must follow TOperatingSystemKind, and a new
    // kind needs both a name and a higher bound in the range check below.
    static const char* const names[] = {"Unknown",
                                        "Windows 95",
                                        "Windows 98",
                                        "Windows 98 Section Edition",
                                        "Windows Millennium",
                                        "Windows NT",
                                        "Windows 2000",
                                        "Windows XP",
                                        "Windows Vista",
                                        "Windows 7",
                                        "Windows 8"};
    const int k = static_cast<int>(kind);
    return k >= 0 && k <= 10 ? names[k] : names[0];
}

bool IsXPClassVersion(int platform, int major, int minor)
{
    // Open towards newer versions, unlike OperatingSystemKindOf: 5.0 fails, while 5.1, 5.2 and 6.3
    // pass.
    return platform == VER_PLATFORM_WIN32_NT && (major > 5 || (major == 5 && minor >= 1));
}

TOperatingSystemKind OperatingSystemKind()
{
    return osUnknown;  // no Windows version to read
}

std::string OperatingSystemName()
{
    return OperatingSystemNameOf(OperatingSystemKind());
}

bool IsVistaSevenOrEight()
{
    // False as long as OperatingSystemKind answers osUnknown.
    const TOperatingSystemKind kind = OperatingSystemKind();
    return kind == osWinVista || kind == osWin7 || kind == osWin8;
}

bool IsXPClassWindows()
{
    return false;  // not Windows NT
}

bool ThemesActive()
{
    return false;  // no Windows theme library
}
