#include "QorZipCodeEdit.h"

#include <QValidator>

namespace {

constexpr int kZipDigits = 5;
constexpr int kZipExtensionDigits = 4;

// Typing: digits only, five of them, then the hyphen and at most four more.
// A typed hyphen is dropped: the edit puts it where it belongs as the sixth
// digit comes, so the code never ends in one.
class TQorZipCodeValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        QString digits;
        int digitsBeforeCaret = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isDigit() && c.unicode() < 128) {
                digits += c;
                if (i < pos) ++digitsBeforeCaret;
            } else if (c != QLatin1Char('-') && c != QLatin1Char(' ')) {
                return Invalid;
            }
        }
        if (digits.size() > kZipDigits + kZipExtensionDigits) return Invalid;
        QString code = digits.left(kZipDigits);
        if (digits.size() > kZipDigits) code += QLatin1Char('-') + digits.mid(kZipDigits);
        pos = digitsBeforeCaret + (digitsBeforeCaret > kZipDigits ? 1 : 0);
        input = code;
        return Acceptable;
    }
};

}  // namespace

TQorZipCodeEdit::TQorZipCodeEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kZipDigits + 1 + kZipExtensionDigits);
    setValidator(new TQorZipCodeValidator(this));
    // A code set from a stored row skips the validator.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!hasFocus()) tidy();
    });
}

QString TQorZipCodeEdit::ShownZipCode(const QString& code)
{
    QString shown = code.trimmed();
    if (shown.endsWith(QLatin1Char('-'))) shown.chop(1);
    return shown.trimmed();
}

void TQorZipCodeEdit::focusOutEvent(QFocusEvent* event)
{
    tidy();
    QLineEdit::focusOutEvent(event);
}

void TQorZipCodeEdit::tidy()
{
    const QString shown = ShownZipCode(text());
    if (shown != text()) setText(shown);
}
