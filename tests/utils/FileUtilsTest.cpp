// File names, folders, temporary files, version texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "QorBuildInfo.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "TestSupport.h"

namespace {

// Checks the helpers that take file names apart, make and delete folders and files, find the last
// finished line of a text, and read and compare versions. Tests that touch the disk work inside
// their own temporary folder, and the one for temporary files also points TMPDIR there. revision()
// joins the three leading version numbers of the build with underscores, so the expected names and
// revision texts follow the build instead of being fixed.
std::string revision()
{
    return std::to_string(QOR_VERSION_MAJOR) + "_" + std::to_string(QOR_VERSION_MINOR) + "_" +
           std::to_string(QOR_VERSION_RELEASE);
}

}  // namespace

TEST(FileNames, BaseNamesAndSeparators)
{
    // Only the last extension is removed, and a dot in a folder name does not count. For ".log"
    // the whole name is taken as the extension, which leaves an empty base name.
    const std::pair<const char*, const char*> bases[] = {
        {"/data/reports/report.rtm", "report"},
        {"archive.tar.gz", "archive.tar"},
        {"/a.b/noext", "noext"},
        {"plain", "plain"},
        {"/data/", ""},
        {"", ""},
        {".log", ""},
    };
    for (const auto& [in, out] : bases) {
        EXPECT_EQ(FileBaseName(in), out) << in;
        EXPECT_EQ(NameWithoutExtension(in), out) << in;
    }

    // The folder keeps its final slash, so folder plus file name gives the path again; a name
    // without a slash has an empty folder.
    const std::pair<const char*, const char*> folders[] = {
        {"/data/reports/report.rtm", "/data/reports/"}, {"/data/", "/data/"}, {"plain", ""}, {"", ""}};
    for (const auto& [in, out] : folders) EXPECT_EQ(FileFolder(in), out) << in;

    // Both functions add a forward slash, and only if none is there. Empty text becomes "/", the
    // root folder, so callers must handle an empty path beforehand if they mean something else.
    const std::pair<const char*, const char*> trailing[] = {{"/data", "/data/"}, {"/data/", "/data/"}, {"", "/"}};
    for (const auto& [in, out] : trailing) {
        std::string a = in, b = in;
        EnsureTrailingBackslash(a);
        EnsureTrailingSlash(b);
        EXPECT_EQ(a, out);
        EXPECT_EQ(b, out);
    }
    std::string p = "//x/y";
    DropLeadingSlash(p);
    // One slash is removed per call, not the whole run.
    EXPECT_EQ(p, "/x/y");
    std::string empty;
    DropLeadingSlash(empty);
    EXPECT_EQ(empty, "");
}

TEST(FileNames, RevisionedAndTimeTagged)
{
    // The revision goes between the base name and the extension, or at the end if there is no
    // extension.
    EXPECT_EQ(RevisionedFileName("/r/report.rtm"), "/r/report-" + revision() + ".rtm");
    EXPECT_EQ(RevisionedFileName("notes"), "notes-" + revision());

    const auto t = qor::DateTime::fromDateTime(2026, 3, 4, 5, 6, 7);
    // Each part is padded with zeros: 4 March 05:06:07 gives 0304-050607, so tagged names sort by
    // time.
    EXPECT_EQ(TimeTaggedFileName("/var/log/trace.txt", t), "/var/log/trace-20260304-050607.txt");
    EXPECT_EQ(TimeTaggedFileName("backup", t), "backup-20260304-050607");
    // Without a time argument the result depends on the clock, so only its shape is checked.
    EXPECT_TRUE(std::regex_match(TimeTaggedFileName("trace.txt"), std::regex(R"(trace-\d{8}-\d{6}\.txt)")));
}

TEST(Folders, ExistMakeRequireAndDelete)
{
    qortest::TempDir dir;
    const std::string nested = dir.file("a/b/c");
    EXPECT_FALSE(FolderExists(nested));
    EXPECT_TRUE(MakeFolderPath(nested));
    EXPECT_TRUE(FolderExists(nested));
    // A folder that already exists counts as success.
    EXPECT_TRUE(MakeFolderPath(nested));
    qortest::writeFile(dir.file("file"), "x");
    EXPECT_FALSE(FolderExists(dir.file("file")));
    // A plain file stands where a parent folder is needed, which is answered with false; an empty
    // path raises instead.
    EXPECT_FALSE(MakeFolderPath(dir.file("file/sub")));
    try {
        MakeFolderPath("");
        FAIL();
    } catch (const qor::EInOutError& e) {
        EXPECT_EQ(e.message(), "Unable to create directory");
    }

    EXPECT_NO_THROW(RequireFileExists(dir.file("file")));
    // The folder nested exists but is no file, so it is reported as missing as well.
    for (const std::string& missing : {dir.file("none"), nested, std::string()}) {
        try {
            RequireFileExists(missing);
            FAIL() << missing;
        } catch (const qor::Exception& e) {
            EXPECT_EQ(e.message(), "Unable to find \"" + missing + "\"");
        }
    }

    qortest::writeFile(dir.file("ro"), "x");
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0444), 0);
    EXPECT_TRUE(DeleteEvenReadOnly(dir.file("ro")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ro")));
    // The file is already gone, so there is nothing to delete and the answer is false.
    EXPECT_FALSE(DeleteEvenReadOnly(dir.file("ro")));
    EXPECT_FALSE(DeleteEvenReadOnly(nested));  // a folder is not deleted
    EXPECT_TRUE(FolderExists(nested));
}

TEST(Folders, TemporaryFiles)
{
    qortest::TempDir dir;
    qortest::ScopedEnv tmp("TMPDIR", dir.path().string());
    EXPECT_EQ(TempFolder(), dir.path().string() + "/");

    const std::string a = NewTempFileName();
    const std::string b = NewTempFileName();
    EXPECT_NE(a, b);
    // The files already exist and are empty, which reserves each name and keeps the second call
    // from returning the first one.
    for (const auto& name : {a, b}) {
        EXPECT_EQ(name.rfind(TempFolder() + "___", 0), 0u) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(name));
        EXPECT_EQ(std::filesystem::file_size(name), 0u);
    }

    qortest::ScopedEnv missing("TMPDIR", dir.file("gone"));
    try {
        NewTempFileName();
        FAIL();
    } catch (const qor::Exception& e) {
        // The message holds the folder with its added slash, a period, a lone carriage return,
        // then the system text with the error number in brackets.
        EXPECT_EQ(e.message(),
                  "Unable to get temporary file name in " + dir.file("gone") + "/.\rNo such file or directory[2]");
    }

    EXPECT_EQ(WindowsFolder().back(), '/');
    EXPECT_EQ(SystemFolder().back(), '/');
    // Zero means no error and gives no text, not even the bracketed number.
    EXPECT_EQ(SystemErrorMessage(0), "");
    EXPECT_EQ(SystemErrorMessage(13), "Permission denied[13]");
}

