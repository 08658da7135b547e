// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the frame pictures.
#include "output/FrameList.h"

#include "browse/CollectFiles.h"
#include "common/Errors.h"
#include "imaging/ImageReader.h"

namespace tess {

QStringList LoadFrameFiles(const QStringList& frameFolders) {
    QStringList files;
    for (const QString& folder : frameFolders)
        CollectFiles(folder, &files, nullptr, QStringLiteral(".png"), false);
    files.sort();
    files.removeDuplicates();
    return files;
}

QImage FrameThumbnail(const QString& path, QSize size) {
    try {
        ReadOptions o;
        // The frame is used as stored, not turned by its orientation tag.
        o.autoOrient = false;
        const QImage picture = ReadImage(path, o).image;
        if (picture.isNull())
            return {};
        // ARGB32 keeps the transparent part. FastTransformation is what gives the stretch without
        // smoothing.
        return picture.convertToFormat(QImage::Format_ARGB32)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } catch (const ImageError&) {
        // A read error gives the same null image as an unreadable picture.
        return {};
    }
}

} // namespace tess
