// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the 13 built-in tileable textures of fill styles 16 to 28.
#pragma once

#include <QImage>

namespace tess {

constexpr int kTextureCount = 13;
constexpr int kTextureSize = 64;

// Texture n (0..12), 64 x 64, tileable, opaque. Made once, shared, read-only.
const QImage& BuiltInTexture(int n);

} // namespace tess
