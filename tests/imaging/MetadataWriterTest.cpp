// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — EXIF and IPTC in written files, checked with exiftool.
#include "imaging/ImageReader.h"
#include "imaging/ImageWriter.h"
#include "imaging/ParamsReader.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Gets exiftool's JSON output. -n makes values numeric, -G1 prefixes each tag with its group (such
// as IFD0 or ExifIFD), and -a keeps duplicate tags. The result is the first object of the array,
// the one file asked for.
QJsonObject Exiftool(const QString& path) {
    const auto r = test::RunProcess(QStringLiteral("exiftool"),
                                    {QStringLiteral("-j"), QStringLiteral("-n"),
                                     QStringLiteral("-G1"), QStringLiteral("-a"), path});
    return QJsonDocument::fromJson(r.out).array().first().toObject();
}

class MetadataWriteTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp stops the test body from running. Raw metadata is kept so the
    // writer has the camera's EXIF and thumbnail to carry over.
    void SetUp() override {
        ReadOptions o;
        o.keepRawMetadata = true;
        source = ReadImage(test::PhotosDir() + QStringLiteral("/jpg/Canon_40D.jpg"), o);
        ASSERT_TRUE(source.params.hasExif);
        ASSERT_FALSE(source.params.exifThumbnail.isEmpty());
        // The picture is scaled to 50x34, so sizes written into the EXIF can be told apart from
        // the camera's.
        picture = source.image.scaled(50, 34);
    }
    QTemporaryDir dir;
    DecodedImage source;
    QImage picture;
};

