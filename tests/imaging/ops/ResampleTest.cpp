// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of resizing with every filter.
#include "imaging/ops/Resample.h"
#include "OpsTestImages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using namespace tess;
using namespace tess::test;

namespace {

std::string FilterName(const ::testing::TestParamInfo<ResampleFilter>& info) {
    static const char* const names[] = {"None",    "Triangle",   "Hermite",  "Bell",
                                        "BSpline", "Lanczos3",   "Mitchell", "Nearest",
                                        "Linear",  "FastLinear", "Bilinear", "Bicubic"};
    return names[int(info.param)];
}

// One row of an RGB32 image as grey levels (the green channel).
std::vector<int> GreenRow(const QImage& img, int y) {
    std::vector<int> row;
    for (int x = 0; x < img.width(); ++x)
        row.push_back(qGreen(At(img, x, y)));
    return row;
}

QImage Line(const std::vector<int>& levels) {
    QImage img(int(levels.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < img.width(); ++x)
        Set(img, x, 0, Grey(levels[size_t(x)]));
    return img;
}

class EveryFilter : public ::testing::TestWithParam<ResampleFilter> {};

TEST_P(EveryFilter, keepsAConstantImageConstantWhenEnlargingAndReducing) {
    const struct {
        QRgb colour;
        QImage::Format format;
    } sources[] = {{qRgb(200, 37, 91), QImage::Format_RGB32},
                   {qRgba(12, 180, 250, 77), QImage::Format_ARGB32},
                   {qRgba(255, 255, 255, 255), QImage::Format_ARGB32}};
    const std::pair<int, int> sizes[] = {{100, 61}, {9, 5}, {37, 23}, {1, 1}, {200, 3}, {2, 90}};
    for (const auto& s : sources) {
        const QImage src = Solid(37, 23, s.colour, s.format);
        for (const auto& [w, h] : sizes) {
            const QImage out = Resample(src, w, h, GetParam());
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            ASSERT_EQ(SizeOf(out), std::make_pair(w, h));
            EXPECT_EQ(out.format(), s.format);
            EXPECT_LE(MaxDiff(out, Solid(w, h, s.colour, s.format)), 1);
        }
    }
}

TEST_P(EveryFilter, doesNotBleedColourOutOfFullyTransparentPixels) {
    // Left half transparent red, right half opaque blue: no red may appear anywhere, and the
    // colour of every visible pixel stays blue, however its alpha was filtered.
    QImage src = Solid(40, 30, qRgba(255, 0, 0, 0), QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            Set(src, x, y, qRgba(0, 0, 255, 255));
    for (const auto& [w, h] : {std::make_pair(27, 20), std::make_pair(61, 45)}) {
        const QImage out = Resample(src, w, h, GetParam());
        ASSERT_EQ(SizeOf(out), std::make_pair(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = At(out, x, y);
                if (qAlpha(p) == 0)
                    continue;
                ASSERT_EQ(qRed(p), 0) << x << "," << y;
                ASSERT_GE(qBlue(p), 254) << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Resample, EveryFilter, ::testing::ValuesIn(kAllFilters), FilterName);

TEST(ResampleSize, followsTheAspectRatioWhenOneSideIsMinusOne) {
    const struct {
        int srcW, srcH, w, h, wantW, wantH;
    } cases[] = {
        {4000, 3000, 1600, -1, 1600, 1200},
        {3000, 4000, -1, 800, 600, 800},
        {1000, 3, 10, -1, 10, 1}, // 0.03 rounds up to the minimum of 1
        {3, 1000, -1, 10, 1, 10},
        {333, 100, -1, 50, 167, 50},    // 166.5 rounds away from zero
        {640, 480, 320, 100, 320, 100}, // both given: no aspect rule
    };
    for (const auto& c : cases) {
        const QImage out =
            Resample(Solid(c.srcW, c.srcH, qRgb(1, 2, 3)), c.w, c.h, ResampleFilter::None);
        EXPECT_EQ(SizeOf(out), std::make_pair(c.wantW, c.wantH))
            << c.srcW << "x" << c.srcH << " to " << c.w << "," << c.h;
    }
}

TEST(ResampleSize, returnsTheSourceUnchangedForSizesItCannotUse) {
    QImage src(20, 10, QImage::Format_Grayscale8); // not even converted
    src.fill(77);
    const std::pair<int, int> requests[] = {{0, 10}, {10, 0}, {-1, -1}, {-2, 5}, {5, -7}, {0, -1}};
    for (const auto& [w, h] : requests) {
        const QImage out = Resample(src, w, h, ResampleFilter::Lanczos3);
        EXPECT_EQ(out.cacheKey(), src.cacheKey()) << w << "," << h;
    }
}

TEST(ResampleSize, refusesResultsBeyondTheLimits) {
    const QImage src = Solid(4, 4, qRgb(9, 9, 9));
    const std::pair<int, int> requests[] = {
        {1'048'577, 1}, {1, 1'048'577}, {40'000, 40'000}, {-1, 2'000'000}, {2'000'000, -1}};
    for (const auto& [w, h] : requests)
        EXPECT_TRUE(Resample(src, w, h, ResampleFilter::Triangle).isNull()) << w << "," << h;
    EXPECT_TRUE(Resample(QImage(), 10, 10, ResampleFilter::Triangle).isNull());
}

TEST(ResampleImpulse, nearestFiltersCopyPixelsWithoutSpreadingThem) {
    QImage src = Solid(5, 5, Grey(20));
    Set(src, 2, 2, Grey(220));
    for (ResampleFilter f : {ResampleFilter::None, ResampleFilter::Nearest}) {
        const QImage out = Resample(src, 10, 10, f);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inBlock = x >= 4 && x <= 5 && y >= 4 && y <= 5;
                EXPECT_EQ(At(out, x, y), inBlock ? Grey(220) : Grey(20))
                    << int(f) << " at " << x << "," << y;
            }
    }
}

TEST(ResampleImpulse, tentFiltersDoublingASizeGiveTheTentWeights) {
    // An impulse of 160 at (2, 2); each output pixel centre lies a quarter or three quarters of
    // a source pixel from the impulse, so the weights are 3/4 and 1/4 on both axes.
    QImage src = Solid(5, 5, Grey(0));
    Set(src, 2, 2, Grey(160));
    const std::vector<int> axis = {0, 0, 0, 1, 3, 3, 1, 0, 0, 0}; // quarters
    for (ResampleFilter f :
         {ResampleFilter::Triangle, ResampleFilter::Linear, ResampleFilter::Bilinear}) {
        const QImage out = Resample(src, 10, 10, f);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(At(out, x, y), Grey(axis[size_t(x)] * axis[size_t(y)] * 10))
                    << int(f) << " at " << x << "," << y;
    }
}

TEST(ResampleImpulse, reducingWidensTheKernelExceptForFastLinear) {
    // 40 pixels to 10: the tent spans 4 source pixels each side. The impulse at 20 lies 2.5 and
    // 1.5 source pixels from the centres of outputs 4 and 5, weights 0.375 / 4 and 0.625 / 4.
    std::vector<int> levels(40, 0);
    levels[20] = 160;
    const struct {
        ResampleFilter filter;
        std::vector<int> want;
    } cases[] = {
        {ResampleFilter::Triangle, {0, 0, 0, 0, 15, 25, 0, 0, 0, 0}},
        {ResampleFilter::Nearest, {0, 0, 0, 0, 0, 40, 0, 0, 0, 0}},   // box: 4-pixel average
        {ResampleFilter::FastLinear, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, // samples miss the impulse
    };
    for (const auto& c : cases)
        EXPECT_EQ(GreenRow(Resample(Line(levels), 10, 1, c.filter), 0), c.want) << int(c.filter);
}

double ReferenceLanczos3(double x) {
    if (std::fabs(x) >= 3.0)
        return 0.0;
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

TEST(ResampleImpulse, lanczos3IsTheNormalisedWindowedSincWithNegativeLobes) {
    // An impulse of +100 on mid-grey, far from the borders, enlarged 4 times and reduced 3
    // times: each output is 128 + 100 w, w the normalised kernel weight of the impulse.
    const struct { int srcLen, dstLen; } cases[] = {{24, 96}, {90, 30}};
    for (const auto& c : cases) {
        std::vector<int> levels(size_t(c.srcLen), 128);
        const int at = c.srcLen / 2;
        levels[size_t(at)] = 228;
        const std::vector<int> got =
            GreenRow(Resample(Line(levels), c.dstLen, 1, ResampleFilter::Lanczos3), 0);
        const double scale = double(c.srcLen) / c.dstLen;
        const double stretch = std::max(1.0, scale);
        bool sawNegativeLobe = false;
        for (int i = 0; i < c.dstLen; ++i) {
            const double centre = (i + 0.5) * scale;
            double sum = 0.0;
            for (int j = 0; j < c.srcLen; ++j)
                sum += ReferenceLanczos3((j + 0.5 - centre) / stretch);
            const double w = ReferenceLanczos3((at + 0.5 - centre) / stretch) / sum;
            EXPECT_NEAR(got[size_t(i)], 128 + 100 * w, 0.51) << c.dstLen << " at " << i;
            sawNegativeLobe = sawNegativeLobe || got[size_t(i)] < 128;
        }
        EXPECT_TRUE(sawNegativeLobe) << c.dstLen;
    }
}

TEST(ResampleBands, largeImagesGiveTheSameRowsAsASingleColumn) {
    // Rows vary, columns do not: every column of the parallel result must equal the result for
    // one column alone, whatever band of rows computed it.
    const int h = 3000;
    QImage column(1, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        Set(column, 0, y, qRgb((y * 37) % 256, (y * y) % 256, 255 - y % 256));
    const QImage wide = column.scaled(600, h);
    for (ResampleFilter f : {ResampleFilter::Lanczos3, ResampleFilter::Mitchell}) {
        const QImage one = Resample(column, 1, 1111, f);
        const QImage all = Resample(wide, 300, 1111, f);
        for (int x : {0, 150, 299})
            EXPECT_LE(MaxDiff(all.copy(x, 0, 1, 1111), one), 1) << int(f) << " column " << x;
    }
}

TEST(ResampleBands, givesTheSameResultWhenCalledFromSeveralThreadsAtOnce) {
    const QImage src = Pattern(700, 500, QImage::Format_ARGB32);
    const QImage want = Resample(src, 333, 222, ResampleFilter::Lanczos3);
    std::vector<QImage> got(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back(
            [&, i] { got[i] = Resample(src, 333, 222, ResampleFilter::Lanczos3); });
    for (auto& t : threads)
        t.join();
    for (const QImage& img : got)
        EXPECT_TRUE(SamePixels(img, want));
}

} // namespace
