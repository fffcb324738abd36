#pragma once
// The compressed ".bck" archive of a database backup file. A volume is one
// zlib stream (level 9) whose content is a 100-byte header record, the next
// bytes of the source file and a 100-byte footer record; an archive too big
// for its medium goes on in further volumes of the same name, each begun
// between two 16384-byte blocks of the source.
//
// Header: source file name, $7F, source size (decimal), $7F, volume number
// (the first is 1); footer: source file name, $7F, volume number + 1. Both
// are filled up with bytes 0 to 100 bytes.
//
// No widgets here: the free space of the archive's folder and the medium
// changes ("insert another disk") are asked through hooks, which the backup
// dialog answers with message boxes and tests answer directly.
#include <cstdint>
#include <functional>
#include <string>

#include "QorExceptions.h"

constexpr int ArchiveBlockSize = 16384;
constexpr int ArchiveRecordSize = 100;
constexpr char ArchiveFieldSeparator = '\x7F';
// Sources of 2 GB or more are refused (the size field's historic limit).
constexpr std::int64_t ArchiveMaxSourceSize = 2147483648LL;

constexpr const char* ArchiveDiskFullMessage = "Disk full, please insert another blank disk to continue.";
constexpr const char* ArchiveInsertDiskMessage = "Please insert disk #%1 to continue.";
constexpr const char* ArchiveNotCompletedMessage = "The backup was not completed.";
constexpr const char* ArchiveRestoreNotCompletedMessage =
    "The backup file was not restored: not every disk of the archive was read.";

// An archive that cannot be written or read; the message says which and why.
class EQorArchiveError : public qor::Exception {
public:
    using qor::Exception::Exception;
};

struct TQorArchiveHeader {
    std::string FileName;
    std::int64_t Size = 0;
    int Volume = 0;
};

// The records as written (100 bytes each).
std::string ArchiveHeaderRecord(const std::string& fileName, std::int64_t size, int volume);
std::string ArchiveFooterRecord(const std::string& fileName, int nextVolume);
// Reads a header record; false when it does not hold name, size and volume.
bool ParseArchiveHeader(const std::string& record, TQorArchiveHeader& header);
// Reads a footer record's next volume number; false when it has none.
bool ParseArchiveFooter(const std::string& record, int& nextVolume);
// The last component of a header's file name ("\" and "/" both separate);
// empty when that is empty, "." or "..", which no restore may use.
std::string ArchiveSafeFileName(const std::string& headerFileName);
// The name with its extension replaced by ".bck".
std::string ArchiveFileNameOf(const std::string& name);

struct TQorArchiveHooks {
    // Bytes free in the folder; the file system's answer unless set.
    std::function<std::uintmax_t(const std::string& folder)> FreeSpace;
    // Asked when another medium is needed, with the message to show; true
    // goes on (OK), false stops (Cancel). Without it, the archive stops.
    std::function<bool(const std::string& message)> VolumeChange;
};

// Writes the source into the archive (name given the extension ".bck"),
// over as many volumes as the free space asks for. Answers false when the
// user cancelled a medium change: the volume last written is then deleted,
// since an archive without its end restores nothing. Raises EQorArchiveError
// when the source cannot be read or the archive not written.
bool WriteArchiveVolumes(const std::string& sourceName, const std::string& archiveName,
                         const TQorArchiveHooks& hooks = {});

// Expands the archive into `targetFolder` + the last component of the name
// its header gives, and answers that file's path. The file appears only
// once all of its data was read and matched the header's size: a damaged
// archive, a header that does not parse or a cancelled medium change raise
// EQorArchiveError (cancel: ArchiveRestoreNotCompletedMessage) and leave an
// existing file of that name as it was.
std::string ExpandArchive(const std::string& archiveName, const std::string& targetFolder,
                          const TQorArchiveHooks& hooks = {});
