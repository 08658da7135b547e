// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the automatic-position palette: a 3 x 3 grid of cells, one per anchor of the
// photo (top left ... bottom right), the current object's cell filled, all grey while the
// palette is disabled; and the picture of it the position menu shows.
#pragma once

#include <QIcon>
#include <QWidget>
#include <array>

class QToolButton;

namespace tess {

class PositionPalette : public QWidget {
    Q_OBJECT
public:
    explicit PositionPalette(QWidget* parent = nullptr);

    // The checked cell: 1..9, 0 for none.
    void SetPosition(int position);
    int Position() const { return position_; }
    // The cells' names and hints ("Top left" ... "Bottom right") in the window's language.
    void SetNames(const QStringList& names);
    QToolButton* Cell(int position) const { return cells_[static_cast<size_t>(position - 1)]; }

    // A grid of `side` pixels with the cell of `position` filled (none for 0).
    static QIcon GridIcon(int position, int side = 15);

signals:
    // A cell was clicked (1..9).
    void CellClicked(int position);

private:
    std::array<QToolButton*, 9> cells_{};
    int position_ = 0;
};

} // namespace tess
