// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the 30 fill styles of shapes and letters.
#include "watermark/FillPainter.h"

#include "watermark/Textures.h"

#include <QPainter>
#include <cmath>

namespace tess {

namespace {

// Each channel is mixed linearly and rounded, and alpha is always opaque. Halfway between 0 and
// 255, lround(127.5) gives 128. Because t is clamped, any t outside 0..1 gives a or b.
QRgb Lerp(QRgb a, QRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(static_cast<int>(std::lround(qRed(a) + (qRed(b) - qRed(a)) * t)),
                static_cast<int>(std::lround(qGreen(a) + (qGreen(b) - qGreen(a)) * t)),
                static_cast<int>(std::lround(qBlue(a) + (qBlue(b) - qBlue(a)) * t)));
}

// Quantises t to `bands` steps, as a banded gradient does.
double Band(double t, int bands) {
    t = std::clamp(t, 0.0, 1.0);
    // Rounds t to the nearest of `bands` steps; the formula needs at least 2 bands. With 256
    // bands, t = 0.5 gives floor(127.5 + 0.5) / 255 = 128/255.
    return std::floor(t * (bands - 1) + 0.5) / (bands - 1);
}

// The part `part` of `tile` repeated from the top-left corner of a larger rectangle.
QImage Tiled(const QImage& tile, const QRect& part, int scale) {
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    out.fill(Qt::transparent);
    if (tile.isNull())
        return out;
    // Nearest-neighbour scaling keeps the pattern's hard edges while its size grows with the
    // drawing scale.
    const QImage t = scale == 1 ? tile
                                : tile.scaled(tile.width() * scale, tile.height() * scale,
                                              Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter p(&out);
    // Shifting the brush by the part's offset lines the tiles up with the whole rectangle's
    // corner, so separately drawn parts join without a seam.
    p.setBrushOrigin(-part.left(), -part.top());
    p.fillRect(out.rect(), QBrush(t));
    return out;
}

} // namespace

WinColor Complement(WinColor c) {
    // Inverts the RGB bits and clears the top byte: 0x00102030 becomes 0x00EFDFCF.
    return (~c) & 0x00FFFFFFu;
}

QImage FillImage(int style, WinColor beginW, WinColor endW, QSize size, int scale,
                 const QImage* picture, QRect part) {
    if (size.isEmpty())
        return {};
    // A null part means the whole rectangle. Otherwise the part is clipped to it, and a part
    // wholly outside gives a null image.
    part = part.isNull() ? QRect(QPoint(0, 0), size) : part.intersected(QRect(QPoint(0, 0), size));
    if (part.isEmpty())
        return {};
    // Only the low 24 bits are compared, so colours that differ only in the top byte count as
    // equal.
    if (style >= 0 && style <= 15 && (endW & 0xFFFFFF) == (beginW & 0xFFFFFF))
        endW = Complement(beginW);
    const QRgb begin = ToQColor(beginW).rgb();
    const QRgb end = ToQColor(endW).rgb();
    // Styles 16..28 pick built-in textures 0..12 and ignore both colours.
    if (style >= 16 && style <= 28)
        return Tiled(BuiltInTexture(style - 16), part, scale);
    if (style == 29)
        return Tiled(picture ? *picture : QImage(), part, scale);

    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    if (style == 0) {
        out.fill(Qt::transparent);
        return out;
    }
    const int w = size.width(), h = size.height();
    const double half = std::max(w, h) / 2.0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(out.scanLine(y - part.top()));
        for (int x = part.left(); x <= part.right(); ++x) {
            // Fractions are taken over the whole rectangle, not the part, so a part gets the same
            // pixels as the full image. A width or height of 1 gives 0.
            const double fx = w > 1 ? static_cast<double>(x) / (w - 1) : 0.0;
            const double fy = h > 1 ? static_cast<double>(y) / (h - 1) : 0.0;
            QRgb c = begin;
            switch (style) {
            case 1:
                break;
            case 2:
            case 3:
            case 4:
            case 5: {
                // Styles 2..5 use squares of 1, 2, 4 or 8 pixels times the scale. Style 4 at scale
                // 2 gives 8-pixel squares, so x 0..7 of the first row is the begin colour.
                const int square = (1 << (style - 2)) * scale;
                c = ((x / square + y / square) % 2 == 0) ? begin : end;
                break;
            }
            case 6:
                c = Lerp(begin, end, Band(fx, 256));
                break;
            case 7:
                c = Lerp(begin, end, Band(fy, 256));
                break;
            case 8: { // nested frames from the border to the centre
                // d is the distance to the nearest edge. For w = h = 100, half is 50, so the
                // centre's d of 49 gives 49/49 = 1, the end colour.
                const int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                c = Lerp(begin, end, std::floor(d) / std::max(half - 1, 1.0));
                break;
            }
            case 9:
                // 0 on the top and bottom rows, rising to 1 on the middle row.
                c = Lerp(begin, end, Band(1.0 - std::abs(2 * fy - 1), 255));
                break;
            case 10:
                c = Lerp(begin, end, Band(1.0 - std::abs(2 * fx - 1), 255));
                break;
            case 11:
                // 0 at the top-left corner, rising to 1 at the bottom-right corner.
                c = Lerp(begin, end, Band((fx + fy) / 2, 256));
                break;
            case 12:
                // 0 at the top-right corner, rising to 1 at the bottom-left corner.
                c = Lerp(begin, end, Band(((1 - fx) + fy) / 2, 256));
                break;
            case 13:
                // 1 along the top-right to bottom-left diagonal and 0 at the other two corners;
                // 655 is the mirror of this.
                c = Lerp(begin, end, Band(1.0 - std::abs(fx + fy - 1), 128));
                break;
            case 14:
                c = Lerp(begin, end, Band(1.0 - std::abs(fx - fy), 128));
                break;
            case 15: { // ellipses on a canvas 1.5 times the rectangle: begin outside
                // The corners sit at a radius of about 0.94, giving t ≈ 0.06, so the pure begin
                // colour lies only outside the rectangle; the centre is close to end.
                const double dx = (x + 0.5 - w / 2.0) / (0.75 * w);
                const double dy = (y + 0.5 - h / 2.0) / (0.75 * h);
                c = Lerp(begin, end, 1.0 - std::sqrt(dx * dx + dy * dy));
                break;
            }
            // Any style outside 0..29, negative ones included, gets the solid begin colour, as
            // style 1 does.
            default:
                break;
            }
            px[x - part.left()] = c;
        }
    }
    return out;
}

} // namespace tess
