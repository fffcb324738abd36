/*
 * Packs a backup file into a chain of compressed volumes and rebuilds it from them. Writing sends
 * a header record, source blocks and a footer record through an ArchiveVolumeWriter; when the
 * folder runs short of space it closes the volume and opens the next under the same path.
 * Expanding reads this layout back through an ArchiveVolumeReader, holding back the last 100 bytes
 * it has read as the possible footer. The end of the chain is found by counting data bytes against
 * the header's size, because the last footer names a next volume too. Failures surface as
 * EQorArchiveError.
 */
#include "QorArchiveVolumes.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "QorStrUtils.h"

namespace fs = std::filesystem;

namespace {

std::string archiveFormat(const char* text, const std::string& value)
{
    std::string s = text;
    const size_t at = s.find("%1");
    if (at != std::string::npos) s.replace(at, 2, value);
    return s;
}

[[noreturn]] void archiveRaise(const std::string& message)
{
    throw EQorArchiveError(message);
}

std::string archiveRecord(std::string text)
{
    // Pads and cuts in one step: a short text is filled up with zero bytes, a long one loses its
    // tail, where the size and volume number stand. WriteArchiveVolumes therefore tests the length
    // first.
    text.resize(ArchiveRecordSize, '\0');
    return text;
}

std::string archiveParentFolder(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    // A bare name such as "db.bck" has an empty parent path, so the current folder stands in for
    // it.
    return parent.empty() ? std::string(".") : parent.string();
}

std::uintmax_t archiveFreeSpace(const TQorArchiveHooks& hooks, const std::string& folder)
{
    if (hooks.FreeSpace) return hooks.FreeSpace(folder);
    std::error_code ec;
    const fs::space_info info = fs::space(folder, ec);
    // A failed query counts as no free space, which makes the writer ask for another medium.
    return ec ? 0 : info.available;
}

bool archiveAsk(const TQorArchiveHooks& hooks, const std::string& message)
{
    // Without a hook the answer is false, so the loops that wait for a medium stop instead of
    // running for ever.
    return hooks.VolumeChange && hooks.VolumeChange(message);
}

struct ArchiveFileCloser {
    void operator()(std::FILE* f) const
    {
        if (f) std::fclose(f);
    }
};
using ArchiveFile = std::unique_ptr<std::FILE, ArchiveFileCloser>;

// One volume being written: a file and the deflate stream into it.
class ArchiveVolumeWriter {
public:
    ArchiveVolumeWriter(const std::string& path) : path_(path), out_(1 << 16)
    {
        file_.reset(std::fopen(path.c_str(), "wb"));
        if (!file_) archiveRaise(archiveFormat("Unable to create the backup file %1.", path));
        if (deflateInit(&z_, Z_BEST_COMPRESSION) != Z_OK) archiveRaise("The compression could not be started.");
        open_ = true;
    }
    ~ArchiveVolumeWriter()
    {
        // finish() ends the stream itself and clears open_; this branch serves a writer dropped
        // early, for example by an exception.
        if (open_) deflateEnd(&z_);
    }
    ArchiveVolumeWriter(const ArchiveVolumeWriter&) = delete;
    ArchiveVolumeWriter& operator=(const ArchiveVolumeWriter&) = delete;

    void write(const char* data, size_t size) { pump(data, size, Z_NO_FLUSH); }
    void finish()
    {
        pump(nullptr, 0, Z_FINISH);
        deflateEnd(&z_);
        open_ = false;
        // Ownership is released first so that the deleter cannot close the file a second time. The
        // result of fclose matters because buffered bytes may reach the disk only here.
        std::FILE* f = file_.release();
        if (std::fclose(f) != 0) archiveRaise(archiveFormat("Unable to write the backup file %1.", path_));
    }

private:
    void pump(const char* data, size_t size, int flush)
    {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z_.avail_in = static_cast<uInt>(size);
        for (;;) {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            const int rc = deflate(&z_, flush);
            // Z_BUF_ERROR is let through, since in zlib it only says that this call could make no
            // progress.
            if (rc == Z_STREAM_ERROR) archiveRaise("The compression failed.");
            const size_t produced = out_.size() - z_.avail_out;
            if (produced && std::fwrite(out_.data(), 1, produced, file_.get()) != produced)
                archiveRaise(archiveFormat("Unable to write the backup file %1.", path_));
            // When finishing, only Z_STREAM_END shows that the whole stream is out. Otherwise a
            // full output buffer may mean that more output is waiting, so the loop ends only when
            // the input is used up and the buffer still has room.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (z_.avail_out != 0 && z_.avail_in == 0)) break;
        }
    }

