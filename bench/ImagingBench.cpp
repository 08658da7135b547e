// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — benchmarks of the image layer: decoding (full and scaled), resampling, encoding.
#include "BenchSupport.h"

#include "imaging/ImageReader.h"
#include "imaging/ImageWriter.h"
#include "imaging/ops/FixedPointFilter.h"
#include "imaging/ops/OpSupport.h"
#include "imaging/ops/Resample.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace tess;

namespace {

constexpr int kW = 6000, kH = 4000; // 24 megapixels

void DecodeJpegFull(benchmark::State& state) {
    const QString path = bench::PhotoLikeJpeg(kW, kH);
    for (auto _ : state) {
        const DecodedImage d = ReadImage(path);
        benchmark::DoNotOptimize(d.image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecodeJpegFull)->Unit(benchmark::kMillisecond);

// The scale a 1600 x 1200 target asks for: 1/2 (3000 x 2000 still covers 1601 x 1201).
void DecodeJpegScaledForFit(benchmark::State& state) {
    const QString path = bench::PhotoLikeJpeg(kW, kH);
    ReadOptions o;
    o.requestWidth = 1601;
    o.requestHeight = 1201;
    for (auto _ : state) {
        const DecodedImage d = ReadImage(path, o);
        benchmark::DoNotOptimize(d.image.constBits());
    }
}
BENCHMARK(DecodeJpegScaledForFit)->Unit(benchmark::kMillisecond);

void DecodeJpegScaledEighth(benchmark::State& state) {
    const QString path = bench::PhotoLikeJpeg(kW, kH);
    ReadOptions o;
    o.requestWidth = 700;
    o.requestHeight = 480;
    for (auto _ : state) {
        const DecodedImage d = ReadImage(path, o);
        benchmark::DoNotOptimize(d.image.constBits());
    }
}
BENCHMARK(DecodeJpegScaledEighth)->Unit(benchmark::kMillisecond);

// The resampler alone, 24 MP down to 1600 x 1067, with the filters photographers pick most, on
// one core as in a batch worker. Engine 0 is the floating-point engine the resampler had before
// (it still takes images with alpha), engine 1 the fixed-point one opaque photos take now.
void Resample24MPto1600x1067(benchmark::State& state) {
    static const QImage src = bench::PhotoLikePicture(kW, kH);
    const auto filter = static_cast<ResampleFilter>(state.range(0));
    const detail::ScopedFilterLoops loops(state.range(1) ? detail::FilterLoops::Best
                                                         : detail::FilterLoops::FloatingPoint);
    const detail::ScopedBandLimit oneBand(1);
    for (auto _ : state) {
        const QImage out = Resample(src, 1600, 1067, filter);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetLabel(std::string(state.range(0) == int(ResampleFilter::Lanczos3)  ? "Lanczos3"
                               : state.range(0) == int(ResampleFilter::Bicubic) ? "Bicubic"
                                                                                : "Bilinear") +
                   (state.range(1) ? ", fixed point" : ", floating point (before)"));
}
BENCHMARK(Resample24MPto1600x1067)
    ->ArgsProduct({{int(ResampleFilter::Lanczos3), int(ResampleFilter::Bicubic),
                    int(ResampleFilter::Bilinear)},
                   {0, 1}})
    ->ArgNames({"filter", "engine"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a batch worker resamples: the 24 MP photo decoded at half size, fitted to 1600 x 1200.
void ResampleHalfDecodedTo1600x1067(benchmark::State& state) {
    static const QImage src = bench::PhotoLikePicture(kW / 2, kH / 2);
    const detail::ScopedFilterLoops loops(state.range(0) ? detail::FilterLoops::Best
                                                         : detail::FilterLoops::FloatingPoint);
    const detail::ScopedBandLimit oneBand(1);
    for (auto _ : state) {
        const QImage out = Resample(src, 1600, 1067, ResampleFilter::Lanczos3);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetLabel(state.range(0) ? "Lanczos3, fixed point" : "Lanczos3, floating point (before)");
}
BENCHMARK(ResampleHalfDecodedTo1600x1067)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("engine")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void EncodeJpeg1600x1200Q85(benchmark::State& state) {
    const QImage src = bench::PhotoLikePicture(1600, 1200);
    WriteSettings s;
    s.jpeg.quality = 85;
    for (auto _ : state) {
        const QByteArray bytes = EncodeJpegFile(src, ImageParams(), s);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(EncodeJpeg1600x1200Q85)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tess::bench::RunBenchmarks(argc, argv);
}
