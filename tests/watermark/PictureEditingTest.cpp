// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of editing the picture of an image object (crop, transparency, effects,
// rotate, flip) and of pictures and tiled frames made of selected objects.
#include "watermark/PictureEditing.h"
#include "WatermarkTestSupport.h"
#include "imaging/Operations.h"
#include "watermark/ObjectDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// The vector source stored as an object's meta; the edits below are expected to clear it, so the
// drawing follows the edited picture instead of this green square.
const QByteArray kGreenSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                             "<rect width='10' height='10' fill='#00ff00'/></svg>";

// Every pixel tells where it was: red and green the low bytes of x and y, blue the high bits.
QImage Coordinates(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4)));
    return img;
}

// Red and cyan squares of 3 pixels: edges everywhere and colour to lose.
QImage Checker(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x / 3 + y / 3) % 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 255));
    return img;
}

// Left half red, right half blue.
QImage RedBlue(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

VectorObject ImageObject(const QImage& image, int x1, int y1, bool alphaUsed = false) {
    VectorObject o;
    o.kind = ObjectKind::Bitmap;
    o.penColor = kNoColor;
    // The rect is inclusive, so a picture w pixels wide spans x1 to x1 + w − 1.
    o.rect = {x1, y1, x1 + image.width() - 1, y1 + image.height() - 1};
    // The picture is held through a shared pointer, so copies of the object show the same picture;
    // the shared-picture test checks that edits leave the other holder alone.
    o.picture = std::make_shared<Picture>(Picture{image, alphaUsed});
    SetObjId(o, idImage);
    return o;
}

VectorObject SolidBox(int x1, int y1, int x2, int y2, WinColor colour) {
    VectorObject o = test::Box(x1, y1, x2, y2);
    o.brushColor = colour;
    // A clear pen and no smoothing give hard edges, so single pixels can be checked exactly.
    o.penStyle = kPenClear;
    SetObjSmooth(o, false);
    return o;
}

// The object drawn on a red photo of `size`, without supersampling.
QImage DrawnOnRed(VectorObject o, QSize size) {
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(qRgb(255, 0, 0));
    // The object is taken by value, so turning smoothing off here leaves the caller's object as it
    // was.
    SetObjSmooth(o, false);
    DrawObject(photo, o);
    return photo;
}

// Drops the alpha byte so drawn pixels compare on colour alone.
constexpr QRgb kRgbMask = 0x00FFFFFF;

TEST(CroppingAPicture, keepsTheSelectionAroundTheObjectsCentre) {
    VectorView view;
    VectorObject other = ImageObject(Coordinates(10, 10), 0, 0);
    other.rect = {0, 0, 49, 49}; // resized: a reset would change it
    const int otherIndex = view.AddObject(other);
    VectorObject photo = ImageObject(Coordinates(400, 300), 100, 100);
    // Meta and size percent are set so the crop can be seen clearing both.
    SetObjMeta(photo, kGreenSvg);
    SetObjSizePercent(photo, 30);
    const int index = view.AddObject(photo);
    view.Select(otherIndex);

    // The selection is in picture pixels: the crop's first pixel is picture pixel (150, 100), not
    // the view point 150, 100, which lies at the picture's (50, 0).
    ASSERT_TRUE(CropPicture(view, index, QRect(150, 100, 100, 100), PlacementOptions()));
    const VectorObject& o = view.At(index);
    const QImage& img = o.picture->image;
    ASSERT_EQ(img.size(), QSize(100, 100));
    EXPECT_EQ(img.pixel(0, 0), qRgb(150, 100, 0));
    EXPECT_EQ(img.pixel(99, 99), qRgb(249, 199, 0));
    // Reset picture size: x2 − x1 becomes the picture's width, the centre (300, 250) stays.
    EXPECT_EQ(o.rect, (Rect{250, 200, 350, 300}));
    EXPECT_TRUE(GetObjMeta(o).isEmpty());
    EXPECT_EQ(GetObjSizePercent(o), 0);
    // Only the cropped object was resized; the selection is as it was.
    EXPECT_EQ(view.At(otherIndex).rect, (Rect{0, 0, 49, 49}));
    EXPECT_EQ(view.Selection(), std::vector<int>{otherIndex});
}

TEST(CroppingAPicture, clipsToThePictureAndIgnoresEmptySelections) {
    VectorView view;
    const int index = view.AddObject(ImageObject(Coordinates(400, 300), 0, 0));
    // The selection runs 100 pixels past the 400 × 300 picture and is clipped to the 50 × 50 that
    // overlaps it; its first pixel (350, 250) reads (94, 250, 1).
    ASSERT_TRUE(CropPicture(view, index, QRect(350, 250, 100, 100), PlacementOptions()));
    EXPECT_EQ(view.At(index).picture->image.size(), QSize(50, 50));
    EXPECT_EQ(view.At(index).picture->image.pixel(0, 0), qRgb(350 & 255, 250, 1));

    const PicturePtr before = view.At(index).picture;
    // An empty rect, a zero-width one, and one starting at x 60, past the 50-pixel width of the
    // cropped picture, are all refused without replacing the picture.
    for (const QRect& selection : {QRect(), QRect(10, 10, 0, 5), QRect(60, 0, 10, 10)})
        EXPECT_FALSE(CropPicture(view, index, selection, PlacementOptions())) << selection.x();
    EXPECT_EQ(view.At(index).picture.get(), before.get());
    // Only image objects have a picture to crop.
    const int box = view.AddObject(test::Box(0, 0, 9, 9));
    // A plain box has no picture, so cropping it is refused.
    EXPECT_FALSE(CropPicture(view, box, QRect(0, 0, 5, 5), PlacementOptions()));
}

// A black logo on white, with one pixel that is almost white.
QImage LogoOnWhite() {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    // The near-white pixel checks that only the exact corner colour turns transparent.
    img.setPixel(35, 2, qRgb(254, 255, 255));
    return img;
}

TEST(BottomLeftTransparency, showsThePhotoThroughTheBackgroundUntilTurnedOff) {
    VectorView view;
    const int logo = view.AddObject(ImageObject(LogoOnWhite(), 0, 0));
    const int box = view.AddObject(SolidBox(50, 50, 59, 59, 0xFFFFFF));
    view.Select(logo);
    view.Select(box); // a shape among the selected has no picture to change

    // SetImageTransparent works on the selected objects: the colour of the picture's bottom-left
    // pixel, white here, gets alpha 0 wherever it occurs exactly, and alphaUsed is set.
    SetImageTransparent(view, true);
    const Picture* pic = view.At(logo).picture.get();
    EXPECT_TRUE(pic->alphaUsed);
    EXPECT_EQ(qAlpha(pic->image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(pic->image.pixel(39, 19)), 0);
    EXPECT_EQ(pic->image.pixel(15, 10), qRgba(0, 0, 0, 255));
    EXPECT_EQ(pic->image.pixel(35, 2), qRgba(254, 255, 255, 255)); // exactly the colour only
    EXPECT_EQ(DrawnOnRed(view.At(logo), QSize(40, 20)).pixel(2, 2) & kRgbMask, 0xFF0000u);

    // Turned off, the white shows again; the alpha stays stored for turning it on again.
    SetImageTransparent(view, false);
    pic = view.At(logo).picture.get();
    EXPECT_FALSE(pic->alphaUsed);
    // Turning it off only clears alphaUsed; the zero alpha stays in the image, and drawing then
    // ignores it and shows the white.
    EXPECT_EQ(pic->image.pixel(0, 0), qRgba(255, 255, 255, 0));
    EXPECT_EQ(DrawnOnRed(view.At(logo), QSize(40, 20)).pixel(2, 2) & kRgbMask, 0xFFFFFFu);
    SetImageTransparent(view, true);
    EXPECT_EQ(DrawnOnRed(view.At(logo), QSize(40, 20)).pixel(2, 2) & kRgbMask, 0xFF0000u);
}

TEST(BottomLeftTransparency, keepsTheBlackOfABlackLogoOnATransparentGround) {
    // The commonest logo: black strokes on a transparent ground, whose corner pixel is
    // transparent black.
    QImage logo(30, 20, QImage::Format_ARGB32);
    logo.fill(qRgba(0, 0, 0, 0));
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 25; ++x)
            logo.setPixel(x, y, qRgba(0, 0, 0, 255));
    VectorView view;
    const int index = view.AddObject(ImageObject(logo, 0, 0, true));
    view.Select(index);
    SetImageTransparent(view, true);
    const Picture* pic = view.At(index).picture.get();
    // The corner colour is transparent black, yet the opaque black strokes keep alpha 255, so they
    // are not taken for the corner colour.
    EXPECT_EQ(pic->image.pixel(10, 10), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(pic->image.pixel(0, 0)), 0);
    // Drawn on red, the logo is black and its ground red.
    EXPECT_EQ(DrawnOnRed(view.At(index), QSize(30, 20)).pixel(10, 10) & kRgbMask, 0x000000u);
    EXPECT_EQ(DrawnOnRed(view.At(index), QSize(30, 20)).pixel(1, 1) & kRgbMask, 0xFF0000u);
}

TEST(TransparencyByClick, makesExactlyThatColourFaint) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    img.setPixel(3, 2, qRgb(255, 0, 0));
    img.setPixel(7, 7, qRgb(255, 0, 0));
    img.setPixel(5, 5, qRgb(254, 0, 0));
    img.setPixel(4, 1, qRgb(12, 34, 56));
    VectorObject o = ImageObject(img, 0, 0);
    SetObjMeta(o, kGreenSvg);

    // The hint gives the position and then the colour, on two lines split by "\r\n".
    EXPECT_EQ(PixelHint(*o.picture, QPoint(4, 1)),
              QStringLiteral("X: 4, Y: 1\r\nR: 12, G: 34, B: 56"));
    const PicturePtr before = o.picture;
    // Points left of the picture or at its width or height lie outside the 10 × 10 picture: no
    // hint, no change, and the picture and meta stay as they were.
    for (const QPoint& outside : {QPoint(-1, 0), QPoint(10, 3), QPoint(3, 10)}) {
        EXPECT_TRUE(PixelHint(*o.picture, outside).isEmpty()) << outside.x() << "," << outside.y();
        EXPECT_FALSE(SetTransparentColorAt(o, outside));
    }
    EXPECT_EQ(o.picture.get(), before.get());
    EXPECT_FALSE(GetObjMeta(o).isEmpty());

    // The clicked colour gets alpha 10, so it turns faint rather than fully clear, in every pixel
    // of exactly that colour; (254, 0, 0) and the blue stay opaque.
    ASSERT_TRUE(SetTransparentColorAt(o, QPoint(3, 2)));
    const QImage& out = o.picture->image;
    EXPECT_TRUE(o.picture->alphaUsed);
    EXPECT_EQ(out.pixel(3, 2), qRgba(255, 0, 0, 10));
    EXPECT_EQ(out.pixel(7, 7), qRgba(255, 0, 0, 10));
    EXPECT_EQ(out.pixel(5, 5), qRgba(254, 0, 0, 255));
    EXPECT_EQ(out.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_TRUE(GetObjMeta(o).isEmpty());
}

TEST(PictureEffects, runTheirFilterAndFitTheObjectToThePicture) {
    const QImage src = Checker(40, 30);
    struct Case {
        PictureEffect effect;
        std::function<QImage(const QImage&)> expected;
    };
    // Each effect must give exactly what the imaging operation gives when run on the source with
    // the parameters listed, so these pin the parameters ApplyPictureEffect uses.
    const Case cases[] = {
        {PictureEffect::AntiAlias, [](const QImage& i) { return AntiAlias(i); }},
        {PictureEffect::Blur, [](const QImage& i) { return BlurEffect(i, 1); }},
        {PictureEffect::Emboss, [](const QImage& i) { return Emboss(i); }},
        {PictureEffect::Mosaic, [](const QImage& i) { return Mosaic(i, 5); }},
        {PictureEffect::Tile, [](const QImage& i) { return TileEffect(i, 2); }},
        {PictureEffect::Trace, [](const QImage& i) { return Trace(i, 1); }},
        {PictureEffect::Twist, [](const QImage& i) { return Twist(i, 100); }},
        {PictureEffect::GrayScale, [](const QImage& i) { return ConvertToGray(i); }},
    };
    for (const Case& c : cases) {
        VectorView view;
        VectorObject o = ImageObject(src, 0, 0);
        o.rect = {0, 0, 79, 59}; // stretched to twice the picture
        SetObjMeta(o, kGreenSvg);
        const int index = view.AddObject(o);
        ASSERT_TRUE(ApplyPictureEffect(view, index, c.effect, PlacementOptions()));
        const VectorObject& out = view.At(index);
        const QImage expected = c.expected(src);
        EXPECT_NE(expected, src) << int(c.effect); // the fixture shows the effect
        EXPECT_EQ(out.picture->image, expected) << int(c.effect);
        EXPECT_FALSE(out.picture->alphaUsed) << int(c.effect);
        EXPECT_TRUE(GetObjMeta(out).isEmpty()) << int(c.effect);
        // After the effect the object is fitted to the 40 × 30 picture around its old centre: the
        // stretched rect {0, 0, 79, 59} is centred near (40, 30), which gives {20, 15, 60, 45},
        // with x2 − x1 equal to the width as in cropping.
        EXPECT_EQ(out.rect, (Rect{20, 15, 60, 45})) << int(c.effect);
    }
}

TEST(PictureEffects, noiseStaysWithinItsAmount) {
    const QImage src = Checker(40, 30);
    VectorView view;
    const int index = view.AddObject(ImageObject(src, 0, 0));
    ASSERT_TRUE(ApplyPictureEffect(view, index, PictureEffect::AddNoise, PlacementOptions()));
    const QImage& out = view.At(index).picture->image;
    ASSERT_EQ(out.size(), src.size());
    EXPECT_NE(out, src);
    int worst = 0;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb a = src.pixel(x, y), b = out.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    // Noise changes some pixel, but no channel of any pixel by more than 20.
    EXPECT_LE(worst, 20);
}

TEST(PictureEffects, circleCutsTheCornersAwayAndUsesTheAlpha) {
    // A stored but unused alpha 0 in the middle does not survive: the ellipse replaces it.
    QImage stale = Checker(40, 30).convertToFormat(QImage::Format_ARGB32);
    stale.setPixel(20, 15, qRgba(255, 0, 0, 0));
    // A used one does: the ellipse only takes more away.
    struct Case {
        bool alphaUsed;
        int centreAlpha;
    };
    // With alphaUsed false the stale alpha 0 at the centre is discarded and the centre comes out
    // 255; with it true the centre keeps its 0.
    for (const Case c : {Case{false, 255}, Case{true, 0}}) {
        VectorView view;
        const int index = view.AddObject(ImageObject(stale, 0, 0, c.alphaUsed));
        ASSERT_TRUE(ApplyPictureEffect(view, index, PictureEffect::Circle, PlacementOptions()));
        const Picture& pic = *view.At(index).picture;
        EXPECT_TRUE(pic.alphaUsed);
        // The corners fall outside the ellipse and lose all alpha, while (8, 15), on the middle
        // row, lies inside and stays opaque.
        EXPECT_EQ(qAlpha(pic.image.pixel(0, 0)), 0) << c.alphaUsed;
        EXPECT_EQ(qAlpha(pic.image.pixel(39, 29)), 0) << c.alphaUsed;
        EXPECT_EQ(qAlpha(pic.image.pixel(20, 15)), c.centreAlpha) << c.alphaUsed;
        EXPECT_EQ(qAlpha(pic.image.pixel(8, 15)), 255) << c.alphaUsed;
    }
}

TEST(RotatingAPicture, turnsItAndFitsTheObjectToIt) {
    VectorView view;
    VectorObject o = ImageObject(RedBlue(40, 20), 100, 100);
    SetObjMeta(o, kGreenSvg);
    const int index = view.AddObject(o);
    const PicturePtr before = view.At(index).picture;
    // Text that is not a number, or is zero, refuses the rotation, leaving the picture and the
    // meta as they were.
    for (const char* nothing : {"abc", "0", "", "0.0"}) {
        EXPECT_FALSE(RotatePicture(view, index, QString::fromLatin1(nothing), PlacementOptions()))
            << nothing;
        EXPECT_EQ(view.At(index).picture.get(), before.get()) << nothing;
    }
    EXPECT_FALSE(GetObjMeta(view.At(index)).isEmpty());

    ASSERT_TRUE(RotatePicture(view, index, QStringLiteral("90"), PlacementOptions()));
    const VectorObject& turned = view.At(index);
    const QImage& img = turned.picture->image;
    ASSERT_EQ(img.size(), QSize(20, 40));
    // Counter-clockwise: the right (blue) half comes to the top.
    EXPECT_EQ(img.pixel(10, 5) & kRgbMask, 0x0000FFu);
    EXPECT_EQ(img.pixel(10, 35) & kRgbMask, 0xFF0000u);
    // The old rect {100, 100, 139, 119} is centred at about (120, 110); the turned 20 × 40 picture
    // gets x2 − x1 = 20 and y2 − y1 = 40 around that centre.
    EXPECT_EQ(turned.rect, (Rect{110, 90, 130, 130})); // around the old centre
    EXPECT_TRUE(GetObjMeta(turned).isEmpty());
    // The old picture is still 40 × 20, so rotating puts a new picture on the object rather than
    // changing the one it held.
    EXPECT_EQ(before->image.size(), QSize(40, 20));

    // Drawn stretched, it shows the turned picture rather than its old vector source.
    VectorObject stretched = turned;
    stretched.rect = {0, 0, 39, 79};
    // Drawn stretched to twice its size, blue still lands at the top and red at the bottom, so the
    // drawing follows the turned picture.
    const QImage drawn = DrawnOnRed(stretched, QSize(40, 80));
    EXPECT_EQ(drawn.pixel(20, 10) & kRgbMask, 0x0000FFu);
    EXPECT_EQ(drawn.pixel(20, 70) & kRgbMask, 0xFF0000u);
}

TEST(RotatingAPicture, fillsUncoveredCornersWithTheBackground) {
    // Opaque pictures take the bottom-left colour there; pictures with alpha stay clear there.
    for (const bool alphaUsed : {false, true}) {
        VectorView view;
        QImage img = RedBlue(40, 20);
        if (alphaUsed)
            img = img.convertToFormat(QImage::Format_ARGB32);
        const int index = view.AddObject(ImageObject(img, 0, 0, alphaUsed));
        ASSERT_TRUE(RotatePicture(view, index, QStringLiteral("45"), PlacementOptions()));
        const QImage& out = view.At(index).picture->image;
        EXPECT_GT(out.width(), 40);
        // At 45 degrees the corner (0, 0) of the larger picture lies outside the turned one: an
        // opaque picture gets its bottom-left red there, one with alpha gets the value 0, fully
        // clear.
        EXPECT_EQ(out.pixel(0, 0), alphaUsed ? 0u : qRgb(255, 0, 0)) << alphaUsed;
    }
}

TEST(FlippingAPicture, mirrorsItInPlace) {
    struct Case {
        bool horizontally;
        QPoint source; // the old pixel that lands at (0, 0)
    };
    for (const Case c : {Case{true, QPoint(39, 0)}, Case{false, QPoint(0, 19)}}) {
        VectorView view;
        VectorObject o = ImageObject(Coordinates(40, 20), 5, 5);
        o.rect = {5, 5, 84, 44}; // the object keeps its size
        SetObjMeta(o, kGreenSvg);
        const int index = view.AddObject(o);
        ASSERT_TRUE(FlipPicture(view, index, c.horizontally));
        const VectorObject& out = view.At(index);
        // Coordinates puts x and y into red and green, so pixel (0, 0) tells which old pixel
        // landed there: (39, 0) when flipped horizontally, (0, 19) vertically.
        EXPECT_EQ(out.picture->image.pixel(0, 0), qRgb(c.source.x(), c.source.y(), 0))
            << c.horizontally;
        EXPECT_EQ(out.rect, (Rect{5, 5, 84, 44}));
        EXPECT_TRUE(GetObjMeta(out).isEmpty());
    }
}

TEST(EditingASharedPicture, leavesTheOtherObjectsPictureAlone) {
    struct Case {
        const char* name;
        std::function<void(VectorView&, int)> edit;
    };
    const Case cases[] = {
        {"crop",
         [](VectorView& v, int i) { CropPicture(v, i, QRect(0, 0, 5, 5), PlacementOptions()); }},
        {"bottom-left transparency",
         [](VectorView& v, int i) {
             v.Select(i);
             SetImageTransparent(v, true);
         }},
        {"click transparency", [](VectorView& v, int i) { SetTransparentColorAt(v.At(i), {}); }},
        {"effect",
         [](VectorView& v, int i) {
             ApplyPictureEffect(v, i, PictureEffect::GrayScale, PlacementOptions());
         }},
        {"rotate", [](VectorView& v,
                      int i) { RotatePicture(v, i, QStringLiteral("90"), PlacementOptions()); }},
        {"flip", [](VectorView& v, int i) { FlipPicture(v, i, true); }},
    };
    for (const Case& c : cases) {
        VectorView view;
        VectorObject a = ImageObject(Checker(20, 10), 0, 0);
        VectorObject b = a; // both show the same picture
        b.rect = {50, 50, 69, 59};
        // A deep copy, so the comparison does not follow changes made through the shared picture.
        const QImage original = a.picture->image.copy();
        const int ia = view.AddObject(a);
        const int ib = view.AddObject(b);
        // Only a is edited; b must keep the same pixels, alpha flag and rect, so every edit has to
        // put a new picture on a and leave the shared one unchanged.
        c.edit(view, ia);
        EXPECT_NE(view.At(ia).picture->image, original) << c.name;
        EXPECT_EQ(view.At(ib).picture->image, original) << c.name;
        EXPECT_FALSE(view.At(ib).picture->alphaUsed) << c.name;
        EXPECT_EQ(view.At(ib).rect, (Rect{50, 50, 69, 59})) << c.name;
    }
}

TEST(PictureFromSelectedObjects, isTheirBoundingBoxPlacedTenPixelsOff) {
    VectorView view;
    const int red = view.AddObject(SolidBox(50, 60, 149, 159, 0x0000FF));
    const int blue = view.AddObject(SolidBox(100, 60, 249, 109, 0xFF0000)); // over the red
    view.AddObject(SolidBox(300, 300, 309, 309, 0x00FF00));
    view.Select(blue); // selection order is not the drawing order
    view.Select(red);

    // The new object is appended after the three boxes, at index 3.
    const int index = CreateImageFromSelectedObjects(view);
    ASSERT_EQ(index, 3);
    const VectorObject& o = view.At(index);
    EXPECT_EQ(o.kind, ObjectKind::Bitmap);
    EXPECT_EQ(GetObjId(o), idImage);
    // The selected boxes {50, 60, 149, 159} and {100, 60, 249, 109} are bounded by {50, 60, 249,
    // 159}, a 200 × 100 picture; the new object sits 10 pixels right and down from there.
    EXPECT_EQ(o.rect, (Rect{60, 70, 259, 169}));
    ASSERT_TRUE(o.picture);
    EXPECT_TRUE(o.picture->alphaUsed);
    const QImage& img = o.picture->image;
    ASSERT_EQ(img.size(), QSize(200, 100));
    // Picture (10, 50) is view (60, 110), inside the red box alone; the colour 0x0000FF is given
    // blue byte first, so it reads as red here.
    EXPECT_EQ(img.pixel(10, 50), qRgba(255, 0, 0, 255));
    // Picture (70, 20) is view (120, 80), where the blue box, added later, covers the red.
    EXPECT_EQ(img.pixel(70, 20), qRgba(0, 0, 255, 255)); // the upper object wins
    // View (240, 140) is inside neither selected box; the unselected green box at 300 is left out
    // of the picture.
    EXPECT_EQ(qAlpha(img.pixel(190, 80)), 0);            // nothing there
    // The selection becomes the new object alone; the source boxes stay where they were.
    EXPECT_EQ(view.Selection(), std::vector<int>{index});
    EXPECT_EQ(view.At(red).rect, (Rect{50, 60, 149, 159}));
    EXPECT_EQ(view.At(blue).rect, (Rect{100, 60, 249, 109}));
}

TEST(TilingSelectedObjects, makesAFrameRepeatingTheirPicture) {
    VectorView view;
    // The background size sets the size of the frame that tiling makes.
    view.SetBackground(QSize(300, 200));
    view.Select(view.AddObject(SolidBox(10, 10, 29, 29, 0x0000FF)));
    view.Select(view.AddObject(SolidBox(30, 20, 49, 39, 0xFF0000)));
    // The two 20 × 20 boxes span (10, 10) to (49, 39), a 40 × 30 picture.
    const QImage picture = PictureOfSelectedObjects(view);
    ASSERT_EQ(picture.size(), QSize(40, 30));

    const int index = TileSelectedObjects(view, PlacementOptions());
    ASSERT_EQ(index, 2);
    const VectorObject& frame = view.At(index);
    EXPECT_EQ(frame.kind, ObjectKind::Box);
    EXPECT_EQ(GetObjId(frame), idFrame);
    EXPECT_EQ(GetObjFillStyle(frame), 29);
    EXPECT_EQ(frame.penStyle, kPenClear);
    // The frame's rect reaches x2 = 300 and y2 = 200, the background's width and height, not one
    // less as for the image objects.
    EXPECT_EQ(frame.rect, (Rect{0, 0, 300, 200}));
    EXPECT_EQ(view.Selection(), std::vector<int>{index});
    EXPECT_EQ(view.Count(), 3);
    QImage fill;
    // The tiled picture is stored as PNG bytes in the fill picture attribute.
    ASSERT_TRUE(fill.loadFromData(GetObjFillPicture(frame), "PNG"));
    EXPECT_EQ(fill.convertToFormat(QImage::Format_ARGB32), picture);

    // On the photo the picture repeats from the top-left corner.
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(qRgb(255, 255, 255));
    VectorObject flat = frame;
    SetObjSmooth(flat, false);
    DrawObject(photo, flat);
    for (const QPoint& tile : {QPoint(0, 0), QPoint(40, 30), QPoint(240, 150)}) {
        // Tiles start at multiples of (40, 30) from the top-left: in each, (5, 5) lies in the red
        // box, (25, 15) in the blue one, which covers picture x 20 to 39 and y 10 to 29, and (5,
        // 25) in neither, so the white photo shows.
        EXPECT_EQ(photo.pixel(tile + QPoint(5, 5)) & kRgbMask, 0xFF0000u) << tile.x();
        EXPECT_EQ(photo.pixel(tile + QPoint(25, 15)) & kRgbMask, 0x0000FFu) << tile.x();
        EXPECT_EQ(photo.pixel(tile + QPoint(5, 25)) & kRgbMask, 0xFFFFFFu) << tile.x();
    }
}

TEST(ObjectsIntoPictures, needASelection) {
    VectorView view;
    view.AddObject(SolidBox(10, 10, 29, 29, 0x0000FF));
    // Without a selection, none of the three makes a picture or object, and the view keeps its one
    // box.
    EXPECT_TRUE(PictureOfSelectedObjects(view).isNull());
    EXPECT_EQ(CreateImageFromSelectedObjects(view), -1);
    EXPECT_EQ(TileSelectedObjects(view, PlacementOptions()), -1);
    EXPECT_EQ(view.Count(), 1);
}

} // namespace
