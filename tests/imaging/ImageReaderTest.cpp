// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — pixel reads: JPEG scaled decoding, upright photos, damaged and hostile files.
#include "imaging/ImageReader.h"
#include "common/Errors.h"
#include "imaging/ParamsReader.h"
#include "imaging/SmallPicture.h"
#include "imaging/codecs/Codecs.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include <jpeglib.h>

using namespace tess;

namespace {

// Builds a path inside the shared collection of sample photos.
QString Photo(const char* rel) {
    return test::PhotosDir() + u'/' + QString::fromLatin1(rel);
}

TEST(JpegScaledDecoding, picksTheLargestReductionThatStillCoversTheRequest) {
    struct Case {
        int w, h, reqW, reqH, denom;
    };
    // The largest reduction is chosen whose rounded-up size still reaches the request on both
    // axes. For 4000 and 501, 4000 / 8 = 500 falls short, so 1/4 (1000) wins. A zero or negative
    // request on either axis gives full size.
    const Case cases[] = {
        {4000, 3000, 501, 376, 4},                         // 4000/8 = 500 < 501 → 1/4 gives 1000
        {4000, 3000, 500, 375, 8},                         // exactly 1/8
        {4000, 3000, 500, 376, 4},                         // height decides
        {4001, 3001, 501, 376, 8},                         // ceil(4001/8) = 501, ceil(3001/8) = 376
        {4000, 3000, 2001, 1, 1},                          // more than half: full size
        {4000, 3000, 2000, 1500, 2},                       // exactly half
        {4000, 3000, 0, 600, 1},                           // no request: full size
        {4000, 3000, 801, -1, 1},    {100, 80, 13, 10, 8}, // ceil(100/8) = 13, 80/8 = 10
    };
    for (const auto& c : cases)
        EXPECT_EQ(codecs::JpegScaleDenominator(c.w, c.h, c.reqW, c.reqH), c.denom)
            << c.w << "x" << c.h << " for " << c.reqW << "x" << c.reqH;
}

TEST(JpegScaledDecoding, decodesAtTheChosenScale) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    QImage img(1601, 1201, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(path, "JPEG"));
    ReadOptions o;
    o.requestWidth = 401;
    o.requestHeight = 301;
    // 1601×1201 at 1/4 rounds up to 401×301, which meets the request, while 1/8 gives only
    // 201×151. The image keeps the decoded size and is not resized to the request.
    const DecodedImage d = ReadImage(path, o);
    EXPECT_EQ(d.image.size(), QSize(401, 301)); // 1/4 covers the request, 1/8 does not
    EXPECT_EQ(d.scaleDenominator, 4);
    o.requestWidth = 201;
    o.requestHeight = 151;
    const DecodedImage q = ReadImage(path, o);
    EXPECT_EQ(q.image.size(), QSize(201, 151));
    EXPECT_EQ(q.scaleDenominator, 8);
    EXPECT_EQ(q.params.width, 1601); // the parameters keep the stored size
}

