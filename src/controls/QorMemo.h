#pragma once
// A memo that can limit its number of lines and the length of each line
// (0: no limit), and its whole text (MaxLength, 0: none). A keystroke that
// would break a limit is refused with a beep and never reaches the text;
// every other key is handled as by the plain text edit. Word wrap is off
// unless switched on.
#include <QPlainTextEdit>
#include <functional>

class TQorMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TQorMemo(QWidget* parent = nullptr);

    int MaxNbrofLines() const { return maxLines_; }
    void SetMaxNbrofLines(int value) { maxLines_ = value; }
    int MaxLineLength() const { return maxLineLength_; }
    void SetMaxLineLength(int value) { maxLineLength_ = value; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value) { maxLength_ = value; }
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool value);

    // Escape typed (the key then goes on as usual).
    std::function<void()> OnEscape;
    // Enter refused on the last allowed line.
    std::function<void()> OnLastLineEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // True when the key is refused (the beep given).
    bool refuseKey(QKeyEvent* event);
    int lineLength(int line) const;

    int maxLines_ = 0;
    int maxLineLength_ = 0;
    int maxLength_ = 0;
};
