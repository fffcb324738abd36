// The letter beside a template: the editor's rich text written and read
// back with its formats, read by an independent reader, and letters from
// other writers.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include "QorExceptions.h"
#include "QorLetterFiles.h"
#include "ReportFixture.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

std::vector<QTextFragment> letterTestFragments(const QTextBlock& block)
{
    std::vector<QTextFragment> out;
    for (auto it = block.begin(); !it.atEnd(); ++it) out.push_back(it.fragment());
    return out;
}

TEST(LetterFilesTest, LettersKeepTheEditorsFormatsAndReadInOtherReaders)
{
    QTextDocument letter;
    QTextCursor cursor(&letter);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("Dear ");
    cursor.insertText(QString::fromUtf8("O'Neil \xe2\x80\x93 caf\xc3\xa9"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    QTextCharFormat mixed;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontStrikeOut(true);
    cursor.insertText("{Paid} \\ 100%\tdue", mixed);
    cursor.insertText(QString(QChar::LineSeparator) + "next line", QTextCharFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.insertList(bullets);
    cursor.insertText("First point");
    cursor.insertBlock();
    cursor.insertText("Second point");
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText("Clerk");

    qortest::TempDir dir;
    const std::string file = LetterFileName(dir.file("Receipt.rtm"));
    EXPECT_EQ(file, dir.file("Receipt.rtf"));
    EXPECT_EQ(LetterFileName("/a.b/noext"), "/a.b/noext.rtf");
    WriteLetterFile(file, letter);
    QTextDocument back;
    ReadLetterFile(file, back);
    ASSERT_EQ(back.blockCount(), 5);
    EXPECT_EQ(back.toPlainText(), letter.toPlainText());

    const QTextBlock first = back.begin();
    ASSERT_EQ(letterTestFragments(first).size(), 2u);
    EXPECT_EQ(letterTestFragments(first)[1].charFormat().fontWeight(), QFont::Bold);
    const QTextBlock second = first.next();
    EXPECT_TRUE(second.blockFormat().alignment() & Qt::AlignHCenter);
    const QTextCharFormat f = letterTestFragments(second)[0].charFormat();
    EXPECT_TRUE(f.fontItalic() && f.fontUnderline() && f.fontStrikeOut());
    EXPECT_EQ(second.textList(), nullptr);
    const QTextBlock third = second.next();
    ASSERT_NE(third.textList(), nullptr);
    EXPECT_EQ(third.next().textList(), third.textList());  // one list of two points
    EXPECT_EQ(third.next().next().textList(), nullptr);
    EXPECT_TRUE(third.next().next().blockFormat().alignment() & Qt::AlignRight);

    // Written again it is the same file.
    WriteLetterFile(file, back);
    QTextDocument again;
    ReadLetterFile(file, again);
    EXPECT_EQ(LetterToRtf(again), LetterToRtf(letter));

    const std::string text = qortest::RunTool("unrtf", {"--text", file});
    EXPECT_NE(text.find("{Paid} \\ 100%"), std::string::npos) << text;
    EXPECT_NE(text.find("Second point"), std::string::npos) << text;
    EXPECT_THROW(ReadLetterFile(dir.file("none.rtf"), back), qor::EInOutError);
}

TEST(LetterFilesTest, ReadsLettersOfOtherWritersSkippingWhatTheEditorDoesNotOffer)
{
    // As a word processor writes it: tables of fonts and colours, a picture,
    // Unicode escapes with their stand-ins, bullets with their text group.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fnil\\fcharset2 "
        "Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Writer 6.1;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs22 Notice\\b0\\par\r\n"
        "\\pard Amount \\u8364?5 and \\u8220\\'93quoted\\u8221\\'94{\\pict\\wmetafile8 0102ff}\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 item\\par\r\n"
        "\\pard\\ulnone plain\\par\r\n}";
    QTextDocument doc;
    LetterFromRtf(rtf, doc);
    ASSERT_EQ(doc.blockCount(), 4);
    const QTextBlock first = doc.begin();
    EXPECT_EQ(first.text(), "Notice");
    EXPECT_TRUE(first.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(letterTestFragments(first)[0].charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(first.next().text(), QString::fromUtf8("Amount \xe2\x82\xac"
                                                     "5 and \xe2\x80\x9cquoted\xe2\x80\x9d"));
    EXPECT_EQ(first.next().next().text(), "item");
    EXPECT_NE(first.next().next().textList(), nullptr);
    EXPECT_EQ(first.next().next().next().text(), "plain");
    EXPECT_EQ(first.next().next().next().textList(), nullptr);
}

// What the letter's code page lacks is written as Unicode escapes ("\\uN?",
// a character beyond 16 bits as its two UTF-16 units) and read back as
// itself; a 0x1A byte of the file stays the character it is and never begins
// the program's own marker of such a character.
TEST(LetterFilesTest, EveryCharacterSurvivesWritingAndReadingAgain)
{
    struct Case {
        const char* what;
        std::string rtf;
        QString text;
        const char* written;  // in the written letter
    };
    const Case cases[] = {
        {"omega", "{\\rtf1 \\u937?}", QString::fromUtf8("\u03a9"), "\\u937?"},
        {"omega before six hex digits", "{\\rtf1 \\u937?0000e9 x}", QString::fromUtf8("\u03a90000e9 x"),
         "\\u937?0000e9 x"},
        {"a 0x1A byte before six hex digits", "{\\rtf1 \\'1a0000e9 x}", QChar(0x1A) + QString("0000e9 x"),
         "\\'1a0000e9 x"},
        {"a raw 0x1A byte before six hex digits",
         "{\\rtf1 \x1a"
         "000141}",
         QChar(0x1A) + QString("000141"), "\\'1a000141"},
        {"Polish", "{\\rtf1 \\u321?\\'f3d\\u378?}", QString::fromUtf8("\u0141\u00f3d\u017a"), "\\u321?\\'f3d\\u378?"},
        {"above the sixteen bits", "{\\rtf1 Clef \\u-10188?\\u-8930?}", QString::fromUtf8("Clef \U0001D11E"),
         "Clef \\u-10188?\\u-8930?"},
        {"the code page's own", "{\\rtf1 caf\\'e9 \\'80 \\u8364?}", QString::fromUtf8("caf\u00e9 \u20ac \u20ac"),
         "caf\\'e9 \\'80 \\'80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument read;
        LetterFromRtf(c.rtf, read);
        EXPECT_EQ(read.toPlainText().toStdString(), c.text.toStdString());
        const std::string written = LetterToRtf(read);
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        // Opened and closed twice: the text is still what it was.
        QTextDocument again, third;
        LetterFromRtf(written, again);
        EXPECT_EQ(again.toPlainText().toStdString(), c.text.toStdString());
        LetterFromRtf(LetterToRtf(again), third);
        EXPECT_EQ(third.toPlainText().toStdString(), c.text.toStdString());
    }
}

// After each \uN a writer puts as many stand-ins as its current \ucN says
// (1 unless it says otherwise, kept per group): a character or a \'hh
// escape each. The reader skips exactly those and keeps what follows.
TEST(LetterFilesTest, StandInsAreSkippedAsTheLettersUcCountSays)
{
    struct Case {
        const char* what;
        std::string rtf;
        QString text;
    };
    const Case cases[] = {
        {"no stand-ins", "{\\rtf1\\uc0 Caf\\u233 x \\u937 abc}", QString::fromUtf8("Caf\u00e9x \u03a9abc")},
        {"two escaped stand-ins", "{\\rtf1\\uc2 \\u20013\\'d6\\'d0 x}", QString::fromUtf8("\u4e2d x")},
        {"two plain stand-ins", "{\\rtf1\\uc2 \\u937??abc}", QString::fromUtf8("\u03a9abc")},
        {"one by default", "{\\rtf1 \\u937?abc}", QString::fromUtf8("\u03a9abc")},
        {"the count of the group ends with it", "{\\rtf1\\uc2 \\u937??{\\uc0 \\u937 a}\\u937??b}",
         QString::fromUtf8("\u03a9\u03a9a\u03a9b")},
        {"a group of its own keeps the outer count", "{\\rtf1 {\\uc3 \\u937???}\\u937?c}",
         QString::fromUtf8("\u03a9\u03a9c")},
        {"a group ends the stand-ins early", "{\\rtf1\\uc2 {\\u937?}d}", QString::fromUtf8("\u03a9d")},
        {"plain keeps the count", "{\\rtf1\\uc2\\plain \\u937??e}", QString::fromUtf8("\u03a9e")},
        {"line ends are no stand-ins", "{\\rtf1\\uc2 \\u937?\r\n?f}", QString::fromUtf8("\u03a9f")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument read;
        LetterFromRtf(c.rtf, read);
        EXPECT_EQ(read.toPlainText().toStdString(), c.text.toStdString());
    }
}

}  // namespace
