/*
 * Builds and runs a drop-down month calendar whose result is read as text. The popup turns
 * incoming text into a date and hands it to the flat calendar, which sets the day panel and the
 * header. The position is held three times: as year, month and day in the panel, as month and year
 * in the header, and as calendarDate_ in the flat calendar, which PopupValue reads.
 * ShowCalendarDate brings all three into line; the header's arrows do the same through
 * HeaderMoved.
 */
#include "QORPopupCalendar.h"

#include <QFrame>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "QorAnsi.h"
#include "QorDateFormat.h"
#include "QorFormatSettings.h"
#include "QorText.h"

namespace {

const QColor kCalendarNavy(0x00, 0x00, 0x80);
const QColor kCalendarMaroon(0x80, 0x00, 0x00);
const QColor kCalendarPale(0xAB, 0xC0, 0xEA);      // other-month days, chosen weekdays
const QColor kCalendarPaleRose(0xEE, 0xD5, 0xD7);  // chosen weekend days
const QColor kCalendarHeaderFrom(0x31, 0x6B, 0xC6);
const QColor kCalendarHeaderTo(0xD6, 0xDE, 0xF7);
const QColor kCalendarDaysTo(0xE7, 0xDE, 0xD6);

const char* const kCalendarMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
const char* const kCalendarDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Takes a month from 1 to 12, since month - 1 indexes the table.
int calendarMonthDays(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && QDate::isLeapYear(year) ? 29 : days[month - 1];
}

QString calendarDateText(qor::DateTime date)
{
    return qor::ansiToQString(qor::formatDateTime(qor::formatSettings().shortDateFormat, date));
}

QFont calendarFont(const QFont& base, bool bold)
{
    QFont font(base);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// A label of the calendar: transparent, centred, at a fixed place.
QLabel* calendarLabel(QWidget* parent, const QString& text, const QRect& place, const QColor& colour, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(calendarFont(parent->font(), bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

// --- Day cells --------------------------------------------------------------

TDayNumberLabel::TDayNumberLabel(TQORCalendarDayPanel* owner, QColor base, QColor chosenFont)
    : QLabel(QStringLiteral("99"), owner), owner_(owner), base_(base), chosenFont_(chosenFont)
{
    setAlignment(Qt::AlignCenter);
    resize(30, 13);
    updateLook();
}

void TDayNumberLabel::SetInMonth(bool inMonth)
{
    inMonth_ = inMonth;
    updateLook();
}

void TDayNumberLabel::SetChosen(bool chosen)
{
    chosen_ = chosen;
    updateLook();
}

// Derives the look from both flags, so the setters may be called in either order. Chosen swaps the
// colours: the base colour becomes the background and the text takes the pale one.
void TDayNumberLabel::updateLook()
{
    const bool drawnChosen = chosen_ && inMonth_;  // a day of another month never looks chosen
    setFont(calendarFont(owner_->font(), inMonth_));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, base_);
    palette.setColor(QPalette::WindowText, !inMonth_ ? kCalendarPale : (drawnChosen ? chosenFont_ : base_));
    setPalette(palette);
    setAutoFillBackground(drawnChosen);
}

void TDayNumberLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // This toggle lasts only until DayClick: ShowDayPanelDate clears every cell and then chooses
    // the shown day again, so a click on the chosen day leaves it chosen.
    SetChosen(!chosen_);
    if (inMonth_) {
        owner_->DayClick(Day(), nullptr);
    } else {
        // The date is composed first because DayClick refills the grid, which overwrites this
        // cell's Year, Month and text.
        const qor::DateTime date = qor::DateTime::fromDate(Year, Month, Day());
        owner_->DayClick(Day(), &date);
    }
}

TWeekDayNumberLabel::TWeekDayNumberLabel(TQORCalendarDayPanel* owner)
    : TDayNumberLabel(owner, kCalendarNavy, kCalendarPale)
{
}

TWeekendNumberLabel::TWeekendNumberLabel(TQORCalendarDayPanel* owner)
    : TDayNumberLabel(owner, kCalendarMaroon, kCalendarPaleRose)
{
}

// --- Header -----------------------------------------------------------------

TCalendarHeaderButton::TCalendarHeaderButton(QWidget* parent, int direction, bool year, std::function<void()> action)
    : QWidget(parent), direction_(direction), year_(year), action_(std::move(action))
{
    resize(year ? 15 : 12, 12);
    setCursor(Qt::PointingHandCursor);
}

void TCalendarHeaderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pressed_ ? kCalendarNavy : QColor(Qt::white));
    // One arrow for a month, two for a year, pointing the way they move.
    const int arrows = year_ ? 2 : 1;
    const qreal arrowWidth = 6.0;
    const qreal start = (width() - arrows * arrowWidth) / 2.0 + (pressed_ ? 1 : 0);
    for (int i = 0; i < arrows; ++i) {
        const qreal left = start + i * arrowWidth;
        const qreal top = 2.0 + (pressed_ ? 1 : 0);
        QPainterPath arrow;
        if (direction_ > 0) {
            arrow.moveTo(left, top);
            arrow.lineTo(left + arrowWidth, top + 4);
            arrow.lineTo(left, top + 8);
        } else {
            arrow.moveTo(left + arrowWidth, top);
            arrow.lineTo(left, top + 4);
            arrow.lineTo(left + arrowWidth, top + 8);
        }
        painter.drawPath(arrow);
    }
}

void TCalendarHeaderButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
    if (action_) action_();
}

