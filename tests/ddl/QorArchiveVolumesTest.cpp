// The ".bck" archive: exact volume format, byte-identical round trips over
// one and several volumes, cancelled medium changes, and archives whose
// header or data cannot be trusted.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "QorArchiveVolumes.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using qortest::readFile;
using qortest::TempDir;
using qortest::writeFile;

namespace {

// The generator is seeded from the size, so the same size gives the same bytes in every run.
// Compressible data repeats a 21-character text; the other kind is pseudo-random and hardly
// shrinks under deflate.
std::string archiveTestBytes(size_t size, bool compressible)
{
    std::string s(size, '\0');
    std::mt19937 gen(static_cast<unsigned>(size) + 7);
    for (size_t i = 0; i < size; ++i)
        s[i] = compressible ? "ACCOUNT 10-4410 FUND "[i % 21] : static_cast<char>(gen() & 0xFF);
    return s;
}

// Unpacks one complete zlib stream. The whole input is handed over at once and the output is
// collected in pieces of 64 KiB until inflate reports something other than Z_OK. A cut stream ends
// the loop too, with an error code that fails the expectation after it.
std::string archiveTestInflate(const std::string& compressed)
{
    // Zeroed because inflateInit reads the allocator fields and the input fields before they are
    // set below.
    z_stream z{};
    inflateInit(&z);
    std::string out;
    std::vector<char> buf(1 << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf.data());
        z.avail_out = static_cast<uInt>(buf.size());
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so only the bytes written in this round are
        // appended.
        out.append(buf.data(), buf.size() - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    EXPECT_EQ(rc, Z_STREAM_END);
    return out;
}

// Packs bytes into one zlib stream at level 9, so that tests can build volumes by hand, including
// ones whose records contradict their data.
std::string archiveTestDeflate(const std::string& plain)
{
    // compressBound gives the worst-case size for the buffer; compress2 then overwrites size with
    // the real length, to which the string is cut.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              static_cast<uLong>(plain.size()), 9);
    out.resize(size);
    return out;
}

// A medium of `capacity` bytes mounted at the archive's folder: its free
// space shrinks by what the open volume holds, and "inserting another disk"
// moves the volume just written aside, as taking the disk out would.
struct ArchiveTestMedia {
    explicit ArchiveTestMedia(const TempDir& dir, std::uintmax_t capacity) : dir_(dir), capacity_(capacity) {}
    // Both hooks capture this object and share its block counter, so it must stay alive and in
    // place for as long as the writer may call them.
    TQorArchiveHooks writerHooks(const std::string& archive)
    {
        TQorArchiveHooks h;
        h.FreeSpace = [this, archive](const std::string&) -> std::uintmax_t {
            std::error_code ec;
            // The deflate stream holds back what it has not flushed: count
            // the data handed to it instead of the file's size.
            const std::uintmax_t used = fs::exists(archive, ec) ? blocksInVolume_ * ArchiveBlockSize : 0;
            // Each question is taken as one block about to be written. With a capacity of two
            // blocks plus 300 bytes and the archive in place, the third question on a disk is
            // answered with 300, too little for another block.
            ++blocksInVolume_;
            // The values are unsigned, so subtracting past the capacity would wrap to a huge free
            // space instead of 0.
            return used >= capacity_ ? 0 : capacity_ - used;
        };
        h.VolumeChange = [this, archive](const std::string& message) {
            questions.push_back(message);
            // cancelAt is the 1-based number of the disk change to refuse. At its default of 0 it
            // never matches, because the right side is at least 1.
            if (cancelAt == static_cast<int>(disks.size()) + 1) return false;
            // The volume is copied before the file is removed, and the counter restarts for the
            // empty disk.
            disks.push_back(readFile(archive));
            fs::remove(archive);
            blocksInVolume_ = 0;
            return true;
        };
        return h;
    }
    // Puts disk `index` (0-based) at the archive's path.
    void insert(const std::string& archive, size_t index) { writeFile(archive, disks.at(index)); }

    // Holds only volumes that a disk change moved aside. The last volume of an archive stays at
    // its path until a test adds it.
    std::vector<std::string> disks;
    std::vector<std::string> questions;
    int cancelAt = 0;

private:
    const TempDir& dir_;
    std::uintmax_t capacity_;
    std::uintmax_t blocksInVolume_ = 0;
};

}  // namespace

// Pins the plain layout byte by byte: a 100-byte header, the data unchanged, a 100-byte footer.
TEST(ArchiveVolumesFormat, OneVolumeHoldsHeaderDataAndFooterInOneLevelNineZlibStream)
{
    TempDir dir;
    const std::string source = dir.file("city.gdk");
    const std::string data = archiveTestBytes(40000, true);
    writeFile(source, data);
    ASSERT_TRUE(WriteArchiveVolumes(source, dir.file("city.txt")));
    const std::string compressed = readFile(dir.file("city.bck"));  // extension replaced
    ASSERT_GE(compressed.size(), 2u);
    // The first two bytes are the zlib stream header; 0x78 stands for deflate with a 32 KiB
    // window.
    EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(compressed[1]), 0xDA);  // maximum compression
    const std::string plain = archiveTestInflate(compressed);
    ASSERT_EQ(plain.size(), 100 + data.size() + 100);
    // Fields are separated by 0x7F and the record is filled with zero bytes. The literals are
    // split because a hex escape takes every hex digit after it, so "\x7F" directly followed by
    // 40000 would be read as one character. The full path is expected here, which requires a
    // temporary folder short enough for the record.
    std::string header = source +
                         "\x7F"
                         "40000\x7F"
                         "1";
    header.resize(100, '\0');
    // The footer names the number of the next volume, 2, even though no second volume follows.
    std::string footer = source +
                         "\x7F"
                         "2";
    footer.resize(100, '\0');
    EXPECT_EQ(plain.substr(0, 100), header);
    EXPECT_EQ(plain.substr(100, data.size()), data);
    EXPECT_EQ(plain.substr(100 + data.size()), footer);
}

