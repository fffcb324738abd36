#pragma once
// A ZIP code: five digits and, when it has one, the four-digit extension
// after a hyphen ("05401", "05401-1234"). The hyphen comes by itself as the
// sixth digit is typed, and only then (a typed one is dropped): a code
// without its extension shows and reads without one. A code kept the way a masked field left it, with a
// hanging hyphen ("05401-") or only the hyphen (an empty code), shows and
// reads the same way once the edit is not being typed in.
#include <QLineEdit>
#include <QString>

class TQorZipCodeEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TQorZipCodeEdit(QWidget* parent = nullptr);

    // The code without a hanging hyphen, trimmed: "05401-" gives "05401",
    // "-" gives "".
    static QString ShownZipCode(const QString& code);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void tidy();
};
