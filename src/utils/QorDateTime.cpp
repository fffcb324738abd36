/*
 * Converts between calendar values and a signed day count, in which the whole part picks the day
 * and the size of the fraction picks the time. For days before day 0 the factories put the
 * fraction on away from zero, and the decoding side drops its sign, so the two sides must keep the
 * same rule. The current time comes from one helper that gives local milliseconds, which now and
 * today split into days.
 */
#include "QorDateTime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace qor {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

QDate dayZero() { return QDate(1899, 12, 30); }

DateTime DateTime::fromDate(int year, int month, int day) { return fromQDate(QDate(year, month, day)); }

DateTime DateTime::fromDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    // QDate::daysTo returns 0 when a date is invalid, so an impossible date ends up on day 0 and
    // does not fail.
    const double date = static_cast<double>(dayZero().daysTo(QDate(year, month, day)));
    // 29 December 1899, 06:00, is day -1 with the fraction 0.25 and is stored as -1.25; -0.75
    // would truncate to day 0.
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    // Before day 0 the fraction still counts forward from midnight.
    return DateTime(date >= 0 ? date + time : date - time);
}

DateTime DateTime::fromQDate(const QDate& date) { return DateTime(static_cast<double>(dayZero().daysTo(date))); }

DateTime DateTime::fromQDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    const QDate d = dt.date();
    return fromDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kDaysFromDayZeroTo1970 = 25569;

// Local time now, in milliseconds since 1 January 1970 local time. The
// offset from UTC is looked up again only when the second or the TZ setting
// changes (offsets change at whole seconds): the lookup reads the time-zone
// file at every call, which cost more than the rest of a row made by the
// table readers, whose holders default columns to now and today.
qint64 localMsecsNow()
{
    // Kept per thread, so no lock is needed. The lowest value matches no real second, which forces
    // the lookup on a thread's first call.
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local qint64 cachedOffset = 0;
    thread_local std::string cachedZone;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    // Rounds down before 1970 too: -1 ms belongs to second -1, not to second 0.
    const qint64 second = utc >= 0 ? utc / 1000 : (utc - 999) / 1000;
    const char* zone = std::getenv("TZ");
    if (second != cachedSecond || cachedZone != (zone ? zone : "")) {
        cachedOffset = qint64{QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()} * 1000;
        cachedSecond = second;
        cachedZone = zone ? zone : "";
    }
    return utc + cachedOffset;
}

// Rounds toward minus infinity; b must be positive. -1 over 86400000 gives -1, where plain
// division would give 0 and put the last millisecond before 1970 on the wrong day.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

DateTime DateTime::now()
{
    const qint64 local = localMsecsNow();
    const qint64 day = floorDiv(local, kMsecsPerDay);
    const double date = static_cast<double>(day + kDaysFromDayZeroTo1970);
    const double time = static_cast<double>(local - day * kMsecsPerDay) / kMsPerDay;
    return DateTime(date >= 0 ? date + time : date - time);
}

DateTime DateTime::today()
{
    return DateTime(static_cast<double>(floorDiv(localMsecsNow(), kMsecsPerDay) + kDaysFromDayZeroTo1970));
}

DateTime DateTime::datePart() const { return DateTime(std::trunc(days_)); }

// The sign is dropped because the fraction counts forward from midnight on negative days too:
// -1.25 gives 0.25, 06:00.
DateTime DateTime::timePart() const { return DateTime(std::fabs(days_ - std::trunc(days_))); }

QDate DateTime::toQDate() const { return dayZero().addDays(static_cast<qint64>(std::trunc(days_))); }

QTime DateTime::toQTime() const
{
    const double frac = std::fabs(days_ - std::trunc(days_));
    // Rounding recovers the millisecond from a fraction that binary cannot hold exactly;
    // truncating could give one less.
    auto ms = static_cast<long long>(std::llround(frac * kMsPerDay));
    // A fraction just under 1 can round up to a full day, which is no valid QTime. It is held at
    // 23:59:59.999, since the date is taken separately and would not move on.
    if (ms >= 86400000LL) ms = 86399999LL;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime DateTime::toQDateTime() const { return QDateTime(toQDate(), toQTime()); }

void DateTime::decodeDate(int& year, int& month, int& day) const
{
    const QDate d = toQDate();
    year = d.year();
    month = d.month();
    day = d.day();
}

void DateTime::decodeTime(int& hour, int& minute, int& second, int& msec) const
{
    const QTime t = toQTime();
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

std::string DateTime::isoDate() const
{
    int y, m, d;
    decodeDate(y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

std::string DateTime::isoDateTime() const
{
    int h, mi, s, ms;
    decodeTime(h, mi, s, ms);
    char buf[48];
    // Milliseconds are dropped, not rounded: 12:00:00.900 gives 12:00:00.
    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", isoDate().c_str(), h, mi, s);
    return buf;
}

}  // namespace qor
