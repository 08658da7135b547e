// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the picture effects.
#include "OpsTestImages.h"
#include "imaging/ops/AddNoise.h"
#include "imaging/ops/AntiAlias.h"
#include "imaging/ops/BlurEffect.h"
#include "imaging/ops/CircleMask.h"
#include "imaging/ops/Emboss.h"
#include "imaging/ops/Mosaic.h"
#include "imaging/ops/Resample.h"
#include "imaging/ops/TileEffect.h"
#include "imaging/ops/Trace.h"
#include "imaging/ops/Twist.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace tess;
using namespace tess::test;

namespace {

using Op = std::function<QImage(const QImage&)>;

// keepsAlphaOfEachPixel is false for effects that move or mix pixels; their per-pixel alpha is
// then not compared with the source.
struct Effect {
    const char* name;
    Op op;
    bool keepsAlphaOfEachPixel;
};

// The effects with the settings callers use.
const Effect kEffects[] = {
    {"AddNoise", [](const QImage& i) { return AddNoise(i, 20); }, true},
    {"AntiAlias", [](const QImage& i) { return AntiAlias(i); }, true},
    {"BlurEffect", [](const QImage& i) { return BlurEffect(i, 1); }, false},
    {"Emboss", [](const QImage& i) { return Emboss(i); }, true},
    {"Mosaic", [](const QImage& i) { return Mosaic(i, 5); }, true},
    {"TileEffect", [](const QImage& i) { return TileEffect(i, 2); }, false},
    {"Trace", [](const QImage& i) { return Trace(i, 1); }, true},
    {"Twist", [](const QImage& i) { return Twist(i, 100); }, false},
};

// Besides a normal 33 x 21 image, 1 x 1 and 1 x 9 images check that neighbourhood and block
// effects cope with extents of one pixel.
TEST(Effects, keepSizeFormatAndAlpha) {
    for (const auto& [w, h] :
         {std::make_pair(33, 21), std::make_pair(1, 1), std::make_pair(1, 9)}) {
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
            const QImage src = Pattern(w, h, format);
            for (const Effect& e : kEffects) {
                const QImage out = e.op(src);
                SCOPED_TRACE(e.name);
                ASSERT_EQ(SizeOf(out), std::make_pair(w, h));
                EXPECT_EQ(out.format(), format);
                // RGB32 pixels are all opaque, so alpha is compared only for ARGB32 input and only
                // for effects marked as keeping it.
                if (format == QImage::Format_RGB32 || !e.keepsAlphaOfEachPixel)
                    continue;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(qAlpha(At(out, x, y)), qAlpha(At(src, x, y)));
            }
        }
    }
}

// The tolerance of one level allows for rounding in the averaging effects.
TEST(Effects, leaveAFlatImageFlat) {
    // Everything but noise maps a flat image to a flat image; emboss and trace to their own
    // neutral levels.
    const struct {
        const char* name;
        Op op;
        QRgb want;
    } cases[] = {
        {"AntiAlias", [](const QImage& i) { return AntiAlias(i); }, qRgb(90, 120, 150)},
        {"BlurEffect", [](const QImage& i) { return BlurEffect(i, 3); }, qRgb(90, 120, 150)},
        {"Mosaic", [](const QImage& i) { return Mosaic(i, 4); }, qRgb(90, 120, 150)},
        {"TileEffect", [](const QImage& i) { return TileEffect(i, 3); }, qRgb(90, 120, 150)},
        {"Twist", [](const QImage& i) { return Twist(i, 100); }, qRgb(90, 120, 150)},
        {"Emboss", [](const QImage& i) { return Emboss(i); }, Grey(128)},
        {"Trace", [](const QImage& i) { return Trace(i, 1); }, Grey(255)},
    };
    const QImage src = Solid(17, 11, qRgb(90, 120, 150));
    for (const auto& c : cases)
        EXPECT_LE(MaxDiff(c.op(src), Solid(17, 11, c.want)), 1) << c.name;
}

TEST(AddNoiseEffect, isRepeatableForASeedAndStaysWithinTheAmount) {
    const QImage src = Solid(64, 64, Grey(128));
    // The third argument is the seed: the same seed must repeat the image exactly, and seed 8 must
    // differ from seed 7.
    const QImage a = AddNoise(src, 20, 7);
    EXPECT_TRUE(SamePixels(a, AddNoise(src, 20, 7)));
    EXPECT_GT(MaxDiff(a, AddNoise(src, 20, 8)), 0);
    // Over 4096 pixels at amount 20, the largest change must reach at least 18 and never exceed
    // 20; at least 40 different red levels and a mean within 1 of 128 show that the noise is
    // spread out and unbiased.
    EXPECT_LE(MaxDiff(a, src), 20);
    EXPECT_GE(MaxDiff(a, src), 18);
    std::set<int> seen;
    double sum = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = At(a, x, y);
            seen.insert(qRed(p));
            sum += qRed(p) + qGreen(p) + qBlue(p);
        }
    EXPECT_GE(seen.size(), 40u); // spread over the range, not a few values
    EXPECT_NEAR(sum / (64 * 64 * 3), 128, 1.0);
    // Amount 0 must return the input unchanged.
    EXPECT_TRUE(SamePixels(AddNoise(src, 0), src));
}

