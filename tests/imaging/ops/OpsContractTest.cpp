// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — what every image operation promises: null in, null out; the formats it accepts and
// gives; the input left untouched.
#include "OpsTestImages.h"
#include "imaging/Operations.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::test;

namespace {

// These values set which format a result must have. SameKind follows the input's kind, with RGB32
// for inputs without alpha and ARGB32 for those with it. Argb and Rgb force one format whatever
// the input.
enum class Gives { SameKind, Argb, Rgb };

// One operation under test, wrapped to take only an image so that every contract test loops over
// the same table. Setting sameSize to false skips the size check for operations that change
// dimensions.
struct Operation {
    const char* name;
    std::function<QImage(const QImage&)> op;
    Gives gives = Gives::SameKind;
    bool sameSize = true;
};

// Each entry fixes parameters that make the operation do real work on a 12 x 9 input. The entries
// that resize, turn, crop or add a shadow are marked as changing size. Resample None passes -1 as
// its height.
const Operation kOperations[] = {
    {"Resample", [](const QImage& i) { return Resample(i, 13, 7, ResampleFilter::Lanczos3); },
     Gives::SameKind, false},
    {"Resample None", [](const QImage& i) { return Resample(i, 30, -1, ResampleFilter::None); },
     Gives::SameKind, false},
    {"Rotate", [](const QImage& i) { return Rotate(i, 30, true, Qt::white); }, Gives::SameKind,
     false},
    {"Rotate 90", [](const QImage& i) { return Rotate(i, 90, false, Qt::white); }, Gives::SameKind,
     false},
    {"Flip", [](const QImage& i) { return Flip(i, FlipDirection::Horizontal); }},
    {"Sharpen", [](const QImage& i) { return Sharpen(i, 50, 4); }},
    {"Blur", [](const QImage& i) { return Blur(i, 2.0); }},
    {"ConvertToGray", [](const QImage& i) { return ConvertToGray(i); }},
    {"HSLvar", [](const QImage& i) { return HSLvar(i, 20, 30, -10); }},
    {"Negative", [](const QImage& i) { return Negative(i); }},
    {"IntensityRGBall", [](const QImage& i) { return IntensityRGBall(i, 5, -5, 9); }},
    {"Contrast", [](const QImage& i) { return Contrast(i, 25); }},
    {"GammaCorrect", [](const QImage& i) { return GammaCorrect(i, 1.4); }},
    {"WallisFilter",
     [](const QImage& i) { return WallisFilter(i, 2, 2, 50, 50, 50, 10, 50, false); }},
    {"AddSoftShadow", [](const QImage& i) { return AddSoftShadow(i, 4.0, 4, 4, Qt::black, true); },
     Gives::Argb, false},
    {"ConvertTo24Bit", [](const QImage& i) { return ConvertTo24Bit(i); }, Gives::Rgb},
    {"CropSel", [](const QImage& i) { return CropSel(i, QRect(1, 1, 5, 3)); }, Gives::SameKind,
     false},
    {"AddNoise", [](const QImage& i) { return AddNoise(i, 20); }},
    {"AntiAlias", [](const QImage& i) { return AntiAlias(i); }},
    {"BlurEffect", [](const QImage& i) { return BlurEffect(i, 1); }},
    {"Emboss", [](const QImage& i) { return Emboss(i); }},
    {"Mosaic", [](const QImage& i) { return Mosaic(i, 5); }},
    {"TileEffect", [](const QImage& i) { return TileEffect(i, 2); }},
    {"Trace", [](const QImage& i) { return Trace(i, 1); }},
    {"Twist", [](const QImage& i) { return Twist(i, 100); }},
    {"CircleMask", [](const QImage& i) { return CircleMask(i); }, Gives::Argb},
};

// Both a default-constructed image and one with zero width must give a null result from every
// operation.
TEST(EveryOperation, givesANullImageForANullOrEmptyInput) {
    for (const Operation& o : kOperations) {
        EXPECT_TRUE(o.op(QImage()).isNull()) << o.name;
        EXPECT_TRUE(o.op(QImage(0, 5, QImage::Format_RGB32)).isNull()) << o.name;
    }
}

// Inputs in six other formats are tested. Grey, 24-bit and an indexed table of opaque colours must
// become RGB32 under SameKind. An indexed table with a transparent entry, premultiplied ARGB32 and
// RGBA8888 must become ARGB32.
TEST(EveryOperation, convertsOtherFormatsToRgb32OrArgb32) {
    QImage indexed(12, 9, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 0)});
    // The alpha copy has the same size and indices but a table whose first colour has alpha 0.
    // That entry alone is what must make its kind ARGB32.
    QImage indexedAlpha = indexed.copy();
    indexedAlpha.setColorTable({qRgba(10, 20, 30, 0), qRgb(200, 100, 0)});
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            // A checkerboard of indices 0 and 1, so both table colours occur in the image.
            indexed.setPixel(x, y, (x + y) % 2);
            indexedAlpha.setPixel(x, y, (x + y) % 2);
        }
    const struct {
        QImage src;
        QImage::Format kind;
    } inputs[] = {
        {Pattern(12, 9).convertToFormat(QImage::Format_Grayscale8), QImage::Format_RGB32},
        {Pattern(12, 9).convertToFormat(QImage::Format_RGB888), QImage::Format_RGB32},
        {indexed, QImage::Format_RGB32},
        {indexedAlpha, QImage::Format_ARGB32},
        {Pattern(12, 9, QImage::Format_ARGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied),
         QImage::Format_ARGB32},
        {Pattern(12, 9, QImage::Format_ARGB32).convertToFormat(QImage::Format_RGBA8888),
         QImage::Format_ARGB32},
    };
    for (const auto& in : inputs) {
        for (const Operation& o : kOperations) {
            const QImage out = o.op(in.src);
            SCOPED_TRACE(o.name);
            ASSERT_FALSE(out.isNull()) << int(in.src.format());
            const QImage::Format want = o.gives == Gives::Argb  ? QImage::Format_ARGB32
                                        : o.gives == Gives::Rgb ? QImage::Format_RGB32
                                                                : in.kind;
            EXPECT_EQ(out.format(), want) << int(in.src.format());
            // Size is compared only for operations marked as keeping their dimensions.
            if (o.sameSize) {
                EXPECT_EQ(SizeOf(out), SizeOf(in.src));
            }
        }
    }
}

TEST(EveryOperation, readsTheConvertedColoursFaithfully) {
    // A premultiplied input is compared with its plain ARGB32 form: the results must agree, so
    // the conversion happened before the work and not after.
    const QImage plain = Solid(12, 9, qRgba(200, 100, 40, 128), QImage::Format_ARGB32);
    // With alpha 128, premultiplying stores red 200 as about 100. An operation that read the
    // premultiplied bytes as plain ARGB would therefore differ by far more than the one level
    // allowed for rounding.
    const QImage premultiplied = plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const Operation& o : kOperations)
        EXPECT_LE(MaxDiff(o.op(premultiplied), o.op(plain)), 1) << o.name;
}

// src.copy() is a deep copy, so before keeps the original pixels even if an operation writes into
// src's data. Each operation is checked against it in both formats.
TEST(EveryOperation, leavesItsInputUntouched) {
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage src = Pattern(12, 9, format);
        const QImage before = src.copy();
        for (const Operation& o : kOperations) {
            const QImage out = o.op(src);
            EXPECT_TRUE(SamePixels(src, before)) << o.name;
        }
    }
}

} // namespace
