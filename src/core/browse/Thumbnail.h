// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the thumbnails of the file list.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace tess {

class ImageFile;

constexpr int kThumbnailSize = 88;

// The size a w x h picture takes inside a box, keeping its shape (rounded to whole pixels);
// a picture without width or height keeps its size.
QSize FitThumbnail(QSize picture, QSize box);

// The thumbnail of a photo: its EXIF thumbnail when it has one, else a scaled decode, fitted
// and centred in a transparent square; the file-type icon at the bottom left and `caption`
// (the value of the sort criterion) on a line of its own at the top, above the picture. A
// photo that cannot be read gets the icon and caption alone.
QImage MakeThumbnail(ImageFile& photo, const QString& caption, const QImage& icon,
                     int size = kThumbnailSize);

} // namespace tess
