// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of blurring, sharpening, the Wallis filter and soft shadows.
#include "OpsTestImages.h"
#include "imaging/ops/AddSoftShadow.h"
#include "imaging/ops/Blur.h"
#include "imaging/ops/Sharpen.h"
#include "imaging/ops/WallisFilter.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace tess;
using namespace tess::test;

namespace {

// Black left half, white right half (columns from `edge` on).
QImage Step(int w, int h, int edge, int dark = 0, int light = 255) {
    QImage img = Solid(w, h, Grey(dark));
    for (int y = 0; y < h; ++y)
        for (int x = edge; x < w; ++x)
            Set(img, x, y, Grey(light));
    return img;
}

TEST(BlurImage, softensAnEdgeMonotonicallyAndLeavesFarPixelsAlone) {
    for (double radius : {1.0, 2.5, 6.0}) {
        const QImage out = Blur(Step(60, 9, 30), radius);
        ASSERT_EQ(SizeOf(out), std::make_pair(60, 9));
        const int reach = int(std::ceil(1.5 * radius));
        for (int x = 1; x < 60; ++x)
            ASSERT_GE(qGreen(At(out, x, 4)), qGreen(At(out, x - 1, 4))) << radius;
        EXPECT_GT(qGreen(At(out, 29, 4)), 10) << radius;
        EXPECT_LT(qGreen(At(out, 30, 4)), 245) << radius;
        EXPECT_EQ(At(out, 30 - reach - 1, 4), Grey(0)) << radius;
        EXPECT_EQ(At(out, 30 + reach, 4), Grey(255)) << radius;
    }
}

// Radii too small to matter (a damaged watermark file may hold any number) leave the image as
// it is; a Gaussian that narrow used to give 0/0 weights.
TEST(BlurImage, ofAVanishingRadiusChangesNothing) {
    const QImage src = Step(20, 5, 10);
    for (double radius : {1e-300, 4.9e-324, 1e-9, 0.001})
        EXPECT_EQ(MaxDiff(Blur(src, radius), src), 0) << radius;
}

TEST(BlurImage, keepsAConstantImageAndDoesNotDarkenItsBorders) {
    const QImage src = Solid(23, 17, qRgba(90, 140, 210, 160), QImage::Format_ARGB32);
    EXPECT_LE(MaxDiff(Blur(src, 5.0), src), 1);
}

TEST(BlurImage, blursColourWithAlphaSoTransparentPixelsLendNone) {
    QImage src = Solid(30, 5, qRgba(255, 0, 0, 0), QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 15; x < 30; ++x)
            Set(src, x, y, qRgba(0, 255, 0, 255));
    const QImage out = Blur(src, 3.0);
    for (int x = 0; x < 30; ++x) {
        const QRgb p = At(out, x, 2);
        if (qAlpha(p) > 0) {
            EXPECT_EQ(qRed(p), 0) << x;
            EXPECT_GE(qGreen(p), 254) << x;
        }
    }
    EXPECT_GT(qAlpha(At(out, 14, 2)), 0);
    EXPECT_LT(qAlpha(At(out, 15, 2)), 255);
}

TEST(SharpenImage, overshootsBothSidesOfASoftEdgeAndKeepsFlatAreas) {
    const QImage soft = Blur(Step(40, 5, 20, 60, 190), 2.0);
    const QImage out = Sharpen(soft, 60, 4);
    ASSERT_EQ(SizeOf(out), SizeOf(soft));
    EXPECT_LT(qGreen(At(out, 18, 2)), qGreen(At(soft, 18, 2)));
    EXPECT_GT(qGreen(At(out, 21, 2)), qGreen(At(soft, 21, 2)));
    EXPECT_EQ(At(out, 0, 2), At(soft, 0, 2));
    EXPECT_EQ(At(out, 39, 2), At(soft, 39, 2));
    // Stronger sharpening, more overshoot.
    const QImage more = Sharpen(soft, 100, 4);
    EXPECT_LT(qGreen(At(more, 18, 2)), qGreen(At(out, 18, 2)));
}

TEST(SharpenImage, keepsAlpha) {
    const QImage src = Pattern(12, 12, QImage::Format_ARGB32);
    const QImage out = Sharpen(src, 80, 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(qAlpha(At(out, x, y)), qAlpha(At(src, x, y)));
}

// Fine low-contrast texture: levels 118..137 in a repeating pattern, tinted blue.
QImage DullTexture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = 118 + (x * 7 + y * 3) % 20;
            Set(img, x, y, qRgb(v - 10, v, v + 20));
        }
    return img;
}

TEST(WallisFilterImage, raisesTheLocalContrastOfADullImageAndKeepsItsColour) {
    const QImage src = DullTexture(64, 48);
    const QImage out = WallisFilter(src, 2, 2, 50, 50, 50, 10, 50, false);
    ASSERT_EQ(SizeOf(out), SizeOf(src));
    ASSERT_EQ(out.format(), src.format());
    const auto [meanIn, devIn] = LumaStats(src);
    const auto [meanOut, devOut] = LumaStats(out);
    EXPECT_GT(devOut, 2.5 * devIn);
    EXPECT_NEAR(meanOut, meanIn, 10);
    // The change is added to all channels alike, so the tint survives where nothing clipped.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = At(out, x, y);
            if (qRed(p) > 0 && qBlue(p) < 255) {
                ASSERT_EQ(qBlue(p) - qRed(p), 30) << x << "," << y;
            }
        }
}

