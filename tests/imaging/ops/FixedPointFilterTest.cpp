// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the fixed-point resizing engine against the floating-point one it stands in for.
#include "imaging/ops/FixedPointFilter.h"
#include "OpsTestImages.h"
#include "imaging/ImageReader.h"
#include "imaging/ops/OpSupport.h"
#include "imaging/ops/Resample.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::test;

namespace {

// Black and white pixels at random: every edge rings as far as a filter can make it.
QImage HardEdges(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    quint32 state = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            Set(img, x, y, (state >> 31) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    return img;
}

QImage PhotoCrop() {
    ReadOptions o;
    o.autoOrient = false;
    const QImage photo =
        ReadImage(PhotosDir() + QStringLiteral("/jpg/tests/42_IndexError.jpg"), o).image;
    return photo.copy(1400, 900, 1200, 900).convertToFormat(QImage::Format_RGB32);
}

QImage ResampleWith(detail::FilterLoops loops, const QImage& src, QSize size, ResampleFilter f) {
    const detail::ScopedFilterLoops scoped(loops);
    return Resample(src, size.width(), size.height(), f);
}

// Every filter, shrinking as the batch does (by 1.875 and by about 3.7), enlarging, and down
// to a single row or column: the fixed-point result is within one level of the floating-point
// one, the plain loops give exactly the vector unit's bytes, and so does one band of rows.
TEST(FixedPointFilter, matchesTheFloatingPointEngineWithinOneLevel) {
    const struct {
        const char* name;
        QImage image;
        std::vector<QSize> sizes;
    } sources[] = {
        {"photo", PhotoCrop(), {{640, 480}, {325, 243}, {1601, 1199}, {1200, 1}, {1, 900}}},
        {"hard edges", HardEdges(300, 200), {{160, 107}, {81, 54}, {701, 467}, {299, 201}}},
    };
    for (const auto& source : sources) {
        ASSERT_FALSE(source.image.isNull()) << source.name;
        for (const QSize size : source.sizes) {
            for (const ResampleFilter f : kAllFilters) {
                SCOPED_TRACE(testing::Message() << source.name << " to " << size.width() << "x"
                                                << size.height() << ", filter " << int(f));
                const QImage reference =
                    ResampleWith(detail::FilterLoops::FloatingPoint, source.image, size, f);
                const QImage best = ResampleWith(detail::FilterLoops::Best, source.image, size, f);
                ASSERT_EQ(best.size(), size);
                EXPECT_EQ(best.format(), QImage::Format_RGB32);
                EXPECT_LE(MaxDiff(best, reference), 1);
                EXPECT_TRUE(SamePixels(
                    ResampleWith(detail::FilterLoops::Portable, source.image, size, f), best));
                const detail::ScopedBandLimit oneBand(1);
                EXPECT_TRUE(
                    SamePixels(Resample(source.image, size.width(), size.height(), f), best));
            }
        }
    }
}

// The engine is taken only where it is exact enough, and a flat area stays exactly flat in it
// because the rounded weights of every output still sum to one.
TEST(FixedPointFilter, takesOnlyTapsItCanFollowAndKeepsFlatAreasFlat) {
    const struct {
        int srcLen, dstLen;
        double support;
        bool fits;
    } cases[] = {
        {3000, 1600, 3.0, true},  // Lanczos3 at the batch's reduction
        {6000, 1200, 3.0, true},  // 5x: 31 taps
        {6000, 1000, 3.0, false}, // 6x: more taps than the weights' rounding allows
        {100, 1000, 2.0, true},   // enlarging
    };
    for (const auto& c : cases) {
        const detail::FilterTaps taps = detail::KernelTaps(
            c.srcLen, c.dstLen, c.support,
            [](double x) { return x == 0 ? 1.0 : 1.0 / (1 + x * x); }, true);
        EXPECT_EQ(detail::FixedPointFits(taps, taps), c.fits) << c.srcLen << "->" << c.dstLen;
        const detail::FixedTaps fixed = detail::ToFixed(taps);
        for (size_t i = 0; i < fixed.first.size(); ++i) {
            int sum = 0;
            for (int k = 0; k < fixed.stride; ++k)
                sum += fixed.weights[i * size_t(fixed.stride) + size_t(k)];
            ASSERT_EQ(sum, 1 << detail::FixedTaps::kBits) << c.srcLen << "->" << c.dstLen;
        }
    }
}

} // namespace
