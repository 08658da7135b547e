// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — formatting of watermark objects.
#include "watermark/Formatting.h"

#include "watermark/Attributes.h"
#include "watermark/Legibility.h"
#include "watermark/PictureEditing.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Parses the trimmed text as a whole number and answers `fallback` for anything that does not
// parse, such as empty text or "12px". For example, " 40 " gives 40.
int IntOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// A non-empty per-call `value` overrides the control's text. The answer is a reference into one of
// the two arguments, so it must not outlive them.
const QString& Pick(const QString& value, const QString& control) {
    return value.isEmpty() ? control : value;
}

// Turns on every property tested through Has. The font colour and the size in percent are tested
// on `mask` directly, so fmAll does not select them.
bool Has(quint32 mask, quint32 bit) {
    return (mask & bit) || (mask & fmAll);
}

void ApplyToText(VectorObject& o, FormatControls& c, quint32 mask, const QString& value) {
    if (Has(mask, fmFontFace))
        o.font.SetFaceName(Pick(value, c.fontName).left(31));
    // A size in percent in the same change wins over the point size. Setting an absolute height
    // zeroes the percent on both the object and its box. Text that is not a number gives height
    // 22.
    if (Has(mask, fmFontSize) && !(mask & fmSizePercent)) {
        o.font.height = IntOr(Pick(value, c.fontSize), 22);
        SetObjSizePercent(o, 0);
        c.sizeInPercent = QStringLiteral("0");
    }
    // The box holds whole degrees and the font holds tenths, so "45" becomes 450.
    if (Has(mask, fmFontAngle))
        o.font.escapement = IntOr(Pick(value, c.fontAngle), 0) * 10;
    if (Has(mask, fmAlignment))
        o.alignment = c.alignment;
    if (Has(mask, fmFontStyle)) {
        o.font.weight = c.bold ? 700 : 400;
        o.font.italic = c.italic;
        o.font.underline = c.underline;
        o.font.strikeOut = c.strikeOut;
    }
    if (Has(mask, fmKeepLegible)) {
        SetObjKeepLegible(o, c.keepLegible);
        SetObjLegibleColor(o, c.legibleColor);
    }
    if (Has(mask, fmAutoSize)) {
        o.autoSize = c.textAutoSize;
        UpdateObjectFlags(o);
    }
    // Makes the letters one colour: pen and brush take the same colour, the pen width is 1 and the
    // fill is solid (style 1). That is exactly what FontColorOf recognises, so reading the object
    // back shows this colour. The fill and stroke controls follow, so their palettes agree.
    if ((mask & fmFontColor) && !(mask & fmAll)) {
        const WinColor color = c.fontColor;
        c.fillBeginColor = color;
        c.strokeColor = color;
        c.strokeWidth = QStringLiteral("1");
        o.penColor = color;
        o.penStyle = kPenInsideFrame;
        o.penWidth = 1;
        o.brushColor = color;
        o.brushStyle = 0;
        SetObjFillStyle(o, 1); // also drops a fill picture
        c.fillStyle = 1;
    }
    const quint32 layoutBits = fmAlignment | fmFontStyle | fmAutoSize | fmFontColor | fmAll;
    // Passes true only when the change touches none of alignment, style, auto size, font colour or
    // fmAll.
    FitTextToContent(o, !(mask & layoutBits));
}

void ApplyToShape(VectorObject& o, FormatControls& c, quint32 mask, const QString& value) {
    if (Has(mask, fmFill)) {
        o.brushColor = c.fillBeginColor;
        SetObjEndColor(o, c.fillEndColor);
        // A given `value` is read as the fill style number; text that is not a number gives 1.
        // Out-of-range styles are clamped, so "35" gives 29 and "-2" gives 0.
        const int style = value.isEmpty() ? c.fillStyle : IntOr(value, 1);
        SetObjFillStyle(o, std::clamp(style, 0, 29));
    }
    if (Has(mask, fmStrokeColor)) {
        // A kNoColor stroke clears the pen, and ShowObjectFormatting maps a clear pen back to
        // kNoColor.
        o.penStyle = c.strokeColor == kNoColor ? kPenClear : kPenInsideFrame;
        o.penColor = c.strokeColor;
    }
    if (Has(mask, fmStrokeWidth))
        o.penWidth = IntOr(Pick(value, c.strokeWidth), 1);
    if (Has(mask, fmSmooth))
        SetObjSmooth(o, c.smooth);
}

} // namespace

