// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the date-time format language (d, m, y, h, n, s, z, t, c, am/pm, quotes).
#include "common/DateFormat.h"

#include <cmath>

namespace tess {

namespace {

// Compares the slice of s that starts at pos and is as long as what, ignoring case; near the end
// mid() gives a shorter slice, so a cut-off "am/p" does not match.
bool StartsWithNoCase(const QString& s, int pos, const char* what) {
    const QString w = QString::fromLatin1(what);
    return s.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

// Whether an am/pm specifier follows before the next hour specifier (12-hour clock).
bool TwelveHourAhead(const QString& f, int pos) {
    // Both quote kinds toggle the same flag. The first unquoted a decides: the result is true only
    // when it starts am/pm, a/p or ampm, so "h:nn AMPM" gives true. An unquoted h met first, or
    // reaching the end, gives false.
    bool quoted = false;
    for (int i = pos; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"' || c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && (c == u'a' || c == u'A')) {
            return StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                   StartsWithNoCase(f, i, "ampm");
        } else if (!quoted && (c == u'h' || c == u'H')) {
            return false;
        }
    }
    return false;
}

// Zero-fills on the left up to width and never cuts: Pad(5, 2) is "05", Pad(123, 2) stays "123".
QString Pad(int v, int width) {
    return QString::number(v).rightJustified(width, u'0');
}

// Decodes the date and time once; Append then writes into out_ and recurses for the specifiers
// that insert whole locale formats. fs_ is a reference, so the settings must outlive the
// formatter.
class Formatter {
public:
    Formatter(DateTime value, const FormatSettings& fs) : value_(value), fs_(fs) {
        date_ = DecodeDate(value);
        time_ = DecodeTime(value);
    }

