// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of object drawing: fill styles, anti-aliasing, emboss, shadows, text,
// transparency and hit testing; golden images (with a tolerance) for each family.
#include "WatermarkTestSupport.h"
#include "common/Errors.h"
#include "watermark/FillPainter.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/PictureSource.h"
#include "watermark/Textures.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tess;

namespace {

QString GoldenPath(const char* name) {
    return QStringLiteral(TESSARINE_SOURCE_DIR "/tests/watermark/golden/") +
           QString::fromLatin1(name) + QStringLiteral(".png");
}

// Compares with the golden image; TESSARINE_UPDATE_GOLDEN=1 writes it instead (review the
// picture before committing it).
void ExpectMatchesGolden(const QImage& actual, const char* name) {
    const QString path = GoldenPath(name);
    if (qEnvironmentVariableIntValue("TESSARINE_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(actual.save(path));
        return;
    }
    QImage golden(path);
    ASSERT_FALSE(golden.isNull()) << "missing golden image " << path.toStdString();
    golden = golden.convertToFormat(QImage::Format_ARGB32);
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(golden.size(), a.size());
    double sum = 0;
    qint64 bad = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = golden.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            sum += d;
            bad += d > 40;
        }
    const double pixels = static_cast<double>(a.width()) * a.height();
    EXPECT_LT(sum / pixels, 1.5) << name;
    EXPECT_LT(bad / pixels, 0.005) << name;
    if (::testing::Test::HasFailure())
        a.save(QDir::tempPath() + QStringLiteral("/") + QString::fromLatin1(name) +
               QStringLiteral("-actual.png"));
}

QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

TEST(FillStyles, drawTheirFamiliesAsTheyShould) {
    const WinColor red = 0x0000FF, blue = 0xFF0000;
    auto at = [](const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
    const QImage solid = FillImage(1, red, blue, QSize(20, 10));
    EXPECT_EQ(at(solid, 19, 9), 0xFF0000u);
    EXPECT_EQ(qAlpha(FillImage(0, red, blue, QSize(4, 4)).pixel(1, 1)), 0);
    const QImage checks = FillImage(3, red, blue, QSize(8, 8)); // squares of 2
    EXPECT_EQ(at(checks, 0, 0), 0xFF0000u);
    EXPECT_EQ(at(checks, 2, 0), 0x0000FFu);
    EXPECT_EQ(at(checks, 2, 2), 0xFF0000u);
    const QImage checks2 = FillImage(3, red, blue, QSize(8, 8), 2); // doubled at scale 2
    EXPECT_EQ(at(checks2, 3, 0), 0xFF0000u);
    const QImage h = FillImage(6, red, blue, QSize(100, 4));
    EXPECT_EQ(at(h, 0, 1), 0xFF0000u);
    EXPECT_EQ(at(h, 99, 1), 0x0000FFu);
    const QImage v = FillImage(9, red, blue, QSize(4, 101)); // mirrored: begin at both ends
    EXPECT_EQ(at(v, 1, 0), 0xFF0000u);
    EXPECT_EQ(at(v, 1, 100), 0xFF0000u);
    EXPECT_EQ(at(v, 1, 50), 0x0000FFu);
    // Equal colours: the end becomes the complement.
    const QImage same = FillImage(6, 0x204060, 0x204060, QSize(50, 2));
    EXPECT_EQ(at(same, 49, 0), 0x9FBFDFu);
    // Textures tile from the corner with a 64-pixel period.
    const QImage tex = FillImage(16, red, blue, QSize(130, 70));
    EXPECT_EQ(tex.pixel(3, 5), tex.pixel(67, 5));
    EXPECT_EQ(tex.pixel(3, 5), BuiltInTexture(0).pixel(3, 5));
    for (int n = 0; n < kTextureCount; ++n) {
        const QImage& t = BuiltInTexture(n);
        ASSERT_EQ(t.size(), QSize(64, 64));
        // Tileable: the wrap-around edge differs no more than neighbouring pixels inside.
        double edge = 0, inner = 0;
        for (int y = 0; y < 64; ++y) {
            edge += std::abs(qGray(t.pixel(63, y)) - qGray(t.pixel(0, y)));
            inner += std::abs(qGray(t.pixel(31, y)) - qGray(t.pixel(32, y)));
        }
        EXPECT_LT(edge, inner * 3 + 64 * 8) << "texture " << n;
    }
    // The sheet of all 30 styles, 5 columns by 6 rows, as the fill palette lays them out.
    QImage sheet = White(5 * 40, 6 * 40);
    QPainter p(&sheet);
    for (int style = 0; style < kFillStyleCount; ++style)
        p.drawImage((style % 5) * 40 + 2, (style / 5) * 40 + 2,
                    FillImage(style, 0x3080C0, 0x20E0FF, QSize(36, 36)));
    p.end();
    ExpectMatchesGolden(sheet, "fill-styles");
}

TEST(Drawing, supersamplesEdgesUnlessSmoothingIsOff) {
    auto intermediate = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int g = qGray(img.pixel(x, y));
                n += g > 20 && g < 235;
            }
        return n;
    };
    VectorObject ellipse = test::Box(10, 10, 89, 69);
    ellipse.kind = ObjectKind::Ellipse;
    ellipse.brushColor = 0;
    ellipse.penColor = kNoColor;
    QImage smooth = White(100, 80);
    DrawObject(smooth, ellipse);
    SetObjSmooth(ellipse, false);
    QImage sharp = White(100, 80);
    DrawObject(sharp, ellipse);
    EXPECT_GT(intermediate(smooth), 40);
    EXPECT_LT(intermediate(sharp), 5);
    EXPECT_EQ(DrawingScale(ellipse), 1);
    QImage both = White(200, 80);
    QPainter p(&both);
    p.drawImage(0, 0, smooth);
    p.drawImage(100, 0, sharp);
    p.end();
    ExpectMatchesGolden(both, "edges");
}