// Runs in a fixed order. Opacity and size come first, then shadow, emboss, picture transparency,
// text and shape properties. Placement comes last, so it sees the final size.
void ApplyFormatting(VectorObject& o, FormatControls& c, quint32 mask, const QString& value,
                     QSize photo, const PlacementOptions& placement) {
    if (Has(mask, fmTransparency)) {
        // The box holds a transparency percent, the object an opacity 0..255 (integer division).
        // "50" gives a = 127 and opacity 128; "0" gives 255 (opaque); "100" or more gives 0.
        const int p = IntOr(Pick(value, c.transparency), 0);
        const int a = std::clamp(p * 255 / 100, 0, 255);
        o.transparency = 255 - a;
    }
    if (mask & fmSizePercent)
        SetObjSizePercent(o, IntOr(Pick(value, c.sizeInPercent), 0));
    // Runs on every change, not only on size changes.
    ApplySizePercent(o, photo);
    if (Has(mask, fmShadow)) {
        o.shadow.enabled = c.shadow;
        // Radius and offsets are copied only when the shadow is on. Offsets are rounded to whole
        // pixels (1.5 becomes 2).
        if (c.shadow) {
            SetObjShadow3D(o, c.shadow3D);
            o.shadow.radius = c.shadowRadius;
            o.shadow.offsetX = static_cast<qint32>(std::lround(c.shadowX));
            o.shadow.offsetY = static_cast<qint32>(std::lround(c.shadowY));
        }
    }
    if (Has(mask, fmEmboss))
        SetObjEmboss(o, c.emboss ? 1 : c.engrave ? -1 : 0);
    if (o.kind == ObjectKind::Bitmap && Has(mask, fmPictureTransparency))
        MakeBottomLeftTransparent(o, c.imageTransparent);
    if (o.kind == ObjectKind::Text)
        ApplyToText(o, c, mask, value);
    // Texts also go through the shape step, so their fill, stroke and smoothing come from here,
    // after the text step.
    if (o.kind != ObjectKind::Bitmap)
        ApplyToShape(o, c, mask, value);
    // Reads the palette colour back, because fill or stroke changes may have ended the one-colour
    // rule (giving kNoColor).
    if (o.kind == ObjectKind::Text)
        c.fontColor = FontColorOf(o);
    PlaceObject(o, photo, placement);
}

// The same controls are passed to each object in turn, so any change one call makes to them is
// seen by the next. The view's background size stands in as the photo size.
void ApplyFormattingToSelection(VectorView& view, FormatControls& controls, quint32 mask,
                                const QString& value, const PlacementOptions& placement) {
    const std::vector<int> selection = view.Selection();
    for (int i : selection)
        ApplyFormatting(view.At(i), controls, mask, value, view.Background(), placement);
}

void ShowObjectFormatting(const VectorObject& o, FormatControls& c, bool single,
                          bool relativeMargins) {
    c.shadow = o.shadow.enabled;
    const int emboss = GetObjEmboss(o);
    c.emboss = emboss == 1;
    c.engrave = emboss == -1;
    c.shadow3D = GetObjShadow3D(o);
    c.shadowRadius = o.shadow.radius;
    c.shadowX = o.shadow.offsetX;
    c.shadowY = o.shadow.offsetY;
    // Inverse of the opacity mapping above: opacity 128 gives 100 - 12800/255 = 100 - 50 = "50".
    c.transparency = TransparencyText(o.transparency);
    c.sizeInPercent = QString::number(GetObjSizePercent(o));
    c.autoPosition = GetObjAutoPosition(o);
    if (single) {
        c.marginX = relativeMargins ? GetObjRelMarginX(o) : GetObjMarginX(o);
        c.marginY = relativeMargins ? GetObjRelMarginY(o) : GetObjMarginY(o);
    }
    // Pictures stop here, so the font, fill and stroke controls keep their previous values.
    if (o.kind == ObjectKind::Bitmap) {
        c.imageTransparent = o.picture && o.picture->alphaUsed;
        return;
    }
    if (o.kind == ObjectKind::Text) {
        c.fontName = o.font.FaceName();
        c.fontSize = QString::number(o.font.height);
        c.bold = o.font.Bold();
        c.italic = o.font.italic;
        c.underline = o.font.underline;
        c.strikeOut = o.font.strikeOut;
        c.alignment = o.alignment;
        // Tenths back to whole degrees: 450 shows "45", and 455 also shows "45".
        c.fontAngle = QString::number(o.font.escapement / 10);
        c.textAutoSize = o.autoSize;
        c.keepLegible = GetObjKeepLegible(o);
        c.legibleColor = GetObjLegibleColor(o);
    }
    c.smooth = GetObjSmooth(o);
    c.fillBeginColor = o.brushColor;
    c.fillEndColor = GetObjEndColor(o);
    c.fillStyle = GetObjFillStyle(o);
    c.strokeColor = o.penStyle == kPenClear ? kNoColor : o.penColor;
    c.strokeWidth = QString::number(o.penWidth);
    // Letters of one colour (solid fill in the pen's colour) show that colour; the end colour
    // of a solid fill plays no part.
    c.fontColor = o.kind == ObjectKind::Text ? FontColorOf(o) : kNoColor;
}

