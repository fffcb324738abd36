#pragma once
// The workstation's cash drawer behind one operation, open. The factory
// reads the user options of section "CashDrawer" at every call, so a changed
// option takes effect at the next open. Only the drawer driven through the
// maker's driver library does real work; the port and receipt-printer
// drawers answer the open with the "not available" notice.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ICrCashDrawer {
public:
    virtual ~ICrCashDrawer() = default;
    // Raises an exception with a user text when the drawer cannot be opened.
    virtual void Open() = 0;
};

// A drawer on a serial or parallel port: the port number and the signal
// that opens it, from the options.
class TCrPortCashDrawer : public ICrCashDrawer {
public:
    TCrPortCashDrawer(int portNumber, std::string openSignal);
    int PortNumber() const { return portNumber_; }
    const std::string& OpenSignal() const { return openSignal_; }
    // A file descriptor of the drawer's port, held exclusively; -1 when
    // there is no port file or it cannot be opened. The caller closes it.
    virtual int OpenPortFile() const = 0;
    // The folder of the port device files ("/dev"); tests use another.
    static void SetDeviceFolder(std::string folder);
    static std::string DeviceFolder();

protected:
    // The device file of the port (COM1 is ttyS0, LPT1 is lp0); empty for
    // a port number below 1.
    std::string PortFileName(const char* stem) const;

private:
    int portNumber_;
    std::string openSignal_;
};

class TCrSerialCashDrawer : public TCrPortCashDrawer {
public:
    using TCrPortCashDrawer::TCrPortCashDrawer;
    int OpenPortFile() const override;
    void Open() override;
};

class TCrLPTCashDrawer : public TCrPortCashDrawer {
public:
    using TCrPortCashDrawer::TCrPortCashDrawer;
    int OpenPortFile() const override;
    void Open() override;
};

class TCrReceiptCashDrawer : public TCrPortCashDrawer {
public:
    TCrReceiptCashDrawer() : TCrPortCashDrawer(0, {}) {}
    int OpenPortFile() const override { return -1; }
    void Open() override;
};

// The drawer driven by the maker's driver library (a shared library named
// in the options) exporting, with the C calling convention,
// "GetDrawerHandle" (uint8 device -> int32 handle, above 0 when connected),
// "OpenDrawer" (int32 handle -> int32, not 0 when opened) and
// "ReleaseDrawerHandle" (resolved, never called). The library is loaded for
// each open and unloaded afterwards, also after an error; a drawer handle
// once obtained is kept and reused by the next open of the same object.
class TCrUsbOPOSDriverCashDrawer : public ICrCashDrawer {
public:
    explicit TCrUsbOPOSDriverCashDrawer(std::string libraryPath = {});
    ~TCrUsbOPOSDriverCashDrawer() override;
    TCrUsbOPOSDriverCashDrawer(const TCrUsbOPOSDriverCashDrawer&) = delete;
    TCrUsbOPOSDriverCashDrawer& operator=(const TCrUsbOPOSDriverCashDrawer&) = delete;

    void Open() override;
    const std::string& LibraryPath() const { return libraryPath_; }
    void SetLibraryPath(std::string path) { libraryPath_ = std::move(path); }
    int32_t DrawerHandle() const { return drawerHandle_; }
    bool LibraryLoaded() const { return module_ != nullptr; }

private:
    using GetDrawerHandleFn = int32_t (*)(uint8_t);
    using OpenDrawerFn = int32_t (*)(int32_t);
    using ReleaseDrawerHandleFn = void (*)();

    void LoadLibrary();
    void UnloadLibrary();
    void OpenLoaded();

    std::string libraryPath_;
    void* module_ = nullptr;
    GetDrawerHandleFn getDrawerHandle_ = nullptr;
    OpenDrawerFn openDrawer_ = nullptr;
    ReleaseDrawerHandleFn releaseDrawerHandle_ = nullptr;
    uint8_t deviceNumber_ = 0;
    int32_t drawerHandle_ = 0;
};

class TCrCashDrawerFactory {
public:
    using Maker = std::function<std::unique_ptr<ICrCashDrawer>()>;
    // The drawer the options describe; null for no drawer ("NONE" or a type
    // that is not one of the codes).
    static std::unique_ptr<ICrCashDrawer> CreateDrawer();
    // Replaces the program's factory (null: the program's own again).
    static void SetMaker(Maker maker);
};
