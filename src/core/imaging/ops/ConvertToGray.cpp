// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — grey version of an image.
#include "imaging/ops/ConvertToGray.h"

#include "imaging/ops/OpSupport.h"

namespace tess {

QImage ConvertToGray(const QImage& src) {
    return detail::MapPixels(src, [](QRgb p) {
        const int y = detail::Luma(p);
        return qRgba(y, y, y, qAlpha(p));
    });
}

} // namespace tess
