// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — reading a photo's pixels with its parameters.
#pragma once

#include "imaging/ImageParams.h"
#include "imaging/ReadOptions.h"

#include <QImage>
#include <QString>

namespace tess {

struct DecodedImage {
    QImage image;             // Format_RGB32, or Format_ARGB32 when the file has transparency
    ImageParams params;       // of the whole file (upright sizes when turned upright)
    int scaleDenominator = 1; // JPEG scaled decoding: 1, 2, 4 or 8
    bool fitted = false;      // resized while decoding (ReadOptions::fit)
};

// Reads one page of a file, turned upright by its EXIF orientation when asked.
// Throws ImageError with a clear message on any failure.
DecodedImage ReadImage(const QString& path, const ReadOptions& options = {});

// Turns pixels upright by an EXIF orientation (1..8; other values change nothing).
QImage OrientImage(const QImage& image, int orientation);

} // namespace tess
