// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a colour palette button: a grid of colours, "none" where allowed, and the colour
// dialog for more colours.
#pragma once

#include "watermark/VectorObject.h"

#include <QToolButton>

namespace tess {

class ColorSwatch : public QToolButton {
    Q_OBJECT
public:
    explicit ColorSwatch(WinColor color, bool noneAllowed, QWidget* parent = nullptr);

    WinColor Color() const { return color_; }
    // Shows a colour without announcing it (the program setting its controls).
    void SetColor(WinColor color);
    bool NoneAllowed() const { return noneAllowed_; }

public slots:
    // The colour dialog on the current colour; OK chooses its colour.
    void MoreColors();
    // Chooses a colour as the user would.
    void Choose(WinColor color);

signals:
    void ColorChosen(tess::WinColor color);

protected:
    // The window restores the colour through the "swatchColor" property.
    bool event(QEvent* e) override;

private:
    void Repaint();

    WinColor color_;
    bool noneAllowed_;
    bool repainting_ = false;
};

} // namespace tess
