// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the watermark file format: round trips, older versions, damaged files.
#include "watermark/WmkFormat.h"
#include "WatermarkTestSupport.h"
#include "imaging/ImageWriter.h"
#include "support/TestSupport.h"
#include "watermark/ClipboardRecord.h"
#include "watermark/SmartText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace tess;

namespace {

// Pixel colours follow x and y, so every picture can be told apart. With alpha, the alpha grows
// with x + y, from 0 at (0, 0) to 80 at (5, 3) in a 6 by 4 picture; without it, every pixel is
// opaque and the format has no alpha channel.
PicturePtr MakePicture(int w, int h, bool alpha) {
    auto p = std::make_shared<Picture>();
    p->image = QImage(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->image.setPixel(x, y, qRgba(x * 20, y * 30, 90, alpha ? (x + y) * 10 : 255));
    p->alphaUsed = alpha;
    return p;
}

// One object of every kind with every property set away from its default.
std::vector<VectorObject> EveryKind() {
    // The tests rely on this order: 0 line, 1 box, 2 ellipse, 3 text, 4 polyline, 5 and 6 bitmaps
    // sharing one picture, and 7 a bitmap with its own.
    std::vector<VectorObject> v;
    VectorObject line;
    line.kind = ObjectKind::Line;
    line.rect = {1, 2, 300, 40};
    line.penColor = 0x112233;
    line.penWidth = 7;
    line.lineStartStyle = 1;
    line.lineEndStyle = 2;
    line.lineEndWidth = 9;
    line.lineEndHeight = 11;
    v.push_back(line);

    VectorObject box = test::Box(10, 20, 110, 70);
    box.shadow = {true, 4.5, -3, 6};
    box.penStyle = kPenClear;
    box.brushColor = 0x00FF00;
    box.transparency = 128;
    box.styleFlags = sfSelectable | sfVisible;
    box.viewValue1 = 77;
    box.viewValue2 = 5;
    SetObjFillStyle(box, 7);
    SetObjEndColor(box, 0x0000FF);
    SetObjAutoPosition(box, 9);
    SetObjSmooth(box, false);
    SetObjGroups(box, QStringLiteral("000003"));
    v.push_back(box);

    VectorObject ellipse = test::Box(0, 0, 50, 60);
    ellipse.kind = ObjectKind::Ellipse;
    SetObjEmboss(ellipse, -1);
    SetObjShadow3D(ellipse, true);
    v.push_back(ellipse);

    VectorObject text = test::TextObject(QStringLiteral("Zoë\nline two {SYMB169:}"), 44);
    text.alignment = TextAlign::Center;
    text.autoSize = true;
    text.font.weight = 700;
    text.font.italic = 1;
    text.font.escapement = 450;
    // These bytes must survive a round trip unchanged.
    text.textRecords = QByteArray(32, '\x05');
    text.textRecordsTail = 12;
    SetObjId(text, idDateTime);
    SetObjTemplate(text, QStringLiteral("yyyy\r\nmm"));
    v.push_back(text);

    VectorObject poly = test::Box(5, 5, 105, 85);
    poly.kind = ObjectKind::Polyline;
    poly.points = {{0, 0}, {100, 0}, {50, 80}};
    poly.pointsRect = {0, 0, 100, 80};
    poly.closed = false;
    v.push_back(poly);

    // One picture serves both bitmaps, whose left edges, 200 and 201, keep the two objects
    // distinct.
    const PicturePtr shared = MakePicture(6, 4, true);
    for (int i = 0; i < 2; ++i) {
        VectorObject bmp = test::Box(200 + i, 10, 260, 50);
        bmp.kind = ObjectKind::Bitmap;
        bmp.picture = shared;
        bmp.bitmapViewValue = 3;
        SetObjId(bmp, idImage);
        v.push_back(bmp);
    }
    VectorObject own = test::Box(0, 0, 9, 9);
    own.kind = ObjectKind::Bitmap;
    // Opaque and used only here, so the file holds a second picture.
    own.picture = MakePicture(3, 3, false);
    v.push_back(own);
    return v;
}

// Compares pictures by pixels only, so it holds whether or not the reader shares them. The size
// and picture-presence checks are ASSERTs, so nothing past them is indexed out of range or
// dereferenced when null.
void ExpectSameObjects(const std::vector<VectorObject>& a, const std::vector<VectorObject>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        const VectorObject &x = a[i], &y = b[i];
        EXPECT_EQ(x.rect, y.rect);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.shadow, y.shadow);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.penColor, y.penColor);
        EXPECT_EQ(x.penStyle, y.penStyle);
        EXPECT_EQ(x.penWidth, y.penWidth);
        EXPECT_EQ(x.brushColor, y.brushColor);
        EXPECT_EQ(x.styleFlags, y.styleFlags);
        EXPECT_EQ(x.transparency, y.transparency);
        EXPECT_EQ(x.viewValue1, y.viewValue1);
        EXPECT_EQ(x.viewValue2, y.viewValue2);
        EXPECT_EQ(x.text, y.text);
        EXPECT_TRUE(x.font == y.font);
        EXPECT_EQ(x.alignment, y.alignment);
        EXPECT_EQ(x.autoSize, y.autoSize);
        EXPECT_EQ(x.textRecords, y.textRecords);
        EXPECT_EQ(x.points, y.points);
        EXPECT_EQ(x.closed, y.closed);
        EXPECT_EQ(x.lineEndWidth, y.lineEndWidth);
        ASSERT_EQ(!x.picture, !y.picture);
        if (x.picture) {
            EXPECT_EQ(x.picture->image, y.picture->image);
        }
    }
}

