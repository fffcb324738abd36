#pragma once
// The oldest currency-edit family, base of the edit grid's amount editor and
// of the amount boxes the windows place: the regional currency form, the
// calculator behind a visible button, and the amount read back as money.
// A key that can be no part of an amount is refused with a beep, so a typed
// letter never silently turns the amount into zero.
#include "Money.h"
#include "QorCurrencyEditBase.h"

class TQORCustomCurrencyEdit : public QorCurrencyEditBase {
public:
    explicit TQORCustomCurrencyEdit(QWidget* parent = nullptr);

    // 0 for an empty text and for one that is no amount.
    qor::Money CurrencyValue() const;
    // Digits, the signs, parentheses, the regional decimal and thousands
    // separators and the currency symbol's characters.
    static bool AmountCharacter(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TQORCurrencyEdit : public TQORCustomCurrencyEdit {
public:
    using TQORCustomCurrencyEdit::TQORCustomCurrencyEdit;
};
