// Operating-system helpers: screen size, running programs, opening files
// and addresses, folders, the install-folder registration and the
// operating-system names.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>

#include "QorComTaskMem.h"
#include "QorDesktop.h"
#include "QorWindows.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// The arguments pair up as minimum width, actual width, minimum height, actual height. A size
// equal to the minimum passes, so 800 by 600 is still accepted.
TEST(RequireScreenSize, RaisesOnlyBelowTheMinimums)
{
    EXPECT_NO_THROW(RequireScreenSize(800, 1024, 600, 768));
    EXPECT_NO_THROW(RequireScreenSize(800, 800, 600, 600));
    // Each pair is one pixel short in just one dimension, which shows that either dimension alone
    // is enough to raise. The message names the required size, not the actual one, so the same
    // text is expected both times.
    for (auto [w, h] : {std::pair{799, 600}, std::pair{800, 599}}) {
        try {
            RequireScreenSize(800, w, 600, h);
            ADD_FAILURE() << w << "x" << h;
        } catch (const qor::Exception& e) {
            EXPECT_EQ(
                "This program requires a minimum video resolution of 800 by 600 pixels.\r\rYou can use the Control "
                "Panel Display applet to increase your video resolution.",
                e.message());
        }
    }
}

TEST(RunAndWait, PassesEachArgumentAsItIsAndWaits)
{
    qortest::TempDir dir;
    // With `sh -c`, the word after the script becomes $0, so "sh" only fills that place, "a b;c"
    // is $1, "$HOME *" is $2 and the output path is $3. The sleep delays the write by 0.1 s, so a
    // RunAndWait that returned early would leave nothing to read below.
    const std::string out = dir.file("out.txt");
    // The arguments reach the program unchanged: no shell splits or expands them.
    RunAndWait("/bin/sh", {"-c", "sleep 0.1; printf '%s|%s' \"$1\" \"$2\" > \"$3\"", "sh", "a b;c", "$HOME *", out},
               SW_HIDE, INFINITE);
    EXPECT_EQ("a b;c|$HOME *", qortest::readFile(out));
    // An exit code is no failure of the wait.
    EXPECT_NO_THROW(RunAndWait("sh", {"-c", "exit 3"}, SW_SHOWNORMAL, 5000));
}

TEST(RunAndWait, RaisesTheSystemErrorWhenItCannotStart)
{
    qortest::TempDir dir;
    qortest::writeFile(dir.file("plain.txt"), "not a program");
    // The cases are a full path that does not exist, a bare name that no search finds, and a file
    // that exists but may not be executed. The text is searched for inside the message, so the
    // wording around it is free to change.
    const struct {
        std::string program;
        const char* text;
    } cases[] = {{dir.file("missing"), "No such file or directory"},
                 {"no-such-program-anywhere", "No such file or directory"},
                 {dir.file("plain.txt"), "Permission denied"}};
    for (const auto& c : cases) {
        try {
            RunAndWait(c.program, {}, SW_HIDE, INFINITE);
            ADD_FAILURE() << c.program;
        } catch (const qor::EOSError& e) {
            EXPECT_NE(std::string::npos, e.message().find(c.text)) << e.message();
        }
    }
}

// The script would write its marker after 500 ms, but the limit is 100 ms. The marker path is
// passed as $0 because it directly follows the script.
TEST(RunAndWait, KillsTheProgramAfterTheTimeOut)
{
    qortest::TempDir dir;
    const std::string marker = dir.file("late.txt");
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(RunAndWait("/bin/sh", {"-c", "sleep 0.5; echo late > \"$0\"", marker}, SW_HIDE, 100), qor::EOSError);
    // Returning before 450 ms proves that the call did not simply wait for the 500 ms sleep to
    // end.
    EXPECT_LT(clock.elapsed(), 450);
    // At least 100 ms have gone by, so 600 ms more passes the moment when a surviving shell would
    // have written the marker. Without this pause the check below could succeed too early.
    std::system("sleep 0.6");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// Records what reaches the desktop and answers as told.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The opener captures this fixture by pointer, so it must not stay installed once the test
        // ends; TearDown replaces it with an empty one.
        SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return answer;
        });
    }
    void TearDown() override { SetUrlOpener({}); }

    qortest::TempDir dir;
    std::vector<std::string> opened;
    // What the opener returns: false plays a desktop on which nothing accepts the address. Each
    // test gets a new fixture and so starts with true and an empty list.
    bool answer = true;
};

