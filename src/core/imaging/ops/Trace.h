// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — outline (trace) effect.
#pragma once

#include <QImage>

namespace tess {

// Dark outlines on white: each pixel becomes 255 - |Sobel gradient of luminance| x intensity / 4
// (grey, clamped), so a full black-to-white step is black at intensity 1 (callers use 1; values
// below 1 count as 1). Flat areas become white. Alpha is kept. Null for a null input.
QImage Trace(const QImage& src, int intensity);

} // namespace tess
