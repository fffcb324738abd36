#pragma once
// A read-only stream over a file that may be compressed in the "SZDD" format
// (LZSS with a 4096-byte window) that the earlier DOS product shipped its
// files in. A file that is not compressed reads as it is, so the data import
// can open every file the same way.
#include <cstdint>
#include <memory>
#include <string>

#include "QorExceptions.h"

class EQorLzFileStreamError : public qor::EInOutError {
public:
    using qor::EInOutError::EInOutError;
};

// Result codes of the LZ reader: 0 or more is a success, negative an error.
enum LzResultCode : int {
    LzBadInputHandle = -1,
    LzBadOutputHandle = -2,
    LzCorruptData = -3,
    LzOutOfSpace = -4,
    LzOutOfMemory = -5,
    LzBadGlobalHandle = -6,
    LzBadValue = -7,
    LzUnknownAlgorithm = -8,
};

// Raises EQorLzFileStreamError for a negative result code.
void CheckLzResult(long long code);

class TQorLzFileStream {
public:
    enum class SeekOrigin { Beginning, Current, End };

    // Raises "Unable to find \"<name>\"" for a missing file and
    // EQorLzFileStreamError when the file cannot be opened or its
    // compression is not recognised.
    explicit TQorLzFileStream(const std::string& fileName);
    ~TQorLzFileStream();
    TQorLzFileStream(const TQorLzFileStream&) = delete;
    TQorLzFileStream& operator=(const TQorLzFileStream&) = delete;

    // Expanded bytes; fewer than count only at the end of the content.
    int Read(void* buffer, int count);
    // Always raises EStreamError: the stream is read-only.
    [[noreturn]] int Write(const void* buffer, int count);
    // New position in the expanded content.
    int64_t Seek(int64_t offset, SeekOrigin origin);

    // The expanded size, found by seeking.
    int64_t Size();
    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t position) { Seek(position, SeekOrigin::Beginning); }

    const std::string& FileName() const { return fileName_; }

private:
    class LzFile;
    std::string fileName_;
    std::unique_ptr<LzFile> file_;
};
