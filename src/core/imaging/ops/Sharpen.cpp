// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — unsharp-mask sharpening.
#include "imaging/ops/Sharpen.h"

#include "imaging/ops/Blur.h"
#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

QImage Sharpen(const QImage& src, int intensity, int neighbourhood) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    intensity = std::clamp(intensity, 0, 100);
    // With intensity 0 the result is a copy of the working image.
    if (intensity == 0)
        return in.copy();
    const QImage blurred = Blur(in, std::max(1, neighbourhood));
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (blurred.isNull() || out.isNull())
        return {};
    // For example, intensity 50 gives 256, a factor of 1.0, and intensity 100 gives 512.
    const int amount = intensity * 256 / 50; // fixed point, 8 fraction bits
    const int w = in.width();
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    auto sharpen = [amount](int v, int b) {
        // Adding ±128 before dividing rounds half away from zero. For example, v 200, b 180 and
        // amount 256 give 200 + 5248 / 256 = 220.
        return detail::ClampByte(v + ((v - b) * amount + (v >= b ? 128 : -128)) / 256);
    };
    // Each row costs w pixels of work.
    const bool ok = detail::ForRowBands(in.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(blurred.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x)
                d[x] = qRgba(sharpen(qRed(s[x]), qRed(b[x])), sharpen(qGreen(s[x]), qGreen(b[x])),
                             sharpen(qBlue(s[x]), qBlue(b[x])), qAlpha(s[x]));
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
