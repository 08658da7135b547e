// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writing an image in any output format, with the source photo's metadata.
#pragma once

#include "imaging/ImageParams.h"
#include "imaging/WriteOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tess {

// Every writer setting, one value for all formats.
struct WriteSettings {
    JpegWriteOptions jpeg;
    TiffWriteOptions tiff;
    BmpWriteOptions bmp;
    GifWriteOptions gif;
    PngWriteOptions png;
    Jp2WriteOptions jp2;
    WebpWriteOptions webp;
    AvifWriteOptions avif;
    int dpi = 0;          // both resolutions; 0 keeps the source's
    bool keepExif = true; // JPEG, TIFF, WebP and AVIF
    bool keepIptc = true; // JPEG
    QString appTitle = QStringLiteral("Tessarine Professional");
};

// The format an output extension names (".jpg", ".tif", …), Unknown when none.
FileType FileTypeFromExtension(const QString& pathOrExtension);

// Writes `image` to `path` in the format its extension names, carrying the source's metadata
// as the settings say. The file appears under its name only when complete.
// `insertAt` >= 0 (TIFF and GIF) inserts the image as a page into an existing file at that
// position (past the end: appended); otherwise a new file is written.
// Throws ImageError or FileError.
void WriteImageFile(const QString& path, const QImage& image, const ImageParams& source,
                    const WriteSettings& settings, int insertAt = -1);

// The complete JPEG file (pixels and metadata) as bytes, for size searches and fast writes.
QByteArray EncodeJpegFile(const QImage& image, const ImageParams& source,
                          const WriteSettings& settings);

} // namespace tess
