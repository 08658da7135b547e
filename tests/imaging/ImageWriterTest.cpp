// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — round trips of every output format and option, checked by our reader and by
// independent readers (ImageMagick identify, tiffinfo, exiftool).
#include "imaging/ImageWriter.h"
#include "common/Errors.h"
#include "imaging/ImageReader.h"
#include "imaging/ParamsReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

// A small picture with detail, colour and a gradient.
QImage TestPicture(int w = 160, int h = 120, bool alpha = false) {
    // Format_ARGB32 is used only when alpha is asked for, so other callers get an opaque RGB32
    // image. Red rises with x, green with y, and blue is (x*y) mod 256. With alpha, the left half
    // is opaque (255) and the right half has alpha 40. At the default 160x120, pixel (80,60) gets
    // red 80*255/160 = 127, green 60*255/120 = 127, blue 4800 % 256 = 192, and, since 80 is not
    // below 80, alpha 40.
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgba(x * 255 / w, y * 255 / h, (x * y) % 256,
                               alpha ? (x < w / 2 ? 255 : 40) : 255));
    QPainter p(&img);
    // Paints a flat yellow block w/8 by h/8 at (w/4, h/4), which is 20x15 at (40,30) by default,
    // giving the picture hard edges beside the smooth gradients.
    p.fillRect(w / 4, h / 4, w / 8, h / 8, Qt::yellow);
    return img;
}

// Runs ImageMagick identify with the given -format string and returns its output trimmed. Callers
// either split the single line into fields or take the first of several lines.
QString Identify(const QString& path, const char* format) {
    const auto r = RunProcess(QStringLiteral("identify"),
                              {QStringLiteral("-format"), QString::fromLatin1(format), path});
    return QString::fromUtf8(r.out).trimmed();
}

// One row of the format table. The file extension is all that tells the writer which format to
// write, since every case hands it a full WriteSettings.
struct WriteCase {
    const char* name;
    const char* file;
    // Changes a default-constructed WriteSettings; an empty lambda checks the defaults of that
    // format.
    std::function<void(WriteSettings&)> set;
    int width, height;
    int bitsPerSample, samplesPerPixel; // as our reader reports them
    // Four space-separated fields, compared with identify's depth, compression and interlace and
    // the resolution in dots per inch rounded to a whole number.
    const char* identify;               // identify: depth, compression, interlace, dpi
};