// A photo fitted while it is decoded has the pixels of the decoded photo resized afterwards,
// byte for byte; where it cannot be (a turned photo, the nearest-pixel stretch, a photo already
// small enough), it is decoded whole and left to the caller.
TEST(JpegFitWhileDecoding, givesThePixelsOfDecodingThenResizing) {
    QTemporaryDir dir;
    const QString progressive = dir.filePath(QStringLiteral("progressive.jpg"));
    const QString gray = dir.filePath(QStringLiteral("gray.jpg"));
    const QString photo = Photo("jpg/tests/42_IndexError.jpg"); // 4032 x 3024, upright
    // Runs the ImageMagick convert tool and returns only its exit code.
    auto convert = [](const QStringList& args) {
        return test::RunProcess(QStringLiteral("convert"), args).exitCode;
    };
    // A 1500-pixel-wide copy with plane interlace makes a progressive JPEG, and the next step
    // makes a grayscale copy of it.
    ASSERT_EQ(convert({photo, QStringLiteral("-resize"), QStringLiteral("1500x"),
                       QStringLiteral("-interlace"), QStringLiteral("Plane"), progressive}),
              0);
    ASSERT_EQ(convert({progressive, QStringLiteral("-colorspace"), QStringLiteral("Gray"), gray}),
              0);
    using F = ResampleFilter;
    // Builds an enabled FitRequest from target size, keep-aspect, large-only and filter.
    auto fit = [](int w, int h, bool keepAspect, bool largeOnly, F filter) {
        return FitRequest{true, w, h, keepAspect, largeOnly, filter};
    };
    const struct Case {
        const char* name;
        QString path;
        FitRequest fit;
        bool fitted;
    } cases[] = {
        {"camera photo, Lanczos3", photo, fit(1600, 1200, true, false, F::Lanczos3), true},
        {"camera photo, Bicubic, aspect not kept", photo, fit(640, 480, false, false, F::Bicubic),
         true},
        {"progressive, Mitchell, enlarged", progressive, fit(2000, 2000, true, false, F::Mitchell),
         true},
        {"grayscale, Triangle", gray, fit(333, 333, true, false, F::Triangle), true},
        {"turned upright", Photo("jpg/orientation/portrait_6.jpg"),
         fit(200, 200, true, false, F::Lanczos3), false},
        {"nearest-pixel stretch", photo, fit(800, 600, true, false, F::None), false},
        {"large only, small enough", progressive, fit(4000, 4000, true, true, F::Lanczos3), false},
    };
    // Each case runs under both filter loop kinds, the vector-unit ones and the plain ones, so the
    // two must produce the same bytes.
    for (const auto& c : cases)
        for (const auto loops : {detail::FilterLoops::Best, detail::FilterLoops::Portable}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(loops == detail::FilterLoops::Best ? "vector unit" : "plain loops");
            const detail::ScopedFilterLoops scoped(loops);
            ReadOptions o;
            // The reference read asks for one pixel more on each side and sets no fit. It must
            // come back unfitted, as asserted next.
            o.requestWidth = c.fit.width + 1;
            o.requestHeight = c.fit.height + 1;
            const DecodedImage whole = ReadImage(c.path, o);
            ASSERT_FALSE(whole.fitted);
            o.fit = c.fit;
            const DecodedImage got = ReadImage(c.path, o);
            EXPECT_EQ(got.fitted, c.fitted);
            // The expected image is the reference resampled to FitTarget's size with the same
            // filter. For cases that are not fitted, it is the reference itself. The comparison is
            // exact.
            const QSize size = FitTarget(whole.image.size(), c.fit);
            const QImage want =
                c.fitted ? Resample(whole.image, size.width(), size.height(), c.fit.filter)
                         : whole.image;
            ASSERT_EQ(got.image.size(), want.size());
            EXPECT_EQ(got.image, want);
        }
}

// Mean difference over the left third (the pictures differ in the digit at their centre).
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    // Only the left third is compared. Both images must be at least as large as a, and a needs a
    // width of at least 3, or w is zero and the division fails.
    const int w = a.width() / 3;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    // The sum covers three channels per pixel, so the result is the mean absolute channel
    // difference on the 0–255 scale.
    return sum / (3.0 * w * a.height());
}

TEST(UprightPhotos, comeOutTheSameWhateverTheirStoredOrientation) {
    for (const char* kind : {"landscape", "portrait"}) {
        auto path = [kind](int n) {
            return Photo("jpg/orientation/") + QString::fromLatin1(kind) +
                   QStringLiteral("_%1.jpg").arg(n);
        };
        // Orientation 1 was encoded apart from the others; 2 serves as the reference.
        const DecodedImage reference = ReadImage(path(2));
        ASSERT_TRUE(reference.params.autoOriented);
        // A picture turned the wrong way differs a lot: the comparison can tell.
        EXPECT_GT(MeanDifference(reference.image.mirrored(true, true), reference.image), 20.0);
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
            const DecodedImage d = ReadImage(path(n));
            EXPECT_EQ(d.params.orientation, n);
            EXPECT_EQ(d.params.autoOriented, n != 1);
            // The parameters report the upright size, not the stored one, for all eight
            // orientations.
            EXPECT_EQ(QSize(d.params.width, d.params.height), reference.image.size());
            ASSERT_EQ(d.image.size(), reference.image.size());
            // Orientation 1 gets the looser limit of 20 because it was encoded apart from the
            // others.
            EXPECT_LT(MeanDifference(d.image, reference.image), n == 1 ? 20.0 : 6.0);
            // With the option off the pixels and sizes stay as stored.
            ReadOptions off;
            off.autoOrient = false;
            const DecodedImage raw = ReadImage(path(n), off);
            EXPECT_FALSE(raw.params.autoOriented);
            EXPECT_EQ(raw.image.size(), QSize(raw.params.width, raw.params.height));
            if (n >= 5) {
                // Orientations 5 to 8 involve a quarter turn in the EXIF standard, so their stored
                // size is the upright size transposed.
                EXPECT_EQ(raw.image.size(), reference.image.size().transposed());
            }
        }
    }
}

