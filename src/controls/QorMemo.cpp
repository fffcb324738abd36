/*
 * Screens each key before the plain text edit sees it: keyPressEvent asks refuseKey, and a refused
 * key ends in a beep. refuseKey is more than a test, since it may move the caret, call
 * OnLastLineEnter or append a line, so it must run just once per key press. Pasted text takes a
 * separate path through insertFromMimeData, which looks at the limit on the whole text.
 */
#include "QorMemo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "QorBeep.h"

TQorMemo::TQorMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
}

void TQorMemo::SetWordWrap(bool value)
{
    setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// A block's length counts its closing separator, so one is taken off: "abc" has block length 4 and
// line length 3. A line number outside the document gives 0.
int TQorMemo::lineLength(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.length() - 1 : 0;
}

namespace {

// Keys that type text: a printable character without Ctrl or Alt. Moving,
// deleting, copying and the other commands are never held to the line
// length.
bool qorMemoTypesText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // Backspace, Escape and Tab carry control characters as their text; these are not printable,
    // so such keys do not count as typing.
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool qorMemoIsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

bool TQorMemo::refuseKey(QKeyEvent* event)
{
    const QTextCursor cursor = textCursor();
    const int line = cursor.blockNumber();
    const bool atLineStart = cursor.positionInBlock() == 0;
    const bool atLineEnd = cursor.positionInBlock() == lineLength(line);
    const int lines = document()->blockCount();
    const int key = event->key();

    // Joining two lines must not make one that is too long: with a limit of 10, Backspace between
    // lines of 6 and 5 characters is refused.
    if (key == Qt::Key_Backspace && !cursor.hasSelection() && atLineStart && line > 0 && maxLineLength_ > 0)
        return lineLength(line) + lineLength(line - 1) > maxLineLength_;
    if (key == Qt::Key_Delete && !cursor.hasSelection() && atLineEnd && maxLines_ > 0 && maxLineLength_ > 0 &&
        line < maxLines_ && line + 1 < lines)
        return lineLength(line) + lineLength(line + 1) > maxLineLength_;
    if (qorMemoIsEnter(event)) {
        if (maxLines_ > 0 && lines >= maxLines_) {
            // Enter on a full memo moves on to the next line instead.
            if (line < maxLines_ - 1) {
                QTextCursor next = textCursor();
                next.movePosition(QTextCursor::NextBlock);
                setTextCursor(next);
            } else if (OnLastLineEnter) {
                OnLastLineEnter();
            }
            return true;
        }
        // characterCount includes the final paragraph separator, hence the minus one. Selected
        // text is left out because the new line replaces it.
        return maxLength_ > 0 && document()->characterCount() - 1 - cursor.selectedText().size() >= maxLength_;
    }
    if (key == Qt::Key_Down && maxLines_ > 0 && line >= maxLines_ - 1) return true;
    if (!qorMemoTypesText(event)) return false;
    if (maxLength_ > 0 && document()->characterCount() - 1 - cursor.selectedText().size() >= maxLength_) return true;
    if (maxLineLength_ > 0) {
        int used = lineLength(line);
        if (cursor.hasSelection()) used -= static_cast<int>(cursor.selectedText().size());
        if (used >= maxLineLength_) {
            if (!WordWrap() || lines >= maxLines_) return true;
            // Wrapped text may run on into a new last line; the caret stays.
            const int anchor = cursor.anchor(), position = cursor.position();
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.insertBlock();
            QTextCursor kept(document());
            // A caret standing at the end of the text would move along with the inserted block.
            // Setting the anchor first and then the position with KeepAnchor restores caret and
            // selection, direction included.
            kept.setPosition(anchor);
            kept.setPosition(position, QTextCursor::KeepAnchor);
            setTextCursor(kept);
        }
    }
    return false;
}

void TQorMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && OnEscape) OnEscape();
    if (refuseKey(event)) {
        qor::Beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TQorMemo::insertFromMimeData(const QMimeData* source)
{
    // A paste is cut to what the whole text may still take.
    if (maxLength_ > 0 && source && source->hasText()) {
        // The selection will be replaced, so it adds room: a limit of 10 with 8 characters
        // present, 3 of them selected, leaves 5.
        const int room =
            maxLength_ - (document()->characterCount() - 1) + static_cast<int>(textCursor().selectedText().size());
        QString text = source->text();
        if (text.size() > room) {
            text.truncate(room < 0 ? 0 : room);
            qor::Beep();
        }
        textCursor().insertText(text);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
