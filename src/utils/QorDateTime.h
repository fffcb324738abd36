#pragma once
// Dates and times as a day count with a fraction: day 0 is 30 December 1899,
// the fraction is the time of day. This is the form the data layers and the
// stored files use; QDate/QDateTime are for the edges.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <compare>
#include <string>

namespace qor {

// The day count that stands for "no date" in nullable date columns and edits
// (1 January 100, 00:00, the earliest date of the day count).
inline constexpr double kNullDateDays = -657434.0;

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    static DateTime fromDate(int year, int month, int day);
    static DateTime fromDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
    static DateTime fromQDate(const QDate& date);
    static DateTime fromQDateTime(const QDateTime& dateTime);
    static DateTime now();
    static DateTime today();

    constexpr double days() const { return days_; }
    // Whole-day part, truncated toward zero as the platform does.
    DateTime datePart() const;
    DateTime timePart() const;
    QDate toQDate() const;
    QTime toQTime() const;
    QDateTime toQDateTime() const;
    void decodeDate(int& year, int& month, int& day) const;
    void decodeTime(int& hour, int& minute, int& second, int& msec) const;

    // Fixed, locale-independent forms.
    std::string isoDate() const;      // YYYY-MM-DD
    std::string isoDateTime() const;  // YYYY-MM-DD HH:MM:SS

    constexpr auto operator<=>(const DateTime&) const = default;
    constexpr DateTime operator+(double d) const { return DateTime(days_ + d); }
    constexpr DateTime operator-(double d) const { return DateTime(days_ - d); }
    constexpr double operator-(DateTime o) const { return days_ - o.days_; }

private:
    double days_ = 0.0;
};

// Day 0 of the day count.
QDate dayZero();

}  // namespace qor
