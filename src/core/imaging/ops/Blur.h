// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — Gaussian blur.
#pragma once

#include <QImage>

namespace tess {

// Gaussian blur whose `radius` is twice the standard deviation (the kernel is cut at three
// standard deviations). A radius of 0 or less leaves the image as it is. Colour is blurred
// premultiplied by alpha; the result keeps RGB32 or ARGB32 of the input. Null for a null input.
QImage Blur(const QImage& src, double radius);

} // namespace tess
