// Emptying the log: the file is deleted once no entry is being written to
// it, and the next entry starts a new file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "QorDebug.h"
#include "TestSupport.h"

namespace {

TEST(DeleteLogFile, RemovesTheLogAndTheNextEntryStartsANewOne)
{
    qortest::TempDir dir;
    const std::string log = dir.file("cr.log");
    SetLogFileName(log);
    EXPECT_TRUE(DeleteLogFile());  // none there
    SaveLogMessage("first");
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_TRUE(DeleteLogFile());
    EXPECT_FALSE(std::filesystem::exists(log));
    SaveLogMessage("second");
    EXPECT_EQ("\r\nsecond\r\n", qortest::readFile(log));
}

TEST(DeleteLogFile, WaitsForTheWriterThatHoldsTheLog)
{
    qortest::TempDir dir;
    const std::string log = dir.file("held.log");
    SetLogFileName(log);
    SaveLogMessage("entry");
    const int writer = ::open(log.c_str(), O_WRONLY);
    ASSERT_EQ(0, ::flock(writer, LOCK_EX));
    std::atomic<bool> done{false};
    std::thread empty([&] {
        DeleteLogFile();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    EXPECT_TRUE(std::filesystem::exists(log));
    ::close(writer);
    empty.join();
    EXPECT_FALSE(std::filesystem::exists(log));
}

}  // namespace
