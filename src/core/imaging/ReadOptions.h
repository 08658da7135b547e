// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — what a caller asks of a read: page, size hint, orientation, metadata.
#pragma once

#include "imaging/ops/Resample.h"

namespace tess {

struct ReadOptions {
    // TIFF page or GIF frame to read (0-based).
    int page = 0;
    // Size hint for JPEG scaled decoding: the decoder uses the largest reduction among
    // 1/8, 1/4 and 1/2 whose result is still at least this size in both directions
    // (no reduction when either is not positive). In upright terms when autoOrient is on.
    int requestWidth = 0;
    int requestHeight = 0;
    // Turn the pixels upright by the EXIF orientation; width and height are then upright.
    bool autoOrient = true;
    // Keep the metadata library's EXIF and IPTC data so that a written file can carry them.
    bool keepRawMetadata = false;
    // Resize while decoding where the decoder can (a JPEG that needs no turning, the filter in
    // the fixed-point engine's reach): the photo comes back at FitTarget of its decoded size,
    // the same pixels as Resample of the decoded photo, without the whole decoded photo ever
    // being held. DecodedImage::fitted tells whether it was done.
    FitRequest fit;
};

} // namespace tess
