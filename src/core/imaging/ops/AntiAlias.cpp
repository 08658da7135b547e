// Tessarine — edge smoothing effect.
#include "imaging/ops/AntiAlias.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

QImage AntiAlias(const QImage& src) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const int w = in.width();
    const int h = in.height();
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    constexpr int kWeights[3] = {1, 2, 1};
    const bool ok = detail::ForRowBands(h, w * 9, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* rows[3];
            for (int k = 0; k < 3; ++k)
                rows[k] = reinterpret_cast<const QRgb*>(
                    in.constScanLine(std::clamp(y + k - 1, 0, h - 1)));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x) {
                int lo = 255;
                int hi = 0;
                // Colour averaged with alpha as part of the weight, so hidden colour stays hidden.
                qint64 r = 0, g = 0, b = 0, total = 0;
                for (int j = 0; j < 3; ++j) {
                    for (int i = 0; i < 3; ++i) {
                        const QRgb p = rows[j][std::clamp(x + i - 1, 0, w - 1)];
                        const int luma = detail::Luma(p);
                        lo = std::min(lo, luma);
                        hi = std::max(hi, luma);
                        const int wt = kWeights[i] * kWeights[j] * (qAlpha(p) + 1);
                        r += qint64(qRed(p)) * wt;
                        g += qint64(qGreen(p)) * wt;
                        b += qint64(qBlue(p)) * wt;
                        total += wt;
                    }
                }
                const QRgb p = rows[1][x];
                const int t = std::clamp(hi - lo - 16, 0, 48); // blend, out of 48
                auto mix = [&](int own, qint64 sum) {
                    const int avg = int((sum + total / 2) / total);
                    return (own * (48 - t) + avg * t + 24) / 48;
                };
                d[x] = qRgba(mix(qRed(p), r), mix(qGreen(p), g), mix(qBlue(p), b), qAlpha(p));
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
