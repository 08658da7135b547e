// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — light blur effect for pictures.
#pragma once

#include <QImage>

namespace tess {

// Box average over (2 amount + 1) x (2 amount + 1) pixels; callers use 1. An amount of 0 or
// less leaves the image as it is. Alpha is averaged too (colour premultiplied). Null for a null
// input.
QImage BlurEffect(const QImage& src, int amount);

} // namespace tess
