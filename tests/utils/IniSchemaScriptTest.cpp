// The option files' folders and the ".ism" schema scripts run against them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>

#include "QorDebug.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

using qor::StringList;
using qortest::readFile;

// Runs schema scripts against option files in a temporary folder and checks the resulting values,
// the saved statement counter and the errors raised. A test writes an ini file and a script, opens
// the options, then reads the outcome through the open file object or as raw bytes from disk. The
// open options, program path and arguments are global state, so the fixture sets them up before a
// test and closes the files after it. Reopening the same file acts as the next program start:
// statements up to the stored counter are skipped.
void writeFileMakingFolders(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    qortest::writeFile(path, bytes);
}

// A program "cr" in <tmp>/bin, the user's configuration folder <tmp>/home and
// the system-wide one <tmp>/etc.
class IniSchemaTest : public ::testing::Test {
protected:
    // Has to stay declared before the two environment overrides, whose initialisers read its path.
    // Members are destroyed in reverse order, so the folder also outlives them.
    qortest::TempDir dir;
    qortest::ScopedEnv home{"XDG_CONFIG_HOME", (dir.path() / "home").string()};
    qortest::ScopedEnv system{"XDG_CONFIG_DIRS", (dir.path() / "etc").string()};

    void SetUp() override
    {
        fs::create_directories(dir.path() / "bin");
        qor::setProgramFilePath(program());
        // Set anew for each test, so a flag that one test adds to the arguments does not carry
        // over into the next.
        qor::setProgramArguments({program()});
    }
    // Runs before the members are destroyed, so the option files are closed while their folder
    // still exists.
    void TearDown() override { FinalizeOptionFiles(); }

    std::string program() const { return dir.file("bin/cr"); }
    std::string path(const std::string& name) const { return dir.file(name); }
    // Puts a script beside the program. Its name decides the option file it runs against: Usr.ism
    // for the user's, App.ism for the application's.
    void script(const std::string& name, const std::string& text) const
    {
        writeFileMakingFolders(dir.path() / "bin" / name, text);
    }
    std::string userFile() const { return dir.file("home/u.ini"); }
    std::string value(const std::string& section, const std::string& key) const
    {
        return UserOptions()->ReadString(section, key, "<none>");
    }
    // A file without a counter gives -99, which no test expects as a count or stores as a starting
    // value.
    int counter() const { return UserOptions()->ReadInteger("INI Schema Manager", "HighestStatementNumber", -99); }
    // The section's lines as one text, so that a failure shows them.
    std::string sectionValues(const std::string& section) const
    {
        StringList values;
        UserOptions()->ReadSectionValues(section, values);
        return values.text();
    }
};

TEST_F(IniSchemaTest, FoldersFollowTheProgramAndTheXdgFolders)
{
    const std::string rev = qor::programRevision();
    EXPECT_EQ(rev, std::to_string(1) + "_0_0");  // the build's version 1.0.0.1
    EXPECT_EQ(ProgramBaseName(), "cr");
    EXPECT_EQ(UserVelnorFolder(), path("home/Velnor/"));
    EXPECT_EQ(UserRevisionFolder(), path("home/Velnor/cr/" + rev + "/"));
    EXPECT_EQ(UserRevisionFile("cr.ini"), path("home/Velnor/cr/" + rev + "/cr.ini"));
    EXPECT_EQ(DefaultUserOptionsFile(), path("home/Velnor/cr.INI"));
    // The system-wide folder is spelled "velnor" and the user's "Velnor"; on a case-sensitive file
    // system these are different names.
    EXPECT_EQ(CommonVelnorAppFolder(), path("etc/velnor/cr/" + rev + "/"));
    EXPECT_EQ(DefaultAppOptionsFile(), path("etc/velnor/cr/" + rev + "/cr.INI"));

    // Either spelling of the flag works, and it need not be the first argument. It moves the
    // application's file into the program's folder.
    for (const char* flag : {"-INIINPROGRAMDIR", "-iniInProgramDir"}) {
        qor::setProgramArguments({program(), "QORTESTDT", flag});
        EXPECT_EQ(CommonVelnorAppFolder(), path("bin/"));
        EXPECT_EQ(DefaultAppOptionsFile(), path("bin/cr.INI"));
    }
    qor::setProgramFilePath(dir.file("bin/CR.EXE"));
    EXPECT_EQ(ProgramBaseName(), "CR");
    EXPECT_EQ(DefaultUserOptionsFile(), path("home/Velnor/CR.INI"));
}

