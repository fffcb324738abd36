// The start-up update check: which update program is taken, and when it is
// started.
#include <gtest/gtest.h>

#include <filesystem>

#include "QorMetadataServices.h"
#include "QorUpdateCheck.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Checks which update file is chosen by the version in its name, and under what conditions it is
// started. The fixture fills a temporary folder with small scripts, and the launch tests replace
// the launcher with a lambda that records the path. Launcher and folder rows are shared state
// outside the fixture, so the tests set them up and reset them themselves.
class UpdateCheck : public ::testing::Test {
protected:
    // The default mode lets group and others read and run the file but not write it.
    void add(const std::string& name, fs::perms perms = fs::perms::owner_all | fs::perms::group_read |
                                                        fs::perms::group_exec | fs::perms::others_read |
                                                        fs::perms::others_exec)
    {
        qortest::writeFile(dir.path() / name, "#!/bin/sh\n");
        fs::permissions(dir.path() / name, perms);
    }
    std::string folder() const { return dir.path().string() + "/"; }
    std::string name(const std::string& path) const { return fs::path(path).filename().string(); }

    qortest::TempDir dir;
};

TEST_F(UpdateCheck, TheHighestValidVersionOfThisProgramIsTaken)
{
    for (const char* f : {"CR-5.2.1.14", "CR-5.2.1.9", "cr-5.2.2", "CRX-9.0", "CR_9.0", "CR-new", "CR-5_2_1"}) add(f);
    EXPECT_EQ(name(NewerUpdateFor("/opt/velnor/CR", folder(), "5.2.1.14")), "cr-5.2.2");
    EXPECT_EQ(name(HighestUpdateInFolder("crx", folder())), "CRX-9.0");
    EXPECT_EQ(HighestUpdateInFolder("", folder()), "");
    EXPECT_EQ(HighestUpdateInFolder("cr", folder() + "missing/"), "");
}

TEST_F(UpdateCheck, OnlyAHigherVersionCounts)
{
    add("CR-5.2.1.14");
    // An equal version is not an update.
    EXPECT_EQ(NewerUpdateFor("/opt/velnor/cr", folder(), "5.2.1.14"), "");
    EXPECT_EQ(NewerUpdateFor("/opt/velnor/cr", "", "1.0.0.0"), "");
    add("CR-old-9.0");  // the part after the last "-"
    EXPECT_EQ(name(NewerUpdateFor("/opt/velnor/cr", folder(), "5.2.1.14")), "CR-old-9.0");
    EXPECT_EQ(VersionOfUpdateFile("/x/CR-5_2_1"), "5.2.1");
    EXPECT_EQ(VersionOfUpdateFile(" "), "");
}

// The updates folder comes from the suite's DB_FOLDERS row; without a
// metadata database there is none, and nothing is started.
TEST_F(UpdateCheck, WithoutAnUpdatesFolderNothingIsStarted)
{
    std::string started;
    SetUpdateLauncher([&](const std::string& p) {
        started = p;
        return true;
    });
    DbFolderService().Folders.Clear();
    EXPECT_FALSE(LaunchNewerUpdate("/opt/velnor/cr"));
    EXPECT_EQ(started, "");
    // The lambda refers to a local variable, so it must be dropped before the test ends.
    SetUpdateLauncher(nullptr);
}

TEST_F(UpdateCheck, AnUpdateOthersMayChangeIsNotStarted)
{
    DbFolderService().Folders.Clear();
    DbFolderService().ChangeSuite("kys");
    DbFolderService().Folders.Add({"kys", "", "", folder(), ""});
    std::string started;
    bool answer = true;
    SetUpdateLauncher([&](const std::string& p) {
        started = p;
        return answer;
    });
    // The executable's own version is the build's; any update far above it is newer.
    add("cr-999.0", fs::perms::owner_all | fs::perms::group_all);
    try {
        LaunchNewerUpdate("/opt/velnor/cr");
        ADD_FAILURE() << "a group-writable update was started";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(std::string(e.what()), UpdateNotStartedMessage);
    }
    // The refusal has to come before the launcher is called, not after.
    EXPECT_EQ(started, "");

    // Only the mode changes here, which shows that the group's write permission alone caused the
    // refusal.
    fs::permissions(dir.path() / "cr-999.0", fs::perms::owner_all);
    EXPECT_TRUE(LaunchNewerUpdate("/opt/velnor/cr"));
    EXPECT_EQ(name(started), "cr-999.0");

    answer = false;  // the system could not start it
    // The file now passes the permission check, so this exception comes from the launcher
    // answering false.
    EXPECT_THROW(LaunchNewerUpdate("/opt/velnor/cr"), qor::Exception);
    SetUpdateLauncher(nullptr);
    DbFolderService().Folders.Clear();
}

}  // namespace
