// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — dropping the alpha channel.
#include "imaging/ops/ConvertTo24Bit.h"

#include "imaging/ops/OpSupport.h"

namespace tess {

QImage ConvertTo24Bit(const QImage& src) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    // When detail::HasAlpha reports no alpha, the pixels already read as opaque, so a copy of the
    // working image is returned unchanged.
    if (!detail::HasAlpha(in))
        return in.copy();
    // OR-ing in 0xff000000 sets every alpha byte to 255 and keeps red, green and blue as stored.
    QImage out = detail::MapPixels(in, [](QRgb p) { return p | 0xff000000u; });
    if (!out.isNull())
        out.reinterpretAsFormat(QImage::Format_RGB32);
    return out;
}

} // namespace tess