void ChooseEmboss(FormatControls& c, int which) {
    // Any `which` of 0 or below picks engrave. Both are cleared and the chosen one takes the
    // opposite of its old state. Example: with emboss on, choosing engrave gives emboss off and
    // engrave on; choosing emboss again turns both off.
    bool& chosen = which > 0 ? c.emboss : c.engrave;
    const bool on = !chosen;
    c.emboss = c.engrave = false;
    chosen = on;
}

QString CheckFontName(const QString& typed, const QStringList& installed) {
    // The name must match an installed one exactly, case included; anything else becomes Arial.
    return installed.contains(typed) ? typed : QStringLiteral("Arial");
}

QString CheckFontSize(const QString& typed) {
    bool ok = false;
    const int v = typed.trimmed().toInt(&ok);
    // Text that is not a number passes through trimmed; a later parse then falls back to 22. "3"
    // gives "5".
    return ok && v < 5 ? QStringLiteral("5") : typed.trimmed();
}

QString CheckFontAngle(const QString& typed) {
    bool ok = false;
    const int v = typed.trimmed().toInt(&ok);
    // "-5" gives "0" and "400" gives "360". Text that is not a number is kept trimmed.
    if (ok && v < 0)
        return QStringLiteral("0");
    if (ok && v > 360)
        return QStringLiteral("360");
    return typed.trimmed();
}

QString CheckStrokeWidth(const QString& typed) {
    bool ok = false;
    const int v = typed.trimmed().toInt(&ok);
    // "0" and "-3" give "1".
    return ok && v <= 0 ? QStringLiteral("1") : typed.trimmed();
}

std::optional<QString> CheckTransparency(const QString& typed) {
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Decimals are rounded before clamping: "33.6" gives "34" and "-4" gives "0". Empty text is
    // refused.
    return QString::number(std::clamp(static_cast<int>(std::lround(v)), 0, 100));
}

std::optional<QString> CheckSizeInPercent(const QString& typed) {
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Truncates toward zero with no clamp: "12.9" gives "12" and "-3.5" gives "-3".
    return QString::number(static_cast<int>(v));
}

std::optional<QString> CheckZoomText(const QString& typed, const QString& fitText) {
    QString t = typed.trimmed();
    // The Fit text matches in any case but is answered in `fitText`'s own spelling.
    if (t.compare(fitText, Qt::CaseInsensitive) == 0)
        return fitText;
    if (t.endsWith(u'%'))
        t.chop(1);
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Checked after one trailing "%" is dropped: "5%" gives "10%", "9.5" gives "9.5%", and "2000"
    // gives "1000%". "150 %" gives "150%".
    if (v <= 9)
        return QStringLiteral("10%");
    if (v > 1000)
        return QStringLiteral("1000%");
    return t.trimmed() + u'%';
}

QString TransparencyText(int transparency) {
    // Opacity above 255 counts as 255, giving "0". 0 gives "100".
    return QString::number(100 - std::min(transparency, 255) * 100 / 255);
}

WinColor FontColorOf(const VectorObject& o) {
    // Only a solid fill whose brush equals its pen counts; any other fill or a differing pen gives
    // kNoColor.
    return GetObjFillStyle(o) == 1 && o.brushColor == o.penColor ? o.penColor : kNoColor;
}

} // namespace tess
