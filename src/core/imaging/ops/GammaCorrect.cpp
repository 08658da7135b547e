// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — gamma correction.
#include "imaging/ops/GammaCorrect.h"

#include "imaging/ops/OpSupport.h"

#include <cmath>

namespace tess {

QImage GammaCorrect(const QImage& src, double gamma) {
    // The negated test also catches NaN. NaN, zero, negative, infinite gamma and exactly 1 all
    // give the identity table.
    const bool identity = !(gamma > 0.0) || !std::isfinite(gamma) || gamma == 1.0;
    uchar table[256];
    // For example, gamma 2 and v = 64 give 255 * (64 / 255)^0.5 ≈ 127.7, which is then rounded.
    for (int v = 0; v < 256; ++v)
        table[v] = identity ? uchar(v)
                            : uchar(detail::RoundByte(255.0 * std::pow(v / 255.0, 1.0 / gamma)));
    return detail::MapChannels(src, table);
}

} // namespace tess
