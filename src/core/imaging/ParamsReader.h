// Tessarine — parameters-only read: sizes, depth, resolution and metadata, no pixels decoded.
#pragma once

#include "imaging/ImageParams.h"

#include <QString>

namespace tess {

// The format of a file from its first bytes (not its name).
FileType DetectFileType(const QString& path);
FileType DetectFileType(const QByteArray& head);

// Reads the parameter set of a file. Never throws: on any error the parameters are the reset
// values with `fileName` set and `error` telling why.
ImageParams ReadImageParams(const QString& path);

} // namespace tess
