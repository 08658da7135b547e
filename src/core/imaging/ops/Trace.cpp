// Tessarine — outline (trace) effect.
#include "imaging/ops/Trace.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>

namespace tess {

QImage Trace(const QImage& src, int intensity) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    QImage out = detail::NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const double scale = std::clamp(intensity, 1, 255) / 4.0;
    const int w = in.width();
    const int h = in.height();
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = detail::ForRowBands(h, w * 9, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* rows[3];
            for (int k = 0; k < 3; ++k)
                rows[k] = reinterpret_cast<const QRgb*>(
                    in.constScanLine(std::clamp(y + k - 1, 0, h - 1)));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x) {
                int l[3][3];
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i)
                        l[j][i] = detail::Luma(rows[j][std::clamp(x + i - 1, 0, w - 1)]);
                const int gx =
                    (l[0][2] + 2 * l[1][2] + l[2][2]) - (l[0][0] + 2 * l[1][0] + l[2][0]);
                const int gy =
                    (l[2][0] + 2 * l[2][1] + l[2][2]) - (l[0][0] + 2 * l[0][1] + l[0][2]);
                const int v =
                    detail::RoundByte(255.0 - std::sqrt(double(gx * gx + gy * gy)) * scale);
                d[x] = qRgba(v, v, v, qAlpha(rows[1][x]));
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
