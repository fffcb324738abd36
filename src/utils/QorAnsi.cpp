/*
 * Translates between Windows-1252 bytes and Qt's UTF-16 text, carrying characters the code page
 * lacks as seven-byte markers. ansiToQString and qStringToAnsi are the two directions and share
 * the table for 0x80 to 0x9F, one by index and the other by search. The functions that list
 * markers or spell them out both walk the text through ansiEachMarker, which hands them the
 * position, the code point and whether the marker was whole.
 */
#include "QorAnsi.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kAnsiHighCharacters[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr size_t kMarkerDigits = qor::kAnsiMarkerSize - 1;
constexpr char32_t kReplacementCharacter = 0xFFFD;

void ansiAppendMarker(std::string& out, char32_t code)
{
    // Room for six digits and the terminating null that snprintf writes; only the digits are
    // appended.
    char digits[kMarkerDigits + 1];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(code));
    out += qor::kAnsiMarker;
    out.append(digits, kMarkerDigits);
}

// Each marker of the text (a piece of one as U+FFFD), with where it ends.
template <class Visit>
void ansiEachMarker(std::string_view text, Visit visit)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != qor::kAnsiMarker) continue;
        char32_t code = kReplacementCharacter;
        const bool whole = qor::ReadAnsiMarker(text.substr(i), code);
        visit(i, whole ? code : kReplacementCharacter, whole);
        // The loop's own increment makes the seventh step. After a broken marker only the 0x1A
        // byte is passed, and what follows counts as ordinary text.
        if (whole) i += qor::kAnsiMarkerSize - 1;
    }
}

}  // namespace

namespace qor {

QString ansiToQString(std::string_view text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t code = 0;
        if (b == static_cast<unsigned char>(kAnsiMarker) && ReadAnsiMarker(text.substr(i), code)) {
            out += codePointToQString(code);
            i += kAnsiMarkerSize - 1;
            continue;
        }
        // Bytes with no Windows-1252 character, such as 0x81, map to the same number, so
        // qStringToAnsi gives them back unchanged.
        out += (b >= 0x80 && b <= 0x9F) ? QChar(kAnsiHighCharacters[b - 0x80]) : QChar(static_cast<char16_t>(b));
    }
    return out;
}

QString codePointToQString(char32_t code)
{
    if (!QChar::requiresSurrogates(code)) return QString(QChar(static_cast<char16_t>(code)));
    const QChar pair[] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
    return QString(pair, 2);
}

std::string qStringToAnsi(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // U+0080 to U+009F are held back, because those bytes can mean other characters: byte 0x80
        // is the euro sign, so U+0080, which is not in the table, becomes a marker.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        const auto* hit = std::find(std::begin(kAnsiHighCharacters), std::end(kAnsiHighCharacters), u);
        if (hit != std::end(kAnsiHighCharacters)) {
            out += static_cast<char>(0x80 + (hit - std::begin(kAnsiHighCharacters)));
            continue;
        }
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Both halves make one marker: D83D DE00 becomes 01F600, and the extra step skips the
            // low half.
            code = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // ReadAnsiMarker rejects surrogate codes, so a lone half is written as U+FFFD to stay
            // readable.
            code = kReplacementCharacter;
        }
        ansiAppendMarker(out, code);
    }
    return out;
}

bool holdsAnsiMarker(std::string_view text)
{
    return text.find(kAnsiMarker) != std::string_view::npos;
}

std::string ansiMarkedCharacters(std::string_view text)
{
    std::vector<char32_t> seen;
    std::string out;
    ansiEachMarker(text, [&](size_t, char32_t code, bool) {
        if (std::find(seen.begin(), seen.end(), code) != seen.end()) return;
        seen.push_back(code);
        if (!out.empty()) out += ' ';
        ansiAppendMarker(out, code);
    });
    return out;
}

std::string ansiMarkersAsCodePoints(std::string_view text)
{
    if (!holdsAnsiMarker(text)) return std::string(text);
    std::string out;
    size_t from = 0;
    ansiEachMarker(text, [&](size_t at, char32_t code, bool whole) {
        // Copies the plain text since the last marker; from is then moved past this one, so "a",
        // the marker for 000141 and "b" give "aU+0141b".
        out.append(text.substr(from, at - from));
        if (whole) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            out += name;
            from = at + kAnsiMarkerSize;
        } else {
            out += '?';
            // Only the lead byte is replaced, so the digits left of a cut marker stay in the text.
            from = at + 1;
        }
    });
    out.append(text.substr(from));
    return out;
}

}  // namespace qor