    std::string path_;
    ArchiveFile file_;
    z_stream z_{};
    bool open_ = false;
    std::vector<Bytef> out_;
};

// One volume being read: the inflate stream of a file.
class ArchiveVolumeReader {
public:
    explicit ArchiveVolumeReader(const std::string& path) : path_(path), in_(1 << 16)
    {
        file_.reset(std::fopen(path.c_str(), "rb"));
        if (!file_) archiveRaise(archiveFormat("Unable to find the backup file %1.", path));
        if (inflateInit(&z_) != Z_OK) archiveRaise("The expansion could not be started.");
        open_ = true;
    }
    ~ArchiveVolumeReader()
    {
        if (open_) inflateEnd(&z_);
    }
    ArchiveVolumeReader(const ArchiveVolumeReader&) = delete;
    ArchiveVolumeReader& operator=(const ArchiveVolumeReader&) = delete;

    // Up to `size` bytes; fewer only at the end of the stream.
    size_t read(char* target, size_t size)
    {
        z_.next_out = reinterpret_cast<Bytef*>(target);
        z_.avail_out = static_cast<uInt>(size);
        // Unused input stays in in_ between calls, so the next read continues where this one
        // stopped. Once ended_ is set, further reads return 0.
        while (z_.avail_out > 0 && !ended_) {
            if (z_.avail_in == 0) {
                const size_t got = std::fread(in_.data(), 1, in_.size(), file_.get());
                // The file ran out before the stream's end mark: a truncated volume is an error
                // here, not a short read.
                if (got == 0) damaged();
                z_.next_in = in_.data();
                z_.avail_in = static_cast<uInt>(got);
            }
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                ended_ = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                damaged();
        }
        return size - z_.avail_out;
    }

private:
    [[noreturn]] void damaged() const
    {
        archiveRaise(archiveFormat("The backup file %1 is damaged or incomplete.", path_));
    }

    std::string path_;
    ArchiveFile file_;
    z_stream z_{};
    bool open_ = false;
    bool ended_ = false;
    std::vector<Bytef> in_;
};

}  // namespace

std::string ArchiveHeaderRecord(const std::string& fileName, std::int64_t size, int volume)
{
    // For "a.fbk" with 5000 bytes in volume 1 the text takes 5 + 1 + 4 + 1 + 1 = 12 bytes, and 88
    // zero bytes follow.
    return archiveRecord(fileName + ArchiveFieldSeparator + std::to_string(size) + ArchiveFieldSeparator +
                         std::to_string(volume));
}

std::string ArchiveFooterRecord(const std::string& fileName, int nextVolume)
{
    return archiveRecord(fileName + ArchiveFieldSeparator + std::to_string(nextVolume));
}

