// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the photos of phones and cameras (HEIF/HEIC, AVIF, WebP, camera RAW) read, and
// WebP and AVIF written, each checked against independent tools.
#include "common/Errors.h"
#include "imaging/ImageReader.h"
#include "imaging/ImageWriter.h"
#include "imaging/ParamsReader.h"
#include "imaging/codecs/Codecs.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

// Builds "-Tag" arguments from tags. -n makes Rotation a number, so it can be taken with toInt.
QJsonObject ExifTool(const QString& path, const QStringList& tags) {
    QStringList args = {"-j", "-n"};
    for (const QString& t : tags)
        args << u'-' + t;
    args << path;
    const auto r = RunProcess(QStringLiteral("exiftool"), args);
    return QJsonDocument::fromJson(r.out).array().first().toObject();
}

// Recursive list of the HEIF photos, sorted so the cases always run in the same order.
QStringList HeicPhotos() {
    QStringList out;
    QDirIterator it(test::PhotosDir() + QStringLiteral("/heic"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// Every phone photo reads upright as the HEIF transform says (exiftool's size, turned by its
// Rotation), decodes to that size, and a small request is served at a reduced size.
TEST(HeifPhotos, readUprightAtTheSizeExiftoolReports) {
    const QStringList photos = HeicPhotos();
    ASSERT_FALSE(photos.isEmpty());
    for (const QString& path : photos) {
        SCOPED_TRACE(path.toStdString());
        const ImageParams p = ReadImageParams(path);
        ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        EXPECT_EQ(p.fileType, FileType::Heif);
        const QJsonObject x = ExifTool(path, {"ImageWidth", "ImageHeight", "Rotation"});
        // Rotations of 90 and 270 give 90 after % 180, while 0 and 180 give 0; only the first two
        // swap width and height.
        const bool turned = x["Rotation"].toInt() % 180 == 90;
        EXPECT_EQ(p.width, x[turned ? "ImageHeight" : "ImageWidth"].toInt());
        EXPECT_EQ(p.height, x[turned ? "ImageWidth" : "ImageHeight"].toInt());
        const DecodedImage full = ReadImage(path);
        EXPECT_EQ(full.image.size(), QSize(p.width, p.height));
        ReadOptions small;
        small.requestWidth = 160;
        small.requestHeight = 160;
        const DecodedImage reduced = ReadImage(path, small);
        EXPECT_GE(reduced.image.width(), 160);
        EXPECT_LE(reduced.image.width(), p.width);
        // The reduced width must be the full width divided by the reported denominator, rounded
        // up. For example, 4032 wide with denominator 16 gives (4032 + 15) / 16 = 252.
        EXPECT_EQ(reduced.image.width(),
                  (p.width + reduced.scaleDenominator - 1) / reduced.scaleDenominator);
    }
}

// Written WebP and AVIF files decode with the formats' own tools at the size written, carry
// the EXIF data exiftool reads, and read back through our readers close to what was written.
TEST(WebpAndAvif, roundTripThroughIndependentReaders) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.jpg"));
    // Makes a JPEG carrying EXIF Make and DateTimeOriginal, to be handed on through photo.params.
    test::WritePhoto(
        source, 320, 200,
        {{"Exif.Image.Make", "Canon"}, {"Exif.Photo.DateTimeOriginal", "2005:03:10 14:05:09"}});
    ReadOptions keep;
    keep.keepRawMetadata = true;
    const DecodedImage photo = ReadImage(source, keep);
    QImage image = photo.image;
    // The pixels are replaced with one flat colour, so the centre pixel can be compared with a
    // tolerance whatever the compression does.
    image.fill(QColor(200, 60, 40));
    struct Case {
        const char* name;
        const char* decoder;
        QStringList args; // {in} and {out} are replaced
        std::function<void(WriteSettings&)> set;
        // tolerance is the largest difference allowed in each channel of the centre pixel; 0 for
        // lossless WebP.
        int tolerance;
    };
    const Case cases[] = {
        {"lossy.webp",
         "dwebp",
         {"{in}", "-o", "{out}"},
         [](WriteSettings& w) { w.webp.quality = 90; },
         12},
        {"lossless.webp",
         "dwebp",
         {"{in}", "-o", "{out}"},
         [](WriteSettings& w) { w.webp.lossless = true; },
         0},
        {"photo.avif",
         "heif-convert",
         {"{in}", "{out}"},
         [](WriteSettings& w) {
             w.avif.quality = 90;
             w.avif.speed = 9;
         },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GTEST_SKIP returns from the whole test, so a missing dwebp also skips the AVIF case
        // after it.
        if (!test::HaveProgram(QString::fromLatin1(c.decoder)))
            GTEST_SKIP() << c.decoder << " is not installed";
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        WriteSettings w;
        c.set(w);
        WriteImageFile(out, image, photo.params, w);
        const QString png = out + QStringLiteral(".png");
        QStringList args;
        // QString::replace changes the string in place, so each template argument is copied first.
        for (const QString& a : c.args)
            args << QString(a)
                        .replace(QStringLiteral("{in}"), out)
                        .replace(QStringLiteral("{out}"), png);
        const auto decoded = RunProcess(QString::fromLatin1(c.decoder), args);
        // The independent decoder must succeed before its PNG output is looked at.
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
        QImage back(png);
        EXPECT_EQ(back.size(), QSize(320, 200));
        const QJsonObject exif = ExifTool(out, {"Make", "DateTimeOriginal"});
        EXPECT_EQ(exif["Make"].toString(), QStringLiteral("Canon"));
        EXPECT_EQ(exif["DateTimeOriginal"].toString(), QStringLiteral("2005:03:10 14:05:09"));
        const DecodedImage ours = ReadImage(out);
        ASSERT_EQ(ours.image.size(), QSize(320, 200));
        const QColor centre = ours.image.pixelColor(160, 100);
        EXPECT_LE(std::abs(centre.red() - 200), c.tolerance);
        EXPECT_LE(std::abs(centre.green() - 60), c.tolerance);
        EXPECT_LE(std::abs(centre.blue() - 40), c.tolerance);
        // The file type must come from the file's contents, matching the format written.
        EXPECT_EQ(ours.params.fileType,
                  QString::fromLatin1(c.name).endsWith(u"webp") ? FileType::WebP : FileType::Avif);
    }
}

// A WebP animation gives its first frame; a large still one is decoded scaled.
TEST(WebpPhotos, giveTheFirstFrameAndDecodeScaled) {
    if (!test::HaveProgram(QStringLiteral("convert")))
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString anim = dir.filePath(QStringLiteral("anim.webp"));
    // Two 40x30 frames, red then blue. The first frame read must be red, not blue.
    RunProcess(QStringLiteral("convert"),
               {"-delay", "10", "-size", "40x30", "xc:red", "xc:blue", "-loop", "0", anim});
    const ImageParams p = ReadImageParams(anim);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    const QColor first = ReadImage(anim).image.pixelColor(20, 15);
    EXPECT_GT(first.red(), 200);
    EXPECT_LT(first.blue(), 50);
    const QString still = dir.filePath(QStringLiteral("still.webp"));
    RunProcess(QStringLiteral("convert"), {"-size", "400x300", "xc:green", still});
    ReadOptions small;
    small.requestWidth = 100;
    small.requestHeight = 75;
    // 400x300 asked for at 100x75 is a reduction by 4 on both sides, which the denominator must
    // report.
    const DecodedImage reduced = ReadImage(still, small);
    EXPECT_EQ(reduced.image.size(), QSize(100, 75));
    EXPECT_EQ(reduced.scaleDenominator, 4);
}

// A camera RAW file: a small request takes the embedded preview (blue here), a full read the
// sensor data, demosaiced with the camera's white balance into sRGB: red left, grey right.
TEST(RawPhotos, usePreviewForSmallOutputsAndDemosaicOtherwise) {
    QTemporaryDir dir;
    const QString dng = dir.filePath(QStringLiteral("test.dng"));
    // Writes a DNG whose embedded preview has the given blue colour.
    test::WriteTestDng(dng, 256, 192, qRgb(20, 40, 230));
    const ImageParams p = ReadImageParams(dng);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.fileType, FileType::Raw);
    EXPECT_EQ(QSize(p.width, p.height), QSize(256, 192));
    EXPECT_EQ(p.exif.make, QStringLiteral("Tessarine"));

    ReadOptions small;
    small.requestWidth = 64;
    small.requestHeight = 48;
    bool preview = false;
    // Calls the RAW codec directly, because only it reports whether the preview was used.
    const QImage fromPreview = codecs::ReadRaw(dng, small, p, &preview);
    EXPECT_TRUE(preview);
    EXPECT_EQ(fromPreview.size(), QSize(64, 48));
    EXPECT_GT(fromPreview.pixelColor(32, 24).blue(), 200);

    const DecodedImage full = ReadImage(dng);
    ASSERT_EQ(full.image.size(), QSize(256, 192));
    // Samples mid-height at a quarter and three quarters of the width, inside the left and right
    // halves.
    const QColor left = full.image.pixelColor(64, 96), right = full.image.pixelColor(192, 96);
    EXPECT_GT(left.red(), left.green() + 80) << left.name().toStdString();
    EXPECT_GT(left.red(), left.blue() + 80) << left.name().toStdString();
    // Grey means red and blue each within 20 of green. Green above 60 keeps black from passing as
    // grey.
    EXPECT_LT(std::abs(right.red() - right.green()), 20) << right.name().toStdString();
    EXPECT_LT(std::abs(right.blue() - right.green()), 20) << right.name().toStdString();
    EXPECT_GT(right.green(), 60);
}

// Damaged files of each new kind give a clean error.
TEST(ModernFormats, damagedFilesGiveCleanErrors) {
    QTemporaryDir dir;
    // Each file begins like a file of its format and then is cut short. The explicit lengths keep
    // the NUL bytes inside the literals.
    const std::pair<const char*, QByteArray> cases[] = {
        {"cut.heic", QByteArray("\0\0\0\x18"
                                "ftypheic\0\0\0\0mif1heic",
                                24) +
                         QByteArray(64, 'x')},
        {"cut.avif", QByteArray("\0\0\0\x18"
                                "ftypavif\0\0\0\0mif1avif",
                                24)},
        {"cut.webp", QByteArray("RIFF\x30\0\0\0WEBPVP8 ", 16) + QByteArray(40, '\x7f')},
        {"cut.cr2", QByteArray("II*\0\x10\0\0\0CR\x02\0", 12) + QByteArray(100, '\0')},
        {"cut.dng", QByteArray("II*\0\x08\0\0\0\x01\0", 10)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ImageParams p = ReadImageParams(path);
        // Both paths must fail: the header reader through its error text, the decoder by throwing
        // ImageError.
        EXPECT_FALSE(p.error.isEmpty());
        EXPECT_THROW(ReadImage(path), ImageError);
    }
}

} // namespace
