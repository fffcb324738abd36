// The directory scanner over a real folder tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "QorDirectoryScanner.h"
#include "QorExceptions.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Builds a small folder tree in a temporary directory and checks which files the scanner reports
// for it, in what order and with which attributes. A test first sets masks, attributes and
// callbacks on a scanner, then calls scan(), which points it at the tree and returns the collected
// names. Expected names are full paths built from root, so the tests share no state beyond the
// tree. The mask matcher is checked at the end without a tree.
class DirectoryScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends in a slash, so root plus a relative name equals the full path the scanner reports.
        root = dir.path().string() + "/";
        fs::create_directories(dir.path() / "sub" / ".cache");
        fs::create_directories(dir.path() / "empty");
        for (const char* f : {"b.exe", "a.exe", "notes.txt", "README", ".hidden.exe", "sub/d.EXE", "sub/.cache/e.exe"})
            qortest::writeFile(dir.path() / f, "x");
        ::chmod((root + "notes.txt").c_str(), 0444);
        ::mkfifo((root + "pipe.exe").c_str(), 0600);
    }

    std::vector<std::string> scan(TQorDirectoryScanner& s)
    {
        // A new scanner already holds "." as a search path; without clearing it the current folder
        // would be scanned too.
        s.SearchPaths().clear();
        s.SearchPaths().add(dir.path().string());
        s.Scan();
        return s.ScanResults().lines();
    }

    qortest::TempDir dir;
    std::string root;
};

}  // namespace

TEST_F(DirectoryScannerTest, DefaultsFindEveryFileDepthFirst)
{
    TQorDirectoryScanner s;
    EXPECT_TRUE(s.CacheScanResults());
    EXPECT_TRUE(s.RecurseIntoDirectories());
    EXPECT_EQ(s.FileSearchMasks().lines(), std::vector<std::string>{"*.*"});
    EXPECT_EQ(s.SearchPaths().lines(), std::vector<std::string>{"."});
    EXPECT_EQ(s.FileSearchAttributes(), TQorFileAttributes::All());

    std::vector<std::string> folders;
    std::vector<std::pair<std::string, TQorFileAttributes>> events;
    s.OnDirectory = [&](TQorDirectoryScanner* sender, const std::string& d) {
        EXPECT_EQ(sender, &s);
        folders.push_back(d);
    };
    s.OnFileName = [&](TQorDirectoryScanner*, const std::string& f, TQorFileAttributes a) {
        events.emplace_back(f, a);
    };

    const auto found = scan(s);
    // The files of a folder come before those of its subfolders, sorted without regard to case, so
    // README follows pipe.exe. It has no dot and still matches "*.*".
    EXPECT_EQ(found, (std::vector<std::string>{root + ".hidden.exe", root + "a.exe", root + "b.exe", root + "notes.txt",
                                               root + "pipe.exe", root + "README", root + "sub/d.EXE"}));
    // Hidden folders are not entered.
    EXPECT_EQ(folders, (std::vector<std::string>{root, root + "empty/", root + "sub/"}));
    // Stops the test on a mismatch, because the lines below index into events.
    ASSERT_EQ(events.size(), found.size());
    // Events come in result order: 0 is .hidden.exe, 1 is a.exe, 3 is notes.txt with mode 0444 and
    // 4 is the named pipe.
    EXPECT_EQ(events[0].second, TQorFileAttributes{rfaHidden});
    EXPECT_EQ(events[1].second, TQorFileAttributes{});
    EXPECT_EQ(events[3].second, TQorFileAttributes{rfaReadOnly});
    EXPECT_EQ(events[4].second, TQorFileAttributes{rfaSysFile});

    // A new scan starts from an empty result.
    EXPECT_EQ(scan(s).size(), found.size());
}

TEST_F(DirectoryScannerTest, MasksAttributesAndRecursion)
{
    TQorDirectoryScanner s;
    s.SetRecurseIntoDirectories(false);
    s.SetFileSearchMasks(qor::StringList{"*.exe"});
    s.SetFileSearchAttributes({rfaReadOnly, rfaArchive});
    // .hidden.exe and pipe.exe fit the mask but carry attributes outside the set. Plain files
    // carry none and are still reported.
    EXPECT_EQ(scan(s), (std::vector<std::string>{root + "a.exe", root + "b.exe"}));

    // Masks in list order; a file matched twice is reported twice.
    s.SetFileSearchMasks(qor::StringList{"B*", "*.EXE", "READ?E"});
    // "B*" gives b.exe, "*.EXE" gives a.exe and b.exe, and "READ?E" gives README.
    EXPECT_EQ(scan(s), (std::vector<std::string>{root + "b.exe", root + "a.exe", root + "b.exe", root + "README"}));

    s.SetRecurseIntoDirectories(true);
    s.SetCacheScanResults(false);
    int files = 0;
    s.OnFileName = [&](TQorDirectoryScanner*, const std::string&, TQorFileAttributes) { ++files; };
    EXPECT_TRUE(scan(s).empty());
    // The four matches in the root folder plus sub/d.EXE; the callback runs even though no results
    // are kept.
    EXPECT_EQ(files, 5);
}

TEST_F(DirectoryScannerTest, SkipsMissingFoldersAndEndsOnLoopsAndErrors)
{
    TQorDirectoryScanner s;
    int entered = 0;
    s.OnDirectory = [&](TQorDirectoryScanner*, const std::string&) { ++entered; };
    s.ScanFolder(root + "missing");
    s.ScanFolder(root + "notes.txt");
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(s.ScanResults().empty());

    // A link back to a parent folder does not make the scan endless.
    fs::create_directory_symlink(dir.path(), dir.path() / "sub" / "loop");
    s.SetFileSearchMasks(qor::StringList{"d.exe"});
    // A second visit through the link would add another path ending in d.EXE.
    EXPECT_EQ(scan(s), std::vector<std::string>{root + "sub/d.EXE"});

    // A relative path is taken from the current folder, which stays as it was.
    const auto cwd = fs::current_path();
    fs::current_path(dir.path() / "sub");
    // Sets the path by hand, since scan() would replace it with the tree root.
    s.SearchPaths().clear();
    s.SearchPaths().add("../sub/./");
    s.Scan();
    EXPECT_EQ(s.ScanResults().lines(), std::vector<std::string>{root + "sub/d.EXE"});
    fs::current_path(cwd);

    s.OnFileName = [](TQorDirectoryScanner*, const std::string&, TQorFileAttributes) { throw qor::EAbort("stop"); };
    EXPECT_THROW(scan(s), qor::EAbort);
    EXPECT_EQ(fs::current_path(), cwd);
}

TEST(DirectoryScannerMask, WindowsStyleMatching)
{
    // Must outlive cases, which keeps only a pointer to its characters.
    const std::string manyA(200, 'a');
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    // A trailing ".*" also fits a name without a dot. In the last row nothing matches the final b,
    // so a matcher that tries every split of the stars over 200 characters would take extremely
    // long.
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.rtm", "SysEvent.RTM", true},
        {"*.exe", "a.exe.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"report.*", "report", true},
        {"*", "", true},
        {"", "x", false},
        {"*a*a*a*a*a*b", manyA.c_str(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQorDirectoryScanner::MatchesMask(c.mask, c.name), c.match) << c.mask << " " << c.name;
    auto owner = std::make_unique<QObject>();
    // The parent deletes the scanner, so it needs no delete here.
    auto* owned = new TQorDirectoryScanner(owner.get());
    EXPECT_EQ(owned->parent(), owner.get());
}
