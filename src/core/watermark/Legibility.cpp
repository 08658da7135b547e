// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — how well a text reads on the photo under it.
#include "watermark/Legibility.h"

#include "watermark/Attributes.h"
#include "watermark/FillPainter.h"
#include "watermark/ObjectDrawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace tess {

namespace {

// sRGB channel values made linear, for luminance.
const std::array<double, 256>& LinearTable() {
    // Built once, on first use. It linearises each 8-bit sRGB value, for example 128 gives about
    // 0.216 and 255 gives 1.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double Luminance(const std::array<double, 256>& lin, int r, int g, int b) {
    // The weights sum to 1, so white gives 1 and black gives 0.
    return 0.2126 * lin[r] + 0.7152 * lin[g] + 0.0722 * lin[b];
}

bool HasOutline(const VectorObject& o) {
    return o.penColor != kNoColor && o.penStyle != kPenClear && o.penWidth > 0;
}

// Moves only the rectangle. It is used to draw into images whose origin is the measured area's
// top-left corner.
VectorObject Shifted(const VectorObject& o, QPoint by) {
    VectorObject s = o;
    s.rect.left += by.x();
    s.rect.right += by.x();
    s.rect.top += by.y();
    s.rect.bottom += by.y();
    return s;
}

} // namespace

double RelativeLuminance(QRgb color) {
    return Luminance(LinearTable(), qRed(color), qGreen(color), qBlue(color));
}

double ContrastRatio(double a, double b) {
    // Each side gets 0.05, so white against black gives 1.05 / 0.05 = 21, and equal luminances
    // give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool GetObjKeepLegible(const VectorObject& o) {
    return GetObjAttribute(o, QStringLiteral("legible")) == QLatin1String("1");
}

void SetObjKeepLegible(VectorObject& o, bool on) {
    // Turning it off stores empty text, which reads back as off.
    SetObjAttribute(o, QStringLiteral("legible"), on ? QStringLiteral("1") : QString());
}

WinColor GetObjLegibleColor(const VectorObject& o) {
    bool ok = false;
    const qint64 v = GetObjAttribute(o, QStringLiteral("legiblecolor")).trimmed().toLongLong(&ok);
    // Text that does not parse or lies outside 0..0xFFFFFF reads as kNoColor.
    return ok && v >= 0 && v <= 0xFFFFFF ? static_cast<WinColor>(v) : kNoColor;
}

void SetObjLegibleColor(VectorObject& o, WinColor color) {
    // Colours above 0xFFFFFF are stored as empty text, which reads back as kNoColor.
    SetObjAttribute(o, QStringLiteral("legiblecolor"),
                    color > 0xFFFFFF ? QString() : QString::number(color));
}

WinColor TextColorOf(const VectorObject& o) {
    // A solid fill gives the brush colour. With no fill, a visible outline gives its colour. Any
    // pattern, gradient or picture fill gives kNoColor.
    const int style = GetObjFillStyle(o);
    if (style == 1)
        return o.brushColor & 0xFFFFFF;
    if (style == 0 && HasOutline(o))
        return o.penColor & 0xFFFFFF;
    return kNoColor;
}

void SetTextColor(VectorObject& o, WinColor color) {
    const WinColor fill = o.brushColor;
    o.brushColor = color;
    // The outline follows when it had the fill's colour or when there is no fill (outline-only
    // letters); an outline of another colour is kept.
    if (o.penColor == fill || GetObjFillStyle(o) == 0)
        o.penColor = color;
}

