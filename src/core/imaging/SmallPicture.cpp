// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — small pictures held in memory: EXIF thumbnails, fill textures.
#include "imaging/SmallPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace tess {

QImage DecodeSmallPicture(const QByteArray& bytes, const char* format, int maxSide) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(64); // MiB, above what maxSide allows in any format Qt reads
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return {};
    return reader.read();
}

} // namespace tess
