// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — mirroring an image.
#include "imaging/ops/Flip.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

QImage Flip(const QImage& src, FlipDirection direction) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const int w = in.width();
    const int h = in.height();
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    // Each row's cost is given as w. Each output row y is written only by the band that owns it. A
    // false result gives a null image at 783.
    const bool ok = detail::ForRowBands(h, w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            if (direction == FlipDirection::Vertical) {
                // Vertical: output row y copies source row h - 1 - y. For example, with h = 4, row
                // 0 takes row 3 and row 3 takes row 0.
                const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(h - 1 - y));
                std::copy(s, s + w, d);
            } else {
                const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
                // Horizontal: reverse_copy puts source pixel w - 1 - x at x within the same row.
                std::reverse_copy(s, s + w, d);
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