TEST_F(MetadataWriteTest, keepsTheCameraDataAndDescribesTheWrittenImage) {
    for (const char* name : {"kept.jpg", "kept.tif"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        WriteSettings s;
        // The title becomes the UserComment "Created by " followed by the title, as checked below.
        s.appTitle = QStringLiteral("Tessarine Professional");
        WriteImageFile(path, picture, source.params, s);
        const QJsonObject t = Exiftool(path);
        EXPECT_EQ(t[QStringLiteral("IFD0:Make")].toString(), QStringLiteral("Canon"));
        EXPECT_EQ(t[QStringLiteral("IFD0:Model")].toString(), QStringLiteral("Canon EOS 40D"));
        EXPECT_EQ(t[QStringLiteral("ExifIFD:DateTimeOriginal")].toString(),
                  QStringLiteral("2008:05:30 15:56:01"));
        // The EXIF image size must describe the written 50x34 picture, not the camera's original.
        EXPECT_EQ(t[QStringLiteral("ExifIFD:ExifImageWidth")].toInt(), 50);
        EXPECT_EQ(t[QStringLiteral("ExifIFD:ExifImageHeight")].toInt(), 34);
        EXPECT_EQ(t[QStringLiteral("ExifIFD:UserComment")].toString(),
                  QStringLiteral("Created by Tessarine Professional"));
        // An exiftool error or warning would mean the written EXIF is malformed even if the tag
        // values read back.
        EXPECT_FALSE(t.contains(QStringLiteral("ExifTool:Error")));
        EXPECT_FALSE(t.contains(QStringLiteral("ExifTool:Warning")))
            << t[QStringLiteral("ExifTool:Warning")].toString().toStdString();
    }
    // The JPEG's thumbnail was made from the written picture (so it is no larger than it).
    const ImageParams back = ReadImageParams(dir.filePath(QStringLiteral("kept.jpg")));
    QImage thumb;
    // The thumbnail has to decode as JPEG before its width can be checked.
    ASSERT_TRUE(thumb.loadFromData(back.exifThumbnail, "JPEG"));
    EXPECT_LE(thumb.width(), 50);
}

TEST_F(MetadataWriteTest, dropsExifAndIptcWhenAsked) {
    ImageParams withIptc = source.params;
    {
        // Canon_40D has no IPTC: give the source some by writing a file that has it.
        const QString tagged = dir.filePath(QStringLiteral("tagged.jpg"));
        test::WritePhoto(tagged, 20, 20, {{"Exif.Image.Make", "X"}},
                         {{"Iptc.Application2.Caption", "Hello"}});
        ReadOptions o;
        o.keepRawMetadata = true;
        withIptc = ReadImageParams(tagged, o);
    }
    WriteSettings keepIptcOnly;
    // JPEG with keepExif off: no key of the IFD0 or ExifIFD groups may appear, while the IPTC
    // caption stays.
    keepIptcOnly.keepExif = false;
    const QString a = dir.filePath(QStringLiteral("noexif.jpg"));
    WriteImageFile(a, picture, withIptc, keepIptcOnly);
    QJsonObject t = Exiftool(a);
    for (auto it = t.begin(); it != t.end(); ++it)
        EXPECT_FALSE(it.key().startsWith(QStringLiteral("IFD0:")) ||
                     it.key().startsWith(QStringLiteral("ExifIFD:")))
            << it.key().toStdString();
    EXPECT_EQ(t[QStringLiteral("IPTC:Caption-Abstract")].toString(), QStringLiteral("Hello"));

    WriteSettings noIptc;
    // The reverse: the IPTC caption must go, while the EXIF Make from the tagged photo stays.
    noIptc.keepIptc = false;
    const QString b = dir.filePath(QStringLiteral("noiptc.jpg"));
    WriteImageFile(b, picture, withIptc, noIptc);
    t = Exiftool(b);
    EXPECT_FALSE(t.contains(QStringLiteral("IPTC:Caption-Abstract")));
    EXPECT_EQ(t[QStringLiteral("IFD0:Make")].toString(), QStringLiteral("X"));

    const QString c = dir.filePath(QStringLiteral("noexif.tif"));
    // A TIFF always has IFD0 tags describing the image itself, so only the camera's Make and
    // DateTimeOriginal are checked as absent.
    WriteImageFile(c, picture, source.params, keepIptcOnly);
    t = Exiftool(c);
    EXPECT_FALSE(t.contains(QStringLiteral("IFD0:Make")));
    EXPECT_FALSE(t.contains(QStringLiteral("ExifIFD:DateTimeOriginal")));
}

TEST_F(MetadataWriteTest, anUprightPhotoIsWrittenWithOrientationOne) {
    ReadOptions o;
    o.keepRawMetadata = true;
    const DecodedImage turned =
        ReadImage(test::PhotosDir() + QStringLiteral("/jpg/orientation/portrait_6.jpg"), o);
    // The photo's pixels were turned upright while reading, so writing them must give orientation
    // 1 and dimensions matching the turned image.
    ASSERT_TRUE(turned.params.autoOriented);
    const QString path = dir.filePath(QStringLiteral("upright.jpg"));
    WriteImageFile(path, turned.image, turned.params, WriteSettings());
    const QJsonObject t = Exiftool(path);
    EXPECT_EQ(t[QStringLiteral("IFD0:Orientation")].toInt(), 1);
    EXPECT_EQ(t[QStringLiteral("File:ImageWidth")].toInt(), turned.image.width());
    EXPECT_EQ(t[QStringLiteral("File:ImageHeight")].toInt(), turned.image.height());
}

TEST_F(MetadataWriteTest, aKeptCommentIsNotReplaced) {
    const QString commented = dir.filePath(QStringLiteral("c.jpg"));
    // The photo carries a UserComment of its own; the writer must keep it rather than put its
    // "Created by" text there.
    test::WritePhoto(commented, 20, 20, {{"Exif.Photo.UserComment", "charset=Ascii My words"}});
    ReadOptions o;
    o.keepRawMetadata = true;
    const ImageParams p = ReadImageParams(commented, o);
    const QString out = dir.filePath(QStringLiteral("c2.jpg"));
    WriteImageFile(out, picture, p, WriteSettings());
    EXPECT_EQ(Exiftool(out)[QStringLiteral("ExifIFD:UserComment")].toString(),
              QStringLiteral("My words"));
}

} // namespace
