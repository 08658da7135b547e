// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tile effect.
#pragma once

#include <QImage>

namespace tess {

// The picture shrunk and repeated amount x amount times over its own size (callers use 2).
// Tiles are ceil(width / amount) x ceil(height / amount) pixels, so those on the right and at
// the bottom may be cut short by a pixel or so. An amount of 1 or less leaves the image as it
// is. Alpha travels with the pixels. Null for a null input.
QImage TileEffect(const QImage& src, int amount);

} // namespace tess
