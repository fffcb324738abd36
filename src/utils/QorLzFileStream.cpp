/*
 * Offers a file as a read-only, seekable stream and expands it on the fly when it starts with the
 * SZDD signature. The stream methods hand their calls to LzFile, which reports failures as
 * negative codes, and CheckLzResult turns those into exceptions. A seek only records the wanted
 * position. The next read of a compressed file brings the decoder there, by expanding and
 * discarding bytes or by starting again when the position lies behind it.
 */
#include "QorLzFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr int kHeaderSize = 14;  // magic, method 'A', a character, 32-bit length
constexpr int kWindowSize = 4096;
// References in the compressed data are absolute window positions, so writing must start at
// exactly 4080 or they would fetch the wrong bytes.
constexpr int kWindowStart = kWindowSize - 16;

// True for anything but a directory, following symbolic links; open() then refuses whatever is not
// a regular file.
bool regularFileExists(const std::string& name)
{
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

// The reader behind the stream: either a plain file read as it is, or an
// SZDD file expanded on the fly. Seeking backwards in a compressed file
// starts the expansion again from the beginning.
class TQorLzFileStream::LzFile {
public:
    ~LzFile()
    {
        // Also closes the descriptor when open() fails after opening it, because the stream's
        // constructor already holds the object when it throws.
        if (fd_ >= 0) ::close(fd_);
    }

    // Returns 0 or a negative result code.
    int open(const std::string& name)
    {
        // Non-blocking so that a FIFO cannot hang the open; only regular
        // files are read.
        fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) return LzBadInputHandle;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return LzBadInputHandle;
        unsigned char header[kHeaderSize];
        const ssize_t n = readAt(0, header, kHeaderSize);
        if (n < 0) return LzBadInputHandle;
        // A short file or one without the signature is not compressed.
        if (n < kHeaderSize || std::memcmp(header, kSzddMagic, sizeof kSzddMagic) != 0) return 0;
        if (header[8] != 'A') return LzUnknownAlgorithm;
        compressed_ = true;
        // The length is stored low byte first: 00 10 00 00 means 4096. Widening before the shift
        // keeps a high last byte from making it negative.
        expandedSize_ = static_cast<int64_t>(header[10]) | (static_cast<int64_t>(header[11]) << 8) |
                        (static_cast<int64_t>(header[12]) << 16) | (static_cast<int64_t>(header[13]) << 24);
        restart();
        return 0;
    }

    // Count read, or a negative result code.
    long long read(unsigned char* buffer, int count)
    {
        if (count < 0) return LzBadValue;
        if (!compressed_) {
            const ssize_t n = readAt(position_, buffer, static_cast<size_t>(count));
            if (n < 0) return LzBadInputHandle;
            position_ += n;
            return n;
        }
        // The window holds only the last 4096 bytes, so the decoder cannot step back and expands
        // from the start again.
        if (position_ < produced_) restart();
        // Skipped bytes must still be expanded, because later references copy from the window they
        // fill.
        while (produced_ < position_) {
            unsigned char skipped;
            const int rc = expandByte(skipped);
            if (rc < 0) return rc;
        }
        int done = 0;
        // The declared size ends the content: input beyond it is ignored, and a read at the end
        // returns 0.
        while (done < count && produced_ < expandedSize_) {
            const int rc = expandByte(buffer[done]);
            if (rc < 0) return rc;
            ++done;
        }
        // Set only after success, so a failed read leaves the position where it was.
        position_ = produced_;
        return done;
    }

    // New position, or a negative result code.
    long long seek(int64_t offset, SeekOrigin origin)
    {
        int64_t base = 0;
        if (origin == SeekOrigin::Current) {
            base = position_;
        } else if (origin == SeekOrigin::End) {
            if (compressed_) {
                base = expandedSize_;
            } else {
                struct stat st {};
                if (::fstat(fd_, &st) != 0) return LzBadInputHandle;
                base = st.st_size;
            }
        }
        // Tested before adding, because signed overflow is undefined behaviour.
        if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base < INT64_MIN - offset))
            return compressed_ ? LzBadValue : LzBadInputHandle;
        const int64_t target = base + offset;
        // A plain file may be positioned past its end (reads then give 0);
        // the expanded content ends at its declared size.
        if (target < 0 || (compressed_ && target > expandedSize_)) return compressed_ ? LzBadValue : LzBadInputHandle;
        position_ = target;
        return target;
    }

