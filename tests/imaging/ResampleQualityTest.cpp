// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Lanczos3 down-scale of a real photo against ImageMagick's Lanczos resize.
#include "imaging/ImageReader.h"
#include "imaging/ops/Resample.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Both images must have the same size and a 32-bit QRgb layout, since scanlines are read as QRgb
// arrays; alpha is ignored. The squared differences are averaged over all three channels, so every
// channel off by 1 gives MSE 1 and 10·log10(65025) ≈ 48.1 dB, while the 40 dB bar allows MSE up to
// about 6.5. Identical images would divide by zero, so they return 99.
double Psnr(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const double dr = qRed(p[x]) - qRed(q[x]);
            const double dg = qGreen(p[x]) - qGreen(q[x]);
            const double db = qBlue(p[x]) - qBlue(q[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Our Lanczos3 agrees with ImageMagick's to within 40 dB PSNR (both from the same decoded
// pixels: the photo is handed to ImageMagick as a lossless PNG).
TEST(Lanczos3, agreesWithImageMagickOnARealPhoto) {
    QTemporaryDir dir;
    ReadOptions o;
    // With autoOrient off, both resizers start from the stored pixel layout, and the size check
    // can expect 4032 x 3024.
    o.autoOrient = false;
    const QImage photo =
        ReadImage(test::PhotosDir() + QStringLiteral("/jpg/tests/42_IndexError.jpg"), o).image;
    ASSERT_EQ(photo.size(), QSize(4032, 3024));
    const QString png = dir.filePath(QStringLiteral("src.png"));
    ASSERT_TRUE(photo.save(png, "PNG", 100)); // fastest, no compression
    const QString theirsPath = dir.filePath(QStringLiteral("im.png"));
    // 1008 x 756 is an exact quarter, 1600 x 1200 a non-integer factor of 2.52, and 333 x 250 does
    // not keep the aspect ratio exactly, which is why the geometry ends in ! to force the exact
    // size.
    for (const QSize target : {QSize(1008, 756), QSize(1600, 1200), QSize(333, 250)}) {
        SCOPED_TRACE(target.width());
        const auto r = test::RunProcess(
            QStringLiteral("convert"),
            {png, QStringLiteral("-filter"), QStringLiteral("Lanczos"), QStringLiteral("-resize"),
             QStringLiteral("%1x%2!").arg(target.width()).arg(target.height()), theirsPath});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Both results are converted to RGB32 so Psnr can read them as QRgb rows.
        const QImage theirs = QImage(theirsPath).convertToFormat(QImage::Format_RGB32);
        const QImage ours =
            Resample(photo, target.width(), target.height(), ResampleFilter::Lanczos3)
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), theirs.size());
        const double psnr = Psnr(ours, theirs);
        // The value is also recorded as a test property, so it appears in gtest's XML output.
        RecordProperty("psnr_" + std::to_string(target.width()), std::to_string(psnr));
        EXPECT_GT(psnr, 40.0);
        std::printf("Lanczos3 %dx%d: %.1f dB\n", target.width(), target.height(), psnr);
    }
}

} // namespace
