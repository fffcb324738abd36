#pragma once
// The oldest currency-edit family, base of the edit grid's amount editor and
// of the amount boxes the windows place: the regional currency form, the
// calculator behind a visible button, and the amount read back as money.
// A key that can be no part of an amount is refused with a beep, so a typed
// letter never silently turns the amount into zero.
//
// A money edit holds whole cents: the amount it gives is the typed one
// rounded to cents, halves away from zero, as its text shows it, and a text
// typed with more decimals is rewritten as that amount when the focus
// leaves. So what the window stores is what the clerk saw. An edit of a
// rate, a percentage or a count turns WholeCents off and keeps the four
// decimals typed.
#include "Money.h"
#include "QorCurrencyEditBase.h"

class TQORCustomCurrencyEdit : public QorCurrencyEditBase {
public:
    explicit TQORCustomCurrencyEdit(QWidget* parent = nullptr);

    // 0 for an empty text and for one that is no amount.
    qor::Money CurrencyValue() const;
    bool WholeCents() const { return wholeCents_; }
    void SetWholeCents(bool wholeCents) { wholeCents_ = wholeCents; }
    // Digits, the signs, parentheses, the regional decimal and thousands
    // separators and the currency symbol's characters.
    static bool AmountCharacter(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool wholeCents_ = true;
};

class TQORCurrencyEdit : public TQORCustomCurrencyEdit {
public:
    using TQORCustomCurrencyEdit::TQORCustomCurrencyEdit;
};