TEST_F(IniSchemaTest, FirstStartCountsEveryStatementSecondStartChangesNothing)
{
    script("Usr.ism",
           "rem settings of the first revision\r\n"
           "assign Startup.SplashScreenDelay 3000\r\n"
           "\r\n"
           "REM blank lines and comments are no statements\r\n"
           "   \r\n"
           "assign My_Section.My_Key two_words\r\n"
           "ASSIGN Tips.Empty\r\n");
    OpenUserOptions(userFile());
    // Seven lines, but three statements: the assigns count, including the upper-case one that has
    // no value.
    EXPECT_EQ(counter(), 3);
    EXPECT_EQ(value("Startup", "SplashScreenDelay"), "3000");
    EXPECT_EQ(value("My Section", "My Key"), "two words");
    EXPECT_EQ(value("Tips", "Empty"), "");

    // A rerun of statement 1 would put 3000 back. With the counter at 3 and three statements in
    // the script, nothing is left to run and the file keeps its exact bytes.
    UserOptions()->WriteString("Startup", "SplashScreenDelay", "1000");
    const std::string before = readFile(userFile());
    OpenUserOptions(userFile());
    EXPECT_EQ(readFile(userFile()), before);

    // One more statement at the end runs alone at the next start.
    script("Usr.ism", readFile(dir.path() / "bin/Usr.ism") + "assign Tips.Count 5");  // no line break at the end
    OpenUserOptions(userFile());
    EXPECT_EQ(counter(), 4);
    EXPECT_EQ(value("Startup", "SplashScreenDelay"), "1000");
    EXPECT_EQ(value("Tips", "Count"), "5");
}

TEST_F(IniSchemaTest, AssignCopyMoveAndDelete)
{
    writeFileMakingFolders(userFile(), "[A]\r\nx=1\r\ny=2\r\n[Old]\r\nk=v\r\n[Keep]\r\na=b\r\nc=d\r\n");
    script("Usr.ism",
           "copy A B\n"
           "move A.x B.z\n"
           "copy A.y C\n"
           "copy A.y C.w\n"
           "del Keep.a\n"
           "del Old\n"
           "move B B\n"
           "move C.y C.Y\n"
           "assign Nothing\n"
           "copy Missing.key D.k\n"
           "assign S.quoted \"two  blanks\" and_more\n"
           "move Keep Kept\n");
    OpenUserOptions(userFile());
    // All twelve statements count, also those that find no source or move something onto itself.
    EXPECT_EQ(counter(), 12);
    EXPECT_EQ(sectionValues("A"), (StringList{"y=2"}.text()));
    // The section copy brings x and y; the later move of A.x appends z and removes x from A.
    EXPECT_EQ(sectionValues("B"), (StringList{"x=1", "y=2", "z=1"}.text()));
    EXPECT_EQ(sectionValues("C"), (StringList{"y=2", "w=2"}.text()));  // moved onto itself: kept
    EXPECT_EQ(sectionValues("Old"), (StringList{}.text()));
    EXPECT_EQ(sectionValues("Nothing"), (StringList{}.text()));
    // Copying a key that does not exist still creates the target, with an empty value.
    EXPECT_EQ(sectionValues("D"), (StringList{"k="}.text()));
    // The quotes go but the two blanks between them stay; the next word is joined with one blank
    // and its underscore becomes a blank.
    EXPECT_EQ(value("S", "quoted"), "two  blanks and more");
    EXPECT_EQ(sectionValues("Keep"), (StringList{}.text()));
    EXPECT_EQ(sectionValues("Kept"), (StringList{"c=d"}.text()));
}

class IniImportTest : public IniSchemaTest {
protected:
    void SetUp() override
    {
        IniSchemaTest::SetUp();
        // The source of the imports: program CR, revision 5_1_0. Its counter of 40 must not reach
        // the target, where it would make later starts skip statements.
        writeFileMakingFolders(dir.path() / "home/Velnor/CR/5_1_0/CR.ini",
                               "[Startup]\r\nSplashScreenDelay=1500\r\n"
                               "[Grid Layout Receipts]\r\nw=10\r\n"
                               "[Grid Layout Deposits]\r\nw=20\r\n"
                               "[grid layout lower]\r\nw=30\r\n"
                               "[Printers]\r\nReceiptPrinter=LPT1\r\nReportPrinter=Laser\r\nEndorse=LPT1\r\n"
                               "[Under_Score]\r\nu=1\r\n"
                               "[INI Schema Manager]\r\nHighestStatementNumber=40\r\n");
        // The target already holds a key the source lacks (Old), a value that differs
        // (ReceiptPrinter) and a section the source lacks (Nowhere).
        writeFileMakingFolders(userFile(),
                               "[Startup]\r\nSplashScreenDelay=3000\r\nOld=1\r\n"
                               "[Printers]\r\nReceiptPrinter=none\r\n"
                               "[Nowhere]\r\nmine=1\r\n");
    }
};

