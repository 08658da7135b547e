// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — resizing an image with a choice of reconstruction filters.
//
// Kernels, for x the distance in source pixels (|x| below the support, zero beyond):
//   box        1 for -1/2 <= x < 1/2
//   tent       1 - |x|
//   Hermite    2|x|^3 - 3|x|^2 + 1
//   bell       3/4 - x^2 (|x| < 1/2),  (|x| - 3/2)^2 / 2 (|x| < 3/2)
//   B-spline   |x|^3/2 - x^2 + 2/3 (|x| < 1),  (2 - |x|)^3 / 6 (|x| < 2)
//   Lanczos 3  sinc(x) sinc(x/3), sinc(x) = sin(pi x) / (pi x)
//   Mitchell   B = C = 1/3 cubic: ((12-9B-6C)|x|^3 + (-18+12B+6C)x^2 + (6-2B)) / 6 (|x| < 1),
//              ((-B-6C)|x|^3 + (6B+30C)x^2 + (-12B-48C)|x| + (8B+24C)) / 6 (|x| < 2)
//   bicubic    (a+2)|x|^3 - (a+3)x^2 + 1 (|x| <= 1),  a|x|^3 - 5a x^2 + 8a|x| - 4a (|x| < 2),
//              a = -1/2
// When an axis shrinks by a factor f > 1 the kernel is stretched to k(x / f) over f times the
// support (except for the fast tent), so every source pixel counts.
#include "imaging/ops/Resample.h"

#include "imaging/ops/FixedPointFilter.h"
#include "imaging/ops/OpSupport.h"
#include "imaging/ops/SeparableFilter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

