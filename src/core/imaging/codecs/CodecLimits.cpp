// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — limits shared by the codecs.
#include "imaging/codecs/HeaderReaders.h"

namespace tess::codecs {

bool SaneDimensions(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
           width * height <= kMaxPixels;
}

} // namespace tess::codecs
