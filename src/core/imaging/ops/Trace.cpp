// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — outline (trace) effect.
#include "imaging/ops/Trace.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>

namespace tess {

QImage Trace(const QImage& src, int intensity) {
    // Intensity 1 gives a scale of 0.25.
    const double scale = std::clamp(intensity, 1, 255) / 4.0;
    return detail::Map3x3(src, [&](const QRgb(&n)[3][3]) {
        int l[3][3];
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                l[j][i] = detail::Luma(n[j][i]);
        // gx is the right column minus the left, weighted 1, 2, 1; gy is the bottom row minus the
        // top. A full 0 -> 255 step gives gx 1020, which times 0.25 reaches 255, so the pixel is
        // black.
        const int gx = (l[0][2] + 2 * l[1][2] + l[2][2]) - (l[0][0] + 2 * l[1][0] + l[2][0]);
        const int gy = (l[2][0] + 2 * l[2][1] + l[2][2]) - (l[0][0] + 2 * l[0][1] + l[0][2]);
        const int v = detail::RoundByte(255.0 - std::sqrt(double(gx * gx + gy * gy)) * scale);
        return qRgba(v, v, v, qAlpha(n[1][1]));
    });
}

} // namespace tess
