// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch benchmark's work: a folder of 24-megapixel camera JPEGs and the
// watermark stamped on them (a date text with a shadow at the bottom right, a logo with
// alpha at the top left).
#pragma once

#include "watermark/VectorView.h"

#include <QImage>
#include <QString>

namespace tess::bench {

// Adds camera EXIF to a JPEG: a Canon make, the model, the date taken, 1/250 s.
void WriteCameraExif(const QString& path, const char* model, const QString& taken);

// Writes photo0.jpg .. photo<count-1>.jpg (6000x4000, q92, camera EXIF) into dir, skipping
// those that exist already.
void WriteBenchPhotos(const QString& dir, int count);

// The logo object's picture: a white disc at 70 % opacity on transparency.
QImage BenchLogo();

// The benchmark watermark: the text "(c) <year> Tessarine" and the logo.
VectorView BenchWatermark();

} // namespace tess::bench
