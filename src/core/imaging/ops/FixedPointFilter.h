// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the 8-bit, fixed-point separable filter that resizes opaque photos.
#pragma once

#include "imaging/ops/SeparableFilter.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace tess::detail {

// Filter taps as integers: each output's weights scaled by 2^14 and rounded so that they still
// sum to exactly 2^14 (a flat area stays exactly flat). Every output has room for a multiple of
// four weights, zero beyond its count, so the vector loops never need a remainder.
struct FixedTaps {
    static constexpr int kBits = 14;
    int stride = 0;               // weights per output, a multiple of 4
    std::vector<int> first;       // first source pixel of each output
    std::vector<int> count;       // taps of each output, at most stride
    std::vector<int16_t> weights; // stride per output
    double maxAbsSum = 0;         // the largest sum of |weight| of one output (overshoot bound)
};

FixedTaps ToFixed(const FilterTaps& taps);

// Whether the fixed-point engine resizes with these taps to within one level of the floating
// point engine: every weight fits 16 bits, the intermediate rows cannot overflow and the taps are
// few enough that rounding each weight cannot add up to a whole level.
bool FixedPointFits(const FilterTaps& horizontal, const FilterTaps& vertical);

// Filters an opaque image (RGB32) vertically then horizontally into dstW x dstH, RGB32. The
// vertical pass reads 8-bit source rows and keeps 16-bit intermediate rows with six fraction
// bits (overshoot is kept, not clipped); the horizontal pass writes 8-bit pixels. Integer
// arithmetic throughout, so every code path and every split of the rows gives the same bytes.
// Null when memory is short.
QImage ApplySeparableFixed(const QImage& opaque, int dstW, int dstH, const FilterTaps& horizontal,
                           const FilterTaps& vertical);
// The same with the taps already made integers (ToFixed of taps that FixedPointFits).
QImage ApplySeparableFixed(const QImage& opaque, int dstW, int dstH, const FixedTaps& horizontal,
                           const FixedTaps& vertical);

// Resizes an opaque image whose rows come one after another, as from a decoder: each output row
// is made as soon as the source rows under it are in, from a ring of as many source rows as one
// output row needs, so the whole source image is never held. The same arithmetic as
// ApplySeparableFixed (the same bytes), on the calling thread.
class RowResizer {
public:
    // For srcW x srcH to dstW x dstH with taps that FixedPointFits. Source rows have 4 bytes a
    // pixel (b g r x, as RGB32) or 3 (b g r), which is less to filter.
    RowResizer(int srcW, int srcH, int dstW, int dstH, FixedTaps horizontal, FixedTaps vertical,
               int bytesPerPixel = 4);
    ~RowResizer();
    RowResizer(const RowResizer&) = delete;
    RowResizer& operator=(const RowResizer&) = delete;

    // Null when the taps do not fit the sizes or memory is short.
    bool IsNull() const { return !state_; }
    // Where the next source row goes (srcW pixels); null once every output row is made (the
    // source's last rows may not be needed).
    uchar* NextRow();
    // The row NextRow gave is filled: makes the output rows it completes.
    void RowDone();
    // The result, once every output row is made; null before.
    QImage TakeResult();

private:
    struct State;
    int srcW_ = 0, srcH_ = 0, bpp_ = 4;
    FixedTaps h_, v_;
    QImage out_;
    int ringRows_ = 1;
    int received_ = 0;
    int nextOut_ = 0;
    std::unique_ptr<State> state_;
};

// Which loops filter, for tests that hold the engines against each other.
enum class FilterLoops {
    Best,          // the fixed-point engine where it fits, with the processor's vector unit
    Portable,      // the fixed-point engine with plain loops only
    FloatingPoint, // the floating-point engine for every image
};

// Sets the loops on every thread while it lives.
class ScopedFilterLoops {
public:
    explicit ScopedFilterLoops(FilterLoops loops);
    ~ScopedFilterLoops();
    ScopedFilterLoops(const ScopedFilterLoops&) = delete;
    ScopedFilterLoops& operator=(const ScopedFilterLoops&) = delete;

private:
    FilterLoops previous_;
};

FilterLoops CurrentFilterLoops();

} // namespace tess::detail
