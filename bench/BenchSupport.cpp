// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fixtures for benchmarks: realistic photo-sized pictures made in code.
#include "BenchSupport.h"

#include "imaging/ImageWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace tess::bench {

QImage PhotoLikePicture(int width, int height, unsigned seed) {
    QImage img(width, height, QImage::Format_RGB32);
    // Pixels depend only on the seed, so the same seed always gives the same picture.
    quint32 state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top 4 bits give 0..15, so the noise ranges from -8 to 7.
            const int noise = static_cast<int>(state >> 28) - 8;
            const double fx = static_cast<double>(x) / width, fy = static_cast<double>(y) / height;
            int r = static_cast<int>(200 * fx + 30 * std::sin(y * 0.05)) + noise;
            int g = static_cast<int>(180 * fy + 40 * std::sin(x * 0.031)) + noise;
            int b = static_cast<int>(120 + 80 * std::sin((x + y) * 0.011)) + noise;
            // This inverts blocks of 97x89 px whose block coordinates sum to a multiple of 7. For
            // example, block (0,0) and block (3,4) are inverted.
            if (((x / 97) + (y / 89)) % 7 == 0) { // hard edges
                r = 255 - r;
                g = 240;
            }
            // Clamping is needed because the sine terms and noise can leave 0..255. For example,
            // green near the bottom edge can reach 180 + 40 + 7.
            px[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return img;
}

QString PhotoLikeJpeg(int width, int height) {
    const QString path =
        QDir::tempPath() + QStringLiteral("/tessarine-bench-%1x%2.jpg").arg(width).arg(height);
    // The file is keyed by size only, so an existing file of that name is reused unchecked.
    if (!QFileInfo::exists(path)) {
        WriteSettings s;
        s.jpeg.quality = 92;
        WriteImageFile(path, PhotoLikePicture(width, height), ImageParams(), s);
    }
    return path;
}

int RunBenchmarks(int argc, char** argv) {
    // The platform variable must be set before QGuiApplication is made, so no display is needed.
    // The application must exist before any painting or font use.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Initialize removes the benchmark's own flags from argc and argv. The function returns 0
    // whatever the runs report.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tess::bench