// The written stream starts with the expected four-byte tag and, at offset 4, its own length as a
// little-endian 32-bit integer. Reading it and writing again must give the same bytes, so nothing
// the writer emits is lost on reading.
TEST(AWatermarkFile, roundTripsEveryKindAndKeepsPicturesShared) {
    WatermarkDocument doc;
    doc.scale = 1.25;
    doc.objects = EveryKind();
    const QByteArray bytes = WriteWmk(doc);
    EXPECT_TRUE(bytes.startsWith("IEVB"));
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 4), bytes.size());
    const WatermarkDocument back = ReadWmk(bytes);
    EXPECT_EQ(back.scale, 1.25);
    ExpectSameObjects(doc.objects, back.objects);
    // Objects 5 and 6 must still share one picture, while object 7 keeps its own.
    EXPECT_EQ(back.objects[5].picture.get(), back.objects[6].picture.get());
    EXPECT_NE(back.objects[5].picture.get(), back.objects[7].picture.get());
    EXPECT_TRUE(back.objects[5].picture->alphaUsed);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(WriteWmk(back), bytes);
}

// Erasing indices 5 and 6 leaves six objects, the last being the 3 by 3 bitmap. The shared picture
// is then used by no object and must not be written.
TEST(AWatermarkFile, dropsPicturesNoObjectUses) {
    WatermarkDocument doc;
    doc.objects = EveryKind();
    doc.objects.erase(doc.objects.begin() + 5, doc.objects.begin() + 7); // the shared pair
    const WatermarkDocument back = ReadWmk(WriteWmk(doc));
    ASSERT_EQ(back.objects.size(), 6u);
    EXPECT_EQ(back.objects[5].picture->image.size(), QSize(3, 3));
    // Offset 16 follows the four-byte tag, the 32-bit length and the 8-byte scale; the hand-built
    // files below put the picture count there.
    EXPECT_EQ(qFromLittleEndian<qint32>(WriteWmk(doc).constData() + 16), 1); // one slot
}

// Little-endian bytes for hand-built streams.
struct Bytes {
    QByteArray b;
    // Only the low eight bits of v are kept.
    Bytes& u8(int v) {
        b.append(static_cast<char>(v));
        return *this;
    }
    Bytes& i32(qint32 v) {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
        return *this;
    }
    // The double's bytes are copied as they lie in memory, with no byte swapping.
    Bytes& f64(double v) {
        char x[8];
        std::memcpy(x, &v, 8);
        b.append(x, 8);
        return *this;
    }
    // Appended as is, with no length; callers write a length with i32 first where the format has
    // one.
    Bytes& raw(const QByteArray& r) {
        b.append(r);
        return *this;
    }
};

// compressBound gives a buffer large enough for any input. compress sets size to the bytes it
// used, and the array is cut to that length, leaving a zlib stream with its header.
QByteArray Zlib(const QByteArray& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()));
    out.resize(static_cast<qsizetype>(size));
    return out;
}

QByteArray Png(const QImage& img) {
    return test::EncodeImage(img, "PNG");
}

