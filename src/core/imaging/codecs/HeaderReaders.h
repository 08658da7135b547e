// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — per-format header reads filling the geometry part of a parameter set.
#pragma once

#include "imaging/ImageParams.h"

#include <QString>

namespace tess::codecs {

// Each reads sizes, depth, resolution, ICC profile and page or frame count of one format.
// On failure it returns false and leaves a message in `params.error`. Never throws.
bool ReadJpegHeader(const QString& path, ImageParams& params);
bool ReadPngHeader(const QString& path, ImageParams& params);
bool ReadTiffHeader(const QString& path, ImageParams& params);
bool ReadBmpHeader(const QString& path, ImageParams& params);
bool ReadGifHeader(const QString& path, ImageParams& params);
bool ReadJp2Header(const QString& path, ImageParams& params);
bool ReadHeifHeader(const QString& path, ImageParams& params); // HEIF/HEIC and AVIF
bool ReadWebpHeader(const QString& path, ImageParams& params);
bool ReadRawHeader(const QString& path, ImageParams& params);

// Pixel limit for every image we accept (width × height), against hostile headers.
constexpr qint64 kMaxPixels = 1'000'000'000; // 1 gigapixel
constexpr int kMaxDimension = 1 << 20;

// True when the dimensions are positive and within the limits.
bool SaneDimensions(qint64 width, qint64 height);

} // namespace tess::codecs
