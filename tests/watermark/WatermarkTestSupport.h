// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — small builders of watermark objects for the tests.
#pragma once

#include "watermark/Attributes.h"
#include "watermark/VectorObject.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace tess::test {

inline VectorObject Box(int x1, int y1, int x2, int y2) {
    VectorObject o;
    o.kind = ObjectKind::Box;
    o.rect = {x1, y1, x2, y2};
    return o;
}

inline VectorObject TextObject(const QString& text, int height = 30) {
    VectorObject o;
    o.kind = ObjectKind::Text;
    o.rect = {100, 100, 299, 149};
    o.font.height = height;
    o.font.SetFaceName(QStringLiteral("Arial"));
    o.SetText(text);
    o.brushColor = 0x000000;
    o.penColor = kNoColor;
    return o;
}

// The relative luminance and contrast ratio of colours, worked out here from their published
// definitions, so that the program's own arithmetic is checked rather than repeated.
inline double WcagLuminance(QColor c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

inline double WcagContrast(QColor a, QColor b) {
    const double la = WcagLuminance(a), lb = WcagLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace tess::test
