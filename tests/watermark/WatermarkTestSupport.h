// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — small builders of watermark objects for the tests.
#pragma once

#include "watermark/Attributes.h"
#include "watermark/VectorObject.h"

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

} // namespace tess::test
