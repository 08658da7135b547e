// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — edge smoothing effect.
#pragma once

#include <QImage>

namespace tess {

// Softens jagged edges: where the luminance range of a pixel's 3 x 3 neighbourhood is high the
// pixel is blended with the (1 2 1) x (1 2 1) weighted average of that neighbourhood, fully from
// a range of 64 levels up, not at all below 16. Flat areas are left alone. Alpha is kept.
// Null for a null input.
QImage AntiAlias(const QImage& src);

} // namespace tess
