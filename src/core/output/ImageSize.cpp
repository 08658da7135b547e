// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the target size of a render from the size text ("1600x1200", "50%").
#include "output/ImageSize.h"

namespace tess {

namespace {
int IntOrMinusOne(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    // -1 marks an unreadable part, so "abcx600" gives -1x600.
    return ok ? v : -1;
}
} // namespace

QSize ParseImageSize(QSize stored, const QString& text, bool keepLongSide) {
    const int x = text.indexOf(u'x', 0, Qt::CaseInsensitive);
    if (x >= 0) {
        int w = IntOrMinusOne(text.left(x));
        int h = IntOrMinusOne(text.mid(x + 1));
        const bool photoPortrait = stored.width() < stored.height();
        const bool photoLandscape = stored.width() > stored.height();
        // A square photo never swaps. With a stored 3000x4000 portrait and "1600x1200", h < w, so
        // the box becomes 1200x1600.
        if (keepLongSide && ((photoPortrait && h < w) || (photoLandscape && w < h)))
            std::swap(w, h);
        return QSize(w, h);
    }
    QString t = text;
    const int pct = t.indexOf(u'%');
    // "50%" and a plain "50" both read as 50.
    if (pct >= 0)
        t = t.left(pct);
    const int p = IntOrMinusOne(t);
    // 64-bit products avoid overflow. A 4000x3000 photo at 50 gives 2000x1500, rounded down.
    return QSize(static_cast<int>(static_cast<qint64>(stored.width()) * p / 100),
                 static_cast<int>(static_cast<qint64>(stored.height()) * p / 100));
}

int PageCount(int fileTypePages, bool isGifOrTiff, bool multipageSupport) {
    if (!multipageSupport || !isGifOrTiff)
        return 1;
    // A reported page count of 0 or less still gives 1.
    return std::max(1, fileTypePages);
}

} // namespace tess
