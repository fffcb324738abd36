// The memo's limits, driven by real keystrokes: a refused key beeps and
// leaves the text as it was, an allowed one types as the plain text edit
// does; both limits 0 refuse nothing.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <string>

#include "QorBeep.h"
#include "QorMemo.h"

namespace {

// Counts beeps through a hook instead of sounding them. googletest builds a new fixture for each
// test, so the count starts at 0 in each one, but it runs on across all keys within a test unless
// the test resets it.
class MemoKeys : public ::testing::Test {
protected:
    MemoKeys()
    {
        // The hook captures this fixture, so it must not outlive it. The previous hook returned
        // here is kept for the destructor to put back.
        savedBeep = qor::SetBeepHook([this] { ++beeps; });
    }
    ~MemoKeys() override { qor::SetBeepHook(savedBeep); }

    // The memo with the text and the caret on that line and column.
    void Prepare(TQorMemo& memo, const char* text, int line, int column)
    {
        // Replacing the text comes first, since it discards the old blocks and moves the caret.
        memo.setPlainText(QString::fromUtf8(text));
        QTextCursor cursor(memo.document()->findBlockByNumber(line));
        // Lines and columns count from 0. The column must not exceed the line's length, because
        // moving right past the end runs on into the next line.
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        // The cursor is a copy, so the memo's caret moves only when it is handed back.
        memo.setTextCursor(cursor);
    }

