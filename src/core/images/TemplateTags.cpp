// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the small template languages of smart texts and rename templates.
#include "images/TemplateTags.h"

#include "common/DateFormat.h"
#include "common/Errors.h"
#include "common/NumberFormat.h"
#include "images/ImageFile.h"
#include "images/MetadataCatalogue.h"
#include "lang/LangText.h"

#include <QFileInfo>
#include <cmath>

namespace tess {

namespace {

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// Whether position `pos` stands after an odd number of quote characters.
bool InsideQuotes(const QString& text, int pos) {
    // Both quote characters count toward the same parity. In x"y'z, position 4 follows two quotes
    // and counts as outside.
    int quotes = 0;
    for (int i = 0; i < pos && i < text.size(); ++i)
        if (IsQuote(text[i]))
            ++quotes;
    return quotes % 2 == 1;
}

QString RemoveQuotes(QString s) {
    s.remove(u'"');
    s.remove(u'\'');
    return s;
}

// Token replaced by "[####]", then every "[####]" by the number.
QString ReplaceWithNumber(const QString& text, const char* token, qint64 value) {
    // The number is inserted in a second pass, so its digits are never searched for the token.
    // Quoted text is left alone: `y "years"` with 5 becomes `5 "years"`, and the callers'
    // RemoveQuotes then gives `5 years`.
    QString s = ReplaceLetterToken(text, QString::fromLatin1(token), QStringLiteral("[####]"));
    s.replace(QStringLiteral("[####]"), QString::number(value));
    return s;
}

// Comma text: items separated by commas or blanks, double quotes group ("" is a quote);
// a trailing comma adds an empty last item.
QStringList SplitCommaText(const QString& text) {
    // Blanks are codes up to 32, and an unquoted item ends at a blank or a comma. So "0, 3 10"
    // gives "0", "3", "10".
    QStringList items;
    const int n = text.size();
    int p = 0;
    auto skipBlanks = [&] {
        while (p < n && text[p].unicode() <= 32)
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString item;
        // Inside double quotes, a doubled quote stands for one quote. A quote that never closes
        // takes the rest of the text.
        if (text[p] == u'"') {
            ++p;
            while (p < n) {
                if (text[p] == u'"') {
                    if (p + 1 < n && text[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const int start = p;
            while (p < n && text[p].unicode() > 32 && text[p] != u',')
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        skipBlanks();
        // A comma at the very end adds an empty item, because the loop ends before reading one. A
        // middle ",," yields an empty item by itself: "a,,b" gives "a", "", "b".
        if (p < n && text[p] == u',') {
            if (p + 1 == n)
                items << QString();
            ++p;
            skipBlanks();
        }
    }
    return items;
}

} // namespace

// A tag needs a colon and a decimal number after its five-character prefix; "{EXIF3:Orientation}"
// becomes EXIF field 3 of the photo. Other prefixes, failed numbers and -1 are copied unchanged.
QString ExpandMetadataTags(const QString& text, ImageFile& record) {
    QString out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        if (text[i] != u'{') {
            out += text[i++];
            continue;
        }
        const int close = text.indexOf(u'}', i + 1);
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        const QString tag = text.mid(i, close - i + 1);
        const int colon = tag.indexOf(u':');
        int number = -1;
        if (colon >= 0) {
            bool ok = false;
            number = tag.mid(5, colon - 5).toInt(&ok);
            if (!ok)
                number = -1;
        }
        if (colon < 0 || number == -1)
            out += tag;
        else if (tag.startsWith(QStringLiteral("{EXIF"), Qt::CaseInsensitive))
            out += record.ExifField(number);
        else if (tag.startsWith(QStringLiteral("{IPTC"), Qt::CaseInsensitive))
            out += record.IptcField(number);
        else
            out += tag;
        i = close + 1;
        // Work stops after the first piece that crosses the limit, and truncate then cuts the
        // output to exactly kMaxExpandedText.
        if (out.size() > kMaxExpandedText)
            break;
    }
    out.truncate(kMaxExpandedText);
    return out;
}

QString ReplaceLetterToken(const QString& text, const QString& token, const QString& replacement) {
    if (token.isEmpty())
        return text;
    QString s = text;
    const QChar first = token[0];
    // Each replacement removes at least one letter run; bounded for safety.
    for (int guard = 0; guard <= s.size() + 1; ++guard) {
        int from = 0;
        int found = -1;
        while (true) {
            // A match after an odd number of quotes is skipped, and the search resumes just past
            // the next quote character. A quote that never closes ends the search.
            const int i = s.indexOf(token, from, Qt::CaseSensitive);
            if (i < 0)
                break;
            if (!InsideQuotes(s, i)) {
                found = i;
                break;
            }
            int q = i + 1;
            while (q < s.size() && !IsQuote(s[q]))
                ++q;
            if (q >= s.size())
                break;
            from = q + 1;
        }
        if (found < 0)
            break;
        // The token also takes the rest of the run of its first letter. So token "d" replaces all
        // of "ddd", and "dd" replaces all of "ddddd".
        int end = found + token.size();
        while (end < s.size() && s[end] == first)
            ++end;
        s = s.left(found) + replacement + s.mid(end);
    }
    return s;
}

QString FormatDateText(const QString& format, DateTime date, const FormatSettings& fs) {
    if (date == kNoDate)
        return {};
    // The eight-"d" form is replaced first, because the run rule would let the seven-"d" token
    // take an eight-"d" run as well. As a result, FormatDateTime never sees runs of seven or more
    // "d".
    QString f = ReplaceLetterToken(format, QStringLiteral("dddddddd"), QStringLiteral("{ii}"));
    f = ReplaceLetterToken(f, QStringLiteral("ddddddd"), QStringLiteral("{i}"));
    QString s = FormatDateTime(f, date, fs);
    const DateParts d = DecodeDate(date);
    // 1 January counts as day 1, so 1 February gives 32, printed "032" in the three-digit form.
    const int dayOfYear = static_cast<int>(std::trunc(date) - EncodeDate(d.year, 1, 1)) + 1;
    s.replace(QStringLiteral("{ii}"), QString::number(dayOfYear).rightJustified(3, u'0'));
    s.replace(QStringLiteral("{i}"), QString::number(dayOfYear));
    return s;
}

QString FormatAgeText(const QString& format, bool hideErrors, DateTime dateTaken,
                      DateTime birthday) {
    if (dateTaken == kNoDate)
        return hideErrors ? QString() : LangText("strExifError");
    const qint64 total = static_cast<qint64>(std::trunc(dateTaken - birthday));
    if (total < 0)
        return hideErrors ? QString() : LangText("strAgeError");
    const DateParts taken = DecodeDate(dateTaken);
    const DateParts born = DecodeDate(birthday);
    // Calendar difference with borrowing. Born month 3 day 20, taken month 1 day 10 ten years
    // later: months −2 becomes 10 with years 9. Then days −10 plus the days of the taken month
    // (31) gives 21, with months 9.
    int years = taken.year - born.year;
    int months = taken.month - born.month;
    if (months < 0) {
        months += 12;
        years -= 1;
    }
    int days = taken.day - born.day;
    if (days < 0) {
        days += DaysInMonth(taken.year, taken.month);
        months -= 1;
        // When the day borrow makes months negative, months become 11 and years are recomputed as
        // one below the year difference.
        if (months < 0) {
            months = 11;
            years = taken.year - born.year - 1;
        }
    }
    // Within each letter the longer token goes first ("mm" before "m", "dd" before "d"); otherwise
    // the run rule would let the short token take the long one. "mm" is the age in whole months.
    QString s = ReplaceWithNumber(format, "y", years);
    s = ReplaceWithNumber(s, "mm", static_cast<qint64>(years) * 12 + months);
    s = ReplaceWithNumber(s, "m", months);
    s = ReplaceWithNumber(s, "dd", total);
    s = ReplaceWithNumber(s, "d", days);
    return RemoveQuotes(s);
}

QString FormatFileInfoText(const QString& format, ImageFile& record, const FormatSettings& fs) {
    // Tokens become bracket placeholders first, each letter's longest form first. This keeps a
    // shorter token from taking a longer run, and means inserted names and paths are never scanned
    // for letters.
    static const struct {
        const char* token;
        const char* placeholder;
    } kTokens[] = {{"ss", "[##]"}, {"s", "[#]"}, {"ffff", "[****]"}, {"fff", "[***]"},
                   {"ff", "[**]"}, {"f", "[*]"}, {"ww", "[??]"},     {"w", "[?]"},
                   {"hh", "[!!]"}, {"h", "[!]"}, {"c", "[@]"}};
    QString s = format;
    for (const auto& t : kTokens)
        s = ReplaceLetterToken(s, QString::fromLatin1(t.token), QString::fromLatin1(t.placeholder));

    const FileItem& item = record.GetItem();
    const qint64 size = item.Size();
    const QString full = item.FullPath();
    // "ss" is the size in bytes and "s" the size divided by 1024 with " KB" added, both without
    // decimals.
    s.replace(QStringLiteral("[##]"), FormatNumber(static_cast<double>(size), 0, fs));
    s.replace(QStringLiteral("[#]"),
              FormatNumber(static_cast<double>(size) / 1024.0, 0, fs) + QStringLiteral(" KB"));
    s.replace(QStringLiteral("[****]"), full);
    s.replace(QStringLiteral("[***]"), item.Folder());
    s.replace(QStringLiteral("[**]"), item.Name());
    s.replace(QStringLiteral("[*]"), QFileInfo(item.Name()).completeBaseName());
    s.replace(QStringLiteral("[??]"), QString::number(record.OutputWidth));
    s.replace(QStringLiteral("[!!]"), QString::number(record.OutputHeight));
    // "w", "h" and "c" take ImageValue 0, 1 and 2, while "ww" and "hh" take the output sizes.
    s.replace(QStringLiteral("[?]"), QString::number(record.ImageValue(0)));
    s.replace(QStringLiteral("[!]"), QString::number(record.ImageValue(1)));
    s.replace(QStringLiteral("[@]"), QString::number(record.ImageValue(2)));
    return RemoveQuotes(s);
}

QString HashRunToNumberFormat(const QString& text) {
    // Pieces between quotes and line breaks.
    QStringList pieces;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Any quote or line break starts a new piece, and a CRLF pair counts once.
        if (IsQuote(c) || c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    pieces << current;

    // Only even-indexed pieces are examined, from the last one backwards. Just the last "#" run of
    // the first piece that has one is replaced: "No. ###" gives "No. %0.3d".
    for (int p = static_cast<int>(pieces.size()) - 1; p >= 0; --p) {
        if (p % 2 != 0)
            continue;
        QString& piece = pieces[p];
        const int last = piece.lastIndexOf(u'#');
        if (last < 0)
            continue;
        int start = last;
        while (start > 0 && piece[start - 1] == u'#')
            --start;
        const int run = last - start + 1;
        piece = piece.left(start) + QStringLiteral("%0.") + QString::number(run) +
                QStringLiteral("d") + piece.mid(last + 1);
        break;
    }
    // Pieces are rejoined with double quotes, then trailing spaces and line breaks are dropped.
    QString out = pieces.join(u'"');
    while (!out.isEmpty() && (out.endsWith(u' ') || out.endsWith(u'\n') || out.endsWith(u'\r')))
        out.chop(1);
    return out;
}

QString ExifTableText(const QString& tmpl, ImageFile& record, bool hideTitles, bool hideEmpty,
                      bool hideErrors) {
    // The parameters are loaded before HasExif and Params are read.
    record.EnsureParams();
    if (!record.HasExif())
        return hideErrors ? QString() : LangText("strExifError");
    if (tmpl.isEmpty())
        return {};
    QStringList items = SplitCommaText(tmpl);
    // Drops the empty item that a trailing comma adds, so "0,3,10," lists three fields.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();

    const QStringList labels = ExifLabels();
    QString result;
    for (const QString& item : items) {
        // An empty item means field 0. An item that is not an integer throws ConvertError and ends
        // the whole table.
        int number = 0;
        if (!item.isEmpty()) {
            bool ok = false;
            number = item.trimmed().toInt(&ok);
            if (!ok)
                throw ConvertError(
                    QStringLiteral("'%1' is not a valid integer value").arg(item).toStdString());
        }
        // A number above 41 ends the table there, and later items are not read.
        if (number > 41)
            break;
        if (number < 0)
            continue; // a negative number names no field
        // Field 10 alone is printed as a fraction through ExposureTimeText (0.004 gives "1/250")
        // instead of FormatExifField's plain number.
        const QString value = number == 10 ? ExposureTimeText(record.Params().exif.exposureTime)
                                           : record.ExifField(number);
        if (!hideEmpty || !value.isEmpty()) {
            if (!hideTitles)
                result += labels[number] + QStringLiteral(": ");
            // Each line ends in CRLF, and the final TrimText removes the last one.
            result += value + QStringLiteral("\r\n");
            if (result.size() > kMaxExpandedText) {
                result.truncate(kMaxExpandedText);
                break;
            }
        }
    }
    return TrimText(result);
}

} // namespace tess
