// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — how well a text reads on the photo under it, and texts that keep themselves
// legible by switching to another colour where the photo is too close to their own.
#pragma once

#include "watermark/VectorView.h"

#include <QImage>
#include <vector>

namespace tess {

// Below this contrast ratio a text is hard to read (the level asked of large text).
constexpr double kMinimumContrast = 3.0;

// The relative luminance (0 black .. 1 white) of an sRGB colour.
double RelativeLuminance(QRgb color);
// The contrast ratio (1 .. 21) of two relative luminances, in either order.
double ContrastRatio(double a, double b);

// "Keep legible": the text takes another colour on photos where its own reads too poorly.
bool GetObjKeepLegible(const VectorObject& o);
void SetObjKeepLegible(VectorObject& o, bool on);
// The colour it switches to; kNoColor (the default) picks the best of the text colour's
// complement, white and black for each photo.
WinColor GetObjLegibleColor(const VectorObject& o);
void SetObjLegibleColor(VectorObject& o, WinColor color);

struct LegibilityReading {
    bool measured = false; // a visible, coloured text with ink on the photo
    double ink = 0;        // the luminance of the drawn letters
    double background = 0; // the mean luminance under them, its own shadow included
    double contrast = 0;   // their contrast ratio
};

// Measures a text object on a photo that does not show it yet: the mean luminance under its
// letters (with the shadow it casts, which darkens what is behind them) against the colour
// its letters are drawn in (their transparency included), or against their outline when that
// is of another colour, wide enough for their size (2 pixels, a twentieth of their height) and
// stands out more. Shapes, pictures, embossed texts
// and texts off the photo are not measured.
LegibilityReading MeasureLegibility(const QImage& photo, const VectorObject& o);

// The colour a Keep-legible text switches to on a background of the given luminance.
WinColor LegibleAlternative(const VectorObject& o, double background);
// The text's colour (its fill, and its outline where that has the same colour) set to `color`.
void SetTextColor(VectorObject& o, WinColor color);
// The colour a text's letters are filled with (its outline's colour when it has no fill);
// kNoColor when neither has one colour.
WinColor TextColorOf(const VectorObject& o);

struct LegibleSwitch {
    int object = -1;
    WinColor from = kNoColor, to = kNoColor;
    double before = 0, after = 0; // the contrast in the text's colour and in the new one
};

// Switches every visible Keep-legible text of the view whose contrast on `photo` is below the
// minimum to its alternative colour, where that reads better. Returns the switches made.
std::vector<LegibleSwitch> KeepTextsLegible(const QImage& photo, VectorView& view);
// Whether any object of the view keeps itself legible (no photo need be measured otherwise).
bool AnyKeepsLegible(const VectorView& view);

} // namespace tess
