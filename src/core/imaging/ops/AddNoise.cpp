// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — grain effect.
#include "imaging/ops/AddNoise.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

namespace {

// SplitMix64 finaliser: a well mixed hash of the key.
quint64 Mix(quint64 z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace

QImage AddNoise(const QImage& src, int amount, quint32 seed) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    // The cap keeps the noise within ±255 and span at most 511.
    amount = std::min(amount, 255);
    if (amount <= 0)
        return in.copy();
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const int w = in.width();
    // span is the number of values in [-amount, amount]: amount 20 gives 41.
    const quint64 span = quint64(2 * amount + 1);
    // The seed is hashed once, so each seed gives a different pattern.
    const quint64 salt = Mix(seed);
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = detail::ForRowBands(in.height(), w * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x) {
                // The key puts y in the high 32 bits and x in the low 32, so each pixel's noise
                // depends only on its position and the seed. The result is the same whichever band
                // or thread handles the row.
                const quint64 bits = Mix(salt ^ (quint64(quint32(y)) << 32 | quint32(x)));
                auto noise = [&](int shift) {
                    // Takes a 16-bit slice of the hash, scales it to 0..span-1 by multiplying and
                    // shifting, then centres it. With span 41, slice 0x8000 gives 20 - 20 = 0.
                    // Red, green and blue use separate slices.
                    return int((((bits >> shift) & 0xffff) * span) >> 16) - amount;
                };
                const QRgb p = s[x];
                d[x] = qRgba(detail::ClampByte(qRed(p) + noise(0)),
                             detail::ClampByte(qGreen(p) + noise(16)),
                             detail::ClampByte(qBlue(p) + noise(32)), qAlpha(p));
            }
        }
    });
    // A false from ForRowBands gives a null image instead of a partly filled one.
    return ok ? out : QImage();
}

} // namespace tess