void TCalendarHeaderButton::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    update();
    // Left unaccepted, the release would travel up to the flat calendar, whose mouseReleaseEvent
    // closes the popup on a left release, and navigating would end the selection.
    event->accept();
}

TQORCalendarHeaderPanel::TQORCalendarHeaderPanel(TQORFlatPopupCalendar* owner) : QWidget(owner), owner_(owner)
{
    monthYear_ = calendarLabel(this, QString(), QRect(40, 5, 133, 13), Qt::white, true);
    monthYear_->setObjectName(QStringLiteral("lblMonthYear"));
    auto* prevYear = new TCalendarHeaderButton(this, -1, true, [this] { PrevYear(); });
    prevYear->setObjectName(QStringLiteral("btnPrevYear"));
    prevYear->move(2, 5);
    auto* prevMonth = new TCalendarHeaderButton(this, -1, false, [this] { PrevMonth(); });
    prevMonth->setObjectName(QStringLiteral("btnPrevMonth"));
    prevMonth->move(23, 5);
    auto* nextMonth = new TCalendarHeaderButton(this, 1, false, [this] { NextMonth(); });
    nextMonth->setObjectName(QStringLiteral("btnNextMonth"));
    nextMonth->move(179, 5);
    auto* nextYear = new TCalendarHeaderButton(this, 1, true, [this] { NextYear(); });
    nextYear->setObjectName(QStringLiteral("btnNextYear"));
    nextYear->move(197, 5);
    for (int column = 0; column < 7; ++column) {
        // The 31 pixel pitch matches the day cells below, and seven columns make 217, the popup's
        // width.
        calendarLabel(this, QString::fromLatin1(kCalendarDayNames[column]), QRect(column * 31, 23, 30, 13), Qt::white,
                      true);
    }
    writeCaption();
}

QString TQORCalendarHeaderPanel::Caption() const
{
    return monthYear_->text();
}

void TQORCalendarHeaderPanel::writeCaption()
{
    if (month_ >= 1 && month_ <= 12)
        monthYear_->setText(QString::fromLatin1(kCalendarMonthNames[month_ - 1]) + QStringLiteral(", ") +
                            QString::number(year_));
}

// Unlike the arrow methods, this does not call moved(), so the flat calendar can set the header
// without being called back.
void TQORCalendarHeaderPanel::SetMonth(int month)
{
    if (month == month_) return;
    month_ = month;
    writeCaption();
}

void TQORCalendarHeaderPanel::SetYear(int year)
{
    if (year == year_) return;
    year_ = year;
    writeCaption();
}

// Common end of the four navigation methods. The month must already be wrapped, because the owner
// passes it straight to the day panel.
void TQORCalendarHeaderPanel::moved()
{
    writeCaption();
    owner_->HeaderMoved(month_, year_);
}

