/*
 * Turns typed text into a date and back, for a line edit with a calendar popup. NormalisedDateText
 * reads the text, and both DateValue and the popup start from it, so all of them raise on a text
 * that is no date. Focus events open and close a visit, and ExitEdit does the work of leaving.
 */
#include "QORCalendarEdit.h"

#include "QORPopupCalendar.h"
#include "QorAnsi.h"
#include "QorCalendarDateText.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "QorText.h"

TQORCustomCalendarEdit::TQORCustomCalendarEdit(QWidget* parent) : QorComboEdit(parent)
{
    setObjectName(QStringLiteral("QORCalendarEdit"));
    calendar_ = new TQORPopupCalendar(this);
    SetPopup(calendar_);
    TQorFocusExit::Install();
}

void TQORCustomCalendarEdit::QorFocusEnter(Qt::FocusReason)
{
    inVisit_ = true;
}

void TQORCustomCalendarEdit::QorFocusExit()
{
    // A second focus exit without an enter in between does nothing, so OnExit does not fire twice
    // for one visit.
    if (!inVisit_) return;
    ExitEdit();  // a refusal raises and leaves the visit open
    inVisit_ = false;
}

void TQORCustomCalendarEdit::SetClock(std::function<qor::DateTime()> now)
{
    // Copied here before the move below hands `now` to the calendar; both then read the same
    // clock.
    now_ = now;
    calendar_->SetClock(std::move(now));
}

int TQORCustomCalendarEdit::currentYear() const
{
    return now_ ? now_().toQDate().year() : 0;
}

std::string TQORCustomCalendarEdit::NormalisedDateText() const
{
    const std::string typed = qor::qStringToAnsi(text());
    if (qor::TrimmedView(typed).empty()) return std::string();
    std::string message;
    return NormaliseCalendarDateText(typed, message, currentYear());
}

qor::DateTime TQORCustomCalendarEdit::DateValue() const
{
    const std::string normalised = NormalisedDateText();
    if (normalised.empty()) return qor::DateTime(0.0);
    return TextToDate(normalised, currentYear());
}

void TQORCustomCalendarEdit::SetDateValue(qor::DateTime date)
{
    setText(qor::ansiToQString(DateToDisplay(date)));
}

QString TQORCustomCalendarEdit::PopupValueFromText()
{
    return qor::ansiToQString(NormalisedDateText());
}

void TQORCustomCalendarEdit::PopupCloseUp(bool)
{
    const std::string value = qor::qStringToAnsi(text());
    // The three numbers are looked for anywhere in the text, so their order and separators do not
    // matter.
    if (!qor::TrimmedView(value).empty() && value.find("12") != std::string::npos &&
        value.find("29") != std::string::npos && value.find("1899") != std::string::npos)
        clear();
    selectAll();
}

void TQORCustomCalendarEdit::ExitEdit()
{
    const std::string typed = qor::qStringToAnsi(text());
    if (typed.empty()) return;
    std::string message;
    try {
        setText(qor::ansiToQString(NormaliseCalendarDateText(typed, message, currentYear())));
    } catch (const qor::Exception&) {
        if (!qor::TrimmedView(message).empty() && !qor::TrimmedView(typed).empty()) {
            // Cleared before the throw, so a retry of the exit meets an empty text and returns
            // early.
            clear();
            throw qor::Exception(message);
        }
    }
    if (OnExit) OnExit();
}
