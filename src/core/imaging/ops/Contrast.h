// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — contrast.
#pragma once

#include <QImage>

namespace tess {

// Spreads (contrast > 0) or squeezes (contrast < 0) red, green and blue about mid-grey.
// contrast runs -100..100: -100 gives flat grey, 0 leaves the image as it is, 100 a hard
// threshold at mid-grey. Alpha is kept. Null for a null input.
QImage Contrast(const QImage& src, double contrast);

} // namespace tess
