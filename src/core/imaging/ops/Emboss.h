// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — emboss effect.
#pragma once

#include <QImage>

namespace tess {

// Grey relief: 128 plus the luminance difference across the top-left to bottom-right diagonal,
// kernel (-1 -1 0; -1 0 1; 0 1 1), borders repeated. Flat areas become mid-grey. Alpha is
// kept. Null for a null input.
QImage Emboss(const QImage& src);

} // namespace tess
