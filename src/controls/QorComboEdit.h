#pragma once
// The edit with a button at its right edge that drops down a popup window,
// on which the currency and calendar edits are built. The button, or the
// click key (Alt+Down), drops the popup down below the edit (above it when
// the screen's work area ends first); the popup closes with or without
// acceptance, and an accepted close-up puts the popup's value into the text.
#include <QFrame>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QToolButton;
class QorComboEdit;

// The drop-down of a QorComboEdit: a Qt popup that hands its value over as
// text. Clicking outside it closes it without acceptance.
class QorPopupWindow : public QFrame {
public:
    explicit QorPopupWindow(QWidget* parent = nullptr);

    // The value the close-up writes into the edit, and the edit's text given
    // to the popup before it shows (empty: no value).
    virtual QString PopupValue() const = 0;
    virtual void SetPopupValue(const QString& value) = 0;

    bool Showing() const { return isVisible(); }
    // Closes the popup; the edit takes the value when `accept` is set.
    void ClosePopup(bool accept);

    // Set by the edit that owns the popup.
    std::function<void(bool accept)> OnCloseUp;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool closing_ = false;
};

enum class TQorPopupAlign { epaRight, epaLeft };

// Where a popup of `popupSize` goes for an edit at `editRect` (screen
// coordinates) on a screen whose work area is `workArea`: below the edit,
// above it when the bottom would pass the work area; horizontally by the
// alignment, then kept inside the work area.
QPoint ComboEditPopupPosition(const QRect& editRect, const QSize& popupSize, const QRect& workArea,
                              TQorPopupAlign align);

class QorComboEdit : public QLineEdit {
public:
    explicit QorComboEdit(QWidget* parent = nullptr);

    // Width of the button; 0 hides it.
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    QToolButton* Button() const { return button_; }

    QorPopupWindow* Popup() const { return popup_; }
    TQorPopupAlign PopupAlign() const { return popupAlign_; }
    void SetPopupAlign(TQorPopupAlign align) { popupAlign_ = align; }

    // Drops the popup down, as the button and the click key do (they hand a
    // failure to the application's exception handler).
    virtual void DropDown();
    bool PopupVisible() const { return popup_ && popup_->Showing(); }

    std::function<void()> OnButtonClick;

protected:
    // Takes ownership of the popup (created by the family's constructor).
    void SetPopup(QorPopupWindow* popup);
    // The value given to the popup before it drops down; the text by default.
    virtual QString PopupValueFromText();
    // After the popup closed; the accepted value is already in the text.
    virtual void PopupCloseUp(bool accept);
    // The rectangle left of the button, inside the frame.
    QRect EditArea() const;

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeButton();

    QToolButton* button_ = nullptr;
    QorPopupWindow* popup_ = nullptr;
    int buttonWidth_ = 21;
    TQorPopupAlign popupAlign_ = TQorPopupAlign::epaRight;
};
