// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — drawing watermark objects into a photo, and which object a click hits.
#pragma once

#include "watermark/VectorView.h"

#include <QImage>
#include <QPainterPath>

#include <memory>
#include <vector>

namespace tess {

// The drawing scale of an object: 1 with "smooth" = "1" or emboss, else 2 (supersampled).
int DrawingScale(const VectorObject& o);

// The outline of a shape, text or bitmap object in photo coordinates, at scale 1.
QPainterPath ObjectSilhouette(const VectorObject& o);

// Draws one object into `photo` (RGB32 or ARGB32) with all its attributes: fill, pen, text,
// picture, emboss, shadows, transparency. Invisible objects and transparency 0 draw nothing.
void DrawObject(QImage& photo, const VectorObject& o);
// Draws only the shadow an object casts around itself (none for inner shadows and embossing),
// as DrawObject would lay it under the object.
void DrawObjectShadow(QImage& photo, const VectorObject& o);
// Draws every visible object, bottom to top.
void DrawObjects(QImage& photo, const VectorView& view);

// Draws watermarks like DrawObjects, photo after photo, remembering each object as it was
// drawn: an object that is the same as last time, on a photo of the same size, is laid over the
// photo again without being drawn afresh. So a batch draws its fixed texts, pictures and
// shapes once per photo size, and only its smart texts for every photo. One per thread; it keeps
// the objects it remembers (their pictures too) until it goes.
class DrawnObjects {
public:
    DrawnObjects();
    ~DrawnObjects();
    DrawnObjects(const DrawnObjects&) = delete;
    DrawnObjects& operator=(const DrawnObjects&) = delete;

    void Draw(QImage& photo, const VectorView& view);

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// Whether a point (photo coordinates) hits the object: filled shapes inside, shapes with fill
// style 0 and frames on their outline only, bitmaps and texts anywhere in their rectangle.
bool HitTest(const VectorObject& o, QPointF point);
// The topmost object hit, or −1.
int HitTestAll(const VectorView& view, QPointF point);

} // namespace tess
