// Tessarine — emboss effect.
#include "imaging/ops/Emboss.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

QImage Emboss(const QImage& src) {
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
    constexpr int kKernel[3][3] = {{-1, -1, 0}, {-1, 0, 1}, {0, 1, 1}};
    const bool ok = detail::ForRowBands(h, w * 9, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* rows[3];
            for (int k = 0; k < 3; ++k)
                rows[k] = reinterpret_cast<const QRgb*>(
                    in.constScanLine(std::clamp(y + k - 1, 0, h - 1)));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x) {
                int v = 128;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i)
                        if (kKernel[j][i] != 0)
                            v += kKernel[j][i] *
                                 detail::Luma(rows[j][std::clamp(x + i - 1, 0, w - 1)]);
                v = detail::ClampByte(v);
                d[x] = qRgba(v, v, v, qAlpha(rows[1][x]));
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess
