// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the automatic-position palette.
#include "editor/PositionPalette.h"

#include <QGridLayout>
#include <QPainter>
#include <QPen>
#include <QToolButton>

namespace tess {

namespace {

// In logical pixels; CellIcon also draws it at twice the size for double-density screens.
constexpr int kCell = 8; // the side of a cell's square

// One cell: a small square, filled when checked, drawn in the colour of its mode.
QIcon CellIcon() {
    QIcon icon;
    const struct {
        QIcon::Mode mode;
        QIcon::State state;
        QColor colour;
        bool filled;
    } looks[] = {
        {QIcon::Normal, QIcon::Off, Qt::black, false},
        {QIcon::Normal, QIcon::On, Qt::black, true},
        {QIcon::Active, QIcon::Off, Qt::black, false},
        {QIcon::Active, QIcon::On, Qt::black, true},
        {QIcon::Disabled, QIcon::Off, Qt::gray, false},
        {QIcon::Disabled, QIcon::On, Qt::gray, true},
    };
    // Each of the six mode and state looks is drawn at device ratios 1 and 2: checked cells
    // filled, disabled ones grey.
    for (const auto& look : looks)
        for (const int scale : {1, 2}) {
            QPixmap pixmap(kCell * scale, kCell * scale);
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setPen(look.colour);
            p.setBrush(look.filled ? QBrush(look.colour) : QBrush(Qt::NoBrush));
            // The half-pixel offset centres the outline on pixel rows and columns inside the
            // square.
            p.drawRect(QRectF(0.5, 0.5, kCell - 1, kCell - 1));
            p.end();
            icon.addPixmap(pixmap, look.mode, look.state);
        }
    return icon;
}

} // namespace

PositionPalette::PositionPalette(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AutoPositions"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    const QIcon icon = CellIcon();
    // Cells go row by row: position i + 1 sits at row i / 3, column i % 3, so 1 is top left, 3 top
    // right, 7 bottom left and 9 bottom right.
    for (int i = 0; i < 9; ++i) {
        auto* cell = new QToolButton(this);
        cell->setObjectName(QStringLiteral("AutoPosition%1").arg(i + 1));
        cell->setCheckable(true);
        cell->setAutoRaise(true);
        cell->setIcon(icon);
        cell->setIconSize(QSize(kCell, kCell));
        cell->setProperty("runtimeTexts", true); // named from the position texts
        grid->addWidget(cell, i / 3, i % 3);
        // The lambda reads cells_[i] only when clicked, after the loop has stored it.
        connect(cell, &QToolButton::clicked, this, [this, i] {
            // The checked state follows the object, not the click.
            cells_[static_cast<size_t>(i)]->setChecked(position_ == i + 1);
            emit CellClicked(i + 1);
        });
        cells_[static_cast<size_t>(i)] = cell;
    }
}

void PositionPalette::SetPosition(int position) {
    // Values outside 1..9 become 0, leaving every cell unchecked.
    position_ = position >= 1 && position <= 9 ? position : 0;
    for (int i = 0; i < 9; ++i)
        cells_[static_cast<size_t>(i)]->setChecked(position_ == i + 1);
}

void PositionPalette::SetNames(const QStringList& names) {
    // Extra names are ignored; with fewer than nine, the remaining cells keep their texts.
    for (int i = 0; i < 9 && i < names.size(); ++i) {
        QToolButton* cell = cells_[static_cast<size_t>(i)];
        cell->setAccessibleName(names[i]);
        cell->setToolTip(names[i]);
        cell->setStatusTip(names[i]);
        cell->setText(names[i]);
    }
}

QIcon PositionPalette::GridIcon(int position, int side) {
    // Drawn for ordinary and for double-density screens, so that it stays sharp at 200 %.
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // A pen of 1 / scale is one device pixel wide at either ratio.
        p.setPen(QPen(QColor(96, 96, 96), 1.0 / scale));
        // The cells share edges: at the default side of 15 each is 14 / 3 ≈ 4.67 logical pixels,
        // and the half-device-pixel inset keeps the outer lines inside the pixmap.
        const double step = (side - 1) / 3.0;
        const double inset = 0.5 / scale;
        for (int i = 0; i < 9; ++i) {
            const QRectF cell(inset + (i % 3) * step, inset + (i / 3) * step, step, step);
            // Position 0, or any value outside 1..9, leaves every cell empty.
            p.setBrush(i + 1 == position ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
            p.drawRect(cell);
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tess
