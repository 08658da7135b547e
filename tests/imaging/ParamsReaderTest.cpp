// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the parameters-only read of every format.
#include "imaging/ParamsReader.h"
#include "common/Errors.h"
#include "images/MetadataCatalogue.h"
#include "imaging/ImageReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

class ParamsReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        auto path = [](const char* name) { return dir->filePath(QString::fromLatin1(name)); };
        QImage rgb(40, 30, QImage::Format_RGB32);
        rgb.fill(Qt::red);
        rgb.setDotsPerMeterX(11811); // 300 dpi
        rgb.setDotsPerMeterY(11811);
        rgb.save(path("rgb.jpg"), "JPEG");
        rgb.save(path("rgb.png"), "PNG");
        rgb.save(path("rgb.bmp"), "BMP");
        // An ARGB32 fill with partial alpha makes this PNG carry four samples per pixel, which is
        // the alpha.png row below.
        QImage alpha(40, 30, QImage::Format_ARGB32);
        alpha.fill(QColor(0, 0, 255, 100));
        alpha.save(path("alpha.png"), "PNG");
        // No density is set on this image or on the alpha one, so the format test expects 96 dpi
        // for gray.jpg and alpha.png rather than 300.
        QImage gray(40, 30, QImage::Format_Grayscale8);
        gray.fill(128);
        gray.save(path("gray.jpg"), "JPEG");
        const QString convert = QStringLiteral("convert");
        RunProcess(convert, {"-size", "40x30", "xc:red", "-density", "300", "-units",
                             "PixelsPerInch", "-depth", "8", path("rgb.tif")});
        // Three images in one command become three pages of one TIFF; without -density the reader
        // is expected to report 72 dpi for it.
        RunProcess(convert, {"-size", "40x30", "xc:red", "xc:blue", "xc:lime", "-depth", "8",
                             path("pages.tif")});
        // Each -delay applies to the frames after it, giving frame delays of 20 and 35 that the
        // frame-delay test reads back.
        RunProcess(convert, {"-delay", "20", "-size", "40x30", "xc:red", "-delay", "35", "xc:blue",
                             path("anim.gif")});
        // The same picture is written both as a .jp2 file and as a .j2k codestream, and both must
        // come back as FileType::Jpeg2000.
        RunProcess(convert, {"-size", "40x30", "xc:red", "-depth", "8", path("rgb.jp2")});
        RunProcess(convert, {"-size", "40x30", "xc:red", "-depth", "8", path("rgb.j2k")});
    }
    // Deleting the QTemporaryDir removes the directory and every file the tests wrote into it,
    // including cut.bin, huge.png, huge.tif and text.jpg.
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static QString P(const char* name) { return dir->filePath(QString::fromLatin1(name)); }
    static QTemporaryDir* dir;
};
QTemporaryDir* ParamsReaderTest::dir = nullptr;

// One row of expected results: the file name inside the suite directory, its detected type, bits
// per sample, samples per pixel, horizontal dpi and page count.
struct FormatCase {
    const char* file;
    FileType type;
    int bits, samples, dpi, pages;
};

