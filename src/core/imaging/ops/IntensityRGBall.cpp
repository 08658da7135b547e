// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — per-channel brightness.
#include "imaging/ops/IntensityRGBall.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

QImage IntensityRGBall(const QImage& src, int red, int green, int blue) {
    // Clamping to ±255 keeps qRed(p) + dr from overflowing int for extreme arguments and changes
    // nothing in the result: red = 400 acts as 255, which already drives every red value to 255.
    const int dr = std::clamp(red, -255, 255);
    const int dg = std::clamp(green, -255, 255);
    const int db = std::clamp(blue, -255, 255);
    // The lambda copies the three offsets, so each band thread reads its own values.
    return detail::MapPixels(src, [=](QRgb p) {
        return qRgba(detail::ClampByte(qRed(p) + dr), detail::ClampByte(qGreen(p) + dg),
                     detail::ClampByte(qBlue(p) + db), qAlpha(p));
    });
}

} // namespace tess