TEST(Drawing, blendsEmbossAtHalfTheTransparency) {
    VectorObject box = test::Box(10, 10, 49, 49);
    box.penColor = kNoColor;
    SetObjEmboss(box, 1);
    box.transparency = 255;
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(qRgb(100, 100, 100));
    DrawObject(img, box);
    // A white bevel pixel over gray 100 at weight 127: (128 × 100 + 127 × 255) / 255 ≈ 177.
    const int topEdge = qRed(img.pixel(30, 10));
    const int bottomEdge = qRed(img.pixel(30, 49));
    EXPECT_NEAR(topEdge, 177, 2);
    EXPECT_NEAR(bottomEdge, (128 * 100) / 255, 2);
    EXPECT_EQ(qRed(img.pixel(30, 30)), 100); // the inside stays the photo
    QImage engraved(60, 60, QImage::Format_RGB32);
    engraved.fill(qRgb(100, 100, 100));
    SetObjEmboss(box, -1);
    DrawObject(engraved, box);
    EXPECT_LT(qRed(engraved.pixel(30, 10)), 100);
    QImage sheet = White(120, 60);
    QPainter p(&sheet);
    p.drawImage(0, 0, img);
    p.drawImage(60, 0, engraved);
    p.end();
    ExpectMatchesGolden(sheet, "emboss");
}

TEST(Drawing, castsTheShadowTowardsItsOffset) {
    VectorObject box = test::Box(20, 20, 59, 59);
    box.brushColor = 0xFFFFFF;
    box.penColor = kNoColor;
    box.shadow = {true, 3.0, 8, 8};
    QImage img = White(100, 100);
    DrawObject(img, box);
    EXPECT_LT(qGray(img.pixel(64, 64)), 200); // shadow below right
    EXPECT_GT(qGray(img.pixel(15, 15)), 250); // nothing above left
    SetObjShadow3D(box, true);
    QImage raised(100, 100, QImage::Format_RGB32);
    raised.fill(qRgb(128, 128, 128));
    DrawObject(raised, box);
    EXPECT_GT(qGray(raised.pixel(15, 15)), 140); // the light counter-shadow
    QImage sheet = White(200, 100);
    QPainter p(&sheet);
    p.drawImage(0, 0, img);
    p.drawImage(100, 0, raised);
    p.end();
    ExpectMatchesGolden(sheet, "shadow");
}

TEST(Drawing, mergesTheShadowWithTheObjectOnceAtItsOpacity) {
    // A half-transparent white box with the default shadow over grey 128: inside the box the
    // photo shows through the box, not through its shadow: 128 + (255 - 128) / 2.
    VectorObject box = test::Box(20, 20, 59, 59);
    box.brushColor = 0xFFFFFF;
    box.penColor = kNoColor;
    box.shadow = {true, 3.0, 2, 2};
    box.transparency = 128;
    SetObjSmooth(box, false);
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 128));
    DrawObject(img, box);
    const int inside = qGray(img.pixel(40, 40));
    EXPECT_NEAR(inside, 128 + (255 - 128) * 128 / 255, 2);
    // The shadow below right, out of the box, is the black blended at the same opacity.
    EXPECT_LT(qGray(img.pixel(61, 61)), 128);
    EXPECT_EQ(qGray(img.pixel(10, 10)), 128);
}

