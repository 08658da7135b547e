// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — per-channel brightness.
#pragma once

#include <QImage>

namespace tess {

// Adds red, green and blue (each -255..255) to the channels, clamped to 0..255; alpha is kept.
// Null for a null input.
QImage IntensityRGBall(const QImage& src, int red, int green, int blue);

} // namespace tess
