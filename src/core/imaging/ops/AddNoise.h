// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — grain effect.
#pragma once

#include <QImage>

namespace tess {

// Adds to each of red, green and blue an independent value drawn evenly from
// [-amount, amount] (callers use 20), clamped to 0..255; alpha is kept. The noise depends only on
// the seed and the pixel position, so the same call gives the same picture. amount 0 or less
// leaves the image as it is. Null for a null input.
QImage AddNoise(const QImage& src, int amount, quint32 seed = 0);

} // namespace tess
