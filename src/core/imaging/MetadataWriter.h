// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — EXIF and IPTC carried from a source photo into a written file (Exiv2).
#pragma once

#include "imaging/ImageParams.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tess {

struct MetadataWriteOptions {
    bool keepExif = true;
    bool keepIptc = true;
    // Resolution written into EXIF; 0 keeps the source's.
    int dpiX = 0;
    int dpiY = 0;
    // Program title for the "Created by " user comment of photos that have none.
    QString appTitle;
};

// The EXIF APP1 payload ("Exif\0\0" and the TIFF structure) describing `written`: pixel
// dimensions, orientation 1 when the pixels were turned upright, the resolution, the user
// comment, and a thumbnail made from `written` when the source had one. Empty when no EXIF is
// to be written (keep off, or the source has none).
QByteArray BuildExifApp1(const ImageParams& source, const QImage& written,
                         const MetadataWriteOptions& options);

// The IPTC APP13 payload (Photoshop resource block), empty when there is nothing to keep.
QByteArray BuildIptcApp13(const ImageParams& source, bool keepIptc);

// Adds the source's EXIF (as for JPEG) and IPTC to a TIFF file just written by us.
void WriteTiffMetadata(const QString& path, const ImageParams& source, const QImage& written,
                       const MetadataWriteOptions& options);

} // namespace tess
