// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the separable filter engine behind resampling and the blurs.
#include "imaging/ops/SeparableFilter.h"

#include "imaging/ops/FixedPointFilter.h"
#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tess::detail {

namespace {

// Taps for one output position from raw (unnormalised) weights over [lo, lo + n).
void StoreTaps(FilterTaps& taps, int i, int lo, int n, const double* raw, int fallback) {
    // Trim exact zeros at both ends (sinc kernels at integer positions) to save work.
    int b = 0;
    int e = n;
    while (b < e && raw[b] == 0.0)
        ++b;
    while (e > b && raw[e - 1] == 0.0)
        --e;
    // Dividing by this sum makes each output's taps add to 1. Where the kernel runs past an image
    // edge, this renormalisation over the pixels that remain is what stands in for clamping.
    double sum = 0.0;
    for (int k = b; k < e; ++k)
        sum += raw[k];
    float* w = taps.weights.data() + size_t(i) * size_t(taps.stride);
    // A sum near zero would blow up the division. This happens when no weight survives, or when
    // positive and negative lobes cancel. The output then copies the single source pixel passed as
    // fallback.
    if (std::fabs(sum) < 1e-12) {
        taps.first[size_t(i)] = fallback;
        taps.count[size_t(i)] = 1;
        w[0] = 1.f;
        return;
    }
    // first holds a source position, not an offset into raw. The kept count e - b never exceeds n,
    // so it fits in the stride weights each output owns.
    taps.first[size_t(i)] = lo + b;
    taps.count[size_t(i)] = e - b;
    for (int k = b; k < e; ++k)
        w[k - b] = float(raw[k] / sum);
}

// Every output owns stride weights, so stride must be at least the largest count StoreTaps will
// write for this axis.
void PrepareTaps(FilterTaps& taps, int len, int stride) {
    taps.stride = stride;
    taps.first.assign(size_t(len), 0);
    taps.count.assign(size_t(len), 0);
    taps.weights.assign(size_t(len) * size_t(stride), 0.f);
}

// One pixel as four floats in the lanes b, g, r, a. GCC and Clang map this to SSE/NEON
// registers; elsewhere a plain struct does the same arithmetic.
#if defined(__GNUC__)
using Px = float __attribute__((vector_size(16)));
#else
// Gives the fallback struct just the operations the loops below use: adding, scaling by one float
// and reading a lane.
struct Px {
    float v[4];
    Px& operator+=(const Px& o) {
        for (int i = 0; i < 4; ++i)
            v[i] += o.v[i];
        return *this;
    }
    friend Px operator+(Px a, const Px& b) { return a += b; }
    friend Px operator*(Px a, float w) {
        for (int i = 0; i < 4; ++i)
            a.v[i] *= w;
        return a;
    }
    float operator[](int i) const { return v[i]; }
};
#endif

// memcpy loads four floats without needing the float buffer to meet the vector type's alignment.
inline Px LoadPx(const float* p) {
    Px v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StorePx(float* p, const Px& v) {
    std::memcpy(p, &v, sizeof v);
}

// One source row as floats b, g, r, a per pixel, colour premultiplied by alpha.
void LoadRow(const QRgb* src, int width, bool alpha, float* out) {
#if defined(__GNUC__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The bytes of a QRgb in memory are already b, g, r, a: widen all four at once.
    using Bytes = unsigned char __attribute__((vector_size(4)));
    for (int x = 0; x < width; ++x) {
        Bytes b;
        std::memcpy(&b, src + x, sizeof b);
        Px v = __builtin_convertvector(b, Px);
        if (alpha) {
            const float f = v[3] * (1.f / 255.f);
            // Multiplying by (f, f, f, 1) premultiplies b, g and r and leaves alpha in 0..255. For
            // example, red 200 with alpha 51 becomes 40.
            v *= Px{f, f, f, 1.f};
        }
        StorePx(out + 4 * size_t(x), v);
    }
#else
    for (int x = 0; x < width; ++x) {
        const QRgb p = src[x];
        const float a = alpha ? float(qAlpha(p)) : 255.f;
        const float f = alpha ? a * (1.f / 255.f) : 1.f;
        const Px v = {float(qBlue(p)) * f, float(qGreen(p)) * f, float(qRed(p)) * f, a};
        StorePx(out + 4 * size_t(x), v);
    }
#endif
}

// Horizontal pass. Even and odd taps go to separate sums so that the additions do not wait on
// each other.
void FilterRow(const float* line, const FilterTaps& taps, int dstW, float* out) {
    const size_t stride = size_t(taps.stride);
    for (int x = 0; x < dstW; ++x) {
        const float* w = taps.weights.data() + size_t(x) * stride;
        // line holds four floats per source pixel, so source position first[x] starts at float 4 *
        // first[x].
        const float* p = line + size_t(taps.first[size_t(x)]) * 4;
        const int n = taps.count[size_t(x)];
        Px even = {0.f, 0.f, 0.f, 0.f};
        Px odd = {0.f, 0.f, 0.f, 0.f};
        int k = 0;
        for (; k + 1 < n; k += 2) {
            even += LoadPx(p + 4 * k) * w[k];
            odd += LoadPx(p + 4 * k + 4) * w[k + 1];
        }
        // An odd count leaves one tap, which goes into the even sum.
        if (k < n)
            even += LoadPx(p + 4 * k) * w[k];
        StorePx(out + 4 * size_t(x), even + odd);
    }
}

QRgb ToPixel(const Px& c, bool alpha) {
    // For opaque images the channels are already the colour. Alpha is not read, and qRgb sets it
    // to 255.
    if (!alpha)
        return qRgb(RoundByte(c[2]), RoundByte(c[1]), RoundByte(c[0]));
    const int a = RoundByte(c[3]);
    // A pixel whose alpha rounds to 0 becomes fully transparent black, as there is no colour left
    // to recover.
    if (a == 0)
        return 0;
    // Unpremultiply by the unclamped alpha so that overshoot cancels out.
    const float f = 255.f / std::max(c[3], 0.5f);
    return qRgba(RoundByte(c[2] * f), RoundByte(c[1] * f), RoundByte(c[0] * f), a);
}

// Vertical pass: one output row from n horizontally filtered rows and their weights. Two
// pixels at a time, each with sums for even and odd taps, keep four independent additions going.
void CombineRows(const float* const* rows, const float* w, int n, int width, bool alpha,
                 QRgb* out) {
    int x = 0;
    for (; x + 1 < width; x += 2) {
        const size_t at = size_t(x) * 4;
        Px a0 = {0.f, 0.f, 0.f, 0.f};
        Px a1 = a0;
        Px b0 = a0;
        Px b1 = a0;
        int k = 0;
        // a0 and a1 collect pixel x from even and odd rows, b0 and b1 collect pixel x + 1; the
        // pairs are joined only when the pixel is written.
        for (; k + 1 < n; k += 2) {
            const float* p = rows[k] + at;
            const float* q = rows[k + 1] + at;
            a0 += LoadPx(p) * w[k];
            b0 += LoadPx(p + 4) * w[k];
            a1 += LoadPx(q) * w[k + 1];
            b1 += LoadPx(q + 4) * w[k + 1];
        }
        if (k < n) {
            const float* p = rows[k] + at;
            a0 += LoadPx(p) * w[k];
            b0 += LoadPx(p + 4) * w[k];
        }
        out[x] = ToPixel(a0 + a1, alpha);
        out[x + 1] = ToPixel(b0 + b1, alpha);
    }
    // An odd width leaves one last pixel, summed in plain row order.
    if (x < width) {
        Px c = {0.f, 0.f, 0.f, 0.f};
        for (int k = 0; k < n; ++k)
            c += LoadPx(rows[k] + size_t(x) * 4) * w[k];
        out[x] = ToPixel(c, alpha);
    }
}

} // namespace

FilterTaps KernelTaps(int srcLen, int dstLen, double support, double (*kernel)(double),
                      bool scaleSupport) {
    FilterTaps taps;
    if (srcLen <= 0 || dstLen <= 0)
        return taps;
    // Source pixels per output pixel: above 1 when shrinking, below 1 when enlarging.
    const double scale = double(srcLen) / double(dstLen);
    // Only shrinking stretches the kernel. For 1000 -> 250, scale is 4, so a kernel of support 2
    // reaches 8 source pixels each way and its argument is divided by 4. Enlarging keeps stretch
    // 1.
    const double stretch = scaleSupport ? std::max(1.0, scale) : 1.0;
    const double reach = std::max(0.5, support * stretch);
    // The window is capped at lo + stride below, so no output ever holds more than stride taps.
    const int stride = int(std::min<double>(srcLen, std::ceil(2.0 * reach) + 2.0));
    PrepareTaps(taps, dstLen, stride);
    std::vector<double> raw(static_cast<size_t>(stride) + 2);
    for (int i = 0; i < dstLen; ++i) {
        // Maps output i's centre into source coordinates, where source pixel k spans [k, k + 1).
        // For example, 4 -> 2 gives scale 2 and output 0 centred at 1.0, between source pixels 0
        // and 1.
        const double centre = (i + 0.5) * scale;
        const int lo = std::max(0, int(std::floor(centre - reach + 0.5)));
        const int hi = std::min({srcLen, int(std::floor(centre + reach + 0.5)), lo + stride});
        const int n = std::max(0, hi - lo);
        for (int k = 0; k < n; ++k)
            raw[size_t(k)] = kernel((lo + k + 0.5 - centre) / stretch);
        // If the window is empty or its weights cancel, StoreTaps falls back to the source pixel
        // under the centre.
        const int nearest = std::clamp(int(centre), 0, srcLen - 1);
        StoreTaps(taps, i, lo, n, raw.data(), nearest);
    }
    return taps;
}

FilterTaps GaussianTaps(int len, double sigma, int halfWidth) {
    FilterTaps taps;
    if (len <= 0)
        return taps;
    halfWidth = std::clamp(halfWidth, 0, len);
    // For each output, hi - lo is at most min(len, 2 halfWidth + 1), which is exactly this stride.
    PrepareTaps(taps, len, std::min(len, 2 * halfWidth + 1));
    std::vector<double> kernel(static_cast<size_t>(2 * halfWidth + 1));
    for (int k = -halfWidth; k <= halfWidth; ++k)
        kernel[size_t(k + halfWidth)] = sigma > 0 ? std::exp(-0.5 * k * k / (sigma * sigma)) : 1.0;
    for (int i = 0; i < len; ++i) {
        const int lo = std::max(0, i - halfWidth);
        const int hi = std::min(len, i + halfWidth + 1);
        // The slice starts at lo - i + halfWidth, which is above 0 only where the window was
        // clipped at the left. For example, i 1 with halfWidth 3 gives lo 0 and offset 2.
        StoreTaps(taps, i, lo, hi - lo, kernel.data() + (lo - i + halfWidth), i);
    }
    return taps;
}

FilterTaps BoxTaps(int len, int radius) {
    // With every weight 1, each output is the plain mean of 2 radius + 1 pixels, or of fewer at
    // the borders.
    return GaussianTaps(len, 0.0, radius);
}

QImage ApplySeparable(const QImage& working, int dstW, int dstH, const FilterTaps& horizontal,
                      const FilterTaps& vertical) {
    // A null image falls through to the float engine, which returns null for it.
    if (!working.isNull() && !HasAlpha(working) &&
        CurrentFilterLoops() != FilterLoops::FloatingPoint && FixedPointFits(horizontal, vertical))
        return ApplySeparableFixed(working, dstW, dstH, horizontal, vertical);
    return ApplySeparableFloat(working, dstW, dstH, horizontal, vertical);
}

QImage ApplySeparableFloat(const QImage& working, int dstW, int dstH, const FilterTaps& horizontal,
                           const FilterTaps& vertical) {
    // The tap tables must have exactly one entry per output column and per output row.
    if (working.isNull() || int(horizontal.first.size()) != dstW ||
        int(vertical.first.size()) != dstH)
        return {};
    const bool alpha = HasAlpha(working);
    QImage out = NewImage(dstW, dstH, working.format());
    if (out.isNull())
        return {};
    const int srcW = working.width();
    // Source row r lives in slot r % ring. Each output row needs at most vertical.stride rows, so
    // they all fit at once.
    const int ring = std::max(1, vertical.stride);
    uchar* outBase = out.bits();
    const qsizetype outBpl = out.bytesPerLine();
    const size_t rowFloats = size_t(dstW) * 4;

    auto band = [&](int y0, int y1) {
        std::vector<float> line(static_cast<size_t>(srcW) * 4);
        std::vector<float> rows(rowFloats * size_t(ring));
        std::vector<int> held(static_cast<size_t>(ring), -1);
        std::vector<const float*> picked(static_cast<size_t>(ring));
        for (int y = y0; y < y1; ++y) {
            const int first = vertical.first[size_t(y)];
            const int n = vertical.count[size_t(y)];
            // An output row's rows first .. first + n - 1 are consecutive and n is at most ring,
            // so they sit in distinct slots. A row a previous output row already filtered is
            // reused, not filtered again.
            for (int k = 0; k < n; ++k) {
                const int r = first + k;
                const size_t slot = size_t(r % ring);
                if (held[slot] == r)
                    continue;
                LoadRow(reinterpret_cast<const QRgb*>(working.constScanLine(r)), srcW, alpha,
                        line.data());
                FilterRow(line.data(), horizontal, dstW, rows.data() + slot * rowFloats);
                held[slot] = r;
            }
            // picked follows tap order, so w[k] meets row first + k.
            for (int k = 0; k < n; ++k)
                picked[size_t(k)] = rows.data() + size_t((first + k) % ring) * rowFloats;
            const float* w = vertical.weights.data() + size_t(y) * size_t(vertical.stride);
            CombineRows(picked.data(), w, n, dstW, alpha,
                        reinterpret_cast<QRgb*>(outBase + y * outBpl));
        }
    };
    // A work estimate for ForRowBands: vertical taps plus horizontal taps for each source row per
    // output row. For example, 4000 -> 1000 rows counts 4 horizontal passes.
    const qint64 costPerRow =
        qint64(dstW) * (vertical.stride + horizontal.stride * std::max(1, working.height() / dstH));
    // If ForRowBands reports failure, the whole result is null.
    if (!ForRowBands(dstH, costPerRow, band))
        return {};
    return out;
}

} // namespace tess::detail
