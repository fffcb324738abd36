// The INI file classes: the Windows file format on disk (write-through),
// and the in-memory INI file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "QorMemIniFile.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

using qor::StringList;
using qortest::readFile;
using qortest::writeFile;

// Checks two INI classes: one that writes every change straight to a file on disk, and one that
// keeps its sections in memory. The disk tests put files into a temporary folder and compare both
// sides, the values read through the class and the exact bytes in the file. Changes reach the file
// at once unless staging is on, when they wait for a commit. For the memory class a small subclass
// supplies the rows from which the sections are built.
class VelnorIniFileTest : public ::testing::Test {
protected:
    qortest::TempDir dir;
    std::string file(const std::string& name) const { return dir.file(name); }
};

TEST_F(VelnorIniFileTest, WritesCrLfFileInNewFolderChainAndReadsNamesWithoutCase)
{
    const std::string name = file("a/b/c/CR.INI");
    // The constructor already creates the folders, but not the file.
    TVelnorIniFile ini(name, "Usr");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a/b/c"));
    EXPECT_FALSE(std::filesystem::exists(name));  // created by the first write

    ini.WriteString("Startup", "SplashScreenDelay", "3000");
    ini.WriteString("Paths", "Reports", "/srv/reports");
    ini.WriteString("startup", "Tips", "1");                  // same section, other case
    ini.WriteString("STARTUP", "splashscreendelay", "2500");  // existing key keeps its spelling
    // A changed value stays in its place and a new key goes to the end of its section. Section and
    // key names keep the spelling of their first write.
    EXPECT_EQ(readFile(name), "[Startup]\r\nSplashScreenDelay=2500\r\nTips=1\r\n[Paths]\r\nReports=/srv/reports\r\n");
    EXPECT_EQ(ini.ReadString("sTaRtUp", "SPLASHSCREENDELAY", "x"), "2500");
    EXPECT_EQ(ini.ReadString("Startup", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Nowhere", "Tips", "dflt"), "dflt");
}

TEST_F(VelnorIniFileTest, ReadsWindowsFilesAndKeepsWhatItDoesNotChange)
{
    const std::string name = file("old.ini");
    // Mixes CR LF, LF and lone CR as line breaks, with a comment, a key without "=", a repeated
    // key and no break at the end.
    writeFile(name,
              "; installed by setup\r\n"
              "[General]\r\n"
              "  Title = Cash Receipts  \r\n"
              "Flag\r\n"
              "Title=second\r\n"
              "\r\n"
              "[Paths]\n"
              "Data=C:\\data\n"
              "Empty=\r"
              "[Last]\r\n"
              "Key=no line break at the end");
    TVelnorIniFile ini(name, "App");
    EXPECT_EQ(ini.ReadString("general", "title", ""), "Cash Receipts");  // blanks around dropped, first wins
    EXPECT_EQ(ini.ReadString("General", "Flag", "d"), "");               // a line without "=" is a key
    EXPECT_EQ(ini.ReadString("Paths", "Data", ""), "C:\\data");
    // The key exists, so its empty value is returned and not the default.
    EXPECT_EQ(ini.ReadString("Paths", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("Last", "Key", ""), "no line break at the end");

    ini.WriteString("General", "Added", "1");
    // The new key goes after the last key of the section, before the blank line. Every line break
    // becomes CR LF and the last line gains one, while the blanks around Title, the comment and
    // the second Title stay.
    EXPECT_EQ(readFile(name),
              "; installed by setup\r\n[General]\r\n  Title = Cash Receipts  \r\nFlag\r\nTitle=second\r\nAdded=1\r\n"
              "\r\n[Paths]\r\nData=C:\\data\r\nEmpty=\r\n[Last]\r\nKey=no line break at the end\r\n");
}

TEST_F(VelnorIniFileTest, ValuesAreReadUpTo2047Characters)
{
    TVelnorIniFile ini(file("long.ini"), "Usr");
    ini.WriteString("S", "K", std::string(3000, 'v'));
    // The limit applies to reading: 3000 characters are written and the first 2047 come back.
    EXPECT_EQ(ini.ReadString("S", "K", "").size(), 2047u);
    StringList values;
    ini.ReadSectionValues("S", values);
    // The limit covers the value alone; "K=" adds two characters, so the line has 2049.
    EXPECT_EQ(values[0].size(), 2u + 2047u);
}

TEST_F(VelnorIniFileTest, IntegersAndBooleans)
{
    const std::string name = file("num.ini");
    writeFile(name,
              "[N]\r\ndec=42\r\nneg=-17\r\nhex=0x1F\r\nHEX=0XfF\r\nbad=12a\r\nempty=\r\nbig=2147483648\r\n"
              "min=-2147483648\r\nword=yes\r\nzero=0\r\ntwo=2\r\n");
    TVelnorIniFile ini(name, "Usr");
    // The whole text must be a number that fits an int, otherwise the default -9 comes back: 12a
    // is refused, and 2147483648 is one too large. The lowest value is written as a subtraction
    // because 2147483648 is itself no int literal.
    const struct {
        const char* key;
        int expected;
    } cases[] = {{"dec", 42},  {"neg", -17},   {"hex", 31}, {"HEX", 31} /* first of the name */,
                 {"bad", -9},  {"empty", -9},  {"big", -9}, {"min", -2147483647 - 1},
                 {"word", -9}, {"missing", -9}};
    for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, -9), c.expected) << c.key;

    // Booleans are read as integers, where zero is false and any other number, such as 2, is true.
    EXPECT_FALSE(ini.ReadBool("N", "zero", true));
    EXPECT_TRUE(ini.ReadBool("N", "two", false));
    EXPECT_TRUE(ini.ReadBool("N", "word", true));  // unreadable: the default
    EXPECT_FALSE(ini.ReadBool("N", "word", false));

    ini.WriteBool("W", "on", true);
    ini.WriteBool("W", "off", false);
    ini.WriteInteger("W", "n", -5);
    EXPECT_EQ(ini.ReadString("W", "on", ""), "1");
    EXPECT_EQ(ini.ReadString("W", "off", ""), "0");
    EXPECT_EQ(ini.ReadString("W", "n", ""), "-5");
}

TEST_F(VelnorIniFileTest, SectionsKeysEraseDeleteAndDropEmptySection)
{
    const std::string name = file("s.ini");
    writeFile(name, "[A]\r\nx=1\r\ny=2\r\n[Empty]\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    TVelnorIniFile ini(name, "Usr");

    StringList list;
    ini.ReadSections(list);
    // A section without keys is listed, but a repeated name such as [a] appears only once, in its
    // first spelling.
    EXPECT_EQ(list, (StringList{"A", "Empty", "B"}));
    ini.ReadSection("a", list);
    // Only the first section of the name is read, so w from the later [a] is not included.
    EXPECT_EQ(list, (StringList{"x", "y"}));
    ini.ReadSectionValues("A", list);
    EXPECT_EQ(list, (StringList{"x=1", "y=2"}));
    EXPECT_TRUE(ini.SectionExists("b"));
    EXPECT_FALSE(ini.SectionExists("Empty"));  // no keys
    EXPECT_TRUE(ini.ValueExists("A", "Y"));
    EXPECT_FALSE(ini.ValueExists("A", "z"));

    ini.DropEmptySection("B");  // has a key: stays
    ini.DropEmptySection("Empty");
    ini.DeleteKey("A", "X");
    ini.DeleteKey("A", "nothing");
    // Deleting a key touches only the first [A], and deleting an unknown key changes nothing.
    EXPECT_EQ(readFile(name), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    ini.EraseSection("A");  // every section of that name goes
    EXPECT_EQ(readFile(name), "[B]\r\nz=3\r\n");
    ini.EraseSection("Missing");
    EXPECT_EQ(readFile(name), "[B]\r\nz=3\r\n");
}

TEST_F(VelnorIniFileTest, LineBreaksInNamesAndValuesCannotPlantKeys)
{
    const std::string name = file("inject.ini");
    TVelnorIniFile ini(name, "Usr");
    // Written as it is, the second line of this value would be read back as a section heading and
    // the third as a key in it.
    ini.WriteString("S", "Folder", "x\r\n[INI Schema Manager]\r\nHighestStatementNumber=999");
    EXPECT_EQ(ini.ReadString("INI Schema Manager", "HighestStatementNumber", "none"), "none");
    StringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, StringList{"S"});
    // CR and LF each become one blank, so every line break shows as two.
    EXPECT_EQ(ini.ReadString("S", "Folder", ""), "x  [INI Schema Manager]  HighestStatementNumber=999");
}

TEST_F(VelnorIniFileTest, ValueListsJoinAndSplitAtAmpersand)
{
    TVelnorIniFile ini(file("list.ini"), "Usr");
    // Only the ampersand separates entries, so "srv 2" keeps its blank.
    ini.WriteValueList("QorVelnorMetadataServices", "ServerList", StringList{"<local>", "srv1", "srv 2"});
    EXPECT_EQ(ini.ReadString("QorVelnorMetadataServices", "ServerList", ""), "<local>&srv1&srv 2");
    // The old entry shows that reading replaces the list; a missing key leaves it empty.
    StringList list{"stale"};
    ini.ReadValueList("QorVelnorMetadataServices", "ServerList", list);
    EXPECT_EQ(list, (StringList{"<local>", "srv1", "srv 2"}));
    ini.ReadValueList("QorVelnorMetadataServices", "Missing", list);
    EXPECT_TRUE(list.empty());
}

TEST_F(VelnorIniFileTest, WholeSectionTakesTheFirstValueOfARepeatedName)
{
    TVelnorIniFile ini(file("w.ini"), "Usr");
    ini.WriteString("Tips", "old", "1");
    // The section is replaced, so the key old disappears. A=3 has the same name as a=1 and is
    // dropped.
    WriteWholeSection(ini, "Tips", StringList{"a=1", "b=2", "A=3"});
    StringList values;
    ini.ReadSectionValues("Tips", values);
    EXPECT_EQ(values, (StringList{"a=1", "b=2"}));
}

TEST_F(VelnorIniFileTest, RefusedWritesRaiseAndReadsGiveTheDefault)
{
    // A plain file where a folder is needed makes the folder chain impossible. The constructor
    // does not raise; the first write does.
    writeFile(file("plain"), "not a folder");
    const std::string name = file("plain/sub/x.ini");
    TVelnorIniFile ini(name, "Usr");
    try {
        ini.WriteString("S", "K", "v");
        FAIL() << "no error";
    } catch (const qor::EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + name);
    }
    EXPECT_THROW(ini.WriteInteger("S", "K", 1), qor::EIniFileException);
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
}

TEST_F(VelnorIniFileTest, ReadOnlyFileStaysAsItWas)
{
    // File permissions do not stop the superuser, so the write would succeed and the test would
    // fail.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
    const std::string name = file("ro.ini");
    writeFile(name, "[S]\r\nK=old\r\n");
    ::chmod(name.c_str(), 0444);
    TVelnorIniFile ini(name, "Usr");
    EXPECT_THROW(ini.WriteString("S", "K", "new"), qor::EIniFileException);
    EXPECT_THROW(ini.EraseSection("S"), qor::EIniFileException);
    // Neither the refused write nor the refused erase may leave the file shortened or half
    // written.
    EXPECT_EQ(readFile(name), "[S]\r\nK=old\r\n");
}

TEST_F(VelnorIniFileTest, StagedChangesReachTheFileOnlyWhenCommitted)
{
    const std::string name = file("staged.ini");
    writeFile(name, "[S]\nK=old\n");  // LF only: rewritten only when something changed
    TVelnorIniFile ini(name, "Usr");
    ini.BeginStaging();
    ini.WriteString("S", "K", "new");
    // Reads already see the staged value while the file still has the old one.
    EXPECT_EQ(ini.ReadString("S", "K", ""), "new");
    EXPECT_EQ(readFile(name), "[S]\nK=old\n");
    ini.CancelStaging();
    EXPECT_EQ(ini.ReadString("S", "K", ""), "old");

    ini.BeginStaging();
    // Writes the value that is already there. The commit finds no difference and leaves the file
    // alone, which the surviving LF breaks prove.
    ini.WriteString("S", "K", "old");
    ini.CommitStaging();
    EXPECT_EQ(readFile(name), "[S]\nK=old\n");
    ini.BeginStaging();
    ini.WriteString("S", "K", "new");
    ini.CommitStaging();
    // A real change rewrites the whole file, so the breaks are now CR LF.
    EXPECT_EQ(readFile(name), "[S]\r\nK=new\r\n");
}

TEST_F(VelnorIniFileTest, ArbitraryBytesNeverCrashTheReader)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string name = file("noise.ini");
    for (int round = 0; round < 60; ++round) {
        std::string bytes(random() % 300, '\0');
        // The literal has 12 characters and a terminating zero, so the indexes 0 to 12 are all
        // valid and a zero byte comes up twice as often as the others.
        for (char& c : bytes) c = "[]=;\r\n ab\0\x80\xff"[random() % 13];
        writeFile(name, bytes);
        TVelnorIniFile ini(name, "Usr");
        StringList sections, values;
        ini.ReadSections(sections);
        for (const auto& s : sections) ini.ReadSectionValues(s.line, values);
        // Whatever the noise contained, a new value must still be written and found again.
        ini.WriteString("a", "b", "c");
        EXPECT_EQ(ini.ReadString("a", "b", ""), "c");
    }
}

