#pragma once
// The middle currency-edit family: the oldest one's text and calculator
// without value accessors; the edit-mode switch and the screen-contents
// routines recognise it.
#include "QorCurrencyEditBase.h"

class TQORTestCustomCurrencyEdit : public QorCurrencyEditBase {
public:
    explicit TQORTestCustomCurrencyEdit(QWidget* parent = nullptr) : QorCurrencyEditBase(parent) {}

protected:
    // The text area, or the whole control while the area is empty.
    int DisabledTextX(int textWidth) const override;
};

class TQORTestCurrencyEdit : public TQORTestCustomCurrencyEdit {
public:
    using TQORTestCustomCurrencyEdit::TQORTestCustomCurrencyEdit;
};