TEST(WallisFilterImage, leavesAFlatImageFlatAndThresholdsToBlackAndWhite) {
    const QImage flat = Solid(20, 20, Grey(127));
    EXPECT_LE(MaxDiff(WallisFilter(flat, 2, 2, 50, 50, 50, 10, 50, false), flat), 1);

    const QImage out = WallisFilter(DullTexture(40, 30), 3, 3, 50, 50, 50, 10, 50, true);
    int black = 0, white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb p = At(out, x, y);
            ASSERT_TRUE(p == Grey(0) || p == Grey(255)) << x << "," << y;
            (p == Grey(0) ? black : white)++;
        }
    EXPECT_GT(black, 100);
    EXPECT_GT(white, 100);
}

TEST(WallisFilterImage, givesTheSameResultForAnyWindowOnAConstantRowPattern) {
    // Every row the same: local statistics do not depend on the row, so neither may the output
    // (a check of the running window sums at band and image borders).
    const int w = 200;
    const int h = 2000;
    QImage src(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(src, x, y, Grey(100 + (x * 13) % 40));
    for (int win : {1, 4}) {
        const QImage out = WallisFilter(src, win, win, 50, 50, 50, 10, 50, false);
        const QImage first = out.copy(0, 0, w, 1);
        for (int y = 1; y < h; ++y)
            ASSERT_TRUE(SamePixels(out.copy(0, y, w, 1), first)) << y;
    }
}

TEST(AddSoftShadowImage, growsTheCanvasOnTheSideTheShadowFalls) {
    const struct {
        double radius;
        int dx, dy;
        bool enlarge;
        int wantW, wantH; // for a 40 x 30 picture
        int pictureX, pictureY;
    } cases[] = {
        {4.0, 4, 4, true, 54, 44, 0, 0}, // the usual shadow: 14 more each way
        {4.0, 4, 4, false, 40, 30, 0, 0}, {0.0, 0, 0, true, 40, 30, 0, 0},
        {2.0, -3, 5, true, 48, 40, 8, 0}, // pad 5: band on the left
        {1.5, 6, -2, true, 50, 36, 0, 6}, // pad 4: band at the top
    };
    const QImage src = Pattern(40, 30);
    for (const auto& c : cases) {
        const QImage out = AddSoftShadow(src, c.radius, c.dx, c.dy, Qt::black, c.enlarge);
        SCOPED_TRACE(std::to_string(c.radius) + " " + std::to_string(c.dx) + "," +
                     std::to_string(c.dy));
        ASSERT_EQ(SizeOf(out), std::make_pair(c.wantW, c.wantH));
        EXPECT_EQ(out.format(), QImage::Format_ARGB32);
        EXPECT_TRUE(SamePixels(out.copy(c.pictureX, c.pictureY, 40, 30),
                               src.convertToFormat(QImage::Format_ARGB32)));
    }
}

TEST(AddSoftShadowImage, laysASoftShadowOfTheGivenColourBelowAndRight) {
    const QImage white = Solid(40, 30, qRgb(255, 255, 255));
    const QImage out = AddSoftShadow(white, 4.0, 4, 4, QColor(0, 0, 128), true);
    // Right of the picture the shadow is strong and fades out towards the canvas edge.
    EXPECT_EQ(At(out, 40, 20) & 0x00ffffffu, qRgb(0, 0, 128) & 0x00ffffffu);
    EXPECT_GT(qAlpha(At(out, 40, 20)), 230);
    for (int x = 41; x < 54; ++x)
        ASSERT_LE(qAlpha(At(out, x, 20)), qAlpha(At(out, x - 1, 20))) << x;
    EXPECT_LT(qAlpha(At(out, 46, 20)), qAlpha(At(out, 42, 20)));
    EXPECT_LT(qAlpha(At(out, 53, 20)), 3);
    // Below the picture likewise.
    EXPECT_GT(qAlpha(At(out, 20, 30)), 230);
    EXPECT_LT(qAlpha(At(out, 20, 43)), 3);
    // Above the offset silhouette, at the far right of the top, there is next to nothing.
    EXPECT_LT(qAlpha(At(out, 53, 0)), 3);
    // A half-transparent shadow colour gives a half-as-strong shadow.
    const QImage faint = AddSoftShadow(white, 4.0, 4, 4, QColor(0, 0, 128, 128), true);
    EXPECT_NEAR(qAlpha(At(faint, 40, 20)), qAlpha(At(out, 40, 20)) / 2.0, 1.0);
}

TEST(AddSoftShadowImage, showsThroughTheTransparentPartsOfThePicture) {
    QImage src = Solid(20, 20, qRgba(0, 0, 0, 0), QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            Set(src, x, y, qRgb(255, 0, 0));
    const QImage out = AddSoftShadow(src, 0.0, 5, 5, Qt::black, false);
    ASSERT_EQ(SizeOf(out), std::make_pair(20, 20));
    EXPECT_EQ(At(out, 2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(At(out, 12, 12), qRgb(0, 0, 0)); // hard shadow of the red square
    EXPECT_EQ(qAlpha(At(out, 17, 17)), 0);
}

TEST(AddSoftShadowImage, refusesACanvasBeyondTheLimits) {
    const QImage src = Solid(10, 10, qRgb(1, 2, 3));
    EXPECT_TRUE(AddSoftShadow(src, 4.0, INT_MAX, 4, Qt::black, true).isNull());
    EXPECT_TRUE(AddSoftShadow(src, 4.0, INT_MIN, INT_MIN, Qt::black, true).isNull());
    EXPECT_TRUE(AddSoftShadow(src, 1e12, 4, 4, Qt::black, true).isNull());
    // Without enlarging, far offsets just put the shadow out of sight.
    EXPECT_TRUE(SamePixels(AddSoftShadow(src, 4.0, INT_MIN, INT_MAX, Qt::black, false),
                           src.convertToFormat(QImage::Format_ARGB32)));
}

} // namespace
