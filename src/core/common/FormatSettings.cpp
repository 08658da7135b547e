// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — locale texts used to format dates and numbers.
#include "common/FormatSettings.h"

#include <QMutex>
#include <memory>

namespace tess {

namespace {

// gMutex guards gCurrent, which Current() fills on first use and Set() replaces.
QMutex gMutex;
std::unique_ptr<FormatSettings> gCurrent;

// Returns twelve month names from January, or seven day names from Sunday; Qt numbers days from
// Monday 1 to Sunday 7, hence day 7 comes first.
QStringList Names(const QLocale& locale, bool months, QLocale::FormatType type) {
    QStringList out;
    if (months) {
        for (int i = 1; i <= 12; ++i)
            out << locale.monthName(i, type);
    } else {
        out << locale.dayName(7, type); // Sunday first
        for (int i = 1; i <= 6; ++i)
            out << locale.dayName(i, type);
    }
    return out;
}

// Returns the first character outside quotes that is neither a letter nor a space: "m/d/yyyy"
// gives '/', "d.m.yyyy" gives '.', and a format without one gives fallback.
QChar FirstSeparator(const QString& format, QChar fallback) {
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'"' || c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

} // namespace

FormatSettings FormatSettings::EnglishUS() {
    FormatSettings s;
    s.shortDateFormat = QStringLiteral("m/d/yyyy");
    s.longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    s.shortTimeFormat = QStringLiteral("h:nn AMPM");
    s.longTimeFormat = QStringLiteral("h:nn:ss AMPM");
    s.dateSeparator = u'/';
    s.timeSeparator = u':';
    s.decimalSeparator = u'.';
    s.thousandSeparator = u',';
    s.timeAMString = QStringLiteral("AM");
    s.timePMString = QStringLiteral("PM");
    s.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

// Walks the Qt format run by run, and each run of equal characters becomes one specifier:
// "HH:mm:ss" becomes "hh:nn:ss" and "d MMM yyyy" becomes "d mmm yyyy".
QString QtFormatToDateFormat(const QString& f) {
    QString out;
    int i = 0;
    const int n = f.size();
    bool afterHour = false;
    while (i < n) {
        const QChar c = f[i];
        if (c == u'\'') {
            // Qt literal text; '' is a single quote.
            int j = i + 1;
            QString lit;
            while (j < n) {
                if (f[j] == u'\'') {
                    if (j + 1 < n && f[j + 1] == u'\'') {
                        lit += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                lit += f[j++];
            }
            if (!lit.isEmpty())
                out += u'"' + lit + u'"';
            // i skips the closing quote; an unclosed literal takes the rest of the format.
            i = j + 1;
            continue;
        }
        int run = 1;
        while (i + run < n && f[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case 'd':
            // Capped at 4, because five or more d would insert whole date formats in the program's
            // language.
            out += QString(qMin(run, 4), u'd');
            break;
        case 'M':
        case 'L':
            // Qt's stand-alone month letter L is treated like M.
            out += QString(qMin(run, 4), u'm');
            break;
        case 'y':
            out += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
            break;
        case 'h':
        case 'H':
            // Both the 12-hour and the 24-hour letter become h; the clock is then chosen by
            // whether an am/pm form follows in the format.
            out += QString(qMin(run, 2), u'h');
            break;
        case 'm':
            // Qt's m means minutes, which is the program's n.
            out += QString(qMin(run, 2), u'n');
            break;
        case 's':
            out += QString(qMin(run, 2), u's');
            break;
        case 'z':
            out += run >= 2 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case 'A':
        case 'a':
            // A following P or p (Qt's "AP" or "ap") is consumed too; the result uses the locale's
            // AM/PM texts.
            if (i + run < n && (f[i + run] == u'P' || f[i + run] == u'p'))
                ++run;
            out += c == u'A' ? QStringLiteral("AMPM") : QStringLiteral("ampm");
            break;
        case 't':
            // time zone: not part of the program's formats
            while (out.endsWith(u' '))
                out.chop(1);
            break;
        default:
            // Other letters, and a double quote, are wrapped in double quotes so they are not read
            // as specifiers.
            if (c.isLetter() || c == u'"')
                out += u'"' + QString(run, c) + u'"';
            else
                out += QString(run, c);
            break;
        }
        afterHour = (c == u'h' || c == u'H');
        Q_UNUSED(afterHour);
        i += run;
    }
    // Trims spaces left at either end, e.g. when a zone led the format.
    return out.trimmed();
}

// The separators are read from the converted formats, so a locale whose short date is "dd.MM.yyyy"
// gets '.'. An empty decimal or group text falls back to '.' or ','.
FormatSettings FormatSettings::FromLocale(const QLocale& locale) {
    FormatSettings s;
    s.shortDateFormat = QtFormatToDateFormat(locale.dateFormat(QLocale::ShortFormat));
    s.longDateFormat = QtFormatToDateFormat(locale.dateFormat(QLocale::LongFormat));
    s.shortTimeFormat = QtFormatToDateFormat(locale.timeFormat(QLocale::ShortFormat));
    s.longTimeFormat = QtFormatToDateFormat(locale.timeFormat(QLocale::LongFormat));
    s.dateSeparator = FirstSeparator(s.shortDateFormat, u'/');
    s.timeSeparator = FirstSeparator(s.longTimeFormat, u':');
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    s.decimalSeparator = dec.isEmpty() ? QChar(u'.') : dec[0];
    s.thousandSeparator = grp.isEmpty() ? QChar(u',') : grp[0];
    s.timeAMString = locale.amText();
    s.timePMString = locale.pmText();
    s.shortMonthNames = Names(locale, true, QLocale::ShortFormat);
    s.longMonthNames = Names(locale, true, QLocale::LongFormat);
    s.shortDayNames = Names(locale, false, QLocale::ShortFormat);
    s.longDayNames = Names(locale, false, QLocale::LongFormat);
    return s;
}

// Built lazily from the system locale while the lock is held; the reference points at the stored
// object, which the next Set() replaces.
const FormatSettings& FormatSettings::Current() {
    QMutexLocker lock(&gMutex);
    if (!gCurrent)
        gCurrent = std::make_unique<FormatSettings>(FromLocale(QLocale::system()));
    return *gCurrent;
}

void FormatSettings::Set(const FormatSettings& settings) {
    QMutexLocker lock(&gMutex);
    gCurrent = std::make_unique<FormatSettings>(settings);
}

} // namespace tess
