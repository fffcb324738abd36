/*
 * Checks the exporter that runs an external script to turn DOS data files into .ASC text, together
 * with the paths, config file and log it works with. The exporter derives its paths from DataDir,
 * so tests that write a log or config themselves set DataDir and call ResolvePaths first. A run
 * starts the script in the data folder with the config file as argument and then reads the log the
 * script left. That log gives the results, messages and total, and a run without one counts as
 * failed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "QorExceptions.h"
#include "QorFyl2Asc.h"
#include "TestSupport.h"

using qortest::readFile;
using qortest::TempDir;
using qortest::writeFile;

namespace fs = std::filesystem;

namespace {

struct CRDosExportFolder {
    TempDir dir;
    std::string data() const { return (dir.path() / "DATA").string() + "/"; }
    std::string exe() const { return (dir.path() / "EXE").string() + "/"; }
    CRDosExportFolder()
    {
        fs::create_directories(data());
        fs::create_directories(exe());
    }
};

}  // namespace

TEST(CRDosExport, PassThruPathTable)
{
    struct Case {
        bool inData, inExe, prefer;
        bool expectExe;
        bool canExport;
    };
    // With prefer off, a file in DATA wins over one in EXE; with it on, EXE wins. A file in only
    // one folder is taken whatever the flag says. The last row has neither: export is refused, and
    // the path falls to EXE.
    const Case cases[] = {
        {true, false, true, false, true}, {true, true, true, true, true},    {true, true, false, false, true},
        {false, true, false, true, true}, {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inData << c.inExe << c.prefer);
        CRDosExportFolder f;
        writeFile(f.exe() + "CR6CRET.FYL", "x");
        writeFile(f.data() + "NAMES.DAT", "x");
        if (c.inData) writeFile(f.data() + "crpass", "x");
        if (c.inExe) writeFile(f.exe() + "CRPASS", "x");
        TQorFyl2Asc exporter;
        // Drops the closing slash; after CanExport has run, DataDir must have it again.
        exporter.DataDir = f.data().substr(0, f.data().size() - 1);
        exporter.PreferExePassthru = c.prefer;
        EXPECT_EQ(exporter.CanExport(), c.canExport);
        EXPECT_EQ(exporter.DataDir, f.data());
        // A file that exists is given in its own spelling, here CRPASS; a missing one is given in
        // lower case.
        EXPECT_EQ(exporter.PassthruFile(),
                  c.expectExe ? f.exe() + (c.inExe ? "CRPASS" : "crpass") : f.data() + "crpass");
        EXPECT_EQ(exporter.DictionaryFile(), f.exe() + "CR6CRET.FYL");
        EXPECT_EQ(exporter.SentinelFile(), f.data() + "NAMES.DAT");
        EXPECT_EQ(exporter.ConfigFile(), f.data() + "fyl2asc.cfg");
    }
}

TEST(CRDosExport, LogResultsMessagesAndTotal)
{
    CRDosExportFolder f;
    TQorFyl2Asc exporter;
    exporter.DataDir = f.data();
    exporter.ResolvePaths();
    // Lines with INFO: become results, stored without that prefix, and the free line becomes a
    // message. The total is 12 + 30 + 0 = 42.
    writeFile(exporter.LogFile(), "INFO:BANKS=12\r\nfree text\r\nINFO:NAMES=30\r\nINFO:SUMMARY=abc\r\n");
    exporter.ReadExportLog();
    ASSERT_EQ(exporter.ExportResults().count(), 3);
    EXPECT_EQ(exporter.ExportResults()[0], "BANKS=12");
    EXPECT_EQ(exporter.ExportResults()[1], "NAMES=30");
    EXPECT_EQ(exporter.ExportedTotal(), 42);  // a count that is no number adds 0
    ASSERT_EQ(exporter.ExportMessages().count(), 1);
    EXPECT_EQ(exporter.ExportMessages()[0], "free text");
    EXPECT_TRUE(exporter.HasExportLog());
}

// The log is another program's file: counts whose sum leaves the 64-bit
// range leave the total at the range's end, never wrapped round.
TEST(CRDosExport, TotalBeyondTheRangeStaysAtItsEnd)
{
    struct Case {
        const char* log;
        long long total;
    };
    // The second case adds up to about 1.7e19, beyond the 9.2e18 a signed 64-bit number can hold.
    // The lowest value is written as a subtraction because 9223372036854775808 alone does not fit
    // a long long.
    const Case cases[] = {
        {"INFO:A=9223372036854775807\nINFO:B=1\n", 9223372036854775807LL},
        {"INFO:A=8612933377076028302\nINFO:B=8612933377076028302\n", 9223372036854775807LL},
        {"INFO:A=-9223372036854775808\nINFO:B=-1\n", -9223372036854775807LL - 1},
        {"INFO:A=99999999999999999999\nINFO:B=7\n", 7},  // beyond the range: no number, adds 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        CRDosExportFolder f;
        TQorFyl2Asc exporter;
        exporter.DataDir = f.data();
        exporter.ResolvePaths();
        writeFile(exporter.LogFile(), c.log);
        exporter.ReadExportLog();
        EXPECT_EQ(exporter.ExportedTotal(), c.total);
    }
}

TEST(CRDosExport, ConfigLinesAndRefusedLineEnds)
{
    CRDosExportFolder f;
    TQorFyl2Asc exporter;
    exporter.DataDir = f.data();
    exporter.ResolvePaths();
    exporter.WriteExportConfig();
    EXPECT_EQ(readFile(exporter.ConfigFile()), "dictionary=" + f.exe() + "cr6cret.fyl\npassthru=" + f.exe() +
                                                   "crpass\nerrorfile=" + f.data() + "fyl2asc.log\n");
    exporter.HistoryYear = 2020;
    exporter.ParcelStart = "A";
    exporter.SearchNames.add("SMITH");
    exporter.WriteExportConfig();
    EXPECT_NE(readFile(exporter.ConfigFile()).find("historyyear=2020\nparcelstart=A\nsearchname=SMITH\n"),
              std::string::npos);
    // Each value takes one config line, so a line end inside it would start a new setting, here a
    // second errorfile. The write throws instead.
    for (const char* bad : {"A\nerrorfile=/etc/passwd", "B\r"}) {
        exporter.ParcelEnd = bad;
        EXPECT_THROW(exporter.WriteExportConfig(), qor::EFileError);
    }
}

TEST(CRDosExport, OldResultsOnlyPlainNamesInTheDataFolder)
{
    CRDosExportFolder f;
    TQorFyl2Asc exporter;
    exporter.DataDir = f.data();
    exporter.ResolvePaths();
    writeFile(f.data() + "BANKS.asc", "old");
    writeFile(f.dir.path() / "x.asc", "outside");
    fs::create_directories(f.data() + "sub");
    writeFile(f.data() + "sub/y.asc", "inside a sub-folder");
    fs::create_directories(f.data() + "dir.asc");
    // Of the six names, only BANKS is a plain file in the data folder. The others climb out of it,
    // enter a sub-folder, use a backslash or name a folder, and nothing may be removed for them.
    writeFile(exporter.LogFile(), "INFO:BANKS=1\nINFO:../x=1\nINFO:sub/y=1\nINFO:sub\\y=1\nINFO:..=1\nINFO:dir=1\n");
    exporter.ReadExportLog();
    ASSERT_EQ(exporter.ExportResults().count(), 6);
    exporter.RemoveOldResults();
    EXPECT_FALSE(fs::exists(f.data() + "BANKS.asc"));
    EXPECT_TRUE(fs::exists(f.dir.path() / "x.asc"));
    EXPECT_TRUE(fs::exists(f.data() + "sub/y.asc"));
    EXPECT_TRUE(fs::exists(f.data() + "dir.asc"));
    EXPECT_FALSE(fs::exists(exporter.LogFile()));
    EXPECT_EQ(exporter.ExportResults().count(), 0);
}

TEST(CRDosExport, RunsTheScriptInTheDataFolder)
{
    CRDosExportFolder f;
    std::string prog = (f.dir.path() / "prog").string() + "/";
    fs::create_directories(prog);
    // The stub checks its arguments and folder, then writes a file and the log.
    writeFile(prog + "exportfyl.sh",
              "#!/bin/sh\n"
              "[ -f \"$1\" ] || exit 3\n"
              "grep -q '^errorfile=' \"$1\" || exit 4\n"
              "printf 'BankCode\\tNameCode\\tAccount#\\r\\nB1\\tN1\\t1\\r\\n' > BANKS.ASC\n"
              "printf 'INFO:BANKS=1\\nstarted from %s\\n' \"$2\" > fyl2asc.log\n"
              "exit 2\n");
    fs::permissions(prog + "exportfyl.sh", fs::perms::owner_all);
    TQorFyl2Asc exporter;
    exporter.DataDir = f.data();
    exporter.DosProgPath = prog;
    exporter.RunExport();
    // Status 3 or 4 would mean that a check in the script failed. The expected 2 is not zero
    // either, yet RunExport keeps it and does not throw.
    EXPECT_EQ(exporter.ExitStatus(), 2);
    // The script writes to a relative name, so the file lands here only if the data folder was its
    // working directory.
    EXPECT_TRUE(fs::exists(f.data() + "BANKS.ASC"));
    EXPECT_TRUE(exporter.HasExportLog());
    EXPECT_EQ(exporter.ExportedTotal(), 1);
    ASSERT_EQ(exporter.ExportMessages().count(), 1);
    EXPECT_EQ(exporter.ExportMessages()[0], "started from " + prog);

    exporter.BatchFileName = "missing.sh";
    try {
        exporter.RunExport();
        FAIL();
    } catch (const qor::Exception& e) {
        // The command line holds the script, the config file as first argument and the program
        // folder as second.
        EXPECT_NE(e.message().find(". Command line: " + prog + "missing.sh " + f.data() + "fyl2asc.cfg " + prog),
                  std::string::npos)
            << e.message();
    }
}

TEST(CRDosExport, NoLogIsAFailedExport)
{
    struct Case {
        const char* script;
        bool ok;
        const char* message;
    };
    // Success hangs on a log with content and not on the counts: NAMES=0 is enough. An empty log
    // fails like a missing one, and the exit status 5 is added to the message.
    const Case cases[] = {
        {"#!/bin/sh\nprintf 'INFO:NAMES=0\\n' > fyl2asc.log\n", true, ""},
        {"#!/bin/sh\n: > fyl2asc.log\n", false,
         "\"FYL2ASC\" failed to report its export results -- unable to continue."},
        {"#!/bin/sh\nexit 5\n", false,
         "\"FYL2ASC\" failed to report its export results -- unable to continue.\nExit status: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CRDosExportFolder f;
        std::string prog = (f.dir.path() / "prog").string() + "/";
        fs::create_directories(prog + "imports/qor-cr");
        // RunDosExport finds the script under imports/qor-cr of the program folder, while the test
        // above sets DosProgPath to the script's own folder.
        writeFile(prog + "imports/qor-cr/exportfyl.sh", c.script);
        fs::permissions(prog + "imports/qor-cr/exportfyl.sh", fs::perms::owner_all);
        TQorFyl2Asc exporter;
        EXPECT_EQ(exporter.RunDosExport(f.data(), prog), c.ok);
        EXPECT_EQ(exporter.FailureMessage(), c.message);
        EXPECT_TRUE(exporter.PreferExePassthru);
    }
}
