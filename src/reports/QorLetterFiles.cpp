/*
 * Converts letters between a QTextDocument and a small part of RTF, and reads and writes them as
 * files. Writing goes block by block, with each formatted run in a group of its own, so its
 * formats end at the closing brace. Reading is one pass over the bytes: a stack holds the
 * character formats of the open groups, and text gathers in a buffer that is flushed before a
 * format, group or paragraph changes. Alignment and bullets are kept outside the stack, so a
 * closing brace does not restore them. Fonts, sizes and colours are not read back.
 */
#include "QorLetterFiles.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "QorAnsi.h"
#include "QorExceptions.h"

namespace qor::reports {

namespace {

std::string letterFilesEscape(const QString& text)
{
    std::string out;
    for (const QChar ch : text) {
        // Tabs and the editor's line breaks inside a paragraph are control words.
        if (ch == QLatin1Char('\t')) {
            out += "\\tab ";
            continue;
        }
        if (ch == QChar::LineSeparator || ch == QLatin1Char('\n')) {
            out += "\\line ";
            continue;
        }
        const std::string ansi = qor::qStringToAnsi(QString(ch));
        if (ansi.size() != 1) {
            // Not in the letter's code page: the UTF-16 unit as a signed
            // number, then the stand-in older readers print. A character
            // beyond 16 bits goes as its two units.
            out += "\\u" + std::to_string(static_cast<int16_t>(ch.unicode())) + "?";
            continue;
        }
        const char c = ansi[0];
        // Unsigned, so that the byte 0xE9 counts as 233 and prints as \'e9; as a signed char it
        // would be negative.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += std::string("\\") + c;
        } else if (b >= 128 || b < 32) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// One copy per open group: an opening brace duplicates the top of the stack, a closing one drops
// it.
struct LetterFilesCharState {
    bool bold = false, italic = false, underline = false, strike = false;
    // How many stand-ins follow each \uN (\ucN); kept per group like the
    // formats, but no format: \plain leaves it.
    int standIns = 1;
};

// The position past the `count` stand-ins that begin at `at`, right after a
// \uN: each is a character, a \'hh escape or another control word; line
// ends are no text, and a brace ends the stand-ins early.
size_t letterFilesPastStandIns(const std::string& rtf, size_t at, int count)
{
    while (count > 0 && at < rtf.size()) {
        const char c = rtf[at];
        if (c == '{' || c == '}') break;
        if (c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        --count;
        if (c != '\\' || at + 1 >= rtf.size()) {
            ++at;
        } else if (rtf[at + 1] == '\'') {
            // An escape cut off at the end of the text must not lead past it.
            at = std::min(at + 4, rtf.size());
        } else if (!std::isalpha(static_cast<unsigned char>(rtf[at + 1]))) {
            at += 2;
        } else {
            ++at;
            while (at < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[at]))) ++at;
            while (at < rtf.size() && (rtf[at] == '-' || std::isdigit(static_cast<unsigned char>(rtf[at])))) ++at;
            // One space after a control word belongs to the word and is not text.
            if (at < rtf.size() && rtf[at] == ' ') ++at;
        }
    }
    return at;
}

}  // namespace

// Swaps the extension for ".rtf". A dot counts only after the last slash: "letters/a.rtm" becomes
// "letters/a.rtf", but "v1.2/letter" has its dot in the folder and becomes "v1.2/letter.rtf".
std::string LetterFileName(const std::string& templatePath)
{
    const auto slash = templatePath.find_last_of("/\\");
    const auto dot = templatePath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return templatePath + ".rtf";
    return templatePath.substr(0, dot) + ".rtf";
}

std::string LetterToRtf(const QTextDocument& document)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\r\n";
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // RTF carries paragraph formats over to the next paragraph, so they are reset at the start
        // of each block.
        out += "\\pard";
        const Qt::Alignment align = block.blockFormat().alignment();
        out += (align & Qt::AlignHCenter) ? "\\qc" : (align & Qt::AlignRight) ? "\\qr" : "\\ql";
        // LetterFromRtf knows a bullet by the exact first characters of this group, so the two
        // must change together. The group has to follow \pard, which switches the bullet off when
        // read.
        if (block.textList()) out += "{\\*\\pn\\pnlvlblt\\pnf0\\pnindent360{\\pntxtb\\'95}}\\fi-360\\li360";
        out += "\\f0\\fs20 ";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            std::string codes;
            if (f.fontWeight() >= QFont::Bold) codes += "\\b";
            if (f.fontItalic()) codes += "\\i";
            if (f.fontUnderline()) codes += "\\ul";
            if (f.fontStrikeOut()) codes += "\\strike";
            const std::string text = letterFilesEscape(fragment.text());
            // The space ends the last control word and is dropped on reading: a bold Hi is written
            // as "{\b Hi}".
            out += codes.empty() ? text : "{" + codes + " " + text + "}";
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

void LetterFromRtf(const std::string& rtf, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    // The bottom entry stays for good, so that surplus closing braces cannot empty the stack.
    std::vector<LetterFilesCharState> stack{{}};
    std::vector<int> skipAt;  // depths of ignored destinations
    Qt::Alignment align = Qt::AlignLeft;
    bool bullet = false, firstBlock = true, blockOpen = false;
    QTextList* list = nullptr;
    // The text read since the last format change. Bytes are read one by one
    // in the letter's code page, so that a 0x1A byte of the file stays that
    // character and never begins a marker of the program's 8-bit text.
    QString pending;
    const auto addByte = [&pending](char byte) { pending += qor::ansiToQString(std::string_view(&byte, 1)); };

    // Reads the top of the stack when called, which is why pending text must be flushed before
    // that state changes.
    auto charFormat = [&] {
        QTextCharFormat f;
        const LetterFilesCharState& s = stack.back();
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        return f;
    };
    // Blocks are opened late, when text or the paragraph's end arrives, so that alignment and
    // bullet are known by then. The cleared document already has one block, so the first paragraph
    // formats that one, and a final \par leaves no empty paragraph behind.
    auto openBlock = [&] {
        if (blockOpen) return;
        QTextBlockFormat bf;
        bf.setAlignment(align);
        if (firstBlock)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf);
        firstBlock = false;
        // Bullet paragraphs in a row join one list; a paragraph without a bullet ends it.
        if (bullet) {
            if (list)
                list->add(cursor.block());
            else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                list = cursor.createList(lf);
            }
        } else {
            list = nullptr;
        }
        blockOpen = true;
    };
    auto flush = [&] {
        if (pending.isEmpty()) return;
        openBlock();
        cursor.insertText(pending, charFormat());
        pending.clear();
    };
    const auto skipping = [&] { return !skipAt.empty(); };
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            flush();
            ++depth;
            stack.push_back(stack.back());
            // This only looks ahead at the group's first control word; the main loop still reads
            // the same characters afterwards.
            if (i + 2 < rtf.size() && rtf[i + 1] == '\\') {
                size_t j = i + 2;
                std::string word;
                if (rtf[j] == '*') word = "*";
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
                if (word == "*") {
                    // {\*\pn ...}: a bullet paragraph; other starred groups are skipped.
                    if (rtf.compare(i + 1, 12, "\\*\\pn\\pnlvlb") == 0) bullet = true;
                    skipAt.push_back(depth);
                } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
                           word == "pict" || word == "pntext") {
                    skipAt.push_back(depth);
                }
            }
        } else if (c == '}') {
            flush();
            // Compared before the depth goes down. In "{\rtf1{\fonttbl{\f0 X;}}" the font table
            // starts at depth 2, so the brace closing depth 3 does not end the skipping.
            if (!skipAt.empty() && skipAt.back() == depth) skipAt.pop_back();
            if (stack.size() > 1) stack.pop_back();
            --depth;
        } else if (c == '\\') {
            if (i + 1 >= rtf.size()) break;
            const char n = rtf[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                if (!skipping()) pending += QLatin1Char(n);
                ++i;
                continue;
            }
            // The position moves on even inside a skipped group, so that the two hex digits are
            // not taken for text.
            if (n == '\'') {
                if (!skipping() && i + 3 < rtf.size())
                    addByte(static_cast<char>(std::strtol(rtf.substr(i + 2, 2).c_str(), nullptr, 16)));
                i += 3;
                continue;
            }
            size_t j = i + 1;
            std::string word;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
            std::string number;
            while (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j]))))
                number += rtf[j++];
            if (j < rtf.size() && rtf[j] == ' ') ++j;
            // One less than the next position, because the loop adds one.
            i = j - 1;
            if (skipping()) continue;
            // A word without a number switches on, as in \b; \b0 switches off.
            const bool on = number != "0";
            LetterFilesCharState& s = stack.back();
            // The text gathered so far belongs to the old format.
            if (word == "b" || word == "i" || word == "ul" || word == "strike" || word == "ulnone" || word == "plain")
                flush();
            if (word == "b")
                s.bold = on;
            else if (word == "i")
                s.italic = on;
            else if (word == "ul")
                s.underline = on;
            else if (word == "ulnone")
                s.underline = false;
            else if (word == "strike")
                s.strike = on;
            else if (word == "plain")
                s = LetterFilesCharState{.standIns = s.standIns};
            else if (word == "uc" && !number.empty())
                s.standIns = static_cast<int>(std::clamp(std::strtol(number.c_str(), nullptr, 10), 0L, 0xFFFFL));
            else if (word == "pard") {
                // Text still pending needs the old alignment and bullet, so it goes out before the
                // reset.
                flush();
                align = Qt::AlignLeft;
                bullet = false;
            } else if (word == "ql")
                align = Qt::AlignLeft;
            else if (word == "qr")
                align = Qt::AlignRight;
            else if (word == "qc")
                align = Qt::AlignHCenter;
            else if (word == "par") {
                // The block is opened even without text, so that empty paragraphs survive:
                // "a\par\par b" gives a, an empty paragraph and b.
                flush();
                openBlock();
                blockOpen = false;
            } else if (word == "line")
                pending += QChar::LineSeparator;  // a line break inside the paragraph
            else if (word == "tab")
                pending += QLatin1Char('\t');
            else if (word == "u" && !number.empty()) {
                // A UTF-16 unit (the two of a character beyond 16 bits come
                // one after the other), then the stand-ins older readers
                // print, which we skip.
                pending += QChar(static_cast<char16_t>(std::strtol(number.c_str(), nullptr, 10)));
                i = letterFilesPastStandIns(rtf, i + 1, s.standIns) - 1;
            }
        } else if (c != '\r' && c != '\n' && !skipping() && depth > 0) {
            // Raw line ends are no text, and neither are bytes outside the outermost group.
            addByte(c);
        }
    }
    // Keeps the last text when the input breaks off before a closing brace.
    flush();
}

// The file is opened before the document is touched, so a failure to open leaves the old content
// in place.
void ReadLetterFile(const std::string& fileName, QTextDocument& document)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + fileName + "\". No such file or directory");
    std::ostringstream text;
    text << in.rdbuf();
    LetterFromRtf(text.str(), document);
}

void WriteLetterFile(const std::string& fileName, const QTextDocument& document)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw qor::EInOutError("Cannot create file \"" + fileName + "\"");
    out << LetterToRtf(document);
    // Flushing here brings out a failed write, such as on a full disk, which the stream's
    // destructor would swallow.
    if (!out.flush()) throw qor::EInOutError("Cannot write file \"" + fileName + "\"");
}

}  // namespace qor::reports
