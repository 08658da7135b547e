// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the collage page: several rendered photos laid out in a grid of landscape cells.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tess {

// What the Collage tab's controls hold.
struct CollageSettings {
    QString sizeText = QStringLiteral("1600x1200"); // exCollageSize: "WxH" before the turn
    int perPage = 2;                                // exCollageNo: 2, 4 or 8
    int margin = 10;                                // exColMargin: pixels around each photo
    bool repeat = false;                            // colRepeat: every cell shows one photo

    bool operator==(const CollageSettings&) const = default;
};

// The items of the page-size and margin boxes.
QStringList CollageSizeItems();   // "2048x1536", "1600x1200", "1280x960"
QStringList CollageMarginItems(); // "0" … "50" in steps of 5

// A page-size text read. Three outcomes: a size ("1600x1200", "1600 X 1200"); no size at all
// (no "x" in the text: the page stays as it is and only the grid is laid out again); or a
// refusal (an "x" with a part that is not a whole number, or a part of 0 or less), which names
// the reason and carries no size.
struct CollageSizeText {
    bool hasSize = false; // the text gives a page size
    QSize size;           // W x H as typed, before the turn; invalid unless hasSize
    QString error;        // why the text is refused; empty when it is accepted

    bool Refused() const { return !error.isEmpty(); }
};
CollageSizeText ParseCollageSize(const QString& text);

// The margin text as a number of pixels: 10 when it is not a whole number, 0 for a negative.
int ParseCollageMargin(const QString& text);

// Whether the page is turned to portrait (2 and 8 per page), so the cells stay landscape.
bool CollageTurned(int perPage);

// The page bitmap for a typed size: H wide and W high when turned, W by H otherwise.
QSize CollagePageSize(QSize typed, int perPage);

// The cells of a page. 4 per page: 2 columns by 2 rows; 8: 2 by 4; any other number: 1 by 2.
// Cell sizes are the page's sides divided by the columns and rows, rounded down. Cells are
// numbered in filling order: row by row from the top, left to right within a row.
struct CollageGrid {
    QSize page;
    int columns = 0;
    int rows = 0;
    QSize cell;
    int margin = 0;

    int CellCount() const { return columns * rows; }
    // The whole cell k.
    QRect Cell(int k) const;
    // Cell k shrunk by the margin on every side: where its photo is stretched to. Invalid
    // (isValid() false) when the margin leaves nothing of the cell.
    QRect PhotoRect(int k) const;
};
CollageGrid LayoutCollage(QSize page, int perPage, int margin);

// The list position shown in each cell, in filling order, for a list of `count` photos with
// the photo at `current` selected (a negative `current` counts as the first). Without repeat
// the cells take the following photos in turn and stay empty (-1) once the list ends; with
// repeat every cell shows the current photo. All empty for an empty list.
QList<int> CollagePositions(int cellCount, int current, int count, bool repeat);

// A built page and the grid it was laid out with; a refused build has a null page and the
// reason in `error`.
struct CollagePage {
    QImage page;
    CollageGrid grid;
    QString error;

    bool Built() const { return error.isEmpty(); }
};

// Composes the collage. `photos` are the rendered photos, watermark merged, for the cells in
// filling order (the list positions CollagePositions gives); with repeat, photos[0] goes into
// every cell. Cells without a photo (the list ended, or a null image) are left as they are.
// A photo higher than wide is turned a quarter clockwise; each photo is stretched to its
// cell's PhotoRect exactly, its aspect ratio not kept.
// A size text with "x" starts a new white page of that size, turned for 2 and 8 per page. A
// text without "x" lays the grid out again on `previousPage`, drawing over what it holds
// (refused when there is no previous page). A refused size text, or a page too large to
// allocate, builds nothing.
CollagePage BuildCollage(const CollageSettings& settings, const QList<QImage>& photos,
                         const QImage& previousPage = {});

} // namespace tess
