/*
 * Works out sums strictly from left to right, one key at a time, with no operator precedence: 2 +
 * 3 * 4 = shows 20. Button clicks and accepted keystrokes both end in Press, which collects digits
 * in entry_ and, on an operator or "=", lets apply fold them into accumulator_ using the operator
 * waiting in pending_. entry_ holds '.' as its point whatever the region; the regional separator
 * is put in only for the display. A division by zero sets error_, which blocks further entry until
 * the value is set anew or cleared.
 */
#include "QorPopupCalculator.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "QorFormatSettings.h"

namespace {

QChar calculatorSeparator()
{
    return QChar::fromLatin1(qor::formatSettings().decimalSeparator);
}

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3. Numbers that would come
// out with an exponent are written with four decimals instead: 1e15 becomes 1000000000000000.0000,
// and 0.00003 becomes 0.0000.
QString calculatorNumberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 4);
    return text;
}

}  // namespace

QorPopupCalculator::QorPopupCalculator(QWidget* parent) : QorPopupWindow(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    display_ = new QLineEdit(this);
    display_->setObjectName(QStringLiteral("edtDisplay"));
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    display_->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(display_, 0, 0, 1, 4);
    // A null cell is the one covered by the "C" or "OK" to its left, as the bottom row's buttons
    // span two columns.
    const char* const keys[5][4] = {{"7", "8", "9", "/"},
                                    {"4", "5", "6", "*"},
                                    {"1", "2", "3", "-"},
                                    {"0", ".", "=", "+"},
                                    {"C", nullptr, "OK", nullptr}};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            const char* key = keys[row][column];
            if (!key) continue;
            const QString name = QString::fromLatin1(key);
            // Only the caption shows the regional separator; the object name and the key passed to
            // Press keep ".".
            auto* button = new QPushButton(name == QLatin1String(".") ? QString(calculatorSeparator()) : name, this);
            button->setObjectName(QStringLiteral("btn") + name);
            // Without this a click would move the keyboard focus from the popup to the button.
            button->setFocusPolicy(Qt::NoFocus);
            button->setFixedSize(column == 2 && row == 4 ? QSize(60, 24) : QSize(28, 24));
            QObject::connect(button, &QPushButton::clicked, this, [this, name] { Press(name); });
            grid->addWidget(button, row + 1, column, 1, row == 4 ? 2 : 1);
        }
    }
    showNumber(0.0);
}

QString QorPopupCalculator::Display() const
{
    return display_->text();
}

// After a division by zero the display holds the word "Error", which must not be handed out as a
// value, so the result is empty.
QString QorPopupCalculator::PopupValue() const
{
    return error_ ? QString() : display_->text();
}

void QorPopupCalculator::SetPopupValue(const QString& value)
{
    QString plain = value;
    plain.replace(calculatorSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double number = plain.toDouble(&ok);
    accumulator_ = 0.0;
    pending_ = QChar();
    entry_.clear();
    error_ = false;
    showNumber(ok ? number : 0.0);
    // The number goes into the accumulator and not into entry_, so the next operator continues
    // from it while a typed digit starts a new number.
    accumulator_ = ok ? number : 0.0;
}

void QorPopupCalculator::showNumber(double value)
{
    QString text = calculatorNumberText(value);
    text.replace(QLatin1Char('.'), calculatorSeparator());
    display_->setText(text);
}

// With nothing typed since the last operator the accumulator serves as the operand too, so 5 + =
// gives 10.
double QorPopupCalculator::entered() const
{
    return entry_.isEmpty() ? accumulator_ : entry_.toDouble();
}

// Applies the pending operator to the accumulator and the entry.
bool QorPopupCalculator::apply()
{
    const double operand = entered();
    double result = operand;
    switch (pending_.toLatin1()) {
        case '+':
            result = accumulator_ + operand;
            break;
        case '-':
            result = accumulator_ - operand;
            break;
        case '*':
            result = accumulator_ * operand;
            break;
        case '/':
            // Returns before anything is changed; Press turns the false into the error state.
            if (operand == 0.0) return false;
            result = accumulator_ / operand;
            break;
        // No operator is waiting: the typed number simply becomes the accumulator.
        default:
            break;
    }
    accumulator_ = result;
    entry_.clear();
    showNumber(result);
    return true;
}

void QorPopupCalculator::Press(const QString& key)
{
    if (key == QLatin1String("C")) {
        SetPopupValue(QString());
        return;
    }
    if (key == QLatin1String("OK")) {
        // Finishes the sum first, so that 7 + 2 OK hands over 9 and not 2. "C" and "OK" come
        // before the error check because both must still work after an error.
        if (!pending_.isNull() || !entry_.isEmpty()) Press(QStringLiteral("="));
        ClosePopup(true);
        return;
    }
    if (error_) return;
    if (key.size() == 1 && (key[0].isDigit() || key[0] == QLatin1Char('.'))) {
        if (key[0] == QLatin1Char('.') && entry_.contains(QLatin1Char('.'))) {
            if (beepOnError_) QApplication::beep();
            return;
        }
        // The limit of 15 characters counts the point; further digits are dropped without a beep.
        if (entry_.size() < 15) entry_ += key;
        // The leading zero is for show only: entry_ stays ".5" while the display reads "0.5".
        QString text = entry_.startsWith(QLatin1Char('.')) ? QStringLiteral("0") + entry_ : entry_;
        text.replace(QLatin1Char('.'), calculatorSeparator());
        display_->setText(text);
        return;
    }
    // An operator or "=": finish the pending operation first.
    if (!pending_.isNull() || !entry_.isEmpty()) {
        if (!apply()) {
            error_ = true;
            display_->setText(QStringLiteral("Error"));
            if (beepOnError_) QApplication::beep();
            return;
        }
    }
    // "=" leaves no operator waiting, so a number typed next replaces the result instead of being
    // combined with it.
    pending_ = key == QLatin1String("=") ? QChar() : key[0];
}

void QorPopupCalculator::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Press(QStringLiteral("OK"));
            return;
        case Qt::Key_Escape:
            ClosePopup(false);
            return;
        case Qt::Key_Delete:
            Press(QStringLiteral("C"));
            return;
        default:
            break;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar c = text[0];
        if (c.isDigit() || QStringLiteral("+-*/=").contains(c)) {
            Press(text);
            return;
        }
        // The point is accepted beside the regional separator, whatever the region.
        if (c == calculatorSeparator() || c == QLatin1Char('.')) {
            Press(QStringLiteral("."));
            return;
        }
    }
    QorPopupWindow::keyPressEvent(event);
}
