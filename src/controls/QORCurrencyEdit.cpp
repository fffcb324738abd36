/*
 * Filters keys so that only characters of an amount reach the edit, and reads the text back as
 * money. Reading and the rewrite on focus loss share one parser that answers with nothing instead
 * of raising. The whole-cents setting rounds in both places, so the value given and the text shown
 * agree.
 */
#include "QORCurrencyEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <optional>

#include "QorAmountText.h"
#include "QorAnsi.h"
#include "QorBeep.h"
#include "QorFormatSettings.h"

namespace {

// The amount of a typed text; nothing when it is no amount.
std::optional<qor::Money> currencyEditTypedAmount(const QString& text)
{
    try {
        return ParseAmountText(qor::qStringToAnsi(text));
    } catch (const qor::Exception&) {
        return std::nullopt;
    }
}

}  // namespace

TQORCustomCurrencyEdit::TQORCustomCurrencyEdit(QWidget* parent) : QorCurrencyEditBase(parent) {}

qor::Money TQORCustomCurrencyEdit::CurrencyValue() const
{
    const std::optional<qor::Money> typed = currencyEditTypedAmount(text());
    if (!typed) return qor::Money();
    return wholeCents_ ? typed->roundedToCents() : *typed;
}

bool TQORCustomCurrencyEdit::AmountCharacter(QChar key)
{
    // The limit of 128 keeps out the digits of other scripts, which isDigit accepts too.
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
    // Backspace and other control characters lie below 32 and pass, as do Ctrl and Alt shortcuts
    // and events with no text or several characters.
    if (!isReadOnly() && typed.size() == 1 && typed[0].unicode() >= 32 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !AmountCharacter(typed[0])) {
        // The text keeps what it held.
        qor::Beep();
        event->accept();
        return;
    }
    QorCurrencyEditBase::keyPressEvent(event);
}

void TQORCustomCurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    QorCurrencyEditBase::focusOutEvent(event);
    // An unreadable text stays for the clerk to put right.
    const std::optional<qor::Money> typed = currencyEditTypedAmount(text());
    // Written back only when rounding changes the amount, so 12.345 becomes 12.35 while 12.3 keeps
    // the form it has.
    if (wholeCents_ && typed && *typed != typed->roundedToCents())
        setText(qor::ansiToQString(FormatMoneyText('m', -1, typed->roundedToCents())));
}
