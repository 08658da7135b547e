// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — dropping the alpha channel.
#pragma once

#include <QImage>

namespace tess {

// The image as opaque Format_RGB32: alpha is ignored and the colour of every pixel kept as it is
// (transparent pixels show their stored colour). Null for a null input.
QImage ConvertTo24Bit(const QImage& src);

} // namespace tess
