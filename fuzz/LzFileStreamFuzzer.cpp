// Feeds arbitrary bytes, as a file, to the compressed-file reader: a file
// either reads whole or fails with the reader's own error, and what it reads
// is the same whether read in one pass, after a seek, or through the copy
// that expands it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "QorFileUtils.h"
#include "QorLzFileStream.h"

namespace {

using fuzzscratch::require;

const fuzzscratch::Folder& scratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

// Reads to the end in pieces of the given size.
std::string readRest(TQorLzFileStream& stream, int piece)
{
    std::string out;
    std::string buffer(static_cast<size_t>(piece), '\0');
    for (;;) {
        const int n = stream.Read(buffer.data(), piece);
        require(n >= 0 && n <= piece);
        if (n == 0) break;
        out.append(buffer, 0, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string source = scratch().file("input.lz");
    static const std::string copy = scratch().file("expanded.bin");
    fuzzscratch::writeBytes(source, std::string_view(reinterpret_cast<const char*>(data), size));
    // The last byte also picks the piece size of the reads (1 to 256).
    const int piece = size > 0 ? data[size - 1] + 1 : 7;

    std::string content;
    bool whole = false;
    try {
        TQorLzFileStream stream(source);
        const int64_t declared = stream.Size();
        require(declared >= 0);
        require(stream.Position() == 0);
        content = readRest(stream, piece);
        whole = true;
        require(static_cast<int64_t>(content.size()) == declared);
        require(stream.Position() == declared);

        // Backwards and forwards again: the same bytes from the middle on.
        const int64_t middle = declared / 2;
        require(stream.Seek(middle, TQorLzFileStream::SeekOrigin::Beginning) == middle);
        require(readRest(stream, 4096) == content.substr(static_cast<size_t>(middle)));
        require(stream.Seek(-declared, TQorLzFileStream::SeekOrigin::End) == 0);
        require(readRest(stream, 1 + piece / 2) == content);
        // Positions outside the content are refused by the reader's error.
        try {
            stream.Seek(-1, TQorLzFileStream::SeekOrigin::Beginning);
            require(false);
        } catch (const EQorLzFileStreamError&) {
        }
    } catch (const EQorLzFileStreamError&) {
        require(!whole);
    }

    // The copy expands the same bytes, or fails and leaves no file behind.
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    try {
        CopyLzExpanded(source, copy, true);
        require(whole);
        require(fuzzscratch::readBytes(copy) == content);
    } catch (const EQorLzFileStreamError&) {
        require(!whole);
        require(!std::filesystem::exists(copy, ec));
    }
    return 0;
}