void TQORCalendarHeaderPanel::NextMonth()
{
    // December 2023 becomes month 13, which wraps to January and raises the year to 2024.
    if (++month_ > 12) {
        month_ = 1;
        ++year_;
    }
    moved();
}

void TQORCalendarHeaderPanel::PrevMonth()
{
    if (--month_ < 1) {
        month_ = 12;
        --year_;
    }
    moved();
}

void TQORCalendarHeaderPanel::NextYear()
{
    ++year_;
    moved();
}

void TQORCalendarHeaderPanel::PrevYear()
{
    --year_;
    moved();
}

void TQORCalendarHeaderPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, kCalendarHeaderFrom);
    gradient.setColorAt(1, kCalendarHeaderTo);
    painter.fillRect(rect(), gradient);
}

// --- Day panel ----------------------------------------------------------------

TQORCalendarDayPanel::TQORCalendarDayPanel(TQORFlatPopupCalendar* owner) : QWidget(owner), owner_(owner)
{
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 7; ++column) {
            TDayNumberLabel* cell = column == 1 || column == 7
                                        ? static_cast<TDayNumberLabel*>(new TWeekendNumberLabel(this))
                                        : new TWeekDayNumberLabel(this);
            cell->setObjectName(QString::fromLatin1(kCalendarDayNames[column - 1]) + QString::number(row) +
                                QString::number(column));
            cell->move((column - 1) * 31, (row - 1) * 17 + 4);
            cells_[row - 1][column - 1] = cell;
        }
    }
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setGeometry(4, 104, 207, 2);
    todayLabel_ = calendarLabel(this, QString(), QRect(4, 112, 120, 13), kCalendarNavy, true);
    todayLabel_->setObjectName(QStringLiteral("lblToday"));
    todayLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* today = new QToolButton(this);
    today->setObjectName(QStringLiteral("btnToday"));
    today->setText(QStringLiteral("&Today"));
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("btnClear"));
    clear->setText(QStringLiteral("Clea&r"));
    int left = 128;
    for (QToolButton* button : {today, clear}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(calendarFont(font(), false));
        button->setGeometry(left, 110, 40, 17);
        left += 44;
    }
    QObject::connect(today, &QToolButton::clicked, this, [this] {
        // Must be set before the report, because the flat calendar's TodayClicked copies
        // ChosenDate().
        chosenDate_ = owner_->Now();
        owner_->TodayClicked();
    });
    QObject::connect(clear, &QToolButton::clicked, this, [this] { owner_->ClearClicked(); });
}

void TQORCalendarDayPanel::RewriteTodayLabel()
{
    todayLabel_->setText(QStringLiteral("Today: ") + calendarDateText(owner_->Now().datePart()));
}

// For a null date the shown year, month and day stay as they were; only chosenDate_ takes the null
// value.
void TQORCalendarDayPanel::SetDayPanelDate(qor::DateTime date)
{
    chosenDate_ = date;
    if (date.days() > kCalendarNullDate) {
        date.decodeDate(year_, month_, day_);
        ShowDayPanelDate();
        return;
    }
    for (auto& row : cells_) {
        for (TDayNumberLabel* cell : row) cell->SetChosen(false);
    }
}

// Redraws the grid from year_, month_ and day_ and makes chosenDate_ agree, without a time of day.
// A month outside 1 to 12 changes nothing.
void TQORCalendarDayPanel::ShowDayPanelDate()
{
    if (month_ < 1 || month_ > 12) return;
    // The lowered day is stored: a step from 31 January to February 2023 gives 28, and a further
    // step to March stays at 28.
    day_ = std::min(day_, calendarMonthDays(year_, month_));
    chosenDate_ = qor::DateTime::fromDate(year_, month_, day_);
    for (auto& row : cells_) {
        // Clearing comes before the refill because SetInMonth leaves the chosen flag alone, and a
        // cell may hold another day afterwards.
        for (TDayNumberLabel* cell : row) cell->SetChosen(false);
    }
    FillMonthGrid();
    for (auto& row : cells_) {
        for (TDayNumberLabel* cell : row) {
            // The month test matters: the grid can show the same number twice, such as 30 from the
            // previous month's tail and 30 of this month.
            if (cell->InMonth() && cell->Day() == day_) {
                cell->SetChosen(true);
                return;
            }
        }
    }
}

