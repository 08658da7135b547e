// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — round (elliptic) picture mask.
#include "imaging/ops/CircleMask.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>

namespace tess {

QImage CircleMask(const QImage& src) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    QImage out = detail::NewImage(in.width(), in.height(), QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    const int w = in.width();
    // rx and ry are the semi-axes, and each pixel is sampled at its centre, x + 0.5.
    const double rx = in.width() / 2.0;
    const double ry = in.height() / 2.0;
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = detail::ForRowBands(in.height(), qint64(w) * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            const double v = (y + 0.5 - ry) / ry;
            for (int x = 0; x < w; ++x) {
                const double u = (x + 0.5 - rx) / rx;
                // Signed distance to the rim in pixels, to first order: (f - 1) / |grad f| for
                // f = u^2 + v^2.
                const double f = u * u + v * v;
                const double gu = 2 * u / rx;
                const double gv = 2 * v / ry;
                const double grad = std::sqrt(gu * gu + gv * gv);
                // The gradient is zero only at the exact centre. There the pixel is treated as
                // well inside, giving cover 1.
                const double dist = grad > 0 ? (f - 1.0) / grad : -std::min(rx, ry);
                // A distance of 0 on the rim gives cover 0.5. The ramp runs from -0.5 (opaque) to
                // +0.5 (clear), one pixel wide.
                const double cover = std::clamp(0.5 - dist, 0.0, 1.0);
                // The coverage multiplies the input's own alpha: alpha 200 at cover 0.5 gives 100.
                const int a = detail::RoundByte(qAlpha(s[x]) * cover);
                // Colour is kept even where alpha ends up 0.
                d[x] = (s[x] & 0x00ffffffu) | (QRgb(a) << 24);
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