// The white region is x ≥ y. Pixels more than 2 columns from that diagonal must stay exactly as
// they were, and at least 20 pixels near it must become intermediate grey.
TEST(AntiAliasEffect, softensAStaircaseEdgeOnly) {
    // A hard diagonal staircase on a flat background.
    QImage src = Solid(20, 20, Grey(0));
    for (int y = 0; y < 20; ++y)
        for (int x = y; x < 20; ++x)
            Set(src, x, y, Grey(255));
    const QImage out = AntiAlias(src);
    int softened = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int v = qGreen(At(out, x, y));
            softened += v > 0 && v < 255;
            if (std::abs(x - y) > 2) {
                ASSERT_EQ(At(out, x, y), At(src, x, y)) << x << "," << y;
            }
        }
    EXPECT_GE(softened, 20);
}

// Amount 1 is a 3 x 3 box: a single pixel of 90 spreads as 90 / 9 = 10 into each pixel of its
// neighbourhood, and nothing reaches further.
TEST(BlurEffectImage, averagesTheThreeByThreeNeighbourhood) {
    QImage src = Solid(7, 7, Grey(0));
    Set(src, 3, 3, Grey(90));
    const QImage out = BlurEffect(src, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool near = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
            ASSERT_EQ(At(out, x, y), Grey(near ? 10 : 0)) << x << "," << y;
        }
}

// The band at 160 on 100 makes a step of 60. The expected 248 and 8 are 128 ± 2·60, and flat areas
// well away from the band sit at 128.
TEST(EmbossEffect, liftsRisingEdgesAndSinksFallingOnes) {
    // A light band across a darker picture: its left edge rises, its right edge falls.
    QImage src = Solid(14, 10, Grey(100));
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 9; ++x)
            Set(src, x, y, Grey(160));
    const QImage out = Emboss(src);
    EXPECT_EQ(At(out, 4, 5), Grey(248));
    EXPECT_EQ(At(out, 9, 5), Grey(8));
    EXPECT_EQ(At(out, 1, 5), Grey(128));
    EXPECT_EQ(At(out, 12, 5), Grey(128));
}

// With 23 x 12 and size 5, blocks start at 0, 5, 10, 15 and 20 across and at 0, 5 and 10 down, so
// the last ones are 3 wide and 2 high. Each block must be a single colour whose red is the block
// mean within 0.5.
TEST(MosaicEffect, fillsEachBlockWithItsAverage) {
    const QImage src = Pattern(23, 12);
    const int size = 5;
    const QImage out = Mosaic(src, size);
    for (int by = 0; by < 12; by += size)
        for (int bx = 0; bx < 23; bx += size) {
            const int bw = std::min(size, 23 - bx);
            const int bh = std::min(size, 12 - by);
            int r = 0, n = bw * bh;
            for (int y = by; y < by + bh; ++y)
                for (int x = bx; x < bx + bw; ++x)
                    r += qRed(At(src, x, y));
            const QImage block = out.copy(bx, by, bw, bh);
            EXPECT_TRUE(SamePixels(block, Solid(bw, bh, At(out, bx, by))));
            EXPECT_NEAR(qRed(At(out, bx, by)), double(r) / n, 0.5);
        }
}

// The fully transparent red pixels must not count: only the two with alpha 100 are averaged,
// giving blue (200 + 100) / 2 = 150. That colour goes to every pixel with its own alpha, so (0, 0)
// keeps alpha 0.
TEST(MosaicEffect, averagesOnlyVisibleColourAndKeepsEachAlpha) {
    QImage src = Solid(4, 4, qRgba(255, 0, 0, 0), QImage::Format_ARGB32);
    Set(src, 1, 1, qRgba(0, 0, 200, 100));
    Set(src, 2, 2, qRgba(0, 0, 100, 100));
    const QImage out = Mosaic(src, 4);
    EXPECT_EQ(At(out, 1, 1), qRgba(0, 0, 150, 100));
    EXPECT_EQ(At(out, 0, 0), qRgba(0, 0, 150, 0));
}

