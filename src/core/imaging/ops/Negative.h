// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — photographic negative.
#pragma once

#include <QImage>

namespace tess {

// Inverts red, green and blue (255 - value); alpha is kept. Null for a null input.
QImage Negative(const QImage& src);

} // namespace tess
