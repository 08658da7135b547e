// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — plumbing shared by the image operations: working format, size limits, row bands.
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tess::detail {

// No operation makes an image larger than this, whatever it is asked for.
inline constexpr qint64 kMaxResultPixels = 1'000'000'000;
inline constexpr qint64 kMaxResultSide = 1'048'576;

bool ResultSizeAllowed(qint64 width, qint64 height);

// The image the operations work on: Format_RGB32 when the input has no alpha channel,
// Format_ARGB32 (not premultiplied) when it has one. Null for a null or empty input.
QImage WorkingImage(const QImage& src);

// A new, uninitialised image; null when the size is refused or memory is short.
QImage NewImage(qint64 width, qint64 height, QImage::Format format);

inline bool HasAlpha(const QImage& img) {
    return img.format() == QImage::Format_ARGB32;
}

// Runs work(firstRow, endRow) over [0, rows) in contiguous bands, one band per core when the job
// is big enough to pay for the threads, on the calling thread otherwise. Returns false when a
// band failed (it ran out of memory); the output is then incomplete and must be dropped.
bool ForRowBands(int rows, qint64 costPerRow, const std::function<void(int, int)>& work);

// Caps the bands ForRowBands uses on this thread while it lives: a batch worker that shares
// the cores with other workers filters its photo on its own thread.
class ScopedBandLimit {
public:
    explicit ScopedBandLimit(int maxBands);
    ~ScopedBandLimit();
    ScopedBandLimit(const ScopedBandLimit&) = delete;
    ScopedBandLimit& operator=(const ScopedBandLimit&) = delete;

private:
    int previous_;
};

inline int ClampByte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline int RoundByte(float v) {
    v = v < 0.f ? 0.f : (v > 255.f ? 255.f : v);
    return int(v + 0.5f);
}
inline int RoundByte(double v) {
    v = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
    return int(v + 0.5);
}

// Integer luminance (0.299 R + 0.587 G + 0.114 B), 0..255.
inline int Luma(QRgb p) {
    return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000;
}

// Same-size image of the working format, each pixel passed through fn(QRgb) -> QRgb. For an
// opaque result the alpha byte is forced to 255. Null when src is null or memory is short.
template <class PixelFn> QImage MapPixels(const QImage& src, PixelFn fn) {
    const QImage in = WorkingImage(src);
    if (in.isNull())
        return {};
    QImage out = NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const QRgb forced = HasAlpha(in) ? 0u : 0xff000000u;
    const int w = in.width();
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = ForRowBands(in.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x)
                d[x] = fn(s[x]) | forced;
        }
    });
    return ok ? out : QImage();
}

// Same-size image with every colour channel mapped through `table`; alpha kept.
QImage MapChannels(const QImage& src, const uchar (&table)[256]);

// A same-size image whose every pixel is `pixel(n)` of its 3 x 3 neighbourhood n (rows, then
// columns; edges repeated), rows in parallel. Null when the input is null or too large.
template <class PixelFn> QImage Map3x3(const QImage& src, PixelFn pixel) {
    const QImage in = WorkingImage(src);
    if (in.isNull())
        return {};
    QImage out = NewImage(in.width(), in.height(), in.format());
    if (out.isNull())
        return {};
    const int w = in.width();
    const int h = in.height();
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const bool ok = ForRowBands(h, qint64(w) * 9, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* rows[3];
            for (int k = 0; k < 3; ++k)
                rows[k] = reinterpret_cast<const QRgb*>(
                    in.constScanLine(std::clamp(y + k - 1, 0, h - 1)));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < w; ++x) {
                QRgb n[3][3];
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i)
                        n[j][i] = rows[j][std::clamp(x + i - 1, 0, w - 1)];
                d[x] = pixel(n);
            }
        }
    });
    return ok ? out : QImage();
}

} // namespace tess::detail
