// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — placement of objects on the photo: anchors, margins, size in percent, and the
// editing commands that move, align, distribute and resize objects.
#pragma once

#include "watermark/VectorView.h"

#include <QSize>
#include <functional>
#include <optional>

namespace tess {

struct PlacementOptions {
    bool relativeMargins = false; // optionsUseRelativeMargin
    // Run before every placement (enlarging the canvas to fit the watermark); may change the
    // view's background size.
    std::function<void(VectorView&)> fitCanvasToWatermark;
};

// Text objects: the rectangle of their text in their font, at a given font height.
QRect MeasureObjectText(const VectorObject& o, int fontHeight);

// Makes a text object's rectangle the size of its text, keeping its centre (when auto size is
// on, or always when forced).
void FitTextToContent(VectorObject& o, bool force);

// The interaction flags from the attributes (auto position, auto size, frame).
void UpdateObjectFlags(VectorObject& o);

// "Size" > 0: the object takes that percent of the photo, keeping its centre.
void ApplySizePercent(VectorObject& o, QSize photo);

// Places one object (size percent, flags, then its anchor), optionally storing new margins.
void PlaceObject(VectorObject& o, QSize photo, const PlacementOptions& options,
                 std::optional<int> marginX = {}, std::optional<int> marginY = {});
// Places every object in index order (after the canvas hook).
void PlaceAll(VectorView& view, const PlacementOptions& options);

// The canvas size that lets every object (except frames and sized ones) fit with 20 pixels
// to spare; the photo's own size when they already fit.
QSize FitCanvasSize(const VectorView& view, QSize photo);

enum class AlignMode { Left, Center, Right, Top, Middle, Bottom };
void AlignObjects(VectorView& view, AlignMode mode);
void DistributeObjects(VectorView& view, bool horizontally, const PlacementOptions& options);
// Moves an object, keeping its size, to the middle of a photo of `photo` size.
void CentreOnPhoto(VectorObject& o, QSize photo);
// Moves every selected object without auto position by (dx, dy).
void MoveSelected(VectorView& view, int dx, int dy);
// The arrow-key step: 1, 10 with Shift alone, 20 with Ctrl alone.
int KeyMoveStep(bool shift, bool ctrl);
void MoveInBound(VectorView& view);
void GrowShrinkSelected(VectorView& view, bool grow, const PlacementOptions& options);
bool ResetPictureSize(VectorView& view, const PlacementOptions& options);
bool MakePictureCurrentSize(VectorView& view, const PlacementOptions& options);

} // namespace tess