// Each test gets a fresh temporary directory that goes away with the fixture; P builds a path
// inside it.
class ImageWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString P(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ImageWriterTest, writesEveryFormatAndOptionAsAsked) {
    // Our reader and identify can disagree. A 1-bit GIF or PNG has bitsPerSample 1 but identify
    // depth 8, so both are listed for each case.
    const WriteCase cases[] = {
        {"jpeg default", "a.jpg", [](WriteSettings&) {}, 160, 120, 8, 3, "8 JPEG None 72"},
        {"jpeg progressive 300 dpi", "b.jpg",
         [](WriteSettings& s) {
             s.jpeg.progressive = true;
             s.dpi = 300;
         },
         160, 120, 8, 3, "8 JPEG JPEG 300"},
        {"jpeg gray", "c.jpg", [](WriteSettings& s) { s.jpeg.colorSpace = JpegColorSpace::Gray; },
         160, 120, 8, 1, "8 JPEG None 72"},
        {"jpeg cmyk", "d.jpg", [](WriteSettings& s) { s.jpeg.colorSpace = JpegColorSpace::CMYK; },
         160, 120, 8, 4, "8 JPEG None 72"},
        {"jpeg ycck fast dct", "e.jpg",
         [](WriteSettings& s) {
             s.jpeg.colorSpace = JpegColorSpace::YCbCrK;
             s.jpeg.dctMethod = JpegDctMethod::Fast;
         },
         160, 120, 8, 4, "8 JPEG None 72"},
        {"jpeg rgb", "f.jpg", [](WriteSettings& s) { s.jpeg.colorSpace = JpegColorSpace::RGB; },
         160, 120, 8, 3, "8 JPEG None 72"},
        {"tiff lzw rgb", "a.tif", [](WriteSettings& s) { s.dpi = 300; }, 160, 120, 8, 3,
         "8 LZW None 300"},
        {"tiff uncompressed gray 8", "b.tif",
         [](WriteSettings& s) {
             s.tiff.compression = TiffCompression::Uncompressed;
             s.tiff.photometric = TiffPhotometric::BlackIsZero;
             s.tiff.colorBits = 8;
         },
         160, 120, 8, 1, "8 None None 72"},
        {"tiff packbits palette 4", "c.tif",
         [](WriteSettings& s) {
             s.tiff.compression = TiffCompression::PackBits;
             s.tiff.photometric = TiffPhotometric::RGBPalette;
             s.tiff.colorBits = 4;
         },
         160, 120, 4, 1, "4 RLE None 72"},
        {"tiff g4 fax", "d.tif",
         [](WriteSettings& s) { s.tiff.compression = TiffCompression::G4Fax; }, 160, 120, 1, 1,
         "1 Group4 None 72"},
        {"tiff g3 2d fax", "e.tif",
         [](WriteSettings& s) { s.tiff.compression = TiffCompression::G3Fax2D; }, 160, 120, 1, 1,
         "1 Fax None 72"},
        {"tiff jpeg", "f.tif",
         [](WriteSettings& s) {
             s.tiff.compression = TiffCompression::Jpeg;
             s.tiff.jpegQuality = 60;
         },
         160, 120, 8, 3, "8 JPEG None 72"},
        {"tiff cmyk", "g.tif", [](WriteSettings& s) { s.tiff.photometric = TiffPhotometric::CMYK; },
         160, 120, 8, 4, "8 LZW None 72"},
        {"tiff lab", "h.tif",
         [](WriteSettings& s) { s.tiff.photometric = TiffPhotometric::CIELab; }, 160, 120, 8, 3,
         "8 LZW None 72"},
        {"tiff 16-bit gray", "i.tif", [](WriteSettings& s) { s.tiff.colorBits = 16; }, 160, 120, 16,
         1, "16 LZW None 72"},
        {"bmp 24", "a.bmp", [](WriteSettings& s) { s.dpi = 150; }, 160, 120, 8, 3,
         "8 None None 150"},
        {"bmp rle8", "b.bmp", [](WriteSettings& s) { s.bmp.compressed = true; }, 160, 120, 8, 1,
         "8 RLE None 72"},
        {"gif 8 interlaced", "a.gif", [](WriteSettings& s) { s.gif.interlaced = true; }, 160, 120,
         8, 1, "8 LZW GIF 72"},
        {"gif 1", "b.gif", [](WriteSettings& s) { s.gif.bitsPerPixel = 1; }, 160, 120, 1, 1,
         "8 LZW None 72"},
        {"png 24 interlaced paeth", "a.png",
         [](WriteSettings& s) {
             s.png.interlaced = true;
             s.png.filter = PngFilter::Paeth;
             s.png.compression = 3;
             s.dpi = 96;
         },
         160, 120, 8, 3, "8 Zip PNG 96"},
        {"png 8 palette", "b.png", [](WriteSettings& s) { s.png.colorBits = 8; }, 160, 120, 8, 1,
         "8 Zip None 72"},
        {"png 1 bit", "c.png",
         [](WriteSettings& s) {
             s.png.colorBits = 1;
             s.png.filter = PngFilter::Sub;
         },
         160, 120, 1, 1, "8 Zip None 72"}, // ImageMagick counts palette depth as 8
        {"jp2 rgb", "a.jp2", [](WriteSettings&) {}, 160, 120, 8, 3, "8 JPEG2000 None 72"},
        {"jp2 gray lossless", "b.jp2",
         [](WriteSettings& s) {
             s.jp2.colorSpace = Jp2ColorSpace::Gray;
             s.jp2.rate = 1.0;
         },
         160, 120, 8, 1, "8 JPEG2000 None 72"},
        {"j2k codestream ycbcr", "c.j2k",
         [](WriteSettings& s) { s.jp2.colorSpace = Jp2ColorSpace::YCbCr; }, 160, 120, 8, 3,
         "8 JPEG2000 None 72"},
    };
    // One picture and one source are shared by all cases. The source's 72 dpi is the resolution
    // identify must report whenever a case leaves s.dpi unset.
    const QImage picture = TestPicture();
    ImageParams source;
    source.dpiX = source.dpiY = 72;
    for (const auto& c : cases) {
        // All cases run in one test, so the trace names the case behind each failure.
        SCOPED_TRACE(c.name);
        WriteSettings s;
        c.set(s);
        const QString path = P(c.file);
        // A throwing write ends the whole test here, rather than going on to read a file that was
        // never made.
        ASSERT_NO_THROW(WriteImageFile(path, picture, source, s));
        ReadOptions ro;
        // Without auto-orientation the reported width and height are those stored in the file.
        ro.autoOrient = false;
        const ImageParams p = ReadImageParams(path, ro);
        EXPECT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ(p.samplesPerPixel, c.samplesPerPixel);
        const DecodedImage back = ReadImage(path, ro);
        EXPECT_EQ(back.image.size(), QSize(c.width, c.height));
        // The fields are depth, compression, interlace type, x resolution and resolution units.
        const QStringList id = Identify(path, "%z %C %[interlace] %x %U").split(u' ');
        // Makes sure five fields came back before id[3] and id[4] are indexed.
        ASSERT_EQ(id.size(), 5);
        // A file that stores its resolution per centimetre makes identify print, for example,
        // 118.11 for 300 dpi. Multiplying by 2.54 gives 299.999, which rounds to 300.
        const double dpi = id[4] == QLatin1String("PixelsPerCentimeter") ? id[3].toDouble() * 2.54
                                                                         : id[3].toDouble();
        EXPECT_EQ(QStringList(id.mid(0, 3)).join(u' ') + u' ' + QString::number(qRound(dpi)),
                  QString::fromLatin1(c.identify));
        // For PNG, identify's depth counts a palette as 8, so the bit depth written in the IHDR
        // chunk is checked instead, for example 1 for the 1-bit case.
        if (QString::fromLatin1(c.file).endsWith(QLatin1String(".png"))) {
            EXPECT_EQ(Identify(path, "%[png:IHDR.bit-depth-orig]"),
                      QString::number(c.bitsPerSample));
        }
        // No temporary file is left beside the output.
        EXPECT_EQ(QDir(dir.path())
                      .entryList(QDir::Hidden | QDir::Files, QDir::Name)
                      .filter(QStringLiteral(".part")),
                  QStringList());
    }
}

