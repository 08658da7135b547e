// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tile effect.
#include "imaging/ops/TileEffect.h"

#include "imaging/ops/OpSupport.h"
#include "imaging/ops/Resample.h"

namespace tess {

QImage TileEffect(const QImage& src, int amount) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    if (amount <= 1)
        return in.copy();
    const int w = in.width();
    const int h = in.height();
    // Ceiling division in 64 bits. For example, width 101 with amount 2 gives tiles 51 wide, so
    // the second tile shows only 50 columns.
    const int tileW = int((qint64(w) + amount - 1) / amount);
    const int tileH = int((qint64(h) + amount - 1) / amount);
    // The picture is shrunk only once, with the Mitchell filter; every tile is a copy of this one
    // image.
    const QImage tile = Resample(in, tileW, tileH, ResampleFilter::Mitchell);
    QImage out = detail::NewImage(w, h, in.format());
    if (tile.isNull() || out.isNull())
        return {};
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = detail::ForRowBands(h, w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // y % tileH and x % tileW wrap each output pixel back into the single tile.
            const QRgb* s = reinterpret_cast<const QRgb*>(tile.constScanLine(y % tileH));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x)
                d[x] = s[x % tileW];
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
