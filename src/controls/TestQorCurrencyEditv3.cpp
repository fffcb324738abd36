/*
 * Edits an amount as formatted text: the text is the only store of the value, so reading parses it
 * and writing formats it again. The options live in format_, and a changed option takes effect by
 * running the current text through reformat. The range works in two ways: the clamp methods
 * correct a value already there, while textInRange judges typed and pasted text before it goes in.
 * Keys, the paste shortcut and the menu's Paste pass through these filters only while
 * forceNumericEntry_ is on.
 */
#include "TestQorCurrencyEditv3.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <charconv>
#include <climits>
#include <memory>

#include "QorAnsi.h"
#include "QorFocusVisit.h"
#include "QorFormatSettings.h"
#include "QorText.h"

namespace {

constexpr int kCurrencyEditMaxLength = 13;

// A plain number text with the regional decimal separator, as the value
// writers hand it to the formatting.
QString currencyEditNumberText(std::string number)
{
    // The number arrives with a point; under a comma separator 1234.5 becomes 1234,5.
    for (char& c : number) {
        if (c == '.') c = qor::formatSettings().decimalSeparator;
    }
    return qor::ansiToQString(number);
}

}  // namespace

TQORTestCustomCurrencyEditv3::TQORTestCustomCurrencyEditv3(QWidget* parent) : QorCurrencyEditBase(parent)
{
    SetShowButton(false);
    setMaxLength(kCurrencyEditMaxLength);
}

// An unreadable text counts as zero instead of raising, so callers such as the clamp methods need
// no handling of their own.
qor::Money TQORTestCustomCurrencyEditv3::CurrencyValue() const
{
    try {
        return ParseAmountMoneyV3(qor::qStringToAnsi(text()));
    } catch (const qor::Exception&) {
        return qor::Money();
    }
}

void TQORTestCustomCurrencyEditv3::SetCurrencyValue(qor::Money amount)
{
    setText(FormattedText(currencyEditNumberText(amount.toString())));
}

long double TQORTestCustomCurrencyEditv3::FloatValue() const
{
    try {
        return ParseAmountTextV3(qor::qStringToAnsi(text()));
    } catch (const qor::Exception&) {
        return 0.0L;
    }
}

void TQORTestCustomCurrencyEditv3::SetFloatValue(long double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string number(buffer, result.ptr);
    // General notation switches to an exponent for very large and very small values, and that is
    // rewritten with four fixed decimals: 0.00001 comes as 1e-05 and ends as 0.0000. Digits that
    // do not fit the buffer give 0.
    if (number.find('e') != std::string::npos) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
        number = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
    }
    setText(FormattedText(currencyEditNumberText(number)));
}

int TQORTestCustomCurrencyEditv3::IntegerValue() const
{
    // Integer division drops the fraction, so 12.99 gives 12 and -12.99 gives -12. The range check
    // must stay ahead of the cast, which would otherwise change the number silently.
    const int64_t units = CurrencyValue().raw() / qor::Money::kScale;
    if (units < INT_MIN || units > INT_MAX) throw qor::ERangeError("Range check error");
    return static_cast<int>(units);
}

void TQORTestCustomCurrencyEditv3::SetIntegerValue(int value)
{
    SetCurrencyValue(qor::Money::fromUnits(value));
}

QString TQORTestCustomCurrencyEditv3::FormattedText(const QString& text) const
{
    return qor::ansiToQString(FormatAmountTextV3(qor::qStringToAnsi(text), format_));
}

int TQORTestCustomCurrencyEditv3::DisabledTextX(int textWidth) const
{
    return width() - textWidth - 5;
}

// Callers store the new option first, so it stays set even when an unreadable text raises here.
void TQORTestCustomCurrencyEditv3::reformat()
{
    setText(FormattedText(text()));
}

void TQORTestCustomCurrencyEditv3::SetDecimalPlaces(int decimals)
{
    if (decimals < 0 || decimals > 10) throw EInvalidDecimalPlacesV3("Decimal places must be between 0 and 10");
    format_.decimalPlaces = decimals;
    setMaxLength(decimals == 0 ? kCurrencyEditMaxLength - 1 : kCurrencyEditMaxLength);
    reformat();
}

void TQORTestCustomCurrencyEditv3::SetForceNumericEntry(bool force)
{
    forceNumericEntry_ = force;
    reformat();
}

void TQORTestCustomCurrencyEditv3::SetShowDollarSign(bool show)
{
    format_.showDollarSign = show;
    reformat();
}

void TQORTestCustomCurrencyEditv3::SetShowCommas(bool show)
{
    format_.showCommas = show;
    reformat();
}

void TQORTestCustomCurrencyEditv3::SetBlankIfZero(bool blank)
{
    format_.blankIfZero = blank;
    reformat();
}

void TQORTestCustomCurrencyEditv3::SetRoundMethod(TQORRoundMethod method)
{
    format_.roundMethod = method;
    reformat();
}

// The comparison includes the fraction: with a maximum of 100, a value of 100.01 is rewritten as
// 100. A value within the bound keeps its text untouched.
void TQORTestCustomCurrencyEditv3::clampToMax()
{
    if (hasMaxValue_ && CurrencyValue() > qor::Money::fromUnits(maxValue_))
        SetCurrencyValue(qor::Money::fromUnits(maxValue_));
}