namespace tess {

namespace {

// The half-open interval gives weight to exactly one of two samples one pixel apart that straddle
// the midpoint: Box(-0.5) = 1 but Box(0.5) = 0.
double Box(double x) {
    return (x >= -0.5 && x < 0.5) ? 1.0 : 0.0;
}

double Tent(double x) {
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double Hermite(double x) {
    x = std::fabs(x);
    // Horner form of 2x^3 - 3x^2 + 1: x = 0.5 gives (1 - 3) * 0.25 + 1 = 0.5.
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

double Bell(double x) {
    x = std::fabs(x);
    if (x < 0.5)
        return 0.75 - x * x;
    // Both pieces give 0.5 at x = 0.5 (0.75 - 0.25 and 0.5 * 1), so the bell is continuous.
    if (x < 1.5)
        return 0.5 * (x - 1.5) * (x - 1.5);
    return 0.0;
}

double BSpline(double x) {
    x = std::fabs(x);
    // Both pieces give 1/6 at x = 1, so the spline joins smoothly.
    if (x < 1.0)
        return (0.5 * x - 1.0) * x * x + 2.0 / 3.0;
    if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double Sinc(double x) {
    // Guards the 0 / 0 at the centre, where the limit of sinc is 1.
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double Lanczos3(double x) {
    return std::fabs(x) < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

double Mitchell(double x) {
    constexpr double B = 1.0 / 3.0;
    constexpr double C = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) /
               6.0;
    if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6.0;
    return 0.0;
}

double Bicubic(double x) {
    constexpr double a = -0.5;
    x = std::fabs(x);
    // At x = 1 both pieces give 0, so the kernel passes through zero at the neighbouring pixels.
    if (x <= 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

// support is the half-width in source pixels outside which fn is zero; widenWhenReducing says
// whether the kernel is stretched by the shrink factor.
struct Kernel {
    double (*fn)(double);
    double support;
    bool widenWhenReducing;
};

Kernel KernelOf(ResampleFilter filter) {
    switch (filter) {
    case ResampleFilter::Triangle:
    case ResampleFilter::Linear:
    case ResampleFilter::Bilinear:
        // Triangle, Linear and Bilinear share one identical kernel.
        return {Tent, 1.0, true};
    case ResampleFilter::FastLinear:
        return {Tent, 1.0, false};
    case ResampleFilter::Hermite:
        return {Hermite, 1.0, true};
    case ResampleFilter::Bell:
        return {Bell, 1.5, true};
    case ResampleFilter::BSpline:
        return {BSpline, 2.0, true};
    case ResampleFilter::Lanczos3:
        return {Lanczos3, 3.0, true};
    case ResampleFilter::Mitchell:
        return {Mitchell, 2.0, true};
    case ResampleFilter::Bicubic:
        return {Bicubic, 2.0, true};
    // None and Nearest leave the switch and get the box kernel below, as does any code not listed.
    case ResampleFilter::None:
    case ResampleFilter::Nearest:
        break;
    }
    return {Box, 0.5, true};
}

// Source index for each output index of a nearest-neighbour stretch.
std::vector<int> NearestMap(int srcLen, int dstLen) {
    std::vector<int> map(static_cast<size_t>(dstLen));
    const double scale = double(srcLen) / double(dstLen);
    for (int i = 0; i < dstLen; ++i)
        map[size_t(i)] = std::min(srcLen - 1, int((i + 0.5) * scale));
    return map;
}

QImage Stretch(const QImage& in, int dstW, int dstH) {
    QImage out = detail::NewImage(dstW, dstH, in.format());
    if (out.isNull())
        return {};
    const std::vector<int> xs = NearestMap(in.width(), dstW);
    const std::vector<int> ys = NearestMap(in.height(), dstH);
    uchar* base = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    // Rows are independent, so each band writes only its own output rows.
    const bool ok = detail::ForRowBands(dstH, dstW, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(ys[size_t(y)]));
            QRgb* d = reinterpret_cast<QRgb*>(base + y * bpl);
            for (int x = 0; x < dstW; ++x)
                d[x] = s[xs[size_t(x)]];
        }
    });
    return ok ? out : QImage();
}

} // namespace

namespace detail {

std::shared_ptr<const ResizeTaps> TapsForResize(int srcW, int srcH, int dstW, int dstH,
                                                ResampleFilter filter) {
    struct Key {
        int srcW, srcH, dstW, dstH;
        ResampleFilter filter;
        bool operator==(const Key&) const = default;
    };
    // One cached entry per thread needs no locking; the shared_ptr keeps earlier taps alive for a
    // caller even after a later call replaces them.
    thread_local Key lastKey{0, 0, 0, 0, ResampleFilter::None};
    thread_local std::shared_ptr<const ResizeTaps> last;
    const Key key{srcW, srcH, dstW, dstH, filter};
    if (last && lastKey == key)
        return last;
    const Kernel k = KernelOf(filter);
    auto made = std::make_shared<ResizeTaps>();
    made->horizontal = KernelTaps(srcW, dstW, k.support, k.fn, k.widenWhenReducing);
    made->vertical = KernelTaps(srcH, dstH, k.support, k.fn, k.widenWhenReducing);
    // The fixed-point forms are built only when FixedPointFits accepts both tap sets; otherwise
    // they stay default and fixedPoint is false.
    made->fixedPoint = FixedPointFits(made->horizontal, made->vertical);
    if (made->fixedPoint) {
        made->fixedHorizontal = ToFixed(made->horizontal);
        made->fixedVertical = ToFixed(made->vertical);
    }
    // The cache is updated only after every tap set was built, so a bad_alloc from KernelTaps
    // leaves the previous entry intact.
    last = std::move(made);
    lastKey = key;
    return last;
}

} // namespace detail

namespace {

// The size asked for, -1 following the aspect ratio from the other side (rounded, at least 1).
std::pair<qint64, qint64> AskedSize(QSize src, int width, int height) {
    qint64 w = width;
    qint64 h = height;
    // Only one side is derived: 4000 x 3000 asked for (-1, 600) becomes 800 x 600; with both sides
    // -1 both stay -1 and count as not positive.
    if (w == -1 && h > 0)
        w = std::max<qint64>(1, std::llround(double(src.width()) * double(h) / src.height()));
    else if (h == -1 && w > 0)
        h = std::max<qint64>(1, std::llround(double(src.height()) * double(w) / src.width()));
    return {w, h};
}

} // namespace

QSize ResampledSize(QSize src, int width, int height) {
    if (src.isEmpty())
        return {};
    const auto [w, h] = AskedSize(src, width, height);
    if (w <= 0 || h <= 0 || !detail::ResultSizeAllowed(w, h))
        return {};
    return QSize(int(w), int(h));
}

QSize FitTarget(QSize decoded, const FitRequest& r) {
    if (!r.wanted || decoded.isEmpty())
        return {};
    // Nothing is done when the photo already fits: 800 x 600 asked for 1024 x 768 with largeOnly
    // gives an empty size.
    if (r.largeOnly && decoded.width() <= r.width && decoded.height() <= r.height)
        return {};
    if (!r.keepAspect)
        return ResampledSize(decoded, r.width, r.height);
    // A landscape photo fits the width and derives its height; a portrait or square one fits the
    // height: 4000 x 3000 into 1024 x 768 gives 1024 x 768.
    return decoded.width() > decoded.height() ? ResampledSize(decoded, r.width, -1)
                                              : ResampledSize(decoded, -1, r.height);
}

QImage Resample(const QImage& src, int width, int height, ResampleFilter filter) {
    if (src.isNull() || src.width() <= 0 || src.height() <= 0)
        return {};
    const auto [w, h] = AskedSize(src.size(), width, height);
    // Here src itself is returned, in its own format, not the working copy.
    if (w <= 0 || h <= 0)
        return src;
    if (!detail::ResultSizeAllowed(w, h))
        return {};
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    // None skips kernel taps entirely and uses a nearest-neighbour stretch.
    if (filter == ResampleFilter::None)
        return Stretch(in, int(w), int(h));
    try {
        const auto taps = detail::TapsForResize(in.width(), in.height(), int(w), int(h), filter);
        // The fixed-point engine is used only for opaque images whose taps fit, unless the
        // floating-point loops were chosen; all others go through the float engine.
        if (taps->fixedPoint && !detail::HasAlpha(in) &&
            detail::CurrentFilterLoops() != detail::FilterLoops::FloatingPoint)
            return detail::ApplySeparableFixed(in, int(w), int(h), taps->fixedHorizontal,
                                               taps->fixedVertical);
        return detail::ApplySeparableFloat(in, int(w), int(h), taps->horizontal, taps->vertical);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace tess
