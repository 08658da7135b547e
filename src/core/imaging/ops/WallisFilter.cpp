// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — Wallis local-contrast filter.
//
// Window sums come from a summed-area table kept one band of rows at a time: per column a
// running sum over the rows of the window (updated by one row in, one row out), then per row a
// prefix sum over those column sums, so any window sum is two look-ups.
#include "imaging/ops/WallisFilter.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tess {

namespace {

void RowLuma(const QImage& img, int y, int* out) {
    const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0, w = img.width(); x < w; ++x)
        out[x] = detail::Luma(s[x]);
}

} // namespace

QImage WallisFilter(const QImage& src, int winWidth, int winHeight, int mean, int stdDev,
                    int inGain, int edge, int limit, bool thresholding) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const int w = in.width();
    const int h = in.height();
    // rx and ry are the window's half-widths, clamped to the image size so the sums below stay
    // within the image.
    const int rx = std::clamp(winWidth, 0, w);
    const int ry = std::clamp(winHeight, 0, h);
    // wantMean runs 0..255 and wantDev runs 0..127.5.
    const double wantMean = std::clamp(mean, 0, 100) * 2.55;
    const double wantDev = std::clamp(stdDev, 0, 100) * 1.275;
    const double gain = std::clamp(inGain, 0, 100) / 10.0;
    const double forcing = std::clamp(edge, 0, 100) / 100.0;
    // The gain limit is at least 0.1, even when limit is 0.
    const double maxGain = std::max(1, std::clamp(limit, 0, 100)) / 10.0;
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();

    // Each band rebuilds its running sums from its own first row. Bands share nothing but the
    // images, so they can run in any order.
    auto band = [&](int y0, int y1) {
        std::vector<qint64> colSum(static_cast<size_t>(w), 0);
        std::vector<qint64> colSq(static_cast<size_t>(w), 0);
        // sum and sq are prefix sums with a leading zero: sum[x + 1] holds columns 0..x.
        std::vector<qint64> sum(static_cast<size_t>(w) + 1, 0);
        std::vector<qint64> sq(static_cast<size_t>(w) + 1, 0);
        std::vector<int> luma(static_cast<size_t>(w));
        auto addRow = [&](int y, int sign) {
            RowLuma(in, y, luma.data());
            for (int x = 0; x < w; ++x) {
                const qint64 v = luma[size_t(x)];
                colSum[size_t(x)] += sign * v;
                colSq[size_t(x)] += sign * v * v;
            }
        };
        // Column sums over the window rows of y0 but its last; each row then adds one below.
        for (int y = std::max(0, y0 - ry); y <= std::min(h - 1, y0 + ry - 1); ++y)
            addRow(y, 1);
        for (int y = y0; y < y1; ++y) {
            // Adds the row entering at the bottom of the window; near the bottom edge there is
            // none to add.
            if (y + ry < h)
                addRow(y + ry, 1);
            // Removes the row that has left the top. The first row of a band skips this, because
            // the setup never added that row.
            if (y > y0 && y - ry - 1 >= 0)
                addRow(y - ry - 1, -1);
            for (int x = 0; x < w; ++x) {
                sum[size_t(x) + 1] = sum[size_t(x)] + colSum[size_t(x)];
                sq[size_t(x) + 1] = sq[size_t(x)] + colSq[size_t(x)];
            }
            // Window rows are clipped at the image edges. For example, y 0 with ry 2 counts rows
            // 0..2, which is 3 rows.
            const int rows = std::min(h - 1, y + ry) - std::max(0, y - ry) + 1;
            const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x) {
                const int left = std::max(0, x - rx);
                const int right = std::min(w - 1, x + rx);
                const double n = double(rows) * double(right - left + 1);
                // Each window sum is two prefix look-ups. With the default 2, 2 window, an
                // interior pixel has n = 25.
                const double m = double(sum[size_t(right) + 1] - sum[size_t(left)]) / n;
                // Variance as the mean of squares minus the squared mean. Rounding can push it
                // just below 0, which the max below absorbs.
                const double var = double(sq[size_t(right) + 1] - sq[size_t(left)]) / n - m * m;
                const double dev = std::sqrt(std::max(0.0, var));
                const double denom = gain * dev + wantDev;
                // With the defaults, gain is 5, wantDev 63.75 and the limit 5. A flat window (dev
                // 0) gets r = 5, while dev 63.75 gets about 0.83. A zero denominator leaves r at
                // 1.
                const double r = denom > 0 ? std::min(gain * wantDev / denom, maxGain) : 1.0;
                const QRgb p = s[x];
                const int luma0 = detail::Luma(p);
                // The local deviation is rescaled by r, and the mean is pulled towards wantMean by
                // the forcing weight.
                const double target = (luma0 - m) * r + forcing * wantMean + (1 - forcing) * m;
                if (thresholding) {
                    // Thresholding compares the unclamped target with wantMean.
                    const int v = target >= wantMean ? 255 : 0;
                    d[x] = qRgba(v, v, v, qAlpha(p));
                    continue;
                }
                // The same luminance change goes to red, green and blue, so hue survives except
                // where a channel clips.
                const int delta = int(std::lround(std::clamp(target, 0.0, 255.0))) - luma0;
                d[x] =
                    qRgba(detail::ClampByte(qRed(p) + delta), detail::ClampByte(qGreen(p) + delta),
                          detail::ClampByte(qBlue(p) + delta), qAlpha(p));
            }
        }
    };
    // Each row costs about eight units per pixel for ForRowBands. If it fails, the result is null.
    if (!detail::ForRowBands(h, qint64(w) * 8, band))
        return {};
    return out;
}

} // namespace tess
