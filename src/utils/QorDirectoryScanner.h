#pragma once
// Searches folders for files by masks (the report tree scans its template
// folders with it).
#include <QObject>
#include <functional>
#include <initializer_list>
#include <string>

#include "StringList.h"

enum TQorFileAttribute { rfaReadOnly, rfaHidden, rfaSysFile, rfaArchive };

// A set of TQorFileAttribute. On this system a file is read-only when its
// owner may not write it, hidden when its name starts with ".", a system
// file when it is not a regular file (device, pipe, socket); no file carries
// the archive mark.
class TQorFileAttributes {
public:
    constexpr TQorFileAttributes() = default;
    constexpr TQorFileAttributes(std::initializer_list<TQorFileAttribute> members)
    {
        for (auto m : members) bits_ |= bit(m);
    }
    static constexpr TQorFileAttributes All() { return {rfaReadOnly, rfaHidden, rfaSysFile, rfaArchive}; }

    constexpr bool Contains(TQorFileAttribute member) const { return (bits_ & bit(member)) != 0; }
    constexpr void Include(TQorFileAttribute member) { bits_ |= bit(member); }
    constexpr void Exclude(TQorFileAttribute member) { bits_ &= ~bit(member); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const TQorFileAttributes&) const = default;

private:
    static constexpr unsigned bit(TQorFileAttribute m) { return 1u << static_cast<unsigned>(m); }
    unsigned bits_ = 0;
};

class TQorDirectoryScanner;
using TQorDirectoryEvent = std::function<void(TQorDirectoryScanner* sender, const std::string& directory)>;
using TQorFileNameEvent =
    std::function<void(TQorDirectoryScanner* sender, const std::string& fileName, TQorFileAttributes attributes)>;

class TQorDirectoryScanner : public QObject {
public:
    explicit TQorDirectoryScanner(QObject* owner = nullptr);

    bool CacheScanResults() const { return cacheScanResults_; }
    void SetCacheScanResults(bool on) { cacheScanResults_ = on; }
    // Masks with "*" and "?", compared without regard to letter case; a
    // final ".*" also matches a name without extension, so "*.*" finds
    // every file.
    qor::StringList& FileSearchMasks() { return fileSearchMasks_; }
    const qor::StringList& FileSearchMasks() const { return fileSearchMasks_; }
    void SetFileSearchMasks(const qor::StringList& masks) { fileSearchMasks_.assign(masks); }
    TQorFileAttributes FileSearchAttributes() const { return fileSearchAttributes_; }
    void SetFileSearchAttributes(TQorFileAttributes attributes) { fileSearchAttributes_ = attributes; }
    bool RecurseIntoDirectories() const { return recurseIntoDirectories_; }
    void SetRecurseIntoDirectories(bool on) { recurseIntoDirectories_ = on; }
    const qor::StringList& ScanResults() const { return scanResults_; }
    qor::StringList& SearchPaths() { return searchPaths_; }
    const qor::StringList& SearchPaths() const { return searchPaths_; }
    void SetSearchPaths(const qor::StringList& paths) { searchPaths_.assign(paths); }

    // Fired for every folder entered, with its full path ending in "/".
    TQorDirectoryEvent OnDirectory;
    // Fired for every file found, with its full path and attributes.
    TQorFileNameEvent OnFileName;

    // Clears ScanResults and scans every search path in order.
    void Scan();
    // Scans one folder (and, when recursing, its sub-folders, depth first).
    // A folder that cannot be entered is skipped; exceptions of the event
    // handlers end the scan.
    void ScanFolder(const std::string& path);

    // Windows-style mask matching as described at FileSearchMasks.
    static bool MatchesMask(const std::string& mask, const std::string& name);

private:
    struct FolderId {
        unsigned long long device;
        unsigned long long inode;
    };
    void scanFolder(const std::string& path, std::vector<FolderId>& chain);

    bool cacheScanResults_ = true;
    qor::StringList fileSearchMasks_{"*.*"};
    TQorFileAttributes fileSearchAttributes_ = TQorFileAttributes::All();
    bool recurseIntoDirectories_ = true;
    qor::StringList scanResults_;
    qor::StringList searchPaths_{"."};
};
