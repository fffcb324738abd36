/*
 * Walks folder trees and reports the files that match the masks, through events and, if caching is
 * on, a result list. Each folder is resolved, checked and listed before its event fires; then its
 * files are matched mask by mask, and its sub-folders follow. The chain of open parent folders
 * travels down the recursion to stop link loops.
 */
#include "QorDirectoryScanner.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// '*' any run, '?' one character; iterative, so no mask can make it slow.
bool wildcardMatch(std::string_view mask, std::string_view name)
{
    size_t m = 0, n = 0;
    size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && lowerAscii(mask[m]) == lowerAscii(name[n])))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            // Let the star match nothing at first and remember where to resume.
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            // On a mismatch the last star takes one more character: "a*b" on "axb" first tries "b"
            // against "x", then against "b".
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// Entry names of a folder in a stable order (case-insensitive, then by
// bytes); false when the folder cannot be read.
bool listFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name(e->d_name);
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = qor::compareText(a, b);
        // Names differing only in case can share a folder, so the bytes settle the tie.
        return c != 0 ? c < 0 : a < b;
    });
    return true;
}

}  // namespace

TQorDirectoryScanner::TQorDirectoryScanner(QObject* owner) : QObject(owner) {}

bool TQorDirectoryScanner::MatchesMask(const std::string& mask, const std::string& name)
{
    if (wildcardMatch(mask, name)) return true;
    // "report.*" finds "report" by matching the mask without its last two characters. A name with
    // a dot gets no second try.
    return mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos &&
           wildcardMatch(std::string_view(mask).substr(0, mask.size() - 2), name);
}

void TQorDirectoryScanner::Scan()
{
    scanResults_.clear();
    // A copy, so a handler may change SearchPaths during the scan.
    const qor::StringList paths = searchPaths_;
    for (const auto& item : paths) ScanFolder(item.line);
}

// Does not clear ScanResults, so results add up over several calls.
void TQorDirectoryScanner::ScanFolder(const std::string& path)
{
    std::vector<FolderId> chain;
    scanFolder(path, chain);
}

void TQorDirectoryScanner::scanFolder(const std::string& path, std::vector<FolderId>& chain)
{
    std::error_code ec;
    std::string folder = std::filesystem::absolute(std::filesystem::path(path), ec).lexically_normal().string();
    if (ec) return;
    if (folder.empty() || folder.back() != '/') folder += '/';

    // Search permission is needed as well, because the entries are examined by path below.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), X_OK) != 0) return;
    // A folder reached again through a link to one of its parents would
    // make the scan endless.
    const FolderId id{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    // Only parents are compared, so a folder linked from two separate branches is scanned twice.
    for (const auto& f : chain)
        if (f.device == id.device && f.inode == id.inode) return;
    std::vector<std::string> names;
    if (!listFolder(folder, names)) return;

    if (OnDirectory) OnDirectory(this, folder);

    const qor::StringList masks = fileSearchMasks_;
    // With masks outermost, files come grouped by mask, and a file matching two masks is reported
    // twice.
    for (const auto& mask : masks) {
        for (const auto& name : names) {
            if (!MatchesMask(mask.line, name)) continue;
            const std::string full = folder + name;
            struct stat fst {};
            // stat follows links: a broken link is skipped, and a link to a file gets its target's
            // attributes.
            if (::stat(full.c_str(), &fst) != 0 || S_ISDIR(fst.st_mode)) continue;
            TQorFileAttributes attributes;
            if (!(fst.st_mode & S_IWUSR)) attributes.Include(rfaReadOnly);
            if (name[0] == '.') attributes.Include(rfaHidden);
            if (!S_ISREG(fst.st_mode)) attributes.Include(rfaSysFile);
            // Hidden and system files are filtered by the search attributes; read-only is merely
            // reported.
            if (attributes.Contains(rfaHidden) && !fileSearchAttributes_.Contains(rfaHidden)) continue;
            if (attributes.Contains(rfaSysFile) && !fileSearchAttributes_.Contains(rfaSysFile)) continue;
            if (cacheScanResults_) scanResults_.add(full);
            if (OnFileName) OnFileName(this, full, attributes);
        }
    }

    if (!recurseIntoDirectories_) return;
    chain.push_back(id);
    for (const auto& name : names) {
        // Dot folders are not entered, whatever the search attributes say.
        if (name[0] == '.') continue;
        const std::string full = folder + name;
        struct stat dst {};
        if (::stat(full.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) continue;
        scanFolder(full, chain);
    }
    // Siblings must see only their own parents in the chain.
    chain.pop_back();
}
