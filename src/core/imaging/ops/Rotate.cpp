// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — turning an image by any angle.
#include "imaging/ops/Rotate.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tess {

namespace {

// Exact quarter turns counter-clockwise (1, 2 or 3 of them).
QImage QuarterTurns(const QImage& in, int turns) {
    const int w = in.width();
    const int h = in.height();
    // One or three turns swap width and height; a half turn keeps them.
    const bool swap = turns != 2;
    QImage out = detail::NewImage(swap ? h : w, swap ? w : h, in.format());
    if (out.isNull())
        return {};
    const int ow = out.width();
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = detail::ForRowBands(out.height(), ow, [&](int y0, int y1) {
        // A half turn reverses both axes: output row y is source row h-1-y read backwards.
        if (turns == 2) {
            for (int y = y0; y < y1; ++y) {
                QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
                const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(h - 1 - y));
                for (int x = 0; x < ow; ++x)
                    d[x] = s[w - 1 - x];
            }
            return;
        }
        // Output rows are source columns: fill a strip of rows at a time so that every source
        // row read serves a whole cache line.
        constexpr int kStrip = 16;
        for (int top = y0; top < y1; top += kStrip) {
            const int bottom = std::min(y1, top + kStrip);
            for (int x = 0; x < ow; ++x) {
                // One turn: output (x, y) is source (w-1-y, x); three turns: source (y, h-1-x).
                const QRgb* s =
                    reinterpret_cast<const QRgb*>(in.constScanLine(turns == 1 ? x : h - 1 - x));
                // Within a strip, one source row feeds a short column of output pixels, so the
                // loaded cache lines are reused.
                for (int y = top; y < bottom; ++y)
                    reinterpret_cast<QRgb*>(base + y * bpl)[x] = s[turns == 1 ? w - 1 - y : y];
            }
        }
    });
    return ok ? out : QImage();
}

// Float channels premultiplied by alpha, so that blending transparent neighbours does not leak
// their hidden colour.
struct Premul {
    float b, g, r, a;
};

Premul ToPremul(QRgb p) {
    const float a = float(qAlpha(p));
    // Red 200 at alpha 128 becomes 200 * 128 / 255, about 100.4.
    const float f = a / 255.f;
    return {float(qBlue(p)) * f, float(qGreen(p)) * f, float(qRed(p)) * f, a};
}

QRgb FromPremul(const Premul& p, bool alpha) {
    // For an opaque result the alpha is dropped and qRgb writes 255.
    if (!alpha)
        return qRgb(detail::RoundByte(p.r), detail::RoundByte(p.g), detail::RoundByte(p.b));
    const int a = detail::RoundByte(p.a);
    // A blend whose alpha rounds to 0 becomes transparent black, which also avoids dividing by a
    // near-zero alpha.
    if (a == 0)
        return 0;
    // Un-premultiplies with the unrounded alpha so colour is not skewed by the byte rounding.
    const float f = 255.f / p.a;
    return qRgba(detail::RoundByte(p.r * f), detail::RoundByte(p.g * f), detail::RoundByte(p.b * f),
                 a);
}

} // namespace