// ------------------------------------------------------------ in memory

class ListIniFile : public TQORMemIniFile {
public:
    // The virtual call reaches this class's own ReloadSections, because the object is already a
    // ListIniFile in this constructor body and rows_ is filled. The base constructor could not
    // make that call.
    explicit ListIniFile(StringList rows) : rows_(std::move(rows)) { ReloadSections(); }
    // Rows "section|key=value", the way an option table delivers them.
    void ReloadSections() override
    {
        // Without this a second load would add every row again.
        Clear();
        for (const auto& item : rows_) {
            const std::string& row = item.line;
            // Each row needs a bar. If none is found, npos + 1 wraps to 0 and the whole row serves
            // as both section name and key line.
            const auto bar = row.find('|');
            AppendSection(row.substr(0, bar)).add(row.substr(bar + 1));
        }
    }
    // Counts the calls and saves nothing, so rows_ keeps its first content.
    void UpdateFile() override { ++updates; }
    int updates = 0;

private:
    StringList rows_;
};

TEST(QORMemIniFileTest, ReadsAndWritesSectionsInMemory)
{
    ListIniFile ini(StringList{"Reports|Last=  daily ", "reports|Count=3", "Mail|Host=smtp"});
    StringList list;
    ini.ReadSections(list);
    // The rows for Reports and reports end up in one section under the first spelling.
    EXPECT_EQ(list, (StringList{"Reports", "Mail"}));
    EXPECT_EQ(ini.ReadString("REPORTS", "last", "d"), "  daily ");  // the text after "=" as it is
    EXPECT_EQ(ini.ReadInteger("Reports", "Count", 0), 3);
    EXPECT_EQ(ini.ReadString("Reports", "None", "d"), "d");
    EXPECT_EQ(ini.ReadString("None", "Last", "d"), "d");

    ini.WriteString("reports", "LAST", "weekly");
    ini.WriteBool("New", "On", true);
    ini.ReadSectionValues("Reports", list);
    // The key takes the spelling of the latest write but keeps its place; the disk class keeps the
    // first spelling instead.
    EXPECT_EQ(list, (StringList{"LAST=weekly", "Count=3"}));
    ini.ReadSection("New", list);
    EXPECT_EQ(list, StringList{"On"});
    EXPECT_TRUE(ini.ReadBool("New", "On", false));

    ini.DeleteKey("Reports", "count");
    // Deleting an unknown key or section is accepted and changes nothing.
    ini.DeleteKey("Reports", "none");
    ini.EraseSection("MAIL");
    ini.EraseSection("none");
    ini.ReadSections(list);
    EXPECT_EQ(list, (StringList{"Reports", "New"}));
    ini.ReadSectionValues("Reports", list);
    EXPECT_EQ(list, StringList{"LAST=weekly"});
    ini.ReadSectionValues("Missing", list);
    EXPECT_TRUE(list.empty());

    // Rebuilds from rows_, so the changes made above are lost and the erased Mail section returns.
    ini.ReloadSections();
    EXPECT_EQ(ini.ReadString("Mail", "Host", ""), "smtp");
    ini.Clear();
    ini.ReadSections(list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
