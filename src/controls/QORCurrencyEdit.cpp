#include "QORCurrencyEdit.h"

#include "QorAmountText.h"
#include "QorAnsi.h"

TQORCustomCurrencyEdit::TQORCustomCurrencyEdit(QWidget* parent) : QorCurrencyEditBase(parent) {}

qor::Money TQORCustomCurrencyEdit::CurrencyValue() const
{
    try {
        return ParseAmountText(qor::qStringToAnsi(text()));
    } catch (const qor::Exception&) {
        return qor::Money();
    }
}
