#pragma once
// The popup calculator of the currency edits: digits, the decimal
// separator, the four operators, equals, clear and OK. Its value is the
// number shown, as text with the regional decimal separator and up to 15
// significant digits; OK and Enter close it with acceptance.
#include <QString>

#include "QorComboEdit.h"

class QLineEdit;

class QorPopupCalculator : public QorPopupWindow {
public:
    explicit QorPopupCalculator(QWidget* parent = nullptr);

    QString PopupValue() const override;
    void SetPopupValue(const QString& value) override;

    // Beeps on an entry it cannot take (a division by zero).
    bool BeepOnError() const { return beepOnError_; }
    void SetBeepOnError(bool beep) { beepOnError_ = beep; }

    // One key of the calculator: "0".."9", ".", "+", "-", "*", "/", "=",
    // "C" or "OK"; the buttons and the keyboard both come here.
    void Press(const QString& key);
    QString Display() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showNumber(double value);
    double entered() const;
    bool apply();

    QLineEdit* display_ = nullptr;
    QString entry_;  // digits typed since the last operator, '.' as point
    double accumulator_ = 0.0;
    QChar pending_;
    bool beepOnError_ = false;
    bool error_ = false;
};
