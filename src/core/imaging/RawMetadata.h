// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the metadata library's own EXIF and IPTC data of a file (imaging/ only).
#pragma once

#include "imaging/ImageParams.h"

#include <exiv2/exiv2.hpp>

namespace tess {

struct RawMetadata {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
};

} // namespace tess
