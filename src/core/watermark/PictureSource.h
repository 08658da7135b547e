// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — pictures of image objects: loading from files, and vector sources (SVG).
#pragma once

#include "watermark/VectorObject.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace tess {

// Whether stored bytes are an SVG document (the vector source this system draws).
bool IsSvg(const QByteArray& data);

// The SVG drawn at a size, with transparency; null when the bytes are no SVG.
QImage RenderSvg(const QByteArray& svg, QSize size);

// A new image object (kind bitmap, id −1) for a picture file, at the picture's size, centred on
// a photo of `photo` size. An .svg file keeps its source in "meta" and is drawn from it at any
// size. Windows metafiles (.emf, .wmf) cannot be drawn here: a clear error. Throws ImageError.
VectorObject NewImageObject(const QString& path, QSize photo);

} // namespace tess
