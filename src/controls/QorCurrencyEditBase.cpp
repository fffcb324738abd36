/*
 * Ties a right-aligned amount edit to its popup calculator and paints its disabled look.
 * PopupValueFromText gives the calculator its starting number, and PopupCloseUp puts the edit's
 * text through the virtual FormattedText. Painting is left to the base edit except when the edit
 * is disabled with taRight; then the text is drawn here at the x that the virtual DisabledTextX
 * returns.
 */
#include "QorCurrencyEditBase.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "QorAmountText.h"
#include "QorAnsi.h"
#include "QorFormatSettings.h"
#include "QorPopupCalculator.h"

QorCurrencyEditBase::QorCurrencyEditBase(QWidget* parent) : QorComboEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Copied once from the palette: a later palette change does not reach it, only
    // SetDisabledTextColor does.
    disabledTextColor_ = palette().color(QPalette::Disabled, QPalette::Text);
    calculator_ = new QorPopupCalculator(this);
    SetPopup(calculator_);
}

void QorCurrencyEditBase::SetDisableAlignment(TQORAlignment alignment)
{
    disableAlignment_ = alignment;
    update();
}

bool QorCurrencyEditBase::BeepOnError() const
{
    return calculator_->BeepOnError();
}

void QorCurrencyEditBase::SetBeepOnError(bool beep)
{
    calculator_->SetBeepOnError(beep);
}

void QorCurrencyEditBase::SetDisabledTextColor(const QColor& color)
{
    disabledTextColor_ = color;
    update();
}

QString QorCurrencyEditBase::FormattedText(const QString& text) const
{
    return qor::ansiToQString(FormatAmountText(qor::qStringToAnsi(text)));
}

int QorCurrencyEditBase::DisabledTextX(int textWidth) const
{
    const QRect area = EditArea();
    // With the area's left at 3, width 100 and a text of 40 pixels, x is 61 and the text ends at
    // 101, 2 short of 103.
    return area.left() + area.width() - textWidth - 2;
}

QString QorCurrencyEditBase::PopupValueFromText()
{
    try {
        std::string number = ParseAmountText(qor::qStringToAnsi(text())).toString();
        for (char& c : number) {
            // toString writes a point, so 12.5 becomes "12,5" where the decimal separator is a
            // comma.
            if (c == '.') c = qor::formatSettings().decimalSeparator;
        }
        return qor::ansiToQString(number);
    } catch (const qor::Exception&) {
        return QString();  // an unreadable text starts the calculator on 0
    }
}

void QorCurrencyEditBase::PopupCloseUp(bool)
{
    // The flag is ignored, so the text is reformatted after a cancel too. An empty text stays
    // empty.
    if (!text().isEmpty()) setText(FormattedText(text()));
}

void QorCurrencyEditBase::paintEvent(QPaintEvent* event)
{
    if (isEnabled() || disableAlignment_ != TQORAlignment::taRight) {
        QorComboEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area = EditArea();
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    painter.setPen(disabledTextColor_);
    // The text keeps the row the enabled edit shows it on.
    const int y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(DisabledTextX(textWidth), y, text());
}
