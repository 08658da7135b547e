// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the 8-bit, fixed-point separable filter that resizes opaque photos.
//
// Each output row is made in two steps. The vertical step combines the source rows under the
// output row into one intermediate row of the source's width; the horizontal step combines the
// intermediate pixels under each output pixel and rounds them to bytes. Shrinking a photo, the
// vertical step is the larger one; it runs on whole rows, which vector units do well, and the
// horizontal step then sees only as many rows as the output has.
//
// Numbers: weights carry 14 fraction bits. The vertical step widens each source byte x to
// a = x * 128 and sums the products (a * w + 2^14) >> 15, each rounded to six fraction bits, in
// 16 bits; overshoot beyond 0..255 is kept, not clipped. The horizontal step sums intermediate *
// weight exactly in 32 bits and rounds once, to a byte.
//
// On x86 processors with AVX2 both steps use its instructions (chosen when the program runs);
// elsewhere plain loops do the same integer arithmetic, with the same results. (AVX-512 was
// tried: on the machines we measure it ran slower than AVX2.)
#include "imaging/ops/FixedPointFilter.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TESS_FILTER_AVX2 1
#include <immintrin.h>
#endif

namespace tess::detail {

namespace {

constexpr int kOne = 1 << FixedTaps::kBits;
constexpr int kWideBits = 7; // fraction bits of a widened source byte
constexpr int kMidBits = 6;  // fraction bits of the intermediate row
constexpr int kOutShift = FixedTaps::kBits + kMidBits;
constexpr int kMaxTaps = 32;

std::atomic<FilterLoops> gLoops{FilterLoops::Best};

// Rounds n weights to integers that sum to exactly kOne: each is rounded down, then the units
// still missing go to the weights that lost most by it (and surplus units come off the weights
// that lost least).
void RoundWeights(const float* w, int n, int16_t* out) {
    double floors[kMaxTaps];
    int order[kMaxTaps];
    int sum = 0;
    for (int k = 0; k < n; ++k) {
        const double scaled = double(w[k]) * kOne;
        floors[k] = std::floor(scaled);
        out[k] = int16_t(floors[k]);
        sum += out[k];
        floors[k] = scaled - floors[k]; // now the part lost
    }
    std::iota(order, order + n, 0);
    std::stable_sort(order, order + n, [&](int a, int b) { return floors[a] > floors[b]; });
    for (int left = kOne - sum, i = 0; left > 0 && n > 0; --left, ++i)
        ++out[order[i % n]];
    for (int surplus = sum - kOne, i = n - 1; surplus > 0 && n > 0; --surplus, --i)
        --out[order[(i % n + n) % n]];
}

bool Fits(const FilterTaps& taps, double maxAbsSum) {
    const size_t outputs = taps.first.size();
    for (size_t i = 0; i < outputs; ++i) {
        const int n = taps.count[i];
        if (n > kMaxTaps)
            return false;
        const float* w = taps.weights.data() + i * size_t(taps.stride);
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            if (std::fabs(w[k]) >= 1.99f)
                return false;
            sum += std::fabs(double(w[k]));
        }
        if (sum > maxAbsSum)
            return false;
    }
    return true;
}

// ---- Portable loops -----------------------------------------------------------------------

// (a * w + 2^14) >> 15 for a source byte widened to a = x * 128: x times the weight, with six
// fraction bits.
inline int16_t MulRound(uchar x, int16_t w) {
    return int16_t((int32_t(x << kWideBits) * w + (1 << 14)) >> 15);
}

void VerticalPortable(const uchar* const* rows, const int16_t* w, int n, int values, int16_t* out) {
    for (int i = 0; i < values; ++i) {
        int16_t acc = 0;
        for (int k = 0; k < n; ++k)
            acc = int16_t(acc + MulRound(rows[k][i], w[k]));
        out[i] = acc;
    }
}

inline int OutByte(int32_t acc) {
    return ClampByte((acc + (1 << (kOutShift - 1))) >> kOutShift);
}

void HorizontalPortable(const int16_t* mid, const FixedTaps& taps, int dstW, QRgb* out) {
    for (int x = 0; x < dstW; ++x) {
        const int16_t* p = mid + size_t(taps.first[size_t(x)]) * 4;
        const int16_t* w = taps.weights.data() + size_t(x) * size_t(taps.stride);
        const int n = taps.count[size_t(x)];
        int32_t b = 0, g = 0, r = 0;
        for (int k = 0; k < n; ++k) {
            b += int32_t(p[4 * k]) * w[k];
            g += int32_t(p[4 * k + 1]) * w[k];
            r += int32_t(p[4 * k + 2]) * w[k];
        }
        out[x] = qRgb(OutByte(r), OutByte(g), OutByte(b));
    }
}

// ---- AVX2 ---------------------------------------------------------------------------------

#if defined(TESS_FILTER_AVX2)

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Sixteen source bytes of one row, widened to x * 128 in 16 bits.
__attribute__((target("avx2"))) inline __m256i Widened(const uchar* p) {
    return _mm256_slli_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), kWideBits);
}

