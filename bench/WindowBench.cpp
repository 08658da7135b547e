// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the window during a batch: how long the event loop is ever kept from running
// (repaints and key presses wait at most that long) and how quickly Esc reaches the run.
#include "BenchFolder.h"

#include "MainWindow.h"
#include "Session.h"
#include "settings/AppPaths.h"
#include "watermark/WmkFormat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace tess;

namespace {

constexpr int kPhotos = 6;

// The photo folder and watermark file are made once, outside the loop. Each iteration then opens a
// fresh window with its own home and destination folders, starting a batch from the start options.
void WindowDuringBatch(benchmark::State& state) {
    const QString source = QDir::tempPath() + QStringLiteral("/tessarine-batch-bench");
    bench::WriteBenchPhotos(source, kPhotos);
    QTemporaryDir work;
    const QString wmk = work.filePath(QStringLiteral("bench.wmk"));
    {
        WatermarkDocument doc;
        doc.objects = bench::BenchWatermark().Objects();
        QFile f(wmk);
        f.open(QIODevice::WriteOnly);
        f.write(WriteWmk(doc));
    }
    double worstGap = 0, escHandled = 0, escToStop = 0;
    int rounds = 0;
    for (auto _ : state) {
        QTemporaryDir home, dest;
        // The home variable must be set before AppPaths::Init, so each round's window starts from
        // an empty home.
        qputenv("TESSARINE_HOME", home.path().toUtf8());
        AppPaths::Init(QCoreApplication::applicationFilePath());
        StartOptions options;
        options.sourceFolder = source;
        options.destFolder = dest.path();
        options.watermarkFile = wmk;
        options.noFlash = true;
        options.argumentCount = 6;
        MainWindow window(options);

        QElapsedTimer clock;
        // A value of -1 means that moment has not happened yet. clock measures in milliseconds.
        qint64 last = 0, gap = 0, escAt = -1, handledAt = -1, stoppedAt = -1, runAt = -1;
        QTimer tick;
        // The tick fires every 5 ms, and gap keeps the longest interval between ticks during the
        // run. For example, ticks at 100, 105 and 180 give a gap of 75.
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            // The last > 0 check skips the first tick, which has no previous tick to measure from.
            if (window.GetSession().running && last > 0)
                gap = std::max(gap, now - last);
            last = now;
            if (window.GetSession().running && runAt < 0)
                runAt = now;
            // Esc a little after the run started, while its first photos are in work.
            if (window.GetSession().running && escAt < 0 && now > runAt + 150) {
                // sendEvent delivers synchronously, so handledAt - escAt is the time spent inside
                // the window's key handling.
                escAt = clock.elapsed();
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&window, &esc);
                handledAt = clock.elapsed();
            }
            // The run counts as stopped once the widget named pBar is no longer visible in the
            // window.
            if (escAt >= 0 && stoppedAt < 0 &&
                !window.findChild<QWidget*>(QStringLiteral("pBar"))->isVisibleTo(&window))
                stoppedAt = clock.elapsed();
            // Leaving exec() after a stop, or after 20 s, ends the round; the timeout keeps a run
            // that never stops from hanging forever.
            if (stoppedAt >= 0 || now > 20000)
                QCoreApplication::exit();
        });
        clock.start();
        tick.start();
        window.show();
        QCoreApplication::exec();
        // A round that never stopped skips the benchmark and ends the remaining rounds.
        if (stoppedAt < 0) {
            state.SkipWithError("the run did not stop");
            break;
        }
        // Each counter keeps the worst value over all rounds.
        worstGap = std::max(worstGap, double(gap));
        escHandled = std::max(escHandled, double(handledAt - escAt));
        escToStop = std::max(escToStop, double(stoppedAt - escAt));
        ++rounds;
        window.close();
    }
    state.counters["worst_event_gap_ms"] = worstGap;
    state.counters["esc_handled_ms"] = escHandled;
    state.counters["esc_to_stopped_ms"] = escToStop;
}
BENCHMARK(WindowDuringBatch)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSARINE_LANGID", "1033");
    // MainWindow is a widget, so this needs a QApplication rather than the QGuiApplication that
    // RunBenchmarks makes.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
