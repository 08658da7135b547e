// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the render pipeline: one photo read, cropped, resized, put on its canvas,
// enhanced and framed, with the watermark objects refreshed and placed for it.
#pragma once

#include "imaging/ImageParams.h"
#include "output/RenderSettings.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/Placement.h"
#include "watermark/SmartText.h"

#include <QImage>

namespace tess {

class ImageFile;

struct RenderOutput {
    QImage image;       // the finished photo (objects not yet drawn into it)
    ImageParams params; // the source's parameters, metadata included, for the writer
    QSize stored;       // the stored (upright) size of the file
    QString frameUsed;  // the frame picture laid over it, empty for none
    QSize full;         // the size of the output the objects are placed for
};

// Renders the record's photo with the settings. When `objects` is given, its smart texts are
// refreshed for the photo and every object placed on it (the canvas may grow to fit them).
// Throws ImageError when the photo cannot be read.
RenderOutput RenderImage(ImageFile& record, const RenderSettings& settings,
                         VectorView* objects = nullptr, const SmartTextContext& context = {},
                         const PlacementOptions& placement = {});

// What the batch makes of the photo, rendered small: read with scaled decoding and fitted at
// most `longSide` pixels long (never larger than the output), canvas margins to scale, and
// the objects refreshed and placed for the output's full size (RenderOutput::full), so that
// drawn to scale they lie where the batch draws them.
RenderOutput RenderPreview(ImageFile& record, const RenderSettings& settings, int longSide,
                           VectorView& objects, const SmartTextContext& context = {},
                           const PlacementOptions& placement = {});

// Refreshes the smart texts of `objects` for a rendered photo and places every object on it;
// with `fitWatermark` the canvas grows (centred, white) until every object fits.
void PlaceObjectsOn(QImage& image, VectorView& objects, const SmartTextContext& context,
                    const PlacementOptions& placement, bool fitWatermark);

// Draws the watermark objects into the rendered photo (nothing for a process-only run); with
// `drawn`, objects drawn alike for the previous photo are reused from it.
void MergeWatermark(QImage& image, VectorView& objects, const SmartTextContext& context,
                    const PlacementOptions& placement, bool processOnly,
                    DrawnObjects* drawn = nullptr);

// The crop selection of a CropAspect on an image of w × h (long side ÷ short side), not
// clipped: (x1, y1, x2, y2) with the right and bottom edges exclusive.
QRect AspectSelection(int w, int h, double ratio);

// Enhancements of the active task pages, in their order.
QImage ApplyEnhancements(const QImage& image, const Enhancements& e);

// The canvas with margins and an optional drop shadow.
QImage ApplyCanvas(const QImage& image, const RenderSettings& s);

} // namespace tess