// Sixty-four values at a time; per tap and 16 values one widening, one multiply (with rounding)
// and one add.
__attribute__((target("avx2"))) void VerticalAvx2(const uchar* const* rows, const int16_t* w, int n,
                                                  int values, int16_t* out) {
    __m256i weights[kMaxTaps];
    for (int k = 0; k < n; ++k)
        weights[k] = _mm256_set1_epi16(w[k]);
    int i = 0;
    for (; i + 64 <= values; i += 64) {
        __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < n; ++k) {
            const uchar* r = rows[k] + i;
            a0 = _mm256_add_epi16(a0, _mm256_mulhrs_epi16(Widened(r), weights[k]));
            a1 = _mm256_add_epi16(a1, _mm256_mulhrs_epi16(Widened(r + 16), weights[k]));
            a2 = _mm256_add_epi16(a2, _mm256_mulhrs_epi16(Widened(r + 32), weights[k]));
            a3 = _mm256_add_epi16(a3, _mm256_mulhrs_epi16(Widened(r + 48), weights[k]));
        }
        auto* o = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(o, a0);
        _mm256_storeu_si256(o + 1, a1);
        _mm256_storeu_si256(o + 2, a2);
        _mm256_storeu_si256(o + 3, a3);
    }
    for (; i + 16 <= values; i += 16) {
        __m256i a = _mm256_setzero_si256();
        for (int k = 0; k < n; ++k)
            a = _mm256_add_epi16(a, _mm256_mulhrs_epi16(Widened(rows[k] + i), weights[k]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), a);
    }
    if (i < values) {
        const uchar* rest[kMaxTaps];
        for (int k = 0; k < n; ++k)
            rest[k] = rows[k] + i;
        VerticalPortable(rest, w, n, values - i, out + i);
    }
}

// Pixels of three values (b g r) to pixels of four (b g r 0), for the horizontal step.
__attribute__((target("avx2"))) void SpreadAvx2(const int16_t* three, int pixels, int16_t* four) {
    // Each 128-bit half takes two pixels: the first half from value 0, the second from value 6.
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i place =
        _mm256_setr_epi8(0, 1, 2, 3, 4, 5, -128, -128, 6, 7, 8, 9, 10, 11, -128, -128, 0, 1, 2, 3,
                         4, 5, -128, -128, 6, 7, 8, 9, 10, 11, -128, -128);
    int p = 0;
    for (; p + 6 <= pixels; p += 4) { // the load reads two values beyond the fourth pixel
        const __m256i in =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(three + size_t(p) * 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(four + size_t(p) * 4),
                            _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(in, halves), place));
    }
    for (; p < pixels; ++p) {
        four[4 * p] = three[3 * p];
        four[4 * p + 1] = three[3 * p + 1];
        four[4 * p + 2] = three[3 * p + 2];
        four[4 * p + 3] = 0;
    }
}

// The weights of each output laid out for the horizontal step: per group of four taps
// w0 w1 w0 w1 w0 w1 w0 w1 | w2 w3 w2 w3 w2 w3 w2 w3.
std::vector<int16_t> WideWeights(const FixedTaps& taps) {
    const size_t outputs = taps.first.size();
    const size_t groups = size_t(taps.stride) / 4;
    std::vector<int16_t> wide(outputs * groups * 16);
    for (size_t x = 0; x < outputs; ++x) {
        const int16_t* w = taps.weights.data() + x * size_t(taps.stride);
        for (size_t g = 0; g < groups; ++g) {
            int16_t* to = wide.data() + (x * groups + g) * 16;
            for (int j = 0; j < 4; ++j) {
                to[2 * j] = w[4 * g];
                to[2 * j + 1] = w[4 * g + 1];
                to[8 + 2 * j] = w[4 * g + 2];
                to[8 + 2 * j + 1] = w[4 * g + 3];
            }
        }
    }
    return wide;
}

