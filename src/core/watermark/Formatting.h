// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — formatting of watermark objects: the values of the formatting controls, the
// change mask, applying a change to objects and reading an object back into the controls.
#pragma once

#include "watermark/Placement.h"
#include "watermark/VectorView.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tess {

// Which properties a formatting change touches.
enum FormatMask : quint32 {
    fmFontFace = 0x00001,
    fmFontSize = 0x00002,
    fmFontStyle = 0x00004,
    fmFontAngle = 0x00008,
    fmTransparency = 0x00010,
    fmSizePercent = 0x00020,
    fmFill = 0x00040,
    fmFontColor = 0x00080,
    fmStrokeColor = 0x00100,
    fmStrokeWidth = 0x00200,
    fmShadow = 0x00400,
    fmEmboss = 0x00800,
    fmSmooth = 0x01000,
    fmAutoSize = 0x02000,
    fmKeepLegible = 0x04000,
    fmAlignment = 0x08000,
    fmPictureTransparency = 0x20000,
    fmAll = 0x40000, // everything except the font colour
};

// What the formatting toolbar shows: the formatting of the next change. Boxes keep their text
// as typed (after the checks below); colours use kNoColor for "none".
struct FormatControls {
    QString fontName = QStringLiteral("Arial");
    QString fontSize = QStringLiteral("40");
    QString fontAngle = QStringLiteral("0");
    QString strokeWidth = QStringLiteral("1");
    QString transparency = QStringLiteral("50");
    QString sizeInPercent = QStringLiteral("0");
    WinColor fontColor = kNoColor;
    WinColor fillBeginColor = 0xFFFFFF;
    WinColor fillEndColor = 0x000000;
    WinColor strokeColor = 0x000000;
    int fillStyle = 1;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    TextAlign alignment = TextAlign::Left;
    bool shadow = true, shadow3D = true;
    double shadowRadius = 0, shadowX = 1, shadowY = 1;
    bool emboss = false, engrave = false;
    bool smooth = true;
    bool textAutoSize = true;
    bool keepLegible = false;         // formatKeepLegible
    WinColor legibleColor = kNoColor; // LegibleColor: kNoColor picks one for each photo
    bool imageTransparent = false;    // editSetImageTransparent
    // Margin boxes, filled from a single selected object.
    int marginX = 30, marginY = 30;
    int autoPosition = 0;

    friend bool operator==(const FormatControls&, const FormatControls&) = default;
};

// Applies a change to one object on a photo of `photo` size. `value`, when not empty, replaces
// the control text of the changed property. The controls may change too (a font size change
// resets the size box; a font colour takes over the fill and stroke palettes).
void ApplyFormatting(VectorObject& o, FormatControls& controls, quint32 mask, const QString& value,
                     QSize photo, const PlacementOptions& placement);
// The change applied to every selected object in selection order.
void ApplyFormattingToSelection(VectorView& view, FormatControls& controls, quint32 mask,
                                const QString& value, const PlacementOptions& placement);
// Reads an object's formatting into the controls (shown when it becomes the current object).
// `single`: it is the only selected object (the margin boxes follow it).
void ShowObjectFormatting(const VectorObject& o, FormatControls& controls, bool single,
                          bool relativeMargins);

// The emboss (1) and engrave (−1) toggles exclude each other; choosing the checked one turns
// it off.
void ChooseEmboss(FormatControls& controls, int which);

// Checks of typed values. Each answers the text the box then shows and applies.
QString CheckFontName(const QString& typed, const QStringList& installed);
QString CheckFontSize(const QString& typed);    // below 5 becomes 5
QString CheckFontAngle(const QString& typed);   // clamped to 0..360
QString CheckStrokeWidth(const QString& typed); // 0 or less becomes 1
// Not a number: refused (nullopt). Clamped to 0..100.
std::optional<QString> CheckTransparency(const QString& typed);
// Only numbers; the whole number of the text.
std::optional<QString> CheckSizeInPercent(const QString& typed);
// A number with or without "%", or the Fit text; 9 or less gives "10%", above 1000 "1000%".
std::optional<QString> CheckZoomText(const QString& typed, const QString& fitText);

// The transparency box text of an object's opacity (255 opaque).
QString TransparencyText(int transparency);
// The font-colour palette's colour for a text object: its pen colour when its letters are one
// colour (fill style 1, brush and pen equal), else none.
WinColor FontColorOf(const VectorObject& o);

} // namespace tess
