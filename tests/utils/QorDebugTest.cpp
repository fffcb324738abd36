// The log file and the trace: entry format, its own failure lines, trace
// lines as a viewer receives them.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include "TraceViewer.h"

#include <fcntl.h>
#include <chrono>
#include <optional>

#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"

namespace {

using qortest::readFile;

// Declared in an unnamed namespace on purpose of the name test below: the expected text is the
// bare class name, with no namespace in front.
class EDatabaseError : public qor::Exception {
public:
    using qor::Exception::Exception;
};

using qortest::TraceViewer;

// The text a caller sent, behind the "[ms, delta(d)]" CR LF header.
std::string callerText(const std::string& line)
{
    // Only the first CR LF ends the header, so line breaks inside the caller's own text survive.
    // "[33302020, delta(5)]\r\nrows=3" gives "rows=3", and a line without a header gives an empty
    // string.
    const auto crlf = line.find("\r\n");
    return crlf == std::string::npos ? std::string() : line.substr(crlf + 2);
}

// Gives each test its own folder, log file and trace socket, pinned US formats and a clock that
// moves only when the test moves it. Expected times can therefore be written out as exact text.
class DebugTest : public ::testing::Test {
protected:
    qortest::TempDir dir;
    qor::ScopedFormatSettings us{qor::FormatSettings{}};
    // 9:15:02 is 33,302 seconds after midnight, which is where the 33302000 in the trace tests
    // comes from.
    qor::DateTime now = qor::DateTime::fromDateTime(2024, 12, 31, 9, 15, 2);

    void SetUp() override
    {
        SetLogFileName(dir.file("cr.log"));
        // The clock reads the fixture through the captured pointer, so TearDown has to remove it
        // before the fixture is destroyed.
        qor::setDebugClock([this] { return now; });
        qor::setTraceSocketPath(dir.file("trace"));
    }
    void TearDown() override { qor::setDebugClock(nullptr); }
    // A DateTime counts in days, hence the division by the 86,400,000 milliseconds of a day.
    void advanceMs(int ms) { now = qor::DateTime(now.days() + ms / 86400000.0); }
};

TEST_F(DebugTest, EntryIsDateTimeAndTextBetweenCrLfPairsInTheProgramsFormats)
{
    WriteLog("Started");
    EXPECT_EQ(readFile(dir.file("cr.log")), "\r\n12/31/2024,9:15:02 AM,Started\r\n");

    qor::FormatSettings european;
    european.shortDateFormat = "d/M/yyyy";
    // The pattern keeps its slashes; the dots in the expected 31.12.2024 come from this separator.
    european.dateSeparator = '.';
    european.longTimeFormat = "hh:nn:ss";
    qor::ScopedFormatSettings pinned(european);
    // The second entry is appended behind the first, and as each brings its own CR LF at both
    // ends, two pairs meet between them.
    WriteLogFmt("%s %d", {"Stopped", 7});
    EXPECT_EQ(readFile(dir.file("cr.log")),
              "\r\n12/31/2024,9:15:02 AM,Started\r\n\r\n31.12.2024,09:15:02,Stopped 7\r\n");
}

TEST_F(DebugTest, EntryIsCutAt5120Bytes)
{
    // The limit counts the text alone: with the CR LF pairs around it the full entry takes 5124
    // bytes in the file.
    const std::string exact(5120, 'a');
    SaveLogMessage(exact);
    EXPECT_EQ(readFile(dir.file("cr.log")), "\r\n" + exact + "\r\n");
    SaveLogMessage(exact + "b");
    EXPECT_EQ(readFile(dir.file("cr.log")), "\r\n" + exact + "\r\n\r\n" + exact + "\r\n");
    // Every byte reaches the file, NUL bytes included.
    SetLogFileName(dir.file("nul.log"));
    // The length is given because a plain literal would end at the NUL. Three bytes of text and
    // two CR LF pairs make the 7 bytes expected.
    SaveLogMessage(std::string("a\0b", 3));
    EXPECT_EQ(readFile(dir.file("nul.log")), std::string("\r\na\0b\r\n", 7));
}

TEST_F(DebugTest, UnwritableLogGoesToTheTraceOnly)
{
    // The viewer has to exist before the write, since a trace line with no listener is dropped.
    TraceViewer viewer(dir.file("trace"));
    const std::string missing = dir.file("no/such/folder/cr.log");
    SetLogFileName(missing);
    WriteLog("lost");  // returns normally
    auto line = viewer.receive();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->level, 0u);
    EXPECT_EQ(callerText(line->text),
              "SaveLogMessage - unable to open log file \"" + missing + "\"\r\n    12/31/2024,9:15:02 AM,lost");

