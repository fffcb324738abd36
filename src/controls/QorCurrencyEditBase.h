#pragma once
// What the three currency-edit families share: a right-aligned edit, 100
// pixels wide, with the popup calculator behind its button, a text that the
// close-up of the calculator reformats, and a disabled look that draws the
// text right-aligned at the family's own offset.
#include <QColor>

#include "QorComboEdit.h"

class QorPopupCalculator;

// How a disabled currency edit draws its text: taRight paints it itself at
// the family's offset, taLeft leaves it to the edit.
enum class TQORAlignment { taRight, taLeft };

class QorCurrencyEditBase : public QorComboEdit {
public:
    static constexpr int kButtonWidth = 21;

    bool ShowButton() const { return ButtonWidth() > 0; }
    void SetShowButton(bool show) { SetButtonWidth(show ? kButtonWidth : 0); }
    TQORAlignment DisableAlignment() const { return disableAlignment_; }
    void SetDisableAlignment(TQORAlignment alignment);
    bool BeepOnError() const;
    void SetBeepOnError(bool beep);
    QColor DisabledTextColor() const { return disabledTextColor_; }
    void SetDisabledTextColor(const QColor& color);
    QorPopupCalculator* Calculator() const { return calculator_; }

protected:
    explicit QorCurrencyEditBase(QWidget* parent);

    // The family's text for a typed one; raises when it is no amount. The
    // older families write the regional currency form ("%m").
    virtual QString FormattedText(const QString& text) const;
    // Left edge of the disabled text of `textWidth` pixels: the older
    // families end it 2 pixels inside the text area.
    virtual int DisabledTextX(int textWidth) const;

    // The calculator starts on the amount of the text.
    QString PopupValueFromText() override;
    void PopupCloseUp(bool accept) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QorPopupCalculator* calculator_ = nullptr;
    TQORAlignment disableAlignment_ = TQORAlignment::taRight;
    QColor disabledTextColor_;
};
