// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — opening TIFF files with our limits and error handlers of our own.
#pragma once

#include <QString>
#include <string>

#include <tiffio.h>

namespace tess::codecs {

// What libtiff last reported as an error on this thread for a file opened by OpenTiff, with
// errno at that moment. OpenTiff clears it.
struct TiffError {
    std::string message; // empty when nothing was reported
    int error = 0;
};
TiffError& LastTiffError();

// Opens `path` with libtiff: no single allocation above 2 GiB whatever a header announces,
// errors kept in LastTiffError(), warnings dropped. The handlers belong to this file only:
// libtiff's process-wide handlers are shared with every other user of the library in the
// process (Qt's image plugin sets its own), so they cannot be relied on.
TIFF* OpenTiff(const QString& path, const char* mode);

} // namespace tess::codecs
