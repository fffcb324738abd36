// Feeds arbitrary bytes to the ".bck" backup archive as a restore reads it:
// the header and footer records and the expansion of one or more volumes
// (the user inserting the next disk when asked). An archive expands into
// the target folder under the last part of the name its header gives, with
// exactly the size and bytes its volumes carry, or is refused with the
// archive's own error; a refused archive leaves no file and an existing
// file of that name as it was; nothing is ever written outside the target
// folder. Records read back as written, and what the writer makes of the
// same bytes expands to them again.
//
// Input: a mode byte, then the content of each volume (header record, data,
// footer record), separated by "\xffVOL". Mode bit 0: the volumes are
// stored as given instead of compressed; bit 1: each compressed volume
// loses its last bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "QorArchiveVolumes.h"

namespace {

using fuzzscratch::require;
namespace fs = std::filesystem;

const fuzzscratch::Folder& archiveScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

std::string archiveDeflated(std::string_view bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    require(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                      static_cast<uLong>(bytes.size()), 1) == Z_OK);
    out.resize(size);
    return out;
}

std::vector<std::string> archiveVolumes(std::string_view bytes)
{
    std::vector<std::string> volumes;
    for (;;) {
        const size_t at = bytes.find("\xffVOL");
        volumes.emplace_back(bytes.substr(0, at));
        if (at == std::string_view::npos || volumes.size() == 8) return volumes;
        bytes.remove_prefix(at + 4);
    }
}

// Every regular file below the folder.
std::set<std::string> archiveFiles(const fs::path& folder)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.insert(entry.path().string());
    return files;
}

void checkRecords(const std::vector<std::string>& volumes)
{
    const std::string record = volumes[0].substr(0, ArchiveRecordSize);
    TQorArchiveHeader header;
    if (ParseArchiveHeader(record, header)) {
        TQorArchiveHeader again;
        require(ParseArchiveHeader(ArchiveHeaderRecord(header.FileName, header.Size, header.Volume), again));
        require(again.FileName == header.FileName && again.Size == header.Size && again.Volume == header.Volume);
        const std::string safe = ArchiveSafeFileName(header.FileName);
        require(safe.find('/') == std::string::npos && safe.find('\\') == std::string::npos && safe != "." &&
                safe != "..");
    }
    int next = 0;
    if (volumes[0].size() >= ArchiveRecordSize &&
        ParseArchiveFooter(volumes[0].substr(volumes[0].size() - ArchiveRecordSize), next)) {
        int again = 0;
        require(ParseArchiveFooter(ArchiveFooterRecord("x", next), again) && again == next);
    }
}

void checkExpansion(uint8_t mode, const std::vector<std::string>& volumes)
{
    static const fs::path root = fs::path(archiveScratch().file("x")).parent_path();
    static const std::string archive = archiveScratch().file("media/backup.bck");
    static const fs::path target = fs::path(archiveScratch().file("data/x")).parent_path();
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target);
    // A file the archive may name: it survives a refused archive.
    fuzzscratch::writeBytes((target / "suite.gdk").string(), "kept");
    std::vector<std::string> stored;
    for (const std::string& v : volumes) {
        std::string bytes = (mode & 1) ? v : archiveDeflated(v);
        if ((mode & 2) && !bytes.empty()) bytes.resize(bytes.size() - 1 - bytes.size() / 7);
        stored.push_back(std::move(bytes));
    }
    fuzzscratch::writeBytes(archive, stored[0]);
    const std::set<std::string> before = archiveFiles(root);
    size_t inserted = 0;
    TQorArchiveHooks hooks;
    hooks.VolumeChange = [&](const std::string&) {
        if (++inserted >= stored.size()) return false;
        fuzzscratch::writeBytes(archive, stored[inserted]);
        return true;
    };
    std::string restored;
    try {
        restored = ExpandArchive(archive, target.string(), hooks);
    } catch (const EQorArchiveError&) {
        require(archiveFiles(root) == before);
        require(fuzzscratch::readBytes((target / "suite.gdk").string()) == "kept");
        return;
    }
    TQorArchiveHeader header;
    require(ParseArchiveHeader(volumes[0].substr(0, ArchiveRecordSize), header) || (mode & 1));
    require(fs::path(restored).parent_path() == target);
    std::set<std::string> expected = before;
    expected.insert(restored);
    require(archiveFiles(root) == expected);
    const std::string bytes = fuzzscratch::readBytes(restored);
    if (mode & 1) return;
    require(fs::path(restored).filename().string() == ArchiveSafeFileName(header.FileName));
    require(static_cast<std::int64_t>(bytes.size()) == header.Size);
    // The data of the volumes taken, without their records: the first, then
    // after each footer the first volume offered whose header carries the
    // number the footer asks for.
    std::string data;
    for (size_t i = 0;;) {
        const std::string& v = volumes[i];
        require(v.size() >= 2 * ArchiveRecordSize);
        data += v.substr(ArchiveRecordSize, v.size() - 2 * ArchiveRecordSize);
        if (static_cast<std::int64_t>(data.size()) == header.Size) break;
        int next = 0;
        require(ParseArchiveFooter(v.substr(v.size() - ArchiveRecordSize), next));
        size_t j = i + 1;
        for (TQorArchiveHeader more; j < volumes.size(); ++j)
            if (volumes[j].size() >= ArchiveRecordSize &&
                ParseArchiveHeader(volumes[j].substr(0, ArchiveRecordSize), more) && more.Volume == next)
                break;
        require(j < volumes.size());
        i = j;
    }
    require(bytes == data);
}

void checkWriter(std::string_view source, uint8_t freeAfter)
{
    static const std::string sourceFile = archiveScratch().file("write/source.gdk");
    static const std::string archive = archiveScratch().file("write/backup.bck");
    static const fs::path target = fs::path(archiveScratch().file("write/out/x")).parent_path();
    fuzzscratch::writeBytes(sourceFile, source);
    std::vector<std::string> written;
    int calls = 0;
    TQorArchiveHooks hooks;
    // The medium fills after some blocks; each change starts an empty one.
    hooks.FreeSpace = [&](const std::string&) -> std::uintmax_t {
        return ++calls % (freeAfter % 4 + 2) == 0 ? 100 : 1 << 30;
    };
    hooks.VolumeChange = [&](const std::string&) {
        written.push_back(fuzzscratch::readBytes(archive));
        return true;
    };
    require(WriteArchiveVolumes(sourceFile, archive, hooks));
    written.push_back(fuzzscratch::readBytes(archive));
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target);
    size_t inserted = 0;
    fuzzscratch::writeBytes(archive, written[0]);
    TQorArchiveHooks readHooks;
    readHooks.VolumeChange = [&](const std::string&) {
        if (++inserted >= written.size()) return false;
        fuzzscratch::writeBytes(archive, written[inserted]);
        return true;
    };
    const std::string restored = ExpandArchive(archive, target.string(), readHooks);
    require(fs::path(restored).filename() == "source.gdk");
    require(fuzzscratch::readBytes(restored) == source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> volumes = archiveVolumes(rest);
    checkRecords(volumes);
    checkExpansion(mode, volumes);
    // The writer's blocks are 16 KB: a few blocks of the input, repeated.
    if (mode & 4) {
        std::string source;
        while (source.size() < 3 * ArchiveBlockSize && !rest.empty()) source += rest;
        checkWriter(source.substr(0, static_cast<size_t>(mode >> 3) * 1500), mode);
    }
    return 0;
}