// The sum of the taps of output x: four intermediate pixels (b g r a each) at a time are
// reordered into pairs of the same channel, so that one multiply-add gives two taps of all four
// channels in each half. The halves still have to be added. Every output runs the same number
// of groups (zero weights pad the shorter ones): a loop the compiler unrolls, with no branch that
// depends on the output, runs about a third faster than one that stops at each output's count.
template <int Groups>
__attribute__((target("avx2"))) inline __m256i TapSums(const int16_t* mid, const FixedTaps& taps,
                                                       const int16_t* wide, int x) {
    const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0,
                                           1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const int16_t* p = mid + size_t(taps.first[size_t(x)]) * 4;
    const int16_t* w = wide + size_t(x) * Groups * 16;
    __m256i acc = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (int g = 0; g < Groups; ++g) {
        const __m256i d = _mm256_shuffle_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16 * g)), order);
        const __m256i wg = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16 * g));
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(d, wg));
    }
    return acc;
}

// Halves of two outputs' sums added: [a | b], each b g r a.
__attribute__((target("avx2"))) inline __m256i AddHalves(__m256i a, __m256i b) {
    return _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20),
                            _mm256_permute2x128_si256(a, b, 0x31));
}

__attribute__((target("avx2"))) inline __m256i Rounded(__m256i sums) {
    return _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(1 << (kOutShift - 1))),
                             kOutShift);
}

// Four outputs' tap sums (halves not yet added) rounded, packed to bytes and stored.
__attribute__((target("avx2"))) inline void StoreFour(QRgb* out, __m256i a, __m256i b, __m256i c,
                                                      __m256i d) {
    const __m256i words =
        _mm256_packs_epi32(Rounded(AddHalves(a, b)), Rounded(AddHalves(c, d))); // a c | b d
    const __m256i bytes = _mm256_packus_epi16(words, words);                    // a c a c | b d b d
    const __m256i pixels = _mm256_or_si256(
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0)),
        _mm256_set1_epi32(int(0xff000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(pixels));
}

__attribute__((target("avx2"))) inline void StoreOne(QRgb* out, __m256i a) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    s = _mm_srai_epi32(_mm_add_epi32(s, _mm_set1_epi32(1 << (kOutShift - 1))), kOutShift);
    s = _mm_packs_epi32(s, s);
    s = _mm_packus_epi16(s, s);
    *out = QRgb(_mm_cvtsi128_si32(s)) | 0xff000000u;
}

// Four outputs at a time, packed to bytes together.
template <int Groups>
__attribute__((target("avx2"))) void HorizontalAvx2(const int16_t* mid, const FixedTaps& taps,
                                                    const int16_t* wide, int dstW, QRgb* out) {
    int x = 0;
    for (; x + 4 <= dstW; x += 4)
        StoreFour(out + x, TapSums<Groups>(mid, taps, wide, x),
                  TapSums<Groups>(mid, taps, wide, x + 1), TapSums<Groups>(mid, taps, wide, x + 2),
                  TapSums<Groups>(mid, taps, wide, x + 3));
    for (; x < dstW; ++x)
        StoreOne(out + x, TapSums<Groups>(mid, taps, wide, x));
}

using HorizontalLoop = void (*)(const int16_t*, const FixedTaps&, const int16_t*, int, QRgb*);

HorizontalLoop HorizontalAvx2For(int stride) {
    static constexpr HorizontalLoop loops[] = {
        HorizontalAvx2<1>, HorizontalAvx2<2>, HorizontalAvx2<3>, HorizontalAvx2<4>,
        HorizontalAvx2<5>, HorizontalAvx2<6>, HorizontalAvx2<7>, HorizontalAvx2<8>,
    };
    static_assert(std::size(loops) * 4 == kMaxTaps);
    return loops[std::clamp(stride / 4, 1, int(std::size(loops))) - 1];
}

#endif

} // namespace

