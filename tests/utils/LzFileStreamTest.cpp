// The LZ file stream over SZDD-compressed and plain files, and the copy that
// expands them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

#include "QorFileUtils.h"
#include "QorLzFileStream.h"
#include "TestSupport.h"

namespace {

// A small greedy SZDD compressor that keeps the same 4096-byte window as the
// reader, so that the fixtures use literals, references into the initial
// blanks and overlapping references.
std::string szdd(const std::string& data, uint32_t declaredLength)
{
    // An explicit length of 8 fixes how many signature bytes are taken. With the two bytes that
    // follow and the four length bytes, the header is 14 bytes, and the first flag byte comes
    // right after it.
    std::string out("SZDD\x88\xF0\x27\x33", 8);
    out += 'A';
    out += '_';
    // The length goes out lowest byte first, so 12 becomes 0C 00 00 00. It is the declared length,
    // not the size of data, so a caller can make a file that promises more than it holds.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((declaredLength >> (8 * i)) & 0xFF);

    // Window content and start position must match what the reader assumes: all blanks, first
    // write at 4096 - 16 = 0xFF0. With another start, every stored position would point at the
    // wrong bytes.
    unsigned char window[4096];
    std::fill(std::begin(window), std::end(window), ' ');
    unsigned w = 4096 - 16;
    size_t i = 0;
    while (i < data.size()) {
        // The flag byte comes before its eight items but is known only after them, so a
        // placeholder is written and patched through its index. A pointer would not survive out
        // growing.
        const size_t flagAt = out.size();
        out += '\0';
        unsigned char flags = 0;
        for (int item = 0; item < 8 && i < data.size(); ++item) {
            int bestLen = 0;
            unsigned bestPos = 0;
            // Tries every window position and keeps the first of the longest matches, because only
            // a strictly longer one replaces it. This is slow, but the fixtures are small.
            for (unsigned p = 0; p < 4096; ++p) {
                int k = 0;
                while (k < 18 && i + k < data.size()) {
                    const unsigned src = (p + k) & 0xFFF;
                    // d is how far src lies past the write position. If d < k, this same reference
                    // will already have written that byte, so it is taken from data[i + d]. With w
                    // = 0xFF3, p = 0xFF0 and k = 3, src is 0xFF3 and d is 0, so the match runs on
                    // into its own output.
                    const unsigned d = (src - w) & 0xFFF;
                    const unsigned char c =
                        d < static_cast<unsigned>(k) ? static_cast<unsigned char>(data[i + d]) : window[src];
                    if (c != static_cast<unsigned char>(data[i + k])) break;
                    ++k;
                }
                if (k > bestLen) {
                    bestLen = k;
                    bestPos = p;
                }
            }
            // A reference takes two bytes and stores its length as length - 3 in four bits, so it
            // can cover 3 to 18 bytes. That is also why the search stops at 18; shorter matches go
            // out as literals.
            if (bestLen >= 3) {
                out += static_cast<char>(bestPos & 0xFF);
                // The low nibble holds length - 3 and the high nibble holds bits 8 to 11 of the
                // position. Position 0xFF0 with length 6 gives the bytes F0 F3.
                out += static_cast<char>(((bestPos >> 4) & 0xF0) | (bestLen - 3));
            } else {
                bestLen = 1;
                // A set bit marks a literal and a clear bit a reference, with the lowest bit for
                // the first item. Three literals followed by references give 0x07.
                flags |= static_cast<unsigned char>(1u << item);
                out += data[i];
            }
            // Literals and references alike enter the window, as they do when the file is
            // expanded. w itself is never reduced; masking on use is enough because it is
            // unsigned.
            for (int k = 0; k < bestLen; ++k) window[w++ & 0xFFF] = static_cast<unsigned char>(data[i + k]);
            i += static_cast<size_t>(bestLen);
        }
        out[flagAt] = static_cast<char>(flags);
    }
    return out;
}

std::string szdd(const std::string& data)
{
    return szdd(data, static_cast<uint32_t>(data.size()));
}

std::string readAll(TQorLzFileStream& s)
{
    std::string out;
    char buf[100];
    // The buffer is much smaller than kSample, so reading it takes many calls and references cross
    // the boundaries between them. A result of 0 ends the loop.
    for (int n; (n = s.Read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
}

std::string lzMessage(auto&& call)
{
    // Only the LZ error type is turned into text. Another exception type escapes and fails the
    // calling test, so a message match also proves the type.
    try {
        call();
    } catch (const EQorLzFileStreamError& e) {
        return e.message();
    }
    return "no error";
}

// The leading blanks can match the initial window, the repeated lines give long references, and
// the 40 x's give overlapping ones. The result is 19 + 120 * 24 + 43 = 2942 bytes; its last three,
// "end", are what the seek test looks for.
const std::string kSample = [] {
    std::string s = "    indented line\r\n";
    for (int i = 0; i < 120; ++i) s += "RECEIPT " + std::to_string(i % 7) + " AMOUNT 12.50\r\n";
    s += std::string(40, 'x') + "end";
    return s;
}();

}  // namespace

// Checks the reader against bytes that do not come from szdd(), so a mistake shared by both cannot
// hide. Flag 0x07 marks three literals and then two references: F0 F3 copies 6 bytes, 00 00 copies
// 3 blanks from position 0, and 3 + 6 + 3 is the declared 12.
TEST(LzFileStream, ExpandsHandMadeSzddFile)
{
    qortest::TempDir dir;
    // Literals A, B, C; a reference to window position 0xFF0 (where the
    // first byte went) of length 6 that overlaps its own output; then a
    // reference into the initial blanks.
    const std::string file = std::string("SZDD\x88\xF0\x27\x33", 8) + "A_" + std::string("\x0C\x00\x00\x00", 4) +
                             std::string(
                                 "\x07"
                                 "ABC"
                                 "\xF0\xF3"
                                 "\x00\x00",
                                 8);
    qortest::writeFile(dir.file("h.tx_"), file);
    TQorLzFileStream s(dir.file("h.tx_"));
    EXPECT_EQ(s.Size(), 12);
    EXPECT_EQ(readAll(s), "ABCABCABC   ");
}

TEST(LzFileStream, ReadsCompressedContentAndSeeks)
{
    qortest::TempDir dir;
    const std::string packed = szdd(kSample);
    ASSERT_LT(packed.size(), kSample.size() / 2);  // the fixture really uses references
    qortest::writeFile(dir.file("data.as_"), packed);

    TQorLzFileStream s(dir.file("data.as_"));
    EXPECT_EQ(s.Size(), static_cast<int64_t>(kSample.size()));
    EXPECT_EQ(readAll(s), kSample);
    EXPECT_EQ(s.Read(nullptr, 0), 0);

    // Backwards (expansion starts again) and forwards.
    EXPECT_EQ(s.Seek(5, TQorLzFileStream::SeekOrigin::Beginning), 5);
    char buf[8];
    ASSERT_EQ(s.Read(buf, 8), 8);
    EXPECT_EQ(std::string(buf, 8), kSample.substr(5, 8));
    // The eight bytes just read moved the position from 5 to 13, so 100 further is 113.
    EXPECT_EQ(s.Seek(100, TQorLzFileStream::SeekOrigin::Current), 113);
    ASSERT_EQ(s.Read(buf, 8), 8);
    EXPECT_EQ(std::string(buf, 8), kSample.substr(113, 8));
    EXPECT_EQ(s.Seek(-3, TQorLzFileStream::SeekOrigin::End), static_cast<int64_t>(kSample.size()) - 3);
    // Only three bytes are left, so a request for eight returns 3 rather than failing.
    EXPECT_EQ(s.Read(buf, 8), 3);
    EXPECT_EQ(std::string(buf, 3), "end");

    // Positions beyond either end are refused, not clamped, and so is a negative read count.
    EXPECT_EQ(lzMessage([&] { s.Seek(1, TQorLzFileStream::SeekOrigin::End); }),
              "Input parameter out of acceptable range. (-7)");
    EXPECT_EQ(lzMessage([&] { s.Seek(-1, TQorLzFileStream::SeekOrigin::Beginning); }),
              "Input parameter out of acceptable range. (-7)");
    EXPECT_EQ(lzMessage([&] { s.Read(buf, -1); }), "Input parameter out of acceptable range. (-7)");
}

TEST(LzFileStream, PassesPlainFilesThroughUnchanged)
{
    qortest::TempDir dir;
    // The signature cut to 7 bytes, and the full one with a single byte after it, are both too
    // short to be a whole header, so they count as plain content. The literal is split before "A"
    // because \x33A would be read as one hex escape. Explicit lengths keep the leading zero byte
    // of the last case.
    const std::string cases[] = {"", "plain text\r\n", std::string("SZDD\x88\xF0\x27", 7),
                                 std::string("SZDD\x88\xF0\x27\x33"
                                             "A",
                                             9),
                                 std::string("\0\x01\xFF", 3)};
    for (const auto& content : cases) {
        qortest::writeFile(dir.file("p.txt"), content);
        TQorLzFileStream s(dir.file("p.txt"));
        EXPECT_EQ(s.Size(), static_cast<int64_t>(content.size()));
        EXPECT_EQ(readAll(s), content);
    }
}

TEST(LzFileStream, ReportsFailures)
{
    qortest::TempDir dir;
    try {
        TQorLzFileStream s(dir.file("missing.tx_"));
        FAIL();
    } catch (const qor::Exception& e) {
        EXPECT_EQ(e.message(), "Unable to find \"" + dir.file("missing.tx_") + "\"");
    }
    EXPECT_THROW(TQorLzFileStream s(dir.path().string()), qor::Exception);

    std::string unknown = szdd("abc");
    // Index 8 is the byte right after the signature, which names the compression method. An
    // unknown value is refused when the file is opened, not on the first read.
    unknown[8] = 'B';
    qortest::writeFile(dir.file("u.tx_"), unknown);
    EXPECT_EQ(lzMessage([&] { TQorLzFileStream s(dir.file("u.tx_")); }), "Compression algorithm not recognized. (-8)");

    // Declared longer than the data holds: corrupt, not a shorter file.
    qortest::writeFile(dir.file("t.tx_"), szdd("abcdef", 50));
    // Opening succeeds because the header is well formed; the shortage, 6 bytes against a declared
    // 50, only shows while reading.
    TQorLzFileStream t(dir.file("t.tx_"));
    EXPECT_EQ(lzMessage([&] { readAll(t); }), "Corrupt compressed file format. (-3)");

    qortest::writeFile(dir.file("w.txt"), "x");
    TQorLzFileStream w(dir.file("w.txt"));
    try {
        w.Write("y", 1);
        FAIL();
    } catch (const qor::EStreamError& e) {
        EXPECT_EQ(e.message(), "TQorLzFileStream is read-only.");
    }

    // A pipe is not read (it would wait for a writer for ever).
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(lzMessage([&] { TQorLzFileStream s(dir.file("pipe")); }), "Invalid input handle. (-1)");
}

TEST(LzFileStream, GarbageNeverCrashesOrHangs)
{
    qortest::TempDir dir;
    // A fixed seed makes mt19937 give the same files on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(42);
    for (int round = 0; round < 80; ++round) {
        std::string body(rng() % 64, '\0');
        for (auto& c : body) c = static_cast<char>(rng());
        // Compressing an empty text yields just the header, here declaring 0 to 299 bytes, and up
        // to 63 random bytes follow. The stream is opened outside the try block, since a valid
        // header must open whatever comes after it.
        qortest::writeFile(dir.file("g.tx_"), szdd("", rng() % 300) + body);
        TQorLzFileStream s(dir.file("g.tx_"));
        try {
            const std::string out = readAll(s);
            // There are two permitted outcomes: exactly the declared number of bytes, or the
            // corrupt-file error. A silently short result fails here.
            EXPECT_EQ(static_cast<int64_t>(out.size()), s.Size());
        } catch (const EQorLzFileStreamError& e) {
            EXPECT_EQ(e.message(), "Corrupt compressed file format. (-3)");
        }
    }
}

TEST(CheckLzResult, MapsCodesToMessages)
{
    // Zero and positive values are results, not errors. Negative codes without a text of their
    // own, such as -9, fall back to LZERROR with the number.
    EXPECT_NO_THROW(CheckLzResult(0));
    EXPECT_NO_THROW(CheckLzResult(12345));
    const std::pair<int, const char*> cases[] = {
        {-1, "Invalid input handle. (-1)"},
        {-2, "Invalid output handle. (-2)"},
        {-3, "Corrupt compressed file format. (-3)"},
        {-4, "Out of space for output file. (-4)"},
        {-5, "Insufficient memory for LZFile struct. (-5)"},
        {-6, "Bad global handle. (-6)"},
        {-7, "Input parameter out of acceptable range. (-7)"},
        {-8, "Compression algorithm not recognized. (-8)"},
        {-9, "LZERROR(-9)"},
        {-1000, "LZERROR(-1000)"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(lzMessage([&] { CheckLzResult(code); }), text);
    EXPECT_THROW(CheckLzResult(-3), qor::EInOutError);
}

TEST(CopyLzExpanded, ExpandsCopiesAndReplaces)
{
    qortest::TempDir dir;
    qortest::writeFile(dir.file("c.as_"), szdd(kSample));
    qortest::writeFile(dir.file("out.asc"), "old content that is longer than nothing");
    CopyLzExpanded(dir.file("c.as_"), dir.file("out.asc"), true);
    EXPECT_EQ(qortest::readFile(dir.file("out.asc")), kSample);

    qortest::writeFile(dir.file("plain.asc"), "as it is");
    CopyLzExpanded(dir.file("plain.asc"), dir.file("copy.asc"), false);
    EXPECT_EQ(qortest::readFile(dir.file("copy.asc")), "as it is");

    try {
        CopyLzExpanded(dir.file("none.as_"), dir.file("x.asc"), true);
        FAIL();
    } catch (const qor::Exception& e) {
        EXPECT_EQ(e.message(), "Unable to find \"" + dir.file("none.as_") + "\"");
    }
    // A missing source is noticed before the destination is created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.asc")));

    // A destination that cannot be deleted (even by root).
    try {
        CopyLzExpanded(dir.file("plain.asc"), "/proc/self/status", true);
        FAIL();
    } catch (const qor::EInOutError& e) {
        EXPECT_EQ(e.message(), "Could not delete existing /proc/self/status");
    }

    // A corrupt source leaves no half-written destination behind.
    qortest::writeFile(dir.file("bad.as_"), szdd(kSample, static_cast<uint32_t>(kSample.size() + 10)));
    // The declared length is 10 more than the data gives, so the error comes only after the whole
    // sample could be expanded. By then output may have been written, and it must be gone again.
    EXPECT_THROW(CopyLzExpanded(dir.file("bad.as_"), dir.file("bad.asc"), true), EQorLzFileStreamError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.asc")));
}