// Since an unreadable text reads as zero, an active minimum of 5 replaces it with 5.
void TQORTestCustomCurrencyEditv3::clampToMin()
{
    if (hasMinValue_ && CurrencyValue() < qor::Money::fromUnits(minValue_))
        SetCurrencyValue(qor::Money::fromUnits(minValue_));
}

void TQORTestCustomCurrencyEditv3::SetMaxValue(int value)
{
    maxValue_ = value;
    // The minimum is dragged along so that the bounds never cross: from 10 to 50, SetMaxValue(5)
    // leaves 5 to 5. Lowering the minimum cannot push a value below it, so clamping to the maximum
    // is enough.
    if (minValue_ > value) minValue_ = value;
    clampToMax();
}

void TQORTestCustomCurrencyEditv3::SetMinValue(int value)
{
    minValue_ = value;
    if (maxValue_ < value) maxValue_ = value;
    clampToMin();
}

void TQORTestCustomCurrencyEditv3::SetHasMaxValue(bool has)
{
    hasMaxValue_ = has;
    clampToMax();
}

void TQORTestCustomCurrencyEditv3::SetHasMinValue(bool has)
{
    hasMinValue_ = has;
    clampToMin();
}

bool TQORTestCustomCurrencyEditv3::textInRange(const QString& text) const
{
    // A bound that is stored but switched off is passed as nullopt, so it does not limit the text.
    return AmountTextInRange(qor::qStringToAnsi(text), hasMinValue_ ? std::optional<int>(minValue_) : std::nullopt,
                             hasMaxValue_ ? std::optional<int>(maxValue_) : std::nullopt);
}

bool TQORTestCustomCurrencyEditv3::AcceptsKey(QChar key) const
{
    const QChar separator = QChar::fromLatin1(qor::formatSettings().decimalSeparator);
    if (!(key.isDigit() || key == QLatin1Char('+') || key == QLatin1Char('-') || key == separator)) return false;
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    if (key == QLatin1Char('-') && selStart != 0) return false;
    if (key == QLatin1Char('.')) {
        // A second point only where it replaces a selection reaching the first.
        const int q = static_cast<int>(text().indexOf(QLatin1Char('.'))) + 1;
        if (q > 0 && (selLength == 0 || q < selStart || q > selStart + selLength)) return false;
        if (format_.decimalPlaces == 0) return false;
    }
    if (key == QLatin1Char('-') && hasMinValue_ && minValue_ >= 0) return false;
    // The key is tried on a copy in place of the selection, and the whole result is judged: with a
    // maximum of 100, typing 5 after 10 tests 105, not 5.
    QString after = text();
    after.replace(selStart, selLength, key);
    return textInRange(after);
}

void TQORTestCustomCurrencyEditv3::PasteAmount()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString pasted = clipboard ? clipboard->text() : QString();
    if (pasted.isEmpty() || !textInRange(pasted)) return;
    QString shown = pasted;
    try {
        shown = FormattedText(pasted);
    } catch (const qor::Exception&) {
        // Not an amount: it goes in as it is, as a plain paste would.
    }
    // Inserting replaces the selection and keeps the rest of the text, unlike setText.
    insert(shown);
}

void TQORTestCustomCurrencyEditv3::keyPressEvent(QKeyEvent* event)
{
    if (forceNumericEntry_ && !isReadOnly()) {
        // Paste has to be caught before the character test: Ctrl+V would pass that test and reach
        // the plain paste of the base class.
        if (event->matches(QKeySequence::Paste)) {
            PasteAmount();
            event->accept();
            return;
        }
        const QString typed = event->text();
        // Control characters below 32, such as Backspace and Enter, and keys held with Control go
        // on to the base class.
        if (typed.size() == 1 && typed[0].unicode() >= 32 && !(event->modifiers() & Qt::ControlModifier) &&
            !AcceptsKey(typed[0])) {
            event->accept();  // refused without a beep
            return;
        }
    }
    QorCurrencyEditBase::keyPressEvent(event);
}

void TQORTestCustomCurrencyEditv3::contextMenuEvent(QContextMenuEvent* event)
{
    // The caller owns the menu that Qt creates here, and exec blocks until it closes, so the
    // unique_ptr frees it afterwards.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (forceNumericEntry_) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() != QLatin1String("edit-paste")) continue;
            // Without cutting the standard connection, one click would paste twice, once
            // unfiltered.
            QObject::disconnect(action, nullptr, this, nullptr);
            QObject::connect(action, &QAction::triggered, this, [this] { PasteAmount(); });
        }
    }
    menu->exec(event->globalPos());
}

void TQORTestCustomCurrencyEditv3::focusInEvent(QFocusEvent* event)
{
    VisitFocusIn(event);
    QorCurrencyEditBase::focusInEvent(event);
}

void TQORTestCustomCurrencyEditv3::focusOutEvent(QFocusEvent* event)
{
    QorCurrencyEditBase::focusOutEvent(event);
    VisitFocusOut(event, [this] {
        // A text of blanks alone counts as empty and becomes the formatted zero too.
        if (qor::TrimmedView(qor::qStringToAnsi(text())).empty()) SetCurrencyValue(qor::Money());
    });
}