LegibilityReading MeasureLegibility(const QImage& photo, const VectorObject& o) {
    LegibilityReading r;
    // Returns unmeasured for a null photo, non-text objects, hidden or fully transparent texts,
    // embossed texts and objects outside the drawing range.
    if (photo.isNull() || o.kind != ObjectKind::Text || !o.IsVisible() || o.transparency <= 0 ||
        GetObjEmboss(o) != 0 || !WithinDrawingRange(o))
        return r;
    const QPainterPath ink = ObjectSilhouette(o);
    const QRect area = ink.boundingRect().toAlignedRect().intersected(photo.rect());
    if (area.isEmpty())
        return r;
    const QPoint shift = -area.topLeft();
    const VectorObject local = Shifted(o, shift);

    // How much of each pixel the letters cover.
    QImage cover(area.size(), QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(ink.translated(shift), Qt::black);
    }
    // What is behind the letters: the photo with the text's own shadow.
    QImage backdrop = photo.copy(area).convertToFormat(QImage::Format_ARGB32);
    // Draws only the object's shadow, so the backdrop is what lies behind the letters and not the
    // letters themselves.
    DrawObjectShadow(backdrop, local);
    const WinColor color = TextColorOf(o);
    QImage drawn;
    // The drawn letters are needed only when the text has no single colour to read.
    if (color == kNoColor) {
        // Patterns, gradients and pictures: the letters as drawn.
        drawn = photo.copy(area).convertToFormat(QImage::Format_ARGB32);
        DrawObject(drawn, local);
    }

    const auto& lin = LinearTable();
    double weight = 0, background = 0, red = 0, green = 0, blue = 0;
    double inkSum = 0, inkWeight = 0;
    // Coverage-weighted means: a half-covered edge pixel counts half toward the background
    // luminance and the mean colour.
    for (int y = 0; y < area.height(); ++y) {
        const auto* c = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y));
        const auto* d =
            drawn.isNull() ? nullptr : reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const int a = qAlpha(c[x]);
            if (a == 0)
                continue;
            const double w = a / 255.0;
            weight += w;
            background += w * Luminance(lin, qRed(b[x]), qGreen(b[x]), qBlue(b[x]));
            red += w * qRed(b[x]);
            green += w * qGreen(b[x]);
            blue += w * qBlue(b[x]);
            // Only the letters' inside tells their colour: their edges blend with the photo.
            if (d && a >= 192) {
                // Only pixels at least 75% covered (alpha 192) count. Fully covered pixels weigh 1
                // and the rest 0.25.
                const double wi = a == 255 ? 1.0 : 0.25;
                inkSum += wi * Luminance(lin, qRed(d[x]), qGreen(d[x]), qBlue(d[x]));
                inkWeight += wi;
            }
        }
    }
    // No covered pixel on the photo leaves the text unmeasured.
    if (weight <= 0)
        return r;
    r.background = background / weight;
    // A transparent text shows the photo through it.
    const double alpha = std::clamp(o.transparency, 0, 255) / 255.0;
    // Blends the text colour with the mean colour under the letters at the text's opacity. For
    // example, white at opacity 0.5 over a mean of 0 gives 128 per channel.
    auto seen = [&](WinColor own) {
        const QColor c = ToQColor(own);
        auto mix = [&](int value, double under) {
            return std::clamp(static_cast<int>(std::lround(alpha * value + (1 - alpha) * under)), 0,
                              255);
        };
        return Luminance(lin, mix(c.red(), red / weight), mix(c.green(), green / weight),
                         mix(c.blue(), blue / weight));
    };
    if (color != kNoColor) {
        r.ink = seen(color);
        // An outline of another colour, wide enough to be seen at the letters' size, sets
        // them off on its own: the letters read by whichever stands out more.
        const int height = std::abs(o.font.height);
        if (HasOutline(o) && (o.penColor & 0xFFFFFF) != color &&
            o.penWidth >= std::max(2, height / 20)) {
            const double outline = seen(o.penColor & 0xFFFFFF);
            if (ContrastRatio(outline, r.background) > ContrastRatio(r.ink, r.background))
                r.ink = outline;
        }
    } else if (inkWeight > 0) {
        // Drawn pixels already include the text's transparency over the photo.
        r.ink = inkSum / inkWeight;
    } else {
        // Without a colour or any inner pixel there is nothing to read.
        return r;
    }
    r.measured = true;
    r.contrast = ContrastRatio(r.ink, r.background);
    return r;
}

WinColor LegibleAlternative(const VectorObject& o, double background) {
    const WinColor chosen = GetObjLegibleColor(o);
    // A colour chosen by the user is taken as it is, without measuring.
    if (chosen != kNoColor)
        return chosen;
    const WinColor own = TextColorOf(o);
    std::vector<WinColor> candidates;
    if (own != kNoColor)
        candidates.push_back(Complement(own) & 0xFFFFFF);
    candidates.push_back(0xFFFFFF);
    candidates.push_back(0x000000);
    WinColor best = candidates.front();
    double bestRatio = 0;
    for (WinColor c : candidates) {
        const double ratio = ContrastRatio(RelativeLuminance(ToQColor(c).rgb()), background);
        // The first best candidate is kept on ties, so the complement wins over white and black
        // when equal. On a background of 0.5, white gives 1.91 and black 11, so black is chosen.
        if (ratio > bestRatio + 1e-9) {
            best = c;
            bestRatio = ratio;
        }
    }
    return best;
}

bool AnyKeepsLegible(const VectorView& view) {
    return std::any_of(view.Objects().begin(), view.Objects().end(), [](const VectorObject& o) {
        return o.kind == ObjectKind::Text && GetObjKeepLegible(o);
    });
}

std::vector<LegibleSwitch> KeepTextsLegible(const QImage& photo, VectorView& view) {
    std::vector<LegibleSwitch> switches;
    for (int i = 0; i < view.Count(); ++i) {
        VectorObject& o = view.At(i);
        if (o.kind != ObjectKind::Text || !GetObjKeepLegible(o))
            continue;
        const LegibilityReading own = MeasureLegibility(photo, o);
        // Unmeasured texts and those already at the minimum contrast are left as they are.
        if (!own.measured || own.contrast >= kMinimumContrast)
            continue;
        const WinColor to = LegibleAlternative(o, own.background);
        // The new colour is tried on a copy, which replaces the object only when it measures
        // strictly better.
        VectorObject other = o;
        SetTextColor(other, to);
        // Patterns and gradients become one colour when they switch.
        if (GetObjFillStyle(other) > 1)
            SetObjFillStyle(other, 1);
        const LegibilityReading switched = MeasureLegibility(photo, other);
        if (!switched.measured || switched.contrast <= own.contrast)
            continue;
        // `from` is read before the object is replaced; it is kNoColor for patterned or gradient
        // texts.
        switches.push_back({i, TextColorOf(o), to, own.contrast, switched.contrast});
        o = std::move(other);
    }
    return switches;
}

} // namespace tess