TEST_F(IniImportTest, ImportReadsTheUserFileOfAnotherRevision)
{
    script("Usr.ism",
           "import CR.5_1_0.Startup\n"
           "import CR.5_1_0.#Layout#\n"
           "import CR.5_1_0.Printers.ReportPrinter\n"
           "import CR.5_1_0.Printers.#LPT1\n"
           "import CR.5_1_0.Printers.Missing\n"
           "import CR.5_1_0.Under_Score\n"
           "import CR.5_1_0.Nowhere\n"
           "import CR.9_9_9.Startup\n"
           "import CR.5_1_0\n");
    OpenUserOptions(userFile());
    // The statements naming a revision with no file, or no section at all, raise no error and are
    // counted like the others.
    EXPECT_EQ(counter(), 9);
    // A section import replaces the whole section, so Old is gone.
    EXPECT_EQ(sectionValues("Startup"), (StringList{"SplashScreenDelay=1500"}.text()));
    EXPECT_EQ(value("Grid Layout Receipts", "w"), "10");
    EXPECT_EQ(value("Grid Layout Deposits", "w"), "20");
    EXPECT_EQ(value("grid layout lower", "w"), "<none>");  // the pattern is case-sensitive
    // "#LPT1" selects by value here: no key name contains LPT1, yet ReceiptPrinter and Endorse
    // arrive. ReceiptPrinter keeps its place in the section and gets the new value.
    EXPECT_EQ(sectionValues("Printers"),
              (StringList{"ReceiptPrinter=LPT1", "ReportPrinter=Laser", "Endorse=LPT1", "Missing="}.text()));
    EXPECT_EQ(value("Under_Score", "u"), "1");
    EXPECT_EQ(sectionValues("Nowhere"), (StringList{"mine=1"}.text()));  // missing in the source: untouched
}

TEST_F(IniImportTest, ImpallCopiesEverySectionButTheCounter)
{
    script("Usr.ism", "rem take over the settings of 5.1\nimpall CR.5_1_0\n");
    OpenUserOptions(userFile());
    // The impall itself is the one statement; the source's 40 is not taken over.
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(sectionValues("Startup"), (StringList{"SplashScreenDelay=1500"}.text()));
    EXPECT_EQ(value("Grid Layout Deposits", "w"), "20");
    EXPECT_EQ(value("Printers", "ReportPrinter"), "Laser");
    EXPECT_EQ(sectionValues("Nowhere"), (StringList{"mine=1"}.text()));
    // The source names it with "_", which reads as a blank: no such section there.
    EXPECT_EQ(value("Under Score", "u"), "<none>");
}

TEST_F(IniImportTest, ApplicationFileImportsFromItsOwnFolder)
{
    const std::string folder = CommonVelnorAppFolder();
    // For the application's file, "CR.5_1_0" means CR5_1_0.ini in the same folder, not a folder
    // per program and revision as for the user's file.
    writeFileMakingFolders(folder + "CR5_1_0.ini", "[General]\r\nOrganization=Town of X\r\n");
    script("App.ism", "import CR.5_1_0.General\n");
    OpenAppOptions(DefaultAppOptionsFile());
    EXPECT_EQ(AppOptionsFolder(), folder);
    EXPECT_EQ(AppOptions()->ReadString("General", "Organization", ""), "Town of X");
    EXPECT_EQ(AppOptions()->SchemaName, "App");
}

TEST_F(IniSchemaTest, UnknownVerbStopsTheRunAndLeavesTheFileAsItWas)
{
    writeFileMakingFolders(userFile(), "[S]\r\nold=1\r\n");
    script("Usr.ism", "assign S.a 1\nrem\nfrobnicate S.b 2\nassign S.c 3\n");
    try {
        OpenUserOptions(userFile());
        FAIL() << "no error";
    } catch (const qor::Exception& e) {
        // The line number counts the rem line, and the path is that of the option file without its
        // extension, not that of the script.
        EXPECT_EQ(std::string(e.what()), "Unknown verb (frobnicate) in " + path("home/u") + " on line 3");
    }
    // The assign before the bad line leaves no trace on disk, and neither does a counter. That is
    // why the corrected script below starts again at statement 1 and ends at 3.
    EXPECT_EQ(readFile(userFile()), "[S]\r\nold=1\r\n");
    ASSERT_NE(UserOptions(), nullptr);  // the file object is there all the same

    script("Usr.ism", "assign S.a 1\nrem\nassign S.b 2\nassign S.c 3\n");
    OpenUserOptions(userFile());
    EXPECT_EQ(sectionValues("S"), (StringList{"old=1", "a=1", "b=2", "c=3"}.text()));
    EXPECT_EQ(counter(), 3);
}

