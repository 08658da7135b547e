// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — turning an image by any angle.
#pragma once

#include <QColor>
#include <QImage>

namespace tess {

// Turns src by `angle` degrees, counter-clockwise for a positive angle, onto a canvas just big
// enough for the whole turned image; the uncovered corners get `background` (a transparent
// background is kept for images with alpha; for opaque images its alpha is ignored). Multiples
// of 90 degrees move pixels exactly. Otherwise pixels are sampled bilinearly with antialias, or
// nearest without it. The result keeps RGB32 or ARGB32 of the input; null for a null input, an
// angle that is not a number or a result beyond the size limits.
QImage Rotate(const QImage& src, double angle, bool antialias, QColor background);

} // namespace tess
