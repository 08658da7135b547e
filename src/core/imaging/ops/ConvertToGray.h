// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — grey version of an image.
#pragma once

#include <QImage>

namespace tess {

// Every pixel becomes its luminance 0.299 R + 0.587 G + 0.114 B in all three channels; alpha is
// kept. Keeps RGB32 or ARGB32 of the input; null for a null input.
QImage ConvertToGray(const QImage& src);

} // namespace tess
