// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the 30 fill styles of shapes and letters.
#pragma once

#include "watermark/VectorObject.h"

#include <QImage>

namespace tess {

constexpr int kFillStyleCount = 30;

// An image of `size` filled with a style (0..29) from its top-left corner, at a drawing scale
// (1 or 2; pattern and picture sizes grow with it). Style 0 gives a transparent image; style
// 29 tiles `picture` (transparent when it is null). For styles 0..15 an end colour equal to the
// begin colour becomes the begin colour's complement. With `part` given, only that part of the
// rectangle is made (in its coordinates), so a huge object costs only what is seen of it.
// Null when the image cannot be made.
QImage FillImage(int style, WinColor begin, WinColor end, QSize size, int scale = 1,
                 const QImage* picture = nullptr, QRect part = QRect());

// The colour complement (255 minus each of red, green and blue).
WinColor Complement(WinColor c);

} // namespace tess
