// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — parameters-only read: sizes, depth, resolution and metadata, no pixels decoded.
#pragma once

#include "imaging/ImageParams.h"
#include "imaging/ReadOptions.h"

#include <QString>

namespace tess {

// The format of a file from its first bytes (not its name).
FileType DetectFileType(const QString& path);
FileType DetectFileType(const QByteArray& head);

// Reads the parameter set of a file. Never throws: on any error the parameters are the reset
// values with `fileName` set and `error` telling why.
// With autoOrient (the default) width and height are those of the upright photo.
ImageParams ReadImageParams(const QString& path, const ReadOptions& options = {});

// Swaps width and height for orientations that turn the photo by 90 degrees (5..8) and marks
// the parameters as upright, when asked to and the orientation calls for it.
void ApplyAutoOrientation(ImageParams& params, bool autoOrient);

} // namespace tess
