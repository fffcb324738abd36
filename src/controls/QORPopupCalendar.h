#pragma once
// The month calendar that the calendar edit drops down (217 x 174 pixels):
// a header with month and year navigation and the weekday names, a 6 x 7
// grid of day cells, today's date, and the Today and Clear buttons.
//
// The parts tell each other what happened by direct calls: a day cell
// reports its click to the day panel, which shows the date and reports to
// the flat calendar, which reports to the popup, which closes with
// acceptance. The header's navigation goes to the flat calendar and from it
// to the day panel, which keeps the shown day or lowers it to the new
// month's length.
#include <QColor>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "QorComboEdit.h"
#include "QorDateTime.h"

class QFrame;
class QToolButton;
class TQORCalendarDayPanel;
class TQORCalendarHeaderPanel;
class TQORFlatPopupCalendar;
class TQORPopupCalendar;

// The value that stands for no date.
inline constexpr double kCalendarNullDate = qor::kNullDateDays;

class TDayNumberLabel : public QLabel {
public:
    TDayNumberLabel(TQORCalendarDayPanel* owner, QColor base, QColor chosenFont);

    virtual void SetInMonth(bool inMonth);
    virtual void SetChosen(bool chosen);
    bool InMonth() const { return inMonth_; }
    bool Chosen() const { return chosen_; }
    int Day() const { return text().toInt(); }
    // The month and year of the day the cell shows.
    int Month = 0;
    int Year = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateLook();

    TQORCalendarDayPanel* owner_;
    QColor base_;
    QColor chosenFont_;
    bool inMonth_ = true;
    bool chosen_ = false;
};

// Monday to Friday: navy.
class TWeekDayNumberLabel : public TDayNumberLabel {
public:
    explicit TWeekDayNumberLabel(TQORCalendarDayPanel* owner);
};

// Sunday and Saturday: maroon.
class TWeekendNumberLabel : public TDayNumberLabel {
public:
    explicit TWeekendNumberLabel(TQORCalendarDayPanel* owner);
};

// A navigation arrow of the header with a normal and a pressed look.
class TCalendarHeaderButton : public QWidget {
public:
    TCalendarHeaderButton(QWidget* parent, int direction, bool year, std::function<void()> action);
    bool Pressed() const { return pressed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int direction_;  // -1 previous, 1 next
    bool year_;
    bool pressed_ = false;
    std::function<void()> action_;
};

class TQORCalendarHeaderPanel : public QWidget {
public:
    static constexpr int kHeight = 38;
    explicit TQORCalendarHeaderPanel(TQORFlatPopupCalendar* owner);

    int Month() const { return month_; }
    int Year() const { return year_; }
    // Told from outside; the caption is rewritten only when a value changes.
    void SetMonth(int month);
    void SetYear(int year);
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();
    QString Caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moved();
    void writeCaption();

    TQORFlatPopupCalendar* owner_;
    QLabel* monthYear_ = nullptr;
    int month_ = 1;
    int year_ = 2000;
};

class TQORCalendarDayPanel : public QWidget {
public:
    explicit TQORCalendarDayPanel(TQORFlatPopupCalendar* owner);

    // Row 1 to 6, column 1 (Sunday) to 7 (Saturday).
    TDayNumberLabel* Cell(int row, int column) const { return cells_[row - 1][column - 1]; }
    qor::DateTime ChosenDate() const { return chosenDate_; }
    void SetChosenDate(qor::DateTime date) { chosenDate_ = date; }
    int ShownYear() const { return year_; }
    int ShownMonth() const { return month_; }
    int ShownDay() const { return day_; }

    // Shows the date when it is above the null date; otherwise only clears
    // the chosen cell.
    void SetDayPanelDate(qor::DateTime date);
    // Shows the shown year, month and day (the day lowered to the month).
    void ShowDayPanelDate();
    void FillMonthGrid();
    // A cell was clicked: its day, and its full date when it lies outside
    // the shown month.
    void DayClick(int day, const qor::DateTime* otherMonthDate);
    // The header moved to another month or year.
    void ShowMonth(int month, int year);
    void RewriteTodayLabel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TQORFlatPopupCalendar* owner_;
    TDayNumberLabel* cells_[6][7] = {};
    QLabel* todayLabel_ = nullptr;
    int year_ = 2000;
    int month_ = 1;
    int day_ = 1;
    qor::DateTime chosenDate_;
};

class TQORFlatPopupCalendar : public QWidget {
public:
    explicit TQORFlatPopupCalendar(TQORPopupCalendar* owner);

    qor::DateTime CalendarDate() const { return calendarDate_; }
    TQORCalendarHeaderPanel* Header() const { return header_; }
    TQORCalendarDayPanel* DayPanel() const { return dayPanel_; }
    qor::DateTime Now() const;

    void ShowCalendarDate(qor::DateTime date);
    // Reports of the parts.
    void DayClicked();
    void TodayClicked();
    void ClearClicked();
    void HeaderMoved(int month, int year);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TQORPopupCalendar* owner_;
    TQORCalendarHeaderPanel* header_ = nullptr;
    TQORCalendarDayPanel* dayPanel_ = nullptr;
    qor::DateTime calendarDate_;
};

class TQORPopupCalendar : public QorPopupWindow {
public:
    static constexpr int kWidth = 217;
    static constexpr int kHeight = 174;
    explicit TQORPopupCalendar(QWidget* parent = nullptr);

    // Empty for no date, else the date in the short date format.
    QString PopupValue() const override;
    // An empty text, or one of nothing but one kind of separator, is no
    // date; a text that is no date shows today.
    void SetPopupValue(const QString& value) override;

    TQORFlatPopupCalendar* Calendar() const { return calendar_; }
    qor::DateTime NoDateValue() const { return noDate_; }

    // The clock of "today" (the system clock unless set; tests pin it).
    void SetClock(std::function<qor::DateTime()> now);
    qor::DateTime Now() const { return now_ ? now_() : qor::DateTime::now(); }

    // Reports of the flat calendar.
    void DayClicked();
    void TodayClicked();
    void ClearClicked();

private:
    TQORFlatPopupCalendar* calendar_ = nullptr;
    qor::DateTime noDate_{kCalendarNullDate};
    std::function<qor::DateTime()> now_;
};
