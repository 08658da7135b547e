// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — light blur effect for pictures.
#include "imaging/ops/BlurEffect.h"

#include "imaging/ops/OpSupport.h"
#include "imaging/ops/SeparableFilter.h"

#include <algorithm>
#include <new>

namespace tess {

QImage BlurEffect(const QImage& src, int amount) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    if (amount <= 0)
        return in.copy();
    // The radius is capped at the longer side, so the filter size stays bounded by the image.
    const int radius = std::min(amount, std::max(in.width(), in.height()));
    // A failed allocation in the filter setup gives a null image instead of an exception.
    try {
        const detail::FilterTaps h = detail::BoxTaps(in.width(), radius);
        const detail::FilterTaps v = detail::BoxTaps(in.height(), radius);
        return detail::ApplySeparable(in, in.width(), in.height(), h, v);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace tess