// Cell i holds day i - firstCell + 1, and values outside the month are shifted by a month's
// length. March 2023 starts on a Wednesday, so firstCell is 3: cell 0 gives -2, plus February's 28
// is 26; cell 3 is 1 March; cell 34 gives 32, less 31 is 1 April. The longest case, offset 6 and
// 31 days, needs 37 cells, so six rows suffice.
void TQORCalendarDayPanel::FillMonthGrid()
{
    const int days = calendarMonthDays(year_, month_);
    const int prevMonth = month_ == 1 ? 12 : month_ - 1;
    const int prevYear = month_ == 1 ? year_ - 1 : year_;
    const int nextMonth = month_ == 12 ? 1 : month_ + 1;
    const int nextYear = month_ == 12 ? year_ + 1 : year_;
    const int weekday = QDate(year_, month_, 1).dayOfWeek();  // 1 Monday .. 7 Sunday
    const int firstCell = weekday == 7 ? 0 : weekday;         // Sunday starts column 1
    const int prevDays = calendarMonthDays(prevYear, prevMonth);
    // Every one of the 42 cells: the tail of the previous month, the month,
    // then the next month's first days.
    for (int i = 0; i < 42; ++i) {
        TDayNumberLabel* cell = cells_[i / 7][i % 7];
        int day = i - firstCell + 1;
        if (day < 1) {
            cell->Month = prevMonth;
            cell->Year = prevYear;
            day += prevDays;
            cell->SetInMonth(false);
        } else if (day > days) {
            cell->Month = nextMonth;
            cell->Year = nextYear;
            day -= days;
            cell->SetInMonth(false);
        } else {
            cell->Month = month_;
            cell->Year = year_;
            cell->SetInMonth(true);
        }
        cell->setText(QString::number(day));
    }
    chosenDate_ = qor::DateTime::fromDate(year_, month_, day_);
}

// A null pointer means the day lies in the shown month and only day_ changes. Otherwise year,
// month and day are all replaced and the grid turns to that month; the header follows when the
// popup's DayClicked calls ShowCalendarDate.
void TQORCalendarDayPanel::DayClick(int day, const qor::DateTime* otherMonthDate)
{
    if (otherMonthDate)
        otherMonthDate->decodeDate(year_, month_, day_);
    else
        day_ = day;
    ShowDayPanelDate();
    owner_->DayClicked();
}

void TQORCalendarDayPanel::ShowMonth(int month, int year)
{
    month_ = month;
    year_ = year;
    ShowDayPanelDate();
}

void TQORCalendarDayPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, kCalendarDaysTo);
    painter.fillRect(rect(), gradient);
}

// --- Flat calendar and popup --------------------------------------------------

TQORFlatPopupCalendar::TQORFlatPopupCalendar(TQORPopupCalendar* owner) : QWidget(owner), owner_(owner)
{
    header_ = new TQORCalendarHeaderPanel(this);
    dayPanel_ = new TQORCalendarDayPanel(this);
    // This runs inside the popup's constructor body, when its now_ member exists but is still
    // empty, so the system clock answers.
    calendarDate_ = Now();
}

qor::DateTime TQORFlatPopupCalendar::Now() const
{
    return owner_->Now();
}

// For the null date calendarDate_ stays null, so PopupValue is empty, while the panel is then set
// to today. That gives the grid a month to show and today's cell the chosen look.
void TQORFlatPopupCalendar::ShowCalendarDate(qor::DateTime date)
{
    calendarDate_ = date;
    dayPanel_->SetDayPanelDate(date);
    int year = 0, month = 0, day = 0;
    if (date.days() > kCalendarNullDate) {
        date.decodeDate(year, month, day);
    } else {
        const qor::DateTime today = Now().datePart();
        today.decodeDate(year, month, day);
        dayPanel_->SetDayPanelDate(today);
    }
    header_->SetYear(year);
    header_->SetMonth(month);
}

