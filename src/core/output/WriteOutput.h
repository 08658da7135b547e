// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writing one rendered page with the output settings.
#pragma once

#include "imaging/ImageParams.h"
#include "output/OutputSettings.h"

#include <QImage>
#include <QString>

namespace tess {

// Writes page `pageIndex` of `pageCount` to `target` in the format its extension names.
// GIF and TIFF: the last page creates the file, every other page is inserted before the
// pages already in it (pages are written from the last to the first). JPEG with a size limit:
// the highest quality from 95 down to 11 (in steps of 2) whose file is smaller than the limit.
void WriteImage(const QString& target, int pageIndex, int pageCount, const QImage& image,
                const ImageParams& source, const OutputSettings& settings);

// The JPEG quality the size search settles on for an image (for tests and the dialog).
int JpegQualityForLimit(const QImage& image, const ImageParams& source,
                        const OutputSettings& settings, QByteArray* bytes = nullptr);

} // namespace tess
