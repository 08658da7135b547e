// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — mirroring an image.
#pragma once

#include <QImage>

namespace tess {

enum class FlipDirection { Horizontal, Vertical };

// Horizontal mirrors left and right, Vertical top and bottom. Null for a null input.
QImage Flip(const QImage& src, FlipDirection direction);

} // namespace tess
