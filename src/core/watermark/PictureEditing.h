// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — editing the picture of an image object (crop, transparency, effects, rotate,
// flip), and turning selected objects into a picture or a tiled frame.
//
// Every change makes a new Picture for the edited object, so other objects that share the old
// one keep it unchanged. Changes of the pixels delete the object's "meta" source, so the object
// shows the edited picture instead of redrawing its vector source.
#pragma once

#include "watermark/Placement.h"
#include "watermark/VectorView.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace tess {

// Cuts the picture of the image object at `index` to `selection` (picture coordinates, clipped
// to the picture), then gives the object the picture's size around its old centre (the reset
// picture size rule). False, and nothing changed, for an empty selection, one outside the
// picture, or an object without picture.
bool CropPicture(VectorView& view, int index, QRect selection, const PlacementOptions& options);

// Every pixel of exactly the colour of the bottom-left pixel (column 0, last row) gets alpha 0
// (in a picture with an alpha channel, of its colour and alpha);
// the picture's alpha is used or not as `useAlpha` says. The alpha stays stored when it is not
// used, so turning it off shows that colour again and turning it on hides it again. Keeps
// "meta". Does nothing for objects without picture.
void MakeBottomLeftTransparent(VectorObject& o, bool useAlpha);
// The same for each selected image object.
void SetImageTransparent(VectorView& view, bool useAlpha);

// The hint over a pixel of the picture: "X: %d, Y: %d\r\nR: %d, G: %d, B: %d"; empty outside.
QString PixelHint(const Picture& picture, QPoint at);
// Every pixel of exactly the colour at `at` gets alpha 10 (faint, not gone); the alpha is used
// from then on. False, and nothing changed, outside the picture.
bool SetTransparentColorAt(VectorObject& o, QPoint at);

// The picture effects, with the strength the commands use: noise of amount 20, blur of 1,
// mosaic blocks of 5, 2 x 2 tiles, trace intensity 1, twist of 100. Circle makes everything
// outside the inscribed ellipse transparent and turns the alpha on.
enum class PictureEffect {
    AddNoise,
    AntiAlias,
    Blur,
    Circle,
    Emboss,
    Mosaic,
    Tile,
    Trace,
    Twist,
    GrayScale,
};

// Applies an effect to the picture of the image object at `index`, then resets the object's
// size to the picture's. False when there is no picture to change.
bool ApplyPictureEffect(VectorView& view, int index, PictureEffect effect,
                        const PlacementOptions& options);

// Turns the picture counter-clockwise by the angle typed by the user (degrees; text that is not
// a number counts as 0), then resets the object's size to the picture's. Uncovered corners are
// transparent when the picture's alpha is used, else of the bottom-left pixel's colour (the
// colour the bottom-left transparency takes away). False, and nothing changed, for 0.
bool RotatePicture(VectorView& view, int index, const QString& angleText,
                   const PlacementOptions& options);

// Mirrors the picture left-right (horizontally) or top-bottom; the object keeps its rectangle.
bool FlipPicture(VectorView& view, int index, bool horizontally);

// The selected objects drawn bottom to top onto a transparent canvas the size of their
// bounding box (inclusive ends), which is stored in `bounds` when given. Null when nothing is
// selected.
QImage PictureOfSelectedObjects(const VectorView& view, QRect* bounds = nullptr);

// A new image object (id −1) showing the selected objects, 10 pixels right and down of their
// bounding box, at the picture's size. The selected objects stay; only the new one is selected
// afterwards. Returns its index, or −1 when nothing is selected.
int CreateImageFromSelectedObjects(VectorView& view);

// A new frame (id −3) over the whole photo, filled with the picture of the selected objects
// repeated (fill style 29), without pen. The selected objects stay; only the new one is
// selected afterwards. Returns its index, or −1 when nothing is selected.
int TileSelectedObjects(VectorView& view, const PlacementOptions& options);

} // namespace tess
