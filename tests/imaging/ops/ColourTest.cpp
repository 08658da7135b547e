// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the colour adjustments.
#include "OpsTestImages.h"
#include "imaging/ops/Blur.h"
#include "imaging/ops/Contrast.h"
#include "imaging/ops/ConvertTo24Bit.h"
#include "imaging/ops/ConvertToGray.h"
#include "imaging/ops/GammaCorrect.h"
#include "imaging/ops/HSLvar.h"
#include "imaging/ops/IntensityRGBall.h"
#include "imaging/ops/Negative.h"
#include "imaging/ops/Sharpen.h"

#include <QColor>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace tess;
using namespace tess::test;

namespace {

using Op = std::function<QImage(const QImage&)>;

// Each operation at its neutral setting must return exactly the input pixels, for opaque and alpha
// images alike; gamma 0 is expected to act like gamma 1, and Negative applied twice must undo
// itself with no rounding loss.
TEST(NeutralSettings, leaveEveryPixelAsItIs) {
    const struct {
        const char* name;
        Op op;
    } cases[] = {
        {"GammaCorrect 1", [](const QImage& i) { return GammaCorrect(i, 1.0); }},
        {"GammaCorrect 0", [](const QImage& i) { return GammaCorrect(i, 0.0); }},
        {"Contrast 0", [](const QImage& i) { return Contrast(i, 0); }},
        {"HSLvar 0 0 0", [](const QImage& i) { return HSLvar(i, 0, 0, 0); }},
        {"IntensityRGBall 0", [](const QImage& i) { return IntensityRGBall(i, 0, 0, 0); }},
        {"Negative twice", [](const QImage& i) { return Negative(Negative(i)); }},
        {"Sharpen 0", [](const QImage& i) { return Sharpen(i, 0, 4); }},
        {"Blur 0", [](const QImage& i) { return Blur(i, 0.0); }},
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage src = Pattern(31, 17, format);
        for (const auto& c : cases)
            EXPECT_TRUE(SamePixels(c.op(src), src)) << c.name << " format " << int(format);
    }
}

// The expected levels follow the weights 0.299, 0.587 and 0.114, rounded: red 255·0.299 = 76.2 →
// 76, green 149.7 → 150, blue 29.1 → 29, and (10, 200, 90) gives 3.0 + 117.4 + 10.3 = 130.7 → 131.
TEST(ConvertToGrayImage, givesEveryPixelItsLuminanceInAllChannels) {
    const struct {
        QRgb in;
        int want;
    } cases[] = {
        {qRgb(255, 0, 0), 76},      {qRgb(0, 255, 0), 150}, {qRgb(0, 0, 255), 29},
        {qRgb(255, 255, 255), 255}, {qRgb(0, 0, 0), 0},     {qRgb(10, 200, 90), 131},
    };
    for (const auto& c : cases) {
        const QImage out = ConvertToGray(Solid(2, 2, c.in));
        EXPECT_EQ(At(out, 1, 1), Grey(c.want)) << std::hex << c.in;
    }
    // On a pattern with alpha, every output pixel must be grey and keep its own alpha.
    const QImage out = ConvertToGray(Pattern(9, 9, QImage::Format_ARGB32));
    const QImage src = Pattern(9, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const QRgb p = At(out, x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
            ASSERT_EQ(qAlpha(p), qAlpha(At(src, x, y)));
        }
}

TEST(NegativeImage, invertsColourAndKeepsAlpha) {
    // Each colour channel becomes 255 minus itself (10 → 245, 200 → 55, 255 → 0), while alpha 77
    // is left untouched.
    const QImage out = Negative(Solid(1, 1, qRgba(10, 200, 255, 77), QImage::Format_ARGB32));
    EXPECT_EQ(At(out, 0, 0), qRgba(245, 55, 0, 77));
}

// Each delta is added to its own channel and the sum clamped to 0..255; deltas beyond ±255 are
// accepted and clamp the same way, and alpha passes through.
TEST(IntensityRGBallImage, addsToEachChannelAndClamps) {
    const struct {
        QRgb in;
        int r, g, b;
        QRgb want;
    } cases[] = {
        {qRgb(100, 100, 100), 50, -50, 0, qRgb(150, 50, 100)},
        {qRgb(250, 5, 128), 10, -10, 255, qRgb(255, 0, 255)},
        {qRgb(0, 255, 128), -255, 255, -255, qRgb(0, 255, 0)},
        {qRgba(1, 2, 3, 40), 300, -300, 0, qRgba(255, 0, 3, 40)}, // out-of-range deltas clamp
    };
    for (const auto& c : cases) {
        const QImage out = IntensityRGBall(Solid(1, 1, c.in, QImage::Format_ARGB32), c.r, c.g, c.b);
        EXPECT_EQ(At(out, 0, 0), c.want) << c.r << " " << c.g << " " << c.b;
    }
}

// The levels pivot about 127.5. At -50, 100 → 127.5 − 27.5/2 = 113.75 → 114 and 160 → 143.75 →
// 144; at -100 the slope is 0 and both become 128.
TEST(ContrastImage, spreadsOrSqueezesLevelsAboutMidGrey) {
    const struct {
        double contrast;
        int dark, light; // results for 100 and 160
    } cases[] = {
        {50, 73, 193},                                  // slope 2 (72.5 and 192.5 round up)
        {-50, 114, 144},                                // slope 1/2
        {-100, 128, 128}, {100, 0, 255}, {200, 0, 255}, // clamped to 100
    };
    for (const auto& c : cases) {
        QImage src = Solid(2, 1, Grey(100));
        Set(src, 1, 0, Grey(160));
        const QImage out = Contrast(src, c.contrast);
        EXPECT_EQ(At(out, 0, 0), Grey(c.dark)) << c.contrast;
        EXPECT_EQ(At(out, 1, 0), Grey(c.light)) << c.contrast;
    }
}

// The mid value fits 255·(v/255)^(1/gamma): for gamma 2, 255·√(128/255) ≈ 180.7 → 181; for 0.5,
// 255·(128/255)² ≈ 64.3 → 64. A negative gamma must leave 128 as it is, and 0 and 255 stay fixed
// for every gamma.
TEST(GammaCorrectImage, bendsTheMidTonesAndKeepsBlackAndWhite) {
    const struct {
        double gamma;
        int mid; // result for 128
    } cases[] = {{2.0, 181}, {0.5, 64}, {1.8, 174}, {-3.0, 128}};
    for (const auto& c : cases) {
        QImage src = Solid(3, 1, Grey(0));
        Set(src, 1, 0, Grey(128));
        Set(src, 2, 0, Grey(255));
        const QImage out = GammaCorrect(src, c.gamma);
        EXPECT_EQ(At(out, 0, 0), Grey(0)) << c.gamma;
        EXPECT_EQ(At(out, 1, 0), Grey(c.mid)) << c.gamma;
        EXPECT_EQ(At(out, 2, 0), Grey(255)) << c.gamma;
    }
}

// Hue is in degrees, so ±120 moves pure red to green or to blue. Saturation scales the distance
// from the pixel's lightness by (100 + value)/100: (150, 100, 100) has lightness 125 and offset
// 25, which becomes 50 at +100 (175, 75) and 15 at -40 (140, 110). Saturation -100 gives grey 125,
// and lightness ±100 goes to white or black.
TEST(HSLvarImage, shiftsHueAndChangesSaturationAndLightness) {
    const struct {
        QRgb in;
        int hue, saturation, luminosity;
        QRgb want;
    } cases[] = {
        {qRgb(255, 0, 0), 120, 0, 0, qRgb(0, 255, 0)},
        {qRgb(255, 0, 0), -120, 0, 0, qRgb(0, 0, 255)},
        {qRgb(0, 0, 255), 180, 0, 0, qRgb(255, 255, 0)},
        {qRgb(200, 50, 50), 0, -100, 0, qRgb(125, 125, 125)},
        {qRgb(200, 50, 50), 0, 0, 100, qRgb(255, 255, 255)},
        {qRgb(200, 50, 50), 0, 0, -100, qRgb(0, 0, 0)},
        {qRgb(150, 100, 100), 0, 100, 0, qRgb(175, 75, 75)},   // saturation doubled, lightness kept
        {qRgb(150, 100, 100), 0, -40, 0, qRgb(140, 110, 110)}, // 0.6 times
    };
    for (const auto& c : cases) {
        const QImage out = HSLvar(Solid(1, 1, c.in), c.hue, c.saturation, c.luminosity);
        EXPECT_EQ(At(out, 0, 0), c.want) << c.hue << " " << c.saturation << " " << c.luminosity;
    }
}

// A grey pixel has no hue to saturate, so raising saturation must tint it towards a hue near 35°
// with red > green > blue, keeping its lightness within 2 and its alpha of 90.
TEST(HSLvarImage, givesGreyPixelsAWarmSepiaTintWhenSaturating) {
    for (int level : {60, 128, 200}) {
        for (int saturation : {20, 60, 100}) {
            const QImage out =
                HSLvar(Solid(2, 2, Grey(level, 90), QImage::Format_ARGB32), 0, saturation, 0);
            const QColor c = QColor::fromRgba(At(out, 1, 1));
            SCOPED_TRACE(std::to_string(level) + " / " + std::to_string(saturation));
            EXPECT_GT(c.red(), c.green());
            EXPECT_GT(c.green(), c.blue());
            EXPECT_NEAR(c.hslHueF() * 360, 35, 3);
            EXPECT_NEAR(c.lightness(), level, 2);
            EXPECT_EQ(c.alpha(), 90);
        }
    }
    // More saturation, more tint; nearly grey pixels blend in smoothly.
    const auto chroma = [](QRgb p) { return qRed(p) - qBlue(p); };
    const QRgb weak = At(HSLvar(Solid(1, 1, Grey(128)), 0, 30, 0), 0, 0);
    const QRgb strong = At(HSLvar(Solid(1, 1, Grey(128)), 0, 90, 0), 0, 0);
    EXPECT_LT(chroma(weak), chroma(strong));
    // A pixel one level away from grey must come out within 4 of pure grey's result, so there is
    // no jump between the grey case and ordinary saturation.
    const QRgb nearlyGrey = At(HSLvar(Solid(1, 1, qRgb(128, 128, 129)), 0, 30, 0), 0, 0);
    EXPECT_LE(MaxDiff(Solid(1, 1, nearlyGrey), Solid(1, 1, weak)), 4);
}

// Colour is kept even where alpha was 0, so the RGB values are not lost to premultiplication
// before alpha is dropped.
TEST(ConvertTo24BitImage, dropsAlphaAndKeepsColour) {
    QImage src = Solid(2, 1, qRgba(10, 20, 30, 0), QImage::Format_ARGB32);
    Set(src, 1, 0, qRgba(200, 100, 50, 128));
    const QImage out = ConvertTo24Bit(src);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(At(out, 0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(At(out, 1, 0), qRgb(200, 100, 50));
}

} // namespace