int FirstInkColumn(const QImage& img) {
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128)
                return x;
    return -1;
}

TEST(Drawing, alignsAndTurnsText) {
    QImage sheet = White(420, 300);
    int firstInk[3] = {};
    const TextAlign aligns[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    for (int i = 0; i < 3; ++i) {
        VectorObject t = test::TextObject(QStringLiteral("Wide line\nab"), 24);
        t.rect = {10, 10 + i * 60, 209, 59 + i * 60};
        t.alignment = aligns[i];
        QImage one = White(420, 300);
        DrawObject(one, t);
        DrawObject(sheet, t);
        // The short second line starts further right with each alignment.
        firstInk[i] = FirstInkColumn(one.copy(0, 45 + i * 60, 420, 14));
    }
    EXPECT_LT(firstInk[0], firstInk[1]);
    EXPECT_LT(firstInk[1], firstInk[2]);
    VectorObject turned = test::TextObject(QStringLiteral("Turned"), 24);
    turned.font.escapement = 900;
    turned.rect = {300, 20, 399, 279};
    DrawObject(sheet, turned);
    // Turned by 90 degrees the ink is taller than wide.
    int minX = 420, maxX = 0, minY = 300, maxY = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 260; x < 420; ++x)
            if (qGray(sheet.pixel(x, y)) < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_GT(maxY - minY, 2 * (maxX - minX));
    // Gradient letters without outline: left darker red, right blue.
    VectorObject grad = test::TextObject(QStringLiteral("MMMMMM"), 40);
    grad.rect = {0, 200, 250, 259};
    grad.brushColor = 0x0000FF;
    SetObjFillStyle(grad, 6);
    SetObjEndColor(grad, 0xFF0000);
    DrawObject(sheet, grad);
    ExpectMatchesGolden(sheet, "text");
}

// Only the part of an object over the photo is drawn, and it is drawn as that part of the
// whole object: the same box on a larger photo, cut to the smaller one, gives the same pixels.
TEST(Drawing, drawsOnlyThePartOfAnObjectOverThePhoto) {
    for (int style : {1, 3, 6, 8, 15, 16}) {
        SCOPED_TRACE(style);
        VectorObject box = test::Box(-50, -20, 149, 79);
        box.brushColor = 0x2040C0;
        SetObjFillStyle(box, style);
        SetObjEndColor(box, 0xF0E020);
        QImage cut = White(100, 60);
        DrawObject(cut, box);
        box.rect = {0, 0, 199, 99};
        QImage whole = White(200, 100);
        DrawObject(whole, box);
        whole = whole.copy(50, 20, 100, 60);
        int worst = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                const QRgb p = cut.pixel(x, y), q = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)),
                                  std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        EXPECT_LE(worst, 2);
    }
    // A box far wider than any image can be: its part over the photo is filled, nothing more
    // is made of it.
    VectorObject wide = test::Box(-35'000'000, 10, 35'000'000, 14);
    wide.brushColor = 0x0000FF;
    wide.penColor = kNoColor;
    QImage img = White(100, 30);
    DrawObject(img, wide);
    EXPECT_EQ(img.pixel(50, 12), qRgb(0xFF, 0, 0));
    EXPECT_EQ(img.pixel(50, 5), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(Drawing, appliesTransparencyAndSkipsInvisibleObjects) {
    VectorObject box = test::Box(0, 0, 9, 9);
    box.brushColor = 0;
    box.penColor = kNoColor;
    SetObjSmooth(box, false);
    box.transparency = 0;
    QImage img = White(10, 10);
    DrawObject(img, box);
    EXPECT_EQ(qGray(img.pixel(5, 5)), 255);
    box.transparency = 128;
    DrawObject(img, box);
    EXPECT_NEAR(qGray(img.pixel(5, 5)), 127, 2);
    box.transparency = 255;
    box.styleFlags = sfSelectable;
    DrawObject(img, box);
    EXPECT_NEAR(qGray(img.pixel(5, 5)), 127, 2);
}

TEST(Drawing, stretchesPicturesWithTheirAlpha) {
    VectorObject bmp = test::Box(0, 0, 19, 9);
    bmp.kind = ObjectKind::Bitmap;
    bmp.picture = std::make_shared<Picture>();
    bmp.picture->image = QImage(2, 1, QImage::Format_ARGB32);
    bmp.picture->image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    bmp.picture->image.setPixel(1, 0, qRgba(0, 0, 255, 0));
    bmp.picture->alphaUsed = true;
    SetObjSmooth(bmp, false);
    QImage img = White(20, 10);
    DrawObject(img, bmp);
    EXPECT_EQ(img.pixel(2, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(18, 5) & 0xFFFFFF, 0xFFFFFFu); // transparent half shows the photo
}

// Photo after photo of a batch: what DrawnObjects lays is what drawing afresh gives, with
// objects reused while they stay the same and drawn again when they change or the size does.
TEST(DrawnObjects, drawsWhatDrawingAfreshDrawsPhotoAfterPhoto) {
    VectorView view;
    VectorObject fixed = test::TextObject(QStringLiteral("(c) Studio"), 28);
    fixed.rect = {10, 10, 209, 59};
    fixed.shadow = {true, 3.0, 3, 3};
    view.AddObject(fixed);
    VectorObject logo = test::Box(150, 80, 229, 129);
    logo.kind = ObjectKind::Bitmap;
    logo.picture = std::make_shared<Picture>();
    logo.picture->image = QImage(40, 25, QImage::Format_ARGB32);
    logo.picture->image.fill(qRgba(200, 30, 30, 120));
    logo.picture->alphaUsed = true;
    logo.transparency = 200;
    view.AddObject(logo);
    VectorObject changing = test::TextObject(QString(), 22);
    changing.rect = {10, 140, 239, 179};
    view.AddObject(changing);

    const struct {
        QSize size;
        QRgb ground;
        const char* text;
    } photos[] = {
        {{300, 200}, qRgb(40, 90, 160), "IMG_0001"},
        {{300, 200}, qRgb(230, 220, 90), "IMG_0002"},  // same size: only the text is new
        {{300, 200}, qRgb(10, 10, 10), "IMG_0002"},    // all reused over another photo
        {{250, 200}, qRgb(120, 200, 120), "IMG_0002"}, // another size: all drawn again
        {{300, 200}, qRgb(40, 90, 160), "IMG_0001"},
    };
    DrawnObjects drawn;
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.text);
        view.At(2).SetText(QString::fromLatin1(photo.text));
        QImage fresh(photo.size, QImage::Format_RGB32);
        fresh.fill(photo.ground);
        QImage reused = fresh;
        DrawObjects(fresh, view);
        drawn.Draw(reused, view);
        EXPECT_EQ(reused, fresh);
    }
}