TEST(ArchiveVolumesFormat, RecordsParseAndRefuseWhatIsNotTheirs)
{
    TQorArchiveHeader h;
    ASSERT_TRUE(ParseArchiveHeader(ArchiveHeaderRecord("C:\\data\\city.gdk", 123, 4), h));
    EXPECT_EQ(h.FileName, "C:\\data\\city.gdk");
    EXPECT_EQ(h.Size, 123);
    EXPECT_EQ(h.Volume, 4);
    int next = 0;
    ASSERT_TRUE(ParseArchiveFooter(ArchiveFooterRecord("city.gdk", 5), next));
    EXPECT_EQ(next, 5);
    // In turn: no separator, a size with a letter, volume 0, an empty size, a size above
    // 2147483647, and a full-length record without separators.
    for (const std::string& bad : {std::string("city.gdk"),
                                   std::string("a\x7F"
                                               "12x\x7F"
                                               "1"),
                                   std::string("a\x7F"
                                               "12\x7F"
                                               "0"),
                                   std::string("a\x7F\x7F"
                                               "1"),
                                   std::string("a\x7F"
                                               "3000000000\x7F"
                                               "1"),
                                   std::string(100, 'x')})
        EXPECT_FALSE(ParseArchiveHeader(bad, h)) << bad;

    // Both slash kinds separate folders whatever the platform, so "a/b\\c" gives "c". A last
    // component that is empty, "." or ".." gives an empty name, which callers must treat as
    // unusable.
    struct Case {
        const char* header;
        const char* safe;
    } cases[] = {{"C:\\data\\city.gdk", "city.gdk"},
                 {"/srv/fb/city.gdk", "city.gdk"},
                 {"..\\..\\etc\\passwd", "passwd"},
                 {"a/b\\c", "c"},
                 {"", ""},
                 {".", ""},
                 {"..", ""},
                 {"dir/..", ""},
                 {"dir\\", ""}};
    for (const Case& c : cases) EXPECT_EQ(ArchiveSafeFileName(c.header), c.safe) << c.header;
}

TEST(ArchiveVolumesRoundTrip, ByteIdenticalAroundBlockBoundaries)
{
    // Covers an empty file, a single byte, and sizes one below, at and one above 16384.
    for (size_t size : {size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(16385), size_t(100000)}) {
        for (bool compressible : {false, true}) {
            TempDir dir;
            const std::string data = archiveTestBytes(size, compressible);
            writeFile(dir.file("src.gdk"), data);
            ASSERT_TRUE(WriteArchiveVolumes(dir.file("src.gdk"), dir.file("a.bck")));
            fs::create_directory(dir.file("out"));
            const std::string restored = ExpandArchive(dir.file("a.bck"), dir.file("out"));
            // The restored name comes from the header, src.gdk, and not from the archive's own
            // name, a.bck.
            EXPECT_EQ(restored, dir.file("out") + "/src.gdk");
            EXPECT_EQ(readFile(restored), data) << size;
            // The ".part" file used while restoring must be gone once the restore has succeeded.
            EXPECT_FALSE(fs::exists(restored + ".part"));
        }
    }
}

