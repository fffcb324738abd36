#include "QORCurrencyEdit.h"

#include <QKeyEvent>

#include "QorAmountText.h"
#include "QorAnsi.h"
#include "QorBeep.h"
#include "QorFormatSettings.h"

TQORCustomCurrencyEdit::TQORCustomCurrencyEdit(QWidget* parent) : QorCurrencyEditBase(parent) {}

qor::Money TQORCustomCurrencyEdit::CurrencyValue() const
{
    try {
        return ParseAmountText(qor::qStringToAnsi(text()));
    } catch (const qor::Exception&) {
        return qor::Money();
    }
}

bool TQORCustomCurrencyEdit::AmountCharacter(QChar key)
{
    if (key.isDigit() && key.unicode() < 128) return true;
    const qor::FormatSettings& format = qor::formatSettings();
    if (key == QLatin1Char('+') || key == QLatin1Char('-') || key == QLatin1Char('(') || key == QLatin1Char(')') ||
        key == QLatin1Char(format.decimalSeparator) || key == QLatin1Char(format.thousandSeparator))
        return true;
    return !key.isSpace() && qor::ansiToQString(format.currencyString).contains(key);
}

void TQORCustomCurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (!isReadOnly() && typed.size() == 1 && typed[0].unicode() >= 32 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !AmountCharacter(typed[0])) {
        // The text keeps what it held.
        qor::Beep();
        event->accept();
        return;
    }
    QorCurrencyEditBase::keyPressEvent(event);
}
