// Feeds arbitrary bytes to the reader of the letter kept beside a template
// (".rtf"), as the letter editor opens it. Whatever the file holds, the
// document read writes out as rich text that reads back as the same
// document: the same paragraphs with the same text (every character, those
// the letter's code page lacks included), alignment, bullets and character
// formats, and the same rich text once more.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzQt.h"
#include "FuzzScratch.h"
#include "QorExceptions.h"
#include "QorLetterFiles.h"

namespace {

using fuzzscratch::require;

const fuzzscratch::Folder& letterScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

// Every paragraph: alignment, bullet, then each fragment's formats and text,
// its UTF-16 units as they are (a lone surrogate included).
QString letterShape(const QTextDocument& document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment align = block.blockFormat().alignment();
        out += (align & Qt::AlignHCenter) ? "C" : (align & Qt::AlignRight) ? "R" : "L";
        out += block.textList() ? "*" : " ";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            out += "[";
            out += f.fontWeight() >= QFont::Bold ? "b" : "";
            out += f.fontItalic() ? "i" : "";
            out += f.fontUnderline() ? "u" : "";
            out += f.fontStrikeOut() ? "s" : "";
            out += "]" + it.fragment().text();
        }
        out += "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzqt::ensureApplication(letterScratch().file("cache/x"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = letterScratch().file("letter.rtf");
    static const std::string copy = letterScratch().file("copy.rtf");
    fuzzscratch::writeBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));
    QTextDocument read;
    qor::reports::ReadLetterFile(file, read);

    qor::reports::WriteLetterFile(copy, read);
    const std::string written = fuzzscratch::readBytes(copy);
    require(written == qor::reports::LetterToRtf(read));
    QTextDocument again;
    qor::reports::ReadLetterFile(copy, again);
    require(letterShape(again) == letterShape(read));
    require(qor::reports::LetterToRtf(again) == written);
    return 0;
}
