#pragma once
// A button of a list-and-detail window's footer (New, Save, Print Receipt,
// ...): 64 pixels wide where the footer has the room, narrower where it has
// not, but never narrower than its caption. A fixed minimum width would let
// a narrow window squeeze a long caption ("Print Endorsement") until both of
// its ends are cut off.
#include <QToolButton>
#include <algorithm>

class TQorFooterButton : public QToolButton {
public:
    static constexpr int kPreferredWidth = 64;

    // A tool button keeps its width fixed; this one may give up what it has
    // beyond its caption.
    explicit TQorFooterButton(QWidget* parent = nullptr) : QToolButton(parent)
    {
        setSizePolicy(QSizePolicy::Maximum, sizePolicy().verticalPolicy());
    }

    QSize sizeHint() const override
    {
        QSize size = QToolButton::sizeHint();
        size.setWidth(std::max(size.width(), kPreferredWidth));
        return size;
    }
    // The caption follows the button's action, so its width is asked each
    // time rather than fixed once.
    QSize minimumSizeHint() const override { return QToolButton::sizeHint(); }
};
