/*
 * Gives a line edit a button that drops down a popup and takes its value back as text. SetPopup
 * wires the popup's OnCloseUp to the edit; DropDown hands the current text to the popup, then
 * sizes, places and shows it; ClosePopup or a plain hide reports back through OnCloseUp. The width
 * in buttonWidth_ also sets the text margin and decides whether Alt+Down works.
 */
#include "QorComboEdit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "QorApplicationExceptions.h"

QorPopupWindow::QorPopupWindow(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
}

// hide() on a visible popup runs hideEvent before it returns, so closing_ is set around it to keep
// that handler from reporting a second close-up with false. The flag is cleared before OnCloseUp,
// so a callback that shows the popup again can close it normally.
void QorPopupWindow::ClosePopup(bool accept)
{
    if (closing_) return;
    closing_ = true;
    hide();
    closing_ = false;
    if (OnCloseUp) OnCloseUp(accept);
}

void QorPopupWindow::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Hidden by a click outside or by Escape: a close-up without acceptance.
    if (!closing_ && OnCloseUp) OnCloseUp(false);
}

QPoint ComboEditPopupPosition(const QRect& editRect, const QSize& popupSize, const QRect& workArea,
                              TQorPopupAlign align)
{
    const QPoint p = editRect.topLeft();
    int y = p.y() + editRect.height();
    // QRect::bottom() is top + height - 1, so adding 1 gives the first row outside; a popup ending
    // exactly at the edge still fits.
    if (y + popupSize.height() > workArea.bottom() + 1) y = p.y() - popupSize.height();
    const int shifted = p.x() - (popupSize.width() - editRect.width());
    const int right = workArea.right() + 1;
    int x = 0;
    // Example for epaRight: an edit at x 100, 100 wide, with a popup 150 wide gives shifted = 100
    // - (150 - 100) = 50, so both right edges meet at 200. If 50 lay left of the work area, the
    // left edges would be aligned instead.
    if (align == TQorPopupAlign::epaRight)
        x = shifted < workArea.left() ? p.x() : shifted;
    else
        x = p.x() + popupSize.width() > right ? shifted : p.x();
    if (x < workArea.left())
        x = workArea.left();
    else if (x + popupSize.width() > right)
        x = right - popupSize.width();
    return {x, y};
}

QorComboEdit::QorComboEdit(QWidget* parent) : QLineEdit(parent)
{
    button_ = new QToolButton(this);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    button_->setArrowType(Qt::DownArrow);
    button_->setAutoRaise(true);
    QObject::connect(button_, &QToolButton::clicked, this, [this] {
        qor::CallGuarded([this] {
            if (OnButtonClick) OnButtonClick();
            DropDown();
        });
    });
    resize(100, sizeHint().height());
    placeButton();
}

void QorComboEdit::SetButtonWidth(int width)
{
    buttonWidth_ = width < 0 ? 0 : width;
    placeButton();
}

void QorComboEdit::SetPopup(QorPopupWindow* popup)
{
    popup_ = popup;
    // The one-argument setParent would reset the window flags and turn the popup into an embedded
    // child, so its flags are passed along.
    popup_->setParent(this, popup_->windowFlags());
    // The close-up runs from the popup's events: a failure (a text that is
    // no amount) goes to the application's handler.
    popup_->OnCloseUp = [this](bool accept) {
        qor::CallGuarded([this, accept] {
            if (accept) {
                setText(popup_->PopupValue());
                // setText clears the modified flag, so it is set afterwards.
                setModified(true);
            }
            PopupCloseUp(accept);
        });
    };
}

QString QorComboEdit::PopupValueFromText()
{
    return text();
}

void QorComboEdit::PopupCloseUp(bool) {}

void QorComboEdit::DropDown()
{
    if (!popup_ || popup_->Showing() || isReadOnly() || !isEnabled()) return;
    popup_->SetPopupValue(PopupValueFromText());
    const QRect editRect(mapToGlobal(QPoint(0, 0)), size());
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect workArea = where ? where->availableGeometry() : QRect(editRect.topLeft(), QSize(4096, 4096));
    // The position depends on the popup's size, so the size must be settled before the move.
    popup_->adjustSize();
    popup_->move(ComboEditPopupPosition(editRect, popup_->size(), workArea, popupAlign_));
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::PopupFocusReason);
    // An edit grid keeps its cells' hidden popups disabled.
    popup_->setEnabled(true);
    popup_->show();
    popup_->setFocus(Qt::PopupFocusReason);
}

QRect QorComboEdit::EditArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area.setRight(area.right() - buttonWidth_);
    return area;
}

void QorComboEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void QorComboEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) && buttonWidth_ > 0) {
        qor::CallGuarded([this] { DropDown(); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void QorComboEdit::placeButton()
{
    if (!button_) return;
    button_->setVisible(buttonWidth_ > 0);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    button_->setGeometry(width() - frame - buttonWidth_, frame, buttonWidth_, height() - 2 * frame);
    setTextMargins(0, 0, buttonWidth_, 0);
}
