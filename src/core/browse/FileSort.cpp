// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the order of the file list.
#include "browse/FileSort.h"

#include "common/FormatSettings.h"
#include "images/ImageFileList.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace tess {

namespace {

enum class KeyKind { Number, Folder, Text };

// Size, the three file times, the date and time parts, the pixel count and criteria 7 to 13, 18,
// 19, 24, 25 and 27 sort as numbers. Location sorts as folder text, and every other criterion
// sorts as locale text.
KeyKind KindOf(int k) {
    if (k == kSortLocation)
        return KeyKind::Folder;
    if (k == kSortSize || k == 4 || k == 5 || k == 6 || (k >= 55 && k <= 59) ||
        (k >= 7 && k <= 13) || k == 18 || k == 19 || k == 24 || k == 25 || k == 27)
        return KeyKind::Number;
    return KeyKind::Text;
}

// A field text read as a number in the current locale; 0 when it is not one.
double TextNumber(QString text) {
    // Thousand separators are removed before the decimal separator becomes a point. With "." and
    // "," as separators, 1.234,5 becomes 1234,5 and then 1234.5.
    const FormatSettings& fs = FormatSettings::Current();
    text = text.trimmed();
    if (!fs.thousandSeparator.isNull())
        text.remove(fs.thousandSeparator);
    text.replace(fs.decimalSeparator, u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

// A negative time (−1, no date) stays as it is, so it sorts before every real date. 45000.75 gives
// the day 45000 and the time part 0.75.
double DatePart(double t) {
    return t < 0 ? t : std::floor(t);
}
double TimePart(double t) {
    return t < 0 ? t : t - std::floor(t);
}

double NumberKey(ImageFile& r, int k) {
    switch (k) {
    case kSortSize:
        return double(r.GetItem().Size());
    case 4:
        return r.GetItem().Created();
    case 5:
        return r.GetItem().Modified();
    case 6:
        return r.GetItem().Accessed();
    case 55:
        return DatePart(r.GetItem().Modified());
    case 56:
        return TimePart(r.GetItem().Modified());
    case 57:
        return DatePart(r.DateTaken(false)); // −1: no date, first in ascending order
    case 58:
        return TimePart(r.DateTaken(false));
    case 24: // exposure time, by its seconds
        return TextNumber(r.ExifField(10));
    case kSortTotalPixels:
        r.EnsureParams();
        return double(r.Params().width) * double(r.Params().height);
    default:
        // Every other number criterion reads the list's field text through TextNumber, and a field
        // that is not a number sorts as 0.
        return TextNumber(r.InfoField(k));
    }
}

} // namespace

int CompareFileNames(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Runs of digits compare by value: leading zeros skipped, then length, then digits.
            qsizetype si = i, sj = j;
            // For example, "p007" against "p7" skips both zero runs to "7" and "7". These are
            // equal, so the names compare equal at that point.
            while (si < a.size() && a[si] == u'0')
                ++si;
            while (sj < b.size() && b[sj] == u'0')
                ++sj;
            qsizetype ei = si, ej = sj;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // The longer run without leading zeros is the larger number, so "10" beats "2" before
            // any digit is compared.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k])
                    return a[si + k] < b[sj + k] ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // Other characters compare by the code of their lower-case form, not by locale.
        const QChar ca = a[i].toLower(), cb = b[j].toLower();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter one comes first.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

void SortImageFiles(ImageFileList& files, int k, bool descending) {
    auto& records = files.Records();
    const size_t n = records.size();
    if (n < 2)
        return;
    const KeyKind kind = KindOf(k);
    // Keys are computed once per record, not at every comparison.
    std::vector<double> numbers;
    std::vector<QString> texts;
    if (kind == KeyKind::Number) {
        numbers.resize(n);
        for (size_t i = 0; i < n; ++i)
            numbers[i] = NumberKey(*records[i], k);
    } else {
        texts.resize(n);
        for (size_t i = 0; i < n; ++i)
            texts[i] = kind == KeyKind::Folder ? records[i]->GetItem().Folder().toLower()
                                               : records[i]->InfoField(k).toLower();
    }
    QCollator locale;
    locale.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> fileNames(n);
    for (size_t i = 0; i < n; ++i)
        fileNames[i] = records[i]->GetItem().Name();

    auto compare = [&](size_t a, size_t b) {
        int c = 0;
        if (kind == KeyKind::Number)
            c = numbers[a] < numbers[b] ? -1 : (numbers[a] > numbers[b] ? 1 : 0);
        else if (kind == KeyKind::Folder)
            c = QString::compare(texts[a], texts[b]);
        else
            c = locale.compare(texts[a], texts[b]);
        // Equal keys fall back to the file-name order. The negation for `descending` applies to
        // that tie-break too, so the names run backwards as well.
        if (c == 0)
            c = CompareFileNames(fileNames[a], fileNames[b]);
        return descending ? -c : c;
    };
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // Indices are sorted instead of records, so each key vector stays aligned with its record
    // while the order is found.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return compare(a, b) < 0; });
    std::vector<std::unique_ptr<ImageFile>> sorted;
    sorted.reserve(n);
    for (size_t i : order)
        sorted.push_back(std::move(records[i]));
    // The records are moved into the new order. The old vector holds only moved-from pointers
    // until it is replaced here.
    records = std::move(sorted);
}

} // namespace tess
