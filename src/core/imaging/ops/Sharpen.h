// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — unsharp-mask sharpening.
#pragma once

#include <QImage>

namespace tess {

// Unsharp mask: every colour channel moves away from its Gaussian-blurred surroundings,
// v' = v + (intensity / 50) (v - blurred). intensity runs 0..100 (0 leaves the image as it is);
// neighbourhood is the blur radius in pixels (as for Blur; callers use 4). Alpha is kept.
// Null for a null input.
QImage Sharpen(const QImage& src, int intensity, int neighbourhood = 4);

} // namespace tess