FixedTaps ToFixed(const FilterTaps& taps) {
    FixedTaps fixed;
    const size_t outputs = taps.first.size();
    int widest = 1;
    for (const int n : taps.count)
        widest = std::max(widest, n);
    fixed.stride = (widest + 3) & ~3;
    fixed.first = taps.first;
    fixed.count = taps.count;
    fixed.weights.assign(outputs * size_t(fixed.stride), 0);
    for (size_t i = 0; i < outputs; ++i) {
        const int n = std::min(taps.count[i], kMaxTaps);
        const float* w = taps.weights.data() + i * size_t(taps.stride);
        RoundWeights(w, n, fixed.weights.data() + i * size_t(fixed.stride));
        double sum = 0;
        for (int k = 0; k < n; ++k)
            sum += std::fabs(double(w[k]));
        fixed.maxAbsSum = std::max(fixed.maxAbsSum, sum);
    }
    return fixed;
}

bool FixedPointFits(const FilterTaps& horizontal, const FilterTaps& vertical) {
    // 255 * 1.95 * 64 stays within 16 bits; 32767 * 2^14 * 3.5 within 32.
    return Fits(vertical, 1.95) && Fits(horizontal, 3.5);
}

QImage ApplySeparableFixed(const QImage& opaque, int dstW, int dstH, const FilterTaps& horizontal,
                           const FilterTaps& vertical) {
    if (opaque.isNull() || int(horizontal.first.size()) != dstW ||
        int(vertical.first.size()) != dstH || !FixedPointFits(horizontal, vertical))
        return {};
    return ApplySeparableFixed(opaque, dstW, dstH, ToFixed(horizontal), ToFixed(vertical));
}

namespace {

// Makes output rows from the source rows under them: the loops chosen once, the weights laid out
// for them once.
class RowMaker {
public:
    // Source rows of `bytesPerPixel` bytes a pixel: 4 (b g r x, as RGB32) or 3 (b g r).
    RowMaker(int srcW, int dstW, const FixedTaps& h, const FixedTaps& v, int bytesPerPixel = 4)
        : srcW_(srcW), dstW_(dstW), bpp_(bytesPerPixel), h_(h), v_(v) {
#if defined(TESS_FILTER_AVX2)
        avx2_ = gLoops == FilterLoops::Best && HasAvx2();
        if (avx2_) {
            wide_ = WideWeights(h);
            horizontal_ = HorizontalAvx2For(h.stride);
        }
#endif
    }

    // Output row y from rows[k], the source rows v.first[y] + k. With three bytes a pixel the
    // vertical step has a quarter less to do, and its row is spread to four values a pixel
    // (the fourth, alpha, is never read: the output is opaque).
    void Make(int y, const uchar* const* rows, int16_t* mid, QRgb* line) const {
        const int n = v_.count[size_t(y)];
        const int16_t* w = v_.weights.data() + size_t(y) * size_t(v_.stride);
        int16_t* vertical = bpp_ == 4 ? mid : mid + MidValues();
#if defined(TESS_FILTER_AVX2)
        if (avx2_) {
            VerticalAvx2(rows, w, n, srcW_ * bpp_, vertical);
            if (bpp_ == 3)
                SpreadAvx2(vertical, srcW_, mid);
            horizontal_(mid, h_, wide_.data(), dstW_, line);
            return;
        }
#endif
        VerticalPortable(rows, w, n, srcW_ * bpp_, vertical);
        if (bpp_ == 3)
            for (int p = 0; p < srcW_; ++p) {
                mid[4 * p] = vertical[3 * p];
                mid[4 * p + 1] = vertical[3 * p + 1];
                mid[4 * p + 2] = vertical[3 * p + 2];
                mid[4 * p + 3] = 0;
            }
        HorizontalPortable(mid, h_, dstW_, line);
    }

    // The intermediate row, with room for the zero-weight taps that pad the last outputs, and
    // after it the vertical step's own row when pixels have three values.
    std::vector<int16_t> MidRow() const {
        return std::vector<int16_t>(MidValues() + (bpp_ == 3 ? MidValues() : 0), 0);
    }

private:
    size_t MidValues() const {
        return (size_t(srcW_) + size_t(h_.stride)) * 4;
    }

    int srcW_, dstW_, bpp_;
    const FixedTaps& h_;
    const FixedTaps& v_;
#if defined(TESS_FILTER_AVX2)
    bool avx2_ = false;
    std::vector<int16_t> wide_;
    HorizontalLoop horizontal_ = nullptr;
#endif
};

bool Usable(const FixedTaps& h, const FixedTaps& v, int dstW, int dstH) {
    return int(h.first.size()) == dstW && int(v.first.size()) == dstH && h.stride <= kMaxTaps &&
           v.stride <= kMaxTaps;
}

} // namespace

