// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the canvas toolbar: the margins added around the photo, their colour, and the
// drop shadow behind the photo.
#pragma once

#include "output/RenderSettings.h"

#include <QToolBar>
#include <array>

class QSpinBox;

namespace tess {

class ColorSwatch;

struct CanvasActions {
    QAction* canvasColor; // imageCanvasColor
    QAction* resetCanvas; // imageResetCanvas
    QAction* dropShadow;  // imageDropShadow
};

class CanvasToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit CanvasToolbar(const CanvasActions& actions, QWidget* parent = nullptr);

    // Shows saved margins, colour and drop shadow; says nothing.
    void Apply(const RenderSettings& settings);
    // Writes the margins, their colour and the drop shadow into `settings`.
    void Fill(RenderSettings& settings) const;
    WinColor Color() const;
    void SetColor(WinColor color);
    QSpinBox* Margin(int side) const { return margins_[static_cast<size_t>(side)]; }

signals:
    // A control of the toolbar was changed by the user: the drop shadow (`now`), or a margin,
    // the colour or the reset, which settle first.
    void Changed(bool now);

private:
    CanvasActions actions_;
    std::array<QSpinBox*, 4> margins_{}; // left, top, right, bottom
    ColorSwatch* colour_ = nullptr;
};

} // namespace tess
