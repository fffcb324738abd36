// The cash drawers the options describe: no drawer, the port and receipt
// drawers' notice (no port touched), and the driver-library drawer over
// stand-in libraries that log their calls to a fake device file in a
// temporary folder.
#include "CrCashDrawer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CRUserOption.h"
#include "QorExceptions.h"
#include "QorMemIniFile.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"

namespace {

// Checks which drawer TCrCashDrawerFactory makes from the CashDrawer options and what opening it
// does. The fixture installs an in-memory option file, Use() writes the type and library into it,
// and OpenFailure() creates and opens the drawer and turns the outcome into text. Stub libraries
// write their calls to the file named by QOR_DRAWER_STUB_LOG, which calls() reads back. The option
// file, that variable and the device folder are process-wide, so the fixture's destructor resets
// them.
class CrDrawerOptionFile : public TQORMemIniFile {
public:
    // The options live in memory only, so saving and reloading have nothing to do.
    void UpdateFile() override {}
    void ReloadSections() override {}
};

std::string crDrawerStub(const std::string& name)
{
    return std::string(QOR_DRAWER_STUB_DIR) + "/libcr_drawer_stub_" + name + ".so";
}

// Whether the library is still loaded in the process.
bool crDrawerStubLoaded(const std::string& path)
{
    // RTLD_NOLOAD never loads the library; it returns a handle only if the library is already in
    // the process. That handle still adds a reference, so it is closed again, or the check itself
    // would keep the library loaded.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

class CrCashDrawerTest : public ::testing::Test {
protected:
    CrCashDrawerTest()
    {
        TCRUserOption::SetFile(&options);
        ::setenv("QOR_DRAWER_STUB_LOG", device().c_str(), 1);
    }
    ~CrCashDrawerTest() override
    {
        ::unsetenv("QOR_DRAWER_STUB_LOG");
        // The pointer is cleared here because `options` is destroyed right after this body.
        TCRUserOption::SetFile(nullptr);
        TCrPortCashDrawer::SetDeviceFolder({});
    }
    std::string device() const { return dir.file("drawer.log"); }
    // A missing log reads as empty, so "no library was called" needs no special case.
    std::string calls() const { return std::filesystem::exists(device()) ? qortest::readFile(device()) : ""; }
    void Use(const std::string& type, const std::string& dll = {})
    {
        options.WriteString("CashDrawer", "Type", type);
        // The library is written each time, so a path from an earlier Use() cannot carry over to
        // the next case.
        options.WriteString("CashDrawer", "DLL", dll);
    }
    // The text of the exception the open of the options' drawer raises.
    std::string OpenFailure()
    {
        std::unique_ptr<ICrCashDrawer> drawer = TCrCashDrawerFactory::CreateDrawer();
        // No drawer gets a text of its own, because an empty result means that a drawer was opened
        // without an exception.
        if (!drawer) return "<no drawer>";
        try {
            drawer->Open();
        } catch (const qor::Exception& e) {
            return e.message();
        }
        return "";
    }

    qortest::TempDir dir;
    CrDrawerOptionFile options;
    TQorScriptedDialogPresenter presenter;
    // Declared after `presenter`, so it is destroyed first and never refers to a presenter that is
    // gone.
    TScopedDialogPresenter scoped{presenter};
};

TEST_F(CrCashDrawerTest, NoneAndUnknownTypesGiveNoDrawer)
{
    for (const char* type : {"NONE", "", "SERIAL", "usb2"}) {
        // A working library is set on purpose: the missing drawer is then due to the type and not
        // to the path.
        Use(type, crDrawerStub("success"));
        EXPECT_EQ(TCrCashDrawerFactory::CreateDrawer(), nullptr) << type;
    }
    EXPECT_EQ(calls(), "");
}

TEST_F(CrCashDrawerTest, PortAndReceiptDrawersShowTheNoticeAndOpenNoPort)
{
    TCrPortCashDrawer::SetDeviceFolder(dir.path().string());
    // Ports count from 1 and device files from 0, so PORT 2 is ttyS1 for the serial drawer and lp1
    // for the printer port.
    qortest::writeFile(dir.path() / "ttyS1", "");
    struct Case {
        const char* type;
        const char* name;
    };
    for (const Case& c : {Case{"COM", "Com Port Cash Drawer"}, Case{"LPT", "LPT Cash Drawer"},
                          Case{"RECEIPT", "Receipt Cash Drawer"}}) {
        Use(c.type);
        options.WriteString("CashDrawer", "PORT", "2");
        options.WriteString("CashDrawer", "OPENSIGNAL", "27,112,0,25,250");
        // Cleared in each round, so the count of one below belongs to this drawer type alone.
        presenter.Messages.clear();
        EXPECT_EQ(OpenFailure(), "") << c.type;
        ASSERT_EQ(presenter.Messages.size(), 1u) << c.type;
        EXPECT_EQ(presenter.Messages[0].Caption, "Not Implemented");
        EXPECT_EQ(
            presenter.Messages[0].Text,
            std::string(c.name) + " is not functional at this time.  Contact Velnor for implementation schedule.");
    }
    // The open touched no port: the fake serial device is as it was and no
    // printer port file was made.
    EXPECT_EQ(qortest::readFile(dir.path() / "ttyS1"), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "lp1"));

    Use("COM");
    options.WriteString("CashDrawer", "PORT", "2");
    auto drawer = TCrCashDrawerFactory::CreateDrawer();
    auto* serial = dynamic_cast<TCrSerialCashDrawer*>(drawer.get());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->PortNumber(), 2);
    // The signal is kept as the option's text; it is not split into numbers when the drawer is
    // made.
    EXPECT_EQ(serial->OpenSignal(), "27,112,0,25,250");
}