TEST(ArchiveVolumesRoundTrip, SeveralVolumesOnMediaOfOneMountPoint)
{
    TempDir dir;
    const std::string data = archiveTestBytes(5 * ArchiveBlockSize + 777, false);
    writeFile(dir.file("src.gdk"), data);
    const std::string archive = dir.file("a.bck");
    // Room for two whole blocks a disk. Five blocks and 777 bytes therefore split into two blocks,
    // two blocks, and one block with the 777 bytes: three volumes and two disk changes.
    ArchiveTestMedia media(dir, 2 * ArchiveBlockSize + 300);
    ASSERT_TRUE(WriteArchiveVolumes(dir.file("src.gdk"), archive, media.writerHooks(archive)));
    // No disk change follows the last volume, so it is still at the archive's path and is
    // collected here.
    media.disks.push_back(readFile(archive));
    ASSERT_EQ(media.disks.size(), 3u);
    EXPECT_EQ(media.questions, std::vector<std::string>(2, ArchiveDiskFullMessage));
    // Every volume but the last holds whole blocks; the volumes number on.
    for (size_t i = 0; i < media.disks.size(); ++i) {
        const std::string plain = archiveTestInflate(media.disks[i]);
        TQorArchiveHeader h;
        ASSERT_TRUE(ParseArchiveHeader(plain.substr(0, 100), h));
        EXPECT_EQ(h.Volume, static_cast<int>(i + 1));
        EXPECT_EQ(h.Size, static_cast<std::int64_t>(data.size()));
        int next = 0;
        ASSERT_TRUE(ParseArchiveFooter(plain.substr(plain.size() - 100), next));
        // The last footer announces a next volume as well: the third one says 4. The footer alone
        // therefore does not mark the end; the total size in the header is needed for that.
        EXPECT_EQ(next, static_cast<int>(i + 2));
        if (i + 1 < media.disks.size()) {
            // The 200 bytes taken off are the header and footer records of 100 bytes each.
            EXPECT_EQ((plain.size() - 200) % ArchiveBlockSize, 0u);
        }
    }

    // Reading asks for each next disk; a wrong disk is asked for again.
    media.insert(archive, 0);
    std::vector<std::string> asked;
    // Zero-based disks for each request. Asked for disk 2, the hook first offers the third disk,
    // then the second; asked for disk 3, it offers the third.
    std::vector<size_t> order = {2, 1, 2};
    TQorArchiveHooks readHooks;
    readHooks.VolumeChange = [&](const std::string& message) {
        asked.push_back(message);
        // at() throws on a fourth request, so a reader that kept asking would fail the test
        // instead of looping forever.
        media.insert(archive, order.at(asked.size() - 1));
        return true;
    };
    const std::string restored = ExpandArchive(archive, dir.path().string(), readHooks);
    EXPECT_EQ(readFile(restored), data);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Please insert disk #2 to continue.", "Please insert disk #2 to continue.",
                                        "Please insert disk #3 to continue."}));
}

TEST(ArchiveVolumesCancel, CancelledDiskChangeLeavesNoArchiveAndNoRestoredFile)
{
    TempDir dir;
    const std::string data = archiveTestBytes(4 * ArchiveBlockSize, false);
    writeFile(dir.file("src.gdk"), data);
    const std::string archive = dir.file("a.bck");
    {
        // This media object lives in its own block so that the second write below starts with no
        // collected disks and a fresh counter.
        ArchiveTestMedia media(dir, 2 * ArchiveBlockSize + 300);
        media.cancelAt = 1;
        EXPECT_FALSE(WriteArchiveVolumes(dir.file("src.gdk"), archive, media.writerHooks(archive)));
        EXPECT_FALSE(fs::exists(archive));
        EXPECT_EQ(media.questions.size(), 1u);
    }
    // Four blocks at two a disk make two volumes. Putting disk 0 back means the restore has to ask
    // for the second one, which the hook then refuses.
    ArchiveTestMedia media(dir, 2 * ArchiveBlockSize + 300);
    ASSERT_TRUE(WriteArchiveVolumes(dir.file("src.gdk"), archive, media.writerHooks(archive)));
    media.insert(archive, 0);
    fs::create_directory(dir.file("out"));
    // A file of the same name already stands at the destination. Its content must survive, so the
    // restore may replace it only once all data has arrived.
    writeFile(dir.file("out/src.gdk"), "older backup");
    TQorArchiveHooks cancel;
    cancel.VolumeChange = [](const std::string&) { return false; };
    try {
        ExpandArchive(archive, dir.file("out"), cancel);
        FAIL() << "a cancelled restore must not succeed";
    } catch (const EQorArchiveError& e) {
        EXPECT_STREQ(e.what(), ArchiveRestoreNotCompletedMessage);
    }
    EXPECT_EQ(readFile(dir.file("out/src.gdk")), "older backup");
    EXPECT_FALSE(fs::exists(dir.file("out/src.gdk.part")));
}

