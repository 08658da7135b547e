// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the collage page: several rendered photos laid out in a grid of landscape cells.
#include "output/Collage.h"

#include "imaging/ops/OpSupport.h"
#include "imaging/ops/Resample.h"
#include "imaging/ops/Rotate.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace tess {

namespace {

// Margin used when the margin text is not a whole number; it equals the CollageSettings default of
// 10.
constexpr int kDefaultMargin = 10;

// A whole number, or nothing: the parts of a size text are never guessed at.
std::optional<int> WholeNumber(const QString& s) {
    bool ok = false;
    // The text is trimmed before toInt, so " 12 " gives 12. Text such as "12px", an empty text or
    // a value beyond int range fails and gives nothing.
    const int v = s.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// Only `error` is set, so hasSize stays false and Refused() is true. For example, "0x5" with the
// 'above 0' reason gives: The page size "0x5" needs a width and a height above 0.
CollageSizeText Refuse(const QString& text, const QString& why) {
    CollageSizeText r;
    r.error = QStringLiteral("The page size \"%1\" %2.").arg(text, why);
    return r;
}

// The photo as it goes into a cell: turned to landscape when it is a portrait, then stretched.
QImage FitToCell(const QImage& photo, QSize cell) {
    QImage img = photo;
    // The portrait test is strict, so a square photo is not turned.
    if (img.height() > img.width()) {
        // 270 degrees counter-clockwise: a quarter clockwise.
        const QImage turned = Rotate(img, 270, true, Qt::white);
        // A failed turn gives a null image, and BuildCollage then leaves that cell as the page
        // holds it.
        if (turned.isNull())
            return {};
        img = turned;
    }
    if (img.size() == cell)
        return img;
    // The photo is stretched to exactly the cell's width and height, and its aspect ratio is not
    // kept. For example, a 1200x900 photo goes into a 780x580 PhotoRect.
    return Resample(img, cell.width(), cell.height(), ResampleFilter::Lanczos3);
}

} // namespace

QStringList CollageSizeItems() {
    return {QStringLiteral("2048x1536"), QStringLiteral("1600x1200"), QStringLiteral("1280x960")};
}

QStringList CollageMarginItems() {
    QStringList items;
    // Gives eleven items: 0, 5, …, 50.
    for (int m = 0; m <= 50; m += 5)
        items << QString::number(m);
    return items;
}

CollageSizeText ParseCollageSize(const QString& text) {
    // The first 'x' or 'X' splits the text, so "1600 X 1200" becomes "1600 " and " 1200", which
    // WholeNumber trims. Text without an 'x' returns the default result: no size and no error.
    const int x = text.indexOf(u'x', 0, Qt::CaseInsensitive);
    if (x < 0)
        return {};
    const std::optional<int> w = WholeNumber(text.left(x));
    // Everything after the first x is one part, so "1600x1200x3" gives "1200x3" and is refused.
    const std::optional<int> h = WholeNumber(text.mid(x + 1));
    if (!w || !h)
        return Refuse(text, QStringLiteral("is not a width and a height in whole pixels"));
    if (*w <= 0 || *h <= 0)
        return Refuse(text, QStringLiteral("needs a width and a height above 0"));
    CollageSizeText r;
    r.hasSize = true;
    r.size = QSize(*w, *h);
    return r;
}

int ParseCollageMargin(const QString& text) {
    const std::optional<int> m = WholeNumber(text);
    if (!m)
        return kDefaultMargin;
    // Examples: "abc" gives 10, "-5" gives 0 and "25" gives 25.
    return std::max(0, *m);
}

bool CollageTurned(int perPage) {
    // Typed 1600x1200 with 2 per page becomes a 1200x1600 page with two 1200x800 cells. With 8 per
    // page it gives 600x400 cells, so the cells stay landscape.
    return perPage == 2 || perPage == 8;
}

QSize CollagePageSize(QSize typed, int perPage) {
    return CollageTurned(perPage) ? typed.transposed() : typed;
}

QRect CollageGrid::Cell(int k) const {
    // An out-of-range k gives a null QRect, and PhotoRect then reports it as invalid.
    if (k < 0 || k >= CellCount())
        return {};
    const int column = k % columns;
    const int row = k / columns;
    // For 4 per page on 1600x1200 the cells are 800x600, so k=3 is column 1, row 1, and the cell
    // is (800,600,800,600).
    return QRect(QPoint(column * cell.width(), row * cell.height()), cell);
}

QRect CollageGrid::PhotoRect(int k) const {
    // With margin 10 an 800x600 cell becomes 780x580. When twice the margin reaches a side,
    // adjusted() leaves a zero or negative extent, and the result is an empty QRect.
    const QRect r = Cell(k).adjusted(margin, margin, -margin, -margin);
    return r.isValid() ? r : QRect();
}

CollageGrid LayoutCollage(QSize page, int perPage, int margin) {
    CollageGrid g;
    g.page = page;
    g.margin = std::max(0, margin);
    switch (perPage) {
    case 4:
        g.columns = 2;
        g.rows = 2;
        break;
    case 8:
        g.columns = 2;
        g.rows = 4;
        break;
    // Covers 2 per page and any unexpected count.
    default:
        g.columns = 1;
        g.rows = 2;
        break;
    }
    // Integer division rounds down. A 1001-wide page with 2 columns gives 500-pixel cells, and the
    // spare pixel keeps the page's background. Negative sides count as 0.
    g.cell = QSize(std::max(0, page.width()) / g.columns, std::max(0, page.height()) / g.rows);
    return g;
}

QList<int> CollagePositions(int cellCount, int current, int count, bool repeat) {
    // Every cell starts empty (-1). A negative cellCount gives an empty list.
    QList<int> positions(std::max(0, cellCount), -1);
    if (count <= 0)
        return positions;
    const int first = std::max(0, current);
    for (int k = 0; k < positions.size(); ++k) {
        // The sum is taken in 64 bits so first + k cannot overflow near INT_MAX. With current 3,
        // count 5 and 4 cells, the result is 3,4,-1,-1; with repeat it is 3,3,3,3. A current at or
        // past count leaves every cell empty.
        const qint64 j = repeat ? first : static_cast<qint64>(first) + k;
        if (j < count)
            positions[k] = static_cast<int>(j);
    }
    return positions;
}

CollagePage BuildCollage(const CollageSettings& settings, const QList<QImage>& photos,
                         const QImage& previousPage) {
    CollagePage out;
    // The text is parsed before any allocation, so a refused text costs nothing.
    const CollageSizeText size = ParseCollageSize(settings.sizeText);
    if (size.Refused()) {
        out.error = size.error;
        return out;
    }
    if (size.hasSize) {
        const QSize page = CollagePageSize(size.size, settings.perPage);
        out.page = detail::NewImage(page.width(), page.height(), QImage::Format_RGB32);
        if (out.page.isNull()) {
            out.error = QStringLiteral("The page size \"%1\" is too large.").arg(settings.sizeText);
            return out;
        }
        // A new page is white, so margins, rounding leftovers and cells without a photo stay
        // white.
        out.page.fill(Qt::white);
    } else {
        if (previousPage.isNull()) {
            out.error = QStringLiteral("The page size \"%1\" gives no width and height.")
                            .arg(settings.sizeText);
            return out;
        }
        // The grid is laid out on the previous page's own size, with no turn, because that page is
        // already turned.
        out.page = previousPage.convertToFormat(QImage::Format_RGB32);
    }
    out.grid = LayoutCollage(out.page.size(), settings.perPage, settings.margin);

    // All cells have one size, so a repeated photo is turned and stretched only once.
    QImage fitted;
    // Starts at -1 so the first usable photo is always fitted.
    int fittedSource = -1;
    QPainter painter(&out.page);
    for (int k = 0; k < out.grid.CellCount(); ++k) {
        const int source = settings.repeat ? 0 : k;
        // The source index only grows, so once the photos run out every later cell would also
        // miss.
        if (source >= photos.size())
            break;
        const QImage& photo = photos.at(source);
        const QRect target = out.grid.PhotoRect(k);
        if (photo.isNull() || !target.isValid())
            continue;
        // Every PhotoRect has the same size, so a cached fit suits any cell. With repeat there is
        // one FitToCell call in all; without repeat the source changes each cell.
        if (source != fittedSource) {
            fitted = FitToCell(photo, target.size());
            fittedSource = source;
        }
        if (!fitted.isNull())
            painter.drawImage(target.topLeft(), fitted);
    }
    // Painting is ended before the page is handed back in `out`.
    painter.end();
    return out;
}

} // namespace tess
