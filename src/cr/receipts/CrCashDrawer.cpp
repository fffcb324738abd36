/*
 * Opens the workstation's cash drawer of the type named in the user options. CreateDrawer builds
 * the matching object, or returns null for no drawer, which the caller must test before calling
 * Open. The library drawer loads its driver, looks up the entries, gets a handle, calls the open
 * entry and unloads again, with failures thrown as texts for the user. The port drawers share one
 * device folder and can hand out a locked descriptor of their port, while their Open only shows a
 * notice.
 */
#include "CrCashDrawer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "CRUserOption.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorText.h"

namespace {

TCrCashDrawerFactory::Maker& crCashDrawerMaker()
{
    static TCrCashDrawerFactory::Maker maker;
    return maker;
}

// One folder for the whole process: PortFileName reads it at each call, so a change also reaches
// drawers that already exist.
std::string& crCashDrawerDeviceFolder()
{
    static std::string folder = "/dev";
    return folder;
}

constexpr const char* kCrDrawerWrongLibrary =
    "Open Cash Drawer failed, you may have specified the wrong dll in preferences.";
constexpr const char* kCrDrawerNotConnected = "Open Cash Drawer failed, the USB may not be connected.";

// Opens a port file exclusively (the drawer's port is not shared).
int crOpenDrawerPort(const std::string& path, int flags)
{
    // PortFileName gives an empty path for a port number below 1.
    if (path.empty()) return -1;
    // O_NOCTTY keeps a serial line from becoming the process's controlling terminal. O_CLOEXEC
    // keeps a program started from here from inheriting the descriptor, and with it the lock. The
    // mode 0600 matters only when O_CREAT makes the file.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    // LOCK_NB fails at once when another holder has the port instead of waiting for it. The lock
    // is advisory, so it keeps out only those who also call flock, and it ends when the caller
    // closes the descriptor.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TCrPortCashDrawer::TCrPortCashDrawer(int portNumber, std::string openSignal)
    : portNumber_(portNumber), openSignal_(std::move(openSignal))
{
}

void TCrPortCashDrawer::SetDeviceFolder(std::string folder)
{
    crCashDrawerDeviceFolder() = folder.empty() ? std::string("/dev") : std::move(folder);
}

std::string TCrPortCashDrawer::DeviceFolder()
{
    return crCashDrawerDeviceFolder();
}

std::string TCrPortCashDrawer::PortFileName(const char* stem) const
{
    if (portNumber_ < 1) return {};
    // Port numbers count from 1 and device files from 0: port 3 with stem "lp" gives "/dev/lp2" in
    // the default folder.
    return DeviceFolder() + "/" + stem + std::to_string(portNumber_ - 1);
}

int TCrSerialCashDrawer::OpenPortFile() const
{
    return crOpenDrawerPort(PortFileName("ttyS"), O_RDWR);
}

void TCrSerialCashDrawer::Open()
{
    ShowNotAvailable("Com Port Cash Drawer");
}

int TCrLPTCashDrawer::OpenPortFile() const
{
    // Unlike the serial port, a missing file is created here, so its absence alone is no failure.
    return crOpenDrawerPort(PortFileName("lp"), O_RDWR | O_CREAT | O_TRUNC);
}

void TCrLPTCashDrawer::Open()
{
    ShowNotAvailable("LPT Cash Drawer");
}

void TCrReceiptCashDrawer::Open()
{
    ShowNotAvailable("Receipt Cash Drawer");
}

TCrUsbOPOSDriverCashDrawer::TCrUsbOPOSDriverCashDrawer(std::string libraryPath) : libraryPath_(std::move(libraryPath))
{
}

TCrUsbOPOSDriverCashDrawer::~TCrUsbOPOSDriverCashDrawer()
{
    UnloadLibrary();
}

void TCrUsbOPOSDriverCashDrawer::UnloadLibrary()
{
    // These pointers lead into the library's code and must not outlive it, so they are cleared
    // along with the module. drawerHandle_ stays, for the next open. Calling this with nothing
    // loaded does no harm.
    getDrawerHandle_ = nullptr;
    openDrawer_ = nullptr;
    releaseDrawerHandle_ = nullptr;
    if (module_) ::dlclose(module_);
    module_ = nullptr;
}

// Only an existing file is loaded, by its full path, so that a bare name
// never sends the loader searching the library folders.
void TCrUsbOPOSDriverCashDrawer::LoadLibrary()
{
    const std::string path(qor::TrimmedView(libraryPath_));
    if (path.empty()) throw qor::Exception("You must specify the path/file to the dll in preferences.");
    std::error_code error;
    const std::filesystem::path file(path);
    // The error_code overloads report a bad path through `error` rather than throwing, so such a
    // path ends in the "Unable to load" text below.
    if (std::filesystem::is_regular_file(file, error)) {
        const std::filesystem::path full = std::filesystem::absolute(file, error);
        // RTLD_NOW resolves all functions the library needs at load time, so a missing dependency
        // fails here and not in the middle of a call. RTLD_LOCAL keeps its symbols from being used
        // by libraries loaded later.
        if (!error) module_ = ::dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!module_) throw qor::Exception("Unable to load " + path + ".");
    // dlsym gives null for a missing entry; OpenLoaded tests the two it calls.
    getDrawerHandle_ = reinterpret_cast<GetDrawerHandleFn>(::dlsym(module_, "GetDrawerHandle"));
    openDrawer_ = reinterpret_cast<OpenDrawerFn>(::dlsym(module_, "OpenDrawer"));
    releaseDrawerHandle_ = reinterpret_cast<ReleaseDrawerHandleFn>(::dlsym(module_, "ReleaseDrawerHandle"));
}

void TCrUsbOPOSDriverCashDrawer::OpenLoaded()
{
    // A library without the open entry is refused before anything in it
    // is called, as one without the handle entry.
    if (!openDrawer_ || (drawerHandle_ <= 0 && !getDrawerHandle_)) throw qor::Exception(kCrDrawerWrongLibrary);
    // Only a handle above 0 counts as obtained. After an answer of 0 or less the next Open asks
    // the library again.
    if (drawerHandle_ <= 0) drawerHandle_ = getDrawerHandle_(deviceNumber_);
    if (drawerHandle_ <= 0) throw qor::Exception(kCrDrawerNotConnected);
    if (openDrawer_(drawerHandle_) == 0) throw qor::Exception(kCrDrawerNotConnected);
}

void TCrUsbOPOSDriverCashDrawer::Open()
{
    UnloadLibrary();
    try {
        LoadLibrary();
        OpenLoaded();
    } catch (...) {
        // The library is unloaded on the error path too, before the exception goes on to the
        // caller.
        UnloadLibrary();
        throw;
    }
    UnloadLibrary();
}

std::unique_ptr<ICrCashDrawer> TCrCashDrawerFactory::CreateDrawer()
{
    // Tested at every call, so setting or clearing the maker takes effect with the next drawer.
    if (crCashDrawerMaker()) return crCashDrawerMaker()();
    switch (TCRUserOption::ReadCashDrawerType()) {
        case TCrCashDrawerType::cdtCom:
            return std::make_unique<TCrSerialCashDrawer>(TCRUserOption::ReadCashDrawerPortNumber(),
                                                         TCRUserOption::ReadCashDrawerOpenSignal());
        case TCrCashDrawerType::cdtLpt:
            return std::make_unique<TCrLPTCashDrawer>(TCRUserOption::ReadCashDrawerPortNumber(),
                                                      TCRUserOption::ReadCashDrawerOpenSignal());
        case TCrCashDrawerType::cdtReceipt:
            return std::make_unique<TCrReceiptCashDrawer>();
        case TCrCashDrawerType::cdtUsb:
            return std::make_unique<TCrUsbOPOSDriverCashDrawer>(TCRUserOption::ReadCashDrawerDLL());
        default:
            return nullptr;
    }
}

void TCrCashDrawerFactory::SetMaker(Maker maker)
{
    crCashDrawerMaker() = std::move(maker);
}