void TQORFlatPopupCalendar::DayClicked()
{
    calendarDate_ = dayPanel_->ChosenDate();
    owner_->DayClicked();
}

void TQORFlatPopupCalendar::TodayClicked()
{
    calendarDate_ = dayPanel_->ChosenDate();
    owner_->TodayClicked();
}

void TQORFlatPopupCalendar::ClearClicked()
{
    owner_->ClearClicked();
}

// Navigation changes the date at once but leaves the popup open. After no date, the first step of
// an arrow therefore yields a real date.
void TQORFlatPopupCalendar::HeaderMoved(int month, int year)
{
    dayPanel_->ShowMonth(month, year);
    calendarDate_ = dayPanel_->ChosenDate();
}

void TQORFlatPopupCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    // Reached by releases that no child accepts, such as one on the panel's empty background;
    // calendarDate_ is accepted as it stands.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) owner_->ClosePopup(true);
}

TQORPopupCalendar::TQORPopupCalendar(QWidget* parent) : QorPopupWindow(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setFixedSize(kWidth, kHeight);
    calendar_ = new TQORFlatPopupCalendar(this);
    calendar_->setGeometry(0, 0, kWidth, kHeight);
    calendar_->Header()->setGeometry(0, 0, kWidth, TQORCalendarHeaderPanel::kHeight);
    calendar_->DayPanel()->setGeometry(0, TQORCalendarHeaderPanel::kHeight, kWidth,
                                       kHeight - TQORCalendarHeaderPanel::kHeight);
    // Comes last because it writes the today label and shows the current date, which need the
    // header and panel to exist.
    SetClock({});
}

// Replaces the clock and also resets the calendar to that clock's date, so a value set earlier is
// lost; set the clock before the value. An empty function means the system clock.
void TQORPopupCalendar::SetClock(std::function<qor::DateTime()> now)
{
    now_ = std::move(now);
    calendar_->DayPanel()->RewriteTodayLabel();
    calendar_->ShowCalendarDate(Now());
}

QString TQORPopupCalendar::PopupValue() const
{
    const qor::DateTime date = calendar_->CalendarDate();
    // The comparison is with the exact value that Clear and an empty text store. The time of day
    // that SetClock may leave in the date is cut off here.
    return date == noDate_ ? QString() : calendarDateText(date.datePart());
}

void TQORPopupCalendar::SetPopupValue(const QString& value)
{
    const std::string text = qor::qStringToAnsi(value);
    bool noDate = qor::TrimmedView(text).empty();
    // Recognises an unfilled date mask: removing '/' from "  /  /  " leaves only blanks, so there
    // is no date. Separators are tried one at a time, so "./." is not empty and goes on to the
    // date parser.
    for (const char separator : {' ', '.', '/', '*', '-', '+'}) {
        std::string rest = text;
        std::erase(rest, separator);
        if (qor::TrimmedView(rest).empty()) noDate = true;
    }
    if (noDate) {
        calendar_->ShowCalendarDate(noDate_);
        return;
    }
    qor::DateTime date;
    if (!qor::tryTextToDateValue(text, date)) date = Now().datePart();
    calendar_->ShowCalendarDate(date);
}

void TQORPopupCalendar::DayClicked()
{
    // The date goes through its text, as the edit will show it.
    qor::DateTime date;
    // When the formatted text cannot be read back, the clicked date is kept.
    if (!qor::tryTextToDateValue(qor::qStringToAnsi(calendarDateText(calendar_->CalendarDate())), date))
        date = calendar_->CalendarDate();
    calendar_->ShowCalendarDate(date);
    ClosePopup(true);
}

void TQORPopupCalendar::TodayClicked()
{
    // The date part replaces the full timestamp that the Today button stored; it is set before
    // closing so that PopupValue already returns it.
    calendar_->ShowCalendarDate(Now().datePart());
    ClosePopup(true);
}

void TQORPopupCalendar::ClearClicked()
{
    calendar_->ShowCalendarDate(noDate_);
    ClosePopup(true);
}
