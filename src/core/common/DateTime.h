// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — dates as floating-point days since 30 December 1899.
#pragma once

#include <QDateTime>

namespace tess {

// Days since 30 December 1899; the fraction is the time of day. −1 means "no date".
using DateTime = double;

constexpr DateTime kNoDate = -1.0;

struct DateParts {
    int year = 0, month = 0, day = 0;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int msec = 0);

// Whole days of a date; throws ConvertError for an impossible date.
DateTime EncodeDate(int year, int month, int day);
DateTime EncodeTime(int hour, int minute, int second, int msec = 0);
DateParts DecodeDate(DateTime value);
TimeParts DecodeTime(DateTime value);
// 1 = Sunday … 7 = Saturday.
int DayOfWeek(DateTime value);

DateTime FromQDateTime(const QDateTime& dt);
QDateTime ToQDateTime(DateTime value);

} // namespace tess
