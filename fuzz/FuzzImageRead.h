// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the pixel read shared by the image fuzz targets: a decode either succeeds with
// pixels in one of the two formats every reader promises, or fails with an ImageError.
#pragma once

#include "FuzzSupport.h"
#include "common/Errors.h"
#include "imaging/ImageReader.h"

namespace tess::fuzz {

inline void ReadPixels(const QString& path, const ReadOptions& options) {
    try {
        const DecodedImage d = ReadImage(path, options);
        const QImage::Format format = d.image.format();
        if (d.image.isNull() || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32))
            FUZZ_TRAP();
    } catch (const ImageError&) {
    }
}

} // namespace tess::fuzz