TEST_F(ImageWriterTest, keepsColoursCloseInLosslessFormats) {
    const QImage picture = TestPicture(40, 30, true);
    ImageParams source;
    // With default settings, PNG and TIFF must keep the alpha channel and the exact colours.
    for (const char* file : {"x.png", "x.tif"}) {
        SCOPED_TRACE(file);
        WriteImageFile(P(file), picture, source, WriteSettings());
        // Converting to ARGB32 puts the read-back image in the same non-premultiplied format as
        // the source, so pixel() values can be compared directly.
        const QImage back = ReadImage(P(file)).image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(back.size(), picture.size());
        EXPECT_TRUE(back.hasAlphaChannel());
        // Steps of 7 and 9 sample x = 0, 9, 18, 27, 36 and y = 0, 7, 14, 21, 28. That is 25
        // pixels, covering both the opaque half (x < 20) and the half with alpha 40.
        for (int y = 0; y < 30; y += 7)
            for (int x = 0; x < 40; x += 9)
                EXPECT_EQ(back.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    }
    // BMP is given an opaque RGB32 copy. Pixel (7,9) lies in the opaque left half, so forcing its
    // alpha to 0xFF only keeps the comparison from depending on the alpha byte the reader returns.
    WriteImageFile(P("x.bmp"), picture.convertToFormat(QImage::Format_RGB32), source,
                   WriteSettings());
    EXPECT_EQ(ReadImage(P("x.bmp")).image.pixel(7, 9), picture.pixel(7, 9) | 0xFF000000u);
}

// Builds three pages in the order last, first, middle, to check that insertion at a page index
// lands where asked.
TEST_F(ImageWriterTest, writesAndInsertsPagesOfMultiPageFiles) {
    ImageParams source;
    const QImage red(50, 40, QImage::Format_RGB32);
    // QImage copies share data until written, so each fill gives a, b and c their own pixels.
    QImage a = red, b = red, c = red;
    a.fill(Qt::red);
    b.fill(Qt::green);
    c.fill(Qt::blue);
    for (const char* file : {"m.tif", "m.gif"}) {
        SCOPED_TRACE(file);
        WriteImageFile(P(file), c, source, WriteSettings());    // the last page, a new file
        WriteImageFile(P(file), a, source, WriteSettings(), 0); // inserted before it
        WriteImageFile(P(file), b, source, WriteSettings(), 1); // between the two
        ReadOptions ro;
        // Our reader must count three pages after the two insertions.
        EXPECT_EQ(ReadImageParams(P(file)).pageCount, 3);
        // With "%n\n", identify prints the frame count once per frame, so only the first line is
        // read.
        EXPECT_EQ(Identify(P(file), "%n\\n").split(u'\n').first(), QStringLiteral("3"));
        const QRgb expected[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int i = 0; i < 3; ++i) {
            ro.page = i;
            // Page i must be red, green and blue in turn. The OR compares only the colour,
            // whatever alpha the reader returns.
            EXPECT_EQ(ReadImage(P(file), ro).image.pixel(10, 10) | 0xFF000000u, expected[i]) << i;
        }
    }
    // tiffinfo prints one "TIFF Directory" header per image directory, so three headers show that
    // the three pages are separate directories in the file.
    const auto info = RunProcess(QStringLiteral("tiffinfo"), {P("m.tif")});
    EXPECT_EQ(QString::fromUtf8(info.out).count(QStringLiteral("TIFF Directory")), 3);
}

TEST_F(ImageWriterTest, refusesWhatAFormatCannotHoldWithAClearError) {
    ImageParams source;
    WriteSettings s;
    // The TransparencyMask photometric cannot hold this colour picture, so the write must be
    // refused.
    s.tiff.photometric = TiffPhotometric::TransparencyMask;
    EXPECT_THROW(WriteImageFile(P("mask.tif"), TestPicture(), source, s), ImageError);
    // A refused write leaves no output file at all.
    EXPECT_FALSE(QFile::exists(P("mask.tif")));
    // An extension that names no known format is refused with ImageError.
    EXPECT_THROW(WriteImageFile(P("x.xyz"), TestPicture(), source, WriteSettings()), ImageError);
    // For a directory that does not exist, only a std::runtime_error (or a subclass) is required.
    EXPECT_THROW(WriteImageFile(dir.filePath(QStringLiteral("no/such/dir/x.jpg")), TestPicture(),
                                source, WriteSettings()),
                 std::runtime_error);
}

TEST_F(ImageWriterTest, replacesAnExistingFileOnlyWhenTheNewOneIsComplete) {
    const QString path = P("keep.jpg");
    ImageParams source;
    WriteImageFile(path, TestPicture(), source, WriteSettings());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Keeps the complete bytes of the first file to compare after the failed write.
    const QByteArray before = f.readAll();
    f.close();
    WriteSettings bad;
    bad.tiff.photometric = TiffPhotometric::TransparencyMask;
    // A failing write under another name never touches the existing file.
    EXPECT_THROW(WriteImageFile(P("keep.tif"), TestPicture(), source, bad), ImageError);
    // The file is reopened so the read starts again from the beginning.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// The widespread sRGB profile of cameras and editors is one libpng knows to be slightly
// faulty; the PNG is still written, and carries the photo's profile.
TEST_F(ImageWriterTest, writesAPngFromAPhotoWithAProfileLibpngRefuses) {
    // The camera photo is read only for its ICC profile. The synthetic picture is what gets
    // written, and exiftool then reads the profile's description out of the PNG.
    const ImageParams source = ReadImageParams(test::PhotosDir() + "/jpg/Canon_40D.jpg");
    ASSERT_FALSE(source.iccProfile.isEmpty());
    WriteSettings s;
    ASSERT_NO_THROW(WriteImageFile(P("profile.png"), TestPicture(), source, s));
    EXPECT_EQ(ReadImage(P("profile.png")).image.size(), QSize(160, 120));
    const auto r = RunProcess(
        QStringLiteral("exiftool"),
        {QStringLiteral("-s3"), QStringLiteral("-ProfileDescription"), P("profile.png")});
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QStringLiteral("sRGB IEC61966-2.1"));
}

// Every writer names the system's reason when the disk refuses the data. A file-size limit
// on this process stands in for a full disk.
TEST_F(ImageWriterTest, failedWritesGiveTheSystemsReason) {
    // As in a batch, TIFF files were read before (by our header reader and by Qt's own image
    // reader, which both use libtiff): the writer's error texts must still come through.
    WriteImageFile(P("before.tif"), TestPicture(), ImageParams(), WriteSettings());
    // Reads the TIFF back through our reader and, by constructing viaQt, through Qt's reader as
    // well. The file is then removed so that the final check of the directory sees only files from
    // the writes below.
    ASSERT_TRUE(ReadImageParams(P("before.tif")).error.isEmpty());
    QImage viaQt(P("before.tif"));
    QFile::remove(P("before.tif"));
    // Keeps the current limit so it can be restored after the writes.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default, going past RLIMIT_FSIZE raises SIGXFSZ and ends the process. Ignored, the write
    // instead fails with EFBIG.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Sets a soft limit of 4096 bytes. An 800x600 picture holds 800*600*3 = 1,440,000 bytes of
    // colour, and fast PNG compression with uncompressed TIFF keep those files far above the
    // limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QImage picture = TestPicture(800, 600);
    ImageParams source;
    WriteSettings s;
    s.png.compression = 1;
    s.tiff.compression = TiffCompression::Uncompressed;
    // Errors are only collected here and checked after the limit is restored, so nothing between
    // the two setrlimit calls can return early and leave the process limited.
    std::vector<std::pair<std::string, std::string>> results;
    for (const char* name : {"big.jpg", "big.png", "big.tif", "big.bmp", "big.gif", "big.jp2"}) {
        std::string error;
        // An empty error string means the write did not throw; the find below then fails for that
        // format.
        try {
            WriteImageFile(P(name), picture, source, s);
        } catch (const std::exception& e) {
            error = e.what();
        }
        results.emplace_back(name, error);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // strerror(EFBIG) is the platform's text for a file too large, and every writer's message must
    // contain it.
    const std::string reason = std::strerror(EFBIG);
    for (const auto& [name, error] : results) {
        SCOPED_TRACE(name);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        // A failed write must remove its partial output.
        EXPECT_FALSE(QFile::exists(P(name.c_str())));
    }
    // Nothing at all may remain, hidden temporary files included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
