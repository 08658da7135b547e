// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — cutting out a selection.
#pragma once

#include <QImage>
#include <QRect>

namespace tess {

// The part of src inside `selection` (inclusive QRect), clipped to the image. Null when nothing
// is left after clipping or the input is null. Keeps RGB32 or ARGB32 of the input.
QImage CropSel(const QImage& src, QRect selection);

} // namespace tess