TEST(LastCompleteLine, FindsTheLastFinishedLine)
{
    const std::string longLine(3000, 'q');
    // Text after the last line break is unfinished and ignored, and blank lines are skipped
    // backwards, so "only\n\n\r\n" gives "only". A line longer than the tail loses its beginning:
    // of 3000 characters the last 2045 come back.
    const std::pair<std::string, std::string> cases[] = {
        {"first\r\nsecond\r\n", "second"},
        {"first\nsecond", "first"},
        {"only\n\n\r\n", "only"},
        {"single unfinished", ""},
        {"", ""},
        {"\r\n\r\n", ""},
        {"a\nb\n" + std::string(5000, 'z'), ""},  // the unfinished line fills the tail
        {std::string(5000, 'y') + "\nlast\nnext", "last"},
        {longLine + "\n", longLine.substr(longLine.size() - 2045)},  // only the tail is read
        {"-- 12 statements\r\n", "-- 12 statements"},
    };
    qortest::TempDir dir;
    // Every text goes through both overloads, the stream and the file name, which must agree.
    for (const auto& [content, expected] : cases) {
        std::istringstream in(content);
        EXPECT_EQ(LastCompleteLine(in), expected) << content.substr(0, 40);
        qortest::writeFile(dir.file("s.sql"), content);
        EXPECT_EQ(LastCompleteLine(dir.file("s.sql")), expected);
    }
}

TEST(Versions, ComeFromTheBuildForTheProgramOnly)
{
    const std::string exe = ProgramFileName();
    ASSERT_FALSE(exe.empty());
    // The last argument is the number of parts wanted. More than exist gives the full version, and
    // 0 still gives the major number.
    EXPECT_EQ(BuildNumberOf(exe, '.', 4), QOR_VERSION_STRING);
    EXPECT_EQ(BuildNumberOf(exe, '.', 9), QOR_VERSION_STRING);
    EXPECT_EQ(BuildNumberOf(exe, '.', 0), std::to_string(QOR_VERSION_MAJOR));
    EXPECT_EQ(RevisionText(exe, '_'), revision());

    qortest::TempDir dir;
    qortest::writeFile(dir.file("other"), "x");
    // Another file, present or not, yields a zero for each part asked for, joined with the given
    // separator.
    EXPECT_EQ(BuildNumberOf(dir.file("other"), '_', 3), "0_0_0");
    EXPECT_EQ(BuildNumberOf(dir.file("missing"), '.', 4), "0.0.0.0");
    EXPECT_EQ(VersionInfoValue(dir.file("other"), "FileVersion"), "");
    EXPECT_EQ(VersionFileDescription(dir.file("other")), "<No description available>");

    EXPECT_EQ(VersionInfoValue(exe, "FileVersion"), QOR_VERSION_STRING);
    EXPECT_EQ(VersionInfoValue(exe, "NoSuchValue"), "");
    EXPECT_EQ(VersionFileDescription(exe), "<No description available>");
    SetProgramVersionValue("FileDescription", "Cash Receipts");
    EXPECT_EQ(VersionFileDescription(exe), "Cash Receipts");
    // Value names are found without regard to case.
    EXPECT_EQ(VersionInfoValue(exe, "filedescription"), "Cash Receipts");
    // The value belongs to the whole program and would outlive this test, so it is blanked again.
    SetProgramVersionValue("FileDescription", "");
}

TEST(Versions, ValidatesAndComparesVersionTexts)
{
    // Parts must be digits separated by single dots. A dot at the end is accepted, while an empty
    // part in the middle, a sign or a blank is not.
    const std::pair<const char*, bool> valid[] = {
        {"5.2.0.117", true}, {"5_2_0", false}, {"5..0", false}, {"", false},     {"5.-1", false},
        {"5.x", false},      {"10", true},     {"5.", true},    {"5.2 ", false},
    };
    for (const auto& [text, ok] : valid) EXPECT_EQ(IsValidVersionText(text), ok) << text;

    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // 0 means the first is higher, 1 equal, 2 the second is higher. Parts compare as numbers, so
    // 10 beats 9; if one text runs out first, the longer one is higher, as with "5.2" and "5.2.0".
    // A part that is no number ranks below 0.
    const Case cases[] = {
        {"5.2.0.10", "5.2.0.9", 0}, {"5.2", "5.2.0", 2}, {"", "1", 2},  {"10.0", "9.9", 0},
        {"1.0", "1.0", 1},          {"", "", 1},         {"x", "0", 2}, {"1.2.3", "1.2", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareVersionTexts(c.a, c.b), c.result) << c.a << " vs " << c.b;
}