private:
    ssize_t readAt(int64_t offset, void* buffer, size_t count)
    {
        for (;;) {
            // pread takes its own offset and leaves the descriptor's position alone, so position_
            // and inOffset_ are the only positions to keep. A call interrupted by a signal is
            // repeated.
            const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
            if (n >= 0 || errno != EINTR) return n;
        }
    }

    void restart()
    {
        // The window starts out as blanks, so a reference to a place not yet written yields
        // blanks.
        window_.fill(' ');
        windowPos_ = kWindowStart;
        flags_ = 0;
        refPos_ = 0;
        refLeft_ = 0;
        inOffset_ = kHeaderSize;
        inBuffer_.clear();
        inIndex_ = 0;
        produced_ = 0;
    }

    // 1 for a byte, 0 at the end of the compressed data, or a result code.
    int nextInput(unsigned char& byte)
    {
        if (inIndex_ >= inBuffer_.size()) {
            inBuffer_.resize(64 * 1024);
            const ssize_t n = readAt(inOffset_, inBuffer_.data(), inBuffer_.size());
            if (n < 0) return LzBadInputHandle;
            // Cut to what was read, so that bytes left over in the buffer are not taken for input.
            // At the end of the file it becomes empty and the next call tries to read again.
            inBuffer_.resize(static_cast<size_t>(n));
            inIndex_ = 0;
            inOffset_ += n;
            if (n == 0) return 0;
        }
        byte = inBuffer_[inIndex_++];
        return 1;
    }

    // Expands one byte. Compressed data that ends before the declared size
    // is reported as corrupt rather than passed on as a shorter file.
    int expandByte(unsigned char& out)
    {
        unsigned char b = 0;
        if (refLeft_ > 0) {
            b = window_[refPos_++ & (kWindowSize - 1)];
            --refLeft_;
        } else {
            // One flag byte covers eight items, lowest bit first. The ones set above it mark how
            // many are left: 0x05 is loaded as 0xFF05, and after eight shifts 0x00FF remains,
            // whose clear bit 8 calls for the next flag byte. The zero set by restart() does the
            // same for the first.
            if (!(flags_ & 0x100)) {
                unsigned char f;
                const int rc = nextInput(f);
                if (rc <= 0) return rc < 0 ? rc : LzCorruptData;
                flags_ = 0xFF00u | f;
            }
            // A set bit means one literal byte, a clear bit a two-byte reference into the window.
            if (flags_ & 1) {
                const int rc = nextInput(b);
                if (rc <= 0) return rc < 0 ? rc : LzCorruptData;
            } else {
                unsigned char b0;
                unsigned char b1;
                int rc = nextInput(b0);
                if (rc > 0) rc = nextInput(b1);
                if (rc <= 0) return rc < 0 ? rc : LzCorruptData;
                // The position has 12 bits, its upper four taken from the high half of b1; the low
                // half is the length less 3. Bytes F0 F2 give position 0xFF0 (4080), the first
                // byte expanded, and a length of 5.
                refPos_ = b0 | ((b1 & 0xF0u) << 4);
                refLeft_ = (b1 & 0x0F) + 3;
                b = window_[refPos_++ & (kWindowSize - 1)];
                --refLeft_;
            }
            // Shifted once per item: the remaining bytes of a reference come through the refLeft_
            // branch and use no flag.
            flags_ >>= 1;
        }
        // Copied bytes enter the window as well, so a reference may overlap its own output: one
        // that starts a single byte back repeats that byte. The positions count on freely and the
        // mask wraps them.
        window_[windowPos_++ & (kWindowSize - 1)] = b;
        out = b;
        ++produced_;
        return 1;
    }

    int fd_ = -1;
    bool compressed_ = false;
    int64_t position_ = 0;  // wanted position in the content

    // Expansion state of a compressed file.
    int64_t expandedSize_ = 0;
    // Bytes expanded since the last restart, which is also the content offset of the next byte
    // from expandByte.
    int64_t produced_ = 0;
    std::array<unsigned char, kWindowSize> window_{};
    unsigned windowPos_ = kWindowStart;
    unsigned flags_ = 0;
    unsigned refPos_ = 0;
    int refLeft_ = 0;
    // File offset of the next refill, just behind the input already buffered.
    int64_t inOffset_ = kHeaderSize;
    std::vector<unsigned char> inBuffer_;
    size_t inIndex_ = 0;
};

void CheckLzResult(long long code)
{
    if (code >= 0) return;
    const char* format = nullptr;
    switch (code) {
        case LzBadInputHandle:
            format = "Invalid input handle. (%d)";
            break;
        case LzBadOutputHandle:
            format = "Invalid output handle. (%d)";
            break;
        case LzCorruptData:
            format = "Corrupt compressed file format. (%d)";
            break;
        case LzOutOfSpace:
            format = "Out of space for output file. (%d)";
            break;
        case LzOutOfMemory:
            format = "Insufficient memory for LZFile struct. (%d)";
            break;
        case LzBadGlobalHandle:
            format = "Bad global handle. (%d)";
            break;
        case LzBadValue:
            format = "Input parameter out of acceptable range. (%d)";
            break;
        case LzUnknownAlgorithm:
            format = "Compression algorithm not recognized. (%d)";
            break;
        default:
            format = "LZERROR(%d)";
            break;
    }
    std::string message(format);
    // Each format above holds "%d", so find always succeeds; a new one needs it too.
    message.replace(message.find("%d"), 2, std::to_string(code));
    throw EQorLzFileStreamError(message);
}

TQorLzFileStream::TQorLzFileStream(const std::string& fileName) : fileName_(fileName)
{
    if (!regularFileExists(fileName)) throw qor::Exception("Unable to find \"" + fileName + "\"");
    file_ = std::make_unique<LzFile>();
    CheckLzResult(file_->open(fileName));
}

TQorLzFileStream::~TQorLzFileStream() = default;

int TQorLzFileStream::Read(void* buffer, int count)
{
    const long long n = file_->read(static_cast<unsigned char*>(buffer), count);
    CheckLzResult(n);
    return static_cast<int>(n);
}

int TQorLzFileStream::Write(const void*, int)
{
    throw qor::EStreamError("TQorLzFileStream is read-only.");
}

int64_t TQorLzFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    const long long position = file_->seek(offset, origin);
    CheckLzResult(position);
    return position;
}

int64_t TQorLzFileStream::Size()
{
    // Seeking expands nothing, so the size of a compressed file comes straight from its header.
    // The old position is put back afterwards.
    const int64_t kept = Seek(0, SeekOrigin::Current);
    const int64_t size = Seek(0, SeekOrigin::End);
    Seek(kept, SeekOrigin::Beginning);
    return size;
}
