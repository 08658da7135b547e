// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — contrast.
#include "imaging/ops/Contrast.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>

namespace tess {

QImage Contrast(const QImage& src, double contrast) {
    if (!std::isfinite(contrast))
        contrast = 0.0;
    contrast = std::clamp(contrast, -100.0, 100.0);
    // The slope about mid-grey: 0..1 when reducing, 1..infinite (a threshold) when raising.
    const double slope = contrast <= 0 ? (100.0 + contrast) / 100.0
                                       : (contrast >= 100.0 ? 1e6 : 100.0 / (100.0 - contrast));
    uchar table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = uchar(detail::RoundByte((v - 127.5) * slope + 127.5));
    return detail::MapChannels(src, table);
}

} // namespace tess