    // Another writer holds the file.
    const std::string held = dir.file("held.log");
    const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644);
    // A flock lock belongs to the open file description, so the logger's own open of the same file
    // conflicts with it even inside one process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    SetLogFileName(held);
    WriteLog("second");
    line = viewer.receive();
    ASSERT_TRUE(line);
    EXPECT_EQ(callerText(line->text),
              "SaveLogMessage - unable to open log file \"" + held + "\"\r\n    12/31/2024,9:15:02 AM,second");
    ::close(fd);
    // The entry is not kept back and written once the lock is gone; the trace line is its only
    // record.
    EXPECT_EQ(readFile(held), "");
}

TEST_F(DebugTest, TraceLineCarriesTimeDeltaLevelAndNul)
{
    TraceViewer viewer(dir.file("trace"));
    SendTrace("first", 0);
    ASSERT_TRUE(viewer.receive());
    EXPECT_EQ(qor::lastTraceTime(), 33302000);
    advanceMs(15);
    SendTrace("select * from CR_RECEIPTS", 1);
    const auto line = viewer.receive();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->level, 1u);
    EXPECT_TRUE(line->nulTerminated);
    EXPECT_EQ(line->text, "[33302015, delta(15)]\r\nselect * from CR_RECEIPTS");

    advanceMs(5);
    SendTraceFmt("%s=%d", {"rows", 3}, 0);
    EXPECT_EQ(viewer.receive()->text, "[33302020, delta(5)]\r\nrows=3");
}