TEST_F(DesktopTest, OpenUrlRaisesWhenNothingOpensIt)
{
    OpenUrl("http://www.example.com/support");
    OpenUrl("mailto:?to=a@b.c&subject=Hi");
    EXPECT_EQ((std::vector<std::string>{"http://www.example.com/support", "mailto:?to=a@b.c&subject=Hi"}), opened);
    answer = false;
    try {
        OpenUrl("file:///tmp/catalogue.html");
        ADD_FAILURE();
    } catch (const qor::Exception& e) {
        // Position 0 means that the message begins with this text; whatever follows it is left
        // unchecked.
        EXPECT_EQ(0u, e.message().find("Unable to start your web browser. \r")) << e.message();
    }
}

TEST_F(DesktopTest, OpenDocumentNeverRaises)
{
    answer = false;
    EXPECT_NO_THROW(OpenDocument(dir.file("manual.pdf")));
    // The request still reaches the opener although its refusal is swallowed. The path is
    // absolute, so the address has three slashes after "file:".
    EXPECT_EQ("file://" + dir.file("manual.pdf"), opened.at(0));
}

TEST_F(DesktopTest, OpenWithShellRaisesTheMessageOfEachFailure)
{
    const std::string file = dir.file("report.txt");
    qortest::writeFile(file, "x");
    EXPECT_NO_THROW(TQorShellExecute::OpenWithShell(file));
    EXPECT_EQ(1u, opened.size());

    // Returns the message raised for a name, or "(none)" if nothing was raised, so that a missing
    // exception shows up as a plain text mismatch.
    const auto messageOf = [](const std::string& name) {
        try {
            TQorShellExecute::OpenWithShell(name);
        } catch (const qor::Exception& e) {
            return e.message();
        }
        return std::string("(none)");
    };
    // The folder exists here and only the file is missing; in the next case the folder "no" is
    // missing too, which selects the path message instead.
    EXPECT_EQ("The file could not be found. File not found error from windows.  File: " + dir.file("gone.txt"),
              messageOf(dir.file("gone.txt")));
    EXPECT_EQ("The file could not be found. Path not found error from windows.  File: " + dir.file("no/gone.txt"),
              messageOf(dir.file("no/gone.txt")));
    // The file exists, so the refusal by the opener is now what decides the message.
    answer = false;
    EXPECT_EQ("There is not an editor or viewer for this file type.  File: " + file, messageOf(file));
}

TEST(ShellResultMessage, TableOfResults)
{
    EXPECT_EQ("There is not enough memory to show this file.  File: f", TQorShellExecute::ResultMessage(0, "f"));
    EXPECT_EQ("There is not enough memory to show this file.  File: f", TQorShellExecute::ResultMessage(8, "f"));
    EXPECT_EQ("The file could not be opened. There was a sharing or network-protection error.  File: f",
              TQorShellExecute::ResultMessage(5, "f"));
    // Codes without a text of their own give an empty string, not a general error message.
    for (int other : {1, 4, 32, 33, 42}) EXPECT_EQ("", TQorShellExecute::ResultMessage(other, "f")) << other;
}

// Points the user's XDG folders at a temporary folder for one test.
class UserFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // not outlive a change to the variable.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld = old != nullptr;
        if (old) saved = old;
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    qortest::TempDir dir;
    std::string saved;
    // Keeps an unset variable apart from one set to an empty string, so that TearDown can restore
    // either state exactly.
    bool hadOld = false;
};

TEST_F(UserFolderTest, RegisterInstallFolderReplacesTheOlderValue)
{
    const std::string registry = UserRegistryFileName();
    EXPECT_EQ(dir.file("Velnor/Registry.ini"), registry);
    // The older layout holds the folder under the program's file name in the parent section.
    qortest::writeFile(registry, "[Software\\Velnor]\r\ncr.bin=/old\r\n");
    RegisterInstallFolder("/opt/velnor/bin/cr.bin");
    // The whole file is compared, so the old value and its emptied section must both be gone. From
    // "/opt/velnor/bin/cr.bin" the section takes "cr", without the extension, and InstallDir takes
    // the folder without a trailing slash.
    EXPECT_EQ("[Software\\Velnor\\cr]\r\nInstallDir=/opt/velnor/bin\r\n", qortest::readFile(registry));
}

