// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — what decides a written file: the format page and its options, resolution,
// output-only colour conversions, and the rename template with its counter and cases.
#pragma once

#include "imaging/ImageWriter.h"
#include "output/RenderSettings.h"

#include <QString>

namespace tess {

// The format pages in their order (as stored in settings files: new ones come last).
enum class OutputFormat {
    Jpeg = 0,
    Tiff = 1,
    Bitmap = 2,
    Gif = 3,
    Png = 4,
    Jpeg2000 = 5,
    AsIs = 6,
    Avi = 7,
    WebP = 8,
    Avif = 9,
};
constexpr int kOutputFormatCount = 10;

enum class NameCase { AsIs = 0, Lower = 1, Upper = 2 };

struct RenameSettings {
    bool enabled = false;                             // cbRename
    QString tmpl = QStringLiteral("yyyymmdd hhnnss"); // edTemplate
    int start = 1;                                    // seStart
    int increment = 1;                                // seIncrement 1..1000
    bool webSafe = true;                              // cbWebsafe
    NameCase nameCase = NameCase::AsIs;               // cbCase
    NameCase extCase = NameCase::AsIs;                // cbExtCase
    bool renameExtension = false;                     // cbRenameExt (rename runs only)
    QString newExtension;                             // edNewExt
    bool restoreExtension = false;                    // cbRestoreExtension (rename runs only)
};

struct OutputSettings {
    OutputFormat format = OutputFormat::Jpeg; // the active format page
    WriteSettings writer;                     // per-format options, resolution, keep EXIF and IPTC
    bool limitFileSize = false;               // cbLimitFileSize
    QString fileSizeLimit = QStringLiteral("100k"); // edFileSizeLimit
    bool useResolution = false;          // cbResolution (writer.dpi holds seResolution when on)
    int resolution = 300;                // seResolution 1..6400
    bool grayScale = false;              // output-only cbGrayScale
    bool sepia = false;                  // output-only cbSepia
    int sepiaAmount = kSepiaRange.value; // the main window's seSepia
    int aviInterval = 3;                 // seInterval, seconds per photo page
    RenameSettings rename;

    // The extension of the format page (".jpg", …), empty for AsIs and AVI.
    QString FormatExtension() const;
    // The extension a photo of this name is written with: the page's, or for AsIs its own,
    // unless no writer makes that format (HEIF, camera RAW): those are written as JPEG.
    QString OutputExtension(const QString& photoName) const;
};

} // namespace tess