// A version "9" file built byte by byte: no handles, no shadow or transparency fields, an
// alpha plane after the picture, a text with an "auto" attribute, a polygon without closed
// flag.
QByteArray Version9File() {
    QImage rgb(2, 2, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    Bytes objects;
    objects.i32(3);
    // text: rect, kind 6, name, view value, pen, brushes, flags
    const QByteArray name("auto=4|yyyy-mm\r\n");
    objects.i32(10).i32(20).i32(210).i32(60).u8(6);
    // A string is a 32-bit length followed by its bytes with no terminator, as with "Hello" below.
    objects.i32(static_cast<qint32>(name.size())).raw(name);
    objects.i32(0).i32(0x0000FF).u8(0).i32(1).i32(0xFFFFFF).u8(0).u8(15);
    objects.u8(2).u8(1); // centre, auto size
    objects.i32(5).raw("Hello");
    objects.u8(0); // no font
    // bitmap in slot 0 (no trailing byte before "B")
    objects.i32(0).i32(0).i32(19).i32(19).u8(5).i32(0).i32(0).i32(0).u8(0).i32(1).i32(0).u8(0);
    // Flags byte 15, then picture slot number 0.
    objects.u8(15).i32(0);
    // polygon with three points and no closed flag
    objects.i32(0).i32(0).i32(100).i32(80).u8(8).i32(0).i32(0).i32(0).u8(0).i32(1).i32(0).u8(0);
    // A point count of 3, then the pairs (0, 0), (100, 0) and (50, 80).
    objects.u8(15).i32(3).i32(0).i32(0).i32(100).i32(0).i32(50).i32(80);
    // A rectangle from 0, 0 to 100, 80 that bounds the points ends the object.
    objects.i32(0).i32(0).i32(100).i32(80);
    const QByteArray alpha("\x40\x50\x60\x70", 4); // rows from the last to the first
    Bytes file;
    // The header: the tag, a zero length field, the scale as a double and a count of one picture.
    file.raw("IEV9").i32(0).f64(1.0).i32(1);
    // As in the other hand-built files, each picture follows a 32-bit 1.
    file.i32(1).raw(Png(rgb));
    const QByteArray packedAlpha = Zlib(alpha);
    // The packed alpha plane carries its length in front of it. The objects block, packed last,
    // has no length and runs to the end.
    file.i32(static_cast<qint32>(packedAlpha.size())).raw(packedAlpha);
    file.raw(Zlib(objects.b));
    return file.b;
}

// Fields that version 9 lacks get fixed defaults: no shadow, radius 3.0, offset 2 and full
// opacity. A polygon with no closed flag reads as closed.
TEST(AnOlderWatermarkFile, loadsWithTheDefaultsOfItsVersion) {
    WatermarkDocument doc = ReadWmk(Version9File());
    ASSERT_EQ(doc.objects.size(), 3u);
    const VectorObject& text = doc.objects[0];
    EXPECT_EQ(text.kind, ObjectKind::Text);
    EXPECT_FALSE(text.shadow.enabled);
    EXPECT_EQ(text.shadow.radius, 3.0);
    EXPECT_EQ(text.shadow.offsetX, 2);
    EXPECT_EQ(text.transparency, 255);
    EXPECT_EQ(text.alignment, TextAlign::Center);
    EXPECT_TRUE(text.autoSize);
    EXPECT_EQ(text.Text(), QStringLiteral("Hello"));
    const VectorObject& bmp = doc.objects[1];
    ASSERT_TRUE(bmp.picture);
    EXPECT_TRUE(bmp.picture->alphaUsed);
    // Rows run bottom up: bytes 0x40 and 0x50 fill row 1, and 0x60 and 0x70 fill row 0, so (0, 1)
    // gets 0x40 and (1, 0) gets 0x70.
    EXPECT_EQ(qAlpha(bmp.picture->image.pixel(0, 1)), 0x40);
    EXPECT_EQ(qAlpha(bmp.picture->image.pixel(1, 0)), 0x70);
    EXPECT_EQ(doc.objects[2].points.size(), 3u);
    EXPECT_TRUE(doc.objects[2].closed);

    // The older "auto" form becomes a date-taken object with that format as template.
    VectorView view;
    for (auto& o : doc.objects)
        view.AddObject(o);
    // The conversion happens here, after reading, not in ReadWmk. The template is the part after
    // the bar, without the line break.
    RebuildAfterLoad(view, SmartTextContext(), PlacementOptions());
    EXPECT_EQ(GetObjId(view.At(0)), idDateTime);
    EXPECT_EQ(GetObjTemplate(view.At(0)), QStringLiteral("yyyy-mm"));
}

// Version 1 stores the scale as a 32-bit integer, here 2, and accepts a picture in BMP rather than
// only PNG.
TEST(AnOlderWatermarkFile, ofVersionOneReadsAnIntegerScaleAndAnyPictureFormat) {
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(Qt::blue);
    const QByteArray bmp = test::EncodeImage(rgb, "BMP");
    Bytes objects;
    objects.i32(1);
    objects.i32(0).i32(0).i32(2).i32(1).u8(5).i32(0).i32(0).i32(0).u8(0).i32(1).i32(0).u8(0);
    objects.u8(15).i32(0);
    Bytes file;
    file.raw("IEV1").i32(0).i32(2).i32(1).i32(1).raw(bmp).raw(Zlib(objects.b));
    const WatermarkDocument doc = ReadWmk(file.b);
    EXPECT_EQ(doc.scale, 2.0);
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0].picture->image.size(), QSize(3, 2));
}

