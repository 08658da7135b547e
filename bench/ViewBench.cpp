// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the working view on a 24-megapixel photo: one repaint, and one frame of a drag
// (an object moved, the objects redrawn, the view repainted), side by side with painting the
// full-size photo and objects for every frame.
#include "BenchFolder.h"
#include "BenchSupport.h"

#include "editor/VectorViewWidget.h"
#include "watermark/ObjectDrawing.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace tess;

namespace {

struct Scene {
    QImage photo = bench::PhotoLikePicture(6000, 4000);
    VectorView objects = bench::BenchWatermark();
    Scene() { objects.SetBackground(photo.size()); }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The view as the window shows it: a 1200 x 800 viewport at Fit.
struct View {
    VectorViewWidget widget;
    View() {
        widget.resize(1200, 800);
        widget.SetModel(&TheScene().objects);
        widget.SetPhoto(TheScene().photo);
        widget.SetZoomFit();
        widget.DisplayImage(); // caches filled
    }
};

void Repaint(benchmark::State& state) {
    View view;
    for (auto _ : state)
        benchmark::DoNotOptimize(view.widget.DisplayImage());
}
BENCHMARK(Repaint)->Unit(benchmark::kMillisecond);

void DragFrame(benchmark::State& state) {
    View view;
    VectorObject& o = TheScene().objects.At(0);
    int step = 0;
    for (auto _ : state) {
        const int d = (++step % 2) ? 5 : -5;
        o.rect = {o.rect.left + d, o.rect.top, o.rect.right + d, o.rect.bottom};
        view.widget.ObjectsChanged();
        benchmark::DoNotOptimize(view.widget.DisplayImage());
    }
}
BENCHMARK(DragFrame)->Unit(benchmark::kMillisecond);

// What painting would cost without the display-sized copies: the objects drawn into the
// full-size photo and the result scaled to the viewport, every frame.
void FullSizeFrame(benchmark::State& state) {
    const Scene& scene = TheScene();
    for (auto _ : state) {
        QImage frame = scene.photo.copy();
        DrawObjects(frame, scene.objects);
        QImage screen(1200, 800, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&screen);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, 1200, 800), frame);
        p.end();
        benchmark::DoNotOptimize(screen);
    }
}
BENCHMARK(FullSizeFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