// Every generated file is 40 x 30, so width and height are fixed here; the other values come from
// the case row.
TEST_F(ParamsReaderTest, readsTheGeometryOfEveryFormatWithoutPixels) {
    const FormatCase cases[] = {
        {"rgb.jpg", FileType::Jpeg, 8, 3, 300, 1},    {"gray.jpg", FileType::Jpeg, 8, 1, 96, 1},
        {"rgb.png", FileType::Png, 8, 3, 300, 1},     {"alpha.png", FileType::Png, 8, 4, 96, 1},
        {"rgb.bmp", FileType::Bmp, 8, 3, 300, 1},     {"rgb.tif", FileType::Tiff, 8, 3, 300, 1},
        {"pages.tif", FileType::Tiff, 8, 3, 72, 3},   {"anim.gif", FileType::Gif, 1, 1, 72, 2},
        {"rgb.jp2", FileType::Jpeg2000, 8, 3, 72, 1}, {"rgb.j2k", FileType::Jpeg2000, 8, 3, 72, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(QFile::exists(P(c.file)));
        const ImageParams p = ReadImageParams(P(c.file));
        EXPECT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        EXPECT_EQ(p.fileType, c.type);
        EXPECT_EQ(p.width, 40);
        EXPECT_EQ(p.height, 30);
        EXPECT_EQ(p.samplesPerPixel, c.samples);
        // GIF bits per sample are not compared, so the 1 in its row is never checked.
        if (c.type != FileType::Gif) {
            EXPECT_EQ(p.bitsPerSample, c.bits);
        }
        EXPECT_EQ(p.dpiX, c.dpi);
        EXPECT_EQ(p.pageCount, c.pages);
        // None of the generated files holds an EXIF block.
        EXPECT_FALSE(p.hasExif);
        // fileName must be the path exactly as it was passed in.
        EXPECT_EQ(p.fileName, P(c.file));
    }
}

TEST_F(ParamsReaderTest, collectsTheFrameDelaysOfAnAnimatedGif) {
    const ImageParams p = ReadImageParams(P("anim.gif"));
    ASSERT_EQ(p.frameDelays.size(), 2u);
    EXPECT_EQ(p.frameDelays[0], 20);
    EXPECT_EQ(p.frameDelays[1], 35);
}

// The results of RunProcess in the suite setup are not checked, so these files rely on convert
// having run; a missing output fails the ASSERT on QFile::exists in the format test.
TEST_F(ParamsReaderTest, truncatedFilesGiveACleanResultAndNoCrash) {
    for (const char* name : {"rgb.jpg", "rgb.png", "rgb.bmp", "rgb.tif", "pages.tif", "anim.gif",
                             "rgb.jp2", "rgb.j2k"}) {
        SCOPED_TRACE(name);
        QFile src(P(name));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        const QByteArray all = src.readAll();
        // Files of 12 bytes or less must give an error, FileType::Unknown and width 0; a file cut
        // to half its size is only required not to crash and not to report EXIF.
        for (qsizetype len : {qsizetype(0), qsizetype(3), qsizetype(12), all.size() / 2}) {
            const QString cut = P("cut.bin");
            QFile out(cut);
            // Truncate matters because cut.bin is reused for every length: without it a shorter
            // cut would keep the tail of the previous, longer one.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(all.left(len));
            out.close();
            const ImageParams p = ReadImageParams(cut);
            if (len <= 12) {
                EXPECT_FALSE(p.error.isEmpty());
                EXPECT_EQ(p.fileType, FileType::Unknown);
                EXPECT_EQ(p.width, 0);
            }
            EXPECT_FALSE(p.hasExif);
        }
    }
}

// Builds one PNG chunk: the data length as a big-endian 32-bit number, the 4-byte type, the data,
// and a big-endian CRC-32 computed with zlib over type and data only. For example IEND with no
// data gives 12 bytes: length 0, the type, then the CRC.
QByteArray PngChunk(const char* type, const QByteArray& data) {
    QByteArray c(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), c.data());
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(crc32(
                              0, reinterpret_cast<const Bytef*>(body.constData()), body.size())),
                          crc.data());
    return c + body + crc;
}

