// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — small pictures held in memory: EXIF thumbnails, fill textures.
#pragma once

#include <QByteArray>
#include <QImage>

namespace tess {

// Decodes a small picture from memory through Qt's reader. Null when it cannot be read or
// claims more than `maxSide` pixels on a side: such a picture comes from a damaged or hostile
// file and is not made.
QImage DecodeSmallPicture(const QByteArray& bytes, const char* format, int maxSide = 4096);

} // namespace tess