// Real JPEG and TIFF files, plus generated PNG, BMP, GIF and JPEG 2000 files, are cut to 5, 30, 60
// and 90 percent. Each cut must either give a non-null image or throw an ImageError with a
// message.
TEST(DamagedFiles, giveCleanErrorsAndNoCrash) {
    QTemporaryDir dir;
    // Truncated copies of real files of every format.
    struct Source {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Source> sources;
    auto load = [](const QString& p) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    sources.push_back({"cut.jpg", load(Photo("jpg/Canon_40D.jpg"))});
    sources.push_back({"cut.tif", load(Photo("tiff/Arbitro.tiff"))});
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    for (const char* fmt : {"png", "bmp"}) {
        const QString p = dir.filePath(QStringLiteral("src.") + fmt);
        img.save(p, fmt);
        sources.push_back({fmt[0] == 'p' ? "cut.png" : "cut.bmp", load(p)});
    }
    const QString gif = dir.filePath(QStringLiteral("src.gif"));
    test::RunProcess(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("64x48"),
                                                 QStringLiteral("plasma:"), gif});
    sources.push_back({"cut.gif", load(gif)});
    const QString jp2 = dir.filePath(QStringLiteral("src.jp2"));
    test::RunProcess(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("64x48"),
                                                 QStringLiteral("plasma:"), jp2});
    sources.push_back({"cut.jp2", load(jp2)});
    for (const auto& s : sources) {
        // At least 100 bytes ensures the 5 percent cut still keeps some bytes, for example 5 of
        // 100.
        ASSERT_GT(s.bytes.size(), 100) << s.name;
        for (double fraction : {0.05, 0.3, 0.6, 0.9}) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(fraction));
            std::string outcome; // the error of the whole read, empty when it read
            const QString path = dir.filePath(QString::fromLatin1(s.name));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(s.bytes.left(static_cast<qsizetype>(s.bytes.size() * fraction)));
            out.close();
            // Read whole, and fitted while decoding: the same outcome.
            ReadOptions fit;
            fit.fit = {true, 40, 30, true, false, ResampleFilter::Lanczos3};
            // The whole read runs first and stores its error in outcome. The fitted read must then
            // agree on whether the read failed.
            for (const bool fitted : {false, true}) {
                std::string error;
                try {
                    const DecodedImage d = ReadImage(path, fitted ? fit : ReadOptions());
                    // Some decoders deliver what they could read of a cut file; that is fine.
                    EXPECT_FALSE(d.image.isNull());
                } catch (const ImageError& e) {
                    error = e.what();
                    EXPECT_NE(error, "");
                }
                if (fitted)
                    EXPECT_EQ(error.empty(), outcome.empty()) << error << " / " << outcome;
                else
                    outcome = error;
            }
        }
    }
}

// Each file of the invalid set may read or throw ImageError, and any other exception fails the
// test. If the corrupted photo reads at all, it must be 3648 pixels wide.
TEST(DamagedFiles, ofTheSampleCollectionReadWithoutCrash) {
    const QDir invalid(Photo("jpg/invalid"));
    for (const QString& name : invalid.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        try {
            ReadImage(invalid.filePath(name));
        } catch (const ImageError&) {
        }
    }
    try {
        const DecodedImage d = ReadImage(Photo("jpg/corrupted.jpg"));
        EXPECT_EQ(d.image.width(), 3648);
    } catch (const ImageError&) {
    }
}

