// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — dates as floating-point days since 30 December 1899.
#include "common/DateTime.h"

#include "common/Errors.h"

#include <cmath>

namespace tess {

namespace {
// Day 0 of every DateTime, so EncodeDate(1900, 1, 1) is 2.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

bool IsLeapYear(int year) {
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An out-of-range month gives 0 days, so IsValidDate rejects every day in it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    // Only years 1 through 9999 are accepted.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int msec) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           msec >= 0 && msec < 1000;
}

DateTime EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day))
        throw ConvertError("Invalid argument to date encode");
    return static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
}

DateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (!IsValidTime(hour, minute, second, msec))
        throw ConvertError("Invalid argument to time encode");
    // The result is a fraction of a day: 6:00 gives 0.25 and 18:00 gives 0.75.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
}

DateParts DecodeDate(DateTime value) {
    // trunc drops the fraction toward zero, for negative values too.
    const QDate d = kEpoch.addDays(static_cast<qint64>(std::trunc(value)));
    return {d.year(), d.month(), d.day()};
}

TimeParts DecodeTime(DateTime value) {
    // Time of day from the fraction, rounded to the millisecond.
    double frac = std::fabs(value - std::trunc(value));
    qint64 ms = static_cast<qint64>(std::llround(frac * kMsPerDay));
    // A fraction just below 1 can round up to a whole day; it is held at 23:59:59.999 so it does
    // not roll over.
    if (ms >= static_cast<qint64>(kMsPerDay))
        ms = static_cast<qint64>(kMsPerDay) - 1;
    TimeParts t;
    t.hour = static_cast<int>(ms / 3600000);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.msec = static_cast<int>(ms % 1000);
    return t;
}

int DayOfWeek(DateTime value) {
    const QDate d = kEpoch.addDays(static_cast<qint64>(std::trunc(value)));
    // Maps Qt's numbers so that Sunday (7) gives 1, Monday 2 and Saturday 7.
    return d.dayOfWeek() % 7 + 1; // Qt: 1 = Monday … 7 = Sunday
}

DateTime FromQDateTime(const QDateTime& dt) {
    // An invalid QDateTime gives kNoDate.
    if (!dt.isValid())
        return kNoDate;
    // The local wall-clock time is stored, so one instant gives different numbers in different
    // time zones.
    const QDateTime local = dt.toLocalTime();
    const QTime t = local.time();
    return static_cast<double>(kEpoch.daysTo(local.date())) +
           (t.msecsSinceStartOfDay() / kMsPerDay);
}

QDateTime ToQDateTime(DateTime value) {
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    return QDateTime(QDate(d.year, d.month, d.day), QTime(t.hour, t.minute, t.second, t.msec));
}

} // namespace tess
