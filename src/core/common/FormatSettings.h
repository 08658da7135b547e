// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — locale texts used to format dates and numbers.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tess {

// Every locale-dependent text the formatting helpers use, in one value.
// The date and time formats are written in the program's date-format language
// (d, m, y, h, n, s, z, am/pm, ampm, "/" and ":" for the separators, quotes for literal text).
struct FormatSettings {
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString timeAMString;
    QString timePMString;
    QStringList shortMonthNames; // 12 entries, January first
    QStringList longMonthNames;
    QStringList shortDayNames; // 7 entries, Sunday first
    QStringList longDayNames;

    // US English, independent of the machine (tests pin this).
    static FormatSettings EnglishUS();
    // Built from a Qt locale.
    static FormatSettings FromLocale(const QLocale& locale);

    // The settings all formatting uses; the system locale until Set() is called.
    static const FormatSettings& Current();
    static void Set(const FormatSettings& settings);
};

// Turns a Qt date/time format ("d MMM yyyy", "HH:mm:ss") into the program's date-format language.
QString QtFormatToDateFormat(const QString& qtFormat);

} // namespace tess
