// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — finding photos by EXIF value, size and date taken.
#include "browse/PhotoSearch.h"

#include "images/ImageFile.h"

#include <cmath>

namespace tess {

namespace {

bool IsCut(QChar c) {
    return c == u' ' || c == u'\t' || c == u'-' || c == u'.';
}

// Gives the Soundex digit of a letter in any case. Vowels and other characters give 0, which is
// not coded but resets the run. H and W give −1, which is neither coded nor resets the run.
int SoundexScore(QChar c) {
    switch (c.toUpper().unicode()) {
    case 'B':
    case 'F':
    case 'P':
    case 'V':
        return 1;
    case 'C':
    case 'G':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z':
        return 2;
    case 'D':
    case 'T':
        return 3;
    case 'L':
        return 4;
    case 'M':
    case 'N':
        return 5;
    case 'R':
        return 6;
    case 'H':
    case 'W':
        return -1;
    default:
        return 0;
    }
}

// The calendar day of a date-time (−1 stays −1: no date).
double Day(DateTime t) {
    return t < 0 ? t : std::floor(t);
}

bool DateHolds(DateTime taken, const SearchCriteria& c) {
    // Each bound and the date taken are cut to their day, so a photo taken at 18:30 passes On for
    // that day. No date (−1) stays −1 and so lies before any real day.
    const double t = Day(taken), from = Day(c.dateFrom), to = Day(c.dateTo);
    switch (c.dateOperator) {
    case DateOperator::Between:
        return from <= t && t <= to;
    case DateOperator::OnOrBefore:
        // The single-day operators read only dateFrom; dateTo serves Between alone.
        return t <= from;
    case DateOperator::OnOrAfter:
        return t >= from;
    case DateOperator::On:
        return t == from;
    case DateOperator::DontCare:
        return true;
    }
    return true;
}

bool SizeHolds(qint64 pixels, const SearchCriteria& c) {
    const qint64 from = qint64(c.sizeFrom) * 1000000, to = qint64(c.sizeTo) * 1000000;
    switch (c.sizeOperator) {
    case SizeOperator::Between:
        return from <= pixels && pixels <= to;
    case SizeOperator::LessThan:
        return pixels < from;
    case SizeOperator::MoreThan:
        return pixels > from;
    case SizeOperator::Around:
        // Around accepts fewer than 100000 pixels either side of sizeFrom, so 12 passes 11900001
        // to 12099999 pixels.
        return std::llabs(pixels - from) < 100000;
    case SizeOperator::DontCare:
        return true;
    }
    return true;
}

bool ExifHolds(const QString& value, const SearchCriteria& c) {
    switch (c.exifOperator) {
    case ExifOperator::Contains:
        return value.contains(c.exifText, Qt::CaseInsensitive);
    case ExifOperator::EqualTo:
        return value.compare(c.exifText, Qt::CaseInsensitive) == 0;
    case ExifOperator::SimilarTo:
        return Soundex(value) == Soundex(c.exifText);
    case ExifOperator::ContainsAny:
        // Terms are trimmed and blank ones skipped. With no usable term, nothing matches.
        for (const QString& term : c.terms) {
            const QString t = term.trimmed();
            if (!t.isEmpty() && value.contains(t, Qt::CaseInsensitive))
                return true;
        }
        return false;
    case ExifOperator::DontCare:
        return true;
    }
    return true;
}

} // namespace

QStringList SplitSearchText(const QString& text) {
    QStringList terms;
    QString piece;
    QChar quote;
    bool skipping = false; // just after a cut: separators are dropped
    for (const QChar c : text) {
        // Right after a cut, further separators are dropped, so "a  - b" gives a and b.
        if (skipping && IsCut(c))
            continue;
        skipping = false;
        piece += c;
        // No cut is made inside quotes, and the quote characters themselves stay in the word.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (IsCut(c)) {
            terms << piece;
            piece.clear();
            skipping = true;
        }
    }
    if (!piece.isEmpty())
        terms << piece;
    for (QString& t : terms)
        if (t.endsWith(u' ') || t.endsWith(u'\t'))
            t.chop(1);
    // A text starting with a blank gives an empty first word, which is removed here.
    terms.removeAll(QString());
    return terms;
}

QString Soundex(const QString& text) {
    if (text.isEmpty())
        return {};
    QString code(text[0].toUpper());
    // The first letter is kept as it is, but its digit still counts as the previous one, so "Pf"
    // codes no 1 after the P.
    int previous = SoundexScore(text[0]);
    for (qsizetype i = 1; i < text.size() && code.size() < 4; ++i) {
        const int score = SoundexScore(text[i]);
        if (score > 0 && score != previous) {
            code += QChar(u'0' + score);
            if (code.size() == 4)
                break;
        }
        // H and W leave the previous digit in place, so equal digits around them count once. A
        // vowel resets it, so equal digits around a vowel count twice.
        if (score != -1)
            previous = score;
    }
    // For "Canon": C, then a resets, n adds 5, o resets and n adds 5. This gives C55, padded to
    // C550.
    while (code.size() < 4)
        code += u'0';
    return code;
}

bool PassesSearch(ImageFile& photo, const SearchCriteria& c) {
    // With no criterion set, every photo passes without its parameters being loaded.
    if (!c.Active())
        return true;
    photo.EnsureParams();
    if (!photo.HasExif())
        return false;
    if (c.dateOperator != DateOperator::DontCare && !DateHolds(photo.DateTaken(false), c))
        return false;
    if (c.sizeOperator != SizeOperator::DontCare &&
        !SizeHolds(qint64(photo.Params().width) * photo.Params().height, c))
        return false;
    if (c.exifOperator != ExifOperator::DontCare) {
        QString value = photo.ExifField(c.exifField);
        if (!ExifHolds(value, c))
            return false;
    }
    return true;
}

} // namespace tess