// Both files are well-formed headers announcing 100000 x 100000, ten billion pixels; the
// parameters read must refuse them with an error, and the full ReadImage must throw ImageError as
// well.
TEST_F(ParamsReaderTest, refusesHeadersAnnouncingHugeImages) {
    // PNG of 100000 x 100000 pixels.
    QByteArray ihdr(13, '\0');
    // Width, then height, big-endian, at the start of the 13-byte IHDR body.
    qToBigEndian<quint32>(100000, ihdr.data());
    qToBigEndian<quint32>(100000, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
                           PngChunk("IEND", QByteArray());
    // Little-endian TIFF of 100000 x 100000 pixels: width, height, one strip.
    QByteArray tif("II*\0\x08\0\0\0", 8);
    auto u16 = [](QByteArray& b, quint16 v) {
        char x[2];
        qToLittleEndian(v, x);
        b.append(x, 2);
    };
    auto u32 = [](QByteArray& b, quint32 v) {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
    };
    // The entry count 4 matches the four entries the loop appends, each 12 bytes: tag, type, count
    // and a single value.
    u16(tif, 4);
    for (auto [tag, value] :
         {std::pair<quint16, quint32>{256, 100000}, {257, 100000}, {273, 8}, {279, 16}}) {
        u16(tif, tag);
        u16(tif, 4); // LONG
        u32(tif, 1);
        u32(tif, value);
    }
    // A zero next-directory offset ends the file after this one directory.
    u32(tif, 0);
    for (const auto& [name, bytes] :
         {std::pair<const char*, QByteArray>{"huge.png", png}, {"huge.tif", tif}}) {
        SCOPED_TRACE(name);
        QFile f(P(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ImageParams p = ReadImageParams(P(name));
        EXPECT_FALSE(p.error.isEmpty());
        EXPECT_EQ(p.width, 0);
        // A file refused for its size is reported as FileType::Unknown, not as PNG or TIFF, and
        // with width 0.
        EXPECT_EQ(p.fileType, FileType::Unknown);
        EXPECT_THROW(ReadImage(P(name)), ImageError);
    }
}

TEST_F(ParamsReaderTest, aMissingFileOrUnknownFormatIsACleanError) {
    // A missing file gives exactly this message, so any change to the text breaks the test.
    EXPECT_EQ(ReadImageParams(P("none.jpg")).error, QStringLiteral("File not found"));
    QFile f(P("text.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some text, not a photo");
    f.close();
    const ImageParams p = ReadImageParams(P("text.jpg"));
    EXPECT_FALSE(p.error.isEmpty());
    EXPECT_EQ(p.fileType, FileType::Unknown);
}

// jpg/invalid must hold at least one *.jpg, or the assert stops the test before the loop; for each
// file only an empty maker and an empty original date are required, besides not crashing or
// hanging.
TEST_F(ParamsReaderTest, brokenSamplePhotosReadWithoutCrashOrHang) {
    const QDir invalid(tess::test::PhotosDir() + QStringLiteral("/jpg/invalid"));
    const QStringList files = invalid.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const ImageParams p = ReadImageParams(invalid.filePath(name));
        EXPECT_TRUE(p.exif.make.isEmpty());
        EXPECT_TRUE(p.exif.dateTimeOriginal.isEmpty());
    }
    // The EXIF block of this one has odd offsets but is readable; the pixel data are damaged.
    const ImageParams c =
        ReadImageParams(tess::test::PhotosDir() + QStringLiteral("/jpg/corrupted.jpg"));
    // Width and height are still expected from this file although its pixel data are damaged.
    EXPECT_EQ(c.width, 3648);
    EXPECT_EQ(c.height, 2736);
}

TEST_F(ParamsReaderTest, readsExifIptcAndTheEmbeddedThumbnailOfACameraPhoto) {
    const ImageParams p =
        ReadImageParams(tess::test::PhotosDir() + QStringLiteral("/jpg/Canon_40D.jpg"));
    ASSERT_TRUE(p.hasExif);
    // The numbers passed to FormatExifField are field indices; this photo must format index 1 as
    // Canon and index 15 as the given date string.
    EXPECT_EQ(FormatExifField(p.exif, 1), QStringLiteral("Canon"));
    EXPECT_EQ(FormatExifField(p.exif, 15), QStringLiteral("2008:05:30 15:56:01"));
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the stored exposure must come
    // out as 1/160 nearly exactly.
    EXPECT_DOUBLE_EQ(p.exif.exposureTime, 1.0 / 160);
    EXPECT_EQ(p.exif.isoSpeedRatings[0], 100);
    ASSERT_FALSE(p.exifThumbnail.isEmpty());
    QImage thumb;
    // The thumbnail bytes must decode on their own as a JPEG with a nonzero width.
    EXPECT_TRUE(thumb.loadFromData(p.exifThumbnail, "JPEG"));
    EXPECT_GT(thumb.width(), 0);
}

} // namespace
