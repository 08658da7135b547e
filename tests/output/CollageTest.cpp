// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the collage page: size text, grid, which photo goes where, composing.
#include "output/Collage.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tess;

// Readable rectangles in failure messages (found by argument lookup, so not in the unnamed
// namespace).
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// Distinct colours for the photos of a list, one per list position.
const QColor kPalette[] = {Qt::red,     Qt::green,  Qt::blue,      Qt::cyan,
                           Qt::magenta, Qt::yellow, Qt::darkGreen, Qt::darkBlue};

QImage Solid(QColor c, int w = 160, int h = 120) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A photo whose first half (top for a portrait, left for a landscape) is `first`.
QImage Halves(int w, int h, QColor first, QColor second) {
    QImage img = Solid(second, w, h);
    QPainter p(&img);
    p.fillRect(h > w ? QRect(0, 0, w, h / 2) : QRect(0, 0, w / 2, h), first);
    return img;
}

// Exact colours would tie the tests to the stretching filter; a solid photo stays within a
// step or two of its colour.
::testing::AssertionResult ColourAt(const QImage& page, QPoint at, QColor expected) {
    if (!page.rect().contains(at))
        return ::testing::AssertionFailure() << "point off the page";
    const QColor got(page.pixel(at));
    if (std::abs(got.red() - expected.red()) <= 2 &&
        std::abs(got.green() - expected.green()) <= 2 &&
        std::abs(got.blue() - expected.blue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at " << at.x() << "," << at.y() << ": " << got.name().toStdString() << " instead of "
           << expected.name().toStdString();
}

bool AllWhite(const QImage& page, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// The photos a caller renders for the cells: one per list position CollagePositions names.
QList<QImage> PhotosFor(const QList<int>& positions) {
    QList<QImage> photos;
    for (int p : positions)
        if (p >= 0)
            photos << Solid(kPalette[p]);
    return photos;
}

TEST(ParseCollageSize, acceptsWidthByHeightAndRefusesPartsThatAreNotNumbers) {
    struct Case {
        const char* text;
        bool hasSize;
        QSize size;
        bool refused;
    };
    const Case cases[] = {
        {"1600x1200", true, {1600, 1200}, false},
        {"2048X1536", true, {2048, 1536}, false},
        {" 800 x 600 ", true, {800, 600}, false},
        {"1200x1600", true, {1200, 1600}, false}, // taken as typed; the turn comes later
        {"1600", false, {}, false},               // no "x": the page stays as it is
        {"", false, {}, false},
        {"abcx1200", false, {}, true},
        {"1600x", false, {}, true},
        {"x", false, {}, true},
        {"1600x1200x2", false, {}, true}, // everything after the first "x" is the height
        {"16.5x12", false, {}, true},
        {"1600x1200px", false, {}, true},
        {"0x1200", false, {}, true},
        {"-1600x1200", false, {}, true},
    };
    for (const auto& c : cases) {
        const CollageSizeText r = ParseCollageSize(QString::fromLatin1(c.text));
        EXPECT_EQ(r.hasSize, c.hasSize) << c.text;
        EXPECT_EQ(r.Refused(), c.refused) << c.text;
        if (c.hasSize)
            EXPECT_EQ(r.size, c.size) << c.text;
        else
            EXPECT_FALSE(r.size.isValid()) << c.text << ": no size beside a refusal";
    }
}

TEST(ParseCollageMargin, fallsBackToTenForTextsThatAreNotNumbers) {
    const std::pair<const char*, int> cases[] = {
        {"15", 15}, {" 20 ", 20}, {"0", 0}, {"abc", 10}, {"", 10}, {"7.5", 10}, {"-5", 0},
    };
    for (const auto& [text, margin] : cases)
        EXPECT_EQ(ParseCollageMargin(QString::fromLatin1(text)), margin) << text;
}

TEST(LayoutCollage, keepsTheCellsLandscapeOnTheDefaultPage) {
    struct Case {
        int perPage;
        QSize page;
        int columns, rows;
        QSize cell;
    };
    const Case cases[] = {
        {2, {1200, 1600}, 1, 2, {1200, 800}},
        {4, {1600, 1200}, 2, 2, {800, 600}},
        {8, {1200, 1600}, 2, 4, {600, 400}},
        {3, {1600, 1200}, 1, 2, {1600, 600}}, // any other number: two rows, not turned
    };
    for (const auto& c : cases) {
        const QSize page = CollagePageSize(QSize(1600, 1200), c.perPage);
        EXPECT_EQ(page, c.page) << c.perPage;
        const CollageGrid g = LayoutCollage(page, c.perPage, 0);
        EXPECT_EQ(g.columns, c.columns) << c.perPage;
        EXPECT_EQ(g.rows, c.rows) << c.perPage;
        EXPECT_EQ(g.cell, c.cell) << c.perPage;
        // The cells tile the page row by row: the last one ends in its bottom-right corner.
        EXPECT_EQ(g.Cell(0).topLeft(), QPoint(0, 0)) << c.perPage;
        EXPECT_EQ(
            g.Cell(1),
            QRect(c.columns == 1 ? QPoint(0, c.cell.height()) : QPoint(c.cell.width(), 0), c.cell))
            << c.perPage;
        EXPECT_EQ(g.Cell(g.CellCount() - 1).bottomRight(),
                  QPoint(c.page.width() - 1, c.page.height() - 1))
            << c.perPage;
        EXPECT_FALSE(g.Cell(g.CellCount()).isValid()) << c.perPage;
    }
}

TEST(LayoutCollage, truncatesOddSidesAndShrinksCellsByTheMargin) {
    const CollageGrid g = LayoutCollage(QSize(1001, 999), 8, 25);
    EXPECT_EQ(g.cell, QSize(500, 249));
    EXPECT_EQ(g.Cell(5), QRect(500, 498, 500, 249)); // second column, third row
    EXPECT_EQ(g.PhotoRect(5), QRect(525, 523, 450, 199));

    // A margin that leaves nothing of the cell gives no photo rectangle.
    EXPECT_FALSE(LayoutCollage(QSize(1001, 999), 8, 125).PhotoRect(0).isValid());
    EXPECT_TRUE(LayoutCollage(QSize(1001, 999), 8, 124).PhotoRect(0).isValid()); // 1 pixel high
}

TEST(CollagePositions, fillsCellsFromTheCurrentPhotoOn) {
    struct Case {
        const char* name;
        int cells, current, count;
        bool repeat;
        QList<int> expected;
    };
    const Case cases[] = {
        {"position 5 of 6, 4 per page", 4, 4, 6, false, {4, 5, -1, -1}},
        {"first of a long list", 8, 0, 20, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"last photo", 2, 2, 3, false, {2, -1}},
        {"no current photo", 2, -1, 5, false, {0, 1}},
        {"repeat with 8", 8, 3, 6, true, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"repeat at the end of the list", 4, 5, 6, true, {5, 5, 5, 5}},
        {"empty list", 4, 0, 0, false, {-1, -1, -1, -1}},
        {"empty list, repeat", 2, 0, 0, true, {-1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollagePositions(c.cells, c.current, c.count, c.repeat), c.expected) << c.name;
}

// Cell centres of a built page must show the photo the cell was given.
void ExpectCells(const CollagePage& built, const QList<QColor>& colours) {
    for (int k = 0; k < built.grid.CellCount(); ++k) {
        const QRect cell = built.grid.Cell(k);
        if (k < colours.size())
            EXPECT_TRUE(ColourAt(built.page, cell.center(), colours[k])) << "cell " << k;
        else
            EXPECT_TRUE(AllWhite(built.page, cell)) << "cell " << k << " should stay white";
    }
}

TEST(BuildCollage, placesThePhotosOnTheDefaultPage) {
    struct Case {
        int perPage;
        QSize page;
    };
    for (const Case c : {Case{2, {1200, 1600}}, Case{4, {1600, 1200}}, Case{8, {1200, 1600}}}) {
        SCOPED_TRACE(c.perPage);
        CollageSettings s;
        s.perPage = c.perPage;
        const QList<int> positions = CollagePositions(c.perPage, 0, 8, false);
        const CollagePage built = BuildCollage(s, PhotosFor(positions));
        ASSERT_TRUE(built.Built()) << built.error.toStdString();
        EXPECT_EQ(built.page.size(), c.page);
        EXPECT_EQ(built.grid.CellCount(), c.perPage);
        ExpectCells(built, QList<QColor>(kPalette, kPalette + c.perPage));
    }
}

TEST(BuildCollage, leavesTheCellsPastTheListEndWhite) {
    // The current photo is the fifth of six, four per page: the first row holds photos 5 and
    // 6, the second row stays white.
    CollageSettings s;
    s.perPage = 4;
    const QList<int> positions = CollagePositions(4, 4, 6, false);
    const CollagePage built = BuildCollage(s, PhotosFor(positions));
    ASSERT_TRUE(built.Built());
    ExpectCells(built, {kPalette[4], kPalette[5]});
}

TEST(BuildCollage, repeatsTheCurrentPhotoInEveryCell) {
    CollageSettings s;
    s.perPage = 8;
    s.repeat = true;
    const QList<int> positions = CollagePositions(8, 3, 6, true);
    // The caller renders the current photo once; the other photos given are not used.
    const CollagePage built = BuildCollage(s, {Solid(kPalette[positions[0]]), Solid(Qt::black)});
    ASSERT_TRUE(built.Built());
    EXPECT_EQ(built.page.size(), QSize(1200, 1600));
    ExpectCells(built, QList<QColor>(8, kPalette[3]));
}

TEST(BuildCollage, turnsPortraitsAQuarterClockwiseAndStretchesThemToTheCell) {
    struct Case {
        const char* name;
        QImage photo;
        QColor left, right; // colours of the left and right halves in the cell
    };
    const Case cases[] = {
        // Turned clockwise, the top of a portrait comes to the right.
        {"portrait", Halves(60, 120, Qt::red, Qt::blue), Qt::blue, Qt::red},
        {"landscape", Halves(120, 60, Qt::red, Qt::blue), Qt::red, Qt::blue},
        {"tall and narrow", Halves(10, 400, Qt::green, Qt::yellow), Qt::yellow, Qt::green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollageSettings s; // 2 per page: cells of 1200 x 800, photo rectangles 1180 x 780
        const CollagePage built = BuildCollage(s, {c.photo});
        ASSERT_TRUE(built.Built());
        const QRect r = built.grid.PhotoRect(0);
        ASSERT_EQ(r, QRect(10, 10, 1180, 780));
        for (int y : {r.top() + r.height() / 4, r.top() + 3 * r.height() / 4}) {
            EXPECT_TRUE(ColourAt(built.page, {r.left() + r.width() / 4, y}, c.left));
            EXPECT_TRUE(ColourAt(built.page, {r.left() + 3 * r.width() / 4, y}, c.right));
        }
    }
}

TEST(BuildCollage, framesEveryPhotoWithTheWhiteMargin) {
    for (int margin : {0, 10, 35}) {
        SCOPED_TRACE(margin);
        CollageSettings s;
        s.perPage = 4;
        s.margin = margin;
        // Square photos, so filling the whole rectangle shows the aspect ratio is not kept.
        QList<QImage> photos;
        for (int k = 0; k < 4; ++k)
            photos << Solid(kPalette[k], 50, 50);
        const CollagePage built = BuildCollage(s, photos);
        ASSERT_TRUE(built.Built());
        for (int k = 0; k < 4; ++k) {
            const QRect cell = built.grid.Cell(k);
            const QRect r = built.grid.PhotoRect(k);
            EXPECT_EQ(r, cell.adjusted(margin, margin, -margin, -margin)) << "cell " << k;
            for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                EXPECT_TRUE(ColourAt(built.page, corner, kPalette[k])) << "cell " << k;
            if (margin > 0) {
                EXPECT_TRUE(
                    AllWhite(built.page, QRect(cell.left(), cell.top(), cell.width(), margin)))
                    << "cell " << k;
                EXPECT_TRUE(AllWhite(built.page, QRect(cell.right() - margin + 1, cell.top(),
                                                       margin, cell.height())))
                    << "cell " << k;
            }
        }
    }
}

TEST(BuildCollage, leavesACellWhiteWhenTheMarginEatsIt) {
    CollageSettings s;
    s.sizeText = QStringLiteral("200x100");
    s.perPage = 4; // cells of 100 x 50
    s.margin = 25;
    const CollagePage built = BuildCollage(s, {Solid(Qt::red), Solid(Qt::blue)});
    ASSERT_TRUE(built.Built());
    EXPECT_TRUE(AllWhite(built.page, built.page.rect()));
}

TEST(BuildCollage, refusesASizeTextWhosePartsAreNotNumbers) {
    const QImage previous = Solid(Qt::gray, 300, 200);
    for (const char* text : {"abcx1200", "1600x12oo", "0x0"}) {
        CollageSettings s;
        s.sizeText = QString::fromLatin1(text);
        const CollagePage built = BuildCollage(s, {Solid(Qt::red)}, previous);
        EXPECT_FALSE(built.Built()) << text;
        EXPECT_FALSE(built.error.isEmpty()) << text;
        EXPECT_TRUE(built.page.isNull()) << text;
    }
}

TEST(BuildCollage, laysTheGridOutAgainOnThePageKeptForATextWithoutSize) {
    CollageSettings s;
    s.perPage = 4;
    s.margin = 0;
    s.sizeText = QStringLiteral("400x300");
    const CollagePage first = BuildCollage(s, PhotosFor({0, 1, 2, 3}));
    ASSERT_TRUE(first.Built());

    // No size: the 400 x 300 page is kept, not turned for 2 per page, and only the cells that
    // get a photo are drawn over.
    s.sizeText = QStringLiteral("auto");
    s.perPage = 2;
    const CollagePage again = BuildCollage(s, {Solid(Qt::black)}, first.page);
    ASSERT_TRUE(again.Built()) << again.error.toStdString();
    EXPECT_EQ(again.page.size(), QSize(400, 300));
    EXPECT_EQ(again.grid.cell, QSize(400, 150));
    EXPECT_TRUE(ColourAt(again.page, {300, 75}, Qt::black));
    EXPECT_TRUE(ColourAt(again.page, {100, 225}, kPalette[2])); // left from the first build
    EXPECT_TRUE(ColourAt(again.page, {300, 225}, kPalette[3]));

    EXPECT_FALSE(BuildCollage(s, {Solid(Qt::black)}).Built()); // nothing to keep
}

} // namespace
