#pragma once
// The oldest currency-edit family, base of the edit grid's amount editor:
// the regional currency form, the calculator behind a visible button, and
// the amount read back as money.
#include "Money.h"
#include "QorCurrencyEditBase.h"

class TQORCustomCurrencyEdit : public QorCurrencyEditBase {
public:
    explicit TQORCustomCurrencyEdit(QWidget* parent = nullptr);

    // 0 for an empty text and for one that is no amount.
    qor::Money CurrencyValue() const;
};

class TQORCurrencyEdit : public TQORCustomCurrencyEdit {
public:
    using TQORCustomCurrencyEdit::TQORCustomCurrencyEdit;
};
