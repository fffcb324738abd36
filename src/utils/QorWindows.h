#pragma once
// Operating-system services used through plain functions: the screen-size
// check at start-up, running a program and waiting for it, opening
// documents and web addresses with the desktop's programs, the shared
// folders, the registration of the install folder, and the operating
// system's name and look. Main thread only.
//
// The program grew up on Windows; on Linux the Windows-only answers are
// kept in their least form so that their callers work unchanged: the
// operating-system kind is unknown, themes are never active, the Windows
// version tests answer false.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "QorExceptions.h"

namespace qor {
// An operating-system call failed; the message is the system's text for it.
QOR_DECLARE_EXCEPTION(EOSError, Exception);
}  // namespace qor

// Raises "This program requires a minimum video resolution of %d by %d
// pixels.\r\rYou can use the Control Panel Display applet to increase your
// video resolution." when the screen is narrower or lower than the minimums.
void RequireScreenSize(int minWidth, int screenWidth, int minHeight, int screenHeight);

// Show modes of a started program's window (kept for the callers; a
// program started here opens its windows as it likes).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
// No time-out.
constexpr int INFINITE = -1;

// Starts the program with the arguments, each passed as it is (no shell
// reads them), and waits for it to end. Its standard input and output are
// the null device. Raises EOSError with the system's text when it cannot be
// started; when it has not ended after `timeoutMs` milliseconds it is killed
// and EOSError "Timer expired" is raised.
void RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int showMode, int timeoutMs);

// The system's message for the last error (see LastSystemErrorMessage).
std::string LastErrorText();
// The log-on name of the current user.
std::string WindowsUserName();

// A machine-wide shell folder by its Windows value name, with a trailing
// "/"; empty when the machine has none of that name. Only "Common AppData"
// has one here (CommonAppDataFolder).
std::string MachineShellFolder(std::string_view valueName);
// MachineShellFolder("Common Documents"), else UserVelnorFolder().
std::string CommonDocumentsFolder();
// The first system-wide XDG configuration folder with a trailing "/";
// empty when there is none.
std::string CommonAppDataFolder();

// The user's registry of the suite, kept as an INI file: a key path
// ("Software\Velnor\cr") is a section.
std::string UserRegistryFileName();
// Writes [Software\Velnor\<base>] InstallDir=<folder of the program> and
// drops the older value [Software\Velnor] <file name>.
void RegisterInstallFolder(const std::string& exePath);

// Operating-system kinds.
enum TOperatingSystemKind {
    osUnknown = 0,
    osWin95 = 1,
    osWin98 = 2,
    osWin98SE = 3,
    osWinME = 4,
    osWinNT = 5,
    osWin2000 = 6,
    osWinXP = 7,
    osWinVista = 8,
    osWin7 = 9,
    osWin8 = 10
};
// Platform identifiers of the Windows version information.
constexpr int VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr int VER_PLATFORM_WIN32_NT = 2;

// The kind of a Windows version (platform, major, minor, service-pack text).
TOperatingSystemKind OperatingSystemKindOf(int platform, int major, int minor, std::string_view servicePack);
std::string OperatingSystemNameOf(TOperatingSystemKind kind);
// Windows NT from 5.1 on.
bool IsXPClassVersion(int platform, int major, int minor);

// Of the running system: on Linux the kind is unknown ("Unknown").
TOperatingSystemKind OperatingSystemKind();
std::string OperatingSystemName();
bool IsVistaSevenOrEight();
bool IsXPClassWindows();
bool ThemesActive();
