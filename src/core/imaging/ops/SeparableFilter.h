// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the separable filter engine behind resampling and the blurs.
#pragma once

#include <QImage>

#include <vector>

namespace tess::detail {

// The contributions of source pixels to each output position along one axis: output i takes
// count[i] source pixels from first[i] on, weighted by weights[i * stride + k] (summing to 1).
struct FilterTaps {
    int stride = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
};

// A kernel k(x), evenly sampled, for resizing srcLen pixels to dstLen. The kernel is zero
// outside [-support, support]; when scaleSupport is set and the axis shrinks, the kernel is
// stretched by the reduction factor so that every source pixel contributes. Weights are
// renormalised where the kernel runs off the image, which amounts to clamping at the borders.
FilterTaps KernelTaps(int srcLen, int dstLen, double support, double (*kernel)(double),
                      bool scaleSupport);

// A same-size Gaussian of standard deviation sigma, cut at halfWidth pixels.
FilterTaps GaussianTaps(int len, double sigma, int halfWidth);

// A same-size box average over 2 * radius + 1 pixels.
FilterTaps BoxTaps(int len, int radius);

// Filters the working image (RGB32 or ARGB32) into a dstW x dstH image of the same format.
// Opaque images with taps the fixed-point engine takes (FixedPointFilter.h) go through it;
// the rest through ApplySeparableFloat. Rows run in parallel bands.
QImage ApplySeparable(const QImage& working, int dstW, int dstH, const FilterTaps& horizontal,
                      const FilterTaps& vertical);

// The floating-point engine: horizontally then vertically, colour filtered premultiplied by
// alpha, so fully transparent pixels lend no colour to their neighbours. Each band keeps only a
// ring of horizontally filtered rows, so memory stays proportional to the image width.
QImage ApplySeparableFloat(const QImage& working, int dstW, int dstH, const FilterTaps& horizontal,
                           const FilterTaps& vertical);

} // namespace tess::detail