// The tile size is the image size divided by amount, rounded up: 41 x 30 gives 21 x 15 at 2 and 14
// x 10 at 3. The first tile must equal a Mitchell resample to that size, every pixel must repeat
// it with those periods, and amount 1 leaves the picture unchanged.
TEST(TileEffectImage, repeatsTheShrunkPicture) {
    const QImage src = Pattern(41, 30);
    for (int amount : {2, 3}) {
        const QImage out = TileEffect(src, amount);
        const int tw = (41 + amount - 1) / amount;
        const int th = (30 + amount - 1) / amount;
        EXPECT_TRUE(
            SamePixels(out.copy(0, 0, tw, th), Resample(src, tw, th, ResampleFilter::Mitchell)));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 41; ++x)
                ASSERT_EQ(At(out, x, y), At(out, x % tw, y % th)) << amount;
    }
    EXPECT_TRUE(SamePixels(TileEffect(src, 1), src));
}

// The edge lies between columns 5 and 6, and both of them turn black, while pixels a few columns
// away stay white.
TEST(TraceEffect, drawsDarkLinesAlongEdgesOnWhite) {
    QImage src = Solid(12, 12, Grey(255));
    for (int y = 0; y < 12; ++y)
        for (int x = 6; x < 12; ++x)
            Set(src, x, y, Grey(0));
    const QImage out = Trace(src, 1);
    EXPECT_EQ(At(out, 5, 6), Grey(0));
    EXPECT_EQ(At(out, 6, 6), Grey(0));
    EXPECT_EQ(At(out, 2, 6), Grey(255));
    EXPECT_EQ(At(out, 9, 6), Grey(255));
    // A faint edge gives a grey line, darker with more intensity.
    QImage soft = Solid(12, 12, Grey(100));
    for (int y = 0; y < 12; ++y)
        for (int x = 6; x < 12; ++x)
            Set(soft, x, y, Grey(110));
    // A step of 10 levels gives 255 − 10 = 245 at intensity 1 and 255 − 40 = 215 at intensity 4,
    // so here the darkening is the step times the intensity.
    EXPECT_EQ(At(Trace(soft, 1), 6, 6), Grey(245));
    EXPECT_EQ(At(Trace(soft, 4), 6, 6), Grey(215));
}

// The stripes are 4 pixels wide, so black and white alternate every 8 columns, and any turn near
// the centre moves differently coloured pixels onto each other.
TEST(TwistEffect, turnsTheMiddleAndLeavesTheCorners) {
    // Vertical stripes: a twist bends them near the centre, the corners stay put.
    QImage src(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            Set(src, x, y, (x / 4) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage out = Twist(src, 100);
    // The central 16 x 16 region must change strongly while the four corners change by at most 2;
    // twist 0 must be the identity.
    EXPECT_GT(MaxDiff(out.copy(12, 12, 16, 16), src.copy(12, 12, 16, 16)), 100);
    for (QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39)})
        EXPECT_LE(MaxDiff(out.copy(p.x(), p.y(), 1, 1), src.copy(p.x(), p.y(), 1, 1)), 2);
    EXPECT_TRUE(SamePixels(Twist(src, 0), src));
    // Turning one way and then the other roughly undoes it.
    QImage smooth(40, 40, QImage::Format_RGB32);
    // A smooth gradient of 6 levels per pixel is used for the round trip, so interpolation errors
    // stay within the tolerance of 3.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            Set(smooth, x, y, qRgb(x * 6, y * 6, 100));
    // (Only well inside, where no sample was clamped at the border.)
    EXPECT_LE(MaxDiff(Twist(Twist(smooth, 60), -60).copy(8, 8, 24, 24), smooth.copy(8, 8, 24, 24)),
              3);
}

// For square, wide and odd-sized images the result is ARGB32 with transparent corners and an
// opaque centre. RGB must be copied unchanged, and each alpha must match that of the pixel
// mirrored through the centre, so the ellipse is symmetric.
TEST(CircleMaskEffect, makesAnOpaqueEllipseOnTransparency) {
    for (const auto& [w, h] :
         {std::make_pair(40, 40), std::make_pair(60, 20), std::make_pair(11, 7)}) {
        const QImage src = Pattern(w, h);
        const QImage out = CircleMask(src);
        ASSERT_EQ(out.format(), QImage::Format_ARGB32);
        ASSERT_EQ(SizeOf(out), std::make_pair(w, h));
        for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_EQ(qAlpha(At(out, p.x(), p.y())), 0) << w << "x" << h;
        EXPECT_EQ(qAlpha(At(out, w / 2, h / 2)), 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(At(out, x, y) & 0x00ffffffu, At(src, x, y) & 0x00ffffffu);
                ASSERT_EQ(qAlpha(At(out, x, y)), qAlpha(At(out, w - 1 - x, h - 1 - y)));
            }
    }
    // Transparent parts of the picture stay transparent inside the ellipse.
    QImage holed = Solid(20, 20, qRgb(9, 9, 9), QImage::Format_ARGB32);
    // The mask is combined with the existing alpha, so a transparent pixel at the centre stays
    // transparent.
    Set(holed, 10, 10, qRgba(9, 9, 9, 0));
    EXPECT_EQ(qAlpha(At(CircleMask(holed), 10, 10)), 0);
}

} // namespace
