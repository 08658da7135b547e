// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the render pipeline's geometry.
#include "output/RenderImage.h"
#include "common/Errors.h"
#include "images/ImageFile.h"
#include "output/ImageSize.h"
#include "support/TestSupport.h"
#include "watermark/VectorView.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Each row gives a stored photo size, the size text and keepLongSide, with the box ParseImageSize
// must return. With keepLongSide the box is turned to follow the photo, so 800x600 becomes 600 x
// 800 for a 3000 x 4000 portrait. A bare number is a percentage of the stored size with the
// fraction dropped: 50 of 4001 x 3001 gives 2000 x 1500. Text that is no number reads as −1
// percent, which gives −40 x −30 from 4000 x 3000.
TEST(ParseImageSize, readsBoxesAndPercentages) {
    struct Case {
        QSize stored;
        const char* text;
        bool keepLongSide;
        QSize expected;
    };
    const Case cases[] = {
        {{4000, 3000}, "800x600", true, {800, 600}},
        {{3000, 4000}, "800x600", true, {600, 800}}, // turned to the photo
        {{3000, 4000}, "800x600", false, {800, 600}},
        {{3000, 4000}, "600X800", true, {600, 800}},
        {{4000, 3000}, "50%", true, {2000, 1500}},
        {{4001, 3001}, "50", true, {2000, 1500}},
        {{4000, 3000}, "x%", true, {-1, -1}},     // a box of two unreadable parts
        {{4000, 3000}, "abc%", true, {-40, -30}}, // not a number: −1 percent
        {{4000, 3000}, "800x", true, {800, -1}},
        {{4000, 3000}, "", true, {-40, -30}},
    };
    // Streaming the text into each expectation names the failing row, since every row otherwise
    // reports the same line.
    for (const auto& c : cases)
        EXPECT_EQ(ParseImageSize(c.stored, QString::fromLatin1(c.text), c.keepLongSide), c.expected)
            << c.text;
}

// AspectSelection returns the inclusive rectangle of the given ratio, centred on a photo of the
// given size. For 1000 x 1000 at 1.5 the height is about 667, so it runs from row 167 to 832. The
// 600 x 900 portrait, whose long side is already 1.5 times its short side, is kept whole. For 800
// x 400 at 4/3 the height 600 is larger than the photo, so the top lands at −100.
TEST(AspectSelection, centresTheRatioOnThePhoto) {
    EXPECT_EQ(AspectSelection(1000, 1000, 1.5), QRect(QPoint(0, 167), QPoint(999, 832)));
    EXPECT_EQ(AspectSelection(600, 900, 1.5), QRect(QPoint(0, 0), QPoint(599, 899)));
    EXPECT_EQ(AspectSelection(800, 400, 4.0 / 3), QRect(QPoint(0, -100), QPoint(799, 499)));
}

// The fixture's temporary folder holds the photos each test writes and goes away with the fixture.
class RenderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Writes a w x h PNG filled with dark green under the given name and returns its path. The
    // fill colour is what later tests look for at chosen pixels.
    QString Photo(const char* name, int w, int h) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        img.save(p, "PNG");
        return p;
    }
};

// With largeOnly off the 400 x 300 photo is enlarged. The 50-pixel margins leave 700 pixels of
// width, so its 4:3 ratio gives 700 x 525, and the margins make 800 x 625. The 700 x 500 photo
// plus its margins is already 800 x 600, and OutputWidth records the 800 written.
TEST_F(RenderTest, fitsThePhotoAndItsMarginsIntoTheBox) {
    ImageFile landscape(Photo("l.png", 400, 300), false);
    RenderSettings s;
    s.imageSize = QStringLiteral("800x600");
    s.largeOnly = false;
    s.canvasLeft = s.canvasTop = s.canvasRight = s.canvasBottom = 50;
    EXPECT_EQ(RenderImage(landscape, s).image.size(), QSize(800, 625)); // 700 x 525 + margins
    ImageFile sevenFive(Photo("75.png", 700, 500), false);
    EXPECT_EQ(RenderImage(sevenFive, s).image.size(), QSize(800, 600));
    EXPECT_EQ(sevenFive.OutputWidth, 800);
}