QImage ApplySeparableFixed(const QImage& opaque, int dstW, int dstH, const FixedTaps& h,
                           const FixedTaps& v) {
    if (opaque.isNull() || !Usable(h, v, dstW, dstH))
        return {};
    QImage out = NewImage(dstW, dstH, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const int srcW = opaque.width();
    const RowMaker maker(srcW, dstW, h, v);
    uchar* outBase = out.bits();
    const qsizetype outBpl = out.bytesPerLine();
    auto band = [&](int y0, int y1) {
        std::vector<int16_t> mid = maker.MidRow();
        const uchar* rows[kMaxTaps];
        for (int y = y0; y < y1; ++y) {
            const int first = v.first[size_t(y)];
            for (int k = 0; k < v.count[size_t(y)]; ++k)
                rows[k] = opaque.constScanLine(first + k);
            maker.Make(y, rows, mid.data(), reinterpret_cast<QRgb*>(outBase + y * outBpl));
        }
    };
    const qint64 costPerRow = qint64(dstW) * h.stride + qint64(srcW) * v.stride / 2;
    if (!ForRowBands(dstH, costPerRow, band))
        return {};
    return out;
}

struct RowResizer::State {
    State(int srcW, int dstW, const FixedTaps& h, const FixedTaps& v, int bytesPerPixel)
        : maker(srcW, dstW, h, v, bytesPerPixel), mid(maker.MidRow()) {}
    RowMaker maker;
    std::vector<int16_t> mid;
    std::vector<uchar> ring; // ringRows source rows of srcW * bytesPerPixel bytes
};

RowResizer::RowResizer(int srcW, int srcH, int dstW, int dstH, FixedTaps h, FixedTaps v,
                       int bytesPerPixel)
    : srcW_(srcW), srcH_(srcH), bpp_(bytesPerPixel), h_(std::move(h)), v_(std::move(v)) {
    if (srcW <= 0 || srcH <= 0 || (bpp_ != 3 && bpp_ != 4) || !Usable(h_, v_, dstW, dstH))
        return;
    out_ = NewImage(dstW, dstH, QImage::Format_RGB32);
    if (out_.isNull())
        return;
    for (int y = 0; y < dstH; ++y)
        ringRows_ = std::max(ringRows_, v_.count[size_t(y)]);
    try {
        state_ = std::make_unique<State>(srcW, dstW, h_, v_, bpp_);
        state_->ring.resize(size_t(ringRows_) * size_t(srcW) * size_t(bpp_));
    } catch (const std::bad_alloc&) {
        state_.reset();
        out_ = QImage();
    }
}

RowResizer::~RowResizer() = default;

uchar* RowResizer::NextRow() {
    if (!state_ || nextOut_ >= out_.height() || received_ >= srcH_)
        return nullptr;
    return state_->ring.data() + size_t(received_ % ringRows_) * size_t(srcW_) * size_t(bpp_);
}

void RowResizer::RowDone() {
    if (!state_)
        return;
    ++received_;
    const uchar* rows[kMaxTaps];
    while (nextOut_ < out_.height()) {
        const int first = v_.first[size_t(nextOut_)];
        const int n = v_.count[size_t(nextOut_)];
        if (first + n > received_)
            return;
        for (int k = 0; k < n; ++k)
            rows[k] = state_->ring.data() +
                      size_t((first + k) % ringRows_) * size_t(srcW_) * size_t(bpp_);
        state_->maker.Make(nextOut_, rows, state_->mid.data(),
                           reinterpret_cast<QRgb*>(out_.scanLine(nextOut_)));
        ++nextOut_;
    }
}

QImage RowResizer::TakeResult() {
    if (!state_ || nextOut_ < out_.height())
        return {};
    return std::exchange(out_, QImage());
}

ScopedFilterLoops::ScopedFilterLoops(FilterLoops loops) : previous_(gLoops.exchange(loops)) {}

ScopedFilterLoops::~ScopedFilterLoops() {
    gLoops = previous_;
}

FilterLoops CurrentFilterLoops() {
    return gLoops;
}

} // namespace tess::detail
