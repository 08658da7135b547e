// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a colour palette button.
#include "editor/ColorSwatch.h"

#include <QColorDialog>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QWidgetAction>

namespace tess {

namespace {

// Six hues in four lightnesses, and a row of greys.
QList<QColor> PaletteColors() {
    // The first 8 entries are greys from black to white (255 · g / 7 with integer division: 0, 36,
    // … 255), followed by 8 hues 45° apart at each of four values, 40 colours in all.
    QList<QColor> colors;
    for (int g = 0; g < 8; ++g)
        colors << QColor::fromHsv(0, 0, 255 * g / 7);
    for (int v : {255, 192, 128, 64})
        for (int h = 0; h < 360; h += 45)
            colors << QColor::fromHsv(h, 255, v);
    return colors;
}

// Drawn for ordinary and for double-density screens, so that it stays sharp at 200 %.
QIcon SwatchIcon(WinColor color) {
    QIcon icon;
    for (int scale : {1, 2}) {
        // The pixmap has 16 × scale real pixels, but with the device pixel ratio set, painting
        // still uses 16 × 16 logical units.
        QPixmap pm(16 * scale, 16 * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        const QRect r(0, 0, 16, 16);
        // No colour is drawn as a grey hatch, so it differs from every palette entry.
        if (color == kNoColor)
            p.fillRect(r, QBrush(Qt::gray, Qt::BDiagPattern));
        else
            p.fillRect(r, ToQColor(color));
        // A width of 1 / scale logical units is exactly one real pixel, and the half-pixel inset
        // puts the line on pixel centres so it stays crisp.
        p.setPen(QPen(Qt::darkGray, 1.0 / scale));
        p.drawRect(QRectF(r).adjusted(0.5 / scale, 0.5 / scale, -0.5 / scale, -0.5 / scale));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// A colour by its value, for the hint and for screen readers ("#FF8000").
QString ColourName(const QColor& c) {
    return c.name().toUpper();
}

} // namespace

ColorSwatch::ColorSwatch(WinColor color, bool noneAllowed, QWidget* parent)
    : QToolButton(parent), color_(color), noneAllowed_(noneAllowed) {
    setAutoRaise(true);
    // InstantPopup opens the menu as soon as the button is pressed; the button has no action of
    // its own.
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    const QList<QColor> colors = PaletteColors();
    for (int i = 0; i < colors.size(); ++i) {
        auto* cell = new QToolButton(grid);
        const WinColor c = FromQColor(colors[i]);
        cell->setIcon(SwatchIcon(c));
        cell->setAutoRaise(true);
        cell->setToolTip(ColourName(colors[i]));
        cell->setAccessibleName(ColourName(colors[i]));
        // The menu is closed before Choose, so it is gone before ColorChosen reaches any receiver.
        connect(cell, &QToolButton::clicked, this, [this, c, menu] {
            menu->close();
            Choose(c);
        });
        // Eight cells per row puts the greys in the first row and each value's eight hues in one
        // of the next four.
        layout->addWidget(cell, i / 8, i % 8);
    }
    auto* cells = new QWidgetAction(menu);
    cells->setDefaultWidget(grid);
    menu->addAction(cells);
    QAction* none = nullptr;
    // The None item exists only when no colour is allowed, and Choose turns down kNoColor
    // otherwise.
    if (noneAllowed_) {
        none = menu->addAction(tr("None"));
        connect(none, &QAction::triggered, this, [this] { Choose(kNoColor); });
    }
    QAction* more = menu->addAction(tr("More colors..."));
    connect(more, &QAction::triggered, this, &ColorSwatch::MoreColors);
    // The items are named after the palette (for the language files).
    connect(this, &QObject::objectNameChanged, this, [none, more](const QString& name) {
        if (none)
            none->setObjectName(name + QStringLiteral("None"));
        more->setObjectName(name + QStringLiteral("More"));
    });
    setMenu(menu);
    // This draws the icon and sets the swatchColor property from the starting colour.
    Repaint();
}

void ColorSwatch::SetColor(WinColor color) {
    color_ = color;
    Repaint();
}

void ColorSwatch::Choose(WinColor color) {
    // When no colour is not allowed, kNoColor is ignored, with no change and no signal.
    if (color == kNoColor && !noneAllowed_)
        return;
    SetColor(color);
    // Only user choices emit; SetColor, and a property change from outside, stay silent.
    emit ColorChosen(color);
}

void ColorSwatch::MoreColors() {
    // With no colour, the colour dialog opens at white.
    const QColor start = color_ == kNoColor ? QColor(Qt::white) : ToQColor(color_);
    const QColor chosen = QColorDialog::getColor(start, this);
    // A cancelled QColorDialog returns an invalid colour, which leaves the swatch unchanged.
    if (chosen.isValid())
        Choose(FromQColor(chosen));
}

void ColorSwatch::Repaint() {
    setIcon(SwatchIcon(color_));
    // The window keeps the colour with its state, as the settings file stores colours
    // (0x00BBGGRR).
    const WinColor c = color_ == kNoColor ? 0xFFFFFF : color_;
    // setProperty delivers the DynamicPropertyChange event at once. Without the flag, event()
    // would read back the value just written.
    repainting_ = true;
    setProperty("swatchColor", static_cast<int>(c & 0xFFFFFF));
    repainting_ = false;
}

bool ColorSwatch::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange && !repainting_ &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "swatchColor") {
        // When the property is set from outside Repaint, the colour is taken from it, masked to
        // the low 24 bits, and the icon is redrawn; ColorChosen is not emitted.
        color_ = static_cast<WinColor>(property("swatchColor").toInt()) & 0xFFFFFF;
        setIcon(SwatchIcon(color_));
    }
    return QToolButton::event(e);
}

} // namespace tess
