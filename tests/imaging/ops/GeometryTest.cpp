// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of turning, mirroring and cutting out.
#include "OpsTestImages.h"
#include "imaging/ops/CropSel.h"
#include "imaging/ops/Flip.h"
#include "imaging/ops/Rotate.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace tess;
using namespace tess::test;

namespace {

// Where source pixel (x, y) of a w x h image lands after a turn.
using Mapping = std::function<QPoint(int x, int y, int w, int h)>;

// Each case pairs an angle with where a source pixel must land. 90, -270 and 450 all share one
// mapping, so angles are taken modulo a full turn and negative angles count clockwise. Both
// formats and both antialias settings must move every pixel exactly, because a quarter turn needs
// no interpolation.
TEST(RotateByQuarterTurns, movesEveryPixelExactlyAndCounterClockwise) {
    const struct {
        double angle;
        Mapping to;
    } cases[] = {
        {90, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }},
        {-270, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }},
        {450, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }},
        {180, [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }},
        {270, [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); }},
        {-90, [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); }},
        {0, [](int x, int y, int, int) { return QPoint(x, y); }},
        {720, [](int x, int y, int, int) { return QPoint(x, y); }},
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage src = Pattern(7, 4, format);
        for (const auto& c : cases) {
            for (bool antialias : {false, true}) {
                const QImage out = Rotate(src, c.angle, antialias, Qt::red);
                // The sides swap for an odd number of quarter turns, counted on the absolute
                // angle. For example, 450 gives 5 and -270 gives 3, so both swap, while 720 gives
                // 8 and keeps 7 x 4.
                const bool swap = int(std::abs(c.angle) / 90) % 2 == 1;
                ASSERT_EQ(SizeOf(out), swap ? std::make_pair(4, 7) : std::make_pair(7, 4))
                    << c.angle;
                EXPECT_EQ(out.format(), format);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 7; ++x) {
                        // For 90 degrees the top right pixel (6, 0) maps to (0, 0). The old right
                        // edge becomes the top row of the 4 x 7 result.
                        const QPoint p = c.to(x, y, 7, 4);
                        ASSERT_EQ(At(out, p.x(), p.y()), At(src, x, y))
                            << c.angle << " from " << x << "," << y;
                    }
            }
        }
    }
}

// A single red pixel in the top right corner of a 3 x 2 image shows the direction. Only a
// counter-clockwise quarter turn brings it to the origin, and a clockwise one would leave black
// there.
TEST(RotateByQuarterTurns, bringsTheTopRightPixelToTheTopLeftForAPositiveQuarter) {
    QImage src = Solid(3, 2, qRgb(0, 0, 0));
    Set(src, 2, 0, qRgb(255, 0, 0));
    EXPECT_EQ(At(Rotate(src, 90, false, Qt::white), 0, 0), qRgb(255, 0, 0));
}

// Antialias is on here, yet a half turn must still copy pixels exactly. Two of them therefore
// restore every pixel of the odd-sized ARGB32 pattern, alpha included.
TEST(RotateByQuarterTurns, twoHalfTurnsGiveTheImageBack) {
    const QImage src = Pattern(13, 9, QImage::Format_ARGB32);
    EXPECT_TRUE(SamePixels(Rotate(Rotate(src, 180, true, Qt::white), 180, true, Qt::white), src));
}

// The expected canvas is the bounding box of the turned rectangle, rounded up. For 100 x 50 at 30
// degrees, 86.6 + 25 = 111.6 gives 112 and 50 + 43.3 = 93.3 gives 94. At 45 degrees both sides are
// 106.07, giving 107, and a 1 x 1 image needs 1.41, so 2.
TEST(RotateByAnyAngle, makesTheCanvasJustHoldTheTurnedImage) {
    const struct {
        int w, h;
        double angle;
        int wantW, wantH;
    } cases[] = {
        {100, 50, 30, 112, 94}, // 86.6 + 25, 50 + 43.3
        {100, 50, -30, 112, 94}, {100, 50, 45, 107, 107}, {10, 10, 1, 11, 11}, {1, 1, 45, 2, 2},
    };
    for (const auto& c : cases) {
        const QImage out = Rotate(Solid(c.w, c.h, qRgb(10, 20, 30)), c.angle, true, Qt::white);
        EXPECT_EQ(SizeOf(out), std::make_pair(c.wantW, c.wantH)) << c.angle;
    }
}

