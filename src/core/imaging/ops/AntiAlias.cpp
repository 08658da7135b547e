// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — edge smoothing effect.
#include "imaging/ops/AntiAlias.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

QImage AntiAlias(const QImage& src) {
    // The outer product of (1 2 1) with itself gives weights 1, 2 and 4 that add up to 16.
    constexpr int kWeights[3] = {1, 2, 1};
    return detail::Map3x3(src, [&](const QRgb(&n)[3][3]) {
        int lo = 255;
        int hi = 0;
        // Colour averaged with alpha as part of the weight, so hidden colour stays hidden.
        qint64 r = 0, g = 0, b = 0, total = 0;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const QRgb p = n[j][i];
                const int luma = detail::Luma(p);
                lo = std::min(lo, luma);
                hi = std::max(hi, luma);
                // Adding 1 to alpha keeps the total above zero even for a fully transparent
                // neighbourhood, so the division below is always defined.
                const int wt = kWeights[i] * kWeights[j] * (qAlpha(p) + 1);
                r += qint64(qRed(p)) * wt;
                g += qint64(qGreen(p)) * wt;
                b += qint64(qBlue(p)) * wt;
                total += wt;
            }
        }
        const QRgb p = n[1][1];
        // A luminance range of 40 gives t 24: half the pixel's own colour, half the average.
        // Ranges of 16 or less give 0.
        const int t = std::clamp(hi - lo - 16, 0, 48); // blend, out of 48
        auto mix = [&](int own, qint64 sum) {
            const int avg = int((sum + total / 2) / total);
            return (own * (48 - t) + avg * t + 24) / 48;
        };
        // The centre's alpha passes through unchanged; only colour is blended.
        return qRgba(mix(qRed(p), r), mix(qGreen(p), g), mix(qBlue(p), b), qAlpha(p));
    });
}

} // namespace tess
