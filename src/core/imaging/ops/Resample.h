// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — resizing an image with a choice of reconstruction filters.
#pragma once

#include "imaging/ops/FixedPointFilter.h"

#include <QImage>

#include <memory>

namespace tess {

// The codes are stored in settings files: never reorder.
enum class ResampleFilter {
    None = 0,   // plain nearest-neighbour stretch, the fastest
    Triangle,   // tent, support 1
    Hermite,    // cubic Hermite, support 1
    Bell,       // quadratic bell, support 1.5
    BSpline,    // cubic B-spline, support 2 (smooth, slightly soft)
    Lanczos3,   // windowed sinc, support 3 (sharpest)
    Mitchell,   // Mitchell-Netravali cubic B = C = 1/3, support 2
    Nearest,    // box: nearest when enlarging, area average when reducing
    Linear,     // tent, support 1
    FastLinear, // tent that is not widened when reducing (cheap, may alias)
    Bilinear,   // tent, support 1
    Bicubic,    // Catmull-Rom-like cubic (a = -0.5), support 2
};

// Resizes src to width x height. A width or height of -1 follows the aspect ratio of src from
// the other one (rounded, at least 1). With any other value that is not positive, src comes back
// unchanged. Null for a null input or a result beyond the size limits. The result keeps RGB32 or
// ARGB32 of the input; colour is filtered premultiplied by alpha. Large images run on all cores.
QImage Resample(const QImage& src, int width, int height, ResampleFilter filter);

// The size Resample gives an image of `src` asked for width x height (-1 following the aspect
// ratio); empty when it would not resize it.
QSize ResampledSize(QSize src, int width, int height);

// A resize to do while decoding (see ReadOptions): fit into width x height, keeping the aspect
// ratio or not, and only when larger if `largeOnly`.
struct FitRequest {
    bool wanted = false;
    int width = 0;
    int height = 0;
    bool keepAspect = true;
    bool largeOnly = false;
    ResampleFilter filter = ResampleFilter::Lanczos3;
};

// The size the photo (of `decoded` size) is resized to for the request; empty when it is left
// as it is. The rule of the render pipeline: a wide photo fits the width, a tall one the height.
QSize FitTarget(QSize decoded, const FitRequest& request);

namespace detail {

// The taps of one resize between two sizes with a filter, in both engines' forms.
struct ResizeTaps {
    FilterTaps horizontal, vertical;
    bool fixedPoint = false; // whether the fixed-point engine takes them
    FixedTaps fixedHorizontal, fixedVertical;
};

// Made once per sizes and filter on each thread (a batch resizes photo after photo alike).
std::shared_ptr<const ResizeTaps> TapsForResize(int srcW, int srcH, int dstW, int dstH,
                                                ResampleFilter filter);

} // namespace detail

} // namespace tess
