// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — mosaic (pixelate) effect.
#pragma once

#include <QImage>

namespace tess {

// Fills each blockSize x blockSize block, counted from the top-left corner, with the average
// colour of its pixels (callers use 5; blocks at the right and bottom may be smaller). Colour
// is averaged with alpha as weight, and every pixel keeps its own alpha. A blockSize of 1 or
// less leaves the image as it is. Null for a null input.
QImage Mosaic(const QImage& src, int blockSize);

} // namespace tess