// A CMYK JPEG keeps four samples per pixel in its parameters. It is still delivered as RGB within
// 12 of the source colour on each channel.
TEST(CmykJpegs, comeOutAsRgb) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cmyk.jpg"));
    test::RunProcess(QStringLiteral("convert"),
                     {QStringLiteral("-size"), QStringLiteral("64x48"),
                      QStringLiteral("xc:#c03020"), QStringLiteral("-colorspace"),
                      QStringLiteral("CMYK"), path});
    const DecodedImage d = ReadImage(path);
    EXPECT_EQ(d.params.samplesPerPixel, 4);
    const QRgb p = d.image.pixel(30, 20);
    EXPECT_NEAR(qRed(p), 0xc0, 12);
    EXPECT_NEAR(qGreen(p), 0x30, 12);
    EXPECT_NEAR(qBlue(p), 0x20, 12);
}

// A valid gray progressive JPEG whose every AC coefficient comes in its own scan, first with
// its lowest `al` bits left out and then refined bit by bit: 1 + 63 × (al + 1) scans.
void WriteManyScanJpeg(const QString& path, int al) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_TRUE(f);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 64;
    c.image_height = 48;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    std::vector<jpeg_scan_info> scans;
    // Each entry is components in scan, component index, first and last coefficient, and previous
    // and current point-transform bits. The first entry is the lone DC scan.
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        // Coefficient k first comes with its lowest al bits dropped, then one refinement scan per
        // bit. With al 5 that is 1 + 63 × 6 = 379 scans, and with al 9 it is 631.
        scans.push_back({1, {0}, k, k, 0, al});
        for (int bit = al; bit > 0; --bit)
            scans.push_back({1, {0}, k, k, bit, bit - 1});
    }
    c.scan_info = scans.data();
    c.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(64);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < 64; ++x)
            row[static_cast<size_t>(x)] = static_cast<JSAMPLE>((x * 4 + c.next_scanline * 3) % 256);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// Thousands of tiny scans make a small file take minutes to decode; a few hundred are fine.
TEST(ProgressiveJpegs, withTooManyScansAreRefused) {
    QTemporaryDir dir;
    const QString fine = dir.filePath(QStringLiteral("fine.jpg"));
    const QString many = dir.filePath(QStringLiteral("many.jpg"));
    WriteManyScanJpeg(fine, 5); // 379 scans
    WriteManyScanJpeg(many, 9); // 631 scans
    // At 379 scans the file decodes. At 631, reading the parameters still succeeds, but decoding
    // pixels throws the 500-scan error with exactly this text.
    EXPECT_EQ(ReadImage(fine).image.size(), QSize(64, 48));
    EXPECT_TRUE(ReadImageParams(many).error.isEmpty());
    try {
        ReadImage(many);
        ADD_FAILURE() << "a JPEG of 631 scans was decoded";
    } catch (const ImageError& e) {
        EXPECT_STREQ(e.what(), "JPEG error: Progressive JPEG image has more than 500 scans");
    }
}

// Thumbnails and fill textures are small; one that claims to be large is not made.
TEST(SmallPictures, areDecodedUnlessTheyClaimALargeSize) {
    auto png = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::green);
        return test::EncodeImage(img, "PNG");
    };
    // The 5000×2 picture holds only 10,000 pixels, yet it is refused by default. It is decoded
    // when 8000 is passed as the third argument. Bytes that are not a picture give a null image.
    EXPECT_EQ(DecodeSmallPicture(png(16, 12), "PNG").size(), QSize(16, 12));
    EXPECT_TRUE(DecodeSmallPicture(png(5000, 2), "PNG").isNull());
    EXPECT_EQ(DecodeSmallPicture(png(5000, 2), "PNG", 8000).size(), QSize(5000, 2));
    EXPECT_TRUE(DecodeSmallPicture(QByteArray("not a picture"), "PNG").isNull());
}

TEST(TiffPages, areReadByNumber) {
    const QString path = Photo("tiff/Arbitro.tiff");
    const ImageParams p = ReadImageParams(path);
    ASSERT_TRUE(p.error.isEmpty());
    ReadOptions o;
    // Pages are numbered from zero, so pageCount is one past the last page and must throw. Page 0
    // has the width reported in the parameters.
    o.page = p.pageCount; // one past the last
    EXPECT_THROW(ReadImage(path, o), ImageError);
    o.page = 0;
    EXPECT_EQ(ReadImage(path, o).image.width(), p.width);
}

} // namespace
