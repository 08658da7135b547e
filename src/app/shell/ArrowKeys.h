// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — how far the arrow keys move the selected watermark objects.
#pragma once

#include <QPoint>
#include <Qt>

namespace tess {

// The move of an arrow key: 20 pixels with Ctrl alone, 10 with Shift alone, else 1; left and
// up are negative. A null point for any other key.
inline QPoint ArrowStep(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers m = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    const int step = m == Qt::ControlModifier ? 20 : m == Qt::ShiftModifier ? 10 : 1;
    switch (key) {
    case Qt::Key_Left:
        return {-step, 0};
    case Qt::Key_Right:
        return {step, 0};
    case Qt::Key_Up:
        return {0, -step};
    case Qt::Key_Down:
        return {0, step};
    default:
        return {};
    }
}

} // namespace tess
