// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the parameter set of an image file: what a reader learns without decoding pixels.
#pragma once

#include "imaging/ExifValues.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace tess {

// The EXIF and IPTC data of a file as the metadata library holds them, kept (read-only and
// shared between copies) so that a written file can carry them on. Opaque outside imaging/.
struct RawMetadata;

enum class FileType { Unknown, Jpeg, Tiff, Bmp, Gif, Png, Jpeg2000, Heif, Avif, WebP, Raw };

// "JPEG", "TIFF", … ; empty for Unknown.
QString FileTypeName(FileType type);

struct IptcItem {
    int record = 0;
    int dataset = 0;
    QByteArray data;
};

// Copied as a whole wherever the program hands "the reader's parameters" on.
// Reset values (also after a failed read): no file type, 0 × 0 pixels, 8 bits × 3 samples,
// 72 dpi, no EXIF, no IPTC, one page.
struct ImageParams {
    QString fileName; // the file of the last read
    FileType fileType = FileType::Unknown;
    int width = 0;
    int height = 0;
    int bitsPerSample = 8;
    int samplesPerPixel = 3;
    int dpiX = 72;
    int dpiY = 72;
    bool hasExif = false;
    ExifValues exif;
    std::vector<IptcItem> iptc;
    QByteArray exifThumbnail; // the embedded EXIF thumbnail as stored (JPEG), empty if none
    QByteArray iccProfile;
    int pageCount = 1;
    // EXIF Orientation of the file (1..8, 0 when absent) and whether the pixels were turned
    // upright by it, in which case width and height are the upright ones.
    int orientation = 0;
    bool autoOriented = false;
    std::shared_ptr<const RawMetadata> raw;
    std::vector<int> frameDelays; // GIF: per frame, hundredths of a second
    QString error;                // why the last read failed; empty on success

    // Back to the reset values, keeping nothing of an earlier read.
    void Reset() { *this = ImageParams(); }
};

} // namespace tess
