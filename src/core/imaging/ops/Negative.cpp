// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — photographic negative.
#include "imaging/ops/Negative.h"

#include "imaging/ops/OpSupport.h"

namespace tess {

QImage Negative(const QImage& src) {
    return detail::MapPixels(src, [](QRgb p) { return p ^ 0x00ffffffu; });
}

} // namespace tess
