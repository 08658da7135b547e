// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the working view on a 24-megapixel photo: one repaint, and one frame of a drag
// (an object moved, the objects redrawn, the view repainted), side by side with painting the
// full-size photo and objects for every frame; and, in the window, the time from a change of
// the size to the new photo on the view, and how long the event loop is ever held while a
// control is stepped twenty times.
#include "BenchFolder.h"
#include "BenchSupport.h"

#include "MainWindow.h"
#include "Session.h"
#include "editor/VectorViewWidget.h"
#include "panels/FileBrowser.h"
#include "panels/WorkingTab.h"
#include "settings/AppPaths.h"
#include "watermark/ObjectDrawing.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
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

// The window on a first start, its working photo a 24-megapixel JPEG.
struct Window {
    QTemporaryDir home, folder;
    std::unique_ptr<MainWindow> w;
    Window() {
        qputenv("TESSARINE_HOME", home.path().toUtf8());
        AppPaths::Init(QCoreApplication::applicationFilePath());
        QFile::copy(bench::PhotoLikeJpeg(6000, 4000), folder.filePath(QStringLiteral("24mp.jpg")));
        StartOptions options;
        options.noFlash = true;
        w = std::make_unique<MainWindow>(options);
        w->resize(1600, 1000);
        w->GetSession().folder = folder.path();
        w->Browser().Rescan(false);
        w->SelectPhoto(0);
    }
    WorkingTab& Tab() { return *w->findChild<WorkingTab*>(); }
    template <class T> T* Find(const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
};

// A size confirmed in the size box, until the new photo is on the view (rendered off the
// window's thread, the objects placed, the view's display copy made).
void SizeChangeToScreen(benchmark::State& state) {
    Window win;
    QLineEdit* size = win.Find<QComboBox>("exImageSize")->lineEdit();
    const QString sizes[] = {QStringLiteral("1024x768"), QStringLiteral("800x600")};
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        size->setText(sizes[i++ % 2]);
        emit size->returnPressed();
        win.Tab().WaitIdle(20000);
        win.w->WorkingView()->DisplayImage();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(SizeChangeToScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A canvas margin stepped twenty times, 30 ms apart (a held arrow key): the longest the event
// loop was kept from running meanwhile and until the photo showed, and the time from the last
// step to the new photo on the view.
void SliderBurst(benchmark::State& state) {
    Window win;
    QSpinBox* margin = win.Find<QSpinBox>("CanvasLeft");
    double held = 0, toScreen = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, gap = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start();
        for (int step = 0; step < 20; ++step) {
            margin->stepBy(margin->value() >= 400 ? -100 : 5);
            const QDeadlineTimer pause(30);
            while (!pause.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const qint64 lastStep = clock.elapsed();
        win.Tab().WaitIdle(20000);
        win.w->WorkingView()->DisplayImage();
        const qint64 shown = clock.elapsed();
        QCoreApplication::processEvents();
        tick.stop();
        held = std::max(held, static_cast<double>(gap));
        toScreen = std::max(toScreen, static_cast<double>(shown - lastStep));
        state.SetIterationTime(static_cast<double>(shown) / 1e3);
    }
    state.counters["longest_hold_ms"] = held;
    state.counters["last_step_to_screen_ms"] = toScreen;
}
BENCHMARK(SliderBurst)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