TEST_F(UserFolderTest, CommonDocumentsFallsBackToTheUserFolder)
{
    EXPECT_EQ(UserVelnorFolder(), CommonDocumentsFolder());
    EXPECT_EQ(dir.file("Velnor/"), CommonDocumentsFolder());
    // There is no machine-wide entry for this name, which is why the user folder is the answer
    // above.
    EXPECT_EQ("", MachineShellFolder("Common Documents"));
    EXPECT_EQ(CommonAppDataFolder(), MachineShellFolder("Common AppData"));
}

TEST(OperatingSystem, KindsAndNames)
{
    const int w9x = VER_PLATFORM_WIN32_WINDOWS, nt = VER_PLATFORM_WIN32_NT;
    // Each row goes through both functions, from version to kind and from kind to name. The
    // service pack text counts only in its exact form: " A " with its spaces selects the special
    // Windows 98 name, while "A" does not. Versions outside the table's known ones, such as 5.2,
    // 6.3 and 10.0, give "Unknown", and so does 6.1 on platform 0.
    const struct {
        int platform, major, minor;
        const char* sp;
        const char* name;
    } cases[] = {
        {w9x, 4, 0, "", "Windows 95"},
        {w9x, 4, 10, " A ", "Windows 98 Section Edition"},
        {w9x, 4, 10, "", "Windows 98"},
        {w9x, 4, 10, "A", "Windows 98"},
        {w9x, 4, 90, "", "Windows Millennium"},
        {w9x, 5, 0, "", "Unknown"},
        {nt, 3, 51, "", "Windows NT"},
        {nt, 4, 0, "", "Windows NT"},
        {nt, 5, 0, "", "Windows 2000"},
        {nt, 5, 1, "", "Windows XP"},
        {nt, 5, 2, "", "Unknown"},
        {nt, 6, 0, "", "Windows Vista"},
        {nt, 6, 1, "", "Windows 7"},
        {nt, 6, 2, "", "Windows 8"},
        {nt, 6, 3, "", "Unknown"},
        {nt, 10, 0, "", "Unknown"},
        {0, 6, 1, "", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, OperatingSystemNameOf(OperatingSystemKindOf(c.platform, c.major, c.minor, c.sp)))
            << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ("Unknown", OperatingSystemName());
}

// On the NT platform 5.1 to 6.2 count and 5.0 does not. The last check uses 6.1, which passes on
// NT, to show that the platform must match as well.
TEST(OperatingSystem, XPClassVersions)
{
    const int nt = VER_PLATFORM_WIN32_NT;
    EXPECT_FALSE(IsXPClassVersion(nt, 5, 0));  // Windows 2000
    EXPECT_TRUE(IsXPClassVersion(nt, 5, 1));
    EXPECT_TRUE(IsXPClassVersion(nt, 6, 0));
    EXPECT_TRUE(IsXPClassVersion(nt, 6, 1));
    EXPECT_TRUE(IsXPClassVersion(nt, 6, 2));
    EXPECT_FALSE(IsXPClassVersion(VER_PLATFORM_WIN32_WINDOWS, 6, 1));
}

// The version questions answer false here, in line with the "Unknown" system name above, while the
// user name and colour depth must still be real values.
TEST(SystemInfo, LinuxAnswers)
{
    EXPECT_FALSE(WindowsUserName().empty());
    EXPECT_FALSE(ThemesActive());
    EXPECT_FALSE(IsVistaSevenOrEight());
    EXPECT_FALSE(IsXPClassWindows());
    EXPECT_GT(ScreenColorDepth(), 8);
#ifndef QOR_SANITIZED
    // The address sanitizer's allocator keeps no count for mallinfo2.
    EXPECT_GT(TaskHeapAllocatedBytes(), 0);
#endif
    EXPECT_NO_THROW(MinimizeTaskHeap());
}

}  // namespace
