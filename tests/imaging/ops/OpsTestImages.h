// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — small images made in code for the tests of the image operations.
#pragma once

#include "imaging/ops/Resample.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tess::test {

// Every resampling filter, in the order of their codes.
inline constexpr ResampleFilter kAllFilters[] = {
    ResampleFilter::None,       ResampleFilter::Triangle, ResampleFilter::Hermite,
    ResampleFilter::Bell,       ResampleFilter::BSpline,  ResampleFilter::Lanczos3,
    ResampleFilter::Mitchell,   ResampleFilter::Nearest,  ResampleFilter::Linear,
    ResampleFilter::FastLinear, ResampleFilter::Bilinear, ResampleFilter::Bicubic,
};

inline QImage Solid(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
    QImage img(w, h, format);
    img.fill(format == QImage::Format_RGB32 ? (colour | 0xff000000u) : colour);
    return img;
}

inline QRgb Grey(int v, int alpha = 255) {
    return qRgba(v, v, v, alpha);
}

// Every pixel different and repeatable; with ARGB32 the alpha varies too.
inline QImage Pattern(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    QImage img(w, h, format);
    quint32 state = 12345;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            const QRgb p = state >> 8 | (quint32(x * 7 + y * 13) << 24);
            row[x] = format == QImage::Format_RGB32 ? (p | 0xff000000u) : p;
        }
    }
    return img;
}

inline QRgb At(const QImage& img, int x, int y) {
    return reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
}

inline void Set(QImage& img, int x, int y, QRgb p) {
    reinterpret_cast<QRgb*>(img.scanLine(y))[x] = p;
}

inline std::pair<int, int> SizeOf(const QImage& img) {
    return {img.width(), img.height()};
}

// Largest difference of any channel (alpha included) over two same-size images; -1 when the
// sizes differ.
inline int MaxDiff(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = At(a, x, y);
            const QRgb q = At(b, x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

inline bool SamePixels(const QImage& a, const QImage& b) {
    return a.format() == b.format() && MaxDiff(a, b) == 0;
}

// Mean and standard deviation of the luminance.
inline std::pair<double, double> LumaStats(const QImage& img) {
    double sum = 0, sq = 0;
    const double n = double(img.width()) * img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = At(img, x, y);
            const double l = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            sum += l;
            sq += l * l;
        }
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, sq / n - mean * mean))};
}

} // namespace tess::test
