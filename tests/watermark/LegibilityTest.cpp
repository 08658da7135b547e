// SPDX-License-Identifier: GPL-3.0-or-later
// Legibility of texts: the contrast measured against the photo under their letters, and texts
// that keep themselves legible by switching colour.
#include "watermark/Legibility.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/WatermarkTestSupport.h"
#include "watermark/WmkFormat.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace tess {
namespace {

WinColor Win(QColor c) {
    return FromQColor(c);
}

// A big, one-coloured text over (100, 100) .. about (400, 170).
VectorObject Text(QColor color, int opacity = 255) {
    VectorObject o = test::TextObject(QStringLiteral("Legible?"), 60);
    o.rect = {100, 100, 399, 179};
    o.brushColor = Win(color);
    o.penColor = Win(color);
    o.penStyle = kPenClear;
    SetObjFillStyle(o, 1);
    o.transparency = opacity;
    return o;
}

QImage Photo(QColor color, QSize size = {600, 400}) {
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(color);
    return photo;
}

const QColor kSky(200, 225, 255);
const QColor kNight(12, 14, 30);
const QColor kGrey(128, 128, 128);
const QColor kYellow(255, 220, 0);

struct ContrastCase {
    QColor photo, text;
};

class ContrastOnPlainPhotos : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastOnPlainPhotos, isTheRatioOfTheTextAndThePhotoUnderIt) {
    const ContrastCase c = GetParam();
    const LegibilityReading r = MeasureLegibility(Photo(c.photo), Text(c.text));
    ASSERT_TRUE(r.measured);
    EXPECT_NEAR(r.background, test::WcagLuminance(c.photo), 0.002);
    EXPECT_NEAR(r.ink, test::WcagLuminance(c.text), 0.002);
    EXPECT_NEAR(r.contrast, test::WcagContrast(c.photo, c.text), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Legibility, ContrastOnPlainPhotos,
                         ::testing::Values(ContrastCase{kSky, Qt::white},
                                           ContrastCase{kNight, Qt::white},
                                           ContrastCase{kGrey, Qt::black},
                                           ContrastCase{kSky, kYellow},
                                           ContrastCase{kNight, kYellow}));

TEST(Legibility, countsOnlyWhatLiesUnderTheLetters) {
    // Bright above, dark below: the text over the bright half reads against bright alone,
    // however dark the rest of the photo is; across the border it reads against both.
    QImage photo = Photo(kNight);
    QPainter(&photo).fillRect(0, 0, 600, 200, kSky);
    const VectorObject above = Text(Qt::white);
    EXPECT_NEAR(MeasureLegibility(photo, above).contrast, test::WcagContrast(kSky, Qt::white),
                0.02);

    VectorObject below = Text(Qt::white);
    below.rect = {100, 260, 399, 339};
    EXPECT_NEAR(MeasureLegibility(photo, below).contrast, test::WcagContrast(kNight, Qt::white),
                0.05);

    VectorObject across = Text(Qt::white);
    across.rect = {100, 160, 399, 239};
    const double mixed = MeasureLegibility(photo, across).background;
    EXPECT_GT(mixed, test::WcagLuminance(kNight) + 0.05);
    EXPECT_LT(mixed, test::WcagLuminance(kSky) - 0.05);
}

TEST(Legibility, takesTheTextsShadowOutlineAndTransparencyIntoAccount) {
    // A dark shadow under a white text darkens what its letters stand out from.
    VectorObject shaded = Text(Qt::white);
    shaded.shadow = {true, 2.0, 2, 2};
    const double plain = MeasureLegibility(Photo(kSky), Text(Qt::white)).contrast;
    const double withShadow = MeasureLegibility(Photo(kSky), shaded).contrast;
    EXPECT_LT(plain, kMinimumContrast);
    EXPECT_GT(withShadow, plain * 1.5);

    // A black outline sets white letters off when it is wide enough to be seen at their size.
    for (const auto& [width, expected] : {std::pair{4, test::WcagContrast(kSky, Qt::black)},
                                          std::pair{1, test::WcagContrast(kSky, Qt::white)}}) {
        VectorObject outlined = Text(Qt::white);
        outlined.penColor = Win(Qt::black);
        outlined.penStyle = kPenInsideFrame;
        outlined.penWidth = width;
        EXPECT_NEAR(MeasureLegibility(Photo(kSky), outlined).contrast, expected, 0.02) << width;
    }

    // Half transparent white over black shows as the grey halfway between.
    const LegibilityReading half = MeasureLegibility(Photo(Qt::black), Text(Qt::white, 128));
    EXPECT_NEAR(half.contrast, test::WcagContrast(Qt::black, QColor(128, 128, 128)), 0.05);
}

TEST(Legibility, measuresOnlyVisibleColouredTextsOnThePhoto) {
    const QImage photo = Photo(kGrey);
    VectorObject hidden = Text(Qt::white);
    hidden.styleFlags &= ~sfVisible;
    VectorObject embossed = Text(Qt::white);
    SetObjEmboss(embossed, 1);
    VectorObject off = Text(Qt::white);
    off.rect = {700, 500, 999, 579};
    for (const VectorObject& o : {hidden, embossed, off, test::Box(10, 10, 50, 50)})
        EXPECT_FALSE(MeasureLegibility(photo, o).measured);
}

TEST(KeepLegible, switchesOnlyTextsThatAskAndReadPoorly) {
    VectorView view;
    view.Objects() = {Text(Qt::white), Text(Qt::white), Text(kYellow)};
    SetObjKeepLegible(view.At(0), true);
    SetObjKeepLegible(view.At(2), true);
    SetObjLegibleColor(view.At(2), Win(QColor(0, 0, 128)));

    // On the sky: the first takes the best of its complement (black), white and black; the
    // second does not ask; the third takes the navy it was given.
    VectorView onSky = view;
    const std::vector<LegibleSwitch> sky = KeepTextsLegible(Photo(kSky), onSky);
    ASSERT_EQ(sky.size(), 2u);
    EXPECT_EQ(sky[0].object, 0);
    EXPECT_EQ(sky[0].to, Win(Qt::black));
    EXPECT_NEAR(sky[0].before, test::WcagContrast(kSky, Qt::white), 0.02);
    EXPECT_NEAR(sky[0].after, test::WcagContrast(kSky, Qt::black), 0.02);
    EXPECT_EQ(onSky.At(0).brushColor, Win(Qt::black));
    EXPECT_EQ(onSky.At(1).brushColor, Win(Qt::white));
    EXPECT_EQ(sky[1].object, 2);
    EXPECT_EQ(onSky.At(2).brushColor, Win(QColor(0, 0, 128)));

    // At night every text reads well as it is.
    VectorView atNight = view;
    EXPECT_TRUE(KeepTextsLegible(Photo(kNight), atNight).empty());
    EXPECT_EQ(atNight.Objects(), view.Objects());
}

TEST(KeepLegible, drawsTheSwitchedColourOnThePhoto) {
    VectorView view;
    view.Objects() = {Text(Qt::white)};
    SetObjKeepLegible(view.At(0), true);
    QImage photo = Photo(kSky);
    KeepTextsLegible(photo, view);
    DrawObjects(photo, view);
    int dark = 0;
    for (int y = 100; y < 180; ++y)
        for (int x = 100; x < 400; ++x)
            dark += qGray(photo.pixel(x, y)) < 40 ? 1 : 0;
    EXPECT_GT(dark, 500);
}

TEST(KeepLegible, isKeptInWatermarkFilesBesideAttributesWeDoNotKnow) {
    // A file from a later version may carry attributes this one does not know: they are
    // kept as they are and change nothing in the drawing, and ours come back alike.
    VectorObject o = Text(Qt::white);
    SetObjKeepLegible(o, true);
    SetObjLegibleColor(o, 0x123456);
    VectorObject later = o;
    SetObjAttribute(later, QStringLiteral("glowradius"), QStringLiteral("7"));
    WatermarkDocument doc;
    doc.objects = {later};
    const WatermarkDocument back = ReadWmk(WriteWmk(doc));
    ASSERT_EQ(back.objects.size(), 1u);
    const VectorObject& read = back.objects[0];
    EXPECT_TRUE(GetObjKeepLegible(read));
    EXPECT_EQ(GetObjLegibleColor(read), 0x123456u);
    EXPECT_EQ(GetObjAttribute(read, QStringLiteral("glowradius")), QStringLiteral("7"));

    QImage withUnknown = Photo(kGrey), without = Photo(kGrey);
    DrawObject(withUnknown, read);
    DrawObject(without, o);
    EXPECT_EQ(withUnknown, without);

    VectorObject off = read;
    SetObjKeepLegible(off, false);
    SetObjLegibleColor(off, kNoColor);
    EXPECT_FALSE(GetObjKeepLegible(off));
    EXPECT_EQ(GetObjLegibleColor(off), kNoColor);
    EXPECT_EQ(GetObjAttribute(off, QStringLiteral("glowradius")), QStringLiteral("7"));
}

} // namespace
} // namespace tess
