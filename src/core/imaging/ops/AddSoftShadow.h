// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — soft drop shadow behind a picture.
#pragma once

#include <QColor>
#include <QImage>

namespace tess {

// Draws the picture over a shadow: its alpha silhouette in `color` (whose alpha scales the
// shadow), moved by (offsetX, offsetY) and blurred by a Gaussian of standard deviation
// radius / 2, taken out to pad = ceil(2.5 radius) pixels.
//
// With `enlarge` the canvas grows by |offsetX| + pad in width and |offsetY| + pad in height,
// on the side the shadow falls: for offsets >= 0 the picture stays at (0, 0) and the shadow
// takes a band on the right and at the bottom (radius 4, offsets 4 and 4: 14 pixels wider and
// higher); a negative offset puts the band on the left or top. Without `enlarge` the canvas is
// the picture's and the shadow shows only through its transparent parts.
//
// Always Format_ARGB32. Opaque picture pixels come through unchanged. Null for a null input or a
// canvas beyond the size limits.
QImage AddSoftShadow(const QImage& src, double radius, int offsetX, int offsetY, QColor color,
                     bool enlarge);

} // namespace tess