    void Append(const QString& f, int depth) {
        // Locale formats may themselves hold c, t or ddddd; stopping past depth 2 keeps a format
        // that refers to itself from recursing without end.
        if (depth > 2)
            return;
        QChar lastToken;
        bool use12 = false;
        int i = 0;
        const int n = f.size();
        while (i < n) {
            const QChar c = f[i];
            QChar token = c.toUpper();
            // Only ASCII letters update lastToken, so in "hh:mm" the colon is passed over and the
            // m run after an hour token is read as minutes.
            if (token.isLetter() && token.unicode() < 128) {
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            int count = 1;
            // Counts the run of the same letter in either case from i, e.g. "yyyy" gives 4; i
            // later advances by count.
            auto countRun = [&] {
                count = 1;
                while (i + count < n && f[i + count].toUpper() == c.toUpper())
                    ++count;
            };
            switch (token.unicode()) {
            case 'Y':
                countRun();
                // One or two y give the year modulo 100 as two digits (2024 gives "24"); three or
                // more give four digits.
                out_ += count <= 2 ? Pad(date_.year % 100, 2) : Pad(date_.year, 4);
                break;
            case 'M':
                countRun();
                // m gives 3, mm gives 03, mmm the short name and four or more the long name;
                // value() gives an empty string for a missing list entry.
                if (count <= 2)
                    out_ += count == 1 ? QString::number(date_.month) : Pad(date_.month, 2);
                else if (count == 3)
                    out_ += fs_.shortMonthNames.value(date_.month - 1);
                else
                    out_ += fs_.longMonthNames.value(date_.month - 1);
                break;
            case 'D':
                countRun();
                // The day-name lists start on Sunday and DayOfWeek gives 1 for Sunday, hence the
                // -1; five d insert the short date format, six or more the long one.
                switch (count) {
                case 1:
                    out_ += QString::number(date_.day);
                    break;
                case 2:
                    out_ += Pad(date_.day, 2);
                    break;
                case 3:
                    out_ += fs_.shortDayNames.value(DayOfWeek(value_) - 1);
                    break;
                case 4:
                    out_ += fs_.longDayNames.value(DayOfWeek(value_) - 1);
                    break;
                case 5:
                    Append(fs_.shortDateFormat, depth + 1);
                    break;
                default:
                    Append(fs_.longDateFormat, depth + 1);
                    break;
                }
                break;
            case 'H': {
                countRun();
                // Only two letters are consumed, so a third h starts a new token: "hhh" at 9:00
                // gives "099".
                if (count > 2)
                    count = 2;
                // Each hour run looks ahead on its own; with an am/pm form later, hour 0 shows as
                // 12 and 13 as 1.
                use12 = TwelveHourAhead(f, i + count);
                int h = time_.hour;
                if (use12) {
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                out_ += count == 1 ? QString::number(h) : Pad(h, 2);
                break;
            }
            case 'N':
                countRun();
                if (count > 2)
                    count = 2;
                out_ += count == 1 ? QString::number(time_.minute) : Pad(time_.minute, 2);
                break;
            case 'S':
                countRun();
                if (count > 2)
                    count = 2;
                out_ += count == 1 ? QString::number(time_.second) : Pad(time_.second, 2);
                break;
            case 'Z':
                countRun();
                if (count > 3)
                    count = 3;
                // z gives milliseconds unpadded; zz and zzz give three digits (7 gives "007").
                out_ += count == 1 ? QString::number(time_.msec) : Pad(time_.msec, 3);
                break;
            case 'T':
                countRun();
                // t inserts the short time format; tt or more inserts the long one.
                Append(count == 1 ? fs_.shortTimeFormat : fs_.longTimeFormat, depth + 1);
                break;
            case 'C':
                countRun();
                Append(fs_.shortDateFormat, depth + 1);
                // At exactly 00:00:00.000 only the date is printed.
                if (time_.hour || time_.minute || time_.second || time_.msec) {
                    out_ += u' ';
                    Append(fs_.longTimeFormat, depth + 1);
                }
                break;
            case 'A': {
                const bool pm = time_.hour >= 12;
                // am/pm and a/p copy the format's own letters in their case, so "AM/PM" at 15:00
                // gives "PM" and "a/p" gives "p"; ampm takes the locale texts, and a lone a is
                // copied.
                if (StartsWithNoCase(f, i, "am/pm")) {
                    out_ += pm ? f.mid(i + 3, 2) : f.mid(i, 2);
                    count = 5;
                } else if (StartsWithNoCase(f, i, "a/p")) {
                    out_ += pm ? f.mid(i + 2, 1) : f.mid(i, 1);
                    count = 3;
                } else if (StartsWithNoCase(f, i, "ampm")) {
                    out_ += pm ? fs_.timePMString : fs_.timeAMString;
                    count = 4;
                } else {
                    out_ += c;
                }
                break;
            }
            case '/':
                out_ += fs_.dateSeparator;
                break;
            case ':':
                out_ += fs_.timeSeparator;
                break;
            // Copies the text up to the next quote of the same kind and skips both quotes; an
            // unclosed quote copies to the end. "'at' h" at 9:00 gives "at 9".
            case '"':
            case '\'': {
                int j = i + 1;
                while (j < n && f[j] != c)
                    ++j;
                out_ += f.mid(i + 1, j - i - 1);
                count = (j < n ? j + 1 : n) - i;
                break;
            }
            default:
                out_ += c;
                break;
            }
            i += count;
        }
    }

    QString Result() const { return out_; }

private:
    DateTime value_;
    const FormatSettings& fs_;
    DateParts date_;
    TimeParts time_;
    QString out_;
};

} // namespace

QString FormatDateTime(const QString& format, DateTime value, const FormatSettings& fs) {
    Formatter f(value, fs);
    // An empty format means "c".
    f.Append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return f.Result();
}

QString DateTimeToStr(DateTime value, const FormatSettings& fs) {
    return FormatDateTime(QStringLiteral("c"), value, fs);
}

} // namespace tess