namespace {
std::vector<std::string> archiveFields(const std::string& record)
{
    std::string text;
    for (char c : record)
        if (c != '\0') text += c;
    // Starting with one part makes n separators give n + 1 parts, empty ones included. A file name
    // that itself contains the separator gives too many parts, and the parsers refuse the record.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ArchiveFieldSeparator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool archiveNumber(const std::string& text, std::int64_t& value)
{
    // Eighteen digits reach at most 999999999999999999, which fits into 64 bits, so the loop
    // cannot overflow. Signs and blanks are refused as well; on failure the value may hold a
    // partial number.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}
}  // namespace

bool ParseArchiveHeader(const std::string& record, TQorArchiveHeader& header)
{
    const std::vector<std::string> parts = archiveFields(record);
    std::int64_t size = 0, volume = 0;
    if (parts.size() != 3 || !archiveNumber(parts[1], size) || !archiveNumber(parts[2], volume)) return false;
    if (size >= ArchiveMaxSourceSize || volume < 1 || volume > 1000000) return false;
    // Filled in only after every check has passed, so a refused record leaves the caller's header
    // as it was.
    header.FileName = parts[0];
    header.Size = size;
    header.Volume = static_cast<int>(volume);
    return true;
}

bool ParseArchiveFooter(const std::string& record, int& nextVolume)
{
    const std::vector<std::string> parts = archiveFields(record);
    std::int64_t volume = 0;
    // A footer names the following volume, so its range is the header's range of 1 to 1000000
    // moved up by one.
    if (parts.size() != 2 || !archiveNumber(parts[1], volume) || volume < 2 || volume > 1000001) return false;
    nextVolume = static_cast<int>(volume);
    return true;
}

std::string ArchiveSafeFileName(const std::string& headerFileName)
{
    // Both separators count on every platform, so an archive can be expanded on a system other
    // than the one that wrote it: "C:\data\a.fbk" gives "a.fbk", and a name ending in a separator
    // gives an empty string.
    const size_t cut = headerFileName.find_last_of("\\/");
    std::string name = cut == std::string::npos ? headerFileName : headerFileName.substr(cut + 1);
    if (name == "." || name == "..") return {};
    return name;
}

std::string ArchiveFileNameOf(const std::string& name)
{
    return fs::path(name).replace_extension(".bck").string();
}

bool WriteArchiveVolumes(const std::string& sourceName, const std::string& archiveName, const TQorArchiveHooks& hooks)
{
    const std::string archive = ArchiveFileNameOf(archiveName);
    const std::string folder = archiveParentFolder(archive);
    std::error_code ec;
    const std::uintmax_t sourceSize = fs::file_size(sourceName, ec);
    ArchiveFile source(ec ? nullptr : std::fopen(sourceName.c_str(), "rb"));
    if (!source) archiveRaise(archiveFormat("Unable to read the file %1.", sourceName));
    if (sourceSize >= static_cast<std::uintmax_t>(ArchiveMaxSourceSize))
        archiveRaise(archiveFormat("The file %1 is too large for a backup archive (2 GB or more).", sourceName));
    const auto size = static_cast<std::int64_t>(sourceSize);

    // The records hold the full path when it fits; a reader uses only its
    // last component, so a long path is cut to that rather than losing the
    // size and volume number at the record's end.
    std::string recordName = sourceName;
    // A record without a zero byte is full or cut, so the name does not fit; exactly 100 bytes are
    // refused too. The highest volume number is used so that later headers fit as well: with a
    // size of 5000 the other fields take 1 + 4 + 1 + 7 = 13 bytes, which leaves at most 86 for the
    // name.
    if (ArchiveHeaderRecord(recordName, size, 1000000).find('\0') == std::string::npos)
        recordName = fs::path(sourceName).filename().string();
    if (ArchiveHeaderRecord(recordName, size, 1000000).find('\0') == std::string::npos)
        archiveRaise(archiveFormat("The file name %1 is too long for a backup archive.", sourceName));

    int volume = 1;
    auto writer = std::make_unique<ArchiveVolumeWriter>(archive);
    writer->write(ArchiveHeaderRecord(recordName, size, volume).data(), ArchiveRecordSize);
    std::vector<char> block(ArchiveBlockSize);
    std::int64_t remaining = size;
    // An empty source skips the loop and gives one volume with just a header and a footer.
    while (remaining > 0) {
        const size_t want = static_cast<size_t>(std::min<std::int64_t>(remaining, ArchiveBlockSize));
        if (std::fread(block.data(), 1, want, source.get()) != want)
            archiveRaise(archiveFormat("Unable to read the file %1.", sourceName));
        const std::uintmax_t free = archiveFreeSpace(hooks, folder);
        // At 16384 + 200 = 16584 free bytes or fewer the volume is closed before this block goes
        // in. The block is already in memory and becomes the first data of the next volume.
        if (free <= static_cast<std::uintmax_t>(ArchiveBlockSize) + 200) {
            ++volume;
            // The number was raised first: volume 1 ends with a footer naming 2, and the next
            // header says 2 as well. ExpandArchive matches the volumes by this.
            writer->write(ArchiveFooterRecord(recordName, volume).data(), ArchiveRecordSize);
            // The file has to be complete and closed before the user is asked to change the
            // medium.
            writer->finish();
            writer.reset();
            bool go = false;
            while (!go) {
                if (!archiveAsk(hooks, ArchiveDiskFullMessage)) {
                    fs::remove(archive, ec);
                    return false;
                }
                // A confirmation alone is not enough: the question is repeated until more than
                // 10000 bytes are free.
                go = archiveFreeSpace(hooks, folder) > 10000;
            }
            writer = std::make_unique<ArchiveVolumeWriter>(archive);
            writer->write(ArchiveHeaderRecord(recordName, size, volume).data(), ArchiveRecordSize);
        }
        writer->write(block.data(), want);
        remaining -= static_cast<std::int64_t>(want);
    }
    writer->write(ArchiveFooterRecord(recordName, volume + 1).data(), ArchiveRecordSize);
    writer->finish();
    return true;
}

std::string ExpandArchive(const std::string& archiveName, const std::string& targetFolder,
                          const TQorArchiveHooks& hooks)
{
    std::string archive;
    for (char c : archiveName)
        if (c != '"') archive += c;
    // This lambda and the next one throw instead of returning, so the code after a call can rely
    // on the check before it.
    const auto notArchive = [&] { archiveRaise(archiveFormat("The file %1 is not a backup archive.", archive)); };
    const auto sizeMismatch = [&] {
        archiveRaise(
            archiveFormat("The backup file %1 is damaged: its data does not match the size it states.", archive));
    };

    auto reader = std::make_unique<ArchiveVolumeReader>(archive);
    std::string record(ArchiveRecordSize, '\0');
    TQorArchiveHeader header;
    if (reader->read(record.data(), record.size()) != record.size() || !ParseArchiveHeader(record, header))
        notArchive();
    if (header.Volume != 1)
        archiveRaise(archiveFormat("The file %1 is not the first disk of a backup archive.", archive));
    const std::string fileName = ArchiveSafeFileName(header.FileName);
    if (fileName.empty()) notArchive();
    std::string folder = targetFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string target = folder + fileName;
    const std::string part = target + ".part";

    // Written beside the target and put in its place only when complete.
    struct PartFile {
        std::string path;
        ArchiveFile file;
        ~PartFile()
        {
            // Closed before it is deleted, because some platforms refuse to remove an open file.
            file.reset();
            std::error_code ec;
            if (!path.empty()) fs::remove(path, ec);
        }
    } out{part, ArchiveFile(std::fopen(part.c_str(), "wb"))};
    if (!out.file) archiveRaise(archiveFormat("Unable to create the file %1.", target));

    const std::int64_t size = header.Size;
    std::int64_t written = 0;
    std::vector<char> buffer(ArchiveBlockSize + ArchiveRecordSize);
    for (;;) {
        // The volume's last 100 bytes are its footer: keep them back.
        size_t held = 0;
        // With 20000 data bytes in the volume, the first read fills 16484 bytes, of which 16384
        // are written and 100 held. The second asks for 16384, gets 3616, writes 3616 and again
        // holds 100, now the footer. The short read ends the loop.
        for (;;) {
            const size_t want = buffer.size() - held;
            const size_t got = reader->read(buffer.data() + held, want);
            held += got;
            if (held > static_cast<size_t>(ArchiveRecordSize)) {
                const size_t data = held - ArchiveRecordSize;
                // Tested before writing, so the part file cannot grow beyond the size the header
                // states.
                if (written + static_cast<std::int64_t>(data) > size) sizeMismatch();
                if (std::fwrite(buffer.data(), 1, data, out.file.get()) != data)
                    archiveRaise(archiveFormat("Unable to write the file %1.", target));
                written += static_cast<std::int64_t>(data);
                // The ranges overlap when fewer than 100 bytes were written; a forward copy
                // towards the start of the buffer handles that correctly.
                std::copy(buffer.begin() + data, buffer.begin() + held, buffer.begin());
                held = ArchiveRecordSize;
            }
            if (got < want) break;
        }
        int next = 0;
        if (held != static_cast<size_t>(ArchiveRecordSize) ||
            !ParseArchiveFooter(std::string(buffer.data(), ArchiveRecordSize), next))
            notArchive();
        // Only the byte count ends the chain; the number in the last footer is not used.
        if (written == size) break;

        // The data goes on in the volume the footer names.
        reader.reset();
        const std::string question = archiveFormat(ArchiveInsertDiskMessage, std::to_string(next));
        for (;;) {
            if (!archiveAsk(hooks, question)) archiveRaise(ArchiveRestoreNotCompletedMessage);
            std::error_code ec;
            // A missing file means that the medium is not there yet, so the question is asked
            // again. A volume with the wrong number leads back to it too.
            if (!fs::is_regular_file(archive, ec)) continue;
            reader = std::make_unique<ArchiveVolumeReader>(archive);
            TQorArchiveHeader more;
            if (reader->read(record.data(), record.size()) == record.size() && ParseArchiveHeader(record, more) &&
                more.Volume == next) {
                // The expected number with another size or file name belongs to a different
                // archive, and that ends the restore instead of asking again.
                if (more.Size != size || ArchiveSafeFileName(more.FileName) != fileName) notArchive();
                break;
            }
            reader.reset();
        }
    }
    // Closed before the rename, and checked because the last buffered bytes may fail only now. On
    // a failure the PartFile destructor still deletes the part file.
    if (std::fclose(out.file.release()) != 0) archiveRaise(archiveFormat("Unable to write the file %1.", target));
    std::error_code ec;
    fs::rename(part, target, ec);
    if (ec) archiveRaise(archiveFormat("Unable to create the file %1.", target));
    // The part file has become the target, so the destructor must have nothing left to delete.
    out.path.clear();
    return target;
}
