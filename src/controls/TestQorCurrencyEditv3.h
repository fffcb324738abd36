#pragma once
// The currency edit that forms place: amounts, counts and number ranges.
// Display by options (decimals, dollar sign, commas, rounding, blank for
// zero), a range in whole units, and, while ForceNumericEntry is on, a
// keystroke filter and a paste filter. The calculator button is off unless
// ShowButton is set.
//
// Leaving it: an empty text becomes the formatted zero (or stays empty with
// BlankIfZero), then OnBeforeExit runs once per visit, then OnExit. The form
// base calls BeforeExit() itself when it collects its tab order.
//
// Pasting reads the clipboard and inserts the text's formatted form through
// the edit, or nothing when it is out of range; the user's clipboard is
// never written.
#include <functional>

#include "Money.h"
#include "QorAmountText.h"
#include "QorCurrencyEditBase.h"
#include "QorFocusVisit.h"

class TQORTestCustomCurrencyEditv3 : public QorCurrencyEditBase, public TQorBeforeExitVisit {
public:
    explicit TQORTestCustomCurrencyEditv3(QWidget* parent = nullptr);

    // 0 for an empty text and for one that is no amount; writing formats.
    qor::Money CurrencyValue() const;
    void SetCurrencyValue(qor::Money amount);
    long double FloatValue() const;
    void SetFloatValue(long double value);
    // The amount truncated toward zero; qor::ERangeError beyond 32 bits.
    int IntegerValue() const;
    void SetIntegerValue(int value);

    // Each setter reformats the text (an empty one becomes the formatted
    // zero); an unreadable text raises EInvalidCurrencyStringV3.
    int DecimalPlaces() const { return format_.decimalPlaces; }
    // 0 to 10, else EInvalidDecimalPlacesV3 and nothing changes.
    void SetDecimalPlaces(int decimals);
    bool ForceNumericEntry() const { return forceNumericEntry_; }
    void SetForceNumericEntry(bool force);
    bool ShowDollarSign() const { return format_.showDollarSign; }
    void SetShowDollarSign(bool show);
    bool ShowCommas() const { return format_.showCommas; }
    void SetShowCommas(bool show);
    bool BlankIfZero() const { return format_.blankIfZero; }
    void SetBlankIfZero(bool blank);
    TQORRoundMethod RoundMethod() const { return format_.roundMethod; }
    void SetRoundMethod(TQORRoundMethod method);

    // Bounds in whole currency units; each setter clamps the value.
    int MinValue() const { return minValue_; }
    void SetMinValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    bool HasMinValue() const { return hasMinValue_; }
    void SetHasMinValue(bool has);
    bool HasMaxValue() const { return hasMaxValue_; }
    void SetHasMaxValue(bool has);

    // Whether the typed character `key` would be taken at the caret.
    bool AcceptsKey(QChar key) const;
    // The paste filter: inserts the clipboard text as the edit shows amounts.
    void PasteAmount();

protected:
    QString FormattedText(const QString& text) const override;
    int DisabledTextX(int textWidth) const override;

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reformat();
    bool textInRange(const QString& text) const;
    void clampToMax();
    void clampToMin();

    TQORAmountFormat format_;
    bool forceNumericEntry_ = true;
    int minValue_ = 0;
    int maxValue_ = 0;
    bool hasMinValue_ = false;
    bool hasMaxValue_ = false;
};

class TQORTestCurrencyEditv3 : public TQORTestCustomCurrencyEditv3 {
public:
    using TQORTestCustomCurrencyEditv3::TQORTestCustomCurrencyEditv3;
};