TEST(HitTesting, followsFillsAndFrames) {
    VectorObject box = test::Box(0, 0, 99, 99);
    EXPECT_TRUE(HitTest(box, QPointF(50, 50)));
    SetObjFillStyle(box, 0);
    EXPECT_FALSE(HitTest(box, QPointF(50, 50)));
    EXPECT_TRUE(HitTest(box, QPointF(0.5, 50)));
    VectorObject frame = test::Box(0, 0, 99, 99);
    SetObjId(frame, idFrame);
    EXPECT_FALSE(HitTest(frame, QPointF(50, 50)));
    EXPECT_TRUE(HitTest(frame, QPointF(99, 40)));
    VectorObject text = test::TextObject(QStringLiteral("x"));
    EXPECT_TRUE(HitTest(text, QPointF(text.rect.left + 1, text.rect.top + 1)));
    VectorView view;
    view.AddObject(box);
    view.AddObject(text);
    EXPECT_EQ(HitTestAll(view, QPointF(text.rect.left + 1, text.rect.top + 1)), 1);
    EXPECT_EQ(HitTestAll(view, QPointF(50, 50)), -1);
}

} // namespace

namespace {

TEST(PictureObjects, keepTheirSvgSourceAndRefuseWindowsMetafiles) {
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("logo.svg"));
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
            "<rect x='0' y='0' width='20' height='20' fill='#ff0000'/></svg>");
    f.close();
    VectorObject o = NewImageObject(svg, QSize(200, 100));
    EXPECT_EQ(o.rect, (Rect{80, 40, 119, 59}));
    EXPECT_EQ(GetObjId(o), idImage);
    EXPECT_TRUE(IsSvg(GetObjMeta(o)));
    // Drawn at ten times its size it stays sharp: the edge of the red half is exact.
    o.rect = {0, 0, 399, 199};
    SetObjSmooth(o, false);
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    DrawObject(img, o);
    EXPECT_EQ(img.pixel(198, 100) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(202, 100) & 0xFFFFFF, 0xFFFFFFu);
    const QString emf = dir.filePath(QStringLiteral("old.EMF"));
    QFile(emf).open(QIODevice::WriteOnly);
    EXPECT_THROW(NewImageObject(emf, QSize(100, 100)), ImageError);
}

} // namespace
