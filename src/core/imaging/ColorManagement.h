// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — colour conversions through Little CMS.
#pragma once

#include <QByteArray>
#include <QImage>

namespace tess {

// CMYK rows (4 bytes a pixel; `inverted` for Adobe-style stored values) to an RGB32 image.
// With a CMYK ICC profile the conversion goes through Little CMS into sRGB; without one, a
// plain formula is used.
QImage CmykToRgb(const uchar* cmyk, int width, int height, qsizetype stride, bool inverted,
                 const QByteArray& iccProfile);

// The colour space an ICC profile describes: 'RGB ', 'GRAY', 'CMYK', or 0 when unreadable.
quint32 IccColorSpace(const QByteArray& iccProfile);

// 8-bit CIE L*a*b* (TIFF encoding: L 0..255, a and b signed) of an RGB32 image (sRGB, D50).
QByteArray RgbToLab8(const QImage& image);

} // namespace tess