    int beeps = 0;
    std::function<void()> savedBeep;
};

TEST_F(MemoKeys, RefusedKeysBeepAndNeverReachTheText)
{
    struct Case {
        const char* what;
        int maxLines, maxLength;
        bool wrap;
        const char* text;
        int line, column;
        Qt::Key key;
        const char* expected;
        int expectedBeeps;
    };
    // The joins show the sums: "abc" and "def" would make 6 characters against a limit of 5 and
    // are refused, while "abc" and "d" make 4 and join.
    const Case cases[] = {
        {"typing on a full line", 0, 5, false, "abcde", 0, 5, Qt::Key_X, "abcde", 1},
        {"typing on a line with room", 0, 5, false, "abcd", 0, 4, Qt::Key_X, "abcdx", 0},
        {"typing over a selection of a full line", 0, 5, false, "abcde", 0, 5, Qt::Key_X, "abcdx", 0},
        {"punctuation is held to the limit too", 0, 5, false, "abcde", 0, 5, Qt::Key_NumberSign, "abcde", 1},
        {"backspace shortens a full line", 0, 5, false, "abcde", 0, 5, Qt::Key_Backspace, "abcd", 0},
        {"backspace joining lines too long", 0, 5, false, "abc\ndef", 1, 0, Qt::Key_Backspace, "abc\ndef", 1},
        {"backspace joining lines that fit", 0, 5, false, "abc\nd", 1, 0, Qt::Key_Backspace, "abcd", 0},
        {"delete joining lines too long", 3, 5, false, "abc\ndef", 0, 3, Qt::Key_Delete, "abc\ndef", 1},
        {"delete joining lines that fit", 3, 5, false, "ab\nde", 0, 2, Qt::Key_Delete, "abde", 0},
        {"enter on a full memo", 2, 0, false, "ab\ncd", 1, 1, Qt::Key_Return, "ab\ncd", 1},
        {"enter with a line to spare", 3, 0, false, "ab\ncd", 1, 1, Qt::Key_Return, "ab\nc\nd", 0},
        {"word wrap runs on into a new last line", 3, 5, true, "abcde", 0, 5, Qt::Key_X, "abcdex\n", 0},
        {"word wrap without a line to spare", 1, 5, true, "abcde", 0, 5, Qt::Key_X, "abcde", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQorMemo memo;
        memo.SetMaxNbrofLines(c.maxLines);
        memo.SetMaxLineLength(c.maxLength);
        memo.SetWordWrap(c.wrap);
        Prepare(memo, c.text, c.line, c.column);
        // A row asks for a selection by having that word in its description, so rewording it
        // changes the test. Here "e" is selected, and x replaces it without lengthening the line.
        if (std::string(c.what).find("selection") != std::string::npos) {
            QTextCursor cursor = memo.textCursor();
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
            memo.setTextCursor(cursor);
        }
        // The fixture is shared by all rows, so the count restarts to cover only this row's key.
        beeps = 0;
        QTest::keyClick(&memo, c.key);
        EXPECT_EQ(c.expected, memo.toPlainText().toStdString());
        EXPECT_EQ(c.expectedBeeps, beeps);
    }
}

TEST_F(MemoKeys, EnterAndDownStayWithinTheLines)
{
    TQorMemo memo;
    memo.SetMaxNbrofLines(3);
    int lastLineEnters = 0;
    memo.OnLastLineEnter = [&] { ++lastLineEnters; };
    // Enter on a full memo moves to the next line's start.
    Prepare(memo, "one\ntwo\nsix", 0, 2);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(1, memo.textCursor().blockNumber());
    EXPECT_EQ(0, memo.textCursor().positionInBlock());
    EXPECT_EQ(0, lastLineEnters);
    // On the last allowed line it tells the owner instead.
    Prepare(memo, "one\ntwo\nsix", 2, 1);
    QTest::keyClick(&memo, Qt::Key_Enter);
    EXPECT_EQ(1, lastLineEnters);
    EXPECT_EQ("one\ntwo\nsix", memo.toPlainText().toStdString());
    // Down is refused on the last allowed line, allowed above it.
    QTest::keyClick(&memo, Qt::Key_Down);
    // The count was never reset: two refused Enters and this refused Down make 3.
    EXPECT_EQ(3, beeps);
    Prepare(memo, "one\ntwo\nsix", 0, 0);
    QTest::keyClick(&memo, Qt::Key_Down);
    EXPECT_EQ(1, memo.textCursor().blockNumber());
    EXPECT_EQ(3, beeps);
}

TEST_F(MemoKeys, WithoutLimitsNothingIsRefused)
{
    TQorMemo memo;
    EXPECT_EQ(0, memo.MaxNbrofLines());
    EXPECT_EQ(0, memo.MaxLineLength());
    EXPECT_FALSE(memo.WordWrap());
    int escapes = 0;
    memo.OnEscape = [&] { ++escapes; };
    Prepare(memo, "a\nb", 1, 0);
    QTest::keyClicks(&memo, std::string(300, 'x').c_str());
    for (Qt::Key key :
         {Qt::Key_Return, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Escape})
        QTest::keyClick(&memo, key);
    EXPECT_EQ(0, beeps);
    EXPECT_EQ(1, escapes);
    // Two Returns make four lines of the two, and Backspace takes one back.
    EXPECT_EQ(3, memo.document()->blockCount());
    // A block's length includes its separator, hence the 1 taken off. The first Return moved the
    // "b" behind the caret down, leaving just the 300 letters.
    EXPECT_EQ(300, memo.document()->findBlockByNumber(1).length() - 1);
}

TEST_F(MemoKeys, TheWholeTextKeepsItsMaximumLengthWhenTypedAndPasted)
{
    // The paste handler is protected in the Qt base class. The using declaration makes it public,
    // so the test can paste without touching the clipboard.
    struct PastingMemo : TQorMemo {
        using TQorMemo::insertFromMimeData;
    } memo;
    memo.SetMaxLength(10);
    QTest::keyClicks(&memo, "abcdefghijkl");
    EXPECT_EQ("abcdefghij", memo.toPlainText().toStdString());
    // One beep each for "k" and "l", the letters beyond ten.
    EXPECT_EQ(2, beeps);
    memo.clear();
    memo.insertPlainText("abc");
    QMimeData data;
    data.setText("0123456789");
    memo.insertFromMimeData(&data);
    // A paste too long is cut to the room left, not refused whole: after "abc" seven of the ten
    // digits fit.
    EXPECT_EQ("abc0123456", memo.toPlainText().toStdString());
}

}  // namespace
