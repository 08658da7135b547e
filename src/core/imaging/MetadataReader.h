// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — EXIF, IPTC and the embedded thumbnail read through Exiv2.
#pragma once

#include "imaging/ImageParams.h"

#include <QString>

namespace tess {

// Fills hasExif, exif, iptc and exifThumbnail of `params` from the file. A file Exiv2 cannot
// parse leaves them at their reset values (no EXIF, no IPTC). Never throws.
// With keepRaw the library's own EXIF and IPTC data are kept in `params.raw` for writing.
void ReadMetadata(const QString& path, ImageParams& params, bool keepRaw = false);

// Text of stored bytes: UTF-8 when valid, else single-byte Latin-1.
QString DecodeMetadataText(const QByteArray& bytes);

// One-time set-up of Exiv2 (quiet log, thread-safe XMP parser). Safe to call repeatedly.
void InitMetadataLibrary();

} // namespace tess
