// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — FTP folder listings (MLSD and LIST) read into entries, and checks on server names.
#include "ftp/FtpListing.h"

#include <QByteArrayView>
#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace tess {

namespace {

// ---- lines ----

QString DecodeLine(QByteArrayView bytes) {
    // A stateless decoder handles each line on its own. When the bytes are not valid UTF-8, the
    // whole line is read as Latin-1 instead; that cannot fail, because Latin-1 maps every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// The non-blank lines of a reply, split at LF with the CR of a CRLF removed.
std::vector<QString> SplitLines(const QByteArray& listing) {
    std::vector<QString> lines;
    qsizetype start = 0;
    // A last line with no LF is still taken. For example, "a\r\nb" gives "a" and "b".
    while (start < listing.size()) {
        qsizetype end = listing.indexOf('\n', start);
        if (end < 0)
            end = listing.size();
        qsizetype stop = end;
        // Only a CR right before the LF (or before the end) is removed. A CR elsewhere in the line
        // is kept as text.
        if (stop > start && listing.at(stop - 1) == '\r')
            --stop;
        const QString line = DecodeLine(QByteArrayView(listing).sliced(start, stop - start));
        // Lines of only blanks are dropped, so callers never see empty entries.
        if (!line.trimmed().isEmpty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool IsDotName(const QString& name) {
    return name == QLatin1String(".") || name == QLatin1String("..");
}

bool AllDigits(QStringView s) {
    // Empty text counts as not a number, so "" never parses as zero.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A non-negative decimal number, commas allowed as thousands separators; -1 when not one.
qint64 ParseSize(QStringView s) {
    // Commas are removed wherever they stand, so "1,2,3" reads as 123. Text beyond the range of
    // qint64 makes toLongLong fail and gives -1.
    QString digits = s.toString();
    digits.remove(u',');
    if (!AllDigits(digits))
        return -1;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : -1;
}

// "-rwxr-xr-x" from a type letter and the mode bits (setuid, setgid and sticky included).
QString ModeText(QChar type, uint mode) {
    QString text(10, u'-');
    text[0] = type;
    static const char rwx[] = "rwxrwxrwx";
    // Bit 0400 is tested first, each step shifting one bit lower, so the characters line up with
    // "rwxrwxrwx". Mode 0644 gives "rw-r--r--".
    for (int i = 0; i < 9; ++i)
        if (mode & (0400u >> i))
            text[i + 1] = QLatin1Char(rwx[i]);
    // The setuid, setgid and sticky bits overwrite the matching x slot: lower case when x is also
    // set, upper case when not. Mode 04755 with type '-' gives "-rwsr-xr-x".
    if (mode & 04000u)
        text[3] = (mode & 0100u) ? u's' : u'S';
    if (mode & 02000u)
        text[6] = (mode & 010u) ? u's' : u'S';
    if (mode & 01000u)
        text[9] = (mode & 01u) ? u't' : u'T';
    return text;
}

// ---- MLSD ----

// "YYYYMMDDHHMMSS" with optional ".sss", in UTC.
QDateTime ParseMlsdTime(QStringView v) {
    if (v.size() < 14 || !AllDigits(v.first(14)))
        return {};
    int ms = 0;
    // Anything after the 14 digits must be "." followed by at least one digit. A bare trailing "."
    // leaves the fraction empty, and AllDigits then rejects the time.
    if (v.size() > 14) {
        const QStringView fraction = v.sliced(15);
        if (v[14] != u'.' || !AllDigits(fraction))
            return {};
        // The fraction is cut or padded to three digits. ".5" gives 500 ms and ".12345" gives 123
        // ms.
        QString three = fraction.first(std::min<qsizetype>(3, fraction.size())).toString();
        while (three.size() < 3)
            three += u'0';
        ms = three.toInt();
    }
    const QDate date(v.sliced(0, 4).toInt(), v.sliced(4, 2).toInt(), v.sliced(6, 2).toInt());
    const int second = std::min(59, v.sliced(12, 2).toInt()); // a leap second counts as :59
    const QTime time(v.sliced(8, 2).toInt(), v.sliced(10, 2).toInt(), second, ms);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

std::optional<FtpEntry> ParseMlsdLine(const QString& line) {
    // Fact values hold no spaces, so the first space ends the facts.
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return std::nullopt;
    FtpEntry e;
    e.raw = line;
    e.name = line.sliced(space + 1);
    if (e.name.isEmpty() || IsDotName(e.name))
        return std::nullopt;
    QString type;
    QString perm;
    std::optional<uint> mode;
    const QStringList facts = line.first(space).split(u';', Qt::SkipEmptyParts);
    for (const QString& fact : facts) {
        const qsizetype eq = fact.indexOf(u'=');
        // A fact with no "=" or with an empty key is skipped; it does not fail the line.
        if (eq <= 0)
            continue;
        const QString key = fact.first(eq).toLower();
        const QString value = fact.sliced(eq + 1);
        if (key == QLatin1String("type")) {
            // Type is lower-cased, so the later checks for cdir, pdir, dir and os.unix=slink
            // ignore case.
            type = value.toLower();
        } else if (key == QLatin1String("size")) {
            e.size = ParseSize(value);
        } else if (key == QLatin1String("modify")) {
            e.modified = ParseMlsdTime(value);
        } else if (key == QLatin1String("perm")) {
            perm = value;
        } else if (key == QLatin1String("unix.mode")) {
            bool ok = false;
            // unix.mode is octal. The mask keeps only the permission and special bits, so
            // "0100644" becomes 0644.
            const uint bits = value.toUInt(&ok, 8);
            if (ok)
                mode = bits & 07777u;
        }
    }
    // The entries for the folder itself and its parent are not part of the listing.
    if (type == QLatin1String("cdir") || type == QLatin1String("pdir"))
        return std::nullopt;
    e.isDir = type == QLatin1String("dir");
    e.isLink = type.startsWith(QLatin1String("os.unix=slink")) ||
               type.startsWith(QLatin1String("os.unix=symlink"));
    // A folder never reports a size, even when the server sent a size fact.
    if (e.isDir)
        e.size = -1;
    // When unix.mode is present it wins over perm, giving a familiar "-rwxr-xr-x" text. Otherwise
    // the raw perm letters are kept.
    if (mode)
        e.permissions = ModeText(e.isDir ? u'd' : e.isLink ? u'l' : u'-', *mode);
    else
        e.permissions = perm;
    return e;
}

// ---- LIST, UNIX style ----

struct Token {
    qsizetype start = 0;
    qsizetype end = 0; // one past the last character
};

// Tokens hold positions, not copies. This lets the caller slice the name from the original line
// with its inner blanks intact.
std::vector<Token> Tokenize(const QString& line) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        Token t;
        t.start = i;
        while (i < n && line[i] != u' ' && line[i] != u'\t')
            ++i;
        t.end = i;
        tokens.push_back(t);
    }
    return tokens;
}

// "drwxr-xr-x", possibly followed by an ACL or security context mark ("+", "@", ".").
bool IsModeToken(QStringView s) {
    // The type letter comes first, then nine permission characters. An 11th character is accepted
    // only as an ACL or context mark.
    if (s.size() < 10 || s.size() > 11)
        return false;
    if (!QStringView(u"-dlcbps").contains(s[0]))
        return false;
    for (int i = 1; i < 10; ++i)
        if (!QStringView(u"rwxsStTlL-").contains(s[i]))
            return false;
    return s.size() == 10 || QStringView(u"+@.").contains(s[10]);
}

int MonthNumber(QStringView s) {
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (s.compare(QLatin1String(names[m]), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

// "hh:mm" as a valid time.
std::optional<QTime> ParseClock(QStringView s) {
    const qsizetype colon = s.indexOf(u':');
    // The hour has one or two digits and the minutes exactly two. "9:05" passes, while "09:5" and
    // "123:45" fail.
    if (colon < 1 || colon > 2 || s.size() != colon + 3)
        return std::nullopt;
    const QStringView h = s.first(colon);
    const QStringView m = s.sliced(colon + 1);
    if (!AllDigits(h) || !AllDigits(m))
        return std::nullopt;
    const QTime t(h.toInt(), m.toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// The date of "Mmm dd hh:mm": the latest year that keeps it at most a day after `now`. The
// fields are compared as written, without time zones.
QDateTime InferYear(int month, int day, QTime time, const QDateTime& now) {
    // The fields of `now` are read again as UTC, so both sides are compared field by field. The
    // extra day allows for a server whose clock or zone is ahead.
    const QDateTime limit = QDateTime(now.date(), now.time(), Qt::UTC).addDays(1);
    const int year = now.date().year();
    // The search goes back nine years so that Feb 29 can reach a leap year. For example, in early
    // January a "Dec 30 10:00" entry falls after the limit this year and gets the previous year.
    for (int y = year; y >= year - 8; --y) {
        const QDate date(y, month, day);
        if (!date.isValid())
            continue; // Feb 29 outside a leap year
        if (QDateTime(date, time, Qt::UTC) <= limit)
            return QDateTime(date, time);
    }
    return {};
}

std::optional<FtpEntry> ParseUnixLine(const QString& line, const QDateTime& now) {
    const std::vector<Token> tokens = Tokenize(line);
    const auto text = [&](size_t i) {
        return QStringView(line).sliced(tokens[i].start, tokens[i].end - tokens[i].start);
    };
    // Mode, owner, size, month, day and time make at least five tokens.
    if (tokens.size() < 5 || !IsModeToken(text(0)))
        return std::nullopt;
    const QChar type = line[tokens[0].start];

    // The date is a month, a day and a time or year, right after the size (a device's
    // "major, minor" ends in its minor number); mode, owner and size at least come before it.
    for (size_t i = 3; i + 2 < tokens.size(); ++i) {
        const int month = MonthNumber(text(i));
        // The token before the month must be a number. For a device entry such as "4, 64" that
        // number is the minor number.
        if (month == 0 || ParseSize(text(i - 1)) < 0)
            continue;
        const QStringView dayText = text(i + 1);
        if (dayText.size() > 2 || !AllDigits(dayText))
            continue;
        const int day = dayText.toInt();
        if (day < 1 || day > 31)
            continue;
        const QStringView last = text(i + 2);
        const std::optional<QTime> clock = ParseClock(last);
        const bool isYear = last.size() == 4 && AllDigits(last);
        if (!clock && !isYear)
            continue;
        // One blank separates the date from the name, which may itself start with blanks.
        const qsizetype nameStart = tokens[i + 2].end + 1;
        if (nameStart >= line.size())
            return std::nullopt;

        FtpEntry e;
        e.raw = line;
        e.name = line.sliced(nameStart);
        e.permissions = text(0).toString();
        e.isDir = type == u'd';
        e.isLink = type == u'l';
        if (e.isLink) {
            // A link's " -> target" part is cut away, so only the link's own name remains.
            const qsizetype arrow = e.name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                e.name.truncate(arrow);
        }
        if (e.name.isEmpty() || IsDotName(e.name))
            return std::nullopt;
        // Only regular files, links, pipes and sockets take the size field. Folders and devices
        // keep FtpEntry's default size.
        if (type == u'-' || type == u'l' || type == u'p' || type == u's')
            e.size = ParseSize(text(i - 1));
        if (clock)
            e.modified = InferYear(month, day, *clock, now);
        else if (const QDate date(last.toInt(), month, day); date.isValid())
            e.modified = QDateTime(date, QTime(0, 0));
        return e;
    }
    return std::nullopt;
}

// ---- LIST, DOS/IIS style ----

std::optional<FtpEntry> ParseDosLine(const QString& line) {
    // The captures are, in order: month, day, year of two or four digits, hour, minute, optional
    // AM/PM, "<DIR>" or a size with commas, and the name.
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?)"
                       R"(\s+(<[Dd][Ii][Rr]>|[\d,]+)\s+(\S.*)$)"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    FtpEntry e;
    e.raw = line;
    e.name = m.captured(8);
    if (IsDotName(e.name))
        return std::nullopt;
    const QString sizeText = m.captured(7);
    e.isDir = sizeText.startsWith(u'<');
    if (!e.isDir)
        e.size = ParseSize(sizeText);

    int year = m.captured(3).toInt();
    // Two-digit years pivot at 70: "69" becomes 2069 and "70" becomes 1970.
    if (m.capturedLength(3) == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toUpper();
    bool hourOk = hour < 24;
    // With AM or PM the hour must be 1 to 12. 12AM becomes 0, 12PM stays 12 and 3PM becomes 15.
    if (!half.isEmpty()) {
        hourOk = hour >= 1 && hour <= 12;
        hour %= 12;
        if (half == QLatin1String("PM"))
            hour += 12;
    }
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(hour, m.captured(5).toInt());
    // An invalid date or hour leaves the time unset but still keeps the entry.
    if (hourOk && date.isValid() && time.isValid())
        e.modified = QDateTime(date, time);
    return e;
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

std::vector<FtpEntry> ParseMlsd(const QByteArray& listing) {
    std::vector<FtpEntry> entries;
    // Lines that fail to parse are dropped without error.
    for (const QString& line : SplitLines(listing))
        if (std::optional<FtpEntry> e = ParseMlsdLine(line))
            entries.push_back(std::move(*e));
    return entries;
}

std::vector<FtpEntry> ParseList(const QByteArray& listing) {
    return ParseList(listing, QDateTime::currentDateTime());
}

std::vector<FtpEntry> ParseList(const QByteArray& listing, const QDateTime& now) {
    // An invalid `now` falls back to the current time, so year inference always has a reference.
    const QDateTime reference = now.isValid() ? now : QDateTime::currentDateTime();
    std::vector<FtpEntry> entries;
    for (const QString& line : SplitLines(listing)) {
        // Each line is tried as UNIX style first, then DOS style. A line like "total 12" fails
        // both and is dropped.
        std::optional<FtpEntry> e = ParseUnixLine(line, reference);
        if (!e)
            e = ParseDosLine(line);
        if (e)
            entries.push_back(std::move(*e));
    }
    return entries;
}

// The checks run in a fixed order and the first problem found is returned. For example, "a/b:"
// gives Separator, not Colon.
NameProblem CheckRemoteName(const QString& name) {
    if (name.isEmpty())
        return NameProblem::Empty;
    if (IsDotName(name))
        return NameProblem::Dot;
    // A drive prefix such as "C:x" counts as absolute, as does a leading slash or backslash.
    if (name[0] == u'/' || name[0] == u'\\' ||
        (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == u':'))
        return NameProblem::Absolute;
    if (name.contains(u'/') || name.contains(u'\\'))
        return NameProblem::Separator;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return NameProblem::Control;
    if (name.contains(u':'))
        return NameProblem::Colon;
    for (QChar c : name)
        if (QStringView(u"*?\"<>|").contains(c))
            return NameProblem::Reserved;
    return NameProblem::None;
}

QString SafeLocalPath(const QString& localFolder, const QString& remoteRelativePath) {
    if (localFolder.isEmpty())
        return {};
    // Every part must pass CheckRemoteName. Empty parts (from "//" or a trailing "/") and "." or
    // ".." parts make the result empty.
    const QStringList parts = remoteRelativePath.split(u'/');
    for (const QString& part : parts)
        if (CheckRemoteName(part) != NameProblem::None)
            return {};
    const QString folder = QDir::cleanPath(QDir(localFolder).absolutePath());
    // The prefix ends in "/" so that a sibling folder whose name merely begins with the same text
    // cannot pass the startsWith test.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString path = QDir::cleanPath(prefix + parts.join(u'/'));
    // An empty result means the path was refused. The path must lie strictly inside the folder and
    // must not be the folder itself.
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return {};
    return path;
}

} // namespace tess
