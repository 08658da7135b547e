// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — twist (swirl) effect.
#include "imaging/ops/Twist.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tess {

namespace {

// Bilinear sample at (fx, fy) in pixel-centre coordinates, borders repeated, colour weighted by
// alpha so that transparent pixels lend no colour.
QRgb Sample(const QImage& img, double fx, double fy, bool alpha) {
    const int w = img.width();
    const int h = img.height();
    // Clamping the coordinates repeats the border pixels. It also keeps fx and fy at or above 0,
    // so the int conversion below is a floor.
    fx = std::clamp(fx, 0.0, double(w - 1));
    fy = std::clamp(fy, 0.0, double(h - 1));
    const int x0 = int(fx);
    const int y0 = int(fy);
    // At the last column or row, x1 or y1 equals x0 or y0, and the second sample repeats the
    // first.
    const int x1 = std::min(x0 + 1, w - 1);
    const int y1 = std::min(y0 + 1, h - 1);
    const double tx = fx - x0;
    const double ty = fy - y0;
    const QRgb* r0 = reinterpret_cast<const QRgb*>(img.constScanLine(y0));
    const QRgb* r1 = reinterpret_cast<const QRgb*>(img.constScanLine(y1));
    const QRgb p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
    const double wt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    double r = 0, g = 0, b = 0, a = 0;
    for (int i = 0; i < 4; ++i) {
        // Opaque images use the plain bilinear weights. Images with alpha weight each colour by
        // its alpha as well.
        const double pa = alpha ? qAlpha(p[i]) * wt[i] : wt[i];
        r += qRed(p[i]) * pa;
        g += qGreen(p[i]) * pa;
        b += qBlue(p[i]) * pa;
        a += pa;
    }
    // All four neighbours are fully transparent, so there is no colour to average.
    if (a <= 0)
        return 0;
    // Alpha is the plain bilinear mean of the four alphas. Colour is divided by the same sum, so a
    // transparent neighbour does not darken the result.
    const int outA = alpha ? detail::RoundByte(a) : 255;
    return qRgba(detail::RoundByte(r / a), detail::RoundByte(g / a), detail::RoundByte(b / a),
                 outA);
}

} // namespace

QImage Twist(const QImage& src, int amount) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    if (amount == 0)
        return in.copy();
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const bool alpha = detail::HasAlpha(in);
    const int w = in.width();
    const double cx = in.width() / 2.0;
    const double cy = in.height() / 2.0;
    // reach is half the diagonal, the distance from the centre to a corner.
    const double reach = std::hypot(cx, cy);
    // Gives the turn at the centre in radians: amount 100 is π. The clamp bounds the angle.
    const double most = std::clamp(amount, -100000, 100000) / 100.0 * std::numbers::pi;
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = detail::ForRowBands(in.height(), qint64(w) * 8, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            const double dy = y + 0.5 - cy;
            for (int x = 0; x < w; ++x) {
                const double dx = x + 0.5 - cx;
                // fall is 1 at the centre and 0 at distance reach.
                const double fall = 1.0 - std::sqrt(dx * dx + dy * dy) / reach;
                // Pixels at distance reach or more are copied unchanged.
                if (fall <= 0) {
                    d[x] = reinterpret_cast<const QRgb*>(in.constScanLine(y))[x];
                    continue;
                }
                // The falloff is quadratic. For example, amount 100 at half the reach turns by
                // π/4.
                const double turn = most * fall * fall;
                const double c = std::cos(turn);
                const double s = std::sin(turn);
                // Rotates the offset about the centre by turn to find where to read from. The -0.5
                // converts back to the pixel-centre coordinates Sample uses.
                d[x] = Sample(in, cx + dx * c - dy * s - 0.5, cy + dx * s + dy * c - 0.5, alpha);
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