TEST_F(DebugTest, WithoutViewerLinesAreDroppedAndDeltaCountsFromTheLastDelivered)
{
    {
        // The inner block ends this viewer's life, so the next line is sent with nobody listening.
        TraceViewer viewer(dir.file("trace"));
        SendTrace("delivered", 0);
        ASSERT_TRUE(viewer.receive());
    }
    advanceMs(100);
    SendTrace("nobody listens", 0);
    // The undelivered line leaves the last trace time alone, so the next delta is 100 + 50 = 150
    // and not 50.
    EXPECT_EQ(qor::lastTraceTime(), 33302000);
    TraceViewer viewer(dir.file("trace"));
    advanceMs(50);
    SendTrace("back", 0);
    EXPECT_EQ(viewer.receive()->text, "[33302150, delta(150)]\r\nback");

    // A viewer that reads nothing never holds the caller.
    const auto start = std::chrono::steady_clock::now();
    // This sends a million bytes of text that nobody reads, enough to show up a send that waits
    // for room in the socket.
    for (int i = 0; i < 5000; ++i) SendTrace(std::string(200, 'x'), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(DebugTest, ExceptionTextNamesTheClass)
{
    TraceViewer viewer(dir.file("trace"));
    TraceExceptionText(EDatabaseError("x"), 0);
    EXPECT_EQ(callerText(viewer.receive()->text), "12/31/2024,9:15:02 AM,EDatabaseError - x");
    EXPECT_EQ(ExceptionEntryText(qor::EConvertError("bad")), "12/31/2024,9:15:02 AM,EConvertError - bad");
    EXPECT_EQ(qor::exceptionClassName(std::runtime_error("r")), "runtime_error");
}

TEST_F(DebugTest, CurrentStackTextListsFrames)
{
    // Zero sets no limit on the frames. Each frame ends in CR LF, so counting those pairs counts
    // the frames.
    const std::string all = CurrentStackText(0);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.substr(all.size() - 2), "\r\n");
    const auto lines = [](const std::string& text) {
        size_t n = 0;
        for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++n;
        return n;
    };
    EXPECT_GT(lines(all), 3u);
    // The check above for more than three frames makes sure that the limit is what stops the list
    // at 3.
    EXPECT_EQ(lines(CurrentStackText(3)), 3u);
    EXPECT_EQ(lines(CurrentStackText(1)), 1u);
}

TEST(FormatTextTest, PlaceholdersAndErrors)
{
    const struct {
        const char* format;
        std::initializer_list<qor::FormatArg> args;
        const char* expected;
    } cases[] = {
        {"%s,%s,%s", {"a", std::string("b"), std::string_view("c")}, "a,b,c"},
        {"%d|%5d|%-5d|%.3d|%u", {-12, 42, 7, 5, 9u}, "-12|   42|7    |005|9"},
        {"%x %X %%", {255, 16}, "FF 10 %"},
        {"%.2f %.3s", {2.5, "abcdef"}, "2.50 abc"},
        {"no placeholders", {}, "no placeholders"},
    };
    for (const auto& c : cases) EXPECT_EQ(qor::formatText(c.format, c.args), c.expected) << c.format;
    // Three ways to fail: an argument of the wrong type, too few arguments, and a percent sign
    // with nothing behind it.
    EXPECT_THROW(qor::formatText("%d", {"text"}), qor::EConvertError);
    EXPECT_THROW(qor::formatText("%s %s", {"one"}), qor::EConvertError);
    EXPECT_THROW(qor::formatText("%", {1}), qor::EConvertError);
}

TEST_F(DebugTest, BrokenFormatStillWritesAndNeverRaises)
{
    // formatText raises for this pair, as the test above shows. The log call has to absorb that
    // and still write an entry that holds the raw format.
    WriteLogFmt("count %d", {"many"});
    EXPECT_NE(readFile(dir.file("cr.log")).find("count %d"), std::string::npos);
}

TEST(NoticeTest, NoticesGoThroughThePresenterAndReturnAtOnce)
{
    // Nothing queued: a notice that opened a real box would block here.
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    ShowNotImplemented("Tip of the Day");
    ShowNotAvailable("Smith & Sons drawer");
    // An assertion, because the checks below index the first two messages.
    ASSERT_EQ(presenter.Messages.size(), 2u);
    for (const TMsgDlgRequest& shown : presenter.Messages) {
        EXPECT_EQ(shown.Caption, "Not Implemented");
        EXPECT_EQ(shown.Type, TMsgDlgType::mtInformation);
        EXPECT_EQ(shown.Buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    }
    EXPECT_EQ(MsgDlgDisplayText(presenter.Messages[0].Text), "Tip of the Day is not implemented.");
    // The ampersand of a name shows as itself, not as an accelerator.
    EXPECT_EQ(MsgDlgDisplayText(presenter.Messages[1].Text),
              "Smith & Sons drawer is not functional at this time.  Contact Velnor for implementation schedule.");
}

TEST(NoticeTest, AnsiTextBecomesQtText)
{
    EXPECT_EQ(qor::ansiToQString("\x80 caf\xe9 \x93q\x94"), QString::fromUtf8("€ café “q”"));
    // U+4E2D has no Windows-1252 byte, so it is held as 0x1A and six hex digits. The literal is
    // split there because the compiler would otherwise read the digits as part of the escape.
    EXPECT_EQ(qor::qStringToAnsi(QString::fromUtf8("€ café “q” \u4E2D")), "\x80 caf\xe9 \x93q\x94 \x1A" "004E2D");
}

}  // namespace