QImage Rotate(const QImage& src, double angle, bool antialias, QColor background) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull() || !std::isfinite(angle))
        return {};
    // fmod keeps the sign, so -90 gives -90 and then 270 after adding 360.
    double turn = std::fmod(angle, 360.0);
    if (turn < 0)
        turn += 360.0;
    const double quarters = turn / 90.0;
    // Angles within 1e-9 quarter of a right angle take the exact path: 450 gives turn 90 and
    // quarters 1.
    if (std::fabs(quarters - std::round(quarters)) < 1e-9) {
        // The % 4 folds a value that rounds up to 4 (just under 360) into 0, giving a plain copy.
        const int turns = int(std::round(quarters)) % 4;
        return turns == 0 ? in.copy() : QuarterTurns(in, turns);
    }

    const bool alpha = detail::HasAlpha(in);
    const double rad = turn * std::numbers::pi / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const int w = in.width();
    const int h = in.height();
    // A tolerance keeps rounding noise from adding a needless column or row.
    const double outW = std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6);
    // 100 x 50 at 30 degrees: outW = ceil(86.6 + 25) = 112, outH = ceil(50 + 43.3) = 94.
    const double outH = std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6);
    // Checked on the doubles so the conversion to qint64 below stays in range.
    if (outW > double(detail::kMaxResultSide) || outH > double(detail::kMaxResultSide))
        return {};
    QImage out = detail::NewImage(std::max<qint64>(1, qint64(outW)),
                                  std::max<qint64>(1, qint64(outH)), in.format());
    if (out.isNull())
        return {};

    // An opaque result forces the background opaque, so it blends as a solid colour.
    const QRgb bgRgb = alpha ? background.rgba() : (background.rgb() | 0xff000000u);
    const Premul bg = ToPremul(bgRgb);
    const int ow = out.width();
    // Both centres are taken at half sizes, and pixel centres sit at +0.5, so the turn is about
    // the exact middle of each image.
    const double ocx = out.width() / 2.0;
    const double ocy = out.height() / 2.0;
    const double icx = w / 2.0;
    const double icy = h / 2.0;
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();

    // Neighbours outside the source count as background, so edges blend smoothly into it.
    auto fetch = [&](int x, int y) -> Premul {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return bg;
        return ToPremul(reinterpret_cast<const QRgb*>(in.constScanLine(y))[x]);
    };

    // Each output pixel costs about four samples.
    const bool ok = detail::ForRowBands(out.height(), qint64(ow) * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            const double dy = y + 0.5 - ocy;
            for (int x = 0; x < ow; ++x) {
                const double dx = x + 0.5 - ocx;
                // Inverse of the on-screen counter-clockwise turn (y grows downwards).
                const double sx = icx + dx * c - dy * s;
                const double sy = icy + dx * s + dy * c;
                // Without antialiasing, floor picks the source pixel that contains the point.
                if (!antialias) {
                    const double fx = std::floor(sx);
                    const double fy = std::floor(sy);
                    const bool inside = fx >= 0 && fy >= 0 && fx < w && fy < h;
                    d[x] = inside
                               ? reinterpret_cast<const QRgb*>(in.constScanLine(int(fy)))[int(fx)]
                               : bgRgb;
                    continue;
                }
                // The half-pixel shift puts integer positions on pixel centres for bilinear
                // weighting.
                const double px = sx - 0.5;
                const double py = sy - 0.5;
                const double fx = std::floor(px);
                const double fy = std::floor(py);
                // fx = -1 is still sampled because its right or lower neighbour lies inside; fx >=
                // w means all four samples are outside.
                if (fx < -1 || fy < -1 || fx >= w || fy >= h) {
                    d[x] = bgRgb;
                    continue;
                }
                const int ix = int(fx);
                const int iy = int(fy);
                const float tx = float(px - fx);
                const float ty = float(py - fy);
                const Premul p00 = fetch(ix, iy);
                const Premul p10 = fetch(ix + 1, iy);
                const Premul p01 = fetch(ix, iy + 1);
                const Premul p11 = fetch(ix + 1, iy + 1);
                // The weights sum to 1: tx = 0.25 and ty = 0.5 give 0.375, 0.125, 0.375 and 0.125.
                const float w00 = (1 - tx) * (1 - ty);
                const float w10 = tx * (1 - ty);
                const float w01 = (1 - tx) * ty;
                const float w11 = tx * ty;
                const Premul m{p00.b * w00 + p10.b * w10 + p01.b * w01 + p11.b * w11,
                               p00.g * w00 + p10.g * w10 + p01.g * w01 + p11.g * w11,
                               p00.r * w00 + p10.r * w10 + p01.r * w01 + p11.r * w11,
                               p00.a * w00 + p10.a * w10 + p01.a * w01 + p11.a * w11};
                d[x] = FromPremul(m, alpha);
            }
        }
    });
    // A failed band drops the whole result.
    return ok ? out : QImage();
}

} // namespace tess
