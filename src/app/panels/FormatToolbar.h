// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the format toolbar: font face and size, style and alignment, colours, stroke,
// angle, transparency, size in percent, shadow, emboss and engrave of the selected objects.
#pragma once

#include "watermark/Formatting.h"

#include <QToolBar>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace tess {

class ColorSwatch;

struct FormatActions {
    QAction *bold, *italic, *underline, *strikeout;      // formatFont…
    QAction *alignLeft, *alignCenter, *alignRight;       // formatAlign…
    QAction *fontColor, *fill, *stroke;                  // open their palettes
    QAction *enableShadow, *shadow3D, *emboss, *engrave; // formatEnableShadow …
    QAction *smooth, *textAutoSize;                      // formatSmooth, formatTextAutoSize
    QAction* keepLegible;                                // formatKeepLegible
};

class FormatToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit FormatToolbar(const FormatActions& actions, QWidget* parent = nullptr);

    // Writes what the toolbar shows into the controls' state (its part of it).
    void Read(FormatControls& c) const;
    // Shows the controls' state without announcing a change.
    void Show(const FormatControls& c);

    ColorSwatch* FontColor() const { return fontColor_; }
    ColorSwatch* StrokeColor() const { return strokeColor_; }

signals:
    // The user changed a property (a mask of fm… bits); typed values have been checked.
    void FormatChanged(quint32 mask);
    // The fill palette's button was pressed (the palette lives in the object editor).
    void FillPaletteRequested();

private:
    void ComboChosen(QComboBox* combo, quint32 mask);

    FormatActions actions_;
    QComboBox *fontName_, *fontSize_, *strokeWidth_, *fontAngle_, *transparency_, *sizePercent_;
    ColorSwatch *fontColor_, *strokeColor_;
    QDoubleSpinBox* shadowRadius_;
    QSpinBox *shadowX_, *shadowY_;
    FormatControls shown_; // what the toolbar showed last: a refused typed value goes back to it
    int quiet_ = 0;
};

} // namespace tess
