#pragma once
// The date edit of every window: a typed date in any of the shapes that
// QorCalendarDateText.h reads, rewritten in the short date format when the
// focus leaves, and the month calendar behind its button.
//
// Leaving with an empty text does nothing (OnExit does not fire). Leaving
// with a date rewrites the text and fires OnExit. Leaving with a text that
// is no date empties the text, keeps the focus and hands the message to the
// application exception handler; OnExit does not fire.
#include <functional>
#include <string>

#include "QorComboEdit.h"
#include "QorDateTime.h"
#include "QorFocusExit.h"

class TQORPopupCalendar;

class TQORCustomCalendarEdit : public QorComboEdit, public IQorFocusExitControl {
public:
    explicit TQORCustomCalendarEdit(QWidget* parent = nullptr);

    // The date of the text; 0 for a blank text. A text that is no date
    // raises qor::EConvertError with the message.
    qor::DateTime DateValue() const;
    // Empty for 0 and the null date, else the date in the short date format.
    void SetDateValue(qor::DateTime date);
    // Empty for a blank text, else the text read as a date and written in
    // the short date format; raises as DateValue.
    std::string NormalisedDateText() const;

    TQORPopupCalendar* Calendar() const { return calendar_; }
    // The clock of "today" and of the current year (tests pin it).
    void SetClock(std::function<qor::DateTime()> now);

    // Leaving the edit: rewrites the text, or empties it and raises the
    // message (see above).
    void ExitEdit();
    std::function<void()> OnExit;

    void QorFocusEnter(Qt::FocusReason reason) override;
    // Once per visit: a refused exit keeps the visit open.
    void QorFocusExit() override;

protected:
    // The text read as a date before the calendar shows; raises for no date.
    QString PopupValueFromText() override;
    void PopupCloseUp(bool accept) override;

private:
    int currentYear() const;

    TQORPopupCalendar* calendar_ = nullptr;
    std::function<qor::DateTime()> now_;
    bool inVisit_ = false;
};

class TQORCalendarEdit : public TQORCustomCalendarEdit {
public:
    using TQORCustomCalendarEdit::TQORCustomCalendarEdit;
};
