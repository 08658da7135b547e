// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — twist (swirl) effect.
#pragma once

#include <QImage>

namespace tess {

// Swirls the picture about its centre: a point at distance d from the centre turns by
// (amount / 100) x 180 degrees x (1 - d / R)^2, R being half the diagonal, so the centre turns
// most and the corners stay put (callers use 100: half a turn at the centre; negative amounts
// turn the other way). Sampled bilinearly; alpha travels with the pixels. Null for a null input.
QImage Twist(const QImage& src, int amount);

} // namespace tess