// A picture encoded by our own writers (Qt writes no GIF), by the extension's format.
QByteArray Encoded(const QImage& image, const char* extension) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.") + QString::fromLatin1(extension));
    WriteImageFile(path, image, ImageParams(), WriteSettings());
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AnOlderWatermarkFile, ofVersionTwoTakesPicturesInEveryFormatWeRead) {
    // Two image objects sharing nothing: each picture's stream must be measured to find the
    // next one, whatever its format.
    QImage blue(5, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QImage green(3, 6, QImage::Format_RGB32);
    green.fill(Qt::green);
    // The pictures are 5 by 4 and 3 by 6, so each object can be checked against the right one.
    for (const char* format : {"png", "bmp", "jpg", "gif", "tif"}) {
        SCOPED_TRACE(format);
        Bytes objects;
        objects.i32(2);
        for (int slot = 0; slot < 2; ++slot) {
            // The same bitmap layout as in the version 9 file, with slot number 0 or 1 last.
            objects.i32(0).i32(0).i32(4).i32(3).u8(5).i32(0).i32(0).i32(0).u8(0).i32(1).i32(0);
            objects.u8(0).u8(15).i32(slot);
        }
        Bytes file;
        file.raw("IEV2").i32(0).f64(1.0).i32(2);
        file.i32(1).raw(Encoded(blue, format));
        file.i32(1).raw(Encoded(green, format));
        file.raw(Zlib(objects.b));
        WatermarkDocument doc;
        ASSERT_NO_THROW(doc = ReadWmk(file.b));
        ASSERT_EQ(doc.objects.size(), 2u);
        ASSERT_TRUE(doc.objects[0].picture && doc.objects[1].picture);
        EXPECT_EQ(doc.objects[0].picture->image.size(), QSize(5, 4));
        EXPECT_EQ(doc.objects[1].picture->image.size(), QSize(3, 6));
        // A threshold of 200, rather than exact values, allows for JPEG's lossy coding.
        EXPECT_GT(qBlue(doc.objects[0].picture->image.pixel(2, 2)), 200);
        EXPECT_GT(qGreen(doc.objects[1].picture->image.pixel(1, 3)), 200);
    }
    // From version "3" on, pictures are PNG streams only.
    Bytes later;
    later.raw("IEV3").i32(0).f64(1.0).i32(1).i32(1).raw(Encoded(blue, "gif"));
    // An objects block holding only a count of zero.
    later.raw(Zlib(QByteArray(4, '\0')));
    EXPECT_THROW(ReadWmk(later.b), WmkError);
}

// Every failure must be a WmkError, not another exception. The cuts step by a 97th of the file, at
// least 1, so about 97 lengths from 0 upward are tried whatever the file's size.
TEST(ADamagedWatermarkFile, loadsNothingAndSaysWhy) {
    WatermarkDocument doc;
    doc.objects = EveryKind();
    const QByteArray good = WriteWmk(doc);
    EXPECT_THROW(ReadWmk(QByteArray("not a watermark")), WmkError);
    EXPECT_THROW(ReadWmk(QByteArray("IEVC\0\0\0\0", 8)), WmkError);
    // Every cut of a good file fails cleanly.
    for (qsizetype len = 0; len < good.size(); len += std::max<qsizetype>(1, good.size() / 97))
        EXPECT_THROW(ReadWmk(good.left(len)), WmkError) << len;
    // Hostile counts.
    Bytes many;
    // A picture count of 0x7fffffff with nothing after it must fail.
    many.raw("IEVB").i32(0).f64(1).i32(0x7fffffff);
    EXPECT_THROW(ReadWmk(many.b), WmkError);
    Bytes objects;
    // Two billion objects claimed inside a valid zlib block of four bytes.
    objects.i32(2000000000);
    Bytes file;
    file.raw("IEVB").i32(0).f64(1).i32(0).raw(Zlib(objects.b));
    EXPECT_THROW(ReadWmk(file.b), WmkError);
    // A zlib block that unpacks far beyond the limit.
    Bytes bomb;
    // 300 MiB of zeros packs into a small block, so its size shows only on unpacking.
    bomb.raw("IEVB").i32(0).f64(1).i32(0).raw(Zlib(QByteArray(300 * 1024 * 1024, '\0')));
    EXPECT_THROW(ReadWmk(bomb.b), WmkError);
    // Objects whose numbers would overflow when drawn.
    for (auto spoil : std::initializer_list<std::function<void(VectorObject&)>>{
             [](VectorObject& o) { o.rect.right = 2'000'000'000; },
             [](VectorObject& o) { o.penWidth = 1'000'000; },
             [](VectorObject& o) { o.font.height = -2'000'000'000; },
             [](VectorObject& o) { o.shadow.offsetX = 1 << 30; }}) {
        // Each change is applied to every object. The file is written as usual, and reading it
        // must fail with exactly this message.
        WatermarkDocument far;
        far.objects = EveryKind();
        for (VectorObject& o : far.objects)
            spoil(o);
        try {
            ReadWmk(WriteWmk(far));
            ADD_FAILURE() << "an object far outside any photo was read";
        } catch (const WmkError& e) {
            EXPECT_STREQ(e.what(), "Damaged watermark file: an object lies far outside any photo");
        }
    }
    // A shadow radius whose blur would take gigabytes gets the default.
    WatermarkDocument wide;
    wide.objects = EveryKind();
    // Object 0 is the line; its radius must be replaced by 3.0 without failing the read.
    wide.objects[0].shadow.radius = 150;
    EXPECT_EQ(ReadWmk(WriteWmk(wide)).objects[0].shadow.radius, 3.0);
}

// TESSARINE_UPDATE_CORPUS=1 writes the seed files of the fuzz target's corpus.
TEST(AWatermarkFile, seedsTheFuzzCorpus) {
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or is not a number, so the
    // test skips by default.
    if (qEnvironmentVariableIntValue("TESSARINE_UPDATE_CORPUS") != 1)
        GTEST_SKIP() << "set TESSARINE_UPDATE_CORPUS=1 to write the seeds";
    // The seeds go into the source tree at a path fixed at build time. The folder must already
    // exist, or opening a file fails the test.
    const QString dir = QStringLiteral(TESSARINE_SOURCE_DIR "/fuzz/corpus/wmk/");
    WatermarkDocument doc;
    doc.objects = EveryKind();
    VectorView view;
    // A second EveryKind call fills the view, and all its objects are selected for the clipboard
    // record.
    for (auto& o : EveryKind())
        view.AddObject(o);
    view.SelectAll();
    const std::pair<const char*, QByteArray> seeds[] = {
        {"every-kind.wmk", WriteWmk(doc)},
        {"clipboard-record.bin", CopySelectedObjects(view)},
        {"version-9.wmk", Version9File()},
        {"empty.wmk", WriteWmk(WatermarkDocument())},
    };
    for (const auto& [name, bytes] : seeds) {
        QFile f(dir + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

// Selecting 7 and then 1 puts the bitmap first. The record keeps selection order, unlike
// CopyObjects in the library tests, which keeps view order.
TEST(TheClipboardRecord, carriesObjectsWithTheirPicturesInSelectionOrder) {
    VectorView view;
    for (auto& o : EveryKind())
        view.AddObject(o);
    view.Select(7);
    view.Select(1);
    const std::vector<VectorObject> back = ReadObjectsRecord(CopySelectedObjects(view));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].kind, ObjectKind::Bitmap);
    EXPECT_EQ(back[0].picture->image, view.At(7).picture->image);
    EXPECT_EQ(back[1].name, view.At(1).name);
    // A record cut to 30 bytes must fail with WmkError.
    EXPECT_THROW(ReadObjectsRecord(CopySelectedObjects(view).left(30)), WmkError);
}

TEST(ASnapshot, restoresTheObjectsItWasTakenFrom) {
    VectorView view;
    for (auto& o : EveryKind())
        view.AddObject(o);
    // A snapshot of every object, loaded into a fresh view, must match field by field.
    const QByteArray snap = TakeSnapshot(view);
    VectorView other;
    LoadSnapshot(other, snap);
    ExpectSameObjects(view.Objects(), other.Objects());
}

} // namespace