// The four corners lie outside the turned 100 x 50 rectangle, so they show only the background,
// while the centre stays inside it. An RGB32 input keeps its format, so a transparent background
// comes out as opaque green there. An ARGB32 input keeps full transparency.
TEST(RotateByAnyAngle, fillsTheCornersWithTheBackgroundAndKeepsTheMiddle) {
    const struct {
        QImage::Format format;
        QColor background;
        QRgb wantCorner;
    } cases[] = {
        {QImage::Format_RGB32, QColor(0, 255, 0), qRgb(0, 255, 0)},
        {QImage::Format_RGB32, QColor(0, 255, 0, 0), qRgb(0, 255, 0)}, // opaque stays opaque
        {QImage::Format_ARGB32, QColor(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
        {QImage::Format_ARGB32, QColor(0, 255, 0), qRgb(0, 255, 0)},
    };
    for (const auto& c : cases) {
        for (bool antialias : {false, true}) {
            const QImage out =
                Rotate(Solid(100, 50, qRgb(200, 100, 50), c.format), 30, antialias, c.background);
            ASSERT_EQ(out.format(), c.format);
            const int w = out.width();
            const int h = out.height();
            for (QPoint p :
                 {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
                EXPECT_EQ(At(out, p.x(), p.y()), c.wantCorner) << antialias;
            EXPECT_EQ(At(out, w / 2, h / 2), qRgb(200, 100, 50)) << antialias;
        }
    }
}

TEST(RotateByAnyAngle, turnsCounterClockwiseForAPositiveAngle) {
    // A red mark right of the centre moves up (to smaller y) when turned by a positive angle.
    QImage src = Solid(41, 41, qRgb(0, 0, 0));
    for (int y = 19; y <= 21; ++y)
        for (int x = 34; x <= 36; ++x)
            Set(src, x, y, qRgb(255, 0, 0));
    const QImage out = Rotate(src, 45, false, Qt::black);
    // The mark's centre starts 15 pixels right of the image centre. A 45 degree turn should bring
    // it to about 10.6 pixels right and 10.6 up, so the centroid of the strongly red pixels clears
    // both 5-pixel thresholds with margin.
    int sumX = 0, sumY = 0, n = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (qRed(At(out, x, y)) > 128) {
                sumX += x;
                sumY += y;
                ++n;
            }
    ASSERT_GT(n, 0);
    const double cx = out.width() / 2.0;
    const double cy = out.height() / 2.0;
    EXPECT_GT(sumX / double(n), cx + 5);
    EXPECT_LT(sumY / double(n), cy - 5);
}

// With antialias off, each output pixel must be a copy of some source pixel or the background, and
// any blended colour fails. The background qRgb(1, 2, 3) is put into the known set before the
// source colours.
TEST(RotateByAnyAngle, withoutAntialiasUsesOnlySourceColoursAndTheBackground) {
    const QImage src = Pattern(20, 15);
    std::set<QRgb> known{qRgb(1, 2, 3)};
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            known.insert(At(src, x, y));
    const QImage out = Rotate(src, 17.5, false, QColor(1, 2, 3));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_TRUE(known.count(At(out, x, y))) << x << "," << y;
}

TEST(RotateByAnyAngle, refusesACanvasBeyondTheLimits) {
    // A line a million pixels long turned by 45 degrees would need half a trillion pixels.
    EXPECT_TRUE(Rotate(Solid(1'048'576, 1, qRgb(1, 1, 1)), 45, true, Qt::white).isNull());
    // A null input must give a null result, not a canvas filled with the background.
    EXPECT_TRUE(Rotate(QImage(), 30, true, Qt::white).isNull());
}

// Horizontal mirrors x and vertical mirrors y. Flipping the result again in the same direction
// must restore every pixel, alpha included, since the pattern is ARGB32.
TEST(FlipImage, mirrorsPixelsAndTwiceGivesTheImageBack) {
    const QImage src = Pattern(6, 5, QImage::Format_ARGB32);
    const struct {
        FlipDirection direction;
        Mapping to;
    } cases[] = {
        {FlipDirection::Horizontal, [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }},
        {FlipDirection::Vertical, [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }},
    };
    for (const auto& c : cases) {
        const QImage out = Flip(src, c.direction);
        ASSERT_EQ(SizeOf(out), SizeOf(src));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const QPoint p = c.to(x, y, 6, 5);
                ASSERT_EQ(At(out, p.x(), p.y()), At(src, x, y));
            }
        EXPECT_TRUE(SamePixels(Flip(out, c.direction), src));
    }
}

// QRect(QPoint(1, 1), QPoint(3, 2)) includes both corners, so it is 3 x 2. The crop is that
// rectangle clipped to the image. For example, QRect(-5, -5, 8, 7) spans x -5..2 and y -5..1,
// leaving 3 x 2 at the origin. No overlap, or zero width, must give a null image.
TEST(CropSelection, clipsTheInclusiveRectangleToTheImage) {
    const QImage src = Pattern(10, 8);
    const struct {
        QRect selection;
        QRect want; // null: no image
    } cases[] = {
        {QRect(QPoint(1, 1), QPoint(3, 2)), QRect(1, 1, 3, 2)}, // corners included
        {QRect(2, 3, 4, 4), QRect(2, 3, 4, 4)},
        {QRect(-5, -5, 8, 7), QRect(0, 0, 3, 2)},
        {QRect(7, 6, 100, 100), QRect(7, 6, 3, 2)},
        {QRect(0, 0, 10, 8), QRect(0, 0, 10, 8)},
        {QRect(5, 5, 1, 1), QRect(5, 5, 1, 1)},
        {QRect(10, 0, 5, 5), QRect()}, // just right of the image
        {QRect(-3, -3, 3, 3), QRect()},
        {QRect(2, 2, 0, 5), QRect()},
    };
    for (const auto& c : cases) {
        const QImage out = CropSel(src, c.selection);
        if (c.want.isNull()) {
            EXPECT_TRUE(out.isNull()) << c.selection.x() << "," << c.selection.y();
            continue;
        }
        ASSERT_EQ(SizeOf(out), std::make_pair(c.want.width(), c.want.height()));
        // The kept pixels must match QImage::copy of the clipped rectangle, format included.
        EXPECT_TRUE(SamePixels(out, src.copy(c.want)));
    }
}

} // namespace