TEST_F(CrCashDrawerTest, PortFilesAreTheNumberedDevicesHeldExclusively)
{
    TCrPortCashDrawer::SetDeviceFolder(dir.path().string());
    qortest::writeFile(dir.path() / "ttyS1", "");
    const TCrSerialCashDrawer com2(2, {});
    const int fd = com2.OpenPortFile();
    ASSERT_GE(fd, 0);
    // While `fd` is open a second open of the same port gives -1, even from the same drawer
    // object.
    EXPECT_EQ(com2.OpenPortFile(), -1);  // not shared
    ::close(fd);
    // Port 3 would be ttyS2, which was not created; unlike the printer port below, a serial device
    // is not made on demand.
    EXPECT_EQ(TCrSerialCashDrawer(3, {}).OpenPortFile(), -1);  // no such port
    EXPECT_EQ(TCrSerialCashDrawer(0, {}).OpenPortFile(), -1);  // "PORT" not a number
    const int lpt = TCrLPTCashDrawer(1, {}).OpenPortFile();    // created when missing
    EXPECT_GE(lpt, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "lp0"));
    if (lpt >= 0) ::close(lpt);
    // The receipt drawer has no port file of its own to open.
    EXPECT_EQ(TCrReceiptCashDrawer().OpenPortFile(), -1);
}

TEST_F(CrCashDrawerTest, UsbDrawerFailuresAndTheLibraryUnloadedAfterEach)
{
    const std::string wrong = "Open Cash Drawer failed, you may have specified the wrong dll in preferences.";
    const std::string notConnected = "Open Cash Drawer failed, the USB may not be connected.";
    const std::string missing = dir.file("nowhere/libopos.so");
    struct Case {
        std::string dll;
        std::string message;
        std::string calls;
    };
    // Each case lists the library, the expected message and the calls expected in the log. A zero
    // handle stops the work before the open call, so "handle0" logs only the get, while
    // "openfails" gets handle 7 and fails one step later.
    const Case cases[] = {
        {"", "You must specify the path/file to the dll in preferences.", ""},
        {"   ", "You must specify the path/file to the dll in preferences.", ""},
        {missing, "Unable to load " + missing + ".", ""},
        {dir.path().string(), "Unable to load " + dir.path().string() + ".", ""},              // a folder
        {dir.file("drawer.log"), "Unable to load " + dir.file("drawer.log") + ".", ""},        // not a library
        {"libcr_drawer_stub_success.so", "Unable to load libcr_drawer_stub_success.so.", ""},  // no search
        {crDrawerStub("handle0"), notConnected, "get 0\n"},
        {crDrawerStub("openfails"), notConnected, "get 0\nopen 7\n"},
        {crDrawerStub("noget"), wrong, ""},
        {crDrawerStub("noopen"), wrong, ""},  // never called through the missing entry
    };
    for (const Case& c : cases) {
        // The log is removed so that each case sees only its own calls. The "not a library" case
        // uses the log's path as its library, so the file is written after the removal and its
        // text is not compared as calls.
        std::filesystem::remove(device());
        if (c.dll == dir.file("drawer.log")) qortest::writeFile(device(), "not a library");
        Use("USB", c.dll);
        EXPECT_EQ(OpenFailure(), c.message) << c.dll;
        if (c.dll != dir.file("drawer.log")) {
            EXPECT_EQ(calls(), c.calls) << c.dll;
        }
        if (!c.dll.empty()) {
            // The library must be gone after a failure too, whichever step failed.
            EXPECT_FALSE(crDrawerStubLoaded(c.dll)) << c.dll;
        }
    }
}

TEST_F(CrCashDrawerTest, UsbDrawerOpensAndReusesItsHandle)
{
    for (const char* stub : {"success", "norelease"}) {
        std::filesystem::remove(device());
        // The blanks around the path show that it is trimmed before loading.
        Use("USB", "  " + crDrawerStub(stub) + " ");
        auto drawer = TCrCashDrawerFactory::CreateDrawer();
        auto* usb = dynamic_cast<TCrUsbOPOSDriverCashDrawer*>(drawer.get());
        ASSERT_NE(usb, nullptr);
        usb->Open();
        // The handle outlives the library: it is still 7 although the library is already unloaded.
        EXPECT_EQ(usb->DrawerHandle(), 7);
        EXPECT_FALSE(usb->LibraryLoaded());
        EXPECT_FALSE(crDrawerStubLoaded(crDrawerStub(stub)));
        // The kept handle is used again: the library is not asked twice, and
        // "ReleaseDrawerHandle" is never called.
        usb->Open();
        EXPECT_EQ(calls(), "get 0\nopen 7\nopen 7\n") << stub;
    }
}

TEST_F(CrCashDrawerTest, AChangedOptionTakesEffectAtTheNextCreate)
{
    Use("USB", crDrawerStub("handle0"));
    EXPECT_EQ(OpenFailure(), "Open Cash Drawer failed, the USB may not be connected.");
    // Only the option values change; each OpenFailure() makes a new drawer from them, so the
    // earlier failure leaves nothing behind.
    Use("USB", crDrawerStub("success"));
    EXPECT_EQ(OpenFailure(), "");
    Use("NONE");
    EXPECT_EQ(OpenFailure(), "<no drawer>");
}

}  // namespace
