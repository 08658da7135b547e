// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — mosaic (pixelate) effect.
#include "imaging/ops/Mosaic.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <vector>

namespace tess {

QImage Mosaic(const QImage& src, int blockSize) {
    // WorkingImage yields RGB32 or ARGB32, which is why every scanline below can be read as an
    // array of QRgb.
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    if (blockSize <= 1)
        return in.copy();
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const int w = in.width();
    const int h = in.height();
    // The block never exceeds the longer side: blockSize 1000 on a 200 x 100 image becomes 200,
    // giving a single block for the whole picture.
    const int size = std::min(blockSize, std::max(w, h));
    // Ceiling division: w = 12, size = 5 gives 3 block columns, the last only 2 pixels wide.
    const int blocksX = (w + size - 1) / size;
    const int blocksY = (h + size - 1) / size;
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();

    struct Sums {
        qint64 r = 0, g = 0, b = 0, weight = 0, plainR = 0, plainG = 0, plainB = 0, count = 0;
    };
    // Bands are counted in block rows, not pixel rows, so no block is ever split between two
    // threads; each block row costs about w * size pixels.
    const bool ok = detail::ForRowBands(blocksY, qint64(w) * size, [&](int b0, int b1) {
        // Each band owns its sums, so threads share nothing but the read-only input and disjoint
        // output rows.
        std::vector<Sums> sums(static_cast<size_t>(blocksX));
        for (int by = b0; by < b1; ++by) {
            std::fill(sums.begin(), sums.end(), Sums{});
            const int top = by * size;
            const int bottom = std::min(h, top + size);
            for (int y = top; y < bottom; ++y) {
                const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    Sums& t = sums[size_t(x / size)];
                    const QRgb p = s[x];
                    const int a = qAlpha(p);
                    // Alpha-weighted sums make a fully transparent pixel add nothing, whatever
                    // colour it stores.
                    t.r += qRed(p) * a;
                    t.g += qGreen(p) * a;
                    t.b += qBlue(p) * a;
                    t.weight += a;
                    t.plainR += qRed(p);
                    t.plainG += qGreen(p);
                    t.plainB += qBlue(p);
                    ++t.count;
                }
            }
            std::vector<QRgb> colour(static_cast<size_t>(blocksX));
            for (int bx = 0; bx < blocksX; ++bx) {
                const Sums& t = sums[size_t(bx)];
                // A block with no visible pixel falls back to the plain average.
                const bool seen = t.weight > 0;
                // Adding n / 2 before dividing rounds half up: two opaque pixels with plain red 10
                // and 11 give (21 + 1) / 2 = 11.
                const qint64 n = seen ? t.weight : t.count;
                colour[size_t(bx)] = qRgb(int(((seen ? t.r : t.plainR) + n / 2) / n),
                                          int(((seen ? t.g : t.plainG) + n / 2) / n),
                                          int(((seen ? t.b : t.plainB) + n / 2) / n));
            }
            for (int y = top; y < bottom; ++y) {
                const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
                QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
                for (int x = 0; x < w; ++x)
                    d[x] = (colour[size_t(x / size)] & 0x00ffffffu) | (s[x] & 0xff000000u);
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
