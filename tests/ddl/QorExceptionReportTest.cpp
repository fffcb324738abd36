// The exception report: its lines, the stack recorded where the exception
// was raised, and the log entry's size cap.
#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>
#include <vector>

#include "QorDebug.h"
#include "QorExceptionReport.h"
#include "QorExceptionTracker.h"
#include "QorExceptions.h"
#include "TestSupport.h"

namespace {

// Checks what an exception report contains and how it reaches the log, and that a thrown object's
// recorded stack can be read back while the exception is handled. The report tests split the text
// on CR LF and check lines by position, so the order of the lines is part of what they fix. The
// log file name and the tracking switch are shared settings, and the tests that change them put
// them back before they end.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        // Text after the last CR LF is kept as a line, but a closing CR LF adds none: "a\r\n\r\n"
        // gives "a" and "", not a third entry.
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// A throw deep inside the run-time library: its frames carry names.
__attribute__((noinline)) void raiseFromLibrary()
{
    // The vector is empty, so at(3) throws std::out_of_range from inside the library.
    std::vector<int> v;
    (void)v.at(3);
}

TEST(ExceptionReport, LinesInOrderWithTheRaisingStack)
{
    try {
        raiseFromLibrary();
        FAIL();
    } catch (const std::exception& e) {
        const std::string report = ExceptionReportText(e, "while testing");
        const auto l = lines(report);
        ASSERT_GE(l.size(), 6u) << report;
        EXPECT_NE(l[0].find(",out_of_range - "), std::string::npos) << l[0];
        EXPECT_EQ(l[1], "while testing");
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(l[2].rfind("Operating System: ", 0), 0u);
        EXPECT_EQ(l[3].rfind("Build Number: ", 0), 0u);
        EXPECT_EQ(l[3].size(), std::string("Build Number: ").size() + 7) << l[3];  // "1.0.0.1"
        EXPECT_EQ(l[4].rfind("Open Forms: ", 0), 0u);
        // No security module: the empty line alone.
        EXPECT_EQ(l[5], "");
        // The stack of the raise, not of the report: from the library's
        // throwing routine through the test's own function.
#ifdef QOR_NO_THROW_RECORDER
        GTEST_SKIP() << "built without the throw recorder (the address sanitizer takes the throw): no stack of "
                        "the raise to read";
#endif
        // Checked after the skip because a build without the recorder has no stack line; the
        // assertion also guards the index 6 below.
        ASSERT_GE(l.size(), 7u) << report;
        EXPECT_EQ(l[6].rfind("libstdc++", 0), 0u) << report;
        EXPECT_NE(report.find("raiseFromLibrary"), std::string::npos) << report;
        EXPECT_EQ(report.find("ExceptionReportText"), std::string::npos);
    }
}

TEST(ExceptionReport, OpenFormsByName)
{
    QWidget first, second;
    first.setObjectName("frmReceipts");
    second.setObjectName("frmDeposits");
    const std::string names = OpenFormNames();
    EXPECT_NE(names.find("frmReceipts"), std::string::npos);
    EXPECT_NE(names.find("frmDeposits"), std::string::npos);
    EXPECT_NE(names.find(','), std::string::npos);
    EXPECT_EQ(names.find(' '), std::string::npos);
}

TEST(ExceptionReport, WithoutARecordedStackOnlyTheContext)
{
    // Constructed but never thrown, so there is no raise to record and the report stops at its
    // sixth line, the empty one.
    const qor::EConvertError never("not raised");
    const auto l = lines(ExceptionReportText(never, ""));
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[5], "");
}

TEST(ExceptionReport, WrittenAsOneEntryCutAt5120Bytes)
{
    qortest::TempDir dir;
    const std::string saved = LogFileName();
    SetLogFileName(dir.file("app.log"));
    try {
        throw qor::EInOutError("Disk full");
    } catch (const std::exception& e) {
        // The 6000 characters of context alone exceed the 5120-byte cap, so the cut falls inside
        // them and the operating system line after them is lost.
        WriteExceptionLog(e, std::string(6000, 'x'));
    }
    SetLogFileName(saved);
    const std::string log = qortest::readFile(dir.file("app.log"));
    // CR LF, the first 5120 bytes of the report, CR LF.
    EXPECT_EQ(log.size(), 2u + 5120u + 2u);
    EXPECT_NE(log.find(",EInOutError - Disk full\r\nxxx"), std::string::npos);
    EXPECT_EQ(log.find("Operating System"), std::string::npos);
}

TEST(ExceptionTracker, KeepsTheStackOfEachThrownObject)
{
#ifdef QOR_NO_THROW_RECORDER
    GTEST_SKIP() << "built without the throw recorder (the address sanitizer takes the throw): no stack is recorded";
#endif
    std::string firstStack;
    try {
        raiseFromLibrary();
    } catch (const std::exception& first) {
        firstStack = qor::ExceptionStackText(first);
        // Another exception raised and caught meanwhile leaves the record alone.
        try {
            // Thrown while the first exception is still being handled, so two exception objects
            // are alive at once and each needs its own record.
            throw std::runtime_error("inner");
        } catch (const std::exception&) {
        }
        EXPECT_EQ(qor::ExceptionStackText(first), firstStack);
    }
    EXPECT_FALSE(firstStack.empty());

    // The switch outlives this test. The check below is an EXPECT, which does not return on
    // failure, so tracking is turned on again either way.
    qor::SetExceptionTracking(false);
    try {
        throw std::runtime_error("untracked");
    } catch (const std::exception& e) {
        EXPECT_EQ(qor::ExceptionStackText(e), "");
    }
    qor::SetExceptionTracking(true);
}

}  // namespace