TEST(ArchiveVolumesUntrusted, BadArchivesGetAClearMessageAndReplaceNothing)
{
    const std::string data(1000, 'd');
    // The data is 1000 bytes. A stated size of 999 is exceeded by one byte, while 1001 is combined
    // with a missing footer, so the stream ends in plain data that has no separators. Cutting the
    // compressed bytes to 40 leaves a stream without its end, and a bare header record is no zlib
    // stream at all.
    struct Case {
        const char* what;
        std::string content;  // compressed volume
        const char* message;
    } cases[] = {
        {"header not parsing", archiveTestDeflate(std::string(100, 'x') + data + ArchiveFooterRecord("x", 2)),
         "is not a backup archive"},
        {"traversal to an empty name",
         archiveTestDeflate(ArchiveHeaderRecord("dir/..", 1000, 1) + data + ArchiveFooterRecord("dir/..", 2)),
         "is not a backup archive"},
        {"more data than stated",
         archiveTestDeflate(ArchiveHeaderRecord("keep.gdk", 999, 1) + data + ArchiveFooterRecord("keep.gdk", 2)),
         "does not match the size"},
        {"less data than stated on the last disk", archiveTestDeflate(ArchiveHeaderRecord("keep.gdk", 1001, 1) + data),
         "is not a backup archive"},
        {"cut compressed file",
         archiveTestDeflate(ArchiveHeaderRecord("keep.gdk", 1000, 1) + data + ArchiveFooterRecord("keep.gdk", 2))
             .substr(0, 40),
         "is damaged or incomplete"},
        {"not compressed", ArchiveHeaderRecord("keep.gdk", 1000, 1), "is damaged or incomplete"},
        {"second disk first",
         archiveTestDeflate(ArchiveHeaderRecord("keep.gdk", 1000, 2) + data + ArchiveFooterRecord("keep.gdk", 3)),
         "is not the first disk"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("a.bck"), c.content);
        // Most of the archives name keep.gdk as their target, so this file shows whether a failed
        // restore touched existing data.
        writeFile(dir.file("keep.gdk"), "live");
        try {
            ExpandArchive(dir.file("a.bck"), dir.path().string());
            ADD_FAILURE() << c.what << ": expanded";
        } catch (const EQorArchiveError& e) {
            // Only a characteristic part of the text is compared, which leaves the rest of the
            // message free.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(readFile(dir.file("keep.gdk")), "live") << c.what;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
        // Exactly a.bck and keep.gdk may remain; a leftover ".part" file would make it three.
        EXPECT_EQ(left.size(), 2u) << c.what;
    }
}

// The stated size of 12 is the length of "backup bytes". The path mixes both slash kinds and
// climbs upwards, yet the file must land directly in the chosen folder.
TEST(ArchiveVolumesUntrusted, HeaderPathIsReducedToItsLastComponent)
{
    TempDir dir;
    const std::string data = "backup bytes";
    writeFile(dir.file("a.bck"), archiveTestDeflate(ArchiveHeaderRecord("..\\..\\etc/city.gdk", 12, 1) + data +
                                                    ArchiveFooterRecord("..\\..\\etc/city.gdk", 2)));
    fs::create_directory(dir.file("out"));
    // The archive path is passed in double quotes, which the function has to remove before opening
    // the file.
    EXPECT_EQ(ExpandArchive("\"" + dir.file("a.bck") + "\"", dir.file("out")), dir.file("out") + "/city.gdk");
    EXPECT_EQ(readFile(dir.file("out/city.gdk")), data);
}

TEST(ArchiveVolumesFormat, LongSourcePathKeepsSizeAndVolumeInTheRecord)
{
    TempDir dir;
    // The folder name alone has 90 characters, so the full path cannot fit in the 100-byte record
    // together with size and volume. The header then carries the bare file name instead of losing
    // the numbers behind it.
    const std::string folder = dir.file(std::string(90, 'f'));
    fs::create_directory(folder);
    writeFile(folder + "/city.gdk", "abc");
    ASSERT_TRUE(WriteArchiveVolumes(folder + "/city.gdk", dir.file("a.bck")));
    TQorArchiveHeader h;
    ASSERT_TRUE(ParseArchiveHeader(archiveTestInflate(readFile(dir.file("a.bck"))).substr(0, 100), h));
    EXPECT_EQ(h.FileName, "city.gdk");
    EXPECT_EQ(h.Size, 3);
}
