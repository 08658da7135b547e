// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — soft drop shadow behind a picture.
#include "imaging/ops/AddSoftShadow.h"

#include "imaging/ops/OpSupport.h"
#include "imaging/ops/SeparableFilter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace tess {

namespace {

// Non-premultiplied "source over destination".
QRgb Over(QRgb s, QRgb d) {
    // Returns early for an opaque or fully transparent source.
    const int sa = qAlpha(s);
    if (sa == 255)
        return s;
    const int da = qAlpha(d);
    if (sa == 0)
        return d;
    // The output alpha is kept multiplied by 255 so integers stay exact. Example: sa 128 over da
    // 255 gives dw 32385, oa255 65025, alpha 255.
    const int dw = da * (255 - sa); // destination weight, scaled by 255
    const int oa255 = sa * 255 + dw;
    if (oa255 == 0)
        return 0;
    auto mix = [&](int sc, int dc) { return (sc * sa * 255 + dc * dw + oa255 / 2) / oa255; };
    return qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)),
                 (oa255 + 127) / 255);
}

} // namespace

QImage AddSoftShadow(const QImage& src, double radius, int offsetX, int offsetY, QColor color,
                     bool enlarge) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    // A negative, NaN or infinite radius means no blur. The cap keeps pad within the result size
    // limit.
    if (!(radius > 0.0) || !std::isfinite(radius))
        radius = 0.0;
    radius = std::min(radius, double(detail::kMaxResultSide));
    // Radius 4 gives pad 10.
    const qint64 pad = qint64(std::ceil(2.5 * radius));
    const qint64 w = in.width();
    const qint64 h = in.height();
    const qint64 ox = offsetX;
    const qint64 oy = offsetY;

    qint64 canvasW = w;
    qint64 canvasH = h;
    qint64 imageX = 0;
    qint64 imageY = 0;
    if (enlarge) {
        // A negative offset moves the picture right or down by the offset plus pad, leaving room
        // for the blur beside the shadow. Radius 4 with offsetX -4 gives canvasW = w + 14, imageX
        // 14, and a shadow starting at x 10.
        canvasW = w + (ox < 0 ? -ox : ox) + pad;
        canvasH = h + (oy < 0 ? -oy : oy) + pad;
        imageX = ox >= 0 ? 0 : -ox + pad;
        imageY = oy >= 0 ? 0 : -oy + pad;
    }
    if (!detail::ResultSizeAllowed(canvasW, canvasH))
        return {};

    // The silhouette, premultiplied-blurred so that its colour stays the shadow colour.
    QImage silhouette = detail::NewImage(canvasW, canvasH, QImage::Format_ARGB32);
    if (silhouette.isNull())
        return {};
    // The canvas starts as the shade at alpha 0. Blurring into empty areas then brings in no other
    // colour.
    const QRgb shade = color.rgb() & 0x00ffffffu;
    silhouette.fill(shade);
    // The clamps keep QRect's coordinates from overflowing int for extreme offsets. Intersecting
    // with the canvas clips the shadow when the canvas is not enlarged.
    const QRect placed =
        QRect(int(std::clamp<qint64>(imageX + ox, INT_MIN / 2, INT_MAX / 2)),
              int(std::clamp<qint64>(imageY + oy, INT_MIN / 2, INT_MAX / 2)), int(w), int(h))
            .intersected(silhouette.rect());
    for (int y = placed.top(); y <= placed.bottom(); ++y) {
        // Source coordinates are canvas coordinates minus the shadow's origin, imageX + ox by
        // imageY + oy.
        const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(int(y - (imageY + oy))));
        QRgb* d = reinterpret_cast<QRgb*>(silhouette.scanLine(y));
        for (int x = placed.left(); x <= placed.right(); ++x)
            d[x] = shade | (QRgb(qAlpha(s[x - (imageX + ox)])) << 24);
    }
    QImage shadow = silhouette;
    // With pad 0 (radius 0) the silhouette itself is used as the shadow, unblurred.
    if (pad > 0) {
        try {
            const double sigma = radius / 2.0;
            const detail::FilterTaps th =
                detail::GaussianTaps(int(canvasW), sigma, int(std::min(pad, canvasW)));
            const detail::FilterTaps tv =
                detail::GaussianTaps(int(canvasH), sigma, int(std::min(pad, canvasH)));
            shadow = detail::ApplySeparable(silhouette, int(canvasW), int(canvasH), th, tv);
        } catch (const std::bad_alloc&) {
            return {};
        }
        if (shadow.isNull())
            return {};
    }
    // Dropping the shared copy lets shadow.bits() write in place, so Qt does not duplicate the
    // pixels.
    silhouette = QImage();

    // Picture over the shadow, whose strength is the shadow colour's alpha.
    const int strength = color.alpha();
    uchar* base = shadow.bits();
    const qsizetype bpl = shadow.bytesPerLine();
    const int cw = int(canvasW);
    const QRect pictureRect{int(imageX), int(imageY), int(w), int(h)};
    const bool opaque = !detail::HasAlpha(in);
    const bool ok = detail::ForRowBands(int(canvasH), cw, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < cw; ++x) {
                // Scales the blurred alpha by the colour's alpha: 200 with strength 128 gives 100.
                // The colour is reset to the shade, and a zero alpha gives a fully zero pixel.
                const int a = (qAlpha(d[x]) * strength + 127) / 255;
                d[x] = a == 0 ? 0u : shade | (QRgb(a) << 24);
            }
            // Rows outside the picture keep only the shadow.
            if (y < pictureRect.top() || y > pictureRect.bottom())
                continue;
            const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y - pictureRect.top()));
            QRgb* row = d + pictureRect.left();
            for (int x = 0; x < int(w); ++x)
                row[x] = opaque ? (s[x] | 0xff000000u) : Over(s[x], row[x]);
        }
    });
    return ok ? shadow : QImage();
}

} // namespace tess
