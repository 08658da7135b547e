// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — drawing watermark objects into a photo, and which object a click hits.
#pragma once

#include "watermark/VectorView.h"

#include <QImage>
#include <QPainterPath>

namespace tess {

// The drawing scale of an object: 1 with "smooth" = "1" or emboss, else 2 (supersampled).
int DrawingScale(const VectorObject& o);

// The outline of a shape, text or bitmap object in photo coordinates, at scale 1.
QPainterPath ObjectSilhouette(const VectorObject& o);

// Draws one object into `photo` (RGB32 or ARGB32) with all its attributes: fill, pen, text,
// picture, emboss, shadows, transparency. Invisible objects and transparency 0 draw nothing.
void DrawObject(QImage& photo, const VectorObject& o);
// Draws every visible object, bottom to top.
void DrawObjects(QImage& photo, const VectorView& view);

// Whether a point (photo coordinates) hits the object: filled shapes inside, shapes with fill
// style 0 and frames on their outline only, bitmaps and texts anywhere in their rectangle.
bool HitTest(const VectorObject& o, QPointF point);
// The topmost object hit, or −1.
int HitTestAll(const VectorView& view, QPointF point);

} // namespace tess