TEST_F(IniSchemaTest, MissingArgumentNamesTheScriptAndLine)
{
    writeFileMakingFolders(userFile(), "[INI Schema Manager]\r\nHighestStatementNumber=1\r\n");
    script("Usr.ism", "assign S.a 1\r\n\r\ncopy A\r\n");
    try {
        OpenUserOptions(userFile());
        FAIL() << "no error";
    } catch (const qor::EListError& e) {
        // Index 2 is the missing target: the verb is word 0 and "A" is word 1.
        EXPECT_EQ(std::string(e.what()), "List index out of bounds (2) in " + path("bin/Usr.ism") + " on line 3");
    }
    EXPECT_EQ(readFile(userFile()), "[INI Schema Manager]\r\nHighestStatementNumber=1\r\n");
}

TEST_F(IniSchemaTest, CounterBelowZeroRunsEverythingAndNoScriptTouchesNothing)
{
    OpenUserOptions(userFile());  // no Usr.ism
    EXPECT_FALSE(fs::exists(userFile()));

    writeFileMakingFolders(userFile(), "[INI Schema Manager]\r\nHighestStatementNumber=-4\r\n");
    script("Usr.ism", "assign S.a 1\rassign S.b 2");  // CR line ends, last line unterminated
    OpenUserOptions(userFile());
    // The count starts from zero rather than from -4, so two statements end at 2.
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(value("S", "b"), "2");
}

TEST_F(IniSchemaTest, StartupOpensEveryFileEvenAfterAnError)
{
    // Nothing queued: an error box that did not go through the presenter
    // would block here.
    TQorScriptedDialogPresenter presenter;
    // Declared after the presenter it refers to, so it is destroyed first.
    TScopedDialogPresenter scope(presenter);
    script("App.ism", "bogus x\n");
    InitializeOptionFiles();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    const TMsgDlgRequest& shown = presenter.Messages[0];
    EXPECT_EQ(shown.Type, TMsgDlgType::mtError);
    EXPECT_EQ(shown.Buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    EXPECT_EQ(MsgDlgDisplayText(shown.Text).rfind("Unknown verb (bogus) in ", 0), 0u) << shown.Text;
    ASSERT_NE(AppOptions(), nullptr);
    ASSERT_NE(MachineOptions(), nullptr);
    ASSERT_NE(UserOptions(), nullptr);
    EXPECT_EQ(UserOptions()->FileName(), DefaultUserOptionsFile());
    EXPECT_EQ(MachineOptions()->SchemaName, "Mac");
    EXPECT_EQ(LogFileName(), path("home/Velnor/cr.log"));
    // TearDown calls this again, so closing has to work when nothing is open any more.
    FinalizeOptionFiles();
    EXPECT_EQ(AppOptions(), nullptr);
    EXPECT_EQ(UserOptions(), nullptr);
    EXPECT_EQ(AppOptionsFolder(), "");
}

TEST_F(IniSchemaTest, RandomScriptsEndWithoutCrashOrHang)
{
    writeFileMakingFolders(dir.path() / "home/Velnor/CR/5_1_0/CR.ini", "[A]\r\nx=1\r\n[B_C]\r\ny=2\r\n");
    const char* words[] = {"assign", "del", "copy", "move", "import",     "impall",         "rem", "CR.5_1_0",
                           "A",      "A.x", "B.y",  "#",    "CR.5_1_0.#", "CR.5_1_0.A.#x",  "\"",  "..",
                           "_",      "\t",  "A.",   ".x",   "CR.",        "CR.5_1_0.A.x.y", "X",   ""};
    // A fixed seed with plain remainders gives the same scripts on each run and platform, so a
    // failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        for (int line = 0; line < 8; ++line) {
            const int n = static_cast<int>(random() % 5);
            for (int w = 0; w < n; ++w) text += std::string(words[random() % std::size(words)]) + " ";
            text += (random() % 3 == 0) ? "\r" : "\r\n";
        }
        script("Usr.ism", text);
        try {
            // Errors of the program's own exception type are an accepted outcome for a random
            // script; an exception of another type still fails the test.
            OpenUserOptions(userFile());
        } catch (const qor::Exception&) {
        }
    }
    SUCCEED();
}

}  // namespace
