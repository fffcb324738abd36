// Line readers of templates, the caption writer, folders and tree order.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "QorReportTemplates.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

using namespace qor::reports;
namespace fs = std::filesystem;

namespace {

// Each entry is a trap for a reader that goes line by line. "Postage" contains "tag", one user
// name is the start of another, a Left line stands between a name and its caption, one caption has
// blanks round it, and the last label has no caption at all.
const char* kTemplatesTestReport =
    "object ppReport: TppReport\r\n"
    "  ArchiveFileName = 'Postage Receipts&GL&BB'\r\n"
    "  Tag = 3\r\n"
    "  object ppParameterList1: ParameterList\r\n"
    "    object rtmDm: Label\r\n"
    "      UserName = 'RTMDMNAME'\r\n"
    "      Left = 0\r\n"
    "      Caption = 'TCRRptReceipts&NoDepositOnly'\r\n"
    "    end\r\n"
    "    object rtmDm2: Label\r\n"
    "      UserName = 'RTMDMNAME2'\r\n"
    "      Caption = 'Extra%20One&Two'\r\n"
    "    end\r\n"
    "    object zoom: Label\r\n"
    "      UserName = 'ZOOMSETTING'\r\n"
    "      Caption = ' zsWholePage '\r\n"
    "    end\r\n"
    "    object orphan: Label\r\n"
    "      UserName = 'LASTONE'\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

class ReportTemplatesTest : public ::testing::Test {
protected:
    // Writes a template below the test's own folder and returns its full path. Missing parent
    // folders are made, so a name may contain subfolders.
    std::string put(const std::string& name, const std::string& text)
    {
        const fs::path path = dir.path() / name;
        fs::create_directories(path.parent_path());
        qortest::writeFile(path, text);
        return path.string();
    }
    qortest::TempDir dir;
};

TEST_F(ReportTemplatesTest, CaptionSettingsAndTagAreReadFromTheLines)
{
    const std::string path = put("Postage.rtm", kTemplatesTestReport);
    // With true the caption is cut at its first "&", so both suffixes go; with false it comes back
    // whole.
    EXPECT_EQ(ReportTemplateCaption(path, true), "Postage Receipts");
    EXPECT_EQ(ReportTemplateCaption(path, false), "Postage Receipts&GL&BB");
    // Settings come back in capitals, and the name is looked up without regard to case, as the
    // next line shows. The longer RTMDMNAME2 must not be taken for this one.
    EXPECT_EQ(ReportTemplateSetting(path, "RTMDMNAME"), "TCRRPTRECEIPTS&NODEPOSITONLY");
    EXPECT_EQ(ReportTemplateSetting(path, "rtmdmname2"), "EXTRA%20ONE&TWO");
    // The blanks inside the quotes are trimmed.
    EXPECT_EQ(ReportTemplateSetting(path, "ZOOMSETTING"), "ZSWHOLEPAGE");
    EXPECT_EQ(ReportTemplateSetting(path, "RTMDMNAME3"), "");  // missing
    EXPECT_EQ(ReportTemplateSetting(path, "LASTONE"), "");     // no caption line after it
    // "POSTAGE" holds "TAG": the tag comes from the line whose key is Tag.
    EXPECT_EQ(ReportTemplateTag(path), 3);
    // This reader takes the first line that contains the text anywhere, in any case. Here that is
    // the caption line, because of "Postage", so it is no way to read the tag.
    EXPECT_EQ(ReportTemplateValue(path, "Tag"), "Postage Receipts&GL&BB");

    qor::StringList keys{"TCRRptReceipts", "NoDepositOnly"};
    std::string options;
    ExtraDataModuleNames(path, keys, options);
    // TCRRPTRECEIPTS, the first name of RTMDMNAME, is left out. The names after it and those of
    // RTMDMNAME2 are joined with "&", and "%20" has become a blank, which ReportTemplateSetting
    // leaves as it is.
    EXPECT_EQ(options, "NODEPOSITONLY&EXTRA ONE&TWO");
}

TEST_F(ReportTemplatesTest, TemplateWithoutCaptionLineIsNamedByItsFile)
{
    const std::string path = put("NoCaption.rtm", "object ppReport: TppReport\r\n  Tag = 0\r\nend\r\n");
    // The fallback is the file name with its extension. A missing file is a different case and
    // throws.
    EXPECT_EQ(ReportTemplateCaption(path, true), "NoCaption.rtm");
    EXPECT_EQ(ReportTemplateTag(path), 0);
    EXPECT_THROW(ReportTemplateCaption(dir.file("missing.rtm"), true), qor::EInOutError);
}

TEST_F(ReportTemplatesTest, CaptionWriterRoundTripsApostrophesAndKeepsPermissions)
{
    const std::string path = put("Caption.rtm", kTemplatesTestReport);
    ::chmod(path.c_str(), 0640);
    // The caption has an apostrophe, double quotes, a line break and an "&". The apostrophe is
    // doubled in the file and restored on reading, and the line break is dropped, since a caption
    // must stay on one line.
    WriteReportTemplateCaption(path, "Clerk's \"Daily\"\r\nList & more");
    EXPECT_EQ(ReportTemplateCaption(path, false), "Clerk's \"Daily\"List & more");
    // The cut falls right at the "&", so the blank before it remains.
    EXPECT_EQ(ReportTemplateCaption(path, true), "Clerk's \"Daily\"List ");
    const std::string text = qortest::readFile(path);
    // Comparing the text up to "Tag" covers the first line, the new caption line and the next
    // indent, so lines around the caption must be unchanged and keep their CRLF ends.
    EXPECT_EQ(text.substr(0, text.find("Tag")),
              "object ppReport: TppReport\r\n  ArchiveFileName = 'Clerk''s \"Daily\"List & more'\r\n  ");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary copy is left in the folder.
    int files = 0;
    // Counted before One.rtm is written, which would add a second file.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);

    const std::string single = put("One.rtm", "object ppReport: TppReport\r\n");
    WriteReportTemplateCaption(single, "Caption");
    // A template without a caption line is left as it was; the writer replaces a line but does not
    // add one.
    EXPECT_EQ(qortest::readFile(single), "object ppReport: TppReport\r\n");
}

TEST_F(ReportTemplatesTest, PathsUseSlashesAndMatchWithoutCase)
{
    const std::string path = put("standard/deposits/TransmittalReceipt.rtm", kTemplatesTestReport);
    const std::string root = dir.path().string() + "/";
    // Backslashes become slashes, and each part of the path is matched without case against what
    // is on disk. The result has the spelling of the disk, not that of the caller.
    EXPECT_EQ(ResolveTemplatePath(root + "Standard\\DEPOSITS\\transmittalreceipt.rtm"), path);
    // When nothing matches, the path comes back unchanged, and it is left to the caller to find
    // that the file is missing.
    EXPECT_EQ(ResolveTemplatePath(root + "standard/nothing/x.rtm"), root + "standard/nothing/x.rtm");
    EXPECT_EQ(ReportTemplateCaption(root + "STANDARD/Deposits/TransmittalReceipt.RTM", true), "Postage Receipts");
    EXPECT_TRUE(IsStandardReportPath("standard\\deposits\\TransmittalReceipt.rtm", false));
    EXPECT_TRUE(IsStandardReportPath("standard\\deposits\\TransmittalReceipt.rtm", true));
    EXPECT_FALSE(IsStandardReportPath("custom/x.rtm", true));
}

TEST_F(ReportTemplatesTest, StandardReportsOrderByTagThenText)
{
    put("standard/receiptrpts/a.rtm", "object r: Report\r\n  ArchiveFileName = 'Postage'\r\n  Tag = 2\r\nend\r\n");
    put("standard/receiptrpts/b.rtm", "object r: Report\r\n  ArchiveFileName = 'B'\r\n  Tag = 100\r\nend\r\n");
    put("standard/receiptrpts/c.rtm", "object r: Report\r\n  ArchiveFileName = 'C'\r\n  Tag = 10\r\nend\r\n");
    put("standard/receiptrpts/d.rtm", "object r: Report\r\n  ArchiveFileName = 'D'\r\nend\r\n");
    put("standard/receiptrpts/e.rtm", "object r: Report\r\n  ArchiveFileName = 'E'\r\n  Tag = 9\r\nend\r\n");
    const std::string f = dir.path().string() + "/standard/receiptrpts/";
    // Ordering changes the list in place, so each keying starts from a fresh copy. The entries are
    // in neither expected order, and Alpha points to a file that does not exist.
    auto build = [&] {
        qor::StringList lines;
        for (const char* entry :
             {"Zeta=d.rtm", "Alpha=missing.rtm", "Postage=a.rtm", "B=b.rtm", "C=c.rtm", "E=e.rtm"}) {
            const std::string text = entry;
            lines.add("Receipts\\" + text.substr(0, text.find('=')) + "=" + f + text.substr(text.find('=') + 1));
        }
        return lines;
    };
    auto names = [](const qor::StringList& lines) {
        std::string out;
        // Cuts off the folder, as "Receipts\" is nine characters long, and leaves the display
        // names in list order.
        for (int i = 0; i < lines.count(); ++i) out += lines.nameAt(i).substr(9) + " ";
        return out;
    };
    qor::StringList tree = build();
    OrderStandardReports(tree, TagKeying::TwoDigits);
    // The keys are "00" for B, "02" for Postage, "09" for E and "10" for C. Zeta has no tag and
    // comes last, and Alpha is dropped because its file is missing.
    EXPECT_EQ(names(tree), "B Postage E C Zeta ");  // 100 keys as "00"
    qor::StringList prefs = build();
    OrderStandardReports(prefs, TagKeying::AsWritten);
    EXPECT_EQ(names(prefs), "C B Postage E Zeta ");  // "10" < "100" < "2" < "9"
}

TEST_F(ReportTemplatesTest, FolderOrderAndDisplayNamesComeFromTheOptions)
{
    const std::string ini = dir.file("app.ini");
    qortest::writeFile(ini,
                       "[ReportSortOrder]\r\n2=Receipts\r\n1=Deposits\r\n[DirectoryAlias]\r\nReceipt Rpts=Receipt "
                       "Reports\r\n");
    // These options are shared by the whole program, so they are closed again at the end of the
    // test. The checks in between are non-fatal, so a failed one does not skip the close.
    OpenAppOptions(ini);
    qor::StringList lines{"Receipts\\One=1", "Codes\\Two=2", "Deposits\\Three=3", "Receipts\\Four=4"};
    EXPECT_TRUE(OrderReportFolders(lines, "ReportSortOrder"));
    // Folders follow the numbers in the section, not the order of its lines, so Deposits comes
    // first. Lines in one folder keep their order, and Codes, which the section does not name, is
    // dropped.
    EXPECT_EQ(lines.text(), "Deposits\\Three=3\r\nReceipts\\One=1\r\nReceipts\\Four=4\r\n");
    qor::StringList unchanged{"X\\Y=1"};
    // Without the section the result is false and the list is left alone, rather than emptied as a
    // folder with no entry would be.
    EXPECT_FALSE(OrderReportFolders(unchanged, "NoSuchSection"));
    EXPECT_EQ(unchanged.count(), 1);
    // Each part of the path is handled alone: the second has an alias, found despite its lower
    // case, while the first has none and only gets a capital.
    EXPECT_EQ(FolderDisplayName("standard\\receipt rpts", "\\", "DirectoryAlias"), "Standard\\Receipt Reports");
    // Only the first letter of each word is raised. The others stay as they are, and so does the
    // double blank.
    EXPECT_EQ(ProperCaseWords("cash mANAGEMENT  reports"), "Cash MANAGEMENT  Reports");
    CloseAppOptions();
}

// A task's report list comes back from the option store ordered by the text
// of its keys; it is listed by the number after "Reports", other keys after.
TEST(ReportTemplatesListOrderTest, ReportKeysAreOrderedByTheirNumber)
{
    struct Case {
        const char* name;
        qor::StringList lines;
        const char* ordered;
    };
    // The inputs are in the order a text sort gives, or mixed. ReportsX has no number, so it
    // counts as another key and keeps its place among those, and keys keep their own spelling in
    // the result.
    const Case cases[] = {
        {"ten after two", {"Reports1=a", "Reports10=j", "Reports11=k", "Reports2=b", "Reports9=i"},
         "Reports1=a\r\nReports2=b\r\nReports9=i\r\nReports10=j\r\nReports11=k\r\n"},
        {"any case of the key", {"reports3=c", "REPORTS1=a"}, "REPORTS1=a\r\nreports3=c\r\n"},
        {"other keys after, in their own order",
         {"Tools1=x", "Reports2=b", "ReportsX=y", "Steps1=z", "Reports1=a"},
         "Reports1=a\r\nReports2=b\r\nTools1=x\r\nReportsX=y\r\nSteps1=z\r\n"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and the ordering works in place, so it is given a copy.
        qor::StringList lines = c.lines;
        OrderReportListLines(lines);
        EXPECT_EQ(lines.text(), c.ordered);
    }
}

// Checks the folders that the build puts beside the program instead of a temporary one, so it
// needs a finished build. QOR_PROGRAM_DIR must be defined when the test is compiled.
TEST(ReportTemplatesTreeTest, TheBuildLaysTheStandardGroupsBesideTheProgramInLowerCase)
{
    const std::string root = std::string(QOR_PROGRAM_DIR) + "/REPORTS/";
    for (const char* group : {"deposits", "receiptfrms", "receiptrpts"}) {
        EXPECT_TRUE(fs::is_directory(root + "standard/" + group)) << group;
        // A stored path in the original's spelling finds the folder.
        EXPECT_EQ(ResolveTemplatePath(root + "Standard\\" + ProperCaseWords(group)), root + "standard/" + group);
    }
}

}  // namespace
