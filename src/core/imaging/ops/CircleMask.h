// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — round (elliptic) picture mask.
#pragma once

#include <QImage>

namespace tess {

// Format_ARGB32 image whose alpha is the ellipse inscribed in the picture: opaque inside,
// transparent outside, with a one-pixel antialiased rim. For an input with alpha the mask
// multiplies the existing alpha, so transparent parts stay transparent. Colour is kept.
// Null for a null input.
QImage CircleMask(const QImage& src);

} // namespace tess