// "Fit canvas to the watermark" grows the photo to the objects, but never beyond the size
// limits: a watermark whose object is two million pixels wide gives an error, not a canvas of
// hundreds of megabytes.
TEST_F(RenderTest, refusesACanvasFittedToAnObjectBeyondTheSizeLimits) {
    // The 200-pixel-wide box object widens the 64 x 48 canvas to 220 pixels while the height stays
    // 48.
    ImageFile photo(Photo("f.png", 64, 48), false);
    RenderSettings s;
    s.fitWatermark = true;
    VectorView view;
    VectorObject box;
    box.kind = ObjectKind::Box;
    box.rect = {0, 0, 199, 9};
    view.AddObject(box);
    EXPECT_EQ(RenderImage(photo, s, &view).image.size(), QSize(220, 48));
    // Widening the same object to two million pixels must throw ImageError instead of returning an
    // image. ADD_FAILURE fails the test if the call returns.
    view.At(0).rect = {0, 0, 1'999'999, 9};
    try {
        RenderImage(photo, s, &view);
        ADD_FAILURE() << "a canvas two million pixels wide was made";
    } catch (const ImageError& e) {
        EXPECT_STREQ(e.what(), "The canvas fitted to the watermark is too large");
    }
}

// With the default settings the 80x60 box is turned to 60 x 80 for the 300 x 400 portrait. With
// keepLongSide off the photo fits 80 x 60 by height: 400 becomes 60, and 300 becomes 45. A box
// larger than the photo leaves it at 300 x 400, with largeOnly at its default.
TEST_F(RenderTest, fitsPortraitsByHeight) {
    ImageFile portrait(Photo("p.png", 300, 400), false);
    RenderSettings s;
    s.imageSize = QStringLiteral("80x60");
    EXPECT_EQ(RenderImage(portrait, s).image.size(), QSize(60, 80)); // box turned
    s.keepLongSide = false;
    EXPECT_EQ(RenderImage(portrait, s).image.size(), QSize(45, 60));
    s.imageSize = QStringLiteral("8000x6000"); // larger than the photo: left alone
    EXPECT_EQ(RenderImage(portrait, s).image.size(), QSize(300, 400));
}

// The crop window is 100 x 75, yet 50% gives 200 x 150, which is half of the full 400 x 300. A
// CropAspect of 1.5 on a 1000 x 1000 photo at 100% gives 1000 x 666, the same rows AspectSelection
// chose above.
TEST_F(RenderTest, takesPercentagesOfTheUncroppedPhoto) {
    ImageFile photo(Photo("c.png", 400, 300), false);
    photo.CropWindow = {100, 100, 199, 174}; // 100 x 75
    RenderSettings s;
    s.imageSize = QStringLiteral("50%");
    s.largeOnly = false;
    EXPECT_EQ(RenderImage(photo, s).image.size(), QSize(200, 150)); // 50 % of 400 x 300
    ImageFile ratio(Photo("r.png", 1000, 1000), false);
    ratio.CropAspect = 1.5;
    s.imageSize = QStringLiteral("100%");
    EXPECT_EQ(RenderImage(ratio, s).image.size(), QSize(1000, 666)); // cropped to 1.5
}

// An empty imageSize keeps the photo's size. With dropShadow the result stays 100 x 80, so the
// shadow is drawn inside that area. A pixel near the bottom right corner is dark, and the dark
// green (0, 128, 0) fill is found at (10, 10).
TEST_F(RenderTest, castsADropShadowWithinTheRequestedSize) {
    ImageFile photo(Photo("s.png", 100, 80), false);
    RenderSettings s;
    s.imageSize = QString();
    s.dropShadow = true;
    s.canvasColor = 0xFFFFFF;
    const QImage out = RenderImage(photo, s).image;
    EXPECT_EQ(out.size(), QSize(100, 80));         // 14 narrower and lower than the shadowed image
    EXPECT_LT(qGray(out.pixel(88, 68)), 128);      // the shadow at the bottom right
    EXPECT_EQ(out.pixel(10, 10), qRgb(0, 128, 0)); // the photo, shifted up and left by 14
}

// Gamma alone leaves pixel (5, 5) unchanged. The negative turns the fill's green of 128 into 127.
// Rot90 swaps 40 x 30 into 30 x 40.
TEST_F(RenderTest, appliesOnlyActiveEnhancementPages) {
    ImageFile photo(Photo("e.png", 40, 30), false);
    RenderSettings s;
    s.imageSize = QString();
    const QRgb before = RenderImage(photo, s).image.pixel(5, 5);
    s.enhancements.gamma = 10; // gamma 10 alone: lighting not active
    EXPECT_EQ(RenderImage(photo, s).image.pixel(5, 5), before);
    s.enhancements.negative = true;
    const QRgb negative = RenderImage(photo, s).image.pixel(5, 5);
    EXPECT_EQ(qGreen(negative), 255 - qGreen(before));
    s.enhancements.orientation = OrientationChoice::Rot90;
    EXPECT_EQ(RenderImage(photo, s).image.size(), QSize(30, 40));
}

} // namespace
