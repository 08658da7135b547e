// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — Gaussian blur.
#include "imaging/ops/Blur.h"

#include "imaging/ops/OpSupport.h"
#include "imaging/ops/SeparableFilter.h"

#include <cmath>
#include <new>

namespace tess {

QImage Blur(const QImage& src, double radius) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    // Below a hundredth of a pixel the blur changes nothing (and the Gaussian's width would
    // underflow to zero).
    if (!(radius >= 0.01) || !std::isfinite(radius))
        return in.copy();
    const double sigma = radius / 2.0;
    const int halfWidth = int(std::min(std::ceil(3.0 * sigma), double(detail::kMaxResultSide)));
    try {
        const detail::FilterTaps h = detail::GaussianTaps(in.width(), sigma, halfWidth);
        const detail::FilterTaps v = detail::GaussianTaps(in.height(), sigma, halfWidth);
        return detail::ApplySeparable(in, in.width(), in.height(), h, v);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace tess
